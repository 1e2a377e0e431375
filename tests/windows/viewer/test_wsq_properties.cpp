// The WSQ settings dialog: what it shows, what it hands to the library, what
// it refuses, its key filters, and a WSQ save with the settings it set.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "image_codecs/codec_api.h"
#include "image_codecs/codec_image_files.h"
#include "image_codecs/codec_state.h"
#include "support/store_fixture.h"
#include "support/synthetic_images.h"
#include "support/window_test_support.h"
#include "windows/viewer/wsq_properties_form.h"

namespace {

// Runs the real settings dialog against a codec state of its own and checks three sides: the texts
// shown on opening, the values left in the library after closing, and the messages raised for
// refused input. Show() queues the edits and the closing before it opens the dialog, since that
// call returns only once the dialog is closed. Values persist from one Show() to the next within a
// test, which several expectations depend on. The last test follows the settings into WSQ files
// and reads them back from the bytes.
class WsqPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ui = std::make_unique<wtest::FakeUi>();
    // Ownership passes to the window code on the next line; this plain pointer stays for reading
    // messages and is valid until TearDown().
    ui_ = ui.get();
    previous_ui_ = windows::SetUiServices(std::move(ui));
  }
  void TearDown() override { windows::SetUiServices(std::move(previous_ui_)); }

  // Shows the dialog; `edit` runs while it is open, then it is closed by
  // its OK button or by the window's close control.
  viewer::WsqValues Show(const std::function<void(TWSQpropertiesForm&)>& edit, bool by_ok = true) {
    // The zero timer fires once the dialog's event loop runs. Capturing by reference is sound
    // because Show() does not return before then.
    QTimer::singleShot(0, &form_, [&] {
      // The texts are kept before the edits run, so they are what the dialog showed on opening.
      shown_bitrate_ = form_.BitrateEdit()->text();
      shown_ppi_ = form_.PpiEdit()->text();
      shown_comment_ = form_.CommentEdit()->text();
      shown_ratio_ = form_.CompressionRatioLabel()->text();
      if (edit) edit(form_);
      if (by_ok) {
        form_.findChild<QPushButton*>("SaveWSQpropertiesButton")->click();
      } else {
        form_.close();
      }
    });
    return viewer::ShowWsqPropertiesDialog(form_, nullptr);
  }

  // Order matters: the scope is built from the state and must be destroyed before it, and the form
  // is created while both exist.
  codec::CodecState state_;
  codec::CodecStateScope scope_{state_};
  wtest::FakeUi* ui_ = nullptr;
  std::unique_ptr<windows::UiServices> previous_ui_;
  TWSQpropertiesForm form_;
  QString shown_bitrate_, shown_ppi_, shown_comment_, shown_ratio_;
};

TEST_F(WsqPropertiesTest, ShowsTheLibraryValuesAndAppliesTheEdits) {
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("WSQ properties"));
  Show(nullptr);
  EXPECT_EQ(shown_bitrate_, QStringLiteral("0.75"));
  EXPECT_EQ(shown_ppi_, QStringLiteral("500"));
  EXPECT_EQ(shown_comment_, QStringLiteral("Halvory"));
  // 8 bits per grey pixel divided by the bit rate: 8 / 0.75 = 10.667.
  EXPECT_EQ(shown_ratio_, QStringLiteral("Compression ratio (approximately) is 10.667 : 1"));
  EXPECT_EQ(codec::get_wsq_comment(), std::optional<std::string>("Halvory"));

  // A loaded file without a resolution leaves -1, which passes on unchanged.
  codec::set_wsq_ppi(-1);
  codec::set_wsq_comment("from the file");
  Show([](TWSQpropertiesForm& f) { f.BitrateEdit()->setText("2.25"); }, false);
  EXPECT_EQ(shown_ppi_, QStringLiteral("-1"));
  // The comment set in the library is not shown; the dialog opens with its own text again, while
  // bit rate and resolution come from the library.
  EXPECT_EQ(shown_comment_, QStringLiteral("Halvory"));
  EXPECT_EQ(codec::get_wsq_ppi(), -1);
  // Closed by the window's control rather than OK, the dialog still applies the edit.
  EXPECT_DOUBLE_EQ(codec::get_wsq_bitrate(), 2.25);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(WsqPropertiesTest, RefusesValuesOutOfRangeKeepingTheLastValid) {
  // The applied values are what the library holds after closing; refusals counts the messages, one
  // per refused field.
  struct Case {
    const char *bitrate, *ppi, *comment;
    double applied_bitrate;
    int applied_ppi;
    int refusals;
  };
  // The rows build on each other: "0" and "9" keep the 0.75 of the second row, and the ppi "0"
  // keeps the 600 of the row before. 8, 99999 and 1 are the ends of the ranges and are accepted,
  // so reordering rows changes the expected values.
  const Case cases[] = {
      {"1.5", "1000", "lab", 1.5, 1000, 0},
      {"", "", "", 0.75, 500, 0},  // unreadable texts: the defaults
      {"0", "600", "x", 0.75, 600, 1},
      {"9", "0", "x", 0.75, 600, 2},
      {"8", "99999", "x", 8.0, 99999, 0},
      {"2", "1", "x", 2.0, 1, 0},
  };
  codec::set_wsq_bitrate(0.75);
  for (const Case& c : cases) {
    ui_->messages.clear();
    Show([&](TWSQpropertiesForm& f) {
      f.BitrateEdit()->setText(c.bitrate);
      f.PpiEdit()->setText(c.ppi);
      f.CommentEdit()->setText(c.comment);
    });
    EXPECT_DOUBLE_EQ(codec::get_wsq_bitrate(), c.applied_bitrate) << c.bitrate;
    EXPECT_EQ(codec::get_wsq_ppi(), c.applied_ppi) << c.ppi;
    // The comment is applied even when a number beside it is refused.
    EXPECT_EQ(codec::get_wsq_comment(), std::optional<std::string>(c.comment));
    EXPECT_EQ(int(ui_->messages.size()), c.refusals) << c.bitrate << " " << c.ppi;
  }
  ui_->messages.clear();
  Show([](TWSQpropertiesForm& f) {
    f.BitrateEdit()->setText("0");
    f.PpiEdit()->setText("0");
  });
  // Both fields are checked in one closing, bit rate first. The values that stay, 2 and 1, come
  // from the last row above.
  ASSERT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[0].text,
            QStringLiteral("Error: bitrate 0 is out of range (greater than 0, up to 8).\nThe bitrate stays 2."));
  EXPECT_EQ(ui_->messages[1].text,
            QStringLiteral("Error: pixels per inch 0 is out of range (1 to 99999).\nThe pixels per inch stay 1."));
}

TEST_F(WsqPropertiesTest, RatioLabel) {
  struct Case {
    const char* text;
    std::optional<QString> ratio;
  };
  const QString p = QStringLiteral("Compression ratio (approximately) is ");
  // An empty text and a zero differ: the first gives "unknown", the second no text at all, which
  // leaves the label as it was. A lone point counts as unreadable and falls back to 0.75, hence
  // 10.667.
  const Case cases[] = {{"0.75", p + "10.667 : 1"}, {"2.25", p + "3.556 : 1"}, {"1", p + "8.000 : 1"},
                        {"", p + "unknown"},        {"0", std::nullopt},        {".", p + "10.667 : 1"}};
  for (const Case& c : cases) EXPECT_EQ(viewer::CompressionRatioText(c.text), c.ratio) << c.text;

  QLineEdit* edit = form_.BitrateEdit();
  edit->setText("2.25");
  edit->setText("0");  // a zero keeps the label
  EXPECT_EQ(form_.CompressionRatioLabel()->text(), p + "3.556 : 1");
  edit->clear();
  EXPECT_EQ(form_.CompressionRatioLabel()->text(), p + "unknown");
}

TEST_F(WsqPropertiesTest, KeyFilters) {
  // `text` is what the edit holds before the key, `selection` whether part of it is selected, and
  // `fraction` whether a decimal point is allowed.
  struct Case {
    int key;
    const char* text;
    bool selection, fraction, accepted;
  };
  // With the limit of 5, a digit after "12345" is refused unless a selection makes room. Editing
  // and movement keys pass at any length, a second point never does, and a comma is refused even
  // where fractions are allowed.
  const Case cases[] = {
      {Qt::Key_5, "1", false, true, true},       {Qt::Key_Period, "1", false, true, true},
      {Qt::Key_Period, "1.2", false, true, false}, {Qt::Key_Comma, "1", false, true, false},
      {Qt::Key_Period, "1", false, false, false},  {Qt::Key_A, "", false, true, false},
      {Qt::Key_1, "12345", false, false, false},   {Qt::Key_1, "12345", true, false, true},
      {Qt::Key_Backspace, "12345", false, false, true}, {Qt::Key_Home, "12345", false, true, true},
      {Qt::Key_Tab, "12345", false, true, true},   {Qt::Key_Right, "12345", false, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(viewer::NumericEditKeyAccepted(c.key, c.text, c.selection, 5, c.fraction), c.accepted)
        << c.key << " " << c.text;

  // Typed into the dialog: 1.25 goes in, 1.2.5 does not, a sixth character neither.
  QLineEdit* edit = form_.BitrateEdit();
  edit->clear();
  QTest::keyClicks(edit, "1.2.5");
  EXPECT_EQ(edit->text(), QStringLiteral("1.25"));
  form_.PpiEdit()->clear();
  // The 6 exceeds the length limit and the point is refused in a whole-number field, so "12345"
  // remains.
  QTest::keyClicks(form_.PpiEdit(), "123456.");
  EXPECT_EQ(form_.PpiEdit()->text(), QStringLiteral("12345"));

  // Pasted texts are judged as typed ones.
  struct Paste {
    QLineEdit* edit;
    const char* pasted;
    const char* shown;
  };
  // A paste is taken whole or not at all: "123456" is not cut to "12345". Each refused row expects
  // the text left by the accepted row before it for the same edit.
  for (const Paste& p : {Paste{edit, "2.25", "2.25"}, Paste{edit, "2,5x", "2.25"}, Paste{edit, "1.2.3", "2.25"},
                         Paste{form_.PpiEdit(), "600", "600"}, Paste{form_.PpiEdit(), "6e2", "600"},
                         Paste{form_.PpiEdit(), "123456", "600"}}) {
    QGuiApplication::clipboard()->setText(QString::fromLatin1(p.pasted));
    // With everything selected, an accepted paste replaces the text and a refused one must leave
    // it standing.
    p.edit->selectAll();
    QTest::keyClick(p.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(p.edit->text(), QString::fromLatin1(p.shown)) << p.pasted;
  }
}

// The stream's COM segments, read straight from the bytes.
std::vector<std::string> Comments(const std::vector<uint8_t>& s) {
  std::vector<std::string> out;
  // Four bytes must remain, two for the marker and two for the length.
  for (size_t i = 0; i + 4 <= s.size(); ++i) {
    if (s[i] != 0xFF || s[i + 1] != 0xA8) continue;
    // The length is big-endian and counts its own two bytes: "Lab 7" is stored with 7, so the text
    // has length - 2 = 5 characters.
    const size_t length = size_t(s[i + 2]) << 8 | s[i + 3];
    // A length below 2 would wrap around in the subtraction, and one past the end would read
    // outside the stream.
    if (length < 2 || i + 2 + length > s.size()) break;
    out.emplace_back(reinterpret_cast<const char*>(&s[i + 4]), length - 2);
    // Together with the loop's own step this moves 2 + length bytes on, to the first byte after
    // the segment, so comment text is not searched for markers.
    i += 1 + length;
  }
  return out;
}

TEST_F(WsqPropertiesTest, WsqSaveUsesTheDialogsValues) {
  fixture::TempDir dir;
  const int w = 640, h = 640;
  const std::vector<uint8_t> grey = fixture::RidgeImage(w, h);
  std::vector<uint8_t> planar;
  // The save takes three colour planes one after the other; equal planes make the picture grey.
  for (int k = 0; k < 3; ++k) planar.insert(planar.end(), grey.begin(), grey.end());
  auto save = [&](const char* bitrate, const std::string& name) {
    Show([&](TWSQpropertiesForm& f) {
      f.BitrateEdit()->setText(bitrate);
      f.PpiEdit()->setText("1000");
      f.CommentEdit()->setText("Lab 7");
    });
    // No setting is passed here: the save picks up what the dialog left in the library.
    EXPECT_EQ(codec::save_image_file(dir.File(name), codec::kFormatWsq, w, h, planar.data()), 1);
    std::ifstream in(dir.File(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<uint8_t> low = save("0.75", "low.wsq");
  const std::vector<uint8_t> high = save("2.25", "high.wsq");

  // The size follows the bit rate: the quantiser aims at it from an
  // estimate, and the coded stream comes out somewhat below it.
  const double pixels = double(w) * h;
  for (const auto& [stream, rate] : {std::pair{&low, 0.75}, std::pair{&high, 2.25}}) {
    const double bits_per_pixel = stream->size() * 8.0 / pixels;
    // At 0.75 the range is 0.45 to 0.825 bits per pixel, or 23040 to 42240 bytes for 409600
    // pixels.
    EXPECT_GT(bits_per_pixel, rate * 0.6) << stream->size();
    EXPECT_LT(bits_per_pixel, rate * 1.1) << stream->size();
  }
  // The rates differ by a factor of 3. The ranges above alone would let the sizes differ by only
  // 1.35 / 0.825, about 1.6.
  EXPECT_GT(double(high.size()) / double(low.size()), 2.0);

  const std::vector<std::string> comments = Comments(high);
  ASSERT_EQ(comments.size(), 2u);
  EXPECT_TRUE(comments[0].starts_with("NIST_COM ")) << comments[0];
  // The newlines around each entry make it match a whole line, so "PPI 1000" cannot match inside a
  // longer one. The bit rate has no closing newline and leaves open what follows its digits.
  for (const char* line : {"\nPIX_WIDTH 640\n", "\nPIX_HEIGHT 640\n", "\nPPI 1000\n", "\nLOSSY 1\n",
                           "\nCOMPRESSION WSQ\n", "\nWSQ_BITRATE 2.250000"})
    EXPECT_NE(comments[0].find(line), std::string::npos) << line << " in " << comments[0];
  EXPECT_EQ(comments[1], "Lab 7");
}

}  // namespace
