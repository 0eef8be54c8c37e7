#!/usr/bin/env bash
# The many-files case: the batch window's run over 96 files, one file at a
# time, against vipsthumbnail in one process on the same files, in one run
# of bench_batch (fit the longer side to 1600 px, JPEG quality 85). Prints
# files/s with CPU seconds beside wall time, checks every output (there,
# 1600 px on its long side), the ratio, the machine's load and vips's
# thread count.
#   bench/compare_batch.sh [JPEG ...]
# Inputs: the large photos of the mate-backgrounds package when installed
# (scripts/install-deps --bench) and the JPEGs given, cycled through 96
# files; without any, bench_batch's own photo-like 12, 16 and 24 MP files.
# Run `make bench` first (it builds build/bench/bench/bench_batch).
# FILES (default 96) sets the number of files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bench="${IMVARO_BENCH_BATCH:-$top/build/bench/bench/bench_batch}"
[[ -x "$bench" ]] || { echo "build $bench first: make bench" >&2; exit 1; }

sources=()
for f in /usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg \
  /usr/share/backgrounds/mate/abstract/Elephants_3840x2160.jpg; do
  [[ -f "$f" ]] && sources+=("$f")
done
sources+=("$@")
joined=$(IFS=:; echo "${sources[*]:-}")

echo "many files: ${FILES:-96} files from ${#sources[@]} source(s)${sources:+: ${sources[*]}}"
IMVARO_BATCH_FILES="${FILES:-96}" IMVARO_BATCH_SOURCES="$joined" \
  "$bench" --benchmark_filter='WholeFolder' --benchmark_counters_tabular=true
