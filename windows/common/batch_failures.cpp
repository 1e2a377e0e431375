#include "windows/common/batch_failures.h"

namespace windows {

std::string BatchFailuresText(int failed, int total, const std::vector<std::string>& messages) {
  constexpr size_t kShown = 20;  // a box the screen can hold
  std::string text = "Files that failed: " + std::to_string(failed) + " of " + std::to_string(total) + "\n";
  for (size_t i = 0; i < messages.size() && i < kShown; ++i) text += "\n" + messages[i] + "\n";
  if (messages.size() > kShown) text += "\n... and " + std::to_string(messages.size() - kShown) + " more messages.";
  return text;
}

std::string NamedByFile(const std::string& file, const std::string& message) {
  if (file.empty() || message.find(file) != std::string::npos) return message;
  return file + ":\n" + message;
}

}  // namespace windows
