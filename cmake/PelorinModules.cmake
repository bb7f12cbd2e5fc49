# Helpers that keep every module, test and benchmark declared the same way.
# The include root is the repository root, so includes name their layer: "engine/log/Log.h".
#
# Build speed, which every target declared here gets without asking:
# - Unity build (PELORIN_UNITY_BUILD): a target's sources are compiled a batch at a time
#   (PELORIN_UNITY_BATCH_SIZE) in one translation unit, so the headers they share are parsed
#   and their inline code generated once a batch. File-local names (static functions,
#   anonymous namespaces, using-directives, macros) of one source are therefore seen by the
#   next sources of its batch: give file-local helpers names that say what they do, and
#   #undef a macro at the end of the file that defines it. Where a source truly cannot share
#   a translation unit, opt it out after the target's declaration:
#       set_source_files_properties(Foo.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
#   or a whole target:
#       set_target_properties(<target> PROPERTIES UNITY_BUILD OFF)
# - Precompiled headers: modules, tests and benchmarks each reuse one precompiled header of
#   the standard library, plus GoogleTest/GoogleMock for tests and Google Benchmark for
#   benchmarks (pelorin_precompiled_headers below). A target opts out with
#       set_target_properties(<target> PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
# - A source belongs to exactly one target: listing it in a second one (a test compiling a
#   module's source again) stops the configure; link the module instead.

# Adds every direct or nested folder under DIR that holds a CMakeLists.txt, so a new
# module needs no edit of a shared list. With EXCLUDE_FROM_ALL their targets are built only
# where something else needs them or by name; with TEST_CODE they are test code (PELORIN_TEST_CODE).
function(pelorin_add_subdirectories dir)
  cmake_parse_arguments(D "EXCLUDE_FROM_ALL;TEST_CODE" "" "" ${ARGN})
  set(exclude)
  if(D_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
       ${CMAKE_SOURCE_DIR}/${dir}/*CMakeLists.txt)
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(name ${list_file} NAME)
    if(NOT name STREQUAL "CMakeLists.txt")
      continue()
    endif()
    get_filename_component(folder ${list_file} DIRECTORY)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_BINARY_DIR}/${folder} ${exclude})
    if(D_TEST_CODE)
      # Read when the build is generated, so the targets just declared have it too.
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR}/${folder} PROPERTY PELORIN_TEST_CODE ON)
    endif()
  endforeach()
endfunction()

# Calls FUNCTION(<target>) for every target of the folder DIR and the folders below it: the
# passes that adjust every target once all are declared.
function(pelorin_each_target_below dir function)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    cmake_language(CALL ${function} ${target})
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    pelorin_each_target_below(${folder} ${function})
  endforeach()
endfunction()

# pelorin_precompiled_headers(<kind> HEADERS ... [DEPS ...]): the precompiled header that
# every target of KIND (module, test, bench) reuses. It is built once by a small holder
# target whose compile flags match its users' (a static library for modules, an executable
# for tests and benchmarks); DEPS give the holder the include paths of HEADERS. Call it once
# per kind before the targets of that kind are declared; without it a kind compiles
# without a precompiled header.
function(pelorin_precompiled_headers kind)
  # clang's precompiled header is made afresh in each build folder, never taken from the
  # compile cache (cmake/fresh-pch.sh). Only the sanitizer builds have been measured with it;
  # other clang builds parse these standard headers in each unit (about a second).
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT PELORIN_TSAN AND NOT SANITIZE)
    return()
  endif()
  cmake_parse_arguments(P "" "" "HEADERS;DEPS" ${ARGN})
  set(holder pelorin_pch_${kind})
  set(source ${CMAKE_BINARY_DIR}/pch/${holder}.cpp)
  if(kind STREQUAL "module")
    file(CONFIGURE OUTPUT ${source} CONTENT "// Holder of the modules' precompiled header.\n")
    add_library(${holder} STATIC ${source})
  else()
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    add_executable(${holder} ${source})
    if(kind STREQUAL "test")
      set_target_properties(${holder} PROPERTIES PELORIN_TEST_CODE ON)
    endif()
  endif()
  # Its users depend on it, so it is built where one is.
  set_target_properties(${holder} PROPERTIES EXCLUDE_FROM_ALL ON)
  target_link_libraries(${holder} PRIVATE ${P_DEPS})
  # Headers of the tree are named by their path below the source root.
  target_include_directories(${holder} PRIVATE ${CMAKE_SOURCE_DIR})
  target_precompile_headers(${holder} PRIVATE ${P_HEADERS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The header's times stay out of it, so that it is the same bytes whenever it is remade.
    target_compile_options(${holder} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  set_property(GLOBAL PROPERTY PELORIN_PCH_${kind} ${holder})
  if("<cmake/CheckoutPaths.h>" IN_LIST P_HEADERS)
    set_property(GLOBAL PROPERTY PELORIN_PCH_DECLARES_CHECKOUT_PATHS_${holder} TRUE)
  endif()
endfunction()

# Applies the build-speed settings above to TARGET of KIND and claims its sources.
function(pelorin_speed_up target kind)
  get_property(holder GLOBAL PROPERTY PELORIN_PCH_${kind})
  if(holder)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_property(owner GLOBAL PROPERTY PELORIN_SOURCE_OWNER_${path})
    if(owner)
      message(FATAL_ERROR "${path} is compiled by both ${owner} and ${target}: "
                          "keep it in one library and link that one.")
    endif()
    set_property(GLOBAL PROPERTY PELORIN_SOURCE_OWNER_${path} ${target})
  endforeach()
endfunction()

# The sanitizer builds link every module as a shared library: hundreds of test executables
# would otherwise each carry their own instrumented copy of the engine, which was most of those
# builds' disk and link time. The product and the benchmarks stay static.
if(SANITIZE OR PELORIN_TSAN)
  set(PELORIN_MODULE_KIND SHARED)
else()
  set(PELORIN_MODULE_KIND STATIC)
endif()

# pelorin_module(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(pelorin_module target)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} ${PELORIN_MODULE_KIND} ${M_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${PELORIN_MODULE_UNITY_BATCH_SIZE})
  pelorin_speed_up(${target} module)
  if(PELORIN_TSAN)
    # Built only where a thread test links it.
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# Each build's tests write their files under its own folder, so two checkouts (or the normal
# and sanitizer builds) running the suite at once never share a temporary file name.
set(PELORIN_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp/)
file(MAKE_DIRECTORY ${PELORIN_TEST_TMP})

# Which tests a build runs. Every test runs in the full build (the sanitizer build, in CI);
# the ThreadSanitizer build runs only the thread tests, and a build with
# PELORIN_OPTIMISED_TESTS_ONLY only the tests that judge the optimised product, which declare
# themselves with pelorin_optimised_test.
if(PELORIN_TSAN)
  set(PELORIN_TEST_SCOPE threads)
elseif(PELORIN_OPTIMISED_TESTS_ONLY)
  set(PELORIN_TEST_SCOPE optimised)
else()
  set(PELORIN_TEST_SCOPE all)
endif()

# Every test declaration below takes COST <seconds>: about how long the entry runs in the
# sanitizer build, given where it is one of the longest. CTest starts the costliest entries
# first where it has no timings of its own yet (a fresh clone, as CI has): on two cores a long
# entry started last would otherwise be the run's tail.
function(pelorin_test_cost name cost)
  if(cost)
    set_tests_properties(${name} PROPERTIES COST ${cost})
  endif()
endfunction()

# One CTest entry a test executable: the binary runs whole in one process (a process per case
# would start the engine thousands of times), which also shows a case that depends on what
# ran before it. scripts/rerun-cases.py reruns a failing binary case by case. Only failures
# are printed. Its temporary files go under the build's own folder, so that checkouts testing
# at once never share the fixed names some tests give them.
function(pelorin_gtest_entry target)
  cmake_parse_arguments(E "" "COST" "ENVIRONMENT" ${ARGN})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT 1800 LABELS gtest
    ENVIRONMENT "GTEST_BRIEF=1;TEST_TMPDIR=${PELORIN_TEST_TMP};TMPDIR=${PELORIN_TEST_TMP};${E_ENVIRONMENT}")
  pelorin_test_roots(${target})
  pelorin_test_cost(${target} "${E_COST}")
endfunction()

# pelorin_test(<target> SOURCES ... DEPS ... [COST <seconds>]): one GoogleTest executable per
# module. A test may be compiled into its folder's executable
# (cmake/PelorinFolderTests.cmake), keeping its target and its entry.
function(pelorin_test target)
  cmake_parse_arguments(T "" "COST" "SOURCES;DEPS" ${ARGN})
  pelorin_add_gtest(${target} SOURCES ${T_SOURCES} DEPS ${T_DEPS} ${T_UNPARSED_ARGUMENTS})
  if(PELORIN_TSAN)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  elseif(PELORIN_TEST_SCOPE STREQUAL "all")
    pelorin_gtest_entry(${target} COST "${T_COST}")
    pelorin_folder_candidate(${target} PELORIN_FOLDER_TEST_CANDIDATES pelorin_merge_folder_tests)
  endif()
endfunction()

# pelorin_x11_test(<target> SOURCES ... DEPS ... [COST <seconds>]): a test under an X server of
# its own (tests/support/X11Video.h). It links the suppressions of the libraries' lasting
# allocations (SDL's X11 video starts D-Bus), a hook on the whole process, so it keeps an
# executable of its own.
function(pelorin_x11_test target)
  pelorin_test(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE pelorin_library_leak_suppressions)
  set_target_properties(${target} PROPERTIES PELORIN_OWN_EXECUTABLE ON)
endfunction()

# pelorin_thread_test(<target> SOURCES ... DEPS ... [COST <seconds>]): a test of code that
# several threads run at once. It runs in the full build, and it is what the ThreadSanitizer
# build (PELORIN_TSAN) builds and runs; keep it to the threaded cases, as that build compiles
# everything it links.
function(pelorin_thread_test target)
  cmake_parse_arguments(T "" "COST" "SOURCES;DEPS" ${ARGN})
  pelorin_add_gtest(${target} SOURCES ${T_SOURCES} DEPS ${T_DEPS} ${T_UNPARSED_ARGUMENTS})
  if(PELORIN_TSAN)
    pelorin_gtest_entry(${target} COST "${T_COST}" ENVIRONMENT
      "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan.supp")
  elseif(PELORIN_TEST_SCOPE STREQUAL "all")
    pelorin_gtest_entry(${target} COST "${T_COST}")
    # Outside the ThreadSanitizer build it is a test like any other.
    pelorin_folder_candidate(${target} PELORIN_FOLDER_TEST_CANDIDATES pelorin_merge_folder_tests)
  endif()
endfunction()

# pelorin_script_test(<name> COMMAND ... [COST <seconds>]): a test that is a command, not a
# test executable, run in the full build.
function(pelorin_script_test name)
  cmake_parse_arguments(S "" "COST" "COMMAND" ${ARGN})
  if(PELORIN_TEST_SCOPE STREQUAL "all")
    add_test(NAME ${name} COMMAND ${S_COMMAND})
    pelorin_test_roots(${name})
    pelorin_test_cost(${name} "${S_COST}")
  endif()
endfunction()

# pelorin_optimised_test(<name> COMMAND ... [COST <seconds>]): a test of the whole product whose
# verdict needs the optimised build (a golden frame), which also runs in the full build. Not in
# the ThreadSanitizer build.
function(pelorin_optimised_test name)
  cmake_parse_arguments(S "" "COST" "COMMAND" ${ARGN})
  if(NOT PELORIN_TSAN)
    add_test(NAME ${name} COMMAND ${S_COMMAND})
    pelorin_test_roots(${name})
    pelorin_test_cost(${name} "${S_COST}")
  endif()
endfunction()

# pelorin_optimised_only_test(<name> COMMAND ...): a test of the whole product that only the
# optimised build can run in its time (whole runs compared, one of them slowed on purpose): not
# in the sanitizer or ThreadSanitizer builds, so the sanitizer suite's listing leaves it out.
function(pelorin_optimised_only_test name)
  cmake_parse_arguments(S "" "" "COMMAND" ${ARGN})
  if(NOT PELORIN_TSAN AND NOT SANITIZE)
    add_test(NAME ${name} COMMAND ${S_COMMAND})
    pelorin_test_roots(${name})
  endif()
endfunction()

# What every executable but the product carries. None is position independent: a test that
# links the engine statically holds about 100 MB of relative relocations, which only the
# default linker packs so that this glibc loads them (ThreadSanitizer wants
# position-independent executables). In the sanitizer build, the runtime's default options,
# compiled once for all of them rather than once with each executable's own flags.
if(SANITIZE)
  add_library(pelorin_asan_default_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/AsanDefaultOptions.cpp)
endif()
set(PELORIN_EXECUTABLE_LINK_OPTIONS)
if(NOT PELORIN_TSAN)
  set(PELORIN_EXECUTABLE_LINK_OPTIONS -no-pie)
endif()
function(pelorin_executable_defaults target)
  if(PELORIN_EXECUTABLE_LINK_OPTIONS)
    target_link_options(${target} PRIVATE ${PELORIN_EXECUTABLE_LINK_OPTIONS})
  endif()
  if(SANITIZE)
    target_link_libraries(${target} PRIVATE pelorin_asan_default_options)
  endif()
endfunction()

set(PELORIN_GTEST_COMPILE_OPTIONS -Werror=dangling-else)
# Every test executable runs the test helpers' case-start hook (tests/support/CaseStartHook.h).
# A build without tests finds no GoogleTest, so it makes no hook either.
if(PELORIN_TESTS)
  add_library(pelorin_case_start OBJECT ${CMAKE_SOURCE_DIR}/tests/support/CaseStartListener.cpp)
  target_include_directories(pelorin_case_start PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(pelorin_case_start PRIVATE GTest::gtest)
  add_library(pelorin_library_leak_suppressions OBJECT ${CMAKE_SOURCE_DIR}/tests/support/LibraryLeakSuppressions.cpp)
endif()
# The executable of a GoogleTest test, without its discovery.
function(pelorin_add_gtest target)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main pelorin_case_start)
  target_compile_options(${target} PRIVATE ${PELORIN_GTEST_COMPILE_OPTIONS})
  pelorin_speed_up(${target} test)
  pelorin_executable_defaults(${target}) # after the claim: every executable shares the source
endfunction()

# pelorin_bench(<target> SOURCES ... DEPS ...): built by CI, run by hand.
function(pelorin_bench target)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${B_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  pelorin_speed_up(${target} bench)
  pelorin_executable_defaults(${target})
  # A program of one source may be compiled into its folder's executable
  # (cmake/PelorinBenchPrograms.cmake), keeping its target and what it runs.
  pelorin_folder_candidate(${target} PELORIN_BENCH_PROGRAM_CANDIDATES pelorin_merge_folder_benchmarks)
endfunction()
