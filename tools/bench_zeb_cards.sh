#!/usr/bin/env bash
# Times build/zeb-cards on the synthetic full-size database (65,535 individuals and their
# marriages), side by side with its references: the raw printer stream against cat copying
# that stream, and a PDF of every card against zeb-preview drawing the same stream; then the
# PDF of every card on card pages (--paper card) against two cards a Letter sheet (--paper
# letter). Prints wall seconds and peak resident memory of each run, and the ratios.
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
# Line-drawing frames (GN) for both, so that the PDF and the stream are drawn in one printing.
read -r pdf_s pdf_kib < <(timed "$build/zeb-cards" --people all --marriages all --options GN \
  --pdf part.pdf --output part.prn full)
read -r prev_s prev_kib < <(timed "$build/zeb-preview" --pdf preview.pdf part.prn)
rm -f part.pdf preview.pdf
read -r card_s card_kib < <(timed "$build/zeb-cards" --people all --marriages all \
  --paper card --pdf card.pdf full)
card_mib=$(awk -v b="$(stat -c %s card.pdf)" 'BEGIN {printf "%.1f", b / 1048576}')
card_pages=$(pdfinfo card.pdf 2>/dev/null | awk '/^Pages:/ {print $2}' || true)
rm -f card.pdf
read -r letter_s letter_kib < <(timed "$build/zeb-cards" --people all --marriages all \
  --paper letter --pdf letter.pdf full)
letter_mib=$(awk -v b="$(stat -c %s letter.pdf)" 'BEGIN {printf "%.1f", b / 1048576}')
letter_pages=$(pdfinfo letter.pdf 2>/dev/null | awk '/^Pages:/ {print $2}' || true)
rm -f letter.pdf

awk -v raw="$raw_s" -v rawk="$raw_kib" -v cat_ns="$cat_ns" -v bytes="$(stat -c %s all.prn)" \
    -v pdf="$pdf_s" -v pdfk="$pdf_kib" -v prev="$prev_s" -v prevk="$prev_kib" 'BEGIN {
  printf "zeb-cards, whole database to a file: %.2f s, %.1f MiB peak, %.1f MiB written\n", raw, rawk / 1024, bytes / 1048576
  printf "cat of that file:                    %.3f s; ratio zeb-cards / cat: %.2f\n", cat_ns / 1e9, raw / (cat_ns / 1e9)
  printf "zeb-cards, whole database to PDF:    %.2f s, %.1f MiB peak\n", pdf, pdfk / 1024
  printf "zeb-preview, the same stream to PDF: %.2f s, %.1f MiB peak; ratio: %.2f\n", prev, prevk / 1024, pdf / (prev > 0 ? prev : 0.01)
}'
awk -v cs="$card_s" -v ck="$card_kib" -v cm="$card_mib" -v cp="${card_pages:-?}" \
    -v ls="$letter_s" -v lk="$letter_kib" -v lm="$letter_mib" -v lp="${letter_pages:-?}" 'BEGIN {
  printf "\nzeb-cards, whole database to PDF, by paper:\n"
  printf "  %-20s %8s %10s %9s %8s\n", "paper", "wall s", "peak MiB", "PDF MiB", "pages"
  printf "  %-20s %8.2f %10.1f %9s %8s\n", "card (margin)", cs, ck / 1024, cm, cp
  printf "  %-20s %8.2f %10.1f %9s %8s\n", "letter (2 a sheet)", ls, lk / 1024, lm, lp
  printf "  ratio letter / card: time %.2f, peak memory %.2f\n", ls / (cs > 0 ? cs : 0.01), lk / ck
}'
