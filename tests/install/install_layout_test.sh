#!/bin/sh
# Installs the build given as $1 into a scratch prefix, stripped as `make install` does, and
# checks what landed there.
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zeb-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --strip --prefix "$prefix" > /dev/null

status=0
fail() { echo "install_layout: $*" >&2; status=1; }
has_debug_info() { readelf -S "$1" | grep -q '\.debug_info'; }

for program in zeb escgen zeb-preview paf-gedcom zeb-cards; do
  installed="$prefix/bin/$program"
  [ -x "$installed" ] || { fail "$program is not installed"; continue; }
  if has_debug_info "$installed"; then fail "$installed is not stripped"; fi
  "$installed" --help > /dev/null || fail "$installed --help fails"
done
if ! has_debug_info "$build/zeb"; then fail "$build/zeb lost its debug information"; fi
for file in share/doc/zeb/ZEB.DOC share/doc/zeb/LICENSE share/doc/zeb/examples/demo_family.ged \
            share/man/man1/zeb.1 share/man/man1/paf-gedcom.1 share/man/man1/zeb-cards.1; do
  [ -s "$prefix/$file" ] || fail "$file is missing"
done
exit $status
