#!/bin/sh
# Compiler launcher: ccache-launcher.sh CCACHE COMPILER ARGUMENTS... runs the compile through
# ccache.
#
# A precompiled header is built with "-include X -o X.gch". ccache takes an X.gch that is
# already there for a header in use and hashes it into the key, so a rebuilt header would be
# keyed on its stale predecessor and no other checkout would find it; the stale file goes
# first. ccache caches compiles that use a precompiled header only with these sloppiness
# flags.
ccache=$1
shift
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    case $argument in *.gch | *.pch) rm -f "$argument" ;; esac
  fi
  previous=$argument
done
CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_SLOPPINESS
exec "$ccache" "$@"
