// The main window's record pages: what filling them adds to opening a
// transaction of 14 WSQ fingerprints (800 x 750) and a Type-2 record, over
// reading it and decoding the images alone; the same for the public tenprint
// card, warm and as the first open of a fresh process; showing the Type-2
// record's 16384-row grid when its list entry is clicked; and a field edit
// on the hands page of the fourteen prints.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QTableView>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "display/record_decoding.h"
#include "image_codecs/codec_api.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_file.h"
#include "support/bench_gui_support.h"
#include "support/synthetic_images.h"
#include "support/transaction_builder.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/common/ui_services.h"

namespace {

using fixture::QuietUi;

constexpr int kWidth = 800;
constexpr int kHeight = 750;
constexpr int kFingers = 14;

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

// Per-open times of the three parts and their ratios to reading plus decoding.
void ReportOpenFigures(benchmark::State& state, double read_decode, double fill, double open) {
  const double n = static_cast<double>(state.iterations());
  state.counters["read_decode_ms"] = read_decode / n * 1e3;
  state.counters["fill_ms"] = fill / n * 1e3;
  state.counters["open_ms"] = open / n * 1e3;
  state.counters["fill_ratio"] = read_decode > 0 ? fill / read_decode : 0;
  state.counters["ratio"] = read_decode > 0 ? open / read_decode : 0;
}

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
  ReportOpenFigures(state, read_decode, fill, open);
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

// A field edit on the fourteen-print hands page that leaves the images alone
// (the impression type of one print), through the window as the field dialog
// makes it: set, page refilled, hands view laid out again, window repainted.
// Its peer does the least for the same picture: the same set in the record
// layer and the hands view laid out again, no list, grid or decode. Both in
// turn within each iteration, with a decode of the fourteen prints alone
// (decode_ms: what every such edit added while each edit decoded them);
// ratio is edit / peer.
void BM_HandsPageFieldEdit(benchmark::State& state) {
  QuietUi::messages = 0;
  const auto form = OpenWindow();
  form->ActivatePage(4);
  QCoreApplication::processEvents();
  const char* values[] = {"1", "0"};
  bool ok = true;
  double edit = 0, peer = 0, decode = 0;
  int i = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    ok = form->SetRecordFieldAndRefresh(4, 5, 3, "", values[i++ % 2]).ok() && ok;
    QCoreApplication::processEvents();
    const double t = Seconds(start);
    edit += t;
    state.SetIterationTime(t);
    start = Clock::now();
    ok = nist::SetRecordField(4, 5, 3, "", values[i++ % 2]).ok() && ok;
    form->LayoutHandsPage(4);
    QCoreApplication::processEvents();
    peer += Seconds(start);
    start = Clock::now();
    display::DecodeTypeImages(4);
    decode += Seconds(start);
  }
  if (!ok || QuietUi::messages > 0 || !Loaded(4, kFingers)) state.SkipWithError("the edit failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["edit_ms"] = edit / n * 1e3;
  state.counters["peer_ms"] = peer / n * 1e3;
  state.counters["decode_ms"] = decode / n * 1e3;
  state.counters["ratio"] = peer > 0 ? edit / peer : 0;
}
BENCHMARK(BM_HandsPageFieldEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// The public tenprint card (14 WSQ prints), when the samples folder is there.
const std::string& CardPath() {
  static const std::string path = std::string(PELLOMAR_SAMPLES_DIR) + "/type-4-tpcard.an2";
  return path;
}
bool HaveCard() { return std::filesystem::exists(CardPath()); }

// The card read and its prints decoded, without a window.
void ReadAndDecodeCard() {
  nist::ReadTransactionFile(CardPath());
  display::DecodeTypeImages(4);
}
bool CardLoaded() {
  const nist::RecordList& list = nist::Store().List(4);
  return list.size() == 14 && list.front()->bitmap.width > 0;
}

// The card opened warm through the window (File > Open to pages shown) beside
// the read and decode without it, in turn within each iteration. ratio is
// open / read-and-decode, fill_ratio page filling / read-and-decode (target
// below 1.2; the filling includes the decode).
void BM_CardOpenOverhead(benchmark::State& state) {
  if (!HaveCard()) {
    state.SkipWithError("no samples folder");
    return;
  }
  QuietUi::messages = 0;
  nist::TransactionStore baseline;
  {
    nist::StoreScope scope(baseline);
    nist::InitLibraryState();
  }
  auto form = std::make_unique<TMainNISTForm>();
  form->show();
  QCoreApplication::processEvents();
  const QString card = QString::fromStdString(CardPath());
  form->FileOpen1Accept(card);
  QCoreApplication::processEvents();
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(CardPath(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  double read_decode = 0, open = 0, fill = 0;
  for (auto _ : state) {
    {
      nist::StoreScope scope(baseline);
      const auto start = Clock::now();
      ReadAndDecodeCard();
      read_decode += Seconds(start);
    }
    auto start = Clock::now();
    form->ResetMainWindow();
    nist::ReadTransactionBuffer(bytes);
    form->ShowTransactionPages();
    QCoreApplication::processEvents();
    fill += Seconds(start);
    start = Clock::now();
    form->FileOpen1Accept(card);
    QCoreApplication::processEvents();
    const double t = Seconds(start);
    open += t;
    state.SetIterationTime(t);
  }
  bool ok = QuietUi::messages == 0 && CardLoaded();
  {
    nist::StoreScope scope(baseline);
    ok = ok && CardLoaded();
  }
  if (!ok) state.SkipWithError("the card did not open");
  ReportOpenFigures(state, read_decode, fill, open);
}
BENCHMARK(BM_CardOpenOverhead)->UseManualTime()->Unit(benchmark::kMillisecond);

// The milliseconds a child run of this program prints (up to four figures;
// the others stay -1); all -1 when the child fails.
std::array<double, 4> ChildMilliseconds(const char* option) {
  std::array<double, 4> ms{-1, -1, -1, -1};
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return ms;
  const std::string command = "'" + self + "' " + option + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return ms;
  for (double& m : ms)
    if (std::fscanf(pipe, "%lf", &m) != 1) break;
  if (pclose(pipe) != 0) ms.fill(-1);
  return ms;
}

// The first open of the card in a fresh process (window shown, then File >
// Open to pages shown), beside a fresh process's first read and decode
// without a window; each a child process of its own. first_open_ms is the
// figure against the 100 ms target; ratio is first open / first read-and-decode.
// The start-up before the open, for an honest account of a fresh process:
// qt_start_ms is the application object made and an empty main window shown
// (Qt's own, in a child of its own), window_start_ms this program's main
// window built and shown in the first-open child, and second_open_ms the card
// opened again in that child (the first open's excess is one-time work).
void BM_CardFirstOpenFreshProcess(benchmark::State& state) {
  if (!HaveCard()) {
    state.SkipWithError("no samples folder");
    return;
  }
  double open = 0, second = 0, read_decode = 0, qt_start = 0, window_start = 0;
  for (auto _ : state) {
    const auto o = ChildMilliseconds("--first-open");
    const auto r = ChildMilliseconds("--first-read");
    const auto q = ChildMilliseconds("--empty-window");
    if (o[0] < 0 || r[0] < 0 || q[0] < 0) {
      state.SkipWithError("a child run failed");
      return;
    }
    open += o[0];
    second += o[1];
    window_start += o[2];
    read_decode += r[0];
    qt_start += q[0];
    state.SetIterationTime(o[0] / 1e3);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_open_ms"] = open / n;
  state.counters["second_open_ms"] = second / n;
  state.counters["first_read_decode_ms"] = read_decode / n;
  state.counters["ratio"] = read_decode > 0 ? open / read_decode : 0;
  state.counters["qt_start_ms"] = qt_start / n;
  state.counters["window_start_ms"] = window_start / n;
}
BENCHMARK(BM_CardFirstOpenFreshProcess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The child runs: timed first actions, their milliseconds on stdout.
// --first-open: the first open, the second open, and the window's start-up.
int FirstOpenChild(int argc, char** argv) {
  QApplication app(argc, argv);
  auto previous = windows::SetUiServices(std::make_unique<QuietUi>(windows::Answer::Cancel));
  int rc = 1;
  {
    auto start = Clock::now();
    TMainNISTForm form;
    form.show();
    QCoreApplication::processEvents();
    const double window_start = Seconds(start);
    start = Clock::now();
    form.FileOpen1Accept(QString::fromStdString(CardPath()));
    QCoreApplication::processEvents();
    const double first = Seconds(start);
    const bool ok = QuietUi::messages == 0 && CardLoaded();
    start = Clock::now();
    form.FileOpen1Accept(QString::fromStdString(CardPath()));
    QCoreApplication::processEvents();
    const double second = Seconds(start);
    if (ok && QuietUi::messages == 0 && CardLoaded()) {
      std::printf("%.3f %.3f %.3f\n", first * 1e3, second * 1e3, window_start * 1e3);
      rc = 0;
    }
  }
  windows::SetUiServices(std::move(previous));
  return rc;
}

int FirstReadChild() {
  nist::InitLibraryState();
  const auto start = Clock::now();
  ReadAndDecodeCard();
  const double t = Seconds(start);
  if (!CardLoaded()) return 1;
  std::printf("%.3f\n", t * 1e3);
  return 0;
}

// --empty-window: Qt's own start-up, the application object made and an empty
// main window of the same size shown and painted.
int EmptyWindowChild(int argc, char** argv) {
  const auto start = Clock::now();
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(792, 686);
  window.show();
  QCoreApplication::processEvents();
  std::printf("%.3f\n", Seconds(start) * 1e3);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string option = argc == 2 ? argv[1] : "";
  const bool child = option == "--first-open" || option == "--first-read" || option == "--empty-window";
  if (!child) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  }

  g_home = fixture::MakeHeadlessHome();
  if (g_home.empty()) return 1;
  if (child) {
    const int rc = option == "--first-open"     ? FirstOpenChild(argc, argv)
                   : option == "--empty-window" ? EmptyWindowChild(argc, argv)
                                                : FirstReadChild();
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
    return rc;
  }

  fixture::RunGuiBenchmarks(argc, argv, windows::Answer::Cancel);
  std::error_code ec;
  std::filesystem::remove_all(g_home, ec);
  return 0;
}
