#!/usr/bin/env bash
# Times the real card printer on two full-size databases (65,535 individuals each): the
# synthetic family tree, and a varied database (names and places that rarely repeat, pointers
# past the end, long chains, damaged records).
#
# First, side by side in one run, each pair taking turns (best of seven each), the table of
# ratios for both databases: zeb printing every individual card (menu entry 3, RINs 1 to 65535,
# keys piped in, every overflow prompt answered C) to a printer file, against cat copying the
# same bytes; zeb-cards writing every card of both kinds (--output), against cat and against
# dd conv=fsync of the same bytes (zeb-cards syncs its file before it puts it in place); zeb
# with the printer on a null device, against cat. Peak resident memory of each program.
#
# Then every card of both kinds in one zeb run with its CPU time and peak memory; the start-up
# time with the full database against the demo database; the preview of all those cards as one
# PDF, with plain and with line-drawing frames; PNG images of a thousand cards drawn on one
# core and on six; the GEDCOM converter; the micro-benchmarks; zeb-cards against zeb-preview.
#
# BUILD=dir runs the programs of another build (an older one, for figures before and after).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeb-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

individuals=65535
"$build/tools/make_synthetic_database" "$work/synthetic" "$individuals" 1 | sed 's/^/synthetic: /'
"$build/tools/make_varied_database" "$work/varied" "$individuals" 1 | sed 's/^/varied:    /'
"$build/make_demo_database" "$work/demo" >/dev/null

cd "$work"
printf '' > escgen.zeb
printf '' > reset.zeb
options="WN FN P1 L32 AN O 0"
# A null device of the bench's own (the machine's /dev/null where no node can be made).
null_device=/dev/null
if mknod "$work/null" c 1 3 2>/dev/null && [ -c "$work/null" ]; then null_device=$work/null; fi

# Keys: entry 3 over every person, a C for each of `1` overflow prompts; with `2` > -1, entry 6
# over marriages 0..`3` and `2` more C; then quit.
keys() {
  printf '31\r%d\r' "$individuals"
  head -c "$1" /dev/zero | tr '\0' C
  if [ "$2" -ge 0 ]; then
    printf '61\r%d\r' "$3"
    head -c "$2" /dev/zero | tr '\0' C
  fi
  printf '0'
}
run_zeb() {  # database, keys file, printer file, command prefix...
  local db=$1 keyfile=$2 out=$3
  shift 3
  [ "$out" = "$null_device" ] || rm -f "$out"
  ZEB_LPT1=$out "$@" "$build/zeb" "<$db> $options" < "$keyfile" > /dev/null
}
now() { date +%s%N; }
wall_of() {  # seconds of /usr/bin/time's wall clock field (m:ss.cc or h:mm:ss)
  awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$1" |
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }'
}
field() { awk -F': ' -v f="$2" '$1 ~ f {print $2}' "$1"; }
# Peak resident memory (KiB) of a command.
peak_of() {
  /usr/bin/time -f '%M' -o "$work/peak.txt" "$@" > /dev/null 2>&1
  cat "$work/peak.txt"
}

# Runs the commands `$1` and `$2` (names of functions) in turn, seven times each, and prints the
# fastest wall time of each in nanoseconds: "a b".
side_by_side() {
  local a_best= b_best= s e t
  for _ in 1 2 3 4 5 6 7; do
    s=$(now); "$1"; e=$(now); t=$(( e - s ))
    if [ -z "$a_best" ] || [ "$t" -lt "$a_best" ]; then a_best=$t; fi
    s=$(now); "$2"; e=$(now); t=$(( e - s ))
    if [ -z "$b_best" ] || [ "$t" -lt "$b_best" ]; then b_best=$t; fi
  done
  echo "$a_best $b_best"
}

declare -A ratio peak size
for db in synthetic varied; do
  # An untimed run counts the prompts (each C starts a continuation card headed "  Page:")
  # and warms the file cache.
  keys 200000 -1 0 > "$work/keys.$db"
  run_zeb "$db" "$work/keys.$db" "$work/$db.prn" env
  pages=$(grep -ac '  Page:' "$work/$db.prn" || true)
  keys "$pages" -1 0 > "$work/keys.$db"
  zeb_file() { run_zeb "$db" "$work/keys.$db" "$work/$db.prn" env; }
  zeb_null() { run_zeb "$db" "$work/keys.$db" "$null_device" env; }
  cat_zeb() { rm -f "$work/copy.prn"; cat "$work/$db.prn" > "$work/copy.prn"; }
  cards_file() {
    rm -f "$work/cards.prn"
    "$build/zeb-cards" --quiet --people all --marriages all --output "$work/cards.prn" "$db"
  }
  cat_cards() { rm -f "$work/copy.prn"; cat "$work/cards.prn" > "$work/copy.prn"; }
  dd_cards() {
    rm -f "$work/copy.prn"
    dd if="$work/cards.prn" of="$work/copy.prn" bs=1M conv=fsync status=none
  }
  cards_file
  read -r a b < <(side_by_side zeb_file cat_zeb)
  ratio[zeb_cat,$db]=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')
  read -r a b < <(side_by_side cards_file cat_cards)
  ratio[cards_cat,$db]=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')
  read -r a b < <(side_by_side cards_file dd_cards)
  ratio[cards_dd,$db]=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')
  read -r a b < <(side_by_side zeb_null cat_zeb)
  ratio[null_cat,$db]=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')
  run_zeb "$db" "$work/keys.$db" "$work/$db.prn" /usr/bin/time -f '%M' -o "$work/peak.txt"
  peak[zeb,$db]=$(cat "$work/peak.txt")
  rm -f "$work/cards.prn"
  peak[cards,$db]=$(peak_of "$build/zeb-cards" --quiet --people all --marriages all \
    --output "$work/cards.prn" "$db")
  size[zeb,$db]=$(stat -c %s "$work/$db.prn")
  size[cards,$db]=$(stat -c %s "$work/cards.prn")
  rm -f "$work/copy.prn" "$work/cards.prn"
done
mib() { awk -v b="$1" 'BEGIN {printf "%.1f", b / 1048576}'; }
echo
echo "side by side, best of seven each (every individual card for zeb, every card of both kinds"
echo "for zeb-cards; the references copy the same bytes):"
printf '  %-50s %10s %10s\n' "" synthetic varied
printf '  %-50s %10s %10s\n' "zeb / cat of its output" "${ratio[zeb_cat,synthetic]}" \
  "${ratio[zeb_cat,varied]}"
printf '  %-50s %10s %10s\n' "zeb-cards --output / cat" "${ratio[cards_cat,synthetic]}" \
  "${ratio[cards_cat,varied]}"
printf '  %-50s %10s %10s\n' "zeb-cards --output / dd conv=fsync" "${ratio[cards_dd,synthetic]}" \
  "${ratio[cards_dd,varied]}"
printf '  %-50s %10s %10s\n' "zeb with the printer on a null device / cat" \
  "${ratio[null_cat,synthetic]}" "${ratio[null_cat,varied]}"
printf '  %-50s %10s %10s\n' "zeb: MiB written / peak MiB" \
  "$(mib "${size[zeb,synthetic]}") / $(mib $(( ${peak[zeb,synthetic]} * 1024 )))" \
  "$(mib "${size[zeb,varied]}") / $(mib $(( ${peak[zeb,varied]} * 1024 )))"
printf '  %-50s %10s %10s\n' "zeb-cards: MiB written / peak MiB" \
  "$(mib "${size[cards,synthetic]}") / $(mib $(( ${peak[cards,synthetic]} * 1024 )))" \
  "$(mib "${size[cards,varied]}") / $(mib $(( ${peak[cards,varied]} * 1024 )))"
peak_kib=$(( ${peak[zeb,synthetic]} > ${peak[zeb,varied]} ? ${peak[zeb,synthetic]} : ${peak[zeb,varied]} ))

# Every card of both kinds of the synthetic database in one run.
marriages=$(( $(stat -c %s "$work/synthetic/marr2.dat") / 28 - 1 ))
keys 200000 200000 "$marriages" > "$work/keys.all"
run_zeb synthetic "$work/keys.all" "$work/all.prn" env
people_pages=$(head -c "$(grep -bo 'MARRIAGE CARD:' "$work/all.prn" | head -n 1 | cut -d: -f1)" \
  "$work/all.prn" | grep -ac '  Page:' || true)
marriage_pages=$(( $(grep -ac '  Page:' "$work/all.prn") - people_pages ))
keys "$people_pages" "$marriage_pages" "$marriages" > "$work/keys.all"
run_zeb synthetic "$work/keys.all" "$work/all.prn" /usr/bin/time -v -o "$work/time.all"
wall=$(wall_of "$work/time.all")
user=$(field "$work/time.all" "User time")
sys=$(field "$work/time.all" "System time")
rss=$(field "$work/time.all" "Maximum resident set size")
[ "$rss" -gt "$peak_kib" ] && peak_kib=$rss
bytes=$(stat -c %s "$work/all.prn")
cards=$(( individuals + marriages ))

# Start-up to the first menu and straight out again, side by side: the two databases take
# turns, 40 runs each, and the fastest run of each counts (the least disturbed by the machine).
startup_once() {
  local data=$1 s e
  rm -f "$work/startup.prn"
  s=$(now)
  ZEB_LPT1="$work/startup.prn" "$build/zeb" "<$data> WN" <<< '0' > /dev/null
  e=$(now)
  echo $(( e - s ))
}
best_demo= best_full=
for _ in $(seq 40); do
  t=$(startup_once demo)
  if [ -z "$best_demo" ] || [ "$t" -lt "$best_demo" ]; then best_demo=$t; fi
  t=$(startup_once synthetic)
  if [ -z "$best_full" ] || [ "$t" -lt "$best_full" ]; then best_full=$t; fi
done

echo
awk -v wall="$wall" -v user="$user" -v sys="$sys" -v rss="$rss" -v bytes="$bytes" \
    -v cards="$cards" -v sd="$best_demo" -v sf="$best_full" -v peak="$peak_kib" 'BEGIN {
  printf "synthetic, every card of both kinds: %d cards\n", cards
  printf "wall seconds:         %.2f\n", wall
  printf "CPU seconds:          %.2f (user %.2f, system %.2f)\n", user + sys, user, sys
  printf "cards per second:     %.0f\n", cards / (wall > 0 ? wall : 0.01)
  printf "bytes written:        %d (%.1f MiB)\n", bytes, bytes / 1048576
  printf "peak resident memory: %.1f MiB (largest of all runs: %.1f MiB)\n", rss / 1024, peak / 1024
  printf "start-up, demo:       %.2f ms\n", sd / 1e6
  printf "start-up, full size:  %.2f ms; ratio full / demo: %.2f\n", sf / 1e6, sf / sd
}'

# The preview of the whole database: the printer file of every card, printed again with the
# Epson set-up codes (condensed print, 8 lines per inch) and the reset, with plain frames and
# with line-drawing frames (GN), each drawn as one PDF by zeb-preview. Time and peak memory of
# each, and the ratio of the two.
printf '\033\017\0330' > escgen.zeb
printf '\033@' > reset.zeb
preview_run() {
  local style=$1
  rm -f "$work/cards.prn"
  ZEB_LPT1="$work/cards.prn" "$build/zeb" "<synthetic> $options $style" < "$work/keys.all" \
    > /dev/null
  mv "$work/cards.prn" "$work/preview-$style.prn"
  /usr/bin/time -v -o "$work/preview-time-$style.txt" \
    "$build/zeb-preview" --pdf "$work/preview-$style.pdf" "$work/preview-$style.prn" \
    > "$work/preview-out-$style.txt"
  local pages
  pages=$(grep -o '[0-9]* cards*$' "$work/preview-out-$style.txt" | cut -d' ' -f1)
  awk -F': ' -v style="$style" -v pages="$pages" -v bytes="$(stat -c %s "$work/preview-$style.pdf")" '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = 0; for (i = 1; i <= n; i++) wall = wall * 60 + t[i] }
    /User time/ { user = $2 }
    /System time/ { sys = $2 }
    /Maximum resident set size/ { rss = $2 }
    END { printf "%s %.2f %.2f %.1f %.1f %d\n", style, wall, user + sys, rss / 1024, bytes / 1048576, pages }
  ' "$work/preview-time-$style.txt"
  rm -f "$work/preview-$style.prn" "$work/preview-$style.pdf"
}
{ preview_run FN; preview_run GN; } > "$work/preview.txt"
echo
awk 'BEGIN {
    printf "preview of every card as one PDF (zeb-preview --pdf):\n"
    printf "  %-20s %8s %8s %8s %10s %9s\n", "frames", "wall s", "CPU s", "cards/s", "peak MiB", "PDF MiB"
  }
  {
    name = $1 == "GN" ? "line drawing (GN)" : "plain"
    printf "  %-20s %8.2f %8.2f %8.0f %10.1f %9.1f\n", name, $2, $3, $6 / ($2 > 0 ? $2 : 0.01), $4, $5
    pages = $6
    wall[$1] = $2; rss[$1] = $4
  }
  END {
    printf "  pages:               %d each\n", pages
    printf "  ratio GN / plain:    time %.2f, peak memory %.2f\n", wall["GN"] / wall["FN"], rss["GN"] / rss["FN"]
  }' "$work/preview.txt"

# PNG images of the first thousand individual cards of the synthetic database (with the Epson
# codes), drawn by zeb-preview on one core and on six (taskset), each image a file of its own:
# cards per second, peak memory, and how the rate grows with the cores.
cpus=()
for part in $(taskset -pc $$ | sed 's/.*: //' | tr ',' ' '); do
  if [[ $part == *-* ]]; then cpus+=($(seq "${part%-*}" "${part#*-}")); else cpus+=("$part"); fi
done
png_cores=$(( ${#cpus[@]} < 6 ? ${#cpus[@]} : 6 ))
"$build/zeb-cards" --quiet --people 1-1000 --setup escgen.zeb --reset reset.zeb \
  --output "$work/png.prn" synthetic
png_run() {  # cores: "wall_seconds peak_kib cards"
  local list
  list=$(IFS=,; echo "${cpus[*]:0:$1}")
  mkdir -p "$work/png"
  rm -f "$work/png/"*
  /usr/bin/time -f '%e %M' -o "$work/png-time.txt" taskset -c "$list" \
    "$build/zeb-preview" --png "$work/png/card" "$work/png.prn" > /dev/null
  echo "$(cat "$work/png-time.txt") $(find "$work/png" -name 'card-*.png' | wc -l)"
}
read -r png1_s png1_kib png1_cards < <(png_run 1)
read -r pngn_s pngn_kib pngn_cards < <(png_run "$png_cores")
rm -rf "$work/png" "$work/png.prn"
echo
awk -v s1="$png1_s" -v k1="$png1_kib" -v c1="$png1_cards" -v sn="$pngn_s" -v kn="$pngn_kib" \
    -v cn="$pngn_cards" -v n="$png_cores" 'BEGIN {
  r1 = c1 / (s1 > 0 ? s1 : 0.01); rn = cn / (sn > 0 ? sn : 0.01)
  printf "PNG images (zeb-preview --png), %d cards:\n", c1
  printf "  1 core:   %7.0f cards/s, peak %.1f MiB\n", r1, k1 / 1024
  printf "  %d cores:  %7.0f cards/s, peak %.1f MiB; ratio %d cores / 1 core: %.2f\n", n, rn, kn / 1024, n, rn / r1
}'

# The GEDCOM converter on the same database: export, then import of that file, each timed
# with its peak memory, side by side with the size of the GEDCOM file.
gedcom_run() {
  /usr/bin/time -v -o "$work/gedcom_time.txt" "$build/paf-gedcom" "$@" > /dev/null
  awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0;
                for (i = 1; i <= n; i++) s = s * 60 + p[i]; w = s}
              /Maximum resident set size/ {r = $2}
              END {printf "%.2f %.1f\n", w, r / 1024}' "$work/gedcom_time.txt"
}
read -r export_s export_mib < <(gedcom_run export "$work/synthetic" "$work/full.ged")
read -r import_s import_mib < <(gedcom_run import "$work/full.ged" "$work/imported")
gedcom_mib=$(awk -v b="$(stat -c %s "$work/full.ged")" 'BEGIN {printf "%.1f", b / 1048576}')
echo
printf 'GEDCOM file:          %s MiB (%d individuals)\n' "$gedcom_mib" "$individuals"
printf 'paf-gedcom export:    %s s, peak %s MiB\n' "$export_s" "$export_mib"
printf 'paf-gedcom import:    %s s, peak %s MiB; ratio peak / file size: %s\n' "$import_s" \
  "$import_mib" "$(awk -v m="$import_mib" -v f="$gedcom_mib" 'BEGIN {printf "%.2f", m / f}')"

# The micro-benchmarks of the card texts (each cycling through the people of the varied
# database), of the card pipeline by the number of its layout workers (every card of the
# varied database), and of the preview (1,000 cards). A build without one leaves it out.
micro() {  # benchmark program, its arguments...
  [ -x "$1" ] || return 0
  echo
  "$@" 2>/dev/null | grep -E '^(BM_|Benchmark|-)'
}
micro "$build/tests/card_texts/texts_benchmark" --benchmark_min_time=0.2
micro "$build/tests/card_printer/pipeline_benchmark" --benchmark_min_time=0.5
micro "$build/tests/card_preview/preview_benchmark"

# zeb-cards on the same database, side by side with cat and zeb-preview.
echo
bash "$top/tools/bench_zeb_cards.sh"
