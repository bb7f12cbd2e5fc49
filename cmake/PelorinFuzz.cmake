# pelorin_fuzz(<target> SOURCES ... DEPS ...): one fuzz target, a source that defines
# LLVMFuzzerTestOneInput. Beside its CMakeLists sit corpus/<target>/ (seed inputs) and
# reproducers/<target>/ (minimised inputs of past findings).
#
# With PELORIN_FUZZ (clang) the target links libFuzzer for campaigns. Otherwise, in the
# sanitizer build, it links our file driver and runs once over its seeds and reproducers
# as a regression test.
#
# There, pelorin_merge_fuzz_targets(), called once every fuzz folder is declared, compiles the
# targets of one top folder (fuzz/engine, ...) that compile alike into one executable,
# fuzz_<top>_targets, in unity batches (cmake/PelorinBatchedPrograms.cmake), each source with
# its entry point renamed and recorded under its target's name (fuzz/support/FuzzTargets.h).
# Each target keeps its name, its test entries and its environment: it becomes a launcher that
# runs the top folder's executable with --fuzz_target=<target>. A target stays an executable
# of its own where its source cannot share a batch, it links a library found in its folder
# only, or it opts out:
#     set_target_properties(<target> PROPERTIES PELORIN_OWN_EXECUTABLE ON)
option(PELORIN_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)

# libFuzzer steers by the coverage of the code under test, not only of the target's own file:
# every library of the tree is instrumented in a fuzz build.
if(PELORIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PELORIN_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# clang reports arithmetic on a null pointer, which Debian's rapidjson does inside its own stack
# on every parse. That one check is made recoverable so fuzz/support/ubsan.supp can silence it
# there; these options keep halting on it everywhere else, in every executable of the build
# (compiled in as the runtime's defaults) and in a campaign (scripts/fuzz.sh).
set(PELORIN_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1:suppressions=${CMAKE_SOURCE_DIR}/fuzz/support/ubsan.supp")
if(SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize-recover=pointer-overflow)
  target_compile_definitions(pelorin_asan_default_options PRIVATE
    "PELORIN_UBSAN_DEFAULT_OPTIONS=\"${PELORIN_UBSAN_OPTIONS}\"")
endif()

# The environment a target runs under, the replay test's and a campaign's alike: one
# NAME=VALUE a line in fuzz-env/<target>.env of the build, which scripts/fuzz.sh reads.
function(pelorin_fuzz_env_file target out)
  set(${out} ${CMAKE_BINARY_DIR}/fuzz-env/${target}.env PARENT_SCOPE)
endfunction()

# pelorin_fuzz_environment(<target> NAME=VALUE ...): more of that environment (leak
# suppressions of a library the target decodes with, say).
function(pelorin_fuzz_environment target)
  if(TEST fuzz.${target})
    set_property(TEST fuzz.${target} APPEND PROPERTY ENVIRONMENT ${ARGN})
  endif()
  pelorin_fuzz_env_file(${target} file)
  foreach(entry IN LISTS ARGN)
    file(APPEND ${file} "${entry}\n")
  endforeach()
endfunction()

function(pelorin_fuzz target)
  cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
  pelorin_fuzz_env_file(${target} env_file)
  # Written only where it changes: on ext4 a file truncated and written again is flushed as it
  # closes, a few milliseconds for each of the targets at every configure.
  file(CONFIGURE OUTPUT ${env_file} CONTENT "UBSAN_OPTIONS=${PELORIN_UBSAN_OPTIONS}\n" @ONLY)
  if(PELORIN_FUZZ)
    add_executable(${target} ${F_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  elseif(SANITIZE)
    add_executable(${target} ${F_SOURCES})
    target_link_libraries(${target} PRIVATE pelorin_fuzz_driver)
    if(PELORIN_UNITY_BUILD)
      set_property(GLOBAL APPEND PROPERTY PELORIN_FUZZ_CANDIDATES ${target})
    endif()
    # Both folders always: the driver skips a missing one, so a first reproducer counts
    # without a new configure.
    add_test(NAME fuzz.${target} COMMAND ${target}
      ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${target} ${CMAKE_CURRENT_SOURCE_DIR}/reproducers/${target})
    set_tests_properties(fuzz.${target} PROPERTIES TIMEOUT 300 ENVIRONMENT "UBSAN_OPTIONS=${PELORIN_UBSAN_OPTIONS}")
    pelorin_test_roots(fuzz.${target})
  else()
    return()
  endif()
  pelorin_executable_defaults(${target})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${F_DEPS})
endfunction()

# Which fuzz targets each top folder's executable holds, written at every configure.
file(WRITE ${CMAKE_BINARY_DIR}/folder-fuzz-targets.txt "# <top folder executable>: <fuzz targets it holds>\n")

function(pelorin_merge_fuzz_targets)
  get_property(candidates GLOBAL PROPERTY PELORIN_FUZZ_CANDIDATES)
  set(groups)
  foreach(target IN LISTS candidates)
    # The packet targets differ by their definitions alone, which their parts define.
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(NOT definitions)
      set(definitions "")
    endif()
    pelorin_plain_single_source_target(${target} "" plain ALLOW_DEFINITIONS)
    pelorin_links_resolve_here(${target} resolves)
    if(NOT plain OR NOT resolves)
      continue()
    endif()
    pelorin_program_part(${target} pelorin_fuzz LLVMFuzzerTestOneInput "LLVMFuzzerTestOneInput"
      "${definitions}" "" ok part checkout has_entry)
    if(NOT ok OR NOT has_entry)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/fuzz ${source_dir})
    string(REGEX REPLACE "/.*" "" top "${folder}")
    pelorin_compile_requirements(${target} requirements)
    string(SHA1 group "${top};${requirements}")
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(top_${group} ${top})
      set(checkout_${group} FALSE)
    endif()
    list(APPEND members_${group} ${target})
    string(MAKE_C_IDENTIFIER "${target}" identifier)
    string(CONCAT part_${target} "${part}"
      "static const int pelorin_fuzz_added_${identifier} = ::FuzzTargets::add(\"${target}\",\n"
      "    &pelorin_fuzz_${identifier}::pelorin_fuzz_entry_${identifier});\n")
    if(checkout)
      set(checkout_${group} TRUE)
    endif()
  endforeach()

  pelorin_top_executable_names(fuzz_ _targets "${groups}")
  foreach(group IN LISTS groups)
    if(merged_${group})
      pelorin_fuzz_top_executable(${merged_${group}} ${top_${group}} "${members_${group}}" ${checkout_${group}})
    endif()
  endforeach()
endfunction()

# MERGED, the executable of the fuzz targets MEMBERS of fuzz/TOP (the text that includes each
# is the caller's part_<member>), and their launchers; CHECKOUT: a part looks a file up at run
# time.
function(pelorin_fuzz_top_executable merged top members checkout)
  set(dir ${CMAKE_BINARY_DIR}/fuzz/${top})
  pelorin_program_batches(${merged} "${members}" ${dir} "#include \"fuzz/support/FuzzTargets.h\"" ${checkout} units)
  add_executable(${merged} ${units})
  # The units above are its batches.
  set_target_properties(${merged} PROPERTIES UNITY_BUILD OFF RUNTIME_OUTPUT_DIRECTORY ${dir} PELORIN_TEST_CODE ON)
  target_include_directories(${merged} PRIVATE ${CMAKE_SOURCE_DIR})
  pelorin_link_as_members(${merged} "${members}")
  if(checkout)
    target_link_libraries(${merged} PRIVATE pelorin_checkout_paths)
  endif()
  pelorin_executable_defaults(${merged})
  foreach(target IN LISTS members)
    pelorin_launcher(${target} ${merged} "--fuzz_target=${target}")
  endforeach()
  list(JOIN members " " listed)
  file(APPEND ${CMAKE_BINARY_DIR}/folder-fuzz-targets.txt "${merged}: ${listed}\n")
endfunction()
