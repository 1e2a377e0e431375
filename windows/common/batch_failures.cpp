#include "windows/common/batch_failures.h"

#include <string_view>

namespace windows {

namespace {

// A message as the box's text lists it: its first lines (the file and what
// failed), each cut to what a line of the box holds; the details keep it whole.
std::string Shortened(const std::string& message) {
  constexpr size_t kLines = 2, kLineChars = 100;
  std::string out;
  size_t at = 0;
  for (size_t line = 0; line < kLines && at <= message.size(); ++line) {
    size_t end = message.find('\n', at);
    if (end == std::string::npos) end = message.size();
    if (line > 0) out += '\n';
    const std::string_view text = std::string_view(message).substr(at, end - at);
    out.append(text.substr(0, kLineChars));
    if (text.size() > kLineChars) out.append("...");
    at = end + 1;
  }
  if (at < message.size()) out += " ...";
  return out;
}

}  // namespace

BatchFailures BatchFailuresText(int failed, int total, const std::vector<std::string>& messages) {
  constexpr size_t kShown = 5;  // with the details open, a box a small screen holds
  BatchFailures out;
  out.text = "Files that failed: " + std::to_string(failed) + " of " + std::to_string(total) + "\n";
  for (size_t i = 0; i < messages.size() && i < kShown; ++i) {
    out.text += '\n';
    out.text += Shortened(messages[i]);
    out.text += '\n';
  }
  if (messages.size() > kShown)
    out.text += "\n... and " + std::to_string(messages.size() - kShown) + " more messages (all of them in the details).";
  for (size_t i = 0; i < messages.size(); ++i) out.details += (i ? "\n\n" : "") + messages[i];
  return out;
}

std::string NamedByFile(const std::string& file, const std::string& message) {
  if (file.empty() || message.find(file) != std::string::npos) return message;
  return file + ":\n" + message;
}

}  // namespace windows
