# appstream_id_from_address(OUT ADDRESS NAME)
# The web address's host reversed, without a leading "www.", then NAME:
# https://www.example.org → org.example.NAME. The id's rules allow only
# letters, digits and underscores in a part, and no digit first, so hyphens
# become underscores and a part that starts with a digit gets one in front.
function(appstream_id_from_address out address name)
  if(NOT address MATCHES "^[a-zA-Z][a-zA-Z0-9+.-]*://([^/?#@]*@)?([^/:?#@]+)")
    message(FATAL_ERROR "DIRENC_WEB_ADDRESS '${address}' has no host to derive the AppStream id from; "
                        "set DIRENC_APP_ID")
  endif()
  string(TOLOWER "${CMAKE_MATCH_2}" host)
  string(REGEX REPLACE "^www\\." "" host "${host}")
  string(REPLACE "-" "_" host "${host}")
  string(REPLACE "." ";" parts "${host}")
  list(REVERSE parts)
  list(APPEND parts "${name}")
  set(id "")
  foreach(part IN LISTS parts)
    if(part STREQUAL "")
      continue()
    endif()
    if(part MATCHES "^[0-9]")
      string(PREPEND part "_")
    endif()
    list(APPEND id "${part}")
  endforeach()
  list(JOIN id "." id)
  set(${out} "${id}" PARENT_SCOPE)
endfunction()
