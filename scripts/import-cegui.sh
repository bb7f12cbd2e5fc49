#!/usr/bin/env bash
# Imports the GUI library's source (Debian's source package cegui-mk2, the version of the
# binary packages the program was first built on) into third_party/cegui/, once.
#
#   scripts/import-cegui.sh [--orig-only]
#
# The download addresses come from apt through a private source list (the machine's own lists
# carry no source entries); each file is fetched with curl and checked against the SHA256 of
# the package's .dsc, whose own sum apt's signed index gives. Debian's patch series is applied
# when the Debian tarball can be fetched. When it cannot, the import stops, unless --orig-only
# says to import the upstream tarball alone (the import commit then says so).
#
# Only what the build compiles is kept: the base library with its widgets and looks, the core
# window renderer set, the Null renderer, the Expat parser module, and the licence.
set -euo pipefail

package=cegui-mk2
version=0.8.7+git20220615-3
orig_sha256=f5136949bdc8b38ed6b0c5531f3b059d2cbbb0b720f73e829b0d2cb26f8a09ee

orig_only=0
case "${1:-}" in
  "") ;;
  --orig-only) orig_only=1 ;;
  *) echo "usage: $0 [--orig-only]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
dest=$root/third_party/cegui
if [ -e "$dest" ]; then
  echo "$dest exists: the library is imported once; later changes are commits on top" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A private apt state: one deb-src line, its own lists and cache.
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
echo "deb-src http://deb.debian.org/debian bookworm main" > "$work/apt/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
apt-get "${apt_opts[@]}" update >/dev/null
# Lines: 'URI' file size SHA256:sum
apt-get "${apt_opts[@]}" source --print-uris "$package=$version" | grep "^'" > "$work/uris"

fetch() { # fetch <file> -> 0 when fetched and its sum matches <sum>
  local file=$1 sum=$2 uri
  uri=$(awk -v f="$file" '$2 == f { gsub("'\''", "", $1); print $1 }' "$work/uris")
  [ -n "$uri" ] || { echo "apt gives no address for $file" >&2; return 1; }
  if ! curl -fsS -o "$work/$file" "$uri"; then
    echo "could not fetch $uri" >&2
    return 1
  fi
  echo "$sum  $work/$file" | sha256sum -c --quiet - || { echo "$file: checksum mismatch" >&2; exit 1; }
}

dsc=${package}_${version}.dsc
dsc_sum=$(awk -v f="$dsc" '$2 == f { sub("SHA256:", "", $4); print $4 }' "$work/uris")
fetch "$dsc" "$dsc_sum"
dsc_entry() { # the .dsc's SHA256 of a file whose name ends in <suffix>
  awk -v s="$1" '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
                 on && $3 ~ s"$" { print $1, $3 }' "$work/$dsc"
}
read -r orig_sum orig_file < <(dsc_entry '\.orig\.tar\.xz')
read -r debian_sum debian_file < <(dsc_entry '\.debian\.tar\.xz')
if [ "$orig_sum" != "$orig_sha256" ]; then
  echo "the .dsc names orig tarball $orig_sum, expected $orig_sha256" >&2
  exit 1
fi
fetch "$orig_file" "$orig_sum" || exit 1

have_patches=1
fetch "$debian_file" "$debian_sum" || have_patches=0
if [ "$have_patches" = 0 ] && [ "$orig_only" = 0 ]; then
  echo "Debian's patch series ($debian_file) is unavailable; rerun with --orig-only to import" >&2
  echo "the upstream tarball alone, and say so in the import commit." >&2
  exit 1
fi

mkdir "$work/src"
tar -xJf "$work/$orig_file" -C "$work/src" --strip-components=1
if [ "$have_patches" = 1 ]; then
  tar -xJf "$work/$debian_file" -C "$work/src"
  if [ -f "$work/src/debian/patches/series" ]; then
    grep -v '^\s*#' "$work/src/debian/patches/series" | while read -r patch _; do
      [ -n "$patch" ] && patch -d "$work/src" -p1 --quiet < "$work/src/debian/patches/$patch"
    done
  fi
fi

keep=(
  COPYING
  README.md
  cegui/include/CEGUI/*.h
  cegui/include/CEGUI/*.h.in
  cegui/include/CEGUI/widgets
  cegui/include/CEGUI/falagard
  cegui/include/CEGUI/WindowRendererSets/Core
  cegui/include/CEGUI/RendererModules/Null
  cegui/include/CEGUI/XMLParserModules/Expat
  cegui/src/*.cpp
  cegui/src/widgets
  cegui/src/falagard
  cegui/src/WindowRendererSets/Core
  cegui/src/RendererModules/Null
  cegui/src/XMLParserModules/Expat
)
mkdir -p "$dest"
(cd "$work/src" && cp --parents -r ${keep[*]} "$dest/")
# Upstream's own build files are not used: the project's CMake builds the library.
find "$dest" -name CMakeLists.txt -delete
if [ "$have_patches" = 1 ]; then
  echo "imported $package $version with Debian's patch series into $dest"
else
  echo "imported $package $version from the orig tarball alone (Debian's patch series was unavailable) into $dest"
fi
