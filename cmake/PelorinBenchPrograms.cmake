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
# Each batched source is included by a generated unit that marks where its benchmarks begin,
# gives it its own compile definitions as macros (#undef'd after it), includes the headers its
# opening lines include, then includes the source inside a namespace of its own with its main()
# renamed: its file-local names and using-directives stay its own in the batch. Headers it
# includes further down would land in that namespace: keep a source's includes at its top.
# A program stays an executable of its own where it registers benchmarks at run time, replaces
# operator new, compiles a single-header library's implementation, specialises a template, has
# compile settings of its own other than definitions, or opts out:
#     set_target_properties(<target> PROPERTIES PELORIN_OWN_EXECUTABLE ON)

# Which programs each folder's executable holds, written at every configure.
file(WRITE ${CMAKE_BINARY_DIR}/folder-benchmarks.txt "# <folder executable>: <benchmark programs it holds>\n")

set(PELORIN_BENCH_PROGRAMS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/BenchPrograms.cpp)

# The lines that give SOURCE of TARGET its compile definitions around its inclusion (in BEFORE
# and AFTER), CHECKOUT whether one looks a file up at run time; OK false where it cannot share
# a batch.
function(pelorin_bench_program_definitions source target before after checkout ok)
  set(${ok} FALSE PARENT_SCOPE)
  foreach(property SKIP_UNITY_BUILD_INCLUSION SKIP_PRECOMPILE_HEADERS HEADER_FILE_ONLY GENERATED
                   COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
    if(value)
      return()
    endif()
  endforeach()
  get_source_file_property(definitions ${source} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
  set(define "")
  set(undefine "")
  set(looks_up FALSE)
  if(definitions)
    if(definitions MATCHES "\\$<")
      return()
    endif()
    pelorin_relative_definitions("${definitions}" definitions looks_up)
    pelorin_definition_lines("${definitions}" define undefine written)
    if(NOT written)
      return()
    endif()
  endif()
  set(${before} "${define}" PARENT_SCOPE)
  set(${after} "${undefine}" PARENT_SCOPE)
  set(${checkout} ${looks_up} PARENT_SCOPE)
  set(${ok} TRUE PARENT_SCOPE)
endfunction()

# The directives that open TEXT, a source in FOLDER, as the generated unit repeats them before
# the source's namespace: its headers are then included at file scope, and their second
# inclusion, in the namespace, is empty.
function(pelorin_bench_program_preamble text folder out)
  string(REGEX MATCH "^([ \t]*(#[^\n]*|//[^\n]*)?\n)*" opening "${text}")
  string(REGEX MATCHALL "(^|\n)[ \t]*#[^\n]*" directives "${opening}")
  set(preamble "")
  foreach(directive IN LISTS directives)
    string(STRIP "${directive}" directive)
    if(directive MATCHES "^#[ \t]*include[ \t]*\"([^\"]+)\"" AND EXISTS ${folder}/${CMAKE_MATCH_1})
      file(RELATIVE_PATH header ${CMAKE_SOURCE_DIR} ${folder}/${CMAKE_MATCH_1})
      set(directive "#include \"${header}\"")
    endif()
    string(APPEND preamble "${directive}\n")
  endforeach()
  set(${out} "${preamble}" PARENT_SCOPE)
endfunction()

function(pelorin_merge_folder_benchmarks)
  get_directory_property(candidates PELORIN_BENCH_PROGRAM_CANDIDATES)
  set(groups)
  foreach(target IN LISTS candidates)
    pelorin_plain_single_source_target(${target} "" plain)
    get_target_property(source ${target} SOURCES)
    list(LENGTH source source_count)
    if(NOT plain OR NOT source_count EQUAL 1 OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(READ ${source} text)
    # What must stay at file scope or alone in its process: benchmarks registered at run time, a
    # replaced operator new, a single-header library's implementation, a specialisation of
    # another namespace's template.
    if(text MATCHES "RegisterBenchmark|operator new|#[ \t]*define[ \t]+[A-Z0-9_]*IMPLEMENTATION|template[ \t]*<>")
      continue()
    endif()
    pelorin_bench_program_definitions(${source} ${target} before after checkout ok)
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
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(MAKE_C_IDENTIFIER "${target}" identifier)
    pelorin_bench_program_preamble("${text}" ${CMAKE_CURRENT_SOURCE_DIR} preamble)
    set(part "static const int pelorin_bench_begins_${identifier} = ::BenchPrograms::begins(\"${target}\");\n")
    string(APPEND part "${before}${preamble}namespace pelorin_bench_${identifier}\n{\n")
    if(text MATCHES "(^|\n)[ \t]*int[ \t]+main[ \t]*\\(|BENCHMARK_MAIN[ \t]*\\(")
      string(APPEND part "#define main pelorin_bench_main_${identifier}\n#include \"${relative}\"\n#undef main\n}\n"
        "static const int pelorin_bench_has_main_${identifier} = ::BenchPrograms::hasMain(\"${target}\",\n"
        "    &pelorin_bench_${identifier}::pelorin_bench_main_${identifier});\n")
    else()
      string(APPEND part "#include \"${relative}\"\n}\n")
    endif()
    # (Text with semicolons, so not a list item.)
    set(part_${target} "${part}${after}")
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
  set(units)
  list(LENGTH members count)
  math(EXPR last "(${count} - 1) / ${PELORIN_UNITY_BATCH_SIZE}")
  foreach(batch RANGE ${last})
    math(EXPR first "${batch} * ${PELORIN_UNITY_BATCH_SIZE}")
    list(SUBLIST members ${first} ${PELORIN_UNITY_BATCH_SIZE} batch_members)
    set(text "/* generated: benchmark programs of ${merged} */\n#include \"cmake/BenchPrograms.h\"\n")
    if(checkout)
      string(APPEND text "#include \"cmake/CheckoutPaths.h\"\n")
    endif()
    foreach(member IN LISTS batch_members)
      string(APPEND text "\n${part_${member}}")
    endforeach()
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${merged}.dir/Programs/programs_${batch}.cxx)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
    list(APPEND units ${unit})
  endforeach()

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
