// Record deletion in both encodings: the bytes or element that go, the
// content list kept in step, and what a save and a reopen keep.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <sstream>

#include <pugixml.hpp>

#include "record_layer/query_messages.h"
#include "record_layer/record_deletion.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"
#include "support/synthetic_images.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"
#include "support/xml_schema_check.h"

using namespace nist;
using fixture::kRS;
using fixture::kUS;

namespace {

// CNT written with "|" for RS and "^" for US.
std::string Cnt(std::string text) {
  for (char& c : text) {
    if (c == '|') c = kRS[0];
    if (c == '^') c = kUS[0];
  }
  return text;
}

std::vector<std::string> Idcs(int record_type) {
  std::vector<std::string> out;
  for (const auto& record : Store().List(record_type)) out.push_back(record->IDC);
  return out;
}

TEST(ContentFieldWithout, DropsTheFirstMatchingEntryOnly) {
  struct Case {
    const char* cnt;
    int type, idc;
    ContentRemoval::Outcome outcome;
    const char* after;
  };
  using O = ContentRemoval::Outcome;
  const Case cases[] = {
      {"1^3|2^00|14^01|14^02", 14, 2, O::kRemoved, "1^2|2^00|14^01"},  // IDC texts keep their zeros
      {"1^3|2^00|14^01|14^02", 2, 0, O::kRemoved, "1^2|14^01|14^02"},
      {"1^3|2^0|14^1|14^1", 14, 1, O::kRemoved, "1^2|2^0|14^1"},       // listed twice: stays once
      {"1^2|50^4|14^1", 14, 1, O::kRemoved, "1^1|50^4"},               // unknown types stay
      {"1^2|14^1|50^4", 50, 4, O::kRemoved, "1^1|14^1"},
      {"1^1|14^1", 14, 2, O::kNotListed, ""},
      {"1^1|14^1", 1, 1, O::kNotListed, ""},                            // the count is no IDC
      {"1^1|^1", 14, 1, O::kUnreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cnt);
    const ContentRemoval r = ContentFieldWithout(Cnt(c.cnt), c.type, c.idc);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.value, Cnt(c.after));
  }
}

// --- Traditional encoding ------------------------------------------------------------

class TraditionalDeletionTest : public fixture::TraditionalReadTest {
 protected:
  std::string Bytes() const {
    const TransactionStore& s = Store();
    return std::string(reinterpret_cast<const char*>(s.transaction_buffer.data()), static_cast<size_t>(s.buffer_length));
  }
};

struct Rec {
  int type, idc;
  std::string bytes;
};

std::string Build(const std::vector<Rec>& records, size_t skip = SIZE_MAX, const std::string& pad = "TEST") {
  fixture::TransactionBuilder b;
  b.Type1Fields({{2, "0502"}, {4, pad}, {5, "20240101"}});
  for (size_t i = 0; i < records.size(); ++i)
    if (i != skip) b.Raw(records[i].type, records[i].idc, records[i].bytes);
  return b.BuildString();
}

Rec Tagged(int type, int idc, const std::string& value) {
  return {type, idc, fixture::TaggedRecord(type, {{2, std::to_string(idc)}, {3, value}})};
}

Rec Fixed4(int idc) {
  return {4, idc, fixture::FixedRecord(fixture::FingerprintHeader(idc, 0, {1}, 0, 2, 2, 0), "\x10\x20\x30\x40")};
}

TEST_F(TraditionalDeletionTest, RemovesTheRecordAndItsEntry) {
  const std::vector<Rec> plain = {Tagged(2, 0, "A"), Tagged(14, 1, "B"), Fixed4(2), Tagged(14, 3, "C"),
                                  Tagged(14, 4, "D")};
  const std::vector<Rec> twice = {Tagged(2, 0, "A"), Tagged(14, 1, "FIRST"), Tagged(14, 1, "SECOND")};
  const std::vector<Rec> unknown = {Tagged(2, 0, "A"), Tagged(14, 1, "B"),
                                    {50, 4, fixture::TaggedRecord(50, {{2, "4"}, {3, "U"}})}};
  struct Case {
    const char* what;
    const std::vector<Rec>* records;
    size_t deleted;
    std::vector<std::string> type14_after;
  };
  const Case cases[] = {
      {"first", &plain, 0, {"1", "3", "4"}},
      {"middle", &plain, 3, {"1", "4"}},
      {"binary record", &plain, 2, {"1", "3", "4"}},
      {"last", &plain, 4, {"1", "3"}},
      {"listed twice", &twice, 1, {"1"}},
      {"unknown type kept", &unknown, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Build(*c.records);
    const std::string after = Build(*c.records, c.deleted);
    ASSERT_TRUE(fixture::FramingIsSound(before));
    Read(before);
    messages.clear();
    const Rec& gone = (*c.records)[c.deleted];
    EXPECT_EQ(DeleteRecord(gone.type, gone.idc), kRecordDeleted) << S().last_error;
    EXPECT_EQ(Bytes(), after);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
    EXPECT_EQ(Idcs(14), c.type14_after);
    EXPECT_EQ(S().Present(14), !c.type14_after.empty());
  }
  // The second of two records listed alike is what remains.
  Read(Build(twice));
  ASSERT_EQ(DeleteRecord(14, 1), kRecordDeleted);
  ASSERT_EQ(S().List(14).size(), 1u);
  EXPECT_EQ(S().List(14)[0]->field_table.Value(3), "SECOND");
}

TEST_F(TraditionalDeletionTest, Type1LenFollowsItsDigitCount) {
  // Type-1 LEN 103; CNT loses five bytes (RS "14" US "1"): 98 has two digits, so 97.
  const std::vector<Rec> records = {Tagged(14, 1, "B")};
  std::string pad = "T";
  while (Build(records, SIZE_MAX, pad).find("1.001:103" + fixture::kGS) == std::string::npos) {
    pad += "T";
    ASSERT_LT(pad.size(), 100u);
  }
  const std::string plain = Build(records, SIZE_MAX, pad);
  // The same LEN written with a leading zero: one byte more, so 0104.
  std::string zero = plain;
  zero.replace(0, 9, "1.001:0104");
  for (const std::string& before : {plain, zero}) {
    SCOPED_TRACE(before.substr(0, 10));
    ASSERT_TRUE(fixture::FramingIsSound(before));
    Read(before);
    ASSERT_EQ(DeleteRecord(14, 1), kRecordDeleted);
    EXPECT_EQ(Bytes(), Build(records, 0, pad));
    EXPECT_EQ(Bytes().substr(0, 9), "1.001:97" + fixture::kGS);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

TEST_F(TraditionalDeletionTest, RefusalsChangeNothing) {
  const std::string listed_wrong = fixture::TransactionBuilder().Raw(14, 7, Tagged(14, 1, "B").bytes).BuildString();
  struct Case {
    const char* what;
    std::string bytes;
    int type, idc;
    int result;
    std::string message;  // "" none
  };
  const std::string plain = Build({Tagged(2, 0, "A"), Tagged(14, 1, "B")});
  const Case cases[] = {
      {"not listed", plain, 14, 2, kNothingDeleted, ""},
      {"type absent", plain, 10, 1, kNothingDeleted, TypeMissingMessage(10)},
      {"no record type", plain, 23, 1, kNothingDeleted, TypeMissingMessage(23)},
      {"Type-1", plain, 1, 1, kNothingDeleted, ""},
      {"listed, no such record", listed_wrong, 14, 7, kRecordNotFound, IdcMissingMessage(14, 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read(c.bytes);
    messages.clear();
    EXPECT_EQ(DeleteRecord(c.type, c.idc), c.result);
    EXPECT_EQ(Bytes(), c.bytes);
    if (c.message.empty()) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], c.message);
    }
  }
  ClearTransactionState();
  S().buffer_length = 0;
  S().transaction_buffer.assign(1, 0);
  messages.clear();
  EXPECT_EQ(DeleteRecord(14, 1), kNothingDeleted);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], kNotLoadedMessage);
}

TEST_F(TraditionalDeletionTest, SavedAndReopenedTheOtherRecordsAreUnchanged) {
  const std::vector<Rec> records = {Tagged(2, 0, "A"), Fixed4(1), Tagged(14, 2, "B"), Tagged(10, 3, "C")};
  Read(Build(records));
  ASSERT_EQ(DeleteRecord(14, 2), kRecordDeleted);
  const fixture::TempDir dir;
  const std::string path = dir.File("deleted.an2");
  ASSERT_EQ(SaveTransactionToFile(path), 1);
  const std::string saved = fixture::ReadFile(path);
  ASSERT_EQ(ReadTransactionFile(path), 1);
  EXPECT_TRUE(fixture::FramingIsSound(saved));
  EXPECT_EQ(Idcs(14), std::vector<std::string>{});
  // Every other record byte for byte, behind the Type-1 record built for them alone.
  EXPECT_EQ(saved, Build(records, 2));
}

// --- XML encoding -----------------------------------------------------------------------

constexpr std::string_view kType14 = "itl:PackageFingerprintImageRecord";
constexpr std::string_view kType2 = "itl:PackageDescriptiveTextRecord";

std::string Summary(int quantity, const std::vector<std::pair<int, std::string>>& entries) {
  std::string inner = fixture::Xml("biom:ContentRecordQuantity", std::to_string(quantity));
  for (const auto& [type, idc] : entries)
    inner += fixture::Xml("biom:ContentRecordSummary",
                          fixture::Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc) +
                              fixture::Xml("biom:RecordCategoryCode", std::to_string(type)));
  return fixture::Xml("biom:TransactionContentSummary", inner);
}

std::string Type1(const std::string& transaction_children) {
  return fixture::XmlRecord("itl:PackageInformationRecord",
                            fixture::Xml("biom:RecordCategoryCode", "1") + fixture::Xml("biom:Transaction", transaction_children));
}

// A Type-14 record with its impression type (IMP) at the path its reader reads.
std::string Print(const std::string& idc, const std::string& imp) {
  return fixture::XmlRecord(kType14, fixture::XmlRecordHeader("14", idc) +
                                         fixture::Xml(XmlElementPathOf(14, 3, "IMP"), imp));
}
std::string Text(const std::string& idc) { return fixture::XmlRecord(kType2, fixture::XmlRecordHeader("2", idc)); }

std::string DocumentText() { return dom::SaveDocument(*Store().xml_document); }

// The dental record element as saved.
std::string DentalRecord() {
  const std::string text = DocumentText();
  const size_t from = text.find("<itl:PackageForensicDentalDataRecord");
  const std::string_view end = "</itl:PackageForensicDentalDataRecord>";
  return from == std::string::npos ? std::string() : text.substr(from, text.find(end) + end.size() - from);
}

class XmlDeletionTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }
  // The summary as text, for comparison.
  static std::string SummaryNow() {
    pugi::xml_node summary = dom::FindPath(Store().xml_document->document_element(),
                                           "itl:PackageInformationRecord/biom:Transaction/biom:TransactionContentSummary");
    if (!summary) return "(none)";
    std::ostringstream out;
    summary.print(out, "", pugi::format_raw);
    return out.str();
  }
  // What the store holds of the Type-14 records: IDC and IMP.
  static std::vector<std::string> Prints() {
    std::vector<std::string> out;
    for (const auto& r : Store().List(14)) out.push_back(r->IDC + ":" + std::string(r->field_table.Value(3)));
    return out;
  }
};

TEST_F(XmlDeletionTest, RemovesTheElementAndItsSummaryEntry) {
  const std::string entries_all = Summary(4, {{2, "0"}, {14, "1"}, {14, "2"}, {14, "3"}});
  struct Case {
    const char* what;
    std::string doc;
    int type, idc;
    std::string summary_after;
    std::vector<std::string> prints_after;
  };
  const std::string records = Text("0") + Print("1", "0") + Print("2", "1") + Print("3", "2");
  const Case cases[] = {
      {"first", Type1(entries_all) + records, 2, 0, Summary(3, {{14, "1"}, {14, "2"}, {14, "3"}}),
       {"1:0", "2:1", "3:2"}},
      {"middle", Type1(entries_all) + records, 14, 2, Summary(3, {{2, "0"}, {14, "1"}, {14, "3"}}), {"1:0", "3:2"}},
      {"last", Type1(entries_all) + records, 14, 3, Summary(3, {{2, "0"}, {14, "1"}, {14, "2"}}), {"1:0", "2:1"}},
      {"IDC written 007", Type1(Summary(2, {{2, "0"}, {14, "007"}})) + Text("0") + Print("007", "3"), 14, 7,
       Summary(1, {{2, "0"}}), {}},
      // Found as the setters find it, blanks before the digits allowed.
      {"IDC written \" 4\"", Type1(Summary(2, {{2, "0"}, {14, " 4"}})) + Text("0") + Print(" 4", "3"), 14, 4,
       Summary(1, {{2, "0"}}), {}},
      {"same IDC twice: the first goes",
       Type1(Summary(2, {{14, "5"}, {14, "5"}})) + Print("5", "0") + Print("5", "1"), 14, 5, Summary(1, {{14, "5"}}),
       {"5:1"}},
      // The quantity keeps counting the entries left when none matched.
      {"no entry of its own", Type1(Summary(1, {{2, "0"}})) + Text("0") + Print("1", "0"), 14, 1,
       Summary(1, {{2, "0"}}), {}},
      {"no summary: an empty one is added", Type1("") + Text("0") + Print("1", "0"), 14, 1,
       "<biom:TransactionContentSummary/>", {}},
      // An entry is the record's by its type and its IDC both.
      {"another type's entry of the same IDC stays", Type1(Summary(2, {{2, "1"}, {14, "1"}})) + Text("1") +
       Print("1", "0"), 14, 1, Summary(1, {{2, "1"}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(c.doc)));
    EXPECT_EQ(XmlDeleteRecord(c.type, c.idc), kRecordDeleted);
    EXPECT_EQ(SummaryNow(), c.summary_after);
    EXPECT_EQ(Prints(), c.prints_after);
    EXPECT_EQ(S().Present(14), !c.prints_after.empty());
    // A fresh read of the document agrees with the store the deletion left.
    const std::string text = DocumentText();
    ASSERT_TRUE(fixture::OpenXml(text));
    EXPECT_EQ(Prints(), c.prints_after);
  }
}

TEST_F(XmlDeletionTest, RefusalsLeaveTheDocumentAsItWas) {
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(Type1(Summary(1, {{14, "1"}})) + Print("1", "0"))));
  const std::string before = DocumentText();
  messages.clear();
  EXPECT_EQ(XmlDeleteRecord(1, 0), kNothingDeleted);
  EXPECT_EQ(XmlDeleteRecord(23, 1), kNothingDeleted);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(XmlDeleteRecord(14, 2), kRecordNotFound);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], IdcMissingMessage(14, 2));
  EXPECT_EQ(DocumentText(), before);
  EXPECT_EQ(Prints(), std::vector<std::string>{"1:0"});
}

TEST_F(XmlDeletionTest, DeleteRecordTakesTheXmlPath) {
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(Type1(Summary(2, {{2, "0"}, {14, "1"}})) + Text("0") + Print("1", "0"))));
  EXPECT_EQ(DeleteRecord(14, 1), kRecordDeleted);
  EXPECT_FALSE(S().Present(14));
}

TEST_F(XmlDeletionTest, SavedAndReopenedTheOtherRecordsAreUnchanged) {
  const std::string doc = Type1(Summary(3, {{2, "0"}, {14, "1"}, {14, "2"}})) + Text("0") + Print("1", "2") +
                          Print("2", "3");
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(doc)));
  auto tables = [] {
    std::vector<FieldValues> out;
    for (int type : {2, 14})
      for (const auto& r : Store().List(type)) out.push_back(r->field_table.Values());
    return out;
  };
  std::vector<FieldValues> expected = tables();
  expected.erase(expected.begin() + 1);  // the first Type-14 record
  ASSERT_EQ(DeleteRecord(14, 1), kRecordDeleted);

  const fixture::TempDir dir;
  const std::string path = dir.File("deleted.xml");
  ASSERT_EQ(SaveTransactionToFile(path), 1);
  SetAllRecordTypeFlags(true);
  ASSERT_EQ(ReadTransactionFile(path), 1);
  EXPECT_EQ(CurrentEncoding(), Encoding::kXml);
  EXPECT_EQ(tables(), expected);
  EXPECT_EQ(SummaryNow(), Summary(2, {{2, "0"}, {14, "2"}}));
}

// A reference (s:ref, s:metadata, s:linkMetadata) naming an element of a
// deleted record loses that id, and goes when it names no other; an element
// it leaves holding no value goes as an emptied one does, and the answer
// names the records and what they then need.
class XmlReferenceDeletionTest : public XmlDeletionTest {
 protected:
  void SetUp() override {
    PELLOMAR_REQUIRE_XML_SCHEMAS();
    Init();
  }

  // Type-1, a Type-2 record (IDC 1), a Type-14 record with a segment
  // polygon and a Type-9 record (both IDC 0), as edits make them; the
  // Type-9 record with an INCITS block holding a delta where asked; a face
  // record (Type-10, IDC 2) and a whole dental record (Type-12, IDC 3)
  // where asked.
  std::string Base(bool incits, bool face_and_dental = false) {
    EXPECT_EQ(NewXmlTransaction(), 1);
    for (auto [field, value] : {std::pair{7, "DAI1"}, {8, "ORI1"}, {9, "TCN1"}, {4, "CAR"}})
      EXPECT_EQ(XmlSetRecordField(1, 0, field, "", value), 0) << S().last_error;
    const std::vector<uint8_t> png = fixture::RidgePng(32, 24);
    const std::string file = dir_.File("14.png");
    fixture::WriteFile(file, std::string(png.begin(), png.end()));
    EXPECT_EQ(XmlInsertImageFile(14, -1, file).value, 0) << S().last_error;
    const auto set = [&](int type, int field, const char* value) {
      EXPECT_EQ(XmlSetRecordField(type, 0, field, "", value), 0) << type << "." << field << ": " << S().last_error;
    };
    const auto rows = [&](int type, int field, std::vector<ChangedSubfield> subfields) {
      EXPECT_EQ(XmlSetRecordFieldsOutcome(type, 0, field, subfields).value, 0) << S().last_error;
    };
    set(14, 3, "0"), set(14, 13, "1");
    rows(14, 25, {{"ASEG_FRAS", "2"}, {"ASEG_NOP", "3"}, {"ASEG_HPO", "1, 5, 9"}, {"ASEG_VPO", "2, 6, 8"}});
    set(9, 4, "true"), set(9, 6, "1"), set(9, 3, "0");
    rows(9, 12, {{"MRC_002T", "90"}, {"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}});
    set(9, 11, "false"), set(9, 10, "1");
    if (incits) {
      rows(9, 126, {{"CBI_CFO", "27"}, {"CBI_CFT", "513"}, {"CBI_CPI", "1"}});
      rows(9, 127, {{"CEI_AFS", "APPF"}, {"CEI_CID", "1"}});
      set(9, 128, "100"), set(9, 129, "100"), set(9, 130, "1"), set(9, 131, "500"), set(9, 132, "500");
      set(9, 133, "0"), set(9, 136, "1"), rows(9, 134, {{"M1_FGP", "1"}});
      rows(9, 135, {{"FQD_QVU", "50"}, {"FQD_QAV", "1"}, {"FQD_QAP", "1"}});
      rows(9, 137, {{"FMD_MAN", "1"}, {"FMD_MXC", "10"}, {"FMD_MYC", "10"}, {"FMD_MAV", "10"}, {"FMD_M1M", "1"},
                    {"FMD_QOM", "50"}});
      rows(9, 140, {{"DIN_XCD", "10"}, {"DIN_YCD", "10"}, {"DIN_ANG1", "5"}});
      rows(9, 141, {{"ADA_ANG2", "6"}, {"ADA_ANG3", "7"}});
    }
    EXPECT_EQ(XmlSetRecordField(2, -1, 4, "", "2020-01-02T10:11:12Z"), 1) << S().last_error;
    if (face_and_dental) {
      EXPECT_EQ(XmlSetRecordField(10, -1, 3, "", "FACE"), 2) << S().last_error;
      EXPECT_EQ(XmlSetRecordField(12, -1, 3, "FDS_FACC", "M"), 3) << S().last_error;
      for (auto [field, mnemonic, value] : {std::tuple{6, "DSI_DSC", "X"}, {994, "", "x.jpg"}, {4, "", "ORG"}})
        EXPECT_EQ(XmlSetRecordField(12, 3, field, mnemonic, value), 3) << field << ": " << S().last_error;
    }
    return DocumentText();
  }

 private:
  fixture::TempDir dir_;
};

constexpr const char* kMinutiae = "itl:PackageMinutiaeRecord";
constexpr const char* kPrint = "itl:PackageFingerprintImageRecord";
constexpr const char* kText = "itl:PackageDescriptiveTextRecord";
constexpr const char* kType1 = "itl:PackageInformationRecord";
constexpr const char* kFace = "itl:PackageFacialAndSMTImageRecord";
constexpr const char* kDental = "itl:PackageForensicDentalDataRecord";
constexpr const char* kRoot = nullptr;  // a Mark's record: the root itself

// An attribute of the first element of a name in the record element.
struct Mark {
  const char* record;
  const char* element;
  const char* attribute;
  const char* value;  // null: the attribute (with no attribute: the element) is not there
};

// The first element of the name ("a/b": a's child b) in the record (kRoot:
// in the root, the root itself first).
pugi::xml_node FirstIn(pugi::xml_node root, const char* record, std::string_view name) {
  const std::string_view first = name.substr(0, name.find('/'));
  pugi::xml_node found;
  dom::ForEachInSubtree(record ? root.child(record) : root, [&](pugi::xml_node node) {
    if (std::string_view(node.name()) == first) found = node;
    return !found;
  });
  if (first.size() == name.size()) return found;
  return found.first_element_by_path(std::string(name.substr(first.size() + 1)).c_str());
}

// The answer's sentences, its lines of what records still need left out.
std::string Sentences(const std::string& note) {
  std::string sentences;
  std::istringstream lines(note);
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with("The XML schemas still need in the "))
      sentences += (sentences.empty() ? "" : "\n") + line;
  return sentences;
}

// The values the records of types 1, 2, 9 and 12 show, Type-1's list of the
// records (1.003) left out.
std::vector<FieldValues> OthersShown() {
  std::vector<FieldValues> shown;
  for (const int type : {1, 2, 9, 12})
    for (const auto& record : Store().List(type)) {
      FieldValues values = record->field_table.Values();
      if (type == 1) std::erase_if(values, [](const auto& value) { return value.first == 3; });
      shown.push_back(std::move(values));
    }
  return shown;
}

TEST_F(XmlReferenceDeletionTest, ReferencesNamingOnlyTheDeletedRecordGoWithIt) {
  const std::string base = Base(false);
  ASSERT_EQ(fixture::SchemaErrors(base), "");
  const std::string with_delta = Base(true);
  ASSERT_EQ(fixture::SchemaErrors(with_delta), "");
  const std::string with_dental = Base(false, true);
  ASSERT_NE(with_dental.find("<biom:CaptureOrganization>"), std::string::npos);
  // The dental record as 12.004 emptied leaves it where no reference names its organisation.
  const std::string dental_emptied = [&] {
    EXPECT_TRUE(fixture::OpenXml(with_dental));
    EXPECT_EQ(XmlSetRecordFieldsOutcome(12, 3, 4, std::vector<ChangedSubfield>{{"", ""}}).status, XmlSetStatus::kDone);
    return DentalRecord();
  }();
  // q1 and q2 name elements of the Type-14 record, c1 its entry in the
  // content summary (the first), o1 and o2 elements of the Type-9 record.
  const std::vector<Mark> ids = {{kPrint, "biom:PositionHorizontalCoordinateValue", "s:id", "q1"},
                                 {kPrint, "biom:FingerPositionCode", "s:id", "q2"},
                                 {kType1, "biom:ContentRecordSummary", "s:id", "c1"},
                                 {kMinutiae, "biom:MinutiaeFingerPositionCode", "s:id", "o1"},
                                 {kMinutiae, kMinutiae, "s:id", "o2"}};
  constexpr const char* kCode = "biom:MinutiaeImpressionCaptureCategoryCode";
  constexpr const char* kCore = "biom:MinutiaeFingerCorePosition";
  constexpr const char* kDelta = "biom:FingerprintPatternDeltaLocation";
  // Type-9 fields a case empties before the deletion.
  const std::map<int, std::vector<ChangedSubfield>> emptyings = {
      {140, {{"DIN_XCD", ""}, {"DIN_YCD", ""}, {"DIN_ANG1", ""}}}, {141, {{"ADA_ANG2", ""}, {"ADA_ANG3", ""}}}};
  struct Case {
    const char* what;
    std::vector<Mark> references;
    std::vector<Mark> after;
    const char* went;            // the records the answer names as those whose references went
    std::string inserted = {};   // in the Type-9 minutiae block, before its finger position
    const char* needs = "";      // what the answer says the Type-9 record then needs
    const char* freed = "";      // the records what only the deleted record named went from, as the answer names them
    bool delta = false;          // on the Type-9 record with an INCITS block and its delta
    std::vector<int> emptied = {};  // Type-9 fields emptied (each accepted) before the deletion
    const char* before = "<biom:MinutiaeFingerPositionCode>";  // where `inserted` goes
    bool short_before = false;   // the emptyings leave the Type-9 record short, and the deletion does not judge it
    bool reopened = false;       // saved and opened again after the emptyings
    // On the base with the face and dental records: in place of the Type-9
    // emptyings 12.004 is emptied, and the face record deleted.
    bool dental = false;
  };
  // A Type-1 value the file holds empty, as real files hold some.
  const std::string held_empty = "<biom:TransactionControlReferenceIdentification><nc:IdentificationID/>"
                                 "</biom:TransactionControlReferenceIdentification>";
  constexpr const char* kHeldEmpty = "biom:TransactionControlReferenceIdentification/nc:IdentificationID";
  constexpr const char* kType1Next = "<biom:TransactionImageResolutionDetails>";
  constexpr const char* kDateTime = "nc:DateTime";
  // What a delta emptied field by field lacks.
  constexpr const char* kDeltaNeeds = "field 140 (DIN_XCD, DIN_YCD, DIN_ANG1), field 141 (ADA_ANG2, ADA_ANG3)";
  const Case cases[] = {
      {"one id", {{kMinutiae, kCode, "s:metadata", "q1"}}, {{kMinutiae, kCode, "s:metadata", nullptr}},
       "Type-9 record, IDC 0"},
      {"a list keeps the id naming outside", {{kMinutiae, kCode, "s:metadata", "q1 o1 q2"}},
       {{kMinutiae, kCode, "s:metadata", "o1"}}, "Type-9 record, IDC 0"},
      {"a list keeps each id naming outside, in order", {{kMinutiae, kCode, "s:metadata", "o1 q1 o2"}},
       {{kMinutiae, kCode, "s:metadata", "o1 o2"}}, "Type-9 record, IDC 0"},
      {"the record's content summary entry, named from Type-1",
       {{kType1, "biom:TransactionUTCDate", "s:metadata", "c1"}, {kMinutiae, kCode, "s:metadata", "c1 o1"}},
       {{kType1, "biom:TransactionUTCDate", "s:metadata", nullptr}, {kMinutiae, kCode, "s:metadata", "o1"}},
       "Type-1 record; Type-9 record, IDC 0"},
      {"the root's reference: the transaction",
       {{kRoot, "itl:NISTBiometricInformationExchangePackage", "s:metadata", "q2"}},
       {{kRoot, "itl:NISTBiometricInformationExchangePackage", "s:metadata", nullptr}}, "the transaction"},
      {"s:linkMetadata, from two records",
       {{kMinutiae, kCode, "s:linkMetadata", "o1 q2"}, {kText, "nc:DateTime", "s:linkMetadata", "q1"}},
       {{kMinutiae, kCode, "s:linkMetadata", "o1"}, {kText, "nc:DateTime", "s:linkMetadata", nullptr}},
       "Type-2 record, IDC 1; Type-9 record, IDC 0"},
      {"naming outside only: untouched; from inside: gone with the record",
       {{kMinutiae, kCode, "s:metadata", "o1"}, {kPrint, "biom:FingerPositionCode", "s:metadata", "o1"}},
       {{kMinutiae, kCode, "s:metadata", "o1"}}, ""},
      // An element the file held empty stays, as at every edit: a deletion
      // changes no value another record shows.
      {"an element the file held empty stays when the reference it holds goes",
       {{kMinutiae, kCore, "s:metadata", "q1"}}, {{kMinutiae, kCore, "s:metadata", nullptr}}, "Type-9 record, IDC 0",
       "<biom:MinutiaeFingerCorePosition/>", "field 8 (CRP_MXC, CRP_MYC)"},
      // One that also holds a reference that stays stays, with that reference.
      {"an element holding a reference that stays stays",
       {{kMinutiae, kCore, "s:metadata", "q1"}, {kMinutiae, kCore, "s:linkMetadata", "o1"}},
       {{kMinutiae, kCore, "s:metadata", nullptr}, {kMinutiae, kCore, "s:linkMetadata", "o1"}},
       "Type-9 record, IDC 0", "<biom:MinutiaeFingerCorePosition/>"},
      {"a value the file held empty stays when the reference it holds goes",
       {{kType1, kHeldEmpty, "s:metadata", "q1"}}, {{kType1, kHeldEmpty, "s:metadata", nullptr}}, "Type-1 record",
       held_empty, "", "", false, {}, kType1Next},
      // An element outside that only a reference from the deleted record
      // kept goes as an emptied one does, and the answer names its record.
      {"a delta emptied field by field that only the deleted record named goes",
       {{kMinutiae, kDelta, "s:id", "d1"}, {kPrint, "biom:FingerPositionCode", "s:metadata", "d1"}},
       {{kMinutiae, kDelta, nullptr, nullptr}}, "", {}, "", "Type-9 record, IDC 0", true, {141, 140}},
      {"a value the file held empty stays when only the deleted record named it",
       {{kType1, kHeldEmpty, "s:id", "h1"}, {kPrint, "biom:FingerPositionCode", "s:metadata", "h1"}},
       {{kType1, kHeldEmpty, "s:id", "h1"}}, "", held_empty, "", "", false, {}, kType1Next},
      {"a container the file held empty, named only from the deleted record, stays, the answer naming its field",
       {{kMinutiae, kCore, "s:id", "h1"}, {kPrint, "biom:FingerPositionCode", "s:metadata", "h1"}},
       {{kMinutiae, kCore, "s:id", "h1"}}, "", "<biom:MinutiaeFingerCorePosition/>", "field 8 (CRP_MXC, CRP_MYC)"},
      // One a record not deleted still names stays, and so does that reference.
      {"a delta emptied field by field that another record still names stays",
       {{kMinutiae, kDelta, "s:id", "d1"}, {kPrint, "biom:FingerPositionCode", "s:metadata", "d1"},
        {kText, kDateTime, "s:linkMetadata", "d1"}},
       {{kMinutiae, kDelta, "s:id", "d1"}, {kText, kDateTime, "s:linkMetadata", "d1"}}, "", {}, "", "", true,
       {141, 140}, kType1Next, true},
      // The deleted record's content-summary entry's references go with it too.
      {"a delta emptied field by field that only the deleted record's summary entry named goes",
       {{kMinutiae, kDelta, "s:id", "d1"}, {kType1, "biom:ContentRecordSummary", "s:metadata", "d1"}},
       {{kMinutiae, kDelta, nullptr, nullptr}}, "", {}, "", "Type-9 record, IDC 0", true, {141, 140}},
      // Emptied before the file was saved and opened again through the
      // program's open, which drops what the edits of the document before kept: held empty.
      {"a delta emptied, saved and opened again stays, the answer naming what its record needs",
       {{kMinutiae, kDelta, "s:id", "d1"}, {kPrint, "biom:FingerPositionCode", "s:metadata", "d1"}},
       {{kMinutiae, kDelta, "s:id", "d1"}}, "", {}, kDeltaNeeds, "", true, {141, 140}, kType1Next, false, true},
      // Only the ids of what an edit emptied are kept: not every id of the record it edited.
      {"a held-empty element elsewhere in the edited record, named only from the deleted record, stays",
       {{kMinutiae, kDelta, "s:id", "d1"}, {kMinutiae, kCore, "s:id", "h1"},
        {kPrint, "biom:FingerPositionCode", "s:metadata", "d1 h1"}},
       {{kMinutiae, kDelta, nullptr, nullptr}, {kMinutiae, kCore, "s:id", "h1"}}, "",
       "<biom:MinutiaeFingerCorePosition/>", "field 8 (CRP_MXC, CRP_MYC)", "Type-9 record, IDC 0", true, {141, 140}},
      {"an emptied delta holding a reference that stays stays with it",
       {{kMinutiae, kDelta, "s:id", "d1"}, {kMinutiae, kDelta, "s:linkMetadata", "o1"},
        {kPrint, "biom:FingerPositionCode", "s:metadata", "d1"}},
       {{kMinutiae, kDelta, "s:linkMetadata", "o1"}}, "", {}, kDeltaNeeds, "", true, {141, 140}},
      // The schemas require the dental record's capture organisation: it
      // stays as the same emptying leaves it where no reference names it.
      {"a dental record's organisation emptied, named only from the deleted face record, stays as an emptied one",
       {{kDental, "biom:CaptureOrganization", "s:id", "r86"}, {kFace, "biom:FaceImage", "s:linkMetadata", "r86"}},
       {{kDental, "biom:CaptureOrganization", "s:id", "r86"},
        {kDental, "nc:OrganizationIdentification", nullptr, nullptr}},
       "", {}, "", "", false, {}, kType1Next, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.dental ? with_dental : c.delta ? with_delta : base;
    if (!c.inserted.empty()) {
      ASSERT_NE(text.find(c.before), std::string::npos) << c.before;
      text.insert(text.find(c.before), c.inserted);
    }
    // The text with the marks' attributes.
    const auto marked = [](const std::string& text, const std::vector<std::vector<Mark>>& lists) {
      pugi::xml_document document;
      EXPECT_TRUE(document.load_string(text.c_str(), pugi::parse_default | pugi::parse_declaration));
      for (const std::vector<Mark>& marks : lists)
        for (const Mark& mark : marks) {
          pugi::xml_node element = FirstIn(document.document_element(), mark.record, mark.element);
          EXPECT_TRUE(element) << mark.element;
          element.append_attribute(mark.attribute).set_value(mark.value);
        }
      return dom::SaveDocument(document);
    };
    const auto empty = [&](int field) {
      const XmlSetOutcome emptied = XmlSetRecordFieldsOutcome(9, 0, field, emptyings.at(field));
      ASSERT_EQ(emptied.status, XmlSetStatus::kDone) << field << ": " << S().last_error;
      EXPECT_EQ(emptied.note.empty(), fixture::SchemaErrors(DocumentText()) == "") << field << ": " << emptied.note;
    };
    const fixture::TempDir files;
    const auto open = [&](const std::string& bytes) {
      fixture::WriteFile(files.File("case.xml"), bytes);
      ASSERT_EQ(ReadTransactionFile(files.File("case.xml")), 1) << S().last_error;
    };
    open(marked(text, {ids, c.references}));
    for (const int field : c.emptied) empty(field);
    if (c.dental) {
      ASSERT_EQ(XmlSetRecordFieldsOutcome(12, 3, 4, std::vector<ChangedSubfield>{{"", ""}}).status,
                XmlSetStatus::kDone);
    }
    if (c.reopened) {
      ASSERT_EQ(SaveTransactionToFile(files.File("case.xml")), 1);
      ASSERT_EQ(ReadTransactionFile(files.File("case.xml")), 1) << S().last_error;
    }
    const std::vector<FieldValues> shown = OthersShown();
    const XmlDeletionOutcome outcome = c.dental ? XmlDeleteRecordOutcome(10, 2) : XmlDeleteRecordOutcome(14, 0);
    ASSERT_EQ(outcome.result, kRecordDeleted) << S().last_error;
    // A deletion changes no value another record shows (but Type-1's list of records).
    EXPECT_EQ(OthersShown(), shown);
    const std::string saved = DocumentText();
    const std::string errors = fixture::SchemaErrors(saved).value_or("(not checked)");
    EXPECT_EQ(errors.find("names no element"), std::string::npos) << errors;
    // What the records then need is named exactly when the schemas refuse the document.
    if (!c.short_before) {
      EXPECT_EQ(outcome.note.find("still need") == std::string::npos, errors.empty()) << outcome.note << "\n" << errors;
    }
    std::string sentences;
    if (*c.went) sentences = std::string("References to the deleted record went from: ") + c.went + ".";
    if (*c.freed)
      sentences += std::string(sentences.empty() ? "" : "\n") +
                   "What only the deleted record referred to went from: " + c.freed + ".";
    EXPECT_EQ(Sentences(outcome.note), sentences) << outcome.note;
    if (sentences.empty() && !*c.needs) {
      EXPECT_EQ(outcome.note, "");
    }
    // (The fields named are those of the record's own type.)
    if (*c.needs) {
      EXPECT_NE(("\n" + outcome.note).find(std::string("\nThe XML schemas still need in the Type-9 record, IDC 0: ") +
                                           c.needs + "."),
                std::string::npos)
          << outcome.note;
    }
    const pugi::xml_node root = S().xml_document->document_element();
    for (const Mark& mark : c.after) {
      const pugi::xml_node element = FirstIn(root, mark.record, mark.element);
      if (!mark.attribute) {
        EXPECT_FALSE(element) << mark.element << " stays";
        continue;
      }
      ASSERT_TRUE(element) << mark.element;
      if (!*mark.attribute) continue;
      const pugi::xml_attribute attribute = element.attribute(mark.attribute);
      if (mark.value)
        EXPECT_STREQ(attribute.value(), mark.value) << mark.element << " " << mark.attribute;
      else
        EXPECT_FALSE(attribute) << mark.element << " keeps " << mark.attribute << "=\"" << attribute.value() << "\"";
    }
    if (c.dental) {
      // As the emptying left it where no reference named it, its s:id aside, and valid.
      std::string dental = DentalRecord();
      const std::string_view id = "s:id=\"r86\" ";
      if (const size_t at = dental.find(id); at != std::string::npos) dental.erase(at, id.size());
      EXPECT_EQ(dental, dental_emptied);
      EXPECT_EQ(errors, "");
    }
    // A fresh read of the document agrees with the store the deletion left.
    const std::string store = fixture::ObjectsSummary();
    ASSERT_TRUE(fixture::OpenXml(saved));
    EXPECT_EQ(fixture::ObjectsSummary(), store);
  }
}

}  // namespace

