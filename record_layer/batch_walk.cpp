// The batch export's directory walk and its run over every file found.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/failure_text.h"
#include "platform/heap_memory.h"
#include "platform/ordered_work.h"
#include "record_layer/batch_export.h"
#include "record_layer/batch_export_messages.h"
#include "record_layer/transaction_file.h"

namespace nist {

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// At mask[i] == '[': whether c is in the set, and where the set ends
// (one past ']'); npos when the bracket is not closed.
size_t MatchSet(std::string_view mask, size_t i, char c, bool& in_set) {
  size_t j = i + 1;
  in_set = false;
  bool first = true;
  while (j < mask.size() && (mask[j] != ']' || first)) {
    first = false;
    const char lo = Lower(mask[j]);
    if (j + 2 < mask.size() && mask[j + 1] == '-' && mask[j + 2] != ']') {
      const char hi = Lower(mask[j + 2]);
      if (c >= lo && c <= hi) in_set = true;
      j += 3;
    } else {
      if (c == lo) in_set = true;
      ++j;
    }
  }
  return j < mask.size() ? j + 1 : std::string_view::npos;
}

// Whether one mask element at mask[i] takes c; sets next to the element's end.
bool StepMatches(std::string_view mask, size_t i, char c, size_t& next) {
  if (mask[i] == '?') {
    next = i + 1;
    return true;
  }
  if (mask[i] == '[') {
    bool in_set = false;
    const size_t end = MatchSet(mask, i, c, in_set);
    if (end != std::string_view::npos) {
      next = end;
      return in_set;
    }
  }
  next = i + 1;
  return Lower(mask[i]) == c;
}

using DirectoryKey = std::pair<uint64_t, uint64_t>;  // device, inode

bool KeyOf(const fs::path& path, DirectoryKey& key) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  key = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

class Walker {
 public:
  Walker(std::string_view mask, bool recurse, WalkResult& result) : mask_(mask), recurse_(recurse), result_(result) {}

  void Skip(const fs::path& directory) {
    DirectoryKey key;
    if (KeyOf(directory, key)) visited_.insert(key);
  }

  void Walk(const fs::path& directory) {
    DirectoryKey key;
    if (!KeyOf(directory, key)) return Unreadable(directory);
    if (!visited_.insert(key).second) return;  // a link back into the walk
    std::error_code ec;
    fs::directory_iterator it(directory, ec);
    if (ec) return Unreadable(directory);
    std::vector<fs::path> subdirectories;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code entry_ec;
      if (it->is_directory(entry_ec)) {  // follows links
        if (recurse_) subdirectories.push_back(it->path());
        continue;
      }
      if (MatchesMask(it->path().filename().string(), mask_)) result_.files.push_back(it->path());
    }
    if (ec) Unreadable(directory);
    for (const fs::path& sub : subdirectories) Walk(sub);
  }

 private:
  void Unreadable(const fs::path& directory) {
    ++result_.unreadable_folders;
    ReportError(UnreadableFolderMessage(directory.string()));
  }

  std::string_view mask_;
  bool recurse_;
  WalkResult& result_;
  std::set<DirectoryKey> visited_;
};

fs::path SimplestForm(const std::string& directory) {
  std::error_code ec;
  fs::path path = fs::weakly_canonical(fs::absolute(directory, ec), ec);
  if (ec) path = fs::absolute(directory);
  path = path.lexically_normal();
  // "/in/" and "/in" are one directory.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

// Reads one file into store (through the worker's own block, reused from
// file to file) and exports it with the chosen types (all when none are
// given); true when every file of its folder was written.
bool ExportOneFile(TransactionStore& store, TransactionBytes& block, const fs::path& file, const fs::path& folder,
                   const std::optional<RecordTypeChoice>& types, const BatchExportCallbacks& callbacks) {
  StoreScope scope(store);
  if (folder.empty()) {
    ReportError(OutsideOutputMessage(file.string()));
    return false;
  }
  try {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // A pipe or device would block the read or never end.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      ReportError(NotAccessibleMessage(file.string()));
      return false;
    }
    fs::create_directories(folder.parent_path(), ec);
    // A shortage is reported on the calling thread, where memory is to be had.
    const int read = callbacks.read_file ? callbacks.read_file(file.string())
                                         : ReadTransactionFileLettingShortageOut(file.string(), block);
    if (read != 1) return false;
    // A read whose Type-1 record failed (reported) left no transaction to export.
    if (!store.Present(1)) return false;
    if (types) store.extract_record_type = *types;
    const FolderExportResult result = ExtractTransactionToFolder(folder.string());
    if (result.cut_records > 0) ReportError(ExportFailedMessage(CutRecordsMessage(result.cut_records), file.string()));
    return result.Complete();
  } catch (const std::exception& e) {
    ReportError(ExportFailedMessage(e.what(), file.string()));
  } catch (...) {
    ReportError(ExportFailedMessage("unexpected failure.", file.string()));
  }
  return false;
}

// The store's transaction let go: its document, records and texts, all
// but its block, which stays (emptied) for the next run to read into. Its
// settings and last error stay.
void LetTransactionGo(TransactionStore& s) {
  const StoreScope scope(s);
  ClearTransactionState();
  FreeLibraryState();
  s.images_created.fill(false);
  s.transaction_buffer.assign(1, 0);  // the spare byte alone; the block's memory kept
  s.buffer_length = 0;
  s.xml_text = std::string();
  s.xml_text_valid = false;
  s.rebuild_undo = RebuildUndo{};
}

// The workers' memory for the run; at its end, however the run ends, every
// store lets its transaction go (what a document and its records hold is
// known only to the heap), the blocks are brought within the bound, and the
// freed memory goes back to the system.
struct KeptWorkers {
  TransactionStore& store;
  BatchWorkers& workers;
  bool kept_by_caller;
  KeptWorkers(TransactionStore& s, BatchWorkers& w, bool by_caller) : store(s), workers(w), kept_by_caller(by_caller) {}
  KeptWorkers(const KeptWorkers&) = delete;
  KeptWorkers& operator=(const KeptWorkers&) = delete;
  ~KeptWorkers() {
    const platform::HeapReturnScope give_back;
    if (!kept_by_caller) workers = BatchWorkers{};  // the run's own go first: they go anyway
    LetTransactionGo(store);
    for (std::unique_ptr<TransactionStore>& own : workers.stores)
      if (own) LetTransactionGo(*own);
    KeepWithinBound();
  }

 private:
  void KeepWithinBound() {
    size_t total = workers.KeptBytes(store);
    if (total <= BatchWorkers::kKeptBytes) return;
    try {
      std::vector<TransactionBytes*> blocks{&store.transaction_buffer};
      for (std::unique_ptr<TransactionStore>& own : workers.stores)
        if (own) blocks.push_back(&own->transaction_buffer);
      for (TransactionBytes& block : workers.blocks) blocks.push_back(&block);
      std::stable_sort(blocks.begin(), blocks.end(),
                       [](const TransactionBytes* a, const TransactionBytes* b) { return a->capacity() > b->capacity(); });
      for (TransactionBytes* block : blocks) {
        if (total <= BatchWorkers::kKeptBytes) break;
        total -= block->capacity();
        // A block that holds bytes (a store's spare byte) keeps one zero
        // byte, as a store without a transaction does.
        TransactionBytes spare(block->empty() ? 0 : 1, 0);
        block->swap(spare);
      }
    } catch (...) {
      // No room even to list them: they stay until the next run's end.
    }
  }
};

std::optional<RecordTypeChoice> ChosenTypes(const BatchExportCallbacks& callbacks) {
  if (!callbacks.record_types) return std::nullopt;
  return callbacks.record_types();
}

// One file of a run on several workers: what the calling thread hands over,
// and what the worker finds and gives back.
struct FileJob {
  std::optional<RecordTypeChoice> types;
  fs::path folder;
  std::vector<HeldReport> reports;
  std::string last_error;
  bool exported = false;
  // What the worker could not even report (memory ran out): the calling
  // thread reports it, and the file counts as failed.
  std::exception_ptr failure;
};

// The files of one extension item on `threads` workers (one: the calling
// thread), each reading into a store of its own (the first one into the
// run's store). The calling thread
// alone asks the callbacks and passes on each file's messages, count and
// progress in file order, so the run looks as it does on one thread. Once
// Stop is asked for, no file is started; the files already started are
// finished and counted. Answers false when stopped.
bool ExportFiles(TransactionStore& store, BatchWorkers& workers, const std::vector<fs::path>& files,
                 const fs::path& input, const fs::path& output, unsigned threads, const BatchExportCallbacks& callbacks,
                 const std::function<bool()>& stop, BatchExportSummary& summary) {
  std::vector<FileJob> jobs(files.size());
  // The first worker reads into the run's store while this thread reports
  // finished files: it is set up here, so no worker writes its settings.
  {
    StoreScope scope(store);
    InitLibraryOnceIfNeeded();
  }
  std::vector<TransactionStore*> stores{&store};
  std::vector<TransactionBytes>& blocks = workers.blocks;
  if (blocks.size() < threads) blocks.resize(threads);
  for (unsigned w = 1; w < threads; ++w) {
    if (workers.stores.size() < w) workers.stores.emplace_back();
    if (!workers.stores[w - 1]) workers.stores[w - 1] = std::make_unique<TransactionStore>();
    TransactionStore& own = *workers.stores[w - 1];
    // A kept store starts the run as a new one would: no error of an earlier run.
    own.show_error_messages = store.show_error_messages;
    own.last_error = std::string(kOkNoError);
    stores.push_back(&own);
  }
  bool stopped = false;
  std::optional<std::string> last_error;
  platform::OrderedWork run;
  run.hand_out = [&](size_t k) {
    if (stop()) {
      stopped = true;
      return false;
    }
    jobs[k].types = ChosenTypes(callbacks);
    return true;
  };
  run.work = [&](size_t k, unsigned worker) {
    FileJob& job = jobs[k];
    TransactionStore& mine = *stores[worker];
    try {
      job.folder = ExportFolderFor(files[k], input, output);  // paths only: off the calling thread
      const ReportHold hold(job.reports);
      job.exported = ExportOneFile(mine, blocks[worker], files[k], job.folder, job.types, callbacks);
      job.last_error = mine.last_error;
    } catch (...) {
      job.exported = false;
      job.failure = std::current_exception();
    }
  };
  run.done = [&](size_t k) {
    FileJob& job = jobs[k];
    if (callbacks.file_reporting) callbacks.file_reporting(files[k].string());
    {
      StoreScope scope(store);  // a file's messages are the run's, as on one thread
      ReplayReports(job.reports);
      if (job.failure) {
        // Reported without writing the run's store, which a worker may be
        // reading the next file into.
        job.last_error = ExportFailedMessage(platform::FailureText(job.failure), files[k].string());
        if (store.show_error_messages) ReplayReports({{job.last_error, true}});
      }
    }
    ++(job.exported ? summary.files_exported : summary.files_failed);
    last_error = job.last_error;
    if (!stopped && callbacks.file_done) callbacks.file_done(static_cast<int>(k), static_cast<int>(files.size()));
  };
  const bool completed = platform::RunOrderedWork(files.size(), threads, run);
  if (last_error) store.last_error = *last_error;  // as the last file left it on one thread
  return completed;
}

}  // namespace

std::vector<std::string> ExtensionItems(std::string_view text) {
  std::vector<std::string> items;
  size_t i = 0;
  const size_t n = text.size();
  auto skip_blanks = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };
  skip_blanks();
  if (i == n) return items;
  for (;;) {
    std::string item;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {  // "" stands for one quote
            item.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item.push_back(text[i++]);
      }
    } else {
      while (i < n && !IsBlank(text[i]) && text[i] != ';') item.push_back(text[i++]);
    }
    items.push_back(std::move(item));
    skip_blanks();
    if (i < n && text[i] == ';') {
      ++i;
      skip_blanks();
      if (i == n) {
        items.emplace_back();  // a final ";" ends with an empty item
        break;
      }
    }
    if (i >= n) break;
  }
  return items;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  // Greedy match with one backtrack point: the last "*" seen.
  size_t n = 0, m = 0;
  size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    size_t next = 0;
    if (m < mask.size() && mask[m] == '*') {
      star = ++m;
      star_name = n;
    } else if (m < mask.size() && StepMatches(mask, m, Lower(name[n]), next)) {
      m = next;
      ++n;
    } else if (star != std::string_view::npos) {
      m = star;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

WalkResult FindMatchingFiles(const fs::path& directory, std::string_view mask, const WalkOptions& options) {
  WalkResult result;
  Walker walker(mask, options.include_subdirectories, result);
  if (!options.skip_directory.empty()) {
    DirectoryKey skip, root;
    // Never the input directory itself: its files are still wanted.
    if (KeyOf(options.skip_directory, skip) && (!KeyOf(directory, root) || skip != root))
      walker.Skip(options.skip_directory);
  }
  walker.Walk(directory);
  return result;
}

fs::path ExportFolderFor(const fs::path& file, const fs::path& input, const fs::path& output) {
  const fs::path below = file.lexically_relative(input);
  if (below.empty() || below == "." || below.is_absolute() || *below.begin() == "..") return {};
  const fs::path folder = (output / below).lexically_normal();
  const fs::path check = folder.lexically_relative(output);
  if (check.empty() || check == "." || *check.begin() == "..") return {};
  return folder;
}

int ProgressPercent(int k, int n) {
  if (n <= 0) return 0;
  return static_cast<int>(std::floor(static_cast<float>(k + 1) * 100.0f / static_cast<float>(n)));
}

size_t BatchWorkers::KeptBytes(const TransactionStore& run_store) const {
  size_t bytes = run_store.transaction_buffer.capacity();
  for (const TransactionBytes& block : blocks) bytes += block.capacity();
  for (const std::unique_ptr<TransactionStore>& own : stores)
    if (own) bytes += own->transaction_buffer.capacity();
  return bytes;
}

BatchExportSummary RunBatchExport(TransactionStore& store, const std::string& input_directory,
                                  const std::string& output_directory, std::string_view extensions,
                                  const BatchExportCallbacks& callbacks) {
  BatchExportSummary summary;
  const fs::path input = SimplestForm(input_directory);
  const fs::path output = SimplestForm(output_directory);
  std::error_code ec;
  if (!fs::is_directory(input, ec)) {
    StoreScope scope(store);
    ReportError(std::string(kInputDirectoryMissing));
    return summary;
  }
  auto stop = [&] { return callbacks.stop_requested && callbacks.stop_requested(); };
  BatchWorkers run_own;
  const KeptWorkers kept(store, callbacks.workers ? *callbacks.workers : run_own, callbacks.workers != nullptr);
  BatchWorkers& workers = kept.workers;
  for (const std::string& item : ExtensionItems(extensions)) {
    if (stop()) {
      summary.stopped = true;
      return summary;
    }
    WalkOptions options;
    options.include_subdirectories = callbacks.include_subdirectories && callbacks.include_subdirectories();
    options.skip_directory = output;
    WalkResult walk;
    {
      StoreScope scope(store);  // what the walk reports stays in the run's store
      walk = FindMatchingFiles(input, "*." + item, options);
    }
    summary.unreadable_folders += walk.unreadable_folders;
    const int n = static_cast<int>(walk.files.size());
    summary.files_found += n;
    const unsigned threads = platform::WorkerCount(callbacks.threads, walk.files.size());
    if (!ExportFiles(store, workers, walk.files, input, output, threads, callbacks, stop, summary)) {
      summary.stopped = true;
      return summary;
    }
  }
  return summary;
}

}  // namespace nist
