// The Insert menu's record dialog and the fingerprint record dialog driven
// through the main window: files of each kind become records its pages show,
// a print is replaced, a Type-4 record is created and edited.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <filesystem>

#include "image_codecs/codec_api.h"
#include "image_codecs/jpeg2000.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/store_edits.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "support/framing_oracle.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"
#include "support/window_test_support.h"
#include "windows/field_dialog/insert_text_into_nist_file_form.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/record_dialogs/insert_record_into_nist_file_form.h"
#include "windows/record_dialogs/insert_type_4_record_form.h"
#include "windows/record_dialogs/record_dialog_support.h"

namespace {

constexpr int kW = 64, kH = 48;

// Copies encoder output into the string form that WriteFile takes; the length comes from the
// iterators, so zero bytes inside the data do not end it.
std::string Bytes(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

// Each test gets a fresh main window, a temporary folder with one print, two pictures and one raw
// signature, and a scripted user interface: files and answers are queued in ui_ before the step
// that asks for them, and messages are collected there. The tests call the click and change
// handlers themselves after setting a control.
class InsertDialogsTest : public fixture::StoreTest {
 public:
  void SetUp() override {
    Init();
    // The window is made before the first assertion because TearDown runs even when SetUp stops at
    // a failed one, and it reaches both dialogs through form_.
    form_ = std::make_unique<TMainNISTForm>();
    const std::vector<uint8_t> grey = fixture::RidgeImage(kW, kH);
    std::vector<uint8_t> wsq, jp2, planar;
    // The two encoders report success differently: the WSQ one returns 1, the JPEG 2000 one
    // returns 0.
    ASSERT_EQ(codec::wsq_encode_buffer(grey, kW, kH, 0.75, 500, "", wsq), 1);
    // The JPEG 2000 encoder gets whole colour planes one after the other, so three copies of the
    // grey image make a grey picture with three channels.
    for (int plane = 0; plane < 3; ++plane) planar.insert(planar.end(), grey.begin(), grey.end());
    ASSERT_EQ(codec::jp2_encode_buffer(planar, kW, kH, jp2, "jp2"), 0);
    fixture::WriteFile(Path("print.wsq"), Bytes(wsq));
    fixture::WriteFile(Path("face.jp2"), Bytes(jp2));
    ASSERT_TRUE(QImage(grey.data(), kW, kH, kW, QImage::Format_Grayscale8).save(QString::fromStdString(Path("face.png"))));
    // 16 x 8 one-bit pixels: the top row black, the rest white.
    std::string rows(16, '\0');
    // A row of 16 one-bit pixels takes 2 bytes and 8 rows take the 16 bytes of the string, so
    // bytes 0 and 1 are the top row.
    rows[0] = rows[1] = '\xFF';
    fixture::WriteFile(Path("sig.raw"), rows);
  }
  void TearDown() override {
    // Dialogs left open by a failed expectation do not outlive the window.
    if (Dialog()->isVisible()) Dialog()->reject();
    if (Print()->isVisible()) Print()->reject();
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  TInsertRecordIntoNistForm* Dialog() const { return form_->InsertRecordForm(); }
  TType4RecordForm* Print() const { return form_->Type4RecordForm(); }
  // True says only that the sample exists and was handed to the window, not that it opened well.
  // False lets a test skip itself, or just the part that needs the sample.
  bool OpenSample(const char* name) {
    const std::string path = std::string(PELLOMAR_SAMPLES_DIR) + "/" + name;
    if (!std::filesystem::exists(path)) return false;
    form_->FileOpen1Accept(QString::fromStdString(path));
    return true;
  }
  // Insert menu, type item, file chosen with Open (size typed first for raw data).
  void ChooseInDialog(int type_index, const std::string& file, const QString& width = {}, const QString& height = {}) {
    form_->MenuInsertRecordClick();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(Dialog()->isVisible());
    Dialog()->RecordTypeComboBox()->setCurrentIndex(type_index);
    Dialog()->RecordTypeComboBoxChange();
    Dialog()->WidthEdit()->setText(width);
    Dialog()->HeightEdit()->setText(height);
    // The file chooser opened by the next call takes its answer from this queue, so the entry has
    // to be there first.
    ui_->files.push_back({QString::fromStdString(Path(file)), 1});
    Dialog()->OpenFileButtonClick();
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(m.text.toStdString());
    return out;
  }
  QImage PageImage(int type) const { return form_->PageImageLabel(type)->pixmap().toImage(); }
  // The transaction as it would be saved: the traditional bytes or the XML document.
  static std::string HeldTransaction() {
    const nist::TransactionStore& s = nist::Store();
    if (s.current_encoding == nist::Encoding::kXml) return nist::dom::SaveDocument(*s.xml_document);
    // buffer_length, not the size of the container, says how many bytes belong to the transaction.
    return std::string(reinterpret_cast<const char*>(s.transaction_buffer.data()), static_cast<size_t>(s.buffer_length));
  }

  // Members are destroyed in reverse order, so the window goes first, while the folder with its
  // files and the scripted user interface still exist. It is mutable so that the const Messages()
  // can read through it.
  mutable wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
  std::unique_ptr<TMainNISTForm> form_;
};

// type_index is the row in the dialog's type list and type the record type expected from it, for
// example row 12 for Type 14. width and height are typed into the dialog and stay empty where the
// file itself gives the size; size is what the page must show.
struct NewRecordCase {
  int type_index;
  int type;
  const char* file;
  const char* width;
  const char* height;
  QSize size;
};

// Runs insert for each case and checks what the main window makes of it: one more row in that
// type's list, the page brought to the front, the new row selected, the image at its full size and
// one request for the field dialog. The cases share one transaction, so the second Type-10 file
// finds the record of the first already there.
void InsertEach(InsertDialogsTest& t, TMainNISTForm& form, const std::vector<NewRecordCase>& cases,
                const std::function<void(const NewRecordCase&)>& insert) {
  for (const NewRecordCase& c : cases) {
    SCOPED_TRACE(c.file);
    // A type's list box can be null before its first record, which counts as no rows.
    const int before = form.ListBox(c.type) ? form.ListBox(c.type)->count() : 0;
    // A spy records only signals sent after it was made, so it has to exist before the insert.
    QSignalSpy field_dialog(&form, &TMainNISTForm::FieldDialogRequested);
    insert(c);
    // This check can fail without any message having been shown, so the front message is read only
    // if there is one.
    ASSERT_EQ(form.ListBox(c.type)->count(), before + 1) << (t.Messages().empty() ? "" : t.Messages().front());
    EXPECT_EQ(form.ActivePageType(), c.type);
    // Rows count from 0 and the new record comes last, so the count before the insert is its row:
    // after 2 records it is row 2.
    EXPECT_EQ(form.ListBox(c.type)->currentRow(), before) << "the new record is selected";
    EXPECT_EQ(form.PageImageLabel(c.type)->pixmap().size(), c.size);
    // A new record leads to its field 3.
    ASSERT_EQ(field_dialog.size(), 1);
    EXPECT_EQ(qvariant_cast<windows::SelectedField>(field_dialog.at(0).at(0)).field_number, 3);
  }
}

TEST_F(InsertDialogsTest, ImageFilesBecomeTaggedRecordsAndXmlTakesEmptyOnes) {
  const std::vector<NewRecordCase> tagged = {
      {12, 14, "print.wsq", "", "", {kW, kH}},
      {8, 10, "face.jp2", "", "", {kW, kH}},
      {8, 10, "face.png", "", "", {kW, kH}},
      {6, 8, "sig.raw", "16", "8", {16, 8}},
  };
  // Previews first and then inserts, so one pass shows both that the file decodes to the expected
  // width and that a preview does not get in the way of the insert that follows.
  auto insert = [this](const NewRecordCase& c) {
    ChooseInDialog(c.type_index, c.file, QString::fromLatin1(c.width), QString::fromLatin1(c.height));
    Dialog()->PreviewButtonClick();
    EXPECT_EQ(Dialog()->PreviewPicture().width, c.size.width());
    // The expected size comes from the same FitToBox helper, so this pins the box side of 337 and
    // not the helper's arithmetic.
    EXPECT_EQ(Dialog()->RecordImage()->size(), windows::FitToBox(c.size.width(), c.size.height(), 337));
    EXPECT_EQ(Dialog()->InsertRecordButton()->text(), QStringLiteral("Insert record"));
    Dialog()->InsertRecordButtonClick();
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_EQ(Dialog()->LastInsertWasNew(), 1);
  };
  // Without the sample only the tagged half is left out; the XML half below starts from a new
  // transaction and runs either way.
  if (OpenSample("type-4-tpcard.an2")) {
    InsertEach(*this, *form_, tagged, insert);
    EXPECT_TRUE(fixture::StoreFramingIsSound());
    // The text after << is evaluated only when the check fails, and then a front message exists.
    EXPECT_TRUE(ui_->messages.empty()) << Messages().front();
  }
  // An XML transaction takes records without image data through the same dialog.
  ui_->answers.push_back(windows::Answer::No);  // the tagged changes are dropped
  form_->MenuNewXMLencodingClick();
  ASSERT_EQ(nist::CurrentEncoding(), nist::Encoding::kXml);
  // Messages from the switch to XML are dropped here, so the list compared at the end holds just
  // what the two inserts said.
  ui_->messages.clear();
  for (int type_index : {0, 8}) {
    const int type = Dialog()->RecordTypeOfIndex(type_index);
    SCOPED_TRACE(type);
    QSignalSpy field_dialog(form_.get(), &TMainNISTForm::FieldDialogRequested);
    form_->MenuInsertRecordClick();
    Dialog()->RecordTypeComboBox()->setCurrentIndex(type_index);
    Dialog()->RecordTypeComboBoxChange();
    Dialog()->InsertRecordButtonClick();
    EXPECT_FALSE(Dialog()->isVisible());
    ASSERT_EQ(nist::Store().List(type).size(), 1u) << (Messages().empty() ? "" : Messages().front());
    EXPECT_EQ(form_->ActivePageType(), type);
    // Type 2 never counts as a new insert; the others lead to field 3.
    EXPECT_EQ(field_dialog.size(), type == 2 ? 0 : 1);
  }
  // Two inserts leave a single message: Type 2 takes no file and says nothing, while Type 10 could
  // have had one and reports that it goes in without.
  EXPECT_EQ(ui_->Texts(), std::vector<QString>{QStringLiteral(
                              "No file was selected.\nRecord without binary data will be inserted.")});
}

TEST_F(InsertDialogsTest, ReplacesAPrintOfTheTenprintCard) {
  if (!OpenSample("type-4-tpcard.an2")) GTEST_SKIP() << "samples not present";
  const int count = form_->ListBox(4)->count();
  // Row 2 of the type list is Type 4.
  ChooseInDialog(2, "print.wsq");
  ASSERT_TRUE(Dialog()->ReplaceRecordRadioButton()->isVisible());
  Dialog()->ReplaceRecordRadioButton()->setChecked(true);
  Dialog()->ReplaceRecordRadioButtonClick();
  QListWidget* list = Dialog()->SelectRecordForReplacingListBox();
  ASSERT_EQ(list->count(), count);
  list->setCurrentRow(1);
  // The IDC is read while the dialog is still open, since it is the key for finding the same
  // record again after the replacement.
  const int idc = list->currentItem()->text().toInt();
  EXPECT_EQ(Dialog()->InsertRecordButton()->text(), QStringLiteral("Replace record"));
  Dialog()->InsertRecordButtonClick();
  EXPECT_FALSE(Dialog()->isVisible());
  EXPECT_EQ(Dialog()->LastInsertWasNew(), 0);
  EXPECT_FALSE(Print()->isVisible()) << "a replace opens no field dialog";
  EXPECT_EQ(form_->ListBox(4)->count(), count);
  EXPECT_EQ(form_->ListBox(4)->currentItem()->text().toInt(), idc);
  // Fields 6 and 7 now hold the 64 x 48 pixels of print.wsq, which shows that the record's header
  // was rewritten along with its image.
  EXPECT_STREQ(nist::GetFieldValue(4, idc, 6, ""), "64");
  EXPECT_STREQ(nist::GetFieldValue(4, idc, 7, ""), "48");
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_TRUE(ui_->messages.empty());
}

// Each case must end with exactly one message, the dialog still open and usable, and the
// transaction byte for byte as before. The path is typed into the edit instead of being chosen
// with Open, so the Insert button's own checks have to catch it.
TEST_F(InsertDialogsTest, RefusalsKeepTheDialogOpenAndInsertNothing) {
  struct Case {
    int type_index;
    const char* file;  // "" none, else under the test folder
    const char* width;
    QString message;
  };
  const Case cases[] = {
      {6, "", "", QStringLiteral("Please select a file for insertion")},
      {12, "missing.wsq", "", QStringLiteral("File for insertion was not found. Bad file name.")},
      {6, "sig.raw", "0", QStringLiteral("Error: image width and height must be greater than 0.")},
      {8, "bad.png", "",
       QStringLiteral("Error: image data could not be decoded. Unable to show file:\n") +
           QString::fromStdString(Path("bad.png"))},
  };
  fixture::WriteFile(Path("bad.png"), "not a picture\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ui_->messages.clear();
    // A copy is taken, since a view into the live buffer would change along with it and the
    // comparison would prove nothing.
    const std::string before(reinterpret_cast<const char*>(nist::Store().transaction_buffer.data()),
                             static_cast<size_t>(nist::Store().buffer_length));
    form_->MenuInsertRecordClick();
    Dialog()->RecordTypeComboBox()->setCurrentIndex(c.type_index);
    Dialog()->RecordTypeComboBoxChange();
    Dialog()->FileNameEdit()->setText(*c.file ? QString::fromStdString(Path(c.file)) : QString());
    Dialog()->WidthEdit()->setText(QString::fromLatin1(c.width));
    // One value serves both edits: the raw case needs 0 in both, and the others leave both empty.
    Dialog()->HeightEdit()->setText(QString::fromLatin1(c.width));
    Dialog()->InsertRecordButtonClick();
    ASSERT_EQ(ui_->Texts(), std::vector<QString>{c.message});
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_TRUE(Dialog()->InsertRecordButton()->isEnabled());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(nist::Store().transaction_buffer.data()),
                          static_cast<size_t>(nist::Store().buffer_length)),
              before);
    // The dialog stays open after a refusal, so it is closed here and the next case opens it anew.
    Dialog()->CloseButtonClick();
  }
  // Preview without a file, and of a missing one.
  form_->MenuInsertRecordClick();
  ui_->messages.clear();
  Dialog()->FileNameEdit()->clear();
  Dialog()->PreviewButtonClick();
  Dialog()->FileNameEdit()->setText(QString::fromStdString(Path("missing.png")));
  Dialog()->PreviewButtonClick();
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(ui_->Texts(), (std::vector<QString>{QStringLiteral("Please select a file for preview"),
                                                QStringLiteral("File for preview was not found. Bad file name.")}));
}

// Three parts in one test: a record opened and cancelled, a second one edited, and a new record
// made from a request. The first two belong together, because both use the same dialog and its
// combo boxes keep what the cancelled round put into them.
TEST_F(InsertDialogsTest, FingerprintDialogEditsAndCreatesTypeFourRecords) {
  if (!OpenSample("type-4-tpcard.an2")) GTEST_SKIP() << "samples not present";
  const int first = form_->ListBox(4)->item(0)->text().toInt();
  const int second = form_->ListBox(4)->item(1)->text().toInt();
  const std::string gca = nist::GetFieldValue(4, second, 8, "");
  // The second print holds an impression type no item offers.
  ASSERT_TRUE(form_->SetRecordFieldAndRefresh(4, second, 3, "", "9").ok());
  // The first print must have another impression type than 9. If OK wrote the selection left over
  // from it into the second print, the value would then differ from 9 and the check after OK would
  // see it.
  ASSERT_STRNE(nist::GetFieldValue(4, first, 3, ""), "9");

  // Opened on the first print and left with Cancel: its selections stay in the combos.
  form_->ListBox(4)->setCurrentRow(0);
  form_->StringGridClick(4, 3);
  ASSERT_TRUE(Print()->isVisible());
  EXPECT_EQ(Print()->windowTitle(), QStringLiteral("Type-4 high-resolution grayscale fingerprint image"));
  EXPECT_EQ(Print()->IDCEdit()->text().toInt(), first);
  Print()->CancelButtonClick();

  form_->ListBox(4)->setCurrentRow(1);
  form_->ListBox(4)->setCurrentRow(1);
  form_->ListBoxClick(4);
  form_->StringGridClick(4, 4);
  ASSERT_TRUE(Print()->isVisible());
  ASSERT_EQ(Print()->IDCEdit()->text().toInt(), second);
  // FGP2 "Empty" clears and disables every later position.
  QComboBox* fgp2 = Print()->FGPComboBox(2);
  // An ordinary finger at position 2 opens position 3, so the disabling checked below is a real
  // change and not the state the dialog started with.
  fgp2->setCurrentIndex(3);
  Print()->FGPComboBoxChange(2);
  EXPECT_TRUE(Print()->FGPComboBox(3)->isEnabled());
  // "Empty" is the last entry of the list for positions 2 to 6, item 16 of 17, and its code is
  // 255.
  fgp2->setCurrentIndex(fgp2->count() - 1);
  Print()->FGPComboBoxChange(2);
  for (int n = 3; n <= 6; ++n) EXPECT_FALSE(Print()->FGPComboBox(n)->isEnabled()) << n;
  // Item 7 of the list carries code 7, the value expected in FGP1 after OK.
  Print()->FGPComboBox(1)->setCurrentIndex(7);
  Print()->OKButtonClick();
  EXPECT_FALSE(Print()->isVisible());
  EXPECT_EQ(Print()->FieldsChanged(), 1);
  EXPECT_STREQ(nist::GetFieldValue(4, second, 3, ""), "9") << "the untouched unknown code is kept";
  // Field number -1 goes with a lookup by name, which reads a single finger position.
  EXPECT_STREQ(nist::GetFieldValue(4, second, -1, "FGP1"), "7");
  EXPECT_STREQ(nist::GetFieldValue(4, second, -1, "FGP2"), "255");
  // No new image was chosen, so the compression code has to be the one read at the start.
  EXPECT_STREQ(nist::GetFieldValue(4, second, 8, ""), gca.c_str());

  // A new record for a finger, from a WSQ file, in a new transaction.
  ui_->answers.push_back(windows::Answer::No);
  form_->MenuNewTraditionalEncodingClick();
  ui_->messages.clear();
  ASSERT_TRUE(nist::Store().List(4).empty());
  const int count = 0;
  windows::FingerprintRequest request;
  // An IDC of -1 asks for a new record; the header values set below preselect the dialog and come
  // back as field 3 and FGP1.
  request.idc = -1;
  request.header.record_type = 4;
  request.header.imp = 1;
  request.header.fgp[0] = 2;
  // The signal is sent as the window would send it, so its connection to the fingerprint dialog is
  // tested too.
  emit form_->FingerprintDialogRequested(request);
  ASSERT_TRUE(Print()->isVisible());
  ui_->files.push_back({QString::fromStdString(Path("print.wsq")), 1});
  Print()->OpenFileButtonClick();
  EXPECT_EQ(Print()->NewImageChosen(), 1);
  // Item 1 is WSQ, recognised from the chosen file. Such a file carries its own size, so the width
  // edit is filled from it and locked.
  EXPECT_EQ(Print()->GCAComboBox()->currentIndex(), 1);
  EXPECT_FALSE(Print()->ImageWidthEdit()->isEnabled());
  EXPECT_EQ(Print()->ImageWidthEdit()->text(), QStringLiteral("64"));
  // The image is fitted to a width of 310, which makes the height 310 * 48 / 64 = 232.5.
  EXPECT_EQ(Print()->PreviewImage()->size(), QSize(310, 232)) << "232.5 rounds to even";
  Print()->OKButtonClick();
  ASSERT_EQ(form_->ListBox(4)->count(), count + 1);
  const int idc = form_->ListBox(4)->currentItem()->text().toInt();
  const char* expected[][2] = {{"3", "1"}, {"6", "64"}, {"7", "48"}, {"8", "1"}};
  for (const auto& [field, value] : expected) EXPECT_STREQ(nist::GetFieldValue(4, idc, std::atoi(field), ""), value) << field;
  EXPECT_STREQ(nist::GetFieldValue(4, idc, -1, "FGP1"), "2");
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_TRUE(ui_->messages.empty()) << ui_->messages.front().text.toStdString();
}

// A path typed into the fingerprint dialog's file name is the chosen file: a
// new record is made from it, and an existing one takes its image; a path
// that names no readable file is refused with a message, the dialog stays
// open and the transaction's bytes stay as they were.
TEST_F(InsertDialogsTest, FingerprintDialogUsesATypedFilePath) {
  // 40 x 32 differs from the 64 x 48 of print.wsq, so the size fields can tell a replaced image
  // from the old one.
  std::vector<uint8_t> small;
  ASSERT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(40, 32), 40, 32, 0.75, 500, "", small), 1);
  fixture::WriteFile(Path("small.wsq"), Bytes(small));
  ui_->answers.push_back(windows::Answer::No);
  form_->MenuNewTraditionalEncodingClick();
  ui_->messages.clear();
  auto bytes = [] {
    return std::string(reinterpret_cast<const char*>(nist::Store().transaction_buffer.data()),
                       static_cast<size_t>(nist::Store().buffer_length));
  };
  auto open_dialog = [&](int idc) {
    windows::FingerprintRequest request;
    request.idc = idc;
    request.header.record_type = 4;
    request.header.imp = 1;
    request.header.fgp[0] = 2;
    // For an existing record the request also carries the size and compression it holds, here
    // those of print.wsq, which the test inserts before it opens the dialog with that IDC.
    if (idc != -1) {
      request.header.hll = kW;
      request.header.vll = kH;
      request.header.gca = 1;
    }
    emit form_->FingerprintDialogRequested(request);
    ASSERT_TRUE(Print()->isVisible());
  };

  // Refused: a missing file and a folder.
  open_dialog(-1);
  const std::string before = bytes();
  // An empty name gives the temporary folder itself: the path exists but is no file, so a check
  // for existence alone would let it through.
  for (const std::string& path : {Path("missing.wsq"), dir_.File("")}) {
    SCOPED_TRACE(path);
    ui_->messages.clear();
    Print()->FileNameEdit()->setText(QString::fromStdString(path));
    Print()->OKButtonClick();
    ASSERT_EQ(ui_->Texts(), std::vector<QString>{QStringLiteral("File for insertion was not found. Bad file name.\n") +
                                                  QString::fromStdString(path)});
    EXPECT_TRUE(Print()->isVisible());
    EXPECT_EQ(bytes(), before);
  }
  ui_->messages.clear();

  // Typed, then OK: a new record from it.
  Print()->FileNameEdit()->setText(QString::fromStdString(Path("print.wsq")));
  Print()->OKButtonClick();
  EXPECT_FALSE(Print()->isVisible());
  // A count of 1 also shows that neither refused path left a record behind.
  ASSERT_EQ(form_->ListBox(4)->count(), 1);
  const int idc = form_->ListBox(4)->currentItem()->text().toInt();
  EXPECT_STREQ(nist::GetFieldValue(4, idc, 6, ""), "64");

  // Typed over an existing record: its image is replaced.
  open_dialog(idc);
  Print()->FileNameEdit()->setText(QString::fromStdString(Path("small.wsq")));
  Print()->OKButtonClick();
  EXPECT_FALSE(Print()->isVisible());
  ASSERT_EQ(form_->ListBox(4)->count(), 1);
  EXPECT_STREQ(nist::GetFieldValue(4, idc, 6, ""), "40");
  EXPECT_STREQ(nist::GetFieldValue(4, idc, 7, ""), "32");
  const nist::NistRecord& record = *nist::Store().List(4).at(0);
  // The record holds the file's bytes exactly: the WSQ data goes in as it is and is not encoded
  // again.
  EXPECT_EQ(std::string(record.Data().begin(), record.Data().end()), Bytes(small));
  EXPECT_TRUE(fixture::StoreFramingIsSound());
  EXPECT_TRUE(ui_->messages.empty()) << ui_->messages.front().text.toStdString();
}

// Insert > Type 9 > "Replace record": a minutiae record carries no image,
// so the transaction stays as it was and unmarked, in either encoding, the
// record selected.
TEST_F(InsertDialogsTest, ReplacingAMinutiaeRecordChangesNothingInEitherEncoding) {
  using fixture::Xml;
  fixture::WriteFile(Path("minutiae.an2"), fixture::TransactionBuilder()
                                              .Tagged(9, 1, {{3, "0"}, {4, "S"}, {6, "1"}, {10, "0"}, {11, "0"}})
                                              .BuildString());
  fixture::WriteFile(Path("minutiae.xml"),
                     fixture::XmlPackage(Xml("itl:PackageMinutiaeRecord",
                                             fixture::XmlRecordHeader("9", "1") +
                                                 Xml("biom:MinutiaeFormatNISTStandardIndicator", "true"))));
  for (const char* name : {"minutiae.an2", "minutiae.xml"}) {
    SCOPED_TRACE(name);
    form_->FileOpen1Accept(QString::fromStdString(Path(name)));
    ASSERT_EQ(nist::Store().List(9).size(), 1u);
    // An unmodified window is needed for the check after the replacement, and it also means that
    // opening the second file has no changes to ask about.
    ASSERT_FALSE(form_->isWindowModified());
    ui_->messages.clear();
    // HeldTransaction gives the form that fits the encoding, the buffer or the saved XML document,
    // so one comparison serves both files.
    const std::string before = HeldTransaction();
    form_->MenuInsertRecordClick();
    Dialog()->RecordTypeComboBox()->setCurrentIndex(7);
    Dialog()->RecordTypeComboBoxChange();
    ASSERT_TRUE(Dialog()->ReplaceRecordRadioButton()->isVisible());
    Dialog()->ReplaceRecordRadioButton()->setChecked(true);
    Dialog()->ReplaceRecordRadioButtonClick();
    ASSERT_EQ(Dialog()->SelectRecordForReplacingListBox()->count(), 1);
    Dialog()->SelectRecordForReplacingListBox()->setCurrentRow(0);
    // For Type 9 the button's caption depends on the chosen IDC, either link or replace, so the
    // click handler has to run before the caption is checked.
    Dialog()->SelectRecordForReplacingListBoxClick();
    EXPECT_EQ(Dialog()->InsertRecordButton()->text(), QStringLiteral("Replace record"));
    Dialog()->InsertRecordButtonClick();
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_EQ(Dialog()->LastInsertWasNew(), 0);
    EXPECT_FALSE(form_->isWindowModified());
    EXPECT_FALSE(wtest::ShownCaption(*form_).contains(QLatin1Char('*'))) << wtest::ShownCaption(*form_).toStdString();
    EXPECT_EQ(HeldTransaction(), before);
    EXPECT_EQ(form_->ActivePageType(), 9);
    EXPECT_EQ(form_->ListBox(9)->currentItem()->text(), QStringLiteral("1"));
    EXPECT_TRUE(ui_->messages.empty()) << Messages().front();
  }
}

// Every type the insert dialog offers, without a file, in a new transaction
// of each encoding: the fixed-layout image types (3 to 8) ask for a file in
// both; every other is made and selected, and a new record leads to its
// field 3 (Type-2 excepted). The XML document saved reads each back.
TEST_F(InsertDialogsTest, EveryOfferedTypeIsMadeWithoutAFileInEitherEncoding) {
  const QString no_file = QStringLiteral("No file was selected.\nRecord without binary data will be inserted.");
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "XML" : "traditional");
    // The answer is queued only if the window will ask. In the first pass nothing has changed yet,
    // and an unused answer would stay behind for some later question.
    if (form_->isWindowModified()) ui_->answers.push_back(windows::Answer::No);  // the changes before are dropped
    if (xml) form_->MenuNewXMLencodingClick();
    else form_->MenuNewTraditionalEncodingClick();
    std::vector<int> made;
    for (int index = 0; index < Dialog()->RecordTypeComboBox()->count(); ++index) {
      const int type = Dialog()->RecordTypeOfIndex(index);
      SCOPED_TRACE(type);
      ui_->messages.clear();
      QSignalSpy field_dialog(form_.get(), &TMainNISTForm::FieldDialogRequested);
      form_->MenuInsertRecordClick();
      Dialog()->RecordTypeComboBox()->setCurrentIndex(index);
      Dialog()->RecordTypeComboBoxChange();
      Dialog()->InsertRecordButtonClick();
      // The refused insert leaves the dialog open, so it is closed before the loop goes on to the
      // next type.
      if (type >= 3 && type <= 8) {
        EXPECT_EQ(ui_->Texts(), std::vector<QString>{QStringLiteral("Please select a file for insertion")});
        EXPECT_TRUE(Dialog()->isVisible());
        Dialog()->CloseButtonClick();
        EXPECT_TRUE(nist::Store().List(type).empty());
        continue;
      }
      EXPECT_FALSE(Dialog()->isVisible());
      ASSERT_EQ(nist::Store().List(type).size(), 1u) << (Messages().empty() ? "" : Messages().back());
      EXPECT_EQ(form_->ActivePageType(), type);
      EXPECT_EQ(field_dialog.size(), type == 2 ? 0 : 1);
      // Types 2, 9, 18 and 98 are made without a word; the others that get this far say that no
      // file was selected.
      const bool asks_for_a_file = type >= 10 && type != 18 && type != 98;
      EXPECT_EQ(ui_->Texts(), asks_for_a_file ? std::vector<QString>{no_file} : std::vector<QString>{});
      made.push_back(type);
    }
    // The list offers 23 types and 6 of them, Types 3 to 8, need a file, which leaves 17.
    EXPECT_EQ(made.size(), 17u);
    if (!xml) {
      EXPECT_TRUE(fixture::StoreFramingIsSound());
      continue;
    }
    // The document is saved to a string before OpenXml replaces the store, so the counts below
    // come from what was written and not from what was held in memory.
    ASSERT_TRUE(fixture::OpenXml(HeldTransaction()));
    for (const int type : made) EXPECT_EQ(nist::Store().List(type).size(), 1u) << type;
  }
}

// An insert the record layer refuses (no IDC is left for a new record)
// opens no dialog by itself: the page shown is not the new record's.
TEST_F(InsertDialogsTest, ARefusedInsertOpensNoDialog) {
  fixture::WriteFile(Path("full.an2"),
                     fixture::TransactionBuilder().Tagged(2, 255, {{18, "SMITH, JOHN"}}).BuildString());
  form_->FileOpen1Accept(QString::fromStdString(Path("full.an2")));
  ASSERT_EQ(nist::Store().List(2).size(), 1u);
  ui_->messages.clear();
  const std::string before = HeldTransaction();
  QSignalSpy field_dialog(form_.get(), &TMainNISTForm::FieldDialogRequested);
  form_->MenuInsertRecordClick();
  Dialog()->RecordTypeComboBox()->setCurrentIndex(16);
  Dialog()->RecordTypeComboBoxChange();
  ASSERT_EQ(Dialog()->RecordTypeOfIndex(16), 18);
  Dialog()->InsertRecordButtonClick();
  EXPECT_EQ(ui_->messages.size(), 1u);  // the refusal
  EXPECT_TRUE(nist::Store().List(18).empty());
  EXPECT_EQ(HeldTransaction(), before);
  EXPECT_EQ(Dialog()->LastInsertWasNew(), 0);
  // Both ends are checked: the window sent no request for the field dialog, and the dialog is not
  // open either.
  EXPECT_EQ(field_dialog.size(), 0);
  EXPECT_FALSE(form_->FieldDialog()->isVisible());
}

}  // namespace
