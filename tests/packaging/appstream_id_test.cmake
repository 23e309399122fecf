# cmake -DSOURCE_DIR=<source> -P appstream_id_test.cmake
# The AppStream id derived from the maker's web address, one row per address.
include(${SOURCE_DIR}/cmake/AppStreamId.cmake)

set(cases
  "https://www.example.org|org.example.direnc"
  "https://example.org/|org.example.direnc"
  "http://WWW.Example.COM.tr:8080/yol?a=b|tr.com.example.direnc"
  "https://atolye-bir.example.net|net.example.atolye_bir.direnc"
  "https://1and1.de/|de._1and1.direnc"
  "https://user@www.shop.example.org#top|org.example.shop.direnc"
  "https://wwwx.example.org|org.example.wwwx.direnc")

set(failures 0)
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 address)
  list(GET row 1 expected)
  appstream_id_from_address(got "${address}" direnc)
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "${address}: got '${got}', want '${expected}'")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures EQUAL 0)
  message(STATUS "PASS: AppStream ids")
endif()
