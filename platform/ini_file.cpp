/*
 * Parses ini text into sections of lines, answers typed lookups on them, and turns them back into
 * text for saving. Slot 0 of the section list holds what precedes the first header: it is written
 * back, but lookups and writes start at slot 1. The typed readers go through Find and the typed
 * writers through WriteString, which marks the object modified when something really changes. Save
 * relies on that mark to decide whether the file is written at all.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/settings_folder.h"

namespace platform {

namespace {
// The result is a view into the caller's text, so it lives no longer than that text. The casts
// matter because isspace is undefined for negative char values, which bytes above 127 can be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

bool IniFile::Load() {
  sections_.clear();
  modified_ = false;
  std::vector<uint8_t> bytes;
  if (path_.empty() || ReadWholeFile(path_, bytes) != ReadStatus::Ok) {
    // Parsing empty text still creates slot 0, so WriteString works on a file that does not exist
    // yet.
    Parse("");
    return false;
  }
  Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

// Replaces all sections but leaves the modified mark alone; Load resets it. Entries are stored
// trimmed, so " a = b=c " is kept as key "a" and value "b=c", split at the first '=', and comes
// back from Text as "a=b=c".
void IniFile::Parse(std::string_view text) {
  sections_.clear();
  sections_.push_back(Section{});
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Steps over the newline. A newline at the very end of the text therefore starts no extra
    // blank line, and saving does not make the file grow.
    start = end + 1;
    std::string_view t = Trim(raw);
    // Checked before the entry test, so a header whose name contains '=' stays a header. The size
    // check keeps a lone "[" from counting as one.
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      sections_.push_back(Section{std::string(Trim(t.substr(1, t.size() - 2))), {}});
      continue;
    }
    Line line;
    size_t eq = t.find('=');
    if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string_view::npos) {
      line.is_entry = true;
      line.key = std::string(Trim(t.substr(0, eq)));
      line.value = std::string(Trim(t.substr(eq + 1)));
    } else {
      // The untrimmed line is kept, so comments, blanks and lines without '=' retain their
      // indentation.
      line.raw = std::string(raw);
    }
    sections_.back().lines.push_back(std::move(line));
  }
}

std::string IniFile::Text() const {
  std::ostringstream out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (i > 0) out << '[' << s.name << "]\n";
    for (const Line& l : s.lines) {
      if (l.is_entry)
        out << l.key << '=' << l.value << '\n';
      else
        out << l.raw << '\n';
    }
  }
  return out.str();
}

bool IniFile::Save() {
  if (!modified_) return true;
  if (path_.empty()) return false;
  std::string text = Text();
  if (!WriteFileAtomically(path_, text.data(), text.size())) return false;
  // Cleared only after the write succeeded, so a failed Save can be tried again.
  modified_ = false;
  return true;
}

// The pointer leads into sections_ and is good only until the next Load, Parse or write.
const IniFile::Line* IniFile::Find(std::string_view section, std::string_view key) const {
  for (size_t i = 1; i < sections_.size(); ++i) {
    // The search goes on past a matching section that lacks the key, so a section split over two
    // headers of the same name reads as one; the first match wins.
    if (!EqualNoCase(sections_[i].name, section)) continue;
    for (const Line& l : sections_[i].lines)
      if (l.is_entry && EqualNoCase(l.key, key)) return &l;
  }
  return nullptr;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const { return Find(section, key) != nullptr; }

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
  const Line* l = Find(section, key);
  return l ? l->value : std::string(fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const Line* l = Find(section, key);
  if (!l) return fallback;
  std::string_view v = Trim(l->value);
  // from_chars accepts a minus sign but no plus.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  int out = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole value must be used up: "12" is read, while "12px" stops early and an out-of-range
  // number sets ec, and both give the fallback.
  if (ec != std::errc() || ptr != v.data() + v.size() || v.empty()) return fallback;
  return out;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  const Line* l = Find(section, key);
  if (!l) return fallback;
  std::string_view v = Trim(l->value);
  if (v == "1" || EqualNoCase(v, "true")) return true;
  if (v == "0" || EqualNoCase(v, "false")) return false;
  return fallback;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // A default-constructed object has no slot 0 yet. Without it the new section would land there,
  // where Find never looks and Text writes no header.
  if (sections_.empty()) sections_.push_back(Section{});
  Section* target = nullptr;
  for (size_t i = 1; i < sections_.size(); ++i)
    if (EqualNoCase(sections_[i].name, section)) {
      target = &sections_[i];
      break;
    }
  if (!target) {
    sections_.push_back(Section{std::string(section), {}});
    target = &sections_.back();
  }
  for (Line& l : target->lines)
    if (l.is_entry && EqualNoCase(l.key, key)) {
      // Writing the value already there leaves the file unmodified, so Save does not touch the
      // disk.
      if (l.value != value) {
        l.value = std::string(value);
        modified_ = true;
      }
      return;
    }
  Line line;
  line.is_entry = true;
  line.key = std::string(key);
  line.value = std::string(value);
  // New keys go after the section's last entry, before trailing blank lines.
  auto pos = target->lines.end();
  while (pos != target->lines.begin() && !(pos - 1)->is_entry && Trim((pos - 1)->raw).empty()) --pos;
  target->lines.insert(pos, std::move(line));
  modified_ = true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace platform
