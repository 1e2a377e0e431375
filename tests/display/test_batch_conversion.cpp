// The converter's run over a temporary tree, headless: the files it finds,
// where it writes them, what it refuses, counts, progress and Stop. Outputs
// are read back with Qt's own image readers.
#include "display/batch_conversion.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "image_codecs/raster_platform_formats.h"
#include "support/store_fixture.h"

namespace {

namespace fs = std::filesystem;
using display::BatchHooks;
using display::BatchRequest;
using display::BatchResult;

// Builds a row-major test picture in which the seed shifts each pixel by 41, modulo 256. Pixel (1,
// 1) with seed 1 is 13 + 29 + 41 = 83, and with seed 3 it is 165. Pictures made with different
// small seeds therefore differ everywhere, and a mixed-up input shows in the comparison.
std::vector<uint8_t> Gradient(int w, int h, int seed) {
  std::vector<uint8_t> grey(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grey[size_t(y) * w + x] = uint8_t((x * 13 + y * 29 + seed * 41) % 256);
  return grey;
}

// Creates the parent folders first, so tests can name files in subfolders without preparing them.
// The stream is a temporary: it is flushed and closed at the end of the statement, before anything
// reads the file.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Returns void because ASSERT_TRUE needs that. A failed encoding leaves only this helper; the
// calling test is marked as failed but runs on.
void WritePng(const fs::path& path, const std::vector<uint8_t>& grey, int w, int h) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(codec::encode_png_memory(grey.data(), w, h, 1, bytes));
  WriteBytes(path, bytes);
}

// Takes a snapshot of a tree as relative path to file bytes, so two trees can be compared with one
// equality check. The map sorts by path, which makes the order of names independent of the
// directory walk.
std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    // Must come before the regular-file check, which follows links. The iterator does not descend
    // into linked directories by default, so a link back to the root cannot make this walk
    // endless.
    if (it->is_symlink()) continue;
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    out[fs::relative(it->path(), root).string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// Reads a picture as tightly packed grey bytes in the layout that Gradient produces. An image that
// cannot be loaded has height 0 and gives an empty vector, so the comparison in the test fails
// instead of crashing.
std::vector<uint8_t> GreyOf(const fs::path& path) {
  QImage image(QString::fromStdString(path.string()));
  image = image.convertToFormat(QImage::Format_Grayscale8);
  std::vector<uint8_t> grey;
  // Copies only the width of each scan line, because QImage pads lines to a multiple of four
  // bytes.
  for (int y = 0; y < image.height(); ++y)
    grey.insert(grey.end(), image.constScanLine(y), image.constScanLine(y) + image.width());
  return grey;
}

// Headless open and save: PNG or JPEG in, BMP out, through the codec library.
struct Converter {
  // The picture passed from open to save. There is one buffer per Converter, so each save must
  // follow the open of its own file and the hooks cannot serve several threads at once.
  std::vector<uint8_t> planar;
  int width = 0, height = 0;
  // Paths in the order of the open calls, including files whose decoding then fails.
  std::vector<std::string> opened;
  // The hooks keep references to this object and to the message list, so both must outlive the run
  // that uses them.
  BatchHooks Hooks(std::vector<std::string>& messages) {
    BatchHooks hooks;
    hooks.report = [&messages](const std::string& m) { messages.push_back(m); };
    hooks.open = [this](const std::string& path) {
      opened.push_back(path);
      // Turns the extension into the codec's format key: ".png" gives "png" and then "PNG". At
      // most three letters are kept, and substr would throw for a path without an extension.
      std::string key = fs::path(path).extension().string().substr(1, 3);
      for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
      return codec::load_platform_image_file(path, key, planar, width, height) == 1;
    };
    hooks.save = [this](const std::string& path) {
      // The format is fixed to BMP whatever the path says, so the tests that check the pictures
      // ask for ".bmp" outputs.
      return codec::save_platform_image_file(path, "BMP", planar.data(), width, height) == 1;
    };
    return hooks;
  }
};

// Puts the awkward inputs into one tree: an upper-case extension, a subfolder, an undecodable
// file, two inputs with one output name, an unrelated file and a link that leads back to the root.
TEST(BatchConversion, TreeWithSubfolderBadFileCollisionAndLinkLoop) {
  fixture::TempDir dir;
  const fs::path in = fs::path(dir.path()) / "in", out = fs::path(dir.path()) / "out";
  const int w = 24, h = 10;
  WritePng(in / "a.png", Gradient(w, h, 1), w, h);
  WritePng(in / "c.PNG", Gradient(w, h, 3), w, h);
  WritePng(in / "sub" / "b.png", Gradient(w, h, 2), w, h);
  WriteBytes(in / "bad.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
  // Flat grey 200 here against 100 in d.jpg. Both map to d.bmp, so the brightness of the output
  // tells which one was converted.
  WritePng(in / "d.png", std::vector<uint8_t>(size_t(w) * h, 200), w, h);
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(codec::encode_jpeg_memory(std::vector<uint8_t>(size_t(w) * h, 100).data(), w, h, 1, 95, jpeg));
  WriteBytes(in / "d.jpg", jpeg);
  WriteBytes(in / "notes.txt", {'x'});
  // A search that followed this link would meet the same files again under sub/loop, without end.
  fs::create_directory_symlink(in, in / "sub" / "loop");
  // Taken after the tree is complete, so the check at the end proves that the run neither changed
  // an input nor left files among them.
  const auto inputs_before = Contents(in);

  Converter converter;
  std::vector<std::string> messages;
  BatchHooks hooks = converter.Hooks(messages);
  std::vector<std::pair<int, std::string>> progress;
  hooks.progress = [&](int percent, const std::string& e) { progress.emplace_back(percent, e); };
  int first_file_calls = 0;
  hooks.before_first_file = [&] { ++first_file_calls; };
  // "jpg" stands before "png", so d.jpg claims d.bmp first and d.png becomes the collision. The
  // first true asks for subfolders; without it sub/b.png would not be found.
  const BatchResult result =
      display::RunBatchConversion({in.string() + "/", out.string() + "/", {"jpg", "png"}, true, ".bmp"}, hooks);

  EXPECT_TRUE(result.completed);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.converted, 4);  // d.jpg, a.png, c.PNG, sub/b.png
  EXPECT_EQ(result.failed, 1);     // bad.png
  // The collision is noticed before the file is opened. That is why five open calls are expected
  // below for six matching inputs.
  EXPECT_EQ(result.skipped, 1);    // d.png would replace d.jpg's output
  EXPECT_EQ(first_file_calls, 1);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Output directory\n" + out.string() + "/\ndoes not exist.\nThe directory will be created.");
  EXPECT_EQ(messages[1], "Error: output file\n" + (out / "d.bmp").string() + "\nis already made from\n" +
                             (in / "d.jpg").string() + "\nThe file\n" + (in / "d.png").string() + "\nis skipped.");
  EXPECT_EQ(display::CompletionText(result),
            "Conversion completed.\nNumber of converted files: 4\nNumber of files that failed: 1\n"
            "Number of skipped files: 1");
  // The loop is walked once: each input opened once, none through the link.
  EXPECT_EQ(converter.opened.size(), 5u);
  // The percentage restarts for each extension. One jpg goes straight to 100, and five png files
  // advance by 20 each, with the failed and the skipped file counted as well.
  const std::vector<std::pair<int, std::string>> expected_progress = {
      {100, "jpg"}, {20, "png"}, {40, "png"}, {60, "png"}, {80, "png"}, {100, "png"}};
  EXPECT_EQ(progress, expected_progress);

  const auto outputs = Contents(out);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : outputs) names.push_back(name);
  // The subfolder is kept in the output tree, and bad.png leaves no file behind.
  EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "c.bmp", "d.bmp", "sub/b.bmp"}));
  EXPECT_EQ(GreyOf(out / "a.bmp"), Gradient(w, h, 1));
  EXPECT_EQ(GreyOf(out / "c.bmp"), Gradient(w, h, 3));
  EXPECT_EQ(GreyOf(out / "sub" / "b.bmp"), Gradient(w, h, 2));
  const std::vector<uint8_t> d = GreyOf(out / "d.bmp");  // from the JPEG, not the PNG
  ASSERT_EQ(d.size(), size_t(w) * h);
  // JPEG is lossy, so a small deviation is allowed. The tolerance of 3 is still far from the 200
  // of d.png.
  for (uint8_t g : d) ASSERT_NEAR(g, 100, 3);
  EXPECT_EQ(Contents(in), inputs_before);
}

// The same tree through a per-file conversion on 1, 2, 4 and 8 workers: the
// same files and bytes, messages, progress and counts as open and save give
// on one thread.
class BatchConversionWorkers : public ::testing::TestWithParam<unsigned> {};
INSTANTIATE_TEST_SUITE_P(Workers, BatchConversionWorkers, ::testing::Values(1u, 2u, 4u, 8u));

// Runs the same tree once through open and save and once through the convert hook, then compares
// everything the two runs can show. The worker count comes from the test parameter.
TEST_P(BatchConversionWorkers, SameOutputsAsOneThread) {
  fixture::TempDir dir;
  const fs::path in = fs::path(dir.path()) / "in";
  const int w = 33, h = 17;
  for (int i = 0; i < 20; ++i) WritePng(in / ("f" + std::to_string(100 + i) + ".png"), Gradient(w, h, i), w, h);
  // Overwrites the valid f105.png written by the loop, so exactly one of the files fails.
  WriteBytes(in / "f105.png", {'b', 'a', 'd'});
  WritePng(in / "sub" / "g.png", Gradient(w, h, 77), w, h);
  // Needs a file system that tells upper and lower case apart; otherwise this would replace
  // f110.png and no collision would arise.
  WritePng(in / "f110.PNG", Gradient(w, h, 5), w, h);  // its output is f110.png's: skipped

  struct Run {
    BatchResult result;
    std::vector<std::string> messages;
    std::vector<std::pair<int, std::string>> progress;
    std::map<std::string, std::string> outputs;
  };
  auto run = [&](const fs::path& out, bool on_workers) {
    Run r;
    // Creating the folder beforehand avoids the message about a missing output directory, so the
    // collision is the only message expected.
    fs::create_directories(out);
    Converter converter;
    BatchHooks hooks = converter.Hooks(r.messages);
    // Open and save share the Converter's buffer and would race on several workers. The convert
    // hook replaces both and decodes into local variables, so calls do not touch each other's
    // data.
    if (on_workers) {
      hooks.open = nullptr;
      hooks.save = nullptr;
      hooks.threads = GetParam();
      hooks.convert = [](const std::string& input, const std::string& output, std::vector<std::string>&) {
        std::vector<uint8_t> planar;
        int width = 0, height = 0;
        return codec::load_platform_image_file(input, "PNG", planar, width, height) == 1 &&
               codec::save_platform_image_file(output, "BMP", planar.data(), width, height) == 1;
      };
    }
    hooks.progress = [&r](int percent, const std::string& e) { r.progress.emplace_back(percent, e); };
    r.result = display::RunBatchConversion({in.string(), out.string(), {"png"}, true, ".bmp"}, hooks);
    r.outputs = Contents(out);
    // Without this the messages of the two runs could not match, since they name "one" and "many".
    // Only the first occurrence is removed, which is enough because the collision message names
    // the output once.
    for (std::string& m : r.messages)  // the output folder differs between the runs
      if (const size_t at = m.find(out.string()); at != std::string::npos) m.erase(at, out.string().size());
    return r;
  };
  const Run one = run(fs::path(dir.path()) / "one", false);
  const Run many = run(fs::path(dir.path()) / "many", true);
  // There are 22 inputs: f100 to f119, f110.PNG and sub/g.png. One fails and one is skipped, which
  // leaves 20.
  EXPECT_EQ(one.result.converted, 20);
  EXPECT_EQ(many.result.converted, one.result.converted);
  EXPECT_EQ(many.result.failed, one.result.failed);
  EXPECT_EQ(many.result.skipped, one.result.skipped);
  EXPECT_EQ(one.messages.size(), 1u);
  EXPECT_EQ(many.messages, one.messages);
  // Compares the sequence too, so the workers may finish in any order but progress must be
  // reported as on one thread.
  EXPECT_EQ(many.progress, one.progress);
  EXPECT_EQ(many.outputs, one.outputs);
}

// Writing into the input folder is refused only where an output would replace an input; the same
// folder with another extension works.
TEST(BatchConversion, OutputFolderIsTheInputFolder) {
  fixture::TempDir dir;
  const fs::path in = fs::path(dir.path()) / "in";
  WritePng(in / "a.png", Gradient(8, 8, 1), 8, 8);
  WritePng(in / "b.png", Gradient(8, 8, 2), 8, 8);
  const auto before = Contents(in);
  Converter converter;
  std::vector<std::string> messages;
  // With ".png" to ".png" in one folder each output path is the input itself. Both files are
  // skipped before being opened, so the list of opened paths stays empty.
  const BatchResult same = display::RunBatchConversion({in.string(), in.string(), {"png"}, false, ".png"},
                                                       converter.Hooks(messages));
  EXPECT_EQ(same.converted, 0);
  EXPECT_EQ(same.skipped, 2);
  EXPECT_TRUE(converter.opened.empty());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error: output file\n" + (in / "a.png").string() + "\nwould replace an input file.\nThe file\n" +
                             (in / "a.png").string() + "\nis skipped.");
  EXPECT_EQ(Contents(in), before);

  // Another output format beside the inputs is no collision.
  messages.clear();
  const BatchResult beside = display::RunBatchConversion({in.string() + "/", in.string() + "/", {"png"}, false, ".bmp"},
                                                         converter.Hooks(messages));
  EXPECT_EQ(beside.converted, 2);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(GreyOf(in / "b.bmp"), Gradient(8, 8, 2));
}

// Uses hooks that do no real conversion, so the outcome of each of the four files is scripted
// through the file name and the count of saves.
TEST(BatchConversion, StopEndsAfterTheCurrentFileAndFailuresGoOn) {
  fixture::TempDir dir;
  const fs::path in = fs::path(dir.path()) / "in";
  for (const char* name : {"1.png", "2.png", "3.png", "4.png"}) WritePng(in / name, Gradient(8, 8, 1), 8, 8);
  bool stop = false;
  int saves = 0;
  BatchHooks hooks;
  hooks.open = [](const std::string& path) {
    // An exception from open must count as one failed file and must not end the run. It is thrown
    // before any save, so 1.png does not advance the counter.
    if (path.ends_with("1.png")) throw std::runtime_error("unreadable");
    return true;
  };
  // 2.png makes the count 1 and fails; 3.png makes it 2 and succeeds.
  hooks.save = [&](const std::string&) { return ++saves != 1; };  // the first save fails
  std::vector<std::string> messages;
  hooks.report = [&](const std::string& m) { messages.push_back(m); };
  // Becomes true only once two saves have happened, that is after 3.png. 4.png is then never
  // saved, and the count stays at 2.
  hooks.pump = [&] { stop = saves == 2; };  // Stop pressed while the third file ran
  hooks.stop_requested = [&] { return stop; };
  const BatchResult r = display::RunBatchConversion({in.string(), (fs::path(dir.path()) / "o").string(), {"png"}, false, ".wsq"}, hooks);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.converted, 1);  // 3.png
  EXPECT_EQ(r.failed, 2);     // 1.png (open threw), 2.png (save failed)
  EXPECT_EQ(saves, 2);
  // Looks at the last message because the missing output folder is announced first. The failed
  // save and the stop add no message after the exception's text.
  EXPECT_EQ(messages.back(), "Error: unreadable\n" + (in / "1.png").string());
}

// Each case ends before any file is handled, so only the report and before_first_file hooks are
// set.
TEST(BatchConversion, ChecksBeforeTheRun) {
  fixture::TempDir dir;
  // A regular file where a folder is needed: creating "file/out" below it must fail, even if the
  // user has full rights.
  fixture::WriteFile(dir.File("file"), "x");
  struct Case {
    std::string input, output;
    std::vector<std::string> messages;
    bool completed;
  };
  // An empty input path leaves the run not completed, while a path that does not exist is reported
  // and still counts as completed. In the fourth case the announcement of the new folder comes
  // before the error about creating it.
  const Case cases[] = {
      {"", dir.path(), {"Please select input directory."}, false},
      {dir.File("none"), dir.path(), {"Error: input directory\n" + dir.File("none") + "\ndoes not exist"}, true},
      {dir.path(), "", {"Please select output directory."}, false},
      {dir.path(),
       dir.File("file/out"),
       {"Output directory\n" + dir.File("file/out") + "\ndoes not exist.\nThe directory will be created.",
        "Error: failed to create\n" + dir.File("file/out") + "\ndirectory."},
       false},
      {dir.path(), dir.path(), {}, true},  // no extension ticked: nothing to do
  };
  for (const Case& c : cases) {
    std::vector<std::string> messages;
    BatchHooks hooks;
    hooks.report = [&](const std::string& m) { messages.push_back(m); };
    bool asked = false;
    hooks.before_first_file = [&] { asked = true; };
    const BatchResult r = display::RunBatchConversion({c.input, c.output, {}, true, ".wsq"}, hooks);
    EXPECT_EQ(messages, c.messages) << c.input << " " << c.output;
    EXPECT_EQ(r.completed, c.completed) << c.input << " " << c.output;
    EXPECT_EQ(r.converted + r.failed + r.skipped, 0);
    // The hook before the first file must stay silent when there is no file to convert, including
    // the last case, where both folders are valid.
    EXPECT_FALSE(asked);
  }
}

TEST(BatchConversion, NamesAndPlaces) {
  // An entry may hold several extensions separated by semicolons; they are split in place and keep
  // their order.
  EXPECT_EQ(display::SplitExtensions({"wsq", "jpg;jpeg", "tif;tiff"}),
            (std::vector<std::string>{"wsq", "jpg", "jpeg", "tif", "tiff"}));
  struct Case {
    const char *input, *folder, *output;
  };
  // Only the last extension is replaced, so "a.b.jp2" becomes "a.b.wsq", and the input folder
  // works with or without a final slash. Inputs outside the folder give an empty path, also when
  // ".." leads out of it, and so does the folder itself.
  const Case cases[] = {
      {"/in/a.b.jp2", "/in/", "/out/a.b.wsq"},
      {"/in/sub/photo.JPEG", "/in", "/out/sub/photo.wsq"},
      {"/in/noext", "/in/", "/out/noext.wsq"},
      {"/elsewhere/a.png", "/in/", ""},
      {"/in/../a.png", "/in/", ""},
      {"/in", "/in/", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(display::OutputPathFor(c.input, c.folder, "/out/", ".wsq").string(), c.output) << c.input;
  EXPECT_EQ(display::ProgressText(50, "png"), "Conversion progress: 50 % of \"png\" extension files");

  fixture::TempDir dir;
  const fs::path root(dir.path());
  // Written out of order, with two near misses: "x.pngx" only begins with the extension, and
  // "t.png.txt" has it in the middle.
  for (const char* name : {"b.Png", "a.png", "x.pngx", "sub/z.png", "sub/deeper/y.PNG", "t.png.txt"})
    WriteBytes(root / name, {'x'});
  const auto found = display::FindFilesByExtension(root, "png", true);
  std::vector<std::string> names;
  for (const auto& p : found) names.push_back(fs::relative(p, root).string());
  // The files of a folder come before those of its subfolders: a plain sort of the paths would put
  // sub/deeper/y.PNG ahead of sub/z.png. Letter case is ignored when matching but kept in the
  // result.
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.Png", "sub/z.png", "sub/deeper/y.PNG"}));
  EXPECT_EQ(display::FindFilesByExtension(root, "png", false).size(), 2u);
}

}  // namespace
