#!/usr/bin/env bash
# fresh-pch.sh COMPILER ARGUMENTS...: builds clang's precompiled header outside the compile
# cache, then writes beside it the checksum that ccache hashes for it instead of its bytes.
#
# clang's precompiled header names the header it was made from by its absolute path and will
# not load without that file, so one taken from the cache of a checkout since removed fails the
# build: it is made afresh in every build folder (a few seconds). Its bytes hold the checkout's
# paths, so the units compiled with it would miss the cache in any other checkout; the
# checksum (ccache's pch_external_checksum) is made of what the header is built from instead,
# with the checkout's paths left out: the compiler, the arguments and every file the compile
# read, by content. Where a file cannot be read the checksum is left out and ccache hashes the
# header's bytes.
set -euo pipefail
output=
depfile=
previous=
for argument in "$@"; do
  case $previous in
    -o) output=$argument ;;
    -MF) depfile=$argument ;;
  esac
  previous=$argument
done
sum="$output.sum"
rm -f "$sum"
"$@"
[ -n "$depfile" ] && [ -f "$depfile" ] || exit 0

# The checkout's own paths named alike in every checkout: the build folder first (it lies in
# the checkout), then the checkout, which scripts/test.sh gives as ccache's base directory.
relative() {
  sed -e "s|$PWD|@build|g" ${CCACHE_BASEDIR:+-e "s|$CCACHE_BASEDIR|@checkout|g"}
}
key_material() {
  "$1" --version || return 1
  printf '%s\n' "$@" | relative
  # Each file the depfile names after the target, with its content's hash, in the order of
  # the names as every checkout writes them.
  local file hash
  sed -e 's/\\$//' -e '1s/^[^:]*://' "$depfile" | tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort -u >"$sum.files" || return 1
  while read -r file; do
    hash=$(sha256sum <"$file") || return 1
    printf '%s %s\n' "$file" "$hash"
  done <"$sum.files" | relative | LC_ALL=C sort
}
if key_material "$@" >"$sum.part"; then
  sha256sum <"$sum.part" >"$sum"
fi
rm -f "$sum.part" "$sum.files"
