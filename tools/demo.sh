#!/usr/bin/env bash
# Builds the bundle and runs it through the command-line host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-packages.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" -j "$(nproc)" --target Strobix strobix-host
"$root/build/tools/testhost/strobix-host" "$root/build/Strobix.ofx.bundle"
