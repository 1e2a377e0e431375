// Opening and saving in the viewer: a round trip per output format, checked
// with Qt's own readers where it has one, the raw Type-8 pair, the status
// line of an open, and the failures that must keep what is held.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QRegularExpression>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "image_codecs/byte_reader.h"
#include "image_codecs/codec_api.h"
#include "viewer_test_support.h"

namespace fs = std::filesystem;
using vtest::ColourImage;
using vtest::RidgeGrey;
using vtest::SamePixels;

namespace {

// Each test works on files inside the fixture's own directory dir_, and drives the viewer through
// SaveFile and OpenFile directly. The dialog test at the end goes through the button handlers
// instead. Messages the viewer would show are collected in ui_, where a test counts and compares
// them.
class ViewerFiles : public vtest::ViewerTest {
 protected:
  QString Path(const char* name) { return QString::fromStdString(dir_.File(name)); }
  // Gives the viewer an image that has no file behind it. The label becomes the status line, which
  // the size limit test reads back to show that a refused open left it alone.
  void Hold(const QImage& image) { V().ShowHandedOverImage(image, QStringLiteral("handed over")); }
};

// Lossless formats must give back the exact pixels. The one grey row uses a grey source, because
// its format has no colour to keep.
TEST_F(ViewerFiles, EverySaveCodeRoundTrips) {
  struct Row {
    int code;
    const char* name;
    bool colour;
    bool qt_reads;  // Qt's own reader checks the file too
  };
  // clang-format off
  const Row rows[] = {
    {2, "a.bmp", true, true},  {3, "a.tif", true, false}, {4, "a.png", true, true},  {6, "a.rgb", true, false},
    {7, "a.tga", true, false}, {8, "a.jp2", true, false}, {9, "a.jpc", true, false}, {11, "a.pgm", false, true},
    {12, "a.ppm", true, true}, {4, "b.pnm", true, true},
  };
  // clang-format on
  const QImage colour = ColourImage(37, 23);
  const QImage grey = RidgeGrey(40, 30);
  for (const Row& r : rows) {
    const QImage& source = r.colour ? colour : grey;
    // The open at the end of the previous row replaced the held image, so the source is handed
    // over afresh for each save.
    Hold(source);
    ASSERT_TRUE(V().SaveFile(Path(r.name), r.code)) << r.name;
    if (r.qt_reads) {
      // Reading with Qt first keeps a mistake shared by the viewer's writer and reader from
      // cancelling itself out.
      EXPECT_TRUE(SamePixels(QImage(Path(r.name)), source)) << "Qt reads " << r.name;
    }
    ASSERT_TRUE(V().OpenFile(Path(r.name))) << r.name;
    EXPECT_TRUE(SamePixels(V().SourceBitmap(), source)) << r.name;
  }
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(ViewerFiles, LossyAndOneBitFormatsStayCloseToTheSource) {
  const QImage grey = RidgeGrey(160, 128);
  Hold(grey);
  ASSERT_TRUE(V().SaveFile(Path("a.wsq"), 1));
  ASSERT_TRUE(V().OpenFile(Path("a.wsq")));
  ASSERT_EQ(V().SourceBitmap().size(), grey.size());
  // WSQ loses detail by design, so closeness is measured as a signal-to-noise ratio instead of
  // comparing pixels.
  EXPECT_GE(vtest::Psnr(V().SourceBitmap(), grey), 29.0);

  // The viewer now holds the decoded WSQ. Without a fresh hand-over, the JPEG would be made from
  // pixels that had already lost detail, yet compared with the original.
  Hold(grey);
  ASSERT_TRUE(V().SaveFile(Path("a.jpg"), 5));
  EXPECT_GE(vtest::Psnr(QImage(Path("a.jpg")), grey), 30.0) << "Qt's JPEG reader";

  // One bit a pixel: light above 128.
  QImage two(8, 2, QImage::Format_Grayscale8);
  // Row 0 rises 0, 36, 72, 108, 144, 180, 216, 252 and row 1 is its mirror. Thresholding leaves
  // the right half of row 0 and the left half of row 1 light, so a reversed bit order or swapped
  // rows would show. Eight pixels fill exactly one byte a row.
  for (int x = 0; x < 8; ++x) two.scanLine(0)[x] = two.scanLine(1)[7 - x] = uint8_t(x * 36);
  // The copy shares its pixels with the original until the first non-const scanLine call detaches
  // it, so writing the expected values leaves the source untouched.
  QImage expected = two;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) expected.scanLine(y)[x] = two.scanLine(y)[x] > 128 ? 255 : 0;
  Hold(two);
  ASSERT_TRUE(V().SaveFile(Path("a.pbm"), 10));
  EXPECT_TRUE(SamePixels(QImage(Path("a.pbm")), expected));
  ASSERT_TRUE(V().OpenFile(Path("a.pbm")));
  EXPECT_TRUE(SamePixels(V().SourceBitmap(), expected));
}

// The save code selects the compression recorded in the side file: 13 writes 0 (uncompressed) and
// 14 writes 1 (facsimile). Width and height follow on their own lines, since the raw data carries
// neither.
TEST_F(ViewerFiles, Type8PairsWriteTheSideFileAndOpenAgain) {
  QImage image(10, 2, QImage::Format_Grayscale8);
  image.fill(255);
  image.scanLine(0)[0] = 0;
  image.scanLine(1)[9] = 100;  // mid grey packs to a dark bit
  for (int code : {13, 14}) {
    // Reopening turned the mid grey pixel black, so the second code needs the original image
    // again.
    Hold(image);
    ASSERT_TRUE(V().SaveFile(Path("sig.bin"), code));
    const std::string side = fixture::ReadFile(dir_.File("sig.txt"));
    EXPECT_EQ(side, std::to_string(code - 13) + "\n10\n2\n");
    if (code == 13) {
      // Ten pixels take two bytes a row, highest bit first, with dark as 1. Pixel 0 of row 0 gives
      // 80 00; pixel 9 of row 1 is the second bit of its second byte, giving 00 40. The explicit
      // length is needed because the literal contains zero bytes.
      EXPECT_EQ(fixture::ReadFile(dir_.File("sig.bin")), std::string("\x80\x00\x00\x40", 4));
    }
    ASSERT_TRUE(V().OpenFile(Path("sig.bin")));
    QImage expected = image;
    expected.scanLine(1)[9] = 0;
    EXPECT_TRUE(SamePixels(V().SourceBitmap(), expected)) << code;
    EXPECT_TRUE(V().StatusText().startsWith(
        QStringLiteral("Image info: width = 10, height = 2, compression = ") +
        (code == 13 ? QStringLiteral("Uncompressed scanned binary image data")
                    : QStringLiteral("ANSI/EIA-538-1988 facsimile compression")) +
        QStringLiteral(", depth = 1 bit, loading time = ")))
        << V().StatusText().toStdString();
  }
}

TEST_F(ViewerFiles, OpenSetsStatusLineCaptionAndSizes) {
  std::vector<uint8_t> px(64 * 48, 90);
  std::vector<uint8_t> stream;
  // The stream comes straight from the codec, so its resolution and size are known without relying
  // on the viewer's own save.
  ASSERT_EQ(codec::wsq_encode_buffer(px, 64, 48, 0.75, 500, "", stream), 1);
  fixture::WriteFile(dir_.File("print.wsq"), std::string(stream.begin(), stream.end()));
  ASSERT_TRUE(V().OpenFile(Path("print.wsq")));
  EXPECT_EQ(V().windowTitle(), QStringLiteral("print.wsq - Halvory Lumatrel"));
  EXPECT_EQ(V().ImageWidth(), 64);
  EXPECT_EQ(V().ImageHeight(), 48);
  EXPECT_EQ(V().DisplayWidth(), 64);
  // The encoder's own NISTCOM comment is the stream's last.
  const QRegularExpression wsq(QStringLiteral(
      "^Image info: width = 64, height = 48, depth = 8 bits, ppi = 500, comments = NIST_COM [^,]*, implementation number = \\d+, "
      "loading time = [0-9]+([") + QRegularExpression::escape(QLocale().decimalPoint()) + QStringLiteral("][0-9]{1,3})? ms$"));
  // The loading time varies from run to run, so only its form is checked. The decimal separator
  // comes from the locale and is escaped, because a bare point would match any character.
  EXPECT_TRUE(wsq.match(V().StatusText()).hasMatch()) << V().StatusText().toStdString();

  V().ShowHandedOverImage(ColourImage(5, 4), QString());
  ASSERT_TRUE(V().SaveFile(Path("c.png"), 4));
  ASSERT_TRUE(V().OpenFile(Path("c.png")));
  EXPECT_TRUE(V().StatusText().startsWith(QStringLiteral("Image info: width = 5, height = 4, depth = 24 bits, loading time = ")));
}

// A failed open leaves the image, its sizes, status line and caption as they were.
TEST_F(ViewerFiles, FailedOpensReportAndKeepTheImage) {
  Hold(ColourImage(6, 5));
  ASSERT_TRUE(V().SaveFile(Path("good.png"), 4));
  // Opening from disk gives the viewer a file name and caption as well as an image, so the rows
  // below can show that none of them is lost.
  ASSERT_TRUE(V().OpenFile(Path("good.png")));
  const QString status = V().StatusText();
  fixture::WriteFile(dir_.File("bad.wsq"), "not a wsq stream");
  fixture::WriteFile(dir_.File("bad.png"), "not a png stream");
  // No lonely.txt is written, so this open fails for want of a side file. The odd pair has one,
  // but its compression value 7 is neither 0 nor 1.
  fixture::WriteFile(dir_.File("lonely.bin"), std::string(4, '\0'));
  fixture::WriteFile(dir_.File("odd.bin"), std::string(4, '\0'));
  fixture::WriteFile(dir_.File("odd.txt"), "7\n10\n2\n");
  struct Row {
    const char* name;
    const char* message_start;
  };
  const Row rows[] = {
      {"bad.wsq", "Error: failed to open image.\nMaybe image file extension in incorect."},
      {"bad.png", "Unable to load file"},
      {"missing.jp2", "Error: failed to open image."},
      {"lonely.bin", "Warning: image compression type and width and height file\n"},
      {"odd.bin", "Error: image compression type and width and height file\n"},
  };
  for (const Row& r : rows) {
    ui_->messages.clear();
    EXPECT_FALSE(V().OpenFile(Path(r.name))) << r.name;
    ASSERT_EQ(ui_->messages.size(), 1u) << r.name;
    EXPECT_TRUE(ui_->messages[0].text.startsWith(QString::fromLatin1(r.message_start))) << r.name;
    EXPECT_EQ(V().ImageWidth(), 6) << r.name;
    EXPECT_TRUE(SamePixels(V().SourceBitmap(), ColourImage(6, 5))) << r.name;
    EXPECT_EQ(V().StatusText(), status) << r.name;
    EXPECT_EQ(V().CurrentFileName(), Path("good.png")) << r.name;
    EXPECT_EQ(V().windowTitle(), QStringLiteral("good.png - Halvory Lumatrel")) << r.name;
  }
  // Messages are cleared at the start of each row, so this is still the message of the last one.
  // The odd.bin row must therefore stay last in the table.
  EXPECT_EQ(ui_->messages[0].text,
            QStringLiteral("Error: image compression type and width and height file\n") + Path("odd.txt") +
                QStringLiteral("\ndoes not hold the compression (0 or 1), width and height."));
}

TEST_F(ViewerFiles, FileBeyondTheSizeLimitIsRefusedUnread) {
  Hold(ColourImage(6, 5));
  ASSERT_TRUE(V().SaveFile(Path("big.png"), 4));
  codec::DecodeLimits& limits = codec::default_decode_limits();
  const codec::DecodeLimits saved = limits;
  // One byte less than the file's size, so the file is over the limit by the smallest possible
  // amount.
  limits.max_bytes = fs::file_size(dir_.File("big.png")) - 1;
  const bool opened = V().OpenFile(Path("big.png"));
  // The limits are shared by the whole process. They are restored before the first check, since a
  // failing ASSERT returns at once and would leave the small limit to later tests.
  limits = saved;
  EXPECT_FALSE(opened);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, QStringLiteral("Error: image file is larger than the image size limit:\n") +
                                       Path("big.png") + QStringLiteral("\nUnable to open file."));
  EXPECT_EQ(V().StatusText(), QStringLiteral("handed over"));
}

// A save that cannot complete is reported and leaves the file it would replace whole.
TEST_F(ViewerFiles, FailedSaveKeepsTheExistingFile) {
  fs::create_directory(dir_.File("out"));
  for (const char* name : {"out/keep.wsq", "out/keep.bin"}) fixture::WriteFile(dir_.File(name), "the old file");
  fs::create_directory(dir_.File("out/taken.png"));  // a folder where the file would go
  // Too small for the WSQ encoder's subband layout: the encoder fails.
  Hold(ColourImage(12, 9));
  struct Row {
    const char* name;
    int code;
  };
  // The causes differ: the encoder rejects the image, a folder occupies the target name, and the
  // parent folder does not exist, the last tried for both PNG and the raw pair.
  const Row rows[] = {{"out/keep.wsq", 1}, {"out/taken.png", 4}, {"nowhere/keep.png", 4}, {"nowhere/keep.bin", 13}};
  for (const Row& r : rows) {
    ui_->messages.clear();
    EXPECT_FALSE(V().SaveFile(Path(r.name), r.code)) << r.name;
    ASSERT_EQ(ui_->messages.size(), 1u) << r.name;
    EXPECT_TRUE(ui_->messages[0].text.startsWith(QStringLiteral("Error: unable to save file:\n"))) << r.name;
  }
  EXPECT_EQ(fixture::ReadFile(dir_.File("out/keep.wsq")), "the old file");
  EXPECT_TRUE(fs::is_directory(dir_.File("out/taken.png")));
  // No temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_.File("out"))) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"keep.bin", "keep.wsq", "taken.png"}));
}

// A saved file gets the mode any new file gets under the user's umask; a
// replaced file keeps its own. Each writer path: the platform's writer, the
// codec library's, a whole buffer, and the raw Type-8 pair.
TEST_F(ViewerFiles, SavedFilesGetTheUsualModeAndReplacedFilesKeepTheirs) {
  // The umask belongs to the process. The destructor puts the old one back even when an ASSERT
  // leaves the test early.
  struct UmaskScope {
    mode_t previous = ::umask(027);
    ~UmaskScope() { ::umask(previous); }
  } umask_scope;
  const auto mode = [&](const char* name) { return fs::status(dir_.File(name)).permissions() & fs::perms::all; };
  using P = fs::perms;
  const P fresh = P::owner_read | P::owner_write | P::group_read;     // 0666 under umask 027
  // This is 0604. Umask 027 strips every permission for others, so a file created anew could not
  // have this mode; finding it after the second save shows that the old mode was carried over.
  const P own = P::owner_read | P::owner_write | P::others_read;      // a mode the umask would not give
  struct Row {
    const char* name;
    int code;
    const char* side;  // the side file written with it, or nullptr
  };
  const Row rows[] = {{"m.png", 4, nullptr}, {"m.tga", 7, nullptr}, {"m.pnm", 4, nullptr}, {"m.bin", 13, "m.txt"}};
  Hold(ColourImage(9, 5));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(V().SaveFile(Path(r.name), r.code));
    EXPECT_EQ(mode(r.name), fresh);
    if (r.side) {
      EXPECT_EQ(mode(r.side), fresh);
    }
    fs::permissions(dir_.File(r.name), own);
    if (r.side) fs::permissions(dir_.File(r.side), own);
    ASSERT_TRUE(V().SaveFile(Path(r.name), r.code));
    EXPECT_EQ(mode(r.name), own);
    if (r.side) {
      EXPECT_EQ(mode(r.side), own);
    }
  }
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(ViewerFiles, SavingAnEmptyImageIsRefused) {
  V().ShowHandedOverImage(QImage(), QString());
  // Both the WSQ and the PNG save must refuse the null image with the same message and create no
  // file.
  for (int code : {1, 4}) {
    ui_->messages.clear();
    EXPECT_FALSE(V().SaveFile(Path(code == 1 ? "e.wsq" : "e.png"), code));
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text,
              QStringLiteral("Error: Invalid or corrupt input image file:\n\nUnable to save file."));
  }
  EXPECT_FALSE(fs::exists(dir_.File("e.wsq")));
  EXPECT_FALSE(fs::exists(dir_.File("e.png")));
}

TEST_F(ViewerFiles, LibraryPathAppendsTheFormatsExtension) {
  Hold(ColourImage(4, 4));
  // Code 6 writes .rgb files. The name ends in another extension, so .rgb is added to it and
  // nothing appears under the name as given.
  ASSERT_TRUE(V().SaveFile(Path("out.dat"), 6));
  EXPECT_TRUE(fs::exists(dir_.File("out.dat.rgb")));
  EXPECT_FALSE(fs::exists(dir_.File("out.dat")));
}

TEST_F(ViewerFiles, OpenCommandAndSaveCommandGoThroughTheirDialogs) {
  Hold(ColourImage(7, 3));
  ASSERT_TRUE(V().SaveFile(Path("d.png"), 4));
  // Queues the answer the fake file dialog will give: the chosen path and filter number. It must
  // be in place before the click handler asks for it.
  ui_->files.push_back({Path("d.png"), 6});
  V().OpenButtonClick();
  EXPECT_EQ(V().ChosenFileName(), Path("d.png"));
  EXPECT_EQ(V().CurrentFileName(), Path("d.png"));
  ui_->files.push_back({Path("d2.tga"), 7});
  V().SaveButtonClick();
  ASSERT_EQ(ui_->file_dialogs.size(), 2u);
  EXPECT_FALSE(ui_->file_dialogs[0].save);
  EXPECT_TRUE(ui_->file_dialogs[1].save);
  // The save dialog is offered with filter 1, although the open dialog was answered with 6. The
  // answer of 7 then decides the format written.
  EXPECT_EQ(ui_->file_dialogs[1].filter_index, 1);
  ASSERT_TRUE(V().OpenFile(Path("d2.tga")));
  EXPECT_TRUE(SamePixels(V().SourceBitmap(), ColourImage(7, 3)));
}

}  // namespace
