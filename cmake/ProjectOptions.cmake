# Warnings and sanitizers as one INTERFACE target that every target of ours links.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE
  -Wall -Wextra -Wpedantic
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>)

# Off by default: a user's or packager's build must not stop on a warning that a
# newer or different compiler adds. The developer presets, and so CI, turn it on.
option(DIRENC_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(DIRENC_WARNINGS_AS_ERRORS)
  target_compile_options(project_options INTERFACE -Werror)
endif()

# The hardening a Debian package build asks for: checked string and memory
# functions in optimised builds, a stack protector, and relocations resolved and
# made read-only at start-up. A packager's own _FORTIFY_SOURCE level is kept.
option(DIRENC_HARDENING "Build with fortified functions, stack protector and full RELRO" ON)
if(DIRENC_HARDENING AND NOT DIRENC_SANITIZE)
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    target_compile_definitions(project_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  target_compile_options(project_options INTERFACE -fstack-protector-strong)
  if(WIN32)
    # The PE counterparts: address-space randomisation and no-execute data;
    # the stack protector's library is linked in.
    target_link_options(project_options INTERFACE -fstack-protector-strong
      LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
  else()
    target_link_options(project_options INTERFACE LINKER:-z,relro LINKER:-z,now)
  endif()
endif()

if(DIRENC_SANITIZE)
  target_compile_options(project_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

# The shared libstdc++ costs a process that loads it about 0.9 MiB resident,
# most of it its own symbol tables and relocations, read at every start; linked
# in, with unused sections dropped, only the parts a target calls are (about
# 0.2 MiB). libgcc_s stays shared: one unwinder for the program and its
# plugins. A plugin keeps its copy to itself, so that nothing it brings
# answers for another's symbols.
option(DIRENC_STATIC_CXX_RUNTIME "Link the C++ standard library into the program and its plugins" ON)
function(link_cxx_runtime_in target)
  if(NOT DIRENC_STATIC_CXX_RUNTIME OR WIN32 OR DIRENC_SANITIZE)
    return()
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ LINKER:--gc-sections)
  get_target_property(_type ${target} TYPE)
  if(NOT _type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL)
  endif()
endfunction()
