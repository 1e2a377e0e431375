// The guard every window handler runs behind: an exception is reported, never
// passed to the event loop. The RAII wait states restore what they changed.
#pragma once

#include <QApplication>
#include <exception>
#include <string>

#include "record_layer/store.h"

class QWidget;

namespace windows {

template <class F>
void RunGuarded(QWidget* /*window*/, F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    nist::ReportError(std::string("Error: ") + e.what());
  } catch (...) {
    nist::ReportError("Error: unexpected failure.");
  }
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
