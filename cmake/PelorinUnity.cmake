# Unity batches that another checkout's compile cache can serve directly.
#
# CMake's own unity sources include their members by absolute path, so the same batch in a
# second checkout (a CI clone beside the developer's) has other contents: ccache then has to
# preprocess every batch before it finds it. pelorin_relocatable_unity_builds(), called once
# every target is declared, writes each unity-built target's batches itself, including the
# members by their path below the source root (an include directory of every target), and
# turns CMake's unity build off for it. It keeps CMake's rules: UNITY_BUILD and
# UNITY_BUILD_BATCH_SIZE of the target, SKIP_UNITY_BUILD_INCLUSION of a source, and sources
# with compile settings of their own, generated ones and C sources are compiled alone. A source
# of a test, benchmark or fuzz target whose only settings of its own are compile definitions (the
# files it reads, looked up below the checkout's roots, the same in every checkout) is batched all
# the same, its definitions defined before its include and undefined after it.

# Whether PATH, a source of TARGET, cannot share a unity batch: it has compile settings of its
# own (but for a test's definitions), is generated, or says so.
function(pelorin_source_compiles_alone path target out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS
                   COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
    if(value)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
  # Definitions of a product's source (a revision) stay on its own line, so that only it
  # compiles again when they change; those of tests, benchmarks and fuzz targets name files
  # below a root, the same in every checkout and build.
  get_source_file_property(definitions ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
  if(definitions)
    # Before pelorin_checkout_relative_paths() has run (a folder's tests are merged first), as
    # they will be once it has.
    pelorin_relative_definitions("${definitions}" definitions changed)
    pelorin_test_side_target(${target} test_side)
    pelorin_definition_lines("${definitions}" before after written)
    string(FIND "${definitions}" "${CMAKE_SOURCE_DIR}" source_at)
    string(FIND "${definitions}" "${CMAKE_BINARY_DIR}" binary_at)
    if(NOT test_side OR NOT written OR definitions MATCHES "\\$<"
       OR NOT source_at EQUAL -1 OR NOT binary_at EQUAL -1)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# The #define lines of DEFINITIONS (NAME or NAME=VALUE each) in BEFORE, the #undef lines that end
# them in AFTER; OK false where one is neither.
function(pelorin_definition_lines definitions before after ok)
  set(${ok} FALSE PARENT_SCOPE)
  set(define "")
  set(undefine "")
  foreach(definition IN LISTS definitions)
    if(NOT definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(=(.*))?$")
      return()
    endif()
    set(name ${CMAKE_MATCH_1})
    set(value 1)
    if(CMAKE_MATCH_2)
      set(value "${CMAKE_MATCH_3}")
    endif()
    string(APPEND define "#define ${name} ${value}\n")
    string(APPEND undefine "#undef ${name}\n")
  endforeach()
  set(${before} "${define}" PARENT_SCOPE)
  set(${after} "${undefine}" PARENT_SCOPE)
  set(${ok} TRUE PARENT_SCOPE)
endfunction()

# The lines a unity batch includes PATH, a source of TARGET, by: its compile definitions defined
# before and undefined after its include.
function(pelorin_unity_member_text path target out)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
  get_source_file_property(definitions ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
  set(before "")
  set(after "")
  if(definitions)
    pelorin_definition_lines("${definitions}" before after ok)
  endif()
  set(${out} "${before}#include \"${relative}\"\n${after}" PARENT_SCOPE)
endfunction()

function(pelorin_unity_batches target)
  get_target_property(enabled ${target} UNITY_BUILD)
  get_target_property(type ${target} TYPE)
  if(NOT enabled OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  set(members)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    if(relative MATCHES "^\\.\\./")
      continue()
    endif()
    pelorin_source_compiles_alone(${path} ${target} alone)
    if(NOT alone)
      list(APPEND members ${path})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  list(LENGTH members count)
  if(count LESS 2)
    return()
  endif()
  if(NOT batch_size OR batch_size LESS 1)
    set(batch_size ${count})
  endif()
  set(batches)
  math(EXPR last "(${count} - 1) / ${batch_size}")
  foreach(batch RANGE ${last})
    math(EXPR first "${batch} * ${batch_size}")
    list(SUBLIST members ${first} ${batch_size} batch_members)
    set(text "/* generated: a unity batch of ${target} */\n")
    foreach(path IN LISTS batch_members)
      pelorin_unity_member_text(${path} ${target} member_text)
      string(APPEND text "${member_text}")
    endforeach()
    set(file ${binary_dir}/CMakeFiles/${target}.dir/Unity/unity_${batch}.cxx)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
    list(APPEND batches ${file})
  endforeach()
  # A member's own definitions are in its batch now, not on a command line of its own.
  set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
endfunction()

function(pelorin_relocatable_unity_builds)
  pelorin_each_target_below(${CMAKE_SOURCE_DIR} pelorin_unity_batches)
endfunction()
