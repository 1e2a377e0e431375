/*
 * Works out the per-program settings folder and provides the file helpers built around it. Reading
 * goes through one template for both buffer types and reports its outcome as a status. Writing
 * creates a randomly named file in the target's own folder, fills and syncs it, then renames it
 * over the target. Being in the same folder keeps both names on one file system, which rename
 * needs.
 */
#include "platform/settings_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

std::string SettingsFolderFor(std::string_view program) {
  const char* home = std::getenv("HOME");
  std::string base;
#ifdef __APPLE__
  if (!home || !*home) return {};
  base = std::string(home) + "/Library/Application Support";
#else
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and the
  // default under HOME is used.
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    if (!home || !*home) return {};
    base = std::string(home) + "/.config";
  }
#endif
  if (base.back() != '/') base += '/';
  return base + "Halvory/" + std::string(program) + "/";
}

bool EnsureFolder(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  // The error of the creation is dropped on purpose of this check: only whether a folder stands
  // there afterwards counts, so one that already existed is a success.
  return fs::is_directory(path, ec);
}

namespace {

// When the file is missing, cannot be opened or is too large by its reported size, out keeps what
// it held before; after a failed read it is empty.
template <typename Bytes>
ReadStatus ReadWholeFileInto(const std::string& path, Bytes& out, size_t (*room)(size_t) = nullptr) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return ReadStatus::NotFound;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return ReadStatus::NotAccessible;
  ReadStatus status = ReadStatus::Ok;
  if (std::fseek(f, 0, SEEK_END) != 0) status = ReadStatus::NotAccessible;
  long size = status == ReadStatus::Ok ? std::ftell(f) : -1;
  if (size < 0) status = ReadStatus::NotAccessible;
  else if (static_cast<uint64_t>(size) >= (uint64_t{1} << 31)) status = ReadStatus::TooLarge;
  if (status == ReadStatus::Ok) {
    std::rewind(f);
    // Room for the spare byte the transaction store adds, so taking the
    // bytes over never moves them again, and for what the caller asks.
    out.reserve(static_cast<size_t>(size) + 1 + (room ? room(static_cast<size_t>(size)) : 0));
    // Also drops whatever the caller left in out, which the loop for files of reported size 0
    // would otherwise append to.
    out.resize(static_cast<size_t>(size));
    if (size > 0 && std::fread(out.data(), 1, out.size(), f) != out.size()) {
      out.clear();
      status = ReadStatus::NotAccessible;
    }
  }
  if (status == ReadStatus::Ok && size == 0) {
    // Files the system reports as empty (/proc and the like) may still hold
    // text: read them to their end, under the same limit.
    char chunk[16384];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
      // Checked before the insert, so out never reaches 2 GiB even when the source has no end.
      if (out.size() + n >= (size_t{1} << 31)) {
        out.clear();
        status = ReadStatus::TooLarge;
        break;
      }
      out.insert(out.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells a full text from a cut
    // one.
    if (status == ReadStatus::Ok && std::ferror(f)) {
      out.clear();
      status = ReadStatus::NotAccessible;
    }
  }
  std::fclose(f);
  return status;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) { return ReadWholeFileInto(path, out); }
ReadStatus ReadWholeFile(const std::string& path, ByteBuffer& out, size_t (*room)(size_t)) {
  return ReadWholeFileInto(path, out, room);
}

int CreateFileBeside(const std::string& target, const std::string& suffix, std::string& name) {
  const fs::path path(target);
  fs::path folder = path.parent_path();
  // A bare file name has no parent path, so the current folder is meant.
  if (folder.empty()) folder = ".";
  struct stat existing {};
  const bool replaces = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::minstd_rand random(std::random_device{}());
  // The array is 62 characters and a terminating zero, 63 in size, so the highest index picked is
  // 61.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string leaf = ".";
    leaf += path.filename().string();
    leaf += '.';
    for (int i = 0; i < 6; ++i) leaf += kLetters[pick(random)];
    leaf += suffix;
    name = (folder / leaf).string();
    // 0666 through the umask, as any new file; a replaced file's own mode instead.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // O_EXCL makes open fail when the name is taken, so no existing file is opened; another name
      // is tried, up to 100 in all. Other errors would come back with any name.
      if (errno == EEXIST) continue;
      return -1;
    }
    // The umask cuts the mode given to open, for example 0666 to 0644 under 022, so the target's
    // permission bits have to be set separately.
    if (replaces && ::fchmod(fd, existing.st_mode & 0777) != 0) {
      ::close(fd);
      ::unlink(name.c_str());
      return -1;
    }
    return fd;
  }
  return -1;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  std::string name;
  const int fd = CreateFileBeside(path, "", name);
  if (fd < 0) return false;
  const auto* p = static_cast<const char*>(data);
  size_t left = size;
  bool ok = true;
  // write may take fewer bytes than asked, so the loop moves on by what was taken and repeats a
  // call that a signal interrupted.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // incomplete contents.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(name.c_str(), path.c_str()) != 0) ok = false;
  // On failure only the temporary file is removed; the target has not been touched.
  if (!ok) std::remove(name.c_str());
  return ok;
}

}  // namespace platform
