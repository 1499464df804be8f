# SPDX-License-Identifier: MIT

# The program as a web page: the static site in web/ and the WebAssembly
# module, assembled by the target web in <build>/web, ready for any static
# server. Only a WebAssembly build of this project, not of a parent's, has
# it, and builds it with the program.
#
# esbuild bundles the page's modules, from app.js, into one script, and
# minifies it, boot.js (a plain script, which must parse in a browser
# without modules), the service worker sw.js and the style sheet; each has
# its source map beside it, under its own name and .map (app.<hash>.js.map),
# for a browser's developer tools. The files do not name their maps, which
# would cost every visitor the bytes of the comment: a developer adds the
# map to the tools by hand. Every file but index.html and sw.js is named by its content's
# hash (app.<hash>.js), and the files that name it say so, so that a
# browser's cache never mixes an old file with a new one: a new file has a
# new name. sw.js gets the site's version, a hash of every file of the site
# and of its own code, and the list of the files with their hashes.
# web_site.cmake, run as a script, does that assembly.

if(NOT QUADRATIC_TARGET_LIBC STREQUAL "wasi" OR NOT quadratic_is_top_level)
  return()
endif()

find_program(QUADRATIC_ESBUILD esbuild NO_CMAKE_FIND_ROOT_PATH
  DOC "esbuild, which bundles and minifies the web page's scripts and style sheet")
if(NOT QUADRATIC_ESBUILD)
  message(FATAL_ERROR "The web page is made with esbuild, which was not found: install Debian's esbuild, "
    "or set QUADRATIC_ESBUILD to it")
endif()
# What the site is made of; the modules that app.js imports are found by
# esbuild, and the build learns them from what it read.
set(site_sources index.html app.js boot.js style.css sw.js icon.svg manifest.webmanifest)
list(TRANSFORM site_sources PREPEND ${PROJECT_SOURCE_DIR}/web/)
set(site ${PROJECT_BINARY_DIR}/web)
set(stamp ${PROJECT_BINARY_DIR}/CMakeFiles/web.assembled)
add_custom_command(OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/web -DMODULE=$<TARGET_FILE:quadratic>
    -DSITE=${site} -DESBUILD=${QUADRATIC_ESBUILD} -DDEPFILE=${stamp}.d -DSTAMP=${stamp}
    -P ${CMAKE_CURRENT_LIST_DIR}/web_site.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
  DEPENDS ${site_sources} ${CMAKE_CURRENT_LIST_DIR}/web_site.cmake quadratic
  DEPFILE ${stamp}.d
  COMMENT "Assembling the site in ${site}")
add_custom_target(web ALL DEPENDS ${stamp})
