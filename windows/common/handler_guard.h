// The guard every window handler runs behind: an exception is reported, never
// passed to the event loop. The RAII wait states restore what they changed.
// It answers whether the handler completed: a caller whose handler assigns its
// answer sets the failure value itself when it did not, since an initialiser
// overwritten by a throwing call may not survive optimisation.
#pragma once

#include <QApplication>
#include <exception>
#include <string>

#include "record_layer/store.h"

class QWidget;

namespace windows {

template <class F>
bool RunGuarded(QWidget* /*window*/, F&& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    nist::ReportError(std::string("Error: ") + e.what());
  } catch (...) {
    nist::ReportError("Error: unexpected failure.");
  }
  return false;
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
