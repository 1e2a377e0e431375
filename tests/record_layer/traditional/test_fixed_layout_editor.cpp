// Writing Type-3 to Type-8 records from image data and patching their
// header fields: exact header bytes, appends and replacements that leave
// the other records as they were, every refused value with the bytes
// unchanged, and the framing after every edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "image_codecs/codec_api.h"
#include "image_codecs/raster_platform_formats.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record_query.h"
#include "record_layer/record_slots.h"
#include "record_layer/set_field.h"
#include "record_layer/store.h"
#include "record_layer/traditional/fixed_layout_editor.h"
#include "record_layer/transaction_file.h"
#include "support/framing_oracle.h"
#include "support/record_helpers.h"
#include "support/synthetic_images.h"
#include "support/transaction_builder.h"

using namespace nist;
using fixture::BigEndian;
using fixture::FingerprintHeader;
using fixture::FixedRecord;
using fixture::kRS;
using fixture::kUS;

namespace {

const std::string kImage = "\x10\x20\x30\x40\x50\x60";

std::vector<uint8_t> Wsq(int width, int height) {
  std::vector<uint8_t> out;
  EXPECT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(width, height), width, height, 0.75, 500, "", out), 1);
  return out;
}

class FixedLayoutEditorTest : public fixture::TraditionalEditTest {
 protected:
  void Open(const std::string& bytes) {
    ASSERT_EQ(Read(bytes), 1);
    messages.clear();
  }
  // A Type-2 record, then a Type-4, a Type-7 and a Type-8 record with small images.
  void OpenMixed() {
    Open(fixture::TransactionBuilder()
             .Tagged(2, 0, {{3, "x"}})
             .Raw(4, 1, FixedRecord(FingerprintHeader(1, 0, {2}, 1, 3, 2, 0), kImage))
             .Raw(7, 2, FixedRecord(std::string(1, '\x02') + std::string(23, '\0') + BigEndian(3, 2) + BigEndian(2, 2) + '\0', kImage))
             .Raw(8, 3, FixedRecord(std::string("\x03\x00\x00\x00", 4) + BigEndian(48, 2) + BigEndian(1, 2), kImage))
             .BuildString());
    ASSERT_TRUE(fixture::StoreFramingIsSound());
  }
  std::string RecordBytes(int type, int idc) {
    const NistRecord* r = FindRecordByIdc(type, idc);
    if (!r) return {};
    return Bytes().substr(static_cast<size_t>(r->record_start), static_cast<size_t>(r->record_end - r->record_start));
  }
  std::string Value(int type, int idc, int field) {
    const char* v = GetFieldValue(type, idc, field, "");
    return v ? v : "(none)";
  }
};

// ---- Writers ----

TEST_F(FixedLayoutEditorTest, AppendedRecordHasTheDefaultHeaderAndTheMeasuredSize) {
  Open(fixture::TransactionBuilder().Tagged(2, 4, {{3, "x"}}).BuildString());
  const std::vector<uint8_t> wsq = Wsq(64, 40);
  const EditResult r = PutBinaryData(4, -1, wsq.data(), static_cast<int64_t>(wsq.size()), "WSQ20", 1, 0, 0);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 5);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_EQ(S().type1_cnt, "1" + kUS + "2" + kRS + "2" + kUS + "4" + kRS + "4" + kUS + "5");
  const std::string expected =
      BigEndian(static_cast<uint32_t>(18 + wsq.size()), 4) + FingerprintHeader(5, 29, {0}, 1, 64, 40, 1) +
      std::string(wsq.begin(), wsq.end());
  EXPECT_EQ(Bytes().substr(Bytes().size() - expected.size()), expected);
  EXPECT_EQ(Value(4, 5, 4), "0,255,255,255,255,255");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// The same dispatch hands tagged image types to their writer: the measured
// size lands in HLL and VLL, the data in field 999.
TEST_F(FixedLayoutEditorTest, TaggedImageTypesGoToTheirWriter) {
  Open(fixture::TransactionBuilder().Tagged(2, 4, {{3, "x"}}).BuildString());
  const std::vector<uint8_t> wsq = Wsq(64, 40);
  const EditResult r = PutBinaryData(14, -1, wsq.data(), static_cast<int64_t>(wsq.size()), "WSQ20", -1, 0, 0);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 5);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_EQ(Value(14, 5, 6), "64");
  EXPECT_EQ(Value(14, 5, 7), "40");
  EXPECT_EQ(Value(14, 5, 11), "WSQ20");
}

TEST_F(FixedLayoutEditorTest, HeaderLayoutOfEachType) {
  const std::vector<uint8_t> img(kImage.begin(), kImage.end());
  const FixedLayoutImage v{7, img, 2, 800, 70};
  const auto bytes = [&](int type) {
    const auto b = BuildFixedLayoutRecord(type, v);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(bytes(3), FixedRecord(FingerprintHeader(7, 29, {0}, 1, 800, 70, 2), kImage));
  EXPECT_EQ(bytes(6), FixedRecord(FingerprintHeader(7, 29, {0}, 1, 800, 70, 2), kImage));
  EXPECT_EQ(bytes(7), FixedRecord(std::string(1, '\x07') + std::string(23, '\0') + BigEndian(800, 2) + BigEndian(70, 2) + '\x02', kImage));
  // Type-8 keeps no compression: SIG, SRT and ISR 0.
  EXPECT_EQ(bytes(8), FixedRecord(std::string("\x07\0\0\0", 4) + BigEndian(800, 2) + BigEndian(70, 2), kImage));
}

TEST_F(FixedLayoutEditorTest, ReplacingKeepsThePlaceAndEveryOtherRecord) {
  OpenMixed();
  const std::string before = Bytes();
  const std::string old4 = RecordBytes(4, 1), old7 = RecordBytes(7, 2), old8 = RecordBytes(8, 3);
  const std::string image(100, '\x33');
  const EditResult r = PutType4BinaryData(1, reinterpret_cast<const uint8_t*>(image.data()), 100, 0, 10, 10);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 1);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  const std::string after = Bytes();
  const size_t at = before.find(old4);
  EXPECT_EQ(after.substr(0, at), before.substr(0, at));  // Type-1 (CNT unchanged) and Type-2
  // The impression and finger positions describe the capture: they stay.
  EXPECT_EQ(after.substr(at, 118), FixedRecord(FingerprintHeader(1, 0, {2}, 1, 10, 10, 0), image));
  EXPECT_EQ(after.substr(at + 118), old7 + old8);
  EXPECT_EQ(S().List(4).size(), 1u);
}

// Of each binary type the header bytes that describe the subject and the
// capture stay when the image is replaced; sizes, compression and scanning
// resolution are the new image's.
TEST_F(FixedLayoutEditorTest, ReplacedImageKeepsWhatDescribesTheCapture) {
  const std::string type7_header = std::string("\x02\x05\x06", 3) + std::string(10, '\x07') + std::string(11, '\x09') +
                                   BigEndian(3, 2) + BigEndian(2, 2) + '\0';
  Open(fixture::TransactionBuilder()
           .Raw(4, 1, FixedRecord(FingerprintHeader(1, 2, {7, 8}, 0, 3, 2, 0), kImage))
           .Raw(7, 2, FixedRecord(type7_header, kImage))
           .Raw(8, 3, FixedRecord(std::string("\x03\x01\x01\x01", 4) + BigEndian(48, 2) + BigEndian(1, 2), kImage))
           .BuildString());
  const std::string image(24, '\x33');
  const auto* data = reinterpret_cast<const uint8_t*>(image.data());
  ASSERT_TRUE(PutType4BinaryData(1, data, 24, 0, 6, 4).ok()) << S().last_error;
  ASSERT_TRUE(PutType7BinaryData(2, data, 24, 0, 6, 4).ok()) << S().last_error;
  ASSERT_TRUE(PutBinaryData(8, 3, data, 24, "", 0, 48, 4).ok()) << S().last_error;
  EXPECT_EQ(RecordBytes(4, 1), FixedRecord(FingerprintHeader(1, 2, {7, 8}, 1, 6, 4, 0), image));
  EXPECT_EQ(RecordBytes(7, 2), FixedRecord(type7_header.substr(0, 13) + std::string(11, '\0') + BigEndian(6, 2) +
                                               BigEndian(4, 2) + '\0',
                                           image));
  EXPECT_EQ(RecordBytes(8, 3),
            FixedRecord(std::string("\x03\x01\x00\x00", 4) + BigEndian(48, 2) + BigEndian(4, 2), image));
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

TEST_F(FixedLayoutEditorTest, IdcOfAnotherTypeAppendsANewRecord) {
  OpenMixed();
  const std::string old4 = RecordBytes(4, 1);
  const EditResult r = PutType3BinaryData(1, reinterpret_cast<const uint8_t*>(kImage.data()), 6, 0, 3, 2);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 4);
  EXPECT_EQ(RecordBytes(4, 1), old4);
  EXPECT_EQ(RecordBytes(3, 4), FixedRecord(FingerprintHeader(4, 29, {0}, 1, 3, 2, 0), kImage));
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

TEST_F(FixedLayoutEditorTest, Type8WriterLeavesSrtForItsSetter) {
  OpenMixed();
  const EditResult r = PutBinaryData(8, -1, reinterpret_cast<const uint8_t*>(kImage.data()), 6, "", 1, 48, 1);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(Value(8, r.value, 4), "0");
  ASSERT_TRUE(SetRecordField(8, r.value, 4, "", "1").ok()) << S().last_error;
  ASSERT_EQ(Read(Bytes()), 1);
  EXPECT_EQ(Value(8, r.value, 4), "1");
  EXPECT_EQ(Value(8, r.value, 6), "48");
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

TEST_F(FixedLayoutEditorTest, LabelGivesTheCompressionCode) {
  OpenMixed();
  std::vector<uint8_t> planar(3 * 20 * 10, 90), jp2;
  ASSERT_EQ(codec::jp2_encode_buffer(planar, 20, 10, jp2, "jp2"), 0);
  const EditResult r = PutBinaryData(4, -1, jp2.data(), static_cast<int64_t>(jp2.size()), "JP2L", -1, 0, 0);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(Value(4, r.value, 8), "5");
  EXPECT_EQ(Value(4, r.value, 6), "20");
  EXPECT_EQ(Value(4, r.value, 7), "10");
}

TEST_F(FixedLayoutEditorTest, ImageFilesByExtension) {
  OpenMixed();
  fixture::TempDir dir;
  const std::vector<uint8_t> wsq = Wsq(50, 30);
  fixture::WriteFile(dir.File("scan.WSQ"), std::string(wsq.begin(), wsq.end()));
  fixture::WriteFile(dir.File("plain"), std::string(wsq.begin(), wsq.end()));
  fixture::WriteFile(dir.File("fake.jpg"), "not a jpeg");

  EditResult r = InsertImageFile(4, -1, dir.File("scan.WSQ"));
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(S().last_inserted_idc, r.value);
  EXPECT_EQ(Value(4, r.value, 6) + "x" + Value(4, r.value, 7) + " " + Value(4, r.value, 8), "50x30 1");

  r = InsertImageFile(4, -1, dir.File("plain"));  // "NONE": unmeasured
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(Value(4, r.value, 6) + "x" + Value(4, r.value, 7) + " " + Value(4, r.value, 8), "0x0 0");

  r = InsertImageFile(4, -1, dir.File("fake.jpg"));  // the probe fails, nothing more
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(Value(4, r.value, 6) + "x" + Value(4, r.value, 7) + " " + Value(4, r.value, 8), "0x0 2");
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// ---- Setters ----

struct SetCase {
  int type, idc, number;
  const char* mnemonic;
  const char* value;
  int offset;           // from the record start
  std::string bytes;    // written there
  int row;              // row read back after a re-read
  const char* reread;
};

TEST_F(FixedLayoutEditorTest, SettersPatchTheHeaderInPlace) {
  const SetCase cases[] = {
      {4, 1, -1, "HLL", "800", 13, {3, 32}, 6, "800"},
      {4, 1, -1, "FGP2", "7", 7, {7}, 4, "2,7,255,255,255,255"},
      {4, 1, 4, "", "3, 4,5", 6, {3, 4, 5, '\xFF', '\xFF', '\xFF'}, 4, "3,4,5,255,255,255"},
      {4, 1, 3, "HLL", "12", 5, {12}, 3, "12"},       // IMP is tried first and its number matches
      {4, 1, -1, "GCA", "-1", 17, {'\xFF'}, 8, "255"},  // unset
      {4, 1, 5, "", "007", 12, {7}, 5, "7"},
      {7, 2, -1, "PCN", "0123456789", 7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, "0123456789"},
      {7, 2, 6, "", "12", 17, {1, 2, 0, 0}, 6, "12000000000"},
      {7, 2, 9, "", "6", 32, {6}, 9, "6"},
      {7, 2, -1, "IMD", "200", 6, {'\xC8'}, 4, "200"},
      {8, 3, -1, "SIG", "1", 5, {1}, 3, "1"},
      {8, 3, 7, "", "65535", 10, {'\xFF', '\xFF'}, 7, "65535"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::string(c.mnemonic) + "/" + std::to_string(c.number) + "=" + c.value);
    OpenMixed();
    const std::string before = Bytes();
    const int64_t start = FindRecordByIdc(c.type, c.idc)->record_start;
    const EditResult r = SetRecordField(c.type, c.idc, c.number, c.mnemonic, c.value);
    ASSERT_TRUE(r.ok()) << S().last_error;
    EXPECT_EQ(r.value, 1);
    std::string expected = before;
    expected.replace(static_cast<size_t>(start + c.offset), c.bytes.size(), c.bytes);
    EXPECT_EQ(Bytes(), expected);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
    ASSERT_EQ(Read(Bytes()), 1);
    EXPECT_EQ(Value(c.type, c.idc, c.row), c.reread);
  }
}

TEST_F(FixedLayoutEditorTest, SetterTextsShowTheValueUntilTheNextRead) {
  OpenMixed();
  ASSERT_TRUE(SetRecordField(4, 1, -1, "FGP3", "09").ok());
  const NistRecord& r = *FindRecordByIdc(4, 1);
  EXPECT_EQ(r.Slot(slot::t3to6::kFGP3), "09");
  EXPECT_EQ(Value(4, 1, 4), "2,255,09,255,255,255");
}

// ---- Refusals: the bytes stay as they were ----

TEST_F(FixedLayoutEditorTest, RefusedValuesLeaveTheBytesUnchanged) {
  const std::vector<uint8_t> wsq = Wsq(40, 30);
  std::vector<uint8_t> big(70000 / 8 * 2, 0);
  const auto* image = reinterpret_cast<const uint8_t*>(kImage.data());
  struct Refusal {
    const char* what;
    std::function<EditResult()> edit;
    const char* message_part;
  };
  const Refusal refusals[] = {
      {"HLL above 65535", [&] { return PutBinaryData(6, -1, big.data(), 17500, "", 0, 70000, 2); }, "HLL = 70000"},
      {"VLL above 65535", [&] { return PutType4BinaryData(1, image, 6, 0, 1, 65536); }, "VLL = 65536"},
      {"compression above 255", [&] { return PutType3BinaryData(-1, image, 6, 256, 1, 1); }, "GCA = 256"},
      {"binary compression -1", [&] { return PutBinaryData(5, -1, image, 6, "", -1, 1, 1); }, "BCA = -1"},
      {"record too long", [&] { return PutBinaryData(5, -1, image, int64_t{1} << 31, "", 0, 1, 1); },
       "largest record length"},
      {"no image bytes", [&] { return PutBinaryData(7, -1, nullptr, 0, "", 0, 0, 0); }, "only its 33-byte header"},
      {"empty image", [&] { return PutBinaryData(8, 3, image, 0, "", 0, 1, 1); }, "only its 12-byte header"},
      {"Type-8 without a file", [&] { return InsertImageFile(8, -1, ""); }, "only its 12-byte header"},
      {"unknown label", [&] { return PutBinaryData(4, -1, wsq.data(), int64_t(wsq.size()), "GIF", -1, 0, 0); },
       "compression algorithm is unknown"},
      {"unknown code", [&] { return PutBinaryData(7, 2, wsq.data(), int64_t(wsq.size()), "", 9, 0, 0); },
       "compression algorithm is unknown"},
      {"setter HLL too big", [] { return SetRecordField(4, 1, 6, "", "65536"); }, "HLL = 65536"},
      {"setter GCA too big", [] { return SetRecordField(4, 1, -1, "GCA", "256"); }, "GCA = 256"},
      {"setter negative IMP", [] { return SetRecordField(4, 1, -1, "IMP", "-2"); }, "IMP = -2"},
      {"setter ISR not a number", [] { return SetRecordField(4, 1, -1, "ISR", "x"); }, "ISR value \"x\" is not a number"},
      {"setter empty GCA", [] { return SetRecordField(4, 1, -1, "GCA", ""); }, "is not a number"},
      {"Type-8 ISR not a number", [] { return SetRecordField(8, 3, 5, "", "x"); }, "is not a number"},
      {"PCN non-digit", [] { return SetRecordField(7, 2, -1, "PCN", "12a"); }, "other than digits"},
      {"IMR too long", [] { return SetRecordField(7, 2, 6, "", "123456789012"); }, "longer than 11 digits"},
      {"FGP seven positions", [] { return SetRecordField(4, 1, 4, "", "1,2,3,4,5,6,7"); }, "one to six"},
      {"FGP malformed", [] { return SetRecordField(4, 1, -1, "FGP", "1,,2"); }, "one to six"},
      {"FGP empty", [] { return SetRecordField(4, 1, -1, "FGP", ""); }, "one to six"},
      {"FGP above 255", [] { return SetRecordField(4, 1, -1, "FGP", "300"); }, "one to six"},
      {"field LEN", [] { return SetRecordField(4, 1, 1, "", "5"); }, "record_field_number is invalid"},
      {"lower-case mnemonic", [] { return SetRecordField(4, 1, -1, "imp", "5"); }, "record_field_number is invalid"},
      {"GCA of a binary type", [] { return SetRecordField(8, 3, -1, "GCA", "1"); }, "Type-8 record supplied"},
      {"Type-7 BCA", [] { return SetRecordField(7, 2, -1, "BCA", "1"); }, "Type-7 record supplied"},
      {"missing IDC", [] { return SetRecordField(4, 9, 6, "", "1"); }, "IDC (Image Designation Character) = 9"},
      {"Type-18", [&] { return PutBinaryData(18, -1, image, 6, "", 0, 0, 0); }, "Type-18 cannot contain binary"},
      {"Type-23", [&] { return PutBinaryData(23, -1, image, 6, "", 0, 0, 0); }, "Type-23 record is not supported"},
      {"missing file", [] { return InsertImageFile(4, -1, ""); }, "file not found. Unable to read file:\n"},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.what);
    OpenMixed();
    const std::string before = Bytes();
    const EditResult r = c.edit();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(Bytes(), before);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(c.message_part), std::string::npos) << messages.back();
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

TEST_F(FixedLayoutEditorTest, NewIdcAbove255IsRefused) {
  Open(fixture::TransactionBuilder().Tagged(2, 255, {{3, "x"}}).BuildString());
  const std::string before = Bytes();
  const EditResult r = PutType4BinaryData(-1, reinterpret_cast<const uint8_t*>(kImage.data()), 6, 0, 1, 1);
  EXPECT_EQ(r.status, EditStatus::kTooLarge);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(FixedLayoutEditorTest, ShortRecordsAreNeitherReadPastNorPatched) {
  // A Type-4 record of 10 bytes (shorter than its header), then one whose
  // LEN runs past the end of the buffer.
  const std::string cut = FixedRecord(FingerprintHeader(2, 0, {1}, 1, 3, 2, 0), kImage);
  const std::string t = fixture::TransactionBuilder()
                            .Raw(4, 1, BigEndian(10, 4) + std::string("\x01\0\0\0\0\0", 6))
                            .Raw(4, 2, cut)
                            .BuildString();
  const std::string truncated = t.substr(0, t.size() - 3);
  Open(truncated);
  ASSERT_EQ(S().List(4).size(), 2u);
  const std::string before = Bytes();
  EditResult r = SetRecordField(4, -1, -1, "HLL", "5");
  EXPECT_EQ(r.status, EditStatus::kRefused);
  EXPECT_NE(S().last_error.find("shorter than its 18-byte header"), std::string::npos) << S().last_error;
  EXPECT_EQ(Bytes(), before);

  // The cut record is replaced as if it ended at the end of the buffer; its
  // whole header's impression and finger positions stay.
  const std::string image(40, '\x44');
  r = PutType4BinaryData(2, reinterpret_cast<const uint8_t*>(image.data()), 40, 0, 8, 5);
  ASSERT_TRUE(r.ok()) << S().last_error;
  const std::string expected = truncated.substr(0, truncated.size() - (cut.size() - 3)) +
                               FixedRecord(FingerprintHeader(2, 0, {1}, 1, 8, 5, 0), image);
  EXPECT_EQ(Bytes(), expected);
}

// A Type-2 record whose LEN ends inside its last field, where the walk
// finds a Type-4 record: its header bytes are also that field's. Patched in
// place, the edit would change the Type-2 value unseen.
TEST_F(FixedLayoutEditorTest, HeaderInsideAnotherRecordsFieldsIsNotPatched) {
  const std::string type4 = FixedRecord(FingerprintHeader(1, 0, {2}, 1, 3, 2, 0), std::string("\x10\x20\x30\x40\x50\x1C", 6));
  const std::string head = "2.001:24" + std::string(fixture::kGS) + "2.002:00" + fixture::kGS + "2.003:";
  ASSERT_EQ(head.size(), 24u);
  Open(fixture::TransactionBuilder().Raw(2, 0, head).Raw(4, 1, type4).BuildString());
  ASSERT_NE(FindRecordByIdc(4, 1), nullptr);
  const std::string before = Bytes();
  const EditResult r = SetRecordField(4, 1, -1, "IMP", "3");
  EXPECT_EQ(r.status, EditStatus::kRefused);
  EXPECT_NE(S().last_error.find("inside the fields of the Type-2 record"), std::string::npos) << S().last_error;
  EXPECT_EQ(Bytes(), before);
}

// ---- A real card ----

TEST_F(FixedLayoutEditorTest, ReplacingOnePrintOfATenprintCard) {
  const std::string path = std::string(PELLOMAR_SAMPLES_DIR) + "/type-4-tpcard.an2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "samples absent";
  ASSERT_EQ(ReadTransactionFile(path), 1);
  messages.clear();
  const RecordList& prints = S().List(4);
  ASSERT_GE(prints.size(), 10u);
  const NistRecord& middle = *prints[prints.size() / 2];
  const int idc = std::stoi(middle.IDC);
  const std::string before = Bytes();
  const size_t start = static_cast<size_t>(middle.record_start), end = static_cast<size_t>(middle.record_end);

  const std::vector<uint8_t> wsq = Wsq(300, 200);
  const EditResult r = PutBinaryData(4, idc, wsq.data(), static_cast<int64_t>(wsq.size()), "WSQ20", -1, 0, 0);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, idc);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  const std::string after = Bytes();
  // The card's impression and finger positions stay.
  const std::string record = BigEndian(static_cast<uint32_t>(18 + wsq.size()), 4) + before.substr(start + 4, 8) +
                             FingerprintHeader(idc, 29, {0}, 1, 300, 200, 1).substr(8) +
                             std::string(wsq.begin(), wsq.end());
  EXPECT_EQ(after.substr(0, start), before.substr(0, start));
  EXPECT_EQ(after.substr(start, record.size()), record);
  EXPECT_EQ(after.substr(start + record.size()), before.substr(end));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
