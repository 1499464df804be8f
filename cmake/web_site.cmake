# SPDX-License-Identifier: MIT

# Assembles the web page's site for the target web (web.cmake), which runs
# it as a script:
#
#   cmake -DSOURCE=<web/> -DMODULE=<quadratic.wasm> -DSITE=<output> -DESBUILD=<esbuild>
#         [-DDEPFILE=<file> -DSTAMP=<file>] -P web_site.cmake
#
# With DEPFILE, it also writes there, for the build, every file that
# esbuild read, as what STAMP depends on. web.cmake says what the site is.

cmake_policy(VERSION 3.20)
foreach(variable SOURCE MODULE SITE ESBUILD)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "web_site.cmake: -D${variable}=... is missing")
  endif()
endforeach()
get_filename_component(SOURCE ${SOURCE} ABSOLUTE)
get_filename_component(SITE ${SITE} ABSOLUTE)
# The maps name their sources from the top of the tree (web/app.js),
# whatever the build directory, so that two builds give the same bytes.
get_filename_component(top ${SOURCE}/.. ABSOLUTE)
set(staging ${SITE}.esbuild)
file(REMOVE_RECURSE ${SITE} ${staging})
file(MAKE_DIRECTORY ${SITE} ${staging})
# The scripts but boot.js keep the syntax of their sources, up to ES2022,
# which app.js's top-level await needs: the minified code is no newer.
set(syntax es2022)
set(named "") # name=hashed name, for the files that name them
set(listed "") # "name":"hash", for sw.js
set(whole "") # each file's name and whole SHA-256, for the version
set(read "") # every file that esbuild read

# The text of `file` in `out`. file(READ) drops carriage returns and stops
# at a NUL byte, which would change what the text means: a file that has
# either stops the build.
function(quadratic_read file out)
  file(READ "${file}" content)
  file(SIZE "${file}" size)
  string(LENGTH "${content}" length)
  if(NOT length EQUAL size)
    message(FATAL_ERROR "${file}: a carriage return or a NUL byte, which the site's copy would lose")
  endif()
  set(${out} "${content}" PARENT_SCOPE)
endfunction()

# The file `name` of the site, written with CONTENT, or copied from FROM,
# under its hashed name (index.html and sw.js under their own), which is
# left in `put_output`.
function(quadratic_put name)
  cmake_parse_arguments(PARSE_ARGV 1 put "" "CONTENT;FROM" "")
  if(DEFINED put_FROM)
    file(SHA256 ${put_FROM} hash)
  else()
    string(SHA256 hash "${put_CONTENT}")
  endif()
  string(SUBSTRING ${hash} 0 10 short)
  if(name MATCHES "^(index.html|sw.js)$")
    set(output ${name})
  else()
    string(REGEX REPLACE "^([^.]*)\\.(.*)$" "\\1.${short}.\\2" output ${name})
    list(APPEND named "${name}=${output}")
  endif()
  if(DEFINED put_FROM)
    file(COPY_FILE ${put_FROM} ${SITE}/${output})
  else()
    file(WRITE ${SITE}/${output} "${put_CONTENT}")
  endif()
  if(NOT name MATCHES "(\\.map|^sw\\.js)$")
    list(APPEND listed "\"${output}\":\"${short}\"")
    list(APPEND whole "${output} ${hash}")
  endif()
  foreach(list named listed whole)
    set(${list} "${${list}}" PARENT_SCOPE)
  endforeach()
  set(put_output ${output} PARENT_SCOPE)
endfunction()

# `content` with each name of a file of the site that it gives in quotes
# ("style.css", "./style.css") replaced by the file's hashed name.
macro(quadratic_rename content)
  foreach(pair IN LISTS named)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(REPLACE "\"./${from}\"" "\"./${to}\"" ${content} "${${content}}")
    string(REPLACE "\"${from}\"" "\"${to}\"" ${content} "${${content}}")
  endforeach()
endmacro()

# esbuild on `input`, minified, into `name` and its map, with the options
# that follow, then the two put into the site, the map's sources named
# from the top of the tree.
# Any message of esbuild's stops the build, its warnings too: an import
# that names nothing in the module it imports from is only a warning to
# esbuild, and would be undefined when the page runs.
macro(quadratic_esbuild input name)
  execute_process(
    COMMAND ${ESBUILD} ${input} --outfile=${staging}/${name} --metafile=${staging}/${name}.json
      --minify --charset=utf8 --sourcemap=external --log-level=warning ${ARGN}
    WORKING_DIRECTORY ${SOURCE}
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0 OR NOT said STREQUAL "")
    message(FATAL_ERROR "esbuild could not make ${name} of the site:\n${said}")
  endif()
  file(READ ${staging}/${name}.json meta)
  string(JSON count LENGTH "${meta}" inputs)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON path MEMBER "${meta}" inputs ${i})
    get_filename_component(path ${path} ABSOLUTE BASE_DIR ${SOURCE})
    string(FIND "${path}" "${staging}/" at)
    if(NOT at EQUAL 0)
      list(APPEND read ${path})
    endif()
  endforeach()

  quadratic_read(${staging}/${name}.map map)
  string(JSON count LENGTH "${map}" sources)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON path GET "${map}" sources ${i})
    get_filename_component(path ${path} ABSOLUTE BASE_DIR ${staging})
    file(RELATIVE_PATH name_in_map ${staging} ${path})
    if(name_in_map MATCHES "^[.][.]/")
      file(RELATIVE_PATH name_in_map ${top} ${path})
    endif()
    string(JSON map SET "${map}" sources ${i} "\"${name_in_map}\"")
  endforeach()
  quadratic_read(${staging}/${name} content)
  quadratic_put(${name} CONTENT "${content}")
  file(WRITE ${SITE}/${put_output}.map "${map}")
endmacro()

# The files in the order they are named: each after those it names.
quadratic_put(quadratic.wasm FROM ${MODULE})
# The page's modules, one script: app.js and all it imports.
quadratic_esbuild(app.js app.js --bundle --format=esm --target=${syntax})
# Run before the modules, to say why they did not start, also where a
# browser has no modules at all: ES5.
quadratic_esbuild(boot.js boot.js --target=es5)
quadratic_esbuild(style.css style.css --bundle)
quadratic_put(icon.svg FROM ${SOURCE}/icon.svg)
quadratic_read(${SOURCE}/manifest.webmanifest content)
quadratic_rename(content)
# Without the line breaks and indentation, which JSON has only between
# its tokens: a string cannot hold a line break.
string(REGEX REPLACE "\n[ \t]*" "" content "${content}")
quadratic_put(manifest.webmanifest CONTENT "${content}")

# The page: every file it names must be one of the site's.
quadratic_read(${SOURCE}/index.html content)
quadratic_rename(content)
string(REGEX MATCHALL "(src|href)=\"[^\"#:?/][^\"#:?]*\"" references "${content}")
foreach(reference IN LISTS references)
  string(REGEX REPLACE "^[a-z]+=\"(\\./)?(.*)\"$" "\\2" file "${reference}")
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "${SOURCE}/index.html names ${file}, which is no file of the site")
  endif()
endforeach()
quadratic_put(index.html CONTENT "${content}")

# The service worker: its version is a hash of its own code and of every
# file it keeps, so that any change to the site, one to index.html alone
# too, makes a new worker with a new cache.
quadratic_read(${SOURCE}/sw.js content)
foreach(from "const VERSION = \"unbuilt\";" "const FILES = {};")
  string(FIND "${content}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "sw.js has no line ${from}")
  endif()
endforeach()
list(JOIN whole "\n" version)
string(SHA256 version "${content}\n${version}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN listed "," files)
string(REPLACE "const VERSION = \"unbuilt\";" "const VERSION = \"${version}\";" content "${content}")
string(REPLACE "const FILES = {};" "const FILES = {${files}};" content "${content}")
# Read from the staging directory as web/sw.js, the name its map gives; in
# a function of its own, so that its names are minified too.
file(WRITE ${staging}/web/sw.js "${content}")
quadratic_esbuild(${staging}/web/sw.js sw.js --format=iife --target=${syntax})

file(REMOVE_RECURSE ${staging})
if(DEFINED DEPFILE)
  list(REMOVE_DUPLICATES read)
  list(SORT read)
  set(depends "${STAMP}:")
  foreach(path IN LISTS read)
    string(REPLACE " " "\\ " path "${path}")
    string(APPEND depends " \\\n  ${path}")
  endforeach()
  file(WRITE ${DEPFILE} "${depends}\n")
endif()
