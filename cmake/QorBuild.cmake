# Build settings shared by every target of the project.

option(QOR_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)

# Warning set of the project; every target links it.
add_library(qor_warnings INTERFACE)
target_compile_options(qor_warnings INTERFACE -Wall -Wextra)

if(NOT WIN32)
  # Calls into the shared libraries go through their address table directly, bound
  # when the program starts, instead of through a stub.
  add_compile_options(-fno-plt)
  add_link_options(-Wl,-z,now)
endif()

option(QOR_FUZZ "Build the libFuzzer targets of tests/fuzz (clang), everything with address and undefined-behaviour sanitizers" OFF)

if(QOR_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Marks a target as a module of the system: hidden visibility, so only what the
# export macro names leaves the shared object.
function(qor_system_module target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE qor_warnings)
endfunction()

# Gathers the sources of a folder tree (new files are picked up on the next build).
function(qor_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
