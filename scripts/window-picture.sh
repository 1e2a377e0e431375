#!/usr/bin/env bash
# Makes docs/main-window.png, the README's picture of the main window, again:
# installs what is needed, builds the picture program in release mode (beside
# scripts/run.sh's build) and runs it headless on a transaction it builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=OFF
cmake --build "$root/build-release" --target window_picture
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$root/build-release/tools/window_picture/window_picture" "$root/docs/main-window.png"
