// Reading traditional transactions: encoding choice, tag reader, Type-1,
// tagged records, the CNT walk, and damaged input.
#include <gtest/gtest.h>

#include <filesystem>

#include <random>

#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::kFS;
using fixture::kGS;
using fixture::kRS;
using fixture::kUS;

namespace {

class ReaderTest : public fixture::TraditionalReadTest {};

TEST_F(ReaderTest, EncodingChoiceByLeadingBytes) {
  struct Case {
    std::string bytes;
    int result;
    bool refused;
  };
  const std::string not_nist = "Error: file does not contain valid NIST data.";
  const Case cases[] = {
      {"", 0, true},
      {"1.", 0, true},                      // shorter than three bytes
      {"2.001:12", 0, true},                // no Type-1 tag
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>", 0, true},  // BOM matches neither rule
      {"<?xml version=\"1.0\"?><itl:NISTBiometricInformationExchangePackage/>", 1, false},
      {"1.01:" + std::string("30") + kGS + "1.03:1" + kUS + "0" + kFS, 1, false},  // two-digit tags
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_EQ(Read(c.bytes), c.result) << c.bytes;
    if (c.refused) {
      ASSERT_EQ(messages.size(), 1u) << c.bytes;
      EXPECT_EQ(messages[0], not_nist);
    }
  }
}

TEST_F(ReaderTest, Type1RecordFromTheStandardsExample) {
  const std::string rec = "1.001:97" + kGS + "1.002:0502" + kGS + "1.003:1" + kUS + "0" + kFS;
  for (const std::string& r : {rec, std::string("1.01:97") + kGS + "1.02:0502" + kGS + "1.03:1" + kUS + "0" + kFS}) {
    ClearTransactionState();
    Load(r + std::string(97 - r.size(), '\0'));  // the rest of the 97 bytes LEN counts
    EXPECT_EQ(ParseType1Record(Cursor()), ParseStatus::kRead);
    EXPECT_EQ(S().type1_len, 97);
    EXPECT_EQ(S().type1_grid.Value(2), "0502");
    EXPECT_EQ(S().type1_cnt, "1" + kUS + "0");
    EXPECT_EQ(Cursor().position, static_cast<int64_t>(r.size()));
    for (int n = 4; n <= 18; ++n) {
      EXPECT_EQ(S().type1_field_start[n], S().type1_field_end[3]);
      EXPECT_EQ(S().type1_field_end[n], S().type1_field_end[3]);
    }
    EXPECT_EQ(S().type1_grid.Code(5), "DAT");
    EXPECT_EQ(S().type1_grid.Description(18), "Geographic name set");
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ReaderTest, Type1FieldOutsideTheTable) {
  // As the last field: result 4 and the walk does not start.
  const std::string tail(20, '\0');  // up to the 40 bytes LEN counts
  Load("1.001:40" + kGS + "1.003:1" + kUS + "0" + kGS + "1.019:x" + kFS + tail);
  EXPECT_EQ(ParseType1Record(Cursor()), ParseStatus::kBadField);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: Type-1 record invalid tag_tf = 19");
  // Before the last field: reported, but the record reads.
  messages.clear();
  ClearTransactionState();
  Load("1.001:40" + kGS + "1.019:x" + kGS + "1.003:1" + kUS + "0" + kFS + tail);
  EXPECT_EQ(ParseType1Record(Cursor()), ParseStatus::kRead);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ReaderTest, Type1EndedByForeignTag) {
  const std::string head = "1.001:40" + kGS + "1.003:1" + kUS + "0" + kGS;
  Load(head + "2.001:20" + kGS + std::string(20, '\0'));
  EXPECT_EQ(ParseType1Record(Cursor()), ParseStatus::kForeignTag);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: Type-1 invalid message type = 2");
  EXPECT_EQ(Cursor().position, static_cast<int64_t>(head.size()));
}

TEST_F(ReaderTest, TagReaderPrimitives) {
  Load("10.001:32");
  Cursor().ReadTag();
  EXPECT_EQ(Cursor().tag.record_type, 10);
  EXPECT_EQ(Cursor().tag.tag_tf, 1);
  EXPECT_EQ(Cursor().position, 7);
  Cursor().position = 7;  // two bytes before the end
  Cursor().ReadTag();
  EXPECT_EQ(Cursor().tag.record_type, -1);
  EXPECT_EQ(Cursor().tag.tag_tf, -1);
  EXPECT_EQ(Cursor().position, 7);

  // Tags off the plain-digit path read as the general number parser reads them.
  struct TagCase {
    const char* in;
    int record_type;
    int tag_tf;
    int64_t position;
  };
  for (const TagCase& c : {TagCase{"2.+05:xx", 2, 5, 6}, TagCase{"2.-05:xx", 2, -5, 6},
                           TagCase{"2.000000012:xx", 2, 12, 12}, TagCase{"2.0000000012:xx", 2, 12, 13},
                           TagCase{"2.2147483647:xx", 2, 2147483647, 13}, TagCase{"2.2147483648:xx", 2, -1, 13},
                           TagCase{"2.1a:xx", 2, -1, 5}, TagCase{"2.:xx", 2, -1, 3}, TagCase{"+2.001:xx", 2, 1, 7},
                           TagCase{"a.001:xx", -1, -1, 1}, TagCase{"123.4:xx", 12, -1, 6}}) {
    Load(c.in);
    Cursor().ReadTag();
    EXPECT_EQ(Cursor().tag.record_type, c.record_type) << c.in;
    if (c.record_type != -1) {
      EXPECT_EQ(Cursor().tag.tag_tf, c.tag_tf) << c.in;
    }
    EXPECT_EQ(Cursor().position, c.position) << c.in;
  }

  struct Hex {
    const char* in;
    const char* out;
  };
  for (const Hex& h : {Hex{"00000061", "97"}, Hex{"FF", "255"}, Hex{"FFFFFFFF", "-1"}, Hex{"", "0"},
                       Hex{"80000000", "-2147483648"}, Hex{"1FFFFFFFF", "-1"}})
    EXPECT_EQ(HexToDecimalText(h.in), h.out) << h.in;
  EXPECT_EQ(KeepDigits("1" + kUS + "12" + kRS), "112");
}

TEST_F(ReaderTest, TaggedRecordWithData) {
  const std::string rec = "10.001:32" + kGS + "10.002:1" + kGS + "10.999:" + "ABCDE" + kFS;
  ASSERT_EQ(rec.size(), 32u);
  const std::string t = fixture::TransactionBuilder().Raw(10, 1, rec).BuildString();
  ASSERT_EQ(Read(t), 1);
  EXPECT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(S().List(10).size(), 1u);
  const NistRecord& r = *S().List(10)[0];
  EXPECT_EQ(r.IDC, "1");
  EXPECT_EQ(r.image_length, 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.image_data), 5), "ABCDE");
  EXPECT_EQ(r.image_data, S().transaction_buffer.data() + (t.size() - 6));  // a view, not a copy
  EXPECT_EQ(r.record_end, static_cast<int64_t>(t.size()));
  EXPECT_EQ(S().record_index[TypeSlot(10)], 1);
  EXPECT_EQ(r.field_table.Code(1), "LEN");
  EXPECT_EQ(GetRecordCount(10), 1);
  EXPECT_EQ(GetRecordIDC(10, 1), 1);
}

TEST_F(ReaderTest, TaggedRecordsWithoutDataAndHeaderCopies) {
  fixture::TransactionBuilder b;
  b.Tagged(10, 1, {{6, "640"}, {7, "480"}, {11, "JPEGB"}});
  b.Tagged(11, 2, {});                     // FS right after IDC
  b.Raw(12, 3, "12.001:10" + kFS);  // FS right after LEN: IDC empty
  const std::string t = b.BuildString();
  ASSERT_EQ(Read(t), 1);
  const NistRecord& r10 = *S().List(10)[0];
  EXPECT_EQ(r10.image_data, nullptr);
  EXPECT_EQ(r10.image_length, 0);
  EXPECT_EQ(r10.Slot(kSlotHLL), "640");
  EXPECT_EQ(r10.Slot(kSlotVLL), "480");
  EXPECT_EQ(r10.Slot(kSlotCGA), "JPEGB");
  EXPECT_EQ(S().List(11).size(), 1u);
  ASSERT_EQ(S().List(12).size(), 1u);
  EXPECT_EQ(S().List(12)[0]->IDC, "");
  // The IDC of the empty record does not match CNT's 3: reported, walk goes on.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("does not match IDC specified in"), std::string::npos);
}

TEST_F(ReaderTest, InvalidFieldNumberStopsTheWalkAfterTheRecord) {
  const std::string r10 = fixture::TaggedRecord(10, {{2, "1"}, {1000, "x"}, {3, "A"}, {4, "B"}, {2, "7"}});
  const std::string t = fixture::TransactionBuilder().Raw(10, 7, r10).Tagged(14, 8, {}).BuildString();
  ASSERT_EQ(Read(t), 1);
  ASSERT_GE(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: Type-10 record invalid tag_tf = 1000");
  const NistRecord& r = *S().List(10)[0];
  EXPECT_EQ(r.field_table.Value(3), "A");
  EXPECT_EQ(r.IDC, "7");  // the second value wins
  EXPECT_TRUE(S().List(14).empty());
  EXPECT_EQ(messages.back(), "Error: unable to decode Record Type = 10, IDC = 7\nExiting...");
}

TEST_F(ReaderTest, CntWalkEntriesAndLeadingZeros) {
  // Records carry IDCs 0 and 1; CNT names them 00 and 01, the last entry without RS.
  std::string body = fixture::TaggedRecord(10, {{2, "0"}}) + fixture::TaggedRecord(14, {{2, "1"}});
  std::string cnt = "1" + kUS + "2" + kRS + "10" + kUS + "00" + kRS + "14" + kUS + "01";
  std::string t = fixture::TaggedRecord(1, {{2, "0502"}, {3, cnt}}) + body;
  ASSERT_EQ(Read(t), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(IsRecordTypePresent(10), 1);
  EXPECT_EQ(IsRecordTypePresent(14), 1);
  EXPECT_EQ(S().create_record_objects[TypeSlot(10)], 0);
}

TEST_F(ReaderTest, UnknownTypeThenTaggedRecordFails) {
  std::string cnt = "1" + kUS + "2" + kRS + "23" + kUS + "1" + kRS + "10" + kUS + "1";
  std::string t = fixture::TaggedRecord(1, {{3, cnt}}) + fixture::TaggedRecord(23, {{2, "1"}});
  ASSERT_EQ(Read(t), 1);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error: Unknown Record Type (23) found in NIST file.");
  // No record was read for 23: last_idc (empty, read as 1) equals the entry's IDC 1, so no mismatch.
  EXPECT_EQ(messages[1], "Error: Type-10 invalid message type = 23");
  EXPECT_EQ(messages.back(), "Error: unable to decode Record Type = 10, IDC = 1\nExiting...");
}

TEST_F(ReaderTest, EmptyCntReadsOnlyType1) {
  std::string t = fixture::TaggedRecord(1, {{2, "0502"}, {3, ""}});
  ASSERT_EQ(Read(t), 1);
  EXPECT_EQ(S().record_present[0], 1);
  EXPECT_EQ(S().create_record_objects[5], 0);
  EXPECT_EQ(S().record_edited[5], 0);
}

TEST_F(ReaderTest, CntTypeWithoutDigitsEndsTheWalk) {
  std::string cnt = "1" + kUS + "1" + kRS + "A" + kUS + "1";
  ASSERT_EQ(Read(fixture::TaggedRecord(1, {{3, cnt}})), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "\"\" is an invalid integer");
  EXPECT_EQ(S().create_record_objects[0], 1);  // flags stay as a failed walk leaves them
}

TEST_F(ReaderTest, RefillKeepsObjectIdentity) {
  const std::string t = fixture::TransactionBuilder()
                            .Tagged(10, 1, {{5, "old"}, {6, "640"}})
                            .Tagged(10, 2, {})
                            .Tagged(14, 3, {}, "WSQ")
                            .BuildString();
  ASSERT_EQ(Read(t), 1);
  const NistRecord* first = S().List(10)[0].get();
  const NistRecord* second = S().List(10)[1].get();
  // The same records, record 1 without its field 5, parsed again in refill mode.
  const std::string t2 =
      fixture::TransactionBuilder().Tagged(10, 1, {}).Tagged(10, 2, {}).Tagged(14, 3, {}, "WSQ").BuildString();
  SetTransactionBytes(fixture::Bytes(t2));
  ParseTraditionalTransaction();
  ASSERT_EQ(S().List(10).size(), 2u);
  EXPECT_EQ(S().List(10)[0].get(), first);
  EXPECT_EQ(S().List(10)[1].get(), second);
  EXPECT_EQ(first->field_table.Value(5), "old");  // a lost field keeps its old value
  EXPECT_EQ(first->field_table.Value(6), "640");  // and so does a lost header field, in its slot too
  EXPECT_EQ(first->Slot(kSlotHLL), "640");
  EXPECT_EQ(first->FieldStart(5), first->FieldEnd(4));
  EXPECT_EQ(S().List(14)[0]->image_data, S().transaction_buffer.data() + t2.size() - 4);
}

// Bytes changed in the same block under a record's values: a field the
// record lost reads nothing, not whatever now lies where it was.
TEST_F(ReaderTest, RefillInTheSameBlockReadsNoStaleValueOfALostField) {
  const std::string t = fixture::TransactionBuilder().Tagged(10, 1, {{5, "old"}, {6, "640"}, {7, "480"}}).BuildString();
  ASSERT_EQ(Read(t), 1);
  const NistRecord* record = S().List(10)[0].get();
  ASSERT_EQ(record->field_table.Value(5), "old");
  const std::string t2 = fixture::TransactionBuilder().Tagged(10, 1, {{6, "640"}, {7, "48"}, {8, "2000"}}).BuildString();
  ASSERT_EQ(t2.size(), t.size());
  TransactionBytes& buffer = S().transaction_buffer;
  const uint8_t* block = buffer.data();
  std::copy(t2.begin(), t2.end(), buffer.begin());
  ASSERT_EQ(buffer.data(), block);
  ParseTraditionalTransaction();
  ASSERT_EQ(S().List(10).size(), 1u);
  ASSERT_EQ(S().List(10)[0].get(), record);
  EXPECT_EQ(record->field_table.Value(5), "");
  EXPECT_EQ(record->field_table.Value(7), "48");
  EXPECT_EQ(record->field_table.Value(8), "2000");
}

// A copy of a record's table, as a window keeps it, holds its own values:
// they outlive the block a later read gives up for a larger one.
TEST_F(ReaderTest, ACopiedTableKeepsItsValuesAfterTheBlockIsReplaced) {
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(10, 1, {{5, "first"}}).BuildString()), 1);
  const FieldTable shown = S().List(10)[0]->field_table;
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(10, 7, {{5, "second"}}, std::string(100000, 'x')).BuildString()),
            1);
  EXPECT_EQ(shown.Value(2), "1");
  EXPECT_EQ(shown.Value(5), "first");
  EXPECT_EQ(S().List(10)[0]->field_table.Value(5), "second");
  EXPECT_EQ(S().List(10)[0]->field_table.Value(2), "7");
}

TEST_F(ReaderTest, RefillCreatesMissingAndDropsSurplusObjects) {
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(10, 1, {}).Tagged(13, 2, {}).Tagged(13, 3, {}).BuildString()), 1);
  SetTransactionBytes(fixture::TransactionBuilder().Tagged(10, 1, {}).Tagged(10, 2, {}).Tagged(13, 3, {}).Build());
  ParseTraditionalTransaction();
  EXPECT_EQ(S().List(10).size(), 2u);
  ASSERT_EQ(S().List(13).size(), 1u);
  EXPECT_EQ(S().List(13)[0]->IDC, "3");
  for (int t : kRecordTypes)
    if (S().current_record_object[TypeSlot(t)]) {
      bool owned = false;
      for (auto& r : S().List(t)) owned |= r.get() == S().current_record_object[TypeSlot(t)];
      EXPECT_TRUE(owned) << t;
    }
}

TEST_F(ReaderTest, LenPastTheEndStaysInsideTheBuffer) {
  std::string rec = "10.001:9999" + kGS + "10.002:1" + kGS + "10.999:" + "ABC" + kFS;
  std::string t = fixture::TransactionBuilder().Raw(10, 1, rec).BuildString();
  ASSERT_EQ(Read(t), 1);
  const NistRecord& r = *S().List(10)[0];
  EXPECT_LE(r.record_end, S().buffer_length);
  EXPECT_LE(r.image_data + r.image_length, S().transaction_buffer.data() + S().buffer_length);
  EXPECT_EQ(S().transaction_buffer[static_cast<size_t>(S().buffer_length)], 0);
}

TEST_F(ReaderTest, XmlThatDoesNotParseKeepsTheOpenTransaction) {
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(10, 1, {}).BuildString()), 1);
  const auto before = S().transaction_buffer;
  EXPECT_EQ(Read("<?xml version=\"1.0\"?><open>"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: file does not contain valid NIST data.");
  EXPECT_EQ(S().current_encoding, Encoding::kTraditional);
  EXPECT_EQ(S().transaction_buffer, before);
  EXPECT_EQ(S().List(10).size(), 1u);
}

TEST_F(ReaderTest, FilesOf2GiBAreRefusedUnread) {
  fixture::TempDir dir;
  const std::string path = dir.File("huge.an2");
  fixture::WriteFile(path, "1.001:");
  std::filesystem::resize_file(path, uint64_t{1} << 31);  // sparse: costs no disk
  ASSERT_EQ(ReadTransactionBuffer(fixture::TransactionBuilder().Tagged(10, 1, {}).Build()), 1);
  EXPECT_EQ(ReadTransactionFile(path), 0);
  EXPECT_EQ(messages.back(), "Error: file not accessible. Unable to read file:\n" + path);
  EXPECT_EQ(GetRecordCount(10), 1);  // the open transaction stays
}

TEST_F(ReaderTest, FileMessages) {
  fixture::TempDir dir;
  EXPECT_EQ(ReadTransactionFile(dir.File("missing.an2")), 0);
  EXPECT_EQ(messages.back(), "Error: file not found. Unable to read file:\n" + dir.File("missing.an2"));
  const std::string t = fixture::TransactionBuilder().Tagged(14, 1, {}, "data").BuildString();
  fixture::WriteFile(dir.File("a.EFT"), t);
  EXPECT_EQ(ReadTransactionFile(dir.File("a.EFT")), 1);
  EXPECT_EQ(GetRecordCount(14), 1);
  // The file's bytes are taken over with room for the spare byte and for
  // edits in place: a file is held once, never moved to a buffer twice its size.
  EXPECT_EQ(S().transaction_buffer.capacity(), t.size() + 1 + TransactionRoom(t.size()));
  // A traditional file named .XML goes to the XML parser and fails there.
  fixture::WriteFile(dir.File("b.XML"), t);
  EXPECT_EQ(ReadTransactionFile(dir.File("b.XML")), 0);
  EXPECT_EQ(S().current_encoding, Encoding::kTraditional);
  EXPECT_EQ(GetRecordCount(14), 1);
  fixture::WriteFile(dir.File("c.an2"), "1.");
  EXPECT_EQ(ReadTransactionFile(dir.File("c.an2")), 0);
  EXPECT_EQ(messages.back(), "Error: file does not contain valid NIST data.");
}

// An open that keeps the held transaction until the file is known good
// refuses a file whose Type-1 cannot be read, with one message and the store
// untouched; any other file it takes as a plain read takes it, messages
// included (a damaged later record, or a Type-1 LEN past the end with the
// record's FS inside the file, opens as before).
TEST_F(ReaderTest, OpenRefusesAFileWhoseType1CannotBeRead) {
  const std::string whole = fixture::TransactionBuilder().Tagged(2, 1, {{3, "NAME"}}).BuildString();
  const auto head = [](const std::string& len) { return "1.001:" + len + kGS + "1.002:0502" + kGS + "1.003:1" + kUS + "0"; };
  std::string damaged_later = fixture::TransactionBuilder().Tagged(2, 1, {{3, std::string(40, 'A')}}).BuildString();
  damaged_later.resize(damaged_later.size() - 20);
  struct Case {
    const char* what;
    std::string bytes;
    const char* refusal;  // nullptr: taken
  };
  const Case cases[] = {
      {"cut inside CNT", whole.substr(0, 30), "the file ends inside it"},
      {"cut after CNT", whole.substr(0, 45), "the file ends inside it"},
      {"cut before LEN's separator", whole.substr(0, 8), "the file ends inside it"},
      {"no tag", "1.0 this is not a transaction", "it has no LEN field"},
      {"no LEN", "1.002:0502" + kGS + "1.003:1" + kUS + "0" + kFS, "it has no LEN field"},
      {"no CNT", "1.001:17" + kGS + "1.002:0502" + kFS, "its CNT field is missing or empty"},
      // Readers differ in the copy of a field held twice they take.
      {"CNT twice, the second empty", "1.001:97" + kGS + "1.002:0300" + kGS + "1.003:1" + kUS + "0" + kGS + "1.004:" +
       kGS + "1.0999:0240101" + kGS + "1.003:" + kGS + "1.008:" + kGS + "1.009:" + kGS + "1.011:19.69" + kGS +
       "1.012:19.69" + kFS, "it holds field 3 twice"},
      {"a field twice", head("46") + kGS + "1.004:X" + kGS + "1.004:Y" + kFS, "it holds field 4 twice"},
      {"LEN twice", head("39") + kGS + "1.001:39" + kFS, "it holds field 1 twice"},
      {"a later record cut", damaged_later, nullptr},
      {"LEN past the end, FS inside", head("57") + kGS + "1.004:X" + kFS, nullptr},
      // LEN one byte either side of the end: one past it is a cut; one short
      // of it is none, and opens as a plain read does.
      {"no FS, LEN one past the end", head("30"), "the file ends inside it, 1 bytes before the end its LEN gives"},
      {"no FS, LEN at the end", head("29"), nullptr},
      {"no FS, LEN one before the end", head("28"), nullptr},
      {"no FS, a Type-2 tag next", head("30") + kGS + "2.001:9" + kGS + "2.002:1" + kFS, nullptr},
  };
  fixture::TempDir dir;
  const std::string path = dir.File("t.an2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Read(whole), 1);
    const auto held = S().transaction_buffer;
    fixture::WriteFile(path, c.bytes);
    messages.clear();
    PendingTransaction pending;
    const int prepared = PrepareTransactionFile(path, pending);
    EXPECT_EQ(S().transaction_buffer, held);
    if (c.refusal) {
      EXPECT_EQ(prepared, 0);
      ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
      EXPECT_EQ(messages[0].rfind("Error: Type-1 record cannot be read: " + std::string(c.refusal), 0), 0u) << messages[0];
      EXPECT_TRUE(messages[0].ends_with(". Unable to read file:\n" + path)) << messages[0];
      continue;
    }
    ASSERT_EQ(prepared, 1);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    ASSERT_EQ(TakePendingTransaction(pending), 1);
    const std::string taken = fixture::ReadSummary();
    const auto taken_messages = messages;
    messages.clear();
    ASSERT_EQ(Read(c.bytes), 1);
    EXPECT_EQ(taken, fixture::ReadSummary());
    EXPECT_EQ(taken_messages, messages);
  }
}

// A moved-in block becomes the transaction where it lies, its records' data
// views into it; a block without room for the spare byte moves once, to a
// block of exactly one byte more.
TEST_F(ReaderTest, MovedBlockIsTakenOverWithoutACopy) {
  const std::string t = fixture::TransactionBuilder().Tagged(14, 1, {}, "data").BuildString();
  TransactionBytes roomy;
  roomy.reserve(t.size() + 1);
  roomy.assign(t.begin(), t.end());
  const uint8_t* block = roomy.data();
  ASSERT_EQ(ReadTransactionBuffer(std::move(roomy)), 1);
  EXPECT_EQ(S().transaction_buffer.data(), block);
  EXPECT_EQ(S().buffer_length, static_cast<int64_t>(t.size()));
  EXPECT_EQ(S().transaction_buffer[t.size()], 0);
  ASSERT_EQ(S().List(14).size(), 1u);
  EXPECT_EQ(S().List(14)[0]->image_data, block + t.size() - 5);
  EXPECT_EQ(S().List(14)[0]->image_length, 4);

  TransactionBytes tight(t.begin(), t.end());
  tight.shrink_to_fit();
  ASSERT_EQ(ReadTransactionBuffer(std::move(tight)), 1);
  EXPECT_EQ(S().transaction_buffer.capacity(), t.size() + 1);
  EXPECT_EQ(std::string(S().transaction_buffer.begin(), S().transaction_buffer.end()), t + '\0');
  EXPECT_EQ(GetRecordCount(14), 1);
}

// A block that is refused, or read as XML, is neither taken nor changed, and
// a refusal keeps the open transaction and says why, as the copying form does.
TEST_F(ReaderTest, RefusedOrXmlBlockStaysWithTheCaller) {
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(10, 1, {}).BuildString()), 1);
  struct Case {
    std::string bytes;
    int result;
  };
  for (const Case& c : {Case{"", 0}, Case{"1.", 0}, Case{"2.001:12", 0}, Case{"<?xml version=\"1.0\"?><itl:NISTBiometricInformationExchangePackage/>", 1}}) {
    messages.clear();
    TransactionBytes block(c.bytes.begin(), c.bytes.end());
    const uint8_t* at = block.data();
    EXPECT_EQ(ReadTransactionBuffer(std::move(block)), c.result) << c.bytes;
    EXPECT_EQ(block.data(), at) << c.bytes;
    EXPECT_EQ(std::string(block.begin(), block.end()), c.bytes);
    if (c.result == 0) {
      ASSERT_EQ(messages.size(), 1u) << c.bytes;
      EXPECT_EQ(messages.back(), "Error: file does not contain valid NIST data.");
      EXPECT_EQ(GetRecordCount(10), 1);
    }
  }
  EXPECT_EQ(S().current_encoding, Encoding::kXml);
}

TEST_F(ReaderTest, ErrorsAreRecordedWithoutDialogWhenSwitchedOff) {
  SetShowErrorMessages(0);
  EXPECT_EQ(Read("xx"), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_STREQ(GetLastErrorText(), "Error: file does not contain valid NIST data.");
}

// A Type-2 field number far beyond the table (as a conformance file holds)
// is reported once and skipped; the rest of the record and the records after
// it are read.
TEST_F(ReaderTest, Type2FieldBeyondTheTableIsSkipped) {
  const std::string r2 = fixture::TaggedRecord(2, {{2, "1"}, {999999999, "x"}, {3, "kept"}});
  const std::string t = fixture::TransactionBuilder().Raw(2, 1, r2).Tagged(10, 2, {{3, "FACE"}}).BuildString();
  ASSERT_EQ(Read(t), 1);
  ASSERT_EQ(messages.size(), 1u) << messages.back();
  EXPECT_EQ(messages[0], "Error: Type-2 record invalid tag_tf = 999999999");
  ASSERT_EQ(S().List(2).size(), 1u);
  EXPECT_EQ(S().List(2)[0]->field_table.Value(3), "kept");
  ASSERT_EQ(S().List(10).size(), 1u);
  EXPECT_EQ(S().List(10)[0]->field_table.Value(3), "FACE");
  EXPECT_EQ(S().create_record_objects[TypeSlot(10)], 0);  // the walk reached the end of CNT
}

// Tagged records keep the positions of the fields they hold only; every field
// number still answers, an absent one with the end of the field before it.
TEST_F(ReaderTest, TaggedPositionsFollowTheFieldsPresent) {
  const std::string t = fixture::TransactionBuilder().Tagged(14, 1, {{3, "A"}, {6, "B"}}, "DATA").BuildString();
  ASSERT_EQ(Read(t), 1);
  const NistRecord& r = *S().List(14)[0];
  EXPECT_EQ(r.positions.size(), 4u);  // LEN, IDC, 3 and 6
  EXPECT_EQ(t.substr(static_cast<size_t>(r.FieldStart(6)), 1), "B");
  EXPECT_EQ(r.FieldStart(4), r.FieldEnd(3));
  for (int f : {7, 998, 1024}) EXPECT_EQ(r.FieldStart(f), r.FieldEnd(6)) << f;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.image_data), static_cast<size_t>(r.image_length)), "DATA");
}

// A file that is no transaction, opened while an XML transaction is open,
// changes nothing: not the document and not the mode.
TEST_F(ReaderTest, FailedOpenKeepsTheXmlTransactionAndItsMode) {
  fixture::TempDir dir;
  ASSERT_EQ(NewXmlTransaction(), 1);
  const auto* document = S().xml_document.get();
  for (const std::string bytes : {"no transaction", "1.", ""}) {
    fixture::WriteFile(dir.File("bad.an2"), bytes);
    EXPECT_EQ(ReadTransactionFile(dir.File("bad.an2")), 0) << bytes;
    EXPECT_EQ(messages.back(), "Error: file does not contain valid NIST data.");
    EXPECT_EQ(S().current_encoding, Encoding::kXml) << bytes;
    EXPECT_EQ(S().xml_document.get(), document);
    EXPECT_EQ(IsRecordTypePresent(1), 1);
  }
}

// An XML open while the mode is already XML (a command-line open) and while
// it is traditional leave the same state: a document every query answers
// for, and a default traditional transaction beside it.
TEST_F(ReaderTest, XmlOpenAnswersQueriesWhateverTheModeBefore) {
  fixture::TempDir dir;
  ASSERT_EQ(NewXmlTransaction(), 1);
  ASSERT_EQ(SaveTransactionToFile(dir.File("t.xml")), 1);
  for (int mode : {1, 0}) {
    TransactionStore fresh;
    StoreScope scope(fresh);
    InitLibraryState();
    SetShowErrorMessages(0);
    SetStandardVersion(2011, mode);
    ASSERT_EQ(ReadTransactionFile(dir.File("t.xml")), 1) << mode;
    EXPECT_EQ(fresh.current_encoding, Encoding::kXml) << mode;
    EXPECT_GT(fresh.buffer_length, 0) << mode;
    EXPECT_EQ(IsRecordTypePresent(1), 1) << mode;
    EXPECT_STREQ(GetLastErrorText(), "OK. No error");
    EXPECT_EQ(GetRecordCount(1), 1) << mode;
    EXPECT_FALSE(GetTransactionBuffer().empty());
  }
}

// Documents nested deeper than the setting are refused at load with a clear
// message, and the open transaction stays as it was.
TEST_F(ReaderTest, DeeplyNestedXmlIsRefused) {
  ASSERT_EQ(Read(fixture::TransactionBuilder().Tagged(10, 1, {}).BuildString()), 1);
  const auto before = S().transaction_buffer;
  auto nested = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
      const std::string name = i == 0 ? "itl:NISTBiometricInformationExchangePackage" : "e";
      open += "<" + name + ">";
      close.insert(0, "</" + name + ">");
    }
    return "<?xml version=\"1.0\"?>" + open + close;
  };
  ASSERT_EQ(S().xml_max_nesting_depth, kDefaultXmlNestingDepth);
  EXPECT_EQ(Read(nested(20000)), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: XML document nested deeper than 256 elements. Unable to read it.");
  EXPECT_EQ(S().current_encoding, Encoding::kTraditional);
  EXPECT_EQ(S().transaction_buffer, before);
  EXPECT_EQ(S().List(10).size(), 1u);
  EXPECT_FALSE(S().xml_document);
  // At the limit the document is read (it holds no records).
  EXPECT_EQ(Read(nested(256)), 1);
  EXPECT_EQ(S().current_encoding, Encoding::kXml);
  // A sibling deeper down than the first branch counts too.
  S().current_encoding = Encoding::kTraditional;
  S().xml_max_nesting_depth = 3;
  EXPECT_EQ(Read("<itl:NISTBiometricInformationExchangePackage><b/><c><d><e/></d></c></itl:NISTBiometricInformationExchangePackage>"), 0);
  EXPECT_EQ(Read("<itl:NISTBiometricInformationExchangePackage><b/><c><d/>text</c><f/></itl:NISTBiometricInformationExchangePackage>"), 1);
}

// The nesting limit is a setting of the library's settings file, bounded.
TEST_F(ReaderTest, NestingLimitComesFromTheSettings) {
  struct Case {
    const char* value;
    int depth;
  };
  for (const Case& c : {Case{"40", 40}, Case{"0", kDefaultXmlNestingDepth}, Case{"-5", kDefaultXmlNestingDepth},
                        Case{"999999", kMaxXmlNestingDepth}, Case{"deep", kDefaultXmlNestingDepth}}) {
    fixture::WriteFile(S().library_ini_path, std::string("[Quendral]\nxml_max_nesting_depth=") + c.value + "\n");
    InitLibraryState();
    EXPECT_EQ(S().xml_max_nesting_depth, c.depth) << c.value;
  }
}

// Truncations, byte flips and random LEN values over a valid transaction:
// every read must stay inside the buffer (the sanitizers watch).
TEST_F(ReaderTest, MutatedTransactionsReadCleanly) {
  SetShowErrorMessages(0);
  const std::string base = fixture::TransactionBuilder()
                               .Tagged(10, 1, {{6, "2"}, {7, "2"}, {11, "NONE"}}, std::string("\x01\x02\x03\x04", 4))
                               .Tagged(14, 2, {{13, "1"}}, "WSQDATA")
                               .Tagged(99, 3, {})
                               .BuildString();
  std::mt19937 rng(1234);
  for (int i = 0; i < 3000; ++i) {
    const std::string m = fixture::Damaged(base, i, rng, [&](std::string& bytes) {
      size_t at = bytes.find(".001:", rng() % bytes.size());
      if (at == std::string::npos) at = bytes.find(".001:");
      const size_t end = bytes.find_first_of(kGS + kFS, at);
      bytes.replace(at + 5, end - at - 5, std::to_string(static_cast<int>(rng() % 400) - 100));
    });
    Read(m);
    // The moved-in form reads the damaged block the same way.
    const std::string by_copy = fixture::ReadSummary();
    ReadTransactionBuffer(TransactionBytes(m.begin(), m.end()));
    EXPECT_EQ(fixture::ReadSummary(), by_copy) << "round " << i;
    if (S().current_encoding == Encoding::kTraditional && S().buffer_length > 0) {
      for (int t : kRecordTypes)
        for (const auto& r : S().List(t))
          if (r->image_data) {
            EXPECT_GE(r->image_data, S().transaction_buffer.data());
            EXPECT_LE(r->image_data + r->image_length, S().transaction_buffer.data() + S().buffer_length);
          }
    }
  }
}

}  // namespace

// A store that held a transaction with more, longer and other fields reads
// the next one as an empty store does.
TEST_F(ReaderTest, ReadAfterAnotherEqualsReadIntoEmptyStore) {
  const auto before = fixture::TransactionBuilder()
                          .Tagged(14, 1, {{3, "A"}, {6, "800"}, {11, "WSQ20"}, {20, std::string(40, 'L')}}, "data-a")
                          .Tagged(14, 2, {{4, "x"}}, "dd")
                          .Tagged(10, 3, {{3, "FACE"}}, "face")
                          .Build();
  const auto after = fixture::TransactionBuilder().Tagged(14, 5, {{5, "B"}}, "bb").Build();
  auto snapshot = [] {
    std::string out;
    for (int type : {10, 14})
      for (const auto& r : Store().List(type)) {
        out += std::to_string(r->LEN) + "|" + r->IDC + "|" + std::to_string(r->record_start) + "|" +
               std::to_string(r->subfield_values.size()) + "|" +
               std::string(reinterpret_cast<const char*>(r->Data().data()), r->Data().size()) + "|";
        for (const auto& [row, value] : r->field_table.Values()) out += std::to_string(row) + "=" + value + ";";
        for (const auto& p : r->positions) out += std::to_string(p.start) + "-" + std::to_string(p.end) + ";";
        for (int slot = 0; slot < 12; ++slot) out += std::string(r->Slot(slot)) + ",";
        out += "\n";
      }
    return out;
  };
  ASSERT_EQ(ReadTransactionBuffer(before), 1);
  ASSERT_EQ(ReadTransactionBuffer(after), 1);
  const std::string reused = snapshot();
  TransactionStore empty;
  StoreScope scope(empty);
  empty.show_error_messages = false;
  ASSERT_EQ(ReadTransactionBuffer(after), 1);
  EXPECT_EQ(snapshot(), reused);
  EXPECT_EQ(Store().List(10).size(), 0u);
}
