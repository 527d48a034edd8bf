# Conformance programs: plain Win32 GoogleTest programs, built against the stand-in in
# the Linux builds and with mingw-w64 in the Windows build, where CTest runs them under
# Wine. Both sides must pass the same assertions.
#
# qor_conformance_program(<area> [COMPANIONS <target>...])
#   Builds <area>_conformance.cpp of the current folder into conformance_<area>, one
#   line per program. Companions are files the program finds beside itself (see
#   qor_conformance_library and qor_conformance_resources): on Windows they are built
#   into the program's folder, on the stand-in they are installed into the program's
#   folder of the stand-in's machine before the first case runs.
#
# qor_conformance_library(<target> <source> OUTPUT <Name.dll>)
#   A plain Win32 library of a program's cases.
#
# qor_conformance_resources(<target> <script.rc> OUTPUT <Name.dll>)
#   A resource-only module, compiled by qorrc for the stand-in and windres for Windows.

set(QOR_CONFORMANCE_DIR "${CMAKE_BINARY_DIR}/conformance")

if(WIN32)
  # GoogleTest for Windows, from the sources Debian's googletest package installs.
  set(QOR_GOOGLETEST_SOURCE "/usr/src/googletest/googletest" CACHE PATH "GoogleTest's sources")
  if(NOT TARGET gtest)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory("${QOR_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    target_link_libraries(gtest PUBLIC qor_windows_sdk)
  endif()
  enable_language(RC)
  set(QOR_WINE_SESSION "${PROJECT_SOURCE_DIR}/tests/conformance/wine-session")
  # One Wine session (virtual display, prefix) for all programs of a test run.
  add_test(NAME conformance.wine.start COMMAND "${QOR_WINE_SESSION}" start "${CMAKE_BINARY_DIR}")
  add_test(NAME conformance.wine.stop COMMAND "${QOR_WINE_SESSION}" stop "${CMAKE_BINARY_DIR}")
  set_tests_properties(conformance.wine.start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(conformance.wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

function(qor_conformance_program area)
  cmake_parse_arguments(ARG "" "" "COMPANIONS" ${ARGN})
  set(name conformance_${area})
  add_executable(${name} "${CMAKE_CURRENT_SOURCE_DIR}/${area}_conformance.cpp")
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/support")
  target_link_libraries(${name} PRIVATE qor_warnings)
  if(ARG_COMPANIONS)
    add_dependencies(${name} ${ARG_COMPANIONS})
  endif()
  if(WIN32)
    target_link_libraries(${name} PRIVATE gtest gtest_main qor_windows_sdk)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QOR_CONFORMANCE_DIR}")
    add_test(NAME conformance.${area}.wine
             COMMAND "${QOR_WINE_SESSION}" run "${CMAKE_BINARY_DIR}" "$<TARGET_FILE:${name}>" --gtest_brief=1
             WORKING_DIRECTORY "${QOR_CONFORMANCE_DIR}")
    set_tests_properties(conformance.${area}.wine PROPERTIES FIXTURES_REQUIRED wine)
  else()
    set(companions)
    foreach(companion IN LISTS ARG_COMPANIONS)
      get_target_property(file_name ${companion} QOR_CONFORMANCE_NAME)
      get_target_property(built ${companion} QOR_RESOURCE_FILE)
      if(NOT built)
        set(built "$<TARGET_FILE:${companion}>")
      endif()
      list(APPEND companions "${built}|${file_name}")
    endforeach()
    string(JOIN "," companions ${companions})
    target_sources(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/support/standin_main.cpp")
    target_link_libraries(${name} PRIVATE winplat winsim GTest::gtest)
    target_compile_definitions(${name} PRIVATE
      QOR_CONFORMANCE_PROGRAM="${name}.exe"
      QOR_CONFORMANCE_COMPANIONS="${companions}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

function(qor_conformance_library target source)
  cmake_parse_arguments(ARG "" "OUTPUT" "" ${ARGN})
  get_filename_component(base "${ARG_OUTPUT}" NAME_WE)
  add_library(${target} SHARED "${source}")
  target_link_libraries(${target} PRIVATE qor_warnings)
  if(WIN32)
    target_link_libraries(${target} PRIVATE qor_windows_sdk)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${base}" SUFFIX ".dll"
                          RUNTIME_OUTPUT_DIRECTORY "${QOR_CONFORMANCE_DIR}")
  else()
    target_link_libraries(${target} PRIVATE winplat)
    set_target_properties(${target} PROPERTIES QOR_CONFORMANCE_NAME "${ARG_OUTPUT}")
  endif()
endfunction()

function(qor_conformance_resources target script)
  cmake_parse_arguments(ARG "" "OUTPUT" "" ${ARGN})
  get_filename_component(base "${ARG_OUTPUT}" NAME_WE)
  if(WIN32)
    add_library(${target} SHARED "${script}")
    # Resources only: no code, no runtime, no entry point.
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${base}" SUFFIX ".dll"
                          LINKER_LANGUAGE CXX RUNTIME_OUTPUT_DIRECTORY "${QOR_CONFORMANCE_DIR}")
    target_link_options(${target} PRIVATE -nostdlib -Wl,-e,0 -s)
  else()
    qor_add_resource_module(${target} "${script}" OUTPUT "${ARG_OUTPUT}")
    set_target_properties(${target} PROPERTIES QOR_CONFORMANCE_NAME "${ARG_OUTPUT}")
  endif()
endfunction()
