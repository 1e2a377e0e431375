// The main window's editing operations: an edit refills the page, keeps the
// record selected and marks the caption; a refusal or an exception changes
// nothing and gives the controls back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <functional>
#include <stdexcept>

#include "record_layer/query_messages.h"
#include "record_layer/record_deletion.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/traditional/edit_messages.h"
#include "support/framing_oracle.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/window_test_support.h"
#include "windows/common/field_table_model.h"
#include "windows/main_form/main_form_texts.h"
#include "windows/main_form/pellomar_main_form.h"

namespace {

using nist::EditStatus;

// An error sink whose first report throws, as a failing dialog might; the
// reports after it are kept.
class FirstReportThrows {
 public:
  bool thrown = false;
  std::vector<std::string> reported;

 private:
  fixture::ErrorSinkScope sink_{[this](const std::string& message) {
    if (!thrown) {
      thrown = true;
      throw std::runtime_error("dialog failed");
    }
    reported.push_back(message);
  }};
};

class MainFormEditingTest : public fixture::StoreTest {
 protected:
  void SetUp() override {
    Init();
    const std::string path = dir_.File("cards.an2");
    fixture::WriteFile(path, fixture::TransactionBuilder()
                                 .Tagged(2, 1, {{18, "SMITH, JOHN"}})
                                 .Tagged(2, 4, {{18, "JONES, ANN"}})
                                 .BuildString());
    form_ = std::make_unique<TMainNISTForm>();
    form_->FileOpen1Accept(QString::fromStdString(path));
    ASSERT_EQ(form_->ListBox(2)->count(), 2);
    form_->ListBox(2)->setCurrentRow(1);  // IDC 4, as a click selects it
    form_->ActivatePage(1);
    ui_->messages.clear();
  }

  std::string Bytes() const {
    const nist::TransactionStore& s = nist::Store();
    return std::string(reinterpret_cast<const char*>(s.transaction_buffer.data()), static_cast<size_t>(s.buffer_length));
  }
  QString Name(int row) const { return form_->GridModel(2)->CellText(nist::kValueColumn, row); }
  bool ControlsBack() const {
    return form_->PageControl()->isEnabled() && QApplication::overrideCursor() == nullptr;
  }

  wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
  std::unique_ptr<TMainNISTForm> form_;
  const QString caption_ = windows::kViewerTitle + QStringLiteral(" - cards.an2");
};

TEST_F(MainFormEditingTest, FieldEditRefreshesThePageAndKeepsTheRecordSelected) {
  const nist::EditResult r = form_->SetRecordFieldAndRefresh(2, 4, 18, "", "DOE, JANE");
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 4);
  EXPECT_EQ(form_->ActivePageType(), 2);
  EXPECT_EQ(form_->ListBox(2)->currentRow(), 1);
  EXPECT_EQ(Name(18), QStringLiteral("DOE, JANE"));
  EXPECT_EQ(wtest::ShownCaption(*form_), caption_ + QStringLiteral("*"));
  EXPECT_TRUE(ControlsBack());
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_STREQ(nist::GetFieldValue(2, 1, 18, ""), "SMITH, JOHN");
}

TEST_F(MainFormEditingTest, RefusedEditLeavesPagesAndCaption) {
  const std::string before = Bytes();
  const nist::EditResult r = form_->SetRecordFieldAndRefresh(2, 4, 18, "", "A\x1D" "B");
  EXPECT_EQ(r.status, EditStatus::kRefused);
  EXPECT_EQ(ui_->Texts(), std::vector<QString>{QString::fromStdString(nist::edit_messages::SeparatorInValue(2, 18))});
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(form_->ActivePageType(), 1);
  EXPECT_EQ(form_->ListBox(2)->currentRow(), 1);
  EXPECT_EQ(Name(18), QStringLiteral("JONES, ANN"));
  EXPECT_EQ(wtest::ShownCaption(*form_), caption_);
  EXPECT_TRUE(ControlsBack());
}

TEST_F(MainFormEditingTest, ExceptionIsReportedAndChangesNothing) {
  // Each operation's first report throws, as a failing dialog might, before
  // anything is changed; the guard catches it and the operation answers its
  // failure value.
  const QString missing = QString::fromStdString(dir_.File("none.raw"));
  struct Case {
    const char* operation;
    std::function<int(TMainNISTForm&)> answer;  // the edit's status, or the deletion's result
    int failure;
  };
  const auto status = [](const nist::EditResult& r) { return static_cast<int>(r.status); };
  const Case cases[] = {
      {"field edit", [&](TMainNISTForm& f) { return status(f.SetRecordFieldAndRefresh(2, 4, 18, "", "A\x1D" "B")); },
       static_cast<int>(EditStatus::kRefused)},
      {"fingerprint fields",
       [&](TMainNISTForm& f) { return status(f.SetFingerprintRecordFields(4, 1, 0, 1, 255, 255, 255, 255, 255, 1, 16, 8, 1)); },
       static_cast<int>(EditStatus::kRefused)},
      {"insertion", [&](TMainNISTForm& f) { return status(f.InsertRecordFromFile(8, -1, missing, 0, 8, 8)); },
       static_cast<int>(EditStatus::kRefused)},
      {"deletion", [](TMainNISTForm& f) { return f.DeleteRecordAndRefresh(4, 1); }, nist::kNothingDeleted},
  };
  const std::string before = Bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    FirstReportThrows sink;
    EXPECT_EQ(c.answer(*form_), c.failure);
    EXPECT_TRUE(sink.thrown);
    EXPECT_EQ(sink.reported, std::vector<std::string>{"Error: dialog failed"});
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(wtest::ShownCaption(*form_), caption_);
    EXPECT_TRUE(ControlsBack());
  }
}

// An exception after the first eight of the eleven header fields were set:
// the guard saw the operation end early, so it answers the refusal, not the
// eighth call's success; the fields set are shown and the transaction is
// marked as changed.
TEST_F(MainFormEditingTest, ExceptionPartWayIsAnsweredAsRefusedAndWhatWasSetIsShown) {
  const std::string path = dir_.File("print.an2");
  const std::string header = fixture::FingerprintHeader(1, 0, {1}, 0, 16, 8, 0);
  fixture::WriteFile(path, fixture::TransactionBuilder().Raw(4, 1, fixture::FixedRecord(header, std::string(128, 'g'))).BuildString());
  form_->FileOpen1Accept(QString::fromStdString(path));
  ui_->messages.clear();
  FirstReportThrows sink;
  // IMP 2 and FGP 3 are set; HLL 70000 does not fit its two bytes, and its refusal throws.
  const nist::EditResult r = form_->SetFingerprintRecordFields(4, 1, 2, 3, 255, 255, 255, 255, 255, 0, 70000, 8, 0);
  EXPECT_EQ(r.status, EditStatus::kRefused);
  EXPECT_TRUE(sink.thrown);
  EXPECT_EQ(sink.reported, std::vector<std::string>{"Error: dialog failed"});
  EXPECT_STREQ(nist::GetFieldValue(4, 1, 3, ""), "2");
  EXPECT_STREQ(nist::GetFieldValue(4, 1, 6, ""), "16");
  EXPECT_EQ(form_->ActivePageType(), 4);
  EXPECT_EQ(form_->GridModel(4)->CellText(nist::kValueColumn, 3), QStringLiteral("2"));
  EXPECT_EQ(wtest::ShownCaption(*form_), windows::kViewerTitle + QStringLiteral(" - print.an2*"));
  EXPECT_TRUE(ControlsBack());
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// The edit is made and the refresh after it fails (decoding a damaged record
// of the type reports, and the report throws): the operation answers the
// edit's own success, the refresh failure is reported as such, the
// transaction is marked as changed, and one record was added, not two.
TEST_F(MainFormEditingTest, RefreshFailureAfterTheEditIsReportedApartFromTheEditsAnswer) {
  const std::string path = dir_.File("prints.an2");
  const std::string rows(16, '\x0F');  // 16 x 8 pixels, one bit each
  fixture::WriteFile(path, fixture::TransactionBuilder()
                               .Tagged(2, 1, {{18, "SMITH, JOHN"}})
                               .Raw(6, 2, fixture::FixedRecord(fixture::FingerprintHeader(2, 0, {1}, 0, 16, 8, 0), rows))
                               // A compression no decoder knows: its decode reports.
                               .Raw(6, 3, fixture::FixedRecord(fixture::FingerprintHeader(3, 0, {2}, 0, 16, 8, 5), rows))
                               .BuildString());
  const std::string raw = dir_.File("print.raw");
  fixture::WriteFile(raw, rows);
  struct Case {
    const char* operation;
    std::function<bool(TMainNISTForm&)> done;  // the answer is success
    size_t records_after;
  };
  const Case cases[] = {
      {"field edit", [](TMainNISTForm& f) { return f.SetRecordFieldAndRefresh(6, 2, 8, "", "1").ok(); }, 2},
      {"insertion",
       [&](TMainNISTForm& f) {
         const nist::EditResult r = f.InsertRecordFromFile(6, -1, QString::fromStdString(raw), 0, 16, 8);
         return r.ok() && r.value == 4 && f.LastInsertedIDC() == 4;
       },
       3},
      {"deletion", [](TMainNISTForm& f) { return f.DeleteRecordAndRefresh(6, 2) == nist::kRecordDeleted; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    form_->FileOpen1Accept(QString::fromStdString(path));
    ASSERT_EQ(S().List(6).size(), 2u);
    ui_->messages.clear();
    FirstReportThrows sink;
    EXPECT_TRUE(c.done(*form_)) << S().last_error;
    EXPECT_TRUE(sink.thrown);
    EXPECT_EQ(sink.reported, std::vector<std::string>{std::string(windows::kRefreshFailed) + "dialog failed"});
    EXPECT_EQ(S().List(6).size(), c.records_after);
    EXPECT_EQ(wtest::ShownCaption(*form_), windows::kViewerTitle + QStringLiteral(" - prints.an2*"));
    EXPECT_TRUE(ControlsBack());
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

// A refused edit of several subfields whose rollback cannot complete (a
// message box fails on a report made while the transaction is read again):
// the answer says so, and the pages are shown again and the transaction
// marked changed, so that what it may hold is not left unsaved unasked.
TEST_F(MainFormEditingTest, RollbackThatCannotCompleteIsShownAndMarked) {
  const std::string path = dir_.File("cards.an2");
  fixture::WriteFile(path, fixture::TransactionBuilder()
                               .Tagged(2, 1, {{18, "SMITH, JOHN"}})
                               // CNT lists IDC 3, the record says 4: every read reports it.
                               .Raw(2, 3, fixture::TaggedRecord(2, {{2, "4"}, {18, "X"}}))
                               .BuildString());
  form_->FileOpen1Accept(QString::fromStdString(path));
  form_->ActivatePage(1);
  ASSERT_EQ(wtest::ShownCaption(*form_), caption_);
  std::vector<std::string> reported;
  const fixture::ErrorSinkScope sink([&](const std::string& message) {
    reported.push_back(message);
    if (reported.size() == 3) throw std::runtime_error("message box failed");  // the rollback's read
  });
  const std::vector<nist::ChangedSubfield> rows = {{"FIB", "JONES"}, {"DBR", "\x1D"}};
  // Rows into a new record are written in turn: the first makes it.
  const nist::EditResult r = form_->SetRecordSubfieldsAndRefresh(2, -1, -1, rows);
  EXPECT_EQ(r.status, EditStatus::kNotPutBack);
  ASSERT_FALSE(reported.empty());
  EXPECT_NE(reported.back().find("could not be put back"), std::string::npos) << reported.back();
  EXPECT_EQ(form_->ActivePageType(), 2);
  EXPECT_EQ(wtest::ShownCaption(*form_), caption_ + QStringLiteral("*"));
  EXPECT_TRUE(ControlsBack());
}

TEST_F(MainFormEditingTest, NewEmptyRecordIsSelectedOnItsPage) {
  const nist::EditResult r = form_->InsertRecordFromFile(2, -1, QString(), 0, 0, 0);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 5);  // one above the highest IDC listed
  EXPECT_EQ(form_->LastInsertedIDC(), 5);
  ASSERT_EQ(form_->ListBox(2)->count(), 3);
  EXPECT_EQ(form_->ListBox(2)->currentItem()->text(), QStringLiteral("5"));
  EXPECT_EQ(Name(2), QStringLiteral("5"));  // the grid shows the record read after the insertion
  EXPECT_EQ(form_->ActivePageType(), 2);
  EXPECT_EQ(wtest::ShownCaption(*form_), caption_ + QStringLiteral("*"));
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_TRUE(ControlsBack());
}

TEST_F(MainFormEditingTest, MinutiaeRecordTakesTheIdcOfItsImageRecord) {
  const std::string path = dir_.File("latent.an2");
  fixture::WriteFile(path, fixture::TransactionBuilder().Tagged(14, 3, {{3, "0"}}).BuildString());
  form_->FileOpen1Accept(QString::fromStdString(path));
  nist::EditResult r = form_->InsertRecordFromFile(9, 3, QString(), 0, 0, 0);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(r.value, 3);
  EXPECT_EQ(form_->ActivePageType(), 9);
  ASSERT_EQ(form_->ListBox(9)->count(), 1);
  EXPECT_EQ(form_->ListBox(9)->currentItem()->text(), QStringLiteral("3"));
  EXPECT_TRUE(form_->isWindowModified());
  EXPECT_TRUE(fixture::StoreFramingIsSound());

  // A minutiae record with the IDC already there has no image to replace: it is selected, unchanged.
  const std::string before = Bytes();
  form_->ActivatePage(1);
  form_->setWindowModified(false);
  r = form_->InsertRecordFromFile(9, 3, QString(), 0, 0, 0);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, 3);
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(form_->ActivePageType(), 9);
  EXPECT_FALSE(form_->isWindowModified());
}

TEST_F(MainFormEditingTest, MissingRawImageFileChangesNothing) {
  const std::string before = Bytes();
  const std::string missing = dir_.File("none.raw");
  const nist::EditResult r = form_->InsertRecordFromFile(8, -1, QString::fromStdString(missing), 0, 8, 8);
  EXPECT_EQ(r.status, EditStatus::kNotFound);
  EXPECT_EQ(form_->LastInsertedIDC(), 0);
  EXPECT_EQ(ui_->Texts(),
            std::vector<QString>{QString::fromStdString("Error: file not found. Unable to read file:\n" + missing)});
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(wtest::ShownCaption(*form_), caption_);
  EXPECT_TRUE(ControlsBack());
}

TEST_F(MainFormEditingTest, RawImageFileBecomesARecordItsPageShows) {
  // 16 x 8 pixels, one bit each: the top row black, the rest white.
  std::string rows(16, '\0');
  rows[0] = rows[1] = '\xFF';
  const std::string path = dir_.File("print.raw");
  fixture::WriteFile(path, rows);
  const nist::EditResult r = form_->InsertRecordFromFile(6, -1, QString::fromStdString(path), 0, 16, 8);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(form_->LastInsertedIDC(), r.value);
  EXPECT_EQ(form_->ActivePageType(), 6);
  ASSERT_EQ(form_->ListBox(6)->count(), 1);
  EXPECT_EQ(form_->ListBox(6)->currentItem()->text().toInt(), r.value);
  const QImage shown = form_->PageImageLabel(6)->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(16, 8));
  EXPECT_EQ(qGray(shown.pixel(3, 0)), 0);
  EXPECT_EQ(qGray(shown.pixel(3, 5)), 255);
  EXPECT_EQ(wtest::ShownCaption(*form_), caption_ + QStringLiteral("*"));
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

// The compression a raw image gives its record's setting (Type-8 SRT, Types
// 5 and 6 BCA): a value the setting cannot hold is answered as the refusal,
// with nothing written; one it can hold is written with the record.
TEST_F(MainFormEditingTest, RawImageSettingOutsideItsFieldIsRefusedBeforeWriting) {
  const std::string path = dir_.File("sig.raw");
  fixture::WriteFile(path, std::string(16, '\x0F'));
  struct Case {
    int type;
    int compression;
    std::string message;  // empty: written
  };
  const Case cases[] = {
      {8, 256, "Error: Type-8 record SRT = 256 does not fit its field (0 to 255)\nUnable to Set Type-8 Record Field"},
      {8, -1, "Error: Type-8 record SRT = -1 does not fit its field (0 to 255)\nUnable to Set Type-8 Record Field"},
      {6, 256, "Error: Type-6 record BCA = 256 does not fit its field (0 to 255)\nUnable to Set Type-6 Record Field"},
      {8, 1, ""},
  };
  const std::string before = Bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ui_->messages.clear();
    const nist::EditResult r = form_->InsertRecordFromFile(c.type, -1, QString::fromStdString(path), c.compression, 16, 8);
    if (!c.message.empty()) {
      EXPECT_EQ(r.status, EditStatus::kRefused);
      EXPECT_EQ(ui_->Texts(), std::vector<QString>{QString::fromStdString(c.message)});
      EXPECT_EQ(Bytes(), before);
      EXPECT_EQ(form_->LastInsertedIDC(), 0);
      EXPECT_EQ(wtest::ShownCaption(*form_), caption_);
      EXPECT_TRUE(ControlsBack());
      continue;
    }
    ASSERT_TRUE(r.ok()) << S().last_error;
    EXPECT_STREQ(nist::GetFieldValue(8, r.value, -1, "SRT"), "1");
    EXPECT_EQ(form_->ListBox(8)->currentItem()->text().toInt(), r.value);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
}

TEST_F(MainFormEditingTest, EveryFingerprintFieldIsTriedAfterARefusal) {
  const std::string before = Bytes();
  const nist::EditResult r = form_->SetFingerprintRecordFields(4, 1, 0, 1, 255, 255, 255, 255, 255, 1, 16, 8, 1);
  EXPECT_EQ(r.status, EditStatus::kNotFound);
  const QString missing = QString::fromStdString(nist::TypeMissingMessage(4));
  EXPECT_EQ(ui_->Texts(), std::vector<QString>(11, missing));
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(wtest::ShownCaption(*form_), caption_);
  EXPECT_TRUE(ControlsBack());
}

TEST_F(MainFormEditingTest, PngFileBecomesAFaceRecordItsPageShows) {
  QImage picture(24, 10, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int x = 0; x < 24; ++x) picture.setPixel(x, 0, qRgb(200, 0, 0));
  const QString path = QString::fromStdString(dir_.File("face.png"));
  ASSERT_TRUE(picture.save(path, "PNG"));
  const nist::EditResult r = form_->InsertRecordFromFile(10, -1, path, 0, 0, 0);
  ASSERT_TRUE(r.ok()) << S().last_error;
  EXPECT_EQ(form_->ActivePageType(), 10);
  EXPECT_EQ(form_->ListBox(10)->currentItem()->text().toInt(), r.value);
  const windows::FieldTableModel* grid = form_->GridModel(10);
  EXPECT_EQ(grid->CellText(nist::kValueColumn, 6), QStringLiteral("24"));  // HLL, measured from the file
  EXPECT_EQ(grid->CellText(nist::kValueColumn, 7), QStringLiteral("10"));  // VLL
  const QImage shown = form_->PageImageLabel(10)->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(24, 10));
  EXPECT_EQ(QColor(shown.pixel(5, 0)), QColor(200, 0, 0));
  EXPECT_EQ(QColor(shown.pixel(5, 6)), QColor(Qt::white));
  EXPECT_EQ(wtest::ShownCaption(*form_), caption_ + QStringLiteral("*"));
  EXPECT_TRUE(fixture::StoreFramingIsSound());
}

TEST_F(MainFormEditingTest, LoadCurrentFieldTextChangesNothing) {
  EXPECT_EQ(form_->LoadCurrentFieldText(2, 4, 18, ""), 1);
  EXPECT_EQ(form_->CurrentFieldText(), "JONES, ANN");
  EXPECT_EQ(form_->LoadCurrentFieldText(2, 4, 20, ""), 1);  // a field the record lacks
  EXPECT_EQ(form_->CurrentFieldText(), "");
  EXPECT_EQ(wtest::ShownCaption(*form_), caption_);
  EXPECT_EQ(form_->ActivePageType(), 1);
  EXPECT_TRUE(ControlsBack());
}

TEST_F(MainFormEditingTest, SelectRecordInTabComparesIdcsAsNumbers) {
  form_->SelectRecordInTab(2, 1);
  EXPECT_EQ(form_->ActivePageType(), 2);
  EXPECT_EQ(form_->ListBox(2)->currentRow(), 0);
  EXPECT_EQ(Name(18), QStringLiteral("SMITH, JOHN"));
  form_->SelectRecordInTab(2, 99);  // no such record: the page shows what it showed
  EXPECT_EQ(form_->ListBox(2)->currentRow(), 0);
  form_->SelectRecordInTab(1, 0);
  EXPECT_EQ(form_->ActivePageType(), 1);
}

}  // namespace
