#!/usr/bin/env bash
# Builds the libraries and the libFuzzer targets with clang (ASan + UBSan) in
# build-fuzz/, replays every regression case in fuzz/regression/<target>/,
# then fuzzes each target briefly from seeds made at run time (generated
# inputs plus records cut from ../shared/samples when present).
#
#   scripts/fuzz.sh                 replay, then about 20 s per target
#   FUZZ_SECONDS=0 scripts/fuzz.sh  replay only
#   FUZZ_JOBS=N                     targets run side by side (default: cores)
# A crash, a leak of limits (-rss_limit_mb), or an input running over 1 s
# fails the step; libFuzzer leaves the input as crash-*/oom-*/timeout-* in
# build-fuzz/findings/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
jobs=${FUZZ_JOBS:-$(nproc)}
seconds=${FUZZ_SECONDS:-20}
cc=${FUZZ_CC:-clang}
cxx=${FUZZ_CXX:-clang++}
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found; run scripts/install-deps.sh" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DPELLOMAR_GUI=OFF -DPELLOMAR_TESTS=OFF -DPELLOMAR_BENCH=OFF -DPELLOMAR_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_all

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
limits=(-rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=1)
targets=()
for exe in "$build"/fuzz/fuzz_*; do
  name=$(basename "$exe")
  [ "$name" = fuzz_make_seeds ] && continue
  targets+=("${name#fuzz_}")
done

# Replay: every kept case must pass.
status=0
for t in "${targets[@]}"; do
  dir="$root/fuzz/regression/$t"
  [ -d "$dir" ] || continue
  mapfile -t cases < <(find "$dir" -type f | sort)
  [ ${#cases[@]} -gt 0 ] || continue
  if ! "$build/fuzz/fuzz_$t" "${limits[@]}" "${cases[@]}" >"$build/replay-$t.log" 2>&1; then
    echo "fuzz: regression case of $t fails; see $build/replay-$t.log" >&2
    tail -n 30 "$build/replay-$t.log" >&2
    status=1
  fi
done
echo "fuzz: replayed the regression cases of ${#targets[@]} targets"
[ "$status" -eq 0 ] || exit "$status"
[ "$seconds" -gt 0 ] || exit 0

seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/fuzz_make_seeds" "$seeds" "$root/../shared/samples" >/dev/null

run_one() {
  local t=$1
  local corpus="$build/corpus/$t" findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings" "$seeds/$t"
  local dict=()
  [ -f "$root/fuzz/dict/$t.dict" ] && dict=(-dict="$root/fuzz/dict/$t.dict")
  if "$build/fuzz/fuzz_$t" "${limits[@]}" -close_fd_mask=3 -max_len=65536 -max_total_time="$seconds" -print_final_stats=1 \
      "${dict[@]}" -artifact_prefix="$findings/" "$corpus" "$seeds/$t" "$root/fuzz/regression/$t" \
      >"$build/fuzz-$t.log" 2>&1; then
    echo "fuzz: $t $(grep -E '^stat::number_of_executed_units' "$build/fuzz-$t.log" | awk '{print $2}') runs, clean"
  else
    echo "fuzz: $t FOUND a fault; input in $findings/, log $build/fuzz-$t.log" >&2
    grep -E 'ERROR|SUMMARY|runtime error|timeout|out-of-memory' "$build/fuzz-$t.log" | head -n 5 >&2
    return 1
  fi
}
export -f run_one
export build root seeds seconds
export LIMITS="${limits[*]}"
mkdir -p "$root/fuzz/regression"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'limits=($LIMITS); run_one {}' || status=1
exit "$status"
