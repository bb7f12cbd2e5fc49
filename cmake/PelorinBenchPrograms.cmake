# The benchmark programs of one folder compiled into one executable.
#
# A benchmark program is a source or two, and its own executable parsed the engine's headers
# alone and linked the engine alone. At the end of a folder's CMakeLists,
# pelorin_merge_folder_benchmarks() compiles the folder's single-source programs declared with
# pelorin_bench that can share a translation unit into one executable, <folder>_benchmarks
# (engine_actor_benchmarks for bench/engine/actor), in unity batches. Each program keeps its
# target, its benchmarks' names and its main() (its reporter): the target becomes a launcher that
# runs the folder's executable with --bench_program=<target> (cmake/BenchPrograms.cpp), which
# runs that program's main on its own benchmarks that its --benchmark_filter selects. The
# folder's executable checks once built that no two of its programs name a benchmark alike.
#
# Each batched source is included by a generated unit (cmake/PelorinBatchedPrograms.cmake) that
# marks where its benchmarks begin, gives it its own compile definitions as macros (#undef'd
# after it), includes the headers its opening lines include, then includes the source inside a
# namespace of its own with its main() renamed.
# A program stays an executable of its own where it registers benchmarks at run time, replaces
# operator new, compiles a single-header library's implementation, specialises a template, has
# compile settings of its own other than definitions, or opts out:
#     set_target_properties(<target> PROPERTIES PELORIN_OWN_EXECUTABLE ON)

# Which programs each folder's executable holds, written at every configure.
file(WRITE ${CMAKE_BINARY_DIR}/folder-benchmarks.txt "# <folder executable>: <benchmark programs it holds>\n")

set(PELORIN_BENCH_PROGRAMS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/BenchPrograms.cpp)

function(pelorin_merge_folder_benchmarks)
  get_directory_property(candidates PELORIN_BENCH_PROGRAM_CANDIDATES)
  set(groups)
  foreach(target IN LISTS candidates)
    pelorin_plain_single_source_target(${target} "" plain)
    if(NOT plain)
      continue()
    endif()
    # Benchmarks registered at run time must stay at file scope.
    pelorin_program_part(${target} pelorin_bench main "(^|\n)[ \t]*int[ \t]+main[ \t]*\\(|BENCHMARK_MAIN[ \t]*\\("
      "" "RegisterBenchmark" ok part checkout has_main)
    if(NOT ok)
      continue()
    endif()
    pelorin_compile_requirements(${target} requirements)
    string(SHA1 group "${requirements}")
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(checkout_${group} FALSE)
    endif()
    list(APPEND members_${group} ${target})
    string(MAKE_C_IDENTIFIER "${target}" identifier)
    set(begins "static const int pelorin_bench_begins_${identifier} = ::BenchPrograms::begins(\"${target}\");\n")
    set(registered "")
    if(has_main)
      string(CONCAT registered "static const int pelorin_bench_has_main_${identifier} = ::BenchPrograms::hasMain(\"${target}\",\n"
        "    &pelorin_bench_${identifier}::pelorin_bench_entry_${identifier});\n")
    endif()
    # (Text with semicolons, so not a list item.)
    set(part_${target} "${begins}${part}${registered}")
    if(checkout)
      set(checkout_${group} TRUE)
    endif()
  endforeach()

  pelorin_folder_executable_names(bench _benchmarks "${groups}")
  foreach(group IN LISTS groups)
    if(merged_${group})
      pelorin_bench_folder_executable(${merged_${group}} "${members_${group}}" ${checkout_${group}})
    endif()
  endforeach()
endfunction()

# MERGED, the executable of the benchmark programs MEMBERS (the text that includes each is the
# caller's part_<member>), and their launchers; CHECKOUT: a part looks a file up at run time.
function(pelorin_bench_folder_executable merged members checkout)
  pelorin_program_batches(${merged} "${members}" ${CMAKE_CURRENT_BINARY_DIR}
    "#include \"cmake/BenchPrograms.h\"" ${checkout} units)

  if(NOT TARGET pelorin_bench_programs)
    # The main() of every folder executable, compiled once.
    add_library(pelorin_bench_programs STATIC EXCLUDE_FROM_ALL ${PELORIN_BENCH_PROGRAMS_SOURCE})
    target_include_directories(pelorin_bench_programs PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(pelorin_bench_programs PUBLIC benchmark::benchmark)
  endif()
  add_executable(${merged} ${units})
  # The units above are its batches.
  set_target_properties(${merged} PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${merged} PRIVATE ${CMAKE_SOURCE_DIR})
  get_property(holder GLOBAL PROPERTY PELORIN_PCH_bench)
  if(holder)
    target_precompile_headers(${merged} REUSE_FROM ${holder})
  endif()
  # The folder's executable has the main() that picks a program.
  target_link_libraries(${merged} PRIVATE pelorin_bench_programs)
  pelorin_link_as_members(${merged} "${members}" EXCEPT benchmark::benchmark_main)
  if(checkout)
    target_link_libraries(${merged} PRIVATE pelorin_checkout_paths)
  endif()
  pelorin_executable_defaults(${merged})
  add_custom_command(TARGET ${merged} POST_BUILD COMMAND ${merged} --bench_program_check VERBATIM)

  foreach(target IN LISTS members)
    pelorin_launcher(${target} ${merged} "--bench_program=${target}")
  endforeach()
  list(JOIN members " " listed)
  file(APPEND ${CMAKE_BINARY_DIR}/folder-benchmarks.txt "${merged}: ${listed}\n")
endfunction()
