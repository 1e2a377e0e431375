// Reading the fixed-layout records, Types 3 to 8, and damaged transactions
// that mix them with Type-2 and Type-9 records.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/record_slots.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "support/record_helpers.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::BigEndian;
using fixture::FingerprintHeader;
using fixture::FixedRecord;
using fixture::kFS;
using fixture::kGS;
using fixture::kRS;
using fixture::kUS;

namespace {

// Record uses at(), so a record that was not read fails the test with an exception instead of a
// read past the list.
class FixedLayoutTest : public fixture::TraditionalReadTest {
 protected:
  const NistRecord& Record(int type, size_t index = 0) { return *S().List(type).at(index); }
  static std::string Values(const NistRecord& r) {
    std::string out;
    // Row 0 holds no field, so the loop starts at 1. RowCount includes that row: it is 9 for the
    // eight fields of a Type-4 record.
    for (int row = 1; row < r.field_table.RowCount(); ++row) out += std::string(r.field_table.Value(row)) + "|";
    return out;
  }
};

// The Type-4 record of 1000 bytes: WSQ, 500 x 500, right index finger.
std::string Type4Fixture(int idc = 1) {
  // The header takes 18 bytes, 4 for LEN and 14 from FingerprintHeader, and 982 image bytes make
  // up the 1000. The IDC has to match the entry the test gives the record in CNT.
  return FixedRecord(FingerprintHeader(idc, 0, {2}, 0, 500, 500, 1), std::string(982, '\x5A'));
}

TEST_F(FixedLayoutTest, Type4HeaderAndImage) {
  const std::string rec = Type4Fixture();
  // LEN is stored with its highest byte first: 0x03E8 is 3 * 256 + 232 = 1000. The explicit size 4
  // is needed, since the text would otherwise end at its first zero byte.
  ASSERT_EQ(rec.substr(0, 4), std::string("\x00\x00\x03\xE8", 4));
  const std::string t = fixture::TransactionBuilder().Raw(4, 1, rec).Raw(4, 7, Type4Fixture(7)).BuildString();
  ASSERT_EQ(Read(t), 1);
  EXPECT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(S().List(4).size(), 2u);
  const NistRecord& r = Record(4);
  // The six finger positions share one row, joined by commas, while each also has a slot of its
  // own. Positions not used read as 255.
  EXPECT_EQ(Values(r), "1000|1|0|2,255,255,255,255,255|0|500|500|1|");
  EXPECT_EQ(r.LEN, 1000);
  EXPECT_EQ(r.IDC, "1");
  EXPECT_EQ(r.Slot(slot::t3to6::kFGP1), "2");
  for (int k = slot::t3to6::kFGP2; k <= slot::t3to6::kFGP6; ++k) EXPECT_EQ(r.Slot(k), "255");
  EXPECT_EQ(r.Slot(slot::t3to6::kHLL), "500");
  EXPECT_EQ(r.Slot(slot::t3to6::kGCA), "1");
  // Two records of 1000 bytes close the transaction, so the first starts 2000 bytes before its
  // end. This avoids counting the length of the Type-1 record.
  const int64_t start = static_cast<int64_t>(t.size()) - 2000;
  EXPECT_EQ(r.record_start, start);
  // The end is exclusive: it is the offset of the first byte behind the record, which is where the
  // next one starts.
  EXPECT_EQ(r.record_end, start + 1000);
  // The image is a view into the transaction buffer, 18 bytes behind the record's start, and not a
  // copy.
  EXPECT_EQ(r.image_data, S().transaction_buffer.data() + start + 18);
  EXPECT_EQ(r.image_length, 982);
  EXPECT_TRUE(r.has_bitmap);
  EXPECT_EQ(r.field_table.Code(8), "GCA");
  EXPECT_EQ(r.field_table.Description(8), "Grayscale compression algorithm");
  EXPECT_EQ(r.field_table.RowCount(), 9);
  // The next record starts 1000 bytes on; one-byte values have no leading zeros.
  EXPECT_EQ(Record(4, 1).IDC, "7");
  EXPECT_EQ(Record(4, 1).record_start, start + 1000);
  EXPECT_EQ(Record(4, 1).record_end, static_cast<int64_t>(t.size()));
}

// A record whose LEN leaves no room for an image keeps its LEN, and its other fields take fixed
// defaults. The walk must still find the record behind it.
TEST_F(FixedLayoutTest, HeaderSizeErrorTakesDefaults) {
  struct Case {
    int type;
    int header;  // header size
    const char* values;
  };
  // Equality is the edge being tested, because the message says "<=". Types 3 to 6 share one
  // header of 18 bytes; Types 7 and 8 have 33 and 12 bytes and their own set of defaults.
  const Case cases[] = {
      {3, 18, "18|-1|0|0|0|0|0|-1|"}, {4, 18, "18|-1|0|0|0|0|0|-1|"}, {5, 18, "18|-1|0|0|0|0|0|-1|"},
      {6, 18, "18|-1|0|0|0|0|0|-1|"}, {7, 33, "33|-1|0|0|0|0|0|0|-1|"}, {8, 12, "12|-1|0|-1|0|0|0|"},
  };
  for (const Case& c : cases) {
    messages.clear();
    // LEN equal to the header size: no image, an error; the next record is read LEN bytes on.
    const std::string bad = BigEndian(static_cast<uint32_t>(c.header), 4) + std::string(c.header - 4, '\x01');
    // The filler bytes are 1, so a header decoded by mistake would give IDC 1, and the -1 expected
    // below proves that the defaults were used. The Type-99 record shows whether the walk goes on
    // at the right byte.
    const std::string t = fixture::TransactionBuilder().Raw(c.type, 1, bad).Tagged(99, 2, {}).BuildString();
    ASSERT_EQ(Read(t), 1);
    ASSERT_EQ(S().List(c.type).size(), 1u) << c.type;
    const NistRecord& r = Record(c.type);
    EXPECT_EQ(Values(r), c.values) << c.type;
    EXPECT_EQ(r.IDC, "-1");
    EXPECT_EQ(r.image_data, nullptr);
    EXPECT_EQ(r.image_length, 0);
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: Type-" + std::to_string(c.type) + " record header size <= " +
                               std::to_string(c.header) + " bytes");
    // IDC -1 does not match CNT; the walk goes on to the Type-99 record.
    ASSERT_EQ(messages.size(), 2u) << messages.back();
    EXPECT_EQ(S().List(99).size(), 1u) << c.type;
    // Field 8 goes by another code in Types 5 and 6: BCA, where Type-4 has GCA.
    if (c.type == 5 || c.type == 6) {
      EXPECT_EQ(r.field_table.Code(8), "BCA");
    }
    if (c.type <= 6) {
      // The defaults reach the single finger slots too, not only the joined row.
      EXPECT_EQ(r.Slot(slot::t3to6::kFGP3), "0");
    }
  }
}

// Type-7 spreads two long numbers over single bytes, and Type-8 has a layout of its own. Both
// records must read without a message.
TEST_F(FixedLayoutTest, Type7AndType8Particulars) {
  std::string h7;
  h7 += '\x03';  // IDC
  h7 += '\x04';  // IMT
  h7 += '\x05';  // IMD
  // Each digit is a byte of that value, not a character: ten bytes 1 to 9 and 0 read as
  // "1234567890".
  for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) h7.push_back(static_cast<char>(d));
  // Eleven bytes give twelve digits here: eight zeros, 5, 0 and then 12 make "000000005012".
  for (int d : {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 12}) h7.push_back(static_cast<char>(d));  // a byte above 9 gives two digits
  h7 += BigEndian(640, 2) + BigEndian(480, 2) + '\x02';
  std::string h8 = std::string("\x04\x01\x01\x00", 4) + BigEndian(300, 2) + BigEndian(80, 2);
  const std::string t =
      fixture::TransactionBuilder().Raw(7, 3, FixedRecord(h7, "JPEG")).Raw(8, 4, FixedRecord(h8, "G4G4")).BuildString();
  ASSERT_EQ(Read(t), 1);
  EXPECT_TRUE(messages.empty()) << messages.front();
  const NistRecord& r7 = Record(7);
  // LEN is 37: 33 bytes of header, of which 4 are LEN itself, and the four bytes of "JPEG".
  EXPECT_EQ(Values(r7), "37|3|4|5|1234567890|000000005012|640|480|2|");
  EXPECT_EQ(r7.Slot(slot::t7::kPCN), "1234567890");
  EXPECT_EQ(r7.Slot(slot::t7::kGCA), "2");
  EXPECT_EQ(r7.field_table.Description(9), "Gray-scale compression algorithm");
  EXPECT_EQ(r7.image_length, 4);
  const NistRecord& r8 = Record(8);
  EXPECT_EQ(Values(r8), "16|4|1|1|0|300|80|");
  EXPECT_EQ(r8.Slot(slot::t8::kSRT), "1");
  EXPECT_EQ(r8.Slot(slot::t8::kVLL), "80");
  EXPECT_EQ(r8.field_table.Code(4), "SRT");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r8.image_data), 4), "G4G4");
}

// A LEN that promises more than the file holds does not cost the record its image: the bytes
// present are kept and the shortfall is reported.
TEST_F(FixedLayoutTest, LenPastTheEndCutsTheImage) {
  std::string rec = Type4Fixture();
  rec.replace(0, 4, BigEndian(1100, 4));  // 100 bytes more than there are
  // The Type-6 entry adds a line to CNT but no bytes, so the walk looks for a record where the
  // buffer has already ended.
  const std::string t = fixture::TransactionBuilder().Raw(4, 1, rec).Raw(6, 2, "").BuildString();
  ASSERT_EQ(Read(t), 1);
  const NistRecord& r = Record(4);
  // The field shows LEN as written, 1100, while the image length is what is really there: 1000 -
  // 18 = 982.
  EXPECT_EQ(r.field_table.Value(1), "1100");
  EXPECT_EQ(r.image_data + r.image_length, S().transaction_buffer.data() + S().buffer_length);
  EXPECT_EQ(r.image_length, 982);
  // The cut record is reported first, then the walk meets the end.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], CutRecordMessage(4, r.IDC, 100));
  EXPECT_EQ(r.missing_bytes, 100);
  EXPECT_EQ(messages[1], "Error reading Type-6 record: position_in_buffer >= buffer_length");
  EXPECT_EQ(messages[3], "Error: unable to decode Record Type = 6, IDC = 2\nExiting...");
}

// Short records near the end of a file, fewer bytes left than a header
// holds: each one's LEN still moves the cursor on, so the records after it
// are read.
TEST_F(FixedLayoutTest, ShortRecordsNearTheEndMoveOnByLen) {
  // Five bytes in all: LEN 5 and a single byte behind it, far below the 18 of a full header.
  const std::string tiny = BigEndian(5, 4) + '\x01';
  const std::string t = fixture::TransactionBuilder()
                            .Raw(4, 1, Type4Fixture())
                            .Raw(3, 2, tiny)
                            .Raw(5, 3, tiny)
                            .Raw(6, 4, tiny)
                            .BuildString();
  ASSERT_EQ(Read(t), 1);
  for (int type : {4, 3, 5, 6}) ASSERT_EQ(S().List(type).size(), 1u) << type;
  // The three short records take 3 * 5 = 15 bytes at the end of the buffer.
  const int64_t first_tiny = static_cast<int64_t>(t.size()) - 15;
  for (int k = 0; k < 3; ++k) {
    // The index runs over Types 3, 5 and 6, as Type 4 is the full record in front: k = 0 gives 3,
    // k = 1 gives 5 and k = 2 gives 6.
    const NistRecord& r = Record(3 + (k == 0 ? 0 : k + 1));
    EXPECT_EQ(r.record_start, first_tiny + 5 * k);
    EXPECT_EQ(r.record_end, first_tiny + 5 * (k + 1));
    EXPECT_EQ(r.field_table.Value(1), "5");
    // The byte after LEN is 1, but a header this short is not decoded, so the IDC stays at its
    // default.
    EXPECT_EQ(r.IDC, "-1");
    EXPECT_EQ(r.image_data, nullptr);
  }
  EXPECT_EQ(S().create_record_objects[TypeSlot(6)], 0);  // the walk reached the end of CNT
  // Neither the message for a cursor at the end nor the one that stops the walk may appear, as
  // each record in CNT was found.
  for (const std::string& m : messages) {
    EXPECT_EQ(m.find("position_in_buffer >= buffer_length"), std::string::npos) << m;
    EXPECT_EQ(m.find("Exiting"), std::string::npos) << m;
  }
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Error: Type-5 record header size <= 18 bytes"), 1);
}

// Headers the buffer cuts off and lengths that cannot move the cursor on end
// the walk at the next record, without a read outside the buffer.
TEST_F(FixedLayoutTest, DamagedHeadersEndTheWalkCleanly) {
  struct Case {
    const char* name;
    int type;
    std::string bytes;  // the record, last in the buffer
    const char* len_text;
  };
  // Two kinds of damage: headers with too few bytes, such as 7 of 18 or 24 of 33, and a complete
  // header whose LEN is 0 or negative. LEN is read as a signed number of 32 bits, so 0x80000010
  // becomes -2147483648 + 16 = -2147483632.
  const Case cases[] = {
      {"three bytes left", 4, std::string("\x00\x00\x03", 3), "3"},
      {"header cut short", 4, BigEndian(1000, 4) + std::string("\x01\x00\x02", 3), "1000"},
      {"Type-7 header cut short", 7, BigEndian(40, 4) + std::string(20, '\x01'), "40"},
      {"LEN 0", 8, BigEndian(0, 4) + std::string(12, '\x01'), "0"},
      {"LEN negative", 5, BigEndian(0x80000010u, 4) + std::string(30, '\x01'), "-2147483632"},
  };
  for (const Case& c : cases) {
    messages.clear();
    // CNT promises a second record of the same type that has no bytes. The last message must name
    // its IDC 2, which shows that the walk got past the damaged record and stopped at the next.
    const std::string t = fixture::TransactionBuilder().Raw(c.type, 1, c.bytes).Raw(c.type, 2, "").BuildString();
    ASSERT_EQ(Read(t), 1);
    ASSERT_EQ(S().List(c.type).size(), 1u) << c.name;
    const NistRecord& r = Record(c.type);
    EXPECT_EQ(r.field_table.Value(1), c.len_text) << c.name;
    EXPECT_EQ(r.IDC, "-1") << c.name;
    EXPECT_EQ(r.image_data, nullptr) << c.name;
    // With no usable LEN the record ends where the buffer does, so the next step finds nothing
    // left to read.
    EXPECT_EQ(r.record_end, S().buffer_length) << c.name;
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages[0].find("header size"), std::string::npos) << c.name;
    EXPECT_EQ(messages.back(), "Error: unable to decode Record Type = " + std::to_string(c.type) + ", IDC = 2\nExiting...")
        << c.name;
  }
}

// A second parse of the same bytes fills the existing objects instead of making new ones, so
// pointers to records held elsewhere stay good.
TEST_F(FixedLayoutTest, RefillKeepsObjectsAndValues) {
  const std::string t = fixture::TransactionBuilder()
                            .Raw(3, 1, FixedRecord(FingerprintHeader(1, 1, {1, 2}, 0, 4, 2, 0), "12345678"))
                            .Raw(4, 2, Type4Fixture(2))
                            .Raw(8, 3, FixedRecord(std::string("\x03\x00\x00\x00", 4) + BigEndian(8, 2) + BigEndian(1, 2), "ab"))
                            .BuildString();
  ASSERT_EQ(Read(t), 1);
  // Addresses are kept for comparing identity, and the values as copied text, since the second
  // parse writes into the same objects.
  std::vector<const NistRecord*> objects;
  std::vector<std::string> values;
  for (int type : {3, 4, 8}) {
    objects.push_back(&Record(type));
    values.push_back(Values(Record(type)));
  }
  // The flag is 0 once a read has created the objects; with it the next parse refills them.
  ASSERT_EQ(S().create_record_objects[TypeSlot(4)], 0);
  ParseTraditionalTransaction();
  EXPECT_TRUE(messages.empty()) << messages.front();
  size_t i = 0;
  for (int type : {3, 4, 8}) {
    ASSERT_EQ(S().List(type).size(), 1u);
    EXPECT_EQ(&Record(type), objects[i]) << type;
    EXPECT_EQ(Values(Record(type)), values[i]) << type;
    // The index counts afresh in the second parse. If it went on from the first, the refill would
    // look behind the only record in the list.
    EXPECT_EQ(S().record_index[TypeSlot(type)], 1);
    ++i;
  }
}

// A caller may hand the open transaction's own bytes back for a fresh read.
TEST_F(FixedLayoutTest, RereadOfTheOwnBuffer) {
  ASSERT_EQ(Read(fixture::TransactionBuilder().Raw(4, 1, Type4Fixture()).BuildString()), 1);
  // Copied before the second read, as the record objects and the buffer may both be replaced by
  // it.
  const std::string values = Values(Record(4));
  // The input is a view of the buffer that the read is about to fill, so its bytes have to survive
  // until they are taken over.
  ASSERT_EQ(ReadTransactionBuffer({S().transaction_buffer.data(), static_cast<size_t>(S().buffer_length)}), 1);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(Values(Record(4)), values);
}

// ParseRecord is called without the walk around it. A cursor at the end must give kAtEnd and one
// message, and leave no empty record in the list.
TEST_F(FixedLayoutTest, CursorAtTheEnd) {
  // Load only places the bytes and parses nothing, which is why the Type-4 list can still be empty
  // below.
  Load(Type4Fixture());
  for (int type = 3; type <= 8; ++type) {
    messages.clear();
    Cursor().position = S().buffer_length;
    EXPECT_EQ(ParseRecord(Cursor(), type), ParseStatus::kAtEnd);
    EXPECT_TRUE(S().List(type).empty());
    EXPECT_EQ(S().record_index[TypeSlot(type)], 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error reading Type-" + std::to_string(type) + " record: position_in_buffer >= buffer_length");
  }
}

// Types outside 3 to 8 have no catalogue and give null. RowCount counts the unused row 0: 8 for
// the seven fields of Type-8.
TEST_F(FixedLayoutTest, CataloguesOfTypes3To8) {
  EXPECT_EQ(FixedLayoutCatalogue(2), nullptr);
  EXPECT_EQ(FixedLayoutCatalogue(9), nullptr);
  EXPECT_EQ(FixedLayoutCatalogue(3)->Description(8), "Grayscale compression algorithm");
  EXPECT_EQ(FixedLayoutCatalogue(6)->Code(8), "BCA");
  EXPECT_EQ(FixedLayoutCatalogue(7)->Code(6), "IMR");
  EXPECT_EQ(FixedLayoutCatalogue(8)->Code(7), "VLL");
  EXPECT_EQ(FixedLayoutCatalogue(8)->RowCount(), 8);
}

// Damaged transactions of every type from 2 to 9 read without a crash or a
// view outside the buffer (run under the sanitizers).
TEST_F(FixedLayoutTest, MutatedTransactionsReadCleanly) {
  SetShowErrorMessages(0);
  // Two minutiae, parted by RS, with their items parted by US. The comma inside the last item does
  // not divide it further at this level.
  const std::string minutiae = "1" + kUS + "01230456090" + kUS + "60" + kUS + "A" + kUS + "2,3" + kRS + "2" + kUS +
                               "02000300180" + kUS + "50" + kUS + "B" + kUS + "1,3";
  // One record of each type from 2 to 9, with IDCs 0 to 7 that agree with CNT, so the undamaged
  // text reads in full and the damage alone decides what fails.
  const std::string base =
      fixture::TransactionBuilder()
          .Tagged(2, 0, {{30, "NAME"}, {500, "x"}, {900, "last"}})
          .Raw(3, 1, FixedRecord(FingerprintHeader(1, 1, {1}, 0, 2, 2, 0), "abcd"))
          .Raw(4, 2, FixedRecord(FingerprintHeader(2, 0, {2}, 0, 2, 2, 1), "WSQ!"))
          .Raw(5, 3, FixedRecord(FingerprintHeader(3, 0, {3}, 0, 8, 1, 0), "b"))
          .Raw(6, 4, FixedRecord(FingerprintHeader(4, 0, {4}, 0, 8, 1, 1), "g4"))
          .Raw(7, 5, FixedRecord(std::string(1, '\x05') + std::string(23, '\x01') + BigEndian(2, 2) + BigEndian(2, 2) + '\x00', "wxyz"))
          .Raw(8, 6, FixedRecord(std::string("\x06\x00\x00\x00", 4) + BigEndian(8, 2) + BigEndian(1, 2), "s"))
          .Tagged(9, 7, {{3, "0"}, {4, "S"}, {10, "2"}, {11, "1"}, {12, minutiae}, {130, "1"}})
          .BuildString();
  // The fixed seed makes each run produce the same 3000 variants, so a failure can be repeated.
  std::mt19937 rng(4321);
  for (int i = 0; i < 3000; ++i) {
    const std::string m = fixture::Damaged(base, i, rng, [&](std::string& bytes) {
      // A random LEN byte or value: fixed-layout bytes after the Type-2 record, or a tagged LEN.
      const size_t at = rng() % bytes.size();
      bytes[at] = static_cast<char>(rng() % 2 ? 0x00 : 0xFF);
      // A stray FS ends a tagged record too early, and in a fixed-layout record it moves all bytes
      // behind it by one.
      if (rng() % 2) bytes.insert(rng() % bytes.size(), 1, static_cast<char>(FS));
    });
    // The result is ignored, since a damaged transaction may well be refused. What counts is the
    // state of the store afterwards.
    Read(m);
    if (i % 5 == 0) ParseTraditionalTransaction();  // the re-parse after an edit refills
    // Damage can make the bytes look like another encoding or leave nothing to read; the checks
    // below hold only for a traditional transaction.
    if (S().current_encoding != Encoding::kTraditional || S().buffer_length <= 0) continue;
    for (int t : kRecordTypes)
      for (const auto& r : S().List(t)) {
        if (r->image_data) {
          EXPECT_GE(r->image_data, S().transaction_buffer.data());
          // Pointer and length are checked together: an image may reach the end of the buffer
          // exactly, but not one byte further.
          EXPECT_LE(r->image_data + r->image_length, S().transaction_buffer.data() + S().buffer_length);
        }
        EXPECT_LE(r->record_end, S().buffer_length);
        if (r->minutiae_table) {
          // The number of columns must not depend on the damage: a row with missing or extra items
          // still belongs to a table of seven.
          EXPECT_EQ(r->minutiae_table->ColumnCount(), 7);
        }
      }
  }
}

}  // namespace
