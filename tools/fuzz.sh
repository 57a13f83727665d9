#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each from its corpus for a bounded
# time: `tools/fuzz.sh [SECONDS_PER_TARGET]`, 60 by default. A finding fails
# the run; its input is left in build-fuzz/findings/ to become a corpus file
# and a unit test of the fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$root/tools/setup-packages.sh"
dir="$root/build-fuzz"
cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DSTROBIX_FUZZ=ON -DSTROBIX_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG"
cmake --build "$dir" -j "$(nproc)" --target fuzz_session fuzz_preset
rm -rf "$dir/findings"
mkdir -p "$dir/findings"
# The corpora grow in a scratch copy; the repository keeps its seeds.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for target in session preset; do
  work="$scratch/$target"
  mkdir -p "$work"
  cp "$root/tools/fuzz/corpus/$target/"* "$work/"
  echo "Fuzzing $target for $seconds s"
  "$dir/tools/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$dir/findings/$target-" "$work" 2>&1 |
    grep -v -E '^#[0-9]+.*(NEW|REDUCE|pulse)|^"|^###### |NEW_FUNC' || true
  if ls "$dir/findings/$target-"* >/dev/null 2>&1; then
    echo "Fuzzing $target found a fault: $(ls "$dir/findings/$target-"*)" >&2
    exit 1
  fi
done
echo "Fuzzing found nothing."
