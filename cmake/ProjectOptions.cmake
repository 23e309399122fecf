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

if(DIRENC_SANITIZE)
  target_compile_options(project_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()
