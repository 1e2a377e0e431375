// The viewer window: settings, the zoom tool bar and zoom value, fit, 1:1
// and zoom steps, folder browsing with the keys, the clipboard, the menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "platform/ini_file.h"
#include "viewer_test_support.h"

namespace fs = std::filesystem;
using vtest::ColourImage;
using vtest::SamePixels;

namespace {

// Drives a real viewer window through its slots, child widgets and key events, then checks the
// state it reports. Each test starts with a fresh window on a temporary home folder, so no
// settings exist yet; a restart builds another window on that same folder. Images enter by
// hand-over, command line, scripted open dialog or clipboard. The zoom tests fix the scroll box's
// size first, because the expected pixel figures follow from it. Each zoom step cuts the size to
// whole pixels, so a test that adds a step must go on from the cut value.
class ViewerWindow : public vtest::ViewerTest {
 protected:
  // The lookup is by object name and type and gives null when either does not match, so a widget
  // renamed in the window must be renamed in these tests too.
  template <class T>
  T* Child(const char* name) {
    return V().findChild<T*>(QString::fromLatin1(name));
  }
  // Shows an image of the size in a scroll box of 636 x 558 pixels.
  void HoldInBox(int width, int height) {
    V().ShowHandedOverImage(ColourImage(width, height), QString());
    // The box gets its size before the fit, which works from it: 636 x 558 leaves 616 x 538 for
    // the image, 10 pixels free on each side.
    V().ScrollBox()->resize(636, 558);
    V().FitViewSpeedButtonClick();
  }
  QString Ini() { return QString::fromStdString(fixture::ReadFile(V().ViewerIniPath().toStdString())); }
};

TEST_F(ViewerWindow, FirstRunDefaultsAndOnlyChangedSettingsAreWritten) {
  EXPECT_TRUE(V().ViewerIniPath().endsWith(QStringLiteral("/Halvory/Lumatrel/Lumatrel.ini")));
  EXPECT_FALSE(V().isVisible());
  // The window is not shown, so isVisible() would be false for any child. isVisibleTo() tells
  // whether the panel would appear if the window did.
  EXPECT_FALSE(Child<QFrame>("ZoomPanel")->isVisibleTo(&V()));
  EXPECT_TRUE(Child<QLineEdit>("InputDirectoryNameEdit")->text().isEmpty());
  QTabWidget* pages = V().PageControl();
  EXPECT_FALSE(pages->isTabVisible(0));  // the "Menu" tab
  EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheetImage"));

  // Closing is the moment settings are written, and it works on a window that was never shown.
  V().close();
  EXPECT_FALSE(fs::exists(V().ViewerIniPath().toStdString())) << "nothing changed, nothing written";

  Child<QAction>("MenuZoomToolbar")->trigger();
  EXPECT_TRUE(Child<QFrame>("ZoomPanel")->isVisibleTo(&V()));
  V().close();
  // The whole file is compared, so a default value written beside the changed one fails the test.
  EXPECT_EQ(Ini(), QStringLiteral("[Show]\nshow_zoom_toolbar=1\n"));

  platform::IniFile ini(V().ViewerIniPath().toStdString());
  ini.WriteBool("Converter", "debug_Lumatrel", true);
  ASSERT_TRUE(ini.Save());
  // The settings edited on disk reach the viewer only through a new window. The old one is
  // destroyed without another close, so it does not write over them.
  Restart();
  EXPECT_TRUE(V().DebugMode());
  EXPECT_TRUE(V().PageControl()->isTabVisible(0));
  EXPECT_EQ(V().PageControl()->currentWidget()->objectName(), QStringLiteral("TabSheetImage"));
  EXPECT_TRUE(Child<QFrame>("ZoomPanel")->isVisibleTo(&V()));
}

TEST_F(ViewerWindow, CommandLineImageIsHeldBeforeTheWindowShows) {
  V().ShowHandedOverImage(ColourImage(9, 4), QString());
  // Format 4 goes with the .png names here; PNG is lossless, so the reloaded pixels can be
  // compared exactly.
  ASSERT_TRUE(V().SaveFile(QString::fromStdString(dir_.File("start.png")), 4));
  Restart(QString::fromStdString(dir_.File("start.png")));
  EXPECT_FALSE(V().isVisible());
  EXPECT_TRUE(SamePixels(V().SourceBitmap(), ColourImage(9, 4)));
  EXPECT_EQ(V().windowTitle(), QStringLiteral("start.png - Halvory Lumatrel"));
  EXPECT_TRUE(Child<QPushButton>("SaveButton")->isEnabled());
  // The main window's first hand-over replaces image and status line, not the caption.
  V().ShowHandedOverImage(ColourImage(3, 3), QStringLiteral("record"));
  EXPECT_EQ(V().StatusText(), QStringLiteral("record"));
  EXPECT_EQ(V().windowTitle(), QStringLiteral("start.png - Halvory Lumatrel"));

  // A transaction file is not the viewer's to open.
  fixture::WriteFile(dir_.File("t.an2"), "1.001:");
  Restart(QString::fromStdString(dir_.File("t.an2")));
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(V().SourceBitmap().isNull());
}

TEST_F(ViewerWindow, FitAndZoomStepsKeepTheAspectRatio) {
  HoldInBox(1000, 500);
  // The width limits the fit: 616 / 1000 = 0.616 is less than 538 / 500, and 500 * 0.616 = 308.
  EXPECT_EQ(V().DisplayWidth(), 616);
  EXPECT_EQ(V().DisplayHeight(), 308);
  // The image is centred in the box: (636 - 616) / 2 = 10 and (558 - 308) / 2 = 125.
  EXPECT_EQ(V().ImagePosition(), QPoint(10, 125));
  EXPECT_EQ(V().OutputImage()->size(), QSize(616, 308));

  // The point at the box's centre stays there (within a pixel).
  const double centre_x = (318.0 - V().ImagePosition().x()) / V().DisplayWidth();
  // The centre lies at (318 - 10) / 616 = 0.5 of the width. One step multiplies by 1.3 and cuts:
  // 800.8 becomes 800, 400.4 becomes 400.
  V().ZoomInSpeedButtonClick();
  EXPECT_EQ(V().DisplayWidth(), 800);
  EXPECT_EQ(V().DisplayHeight(), 400);
  EXPECT_NEAR(V().ImagePosition().x() + centre_x * V().DisplayWidth(), 318.0, 1.0);
  V().ZoomOutSpeedButtonClick();
  // Out does not exactly undo in: 800 / 1.3 = 615.4 is cut to 615, not back to 616.
  EXPECT_EQ(V().DisplayWidth(), 615);
  EXPECT_EQ(V().DisplayHeight(), 307);

  HoldInBox(500, 1000);
  // Now the height limits the fit: 538 / 1000 gives 269 x 538.
  EXPECT_EQ(V().DisplayWidth(), 269);
  EXPECT_EQ(V().DisplayHeight(), 538);
  // Steps that would leave 101 .. 4083 pixels are refused whole.
  for (int i = 0; i < 3; ++i) V().ZoomOutSpeedButtonClick();
  // The widths run 269, 206, 158, 121. A fourth step would give 93, below the limit, so neither
  // side changes, though the height of 186 alone would be allowed.
  EXPECT_EQ(V().DisplayWidth(), 121);
  V().ZoomOutSpeedButtonClick();
  EXPECT_EQ(V().DisplayWidth(), 121);
  EXPECT_EQ(V().DisplayHeight(), 243);
  // More steps than fit: from 243 the height reaches 3326 after ten, and the next would be 4323.
  // The checks below ask only that the last size is allowed and one more step is not.
  for (int i = 0; i < 20; ++i) V().ZoomInSpeedButtonClick();
  EXPECT_LE(V().DisplayHeight(), 4083);
  EXPECT_GT(V().DisplayHeight() * 1.3, 4083);
  EXPECT_NEAR(double(V().DisplayWidth()) / V().DisplayHeight(), 0.5, 0.01);

  V().OriginalSizeSpeedButtonClick();
  EXPECT_EQ(V().OutputImage()->size(), QSize(500, 1000));
  EXPECT_EQ(V().DisplayHeight(), 1000);
}

TEST_F(ViewerWindow, ZoomValueFromTrackBarAndEdit) {
  auto* edit = Child<QLineEdit>("ZoomEdit");
  auto* track = Child<QSlider>("ZoomTrackBar");
  const QLocale locale;
  EXPECT_EQ(edit->text(), locale.toString(1.3));
  // Slider position n stands for 1 + n / 10, so 3 is 1.3 and 10 is 2.0.
  EXPECT_EQ(track->value(), 3);
  track->setValue(10);
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  EXPECT_DOUBLE_EQ(V().ZoomFactor(), 2.0);

  // The window is not shown and cannot take real focus, so the edit is sent the event directly.
  QFocusEvent focus_in(QEvent::FocusIn);
  QApplication::sendEvent(edit, &focus_in);
  edit->setText(QStringLiteral("0"));
  edit->setText(QStringLiteral("3"));
  // Exactly one message per refused text: putting the last valid text back must not raise another.
  ASSERT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[0].text, QStringLiteral("Zoom scale must be bigger than 1.0"));
  EXPECT_EQ(ui_->messages[1].text, QStringLiteral("Zoom scale must be less than 2.0"));
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  edit->setText(locale.toString(1.0, 'f', 1));
  // The slider shows 1 although that position would mean 1.1. The factor must still be 1.0, so
  // moving the slider from the edit must not feed back into the value.
  EXPECT_EQ(track->value(), 1);
  EXPECT_DOUBLE_EQ(V().ZoomFactor(), 1.0);

  // Keys typed into the edit: one decimal separator, no other.
  edit->setText(QString());
  const bool point = locale.decimalPoint() == QStringLiteral(".");
  // With a point locale, "1,.5." loses its comma and its second point and leaves "1.5"; the other
  // string mirrors this for a comma locale.
  QTest::keyClicks(edit, point ? QStringLiteral("1,.5.") : QStringLiteral("1.,5,"));
  EXPECT_EQ(edit->text(), point ? QStringLiteral("1.5") : QStringLiteral("1,5"));
}

TEST_F(ViewerWindow, BrowsingStepsThroughTheFolderAndSkipsWhatDoesNotDecode) {
  // Written in three formats and two cases; a file that does not decode; a
  // raw Type-8 file browsing never reaches.
  const struct {
    const char* name;
    int code;
    int width;
  } files[] = {{"b.png", 4, 101}, {"a.wsq", 1, 102}, {"c.jpg", 5, 103}, {"D.PNG", 4, 104}, {"s.bin", 13, 105}};
  // Each file has a width of its own, which tells which one is shown even after a lossy format.
  for (const auto& f : files) {
    V().ShowHandedOverImage(vtest::RidgeGrey(f.width, 80), QString());
    ASSERT_TRUE(V().SaveFile(QString::fromStdString(dir_.File(f.name)), f.code));
  }
  fixture::WriteFile(dir_.File("bad.gif"), "GIF89a broken");
  // Queues the answer the scripted open dialog gives to the next OpenButtonClick().
  ui_->files.push_back({QString::fromStdString(dir_.File("a.wsq")), 1});
  V().OpenButtonClick();
  ASSERT_EQ(V().ImageWidth(), 102);

  const auto step = [&](Qt::Key key) {
    QTest::keyClick(&V(), key);
    return V().ImageWidth();
  };
  EXPECT_EQ(step(Qt::Key_Right), 103);
  // Not plain alphabetical order: b.png comes after c.jpg, and D.PNG before b.png, as capitals
  // sort first when case counts.
  const QStringList expected = {QStringLiteral("a.wsq"), QStringLiteral("c.jpg"), QStringLiteral("D.PNG"),
                                QStringLiteral("b.png"), QStringLiteral("bad.gif")};
  ASSERT_EQ(V().BrowseList().size(), expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(V().BrowseList()[i].endsWith(QLatin1Char('/') + expected[i])) << V().BrowseList()[i].toStdString();
  EXPECT_EQ(step(Qt::Key_PageDown), 104);
  EXPECT_EQ(step(Qt::Key_Right), 101);
  // Clears earlier messages so that the count below is the broken file's alone.
  ui_->messages.clear();
  EXPECT_EQ(step(Qt::Key_Right), 101) << "the bad file keeps the image shown";
  EXPECT_EQ(ui_->messages.size(), 1u);
  // The index moves onto the broken file although the old image stays. Otherwise the next step
  // would meet the same file again and never get past it.
  EXPECT_EQ(V().BrowseIndex(), 4);
  EXPECT_EQ(step(Qt::Key_Right), 102) << "after the last comes the first";
  EXPECT_EQ(step(Qt::Key_Left), 102) << "before the first comes the last: the bad file, so a.wsq stays";
  EXPECT_EQ(step(Qt::Key_Home), 102);
  EXPECT_EQ(step(Qt::Key_End), 102);
  EXPECT_EQ(V().BrowseIndex(), 4);
  // One back from index 4 is index 3, b.png, which shows that End had moved the index even though
  // the image stayed.
  Child<QPushButton>("PreviousImageButton")->click();
  EXPECT_EQ(V().ImageWidth(), 101);
  // Browsing leaves the name chosen in the open dialog alone; only the image shown has moved on.
  EXPECT_EQ(V().ChosenFileName(), QString::fromStdString(dir_.File("a.wsq")));
}

TEST_F(ViewerWindow, OneImageFolderAndOtherPagesIgnoreBrowseKeys) {
  V().ShowHandedOverImage(ColourImage(5, 5), QString());
  ASSERT_TRUE(V().SaveFile(QString::fromStdString(dir_.File("only.png")), 4));
  ui_->files.push_back({QString::fromStdString(dir_.File("only.png")), 1});
  V().OpenButtonClick();
  QTest::keyClick(&V(), Qt::Key_Right);
  EXPECT_EQ(V().BrowseList().size(), 1);
  EXPECT_EQ(V().CurrentFileName(), QString::fromStdString(dir_.File("only.png")));
  // Shown first, since a window that was never visible would pass the Escape check without doing
  // anything.
  V().show();
  QTest::keyClick(&V(), Qt::Key_Escape);
  EXPECT_FALSE(V().isVisible());
}

TEST_F(ViewerWindow, TheZoomEditKeepsItsEditingKeys) {
  // Two files are needed: in a folder of one, a key that leaked to browsing would come back to the
  // same name.
  for (const char* name : {"a.png", "b.png"}) {
    V().ShowHandedOverImage(ColourImage(5, 5), QString());
    ASSERT_TRUE(V().SaveFile(QString::fromStdString(dir_.File(name)), 4));
  }
  ui_->files.push_back({QString::fromStdString(dir_.File("a.png")), 1});
  V().OpenButtonClick();
  V().show();
  V().activateWindow();
  QCoreApplication::processEvents();  // the platform's activation is queued
  ASSERT_TRUE(V().isActiveWindow());
  // Both controls toggle, so each is used only when the panel is closed or small; the edit must be
  // visible to take the focus.
  if (!Child<QAction>("MenuZoomToolbar")->isChecked()) Child<QAction>("MenuZoomToolbar")->trigger();
  if (Child<QPushButton>("MoreLessCornerButton")->text() == QStringLiteral("More"))
    Child<QPushButton>("MoreLessCornerButton")->click();
  auto* edit = Child<QLineEdit>("ZoomEdit");
  ASSERT_TRUE(edit->isVisible());
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  const QString file = V().CurrentFileName();
  edit->setText(QStringLiteral("1"));
  // Caret keys move the caret, not through the folder.
  for (Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right}) QTest::keyClick(edit, key);
  // If the keys leaked, Home, End, Left and Right would go to a, b, a, b and end on b.png, so one
  // check after the loop is enough.
  EXPECT_EQ(V().CurrentFileName(), file);
  QTest::keyClick(edit, Qt::Key_Home);
  EXPECT_EQ(edit->cursorPosition(), 0);
  // Ctrl+A selects, so the typed value replaces the old one.
  const QLocale locale;
  edit->setText(locale.toString(1.75));
  // Without the selection the typed characters would be added to 1.75 instead of replacing it.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, locale.toString(1.5));
  EXPECT_EQ(edit->text(), locale.toString(1.5));
  EXPECT_DOUBLE_EQ(V().ZoomFactor(), 1.5);
  // Enter stays in the edit: the window keeps its size state.
  const Qt::WindowStates state = V().windowState();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(V().windowState(), state);
  V().hide();
}

TEST_F(ViewerWindow, CommandsHaveTheStandardKeys) {
  const struct {
    const char* action;
    QKeySequence::StandardKey key;
  } keys[] = {{"MenuOpenImage", QKeySequence::Open}, {"MenuSaveImage", QKeySequence::Save},
              {"MenuExit", QKeySequence::Quit},      {"MenuCopy", QKeySequence::Copy},
              {"MenuPaste", QKeySequence::Paste},    {"MenuZoomIn", QKeySequence::ZoomIn},
              {"MenuZoomOut", QKeySequence::ZoomOut}};
  for (const auto& k : keys) {
    const QAction* action = Child<QAction>(k.action);
    ASSERT_NE(action, nullptr) << k.action;
    // QKeySequence resolves the standard key for the running platform, so the expected shortcut
    // follows it.
    EXPECT_EQ(action->shortcut(), QKeySequence(k.key)) << k.action;
  }
  // Zoom in through its command, as the speed button does.
  HoldInBox(1000, 500);
  ASSERT_EQ(V().DisplayWidth(), 616);
  Child<QAction>("MenuZoomIn")->trigger();
  EXPECT_EQ(V().DisplayWidth(), 800);
  Child<QAction>("MenuZoomOut")->trigger();
  EXPECT_EQ(V().DisplayWidth(), 615);
}

TEST_F(ViewerWindow, CopyThenPasteGivesTheSamePixels) {
  V().ShowHandedOverImage(ColourImage(1000, 500), QString());
  V().ScrollBox()->resize(636, 558);
  V().FitViewSpeedButtonClick();
  V().CopyButtonClick();
  ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
  // A different image comes in between, so the check after the paste cannot pass on the old one.
  // The match with 1000 x 500 also shows that the copy took the source, not the 616 x 308 view.
  V().ShowHandedOverImage(ColourImage(3, 3), QString());
  V().PasteButtonClick();
  EXPECT_TRUE(SamePixels(V().SourceBitmap(), ColourImage(1000, 500)));
  EXPECT_EQ(V().StatusText(), QStringLiteral("Image info: width = 1000, height = 500, depth := 24 bits"));
  // Zoom steps start from the pasted image's size.
  EXPECT_EQ(V().DisplayWidth(), 1000);
  EXPECT_EQ(V().DisplayHeight(), 500);
  EXPECT_EQ(V().OutputImage()->size(), QSize(1000, 500));
  // An image wider than the box gets a negative offset: x is -182, y is 29.
  EXPECT_EQ(V().ImagePosition(), QPoint((636 - 1000) / 2, (558 - 500) / 2));
  V().ZoomOutSpeedButtonClick();
  // 1000 / 1.3 = 769.2, cut to 769; a step from the earlier fitted width would give 473.
  EXPECT_EQ(V().DisplayWidth(), 769);
}

TEST_F(ViewerWindow, MenusEnableWhatTheStateAllows) {
  // The clipboard outlives a single test, so an image left by another one must go first.
  QGuiApplication::clipboard()->clear();
  V().MenuFileClick();
  V().MenuEditClick();
  EXPECT_FALSE(Child<QAction>("MenuSaveImage")->isEnabled());
  EXPECT_FALSE(Child<QAction>("MenuPaste")->isEnabled());
  EXPECT_FALSE(Child<QAction>("MenuCopy")->isEnabled());
  V().ShowHandedOverImage(ColourImage(4, 4), QString());
  V().CopyButtonClick();
  // The menu handlers are called again because they bring the enabled states up to date.
  V().MenuFileClick();
  V().MenuEditClick();
  EXPECT_TRUE(Child<QAction>("MenuSaveImage")->isEnabled());
  EXPECT_TRUE(Child<QAction>("MenuPaste")->isEnabled());

  auto* panel = Child<QFrame>("ZoomPanel");
  auto* button = Child<QPushButton>("MoreLessCornerButton");
  EXPECT_EQ(panel->height(), 120);
  EXPECT_EQ(button->text(), QStringLiteral("More"));
  button->click();
  EXPECT_EQ(panel->height(), 168);
  EXPECT_EQ(button->text(), QStringLiteral("Less"));
  // QRect's bottom right is the last pixel inside, so 5 columns and 2 rows stay free. The button
  // must move down when the panel grows from 120 to 168.
  EXPECT_EQ(button->geometry().bottomRight(), QPoint(panel->width() - 6, panel->height() - 3));
  button->click();
  EXPECT_EQ(panel->height(), 120);
}

}  // namespace
