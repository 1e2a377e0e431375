// The field editing dialog as the main window opens it: a click on a field
// of a record page lays it out, the user edits, "Insert text record" writes
// through the main window, and the page and a re-read show the new value
// with nothing else changed. Both encodings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QFont>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "record_layer/record.h"
#include "record_layer/record_query.h"
#include "record_layer/store.h"
#include "record_layer/field_edit_setup.h"
#include "record_layer/xml/dom/usual_prefixes.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "support/framing_oracle.h"
#include "support/store_fixture.h"
#include "support/transaction_builder.h"
#include "support/window_test_support.h"
#include "support/xml_builder.h"
#include "windows/common/field_table_model.h"
#include "windows/field_dialog/insert_text_into_nist_file_form.h"
#include "windows/main_form/main_form_texts.h"
#include "windows/main_form/pellomar_main_form.h"

namespace {

using fixture::Xml;

std::string Value(int type, int idc, int field) {
  const char* v = nist::GetFieldValue(type, idc, field, "");
  return v ? v : "<none>";
}

class FieldDialogTest : public fixture::StoreTest {
 protected:
  void SetUp() override { Init(); }

  void Open(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.File(name);
    fixture::WriteFile(path, bytes);
    form_ = std::make_unique<TMainNISTForm>();
    form_->FileOpen1Accept(QString::fromStdString(path));
    ui_->messages.clear();
    dialog_ = form_->FieldDialog();
  }
  // A click on the field of the record with this IDC, as on its page.
  void Click(int type, int idc, int field) {
    if (type != 1) {
      QListWidget* list = form_->ListBox(type);
      for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().toInt() == idc) list->setCurrentRow(row);
      form_->ListBoxClick(type);
    }
    form_->ActivatePage(type);
    form_->StringGridClick(type, field);
    ASSERT_TRUE(dialog_->isVisible());
  }
  template <class T>
  T* Child(const char* name) const {
    return dialog_->findChild<T*>(QString::fromLatin1(name));
  }
  QLineEdit* Edit() const { return Child<QLineEdit>("TextFieldDataEdit"); }
  QTableWidget* Grid() const { return Child<QTableWidget>("SubFieldStringGrid"); }
  void Insert() { Child<QPushButton>("InsertTextRecordButton")->click(); }
  // Types into a value cell and leaves its editor open.
  void TypeIntoCell(int row, const QString& text) {
    Grid()->setCurrentCell(row, 1);
    Grid()->editItem(Grid()->item(row, 1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) editor = Grid()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
  }
  struct FieldAt {
    int type, idc, field;
  };
  // OK on each field as the dialog shows it: the dialog closes, and neither
  // the transaction (as `contents` gives it) nor its modified mark changes.
  void ExpectOkOnEachChangesNothing(std::initializer_list<FieldAt> fields,
                                    const std::function<std::string()>& contents) {
    const std::string before = contents();
    for (const FieldAt& f : fields) {
      SCOPED_TRACE(std::to_string(f.type) + "." + std::to_string(f.field));
      Click(f.type, f.idc, f.field);
      Insert();
      EXPECT_FALSE(dialog_->isVisible());
      EXPECT_FALSE(form_->isWindowModified());
      EXPECT_EQ(contents(), before);
    }
  }
  QString PageValue(int type, int field) const { return form_->GridModel(type)->CellText(nist::kValueColumn, field); }
  // Every field of every record of the types, to see that nothing else moved.
  std::vector<std::string> AllValues(std::initializer_list<std::pair<int, int>> records, int max_field = 30) const {
    std::vector<std::string> values;
    for (auto [type, idc] : records)
      for (int f = 3; f <= max_field; ++f) values.push_back(Value(type, idc, f));
    return values;
  }

  wtest::FakeUiScope ui_;
  fixture::TempDir dir_;
  std::unique_ptr<TMainNISTForm> form_;
  TInsertTextIntoINistForm* dialog_ = nullptr;
};

// Type-1 (with `dated` elements in its transaction), Types 2, 9, 10 (with
// `face` after its header) and 14.
std::string XmlTransaction(const std::string& dated = "", const std::string& face = "");

std::string Traditional() {
  return fixture::TransactionBuilder()
      .Tagged(2, 1, {{18, "SMITH, JOHN"}, {19, "BLUE"}})
      .Tagged(2, 4, {{18, "JONES, ANN"}})
      .Tagged(9, 5, {{3, "0"}, {4, "S"}, {12, "1,2,3"}})
      .Tagged(14, 6, {{3, "0"}, {4, "SRC"}, {5, "20240101"}, {6, "1"}, {7, "1"}, {8, "1"}, {9, "1"}, {10, "1"},
                      {11, "0"}, {12, "8"}, {13, "1"}}, std::string(1, '\xFF'))
      .BuildString();
}

TEST_F(FieldDialogTest, TraditionalPlainFieldsOfEachType) {
  Open("t.an2", Traditional());
  const struct {
    int type, idc, field;
    std::string value;
  } cases[] = {{1, -1, 4, "NEWTOT"}, {2, 4, 18, "DOE, JANE"}, {9, 5, 12, "4,5,6"}, {14, 6, 4, "AGENCY"}};
  for (const auto& c : cases) {
    const auto others = [&] {
      auto v = AllValues({{2, 1}, {2, 4}, {9, 5}, {14, 6}}, 20);
      v.push_back(Value(1, -1, 4));
      return v;
    };
    auto before = others();
    Click(c.type, c.idc, c.field);
    EXPECT_FALSE(dialog_->SubfieldMode());
    Edit()->setText(QString::fromStdString(c.value));
    Insert();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(Value(c.type, c.idc, c.field), c.value) << c.type;
    EXPECT_EQ(PageValue(c.type, c.field), QString::fromStdString(c.value)) << c.type;
    // Only that one value moved.
    auto after = others();
    size_t moved = 0;
    for (size_t i = 0; i < before.size(); ++i) moved += before[i] != after[i];
    EXPECT_EQ(moved, 1u) << c.type;
    EXPECT_TRUE(fixture::StoreFramingIsSound());
  }
  EXPECT_TRUE(ui_->messages.empty());
}

// OK on a traditional field left as it is, shown as it is (a Type-9 FMT "U"
// shows its vendor's label) or as its listed pieces: nothing is written and
// the transaction is not marked changed, so New, Open and Quit ask nothing.
TEST_F(FieldDialogTest, TraditionalFieldLeftAsItIsChangesNothing) {
  const std::string rs = fixture::kRS;
  Open("t.an2", fixture::TransactionBuilder()
                    .Tagged(2, 1, {{18, "SMITH, JOHN"}, {19, "A" + rs + "B"}})
                    .Tagged(9, 5, {{3, "0"}, {4, "U"}, {13, "x"}})
                    .BuildString());
  const auto bytes = [] {
    const nist::TransactionStore& s = nist::Store();
    return std::string(reinterpret_cast<const char*>(s.Bytes()), static_cast<size_t>(s.buffer_length));
  };
  ExpectOkOnEachChangesNothing({{1, -1, 4}, {2, 1, 18}, {2, 1, 19}, {2, 1, 20}, {9, 5, 4}}, bytes);
  EXPECT_EQ(PageValue(9, 4), QStringLiteral("U (IAFIS)"));
  EXPECT_TRUE(ui_->messages.empty());
}

// The same in XML: a field left as it is, one the record holds and one it
// does not, writes nothing and marks nothing.
TEST_F(FieldDialogTest, XmlFieldLeftAsItIsChangesNothing) {
  Open("t.xml", XmlTransaction());
  ASSERT_EQ(nist::Store().current_encoding, nist::Encoding::kXml);
  const auto document = [] { return nist::dom::SaveDocument(*nist::Store().xml_document); };
  ExpectOkOnEachChangesNothing({{1, -1, 2}, {2, 4, 18}, {10, 9, 3}}, document);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(FieldDialogTest, TraditionalRepeatedSubfieldsAreJoined) {
  const std::string rs = fixture::kRS;
  Open("t.an2", Traditional());
  ASSERT_EQ(form_->SetRecordFieldAndRefresh(2, 1, 19, "", "A" + rs + "B" + rs + "C").ok(), true);
  Click(2, 1, 19);
  auto* list = Child<QListWidget>("SubFieldListBox");
  ASSERT_EQ(list->count(), 3);
  list->setCurrentRow(0);
  Child<QPushButton>("DeleteSubfieldButton")->click();
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Subfield #1: B"));
  Edit()->setText(QStringLiteral("D"));
  Child<QPushButton>("AddSubFieldButton")->click();
  Insert();
  EXPECT_EQ(Value(2, 1, 19), "B" + rs + "C" + rs + "D");
}

TEST_F(FieldDialogTest, GmtFieldsInUtc) {
  Open("t.an2", fixture::TransactionBuilder().Type1Fields({{2, "0502"}, {4, "T"}, {5, "20240101"}, {14, ""}})
                    .Tagged(2, 1, {{18, "X"}}).BuildString());
  // An empty GMT value starts at the current UTC date and time.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  Click(1, -1, 14);
  ASSERT_EQ(dialog_->GmtFieldMode(), 1);
  const QDateTime shown = Child<QDateTimeEdit>("UpdateTxtRecordDateTimePicker")->dateTime();
  EXPECT_EQ(shown.timeSpec(), Qt::UTC);
  EXPECT_GE(shown.toSecsSinceEpoch(), before.toSecsSinceEpoch());
  EXPECT_LE(shown.toSecsSinceEpoch(), QDateTime::currentDateTimeUtc().toSecsSinceEpoch() + 1);
  Child<QDateTimeEdit>("UpdateTxtRecordDateTimePicker")
      ->setDateTime(QDateTime(QDate(2024, 2, 20), QTime(2, 37, 2), Qt::UTC));
  Insert();
  EXPECT_EQ(Value(1, -1, 14), "20240220023702Z");
  Click(1, -1, 14);  // a stored value is shown as it is, no zone shift
  EXPECT_EQ(Child<QDateTimeEdit>("UpdateTxtRecordDateTimePicker")->time(), QTime(2, 37, 2));
}

TEST_F(FieldDialogTest, PickedDatesAreWrittenOnlyWhenChangedAndKeepTheirZone) {
  const struct {
    int field;
    std::string stored;
    QDateTime picked;  // invalid: left as shown
    std::string written;
  } cases[] = {
      {14, "2016-04-10T10:46:32-05:00", {}, "2016-04-10T10:46:32-05:00"},
      {14, "2016-04-10T10:46:32.25+02:30", {}, "2016-04-10T10:46:32.25+02:30"},
      {14, "2016-04-10T10:46:32-05:00", QDateTime(QDate(2016, 4, 10), QTime(11, 0, 5), Qt::UTC),
       "2016-04-10T11:00:05-05:00"},
      {14, "2016-04-10T10:46:32", QDateTime(QDate(2016, 4, 10), QTime(11, 0, 5), Qt::UTC), "2016-04-10T11:00:05Z"},
      {5, "2016-04-10-05:00", {}, "2016-04-10-05:00"},
      {5, "2016-04-10-05:00", QDateTime(QDate(2017, 1, 2), QTime(0, 0), Qt::UTC), "2017-01-02-05:00"},
  };
  for (const auto& c : cases) {
    const char* element = c.field == 14 ? "biom:TransactionUTCDate" : "biom:TransactionDate";
    const char* inner = c.field == 14 ? "nc:DateTime" : "nc:Date";
    Open("t.xml", XmlTransaction(Xml(element, Xml(inner, c.stored))));
    ASSERT_EQ(Value(1, -1, c.field), c.stored);
    Click(1, -1, c.field);
    auto* picker = Child<QDateTimeEdit>("UpdateTxtRecordDateTimePicker");
    ASSERT_TRUE(picker->isVisible());
    if (c.picked.isValid()) picker->setDateTime(c.picked);
    Insert();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(Value(1, -1, c.field), c.written) << c.stored;
    fixture::RereadXml();
    EXPECT_EQ(Value(1, -1, c.field), c.written) << c.stored;
  }
}

// A date field without a date shows the picker's text for no date, and OK
// on it changes nothing; from there the drop-down, a step and typed digits
// start at today. A date given and emptied again (the whole text
// cleared; a key over one section edits only that section) gives the
// transaction back, and a date the file held, emptied
// (the picker set to its lowest date), leaves it as the file without it:
// the XML document byte for byte, the traditional record value for value
// (an emptied traditional field keeps its tag).
TEST_F(FieldDialogTest, DateFieldsShowNoDateAndCanBeEmptied) {
  const auto type14 = [](bool dated) {
    std::vector<fixture::Field> fields{{3, "0"}, {4, "SRC"}, {6, "1"}, {7, "1"}, {8, "1"}, {9, "1"}, {10, "1"},
                                       {11, "0"}, {12, "8"}, {13, "1"}};
    if (dated) fields.insert(fields.begin() + 2, {5, "20240101"});
    return fixture::TransactionBuilder().Tagged(14, 6, fields, std::string(1, '\xFF')).BuildString();
  };
  // The usual namespaces declared, as a saved document has them; the face
  // image element there already with a comment of its own, so that it stays
  // when the date goes.
  const auto face = [](const std::string& detail) {
    std::string xml = XmlTransaction("", Xml("biom:FaceImage", detail + Xml("biom:ImageCommentText", "front")));
    std::string names;
    for (const nist::UsualPrefix& p : nist::kFixedUsualPrefixes)
      names += " xmlns:" + std::string(p.prefix) + "=\"" + std::string(p.uri) + "\"";
    const std::string root = "<itl:NISTBiometricInformationExchangePackage";
    return xml.insert(xml.find(root) + root.size(), names);
  };
  const auto contents = [&] {
    const nist::TransactionStore& s = nist::Store();
    if (s.current_encoding == nist::Encoding::kXml) return nist::dom::SaveDocument(*s.xml_document);
    std::vector<std::string> values = AllValues({{14, 6}}, 13);
    values.push_back(Value(1, -1, 5));
    std::string joined;
    for (const std::string& v : values) joined += v + "|";
    return joined;
  };
  const struct {
    const char* file;
    std::string without, with;
    int type, idc;
    std::string written;
    Qt::Key clear;
  } cases[] = {
      {"t.an2", type14(false), type14(true), 14, 6, "20240220", Qt::Key_Delete},
      {"t.xml", face(""), face(Xml("biom:ImageCaptureDetail/biom:CaptureDate/nc:Date", "2020-01-02")), 10, 9,
       "2024-02-20", Qt::Key_Backspace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Open(c.file, c.without);
    const std::string before = contents();
    Click(c.type, c.idc, 5);
    auto* picker = Child<QDateTimeEdit>("UpdateTxtRecordDateTimePicker");
    ASSERT_EQ(dialog_->DateFieldMode(), 1);
    EXPECT_EQ(picker->text(), QStringLiteral("NULL"));
    Insert();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_FALSE(form_->isWindowModified());
    EXPECT_EQ(contents(), before);

    Click(c.type, c.idc, 5);
    const QDate today = QDate::currentDate();
    QCalendarWidget* calendar = picker->calendarWidget();
    calendar->window()->show();  // the drop-down opens on today's month
    EXPECT_EQ(QDate(calendar->yearShown(), calendar->monthShown(), 1), QDate(today.year(), today.month(), 1));
    calendar->window()->hide();
    QTest::keyClick(picker, Qt::Key_Up);  // a step from no date starts at today
    EXPECT_GE(picker->date(), today);
    EXPECT_LE(picker->date(), QDate::currentDate());
    picker->setDate(picker->minimumDate());
    QTest::keyClicks(picker, "2023");  // and digits typed there go into its year
    EXPECT_EQ(picker->date().year(), 2023);
    picker->setDate(QDate(2024, 2, 20));
    Insert();
    EXPECT_EQ(Value(c.type, c.idc, 5), c.written);
    Click(c.type, c.idc, 5);
    EXPECT_EQ(picker->date(), QDate(2024, 2, 20));
    picker->setSelectedSection(QDateTimeEdit::DaySection);  // one section cleared clears only it
    QTest::keyClick(picker, c.clear);
    EXPECT_TRUE(picker->text().startsWith(QStringLiteral("2024-02-"))) << picker->text().toStdString();
    picker->selectAll();
    QTest::keyClick(picker, c.clear);
    EXPECT_EQ(picker->text(), QStringLiteral("NULL"));
    Insert();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(contents(), before);

    Open(c.file, c.with);
    Click(c.type, c.idc, 5);
    picker = Child<QDateTimeEdit>("UpdateTxtRecordDateTimePicker");
    EXPECT_NE(picker->text(), QStringLiteral("NULL"));
    picker->setDate(picker->minimumDate());
    EXPECT_EQ(picker->text(), QStringLiteral("NULL"));
    Insert();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(contents(), before);
    if (nist::Store().current_encoding == nist::Encoding::kXml) {
      fixture::RereadXml();
      EXPECT_EQ(Value(c.type, c.idc, 5), "");
    }
  }
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(FieldDialogTest, KeyFilterOfTheEdit) {
  Open("t.an2", fixture::TransactionBuilder().Type1Fields({{2, "0502"}, {4, "T"}, {5, "20240101"}, {11, "19.69"}})
                    .Tagged(2, 1, {{18, "X"}}).BuildString());
  Click(1, -1, 11);
  Edit()->clear();
  QTest::keyClicks(Edit(), "1,2.3.4x");
  EXPECT_EQ(Edit()->text(), QStringLiteral("12.34"));
  Click(1, -1, 4);  // free text
  Edit()->clear();
  QTest::keyClicks(Edit(), "a,b.c");
  EXPECT_EQ(Edit()->text(), QStringLiteral("a,b.c"));
}

// Text pasted into a number edit is judged as typed text: a paste the key
// filter would not have let through leaves the edit as it was. A value of
// the wrong form that still reaches the setter is refused with a message.
TEST_F(FieldDialogTest, PastedTextInNumberEditsIsJudgedAsTyped) {
  struct Case {
    int field;
    QString text;
    bool pasted;  // else set as a value the program shows
    QString shown;
    std::string written;
    bool refused;
  };
  const Case cases[] = {
      {2, "0300", true, "0300", "0300", false},
      {2, "05a2", true, "0502", "0502", false},
      {2, "050211", true, "0502", "0502", false},
      {11, "20.5", true, "20.5", "20.5", false},
      {11, "1,5", true, "19.69", "19.69", false},
      {12, "1.2.3", true, "19.69", "19.69", false},
      {12, "N", true, "19.69", "19.69", false},
      {4, "a,b.c", true, "a,b.c", "a,b.c", false},  // free text takes any
      {2, "5x", false, "5x", "0502", true},
      {12, "N", false, "N", "19.69", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    form_.reset();  // its end takes the library state and the message sink with it
    Init();
    Open("t.an2", fixture::TransactionBuilder().Type1Fields({{2, "0502"}, {4, "T"}, {5, "20240101"}, {11, "19.69"}, {12, "19.69"}})
                      .Tagged(2, 1, {{18, "X"}}).BuildString());
    Click(1, -1, c.field);
    if (c.pasted) {
      QGuiApplication::clipboard()->setText(c.text);
      Edit()->selectAll();
      QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    } else {
      Edit()->setText(c.text);
    }
    EXPECT_EQ(Edit()->text(), c.shown);
    Insert();
    EXPECT_EQ(Value(1, -1, c.field), c.written);
    if (c.refused) {
      ASSERT_EQ(ui_->messages.size(), 1u);
      EXPECT_TRUE(ui_->messages[0].text.contains(QStringLiteral("is not "))) << ui_->messages[0].text.toStdString();
    } else {
      EXPECT_TRUE(ui_->messages.empty());
    }
  }
}

TEST_F(FieldDialogTest, NumberEditsKeepEditingAndDialogKeys) {
  Open("t.an2", fixture::TransactionBuilder().Type1Fields({{2, "0502"}, {4, "T"}, {5, "20240101"}, {11, "19.69"}})
                    .Tagged(2, 1, {{18, "X"}}).BuildString());
  dialog_->show();
  Click(1, -1, 11);
  dialog_->activateWindow();
  Edit()->setFocus();
  // Ctrl+A selects the value: the typed one replaces it.
  QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Edit()->selectedText(), QStringLiteral("19.69"));
  QTest::keyClicks(Edit(), "1.5");
  EXPECT_EQ(Edit()->text(), QStringLiteral("1.5"));
  // Enter writes, as the default button does.
  QTest::keyClick(Edit(), Qt::Key_Return);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(Value(1, -1, 11), "1.5");
  // Escape closes without writing.
  Click(1, -1, 2);
  QTest::keyClicks(Edit(), "9");
  QTest::keyClick(Edit(), Qt::Key_Escape);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(Value(1, -1, 2), "0502");
}

TEST_F(FieldDialogTest, ReadOnlyFieldsCannotBeWritten) {
  Open("t.an2", Traditional());
  Click(2, 4, 2);
  EXPECT_FALSE(Edit()->isEnabled());
  EXPECT_FALSE(Child<QPushButton>("InsertTextRecordButton")->isEnabled());
}

TEST_F(FieldDialogTest, ExceptionDuringWriteBackIsReportedAndGivesTheControlsBack) {
  Open("t.an2", Traditional());
  Click(2, 4, 18);
  dialog_->SetServices({[](int, int, int, const std::string&, const std::string&) -> nist::EditResult {
                          throw std::runtime_error("disk gone");
                        },
                        nullptr, nullptr});
  Edit()->setText(QStringLiteral("DOE, JANE"));
  Insert();
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(ui_->messages[0].text.contains(QStringLiteral("disk gone")));
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_TRUE(dialog_->isEnabled());
  EXPECT_TRUE(Edit()->isEnabled());
  EXPECT_TRUE(Child<QPushButton>("InsertTextRecordButton")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>("CloseButton")->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Value(2, 4, 18), "JONES, ANN");
}

std::string XmlTransaction(const std::string& dated, const std::string& face) {
  auto header = [](const char* rcc, const char* idc) {
    return Xml("biom:RecordCategoryCode", rcc) + Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc);
  };
  const std::string type1 =
      Xml("itl:PackageInformationRecord",
          Xml("biom:RecordCategoryCode", "1") +
              Xml("biom:Transaction", dated + Xml("biom:TransactionMajorVersionValue", "05") +
                                          Xml("biom:TransactionMinorVersionValue", "00") +
                                          Xml("biom:TransactionCharacterSetDirectory",
                                              Xml("biom:CharacterSetIndexCode", "0") +
                                                  Xml("biom:CharacterSetCommonNameCode", "ASCII"))));
  return fixture::XmlPackage(type1 + Xml("itl:PackageDescriptiveTextRecord", header("2", "4")) +
                             Xml("itl:PackageDescriptiveTextRecord", header("2", "7")) +
                             Xml("itl:PackageMinutiaeRecord", header("9", "8")) +
                             Xml("itl:PackageFacialAndSMTImageRecord", header("10", "9") + face) +
                             Xml("itl:PackageFingerprintImageRecord", header("14", "10")));
}

TEST_F(FieldDialogTest, XmlSubfieldGridWritesTheTypedCellWithoutLeavingIt) {
  Open("t.xml", XmlTransaction());
  ASSERT_EQ(nist::Store().current_encoding, nist::Encoding::kXml);
  const std::string csi_before = nist::StoredSubfieldText(1, 0, "DCS_CSI").value_or("?");
  Click(1, -1, 15);
  ASSERT_TRUE(dialog_->SubfieldMode());
  ASSERT_EQ(Grid()->rowCount(), 3);
  EXPECT_EQ(Grid()->item(1, 1)->text(), QStringLiteral("ASCII"));
  TypeIntoCell(2, QStringLiteral("7.1"));  // the editor is still open
  Insert();
  EXPECT_FALSE(dialog_->isVisible());
  fixture::RereadXml();
  EXPECT_EQ(nist::StoredSubfieldText(1, 0, "DCS_CSV"), "7.1");
  EXPECT_EQ(nist::StoredSubfieldText(1, 0, "DCS_CSN"), "ASCII");
  EXPECT_EQ(nist::StoredSubfieldText(1, 0, "DCS_CSI"), csi_before);
  Click(1, -1, 15);  // shown again from the re-read document
  EXPECT_EQ(Grid()->item(2, 1)->text(), QStringLiteral("7.1"));
}

// The subfields' codes show whole, the longest XML mnemonics of the
// minutiae field included, at a font larger than the design's, at the
// design's size and when the dialog grows.
TEST_F(FieldDialogTest, XmlSubfieldCodesShowWhole) {
  struct FontBack {
    QFont font = QApplication::font();
    ~FontBack() { QApplication::setFont(font); }
  } font_back;
  QFont large = font_back.font;
  large.setPointSizeF(font_back.font.pointSizeF() * 1.5);
  QApplication::setFont(large);
  Open("t.xml", XmlTransaction());
  Click(9, 8, 12);
  ASSERT_TRUE(dialog_->SubfieldMode());
  ASSERT_GT(Grid()->rowCount(), 0);
  const int margins = 2 * (Grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid()) + 1);
  for (int width : {0, 200}) {
    if (width) dialog_->resize(dialog_->width() + width, dialog_->height());
    for (int r = 0; r < Grid()->rowCount(); ++r) {
      const QString code = Grid()->item(r, 0)->text();
      EXPECT_GE(Grid()->columnWidth(0), Grid()->fontMetrics().horizontalAdvance(code) + margins) << code.toStdString();
    }
  }
}

TEST_F(FieldDialogTest, XmlType2SubfieldGoesToItsRecordOnly) {
  Open("t.xml", XmlTransaction());
  Click(2, 7, 7);
  ASSERT_TRUE(dialog_->SubfieldMode());
  Grid()->item(0, 1)->setText(QStringLiteral("USA"));
  Grid()->item(1, 1)->setText(QStringLiteral("C-1"));
  Insert();
  fixture::RereadXml();
  auto stored = [](int idc, const char* m) {
    const auto& list = nist::Store().List(2);
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->IDC == std::to_string(idc)) return nist::StoredSubfieldText(2, static_cast<int>(i), m).value_or("?");
    return std::string("<no record>");
  };
  EXPECT_EQ(stored(7, "CNO_CN1"), "USA");
  EXPECT_EQ(stored(7, "CNO_CN2"), "C-1");
  EXPECT_EQ(stored(4, "CNO_CN1"), "");
  EXPECT_EQ(form_->ListBox(2)->currentItem()->text().toInt(), 7);  // still the edited record
  EXPECT_TRUE(ui_->messages.empty());
}

// A refused value is reported once and changes nothing; the dialog stays
// open with what the user typed, in the grid and in the edit.
TEST_F(FieldDialogTest, RefusedValueKeepsTheDialogOpenWithTheTypedText) {
  Open("t.xml", XmlTransaction());
  const std::string before = nist::dom::SaveDocument(*nist::Store().xml_document);
  Click(2, 7, 36);
  ASSERT_TRUE(dialog_->SubfieldMode());
  Grid()->item(0, 1)->setText(QStringLiteral("1948-13-45"));
  Grid()->item(1, 1)->setText(QStringLiteral("1960-12-31"));
  Insert();
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(Grid()->item(0, 1)->text(), QStringLiteral("1948-13-45"));
  EXPECT_EQ(Grid()->item(1, 1)->text(), QStringLiteral("1960-12-31"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(ui_->messages[0].text.contains(QStringLiteral("DBR_SDA"))) << ui_->messages[0].text.toStdString();
  EXPECT_EQ(nist::dom::SaveDocument(*nist::Store().xml_document), before);
  EXPECT_EQ(nist::StoredSubfieldText(2, 1, "DBR_SDA"), "");
  EXPECT_FALSE(form_->isWindowModified());
  Child<QPushButton>("CloseButton")->click();

  form_.reset();  // its end takes the library state and the message sink with it
  Init();
  Open("t.an2", fixture::TransactionBuilder().Type1Fields({{2, "0502"}, {4, "T"}, {5, "20240101"}, {12, "19.69"}})
                    .Tagged(2, 1, {{18, "X"}}).BuildString());
  Click(1, -1, 12);
  Edit()->setText(QStringLiteral("N"));
  Insert();
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(Edit()->text(), QStringLiteral("N"));
  EXPECT_EQ(Value(1, -1, 12), "19.69");
  EXPECT_EQ(ui_->messages.size(), 1u);
}

// A write that begins a block of several fields closes the dialog and tells
// the user, in one information box, the fields the record still needs; the
// write that completes it says nothing.
TEST_F(FieldDialogTest, XmlBlockBegunShowsTheFieldsTheRecordStillNeeds) {
  Open("t.xml", XmlTransaction());
  // The record's own values first: then only the block is wanting.
  ASSERT_TRUE(form_->SetRecordFieldAndRefresh(9, 8, 3, "", "0").ok());
  ASSERT_TRUE(form_->SetRecordFieldAndRefresh(9, 8, 4, "", "true").ok());
  Click(9, 8, 176);
  ASSERT_FALSE(dialog_->SubfieldMode());
  Edit()->setText(QStringLiteral("OWNER"));
  Insert();
  EXPECT_FALSE(dialog_->isVisible());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].kind, windows::DialogKind::Information);
  EXPECT_TRUE(ui_->messages[0].text.contains(QStringLiteral("field 177 (PAG_PAN)")))
      << ui_->messages[0].text.toStdString();
  EXPECT_EQ(Value(9, 8, 176), "OWNER");

  Click(9, 8, 177);
  ASSERT_TRUE(dialog_->SubfieldMode());
  Grid()->item(0, 1)->setText(QStringLiteral("ALGORITHM"));
  Grid()->item(1, 1)->setText(QStringLiteral("1"));
  Insert();
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(ui_->messages.size(), 1u);
}

// No window writes an attribute: a reference goes only with the element an
// edit leaves holding no value, and the box the dialog shows then names it.
TEST_F(FieldDialogTest, XmlReferenceThatWentWithItsElementIsNamed) {
  std::string xml = XmlTransaction(
      Xml("biom:TransactionControlReferenceIdentification", Xml("nc:IdentificationID", "TCR1")));
  const auto attribute = [&](std::string_view element, std::string_view text) {
    ASSERT_NE(xml.find(element), std::string::npos) << element;
    xml.insert(xml.find(element) + element.size(), text);
  };
  attribute("<itl:NISTBiometricInformationExchangePackage", " xmlns:s=\"http://niem.gov/niem/structures/2.0\"");
  attribute("<biom:TransactionControlReferenceIdentification", " s:metadata=\"r9\"");
  attribute("<itl:PackageMinutiaeRecord", " s:id=\"r9\"");
  Open("t.xml", xml);
  Click(1, -1, 10);
  ASSERT_FALSE(dialog_->SubfieldMode());
  Edit()->clear();
  Insert();
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(Value(1, -1, 10), "");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].kind, windows::DialogKind::Information);
  EXPECT_TRUE(ui_->messages[0].text.startsWith(
      QStringLiteral("The reference s:metadata \"r9\" of biom:TransactionControlReferenceIdentification in the "
                     "Type-1 record went with it.")))
      << ui_->messages[0].text.toStdString();
  EXPECT_EQ(nist::dom::SaveDocument(nist::Store().xml_document).find("s:metadata"), std::string::npos);
}

TEST_F(FieldDialogTest, XmlRowsNoSetterWritesAreReadOnly) {
  Open("t.xml", XmlTransaction());
  const struct {
    int type, idc, field, row;
  } cases[] = {{2, 4, 22, 1}, {9, 8, 12, 0}, {10, 9, 14, 0}, {14, 10, 46, 0}};
  for (const auto& c : cases) {
    Click(c.type, c.idc, c.field);
    ASSERT_TRUE(dialog_->SubfieldMode()) << c.type << "." << c.field;
    const QTableWidgetItem* item = Grid()->item(c.row, 1);
    const bool writable = windows::SubfieldWritable(c.type, c.field, Grid()->item(c.row, 0)->text().toStdString());
    EXPECT_EQ(bool(item->flags() & Qt::ItemIsEditable), writable) << c.type << "." << c.field;
    Child<QPushButton>("CloseButton")->click();
  }
  // The structured address heading has nowhere to go in the document.
  Click(2, 4, 22);
  EXPECT_FALSE(Grid()->item(1, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(FieldDialogTest, XmlRecordSeparatorStaysInAPlainField) {
  Open("t.xml", XmlTransaction());
  const std::string text = "A" + fixture::kRS + "B";
  Click(2, 4, 18);
  ASSERT_FALSE(dialog_->SubfieldMode());
  Edit()->setText(QString::fromStdString(text));
  Insert();
  Click(2, 4, 18);
  EXPECT_EQ(Edit()->text(), windows::VisibleSeparators(QString::fromStdString(Value(2, 4, 18))));
  EXPECT_EQ(Child<QListWidget>("SubFieldListBox")->count(), 0);
}

TEST_F(FieldDialogTest, SeparatorsAreShownAsMarksAndTypedMarksWrittenAsSeparators) {
  const QString us(QChar(windows::kSeparatorMarks[3])), rs(QChar(windows::kSeparatorMarks[2]));
  const std::string US = "\x1F";
  const struct {
    std::string stored;
    QString shown;
    QString typed;
    std::string written;
  } cases[] = {
      {"A" + US + "B", "A" + us + "B", "C" + us + "D", "C" + US + "D"},
      {"A", "A", "C" + rs + "D" + us + "E", "C" + fixture::kRS + "D" + US + "E"},
  };
  for (const auto& c : cases) {
    Open("t.an2", fixture::TransactionBuilder().Tagged(2, 4, {{18, c.stored}}).BuildString());
    Click(2, 4, 18);
    EXPECT_EQ(Edit()->text(), c.shown);
    for (const QChar mark : {us.front(), rs.front()})  // drawn by the dialog's font, not as empty boxes
      EXPECT_TRUE(QFontMetrics(Edit()->font()).inFont(mark)) << std::hex << int(mark.unicode());
    Edit()->selectAll();
    for (const QChar ch : c.typed) {  // as a keyboard that has the marks would type them
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(Edit(), &key);
    }
    Insert();
    EXPECT_EQ(Value(2, 4, 18), c.written);
    EXPECT_TRUE(ui_->messages.empty());
  }
}

}  // namespace
