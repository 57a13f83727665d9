#!/usr/bin/env bash
# Builds the bundle and the command-line host, then renders frames 0-11 of the
# generated test card through the bundle with default parameters into out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-packages.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" -j "$(nproc)" --target Strobix strobix-host
# Frames of an earlier run must not pass for this one's.
rm -f "$root"/out/frame.*.png
status=0
"$root/build/tools/testhost/strobix-host" --render --frames 0-11 --output "$root/out/frame.####.png" \
  "$root/build/Strobix.ofx.bundle" || status=$?
if [ "$status" -eq 0 ]; then
  echo "The frames are in $root/out/: frame.0000.png to frame.0011.png."
else
  echo "Not every frame was rendered (see above); what was written is in $root/out/." >&2
fi
exit "$status"
