#!/usr/bin/env bash
# Times one whole conversion (fit the longer side to 1600 px, JPEG quality
# 85) with Imvaro's pipeline and with vipsthumbnail, ImageMagick and
# GraphicsMagick on the same files, and prints each tool's median wall time,
# median CPU time (user + system) and median peak memory (maximum resident
# set, from /usr/bin/time -v) with their ratios to vipsthumbnail's. The tools
# take turns run by run, after one warm-up run each, so a slow moment of the
# machine falls on all of them. ImageMagick and GraphicsMagick get the
# shrink-on-load hints their users give them (`-define jpeg:size=` and
# `-size` at twice the output), so all four may decode at a reduced DCT scale.
# Every output is then checked and printed: its pixel size, its EXIF
# orientation, its colour profile (none or sRGB is sRGB), its PSNR against
# one reference (ImageMagick's Lanczos-3 of the whole upright picture in sRGB,
# at that output's size, in PNG) and its bytes.
# Beside them the floor: libjpeg-turbo's own djpeg decoding the file at the
# DCT scale Imvaro decodes it at (imvaro_convert --scale), accurate DCT, its
# output thrown away; Imvaro's time is also printed as a multiple of it.
# Every input is also run tagged with EXIF orientation 6 (the same bytes
# with another Exif segment), and Imvaro's time on it is put beside its time
# on the untagged one; one input is also run tagged Adobe RGB, where
# vipsthumbnail is asked for sRGB (-e srgb) as Imvaro always converts.
#   bench/compare.sh [JPEG ...]
# Inputs: a 24 MP test photo made here; an 8 MP progressive photo of 4:2:0
# (3264 x 2448, as phones write them) cut from the largest photo there is;
# with the mate-backgrounds package (scripts/install-deps --bench), its
# photos of 2, 8 and 18 MP (progressive, 4:4:4 and 4:2:2) and mosaics of
# their crops at 24 and 45 MP (real detail at its own resolution); and the
# JPEGs given. ONLY=WORD keeps the inputs whose name holds WORD (and skips
# the editor's memory at the end). Run `make bench` first (it builds
# build/bench/bench/imvaro_convert and installs the other tools).
# RUNS (default 7) sets the timed runs per tool and file; PEERS (default
# "imagemagick graphicsmagick") the peers beside vipsthumbnail, which with
# PEERS= are left out (they take most of the run); IMVARO_BEFORE, the
# path of another build's imvaro_convert, runs it too, as "imvaro-before". At the end the
# editor's peak memory through 20 such files (imvaro_editor_memory), upright
# and turned.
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
mate=/usr/share/backgrounds/mate/abstract
if [[ -f $mate/Elephants_5640x3172.jpg && -f $mate/Elephants_3840x2160.jpg ]]; then
  big=$mate/Elephants_5640x3172.jpg
  # 24 MP: four 3000 x 2000 crops; 45 MP: four 4128 x 2752 crops.
  vips crop "$big" "$work/a.v" 0 0 3000 2000
  vips crop "$big" "$work/b.v" 2640 1172 3000 2000
  vips crop "$mate/Elephants_3840x2160.jpg" "$work/c.v" 0 0 3000 2000
  vips crop "$mate/Elephants_3840x2160.jpg" "$work/d.v" 840 160 3000 2000
  vips arrayjoin "$work/a.v $work/b.v $work/c.v $work/d.v" "$work/mosaic24mp.jpg[Q=92]" --across 2
  for i in 0 1 2 3; do
    vips crop "$big" "$work/t$i.v" $(((i % 2) * 1512)) $(((i / 2) * 420)) 4128 2752
  done
  vips arrayjoin "$work/t0.v $work/t1.v $work/t2.v $work/t3.v" "$work/mosaic45mp.jpg[Q=92]" --across 2
  rm -f "$work"/*.v
  files+=("$mate/Elephants.jpg" "$mate/Elephants_3840x2160.jpg" "$big"
    "$work/mosaic24mp.jpg" "$work/mosaic45mp.jpg")
fi
# 8 MP progressive, 4:2:0 at quality 92, from the middle of the largest photo.
vips crop "${big:-$work/photo24mp.jpg}" "$work/p.v" 1188 362 3264 2448
vips jpegsave "$work/p.v" "$work/progressive8mp.jpg" --Q 92 --interlace --subsample-mode on
rm -f "$work/p.v"
files+=("$work/progressive8mp.jpg")
files+=("$@")
if [[ -n ${ONLY:-} ]]; then
  kept=()
  for f in "${files[@]}"; do [[ $(basename "$f") == *"$ONLY"* ]] && kept+=("$f"); done
  files=("${kept[@]}")
fi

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

# adobe IN OUT: the JPEG tagged with an Adobe RGB (1998) profile (a matrix
# and gamma 2.2 profile written here), its numbers unchanged.
adobe() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
def s15(v): return struct.pack('>i', round(v * 65536))
def xyz(x, y, z): return b'XYZ \0\0\0\0' + s15(x) + s15(y) + s15(z)
desc = b'Adobe RGB (1998) compatible'
tags = [(b'desc', b'desc\0\0\0\0' + struct.pack('>I', len(desc) + 1) + desc + b'\0' + b'\0' * 79),
        (b'wtpt', xyz(0.9642, 1.0, 0.8249)),
        (b'rXYZ', xyz(0.60974, 0.31111, 0.01947)),
        (b'gXYZ', xyz(0.20528, 0.62567, 0.06087)),
        (b'bXYZ', xyz(0.14919, 0.06322, 0.74457))]
curve = b'curv\0\0\0\0' + struct.pack('>IH', 1, 563) + b'\0\0'  # gamma 563/256
tags += [(b'rTRC', curve), (b'gTRC', curve), (b'bTRC', curve)]
offset, table, data = 128 + 4 + 12 * len(tags), b'', b''
for sig, body in tags:
    while len(body) % 4: body += b'\0'
    table += sig + struct.pack('>II', offset + len(data), len(body))
    data += body
size = offset + len(data)
header = struct.pack('>I', size) + b'none' + struct.pack('>I', 0x02100000) + b'mntrRGB XYZ '
header += b'\0' * 12 + b'acsp' + b'\0' * 24 + struct.pack('>I', 0) + s15(0.9642) + s15(1.0) + s15(0.8249)
header += b'\0' * (128 - len(header))
profile = header + struct.pack('>I', len(tags)) + table + data
data = open(sys.argv[1], 'rb').read()
app2 = b'ICC_PROFILE\0' + bytes([1, 1]) + profile
out = data[:2] + b'\xff\xe2' + struct.pack('>H', len(app2) + 2) + app2 + data[2:]
open(sys.argv[2], 'wb').write(out)
PY
}

# The command line of each tool for IN, writing into the work folder. The
# hints ask for at least twice the output, as the tools' manuals advise.
command_for() {
  local tool=$1 in=$2 vips_export=""
  [[ $in == *-adobe.jpg ]] && vips_export="-e srgb"
  case $tool in
    imvaro) echo "$ours $in $work/imvaro.jpg 1600 85" ;;
    imvaro-before) echo "$IMVARO_BEFORE $in $work/imvaro-before.jpg 1600 85" ;;
    djpeg-floor) echo "djpeg -dct int -scale $floor_scale -outfile /dev/null $in" ;;
    vipsthumbnail) echo "vipsthumbnail $in -s 1600 $vips_export -o $work/vipsthumbnail.jpg[Q=85]" ;;
    imagemagick) echo "/usr/bin/convert -define jpeg:size=3200x3200 $in -auto-orient -resize 1600x1600 -quality 85 $work/imagemagick.jpg" ;;
    graphicsmagick) echo "gm convert -size 3200x3200 $in -auto-orient -resize 1600x1600 -quality 85 $work/graphicsmagick.jpg" ;;
  esac
}

# run_once TOOL IN: one run; prints "us cpu_us kb" (wall time, user + system
# time, maximum resident set).
run_once() {
  local t0 t1 kb cpu
  t0=$(date +%s%N)
  # shellcheck disable=SC2046  # the command line is split on purpose
  /usr/bin/time -v -o "$work/time.txt" $(command_for "$1" "$2") >/dev/null 2>&1 ||
    { echo "failed: $1 on $2" >&2; rm -f "$work/$1.jpg"; echo "0 0 0"; return; }
  t1=$(date +%s%N)
  kb=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
  cpu=$(awk -F: '/User time|System time/ {s += $2} END {printf "%d", s * 1000000}' "$work/time.txt")
  echo "$(( (t1 - t0) / 1000 )) $cpu $kb"
}

# reference IN SIZE: the reference at that size (cached): the whole picture
# decoded, upright, in sRGB, by a Lanczos-3 filter.
reference() {
  local in=$1 size=$2 ref
  ref="$work/ref-$(basename "$in" .jpg)-$size.png"
  if [[ ! -f $ref ]]; then
    if [[ $in == *-adobe.jpg ]]; then
      vips icc_transform "$in" "$work/srgb.png" srgb
      /usr/bin/convert "$work/srgb.png" -filter Lanczos -resize "$size!" "$ref"
    else
      /usr/bin/convert "$in" -auto-orient -filter Lanczos -resize "$size!" "$ref"
    fi
  fi
  echo "$ref"
}

# check TOOL IN: the last output's size, orientation tag, profile, PSNR and bytes.
check() {
  local out="$work/$1.jpg" size orient icc psnr
  [[ -f $out ]] || { echo "- - - - -"; return; }
  size=$(identify -format '%wx%h' "$out")
  orient=$(identify -format '%[orientation]' "$out")
  icc=$(identify -format '%[icc:description]' "$out" 2>/dev/null || true)
  case ${icc:-none} in none | *sRGB* | *srgb*) icc="sRGB(${icc:-none})" ;; *) icc="not-sRGB(${icc// /_})" ;; esac
  psnr=$(compare -metric PSNR "$out" "$(reference "$2" "$size")" null: 2>&1 || true)
  echo "$size ${orient:-none} $icc $psnr $(stat -c %s "$out")"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

command -v djpeg >/dev/null || { echo "djpeg missing: scripts/install-deps --bench" >&2; exit 1; }
# shellcheck disable=SC2206  # the list is split on purpose
tools=(imvaro vipsthumbnail ${PEERS-imagemagick graphicsmagick} djpeg-floor)
[[ -n ${IMVARO_BEFORE:-} ]] && tools+=(imvaro-before)
declare -A ours_ms
echo "vipsthumbnail evaluates on ${VIPS_CONCURRENCY:-$(nproc)} threads (VIPS_CONCURRENCY, else one per core);" \
  "Imvaro, ImageMagick and GraphicsMagick as they come; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-26s %-15s %9s %9s %8s %9s %9s %9s  %-10s %-8s %-24s %7s %8s\n' file tool wall_ms cpu_ms peak_MB \
  time/vips cpu/vips mem/vips size orient profile PSNR_dB bytes
for f in "${files[@]}"; do
  base=$(basename "$f" .jpg)
  tag6 "$f" "$work/$base-o6.jpg"
  inputs=("$f" "$work/$base-o6.jpg")
  # One Adobe RGB case: the 8 MP photo when there, else the first input.
  if [[ $base == Elephants_3840x2160 || ( ${#files[@]} -eq 1 ) ]]; then
    adobe "$f" "$work/$base-adobe.jpg"
    inputs+=("$work/$base-adobe.jpg")
  fi
  for input in "${inputs[@]}"; do
    name=$(basename "$input" .jpg)
    floor_scale=$("$ours" --scale "$input" 1600)
    # No output of an earlier input is checked as this one's.
    for tool in "${tools[@]}"; do rm -f "$work/$tool.jpg"; done
    for tool in "${tools[@]}"; do run_once "$tool" "$input" >/dev/null; done # warm-up
    declare -A times=() cpus=() mems=()
    for ((i = 0; i < runs; i++)); do
      for tool in "${tools[@]}"; do
        read -r us cpu kb < <(run_once "$tool" "$input")
        times[$tool]+="$us "
        cpus[$tool]+="$cpu "
        mems[$tool]+="$kb "
      done
    done
    declare -A ms=() cms=() mb=()
    for tool in "${tools[@]}"; do
      ms[$tool]=$(tr ' ' '\n' <<<"${times[$tool]}" | grep . | median | awk '{printf "%.1f", $1/1000}')
      cms[$tool]=$(tr ' ' '\n' <<<"${cpus[$tool]}" | grep . | median | awk '{printf "%.1f", $1/1000}')
      mb[$tool]=$(tr ' ' '\n' <<<"${mems[$tool]}" | grep . | median | awk '{printf "%.1f", $1/1024}')
    done
    for tool in "${tools[@]}"; do
      ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
      read -r size orient icc psnr bytes < <(check "$tool" "$input")
      printf '%-26s %-15s %9s %9s %8s %9s %9s %9s  %-10s %-8s %-24s %7s %8s\n' "$name" "$tool" \
        "${ms[$tool]}" "${cms[$tool]}" "${mb[$tool]}" "$(ratio "${ms[$tool]}" "${ms[vipsthumbnail]}")" \
        "$(ratio "${cms[$tool]}" "${cms[vipsthumbnail]}")" "$(ratio "${mb[$tool]}" "${mb[vipsthumbnail]}")" \
        "$size" "$orient" "$icc" "$psnr" "$bytes"
    done
    ours_ms[$name]=${ms[imvaro]}
    awk -v a="${ms[imvaro]}" -v b="${ms[djpeg-floor]}" -v n="$name" -v s="$floor_scale" \
      'BEGIN { if (b > 0) printf "%-26s imvaro / floor (djpeg -scale %s): %.2f\n", n, s, a / b }'
  done
  awk -v a="${ours_ms[$base-o6]}" -v b="${ours_ms[$base]}" -v n="$base" \
    'BEGIN { if (b > 0) printf "%-26s imvaro orientation 6 / orientation 1: %.2f\n", n, a / b }'
done
echo "time/vips, cpu/vips, mem/vips: the tool's median over vipsthumbnail's in the same run (below 1: less)"
echo "PSNR against the reference of the same size; orientation tag TopLeft, Undefined or none is upright"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The editor through 20 large files: browsing with the Down key, then Export
# All; once upright and once tagged orientation 6, whose turn must not cost
# a second full picture. Goal: browsing under 1.2 full pictures above where
# it began, export all under 3.
editor_memory="$(dirname "$ours")/imvaro_editor_memory"
if [[ -x "$editor_memory" && -z ${ONLY:-} ]]; then
  tag6 "$work/photo24mp.jpg" "$work/photo24mp-o6.jpg"
  for kind in photo24mp photo24mp-o6; do
    rm -rf "$work/twenty" "$work/exported"
    mkdir -p "$work/twenty" "$work/exported"
    for i in $(seq -w 1 20); do cp "$work/$kind.jpg" "$work/twenty/IMG_$i.jpg"; done
    echo
    echo "editor, 20 files of 6000 x 4000 ($kind):"
    "$editor_memory" "$work/twenty" "$work/exported"
  done
fi
