#!/usr/bin/env bash
# Installs what is needed, builds every test with AddressSanitizer, UBSan and
# the leak checker, warnings as errors, and runs them (window tests headless,
# HOME pointed at a temporary folder); in one optimised Release build without
# the sanitizers, warnings as errors, builds the program and its libraries as
# they ship, the README's picture program, the benchmarks, and the kept-memory
# test, which it runs; then replays the fuzz regression cases and fuzzes each
# target briefly. Each build makes only what its step needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_SANITIZE=ON -DPELLOMAR_WERROR=ON \
  -DPELLOMAR_BENCH=OFF
cmake --build "$build" --target tests_all
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
(cd "$build" && ctest --output-on-failure -j "$(nproc)")
# GCC warns of some uninitialised uses only when it optimises without the
# sanitizers, so the shipped code is also compiled as it ships. AddressSanitizer
# keeps freed memory in its own heap, so whether the batch export gives its
# freed memory back to the system shows only in a build without it: the same
# build makes that one test.
ship="$root/build-ship"
cmake -S "$root" -B "$ship" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLOMAR_WERROR=ON -DPELLOMAR_TESTS=ON \
  -DPELLOMAR_BENCH=ON
cmake --build "$ship" --target pellomar window_picture bench_all record_layer_test_batch_export
timeout 300 "$ship/tests/record_layer_test_batch_export" --gtest_filter='*KeptMemory*'
"$root/scripts/fuzz.sh"
