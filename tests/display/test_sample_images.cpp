// Every record image of the public sample transactions decodes to the size
// its record states (skipped when the samples folder is absent).
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "display/qt_image.h"
#include "display/record_decoding.h"
#include "record_layer/numbers.h"
#include "record_layer/record_slots.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "support/store_fixture.h"

using namespace nist;
namespace fs = std::filesystem;

namespace {

class SampleImages : public fixture::StoreTest {};

struct Size {
  int hll = 0, vll = 0;
};

Size StatedSize(const NistRecord& r) {
  const slot::ImageHeaderSlots header = slot::ImageHeaderSlotsOf(r.record_type);
  return {static_cast<int>(IntegerOr(r.Slot(header.hll), 0)), static_cast<int>(IntegerOr(r.Slot(header.vll), 0))};
}

TEST_F(SampleImages, EveryImageDecodesToItsStatedSize) {
  const fs::path dir = PELLOMAR_SAMPLES_DIR;
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no samples folder";
  Init();
  SetShowErrorMessages(0);
  int decoded = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".an2") continue;
    const std::string name = entry.path().filename().string();
    ASSERT_EQ(ReadTransactionFile(entry.path().string()), 1) << name;
    for (int type : {3, 4, 5, 6, 7, 8, 10, 13, 14, 15, 16, 17, 19, 20}) {
      if (S().record_present[TypeSlot(type)] != 1) continue;
      display::DecodeTypeImages(type);
      for (const auto& r : S().List(type)) {
        if (!r->image_data) continue;
        const Size stated = StatedSize(*r);
        // The sample's Type-7 record is user-defined: its header is no
        // image header, and the code it gives is refused.
        if (type == 7 && display::MatchCompressionCode(7, r->Slot(slot::t7::kGCA)) < 0) {
          EXPECT_TRUE(r->bitmap.empty()) << name;
          continue;
        }
        // This file wraps its group-4 data in a TIFF file: refused, not decoded.
        if (name == "type-8-sig-fax.an2") {
          EXPECT_TRUE(r->bitmap.empty()) << name;
          continue;
        }
        EXPECT_EQ(r->bitmap.width, stated.hll) << name << " Type-" << type << " IDC " << r->IDC;
        EXPECT_EQ(r->bitmap.height, stated.vll) << name << " Type-" << type << " IDC " << r->IDC;
        ++decoded;
      }
    }
    display::DecodeTypeImages(9);
  }
  EXPECT_GT(decoded, 50);
}

// Binary images hold 1 for black: the scanned signature and the binary
// prints of the samples show dark strokes on white paper. (type-8-sig-raw
// holds three bytes a pixel, no one-bit rows, so it proves nothing here.)
TEST_F(SampleImages, BinaryImagesAreDarkOnWhite) {
  const struct {
    const char* file;
    int type;
  } cases[] = {{"type-8-sig.an2", 8}, {"type-5.an2", 5}, {"type-6.an2", 6}};
  for (const auto& c : cases) {
    const fs::path file = fs::path(PELLOMAR_SAMPLES_DIR) / c.file;
    if (!fs::exists(file)) GTEST_SKIP() << "no samples folder";
    Init();
    SetShowErrorMessages(0);
    ASSERT_EQ(ReadTransactionFile(file.string()), 1) << c.file;
    display::DecodeTypeImages(c.type);
    ASSERT_FALSE(S().List(c.type).empty()) << c.file;
    for (const auto& r : S().List(c.type)) {
      const QImage grey = display::ToQImageCopy(r->bitmap).convertToFormat(QImage::Format_Grayscale8);
      ASSERT_FALSE(grey.isNull()) << c.file;
      int64_t white = 0;
      for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) white += grey.constScanLine(y)[x] > 128;
      EXPECT_GT(white * 2, int64_t{grey.width()} * grey.height()) << c.file << " IDC " << r->IDC;
    }
  }
}

TEST_F(SampleImages, GroupFourDataTheDecoderRefusesIsReported) {
  const fs::path file = fs::path(PELLOMAR_SAMPLES_DIR) / "type-8-sig-fax.an2";
  if (!fs::exists(file)) GTEST_SKIP() << "no samples folder";
  Init();
  ASSERT_EQ(ReadTransactionFile(file.string()), 1);
  ASSERT_EQ(S().List(8).size(), 1u);
  ASSERT_EQ(S().List(8)[0]->Slot(slot::t8::kSRT), "1");
  messages.clear();
  display::DecodeTypeImages(8);
  EXPECT_EQ(messages,
            std::vector<std::string>{"Error: failed to decode Type-8 record ANSI/EIA-538-1988 facsimile compression"});
  const NistRecord& r = *S().List(8)[0];
  EXPECT_TRUE(r.bitmap.empty());
  EXPECT_EQ(r.image_ppi, -1);
  EXPECT_EQ(r.image_bits, 1);
  EXPECT_EQ(S().images_created[TypeSlot(8)], 1);
}

}  // namespace
