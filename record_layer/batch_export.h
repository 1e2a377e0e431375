// Batch export: the records of the open transaction written into one folder
// of plain files, and the walk that does it for every transaction file of a
// directory tree, each read into a store of the run's own.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/record_types.h"
#include "record_layer/store.h"

namespace nist {

// Record types chosen for export, indexed by TypeSlot.
using RecordTypeChoice = std::array<bool, kTypeCount>;

// ---------------------------------------------------------------------------
// One transaction into one folder
// ---------------------------------------------------------------------------

struct FolderExportResult {
  bool folder_ready = false;  // the folder exists (made or found)
  int files_written = 0;
  int write_failures = 0;     // each one reported
  int cut_records = 0;        // data cut short by the end of the file: nothing of them written
  bool Complete() const { return folder_ready && write_failures == 0 && cut_records == 0; }
};

// Writes the chosen types (the current store's extract_record_type) of the
// current store's transaction into folder: "type1.txt", and per record
// "type<T>_<IDC>.txt" with its field table and "type<T>_<IDC><ext>" with its
// data bytes. Records go by their position, so a record whose IDC an earlier
// record of its type already named gets "type<T>_<IDC>_<position>" instead.
// A record's text (which carries its data's size and compression) is written
// only after its data file, when it has one, has been written. A record whose
// data the end of the file cut short (reported on open) gets neither file and
// is counted. Every failure is reported through ReportError.
FolderExportResult ExtractTransactionToFolder(const std::string& folder);

// The data file extension of a compression value (".bin" for anything unknown).
std::string_view ExtensionOfCompression(std::string_view value);

// ---------------------------------------------------------------------------
// The directory walk
// ---------------------------------------------------------------------------

// The items of an extension list: split at ";" and at runs of blanks, a
// double-quoted item may hold either; ";;" and a final ";" give empty items.
std::vector<std::string> ExtensionItems(std::string_view text);

// A file name against a mask, without regard to case: "*" any run of
// characters, "?" one character, "[a-z]" one of a set.
bool MatchesMask(std::string_view name, std::string_view mask);

struct WalkOptions {
  bool include_subdirectories = false;
  // A tree not to enter (the output tree when it lies inside the input).
  std::filesystem::path skip_directory;
};

struct WalkResult {
  std::vector<std::filesystem::path> files;
  int unreadable_folders = 0;  // each one reported
};

// The files (entries that are not directories) below directory whose names
// match mask: per directory its matches in listing order, then each
// subdirectory depth first. Symbolic links to directories are followed, each
// directory is entered once, so link loops end.
WalkResult FindMatchingFiles(const std::filesystem::path& directory, std::string_view mask,
                             const WalkOptions& options);

// ---------------------------------------------------------------------------
// A whole run
// ---------------------------------------------------------------------------

// The stores and read blocks of a run's workers, for a caller that keeps
// them from run to run as it keeps the run's store: a later run then reads
// into memory already in place, where fresh blocks would be faulted in by
// every worker at once. After a run every store (the run's included) lets
// its transaction go, keeping only its block, the blocks are brought within
// kKeptBytes in all, the largest let go first, and what was freed goes back
// to the system, so a run of huge files of either encoding holds little
// after it.
struct BatchWorkers {
  static constexpr size_t kKeptBytes = size_t{64} << 20;
  std::vector<std::unique_ptr<TransactionStore>> stores;  // the workers after the first
  std::vector<TransactionBytes> blocks;                   // one per worker
  // Bytes of the blocks and of the stores' transaction blocks, run_store's
  // included: between runs, all the stores keep but their empty tables.
  size_t KeptBytes(const TransactionStore& run_store) const;
};

struct BatchExportCallbacks {
  // Reads a transaction file into the current store: 1 when read. With
  // several workers it runs on each of them at once.
  std::function<int(const std::string&)> read_file;
  // Asked before each extension item and each file; true stops the run.
  std::function<bool()> stop_requested;
  // Asked at every extension item (the window's check box may change).
  std::function<bool()> include_subdirectories;
  // Asked before every export (the window's rows may change), on the
  // calling thread as the file is handed to a worker.
  std::function<RecordTypeChoice()> record_types;
  // On the calling thread, before a file's messages are passed on: the file
  // they concern (messages of several workers come after the file is read).
  std::function<void(const std::string&)> file_reporting;
  // After each file: its position k (from 0) among the n files of its item.
  // Runs outside the run's store, so it may pump the event loop.
  std::function<void(int k, int n)> file_done;
  // Files read and exported side by side, each worker on a store of its own;
  // 0: one per core. Messages, counts and progress come in file order on the
  // calling thread, and the files written are the same, whatever the number.
  unsigned threads = 0;
  // Kept by the caller between runs; none: the workers' memory is the run's own.
  BatchWorkers* workers = nullptr;
};

struct BatchExportSummary {
  int files_found = 0;         // over every extension item
  int files_exported = 0;      // read, and every file of its folder written
  int files_failed = 0;        // not read, refused, or a write failure (each reported)
  int unreadable_folders = 0;  // reported and skipped
  bool stopped = false;
};

// Exports every matching file below input_directory into a folder of the
// same relative path below output_directory. Each file is read into store
// (installed only while the file is read and exported) or into a worker's
// own, never into the store the rest of the program works on. Both
// directories must exist.
BatchExportSummary RunBatchExport(TransactionStore& store, const std::string& input_directory,
                                  const std::string& output_directory, std::string_view extensions,
                                  const BatchExportCallbacks& callbacks);

// The folder of a transaction file: its path below input placed below
// output (all three in simplest form); empty when that would leave output.
std::filesystem::path ExportFolderFor(const std::filesystem::path& file, const std::filesystem::path& input,
                                      const std::filesystem::path& output);

// The progress position after file k (from 0) of n: floor((k + 1) * 100 / n).
int ProgressPercent(int k, int n);

}  // namespace nist
