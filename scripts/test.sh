#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer, UBSan and
# the leak checker, warnings as errors, and runs every test (window tests
# headless, HOME pointed at a temporary folder), then replays the fuzz
# regression cases and fuzzes each target briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_SANITIZE=ON -DPELLOMAR_WERROR=ON
cmake --build "$build"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
(cd "$build" && ctest --output-on-failure -j "$(nproc)")
"$root/scripts/fuzz.sh"
