// Memory that runs out at any one allocation of a re-read of an XML document
// (once, or staying out): a read that stops leaves every member of the read
// state as it was, the very record objects included; one that completes,
// the document unchanged, leaves it as it was but what the read starts over.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/out_of_memory/failing_allocations.h"
#include "support/store_fixture.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;
using Shortage = fixture::FailingAllocations::Shortage;

namespace {

// Members as values that compare: a table as its catalogue, rows and
// values; the record lists as their objects' addresses; a cache as its parts.
template <typename T>
const T& Comparable(const T& value) {
  return value;
}
auto Comparable(const FieldTable& table) { return std::make_tuple(table.Catalogue(), table.RowCount(), table.Values()); }
auto Comparable(const RecordTextCache& cache) { return std::make_tuple(cache.text, cache.record_type, cache.idc); }
auto Comparable(const BinaryDataCache& cache) {
  return std::make_tuple(cache.data, cache.count, cache.record_type, cache.idc);
}
auto Comparable(const std::array<RecordList, kTypeCount>& lists) {
  std::array<std::vector<const NistRecord*>, kTypeCount> objects;
  for (size_t slot = 0; slot < lists.size(); ++slot)
    for (const auto& record : lists[slot]) objects[slot].push_back(record.get());
  return objects;
}

constexpr std::array<const char*, 27> kMembers = {
    "type1_grid",         "type1_len",          "type1_cnt",
    "type1_marks",        "type1_field_start",  "type1_field_end",
    "type1_fields_twice", "type2_field_names",  "record_lists",
    "record_present",     "create_record_objects", "record_edited",
    "record_index",       "current_record_object", "images_created",
    "minutiae_table_present", "measure_image_dimensions", "highest_idc",
    "read_records_end",   "read_every_listed_record", "listed_records_end_confirmed",
    "record_text_cache",  "binary_data_cache",  "xml_content_count",
    "xml_content_rcc",    "xml_content_idc",    "type1_subfield_values"};

// Every member of the read state, bound in declaration order: a member
// added to the state and not here does not compile.
auto Snapshot(const TransactionReadState& state) {
  const auto& [type1_grid, type1_len, type1_cnt, type1_marks, type1_field_start, type1_field_end, type1_fields_twice,
               type2_field_names, record_lists, record_present, create_record_objects, record_edited, record_index,
               current_record_object, images_created, minutiae_table_present, measure_image_dimensions, highest_idc,
               read_records_end, read_every_listed_record, listed_records_end_confirmed, record_text_cache,
               binary_data_cache, xml_content_count, xml_content_rcc, xml_content_idc, type1_subfield_values] = state;
  return std::make_tuple(
      Comparable(type1_grid), type1_len, type1_cnt, type1_marks, type1_field_start, type1_field_end, type1_fields_twice,
      type2_field_names, Comparable(record_lists), record_present, create_record_objects, record_edited, record_index,
      current_record_object, images_created, minutiae_table_present, measure_image_dimensions, highest_idc,
      read_records_end, read_every_listed_record, listed_records_end_confirmed, Comparable(record_text_cache),
      Comparable(binary_data_cache), xml_content_count, xml_content_rcc, xml_content_idc, type1_subfield_values);
}
using State = decltype(Snapshot(std::declval<const TransactionReadState&>()));
static_assert(std::tuple_size_v<State> == kMembers.size());

template <size_t... I>
std::vector<std::string> Differing(const State& a, const State& b, std::index_sequence<I...>) {
  std::vector<std::string> names;
  ((std::get<I>(a) == std::get<I>(b) ? void() : names.push_back(kMembers[I])), ...);
  return names;
}
std::vector<std::string> Differing(const State& a, const State& b) {
  return Differing(a, b, std::make_index_sequence<kMembers.size()>());
}

std::string Entry(const std::string& type, const std::string& idc) {
  return Xml("biom:ContentRecordSummary", Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc) +
                                              Xml("biom:RecordCategoryCode", type));
}

// Type-1 with its content summary, a Type-2 record, minutiae and an image.
std::string Transaction() {
  const std::string summary =
      Xml("biom:TransactionContentSummary", Xml("biom:ContentFirstRecordCategoryCode", "1") +
                                                Xml("biom:ContentRecordQuantity", "3") + Entry("2", "0") +
                                                Entry("9", "1") + Entry("14", "1"));
  const std::string type1 = Xml(
      "itl:PackageInformationRecord",
      Xml("biom:RecordCategoryCode", "1") + Xml("biom:Transaction", Xml("biom:TransactionMajorVersionValue", "05") +
                                                                          Xml("biom:TransactionMinorVersionValue", "00") +
                                                                          summary));
  const std::string type2 = fixture::XmlRecord("itl:PackageDescriptiveTextRecord", fixture::XmlRecordHeader("2", "0"));
  const std::string type9 = fixture::XmlRecord("itl:PackageMinutiaeRecord", fixture::XmlRecordHeader("9", "1"));
  const std::string type14 = fixture::XmlRecord(
      "itl:PackageFingerprintImageRecord",
      fixture::XmlRecordHeader("14", "1") +
          Xml("biom:FingerImpressionImage", Xml("nc:BinaryBase64Object", fixture::Base64Of("PIXELS")) +
                                                Xml("biom:ImageCommentText", "note")));
  return fixture::XmlPackage(type1 + type2 + type9 + type14);
}

class RereadUnderShortage : public fixture::XmlStoreTest {
 protected:
  void SetUp() override { Init(); }
  // The transaction read, and what no read of it gives in the members a
  // read starts over, so that a read that stops must put them back.
  void Open() {
    ASSERT_TRUE(fixture::OpenXml(Transaction()));
    S().type1_fields_twice = {3};
    S().record_text_cache = RecordTextCache{"cached", 2, 0};
    S().binary_data_cache = BinaryDataCache{S().List(14).at(0)->image_data, 6, 14, 1};
  }
};

TEST_F(RereadUnderShortage, EveryMemberOfTheReadStateComesBack) {
  const std::vector<std::string> started_over = {"type1_fields_twice", "record_text_cache", "binary_data_cache"};
  for (const Shortage shortage : {Shortage::kOnce, Shortage::kStaysOut}) {
    SCOPED_TRACE(shortage == Shortage::kOnce ? "once" : "stays out");
    int stopped = 0;
    bool passed_the_end = false;
    for (int64_t first = 1; !passed_the_end && first < 100000; ++first) {
      SCOPED_TRACE(first);
      Open();
      ASSERT_GT(S().xml_content_count, 0);
      const State before = Snapshot(S());
      bool threw = false;
      {
        const fixture::FailingAllocations failing(first, fixture::FailingAllocations::Threads::kThis, shortage);
        try {
          ParseXmlTransaction();
        } catch (const std::bad_alloc&) {
          threw = true;
        }
        passed_the_end = !failing.Failed();
      }
      stopped += threw;
      ASSERT_EQ(Differing(before, Snapshot(S())), threw ? std::vector<std::string>{} : started_over);
    }
    EXPECT_TRUE(passed_the_end);
    EXPECT_GT(stopped, 0);
  }
}

// A read of another document that stops leaves the document held, and the
// declarations edits made in it (which go with their last user), as they
// were; one that completes starts with none of them.
TEST_F(RereadUnderShortage, AReadThatStopsKeepsTheDocumentAndTheDeclarationsEditsMadeInIt) {
  const std::string text = Transaction();
  const std::vector<std::string> declared = {"int-i"};
  int stopped = 0;
  bool passed_the_end = false;
  for (int64_t first = 1; !passed_the_end && first < 100000; ++first) {
    SCOPED_TRACE(first);
    Open();
    S().xml_edit_declarations = declared;
    const pugi::xml_document* held = S().xml_document.get();
    OwnedXmlDocument next = LoadXmlDocument(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(next.get());
    bool threw = false;
    {
      const fixture::FailingAllocations failing(first, fixture::FailingAllocations::Threads::kThis, Shortage::kOnce);
      try {
        ReadAsXmlTransaction(std::move(next));
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      passed_the_end = !failing.Failed();
    }
    stopped += threw;
    ASSERT_EQ(S().xml_document.get() == held, threw);
    ASSERT_EQ(S().xml_edit_declarations, threw ? declared : std::vector<std::string>{});
  }
  EXPECT_TRUE(passed_the_end);
  EXPECT_GT(stopped, 0);
}

}  // namespace
