#include "platform/settings_folder.h"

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
  return fs::is_directory(path, ec);
}

namespace {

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
      if (out.size() + n >= (size_t{1} << 31)) {
        out.clear();
        status = ReadStatus::TooLarge;
        break;
      }
      out.insert(out.end(), chunk, chunk + n);
    }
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

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string leaf = ".";
  leaf += target.filename().string();
  leaf += ".XXXXXX";
  std::string tmpl = (folder / leaf).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  const auto* p = static_cast<const char*>(data);
  size_t left = size;
  bool ok = true;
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
  if (ok && ::fsync(fd) != 0) ok = false;
  // mkstemp makes the file private; a saved transaction gets the usual mode.
  if (ok) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(name.data(), path.c_str()) != 0) ok = false;
  if (!ok) std::remove(name.data());
  return ok;
}

}  // namespace platform
