# pelorin_mesh_files(<target> OUTPUT_DIR <dir> SOURCES <json or obj>...): a target that writes
# one file per description into OUTPUT_DIR with our mesh writer (and its ".matl" when the
# description has a material). "name.skin.json" gives "name.skin", "name.skel.json" "name.skel",
# "name.anim.json" "name.anim", any other "name.json" or "name.obj" gives "name.mesh". An
# animation reads the skeleton and skin descriptions beside it, so every file of one call depends
# on all of its descriptions. Binaries are made at build time, never committed.
# The top CMakeLists finds Python for the tests once.
if(NOT TARGET Python3::Interpreter)
  message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} needs Python3::Interpreter (find_package(Python3 COMPONENTS Interpreter))")
endif()
set(PELORIN_MESH_WRITER ${CMAKE_CURRENT_LIST_DIR}/mesh_writer.py)
set(PELORIN_MESH_WRITER_MODULES ${CMAKE_CURRENT_LIST_DIR}/anim_files.py ${CMAKE_CURRENT_LIST_DIR}/skinned_boxes.py
  ${CMAKE_CURRENT_LIST_DIR}/writer_bytes.py)

function(pelorin_mesh_files target)
  cmake_parse_arguments(M "" "OUTPUT_DIR" "SOURCES" ${ARGN})
  set(outputs)
  set(descriptions)
  foreach(description IN LISTS M_SOURCES)
    get_filename_component(source ${description} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND descriptions ${source})
  endforeach()
  foreach(source IN LISTS descriptions)
    get_filename_component(file ${source} NAME)
    string(REGEX REPLACE "\\.(json|obj)$" "" stem ${file})
    if(NOT stem MATCHES "\\.(mesh|skin|skel|anim)$")
      set(stem ${stem}.mesh)
    endif()
    set(output ${M_OUTPUT_DIR}/${stem})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${M_OUTPUT_DIR}
      COMMAND Python3::Interpreter ${PELORIN_MESH_WRITER} ${source} ${output}
      DEPENDS ${descriptions} ${PELORIN_MESH_WRITER} ${PELORIN_MESH_WRITER_MODULES}
      COMMENT "Writing ${stem}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
