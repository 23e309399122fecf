# Writes the character of every legacy keysym that has one, as C++ table
# rows, from the comments of X11's keysymdef.h ("U+011F" and the
# approximate "(U+250C"), so the table follows the X headers the program is
# built with. Keysyms of the Unicode block (0x01000000 + code) and Latin-1
# need no row.
function(write_keysym_characters header output)
  file(STRINGS "${header}" lines REGEX "^#define XK_[A-Za-z0-9_]+ +0x[0-9a-fA-F]+ +/\\* *\\(?U\\+[0-9A-Fa-f]+")
  set(rows "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "0x([0-9a-fA-F]+) +/\\* *\\(?U\\+([0-9A-Fa-f]+)" match "${line}")
    set(keysym "${CMAKE_MATCH_1}")
    set(code "${CMAKE_MATCH_2}")
    string(LENGTH "${keysym}" digits)
    if(digits GREATER 4)  # the Unicode block and vendor keysyms
      continue()
    endif()
    string(TOLOWER "${keysym}" keysym)
    if(keysym MATCHES "^00")  # Latin-1: the keysym is the character
      continue()
    endif()
    if(DEFINED seen_${keysym})  # an alias of a keysym already written
      continue()
    endif()
    set(seen_${keysym} TRUE)
    string(APPEND rows "    {0x${keysym}, 0x${code}},\n")
  endforeach()
  file(WRITE "${output}.new" "// Generated from ${header}.\n${rows}")
  file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
  file(REMOVE "${output}.new")
endfunction()
