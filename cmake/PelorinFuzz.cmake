# pelorin_fuzz(<target> SOURCES ... DEPS ...): one fuzz target, a source that defines
# LLVMFuzzerTestOneInput. Beside its CMakeLists sit corpus/<target>/ (seed inputs) and
# reproducers/<target>/ (minimised inputs of past findings).
#
# With PELORIN_FUZZ (clang) the target links libFuzzer for campaigns. Otherwise, in the
# sanitizer build, it links our file driver and runs once over its seeds and reproducers
# as a regression test.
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
# there (UBSAN_OPTIONS keeps halting on it everywhere else).
set(PELORIN_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1:suppressions=${CMAKE_SOURCE_DIR}/fuzz/support/ubsan.supp")
if(SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize-recover=pointer-overflow)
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
  file(WRITE ${env_file} "UBSAN_OPTIONS=${PELORIN_UBSAN_OPTIONS}\n")
  if(PELORIN_FUZZ)
    add_executable(${target} ${F_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  elseif(SANITIZE)
    add_executable(${target} ${F_SOURCES})
    target_link_libraries(${target} PRIVATE pelorin_fuzz_driver)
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
