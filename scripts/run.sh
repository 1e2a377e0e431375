#!/usr/bin/env bash
# Installs what is needed, builds in release mode and starts the application,
# optionally on a transaction file: scripts/run.sh [file]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
file_arg=()
[ $# -gt 0 ] && file_arg=("$(realpath -m -- "$1")")
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=OFF
cmake --build "$root/build-release" --target pellomar
exec "$root/build-release/app/pellomar" "${file_arg[@]}"
