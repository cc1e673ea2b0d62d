#!/bin/sh
# Runs a fuzz regression binary with a temporary directory of its own and fails when the
# binary leaves anything in it (its scratch directory must go when it ends).
# Usage: scratch_dir_removed.sh BINARY CORPUS
tmp=$(mktemp -d) || exit 1
TMPDIR=$tmp "$1" "$2" > /dev/null
status=$?
left=$(ls -A "$tmp")
rm -rf "$tmp"
if [ -n "$left" ]; then
  echo "left behind in the temporary directory: $left"
  exit 1
fi
exit $status
