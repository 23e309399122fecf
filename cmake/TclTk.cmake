# Finds the Tcl/Tk to build against: 8.6 unless DIRENC_TK_VERSION asks for 9.0
# or 9.1; left empty, 8.6, else 9.0, else 9.1, whichever is installed first.
# Sets TCL_INCLUDE_PATH, TK_INCLUDE_PATH, TCL_LIBRARY, TK_LIBRARY and
# DIRENC_TK_FOUND_VERSION, and the imported target TclTk::TclTk.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/TclTkWindows.cmake)
  return()
endif()

set(DIRENC_TK_VERSION "" CACHE STRING
  "Tcl/Tk version to build against: 8.6, 9.0 or 9.1; empty: 8.6, else 9.0, else 9.1")
set_property(CACHE DIRENC_TK_VERSION PROPERTY STRINGS "" 8.6 9.0 9.1)

if(DIRENC_TK_VERSION STREQUAL "")
  set(_tk_candidates 8.6 9.0 9.1)
elseif(DIRENC_TK_VERSION MATCHES "^(8\\.6|9\\.0|9\\.1)$")
  set(_tk_candidates ${DIRENC_TK_VERSION})
else()
  message(FATAL_ERROR "DIRENC_TK_VERSION is \"${DIRENC_TK_VERSION}\": it must be 8.6, 9.0, 9.1 or empty")
endif()

# Debian names Tk 9's library libtcl9tk9.0 (libtcl9tk9.1), Tk's own build so
# too; older and other builds call it libtk9.0.
function(_direnc_find_tcltk version)
  string(REPLACE "." "" _nodot ${version})
  string(REGEX MATCH "^[0-9]+" _major ${version})
  set(_suffixes tcl${version} tk${version} tcl${_major} tk${_major})
  find_path(_tcl_h tcl.h PATH_SUFFIXES ${_suffixes} NO_CACHE)
  find_path(_tk_h tk.h PATH_SUFFIXES ${_suffixes} NO_CACHE)
  find_library(_tcl_lib NAMES tcl${version} tcl${_nodot} NO_CACHE)
  find_library(_tk_lib NAMES tcl${_major}tk${version} tk${version} tk${_nodot} NO_CACHE)
  if(NOT (_tcl_h AND _tk_h AND _tcl_lib AND _tk_lib))
    return()
  endif()
  # The header must be of the version asked for: a tcl.h of another version
  # on the include path would build against one and link the other.
  file(STRINGS "${_tcl_h}/tcl.h" _line REGEX "^#[ \t]*define[ \t]+TCL_VERSION[ \t]")
  if(NOT _line MATCHES "\"${version}\"")
    return()
  endif()
  set(TCL_INCLUDE_PATH "${_tcl_h}" CACHE PATH "Tcl headers" FORCE)
  set(TK_INCLUDE_PATH "${_tk_h}" CACHE PATH "Tk headers" FORCE)
  set(TCL_LIBRARY "${_tcl_lib}" CACHE FILEPATH "Tcl library" FORCE)
  set(TK_LIBRARY "${_tk_lib}" CACHE FILEPATH "Tk library" FORCE)
  set(DIRENC_TK_FOUND_VERSION ${version} CACHE INTERNAL "")
endfunction()

unset(DIRENC_TK_FOUND_VERSION CACHE)
foreach(_v IN LISTS _tk_candidates)
  _direnc_find_tcltk(${_v})
  if(DEFINED CACHE{DIRENC_TK_FOUND_VERSION})
    break()
  endif()
endforeach()

if(NOT DEFINED CACHE{DIRENC_TK_FOUND_VERSION})
  string(REPLACE ";" " or " _wanted "${_tk_candidates}")
  message(FATAL_ERROR "Tcl/Tk ${_wanted} not found: on Debian install tcl8.6-dev and tk8.6-dev "
                      "(or tcl9.0-dev and tk9.0-dev with -DDIRENC_TK_VERSION=9.0, "
                      "tcl9.1-dev and tk9.1-dev with -DDIRENC_TK_VERSION=9.1)")
endif()
message(STATUS "Tcl/Tk ${DIRENC_TK_FOUND_VERSION}: ${TK_LIBRARY}")

if(NOT TARGET TclTk::TclTk)
  add_library(TclTk::TclTk INTERFACE IMPORTED)
  # Not ours to keep warning-free.
  set_target_properties(TclTk::TclTk PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${TCL_INCLUDE_PATH};${TK_INCLUDE_PATH}"
    INTERFACE_INCLUDE_DIRECTORIES "${TCL_INCLUDE_PATH};${TK_INCLUDE_PATH}"
    INTERFACE_LINK_LIBRARIES "${TK_LIBRARY};${TCL_LIBRARY}")
endif()
