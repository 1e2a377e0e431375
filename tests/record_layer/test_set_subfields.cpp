// Several subfields of one field set at once: one refused value leaves the
// transaction byte-identical and every stored subfield text as it was, in
// both encodings, whichever row is refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "record_layer/field_edit_setup.h"
#include "record_layer/record.h"
#include "record_layer/record_query.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "support/record_helpers.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"

using namespace nist;
using fixture::Xml;

namespace {

const std::string kRs(1, '\x1E');

std::string XmlTransaction() {
  const std::string type1 = Xml("itl:PackageInformationRecord",
                                Xml("biom:RecordCategoryCode", "1") +
                                    Xml("biom:Transaction", Xml("biom:TransactionMajorVersionValue", "05") +
                                                                Xml("biom:TransactionMinorVersionValue", "00")));
  const std::string type2 = Xml(
      "itl:PackageDescriptiveTextRecord",
      fixture::XmlRecordHeader("2", "7") +
          Xml("itl:UserDefinedDescriptiveDetail",
              Xml("int-i:DomainDefinedDescriptiveDetail",
                  Xml("int-i:RecordSubject", Xml("int-i:PersonFather", Xml("nc:PersonGivenName", "Jean"))))));
  auto minutia = [](const char* id, const char* x, const char* y) {
    return Xml("biom:INCITSMinutia", Xml("biom:MinutiaIdentification/nc:IdentificationID", id) +
                                         Xml("biom:INCITSMinutiaLocation",
                                             Xml("biom:PositionHorizontalCoordinateValue", x) +
                                                 Xml("biom:PositionVerticalCoordinateValue", y)));
  };
  const std::string type9 =
      Xml("itl:PackageMinutiaeRecord",
          fixture::XmlRecordHeader("9", "8") +
              Xml("biom:INCITSMinutiae", minutia("1", "1", "1") + minutia("2", "2", "2") + minutia("3", "3", "3")));
  return fixture::XmlPackage(type1 + type2 + type9 + fixture::XmlFaceRecordWithSources("9"));
}

std::string Traditional() {
  return fixture::TransactionBuilder()
      .Tagged(2, 1, {{18, "SMITH, JOHN"}, {36, "19480101"}})
      .Tagged(9, 5, {{3, "0"}, {4, "S"}, {137, "1\x1F" "1"}})
      .BuildString();
}

class SetSubfieldsTest : public fixture::XmlStoreTest {
 protected:
  void SetUp() override { Init(); }
  void Open(Encoding encoding) {
    if (encoding == Encoding::kXml) {
      ASSERT_TRUE(fixture::OpenXml(XmlTransaction()));
    } else {
      const std::string bytes = Traditional();
      ASSERT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), 1);
      SetCurrentEncoding(Encoding::kTraditional);
    }
  }
  std::string Bytes() {
    if (S().current_encoding == Encoding::kXml) return Saved();
    return std::string(reinterpret_cast<const char*>(S().Bytes()), static_cast<size_t>(S().buffer_length));
  }
  // Every value and text the record holds.
  std::vector<std::string> Everything(int type, int idc) {
    std::vector<std::string> all;
    const NistRecord* record = Record(type, idc);
    if (!record) return {"<no record>"};
    for (const auto& [row, value] : record->field_table.Values()) all.push_back(std::to_string(row) + "=" + value);
    for (size_t slot = 0; slot < record->subfield_values.size(); ++slot)
      if (!record->subfield_values[slot].empty()) all.push_back("#" + std::to_string(slot) + "=" + record->subfield_values[slot]);
    return all;
  }
  // What the record shows: the field's value (each named field's) and the
  // stored subfield texts.
  std::vector<std::string> Shown(int type, int idc, int field, const std::vector<ChangedSubfield>& rows) {
    // A new record would be one more.
    if (idc == -1) return {"records " + std::to_string(S().List(type).size())};
    std::vector<std::string> shown;
    for (const ChangedSubfield& row : rows) {
      const char* value = GetFieldValue(type, idc, field, field == -1 ? row.mnemonic.c_str() : "");
      shown.push_back(value ? value : "<none>");
    }
    int index = -1;
    const RecordList& list = S().List(type);
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->IDC == std::to_string(idc)) index = static_cast<int>(i);
    for (const ChangedSubfield& row : rows) shown.push_back(StoredSubfieldText(type, index, row.mnemonic).value_or("-"));
    return shown;
  }
};

// What a fresh read of the traditional bytes gives.
std::string FreshObjects(const std::string& bytes) {
  TransactionStore fresh;
  const StoreScope scope(fresh);
  InitLibraryState();
  SetShowErrorMessages(0);
  EXPECT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), 1);
  return fixture::ObjectsSummary();
}

TEST_F(SetSubfieldsTest, OneRefusedSubfieldChangesNothing) {
  const struct {
    Encoding encoding;
    int type, idc, field;
    std::vector<ChangedSubfield> rows;
    std::string refused;  // in the one message
  } cases[] = {
      // The refused row first, and after a row already written.
      {Encoding::kXml, 9, 8, 137, {{"FMD_MXC", "1" + kRs + "2" + kRs + "x"}, {"FMD_MYC", "1" + kRs + "2" + kRs + "9"}}, "FMD_MXC"},
      {Encoding::kXml, 9, 8, 137, {{"FMD_MXC", "1" + kRs + "2" + kRs + "9"}, {"FMD_MYC", "1" + kRs + "2" + kRs + "x"}}, "FMD_MYC"},
      {Encoding::kXml, 2, 7, 36, {{"DBR_SDA", "1948-13-45"}, {"DBR_EDA", "1960-12-31"}}, "DBR_SDA"},
      {Encoding::kXml, 2, 7, 36, {{"DBR_SDA", "1948-01-01"}, {"DBR_EDA", "1960-13-45"}}, "DBR_EDA"},
      // Fields the record did not hold, set by the first row.
      {Encoding::kXml, 10, 9, 45, {{"OCC_HPO", "6"}, {"OCC_VPO", "x"}}, "OCC_VPO"},
      {Encoding::kXml, 10, 9, 904, {{"MMS_MAK", "Make"}, {"MMS_MOD", "\x01"}}, "MMS_MOD"},
      // The first row removes an element of the first item, the second
      // empties the identifier of the second, which keeps another value:
      // refused once every row is written.
      {Encoding::kXml, 10, 9, 997, {{"SOR_RSP", kRs + "P2"}, {"SOR_SRN", "S1" + kRs}}, "SOR_SRN"},
      // Every subfield of one item: the first row removes the two items
      // after it, neighbours, then texts are replaced and a row is refused;
      // the undos hold only newest first.
      {Encoding::kXml, 9, 8, 137,
       {{"FMD_MAN", "1"}, {"FMD_MXC", "6"}, {"FMD_MAV", "45"}, {"FMD_M1M", "0"}, {"FMD_QOM", "50"}, {"FMD_MYC", "x"}},
       "FMD_MYC"},
      {Encoding::kTraditional, 2, 1, 36, {{"DBR_SDA", "19470101"}, {"DBR_EDA", "1960\x1D" "1231"}}, "field 36"},
      {Encoding::kTraditional, 9, 5, 137, {{"FMD_MXC", "2\x1F" "2"}, {"FMD_MYC", "\x1C"}}, "field 137"},
      // An absent field set by the first row.
      {Encoding::kTraditional, 9, 5, 8, {{"CRP_MXC", "5"}, {"CRP_MYC", "\x1D"}}, "field 8"},
      // Rows naming fields by mnemonic: the first is written, then put back.
      {Encoding::kTraditional, 9, 5, -1, {{"CRP", "5"}, {"IMP", "\x1D"}}, "field 3"},
      // Rows of other lengths, then a refusal: refused before any write.
      {Encoding::kTraditional, 9, 5, -1, {{"IMP", "11"}, {"CRP", "1234"}, {"FGP", "\x1D"}}, "field 6"},
      // A first row that makes a new record, checked or written.
      {Encoding::kTraditional, 2, -1, 18, {{"", "JONES"}, {"", "\x1D"}}, "field 18"},
      {Encoding::kTraditional, 2, -1, 18, {{"", "JONES"}, {"", "\x1D"}, {"", "SMITH"}}, "field 18"},
      {Encoding::kTraditional, 2, -1, -1, {{"FIB", "JONES"}, {"DBR", "\x1D"}}, "field 36"},
      // Rows into a new record are written in turn: a write, one that
      // shortens it, then a refusal put back the last write first.
      {Encoding::kTraditional, 2, -1, -1, {{"FIB", "JONES"}, {"FIB", "JO"}, {"DBR", "\x1D"}}, "field 36"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.back().mnemonic + " " + c.refused);
    Open(c.encoding);
    const std::string before = Bytes();
    const auto shown = Shown(c.type, c.idc, c.field, c.rows);
    // A counter no commit writes, so that a raise that stays shows.
    S().highest_idc = -1;
    messages.clear();
    const EditResult result = SetRecordSubfields(c.type, c.idc, c.field, c.rows);
    EXPECT_FALSE(result.ok());
    const std::string last_error = S().last_error;
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Shown(c.type, c.idc, c.field, c.rows), shown);
    EXPECT_EQ(S().highest_idc, -1);
    if (c.encoding == Encoding::kTraditional) {
      EXPECT_EQ(fixture::ObjectsSummary(), FreshObjects(before));
    }
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_NE(messages[0].find(c.refused), std::string::npos) << messages[0];
    EXPECT_EQ(last_error, messages[0]);
    // The record objects are what a fresh read of the document gives.
    if (c.encoding == Encoding::kXml) {
      const std::vector<std::string> held = Everything(c.type, c.idc);
      fixture::OpenXml(Saved());
      EXPECT_EQ(held, Everything(c.type, c.idc));
    }
  }
}

// A record the document does not hold is no place to write: the edit is
// refused with a message, the document and the record objects unchanged.
TEST_F(SetSubfieldsTest, AnEditOfARecordTheDocumentDoesNotHoldIsRefused) {
  // An XML transaction without a Type-1 record.
  ASSERT_TRUE(fixture::OpenXml(fixture::XmlPackage(Xml(
      "itl:PackageDescriptiveTextRecord", fixture::XmlRecordHeader("2", "7") + Xml("biom:RecordCategoryCode", "2")))));
  const struct {
    int type, idc, field;
    std::vector<ChangedSubfield> rows;
    EditStatus status;
  } cases[] = {
      {1, 0, 15, {{"DCS_CSI", "0"}, {"DCS_CSN", "ASCII"}}, EditStatus::kNotFound},
      {1, 0, 8, {{"", "ORI"}}, EditStatus::kNotFound},
      {2, 5, 36, {{"DBR_SDA", "1948-01-01"}, {"DBR_EDA", "1960-12-31"}}, EditStatus::kNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Type-" + std::to_string(c.type) + " field " + std::to_string(c.field));
    const std::string before = Saved();
    const std::string type1_texts = S().type1_subfield_values[1] + S().type1_subfield_values[2];
    messages.clear();
    const EditResult result = c.rows.size() == 1 ? SetRecordField(c.type, c.idc, c.field, c.rows[0].mnemonic, c.rows[0].text)
                                                 : SetRecordSubfields(c.type, c.idc, c.field, c.rows);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Type-" + std::to_string(c.type)), std::string::npos) << messages[0];
    EXPECT_EQ(S().type1_subfield_values[1] + S().type1_subfield_values[2], type1_texts);
    for (const ChangedSubfield& row : c.rows) {
      if (!row.mnemonic.empty()) {
        EXPECT_NE(StoredSubfieldText(c.type, 0, row.mnemonic), row.text) << row.mnemonic;
      }
    }
  }
}

// A rollback whose re-read is stopped (a message box that fails on a report
// the read makes) cannot complete: nothing leaves the edit, which answers
// that the record could not be put back.
TEST_F(SetSubfieldsTest, RollbackThatCannotCompleteSaysSo) {
  const std::string bytes = fixture::TransactionBuilder()
                                .Tagged(9, 5, {{3, "0"}, {4, "S"}})
                                // CNT lists IDC 3, the record says 4: every read reports it.
                                .Raw(2, 3, fixture::TaggedRecord(2, {{2, "4"}, {18, "X"}}))
                                .BuildString();
  ASSERT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), 1);
  // The write's read, the refusal, then the rollback's read.
  std::vector<std::string> reported;
  const fixture::ErrorSinkScope sink([&](const std::string& message) {
    reported.push_back(message);
    if (reported.size() == 3) throw std::runtime_error("message box failed");
  });
  EditResult result;
  // Rows into a new record are written in turn: the first makes it.
  EXPECT_NO_THROW(result = SetRecordSubfields(2, -1, -1, {{{"FIB", "X"}, {"DBR", "\x1D"}}}));
  EXPECT_EQ(result.status, EditStatus::kNotPutBack);
  ASSERT_EQ(reported.size(), 4u);
  EXPECT_NE(reported[1].find("field 36"), std::string::npos) << reported[1];
  EXPECT_NE(reported[3].find("could not be put back"), std::string::npos) << reported[3];
  EXPECT_NE(reported[3].find("message box failed"), std::string::npos) << reported[3];
}

// A message box that fails on a refusal's report: the failure reaches the
// caller of a field edit in both encodings, a subfield edit answers it as a
// refusal, and the transaction is as it was.
TEST_F(SetSubfieldsTest, MessageBoxThatFailsOnARefusalReachesTheCaller) {
  const struct {
    Encoding encoding;
    int type, idc, field;
    ChangedSubfield row;
  } cases[] = {
      {Encoding::kTraditional, 2, 1, 36, {"", "1960\x1D" "1231"}},
      {Encoding::kXml, 2, 7, 36, {"DBR_EDA", "1960-13-45"}},
      {Encoding::kXml, 2, 7, 36, {"DBR_EDA", "1960\x1D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.mnemonic + " " + c.row.text);
    Open(c.encoding);
    const std::string before = Bytes();
    const auto shown = Shown(c.type, c.idc, c.field, {c.row});
    int reports = 0;
    {
      const fixture::ErrorSinkScope sink([&](const std::string&) {
        ++reports;
        throw std::runtime_error("message box failed");
      });
      EXPECT_THROW(SetRecordField(c.type, c.idc, c.field, c.row.mnemonic, c.row.text), std::runtime_error);
      EXPECT_EQ(Bytes(), before);
      // A subfield edit answers it: refused, everything put back.
      const std::vector<ChangedSubfield> rows = {{c.row.mnemonic, "1948-01-01"}, c.row};
      EditResult result;
      EXPECT_NO_THROW(result = SetRecordSubfields(c.type, c.idc, c.field, rows));
      EXPECT_EQ(result.status, EditStatus::kRefused);
    }
    EXPECT_GT(reports, 0);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Shown(c.type, c.idc, c.field, {c.row}), shown);
  }
}

// Rows naming several fields of a record by mnemonic, accepted, leave the
// bytes that setting the fields one by one leaves, and the record objects a
// fresh read gives; a read that reports reports once.
TEST_F(SetSubfieldsTest, RowsNamingSeveralFieldsWriteWhatOneByOneWrites) {
  // A Type-9 record of LEN 99: rows that pass 100 and come back to as many
  // bytes leave LEN 100, as its digits stood after the first.
  std::string pad;
  while (fixture::TaggedRecord(9, {{2, "6"}, {3, "0"}, {4, "S"}, {5, pad}}).size() < 99) pad += 'P';
  const std::string bytes = fixture::TransactionBuilder()
                                .Tagged(2, 1, {{18, "SMITH, JOHN"}, {36, "19480101"}})
                                .Tagged(9, 5, {{3, "0"}, {4, "S"}, {137, "1\x1F" "1"}})
                                .Tagged(9, 6, {{3, "0"}, {4, "S"}, {5, pad}})
                                .Tagged(14, 7, {{3, "0"}, {6, "1"}, {7, "1"}, {8, "0"}, {11, "NONE"}, {12, "8"}, {13, "1"}},
                                        std::string(1, '\x7F'))
                                // CNT lists IDC 3, the record says 4: every read reports it.
                                .Raw(2, 3, fixture::TaggedRecord(2, {{2, "4"}, {18, "X"}}))
                                .BuildString();
  const struct {
    int type, idc;
    std::vector<ChangedSubfield> rows;
  } cases[] = {
      // A field replaced, one inserted; inserts behind one field in any order.
      {9, 5, {{"CRP", "5"}, {"IMP", "1"}}},
      {9, 5, {{"CRP", "3"}, {"FPC", "T"}, {"FGP", "2"}, {"DLT", ""}}},
      // A field replaced and fields inserted behind it, behind the last field too.
      {9, 5, {{"OFR", "X"}, {"FMT", "U"}, {"RDG", "1"}}},
      {9, 6, {{"IMP", "0000"}, {"OFR", pad.substr(3)}}},
      {2, 1, {{"FIB", "JONES"}, {"POB", "PARIS"}, {"DBR", ""}}},
      {1, 0, {{"TCN", "T1"}, {"DAI", "D1"}, {"TOT", "CAR"}, {"ORI", "O1"}, {"DCS", "0" + kRs + "ASCII"}, {"VER", "0400"}}},
      // A record with data, by the image types' further names.
      {14, 7, {{"HPS", "500"}, {"COM", "note"}, {"SLC", "1"}}},
      // A row that writes nothing (LEN), beside one that does.
      {2, 1, {{"LEN", "1"}, {"FIB", "Y"}}},
  };
  auto open = [&] {
    ASSERT_EQ(ReadTransactionBuffer({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}), 1);
    messages.clear();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.rows.front().mnemonic);
    open();
    EditResult one_by_one;
    for (const ChangedSubfield& row : c.rows) ASSERT_TRUE((one_by_one = SetRecordField(c.type, c.idc, -1, row.mnemonic, row.text)).ok()) << S().last_error;
    const std::string expected = Bytes();
    ASSERT_NE(expected, bytes);
    open();
    const EditResult result = SetRecordSubfields(c.type, c.idc, -1, c.rows);
    ASSERT_TRUE(result.ok()) << S().last_error;
    EXPECT_EQ(result.value, one_by_one.value);
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(fixture::ObjectsSummary(), FreshObjects(expected));
    EXPECT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
  }
}

TEST_F(SetSubfieldsTest, AllAcceptedAreAllWritten) {
  Open(Encoding::kXml);
  const std::vector<ChangedSubfield> rows = {{"DBR_SDA", "1948-01-01"}, {"DBR_EDA", "1960-12-31"}};
  ASSERT_TRUE(SetRecordSubfields(2, 7, 36, rows).ok());
  fixture::RereadXml();
  EXPECT_EQ(Shown(2, 7, 36, rows)[2], "1948-01-01");
  EXPECT_EQ(Shown(2, 7, 36, rows)[3], "1960-12-31");
  EXPECT_TRUE(messages.empty());

  // A new record: the first row makes it, every row goes into it.
  const std::vector<ChangedSubfield> minutia = {{"MRC_001", "1"}, {"MRC_002X", "10"}, {"MRC_002Y", "12"}, {"MRC_002T", "90"}};
  const size_t records = S().List(9).size();
  const EditResult made = SetRecordSubfields(9, -1, 12, minutia);
  ASSERT_TRUE(made.ok()) << S().last_error;
  EXPECT_EQ(S().List(9).size(), records + 1);
  EXPECT_EQ(Shown(9, made.value, 12, minutia), (std::vector<std::string>{"1, 10, 12, 90, , , , ", "1, 10, 12, 90, , , , ", "1, 10, 12, 90, , , , ",
                                                            "1, 10, 12, 90, , , , ", "1", "10", "12", "90"}));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
