// Set-up shared by the window benchmark programs: a scratch home, the
// offscreen platform, and the message boxes counted instead of shown.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "support/quiet_ui.h"
#include "windows/common/ui_services.h"

namespace fixture {

// Runs the chosen benchmarks inside a QApplication with the quiet services
// installed, answering every message with `answer`.
inline void RunGuiBenchmarks(int& argc, char** argv, windows::Answer answer) {
  QApplication app(argc, argv);
  auto previous = windows::SetUiServices(std::make_unique<QuietUi>(answer));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  windows::SetUiServices(std::move(previous));
}

}  // namespace fixture
