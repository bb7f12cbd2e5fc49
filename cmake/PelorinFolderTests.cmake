# The tests of one folder compiled into one executable.
#
# Most test executables are a few sources each, and each then parses the engine's headers alone
# and links alone. At the end of a folder's CMakeLists, pelorin_merge_folder_tests() gathers the
# folder's tests declared with pelorin_test that can share translation units (no compile settings
# of their own, suite names of their own) into one executable, <folder>_tests
# (client_shell_tests for tests/client/shell), whose sources are compiled in unity batches of
# PELORIN_TEST_UNITY_BATCH_SIZE. A test's support source, one without cases, comes along; one
# that several of the tests share is compiled once. Each test keeps its target and its CTest
# entry: the target becomes a launcher that runs the folder's executable on the suites of its
# sources (--gtest_filter), passing its own arguments on, so `ctest -R '^test_x$'`,
# `cmake --build <build> --target test_x` and running test_x by hand do what they did.
#
# A test stays in an executable of its own where a source of it sets GoogleTest's flags, defines
# main(), a test environment or a C function (a sanitizer's hook acts on the whole process), sets
# an environment variable or registers a script class as the process starts, or declares its
# cases in a form not read here; a test opts out with
#     set_target_properties(<target> PROPERTIES PELORIN_OWN_EXECUTABLE ON)

# Which tests each folder's executable holds, written at every configure.
file(WRITE ${CMAKE_BINARY_DIR}/folder-tests.txt "# <folder executable>: <tests whose cases it holds>\n")

# Records TARGET in the folder's list PROPERTY, which MERGE, called once at the end of the
# folder's CMakeLists, compiles into the folder's executables (in unity builds only).
function(pelorin_folder_candidate target property merge)
  if(NOT PELORIN_UNITY_BUILD)
    return()
  endif()
  get_directory_property(candidates ${property})
  if(NOT candidates)
    cmake_language(DEFER CALL ${merge})
  endif()
  set_property(DIRECTORY APPEND PROPERTY ${property} ${target})
endfunction()

# Whether TEXT holds any of the words after OUT. CMake tries a pattern of alternatives at every
# character of a source, a thousand sources a configure; a search for the words that it needs
# first skips it where none is there.
function(pelorin_text_mentions text out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(word IN LISTS ARGN)
    string(FIND "${text}" "${word}" at)
    if(NOT at EQUAL -1)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The --gtest_filter of the suites SOURCE declares ("" where it declares none, as a test's support
# source does) in OUT, and in OK whether it can share an executable with other tests.
function(pelorin_source_test_filter source out ok)
  set(${out} "" PARENT_SCOPE)
  set(${ok} FALSE PARENT_SCOPE)
  # The filter lists the suites the source declares now: a changed source configures again, or a
  # suite added to it would not run under ctest until the next configure.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  pelorin_text_mentions("${text}" mentions GTEST_FLAG "int main(" AddGlobalTestEnvironment "#define" "extern \"C\"")
  if(mentions)
    if(text MATCHES "GTEST_FLAG_SET|GTEST_FLAG\\(|int main\\(|AddGlobalTestEnvironment|#define[^\n]*TEST|extern \"C\"")
      return()
    endif()
  endif()
  # What a source does as the process starts (at file scope) holds for every test there: an
  # environment variable it sets, a script class it registers.
  pelorin_text_mentions("${text}" mentions "setenv(" "putenv(" AutoRunner)
  if(mentions)
    if(text MATCHES "(^|\n)[A-Za-z][^\n]*[^A-Za-z0-9_](setenv|putenv)\\("
       OR text MATCHES "(^|\n)[A-Za-z][^\n(]*AutoRunner[ \t]+[A-Za-z_]")
      return()
    endif()
  endif()
  string(REGEX MATCHALL "(^|\n)[ \t]*[A-Z_]*TEST[A-Z_]*[ \t]*\\([ \t\n]*[A-Za-z0-9_]*" calls "${text}")
  set(filters)
  set(parameterised)
  set(instances)
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "^[ \t\n]*([A-Z_]+)[ \t]*\\([ \t\n]*([A-Za-z0-9_]*)$" "\\1;\\2" parts "${call}")
    list(GET parts 0 macro)
    list(LENGTH parts length)
    set(name "")
    if(length GREATER 1)
      list(GET parts 1 name)
    endif()
    if(macro MATCHES "^(TEST|TEST_F)$" AND name)
      list(APPEND filters "${name}.*")
    elseif(macro STREQUAL "TEST_P" AND name)
      list(APPEND parameterised ${name})
    elseif(macro STREQUAL "TYPED_TEST" AND name)
      list(APPEND filters "${name}/*")
    elseif(macro MATCHES "^(TYPED_TEST_SUITE|GTEST_FAIL|GTEST_SKIP)$")
    elseif(macro STREQUAL "INSTANTIATE_TEST_SUITE_P")
      # INSTANTIATE_TEST_SUITE_P(Prefix, Suite, ...): the cases are Prefix/Suite.Case/N.
      string(REGEX MATCH "INSTANTIATE_TEST_SUITE_P[ \t]*\\([ \t\n]*${name}[ \t\n]*,[ \t\n]*([A-Za-z0-9_]+)" instance "${text}")
      if(NOT instance)
        return()
      endif()
      if(name)
        list(APPEND instances "${name}/${CMAKE_MATCH_1}")
      else()
        list(APPEND instances "${CMAKE_MATCH_1}")
      endif()
    else()
      return()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES parameterised)
  foreach(suite IN LISTS parameterised)
    set(found FALSE)
    foreach(instance IN LISTS instances)
      if(instance STREQUAL suite OR instance MATCHES "/${suite}$")
        list(APPEND filters "${instance}.*")
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      return()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES filters)
  list(JOIN filters ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
  set(${ok} TRUE PARENT_SCOPE)
endfunction()

# The --gtest_filter of the suites that the sources of TARGET, a test of this folder, declare,
# or "" where it is not to be merged: a source it cannot share, or no suite at all. Its sources,
# absolute, in SOURCES.
function(pelorin_test_filter target out sources_out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(sources ${target} SOURCES)
  set(absolute)
  set(filters)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    pelorin_source_compiles_alone(${source} ${target} alone)
    get_source_file_property(own_header ${source} SKIP_PRECOMPILE_HEADERS)
    if(alone OR own_header OR NOT source MATCHES "\\.cpp$")
      return()
    endif()
    pelorin_source_test_filter(${source} filter ok)
    if(NOT ok)
      return()
    endif()
    list(APPEND absolute ${source})
    if(filter)
      list(APPEND filters ${filter})
    endif()
  endforeach()
  # Several sources of one test may declare cases of one suite.
  string(REPLACE ":" ";" filters "${filters}")
  list(REMOVE_DUPLICATES filters)
  list(JOIN filters ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
  set(${sources_out} "${absolute}" PARENT_SCOPE)
endfunction()

# Whether TARGET, declared by pelorin_test, compiles as every test does.
function(pelorin_plain_test target out)
  pelorin_plain_single_source_target(${target} "${PELORIN_GTEST_COMPILE_OPTIONS}" plain)
  set(${out} ${plain} PARENT_SCOPE)
endfunction()

# Whether TARGET, an executable of one source, compiles as every executable of its kind does:
# with the folder's settings and ADDED_OPTIONS (what its declaring function adds) alone; with
# ALLOW_DEFINITIONS after OUT, definitions of its own too (the caller defines them).
function(pelorin_plain_single_source_target target added_options out)
  set(${out} FALSE PARENT_SCOPE)
  set(own COMPILE_DEFINITIONS)
  if(ARGV3 STREQUAL "ALLOW_DEFINITIONS")
    set(own)
  endif()
  foreach(property PELORIN_OWN_EXECUTABLE ${own} COMPILE_FLAGS DISABLE_PRECOMPILE_HEADERS
                   RUNTIME_OUTPUT_DIRECTORY OUTPUT_NAME)
    get_target_property(value ${target} ${property})
    if(value)
      return()
    endif()
  endforeach()
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(includes ${target} INCLUDE_DIRECTORIES)
  get_target_property(link_options ${target} LINK_OPTIONS)
  foreach(variable options includes link_options)
    if(NOT ${variable})
      set(${variable} "") # unset
    endif()
  endforeach()
  # What the folder gives every target, and what the declaring function adds.
  get_directory_property(folder_options COMPILE_OPTIONS)
  get_directory_property(folder_includes INCLUDE_DIRECTORIES)
  get_directory_property(folder_link_options LINK_OPTIONS)
  set(expected_options ${folder_options} ${added_options})
  set(expected_includes ${folder_includes} ${CMAKE_SOURCE_DIR})
  set(expected_link_options ${folder_link_options} ${PELORIN_EXECUTABLE_LINK_OPTIONS})
  if(NOT unity OR NOT "${options}" STREQUAL "${expected_options}"
     OR NOT "${includes}" STREQUAL "${expected_includes}"
     OR NOT "${link_options}" STREQUAL "${expected_link_options}")
    return()
  endif()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# The compile definitions and options that the libraries TARGET links, and theirs, give its
# sources (sorted). The include folders are left out: the folder executable searches all of its
# members', and a header's name below each root is its own.
function(pelorin_compile_requirements target out)
  # Breadth first, a level at a time; a library once seen is marked by a variable of its name,
  # since a search of a list for each of the thousands of links was most of a configure's time.
  get_target_property(level ${target} LINK_LIBRARIES)
  set(requirements)
  while(level)
    set(next_level)
    foreach(library IN LISTS level)
      # Two steps: if() works out every MATCHES and TARGET of a condition before its OR, and
      # most links met are of a library seen already.
      if(DEFINED pelorin_seen_${library})
        continue()
      endif()
      if(library MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET ${library})
        continue()
      endif()
      set(pelorin_seen_${library} TRUE)
      foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
        get_target_property(values ${library} ${property})
        if(values)
          list(APPEND requirements ${values})
        endif()
      endforeach()
      get_target_property(next ${library} INTERFACE_LINK_LIBRARIES)
      if(next)
        list(APPEND next_level ${next})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES next_level)
    set(level ${next_level})
  endwhile()
  list(REMOVE_DUPLICATES requirements)
  list(SORT requirements)
  set(${out} "${requirements}" PARENT_SCOPE)
endfunction()

# Whether a suite of FILTER (a --gtest_filter) is in the caller's list TAKEN, in SHARED; if none
# is, they are added to it.
function(pelorin_take_suites filter taken shared)
  string(REPLACE ":" ";" suites "${filter}")
  set(${shared} FALSE PARENT_SCOPE)
  foreach(suite IN LISTS suites)
    if(suite IN_LIST ${taken})
      set(${shared} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${taken} ${${taken}} ${suites} PARENT_SCOPE)
endfunction()

# Adds TARGET, its SOURCES and its FILTER to the caller's GROUP (groups, members_<group>,
# sources_<group>, filters_<group>).
macro(pelorin_group_member group target sources filter)
  if(NOT ${group} IN_LIST groups)
    list(APPEND groups ${group})
  endif()
  list(APPEND members_${group} ${target})
  list(APPEND sources_${group} ${sources})
  list(APPEND filters_${group} "${filter}")
endmacro()

# Registered by pelorin_test for the folder it declares a test in. The tests whose
# libraries give their sources the same definitions and options share an executable, which links
# all their libraries; the others would see definitions (and lose the precompiled header) that
# they were not compiled with.
function(pelorin_merge_folder_tests)
  get_directory_property(candidates PELORIN_FOLDER_TEST_CANDIDATES)
  set(groups)
  set(suites_taken)
  foreach(target IN LISTS candidates)
    pelorin_plain_test(${target} plain)
    if(NOT plain)
      continue()
    endif()
    pelorin_test_filter(${target} filter sources)
    if(NOT filter)
      continue()
    endif()
    # A suite of two tests would run under both entries.
    pelorin_take_suites("${filter}" suites_taken shared)
    if(shared)
      continue()
    endif()
    pelorin_compile_requirements(${target} requirements)
    string(SHA1 group "${requirements}")
    pelorin_group_member(${group} ${target} "${sources}" "${filter}")
  endforeach()

  pelorin_folder_executable_names(tests _tests "${groups}")
  pelorin_same_settings_as_top(same_as_top)
  foreach(group IN LISTS groups)
    if(merged_${group})
      pelorin_folder_executable(${merged_${group}} "${members_${group}}" "${sources_${group}}" "${filters_${group}}")
    elseif(same_as_top)
      # The folder's only test of its kind: gathered with those of the other folders.
      set_property(GLOBAL APPEND PROPERTY PELORIN_GATHERED_TESTS ${members_${group}})
      set_property(TARGET ${members_${group}} PROPERTY PELORIN_GATHERED_SOURCES ${sources_${group}})
      set_property(TARGET ${members_${group}} PROPERTY PELORIN_GATHERED_FILTER "${filters_${group}}")
    endif()
  endforeach()
endfunction()

# Whether the folder gives its targets the settings that the top folder gives its own, so that
# a test of it compiles the same in an executable declared there.
function(pelorin_same_settings_as_top out)
  set(${out} TRUE PARENT_SCOPE)
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES LINK_OPTIONS)
    get_directory_property(here ${property})
    get_directory_property(top DIRECTORY ${CMAKE_SOURCE_DIR} ${property})
    if(NOT "${here}" STREQUAL "${top}")
      set(${out} FALSE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Whether every library TARGET links by name (Pkg::lib) is a target in this folder too: a
# package found in another folder only is not.
function(pelorin_links_resolve_here target out)
  set(${out} TRUE PARENT_SCOPE)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(library MATCHES "::" AND NOT library MATCHES "^\\$<" AND NOT TARGET ${library})
      set(${out} FALSE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Called in the top CMakeLists once every test folder is declared: the tests left
# alone in their folders (the only one of their kind there) are compiled into executables of
# their top folder, tests/<top>/<top>_folders_tests, grouped as a folder's are.
function(pelorin_merge_gathered_tests)
  get_property(candidates GLOBAL PROPERTY PELORIN_GATHERED_TESTS)
  set(groups)
  foreach(target IN LISTS candidates)
    pelorin_links_resolve_here(${target} resolves)
    if(NOT resolves)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} PELORIN_GATHERED_SOURCES)
    get_target_property(filter ${target} PELORIN_GATHERED_FILTER)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${source_dir})
    string(REGEX REPLACE "/.*" "" top "${folder}")
    pelorin_compile_requirements(${target} requirements)
    string(SHA1 group "${top};${requirements}")
    # Suites are named in their folders: one here twice would run under both entries.
    pelorin_take_suites("${filter}" suites_${group} shared)
    if(shared)
      continue()
    endif()
    set(top_${group} ${top})
    pelorin_group_member(${group} ${target} "${sources}" "${filter}")
    # A source's own definitions were set in its folder; the executable reads those of this one.
    foreach(source IN LISTS sources)
      get_source_file_property(definitions ${source} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
      if(definitions)
        set_property(SOURCE ${source} PROPERTY COMPILE_DEFINITIONS "${definitions}")
      endif()
    endforeach()
  endforeach()
  pelorin_top_executable_names("" _folders_tests "${groups}")
  foreach(group IN LISTS groups)
    set(merged ${merged_${group}})
    if(NOT merged)
      continue()
    endif()
    pelorin_folder_executable(${merged} "${members_${group}}" "${sources_${group}}" "${filters_${group}}"
      ${CMAKE_BINARY_DIR}/tests/${top_${group}})
    set_target_properties(${merged} PROPERTIES PELORIN_TESTS_OF_FOLDERS ON)
  endforeach()
endfunction()

# The name of the executable of each of GROUPS with two members or more (the caller's
# members_<group>) that gathers them from the folders below one top folder (the caller's
# top_<group>), set as merged_<group> in the caller: PREFIX, the top folder, then SUFFIX,
# numbered from the second of that top folder.
function(pelorin_top_executable_names prefix suffix groups)
  foreach(group IN LISTS groups)
    list(LENGTH members_${group} count)
    set(merged_${group} "" PARENT_SCOPE)
    if(count LESS 2)
      continue()
    endif()
    set(top ${top_${group}})
    math(EXPR number_${top} "${number_${top}} + 1")
    set(merged ${prefix}${top}${suffix})
    if(number_${top} GREATER 1)
      set(merged ${prefix}${top}${suffix}_${number_${top}})
    endif()
    set(merged_${group} ${merged} PARENT_SCOPE)
  endforeach()
endfunction()

# The name of the folder executable of each of GROUPS with two members or more (the caller's
# members_<group>), set as merged_<group> in the caller: the folder's path below ROOT, then
# SUFFIX, numbered from the second.
function(pelorin_folder_executable_names root suffix groups)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^${root}/?" "" folder "${folder}")
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" folder "${folder}")
  if(NOT folder)
    set(folder ${root})
  endif()
  set(number 0)
  foreach(group IN LISTS groups)
    list(LENGTH members_${group} count)
    set(merged_${group} "" PARENT_SCOPE)
    if(count LESS 2)
      continue()
    endif()
    math(EXPR number "${number} + 1")
    set(merged ${folder}${suffix})
    if(number GREATER 1)
      set(merged ${folder}${suffix}_${number})
    endif()
    set(merged_${group} ${merged} PARENT_SCOPE)
  endforeach()
endfunction()

# MERGED links every library that MEMBERS link but EXCEPT, and waits for what they wait for.
function(pelorin_link_as_members merged members)
  cmake_parse_arguments(L "" "" "EXCEPT" ${ARGN})
  set(libraries)
  set(dependencies)
  foreach(target IN LISTS members)
    get_target_property(linked ${target} LINK_LIBRARIES)
    list(APPEND libraries ${linked})
    get_target_property(added ${target} MANUALLY_ADDED_DEPENDENCIES)
    if(added)
      list(APPEND dependencies ${added})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  if(L_EXCEPT)
    list(REMOVE_ITEM libraries ${L_EXCEPT})
  endif()
  target_link_libraries(${merged} PRIVATE ${libraries})
  if(dependencies)
    list(REMOVE_DUPLICATES dependencies)
    add_dependencies(${merged} ${dependencies})
  endif()
endfunction()

# MERGED, the executable of the tests MEMBERS (their SOURCES, their FILTERS), and their launchers;
# it is written into the folder given after FILTERS, else beside them.
function(pelorin_folder_executable merged members sources filters)
  # A support source that several members share is compiled once.
  list(REMOVE_DUPLICATES sources)
  add_executable(${merged} ${sources})
  set_target_properties(${merged} PROPERTIES UNITY_BUILD_BATCH_SIZE ${PELORIN_TEST_UNITY_BATCH_SIZE}
    PELORIN_TEST_CODE ON)
  if(ARGC GREATER 4)
    set_target_properties(${merged} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARGV4})
  endif()
  target_include_directories(${merged} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${merged} PRIVATE ${PELORIN_GTEST_COMPILE_OPTIONS})
  get_property(holder GLOBAL PROPERTY PELORIN_PCH_test)
  if(holder)
    target_precompile_headers(${merged} REUSE_FROM ${holder})
  endif()
  pelorin_link_as_members(${merged} "${members}")
  if(PELORIN_EXECUTABLE_LINK_OPTIONS)
    target_link_options(${merged} PRIVATE ${PELORIN_EXECUTABLE_LINK_OPTIONS})
  endif()

  # Each test's target becomes the launcher of its suites in the folder's executable.
  foreach(target filter IN ZIP_LISTS members filters)
    pelorin_launcher(${target} ${merged} "--gtest_filter=${filter}")
  endforeach()
  list(JOIN members " " listed)
  file(APPEND ${CMAKE_BINARY_DIR}/folder-tests.txt "${merged}: ${listed}\n")
endfunction()

# TARGET, an executable compiled into MERGED, becomes the launcher that runs MERGED with ARGUMENT
# before its own arguments. MERGED is found by its path from the launcher's folder.
function(pelorin_launcher target merged_target argument)
  get_target_property(target_dir ${target} BINARY_DIR)
  get_target_property(merged_dir ${merged_target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT merged_dir)
    get_target_property(merged_dir ${merged_target} BINARY_DIR)
  endif()
  file(RELATIVE_PATH merged ${target_dir} ${merged_dir}/${merged_target})
  # In C: it compiles in a tenth of the time of a C++ source that includes the standard strings.
  set(launcher ${target_dir}/launchers/${target}.c)
  file(CONFIGURE OUTPUT ${launcher} @ONLY CONTENT [=[
/* generated: runs @target@, which is compiled into @merged@ (from this folder). */
#define _GNU_SOURCE
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    static const char merged[] = "@merged@";
    static char argument[] = "@argument@";
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program);
    char* slash = length > 0 && (size_t)length < sizeof program ? memrchr(program, '/', (size_t)length) : NULL;
    if (!slash || (size_t)(slash + 1 - program) + sizeof merged > sizeof program)
    {
        fprintf(stderr, "@target@: cannot tell where %s is\n", merged);
        return 127;
    }
    memcpy(slash + 1, merged, sizeof merged);
    char** arguments = calloc((size_t)argc + 2, sizeof *arguments);
    if (!arguments)
        return 127;
    arguments[0] = program;
    arguments[1] = argument;
    for (int i = 1; i < argc; ++i)
        arguments[i + 1] = argv[i];
    execv(program, arguments);
    perror(program);
    return 127;
}
]=])
  set_property(TARGET ${target} PROPERTY SOURCES ${launcher})
  set_property(TARGET ${target} PROPERTY LINK_LIBRARIES "")
  set_property(TARGET ${target} PROPERTY DISABLE_PRECOMPILE_HEADERS ON)
  add_dependencies(${target} ${merged_target})
endfunction()
