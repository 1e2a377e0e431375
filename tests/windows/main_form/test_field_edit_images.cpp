// Field edits on the image pages: an edit of a field the decode does not read
// keeps every decoded image (the hands view is laid out again from them); an
// edit of the compression, the line lengths or the image itself decodes the
// type again and the pages show the new picture.
//
// Every decoded bitmap is replaced by a marker after the open: a marker that
// survives an edit proves no decode ran, one that is gone proves one did.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <functional>
#include <string>

#include "display/minutiae_overlay.h"
#include "display/qt_image.h"
#include "record_layer/catalogues/code_tables.h"
#include "record_layer/field_table.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/record_slots.h"
#include "record_layer/store.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/window_test_support.h"
#include "windows/common/field_table_model.h"
#include "windows/main_form/pellomar_main_form.h"

namespace {

using fixture::FingerprintHeader;
using fixture::FixedRecord;

// 4 x 2 grey pixels.
const std::string kPixels = "\x10\x20\x30\x40\x50\x60\x70\x80";

// Tagged image record fields of Types 13 to 15 (the same numbers in each).
constexpr int kSrc = 4, kHll = 6, kVll = 7, kThps = 9, kCga = 11, kBpx = 12;

class FieldEditImagesTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    fixture::TransactionBuilder b;
    // Type-4: IDC 1 finger 1 and IDC 2 finger 7 uncompressed, 4 x 2.
    b.Raw(4, 1, FixedRecord(FingerprintHeader(1, 0, {1}, 1, 4, 2, 0), kPixels));
    b.Raw(4, 2, FixedRecord(FingerprintHeader(2, 1, {7}, 1, 4, 2, 0), kPixels));
    b.Raw(3, 3, FixedRecord(FingerprintHeader(3, 0, {2}, 0, 4, 2, 0), kPixels));
    // Types 13, 14, 15: two uncompressed 4 x 2 records each.
    for (int type : {13, 14, 15})
      for (int idc : {10, 11})
        b.Tagged(type, idc,
                 {{3, "0"}, {kSrc, "SOURCE"}, {5, "20240101"}, {kHll, "4"}, {kVll, "2"}, {8, "1"}, {kThps, "500"},
                  {10, "500"}, {kCga, "NONE"}, {kBpx, "8"}, {13, "1"}},
                 kPixels);
    path_ = dir_.File("images.an2");
    fixture::WriteFile(path_, b.BuildString());
  }

  // A fresh window with the transaction open and every bitmap of the image
  // types replaced by the marker.
  void Open() {
    form_ = std::make_unique<TMainNISTForm>();
    form_->FileOpen1Accept(QString::fromStdString(path_));
    ASSERT_EQ(S().List(4).size(), 2u);
    for (int type : {3, 4, 13, 14, 15}) {
      ASSERT_TRUE(S().images_created[static_cast<size_t>(nist::TypeSlot(type))]) << type;
      for (auto& record : S().List(type)) {
        ASSERT_EQ(record->bitmap.width, 4);  // decoded by the open
        record->bitmap = Marker();
      }
    }
    ui_->messages.clear();
  }

  static nist::RecordImage Marker() {
    nist::RecordImage marker;
    marker.format = nist::RecordImage::Format::Grey8;
    marker.width = marker.height = 3;
    marker.pixels.assign(9, 7);
    return marker;
  }
  static bool IsMarker(const nist::RecordImage& image) {
    return image.width == 3 && image.height == 3 && image.pixels == std::vector<uint8_t>(9, 7);
  }
  static bool ShowsMarker(const QLabel* label) {
    const QImage image = label->pixmap().toImage();
    return image.size() == QSize(3, 3) && image.pixelColor(1, 1) == QColor(7, 7, 7);
  }

  const nist::NistRecord& Record(int type, int idc) {
    for (const auto& record : S().List(type))
      if (record->IDC == std::to_string(idc)) return *record;
    ADD_FAILURE() << "no Type-" << type << " record " << idc;
    return *S().List(type).front();
  }
  QString Value(int type, int row) { return form_->GridModel(type)->CellText(nist::kValueColumn, row); }
  void Edit(int type, int idc, int field, const std::string& mnemonic, const std::string& value) {
    ASSERT_TRUE(form_->SetRecordFieldAndRefresh(type, idc, field, mnemonic, value).ok());
  }

  wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
  std::string path_;
  std::unique_ptr<TMainNISTForm> form_;
};

TEST_F(FieldEditImagesTest, AFieldTheDecodeDoesNotReadKeepsEveryDecodedImage) {
  struct Row {
    const char* name;
    int type, idc;
    std::function<void(TMainNISTForm&)> edit;
    std::function<void(TMainNISTForm&)> shown;  // the page shows the edit
  };
  auto tagged_rows = [&](int type) {
    return std::vector<Row>{
        {"SRC", type, 11, [=, this](TMainNISTForm&) { Edit(type, 11, kSrc, "", "EDITED"); },
         [=, this](TMainNISTForm&) { EXPECT_EQ(Value(type, kSrc), QStringLiteral("EDITED")); }},
        {"THPS", type, 11, [=, this](TMainNISTForm&) { Edit(type, 11, kThps, "", "1000"); },
         [=, this](TMainNISTForm&) { EXPECT_EQ(Value(type, kThps), QStringLiteral("1000")); }},
        {"BPX", type, 10, [=, this](TMainNISTForm&) { Edit(type, 10, kBpx, "", "16"); },
         [=, this](TMainNISTForm&) { EXPECT_EQ(Value(type, kBpx), QStringLiteral("16")); }},
    };
  };
  const std::string rolled = nist::ImpressionTypeName("1");
  std::vector<Row> rows = {
      // The impression type is a caption of the hands view only.
      {"IMP", 4, 1, [&](TMainNISTForm&) { Edit(4, 1, 3, "", "1"); },
       [&](TMainNISTForm& f) {
         EXPECT_TRUE(f.FingerLabel(4, 1)->text().contains(QString::fromStdString(rolled)));
         EXPECT_EQ(Value(4, 3), QStringLiteral("1"));
       }},
      // A finger position moves the print to another slot at once.
      {"FGP1", 4, 2, [&](TMainNISTForm&) { Edit(4, 2, -1, "FGP1", "9"); },
       [&](TMainNISTForm& f) {
         EXPECT_EQ(f.FingerSlotRecord(4, 7), -1);
         EXPECT_EQ(f.FingerSlotRecord(4, 9), 1);
         EXPECT_TRUE(ShowsMarker(f.FingerImage(4, 9)));
         EXPECT_EQ(f.FingerImage(4, 7)->pixmap().toImage().pixelColor(1, 1), QColor(0, 128, 0));
       }},
      // The fingerprint dialog's setter: every header field written, only the position differs.
      {"header, new position", 3, 3,
       [&](TMainNISTForm& f) { ASSERT_TRUE(f.SetFingerprintRecordFields(3, 3, 0, 5, 255, 255, 255, 255, 255, 1, 4, 2, 0).ok()); },
       [&](TMainNISTForm& f) {
         EXPECT_EQ(f.FingerSlotRecord(3, 2), -1);
         EXPECT_EQ(f.FingerSlotRecord(3, 5), 0);
         EXPECT_TRUE(ShowsMarker(f.FingerImage(3, 5)));
       }},
  };
  for (int type : {13, 14, 15})
    for (Row& r : tagged_rows(type)) rows.push_back(std::move(r));

  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "Type-" << r.type << " " << r.name);
    Open();
    r.edit(*form_);
    EXPECT_TRUE(ui_->messages.empty());
    for (const auto& record : S().List(r.type)) EXPECT_TRUE(IsMarker(record->bitmap)) << "IDC " << record->IDC;
    // The edited record is selected, its picture the one kept.
    EXPECT_EQ(form_->ListBox(r.type)->currentItem()->text(), QString::number(r.idc));
    EXPECT_TRUE(ShowsMarker(form_->PageImageLabel(r.type)));
    r.shown(*form_);
    if (nist::HasHandsView(r.type)) {
      // The hands view is drawn from the kept images.
      for (int slot = 1; slot <= 14; ++slot) {
        if (form_->FingerSlotRecord(r.type, slot) >= 0) {
          EXPECT_TRUE(ShowsMarker(form_->FingerImage(r.type, slot))) << slot;
        }
      }
    }
  }
}

TEST_F(FieldEditImagesTest, AFieldTheDecodeReadsDecodesTheImageAgain) {
  struct Row {
    const char* name;
    int type, idc, field;
    const char* mnemonic;
    const char* value;
    QSize decoded;  // of the edited record; empty when the data no longer decodes
  };
  std::vector<Row> rows = {
      {"HLL", 4, 1, 6, "", "2", QSize(2, 2)},
      {"VLL", 4, 2, 7, "", "1", QSize(4, 1)},
      {"GCA", 4, 1, 8, "", "5", QSize()},  // JPEG 2000: the bytes are none
      {"HLL", 3, 3, -1, "HLL", "2", QSize(2, 2)},
  };
  for (int type : {13, 14, 15}) {
    rows.push_back({"HLL", type, 10, kHll, "", "2", QSize(2, 2)});
    rows.push_back({"VLL", type, 11, kVll, "", "1", QSize(4, 1)});
    rows.push_back({"CGA", type, 11, kCga, "", "JP2", QSize()});
  }
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "Type-" << r.type << " " << r.name);
    Open();
    Edit(r.type, r.idc, r.field, r.mnemonic, r.value);
    const nist::RecordImage& bitmap = Record(r.type, r.idc).bitmap;
    EXPECT_FALSE(IsMarker(bitmap));
    EXPECT_EQ(QSize(bitmap.width, bitmap.height), r.decoded.isValid() ? r.decoded : QSize(0, 0));
    if (r.decoded.isValid()) {
      EXPECT_EQ(bitmap.pixels[0], 0x10);
    }
    // The page and, on a fingerprint page, the finger show the new picture.
    EXPECT_EQ(form_->ListBox(r.type)->currentItem()->text(), QString::number(r.idc));
    EXPECT_EQ(form_->PageImageLabel(r.type)->pixmap().size(), r.decoded.isValid() ? r.decoded : QSize(0, 0));
    if (nist::HasHandsView(r.type)) {
      const int slot = static_cast<int>(nist::IntegerOr(Record(r.type, r.idc).Slot(nist::slot::t3to6::kFGP1), 0));
      if (r.decoded.isValid()) {
        EXPECT_EQ(form_->FingerImage(r.type, slot)->pixmap().size(), r.decoded);
      } else {
        EXPECT_FALSE(ShowsMarker(form_->FingerImage(r.type, slot)));
      }
    }
  }
}

TEST_F(FieldEditImagesTest, ANewImageForARecordDecodesIt) {
  Open();
  const std::string png = dir_.File("new.png");
  QImage picture(5, 3, QImage::Format_Grayscale8);
  picture.fill(QColor(90, 90, 90));
  ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
  const nist::EditResult result = form_->InsertRecordFromFile(14, 11, QString::fromStdString(png), 0, 0, 0);
  ASSERT_TRUE(result.ok());
  const nist::RecordImage& bitmap = Record(14, 11).bitmap;
  EXPECT_EQ(QSize(bitmap.width, bitmap.height), QSize(5, 3));
  EXPECT_EQ(form_->PageImageLabel(14)->pixmap().size(), QSize(5, 3));
  // The new image states its depth: the record keeps a BPX, and nothing
  // was dropped to tell the user of.
  EXPECT_EQ(Record(14, 11).field_table.Value(12), "8");
  EXPECT_TRUE(ui_->messages.empty()) << ui_->messages.front().text.toStdString();
}

// A Type-9 record draws its minutia over a copy of the Type-14 image of its
// IDC, placed by the image record's scales.
TEST_F(FieldEditImagesTest, TheMinutiaePageFollowsTheImageItDrawsOver) {
  const std::string us = fixture::kUS;
  const std::string mrc = "1" + us + "01000200090" + us + "60" + us + "A";
  fixture::WriteFile(path_, fixture::TransactionBuilder()
                                .Tagged(14, 20,
                                        {{3, "0"}, {kHll, "64"}, {kVll, "64"}, {8, "1"}, {kThps, "500"},
                                         {10, "500"}, {kCga, "NONE"}},
                                        std::string(64 * 64, '\x80'))
                                .Tagged(9, 20,
                                        {{3, "0"}, {4, "S"}, {5, "AFIS"}, {6, "1"}, {7, "T" + us + "AU"},
                                         {8, "01000200"}, {9, "03000400"}, {10, "1"}, {11, "1"}, {12, mrc}})
                                .BuildString());
  form_ = std::make_unique<TMainNISTForm>();
  form_->FileOpen1Accept(QString::fromStdString(path_));
  ASSERT_EQ(S().List(9).size(), 1u);
  ASSERT_EQ(S().List(9)[0]->bitmap.width, 64);
  // The Type-14 picture replaced by a marker of its size: a Type-9 drawn
  // again from it shows the marker, a decode of Type-14 would not.
  nist::RecordImage marker = Marker();
  marker.width = marker.height = 64;
  marker.pixels.assign(64 * 64, 7);
  S().List(14)[0]->bitmap = marker;
  ui_->messages.clear();
  auto drawn = [&](int density) {
    const nist::NistRecord& t9 = *S().List(9)[0];
    return display::FromQImage(display::DrawMinutiae(t9, display::ToQImage(marker), 1, density, 500,
                                                     t9.minutiae_table->RowCount()));
  };

  Edit(14, 20, kThps, "", "1000");  // the minutia moves; no image decodes
  EXPECT_TRUE(S().List(14)[0]->bitmap.pixels == marker.pixels);
  const nist::RecordImage& t9 = S().List(9)[0]->bitmap;
  EXPECT_TRUE(t9.pixels == drawn(1000).pixels);
  EXPECT_FALSE(t9.pixels == drawn(500).pixels);
  EXPECT_EQ(form_->PageImageLabel(9)->pixmap().toImage().pixelColor(0, 0), QColor(7, 7, 7));

  Edit(14, 20, kHll, "", "32");  // decoded again, and drawn over again
  EXPECT_EQ(S().List(14)[0]->bitmap.width, 32);
  EXPECT_EQ(S().List(9)[0]->bitmap.width, 32);
  EXPECT_EQ(form_->PageImageLabel(9)->pixmap().width(), 32);

  // The Type-9 record's own minutia moved.
  Edit(9, 20, 12, "", "1" + us + "02000200090" + us + "60" + us + "A");
  EXPECT_EQ(S().List(14)[0]->bitmap.width, 32);
  const nist::NistRecord& minutiae = *S().List(9)[0];
  EXPECT_TRUE(minutiae.bitmap.pixels ==
              display::FromQImage(display::DrawMinutiae(minutiae, display::ToQImage(S().List(14)[0]->bitmap), 1, 1000,
                                                        500, minutiae.minutiae_table->RowCount()))
                  .pixels);
  EXPECT_TRUE(ui_->messages.empty());
}

// Over a Type-4 print that states no resolution of its own, the marks are
// placed by the transaction's native scanning resolution.
TEST_F(FieldEditImagesTest, TheMinutiaeOverAFingerFollowTheScanningResolution) {
  const std::string us = fixture::kUS;
  fixture::WriteFile(
      path_, fixture::TransactionBuilder()
                 .Type1Fields({{2, "0502"}, {4, "TEST"}, {5, "20240101"}, {11, "19.69"}, {12, "19.69"}})
                 .Raw(4, 20, FixedRecord(FingerprintHeader(20, 0, {1}, 1, 64, 64, 0), std::string(64 * 64, '\x80')))
                 .Tagged(9, 20,
                         {{3, "0"}, {4, "S"}, {5, "AFIS"}, {6, "1"}, {7, "T" + us + "AU"}, {8, "01000200"},
                          {9, "03000400"}, {10, "1"}, {11, "1"}, {12, "1" + us + "01000200090" + us + "60" + us + "A"}})
                 .BuildString());
  form_ = std::make_unique<TMainNISTForm>();
  form_->FileOpen1Accept(QString::fromStdString(path_));
  ASSERT_EQ(S().List(9).size(), 1u);
  ui_->messages.clear();
  auto drawn = [&](int density) {
    const nist::NistRecord& t9 = *S().List(9)[0];
    return display::FromQImage(display::DrawMinutiae(t9, display::ToQImage(S().List(4)[0]->bitmap), 1, density,
                                                     density, t9.minutiae_table->RowCount()));
  };
  ASSERT_TRUE(S().List(9)[0]->bitmap.pixels == drawn(500).pixels);

  Edit(1, -1, 11, "", "39.37");
  EXPECT_TRUE(S().List(9)[0]->bitmap.pixels == drawn(1000).pixels);
  EXPECT_FALSE(S().List(9)[0]->bitmap.pixels == drawn(500).pixels);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(FieldEditImagesTest, AnXmlTransactionKeepsOrDecodesAlike) {
  form_ = std::make_unique<TMainNISTForm>();
  form_->MenuNewXMLencodingClick();
  const std::string png = dir_.File("print.png");
  QImage picture(5, 3, QImage::Format_Grayscale8);
  picture.fill(QColor(90, 90, 90));
  ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
  for (int n = 0; n < 2; ++n) ASSERT_TRUE(form_->InsertRecordFromFile(14, -1, QString::fromStdString(png), 0, 0, 0).ok());
  ASSERT_EQ(S().List(14).size(), 2u);
  const int idc = static_cast<int>(nist::IntegerOr(S().List(14)[1]->IDC, -1));
  for (auto& record : S().List(14)) record->bitmap = Marker();
  ui_->messages.clear();

  Edit(14, idc, kSrc, "", "EDITED");
  EXPECT_EQ(Value(14, kSrc), QStringLiteral("EDITED"));
  for (const auto& record : S().List(14)) EXPECT_TRUE(IsMarker(record->bitmap));
  EXPECT_TRUE(ShowsMarker(form_->PageImageLabel(14)));

  Edit(14, idc, -1, "HLL", "6");
  const nist::RecordImage& bitmap = Record(14, idc).bitmap;
  EXPECT_EQ(QSize(bitmap.width, bitmap.height), QSize(5, 3));  // the picture states its own size
  EXPECT_EQ(form_->PageImageLabel(14)->pixmap().size(), QSize(5, 3));
  EXPECT_TRUE(ui_->messages.empty());
}

}  // namespace
