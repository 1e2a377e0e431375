// New tagged records and the image-record writers: exact bytes of the
// records made, CNT and the record order kept, refusals that leave the
// transaction untouched, and face and print records made from generated
// images decoded back by independent decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image_codecs/codec_api.h"
#include "image_codecs/raster_platform_formats.h"
#include "record_layer/catalogues/field_catalogues.h"
#include "record_layer/catalogues/measured_fields.h"
#include "record_layer/put_binary_data.h"
#include "record_layer/record_query.h"
#include "record_layer/set_field.h"
#include "record_layer/traditional/content_field.h"
#include "record_layer/traditional/edit_protocol.h"
#include "record_layer/traditional/tagged_editor.h"
#include "support/framing_oracle.h"
#include "support/library_image_headers.h"
#include "support/record_helpers.h"
#include "support/synthetic_images.h"
#include "support/transaction_builder.h"

namespace {

using fixture::Field;
using fixture::kFS;
using fixture::kGS;
using fixture::TaggedRecord;
using fixture::TransactionBuilder;

class TaggedWriterTest : public fixture::TraditionalEditTest {
 protected:
  void Open(const TransactionBuilder& builder) {
    ASSERT_EQ(Read(builder.BuildString()), 1);
    messages.clear();
  }
  // The transaction's bytes end with the record, and its CNT with the entry.
  void ExpectAppended(const std::string& record, int type, int idc) {
    const std::string bytes = Bytes();
    ASSERT_GE(bytes.size(), record.size());
    EXPECT_EQ(bytes.substr(bytes.size() - record.size()), record);
    const auto entries = nist::ReadContentEntries(nist::Store().type1_cnt);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.back().record_type, type);
    EXPECT_EQ(entries.back().idc, idc);
    EXPECT_EQ(entries.front().idc, static_cast<int64_t>(entries.size() - 1));
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
  static std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
};

// A transaction whose highest IDC is 2 (a Type-2 record), so new records get 3.
TransactionBuilder UpToIdc2() { return TransactionBuilder().Tagged(2, 2, {{3, "x"}}); }

TEST_F(TaggedWriterTest, NewRecordHoldsLenIdcAndTheField) {
  Open(UpToIdc2());
  const nist::EditResult r = nist::InsertTaggedRecordField(11, -1, 3, "", "");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, 3);
  ExpectAppended("11.001:27" + kGS + "11.002:3" + kGS + "11.003:" + kFS, 11, 3);
  EXPECT_EQ(nist::Store().List(11).size(), 1u);

  // An IDC CNT does not list makes a new record under the next IDC, not that one.
  EXPECT_EQ(nist::InsertType10RecordField(9, -1, "SRC", "AGENCY"), 4);
  ExpectAppended(TaggedRecord(10, {{2, "4"}, {4, "AGENCY"}}), 10, 4);
  // A listed one is changed in place.
  EXPECT_EQ(nist::InsertType10RecordField(4, 4, nullptr, "B"), 4);
  ExpectAppended(TaggedRecord(10, {{2, "4"}, {4, "B"}}), 10, 4);
}

TEST_F(TaggedWriterTest, NewRecordIdcBelowTenTakesALeadingZeroUnderTheSetting) {
  Open(TransactionBuilder());
  nist::Store().type1_record_1_01_IDC_double_digit = 1;
  const nist::EditResult r = nist::InsertTaggedRecordField(11, -1, 3, "", "");
  // The first record of a transaction gets IDC 0: a success all the same.
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, 0);
  ExpectAppended("11.001:28" + kGS + "11.002:00" + kGS + "11.003:" + kFS, 11, 0);
}

// A refused new record leaves no CNT entry, no bytes and no template behind.
TEST_F(TaggedWriterTest, RefusedNewRecordChangesNothing) {
  Open(UpToIdc2().Tagged(10, 1, {{3, "FACE"}}));
  const std::string before = Bytes();
  const nist::NistRecord* last = nist::Store().List(10).back().get();
  struct Case {
    int field;
    const char* mnemonic;
    const char* value;
    std::string message;
  };
  const std::string invalid = "Error: Type-10 record with supplied record_field_number ";
  const std::string tail = " number is invalid.\nUnable to Insert Type10 Record";
  const Case cases[] = {
      {0, nullptr, "x", invalid + "0" + tail},          {1, nullptr, "x", invalid + "1" + tail},
      {2, nullptr, "x", invalid + "2" + tail},          {999, nullptr, "x", invalid + "999" + tail},
      {-2, nullptr, "x", invalid + "-2" + tail},        {-1, "Code", "x", invalid + "-1" + tail},
      {-1, "LEN", "x", invalid + "-1" + tail},          {-1, "IDC", "x", invalid + "-1" + tail},
      {-1, "NOPE", "x", "Error: Type-10 record with name NOPE was not found in NIST file.\nUnable to Insert Type10 Record"},
      {3, nullptr, "a\x1D" "b", "Error: Type-10 record field 3: the value contains a field or group separator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    messages.clear();
    EXPECT_EQ(nist::InsertType10RecordField(-1, c.field, c.mnemonic, c.value), 0);
    EXPECT_EQ(Bytes(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].substr(0, c.message.size()), c.message);
    EXPECT_EQ(nist::Store().current_record_object[static_cast<size_t>(nist::TypeSlot(10))], last);
  }
}

// A new record's data may be bytes of the transaction itself (another
// record's image): the record is the one a copy of them makes, and the
// rebuild's undo gives the previous bytes back.
TEST_F(TaggedWriterTest, NewRecordDataMayLieInTheTransaction) {
  const TransactionBuilder card = UpToIdc2().Tagged(14, 1, {{11, "NONE"}}, std::string(3000, 'q') + "end");
  Open(card);
  const std::string before = Bytes();
  const std::span<const uint8_t> own = nist::Store().List(14).front()->Data();
  const std::string copy(own.begin(), own.end());
  ASSERT_EQ(copy.size(), 3003u);
  ASSERT_TRUE(nist::PutBinaryData(14, -1, own.data(), static_cast<int64_t>(own.size()), "NONE", -1, 5, 6).ok());
  const std::string from_view = Bytes();
  EXPECT_EQ(from_view.substr(from_view.size() - copy.size() - 1), copy + kFS);
  ASSERT_TRUE(nist::RevertLastRebuild());
  EXPECT_EQ(Bytes(), before);

  Open(card);
  const auto* bytes = reinterpret_cast<const uint8_t*>(copy.data());
  ASSERT_TRUE(nist::PutBinaryData(14, -1, bytes, static_cast<int64_t>(copy.size()), "NONE", -1, 5, 6).ok());
  EXPECT_EQ(Bytes(), from_view);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// Minutiae records take the IDC of the image record they belong to.
TEST_F(TaggedWriterTest, NewType9RecordLinksToItsImageRecord) {
  Open(UpToIdc2().Tagged(14, 7, {{3, "x"}}, std::string("img")));
  const std::string before = Bytes();
  EXPECT_EQ(nist::InsertType9RecordField(5, 3, nullptr, "x"), 0);
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(messages.back().substr(0, 67), "Error: Type-4 or Type-9 or Type-13 or Type-14 or Type-15 or Type-19");
  const nist::EditResult r = nist::SetRecordField(9, 7, 3, "", "2");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, 7);
  ExpectAppended(TaggedRecord(9, {{2, "7"}, {3, "2"}}), 9, 7);
  // Set-field requests of Type-9 reach the field insert of the listed record.
  ASSERT_TRUE(nist::SetRecordField(9, 7, -1, "IMP", "1").ok());
  ExpectAppended(TaggedRecord(9, {{2, "7"}, {3, "1"}}), 9, 7);
}

// The Part's worked examples: a face record with 1000 data bytes is 1120
// bytes long; a Type-11 record without data is 43.
TEST_F(TaggedWriterTest, WritesTheImageSkeletons) {
  Open(UpToIdc2());
  const std::string data(1000, 'd');
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  EXPECT_EQ(nist::PutType10BinaryData(-1, bytes, 1000, "JPEGB", 480, 600), 3);
  const std::vector<Field> head = {{2, "3"}, {3, ""}, {4, ""}, {5, ""}, {6, "480"}, {7, "600"},
                                   {8, ""},  {9, ""}, {10, ""}, {11, "JPEGB"}, {12, ""}};
  const std::string face = TaggedRecord(10, head, data);
  EXPECT_EQ(face.size(), 1120u);
  ExpectAppended(face, 10, 3);

  EXPECT_EQ(nist::PutType11BinaryData(8, nullptr, 0, "", 0, 0), 4);
  const std::string voice = "11.001:43" + kGS + "11.002:4" + kGS + "11.003:" + kGS + "11.004:" + kGS + "11.005:" + kFS;
  ExpectAppended(voice, 11, 4);

  // Without data, shape A keeps HLL, VLL and the label and ends with field 12;
  // a count without bytes writes none. Data of no bytes leave field 999 empty.
  EXPECT_EQ(nist::PutType13BinaryData(8, nullptr, 77, "WSQ20", 5, 6), 5);
  ExpectAppended(TaggedRecord(13, {{2, "5"}, {3, ""}, {4, ""}, {5, ""}, {6, "5"}, {7, "6"}, {8, ""}, {9, ""},
                                   {10, ""}, {11, "WSQ20"}, {12, ""}}),
                 13, 5);
  EXPECT_EQ(nist::PutType17BinaryData(-1, bytes, 0, "NONE", -1, 2), 6);
  EXPECT_EQ(Bytes().substr(Bytes().size() - 9), kGS + "17.999:" + kFS);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// IDC -1 without data makes an empty record through the field insert.
TEST_F(TaggedWriterTest, EmptyRecordsOfEveryKind) {
  Open(UpToIdc2());
  EXPECT_EQ(nist::PutType10BinaryData(-1, nullptr, 0, "JPEGB", 1, 1), 3);
  ExpectAppended(TaggedRecord(10, {{2, "3"}, {994, ""}}), 10, 3);
  EXPECT_EQ(nist::PutType99BinaryData(-1, nullptr, 0, nullptr, 0, 0), 4);
  ExpectAppended(TaggedRecord(99, {{2, "4"}, {3, ""}}), 99, 4);
  for (int type : {9, 18, 98}) {
    SCOPED_TRACE(type);
    const nist::EditResult r = nist::PutTaggedBinaryData(type, -1, nullptr, 0, "", 0, 0);
    ASSERT_TRUE(r.ok());
    ExpectAppended(TaggedRecord(type, {{2, std::to_string(r.value)}, {3, ""}}), type, r.value);
    // The set-field dispatch creates them too.
    const nist::EditResult set = nist::SetRecordField(type, -1, 3, "", "x");
    ASSERT_TRUE(set.ok());
    ExpectAppended(TaggedRecord(type, {{2, std::to_string(set.value)}, {3, "x"}}), type, set.value);
  }
}

// Replacing keeps the record's place, CNT entry and the fields the image
// does not give; what follows it moves up.
TEST_F(TaggedWriterTest, ReplacesAListedRecordInPlace) {
  const std::string old_data(4000, 'o');
  Open(UpToIdc2().Tagged(10, 1, {{3, "FACE"}, {40, "SMT"}}, old_data).Tagged(14, 5, {{3, "x"}}, std::string("fp")));
  const std::string before = Bytes();
  const std::string after = TaggedRecord(14, {{2, "5"}, {3, "x"}}, std::string("fp"));
  const std::string cnt = nist::Store().type1_cnt;
  const size_t old_size = TaggedRecord(10, {{2, "1"}, {3, "FACE"}, {40, "SMT"}}, old_data).size();

  const std::string new_data(3000, 'n');
  EXPECT_EQ(nist::PutType10BinaryData(1, reinterpret_cast<const uint8_t*>(new_data.data()), 3000, "PNG", 9, 8), 1);
  const std::string record =
      TaggedRecord(10, {{2, "1"}, {3, "FACE"}, {6, "9"}, {7, "8"}, {11, "PNG"}, {40, "SMT"}}, new_data);
  EXPECT_EQ(Bytes(), before.substr(0, before.size() - after.size() - old_size) + record + after);
  EXPECT_EQ(nist::Store().type1_cnt, cnt);
  EXPECT_EQ(nist::Store().List(10).at(0)->field_table.Value(40), "SMT");
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// A replaced print takes from its new image the data, the line lengths, the
// compression and the bits per pixel, and the density where the image states
// one (a WSQ stream's NISTCOM PPI); its impression, agency, date, finger
// position and, without a stated density, its scale stay.
TEST_F(TaggedWriterTest, ReplacedPrintKeepsWhatTheImageDoesNotGive) {
  const std::vector<Field> print = {{2, "1"},  {3, "1"},  {4, "AGENCY"}, {5, "20200101"}, {6, "10"},
                                    {7, "10"}, {8, "2"},  {9, "197"},    {10, "197"},     {11, "NONE"},
                                    {12, "16"}, {13, "3"}, {20, "1"}};
  auto with = [&](std::vector<std::pair<int, std::string>> changes) {
    std::vector<Field> fields = print;
    for (const auto& [number, value] : changes)
      for (Field& f : fields)
        if (f.number == number) f.value = value;
    return fields;
  };
  const std::vector<uint8_t> grey = fixture::RidgeImage(64, 48);
  std::vector<uint8_t> wsq;
  ASSERT_EQ(codec::wsq_encode_buffer(grey, 64, 48, 0.75, 500, "", wsq), 1);
  std::vector<uint8_t> png;
  ASSERT_TRUE(codec::encode_png_memory(grey.data(), 64, 48, 1, png));
  struct Case {
    const char* label;
    const std::vector<uint8_t>& data;
    std::vector<Field> fields;
  };
  const Case cases[] = {
      {"WSQ20", wsq, with({{6, "64"}, {7, "48"}, {8, "1"}, {9, "500"}, {10, "500"}, {11, "WSQ20"}, {12, "8"}})},
      {"PNG", png, with({{6, "64"}, {7, "48"}, {11, "PNG"}, {12, "8"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string old_record = TaggedRecord(14, print, std::string("old"));
    Open(UpToIdc2().Raw(14, 1, old_record));
    const std::string before = Bytes();
    const nist::EditResult r =
        nist::PutBinaryData(14, 1, c.data.data(), static_cast<int64_t>(c.data.size()), c.label, -1, 0, 0);
    ASSERT_TRUE(r.ok()) << nist::Store().last_error;
    EXPECT_EQ(Bytes(), before.substr(0, before.size() - old_record.size()) +
                           TaggedRecord(14, c.fields, Text(c.data)));
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

// A replaced image sets what the new one states (line lengths, compression,
// bits per pixel, colour space, scales, file type), keeps what it does not
// state (a colour space of the image's kind among them) and what describes
// the subject and the capture, and drops only what was measured from the old
// image (segment and feature positions, quality scores, scanned scales,
// hash) and an external file reference, naming exactly those. Types whose
// fields 6, 7 and 11 mean something else keep them. A new record takes the
// same from its image beside the empty fields the user fills. The values
// stated are those libpng and libjpeg read from the images.
TEST_F(TaggedWriterTest, ReplacedImageSetsWhatTheNewOneGivesAndDropsOnlyTheRest) {
  const int w = 40, h = 30;
  const std::vector<uint8_t> grey = fixture::RidgeImage(w, h);
  std::vector<uint8_t> rgb;
  for (uint8_t v : grey) rgb.insert(rgb.end(), {v, static_cast<uint8_t>(255 - v), 9});
  std::vector<uint8_t> grey_png, colour_jpeg, wsq;
  ASSERT_TRUE(codec::encode_png_memory(grey.data(), w, h, 1, grey_png));
  ASSERT_TRUE(codec::encode_jpeg_memory(rgb.data(), w, h, 3, 90, colour_jpeg));
  ASSERT_EQ(codec::wsq_encode_buffer(grey, w, h, 0.75, 500, "", wsq), 1);  // its NISTCOM comment states 500 ppi
  const std::vector<uint8_t> raw = {1, 2, 3, 4};
  const std::vector<uint8_t> dense_png = fixture::PngWithDensity(grey, w, h, 1, 500);
  const std::vector<uint8_t> dense_jpeg = fixture::JpegWithDensity(rgb, w, h, 3, 500);
  const fixture::LibraryHeader png = fixture::PngHeaderByLibpng(dense_png);
  const fixture::LibraryHeader jpeg = fixture::JpegHeaderByLibjpeg(dense_jpeg);
  ASSERT_EQ(png.ppi, 500);
  ASSERT_EQ(jpeg.ppi, 500);
  const std::string png_ppi = std::to_string(png.ppi), png_bpx = std::to_string(png.bits_per_pixel);
  const std::string jpeg_ppi = std::to_string(jpeg.ppi), jpeg_bpx = std::to_string(jpeg.bits_per_pixel);
  const std::string size_w = std::to_string(png.width), size_h = std::to_string(png.height);
  struct Case {
    int type;
    const std::vector<uint8_t>& image;
    const char* label;
    std::vector<Field> old_fields;  // besides IDC
    std::vector<Field> set;         // from the image
    std::vector<int> dropped;
    const char* named;  // the measured fields named, "" for none
    bool reference = false;  // the message names the external file reference
    bool fresh = false;      // a new record
  };
  const Case cases[] = {
      {14, grey_png, "PNG",
       {{3, "1"}, {4, "AGENCY"}, {5, "20200101"}, {12, "16"}, {13, "3"}, {20, "note"}, {21, "2" + fixture::kUS + "1"},
        {22, "2"}, {23, "3"}, {24, "4"}, {25, "5"}, {200, "mine"}, {996, "abc"}},
       {{6, "40"}, {7, "30"}, {11, "PNG"}, {12, "8"}},
       {21, 22, 23, 24, 25, 996},
       "14.021 (SEG) 14.022 (NQM) 14.023 (SQM) 14.024 (FQM) 14.025 (ASEG) 14.996 (HAS)"},
      // Raw data states no depth: the record's own stays.
      {14, raw, "NONE", {{3, "1"}, {12, "8"}, {13, "3"}, {22, "2"}}, {{6, "2"}, {7, "2"}, {11, "NONE"}}, {22},
       "14.022 (NQM)"},
      {13, grey_png, "PNG", {{3, "4"}, {12, "16"}, {24, "50"}}, {{6, "40"}, {7, "30"}, {11, "PNG"}, {12, "8"}}, {24},
       "13.024 (LQM)"},
      {15, grey_png, "PNG", {{3, "0"}, {12, "16"}, {13, "21"}}, {{6, "40"}, {7, "30"}, {11, "PNG"}, {12, "8"}}, {}, ""},
      {19, grey_png, "PNG", {{12, "16"}, {13, "60"}, {24, "7"}}, {{6, "40"}, {7, "30"}, {11, "PNG"}, {12, "8"}}, {24},
       "19.024 (FQM)"},
      {10, colour_jpeg, "JPEGB", {{3, "FACE"}, {12, "GRAY"}, {14, "1"}, {24, "50"}, {40, "SMT"}},
       {{6, "40"}, {7, "30"}, {11, "JPEGB"}, {12, "YCC"}}, {14, 24}, "10.014 (FIP) 10.024 (SQS)"},
      // A colour space of the image's kind stays.
      {10, colour_jpeg, "JPEGB", {{3, "FACE"}, {12, "SRGB"}}, {{11, "JPEGB"}, {12, "SRGB"}}, {}, ""},
      {16, grey_png, "PNG", {{3, "U"}, {12, "24"}, {13, "RGB"}, {24, "3"}},
       {{6, "40"}, {7, "30"}, {11, "PNG"}, {12, "8"}, {13, "GRAY"}}, {24}, "16.024 (UQS)"},
      {17, colour_jpeg, "JPEGB", {{3, "1"}, {12, "8"}, {13, "GRAY"}, {21, "note"}, {26, "200"}, {33, "1"}},
       {{6, "40"}, {7, "30"}, {11, "JPEGB"}, {12, "24"}, {13, "YCC"}}, {26, 33}, "17.026 (IRD) 17.033 (IPB)"},
      {20, grey_png, "PNG", {{3, "S"}, {12, "24"}, {13, "RGB"}, {16, "1"}},
       {{6, "40"}, {7, "30"}, {11, "PNG"}, {12, "8"}, {13, "GRAY"}}, {16}, "20.016 (SEG)"},
      {21, grey_png, "PNG", {{3, "1"}, {6, "device"}, {16, "1"}}, {}, {16}, "21.016 (SEG)"},
      {11, grey_png, "PNG", {{3, "1"}, {6, "c"}, {7, "d"}, {11, "12"}}, {}, {}, ""},
      // Data in place of an external file: the reference goes, the file
      // type follows the data and the decoding instructions stay.
      {20, grey_png, "PNG", {{3, "S"}, {15, "DAT" + fixture::kUS + "raw"}, {16, "1"}, {994, "old.dat"}},
       {{12, "8"}, {13, "GRAY"}, {15, "PNG" + fixture::kUS + "raw"}}, {16, 994}, "20.016 (SEG)", true},
      {21, grey_png, "PNG", {{3, "1"}, {15, "DAT"}, {994, "ctx.dat"}}, {{15, "PNG"}}, {994}, "", true},
      {14, grey_png, "PNG", {{3, "1"}, {994, ""}}, {{11, "PNG"}}, {994}, ""},  // an empty one goes unnamed
      // New records: the fields the user fills empty, the rest from the image.
      {14, dense_png, "PNG", {},
       {{6, size_w}, {7, size_h}, {8, "1"}, {9, png_ppi}, {10, png_ppi}, {11, "PNG"}, {12, png_bpx}}, {}, "", false, true},
      {13, wsq, "WSQ20", {}, {{6, "40"}, {7, "30"}, {8, "1"}, {9, "500"}, {10, "500"}, {11, "WSQ20"}, {12, "8"}}, {},
       "", false, true},
      {10, dense_jpeg, "JPEGB", {},
       {{6, size_w}, {7, size_h}, {8, "1"}, {9, jpeg_ppi}, {10, jpeg_ppi}, {11, "JPEGB"}, {12, jpeg.color}}, {}, "",
       false, true},
      {17, dense_jpeg, "JPEGB", {},
       {{6, size_w}, {7, size_h}, {8, "1"}, {9, jpeg_ppi}, {10, jpeg_ppi}, {11, "JPEGB"}, {12, jpeg_bpx},
        {13, jpeg.color}}, {}, "", false, true},
      {20, dense_png, "PNG", {},
       {{6, size_w}, {7, size_h}, {8, "1"}, {9, png_ppi}, {10, png_ppi}, {11, "PNG"}, {12, png_bpx}, {13, png.color},
        {15, "PNG"}}, {}, "", false, true},
      // Fields 6, 7 and 11 that mean something else stay empty.
      {21, dense_png, "PNG", {}, {{15, "PNG"}}, {}, "", false, true},
      {11, dense_png, "PNG", {}, {}, {}, "", false, true},
      {12, dense_png, "PNG", {}, {}, {}, "", false, true},
      {22, dense_jpeg, "JPEGB", {}, {}, {}, "", false, true},
      {99, dense_png, "PNG", {}, {}, {}, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.fresh ? " new" : " replaced") + " " + c.label);
    if (c.fresh) {
      Open(UpToIdc2());
      const nist::EditResult r = nist::PutBinaryData(c.type, -1, c.image.data(), static_cast<int64_t>(c.image.size()),
                                                     c.label, -1, 0, 0);
      ASSERT_TRUE(r.ok()) << nist::Store().last_error;
      std::vector<Field> fields = {{2, "3"}};
      for (int number = 3; number <= 12; ++number) fields.push_back({number, ""});
      for (const Field& f : c.set) {
        const auto at = std::find_if(fields.begin(), fields.end(), [&](const Field& g) { return g.number == f.number; });
        if (at != fields.end()) at->value = f.value;
        else fields.push_back(f);
      }
      ExpectAppended(TaggedRecord(c.type, fields, Text(c.image)), c.type, 3);
      EXPECT_TRUE(messages.empty()) << messages.front();
      continue;
    }
    std::vector<Field> fields = {{2, "1"}};
    fields.insert(fields.end(), c.old_fields.begin(), c.old_fields.end());
    Open(UpToIdc2().Raw(c.type, 1, TaggedRecord(c.type, fields, std::string("old"))));
    const nist::EditResult r = nist::PutBinaryData(c.type, 1, c.image.data(), static_cast<int64_t>(c.image.size()),
                                                   c.label, -1, 2, 2);
    ASSERT_TRUE(r.ok()) << nist::Store().last_error;
    const nist::NistRecord& record = *nist::Store().List(c.type).at(0);
    for (const Field& f : c.old_fields) {
      const bool dropped = std::find(c.dropped.begin(), c.dropped.end(), f.number) != c.dropped.end();
      const bool set = std::any_of(c.set.begin(), c.set.end(), [&](const Field& s) { return s.number == f.number; });
      if (!set) {
        EXPECT_EQ(record.field_table.Value(f.number), dropped ? "" : f.value) << f.number;
      }
    }
    for (const Field& f : c.set) EXPECT_EQ(record.field_table.Value(f.number), f.value) << f.number;
    EXPECT_EQ(record.Data().size(), c.image.size());
    std::string named;
    if (*c.named) named = std::string(" the new image leaves out the fields measured from the old one: ") + c.named;
    if (c.reference)
      named += std::string(*c.named ? ";" : "") + " the data it now holds replace the external file reference " +
               std::to_string(c.type) + ".994 (EFR)";
    if (!named.empty()) {
      EXPECT_EQ(messages, std::vector<std::string>{"Type-" + std::to_string(c.type) + " record with IDC = 1:" + named + "."});
    } else {
      EXPECT_TRUE(messages.empty()) << messages.front();
    }
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

// Each listed field is the catalogue's field of that mnemonic, in increasing
// order, and none is one the record is known by or the writer sets.
TEST(MeasuredFields, AgreeWithTheFieldCatalogues) {
  for (int type : {10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 99}) {
    SCOPED_TRACE(type);
    const nist::FieldCatalogue* catalogue = nist::TaggedFieldCatalogue(type);
    ASSERT_NE(catalogue, nullptr);
    const auto fields = nist::MeasuredFieldsOf(type);
    EXPECT_FALSE(fields.empty());
    int previous = 0;
    for (const nist::MeasuredField& f : fields) {
      EXPECT_GT(f.field, previous);
      previous = f.field;
      EXPECT_EQ(catalogue->Code(f.field), f.code) << f.field;
      EXPECT_TRUE(f.field > 11 && f.field < 999) << f.field;
      for (std::string_view described : {"IDC", "IMP", "SRC", "FGP", "COM", "SAN", "ANN", "DUI", "MMS"})
        EXPECT_NE(f.code, described);
    }
  }
  EXPECT_TRUE(nist::MeasuredFieldsOf(9).empty());
  EXPECT_TRUE(nist::MeasuredFieldsOf(18).empty());
}

TEST_F(TaggedWriterTest, WriterRefusalsLeaveTheBytesIdentical) {
  // CNT lists Type-10 IDC 5, but the record says 6.
  Open(UpToIdc2().Raw(10, 5, TaggedRecord(10, {{2, "6"}}, std::string("img"))));
  const std::string before = Bytes();
  const uint8_t data[3] = {1, 2, 3};
  struct Case {
    int type, idc;
    const uint8_t* data;
    int64_t count;
    const char* label;
    std::string message;
  };
  const Case cases[] = {
      {10, 5, data, 3, "PNG", "Error: Type-10 record with supplied IDC (Image Designation Character) = 5 was not found in NIST file.\nUnable to Read Type-10 Record"},
      {10, -1, data, -1, "PNG", "Error: Type-10 binary data with a negative byte count (-1)."},
      {10, -1, data, 3, "P\x1CNG", "Error: Type-10 record field 11: the value contains a field or group separator"},
      {18, -1, data, 3, "", "Error: Type-18 records cannot be given binary data or an IDC here"},
      {98, 4, nullptr, 0, "", "Error: Type-98 records cannot be given binary data or an IDC here"},
      {9, -1, data, 3, "", "Error: Type-9 records cannot be given binary data or an IDC here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    messages.clear();
    EXPECT_FALSE(nist::PutTaggedBinaryData(c.type, c.idc, c.data, c.count, c.label, 1, 1).ok());
    EXPECT_EQ(Bytes(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].substr(0, c.message.size()), c.message);
  }
}

// A face (PNG, written by libpng) and a print (WSQ) made into records: the
// reader gives back the header fields and the exact data bytes, and the
// decoders the pixels.
TEST_F(TaggedWriterTest, FaceAndPrintRecordsFromGeneratedImages) {
  Open(UpToIdc2());
  const int w = 96, h = 120;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<uint8_t>(x * 2 + y * c);
  std::vector<uint8_t> png;
  ASSERT_TRUE(codec::encode_png_memory(rgb.data(), w, h, 3, png));
  const std::vector<uint8_t> grey = fixture::RidgeImage(256, 300);
  std::vector<uint8_t> wsq;
  ASSERT_EQ(codec::wsq_encode_buffer(grey, 256, 300, 0.75, 500, "", wsq), 1);

  const int face_idc = nist::PutType10BinaryData(-1, png.data(), static_cast<int64_t>(png.size()), "PNG", w, h);
  const int print_idc = nist::PutType14BinaryData(-1, wsq.data(), static_cast<int64_t>(wsq.size()), "WSQ20", 256, 300);
  ASSERT_EQ(face_idc, 3);
  ASSERT_EQ(print_idc, 4);
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  // Set a field of each afterwards: the data stays as written.
  ASSERT_EQ(nist::SetType10RecordField(face_idc, -1, "IMT", "FACE"), 1);
  ASSERT_EQ(nist::SetType14RecordField(print_idc, 13, nullptr, "1"), 1);
  EXPECT_TRUE(fixture::StoreFramingIsSound());

  EXPECT_STREQ(nist::GetFieldValue(10, face_idc, -1, "IMT"), "FACE");
  EXPECT_STREQ(nist::GetFieldValue(10, face_idc, 6, nullptr), std::to_string(w).c_str());
  EXPECT_STREQ(nist::GetFieldValue(10, face_idc, -1, "CGA"), "PNG");
  EXPECT_STREQ(nist::GetFieldValue(14, print_idc, -1, "VLL"), "300");
  const nist::NistRecord& face = *nist::Store().List(10).at(0);
  const nist::NistRecord& print = *nist::Store().List(14).at(0);
  ASSERT_EQ(Text(std::vector<uint8_t>(face.Data().begin(), face.Data().end())), Text(png));
  ASSERT_EQ(Text(std::vector<uint8_t>(print.Data().begin(), print.Data().end())), Text(wsq));

  codec::DecodedImage decoded;
  ASSERT_TRUE(codec::decode_png_memory(face.Data(), decoded));
  EXPECT_EQ(decoded.width, w);
  EXPECT_EQ(decoded.height, h);
  EXPECT_EQ(decoded.pixels, rgb);
  std::vector<uint8_t> pixels;
  int dw = 0, dh = 0, ppi = 0;
  std::optional<std::string> comment;
  ASSERT_EQ(codec::wsq_decode_buffer(print.Data(), pixels, dw, dh, ppi, comment), 1);
  ASSERT_EQ(dw, 256);
  ASSERT_EQ(dh, 300);
  double error = 0;
  for (size_t i = 0; i < pixels.size(); ++i) error += std::abs(int{pixels[i]} - int{grey[i]});
  EXPECT_LT(error / static_cast<double>(pixels.size()), 8.0);
}

}  // namespace
