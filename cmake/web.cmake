# SPDX-License-Identifier: MIT

# The program as a web page: the static site in web/ and the WebAssembly
# module, assembled by the target web in <build>/web, ready for any static
# server. Only a WebAssembly build of this project, not of a parent's, has
# it, and builds it with the program.
#
# Every file but index.html and the service worker, sw.js, is named by its
# content's hash (app.<hash>.js), and the files that name it say so, so
# that a browser's cache never mixes an old file with a new one: a new file
# has a new name. sw.js gets the site's version and the list of its files.
# Scripts and styles are served without their comment lines and indentation.
# Run as a script (cmake -P), this file does that assembly.

# The files in the order they are named: each after those it names.
set(quadratic_site_files quadratic.wasm wasi.js reading.js maths.js plot.js app.js boot.js
  style.css icon.svg icon-maskable.svg manifest.webmanifest index.html sw.js)

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DSOURCE=<web/> -DMODULE=<quadratic.wasm> -DSITE=<output> -P web.cmake
  file(REMOVE_RECURSE ${SITE})
  file(MAKE_DIRECTORY ${SITE})
  set(named "")
  set(cached "")
  foreach(name IN LISTS quadratic_site_files)
    if(name STREQUAL "quadratic.wasm")
      file(SHA256 ${MODULE} hash)
    else()
      file(READ ${SOURCE}/${name} content)
      foreach(pair IN LISTS named)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 from)
        list(GET pair 1 to)
        string(REPLACE "\"./${from}\"" "\"./${to}\"" content "${content}")
        string(REPLACE "\"${from}\"" "\"${to}\"" content "${content}")
      endforeach()
      if(name STREQUAL "sw.js")
        string(SHA256 version "${cached}")
        string(SUBSTRING ${version} 0 16 version)
        list(JOIN cached "\", \"" files)
        foreach(from "const VERSION = \"unbuilt\";" "const FILES = [];")
          string(FIND "${content}" "${from}" at)
          if(at EQUAL -1)
            message(FATAL_ERROR "sw.js has no line ${from}")
          endif()
        endforeach()
        string(REPLACE "const VERSION = \"unbuilt\";" "const VERSION = \"${version}\";"
          content "${content}")
        string(REPLACE "const FILES = [];" "const FILES = [\"${files}\"];" content "${content}")
      endif()
      # Served without the comments' lines and the indentation, which the
      # sources in web/ keep.
      if(name MATCHES "\\.(js|css)$")
        string(REGEX REPLACE "\n[ ]+" "\n" content "${content}")
        string(REGEX REPLACE "\n//[^\n]*" "" content "${content}")
      endif()
      string(SHA256 hash "${content}")
    endif()
    string(SUBSTRING ${hash} 0 10 hash)
    if(name MATCHES "^(index.html|sw.js)$")
      set(output ${name})
    else()
      string(REGEX REPLACE "^([^.]*)\\.(.*)$" "\\1.${hash}.\\2" output ${name})
      list(APPEND named "${name}=${output}")
    endif()
    if(name STREQUAL "quadratic.wasm")
      file(COPY_FILE ${MODULE} ${SITE}/${output})
    else()
      file(WRITE ${SITE}/${output} "${content}")
    endif()
    if(NOT name STREQUAL "sw.js")
      list(APPEND cached ${output})
    endif()
  endforeach()
  return()
endif()

if(NOT QUADRATIC_TARGET_LIBC STREQUAL "wasi" OR NOT quadratic_is_top_level)
  return()
endif()

set(site_sources ${quadratic_site_files})
list(REMOVE_ITEM site_sources quadratic.wasm)
list(TRANSFORM site_sources PREPEND ${PROJECT_SOURCE_DIR}/web/)
set(site ${PROJECT_BINARY_DIR}/web)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/CMakeFiles/web.assembled
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/web -DMODULE=$<TARGET_FILE:quadratic>
    -DSITE=${site} -P ${CMAKE_CURRENT_LIST_FILE}
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/CMakeFiles/web.assembled
  DEPENDS ${site_sources} ${CMAKE_CURRENT_LIST_FILE} quadratic
  COMMENT "Assembling the site in ${site}")
add_custom_target(web ALL DEPENDS ${PROJECT_BINARY_DIR}/CMakeFiles/web.assembled)
