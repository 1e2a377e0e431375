// Export of one transaction into a folder of plain files.
#include "record_layer/batch_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <system_error>

#include "record_layer/batch_export_messages.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/transaction_api.h"

namespace nist {

namespace fs = std::filesystem;

namespace {

struct CompressionExtension {
  std::string_view value;  // compared exactly, case and blanks included
  std::string_view extension;
};

// clang-format off
constexpr CompressionExtension kCompressionExtensions[] = {
    {"0", ".bin"}, {"NONE", ".bin"},
    {"1", ".wsq"}, {"WSQ20", ".wsq"}, {"WSQ", ".wsq"},
    {"2", ".jpg"}, {"JPEGB", ".jpg"}, {"3", ".jpg"}, {"JPEGL", ".jpg"},
    {"4", ".jp2"}, {"JP2", ".jp2"},   {"5", ".jp2"}, {"JP2L", ".jp2"},
    {"6", ".png"}, {"PNG", ".png"},
};
// clang-format on

// The field whose value names a record's compression; 0 where the data file
// is always ".bin" (the binary fingerprint and signature records).
int CompressionFieldOf(int record_type) {
  switch (RecordTypeOf(record_type)->layout) {
    case RecordLayout::kFixedBinary:
      if (record_type == 3 || record_type == 4) return 8;
      if (record_type == 7) return 9;
      return 0;
    default:
      return 11;
  }
}

// Types 1, 2 and 9 never get a data file.
bool HasDataFile(int record_type) { return record_type != 1 && record_type != 2 && record_type != 9; }

[[noreturn]] void ThrowWriteError(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// The export's folder, held open so that each file is made by its name in
// it rather than by a walk of the whole path; the full path where it cannot
// be opened.
class OutputFolder {
 public:
  explicit OutputFolder(const fs::path& path)
      : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~OutputFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  const fs::path& Path() const { return path_; }
  int Fd() const { return fd_ >= 0 ? fd_ : AT_FDCWD; }
  std::string Name(const std::string& leaf) const { return fd_ >= 0 ? leaf : (path_ / leaf).string(); }

 private:
  fs::path path_;
  int fd_;
};

// Writes through a temporary name and renames it over the target, so a
// failed write leaves no half file and keeps an earlier export's file whole.
void WriteBytes(const OutputFolder& folder, const std::string& leaf, const void* data, size_t size) {
  const std::string name = folder.Name(leaf);
  const std::string part = folder.Name("." + leaf + ".part");
  const int dir = folder.Fd();
  const int fd = ::openat(dir, part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) ThrowWriteError("cannot create file", folder.Path() / leaf, errno);
  const auto* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlinkat(dir, part.c_str(), 0);
      ThrowWriteError("cannot write file", folder.Path() / leaf, error);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlinkat(dir, part.c_str(), 0);
    ThrowWriteError("cannot write file", folder.Path() / leaf, error);
  }
  if (::renameat(dir, part.c_str(), dir, name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(dir, part.c_str(), 0);
    ThrowWriteError("cannot create file", folder.Path() / leaf, error);
  }
}

// One file of the folder; a failure is reported and counted.
bool WriteExportFile(const OutputFolder& folder, const std::string& leaf, const void* data, size_t size,
                     FolderExportResult& result) {
  try {
    WriteBytes(folder, leaf, data, size);
    ++result.files_written;
    return true;
  } catch (const fs::filesystem_error& e) {
    ReportError(WriteFailedMessage("filesystem_error", e.what()));
  } catch (const std::exception& e) {
    ReportError(WriteFailedMessage("exception", e.what()));
  }
  ++result.write_failures;
  return false;
}

bool PrepareFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

void ExportRecords(int record_type, const OutputFolder& folder, FolderExportResult& result) {
  const RecordList& list = Store().List(record_type);
  std::string prefix = "type";
  prefix += std::to_string(record_type);
  prefix += '_';
  std::set<int64_t> named;
  for (size_t position = 0; position < list.size(); ++position) {
    const NistRecord& record = *list[position];
    if (record.missing_bytes > 0) {
      ++result.cut_records;
      continue;
    }
    const int64_t idc = IntegerOr(record.IDC, -1);
    std::string stem = prefix;
    stem += std::to_string(idc);
    if (!named.insert(idc).second) {
      stem += '_';
      stem += std::to_string(position + 1);
    }

    std::string text;
    if (record_type != 9 || LinkedImageRecord(record, static_cast<int32_t>(idc)))
      text = FieldTableText(record.field_table);

    // An image field that is present but empty gives no data file: an empty
    // file under an image extension would pass for an image.
    const auto data = record.Data();
    if (HasDataFile(record_type) && !data.empty()) {
      const int field = CompressionFieldOf(record_type);
      const std::string_view extension =
          field == 0 ? std::string_view(".bin") : ExtensionOfCompression(record.field_table.Value(field));
      // The text describes the data (size, compression): never one without the other.
      if (!WriteExportFile(folder, stem + std::string(extension), data.data(), data.size(), result)) continue;
    }
    if (!text.empty()) WriteExportFile(folder, stem + ".txt", text.data(), text.size(), result);
  }
}

}  // namespace

std::string_view ExtensionOfCompression(std::string_view value) {
  for (const CompressionExtension& row : kCompressionExtensions)
    if (row.value == value) return row.extension;
  return ".bin";
}

FolderExportResult ExtractTransactionToFolder(const std::string& folder) {
  FolderExportResult result;
  const fs::path dir(folder);
  if (!PrepareFolder(dir)) {
    ReportError(CannotCreateFolderMessage(folder));
    return result;
  }
  result.folder_ready = true;
  const OutputFolder out(dir);
  const TransactionStore& s = Store();
  for (int record_type : kRecordTypes) {
    if (!s.extract_record_type[static_cast<size_t>(TypeSlot(record_type))]) continue;
    if (IsRecordTypePresent(record_type) != 1) continue;
    if (record_type == 1) {
      const std::string text = FieldTableText(s.type1_grid);
      if (!text.empty()) WriteExportFile(out, "type1.txt", text.data(), text.size(), result);
      continue;
    }
    ExportRecords(record_type, out, result);
  }
  return result;
}

}  // namespace nist
