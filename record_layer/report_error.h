// Error reporting of the record layer: the last error text, the sink the
// windows install to show it, and the "is a transaction open?" head that
// queries and edits share.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nist {

inline constexpr std::string_view kOkNoError = "OK. No error";
inline constexpr std::string_view kNotLoadedMessage =
    "Error: NIST file is not yet created or read.\nPlease create or read NIST file at first.";

// Errors: records last_error and, when show_error_messages is 1, hands the
// text to the installed sink (the windows show a message box).
using ErrorSink = std::function<void(const std::string&)>;
// Installs a sink; answers the one it replaces.
ErrorSink SetErrorSink(ErrorSink sink);
void ReportError(const std::string& message);
// When memory runs out even for the message of a failure: last_error says
// so in a text short enough to need none (or is emptied), never the
// "OK. No error" an edit began with. The sink is not called.
void ReportNoMemory() noexcept;

// A message reported while a hold was active on its thread, and whether the
// store it was reported on would have handed it to the sink.
struct HeldReport {
  std::string message;
  bool shown = false;
};
// While alive, what this thread reports goes into `into` instead of the sink
// (a batch worker's messages, handed on later in file order). The thread's
// store still takes each as its last error. With StoreUse::kNone no store is
// touched, for a pool thread that shares its caller's store: such messages
// are never marked shown; the caller reports them again with ReportError.
class ReportHold {
 public:
  enum class StoreUse { kLastError, kNone };
  explicit ReportHold(std::vector<HeldReport>& into, StoreUse store = StoreUse::kLastError);
  ~ReportHold();
  ReportHold(const ReportHold&) = delete;
  ReportHold& operator=(const ReportHold&) = delete;

 private:
  std::vector<HeldReport>* previous_;
  StoreUse previous_store_;
};
// Hands each held message that was to be shown to the sink, in order (the
// caller keeps the last error where it belongs).
void ReplayReports(const std::vector<HeldReport>& reports);
// Whether a transaction is loaded in the current encoding: the XML document
// in XML mode, the traditional bytes otherwise. Every "is anything open?"
// test asks this, never a buffer length.
[[nodiscard]] bool TransactionLoaded();
// The common head of queries and edits: reports and answers false when no
// transaction is loaded, else sets last_error to "OK. No error".
[[nodiscard]] bool RequireTransaction();

}  // namespace nist
