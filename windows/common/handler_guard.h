// The guard every window handler runs behind: an exception is reported, never
// passed to the event loop. The RAII wait states restore what they changed.
// It answers whether the handler finished: a caller whose handler assigns its
// answer sets the failure value itself when it did not, since an answer
// assigned before the throw is not the handler's answer.
#pragma once

#include <QApplication>
#include <exception>
#include <string>
#include <string_view>

#include "record_layer/store.h"

class QWidget;

namespace windows {

// Reported when the window cannot show a change already made.
inline constexpr std::string_view kRefreshFailed = "Error: the change was made, but the window could not show it: ";

namespace detail {

template <class F>
bool RunReporting(F& handler, std::string_view prefix) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    nist::ReportError(std::string(prefix) + e.what());
  } catch (...) {
    nist::ReportError(std::string(prefix) + "unexpected failure.");
  }
  return false;
}

}  // namespace detail

template <class F>
bool RunGuarded(QWidget* /*window*/, F&& handler) {
  return detail::RunReporting(handler, "Error: ");
}

// The refresh after a change already made: its failure is reported as a
// refresh failure, so the change is never taken for refused and made again.
template <class F>
bool RunRefreshGuarded(F&& refresh) {
  return detail::RunReporting(refresh, kRefreshFailed);
}

// The hour-glass cursor for the guard's lifetime.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace windows
