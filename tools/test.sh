#!/usr/bin/env bash
# Builds and runs the whole test suite: the optimised build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the threaded
# tests under ThreadSanitizer; then runs each fuzz target for a minute.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-packages.sh"
jobs=$(nproc)

run() {  # run BUILD_DIR [cmake options...]; $only limits the tests by name
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" ${only:+-R "$only"}
}

run "$root/build" -DCMAKE_BUILD_TYPE=Release
# The sanitizer builds optimise less and keep line tables only: they compile
# in half the time and report the same faults.
sanitized=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run "$root/build-asan" "${sanitized[@]}" -DSTROBIX_SANITIZE=address,undefined
only='Thread|Progress|Render|Layer|Stop|Graph|Evaluate|Band|Alpha|SharedHandle|BlendFilter|Blur' TSAN_OPTIONS=halt_on_error=1 \
  run "$root/build-tsan" "${sanitized[@]}" -DSTROBIX_SANITIZE=thread
"$root/tools/fuzz.sh" 60
echo "All tests passed."
