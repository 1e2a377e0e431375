// Reading XML transactions: Base64 decoding speed, a create-mode read of 100
// image records of 256 KB Base64 each (time and peak memory), the refill
// re-read after a field edit, which must decode no image, the document parse
// beside a plain copy of its bytes and beside pugixml's own copying load, the
// peak memory of opening an XML file, the first read of a fresh process
// (XML and traditional) beside a warm read of the same file, and the re-read
// of a minutiae record whose every minutia is read, beside a bare walk over
// the same elements; the rewrite to the usual prefixes beside the parse, the
// open of a large document with the usual prefixes beside its steps, and the
// save beside pugixml's own.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/xml/dom/base64.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/usual_prefixes.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/bench_support.h"

namespace {

constexpr size_t kRecords = 100;
constexpr size_t kBase64Bytes = 256 * 1024;  // Base64 text per record
constexpr size_t kImageBytes = kBase64Bytes / 4 * 3;

using fixture::RandomBytes;
using fixture::UseScratchHome;

std::string Transaction(bool minutiae_too) {
  const std::string base64 = nist::EncodeBytesBase64(RandomBytes(kImageBytes));
  std::string text = "<itl:NISTBiometricInformationExchangePackage>";
  for (size_t i = 0; i < kRecords; ++i) {
    const std::string idc = std::to_string(i + 1);
    text += "<itl:PackageHighResolutionGrayscaleImageRecord><biom:RecordCategoryCode>04</biom:RecordCategoryCode>"
            "<biom:ImageReferenceIdentification><nc:IdentificationID>" + idc +
            "</nc:IdentificationID></biom:ImageReferenceIdentification><biom:FingerprintImage><nc:BinaryBase64Object>" +
            base64 +
            "</nc:BinaryBase64Object><biom:ImageHorizontalLineLengthPixelQuantity>512"
            "</biom:ImageHorizontalLineLengthPixelQuantity></biom:FingerprintImage>"
            "</itl:PackageHighResolutionGrayscaleImageRecord>";
    if (minutiae_too)
      text += "<itl:PackageMinutiaeRecord><biom:ImageReferenceIdentification><nc:IdentificationID>" + idc +
              "</nc:IdentificationID></biom:ImageReferenceIdentification></itl:PackageMinutiaeRecord>";
  }
  return text + "</itl:NISTBiometricInformationExchangePackage>";
}

void LoadIntoStore(const std::string& text) {
  nist::SetTransactionBytes(std::vector<uint8_t>(1, 0));
  nist::ReadAsXmlTransaction(
      nist::LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_Base64Decode(benchmark::State& state) {
  const std::string text = nist::EncodeBytesBase64(RandomBytes(16 << 20));
  std::vector<uint8_t> out;
  out.reserve(16 << 20);
  for (auto _ : state) {
    out.clear();
    nist::Base64DecodeToStream(out, text, false);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);

void BM_Base64DecodeWrapped(benchmark::State& state) {
  const std::string plain = nist::EncodeBytesBase64(RandomBytes(16 << 20));
  std::string text;
  for (size_t i = 0; i < plain.size(); i += 76) text += plain.substr(i, 76) + "\r\n";
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    nist::Base64DecodeToStream(out, text, false);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64DecodeWrapped)->Unit(benchmark::kMillisecond);

// Create mode: every object made anew and every image decoded.
void BM_XmlCreateRead(benchmark::State& state) {
  UseScratchHome();
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  LoadIntoStore(Transaction(state.range(0) != 0));
  for (auto _ : state) {
    nist::SetAllRecordTypeFlags(1);
    nist::ParseXmlTransaction();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecords * kBase64Bytes));
  state.counters["records"] = static_cast<double>(store.List(4).size());
  state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentKilobytes()) / 1024.0;
}
BENCHMARK(BM_XmlCreateRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Refill mode: the re-read after a field edit; "images_decoded" must be 0.
void BM_XmlRefillRead(benchmark::State& state) {
  UseScratchHome();
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  LoadIntoStore(Transaction(state.range(0) != 0));
  std::vector<const uint8_t*> before;
  for (const auto& record : store.List(4)) before.push_back(record->image_data);
  for (auto _ : state) nist::ParseXmlTransaction();
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += store.List(4)[i]->image_data != before[i];
  state.counters["images_decoded"] = changed;
  state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentKilobytes()) / 1024.0;
}
BENCHMARK(BM_XmlRefillRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A document of many small elements (text-heavy, as minutiae and descriptive
// records are): about 12 MB.
std::string ElementHeavyTransaction(bool comments) {
  std::string text = "<itl:NISTBiometricInformationExchangePackage>";
  for (int r = 0; r < 400; ++r) {
    text += "<itl:PackageMinutiaeRecord><biom:RecordCategoryCode>09</biom:RecordCategoryCode>"
            "<biom:ImageReferenceIdentification><nc:IdentificationID>" + std::to_string(r + 1) +
            "</nc:IdentificationID></biom:ImageReferenceIdentification><itl:Minutiae>";
    for (int m = 0; m < 100; ++m)
      text += "<biom:MinutiaDetail><biom:MinutiaIdentificationNumeric>" + std::to_string(m) +
              "</biom:MinutiaIdentificationNumeric><biom:PositionHorizontalCoordinateValue>" +
              std::to_string(m * 37 % 1000) + "</biom:PositionHorizontalCoordinateValue>"
              "<biom:PositionVerticalCoordinateValue>" + std::to_string(m * 91 % 1000) +
              "</biom:PositionVerticalCoordinateValue>" + (comments ? "<!-- m -->" : "") + "</biom:MinutiaDetail>";
    text += "</itl:Minutiae></itl:PackageMinutiaeRecord>";
  }
  return text + "</itl:NISTBiometricInformationExchangePackage>";
}

// The small elements without comments, laid out as the program saves them:
// the indented file users most often open again.
std::string SavedElementHeavyTransaction() {
  const std::string text = ElementHeavyTransaction(false);
  const auto document = nist::LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return document ? nist::dom::SaveDocument(document) : std::string();
}

const std::string& DocumentText(int kind) {
  static const std::string images = Transaction(true);
  static const std::string elements = ElementHeavyTransaction(true);
  static const std::string saved = SavedElementHeavyTransaction();
  return kind == 0 ? images : kind == 1 ? elements : saved;
}

// The document parse as an open does it (the file's bytes handed over),
// beside a plain copy of the same bytes into a new buffer and beside
// pugixml's own load_buffer with the same options, in turn in each
// iteration. Arg 0: 100 image records (25 MB), 1: 40 000 small elements
// with a comment in each minutia, 2: the same without comments, indented as
// the program saves them.
void BM_XmlParseVsCopy(benchmark::State& state) {
  const std::string& text = DocumentText(static_cast<int>(state.range(0)));
  double copy = 0, pugi_load = 0, ours = 0;
  bool ok = true;
  // The options are found outside the peer's time: the scan that finds them
  // is ours, part of what the peer is measured against.
  const unsigned options =
      nist::dom::LoadOptionsFor(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  for (auto _ : state) {
    auto start = Clock::now();
    {
      std::vector<uint8_t> plain(text.size());
      std::memcpy(plain.data(), text.data(), text.size());
      benchmark::DoNotOptimize(plain.data());
      copy += Seconds(start);
    }
    start = Clock::now();
    {
      pugi::xml_document document;
      ok = ok && document.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
      pugi_load += Seconds(start);
    }
    platform::ByteBuffer bytes(text.begin(), text.end());  // what the file read hands over
    start = Clock::now();
    {
      auto document = nist::LoadXmlDocument(std::move(bytes));
      const double t = Seconds(start);
      ours += t;
      state.SetIterationTime(t);
      ok = ok && document;
    }
  }
  if (!ok) state.SkipWithError("a document did not parse");
  state.counters["vs_copy"] = copy > 0 ? ours / copy : 0;
  state.counters["vs_pugi_load_buffer"] = pugi_load > 0 ? ours / pugi_load : 0;
  state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_XmlParseVsCopy)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The save of a document read as an open reads it, beside pugixml's own
// indented save of the same document ("vs_pugi_save"). Arg: the document
// kind of BM_XmlParseVsCopy.
void BM_XmlSaveVsPugixmlSave(benchmark::State& state) {
  const std::string& text = DocumentText(static_cast<int>(state.range(0)));
  const auto document = nist::LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (!document) {
    state.SkipWithError("the document did not parse");
    return;
  }
  double pugi_save = 0, ours = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    {
      std::ostringstream out;
      document->save(out, "  ", pugi::format_default, pugi::encoding_utf8);
      benchmark::DoNotOptimize(out.tellp());
      pugi_save += Seconds(start);
    }
    start = Clock::now();
    {
      const std::string saved = nist::dom::SaveDocument(document);
      benchmark::DoNotOptimize(saved.data());
      const double t = Seconds(start);
      ours += t;
      state.SetIterationTime(t);
    }
  }
  state.counters["vs_pugi_save"] = pugi_save > 0 ? ours / pugi_save : 0;
}
BENCHMARK(BM_XmlSaveVsPugixmlSave)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same document with its prefixes declared on the root (0), bound to
// other prefixes (1), with the 2011 namespace as the default namespace (2),
// or bound to other prefixes with nc bound to another namespace (3: the
// rewrite also looks for a prefix the document does not use).
std::string Rebound(std::string text, int binding) {
  auto replace_all = [&text](const std::string& from, const std::string& to) {
    std::string out;
    size_t done = 0;
    for (size_t at = text.find(from); at != std::string::npos; done = at + from.size(), at = text.find(from, done))
      out.append(text, done, at - done).append(to);
    text = out.append(text, done);
  };
  const char* const usual[] = {"itl", "biom", "nc"};
  const char* const other[] = {"ansi", "bm", "core"};
  const char* const uris[] = {"http://biometrics.nist.gov/standard/2011", "http://niem.gov/niem/biometrics/1.0",
                              "http://niem.gov/niem/niem-core/2.0"};
  std::string declarations;
  for (int i = 0; i < 3; ++i) {
    const std::string prefix = binding == 0 ? usual[i] : other[i];
    declarations += i == 0 && binding == 2 ? std::string(" xmlns=\"") + uris[i] + "\""
                                           : " xmlns:" + prefix + "=\"" + uris[i] + "\"";
    if (binding == 0) continue;
    const std::string to = i == 0 && binding == 2 ? "" : prefix + ":";
    // Appended, not "<" + name: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
    replace_all(std::string("<").append(usual[i]).append(":"), std::string("<").append(to));
    replace_all(std::string("</").append(usual[i]).append(":"), std::string("</").append(to));
  }
  if (binding == 3) declarations += " xmlns:nc=\"urn:example:other\"";
  text.insert(text.find('>'), declarations);
  return text;
}

// The rewrite to the usual prefixes an open makes after the parse and the
// walk over every element, beside the parse itself ("rewrite_vs_parse").
// Arg 0: the document kind of BM_XmlParseVsCopy; arg 1: its binding
// (Rebound).
void BM_XmlUsualPrefixes(benchmark::State& state) {
  const std::string text = Rebound(DocumentText(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)));
  double parse = 0, rewrite = 0;
  bool ok = true;
  for (auto _ : state) {
    platform::ByteBuffer bytes(text.begin(), text.end());
    auto start = Clock::now();
    auto document = nist::LoadXmlDocument(std::move(bytes));
    parse += Seconds(start);
    ok = ok && document;
    if (!document) break;
    const bool declarations_below_root = nist::dom::SurveyElements(*document, nist::kDefaultXmlNestingDepth).declarations_below_root;
    start = Clock::now();
    ok = ok && nist::UseUsualPrefixes(*document, nist::kDefaultIntINamespace, declarations_below_root).empty();
    const double t = Seconds(start);
    rewrite += t;
    state.SetIterationTime(t);
    ok = ok && document->document_element().child("itl:PackageMinutiaeRecord");
  }
  if (!ok) state.SkipWithError("a document did not parse or rewrite");
  state.counters["rewrite_vs_parse"] = parse > 0 ? rewrite / parse : 0;
  state.counters["parse_ms"] = parse * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_XmlUsualPrefixes)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Child runs: each in a fresh process of this program.

std::filesystem::path BenchFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("pellomar-bench-xml-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

std::string WriteBenchFile(const std::string& name, const std::string& text) {
  const std::filesystem::path path = BenchFolder() / name;
  if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// A small transaction as a desk might send: Type-1, Type-2, ten prints of
// 4 KB and their minutiae.
std::string SmallXmlTransaction() {
  const std::string base64 = nist::EncodeBytesBase64(RandomBytes(3 * 1024));
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<itl:NISTBiometricInformationExchangePackage>"
      "<itl:PackageInformationRecord><biom:RecordCategoryCode>1</biom:RecordCategoryCode><biom:Transaction>"
      "<biom:TransactionMajorVersionValue>05</biom:TransactionMajorVersionValue>"
      "<biom:TransactionMinorVersionValue>00</biom:TransactionMinorVersionValue>"
      "<biom:TransactionDate><nc:Date>2024-01-01</nc:Date></biom:TransactionDate>"
      "</biom:Transaction></itl:PackageInformationRecord>"
      "<itl:PackageDescriptiveTextRecord><biom:RecordCategoryCode>02</biom:RecordCategoryCode>"
      "<biom:ImageReferenceIdentification><nc:IdentificationID>0</nc:IdentificationID>"
      "</biom:ImageReferenceIdentification></itl:PackageDescriptiveTextRecord>";
  for (int i = 1; i <= 10; ++i)
    text += "<itl:PackageHighResolutionGrayscaleImageRecord><biom:RecordCategoryCode>04</biom:RecordCategoryCode>"
            "<biom:ImageReferenceIdentification><nc:IdentificationID>" + std::to_string(i) +
            "</nc:IdentificationID></biom:ImageReferenceIdentification><biom:FingerprintImage>"
            "<nc:BinaryBase64Object>" + base64 + "</nc:BinaryBase64Object>"
            "<biom:ImageHorizontalLineLengthPixelQuantity>64</biom:ImageHorizontalLineLengthPixelQuantity>"
            "</biom:FingerprintImage></itl:PackageHighResolutionGrayscaleImageRecord>"
            "<itl:PackageMinutiaeRecord><biom:RecordCategoryCode>09</biom:RecordCategoryCode>"
            "<biom:ImageReferenceIdentification><nc:IdentificationID>" + std::to_string(i) +
            "</nc:IdentificationID></biom:ImageReferenceIdentification></itl:PackageMinutiaeRecord>";
  return text + "</itl:NISTBiometricInformationExchangePackage>";
}

std::string SamplePath(const char* name) {
#ifdef PELLOMAR_SAMPLES_DIR
  const std::filesystem::path path = std::filesystem::path(PELLOMAR_SAMPLES_DIR) / name;
  if (std::filesystem::exists(path)) return path.string();
#endif
  (void)name;
  return {};
}

// Lines a child run of this program prints: its figures, space separated.
std::vector<double> ChildFigures(const std::string& arguments) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return {};
  const std::string command = "'" + self + "' " + arguments + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::vector<double> figures;
  double figure = 0;
  while (std::fscanf(pipe, "%lf", &figure) == 1) figures.push_back(figure);
  return pclose(pipe) == 0 ? figures : std::vector<double>();
}

long ResidentKilobytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The first read of a file in a fresh process, then the same read again:
// prints both in milliseconds.
int FirstReadChild(const std::string& path) {
  auto start = Clock::now();
  if (!nist::ReadTransactionFile(path)) return 1;
  const double first = Seconds(start);
  start = Clock::now();
  if (!nist::ReadTransactionFile(path)) return 1;
  const double warm = Seconds(start);
  std::printf("%.3f %.3f\n", first * 1e3, warm * 1e3);
  return 0;
}

// One open of a file in a fresh process, the library set up first: prints
// how far the peak resident size rose over the file's size.
int PeakOpenChild(const std::string& path) {
  nist::InitLibraryState();
  nist::Store().show_error_messages = false;
  const long before = ResidentKilobytes();
  if (!nist::ReadTransactionFile(path)) return 1;
  const double size_kb = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
  std::printf("%.4f\n", static_cast<double>(PeakResidentKilobytes() - before) / size_kb);
  return 0;
}

// First read in a fresh process against a warm read in the same process.
// Arg 0: a small XML transaction, 1: the 25 MB XML one, 2: the tenprint
// card (traditional), 3: a traditional file of many text records.
void BM_FirstReadFreshProcess(benchmark::State& state) {
  std::string path;
  switch (state.range(0)) {
    case 0: path = WriteBenchFile("small.xml", SmallXmlTransaction()); break;
    case 1: path = WriteBenchFile("large.xml", DocumentText(0)); break;
    case 2: path = SamplePath("type-4-tpcard.an2"); break;
    default: path = SamplePath("type-10-14-17-piv-index-iris.an2"); break;
  }
  if (path.empty()) {
    state.SkipWithError("no samples folder");
    return;
  }
  double first = 0, warm = 0;
  for (auto _ : state) {
    const std::vector<double> figures = ChildFigures("--first-read '" + path + "'");
    if (figures.size() != 2) {
      state.SkipWithError("a child run failed");
      return;
    }
    first += figures[0];
    warm += figures[1];
    state.SetIterationTime(figures[0] / 1e3);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first / n;
  state.counters["warm_ms"] = warm / n;
  state.counters["first_vs_warm"] = warm > 0 ? first / warm : 0;
}
BENCHMARK(BM_FirstReadFreshProcess)->DenseRange(0, 3)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// One Type-9 record of n standard minutiae (id, X, Y, theta, quality, type,
// one ridge count each), re-read as after an edit: every minutia is read, so
// the time follows n. Beside it, in turn in each iteration, the least work
// that gives the same values: a walk collecting the text of every element of
// every minutia ("over_walk" the ratio, "ns_per_minutia" the read's cost).
std::string MinutiaeTransaction(int n) {
  std::string text = "<itl:NISTBiometricInformationExchangePackage><itl:PackageMinutiaeRecord>"
                     "<biom:RecordCategoryCode>9</biom:RecordCategoryCode><biom:ImageReferenceIdentification>"
                     "<nc:IdentificationID>1</nc:IdentificationID></biom:ImageReferenceIdentification>"
                     "<biom:MinutiaeFormatNISTStandardIndicator>true</biom:MinutiaeFormatNISTStandardIndicator>"
                     "<itl:Minutiae><itl:MinutiaeNISTStandard>";
  for (int m = 0; m < n; ++m) {
    const std::string id = std::to_string(m + 1);
    text += "<itl:MinutiaDetail><biom:PositionHorizontalCoordinateValue>" + std::to_string(m * 37 % 5000) +
            "</biom:PositionHorizontalCoordinateValue><biom:PositionVerticalCoordinateValue>" +
            std::to_string(m * 91 % 5000) +
            "</biom:PositionVerticalCoordinateValue><biom:MinutiaIdentification><nc:IdentificationID>" + id +
            "</nc:IdentificationID></biom:MinutiaIdentification><biom:PositionThetaAngleMeasure>" +
            std::to_string(m % 360) + "</biom:PositionThetaAngleMeasure><biom:MinutiaQualityValue>63"
            "</biom:MinutiaQualityValue><biom:MinutiaCategoryCode>A</biom:MinutiaCategoryCode>"
            "<biom:MinutiaRidgeCount><biom:RidgeCountReferenceIdentification><nc:IdentificationID>" + id +
            "</nc:IdentificationID></biom:RidgeCountReferenceIdentification><biom:RidgeCountValue>4"
            "</biom:RidgeCountValue></biom:MinutiaRidgeCount></itl:MinutiaDetail>";
  }
  text += "<biom:MinutiaeQuantity>" + std::to_string(n) + "</biom:MinutiaeQuantity></itl:MinutiaeNISTStandard>"
          "</itl:Minutiae></itl:PackageMinutiaeRecord></itl:NISTBiometricInformationExchangePackage>";
  return text;
}

size_t WalkMinutiae(pugi::xml_node standard) {
  std::string all;
  for (pugi::xml_node detail = standard.child("itl:MinutiaDetail"); detail;
       detail = detail.next_sibling("itl:MinutiaDetail"))
    for (const pugi::xpath_node& node : detail.select_nodes(".//text()")) all += node.node().value();
  return all.size();
}

void BM_XmlMinutiaeRead(benchmark::State& state) {
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  const int n = static_cast<int>(state.range(0));
  LoadIntoStore(MinutiaeTransaction(n));
  const pugi::xml_node standard = store.xml_document->document_element()
                                      .child("itl:PackageMinutiaeRecord")
                                      .child("itl:Minutiae")
                                      .child("itl:MinutiaeNISTStandard");
  double read = 0, walk = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    nist::ParseXmlTransaction();
    const double once = Seconds(start);
    read += once;
    start = Clock::now();
    benchmark::DoNotOptimize(WalkMinutiae(standard));
    walk += Seconds(start);
    state.SetIterationTime(once);
  }
  const auto& table = store.List(9).front()->minutiae_table;
  state.counters["rows"] = table ? table->RowCount() - 1 : 0;
  state.counters["over_walk"] = walk > 0 ? read / walk : 0;
  state.counters["ns_per_minutia"] = read * 1e9 / static_cast<double>(state.iterations()) / n;
}
BENCHMARK(BM_XmlMinutiaeRead)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Peak memory of opening the 25 MB XML file, over the file's size.
void BM_XmlOpenPeakMemory(benchmark::State& state) {
  const std::string path = WriteBenchFile("large.xml", DocumentText(static_cast<int>(state.range(0))));
  double ratio = 0;
  for (auto _ : state) {
    const std::vector<double> figures = ChildFigures("--peak-open '" + path + "'");
    if (figures.size() != 1) {
      state.SkipWithError("a child run failed");
      return;
    }
    ratio = figures[0];
  }
  state.counters["peak_over_file_size"] = ratio;
}
BENCHMARK(BM_XmlOpenPeakMemory)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// The open of a document with the usual prefixes declared on its root (the
// common case) up to the document ready to read, file read included, beside
// its steps in turn in each iteration: the parse alone, the walk over every
// element (depth check and search for declarations) and the rewrite
// ("open_vs_parse", "survey_vs_parse", "rewrite_vs_parse"; the open without
// the rewrite is open_vs_parse - rewrite_vs_parse). Arg: the document kind of
// BM_XmlParseVsCopy.
void BM_XmlOpenUsualPrefixes(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string text = Rebound(DocumentText(kind), 0);
  const std::string path = WriteBenchFile("usual-" + std::to_string(kind) + ".xml", text);
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  nist::InitLibraryState();
  double open = 0, parse = 0, walk = 0, rewrite = 0;
  bool ok = true;
  for (auto _ : state) {
    nist::PendingTransaction pending;
    auto start = Clock::now();
    ok = ok && nist::PrepareTransactionFile(path, pending) == 1;
    const double t = Seconds(start);
    open += t;
    state.SetIterationTime(t);
    pending = {};
    platform::ByteBuffer bytes(text.begin(), text.end());
    start = Clock::now();
    auto document = nist::LoadXmlDocument(std::move(bytes));
    parse += Seconds(start);
    if (!document) break;
    start = Clock::now();
    const nist::dom::ElementSurvey survey = nist::dom::SurveyElements(*document, store.xml_max_nesting_depth);
    ok = ok && !survey.deeper_than_limit;
    walk += Seconds(start);
    start = Clock::now();
    ok = ok && nist::UseUsualPrefixes(*document, store.xml_int_i_namespace, survey.declarations_below_root).empty();
    rewrite += Seconds(start);
  }
  if (!ok) state.SkipWithError("a document did not open");
  state.counters["parse_ms"] = parse * 1e3 / static_cast<double>(state.iterations());
  state.counters["open_vs_parse"] = parse > 0 ? open / parse : 0;
  state.counters["survey_vs_parse"] = parse > 0 ? walk / parse : 0;
  state.counters["rewrite_vs_parse"] = parse > 0 ? rewrite / parse : 0;
}
BENCHMARK(BM_XmlOpenUsualPrefixes)->Arg(0)->Arg(1)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--first-read") return FirstReadChild(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--peak-open") return PeakOpenChild(argv[2]);
  UseScratchHome();  // the child runs inherit it
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(BenchFolder());
  return 0;
}
