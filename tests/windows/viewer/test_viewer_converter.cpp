// The converter page through the viewer window: a run over a temporary tree
// with a bad file, WSQ output with the settings dialog, Stop while running,
// the "All" row and the folder buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <map>
#include <filesystem>
#include <fstream>

#include "image_codecs/codec_api.h"
#include "image_codecs/codec_state.h"
#include "image_codecs/raster_platform_formats.h"
#include "viewer_test_support.h"
#include "windows/viewer/wsq_properties_form.h"

namespace {

namespace fs = std::filesystem;

class ConverterTest : public vtest::ViewerTest {
 protected:
  QListWidget* Formats() { return V().findChild<QListWidget*>("InputFileFormatsCheckListBox"); }
  QPushButton* Button(const char* name) { return V().findChild<QPushButton*>(name); }
  QString Status() { return V().findChild<QStatusBar*>("ConverterStatusBar")->currentMessage(); }
  void Tick(int row) {
    Formats()->setCurrentRow(row);
    Formats()->item(row)->setCheckState(Qt::Checked);
  }
  void Prepare(const fs::path& in, const fs::path& out, int output_item) {
    V().findChild<QLineEdit*>("InputDirectoryNameEdit")->setText(QString::fromStdString(in.string() + "/"));
    V().findChild<QLineEdit*>("OutputDirectoryNameEdit")->setText(QString::fromStdString(out.string() + "/"));
    V().findChild<QCheckBox*>("IncludeSubdirectoriesCheckBox")->setChecked(true);
    V().findChild<QComboBox*>("OutputFileTypeComboBox")->setCurrentIndex(output_item);
  }
  void WritePng(const fs::path& path, int w, int h, int seed) {
    std::vector<uint8_t> grey(size_t(w) * h), bytes;
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t((i * 7 + size_t(seed) * 31) % 251);
    ASSERT_TRUE(codec::encode_png_memory(grey.data(), w, h, 1, bytes));
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    greys_[path.stem().string()] = grey;
  }
  std::map<std::string, std::vector<uint8_t>> greys_;
  codec::CodecState codec_state_;
  codec::CodecStateScope codec_scope_{codec_state_};
};

TEST_F(ConverterTest, RunOverATreeThroughTheWindow) {
  const fs::path in = fs::path(dir_.path()) / "in", out = fs::path(dir_.path()) / "out";
  WritePng(in / "a.png", 20, 12, 1);
  WritePng(in / "sub" / "b.png", 20, 12, 2);
  fixture::WriteFile((in / "bad.png").string(), "not a png");
  const std::string before = [&] {
    std::ifstream f(in / "a.png", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  V().findChild<QAction*>("MenuFileConverter")->trigger();
  EXPECT_EQ(V().PageControl()->currentWidget()->objectName(), QStringLiteral("TabSheetConverter"));
  Tick(5);  // PNG
  Prepare(in, out, 1);  // BMP
  Button("StartBatchConversionButton")->click();

  EXPECT_EQ(Status(), QStringLiteral("Conversion completed.\nNumber of converted files: 2\nNumber of files that failed: 1"));
  EXPECT_EQ(V().findChild<QLabel*>("ConvertProgressLabel")->text(),
            QStringLiteral("Conversion progress: 100 % of \"png\" extension files"));
  ASSERT_GE(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[0].text, QString::fromStdString("Output directory\n" + out.string() +
                                                          "/\ndoes not exist.\nThe directory will be created."));
  for (const char* name : {"a", "b"}) {
    const fs::path bmp = out / (std::string(name == std::string("a") ? "" : "sub/") + name + ".bmp");
    const QImage image(QString::fromStdString(bmp.string()));
    ASSERT_FALSE(image.isNull()) << bmp;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < 12; ++y)
      ASSERT_TRUE(std::equal(grey.constScanLine(y), grey.constScanLine(y) + 20, greys_[name].data() + y * 20)) << name;
  }
  EXPECT_FALSE(fs::exists(out / "bad.bmp"));
  std::ifstream f(in / "a.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), before);
  // Everything is given back at the end.
  EXPECT_TRUE(Button("StartBatchConversionButton")->isEnabled());
  EXPECT_FALSE(Button("StopBatchConversionButton")->isEnabled());
  EXPECT_TRUE(Formats()->isEnabled());
  // A batch open changes neither the caption nor the active page.
  EXPECT_EQ(V().windowTitle(), QStringLiteral("Halvory Lumatrel"));
}

// Files that fail do not stop the run with a box each: their messages come
// together in one box at the end, each naming its file.
TEST_F(ConverterTest, FailuresAreShownTogetherAtTheEndEachByName) {
  const fs::path in = fs::path(dir_.path()) / "in", out = fs::path(dir_.path()) / "out";
  WritePng(in / "a.png", 8, 8, 1);
  fixture::WriteFile((in / "bad.png").string(), "not a png");
  fixture::WriteFile((in / "sub" / "worse.png").string(), "nor this");
  fs::create_directories(out);
  V().findChild<QAction*>("MenuFileConverter")->trigger();
  Tick(5);  // PNG
  Prepare(in, out, 1);  // BMP
  Button("StartBatchConversionButton")->click();

  EXPECT_TRUE(fs::exists(out / "a.bmp"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  const QString text = ui_->messages[0].text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("Files that failed: 2 of 3\n"))) << text.toStdString();
  for (const fs::path& bad : {in / "bad.png", in / "sub" / "worse.png"})
    EXPECT_TRUE(text.contains(QString::fromStdString(bad.string() + ":\n"))) << bad;
  EXPECT_EQ(ui_->messages[0].kind, windows::DialogKind::Error);
  // The window's own services are back: a later message shows at once.
  windows::Ui().ShowMessage(nullptr, QStringLiteral("t"), QStringLiteral("after"), windows::DialogKind::Information,
                            windows::Buttons::Ok);
  ASSERT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[1].text, QStringLiteral("after"));
}

// More failures than the box's text holds: its details hold every message.
TEST_F(ConverterTest, EveryFailureIsInTheBoxDetails) {
  const fs::path in = fs::path(dir_.path()) / "in", out = fs::path(dir_.path()) / "out";
  constexpr int kBad = 22;
  for (int i = 0; i < kBad; ++i) fixture::WriteFile((in / ("bad" + std::to_string(i) + ".png")).string(), "not a png");
  fs::create_directories(out);
  Tick(5);  // PNG
  Prepare(in, out, 1);  // BMP
  Button("StartBatchConversionButton")->click();
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(ui_->messages[0].text.endsWith(QStringLiteral("... and 17 more messages (all of them in the details).")))
      << ui_->messages[0].text.toStdString();
  for (int i = 0; i < kBad; ++i)
    EXPECT_TRUE(ui_->messages[0].details.contains(QString::fromStdString((in / ("bad" + std::to_string(i) + ".png")).string())))
        << i;
}

// The WSQ settings dialog is shown once at Start; every WSQ written carries
// its values, also after an opened WSQ file has put its own into the library.
TEST_F(ConverterTest, WsqOutputUsesTheDialogOnceForEveryFile) {
  const fs::path in = fs::path(dir_.path()) / "in", out = fs::path(dir_.path()) / "out";
  const std::vector<uint8_t> ridge = fixture::RidgeImage(128, 128);
  std::vector<uint8_t> wsq;
  ASSERT_EQ(codec::wsq_encode_buffer(ridge, 128, 128, 1.0, 333, "from the file", wsq), 1);
  fs::create_directories(in);
  std::ofstream(in / "a.wsq", std::ios::binary).write(reinterpret_cast<const char*>(wsq.data()), std::streamsize(wsq.size()));
  WritePng(in / "b.png", 128, 128, 3);
  Tick(1);  // WSQ
  Tick(5);  // PNG
  Prepare(in, out, 0);
  int dialogs = 0;
  std::function<void()> answer = [&] {
    auto* form = qobject_cast<TWSQpropertiesForm*>(QApplication::activeModalWidget());
    if (!form) {
      QTimer::singleShot(10, answer);
      return;
    }
    ++dialogs;
    form->BitrateEdit()->setText("1.5");
    form->PpiEdit()->setText("1000");
    form->CommentEdit()->setText("Batch");
    form->close();
  };
  QTimer::singleShot(0, answer);
  Button("StartBatchConversionButton")->click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Status(), QStringLiteral("Conversion completed.\nNumber of converted files: 2"));
  for (const char* name : {"a.wsq", "b.wsq"}) {
    std::ifstream f(out / name, std::ios::binary);
    const std::vector<uint8_t> stream{std::istreambuf_iterator<char>(f), {}};
    std::vector<uint8_t> pixels;
    int w = 0, h = 0, ppi = 0;
    std::optional<std::string> comment;
    ASSERT_EQ(codec::wsq_decode_buffer(stream, pixels, w, h, ppi, comment), 1) << name;
    EXPECT_EQ(w, 128) << name;
    EXPECT_EQ(ppi, 1000) << name;
    EXPECT_EQ(comment, std::optional<std::string>("Batch")) << name;
  }
}

// Stop starts no new file: the files begun before it are finished, and what
// was written is the first files of the list, as many as the status counts.
class ConverterStopTest : public ConverterTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ConverterStopTest, StopEndsTheRunAfterTheCurrentFilesAndStartStaysLocked) {
  V().SetConverterThreads(GetParam());
  const fs::path in = fs::path(dir_.path()) / "in", out = fs::path(dir_.path()) / "out";
  constexpr int kFiles = 40;
  const auto name = [](int i) { return std::string(i < 10 ? "0" : "") + std::to_string(i); };
  for (int i = 0; i < kFiles; ++i) WritePng(in / (name(i) + ".png"), 8, 8, i);
  Tick(5);
  Prepare(in, out, 1);
  bool start_during_run = true, start_after_stop = true;
  QTimer::singleShot(0, [&] {  // handled by the event pump after the first file
    start_during_run = Button("StartBatchConversionButton")->isEnabled();
    V().StartBatchConversionButtonClick();  // no second run inside the first
    Button("StopBatchConversionButton")->click();
    start_after_stop = Button("StartBatchConversionButton")->isEnabled();
  });
  Button("StartBatchConversionButton")->click();
  EXPECT_FALSE(start_during_run);
  EXPECT_FALSE(start_after_stop);
  int written = 0;
  while (written < kFiles && fs::exists(out / (name(written) + ".bmp"))) ++written;
  EXPECT_GE(written, 1);
  EXPECT_LE(written, 2 * int(std::max(GetParam(), 1u)));  // at most the files handed out ahead
  for (int i = written; i < kFiles; ++i) EXPECT_FALSE(fs::exists(out / (name(i) + ".bmp"))) << i;
  // The status line says the run was stopped, and how far it came.
  EXPECT_EQ(Status(), QStringLiteral("Conversion stopped.\nNumber of converted files: %1").arg(written));
  EXPECT_TRUE(Button("StartBatchConversionButton")->isEnabled());

  // Stop while nothing runs changes only control states; Start clears it.
  Button("StopBatchConversionButton")->setEnabled(true);
  Button("StopBatchConversionButton")->click();
  Button("StartBatchConversionButton")->click();
  EXPECT_EQ(Status(), QStringLiteral("Conversion completed.\nNumber of converted files: %1").arg(kFiles));
}

INSTANTIATE_TEST_SUITE_P(Workers, ConverterStopTest, ::testing::Values(1u, 2u, 8u));

// A run on several workers leaves what a run on one leaves: the same output
// bytes, the same messages in the same order, and the same window state (the
// image and status line as before the run, the WSQ settings an opened file left).
TEST_F(ConverterTest, ManyWorkersGiveWhatOneGives) {
  const fs::path in = fs::path(dir_.path()) / "in";
  for (int i = 0; i < 6; ++i) WritePng(in / ("p" + std::to_string(i) + ".png"), 24 + i, 16, i);
  fixture::WriteFile((in / "p3bad.png").string(), "not a png");
  fixture::WriteFile((in / "sub" / "worse.png").string(), "nor this");
  std::vector<uint8_t> wsq;
  ASSERT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(64, 64), 64, 64, 1.0, 333, "from the file", wsq), 1);
  fixture::WriteFile((in / "z.wsq").string(), std::string(wsq.begin(), wsq.end()));
  fixture::WriteFile((in / "sig.bin").string(), std::string(4, '\xF0'));
  fixture::WriteFile((in / "sig.txt").string(), "0\n8\n4\n");
  fixture::WriteFile((in / "nosig.bin").string(), std::string(4, '\x0F'));
  Tick(1);   // WSQ
  Tick(5);   // PNG
  Tick(20);  // BIN
  struct Run {
    std::map<std::string, std::string> files;
    std::vector<QString> messages;
    QString status, window_status, depth, current;
    QImage image;
    int ppi = 0;
    std::optional<std::string> comment;
  };
  const auto run = [&](unsigned threads, const char* folder) {
    Run r;
    const fs::path out = fs::path(dir_.path()) / folder;
    Prepare(in, out, 2);  // TIFF
    V().SetConverterThreads(threads);
    ui_->messages.clear();
    Button("StartBatchConversionButton")->click();
    for (const auto& entry : fs::recursive_directory_iterator(out))
      if (entry.is_regular_file()) {
        std::ifstream f(entry.path(), std::ios::binary);
        r.files[fs::relative(entry.path(), out).string()] = std::string(std::istreambuf_iterator<char>(f), {});
      }
    for (const auto& m : ui_->messages) r.messages.push_back(QString(m.text).replace(QString::fromStdString(out.string()), "OUT"));
    r.status = Status();
    r.window_status = V().StatusText();
    r.depth = V().DepthText();
    r.current = V().CurrentFileName();
    r.image = V().SourceBitmap();
    r.ppi = codec::get_wsq_ppi();
    r.comment = codec::get_wsq_comment();
    return r;
  };
  const Run one = run(1, "one");
  ASSERT_EQ(one.files.size(), 8u);  // six prints, the WSQ and the signature
  ASSERT_FALSE(one.messages.empty());
  EXPECT_TRUE(one.messages.back().startsWith(QStringLiteral("Files that failed: 3 of 11"))) << one.messages.back().toStdString();
  EXPECT_EQ(one.ppi, 333);  // the opened WSQ file's, as a single open leaves it
  // No converted file became the viewer's.
  EXPECT_TRUE(one.current.isEmpty()) << one.current.toStdString();
  EXPECT_TRUE(one.image.isNull());
  EXPECT_TRUE(one.window_status.isEmpty()) << one.window_status.toStdString();
  for (unsigned threads : {2u, 8u}) {
    codec::set_wsq_ppi(500);
    const Run many = run(threads, threads == 2 ? "two" : "eight");
    EXPECT_EQ(many.files, one.files) << threads;
    EXPECT_EQ(many.messages, one.messages) << threads;
    EXPECT_EQ(many.status, one.status) << threads;
    EXPECT_EQ(many.window_status, one.window_status) << threads;
    EXPECT_EQ(many.depth, one.depth) << threads;
    EXPECT_EQ(many.current, one.current) << threads;
    EXPECT_EQ(many.image, one.image) << threads;
    EXPECT_EQ(many.ppi, one.ppi) << threads;
    EXPECT_EQ(many.comment, one.comment) << threads;
  }
}

// A run leaves the viewer with the image it showed: the picture drawn, the
// status line, Copy and Save all still give that image, not a converted one.
TEST_F(ConverterTest, ARunLeavesTheShownImageWithItsStatusCopyAndSave) {
  const fs::path in = fs::path(dir_.path()) / "in";
  for (int i = 0; i < 3; ++i) WritePng(in / ("p" + std::to_string(i) + ".png"), 40, 10 + i, i);
  const QImage print = vtest::ColourImage(30, 20);
  for (unsigned threads : {1u, 8u}) {
    V().ShowHandedOverImage(print, QStringLiteral("Type-14 print"));
    const QString status = V().StatusText();
    const QString current = V().CurrentFileName();
    const QImage drawn = V().OutputImage()->Picture();
    Tick(5);  // PNG
    Prepare(in, fs::path(dir_.path()) / ("out" + std::to_string(threads)), 1);  // BMP
    V().SetConverterThreads(threads);
    Button("StartBatchConversionButton")->click();
    ASSERT_EQ(Status(), QStringLiteral("Conversion completed.\nNumber of converted files: 3")) << threads;

    EXPECT_EQ(V().OutputImage()->Picture(), drawn) << threads;
    EXPECT_TRUE(vtest::SamePixels(V().SourceBitmap(), print)) << threads;
    EXPECT_EQ(V().StatusText(), status) << threads;
    EXPECT_EQ(V().CurrentFileName(), current) << threads;
    QGuiApplication::clipboard()->clear();
    V().CopyButtonClick();
    EXPECT_TRUE(vtest::SamePixels(QGuiApplication::clipboard()->image(), print)) << threads;
    const QString saved = QString::fromStdString(dir_.File("saved" + std::to_string(threads) + ".png"));
    ui_->files.push_back({saved, 4});  // PNG
    V().SaveButtonClick();
    EXPECT_TRUE(vtest::SamePixels(QImage(saved), print)) << threads;
  }
}

TEST_F(ConverterTest, AllTickedWithoutSelectingItsRowConvertsEveryFormat) {
  const fs::path in = fs::path(dir_.path()) / "in", out = fs::path(dir_.path()) / "out";
  WritePng(in / "a.png", 20, 12, 1);
  V().findChild<QAction*>("MenuFileConverter")->trigger();
  Formats()->setCurrentRow(3);
  Formats()->item(0)->setCheckState(Qt::Checked);  // the tick box alone, as a first click gives it
  for (int row = 0; row < 20; ++row) EXPECT_EQ(Formats()->item(row)->checkState(), Qt::Checked) << row;
  EXPECT_EQ(Formats()->item(20)->checkState(), Qt::Unchecked);
  Prepare(in, out, 1);  // BMP
  Button("StartBatchConversionButton")->click();
  EXPECT_EQ(Status(), QStringLiteral("Conversion completed.\nNumber of converted files: 1"));
  EXPECT_TRUE(fs::exists(out / "a.bmp"));
}

TEST_F(ConverterTest, AllRowAndFolderButtons) {
  QListWidget* formats = Formats();
  ASSERT_EQ(formats->count(), 21);
  Tick(20);  // BIN on its own
  Tick(0);
  for (int row = 0; row < 20; ++row) EXPECT_EQ(formats->item(row)->checkState(), Qt::Checked) << row;
  EXPECT_EQ(formats->item(20)->checkState(), Qt::Unchecked);
  formats->item(0)->setCheckState(Qt::Unchecked);
  for (int row = 0; row < 21; ++row) EXPECT_EQ(formats->item(row)->checkState(), Qt::Unchecked) << row;

  struct FolderUi : wtest::FakeUi {
    std::vector<QString> answers_left{"/data/scans", "/elsewhere/"};
    std::vector<std::pair<QString, QString>> asked;
    std::optional<QString> ChooseDirectory(QWidget*, const QString& title, const QString& start) override {
      asked.emplace_back(title, start);
      if (answers_left.empty()) return std::nullopt;
      const QString next = answers_left.front();
      answers_left.erase(answers_left.begin());
      return next;
    }
  };
  auto folder_ui = std::make_unique<FolderUi>();
  FolderUi* ui = folder_ui.get();
  auto previous = windows::SetUiServices(std::move(folder_ui));
  V().findChild<QToolButton*>("OpenInputDirectorySpeedButton")->click();
  EXPECT_EQ(V().findChild<QLineEdit*>("InputDirectoryNameEdit")->text(), QStringLiteral("/data/scans/"));
  EXPECT_EQ(V().findChild<QLineEdit*>("OutputDirectoryNameEdit")->text(), QStringLiteral("/data/scans_out/"));
  V().findChild<QToolButton*>("OpenOutputDirectorySpeedButton")->click();
  EXPECT_EQ(V().findChild<QLineEdit*>("OutputDirectoryNameEdit")->text(), QStringLiteral("/elsewhere/"));
  V().findChild<QToolButton*>("OpenOutputDirectorySpeedButton")->click();  // cancelled
  EXPECT_EQ(V().findChild<QLineEdit*>("OutputDirectoryNameEdit")->text(), QStringLiteral("/elsewhere/"));
  ASSERT_EQ(ui->asked.size(), 3u);
  EXPECT_EQ(ui->asked[0].first, QStringLiteral("Select input directory"));
  EXPECT_EQ(ui->asked[1], std::make_pair(QStringLiteral("Select output directory"), QStringLiteral("/data/scans_out/")));
  windows::SetUiServices(std::move(previous));
}

}  // namespace

namespace {

// After a run the viewer's WSQ settings are what the files' opens wrote, in
// file order, whatever the workers: a WSQ file that does not decode leaves
// the resolution and comment of the one before, and a later file that writes
// the value the run started with still counts.
TEST_F(ConverterTest, WsqSettingsAfterARunFollowTheFilesInOrder) {
  const auto write_wsq = [](const fs::path& path, int ppi, const char* comment) {
    std::vector<uint8_t> wsq;
    ASSERT_EQ(codec::wsq_encode_buffer(fixture::RidgeImage(64, 64), 64, 64, 1.0, ppi, comment, wsq), 1);
    fixture::WriteFile(path.string(), std::string(wsq.begin(), wsq.end()));
  };
  struct Case {
    bool third;  // c.wsq at the run's starting resolution
    int ppi;
    const char* comment;
  };
  for (const Case& c : {Case{false, 1000, "first"}, Case{true, 500, "third"}}) {
    for (unsigned threads : {1u, 8u}) {
      const fs::path in = fs::path(dir_.path()) / ("in" + std::to_string(c.third) + std::to_string(threads));
      write_wsq(in / "a.wsq", 1000, "first");
      fixture::WriteFile((in / "b.wsq").string(), "not a wsq at all");
      if (c.third) write_wsq(in / "c.wsq", 500, "third");
      Tick(1);  // WSQ
      Prepare(in, in.string() + "_out", 1);  // BMP
      codec::set_wsq_ppi(500);
      codec::free_wsq_comment();
      V().SetConverterThreads(threads);
      Button("StartBatchConversionButton")->click();
      EXPECT_EQ(codec::get_wsq_ppi(), c.ppi) << c.third << " " << threads;
      EXPECT_EQ(codec::get_wsq_comment(), std::optional<std::string>(c.comment)) << c.third << " " << threads;
    }
  }
}

}  // namespace
