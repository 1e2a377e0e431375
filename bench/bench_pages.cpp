// The main window's record pages: what filling them adds to opening a
// transaction of 14 WSQ fingerprints (800 x 750) and a Type-2 record, over
// reading it and decoding the images alone; and showing the Type-2 record's
// 16384-row grid when its list entry is clicked.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPixmap>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/record_decoding.h"
#include "image_codecs/codec_api.h"
#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_file.h"
#include "support/synthetic_images.h"
#include "support/transaction_builder.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/common/ui_services.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 750;
constexpr int kFingers = 14;

// Anything that would open a modal box is counted instead; a count above zero
// means the run measured an error path.
class QuietUi : public windows::UiServices {
 public:
  static inline int messages = 0;
  windows::Answer ShowMessage(QWidget*, const QString&, const QString& text, windows::DialogKind,
                              windows::Buttons) override {
    ++messages;
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return windows::Answer::Cancel;
  }
  std::optional<windows::FileChoice> ChooseOpenFile(QWidget*, const QString&, const QString&, int) override {
    return std::nullopt;
  }
  std::optional<windows::FileChoice> ChooseSaveFile(QWidget*, const QString&, const QString&, int,
                                                    const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ChooseDirectory(QWidget*, const QString&, const QString&) override { return std::nullopt; }
  bool OpenUrl(const QString&) override { return false; }
};

// The temporary home of the run; the transaction file lives there too.
std::string g_home;

const std::vector<uint8_t>& TransactionBytes() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> wsq;
    static_cast<void>(codec::wsq_encode_buffer(fixture::RidgeImage(kWidth, kHeight), kWidth, kHeight, 0.75, 500, "", wsq));
    const std::string image(wsq.begin(), wsq.end());
    fixture::TransactionBuilder b;
    b.Tagged(2, 0,
             {{3, "0400"},
              {18, "SMITH, JOHN"},
              {19, "JOHN"},
              {20, "PLACE OF BIRTH"},
              {22, "19700101"},
              {24, "M"},
              {25, "W"},
              {27, "180"},
              {29, "080"},
              {31, "BRO"},
              {32, "BLU"},
              {41, "1 MAIN STREET, SOMEWHERE"}});
    for (int finger = 1; finger <= kFingers; ++finger)
      b.Raw(4, finger,
            fixture::FixedRecord(fixture::FingerprintHeader(finger, 0, {finger}, 1, kWidth, kHeight, 1), image));
    return fixture::Bytes(b.BuildString());
  }();
  return bytes;
}

const QString& TransactionFile() {
  static const QString path = [] {
    const std::string file = g_home + "/fingers.an2";
    const std::vector<uint8_t>& bytes = TransactionBytes();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return QString::fromStdString(file);
  }();
  return path;
}

// A shown window, its first transaction opened, as the user has it.
std::unique_ptr<TMainNISTForm> OpenWindow() {
  auto form = std::make_unique<TMainNISTForm>();
  form->show();
  QCoreApplication::processEvents();
  form->FileOpen1Accept(TransactionFile());
  QCoreApplication::processEvents();
  return form;
}

bool Loaded(int type, size_t count) {
  const nist::RecordList& list = nist::Store().List(type);
  return list.size() == count && (type != 4 || list.front()->bitmap.width == kWidth);
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Reading the transaction and decoding its fingerprints, without a window.
// One iteration of the baseline, in its own store.
void ReadAndDecode(const std::vector<uint8_t>& bytes) {
  nist::ReadTransactionBuffer(bytes);
  display::DecodeTypeImages(4);
}

void BM_ReadAndDecodeType4(benchmark::State& state) {
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  int errors = 0;
  nist::SetErrorSink([&errors](const std::string&) { ++errors; });
  const std::vector<uint8_t>& bytes = TransactionBytes();
  for (auto _ : state) ReadAndDecode(bytes);
  nist::SetErrorSink({});
  if (errors > 0 || !Loaded(4, kFingers)) state.SkipWithError("the transaction did not read");
}
BENCHMARK(BM_ReadAndDecodeType4)->Unit(benchmark::kMillisecond);

// The same transaction opened through the window as File > Open does it:
// file read, controls off and on, every page filled, the images decoded, and
// the window repainted.
void OpenThroughWindow(TMainNISTForm& form) {
  form.FileOpen1Accept(TransactionFile());
  QCoreApplication::processEvents();
}

// Only the page filling on top of the read: the pages reset, the transaction
// read, the pages filled (decoding the images) and the window repainted.
void FillPagesThroughWindow(TMainNISTForm& form, const std::vector<uint8_t>& bytes) {
  form.ResetMainWindow();
  nist::ReadTransactionBuffer(bytes);
  form.ShowTransactionPages();
  QCoreApplication::processEvents();
}

void BM_OpenThroughWindow(benchmark::State& state) {
  QuietUi::messages = 0;
  const auto form = OpenWindow();
  for (auto _ : state) OpenThroughWindow(*form);
  if (QuietUi::messages > 0 || !Loaded(4, kFingers)) state.SkipWithError("the transaction did not open");
}
BENCHMARK(BM_OpenThroughWindow)->Unit(benchmark::kMillisecond);

void BM_FillPagesThroughWindow(benchmark::State& state) {
  QuietUi::messages = 0;
  const auto form = OpenWindow();
  const std::vector<uint8_t>& bytes = TransactionBytes();
  for (auto _ : state) FillPagesThroughWindow(*form, bytes);
  if (QuietUi::messages > 0 || !Loaded(4, kFingers)) state.SkipWithError("the transaction did not open");
}
BENCHMARK(BM_FillPagesThroughWindow)->Unit(benchmark::kMillisecond);

// The three above in turn within each iteration, so that drift of the machine
// hits them alike; the time shown is the full open's. ratio is open /
// read-and-decode, fill_ratio fill / read-and-decode (the page filling may add
// less than 20 %: below 1.2).
void BM_PageFillingOverhead(benchmark::State& state) {
  QuietUi::messages = 0;
  nist::TransactionStore baseline;
  {
    nist::StoreScope scope(baseline);
    nist::InitLibraryState();
  }
  const auto form = OpenWindow();
  const std::vector<uint8_t>& bytes = TransactionBytes();
  double read_decode = 0, open = 0, fill = 0;
  for (auto _ : state) {
    {
      nist::StoreScope scope(baseline);
      const auto start = Clock::now();
      ReadAndDecode(bytes);
      read_decode += Seconds(start);
    }
    auto start = Clock::now();
    FillPagesThroughWindow(*form, bytes);
    fill += Seconds(start);
    start = Clock::now();
    OpenThroughWindow(*form);
    const double t = Seconds(start);
    open += t;
    state.SetIterationTime(t);
  }
  bool ok = QuietUi::messages == 0 && Loaded(4, kFingers);
  {
    nist::StoreScope scope(baseline);
    ok = ok && Loaded(4, kFingers);
  }
  if (!ok) state.SkipWithError("the transaction did not open");
  const double n = static_cast<double>(state.iterations());
  state.counters["read_decode_ms"] = read_decode / n * 1e3;
  state.counters["fill_ms"] = fill / n * 1e3;
  state.counters["open_ms"] = open / n * 1e3;
  state.counters["fill_ratio"] = read_decode > 0 ? fill / read_decode : 0;
  state.counters["ratio"] = read_decode > 0 ? open / read_decode : 0;
}
BENCHMARK(BM_PageFillingOverhead)->UseManualTime()->Unit(benchmark::kMillisecond);

// The largest single part of the filling: the 14 decoded fingerprints made
// into the hands page's pixmaps.
void BM_LayoutHandsPage(benchmark::State& state) {
  QuietUi::messages = 0;
  const auto form = OpenWindow();
  for (auto _ : state) form->LayoutHandsPage(4);
  if (QuietUi::messages > 0 || !Loaded(4, kFingers)) state.SkipWithError("the transaction did not open");
}
BENCHMARK(BM_LayoutHandsPage)->Unit(benchmark::kMillisecond);

// Counts the paints of one widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A click on the Type-2 record: its 16384-row table into the grid and the
// page repainted (limit 50 ms).
void BM_Type2RecordClick(benchmark::State& state) {
  QuietUi::messages = 0;
  const auto form = OpenWindow();
  form->ActivatePage(2);
  QCoreApplication::processEvents();
  QTableView* grid = form->Grid(2);
  PaintCounter counter;
  grid->viewport()->installEventFilter(&counter);
  for (auto _ : state) {
    form->ListBoxClick(2);
    QCoreApplication::processEvents();
  }
  grid->viewport()->removeEventFilter(&counter);
  if (QuietUi::messages > 0 || !Loaded(2, 1) || grid->model()->rowCount() != nist::kType2RowCount - 1)
    state.SkipWithError("the Type-2 record did not show");
  state.counters["rows"] = grid->model()->rowCount();
  state.counters["paints_per_click"] = static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Type2RecordClick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // The window reads and writes its settings under the home folder: never the user's.
  std::string home_template = (std::filesystem::temp_directory_path() / "pellomar-bench-XXXXXX").string();
  if (!mkdtemp(home_template.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  g_home = home_template;
  setenv("HOME", g_home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home + "/.config").c_str(), 1);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  {
    QApplication app(argc, argv);
    auto previous = windows::SetUiServices(std::make_unique<QuietUi>());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows::SetUiServices(std::move(previous));
  }
  std::error_code ec;
  std::filesystem::remove_all(g_home, ec);
  return 0;
}
