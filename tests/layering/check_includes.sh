#!/bin/sh
# Every include of a room's sources goes to the room itself or to a room above it in the order
# of the house; no room of the product includes tools/ or tests/ (which may include anything);
# the rooms of the terminal programs zeb and escgen are included by no other room (zeb-cards
# prints the cards without zeb's menu, dialogue and screens).
# Run at the top of the repository (or give its directory): prints each include that goes the
# wrong way, and each source that stands in no room, and fails.
set -eu
cd "${1:-.}"

rooms="dos basic platform paf card_texts card_printer zeb escape_codes card_preview paf_convert
       card_batch"

programs="zeb escape_codes"

rank() {
  i=0
  for room in $rooms; do
    i=$((i + 1))
    if [ "$room" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo 0
}

is_program() {
  case " $programs " in
    *" $1 "*) return 0 ;;
  esac
  return 1
}

faults=0
for room in $rooms; do
  own=$(rank "$room")
  for file in $(git ls-files "$room/*.cc" "$room/*.h"); do
    # The quoted includes, as "room/name.h".
    for target in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
      to=${target%%/*}
      [ "$to" = "$target" ] && continue  # no room named
      case "$to" in
        tools | tests)
          echo "$file includes $target: a room of the product never includes $to/"
          faults=$((faults + 1))
          continue
          ;;
      esac
      other=$(rank "$to")
      if [ "$other" -eq 0 ]; then
        echo "$file includes $target: $to/ is no room of the house"
        faults=$((faults + 1))
      elif [ "$other" -gt "$own" ]; then
        echo "$file includes $target: $to/ comes after $room/"
        faults=$((faults + 1))
      elif [ "$to" != "$room" ] && is_program "$to"; then
        echo "$file includes $target: $to/ is a program of its own"
        faults=$((faults + 1))
      fi
    done
  done
done
# A source outside the rooms, tools/ and tests/ would go unchecked: a room not in the list.
for file in $(git ls-files '*.cc' '*.h'); do
  top=${file%%/*}
  case "$top" in
    tools | tests) continue ;;
  esac
  if [ "$top" = "$file" ] || [ "$(rank "$top")" -eq 0 ]; then
    echo "$file is in no room of the house"
    faults=$((faults + 1))
  fi
done
[ "$faults" -eq 0 ]
