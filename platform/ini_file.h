// A small ini file: sections of key=value lines. Keeps sections, keys and
// comments it does not own, so several owners can share one file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string path) : path_(std::move(path)) { Load(); }

  // Reads path(); a missing or unreadable file gives an empty ini.
  bool Load();
  // Writes the file when something changed since the load; true when the file
  // is up to date afterwards.
  bool Save();
  const std::string& path() const { return path_; }
  bool modified() const { return modified_; }

  bool HasKey(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // Not an integer (after trimming) gives the fallback.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  // "1"/"0" and "true"/"false" (any case); anything else gives the fallback.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The file as text (for tests and saving).
  std::string Text() const;
  void Parse(std::string_view text);

 private:
  struct Line {
    std::string raw;  // comment or blank line kept as written
    std::string key;
    std::string value;
    bool is_entry = false;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  const Line* Find(std::string_view section, std::string_view key) const;

  std::string path_;
  std::vector<Section> sections_;  // sections_[0] holds lines before any header
  bool modified_ = false;
};

}  // namespace platform
