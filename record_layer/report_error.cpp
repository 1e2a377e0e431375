#include "record_layer/report_error.h"

#include <utility>

#include "platform/installed_hook.h"
#include "record_layer/store.h"

namespace nist {

namespace {
// The windows install it once; tests swap it. Workers report into a hold and
// their messages reach it on the calling thread.
constinit platform::InstalledHook<ErrorSink> g_sink;
thread_local std::vector<HeldReport>* t_hold = nullptr;
thread_local ReportHold::StoreUse t_hold_store = ReportHold::StoreUse::kLastError;

}  // namespace

ErrorSink SetErrorSink(ErrorSink sink) { return g_sink.Install(std::move(sink)); }

void ReportError(const std::string& message) {
  if (t_hold && t_hold_store == ReportHold::StoreUse::kNone) {
    t_hold->push_back({message, false});
    return;
  }
  TransactionStore& s = Store();
  if (t_hold) {
    t_hold->push_back({message, s.show_error_messages});
  } else if (s.show_error_messages) {
    if (const auto sink = g_sink.Get()) (*sink)(message);
  }
  s.last_error = message;
}

void ReportNoMemory() noexcept {
  // Short enough for the room every string has of its own.
  constexpr std::string_view kOutOfMemory = "Out of memory.";
  std::string& last_error = Store().last_error;
  try {
    if (last_error.capacity() >= kOutOfMemory.size()) {
      last_error.assign(kOutOfMemory);
      return;
    }
  } catch (...) {
  }
  last_error.clear();
}

ReportHold::ReportHold(std::vector<HeldReport>& into, StoreUse store)
    : previous_(t_hold), previous_store_(t_hold_store) {
  t_hold = &into;
  t_hold_store = store;
}
ReportHold::~ReportHold() {
  t_hold = previous_;
  t_hold_store = previous_store_;
}

void ReplayReports(const std::vector<HeldReport>& reports) {
  // The sink is looked up for each report: one may install another.
  for (const HeldReport& report : reports)
    if (report.shown)
      if (const auto sink = g_sink.Get()) (*sink)(report.message);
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
