# The program's icon as PNGs, rendered from packaging/direnc.svg at build time:
# the window shows them (embedded in the program) and the install puts them in
# the hicolor theme for menus that do not draw SVG.
#
# Sets DIRENC_ICON_SIZES, DIRENC_ICON_PNG_DIR (<size>.png inside) and
# DIRENC_ICON_SOURCE (the generated C++ file holding the bytes). The rules
# that make them are added by add_program_icon_rules() in the directory whose
# target compiles DIRENC_ICON_SOURCE (generated files belong to one directory).
set(DIRENC_ICON_SIZES 16 32 48 64 128 256)
set(DIRENC_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/direnc.svg)
set(DIRENC_ICON_PNG_DIR ${PROJECT_BINARY_DIR}/icons)
set(DIRENC_ICON_SOURCE ${PROJECT_BINARY_DIR}/generated/window/window_icon_data.cpp)

find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR
    "rsvg-convert not found: it renders the program's icon from packaging/direnc.svg. "
    "Install the Debian package librsvg2-bin (sudo apt-get install librsvg2-bin).")
endif()

function(add_program_icon_rules)
set(_pngs)
foreach(size IN LISTS DIRENC_ICON_SIZES)
  set(png ${DIRENC_ICON_PNG_DIR}/${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DIRENC_ICON_PNG_DIR}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --format png --output ${png} ${DIRENC_ICON_SVG}
    DEPENDS ${DIRENC_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND _pngs ${png})
endforeach()

add_custom_command(OUTPUT ${DIRENC_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${DIRENC_ICON_SOURCE} -DPNG_DIR=${DIRENC_ICON_PNG_DIR}
          "-DSIZES=${DIRENC_ICON_SIZES}" -P ${PROJECT_SOURCE_DIR}/cmake/EmbedIcons.cmake
  DEPENDS ${_pngs} ${PROJECT_SOURCE_DIR}/cmake/EmbedIcons.cmake
  COMMENT "Embedding the icon PNGs"
  VERBATIM)
endfunction()
