# SPDX-License-Identifier: MIT

# The program as a web page: the static site in web/ and the WebAssembly
# module, assembled by the target web in <build>/web, ready for any static
# server. Only a WebAssembly build of this project, not of a parent's, has
# it, and builds it with the program.
if(NOT QUADRATIC_TARGET_LIBC STREQUAL "wasi" OR NOT quadratic_is_top_level)
  return()
endif()

set(site_sources index.html app.js wasi.js reading.js plot.js style.css)
list(TRANSFORM site_sources PREPEND ${PROJECT_SOURCE_DIR}/web/)
set(site ${PROJECT_BINARY_DIR}/web)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/CMakeFiles/web.assembled
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${site_sources} $<TARGET_FILE:quadratic> ${site}
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/CMakeFiles/web.assembled
  DEPENDS ${site_sources} quadratic
  COMMENT "Assembling the site in ${site}")
add_custom_target(web ALL DEPENDS ${PROJECT_BINARY_DIR}/CMakeFiles/web.assembled)
