# Programs of one source each (benchmark programs, fuzz targets) compiled together into one
# executable, in unity batches: each source is included by a generated unit inside a namespace
# of its own, with its entry point renamed, so that its file-local names, its using-directives
# and its entry stay its own in the batch. Headers it includes further down than its opening
# lines would land in that namespace: keep a source's includes at its top.

# The lines that give SOURCE of TARGET its compile definitions and EXTRA (NAME or NAME=VALUE
# each) around its inclusion (in BEFORE and AFTER), CHECKOUT whether one looks a file up at run
# time; OK false where it cannot share a batch.
function(pelorin_program_definitions source target extra before after checkout ok)
  set(${ok} FALSE PARENT_SCOPE)
  foreach(property SKIP_UNITY_BUILD_INCLUSION SKIP_PRECOMPILE_HEADERS HEADER_FILE_ONLY GENERATED
                   COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
    if(value)
      return()
    endif()
  endforeach()
  get_source_file_property(definitions ${source} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
  if(NOT definitions)
    set(definitions "")
  endif()
  list(APPEND definitions ${extra})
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
function(pelorin_program_preamble text folder out)
  string(REGEX MATCH "^([ \t]*(#[^\n]*|//[^\n]*)?\n)*" opening "${text}")
  string(REGEX MATCHALL "(^|\n)[ \t]*#[^\n]*" directives "${opening}")
  set(preamble "")
  foreach(directive IN LISTS directives)
    string(STRIP "${directive}" directive)
    # (Two steps: if() reads CMAKE_MATCH_1 before its MATCHES sets it.)
    if(directive MATCHES "^#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(named ${CMAKE_MATCH_1})
      if(EXISTS ${folder}/${named} AND NOT IS_DIRECTORY ${folder}/${named})
        file(RELATIVE_PATH header ${CMAKE_SOURCE_DIR} ${folder}/${named})
        set(directive "#include \"${header}\"")
      endif()
    endif()
    string(APPEND preamble "${directive}\n")
  endforeach()
  set(${out} "${preamble}" PARENT_SCOPE)
endfunction()

# pelorin_program_part(<target> <prefix> <entry> <entry pattern> <extra definitions>
#                      <alone pattern> <ok> <part> <checkout> <has entry>)
# The text by which a generated unit includes the one source of TARGET (a source of its own
# folder) inside namespace <prefix>_<target as identifier>, where the function ENTRY, found by
# ENTRY_PATTERN in the source, is renamed <prefix>_entry_<target as identifier>. OK false where
# the source cannot share a unit: it replaces operator new, compiles a single-header library's
# implementation, specialises another namespace's template, or has compile settings of its own
# other than definitions, or matches ALONE_PATTERN (what else must stay alone, or "").
function(pelorin_program_part target prefix entry entry_pattern extra alone_pattern ok part checkout has_entry)
  set(${ok} FALSE PARENT_SCOPE)
  get_target_property(source ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(LENGTH source source_count)
  if(NOT source_count EQUAL 1 OR NOT source MATCHES "\\.cpp$")
    return()
  endif()
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
  file(READ ${source} text)
  # The unit repeats the source's opening lines and whether it can share one follows its text:
  # a changed source configures again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  set(alone "operator new|#[ \t]*define[ \t]+[A-Z0-9_]*IMPLEMENTATION|template[ \t]*<>")
  if(alone_pattern)
    string(APPEND alone "|${alone_pattern}")
  endif()
  if(text MATCHES "${alone}")
    return()
  endif()
  pelorin_program_definitions(${source} ${target} "${extra}" before after looks_up definitions_ok)
  if(NOT definitions_ok)
    return()
  endif()
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  string(MAKE_C_IDENTIFIER "${target}" identifier)
  pelorin_program_preamble("${text}" ${source_dir} preamble)
  set(text_of_part "${before}${preamble}namespace ${prefix}_${identifier}\n{\n")
  set(found FALSE)
  if(text MATCHES "${entry_pattern}")
    set(found TRUE)
    string(APPEND text_of_part "#define ${entry} ${prefix}_entry_${identifier}\n#include \"${relative}\"\n#undef ${entry}\n}\n")
  else()
    string(APPEND text_of_part "#include \"${relative}\"\n}\n")
  endif()
  set(${part} "${text_of_part}${after}" PARENT_SCOPE)
  set(${checkout} ${looks_up} PARENT_SCOPE)
  set(${has_entry} ${found} PARENT_SCOPE)
  set(${ok} TRUE PARENT_SCOPE)
endfunction()

# The units of MERGED, written into DIR: MEMBERS in batches, each unit opening with HEADER (an
# include line) and the lookups of checkout files where CHECKOUT, then the text of each member
# (the caller's part_<member>).
function(pelorin_program_batches merged members dir header checkout units)
  set(written)
  list(LENGTH members count)
  math(EXPR last "(${count} - 1) / ${PELORIN_UNITY_BATCH_SIZE}")
  foreach(batch RANGE ${last})
    math(EXPR first "${batch} * ${PELORIN_UNITY_BATCH_SIZE}")
    list(SUBLIST members ${first} ${PELORIN_UNITY_BATCH_SIZE} batch_members)
    set(text "/* generated: programs of ${merged} */\n${header}\n")
    if(checkout)
      string(APPEND text "#include \"cmake/CheckoutPaths.h\"\n")
    endif()
    foreach(member IN LISTS batch_members)
      string(APPEND text "\n${part_${member}}")
    endforeach()
    set(unit ${dir}/CMakeFiles/${merged}.dir/Programs/programs_${batch}.cxx)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
    list(APPEND written ${unit})
  endforeach()
  set(${units} ${written} PARENT_SCOPE)
endfunction()
