// What a batch run shows at its end: the messages of its files together in
// one box, so a folder of bad files does not stop the run at every one.
#pragma once

#include <string>
#include <vector>

namespace windows {

struct BatchFailures {
  // "Files that failed: F of N", then the first lines of the first few
  // messages (each names its file) and how many more there were.
  std::string text;
  // Every message, for the box's scrollable details (to read and copy).
  std::string details;
};
BatchFailures BatchFailuresText(int failed, int total, const std::vector<std::string>& messages);

// A message of a run's file, named by that file unless it names it already.
std::string NamedByFile(const std::string& file, const std::string& message);

}  // namespace windows
