// The viewer's Help texts: the About page's description and system lines,
// the key help, the update check's constants, and the in-memory WSQ test's
// half turn.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "windows/common/update_check.h"

namespace viewer {

inline constexpr const char* kViewerVersion = "5.1.4";
inline constexpr const char* kViewerVersionPath = "downloads/WSQ/Lumatrel_version.xml";
inline constexpr const char* kViewerDownloadPath = "index.php?page=download_lumatrel";

// The description text of the About page; `site` is the maker's address.
QStringList AboutMemoLines(const QString& site);

// Where the system lines read their figures (files, so tests can point
// them elsewhere; nothing is started to read them).
struct SystemInfoSources {
  std::string meminfo_path = "/proc/meminfo";
  std::string os_release_path = "/etc/os-release";
};
// The six system lines: implementation number, build, "INI file location:",
// the settings file, free memory, operating system.
QStringList SystemInfoLines(const QString& ini_path, const SystemInfoSources& sources);

// The key help message.
QString KeyHelpText();

// The update check against `server` with the viewer's version file.
windows::UpdateCheckResult CheckViewerUpdates(const std::string& server, const std::string& own_version,
                                              const windows::VersionFetcher& fetch);

// The grey image turned by 180 degrees.
std::vector<uint8_t> HalfTurn(std::span<const uint8_t> grey, int width, int height);

}  // namespace viewer
