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
# Scripts are served without their comments, blank lines and indentation,
# styles without their indentation. Run as a script (cmake -P), this file
# does that assembly.

# The files in the order they are named: each after those it names.
set(quadratic_site_files quadratic.wasm wasi.js reading.js maths.js plot.js app.js boot.js
  style.css icon.svg manifest.webmanifest index.html sw.js)

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.20)

  # The JavaScript `text` of the file `name` without its comments, blank
  # lines and indentation, in `out`. It is read token by token, as
  # JavaScript reads it, so that nothing inside a string, a template or a
  # regular expression is touched, whatever it holds: only white space and
  # comments between tokens go, and one line break stays wherever there was
  # one but after { ; , ( [ and before } ) ], so that the tokens and the
  # line breaks that automatic semicolon insertion looks at are the same.
  # What this reading does not follow stops the build, to be written
  # otherwise: a / after } or after the words of, await and yield (a
  # division or a regular expression, by what comes before), line and
  # paragraph separators (which would end a comment), and HTML-like
  # comments. A block comment leaves a line break if it held one, a blank if
  # not.
  function(quadratic_strip_script name text out)
    string(ASCII 226 128 168 separator)
    string(ASCII 226 128 169 paragraph)
    foreach(what "${separator}" "${paragraph}" "<!--" "-->")
      string(FIND "${text}" "${what}" at)
      if(NOT at EQUAL -1)
        string(SUBSTRING "${text}" ${at} -1 rest)
        quadratic_strip_script_stop("a line or paragraph separator, or an HTML-like comment")
      endif()
    endforeach()
    set(rest "${text}")
    set(result "")
    set(nested "") # for each { open: {, or ` for a template's ${
    set(parens "") # for each ( open: what a / after its ) would be
    set(last operator) # what a / here is: value (it divides), operator (it starts a regular expression), unsure
    set(word "") # the name or keyword just before, if any
    while(NOT rest STREQUAL "")
      string(SUBSTRING "${rest}" 0 1 c)
      if(c STREQUAL "\n")
        # A line break without the indentation after it, and none where
        # a comment line, another line break or the end follows, or at the
        # start; nor after { ; , ( [ or before } ) ], where no semicolon is
        # inserted for it and no rule forbids one.
        string(REGEX MATCH "^\n[ \t]*(//[^\n]*)?" m "${rest}")
        set(comment "${CMAKE_MATCH_1}")
        quadratic_strip_script_take(m FALSE)
        if(comment STREQUAL "" AND NOT rest MATCHES "^(\n|[]})]|$)" AND NOT result MATCHES "(^|[{;,([])$")
          string(APPEND result "\n")
        endif()
      elseif(c STREQUAL "'" OR c STREQUAL "\"")
        string(REGEX MATCH "^${c}([^${c}\\\n]|\\\\.)*${c}" m "${rest}")
        quadratic_strip_script_take(m TRUE "a string that does not end")
        set(last value)
      elseif(c STREQUAL "`")
        quadratic_strip_script_template("`")
      elseif(c STREQUAL "{")
        list(APPEND nested "{")
        quadratic_strip_script_take(c TRUE)
        set(last operator)
      elseif(c STREQUAL "}")
        if(nested STREQUAL "")
          quadratic_strip_script_stop("a } that closes nothing")
        endif()
        list(POP_BACK nested open)
        quadratic_strip_script_take(c TRUE)
        if(open STREQUAL "`")
          quadratic_strip_script_template("")
        else()
          set(last unsure)
        endif()
      elseif(c STREQUAL "(")
        if(word MATCHES "^(if|while|for|with)$")
          list(APPEND parens operator)
        elseif(word STREQUAL "await")
          list(APPEND parens unsure)
        else()
          list(APPEND parens value)
        endif()
        quadratic_strip_script_take(c TRUE)
        set(last operator)
      elseif(c STREQUAL ")")
        if(parens STREQUAL "")
          quadratic_strip_script_stop("a ) that closes nothing")
        endif()
        list(POP_BACK parens last)
        quadratic_strip_script_take(c TRUE)
      elseif(c STREQUAL "[")
        quadratic_strip_script_take(c TRUE)
        set(last operator)
      elseif(c STREQUAL "]")
        quadratic_strip_script_take(c TRUE)
        set(last value)
      elseif(rest MATCHES "^//[^\n]*")
        # A comment after code, with the blanks before it.
        set(m "${CMAKE_MATCH_0}")
        quadratic_strip_script_take(m FALSE)
        string(REGEX REPLACE "[ \t]+$" "" result "${result}")
      elseif(rest MATCHES "^/\\*([^*]|\\*+[^*/])*\\*+/[ \t]*")
        # A block comment, and the blanks after it, count as a line break if
        # it holds one, and as a blank otherwise.
        set(m "${CMAKE_MATCH_0}")
        quadratic_strip_script_take(m FALSE)
        if(m MATCHES "\n" AND NOT result MATCHES "\n$")
          string(APPEND result "\n")
        elseif(NOT result MATCHES "[ \t\n]$")
          string(APPEND result " ")
        endif()
      elseif(c STREQUAL "/" AND last STREQUAL "value")
        quadratic_strip_script_take(c TRUE)
        set(last operator)
      elseif(c STREQUAL "/" AND last STREQUAL "operator")
        string(REGEX MATCH "^/([^/\\[\n]|\\\\[^\n]|\\[([^]\\\n]|\\\\[^\n])*])+/[A-Za-z]*" m "${rest}")
        quadratic_strip_script_take(m TRUE "a regular expression that does not end")
        set(last value)
      elseif(c STREQUAL "/")
        quadratic_strip_script_stop("a / that may divide or start a regular expression")
      else()
        # Up to the next of the characters above: names, numbers,
        # operators, blanks.
        string(REGEX MATCH "^[^]\n'\"`/{}()[]+" m "${rest}")
        quadratic_strip_script_take(m TRUE)
        string(REGEX REPLACE "[ \t]+$" "" m "${m}")
        string(REGEX REPLACE "[$0-9A-Z_a-z]+$" "" before "${m}")
        string(REGEX REPLACE " +$" "" before "${before}")
        if(NOT before STREQUAL m AND NOT before MATCHES "[.#]$")
          # A name or a keyword, not a property's name.
          string(REGEX MATCH "[$0-9A-Z_a-z]+$" word "${m}")
          if(word MATCHES "^(return|typeof|instanceof|in|new|delete|void|throw|case|do|else|extends)$")
            set(last operator)
          elseif(word MATCHES "^(of|await|yield)$")
            set(last unsure)
          else()
            set(last value)
          endif()
        elseif(m MATCHES "[$0-9A-Z_a-z]$|[+][+]$|--$")
          # A property's name or a number, or x++ and x--.
          set(last value)
        elseif(m MATCHES "[-!%&*+,:;<=>?^|~]$")
          set(last operator)
        elseif(NOT m STREQUAL "")
          set(last unsure)
        endif()
      endif()
    endwhile()
    if(NOT nested STREQUAL "" OR NOT parens STREQUAL "")
      quadratic_strip_script_stop("a ( or { that does not close")
    endif()
    set(${out} "${result}" PARENT_SCOPE)
  endfunction()

  # Takes the text in the variable `matched`, with which `rest` begins, off
  # `rest`, and adds it to `result` if `keep`; where it is empty, stops with
  # the reason that follows. (A macro's arguments are pasted into its body,
  # so they are names, never the text.)
  macro(quadratic_strip_script_take matched keep)
    if("${${matched}}" STREQUAL "")
      quadratic_strip_script_stop("${ARGN}")
    endif()
    string(LENGTH "${${matched}}" length)
    string(SUBSTRING "${rest}" ${length} -1 rest)
    if(${keep})
      string(APPEND result "${${matched}}")
    endif()
    if(NOT "${${matched}}" MATCHES "^[ \t\n]*(//[^\n]*)?$")
      set(word "")
    endif()
  endmacro()

  # A template's text from `start` (` or nothing, after a ${...}) to its end
  # or its next ${.
  macro(quadratic_strip_script_template start)
    string(REGEX MATCH "^${start}([^`\\$]|\\\\.|\\$+[^`{$])*\\$*(`|\\$[{])" m "${rest}")
    quadratic_strip_script_take(m TRUE "a template that does not end")
    if(m MATCHES "[{]$")
      list(APPEND nested "`")
      set(last operator)
    else()
      set(last value)
    endif()
  endmacro()

  macro(quadratic_strip_script_stop why)
    string(LENGTH "${text}" all)
    string(LENGTH "${rest}" left)
    math(EXPR done "${all} - ${left}")
    string(SUBSTRING "${text}" 0 ${done} before)
    string(REGEX MATCHALL "\n" lines "${before}")
    list(LENGTH lines line)
    math(EXPR line "${line} + 1")
    message(FATAL_ERROR "${name}:${line}: ${why}: the served copy without comments cannot be made")
  endmacro()

  # The served copy of a script or a style sheet, `content` of the file
  # `name`, in `out`: without what only the sources in web/ need, their
  # comments, blank lines and indentation. In CSS a line break is white
  # space between tokens, or within a comment, or ends a string cut short;
  # only a backslash before it continues a string, and there blanks would
  # count. A /* at the start of a line begins a comment unless it is within
  # a string, a url() or another comment: where the sheet has no /* within a
  # comment, and no quote or url( outside them (found by a first reading
  # that takes every /* for a comment's start, which keeps the first quote or
  # url( whatever follows), the comments that fill their lines go, with
  # their line breaks but one.
  function(quadratic_served name content out)
    if(name MATCHES "\\.js$")
      quadratic_strip_script(${name} "${content}" content)
    elseif(name MATCHES "\\.css$")
      if(content MATCHES "\\\\\n")
        message(FATAL_ERROR "${name}: a backslash ends a line, which may continue a string")
      endif()
      string(REGEX REPLACE "\n[ \t]+" "\n" content "${content}")
      set(comment "/[*]([^*]|[*]+[^*/])*[*]+/")
      string(REGEX REPLACE "${comment}" "" outside "${content}")
      if(NOT outside MATCHES "[\"']|url[(]" AND NOT content MATCHES "/[*]([^*]|[*]+[^*/])*/[*]")
        string(REGEX REPLACE "\n${comment}(\n${comment})*\n" "\n" content "\n${content}")
        string(REGEX REPLACE "\n\n+" "\n" content "${content}")
        string(REGEX REPLACE "^\n" "" content "${content}")
      endif()
    endif()
    set(${out} "${content}" PARENT_SCOPE)
  endfunction()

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

  # cmake -DSERVE=<file> -DSERVED=<output> -P web.cmake: one file's served
  # copy, for the tests.
  if(DEFINED SERVE)
    quadratic_read("${SERVE}" content)
    get_filename_component(name ${SERVE} NAME)
    quadratic_served(${name} "${content}" content)
    file(WRITE ${SERVED} "${content}")
    return()
  endif()

  # cmake -DSOURCE=<web/> -DMODULE=<quadratic.wasm> -DSITE=<output> -P web.cmake
  file(REMOVE_RECURSE ${SITE})
  file(MAKE_DIRECTORY ${SITE})
  set(named "")
  set(cached "")
  foreach(name IN LISTS quadratic_site_files)
    if(name STREQUAL "quadratic.wasm")
      file(SHA256 ${MODULE} hash)
    else()
      quadratic_read(${SOURCE}/${name} content)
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
      quadratic_served(${name} "${content}" content)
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
