#include "record_layer/report_error.h"

#include <utility>

#include "record_layer/store.h"

namespace nist {

namespace {
// Installed once by the program or a test before any worker runs; only read
// afterwards. Workers never call it: they report into a hold.
ErrorSink g_sink;
thread_local std::vector<HeldReport>* t_hold = nullptr;

}  // namespace

ErrorSink SetErrorSink(ErrorSink sink) { return std::exchange(g_sink, std::move(sink)); }

void ReportError(const std::string& message) {
  TransactionStore& s = Store();
  if (t_hold)
    t_hold->push_back({message, s.show_error_messages});
  else if (s.show_error_messages && g_sink)
    g_sink(message);
  s.last_error = message;
}

ReportHold::ReportHold(std::vector<HeldReport>& into) : previous_(t_hold) { t_hold = &into; }
ReportHold::~ReportHold() { t_hold = previous_; }

void ReplayReports(const std::vector<HeldReport>& reports) {
  for (const HeldReport& report : reports)
    if (report.shown && g_sink) g_sink(report.message);
}

bool TransactionLoaded() {
  const TransactionStore& s = Store();
  return s.current_encoding == Encoding::kXml ? s.xml_document != nullptr : s.buffer_length > 0;
}

bool RequireTransaction() {
  TransactionStore& s = Store();
  if (!TransactionLoaded()) {
    ReportError(std::string(kNotLoadedMessage));
    return false;
  }
  s.last_error = std::string(kOkNoError);
  return true;
}

}  // namespace nist
