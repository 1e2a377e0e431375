/*
 * Fetches a version file, reads the newest version from its XML, compares it with the program's
 * own and words the outcome for the user. CheckForUpdates runs these steps in order and stops at
 * the first that settles the result: a cancel, a missing version, or a version that is not newer.
 * The network is touched only by the function from NetworkVersionFetcher, so another fetcher can
 * supply a prepared reply. No state is kept between calls.
 */
#include "windows/common/update_check.h"

#include <charconv>
#include <pugixml.hpp>
#include <vector>

#include "platform/ini_file.h"
#include "windows/common/http_get.h"

namespace windows {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The whole part must be a number: "12" gives 12, while "1b", an empty part and a value too large
// for 64 bits give 0.
int64_t PartValue(std::string_view part) {
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  return ec == std::errc() && ptr == part.data() + part.size() ? value : 0;
}

// Parts are separated by "." and by runs of blanks or line breaks; blanks
// around a part are dropped, so a reply "6.1\r\n" or a pretty-printed
// element reads as 6.1.
std::vector<int64_t> VersionParts(std::string_view text) {
  // "6.1 2" gives 6, 1, 2 and "6." gives 6, 0. An empty text gives a single 0, so the list is not
  // empty for any input.
  std::vector<int64_t> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = text.find('.', start);
    std::string_view between = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    const size_t first = between.find_first_not_of(kBlanks);
    between = first == std::string_view::npos ? std::string_view() : between.substr(first);
    // For an empty view find_last_not_of returns npos, and adding 1 wraps to 0, which leaves the
    // view empty.
    between = between.substr(0, between.find_last_not_of(kBlanks) + 1);
    // Blanks inside what lies between two dots separate parts too.
    size_t p = 0;
    for (;;) {
      const size_t blank = between.find_first_of(kBlanks, p);
      parts.push_back(PartValue(between.substr(p, blank == std::string_view::npos ? blank : blank - p)));
      if (blank == std::string_view::npos) break;
      // The view was trimmed, so something other than a blank follows here and p cannot become
      // npos, on which substr would throw.
      p = between.find_first_not_of(kBlanks, blank);
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::string WithDot(std::string text) {
  if (text.find('.') == std::string::npos) text += '.';
  return text;
}

}  // namespace

int CompareVersions(std::string_view own, std::string_view newest) {
  const auto a = VersionParts(own);
  const auto b = VersionParts(newest);
  // Parts compare as numbers: "6.10" is newer than "6.9", although it sorts before it as text.
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const int64_t x = i < a.size() ? a[i] : 0;
    const int64_t y = i < b.size() ? b[i] : 0;
    if (x < y) return -1;
    if (x > y) return 1;
  }
  return 0;
}

std::optional<std::string> NewestVersionFromXml(std::string_view xml) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size())) return std::nullopt;
  pugi::xml_node version = document.document_element().child("version");
  pugi::xml_node text = version.first_child();
  // In pugixml an element node has an empty value, so a "version" whose first child is another
  // element is refused as well. Calls on a null node are harmless, which lets the tests wait until
  // here.
  if (!version || !text || !text.value() || !*text.value()) return std::nullopt;
  return std::string(text.value());
}

std::string UpdateServerAddress(const std::string& ini_path) {
  platform::IniFile ini(ini_path);
  std::string address = ini.ReadString("Update", "server_address", "https://www.halvory.example/");
  if (address.empty() || address.back() != '/') address += '/';
  return address;
}

UpdateCheckResult CheckForUpdates(const std::string& server, const std::string& version_path,
                                  const std::string& program_name, const std::string& own_version,
                                  const std::string& download_path, const VersionFetcher& fetch) {
  UpdateCheckResult result;
  const VersionReply reply = fetch ? fetch(server + version_path) : VersionReply();
  // Tested before the body, because a cancelled reply has no body either and would be reported as
  // an error.
  if (reply.cancelled) {
    result.kind = UpdateCheckResult::Kind::Cancelled;
    return result;
  }
  const std::optional<std::string> newest = reply.body ? NewestVersionFromXml(*reply.body) : std::nullopt;
  if (!newest) {
    // The kind keeps its default, Error.
    result.message = "Error: unable to get latest version information from server.";
    return result;
  }
  // A version of our own that is newer than the server's also counts as the latest.
  if (CompareVersions(WithDot(own_version), WithDot(*newest)) >= 0) {
    result.kind = UpdateCheckResult::Kind::Latest;
    result.message = "You have the latest version of \"" + program_name + "\".";
    return result;
  }
  result.kind = UpdateCheckResult::Kind::Newer;
  result.message = "Newer version " + *newest + " is available for download\nPress OK to download the installer";
  // The page to open comes from our own setting, never from the reply.
  result.download_url = server + download_path;
  return result;
}

VersionFetcher NetworkVersionFetcher() {
  return [](const std::string& url) -> VersionReply {
    const HttpReply reply = HttpGetCancellable(QUrl(QString::fromStdString(url)));
    if (reply.cancelled) return VersionReply::Cancelled();
    if (!reply.ok) return std::nullopt;
    // The explicit optional is needed: a string would take two user-defined conversions to become
    // a VersionReply, and C++ applies only one implicitly.
    return std::optional<std::string>(reply.body.toStdString());
  };
}

}  // namespace windows
