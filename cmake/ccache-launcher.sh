#!/bin/sh
# Compiler launcher: ccache-launcher.sh CCACHE COMPILER ARGUMENTS... runs the compile through
# ccache.
#
# A precompiled header is built with "-include X -o X.gch". ccache takes an X.gch that is
# already there for a header in use and hashes it into the key, so a rebuilt header would be
# keyed on its stale predecessor and no other checkout would find it; the stale file goes
# first. ccache caches compiles that use a precompiled header only with the two sloppiness
# flags below. It keeps its check of headers changed since the compile began: without it, a
# header edited while a compile that reads it runs (a merge or an editor during a build) files
# the object of the old header under the new header's hash, and every checkout that shares
# the cache then links that stale object.
#
# Every compile hashes the files it includes, among them a precompiled header of 70 to 130 MB:
# reading that was most of a cache hit's time (0.2 s instead of 0.02 s). The inode cache keeps
# each file's hash by device, inode, size and times, so an unchanged header is hashed once.
#
# clang's precompiled header (.pch) is made outside the cache (fresh-pch.sh says why), with a
# checksum beside it that ccache hashes in its place. clang is handed it behind -Xclang, where
# ccache leaves absolute paths alone; those below the build folder (the working directory of
# Ninja's compiles) are made relative here, so the units compiled with it hit the cache from
# another checkout too.
ccache=$1
shift
count=$#
fresh_pch=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    case $argument in
      *.gch) rm -f "$argument" ;;
      *.pch) fresh_pch=yes ;;
    esac
  elif [ "$previous" = "-Xclang" ]; then
    case $argument in "$PWD"/*) argument=${argument#"$PWD"/} ;; esac
  fi
  previous=$argument
  set -- "$@" "$argument"
done
shift "$count"
if [ -n "$fresh_pch" ]; then
  exec "$(dirname "$0")/fresh-pch.sh" "$@"
fi
CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_SLOPPINESS
CCACHE_INODECACHE=true
export CCACHE_INODECACHE
CCACHE_PCH_EXTSUM=true
export CCACHE_PCH_EXTSUM
exec "$ccache" "$@"
