# Resource modules, compiled from resource scripts by the project's compiler (qorrc).
#
# qor_add_resource_module(<target> <script.rc> OUTPUT <FileName.dll>
#                         [INCLUDE_DIRS dir...] [DEFINES NAME[=VALUE]...])
#   Builds a resource-only module, <binary dir>/<FileName.dll>; the target's
#   QOR_RESOURCE_FILE property holds its path. Headers and files the script names
#   are dependencies.
#
# qor_attach_resources(<shared library target> <script.rc> [INCLUDE_DIRS ...] [DEFINES ...])
#   Compiles the script and appends the resources to the library after each link,
#   so the loader finds them in the library itself.

function(qor_add_resource_module target script)
  cmake_parse_arguments(ARG "" "OUTPUT" "INCLUDE_DIRS;DEFINES" ${ARGN})
  if(NOT ARG_OUTPUT)
    message(FATAL_ERROR "qor_add_resource_module(${target}) needs OUTPUT")
  endif()
  get_filename_component(script_path "${script}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT}")
  set(options)
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(dir_path "${dir}" ABSOLUTE)
    list(APPEND options "-I${dir_path}")
  endforeach()
  foreach(define IN LISTS ARG_DEFINES)
    list(APPEND options "-D${define}")
  endforeach()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND qorrc ${options} --depfile "${output}.d" -o "${output}" "${script_path}"
    DEPENDS qorrc "${script_path}"
    DEPFILE "${output}.d"
    COMMENT "Compiling resources ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${output}")
  set_target_properties(${target} PROPERTIES QOR_RESOURCE_FILE "${output}")
endfunction()

function(qor_attach_resources target script)
  qor_add_resource_module(${target}_resources "${script}" OUTPUT "${target}.qres" ${ARGN})
  get_target_property(compiled ${target}_resources QOR_RESOURCE_FILE)
  add_dependencies(${target} ${target}_resources)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${compiled}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND qorrc --attach "${compiled}" "$<TARGET_FILE:${target}>"
    VERBATIM)
endfunction()
