#!/usr/bin/env bash
# Sets up a demo of the card printer in build/demo and runs it: an invented family, imported
# from a GEDCOM file into PAF data files, printer codes for compressed print at 8 lines per
# inch written by escgen, and the printer LPT1 written to build/demo/LPT1.PRN. When zeb ends,
# the cards printed are rendered as build/demo/cards.pdf (a page a card) and
# build/demo/sheets.pdf (two cards a Letter sheet, with cut marks), and, where poppler's
# pdftoppm is installed, the first sheet as build/demo/letter-sheet.png (the README's picture).
# Run from the repository top after the build (make demo).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${ZEB_BUILD_DIR:-$top/build}"  # another build directory may be named
demo="$build/demo"

for program in zeb escgen paf-gedcom zeb-preview; do
  if [ ! -x "$build/$program" ]; then
    echo "demo: $build/$program is missing; build first (make build)" >&2
    exit 1
  fi
done

mkdir -p "$demo"
"$build/paf-gedcom" import "$top/tools/demo/demo_family.ged" "$demo/data" --force

# Setup: ESC SI (compressed print), ESC 0 (8 lines per inch). Reset: ESC @. Typed into escgen
# as a user would.
(cd "$demo" && printf '27 15 27 48\r27 64\r' | "$build/escgen" > /dev/null)
echo "Printer codes for an Epson written by escgen (27 15 27 48, then 27 64) in $demo."
echo "Run escgen the same way where you print your own data: without ESCGEN.ZEB the cards"
echo "come out too wide for the card."

printer="$demo/LPT1.PRN"
rm -f "$printer"
export ZEB_LPT1="$printer"

options='<data> WN FN GN P1 L32 AN O 0'
cd "$demo"
if [ -t 0 ] && [ -t 1 ]; then
  echo "Starting: zeb \"$options\" in $demo"
  echo "Try 1 (RIN 1 or 5), 4 (MRIN 4 has fourteen children), 7, 8, 9; 0 quits."
  echo "Press Enter to start."
  read -r _
  status=0
  ../zeb "$options" || status=$?
else
  # No terminal: a fixed session. The individual cards of RIN 1 and 5, every marriage card
  # (MRIN 4 needs continuation cards, so C answers the overflow prompts), then quit.
  status=0
  printf '11\rCCCC15\rCCCC61\r9\rCCCCCCCCCCCC0' |
    ../zeb "$options" > "$demo/screen.log" || status=$?
  echo "Screen output of the session: $demo/screen.log"
fi

echo
if [ -f "$printer" ]; then
  echo "The printer output is in $printer ($(wc -c < "$printer") bytes)."
  if "$build/zeb-preview" --pdf "$demo/cards.pdf" "$printer"; then
    echo "A preview of the cards printed is in $demo/cards.pdf."
  fi
  if "$build/zeb-preview" --paper letter --pdf "$demo/sheets.pdf" "$printer"; then
    echo "The same cards two a Letter sheet, to cut along the marks: $demo/sheets.pdf."
    if command -v pdftoppm > /dev/null; then
      pdftoppm -gray -r 75 -f 1 -l 1 -png -singlefile "$demo/sheets.pdf" "$demo/letter-sheet"
      echo "Its first sheet as an image: $demo/letter-sheet.png."
    fi
  fi
else
  echo "Nothing was printed; the printer file $printer was not written."
fi
exit "$status"
