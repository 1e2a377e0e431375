#include "windows/common/batch_failures.h"

namespace windows {

BatchFailures BatchFailuresText(int failed, int total, const std::vector<std::string>& messages) {
  constexpr size_t kShown = 20;  // a box the screen can hold
  BatchFailures out;
  out.text = "Files that failed: " + std::to_string(failed) + " of " + std::to_string(total) + "\n";
  for (size_t i = 0; i < messages.size() && i < kShown; ++i) out.text += "\n" + messages[i] + "\n";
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
