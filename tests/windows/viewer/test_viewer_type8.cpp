// The Type-8 page through the viewer window: the size rules, detection by
// length, side files, inversion, both forms saved and opened again, and the
// Type-8 records of the public samples.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "image_codecs/binary_image.h"
#include "image_codecs/binary_image_files.h"
#include "record_layer/batch_export.h"
#include "record_layer/record_slots.h"
#include "record_layer/store.h"
#include "record_layer/transaction_file.h"
#include "support/transaction_builder.h"
#include "viewer_test_support.h"

namespace {

namespace fs = std::filesystem;

class Type8PageTest : public vtest::ViewerTest {
 protected:
  // Each test starts with the Type-8 page already opened through its menu action.
  void SetUp() override {
    ViewerTest::SetUp();
    V().findChild<QAction*>("MenuNISTType8DataConverter")->trigger();
  }
  QLineEdit* Edit(const char* name) { return V().findChild<QLineEdit*>(name); }
  QComboBox* Combo() { return V().findChild<QComboBox*>("NISTType8ComboBox"); }
  // Puts the numbers into the fields as text without a check, so a test can also enter values the
  // page must refuse, such as 0.
  void SetSize(int w, int h) {
    Edit("NISTType8WidthEdit")->setText(QString::number(w));
    Edit("NISTType8HeightEdit")->setText(QString::number(h));
  }
  // Opens `path` through the page's Open button.
  void Open(const std::string& path) {
    // The choice must be queued before the click, because the button asks for the file at once.
    ui_->files.push_back({QString::fromStdString(path), 1});
    V().findChild<QPushButton*>("NISTType8OpenButton")->click();
  }
  // Writes into the test's own folder and returns the full path. A file of the same name is
  // replaced, which lets the tests reuse one name with different content.
  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_.File(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // The message texts in the order shown, so one comparison checks their wording, number and
  // order.
  QStringList Texts() {
    QStringList texts;
    for (const auto& m : ui_->messages) texts << m.text;
    return texts;
  }
};

const QString kSizeWarning = QStringLiteral("Warning: width and height must be from 1 to 4000");
const QString kLarger = QStringLiteral(
    "Warning: file size larger than expected.\nMost probably image width or height should be bigger than currently set.");

TEST_F(Type8PageTest, SizeRulesAndDetectionByLength) {
  // combo_after is the compression index expected after opening: 0 for uncompressed, 1 for
  // compressed.
  struct Case {
    size_t bytes;
    bool detect;
    int combo_after;
    QStringList messages;
    bool opened;
  };
  // At 10 x 2 each row of 10 bits fills 2 bytes, so uncompressed data is 4 bytes. With detection
  // on, 4 bytes stay uncompressed, 3 are too few and so are taken as compressed, and 5 open with
  // the warning about a larger file. With detection off, 3 bytes cannot be loaded as uncompressed.
  const Case cases[] = {
      {4, true, 0, {}, true},
      {3, true, 1, {}, true},
      {5, true, 0, {kLarger}, true},
      {3, false, 0, {QStringLiteral("Unable to load file")}, false},
  };
  const std::vector<uint8_t> data = {0xC0, 0x40, 0x00, 0xFF, 0x00};
  for (const Case& c : cases) {
    ui_->messages.clear();
    V().findChild<QCheckBox*>("DetectCompressionCheckBox")->setChecked(c.detect);
    // Set back for each case, since the case before may have switched it to compressed.
    Combo()->setCurrentIndex(0);
    SetSize(10, 2);
    // Kept to show that a failed load leaves the current picture in place.
    const QImage before = V().SourceBitmap();
    // Takes the first bytes of data as the file. No d.txt lies beside it, so the size comes from
    // the fields.
    Open(Write("d.bin", std::vector<uint8_t>(data.begin(), data.begin() + std::ptrdiff_t(c.bytes))));
    EXPECT_EQ(Texts(), c.messages) << c.bytes;
    EXPECT_EQ(Combo()->currentIndex(), c.combo_after) << c.bytes;
    if (c.opened) {
      EXPECT_EQ(V().SourceBitmap().size(), QSize(10, 2)) << c.bytes;
      EXPECT_EQ(V().PageControl()->currentWidget()->objectName(), QStringLiteral("TabSheetImage"));
    } else {
      EXPECT_TRUE(vtest::SamePixels(V().SourceBitmap(), before));  // nothing held is lost
    }
  }
  // Uncompressed: a set bit is black, the leftmost pixel in the high bit.
  V().findChild<QCheckBox*>("DetectCompressionCheckBox")->setChecked(true);
  // The fields still hold 10 x 2 from the loop. The first row is C0 40, bits 11000000 01000000:
  // pixels 0, 1 and 9 are set and black, and pixel 2 is white. The last 6 bits of each row are
  // padding.
  Open(Write("d.bin", {0xC0, 0x40, 0x00, 0xFF}));
  const QImage image = V().SourceBitmap().convertToFormat(QImage::Format_Grayscale8);
  EXPECT_EQ(image.pixelColor(0, 0).red(), 0);
  EXPECT_EQ(image.pixelColor(2, 0).red(), 255);
  // Pixel 9 is the second-highest bit of the second byte, so this also checks the step across a
  // byte boundary.
  EXPECT_EQ(image.pixelColor(9, 0).red(), 0);
  EXPECT_EQ(V().StatusText(), QStringLiteral("Image info: width = 10, height = 2, compression = Uncompressed scanned "
                                             "binary image data, depth = 1 bit"));
  EXPECT_EQ(V().windowTitle(), QStringLiteral("d.bin - Halvory Lumatrel"));

  // The same bytes with inversion on: the set bit at (0, 0) now shows white. The file is opened
  // again after the box is ticked, as the option is tested at load time.
  V().findChild<QCheckBox*>("InputInvertType8ImageCheckBox")->setChecked(true);
  Open(Write("d.bin", {0xC0, 0x40, 0x00, 0xFF}));
  EXPECT_EQ(V().SourceBitmap().convertToFormat(QImage::Format_Grayscale8).pixelColor(0, 0).red(), 255);
}

// The side file lists compression, width and height, one per line. A value out of range and a file
// that cannot be understood are two different errors with different effects on the fields.
TEST_F(Type8PageTest, SideFileValuesAreCheckedBeforeUse) {
  struct Case {
    const char* side;
    QString message;
    const char* width_after;
  };
  const QString bad = QStringLiteral("Error: image compression type and width and height file\n") + dir_.File("s.txt").c_str() +
                      QStringLiteral("\ndoes not hold the compression (0 or 1), width and height.");
  // Width 4001 is above the limit of 4000, and the field then reads 0. With height 0 the valid
  // width 10 is still taken over. Compression 2 or a non-number makes the file unusable, so the
  // width typed before, 7, stays.
  const Case cases[] = {
      {"0\n4001\n2\n", kSizeWarning, "0"},
      {"0\n10\n0\n", kSizeWarning, "10"},
      {"2\n10\n2\n", bad, "7"},
      {"x\n", bad, "7"},
  };
  for (const Case& c : cases) {
    ui_->messages.clear();
    // 7 appears in no side file, so finding it afterwards proves that the field was left alone.
    SetSize(7, 7);
    fixture::WriteFile(dir_.File("s.txt"), c.side);
    Open(Write("s.bin", {0, 0, 0, 0}));
    EXPECT_EQ(Texts(), QStringList{c.message}) << c.side;
    EXPECT_EQ(Edit("NISTType8WidthEdit")->text(), QString::fromLatin1(c.width_after)) << c.side;
    // A refused file must leave the page usable for another try.
    EXPECT_TRUE(V().findChild<QPushButton*>("NISTType8OpenButton")->isEnabled());
  }
  // Width typed as 0, no side file.
  ui_->messages.clear();
  // Here the 0 comes from the field itself, so the range check has to cover typed values as well
  // as those of a side file.
  SetSize(0, 5);
  Open(Write("n.bin", {0}));
  EXPECT_EQ(Texts(), QStringList{kSizeWarning});
}

// A picture saved in both forms through the page and opened again; the side
// file overrides what the page shows.
TEST_F(Type8PageTest, BothFormsSavedAndOpenedAgain) {
  // 203 is not a multiple of 8: a packed row takes 26 bytes with 5 padding bits, so a mistake in
  // row padding would shift the picture.
  QImage picture(203, 61, QImage::Format_Grayscale8);
  picture.fill(255);
  // A sawtooth line, one black pixel per column, that runs from row 20 to row 39 and starts again
  // every 40 columns. It stays inside the 61 rows and gives the compressed form changes from row
  // to row.
  for (int x = 0; x < 203; ++x) picture.setPixelColor(x, 20 + (x % 40) / 2, QColor(0, 0, 0));
  V().ShowHandedOverImage(picture, QString());
  // Form 0 is uncompressed and 1 compressed. The second pass saves the picture that the first one
  // opened again, which is why the comparison at the end of each pass matters.
  for (int form : {0, 1}) {
    Combo()->setCurrentIndex(form);
    // The action is triggered again because opening a file leads to the image page.
    V().findChild<QAction*>("MenuNISTType8DataConverter")->trigger();
    ASSERT_TRUE(V().findChild<QPushButton*>("NISTType8SaveButton")->isEnabled());
    const std::string path = dir_.File(form == 0 ? "raw.bin" : "fax.bin");
    // File dialog filters count from 1 and the combo box from 0, hence form + 1.
    ui_->files.push_back({QString::fromStdString(path), form + 1});
    V().findChild<QPushButton*>("NISTType8SaveButton")->click();
    EXPECT_EQ(ui_->file_dialogs.back().filter_index, form + 1);
    codec::Type8Params side;
    // Saving also writes a text file with the same stem, which has to be readable and name the
    // chosen compression.
    ASSERT_EQ(codec::read_type8_side_file(dir_.File(form == 0 ? "raw.txt" : "fax.txt"), side), codec::SideFileStatus::Ok);
    EXPECT_EQ(side.compression, form);

    // The page is set to a wrong size and the other compression, with detection off, so the right
    // picture can only come from the side file.
    SetSize(1, 1);
    Combo()->setCurrentIndex(1 - form);
    V().findChild<QCheckBox*>("DetectCompressionCheckBox")->setChecked(false);
    Open(path);
    EXPECT_EQ(Edit("NISTType8WidthEdit")->text(), QStringLiteral("203"));
    EXPECT_EQ(Combo()->currentIndex(), form);
    // Both forms are lossless for a black and white picture, so the pixels must match exactly.
    EXPECT_TRUE(vtest::SamePixels(V().SourceBitmap(), picture)) << form;
  }
}

// A Type-8 record exported by the batch export ("type8_<IDC>.bin", with the
// record's text as "type8_<IDC>.txt") opens at the record's size and
// compression in the viewer and on the page, as its data with a plain side
// file do.
TEST_F(Type8PageTest, ExportedRecordOpensInTheViewerAndOnThePage) {
  const int w = 64, h = 16;
  std::vector<uint8_t> grey(size_t(w * h), 255);
  // One black run in row 5, columns 8 to 39, on white: simple enough for the compressed form to be
  // smaller than the raw 64 / 8 * 16 = 128 bytes.
  for (int x = 8; x < 40; ++x) grey[size_t(5 * w + x)] = 0;
  std::vector<uint8_t> raw, fax;
  ASSERT_EQ(codec::pack_type8_image(grey, w, h, raw), 1);
  ASSERT_EQ(codec::encode_type8_image(grey, w, h, fax), 1);
  ASSERT_LT(fax.size(), raw.size());  // so the page warns of no larger file
  const auto header = [&](int idc, int srt) {
    // The fixed binary part of the record: four single bytes, then width and height in two
    // big-endian bytes each, so 64 becomes 00 40. The braces build the string from single
    // characters, which keeps the zero bytes that a C string would end at.
    return std::string{char(idc), 0, char(srt), 0} + fixture::BigEndian(w, 2) + fixture::BigEndian(h, 2);
  };
  const fs::path folder = dir_.File("export");
  {
    nist::TransactionStore store;
    // The read and export calls below take no store argument; the scope makes this store the one
    // they work on. The block ends before the viewer is used, so the viewer has just the exported
    // files to go by.
    nist::StoreScope scope(store);
    store.show_error_messages = false;
    const std::string transaction = fixture::TransactionBuilder()
                                        .Raw(8, 1, fixture::FixedRecord(header(1, 0), std::string(raw.begin(), raw.end())))
                                        .Raw(8, 2, fixture::FixedRecord(header(2, 1), std::string(fax.begin(), fax.end())))
                                        .BuildString();
    ASSERT_EQ(nist::ReadTransactionBuffer(fixture::Bytes(transaction)), 1) << store.last_error;
    ASSERT_TRUE(nist::ExtractTransactionToFolder(folder.string()).Complete()) << store.last_error;
  }
  // With detection off the length cannot settle the compression; it has to come from the record's
  // text.
  V().findChild<QCheckBox*>("DetectCompressionCheckBox")->setChecked(false);
  for (const int srt : {0, 1}) {
    SCOPED_TRACE(srt);
    // Record 1 was built with compression 0 and record 2 with compression 1, so the number in the
    // file name is srt + 1.
    const std::string stem = "type8_" + std::to_string(srt + 1);
    const std::string bin = (folder / (stem + ".bin")).string();
    ASSERT_TRUE(fs::exists(folder / (stem + ".txt")));
    // The same data beside a plain side file: what the pair must show.
    const std::string plain = dir_.File("plain.bin");
    fs::copy_file(bin, plain, fs::copy_options::overwrite_existing);
    // Replaces the side file of the pass before, in step with the copied data, to give a reference
    // picture that does not involve the record text.
    fixture::WriteFile(dir_.File("plain.txt"), codec::type8_side_file_text({srt, w, h}));
    ASSERT_TRUE(V().OpenFile(QString::fromStdString(plain)));
    const QImage expected = V().SourceBitmap();
    ASSERT_EQ(expected.size(), QSize(w, h));

    // Drops the reference picture first; otherwise an open that did nothing would still pass the
    // pixel comparison.
    V().ShowHandedOverImage(QImage(), QString());
    ui_->messages.clear();
    EXPECT_TRUE(V().OpenFile(QString::fromStdString(bin)));
    EXPECT_EQ(Texts(), QStringList());
    EXPECT_TRUE(vtest::SamePixels(V().SourceBitmap(), expected));

    // The page: the record's values replace what the page shows.
    V().ShowHandedOverImage(QImage(), QString());
    // Wrong on purpose, like the switched compression below, so that both must be overwritten by
    // the record's values.
    SetSize(1, 1);
    Combo()->setCurrentIndex(1 - srt);
    Open(bin);
    EXPECT_EQ(Texts(), QStringList());
    EXPECT_EQ(Edit("NISTType8WidthEdit")->text(), QString::number(w));
    EXPECT_EQ(Edit("NISTType8HeightEdit")->text(), QString::number(h));
    EXPECT_EQ(Combo()->currentIndex(), srt);
    EXPECT_TRUE(vtest::SamePixels(V().SourceBitmap(), expected));
  }
}

// The public samples' Type-8 records stored as raw files with their side
// files open at the record's size.
TEST_F(Type8PageTest, RecordsOfThePublicSamples) {
  const fs::path samples = PELLOMAR_SAMPLES_DIR;
  // The samples are optional: without the folder the test is skipped, not failed.
  if (!fs::is_directory(samples)) GTEST_SKIP() << "no samples folder";
  nist::TransactionStore store;
  nist::StoreScope scope(store);
  store.show_error_messages = false;
  for (const char* name : {"type-8-sig.an2", "type-8-sig-raw.an2"}) {
    ASSERT_EQ(nist::ReadTransactionFile((samples / name).string()), 1) << name;
    const nist::NistRecord& r = *store.List(8).at(0);
    // The record keeps its sizes as text, and std::stoi throws if a field does not start with a
    // number, which fails the test.
    const int w = std::stoi(std::string(r.Slot(nist::slot::t8::kHLL)));
    const int h = std::stoi(std::string(r.Slot(nist::slot::t8::kVLL)));
    const std::string path = Write("sample.bin", std::vector<uint8_t>(r.image_data, r.image_data + r.image_length));
    // Compression 0 is written for both samples, so their data is treated as uncompressed.
    fixture::WriteFile(dir_.File("sample.txt"), codec::type8_side_file_text({0, w, h}));
    ui_->messages.clear();
    Open(path);
    EXPECT_EQ(V().SourceBitmap().size(), QSize(w, h)) << name;
    // One message is expected when the data is longer than the packed size and none when it fits
    // exactly. By the same rule as above, a 10 x 2 record with 5 bytes would warn and one with 4
    // would not.
    EXPECT_EQ(Texts().size(), r.image_length > codec::type8_expected_size(w, h) ? 1 : 0) << name;
  }
}

// The public samples' Type-8 records as the batch export writes them
// ("type8_<IDC>.bin" beside the record text "type8_<IDC>.txt") open on the
// page at the record's size, with no message beyond the size warning.
TEST_F(Type8PageTest, ExportedRecordsOfThePublicSamplesOpenOnThePage) {
  const fs::path samples = PELLOMAR_SAMPLES_DIR;
  if (!fs::is_directory(samples)) GTEST_SKIP() << "no samples folder";
  for (const char* name : {"type-8-sig.an2", "type-8-sig-raw.an2", "type-8-sig-fax.an2"}) {
    SCOPED_TRACE(name);
    // A sample that is absent is passed over, while the others are still tested.
    if (!fs::exists(samples / name)) continue;
    // Each sample gets its own folder, named after the file without its extension, so exports do
    // not mix and the counts below stay right.
    const fs::path folder = fs::path(dir_.File(name)).replace_extension();
    // Copied out as plain numbers because the store and its records are gone when the block ends.
    std::vector<std::pair<int, int>> sizes;
    {
      nist::TransactionStore store;
      nist::StoreScope scope(store);
      store.show_error_messages = false;
      ASSERT_EQ(nist::ReadTransactionFile((samples / name).string()), 1);
      ASSERT_TRUE(nist::ExtractTransactionToFolder(folder.string()).Complete()) << store.last_error;
      for (const auto& r : store.List(8))
        sizes.emplace_back(std::stoi(std::string(r->Slot(nist::slot::t8::kHLL))),
                           std::stoi(std::string(r->Slot(nist::slot::t8::kVLL))));
    }
    // Without a record the checks below would pass without testing anything.
    ASSERT_FALSE(sizes.empty());
    int opened = 0;
    // The order of directory entries is unspecified, so a file cannot be paired with its record by
    // position; the shown size is looked up among all the record sizes instead.
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string file = entry.path().filename().string();
      // rfind with position 0 can match only at the start, so this is a prefix test. It leaves out
      // the text files and the exports of other record types.
      if (file.rfind("type8_", 0) != 0 || entry.path().extension() != ".bin") continue;
      SCOPED_TRACE(file);
      ASSERT_TRUE(fs::exists(fs::path(entry.path()).replace_extension(".txt")));
      // Clears the picture so that the size of the file before cannot satisfy the check when an
      // open fails.
      V().ShowHandedOverImage(QImage(), QString());
      SetSize(1, 1);
      ui_->messages.clear();
      Open(entry.path().string());
      const QSize shown = V().SourceBitmap().size();
      EXPECT_TRUE(std::find(sizes.begin(), sizes.end(), std::pair(shown.width(), shown.height())) != sizes.end())
          << shown.width() << " x " << shown.height();
      // Any number of larger-file warnings is accepted, including none, but any other text fails.
      for (const QString& text : Texts()) EXPECT_EQ(text, kLarger);
      ++opened;
    }
    // Each Type-8 record must have produced one data file; a record lost in the export would show
    // up here.
    EXPECT_EQ(opened, static_cast<int>(sizes.size()));
  }
}

}  // namespace
