#!/bin/sh
# The layering check on a small tree of its own: includes up the order pass, an include of a
# later room, of tools/ or tests/, of a program's room from another room, and a source in no
# room are each reported, and fail it.
set -eu
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
git init -q .
mkdir -p dos card_printer zeb card_batch tools tests/zeb
printf '#include "dos/screen.h"\n#include <vector>\n' > card_printer/good.h
printf '#include "card_printer/good.h"\n#include "dos/screen.h"\n' > zeb/good.cc
printf '#include "zeb/good.h"\n' > tools/any.cc
printf '#include "tools/any.h"\n#include "zeb/good.h"\n' > tests/zeb/any.cc
git add -A
sh "$check" . || { echo "a sound tree fails the check"; exit 1; }

printf '#include "zeb/good.h"\n' > card_printer/up.cc
printf '  #  include "tests/support/x.h"\n' > zeb/test_use.h
printf '#include "tools/demo.h"\n' > dos/tool_use.h
printf '#include "dos/screen.h"\n' > loose.cc
printf '#include "card_printer/good.h"\n#include "zeb/console_prompts.h"\n' > card_batch/a.cc
mkdir -p newroom && printf '\n' > newroom/a.h
git add -A
if out=$(sh "$check" .); then
  echo "a tree with wrong includes passes the check"
  exit 1
fi
for expected in "card_printer/up.cc includes zeb/good.h: zeb/ comes after card_printer/" \
                "zeb/test_use.h includes tests/support/x.h: a room of the product never includes tests/" \
                "dos/tool_use.h includes tools/demo.h: a room of the product never includes tools/" \
                "card_batch/a.cc includes zeb/console_prompts.h: zeb/ is a program of its own" \
                "loose.cc is in no room of the house" \
                "newroom/a.h is in no room of the house"; do
  case "$out" in
    *"$expected"*) ;;
    *) echo "not reported: $expected"; echo "$out"; exit 1 ;;
  esac
done
