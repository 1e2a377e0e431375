#!/usr/bin/env bash
# A local ThreadSanitizer run (CI keeps AddressSanitizer and UBSan): builds
# the tests in build-tsan with -fsanitize=thread and runs them headless.
# Arguments go to ctest (-R <pattern> to run a few).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-tsan"
flags=-fsanitize=thread
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOMAR_SANITIZE=OFF -DPELLOMAR_BENCH=OFF -DPELLOMAR_TEST_TIMEOUT=900 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" "${launcher[@]}"
targets=$(cd "$build" && ninja -t targets all | grep -oE '^(platform|image_codecs|record_layer|display|windows)[a-z0-9_]*_test_[a-z0-9_]+:' | tr -d : | sort -u)
# shellcheck disable=SC2086
cmake --build "$build" -j 4 --target $targets
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp halt_on_error=0 exitcode=66 history_size=4"
(cd "$build" && ctest --output-on-failure -j 4 -E NOT_BUILT "$@")
