#!/bin/sh
# The bundle has the OpenFX layout for this platform and exports exactly the
# two entry points.
set -eu
bundle=$1 name=$2
binary="$bundle/Contents/Linux-x86-64/$name.ofx"
[ -f "$binary" ] || { echo "missing $binary"; exit 1; }
exports=$(nm -D --defined-only "$binary" | awk '{print $NF}' | sort | tr '\n' ' ')
if [ "$exports" != "OfxGetNumberOfPlugins OfxGetPlugin " ]; then
  echo "unexpected exports: $exports"
  exit 1
fi
echo "ok: $binary exports $exports"
