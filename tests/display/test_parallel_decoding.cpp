// The records of a type decoding side by side on the decode pool: every task
// runs once, and a page decoded this way gives the same bitmaps, messages and
// event pumps, in the same order, as one record after another.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "display/decode_pool.h"
#include "display/record_decoding.h"
#include "image_codecs/codec_api.h"
#include "image_codecs/codec_diagnostics.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/fax_g4.h"
#include "record_layer/transaction_file.h"
#include "record_layer/record_slots.h"
#include "record_layer/traditional/traditional_reader.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"

using namespace nist;
namespace fs = std::filesystem;
namespace slot = nist::slot;

namespace {

TEST(DecodePool, RunsEveryTaskExactlyOnce) {
  for (unsigned threads : {1u, 2u, 3u, 8u}) {
    display::DecodePool pool(threads);
    EXPECT_EQ(pool.Threads(), threads);
    // The same pool again and again, as the pages use it.
    for (size_t count : {0u, 1u, 2u, 7u, 100u, 3u}) {
      std::vector<std::atomic<int>> runs(count);
      pool.Run(count, [&](size_t i) { runs[i].fetch_add(1); });
      for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " threads, task " << i << "/" << count;
    }
  }
}

TEST(DecodePool, OneThreadRunsOnTheCallingThread) {
  display::DecodePool pool(1);
  std::vector<std::thread::id> ids(5);
  pool.Run(ids.size(), [&](size_t i) { ids[i] = std::this_thread::get_id(); });
  for (const auto& id : ids) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(DecodePool, AThrowingTaskIsReportedAfterTheOthersFinish) {
  display::DecodePool pool(4);
  std::vector<std::atomic<int>> runs(50);
  EXPECT_THROW(pool.Run(runs.size(),
                        [&](size_t i) {
                          runs[i].fetch_add(1);
                          if (i == 7) throw std::runtime_error("task 7");
                        }),
               std::runtime_error);
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
  // Still usable afterwards.
  std::atomic<int> total{0};
  pool.Run(10, [&](size_t) { total.fetch_add(1); });
  EXPECT_EQ(total.load(), 10);
}

// A run started and finished later: the calling thread is free in between,
// every task runs once, and a run of another thread on the pool's threads
// waits for the finish.
TEST(DecodePool, AStartedRunFinishesLaterAndHoldsOffOtherRuns) {
  for (unsigned threads : {1u, 4u}) {
    display::DecodePool pool(threads);
    for (size_t count : {0u, 1u, 9u}) {
      std::vector<std::atomic<int>> runs(count);
      // The started tasks hold the workers until the other thread is about
      // to run, so that its run meets an unfinished one. A pool of one
      // thread runs everything where it is called; nothing is shared there.
      std::atomic<bool> other_started{false}, finishing{false}, other_ran_early{false};
      const std::function<void(size_t)> task = [&](size_t i) {
        while (threads > 1 && !other_started) std::this_thread::yield();
        runs[i].fetch_add(1);
      };
      pool.Start(count, task);
      std::thread other([&] {
        other_started = true;
        pool.Run(3, [&](size_t) {
          if (!finishing) other_ran_early = true;
        });
      });
      while (!other_started) std::this_thread::yield();
      finishing = true;
      pool.Finish();
      other.join();
      if (threads > 1) {
        EXPECT_FALSE(other_ran_early.load()) << threads << " threads, " << count << " tasks";
      }
      for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " threads, task " << i;
    }
    const std::function<void(size_t)> throwing = [](size_t i) {
      if (i == 2) throw std::runtime_error("task 2");
    };
    pool.Start(5, throwing);
    EXPECT_THROW(pool.Finish(), std::runtime_error);
    std::atomic<int> total{0};
    pool.Run(6, [&](size_t) { total.fetch_add(1); });
    EXPECT_EQ(total.load(), 6);
  }
}

class ParallelDecode : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  NistRecord& AddType4(int idc, int width, int height, std::string code, std::vector<uint8_t> data) {
    return AddImageRecord(4, idc, width, height, std::move(code), std::move(data));
  }
  NistRecord& AddImageRecord(int type, int idc, int width, int height, std::string code, std::vector<uint8_t> data) {
    auto r = std::make_unique<NistRecord>(type);
    r->IDC = std::to_string(idc);
    const slot::ImageHeaderSlots header = slot::ImageHeaderSlotsOf(type);
    r->Slot(header.hll) = std::to_string(width);
    r->Slot(header.vll) = std::to_string(height);
    r->Slot(header.compression) = std::move(code);
    r->own_data = std::move(data);
    r->image_data = r->own_data.empty() ? nullptr : r->own_data.data();
    r->image_length = static_cast<int64_t>(r->own_data.size());
    S().record_present[TypeSlot(type)] = 1;
    S().List(type).push_back(std::move(r));
    return *S().List(type).back();
  }
};

// Every image record of Types 4, 5, 6 and 8 decodes on a pool worker, with
// the calling thread's codec settings. The decode limits set here are too
// small for these images, so each decode refuses its image and writes a
// diagnostic on the thread it runs on. A decode on the calling thread waits
// there until a worker has written one; records decoded here alone never
// see one, and the test fails instead of hanging.
TEST_F(ParallelDecode, BinaryAndGreyRecordsDecodeOnPoolWorkersWithTheCallersSettings) {
  if (display::DecodePool::Shared().Threads() < 2) GTEST_SKIP() << "one core: every record decodes in order";
  const size_t records = 2 * size_t{display::DecodePool::Shared().Threads()};
  std::vector<uint8_t> wsq;
  ASSERT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(40, 30), 40, 30, 2.25, 500, "", wsq), 1);
  // White pictures: rows of ceil(w / 8) zero bytes.
  std::vector<uint8_t> g4_16, g4_9x8;
  codec::grp4_encode_image(std::vector<uint8_t>(2 * 16), 16, 16, g4_16);
  codec::grp4_encode_image(std::vector<uint8_t>(2 * 8), 9, 8, g4_9x8);
  struct Case {
    int type, width, height;
    std::string code;
    const std::vector<uint8_t>& data;
  };
  // Type-8 group 4 is first decoded for its size (9 x 8 is allowed), then
  // converted at its padded width (16 x 8 is not).
  const Case cases[] = {{4, 40, 30, "1", wsq}, {5, 16, 16, "1", g4_16}, {6, 16, 16, "1", g4_16}, {8, 9, 8, "1", g4_9x8}};
  for (const Case& c : cases)
    for (size_t i = 0; i < records; ++i) AddImageRecord(c.type, static_cast<int>(i) + 1, c.width, c.height, c.code, c.data);

  codec::CodecState settings;
  settings.limits.max_pixels = 100;
  const codec::CodecStateScope settings_scope(settings);
  const std::thread::id here = std::this_thread::get_id();
  std::mutex mutex;
  std::condition_variable worker_wrote;
  int worker_lines = 0, here_lines = 0;
  bool gave_up = false;
  const codec::DiagnosticSinkScope sink([&](std::string_view) {
    std::unique_lock lock(mutex);
    if (std::this_thread::get_id() != here) {
      ++worker_lines;
      worker_wrote.notify_all();
      return;
    }
    ++here_lines;
    // Only a guard against a hang: nothing here depends on how long a decode takes.
    if (!gave_up && !worker_wrote.wait_for(lock, std::chrono::seconds(60), [&] { return worker_lines > 0; }))
      gave_up = true;
  });
  for (const Case& c : cases) {
    {
      const std::lock_guard lock(mutex);
      worker_lines = here_lines = 0;
    }
    messages.clear();
    display::DecodeTypeImages(c.type);
    const std::lock_guard lock(mutex);
    EXPECT_GT(worker_lines, 0) << "Type-" << c.type;
    EXPECT_EQ(worker_lines + here_lines, static_cast<int>(records)) << "Type-" << c.type;
    for (const auto& r : S().List(c.type)) EXPECT_TRUE(r->bitmap.empty()) << "Type-" << c.type << " IDC " << r->IDC;
    // Only the signature's refusal is reported, once a record, on this thread.
    EXPECT_EQ(messages.size(), c.type == 8 ? records : 0u) << "Type-" << c.type;
  }
  EXPECT_FALSE(gave_up);

  // With the limits back, the same records decode.
  settings.limits = codec::DecodeLimits{};
  for (const Case& c : cases) {
    display::DecodeTypeImages(c.type);
    for (const auto& r : S().List(c.type)) {
      EXPECT_EQ(r->bitmap.width, c.width) << "Type-" << c.type << " IDC " << r->IDC;
      EXPECT_EQ(r->bitmap.height, c.height) << "Type-" << c.type << " IDC " << r->IDC;
    }
  }
}

// A decode only reads its records' fields. Records without size or
// compression fields keep the fields they had (none), so the page that shows
// them while a decode started ahead runs reads fields no worker changes.
TEST_F(ParallelDecode, ADecodeNeverAddsFieldsToItsRecords) {
  const size_t records = 2 * size_t{display::DecodePool::Shared().Threads()};
  for (int type : {4, 6, 8, 14}) {
    for (size_t i = 0; i < records; ++i) {
      auto r = std::make_unique<NistRecord>(type);
      r->IDC = std::to_string(i + 1);
      r->own_data = {1, 2, 3, 4};
      r->image_data = r->own_data.data();
      r->image_length = static_cast<int64_t>(r->own_data.size());
      S().List(type).push_back(std::move(r));
    }
    S().record_present[TypeSlot(type)] = 1;
    {
      display::DecodeAhead ahead(type);
      size_t shown = 0;  // what the page reads meanwhile
      for (const auto& r : S().List(type))
        for (int field = 1; field < 20; ++field) shown += std::as_const(*r).Slot(field).size();
      EXPECT_EQ(shown, 0u);
      ahead.Finish({});
    }
    for (const auto& r : S().List(type)) EXPECT_TRUE(r->subfield_values.empty()) << "Type-" << type << " IDC " << r->IDC;
  }
}

struct Decoded {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0, ppi = -1;
  std::optional<std::string> comment;
};

// The stream decoded here, on the test's own thread.
Decoded WsqHere(std::span<const uint8_t> stream) {
  Decoded d;
  if (codec::wsq_decode_buffer(stream, d.pixels, d.width, d.height, d.ppi, d.comment) < 0) return {};
  return d;
}

// Enough records for several batches of any pool, damaged ones among them:
// the pumps and messages interleave exactly as a decode in order gives them,
// all on this thread, and each bitmap lands in its own record.
TEST_F(ParallelDecode, MessagesAndPumpsKeepRecordOrderOnTheCallingThread) {
  constexpr int kRecords = 40;
  const std::set<int> unknown_code = {3, 17, 39};  // reported
  const int damaged_stream = 10;                    // silently empty
  const int no_data = 20;
  std::vector<std::string> log;
  const std::thread::id here = std::this_thread::get_id();
  bool other_thread = false;
  SetErrorSink([&](const std::string& m) {
    other_thread |= std::this_thread::get_id() != here;
    log.push_back("message: " + m);
  });
  std::vector<std::string> expected;
  for (int i = 0; i < kRecords; ++i) {
    const int width = 40 + i, height = 30 + (i % 7);
    std::vector<uint8_t> wsq;
    ASSERT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(width, height), width, height, 2.25, 500,
                                       "record " + std::to_string(i), wsq),
              1);
    if (i == damaged_stream) wsq.resize(wsq.size() / 2);
    if (i == no_data) wsq.clear();
    AddType4(i + 1, width, height, unknown_code.count(i) ? "9" : "1", std::move(wsq));
    expected.push_back("pump");
    if (unknown_code.count(i)) expected.push_back("message: Error: Type-4 record grayscale compression algorithm is unknown");
  }
  display::DecodeTypeImages(4, [&] {
    other_thread |= std::this_thread::get_id() != here;
    log.push_back("pump");
  });
  EXPECT_FALSE(other_thread);
  EXPECT_EQ(log, expected);
  EXPECT_EQ(S().images_created[TypeSlot(4)], 1);
  for (int i = 0; i < kRecords; ++i) {
    const NistRecord& r = *S().List(4)[static_cast<size_t>(i)];
    const Decoded here_decoded = WsqHere(r.Data());
    if (unknown_code.count(i) || i == damaged_stream || i == no_data) {
      EXPECT_TRUE(r.bitmap.empty()) << i;
      continue;
    }
    EXPECT_EQ(r.bitmap.width, 40 + i);
    EXPECT_EQ(r.bitmap.pixels, here_decoded.pixels) << i;
    EXPECT_EQ(r.image_comment, "record " + std::to_string(i));
    EXPECT_EQ(r.image_ppi, 500);
  }
}

// A decode started ahead and finished later gives exactly what a decode of
// the type gives, over several batches with damaged records among them; one
// settled before its records are replaced leaves nothing of them behind.
TEST_F(ParallelDecode, DecodeAheadMatchesADecodeOfTheTypeAndSettlesCleanly) {
  constexpr int kRecords = 40;
  auto add_all = [&](const std::string& comment) {
    S().List(4).clear();
    for (int i = 0; i < kRecords; ++i) {
      const int width = 40 + i, height = 30 + (i % 7);
      std::vector<uint8_t> wsq;
      ASSERT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(width, height), width, height, 2.25, 500,
                                         comment + std::to_string(i), wsq),
                1);
      if (i == 10) wsq.resize(wsq.size() / 2);
      AddType4(i + 1, width, height, i % 13 == 3 ? "9" : "1", std::move(wsq));
    }
  };
  std::vector<std::string> log;
  SetErrorSink([&](const std::string& m) { log.push_back("message: " + m); });
  const display::EventPump pump = [&] { log.push_back("pump"); };

  add_all("in order ");
  display::DecodeTypeImages(4, pump);
  const std::vector<std::string> in_order = log;
  std::vector<RecordImage> bitmaps;
  for (const auto& r : S().List(4)) bitmaps.push_back(r->bitmap);

  add_all("in order ");
  log.clear();
  {
    display::DecodeAhead ahead(4);
    log.push_back("meanwhile");
    ahead.Finish(pump);
  }
  ASSERT_EQ(log.front(), "meanwhile");  // nothing is reported before the finish
  log.erase(log.begin());
  EXPECT_EQ(log, in_order);
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    EXPECT_EQ(S().List(4)[i]->bitmap.pixels, bitmaps[i].pixels) << i;
    EXPECT_EQ(S().List(4)[i]->image_comment, S().List(4)[i]->bitmap.empty() ? "" : "in order " + std::to_string(i));
  }

  // Settled, then the records replaced (as a second open does): the finish
  // decodes the new ones, and reports only theirs.
  add_all("first ");
  log.clear();
  display::DecodeAhead ahead(4);
  display::SettleDecodeAhead();
  add_all("second ");
  ahead.Finish(pump);
  EXPECT_EQ(log, in_order);
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    const NistRecord& r = *S().List(4)[i];
    EXPECT_EQ(r.bitmap.pixels, bitmaps[i].pixels) << i;
    if (!r.bitmap.empty()) {
      EXPECT_EQ(r.image_comment, "second " + std::to_string(i));
    }
  }
}

struct Pgm {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

Pgm ReadPgm(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string magic;
  int maxval = 0;
  Pgm out;
  in >> magic >> out.width >> out.height >> maxval;
  in.get();
  if (magic != "P5" || maxval != 255 || !in) return {};
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  in.read(reinterpret_cast<char*>(out.pixels.data()), static_cast<std::streamsize>(out.pixels.size()));
  return in ? out : Pgm{};
}

// The tenprint card decoded on the pool: each print as a decode on this thread
// gives it, and the two with reference decodes within one grey level of them.
TEST_F(ParallelDecode, TenprintCardMatchesDecodesOnThisThreadAndTheReference) {
  const fs::path samples = PELLOMAR_SAMPLES_DIR;
  const fs::path card = samples / "type-4-tpcard.an2";
  if (!fs::exists(card) || !fs::is_directory(samples / "reference")) GTEST_SKIP() << "no samples folder";
  ASSERT_EQ(ReadTransactionFile(card.string()), 1);
  int pumps = 0;
  display::DecodeTypeImages(4, [&] { ++pumps; });
  const RecordList& list = S().List(4);
  ASSERT_EQ(list.size(), 14u);
  EXPECT_EQ(pumps, 14);
  EXPECT_TRUE(messages.empty());
  for (const auto& r : list) {
    const Decoded d = WsqHere(r->Data());
    ASSERT_GT(d.width, 0) << r->IDC;
    EXPECT_EQ(r->bitmap.width, d.width) << r->IDC;
    EXPECT_EQ(r->bitmap.height, d.height) << r->IDC;
    EXPECT_EQ(r->bitmap.pixels, d.pixels) << r->IDC;
    EXPECT_EQ(r->image_ppi, d.ppi) << r->IDC;
    EXPECT_EQ(r->image_comment, d.comment.value_or("")) << r->IDC;
  }
  for (const auto& [index, name] : {std::pair{0, "type-4-tpcard-idc01.pgm"}, std::pair{11, "type-4-tpcard-idc12.pgm"}}) {
    const Pgm ref = ReadPgm(samples / "reference" / name);
    const RecordImage& bitmap = list[static_cast<size_t>(index)]->bitmap;
    ASSERT_EQ(bitmap.width, ref.width) << name;
    ASSERT_EQ(bitmap.height, ref.height) << name;
    int worst = 0;
    for (size_t i = 0; i < ref.pixels.size(); ++i) worst = std::max(worst, std::abs(bitmap.pixels[i] - ref.pixels[i]));
    EXPECT_LE(worst, 1) << name;
  }
}

// Every image type of every sample that decodes on the pool: the same
// bitmaps, decode fields and messages as each record decoded here in turn.
TEST_F(ParallelDecode, EverySampleMatchesARecordByRecordDecode) {
  const fs::path dir = PELLOMAR_SAMPLES_DIR;
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no samples folder";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".an2") continue;
    const std::string name = entry.path().filename().string();
    ASSERT_EQ(ReadTransactionFile(entry.path().string()), 1) << name;
    for (int type : {3, 4, 7, 10, 13, 14, 15, 16, 17, 19, 20}) {
      if (S().record_present[TypeSlot(type)] != 1) continue;
      messages.clear();
      display::DecodeTypeImages(type);
      const std::vector<std::string> parallel_messages = messages;
      messages.clear();
      for (const auto& r : S().List(type)) {
        if (!r->image_data) continue;
        const RecordImage bitmap = r->bitmap;
        const int ppi = r->image_ppi, bits = r->image_bits;
        const std::string comment = r->image_comment;
        const int code = display::MatchCompressionCode(type, r->Slot(slot::ImageHeaderSlotsOf(type).compression));
        r->bitmap.clear();
        // Types 3, 4 and 7 report an unknown code; the others drop it silently.
        if (code >= 0 || type == 3 || type == 4 || type == 7) display::DecodeRecordImage(*r, type, code);
        EXPECT_EQ(r->bitmap.width, bitmap.width) << name << " Type-" << type << " IDC " << r->IDC;
        EXPECT_EQ(r->bitmap.height, bitmap.height) << name << " Type-" << type << " IDC " << r->IDC;
        EXPECT_EQ(r->bitmap.format, bitmap.format) << name << " Type-" << type << " IDC " << r->IDC;
        EXPECT_TRUE(r->bitmap.pixels == bitmap.pixels) << name << " Type-" << type << " IDC " << r->IDC;
        EXPECT_EQ(r->image_ppi, ppi) << name;
        EXPECT_EQ(r->image_bits, bits) << name;
        EXPECT_EQ(r->image_comment, comment) << name;
        ++compared;
      }
      EXPECT_EQ(messages, parallel_messages) << name << " Type-" << type;
    }
  }
  EXPECT_GT(compared, 30);
}

}  // namespace
