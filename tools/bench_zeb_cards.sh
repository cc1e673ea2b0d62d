#!/usr/bin/env bash
# Times build/zeb-cards on the synthetic full-size database (65,535 individuals and their
# marriages), side by side with its references: the raw printer stream against cat copying
# that stream, and a PDF of every card against zeb-preview drawing the same stream.
# Prints wall seconds and peak resident memory of each run, and the ratios.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeb-cards-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/tools/make_synthetic_database" full 65535 1 > /dev/null

# Wall seconds and peak memory (KiB) of a command: "seconds kib".
timed() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" > /dev/null 2>&1
  cat "$work/time.txt"
}
best_cat() {
  local best= t s e
  for _ in 1 2 3; do
    s=$(date +%s%N); cat "$1" > "$work/copy"; e=$(date +%s%N)
    t=$(( e - s ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  rm -f "$work/copy"
  echo "$best"
}

timed "$build/zeb-cards" --people all --marriages all --output all.prn full > /dev/null
read -r raw_s raw_kib < <(timed "$build/zeb-cards" --force --people all --marriages all \
  --output all.prn full)
cat_ns=$(best_cat all.prn)
read -r pdf_s pdf_kib < <(timed "$build/zeb-cards" --people all --marriages all --pdf part.pdf \
  --output part.prn full)
read -r prev_s prev_kib < <(timed "$build/zeb-preview" --pdf preview.pdf part.prn)

awk -v raw="$raw_s" -v rawk="$raw_kib" -v cat_ns="$cat_ns" -v bytes="$(stat -c %s all.prn)" \
    -v pdf="$pdf_s" -v pdfk="$pdf_kib" -v prev="$prev_s" -v prevk="$prev_kib" 'BEGIN {
  printf "zeb-cards, whole database to a file: %.2f s, %.1f MiB peak, %.1f MiB written\n", raw, rawk / 1024, bytes / 1048576
  printf "cat of that file:                    %.3f s; ratio zeb-cards / cat: %.2f\n", cat_ns / 1e9, raw / (cat_ns / 1e9)
  printf "zeb-cards, whole database to PDF:    %.2f s, %.1f MiB peak\n", pdf, pdfk / 1024
  printf "zeb-preview, the same stream to PDF: %.2f s, %.1f MiB peak; ratio: %.2f\n", prev, prevk / 1024, pdf / (prev > 0 ? prev : 0.01)
}'
