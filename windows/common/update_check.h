// The update check of the Help menus: fetch the version file from the
// maker's server, compare it with the program's own version.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace windows {

// -1 when own is older than newest, 1 when newer, 0 when equal. Parts are
// separated by "." or by blanks and line breaks, blanks around parts are
// dropped; a part that is no integer, or is missing, counts as 0 ("6.0"
// equals "6.0.0", "6.1\r\n" equals "6.1").
int CompareVersions(std::string_view own, std::string_view newest);

// The text of the first child of the element "version" under the document
// element; nothing when the text is no such document.
std::optional<std::string> NewestVersionFromXml(std::string_view xml);

// The server's address from the settings file, with a trailing "/":
// section "Update", key "server_address", default "https://www.halvory.example/".
std::string UpdateServerAddress(const std::string& ini_path);

struct UpdateCheckResult {
  enum class Kind { Latest, Newer, Error, Cancelled } kind = Kind::Error;
  std::string message;       // the text to show (none when cancelled)
  std::string download_url;  // for Newer: the page to open when the user agrees
};

// What a fetch gave: the body, nothing on failure, or the user's cancel.
struct VersionReply {
  // Implicit, so a fetcher may give the body alone.
  VersionReply(std::optional<std::string> reply = std::nullopt) : body(std::move(reply)) {}
  VersionReply(std::nullopt_t) {}
  static VersionReply Cancelled() {
    VersionReply reply;
    reply.cancelled = true;
    return reply;
  }
  std::optional<std::string> body;
  bool cancelled = false;
};

// Fetches server + version_path with the given fetcher and builds the
// message the Help menu shows.
using VersionFetcher = std::function<VersionReply(const std::string& url)>;
UpdateCheckResult CheckForUpdates(const std::string& server, const std::string& version_path,
                                  const std::string& program_name, const std::string& own_version,
                                  const std::string& download_path, const VersionFetcher& fetch);

// The fetcher over HttpGet.
VersionFetcher NetworkVersionFetcher();

}  // namespace windows
