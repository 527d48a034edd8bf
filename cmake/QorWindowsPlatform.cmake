# The Windows build: the system's code against mingw-w64's own headers and import
# libraries. Of the project's headers only the ATL/WTL templates, the compiler's COM
# support and the WMI SDK's object-path parser are taken, staged into a folder of
# their own so that no stand-in header can be picked up by accident. `winplat` here
# stands for the real platform: those headers, the compatibility header and the
# system's import libraries.

set(qor_sdk_dir "${CMAKE_BINARY_DIR}/sdk-include")
file(GLOB qor_sdk_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/platform/include/atl*.h")
list(APPEND qor_sdk_headers
  "${PROJECT_SOURCE_DIR}/platform/include/comutil.h"
  "${PROJECT_SOURCE_DIR}/platform/include/objpath.h")
set(staged)
foreach(header IN LISTS qor_sdk_headers)
  get_filename_component(name "${header}" NAME)
  # An unchanged header keeps its time, so a new configuration rebuilds nothing.
  configure_file("${header}" "${qor_sdk_dir}/${name}" COPYONLY)
  list(APPEND staged "${qor_sdk_dir}/${name}")
endforeach()
file(GLOB stale "${qor_sdk_dir}/*")
list(REMOVE_ITEM stale ${staged})
if(stale)
  file(REMOVE ${stale})
endif()

# The platform's own headers and libraries as every program of the Windows build uses
# them, the conformance programs included.
add_library(qor_windows_sdk INTERFACE)
target_compile_definitions(qor_windows_sdk INTERFACE
  UNICODE _UNICODE
  # The API of Windows 7 and later.
  _WIN32_WINNT=0x0601 WINVER=0x0601
  # The runtime's bounded functions (wcscpy_s, _snwprintf_s...), as the published SDK has them.
  MINGW_HAS_SECURE_API=1)
target_compile_options(qor_windows_sdk INTERFACE -include "${CMAKE_CURRENT_LIST_DIR}/windows/qor_mingw_compat.h")
target_link_libraries(qor_windows_sdk INTERFACE
  advapi32 kernel32 ole32 oleaut32 uuid wbemuuid setupapi user32 gdi32 comctl32 version)
# The C++ runtime, libgcc and the threads library are linked in, so the images need
# nothing but system libraries.
target_link_options(qor_windows_sdk INTERFACE -static)

add_library(winplat INTERFACE)
target_include_directories(winplat INTERFACE "${qor_sdk_dir}")
target_link_libraries(winplat INTERFACE qor_windows_sdk)

# The WMI provider framework's object-path parser, which the platform ships only for
# its own compiler's ABI.
add_library(qor_objpath STATIC "${CMAKE_CURRENT_LIST_DIR}/windows/objpath.cpp")
target_include_directories(qor_objpath PUBLIC "${qor_sdk_dir}")
target_link_libraries(qor_objpath PUBLIC qor_windows_sdk PRIVATE qor_warnings)
target_link_libraries(winplat INTERFACE qor_objpath)

# ATL's control-hosting window procedure ("AtlAxWin140"), which ATL's own library would
# bring: an OLE container of this build's, over the platform's public API.
add_library(qor_atlhost STATIC "${CMAKE_CURRENT_LIST_DIR}/windows/atlhost.cpp")
target_include_directories(qor_atlhost PUBLIC "${qor_sdk_dir}")
target_link_libraries(qor_atlhost PUBLIC qor_windows_sdk PRIVATE qor_warnings)
target_link_libraries(winplat INTERFACE qor_atlhost)
