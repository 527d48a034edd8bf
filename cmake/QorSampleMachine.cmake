# The bundled sample machine as the host and the tests load it with its files: the
# folder samples/machine as stored, and under its files/ the built libraries in the
# places the product's setup and the system give them (the drive tree of C:\).
#
# QOR_SAMPLE_MACHINE_BUILD_DIR is the assembled folder; target qor_sample_machine
# makes it.

set(QOR_SAMPLE_MACHINE_BUILD_DIR "${PROJECT_BINARY_DIR}/samples/machine")

function(qor_assemble_sample_machine)
  set(source "${PROJECT_SOURCE_DIR}/samples/machine")
  set(out "${QOR_SAMPLE_MACHINE_BUILD_DIR}")
  set(product "Program Files/Bramox/Network_Services")
  # Each built file, then where the machine keeps it.
  set(files)
  if(TARGET QOR2TAVO)
    list(APPEND files "$<TARGET_FILE:QOR2TAVO>" "Windows/System32/QOR2TAVO.dll")
  endif()
  foreach(library IN ITEMS TeamPane VLANPane BootPane DiagPane)
    if(TARGET ${library})
      list(APPEND files "$<TARGET_FILE:${library}>" "${product}/TAVO/${library}.dll")
    endif()
  endforeach()
  foreach(module IN ITEMS NetShellStrings:Windows/System32/netshell.dll NetCfgxResources:Windows/System32/netcfgx.dll
                          DevMgrResources:Windows/System32/devmgr.dll
                          CommonLangENU:${product}/Wendix/Resource/CommonLangENU.dll
                          CommonLangDEU:${product}/Wendix/Resource/CommonLangDEU.dll
                          TavoLangENU:${product}/QOR2/Resource/TavoLangENU.dll
                          TavoLangDEU:${product}/QOR2/Resource/TavoLangDEU.dll
                          SkinLang:${product}/QOR2/Resource/SkinLang.dll)
    string(REPLACE ":" ";" parts "${module}")
    list(GET parts 0 target)
    list(GET parts 1 place)
    if(TARGET ${target})
      list(APPEND files "$<TARGET_PROPERTY:${target},QOR_RESOURCE_FILE>" "${place}")
    endif()
  endforeach()

  set(commands COMMAND "${CMAKE_COMMAND}" -E rm -rf "${out}"
               COMMAND "${CMAKE_COMMAND}" -E copy_directory "${source}" "${out}")
  set(targets)
  list(LENGTH files count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET files ${i} built)
      list(GET files ${j} place)
      get_filename_component(folder "${out}/files/${place}" DIRECTORY)
      list(APPEND commands COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
                           COMMAND "${CMAKE_COMMAND}" -E copy "${built}" "${out}/files/${place}")
    endforeach()
  endif()
  foreach(target IN ITEMS QOR2TAVO TeamPane VLANPane BootPane DiagPane NetShellStrings NetCfgxResources DevMgrResources
                          CommonLangENU CommonLangDEU TavoLangENU TavoLangDEU SkinLang)
    if(TARGET ${target})
      list(APPEND targets ${target})
    endif()
  endforeach()
  file(GLOB_RECURSE stored CONFIGURE_DEPENDS "${source}/*")
  add_custom_command(OUTPUT "${out}.stamp"
    ${commands}
    COMMAND "${CMAKE_COMMAND}" -E touch "${out}.stamp"
    DEPENDS ${stored} ${targets}
    COMMENT "Assembling the sample machine"
    VERBATIM)
  add_custom_target(qor_sample_machine ALL DEPENDS "${out}.stamp")
endfunction()

qor_assemble_sample_machine()
