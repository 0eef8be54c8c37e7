#!/usr/bin/env bash
# Times one whole conversion (fit the longer side to 1600 px, JPEG quality
# 85) with Imvaro's pipeline and with vipsthumbnail, ImageMagick and
# GraphicsMagick on the same files, and prints each tool's median time and
# median peak memory (maximum resident set, from /usr/bin/time -v) with their
# ratios to vipsthumbnail's. The tools take turns run by run, after one
# warm-up run each, so a slow moment of the machine falls on all of them.
# Every input is also run tagged with EXIF orientation 6 (the same bytes
# with another Exif segment), and Imvaro's time on it is put beside its time
# on the untagged one.
#   bench/compare.sh [JPEG ...]
# Inputs: a 24 MP test photo made here, the large photos of the
# mate-backgrounds package when installed (scripts/install-deps --bench),
# and the JPEGs given. Run `make bench` first (it builds
# build/bench/bench/imvaro_convert and installs the other tools).
# RUNS (default 7) sets the timed runs per tool and file. At the end the
# editor's peak memory through 20 such files (imvaro_editor_memory).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ours="${IMVARO_CONVERT:-$top/build/bench/bench/imvaro_convert}"
[[ -x "$ours" ]] || { echo "build $ours first: make bench" >&2; exit 1; }
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 6000 x 4000 photo-like picture: smooth gradients with noise, so the
# encoder and the filters see realistic detail.
/usr/bin/convert -size 6000x4000 gradient:'#203060-#e0a040' \
  \( -size 6000x4000 xc: +noise Gaussian -colorspace Gray \) \
  -compose overlay -composite -quality 90 "$work/photo24mp.jpg"
files=("$work/photo24mp.jpg")
for f in /usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg \
  /usr/share/backgrounds/mate/abstract/Elephants_3840x2160.jpg; do
  [[ -f "$f" ]] && files+=("$f")
done
files+=("$@")

# tag6 IN OUT: the JPEG with its Exif segments replaced by one that says
# orientation 6; the picture data stays byte for byte.
tag6() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:2] == b'\xff\xd8', 'not a JPEG'
out, pos = bytearray(b'\xff\xd8'), 2
# Little-endian TIFF header, IFD 0 with the one Orientation entry (6).
tiff = b'II*\x00' + struct.pack('<I', 8) + struct.pack('<H', 1) + \
    struct.pack('<HHII', 0x0112, 3, 1, 6) + struct.pack('<I', 0)
app1 = b'Exif\x00\x00' + tiff
out += b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1
while pos + 4 <= len(data) and data[pos] == 0xff and data[pos + 1] not in (0xda, 0xd9):
    length = struct.unpack('>H', data[pos + 2:pos + 4])[0]
    segment = data[pos:pos + 2 + length]
    if not (data[pos + 1] == 0xe1 and segment[4:10] == b'Exif\x00\x00'):
        out += segment
    pos += 2 + length
out += data[pos:]
open(sys.argv[2], 'wb').write(out)
PY
}

# The command line of each tool for IN, writing into the work folder.
command_for() {
  local tool=$1 in=$2
  case $tool in
    imvaro) echo "$ours $in $work/ours.jpg 1600 85" ;;
    vipsthumbnail) echo "vipsthumbnail $in -s 1600 -o $work/vips.jpg[Q=85]" ;;
    imagemagick) echo "/usr/bin/convert $in -auto-orient -resize 1600x1600 -quality 85 $work/im.jpg" ;;
    graphicsmagick) echo "gm convert $in -auto-orient -resize 1600x1600 -quality 85 $work/gm.jpg" ;;
  esac
}

# run_once TOOL IN: one run; prints "ms kb" (wall time, maximum resident set).
run_once() {
  local t0 t1 kb
  t0=$(date +%s%N)
  # shellcheck disable=SC2046  # the command line is split on purpose
  /usr/bin/time -v -o "$work/time.txt" $(command_for "$1" "$2") >/dev/null 2>&1 ||
    { echo "failed: $1 on $2" >&2; echo "0 0"; return; }
  t1=$(date +%s%N)
  kb=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
  echo "$(( (t1 - t0) / 1000 )) $kb"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

tools=(imvaro vipsthumbnail imagemagick graphicsmagick)
declare -A ours_ms
printf '%-32s %-15s %10s %9s %9s %9s\n' file tool median_ms peak_MB time/vips mem/vips
for f in "${files[@]}"; do
  base=$(basename "$f" .jpg)
  tag6 "$f" "$work/$base-o6.jpg"
  for input in "$f" "$work/$base-o6.jpg"; do
    name=$(basename "$input" .jpg)
    for tool in "${tools[@]}"; do run_once "$tool" "$input" >/dev/null; done # warm-up
    declare -A times=() mems=()
    for ((i = 0; i < runs; i++)); do
      for tool in "${tools[@]}"; do
        read -r us kb < <(run_once "$tool" "$input")
        times[$tool]+="$us "
        mems[$tool]+="$kb "
      done
    done
    declare -A ms=() mb=()
    for tool in "${tools[@]}"; do
      ms[$tool]=$(tr ' ' '\n' <<<"${times[$tool]}" | grep . | median | awk '{printf "%.1f", $1/1000}')
      mb[$tool]=$(tr ' ' '\n' <<<"${mems[$tool]}" | grep . | median | awk '{printf "%.1f", $1/1024}')
    done
    for tool in "${tools[@]}"; do
      rt=$(awk -v a="${ms[$tool]}" -v b="${ms[vipsthumbnail]}" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }')
      rm=$(awk -v a="${mb[$tool]}" -v b="${mb[vipsthumbnail]}" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }')
      printf '%-32s %-15s %10s %9s %9s %9s\n' "$name" "$tool" "${ms[$tool]}" "${mb[$tool]}" "$rt" "$rm"
    done
    ours_ms[$name]=${ms[imvaro]}
  done
  awk -v a="${ours_ms[$base-o6]}" -v b="${ours_ms[$base]}" -v n="$base" \
    'BEGIN { if (b > 0) printf "%-32s imvaro orientation 6 / orientation 1: %.2f\n", n, a / b }'
done
echo "time/vips, mem/vips: the tool's median over vipsthumbnail's in the same run (below 1: less)"

# The editor through 20 large files: browsing with the Down key, then Export
# All. Goal: each phase's peak under 3 full pictures above where it began.
editor_memory="$(dirname "$ours")/imvaro_editor_memory"
if [[ -x "$editor_memory" ]]; then
  mkdir -p "$work/twenty" "$work/exported"
  for i in $(seq -w 1 20); do cp "$work/photo24mp.jpg" "$work/twenty/IMG_$i.jpg"; done
  echo
  echo "editor, 20 files of 6000 x 4000:"
  "$editor_memory" "$work/twenty" "$work/exported"
fi
