# pelorin_effect_files(<target> OUTPUT_DIR <dir> DESCRIPTIONS <json>...): a target that writes
# one ".effect" file per JSON description into OUTPUT_DIR with our effect writer; effect
# binaries are made at build time, never committed.
# The top CMakeLists finds Python for the tests once.
if(NOT TARGET Python3::Interpreter)
  message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} needs Python3::Interpreter (find_package(Python3 COMPONENTS Interpreter))")
endif()
set(PELORIN_EFFECT_WRITER ${CMAKE_CURRENT_LIST_DIR}/effect_writer.py)

function(pelorin_effect_files target)
  cmake_parse_arguments(E "" "OUTPUT_DIR" "DESCRIPTIONS" ${ARGN})
  set(outputs)
  foreach(description IN LISTS E_DESCRIPTIONS)
    get_filename_component(stem ${description} NAME_WE)
    get_filename_component(source ${description} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(output ${E_OUTPUT_DIR}/${stem}.effect)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${E_OUTPUT_DIR}
      COMMAND Python3::Interpreter ${PELORIN_EFFECT_WRITER} ${source} ${output}
      DEPENDS ${source} ${PELORIN_EFFECT_WRITER}
      COMMENT "Writing effect ${stem}.effect"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
