#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer, UBSan and
# the leak checker, warnings as errors, and runs every test (window tests
# headless, HOME pointed at a temporary folder); builds the program and its
# libraries as they ship (optimised Release, warnings as errors) and runs the
# kept-memory test in a build without the sanitizers; then replays the fuzz regression cases and fuzzes each target briefly.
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
# GCC warns of some uninitialised uses only when it optimises without the
# sanitizers, so the shipped code is also compiled as it ships.
ship="$root/build-ship"
cmake -S "$root" -B "$ship" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLOMAR_WERROR=ON -DPELLOMAR_TESTS=OFF \
  -DPELLOMAR_BENCH=OFF
cmake --build "$ship"
# AddressSanitizer keeps freed memory in its own heap, so whether the batch
# export gives its freed memory back to the system shows only in a build
# without it.
plain="$root/build-plain"
cmake -S "$root" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLOMAR_BENCH=OFF
cmake --build "$plain" --target record_layer_test_batch_export
timeout 300 "$plain/tests/record_layer_test_batch_export" --gtest_filter='*KeptMemory*'
"$root/scripts/fuzz.sh"
