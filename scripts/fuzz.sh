#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each for SECONDS
# (default 60), one after another. Any finding fails the run; its input is
# kept in build-fuzz/findings/<harness>/.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
# FUZZ_BUILD names another build folder; FUZZ_JOBS runs that many harnesses
# at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD:-"$root/build-fuzz"}
jobs=${FUZZ_JOBS:-1}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "scripts/fuzz.sh needs clang++ (apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVALT_FUZZ=ON \
  -DNORVALT_BUILD_UI=ON -DNORVALT_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target norvalt_fuzzers

harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  for dir in "$root"/tests/fuzz/*/; do
    name=$(basename "$dir")
    [[ -x "$build/tests/fuzz/fuzz_$name" ]] && harnesses+=("$name")
  done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# One harness: its corpus grows in build-fuzz/corpus/<name> from the seeds;
# a finding lands in build-fuzz/findings/<name>/.
run() {
  local name=$1
  local corpus="$build/corpus/$name" findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$findings/")
  [[ -f "$root/tests/fuzz/$name/$name.dict" ]] && args+=(-dict="$root/tests/fuzz/$name/$name.dict")
  if "$build/tests/fuzz/fuzz_$name" "${args[@]}" "$corpus" "$root/tests/fuzz/$name/seeds" \
       >"$build/fuzz-$name.log" 2>&1; then
    echo "$name: $(grep -a 'stat::number_of_executed_units' "$build/fuzz-$name.log" | awk '{print $2}') runs, no finding"
  else
    echo "$name: FINDING (log: $build/fuzz-$name.log, input: $findings/)" >&2
    grep -a -m 5 -E 'invariant broken|ERROR:|SUMMARY:' "$build/fuzz-$name.log" >&2 || true
    return 1
  fi
}

# At most FUZZ_JOBS at once: the next starts when any one ends.
failed=0
running=0
for name in "${harnesses[@]}"; do
  if ((running >= jobs)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run "$name" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
