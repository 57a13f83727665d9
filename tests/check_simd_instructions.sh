#!/usr/bin/env bash
# Every object of an instruction-set build uses nothing above its build, and
# every other object nothing above SSE2, the baseline every x86-64 processor
# has. An object belongs to a build by its path: a directory sse2/, ssse3/ or
# sse41/, or a name with .sse2., .ssse3. or .sse41. (cmake/Simd.cmake).
#   check_simd_instructions.sh <object or directory of objects>...
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <object or directory of objects>..." >&2
  exit 2
fi

objects=()
for arg in "$@"; do
  if [ -d "$arg" ]; then
    while IFS= read -r -d '' object; do objects+=("$object"); done \
      < <(find "$arg" -name '*.o' -type f -print0 | sort -z)
  elif [ -f "$arg" ]; then
    objects+=("$arg")
  else
    echo "FAIL: no such object or directory: $arg" >&2
    exit 1
  fi
done

# The build an object belongs to, by its path.
build_of() {
  local path=$1 name=${1##*/} build
  for build in sse2 ssse3 sse41; do
    case "/$path" in */"$build"/*) echo "$build"; return ;; esac
    case "$name" in *."$build".*) echo "$build"; return ;; esac
  done
  echo portable
}

# Reads objdump -d output (Intel syntax, one instruction a line) of the
# objects of one build, prints every instruction above the level allowed
# (2 SSE2, 4 SSSE3 with SSE3, 5 SSE4.1) and exits 1 if there was one.
scan='
function level(m, ops) {
  if (m ~ /^(addsubp[sd]|haddp[sd]|hsubp[sd]|lddqu|movddup|movs[hl]dup|fisttp|monitor|mwait)$/) return 3
  if (m ~ /^(pshufb|palignr|pabs[bwd]|phadd(w|d|sw)|phsub(w|d|sw)|pmaddubsw|pmulhrsw|psign[bwd])$/) return 4
  if (m ~ /^(pmovzx..|pmovsx..|blendp[sd]|blendvp[sd]|pblendvb|pblendw|packusdw|ptest|insertps|extractps)$/) return 5
  if (m ~ /^(pinsr[bdq]|pextr[bdq]|pm(in|ax)(ud|sd|sb|uw)|pmulld|pmuldq|pcmpeqq|round[ps][sd]|dpp[sd])$/) return 5
  if (m ~ /^(mpsadbw|phminposuw|movntdqa)$/) return 5
  if (m == "pextrw" && ops ~ /PTR/) return 5
  if (m ~ /^(pcmp[ei]str[im]|pcmpgtq|crc32|aes.*|pclmul.*|sha1.*|sha256.*|gf2p8.*|extrq|insertq|movnts[sd])$/) return 6
  if (m ~ /^v/ && ops ~ /[xyz]mm[0-9]/) return 6
  if (ops ~ /[yz]mm[0-9]/) return 6
  return 0
}
BEGIN {
  name[3] = "SSE3"; name[4] = "SSSE3"; name[5] = "SSE4.1"; name[6] = "above SSE4.1"
  split("rep repz repnz repe repne lock data16 addr32 notrack bnd xacquire xrelease cs ds es fs gs ss", p, " ")
  for (i in p) prefix[p[i]] = 1
}
/:[ \t]+file format / { object = $0; sub(/:[ \t]+file format .*$/, "", object); next }
/^[0-9a-f]+ <.*>:$/ { fn = substr($0, index($0, "<") + 1); fn = substr(fn, 1, length(fn) - 2); next }
/^ *[0-9a-f]+:\t/ {
  n = split($0, f, "\t")
  if (n < 3) next
  bytes = f[2]; text = f[3]
  for (i = 4; i <= n; ++i) text = text " " f[i]
  sub(/^ +/, "", text)
  sub(/ *#.*$/, "", text)  # a target address and its symbol, noted by objdump
  # In 64-bit code c4, c5 and 62 begin only VEX and EVEX instructions.
  nb = split(bytes, b, " ")
  first = ""
  for (i = 1; i <= nb; ++i) if (b[i] !~ /^(26|2e|36|3e|64|65|67)$/) { first = b[i]; break }
  lv = 0
  if (first ~ /^(c4|c5|62)$/) lv = 6
  nw = split(text, w, " ")
  text = w[1]
  for (i = 2; i <= nw; ++i) text = text " " w[i]
  k = 1
  while (k < nw && (w[k] in prefix)) ++k
  m = w[k]; ops = ""
  for (i = k + 1; i <= nw; ++i) ops = ops " " w[i]
  if (m == "(bad)") { report(text " (not decoded)"); next }
  l = level(m, ops); if (l > lv) lv = l
  if (lv > allowed) report(text " (" name[lv] ")")
}
function report(what) {
  if (object != reported) {
    print "FAIL: " object " (" build " build) uses instructions above it:"
    reported = object
  }
  print "  in " fn ": " what
  failed = 1
}
END { exit failed }
'

declare -A allowed=([portable]=2 [sse2]=2 [ssse3]=4 [sse41]=5)
portable=() sse2=() ssse3=() sse41=()
for object in "${objects[@]}"; do
  declare -n members=$(build_of "$object")
  members+=("$object")
  unset -n members
done

failures=0
for build in portable sse2 ssse3 sse41; do
  declare -n members=$build
  if [ ${#members[@]} -gt 0 ] &&
    ! objdump -d -C -M intel --insn-width=16 "${members[@]}" |
      awk -v allowed="${allowed[$build]}" -v build="$build" "$scan"; then
    failures=$((failures + 1))
  fi
  unset -n members
done

for build in sse2 ssse3 sse41; do
  declare -n members=$build
  if [ ${#members[@]} -eq 0 ]; then
    echo "FAIL: no object of the $build build among the ${#objects[@]} objects given;" \
      "were they moved or renamed?"
    failures=$((failures + 1))
  fi
  unset -n members
done

summary="${#sse2[@]} sse2, ${#ssse3[@]} ssse3, ${#sse41[@]} sse41 and ${#portable[@]} portable objects"
if [ "$failures" -ne 0 ]; then
  echo "FAIL: $summary checked, $failures failures"
  exit 1
fi
echo "ok: $summary use nothing above their build"
