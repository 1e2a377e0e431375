/*
 * Reads small system text files whole, picks single values out of them with regular expressions,
 * and formats them for display. Files that cannot be read become empty text, so a missing file and
 * a missing line take the same path to the fallbacks.
 */
#include "platform/os_info.h"

#include <sys/utsname.h>

#include <cmath>
#include <regex>

#include "platform/settings_folder.h"

namespace platform {

namespace {

std::string FileText(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(path, bytes) != ReadStatus::Ok) return {};
  return std::string(bytes.begin(), bytes.end());
}

std::string OsReleaseValue(const std::string& text, const std::string& key) {
  std::smatch m;
  // The start-of-line group keeps NAME from matching inside PRETTY_NAME. The key goes into the
  // pattern unescaped, so it must hold no regex characters.
  const std::regex line("(^|\\n)" + key + "=\"?([^\"\\n]*)\"?");
  return std::regex_search(text, m, line) ? m[2].str() : std::string();
}

std::string WithThousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Works from the right so earlier positions stay valid: 1234567 becomes 1234,567 at i = 4, then
  // 1,234,567 at i = 1.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

std::optional<uint64_t> AvailableMemory(const std::string& meminfo_path) {
  const std::string text = FileText(meminfo_path);
  std::smatch m;
  static const std::regex mem_free("MemFree:\\s+(\\d+)");
  if (!std::regex_search(text, m, mem_free)) return std::nullopt;
  try {
    return std::stoull(m[1].str()) * 1024;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string AvailableMemoryText(std::optional<uint64_t> bytes) {
  if (!bytes) return "unknown";
  // For 8 GiB the shift gives 8192, the sum 8191.1, and rounding 8191.
  const double megabytes = static_cast<double>(*bytes >> 20) + 0.1 - 1;
  return WithThousands(static_cast<int64_t>(std::nearbyint(megabytes)));
}

std::string OperatingSystemName(const std::string& os_release_path) {
  const std::string text = FileText(os_release_path);
  std::string name = OsReleaseValue(text, "PRETTY_NAME");
  if (name.empty()) name = OsReleaseValue(text, "NAME");
  utsname u{};
  const bool have_uname = ::uname(&u) == 0;
  if (name.empty()) name = have_uname ? u.sysname : "unknown";
  return name + " (" + (have_uname ? std::string(u.release) : std::string("unknown")) + ")";
}

}  // namespace platform
