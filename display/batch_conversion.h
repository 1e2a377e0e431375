// The converter's run over a folder tree, without any window: find the
// images of the chosen extensions, map each to its place in the output tree,
// open and save it through the caller's operations, report progress between
// files and stop when asked. Plain C++, so it runs and tests headless.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace display {

// Files of `folder` whose names end in "." + extension, compared without
// regard to case: the matches of a folder in name order, then those of its
// subfolders, depth first (only with `subfolders`). A folder reached a second
// time (a symbolic-link loop or a second link to it) is not walked again.
std::vector<std::filesystem::path> FindFilesByExtension(const std::filesystem::path& folder, std::string_view extension,
                                                        bool subfolders);

// The extensions of the ticked input rows in row order, each row's text
// split at ";" ("jpg;jpeg" gives "jpg" then "jpeg").
std::vector<std::string> SplitExtensions(const std::vector<std::string>& row_texts);

// Where an input goes: the output folder + the input's path below the input
// folder, its last extension replaced. Empty when the input does not lie
// below the input folder, so nothing can be written outside the output tree.
std::filesystem::path OutputPathFor(const std::filesystem::path& input, const std::filesystem::path& input_folder,
                                    const std::filesystem::path& output_folder, std::string_view output_extension);

struct BatchRequest {
  std::string input_folder;   // as the edit holds it
  std::string output_folder;  // as the edit holds it
  std::vector<std::string> extensions;
  bool include_subfolders = false;
  std::string output_extension;  // with its dot: ".wsq"
};

// What the run does outside itself. Messages are shown in the order given;
// the run waits for each.
struct BatchHooks {
  std::function<void(const std::string& message)> report;
  // Once, after the checks and before any file, when there is a file list to
  // work through (the WSQ settings dialog).
  std::function<void()> before_first_file;
  // The caller's open and save: true on success; each reports its own failure.
  std::function<bool(const std::string& input)> open;
  std::function<bool(const std::string& output)> save;
  // After each file: the bar position (0 to 100) of the current extension's pass.
  std::function<void(int percent, const std::string& extension)> progress;
  // Lets the user's events through (Stop among them); after each file.
  std::function<void()> pump;
  std::function<bool()> stop_requested;
  // Instead of open and save: converts one file on its own, safe to run on
  // several threads at once, its messages added to `messages` (shown in file
  // order on the calling thread). With it, files convert on `threads`
  // workers (0: one per core), with the same outputs, messages and progress.
  std::function<bool(const std::string& input, const std::string& output, std::vector<std::string>& messages)>
      convert;
  unsigned threads = 0;
  // With convert: on the calling thread, in file order, after a file's
  // convert and before its messages; lets the caller take what it kept of it.
  std::function<void(const std::string& input)> file_done;
};

struct BatchResult {
  bool completed = false;  // false when a check ended the run before it started
  int converted = 0;       // opened and saved
  int failed = 0;          // could not be opened, saved or placed
  int skipped = 0;         // would have written onto an input or onto another input's output
  bool stopped = false;
};

BatchResult RunBatchConversion(const BatchRequest& request, const BatchHooks& hooks);

// "Conversion completed.\nNumber of converted files: N" ("Conversion
// stopped." after a Stop), with the failed and skipped files on lines of
// their own when there are any.
std::string CompletionText(const BatchResult& result);

// "Conversion progress: P % of \"e\" extension files".
std::string ProgressText(int percent, const std::string& extension);

}  // namespace display
