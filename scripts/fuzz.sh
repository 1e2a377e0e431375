#!/usr/bin/env bash
# Builds the libraries and the libFuzzer targets with clang (ASan + UBSan) in
# build-fuzz/, replays every regression case in fuzz/regression/<target>/,
# then fuzzes each target briefly from seeds made at run time (generated
# inputs plus records cut from ../shared/samples when present).
#
#   scripts/fuzz.sh                 replay, then about 20 s per target
#   FUZZ_SECONDS=0 scripts/fuzz.sh  replay only (FUZZ_SECONDS=N: N s a target)
#   FUZZ_JOBS=N                     targets run side by side (default: cores)
# A crash, a leak, an allocation over 2 GB, or an input running over 1 s
# (again when replayed alone) fails the step; libFuzzer leaves the input as
# crash-*/oom-*/timeout-* in build-fuzz/findings/<target>/. Kept cases go in
# fuzz/regression/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
jobs=${FUZZ_JOBS:-$(nproc)}
seconds=${FUZZ_SECONDS:-}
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
# About 20 s a target, less on few cores so the runs take under three minutes.
if [ -z "$seconds" ]; then
  seconds=$(( 160 * jobs / ${#targets[@]} ))
  [ "$seconds" -gt 20 ] && seconds=20
  [ "$seconds" -lt 5 ] && seconds=5
fi
[ "$seconds" -gt 0 ] || exit 0

seeds="$build/seeds"
rm -rf "$seeds"
# A seed maker that hangs fails the step instead of stalling it.
timeout 600 "$build/fuzz/fuzz_make_seeds" "$seeds" "$root/../shared/samples" >/dev/null 2>&1

# Inputs a target reads whole per run are kept small where one run costs
# much per byte.
max_len_of() {
  case $1 in
    traditional_reader) echo 8192 ;;
    wsq_decode | lossless_jpeg | image_jpeg | image_png | image_tiff) echo 16384 ;;
    traditional_editor | xml_editor | image_writers | subfield_edit) echo 16384 ;;
    *) echo 65536 ;;
  esac
}

run_one() {
  local t=$1
  local corpus="$build/corpus/$t" findings="$build/findings/$t" log="$build/fuzz-$t.log"
  mkdir -p "$corpus" "$findings" "$seeds/$t"
  rm -f "$findings"/*
  local dict=() kept=()
  # The editors read what the readers read.
  local words=$t
  case $t in traditional_editor) words=traditional_reader ;; xml_editor) words=xml_reader ;; esac
  [ -f "$root/fuzz/dict/$words.dict" ] && dict=(-dict="$root/fuzz/dict/$words.dict")
  [ -d "$root/fuzz/regression/$t" ] && kept=("$root/fuzz/regression/$t")
  if "$build/fuzz/fuzz_$t" "${limits[@]}" -close_fd_mask=3 -max_len="$(max_len_of "$t")" \
      -max_total_time="$seconds" -print_final_stats=1 "${dict[@]}" -artifact_prefix="$findings/" \
      "$corpus" "$seeds/$t" "${kept[@]}" >"$log" 2>&1; then
    echo "fuzz: $t clean, $(awk '/^stat::number_of_executed_units/ {print $2}' "$log") runs"
    return 0
  fi
  # A timeout on a busy machine counts only when the input is slow alone.
  local slow
  slow=$(find "$findings" -name 'timeout-*' | head -n 1)
  if [ -n "$slow" ] && ! find "$findings" -name 'crash-*' -o -name 'oom-*' -o -name 'leak-*' | grep -q . &&
      "$build/fuzz/fuzz_$t" "${limits[@]}" "$slow" >>"$log" 2>&1; then
    echo "fuzz: $t clean (a timeout under load did not repeat alone)"
    return 0
  fi
  echo "fuzz: $t FOUND a fault; input in $findings/, log $log" >&2
  grep -E 'ERROR|SUMMARY|runtime error' "$log" | head -n 5 >&2
  return 1
}
export -f run_one max_len_of
export build root seeds seconds
export LIMITS="${limits[*]}"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'limits=($LIMITS); run_one {}' || status=1
exit "$status"
