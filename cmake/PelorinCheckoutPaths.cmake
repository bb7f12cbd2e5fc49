# Compile definitions that name a file of the checkout or of the build folder, made the same in
# every checkout.
#
# A test or benchmark source is handed the files it reads as a definition holding their absolute
# path (PELORIN_GOLDENS="${CMAKE_CURRENT_SOURCE_DIR}/golden"). Such a unit compiles differently
# in every checkout, so a fresh clone missed the compile cache for each one. Once every target is
# declared, pelorin_checkout_relative_paths() rewrites each such definition of a target or a
# source below tests/, bench/ or fuzz/ into a lookup at run time of the same path below its root
# (cmake/CheckoutPaths.h): PELORIN_GOLDENS=CheckoutPaths::sourceFile("tests/x/golden"), a
# const char* for the whole run. CTest hands every test the two roots in PELORIN_SOURCE_ROOT and
# PELORIN_BUILD_ROOT (pelorin_test_roots); a program run by hand finds them from the build
# folder it sits in.
#
# Keep declaring such definitions with absolute paths as before. Write their uses as for any
# const char* (std::string(PELORIN_GOLDENS) + "/a.png"), not as a literal to paste to another.

add_library(pelorin_checkout_paths STATIC ${CMAKE_CURRENT_LIST_DIR}/CheckoutPaths.cpp)
target_include_directories(pelorin_checkout_paths PUBLIC ${CMAKE_SOURCE_DIR})
set_target_properties(pelorin_checkout_paths PROPERTIES EXCLUDE_FROM_ALL ON)

set(PELORIN_CHECKOUT_PATHS_HEADER ${CMAKE_CURRENT_LIST_DIR}/CheckoutPaths.h)

# The lookup that finds PATH at run time, or "" for a value that names no file of either root.
function(pelorin_checkout_lookup path out)
  set(${out} "" PARENT_SCOPE)
  if(path MATCHES "^\\$<TARGET_FILE:[^>]+>$")
    # A program of the build, named once the build is generated.
    set(${out} "buildFile(\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\")" PARENT_SCOPE)
    return()
  endif()
  # The build folder may sit inside the checkout: it is tried first.
  set(roots ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set(lookups buildFile sourceFile)
  foreach(root lookup IN ZIP_LISTS roots lookups)
    string(FIND "${path}/" "${root}/" at)
    if(at EQUAL 0)
      string(LENGTH "${root}/" root_length)
      string(SUBSTRING "${path}/" ${root_length} -1 relative)
      string(REGEX REPLACE "/$" "" relative "${relative}")
      set(${out} "${lookup}(\"${relative}\")" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The definitions of DEFINITIONS (a list) rewritten into OUT; CHANGED says whether any was.
function(pelorin_relative_definitions definitions out changed)
  set(result)
  set(any FALSE)
  foreach(definition IN LISTS definitions)
    if(definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"([^\"]*)\"$")
      set(name ${CMAKE_MATCH_1})
      pelorin_checkout_lookup("${CMAKE_MATCH_2}" lookup)
      if(lookup)
        set(definition "${name}=::CheckoutPaths::${lookup}")
        set(any TRUE)
      endif()
    endif()
    list(APPEND result "${definition}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
  set(${changed} ${any} PARENT_SCOPE)
endfunction()

# Whether SOURCE of TARGET (or every source, for "") is compiled with a precompiled header
# that declares the lookups (pelorin_precompiled_headers with the header among its HEADERS).
function(pelorin_declares_checkout_paths target source out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(holder ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
  set(skipped FALSE)
  if(source)
    get_source_file_property(skipped ${source} TARGET_DIRECTORY ${target} SKIP_PRECOMPILE_HEADERS)
  endif()
  if(NOT holder OR disabled OR skipped)
    return()
  endif()
  get_property(declares GLOBAL PROPERTY PELORIN_PCH_DECLARES_CHECKOUT_PATHS_${holder})
  set(${out} ${declares} PARENT_SCOPE)
endfunction()

# Whether TARGET is a test, benchmark or fuzz target: declared below tests/, bench/ or fuzz/, or
# an executable of tests of several such folders (PELORIN_TESTS_OF_FOLDERS).
function(pelorin_test_side_target target out)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(gathered ${target} PELORIN_TESTS_OF_FOLDERS)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${source_dir})
  if(gathered OR folder MATCHES "^(tests|bench|fuzz)(/|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(pelorin_checkout_relative_target target)
  get_target_property(type ${target} TYPE)
  get_target_property(source_dir ${target} SOURCE_DIR)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  pelorin_test_side_target(${target} test_side)
  if(NOT test_side)
    return()
  endif()
  set(uses FALSE)
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  if(definitions)
    pelorin_relative_definitions("${definitions}" definitions changed)
    if(changed)
      set_target_properties(${target} PROPERTIES COMPILE_DEFINITIONS "${definitions}")
      set(uses TRUE)
      # Every source sees them; the option comes first on the line, so only where no
      # precompiled header (which must come first) is used.
      pelorin_declares_checkout_paths(${target} "" declared)
      if(NOT declared)
        target_compile_options(${target} PRIVATE -include ${PELORIN_CHECKOUT_PATHS_HEADER})
      endif()
    endif()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_source_file_property(definitions ${source} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    if(NOT definitions)
      continue()
    endif()
    pelorin_relative_definitions("${definitions}" definitions changed)
    if(NOT changed)
      continue()
    endif()
    set(uses TRUE)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_DEFINITIONS "${definitions}")
    pelorin_declares_checkout_paths(${target} ${source} declared)
    if(NOT declared)
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
        -include ${PELORIN_CHECKOUT_PATHS_HEADER})
    endif()
  endforeach()
  if(uses AND type STREQUAL "OBJECT_LIBRARY")
    # An object library's objects land in its users, which then need the lookups.
    target_link_libraries(${target} PUBLIC pelorin_checkout_paths)
  elseif(uses)
    target_link_libraries(${target} PRIVATE pelorin_checkout_paths)
  endif()
endfunction()

function(pelorin_checkout_relative_paths)
  pelorin_each_target_below(${CMAKE_SOURCE_DIR} pelorin_checkout_relative_target)
endfunction()

# The roots for test NAME, which the test-declaring functions give every test they declare.
function(pelorin_test_roots name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    PELORIN_SOURCE_ROOT=${CMAKE_SOURCE_DIR} PELORIN_BUILD_ROOT=${CMAKE_BINARY_DIR})
endfunction()
