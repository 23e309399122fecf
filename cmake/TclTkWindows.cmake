# The static Tcl/Tk 8.6 that scripts/build-windows.sh builds for Windows, in
# DIRENC_WINDOWS_TCLTK (its install prefix). Static Tk is built against Tcl's
# stubs, so the stub library follows the two. Tk's cursors and bitmaps come
# from its own resource script (tk_base.rc), which every program that opens
# a window compiles into its resources: direnc_tk_resources(TARGET) for one
# that has none of its own. One resource script a program: two would number
# their icon images alike.
set(DIRENC_WINDOWS_TCLTK "/var/cache/direnc-windows/tcltk-8.6.13" CACHE PATH
  "Install prefix of the static Tcl/Tk 8.6 built for Windows")
set(_prefix "${DIRENC_WINDOWS_TCLTK}")
foreach(_f include/tcl.h include/tk.h lib/libtcl86.a lib/libtk86.a lib/libtclstub86.a rc/tk_base.rc)
  if(NOT EXISTS "${_prefix}/${_f}")
    message(FATAL_ERROR "${_prefix}/${_f} is missing: scripts/build-windows.sh builds Tcl/Tk for Windows")
  endif()
endforeach()
set(TCL_INCLUDE_PATH "${_prefix}/include" CACHE PATH "Tcl headers" FORCE)
set(TK_INCLUDE_PATH "${_prefix}/include" CACHE PATH "Tk headers" FORCE)
set(TCL_LIBRARY "${_prefix}/lib/libtcl86.a" CACHE FILEPATH "Tcl library" FORCE)
set(TK_LIBRARY "${_prefix}/lib/libtk86.a" CACHE FILEPATH "Tk library" FORCE)
set(DIRENC_TK_FOUND_VERSION 8.6 CACHE INTERNAL "")
message(STATUS "Tcl/Tk 8.6 for Windows: ${_prefix}")

set(DIRENC_TK_RC_INCLUDES "${_prefix}/rc;${_prefix}/include")
file(WRITE "${CMAKE_BINARY_DIR}/tk_resources.rc" "#include \"tk_base.rc\"\n")
function(direnc_tk_resources target)
  target_sources(${target} PRIVATE "${CMAKE_BINARY_DIR}/tk_resources.rc")
endfunction()
# windres finds tk_base.rc and what it includes here.
include_directories(SYSTEM ${DIRENC_TK_RC_INCLUDES})

if(NOT TARGET TclTk::TclTk)
  add_library(TclTk::TclTk INTERFACE IMPORTED)
  set_target_properties(TclTk::TclTk PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_prefix}/include"
    INTERFACE_INCLUDE_DIRECTORIES "${_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS "STATIC_BUILD"
    INTERFACE_LINK_LIBRARIES
      "${TK_LIBRARY};${TCL_LIBRARY};${_prefix}/lib/libtclstub86.a;netapi32;userenv;ws2_32;gdi32;comdlg32;imm32;comctl32;shell32;uuid;ole32;oleaut32;user32;advapi32;kernel32")
endif()
