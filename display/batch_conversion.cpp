// The converter's run: the checks before it, the file search, the mapping
// into the output tree with its collision checks, and the loop itself.
#include "display/batch_conversion.h"

#include "platform/failure_text.h"
#include "platform/ordered_work.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <system_error>

namespace display {

namespace fs = std::filesystem;

namespace {

// Compares the last tail.size() characters only. The length check comes first, since a shorter
// name would put the start of that range before the name's beginning. The casts to unsigned char
// are needed because std::tolower is undefined for negative char values, which bytes above 127 can
// be. "SCAN.JPG" matches ".jpg"; "scanjpg" does not.
bool EndsWithNoCase(std::string_view name, std::string_view tail) {
  if (name.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), name.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b)); });
}

// The same file or folder however it was reached; the path itself when it
// cannot be resolved.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  // weakly_canonical follows the links in the part of the path that exists and only normalises the
  // rest, so an output not yet written can be compared as well.
  fs::path resolved = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : resolved;
}

void Walk(const fs::path& folder, const std::string& tail, bool subfolders, std::set<fs::path>& visited,
          std::vector<fs::path>& out) {
  // Marked before its entries are read, so a link leading back here finds the folder already in
  // the set and the recursion ends.
  if (!visited.insert(Resolved(folder)).second) return;
  std::vector<fs::path> files, folders;
  std::error_code ec;
  // The error_code forms do not throw: a folder that cannot be opened gives no entries, and an
  // error midway ends the listing with what was found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    const fs::path& path = it->path();
    // is_directory follows symbolic links, so linked folders are walked too. A folder named
    // "x.jpg" lands here and is never taken for a file.
    if (it->is_directory(type_ec)) {
      folders.push_back(path);
    } else if (it->is_regular_file(type_ec) && EndsWithNoCase(path.filename().string(), tail)) {
      files.push_back(path);
    }
  }
  // Directory iteration has no defined order. Sorting makes runs repeatable, and with them which
  // of two inputs gets a contested output.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  out.insert(out.end(), files.begin(), files.end());
  if (!subfolders) return;
  for (const fs::path& sub : folders) Walk(sub, tail, subfolders, visited, out);
}

// Hooks may be left unset; calling an empty std::function would throw.
void Report(const BatchHooks& hooks, const std::string& message) {
  if (hooks.report) hooks.report(message);
}

bool StopRequested(const BatchHooks& hooks) { return hooks.stop_requested && hooks.stop_requested(); }

// One planned file of a pass.
struct Planned {
  fs::path input;
  fs::path output;  // empty: outside the output tree
};

enum class Outcome { kSkipped, kFailed, kConverted };

// What became of one file, and the messages it gave, shown in file order.
struct Step {
  // Failure is the starting value, so a worker has to set the outcome only once the file is really
  // converted.
  Outcome outcome = Outcome::kFailed;
  std::vector<std::string> messages;
  std::exception_ptr failure;  // what the worker threw, reported on the calling thread
};

}  // namespace

std::vector<fs::path> FindFilesByExtension(const fs::path& folder, std::string_view extension, bool subfolders) {
  std::vector<fs::path> out;
  std::set<fs::path> visited;
  // Built by appends: GCC's -Wrestrict misreads literal + string.
  std::string dotted(1, '.');
  dotted += extension;
  Walk(folder, dotted, subfolders, visited, out);
  return out;
}

std::vector<std::string> SplitExtensions(const std::vector<std::string>& row_texts) {
  std::vector<std::string> out;
  for (const std::string& text : row_texts) {
    // For "jpg;jpeg" the first piece ends at 3 and the next starts at 4; its end is the text size
    // 8, start becomes 9 and the loop ends. Empty pieces, as in "jpg;;png", are dropped.
    size_t start = 0;
    while (start <= text.size()) {
      const size_t end = std::min(text.find(';', start), text.size());
      if (end > start) out.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  return out;
}

fs::path OutputPathFor(const fs::path& input, const fs::path& input_folder, const fs::path& output_folder,
                       std::string_view output_extension) {
  // Works on the names alone, without touching the disk. Input "in/a/b.jpg" below "in" gives
  // "a/b.jpg", which becomes "out/a/b.wsq" for ".wsq". An input equal to the folder gives "." and
  // one beside it starts with "..", so both are refused.
  const fs::path below = input.lexically_normal().lexically_relative(input_folder.lexically_normal());
  if (below.empty() || below.is_absolute() || *below.begin() == ".." || *below.begin() == "." || !below.has_filename())
    return {};
  for (const fs::path& part : below)
    if (part == "..") return {};
  fs::path output = output_folder / below;
  output.replace_extension(output_extension);
  return output;
}

std::string CompletionText(const BatchResult& result) {
  std::string text = std::string(result.stopped ? "Conversion stopped" : "Conversion completed") +
                     ".\nNumber of converted files: " + std::to_string(result.converted);
  if (result.failed > 0) text += "\nNumber of files that failed: " + std::to_string(result.failed);
  if (result.skipped > 0) text += "\nNumber of skipped files: " + std::to_string(result.skipped);
  return text;
}

std::string ProgressText(int percent, const std::string& extension) {
  return "Conversion progress: " + std::to_string(percent) + " % of \"" + extension + "\" extension files";
}

// Checks the folders, plans every pass, then runs one ordered pass per extension: hand_out decides
// on each file, work converts it, and done reports and counts it. After a stop the result keeps
// the counts reached so far.
BatchResult RunBatchConversion(const BatchRequest& request, const BatchHooks& hooks) {
  BatchResult result;
  std::error_code ec;
  if (request.input_folder.empty()) {
    Report(hooks, "Please select input directory.");
    return result;
  }
  if (!fs::is_directory(request.input_folder, ec)) {
    Report(hooks, "Error: input directory\n" + request.input_folder + "\ndoes not exist");
    result.completed = true;
    return result;
  }
  if (request.output_folder.empty()) {
    Report(hooks, "Please select output directory.");
    return result;
  }
  if (!fs::is_directory(request.output_folder, ec)) {
    Report(hooks, "Output directory\n" + request.output_folder + "\ndoes not exist.\nThe directory will be created.");
    fs::create_directories(request.output_folder, ec);
    // The folder itself is tested, not the return value of create_directories, which is also false
    // when the folder already exists by then.
    if (!fs::is_directory(request.output_folder, ec)) {
      Report(hooks, "Error: failed to create\n" + request.output_folder + "\ndirectory.");
      return result;
    }
  }
  result.completed = true;
  if (request.extensions.empty()) return result;

  // Every pass is planned before any file is written, so that no output is
  // taken for an input and every collision is known in advance.
  const fs::path input_folder(request.input_folder);
  const fs::path output_folder(request.output_folder);
  std::vector<std::vector<Planned>> passes;
  std::set<fs::path> inputs;
  for (const std::string& extension : request.extensions) {
    std::vector<Planned> pass;
    for (const fs::path& input : FindFilesByExtension(input_folder, extension, request.include_subfolders)) {
      // A file without a place is planned too, with an empty output, so that hand_out can report
      // it and count it as skipped.
      pass.push_back({input, OutputPathFor(input, input_folder, output_folder, request.output_extension)});
      // Kept in resolved form, because an output may reach the same file by another spelling or
      // through a link.
      inputs.insert(Resolved(input));
    }
    passes.push_back(std::move(pass));
  }

  if (hooks.before_first_file) hooks.before_first_file();
  // Shared by all passes, since collisions also arise between extensions: with "jpg" and "png"
  // chosen, a.jpg and a.png both aim at a.wsq, and the one from the later pass is skipped.
  std::map<fs::path, fs::path> written_from;  // resolved output -> its input
  for (size_t e = 0; e < passes.size(); ++e) {
    if (StopRequested(hooks)) {
      result.stopped = true;
      return result;
    }
    const std::string& extension = request.extensions[e];
    const std::vector<Planned>& pass = passes[e];
    // Sized once for the whole pass: each file has its own element, and the vector never grows
    // while workers hold references into it.
    std::vector<Step> steps(pass.size());
    platform::OrderedWork run;
    // In file order: the collision checks, which depend on the files before.
    run.hand_out = [&](size_t k) {
      if (StopRequested(hooks)) return false;
      const Planned& file = pass[k];
      Step& step = steps[k];
      const std::string input = file.input.string();
      const fs::path resolved_output = file.output.empty() ? fs::path() : Resolved(file.output);
      if (file.output.empty()) {
        step.messages.push_back("Error: no place in the output directory for\n" + input + "\nThe file is skipped.");
      } else if (inputs.count(resolved_output)) {
        step.messages.push_back("Error: output file\n" + file.output.string() +
                                "\nwould replace an input file.\nThe file\n" + input + "\nis skipped.");
      } else if (auto first = written_from.find(resolved_output); first != written_from.end()) {
        step.messages.push_back("Error: output file\n" + file.output.string() + "\nis already made from\n" +
                                first->second.string() + "\nThe file\n" + input + "\nis skipped.");
      } else {
        // The output is claimed when the file is handed out, not when it succeeds. If a.jpg then
        // fails to convert, a.png aimed at the same a.wsq is still skipped.
        written_from.emplace(resolved_output, file.input);
        step.outcome = Outcome::kFailed;
        return true;
      }
      step.outcome = Outcome::kSkipped;
      // True for a skipped file as well: it passes through work untouched, and done then shows its
      // message and counts it.
      return true;
    };
    run.work = [&](size_t k, unsigned) {
      Step& step = steps[k];
      if (step.outcome == Outcome::kSkipped) return;
      const Planned& file = pass[k];
      // A worker must not throw: it would end the process. What it cannot
      // even put into words (memory ran out) is worded on the calling thread.
      try {
        const std::string input = file.input.string();
        const fs::path folder = file.output.parent_path();
        std::error_code folder_ec;
        // Several workers may create the same folder at once, so only the second is_directory test
        // decides; losing that race is no failure.
        if (!fs::is_directory(folder, folder_ec)) fs::create_directories(folder, folder_ec);
        if (!fs::is_directory(folder, folder_ec)) {
          step.messages.push_back("Error: failed to create\n" + folder.string() + "\ndirectory.");
        } else if (hooks.convert ? hooks.convert(input, file.output.string(), step.messages)
                                 : hooks.open(input) && hooks.save(file.output.string())) {
          step.outcome = Outcome::kConverted;
        }
      } catch (...) {
        step.outcome = Outcome::kFailed;
        step.failure = std::current_exception();
      }
    };
    run.done = [&](size_t k) {
      const Step& step = steps[k];
      if (hooks.file_done) hooks.file_done(pass[k].input.string());
      for (const std::string& message : step.messages) Report(hooks, message);
      if (step.failure)
        Report(hooks, "Error: " + platform::FailureText(step.failure) + "\n" + pass[k].input.string());
      // The conditional yields the counter itself, not a copy, so the increment lands in result.
      // Only done changes the counters, never a worker.
      ++(step.outcome == Outcome::kConverted ? result.converted
         : step.outcome == Outcome::kSkipped ? result.skipped
                                             : result.failed);
      // k counts from 0, hence the + 1: three files give 33, 66 and 100. The size cannot be 0
      // here, since done is called for a file of the pass.
      const int percent =
          static_cast<int>(std::floor(static_cast<float>(k + 1) * 100.0f / static_cast<float>(pass.size())));
      if (hooks.progress) hooks.progress(percent, extension);
      if (hooks.pump) hooks.pump();
    };
    // The window's open and save work on its one image: they stay on this thread.
    const unsigned threads = hooks.convert ? platform::WorkerCount(hooks.threads, pass.size()) : 1;
    if (!platform::RunOrderedWork(pass.size(), threads, run)) {
      result.stopped = true;
      return result;
    }
  }
  return result;
}

}  // namespace display
