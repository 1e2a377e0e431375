// Memory that runs out at any one allocation of a refused edit of several
// subfields, or runs out and stays out during an accepted one, the XML
// library's own allocations included: nothing leaves the edit, and
// either the transaction, every field value and the record objects are as
// before, or the edit answers kNotPutBack with a message saying so. An XML
// document's memory page is filled first, so that the edit needs the XML
// library's allocations, and the sweep checks that one of them failed; a
// sweep of its own fails each of the library's allocations in an XML edit.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <algorithm>
#include <iostream>
#include <map>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "record_layer/field_edit_setup.h"
#include "record_layer/record_query.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_image_writer.h"
#include "support/out_of_memory/failing_allocations.h"
#include "support/record_helpers.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;

namespace {

std::string Traditional() {
  return fixture::TransactionBuilder()
      .Tagged(2, 1, {{18, "SMITH, JOHN"}, {36, "19480101"}})
      .Tagged(9, 5, {{3, "0"}, {4, "S"}})
      .BuildString();
}

std::string Entry(const std::string& type, const std::string& idc) {
  return Xml("biom:ContentRecordSummary", Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc) +
                                              Xml("biom:RecordCategoryCode", type));
}

const std::string kRs(1, '\x1E');

std::string Minutiae(int count) {
  std::string minutiae;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    minutiae += Xml("biom:INCITSMinutia", Xml("biom:MinutiaIdentification/nc:IdentificationID", n) +
                                              Xml("biom:INCITSMinutiaLocation",
                                                  Xml("biom:PositionHorizontalCoordinateValue", n) +
                                                      Xml("biom:PositionVerticalCoordinateValue", n)));
  }
  return Xml("biom:INCITSMinutiae", minutiae);
}

// As real documents do, the root may declare the namespaces the records use:
// the elements an edit makes then declare none.
std::string DeclaringNamespaces(std::string package) {
  const std::string root = "<itl:NISTBiometricInformationExchangePackage";
  package.insert(package.find(root) + root.size(),
                 " xmlns:itl=\"http://biometrics.nist.gov/standard/2011\""
                 " xmlns:biom=\"http://niem.gov/niem/biometrics/1.0\""
                 " xmlns:nc=\"http://niem.gov/niem/niem-core/2.0\"");
  return package;
}

std::string XmlTransaction(int minutiae, bool declared = false) {
  const std::string type1 = Xml("itl:PackageInformationRecord",
                                Xml("biom:RecordCategoryCode", "1") +
                                    Xml("biom:Transaction", Xml("biom:TransactionMajorVersionValue", "05") +
                                                                Xml("biom:TransactionMinorVersionValue", "00") +
                                                                Xml("biom:TransactionContentSummary",
                                                                    Xml("biom:ContentFirstRecordCategoryCode", "1") +
                                                                        Xml("biom:ContentRecordQuantity", "3") +
                                                                        Entry("2", "7") + Entry("9", "5") +
                                                                        Entry("10", "9"))));
  const std::string type2 = Xml("itl:PackageDescriptiveTextRecord", fixture::XmlRecordHeader("2", "7"));
  // Minutiae, a line's first end point, then an element the schemas do not
  // know there.
  const std::string type9 = Xml(
      "itl:PackageMinutiaeRecord",
      fixture::XmlRecordHeader("9", "5") + Minutiae(minutiae) +
          Xml("biom:ExtendedFeatureSetMinutiae/biom:EFSTemporaryLine",
              Xml("biom:ImageLocationHorizontalCoordinateMeasure", "10") +
                  Xml("biom:ImageLocationVerticalCoordinateMeasure", "11") + Xml("biom:LineNote", "n")));
  const std::string package = fixture::XmlPackage(type1 + type2 + type9 + fixture::XmlFaceRecordWithSources("9"));
  return declared ? DeclaringNamespaces(package) : package;
}

struct ShortageCase {
  const char* name;
  Encoding encoding;
  int type, idc, field;
  std::vector<ChangedSubfield> rows;
  int minutiae = 3;
  bool writes = true;  // the document is written before the edit is refused
  bool image = false;  // the edit puts a PNG as the record's image, not the rows
};

EditResult Edit(const ShortageCase& c) {
  // Long enough that its text takes a block of the XML library's own.
  static const std::vector<uint8_t> kImage(7000, 0x5A);
  if (c.image) return XmlPutType10BinaryData(c.idc, kImage.data(), static_cast<int64_t>(kImage.size()), "PNG", -1, 7);
  return SetRecordSubfields(c.type, c.idc, c.field, c.rows);
}
class SetSubfieldsOutOfMemoryTest : public fixture::XmlStoreTest {
 protected:
  void SetUp() override { Init(); }
  void Open(Encoding encoding, int minutiae, size_t room = 0, bool declared = false) {
    const std::string bytes = encoding == Encoding::kXml ? XmlTransaction(minutiae, declared) : Traditional();
    ASSERT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), 1);
    if (encoding == Encoding::kXml) {
      ASSERT_TRUE(fixture::FillXmlMemoryPage(*S().xml_document, room));
    }
  }
  std::string Bytes() {
    if (S().current_encoding == Encoding::kXml) return Saved();
    return std::string(reinterpret_cast<const char*>(S().Bytes()), static_cast<size_t>(S().buffer_length));
  }
  // Every field value the rows could touch, and the records of the type.
  std::vector<std::string> Values(int type, int idc, int field, const std::vector<ChangedSubfield>& rows) {
    std::vector<std::string> values{std::to_string(S().List(type).size()), std::to_string(S().highest_idc)};
    for (const ChangedSubfield& row : rows) {
      const char* value = GetFieldValue(type, idc, field, field == -1 ? row.mnemonic.c_str() : "");
      values.push_back(value ? value : "<none>");
    }
    return values;
  }

  // One run of a sweep: the case's transaction opened, what the edit may
  // change noted, and the edit made with the first-th allocation failing
  // (and every one after it, when memory stays out).
  struct Run {
    std::string before, objects;
    std::vector<std::string> values;
    EditResult result;
    bool escaped = false;  // an exception left the edit
    bool failed = false;   // an allocation failed: else the sweep has passed the edit's end
    int64_t xml_library_failures = 0;
  };
  Run EditShort(const ShortageCase& c, int64_t first, fixture::FailingAllocations::Shortage shortage_kind) {
    Run run;
    Open(c.encoding, c.minutiae);
    if (HasFatalFailure()) return run;
    run.before = Bytes();
    run.values = Values(c.type, c.idc, c.field, c.rows);
    // The XML record objects are compared where memory stays out: in the
    // refused edits' sweep, reading many minutiae so would outlast the test's time.
    if (shortage_kind == fixture::FailingAllocations::Shortage::kStaysOut || c.encoding == Encoding::kTraditional)
      run.objects = fixture::ObjectsSummary();
    messages.clear();
    const fixture::XmlLibraryAllocations xml_library;
    const fixture::FailingAllocations shortage(first, fixture::FailingAllocations::Threads::kThis, shortage_kind);
    try {
      run.result = Edit(c);
    } catch (...) {
      run.escaped = true;
    }
    run.failed = shortage.Failed();
    run.xml_library_failures = xml_library.Failures();
    return run;
  }
  // Done: the record objects are what a read of the document gives.
  void ExpectObjectsOfAFreshRead() {
    const std::string objects = fixture::ObjectsSummary();
    const std::string saved = Bytes();
    ASSERT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(saved.data()), saved.size()}), 1);
    ASSERT_EQ(fixture::ObjectsSummary(), objects);
  }
  // Not put back: the edit says so.
  void ExpectNotPutBackMessage() {
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("could not be put back"), std::string::npos) << messages.back();
  }
  // Refused: the transaction, the values and the record objects as before.
  void ExpectAsBefore(const ShortageCase& c, const Run& run) {
    ASSERT_EQ(Bytes(), run.before);
    ASSERT_EQ(Values(c.type, c.idc, c.field, c.rows), run.values);
    if (!run.objects.empty()) {
      ASSERT_EQ(fixture::ObjectsSummary(), run.objects);
    }
  }
};

void PrintTo(const ShortageCase& c, std::ostream* os) { *os << c.name; }

const ShortageCase kShortageCases[] = {
      // The first row is written, then put back.
      {"fields by mnemonic", Encoding::kTraditional, 9, 5, -1, {{"CRP", "5"}, {"IMP", "\x1D"}}},
      {"a new record", Encoding::kTraditional, 2, -1, -1, {{"FIB", "X"}, {"DBR", "\x1D"}}},
      // Checked first: nothing is written.
      {"one field", Encoding::kTraditional, 2, 1, 36, {{"DBR_SDA", "19470101"}, {"DBR_EDA", "\x1D"}}},
      {"xml", Encoding::kXml, 2, 7, 36, {{"DBR_SDA", "1948-01-01"}, {"DBR_EDA", "1960-13-45"}}, 3, false},
      // Elements made, a namespace declared and items moved, then put back.
      {"xml, a new record", Encoding::kXml, 2, -1, 36, {{"DBR_SDA", "1948-01-01"}, {"DBR_EDA", "1960-13-45"}}},
      {"xml, items placed", Encoding::kXml, 9, 5, 380,
       {{"TPL_TYB", "21"}, {"TPL_TXB", "20"}, {"TPL_TLT", "thick"}}},
      // Texts replaced, then put back; an identifier removed, then put back.
      {"xml, minutiae", Encoding::kXml, 9, 5, 137,
       {{"FMD_MXC", "6" + kRs + "7" + kRs + "8"}, {"FMD_MYC", "1" + kRs + "2" + kRs + "x"}}},
      {"xml, many minutiae", Encoding::kXml, 9, 5, 137,
       {{"FMD_MXC", "6" + kRs + "7" + kRs + "8"}, {"FMD_MYC", "1" + kRs + "2" + kRs + "x"}}, 400},
      {"xml, an identifier emptied", Encoding::kXml, 10, 9, 997, {{"SOR_RSP", kRs + "P2"}, {"SOR_SRN", "S1" + kRs}}},
};

// One test a case: each sweeps every allocation of its edit, and they run side by side.
class RefusedEditIsPutBackOrSaysItIsNot : public SetSubfieldsOutOfMemoryTest,
                                          public ::testing::WithParamInterface<ShortageCase> {};

TEST_P(RefusedEditIsPutBackOrSaysItIsNot, UnderEveryFailingAllocation) {
  const ShortageCase& c = GetParam();
  // Once in full first: what the program builds once and keeps (pattern and
  // row look-ups) is built, so the sweep reaches every allocation of the
  // edit as it is run from then on.
  Open(c.encoding, c.minutiae);
  ASSERT_FALSE(Edit(c).ok());
  int not_put_back = 0;
  int64_t xml_library_failures = 0;
  bool passed_the_end = false;
  for (int64_t first = 1; !passed_the_end && first < 100000; ++first) {
    SCOPED_TRACE(first);
    const Run run = EditShort(c, first, fixture::FailingAllocations::Shortage::kOnce);
    ASSERT_FALSE(run.escaped) << "an exception left the edit";
    passed_the_end = !run.failed;
    xml_library_failures += run.xml_library_failures;
    ASSERT_FALSE(run.result.ok());
    if (run.result.status == EditStatus::kNotPutBack) {
      ++not_put_back;
      ExpectNotPutBackMessage();
      if (HasFatalFailure()) return;
      // The XML journal puts back without allocating: no XML edit answers this.
      EXPECT_NE(c.encoding, Encoding::kXml) << messages.back();
      continue;
    }
    ExpectAsBefore(c, run);
  }
  EXPECT_TRUE(passed_the_end);
  if (c.encoding == Encoding::kXml && c.writes) {
    EXPECT_GT(xml_library_failures, 0);
  }
  std::cout << c.name << ": " << not_put_back << " not put back, " << xml_library_failures
            << " of the XML library's allocations failed\n";
}

std::string CaseName(const ::testing::TestParamInfo<ShortageCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedEditIsPutBackOrSaysItIsNot, ::testing::ValuesIn(kShortageCases), CaseName);

// Edits that are accepted when memory lasts: each re-reads the document.
const ShortageCase kAcceptedCases[] = {
    {"xml, a Type-2 date range", Encoding::kXml, 2, 7, 56, {{"DOR_SDA", "1948-01-01"}, {"DOR_EDA", "1960-01-01"}}},
    {"xml, one minutia", Encoding::kXml, 9, 5, 137,
     {{"FMD_MAN", "1"}, {"FMD_MXC", "6"}, {"FMD_MYC", "7"}, {"FMD_MAV", "90"}, {"FMD_M1M", "0"}, {"FMD_QOM", "40"}},
     1},
    {"xml, a minutia added", Encoding::kXml, 9, 5, 137,
     {{"FMD_MAN", "1" + kRs + "2"},
      {"FMD_MXC", "6" + kRs + "8"},
      {"FMD_MYC", "7" + kRs + "9"},
      {"FMD_MAV", "90" + kRs + "180"},
      {"FMD_M1M", "0" + kRs + "1"},
      {"FMD_QOM", "40" + kRs + "50"}},
     1},
    {"xml, a new record", Encoding::kXml, 2, -1, 56, {{"DOR_SDA", "1948-01-01"}, {"DOR_EDA", "1960-01-01"}}},
    {"xml, Type-1", Encoding::kXml, 1, 0, 13, {{"DOM_DNM", "NORAM"}, {"DOM_DVN", "1.0"}}},
    // The image writer's re-read.
    {"xml, an image put", Encoding::kXml, 10, 9, 0, {}, 3, true, true},
    {"xml, an image record added", Encoding::kXml, 10, -1, 0, {}, 3, true, true},
};

// Memory that runs out at one allocation of an accepted edit and stays out
// (the re-read after the edit, and after its undoing, included): the edit is
// refused with the document and the record objects as they were, or answers
// kNotPutBack with its message, or it got through whole. Never a refusal
// that leaves the store without its records.
class AcceptedEditKeepsItsRecords : public SetSubfieldsOutOfMemoryTest,
                                    public ::testing::WithParamInterface<ShortageCase> {};

TEST_P(AcceptedEditKeepsItsRecords, WhenMemoryRunsOutAndStaysOut) {
  const ShortageCase& c = GetParam();
  Open(c.encoding, c.minutiae);
  ASSERT_TRUE(Edit(c).ok()) << S().last_error;
  int refused = 0;
  int64_t xml_library_failures = 0;
  bool passed_the_end = false;
  for (int64_t first = 1; !passed_the_end && first < 100000; ++first) {
    SCOPED_TRACE(first);
    const Run run = EditShort(c, first, fixture::FailingAllocations::Shortage::kStaysOut);
    ASSERT_FALSE(run.escaped) << "an exception left the edit";
    passed_the_end = !run.failed;
    xml_library_failures += run.xml_library_failures;
    if (run.result.ok()) {
      ExpectObjectsOfAFreshRead();
      continue;
    }
    if (run.result.status == EditStatus::kNotPutBack) {
      ExpectNotPutBackMessage();
      if (HasFatalFailure()) return;
      continue;
    }
    ++refused;
    ExpectAsBefore(c, run);
  }
  EXPECT_TRUE(passed_the_end);
  EXPECT_GT(refused, 0);
  if (c.encoding == Encoding::kXml) {
    EXPECT_GT(xml_library_failures, 0);
  }
  std::cout << c.name << ": " << refused << " refused, " << xml_library_failures
            << " of the XML library's allocations failed\n";
}

INSTANTIATE_TEST_SUITE_P(Cases, AcceptedEditKeepsItsRecords, ::testing::ValuesIn(kAcceptedCases), CaseName);

// The XML library fails at each of an edit's allocations in turn: its page
// filled first with room for only the first k of them (k = 0, 1, 2, ...
// until the edit fits), then its next request (a new page, or a block of
// its own for a text too long for the room) failing.
// The document declares its namespaces, as real ones do, so that new
// elements declare none.
class XmlLibraryFailsInTurn : public SetSubfieldsOutOfMemoryTest {
 protected:
  using Kind = fixture::XmlAllocationKind;
  // The document as saved without the comments that filled its page.
  std::string WithoutFill() {
    pugi::xml_document& document = *S().xml_document;
    for (pugi::xml_node node = document.first_child(); node;) {
      const pugi::xml_node next = node.next_sibling();
      if (node.type() == pugi::node_comment) document.remove_child(node);
      node = next;
    }
    return Saved();
  }
  // One run: `room` bytes left in the page and the library's next request
  // failing. Answers whether one failed, and whether it was for a block of
  // its own.
  bool EditShortOfXml(const ShortageCase& c, size_t room, const std::string& whole, bool& own_block) {
    Open(c.encoding, c.minutiae, room, true);
    if (HasFatalFailure()) return false;
    Run run;
    run.before = Bytes();
    run.values = Values(c.type, c.idc, c.field, c.rows);
    run.objects = fixture::ObjectsSummary();
    messages.clear();
    bool failed = false;
    {
      fixture::XmlLibraryAllocations xml_library;
      xml_library.FailNextRequest();
      try {
        run.result = Edit(c);
      } catch (...) {
        run.escaped = true;
      }
      failed = xml_library.Failures() > 0;
      own_block = failed && xml_library.FailedAnOwnBlock();
    }
    EXPECT_FALSE(run.escaped) << "an exception left the edit";
    if (run.result.ok()) {
      ExpectObjectsOfAFreshRead();
      EXPECT_EQ(WithoutFill(), whole) << "done without every value written";
    } else if (run.result.status == EditStatus::kNotPutBack) {
      ExpectNotPutBackMessage();
    } else {
      ExpectAsBefore(c, run);
    }
    return failed;
  }
  // A call that starts a new XML document (`start`, answering 1 when it
  // holds it as the transaction), its page filled after its first node with
  // room for 0, 8, 16, ... bytes until the document fits and the library's
  // next request failing: refused, the transaction held before stays whole;
  // taken, `check` holds and the objects are those of a fresh read.
  void SweepNewDocument(const std::function<int()>& start, const std::function<void()>& check) {
    int refused = 0;
    bool fits = false;
    for (size_t room = 0; !fits; room += 8) {
      SCOPED_TRACE("room " + std::to_string(room));
      ASSERT_LT(room, 16384u);
      Open(Encoding::kXml, 1);
      const std::string before = Bytes();
      const std::string objects = fixture::ObjectsSummary();
      messages.clear();
      int taken = 0;
      {
        const fixture::XmlLibraryAllocations xml_library;
        const fixture::XmlNewDocumentShortage shortage(room);
        taken = start();
        ASSERT_TRUE(shortage.Filled());
        fits = !shortage.RequestFailed();
      }
      if (taken == 1) {
        check();
        ExpectObjectsOfAFreshRead();
        continue;
      }
      ++refused;
      EXPECT_FALSE(messages.empty());
      ASSERT_EQ(Bytes(), before);
      ASSERT_EQ(fixture::ObjectsSummary(), objects);
    }
    EXPECT_GT(refused, 0);
  }
};

const char* KindName(fixture::XmlAllocationKind kind) {
  switch (kind) {
    case fixture::XmlAllocationKind::kElement:
      return "elements made";
    case fixture::XmlAllocationKind::kText:
      return "texts written";
    case fixture::XmlAllocationKind::kNamespace:
      return "namespaces declared";
    case fixture::XmlAllocationKind::kHolding:
      return "the journal's holding element";
    case fixture::XmlAllocationKind::kOther:
      break;
  }
  return "not seen";
}

TEST_F(XmlLibraryFailsInTurn, AtEachAllocationOfEveryXmlEdit) {
  std::vector<ShortageCase> cases;
  for (const ShortageCase& c : kShortageCases)
    if (c.encoding == Encoding::kXml) cases.push_back(c);
  cases.insert(cases.end(), std::begin(kAcceptedCases), std::end(kAcceptedCases));
  std::map<Kind, int> failed;
  int own_blocks = 0;
  for (const ShortageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // What the edit leaves when memory lasts (nothing when it is refused).
    Open(c.encoding, c.minutiae, 0, true);
    const std::string whole = Edit(c).ok() ? WithoutFill() : std::string();
    // Where the edit's allocations land in a new page, and what each is.
    std::vector<fixture::XmlPageUse> uses;
    int requests = 0;
    Open(c.encoding, c.minutiae, 0, true);
    {
      const fixture::XmlLibraryAllocations xml_library;
      fixture::XmlPageWatch watch([] { return pugi::xml_node(*nist::Store().xml_document); });
      Edit(c);
      uses = watch.Stop(requests);
    }
    ASSERT_LE(requests, 1) << "the sweep covers one page";
    std::map<Kind, int> failed_here;
    size_t room = 0;
    for (bool fits = false; !fits;) {
      SCOPED_TRACE("room " + std::to_string(room));
      bool own_block = false;
      fits = !EditShortOfXml(c, room, whole, own_block);
      if (HasFailure()) return;
      const auto use = std::find_if(uses.begin(), uses.end(), [&](const auto& u) { return u.offset == room; });
      if (!fits) ++failed_here[use == uses.end() ? Kind::kOther : use->kind];
      own_blocks += own_block;
      // Room for one allocation more: the one that failed, else one block.
      room += use == uses.end() ? 8 : use->size;
    }
    std::cout << c.name << ", failed:";
    for (const auto& [kind, n] : failed_here) {
      std::cout << " " << n << " " << KindName(kind) << ",";
      failed[kind] += n;
    }
    std::cout << " " << own_blocks << " blocks of their own so far\n";
  }
  EXPECT_GT(failed[Kind::kElement], 0) << "no element made failed";
  EXPECT_GT(failed[Kind::kText], 0) << "no text written failed";
  EXPECT_GT(own_blocks, 0) << "no text needed a block of its own";
}

// A new XML transaction built while the XML library fails at each of its
// nodes and texts in turn: refused with the transaction held before whole,
// or made with every element holding its value.
TEST_F(XmlLibraryFailsInTurn, NewTransactionAtEachAllocation) {
  SweepNewDocument(NewXmlTransaction, [] {
    // Every element without elements holds its value.
    struct Leaves : pugi::xml_tree_walker {
      std::string empty;
      bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element && !node.find_child([](pugi::xml_node child) {
              return child.type() == pugi::node_element;
            }) && !*node.child_value())
          empty += std::string(node.name()) + " ";
        return true;
      }
    } leaves;
    nist::Store().xml_document->traverse(leaves);
    EXPECT_EQ(leaves.empty, "");
  });
}

// The read of a document written under other prefixes, its names then
// renamed to the usual ones and those declared, while the XML library fails
// at each of its allocations after the parse in turn: the transaction held
// before stays whole, or the document read has every prefix it uses declared.
TEST_F(XmlLibraryFailsInTurn, ReadUnderOtherPrefixesAtEachAllocation) {
  std::string next = XmlTransaction(1, true);
  for (const auto& [usual, other] : {std::pair{"itl", "i0"}, std::pair{"biom", "b0"}, std::pair{"nc", "n0"}}) {
    for (const std::string& from : {"<" + std::string(usual) + ":", "</" + std::string(usual) + ":",
                                    "xmlns:" + std::string(usual) + "="})
      for (size_t at = next.find(from); at != std::string::npos; at = next.find(from, at))
        next.replace(at + from.size() - std::strlen(usual) - 1, std::strlen(usual), other);
  }
  SweepNewDocument(
      [&next] { return ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(next.data()), next.size()}); },
      [] {
        struct Undeclared : pugi::xml_tree_walker {
          std::string names;
          bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element &&
                !nist::dom::PrefixDeclared(node, nist::dom::PrefixOf(node.name())))
              names += std::string(node.name()) + " ";
            for (pugi::xml_attribute attribute : node.attributes())
              if (*attribute.name() == 0) names += "(a nameless attribute) ";
            return true;
          }
        } undeclared;
        nist::Store().xml_document->traverse(undeclared);
        EXPECT_EQ(undeclared.names, "");
      });
}

// The read of another XML transaction while memory runs out and stays out:
// the one held before stays whole, its document and its records, or the new
// one is read whole.
TEST_F(SetSubfieldsOutOfMemoryTest, XmlReadKeepsTheHeldTransactionWhenMemoryStaysOut) {
  const std::string next = XmlTransaction(1);
  const std::span<const uint8_t> next_bytes(reinterpret_cast<const uint8_t*>(next.data()), next.size());
  int kept = 0;
  bool passed_the_end = false;
  for (int64_t first = 1; !passed_the_end && first < 100000; ++first) {
    SCOPED_TRACE(first);
    Open(Encoding::kXml, 3);
    const std::string before = Bytes();
    const std::string objects = fixture::ObjectsSummary();
    int read = 0;
    {
      const fixture::XmlLibraryAllocations xml_library;
      const fixture::FailingAllocations shortage(first, fixture::FailingAllocations::Threads::kThis,
                                                 fixture::FailingAllocations::Shortage::kStaysOut);
      try {
        read = ReadTransactionBuffer(next_bytes);
      } catch (const std::bad_alloc&) {
      }
      passed_the_end = !shortage.Failed();
    }
    if (read == 1) {
      const std::string objects_read = fixture::ObjectsSummary();
      ASSERT_EQ(ReadTransactionBuffer(next_bytes), 1);
      ASSERT_EQ(fixture::ObjectsSummary(), objects_read);
      continue;
    }
    ++kept;
    ASSERT_EQ(Bytes(), before);
    ASSERT_EQ(fixture::ObjectsSummary(), objects);
  }
  EXPECT_TRUE(passed_the_end);
  EXPECT_GT(kept, 0);
}

}  // namespace
