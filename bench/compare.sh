#!/usr/bin/env bash
# Times one conversion (fit the longer side to 1600 px, JPEG quality 85) with
# Imvaro's pipeline and with vipsthumbnail, ImageMagick and GraphicsMagick on
# the same files, and prints each tool's median time and its ratio to ours.
#   bench/compare.sh [JPEG ...]     (with no files, makes a 24 MP test photo)
# Run `make bench` first (it builds build/bench/bench/imvaro_convert and
# installs the other tools).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ours="${IMVARO_CONVERT:-$top/build/bench/bench/imvaro_convert}"
[[ -x "$ours" ]] || { echo "build $ours first: make bench" >&2; exit 1; }
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files=("$@")
if [[ ${#files[@]} -eq 0 ]]; then
  # A 6000 x 4000 photo-like picture: smooth gradients with noise, so the
  # encoder and the filters see realistic detail.
  /usr/bin/convert -size 6000x4000 gradient:'#203060-#e0a040' \
    \( -size 6000x4000 xc: +noise Gaussian -colorspace Gray \) \
    -compose overlay -composite -quality 90 "$work/photo24mp.jpg"
  files=("$work/photo24mp.jpg")
fi

# median_ms CMD... : runs the command $runs times, prints the median in ms.
median_ms() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo 0; return; }
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f\n", a[int((NR+1)/2)]/1000}'
}

printf '%-28s %-16s %10s %8s\n' file tool median_ms ratio
for f in "${files[@]}"; do
  base=$(basename "$f")
  ref=$(median_ms "$ours" "$f" "$work/ours.jpg" 1600 85)
  printf '%-28s %-16s %10s %8s\n' "$base" imvaro "$ref" 1.00
  declare -A tools=(
    [vipsthumbnail]="vipsthumbnail $f -s 1600 -o $work/vips.jpg[Q=85]"
    [imagemagick]="/usr/bin/convert $f -auto-orient -resize 1600x1600 -quality 85 $work/im.jpg"
    [graphicsmagick]="gm convert $f -auto-orient -resize 1600x1600 -quality 85 $work/gm.jpg"
  )
  for name in vipsthumbnail imagemagick graphicsmagick; do
    # shellcheck disable=SC2086  # the command lines above are split on purpose
    t=$(median_ms ${tools[$name]})
    ratio=$(awk -v a="$t" -v b="$ref" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-28s %-16s %10s %8s\n' "$base" "$name" "$t" "$ratio"
  done
done
echo "ratio = the tool's median time / Imvaro's (above 1: Imvaro is faster)"
