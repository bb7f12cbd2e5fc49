#!/usr/bin/env bash
# Linker launcher: link-each-library-once.sh LINK COMMAND... runs the link with each static
# library at its first place only. CMake repeats a library after the ones that need it, which
# only a linker that reads archives in one pass in order needs; the top CMakeLists.txt sets
# this launcher only for mold or lld, which resolve across every archive of the line. A
# library named between --whole-archive and --no-whole-archive always stays: there every
# member is taken.
declare -A seen
command=()
whole_archive=0
for argument in "$@"; do
  case $argument in
    *--no-whole-archive*) whole_archive=0 ;;
    *--whole-archive*) whole_archive=1 ;;
    *.a)
      if [ "$whole_archive" = 0 ]; then
        [ -n "${seen[$argument]:-}" ] && continue
        seen[$argument]=1
      fi
      ;;
  esac
  command+=("$argument")
done
exec "${command[@]}"
