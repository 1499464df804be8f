# SPDX-License-Identifier: MIT

# Read by cpack for each package it makes.

# What each package holds: the .deb takes Debian's copyright file in place
# of LICENSE, which Debian keeps out of its documentation directories, and
# leaves the README to the package's description; a tarball or a zip,
# which may be all that a user of another system has, takes both.
if(CPACK_INSTALL_CMAKE_PROJECTS) # empty for the source package
  if(CPACK_GENERATOR STREQUAL "DEB")
    set(components program debian)
  else()
    set(components program licence readme)
  endif()
  # CMake's default is one entry: build directory, project, ALL, /.
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 1 build_and_project)
  set(CPACK_INSTALL_CMAKE_PROJECTS "")
  foreach(component IN LISTS components)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build_and_project} ${component} /)
  endforeach()
else()
  # The source package holds what git tracks: whatever else lies in a
  # checkout (build trees, editor files, work not yet added) is left out.
  execute_process(
    COMMAND git -C ${CPACK_QUADRATIC_SOURCE_DIR} ls-files --others --directory
    RESULT_VARIABLE git_rc OUTPUT_VARIABLE untracked ERROR_QUIET)
  if(git_rc EQUAL 0)
    string(REPLACE "\n" ";" untracked "${untracked}")
    foreach(path IN LISTS untracked)
      if(path)
        # As a regular expression: the path itself, or all below a directory.
        string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" pattern
          "${CPACK_QUADRATIC_SOURCE_DIR}/${path}")
        if(NOT path MATCHES "/$")
          string(APPEND pattern "$")
        endif()
        list(APPEND CPACK_IGNORE_FILES "^${pattern}")
      endif()
    endforeach()
  endif()
endif()

# A cross build's .deb: its dependencies, read off the program.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_QUADRATIC_PROGRAM_PATH)
  include(${CMAKE_CURRENT_LIST_DIR}/debian_depends.cmake)
  file(READ ${CPACK_QUADRATIC_PROGRAM_PATH} program)
  quadratic_debian_depends(${CPACK_QUADRATIC_READELF} ${program} CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()

# Reproducible packages: every file time in them is SOURCE_DATE_EPOCH. When
# the environment does not give it, it is the time of the last commit of the
# sources, or, outside a git checkout, the date of CHANGELOG's latest entry.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C ${CPACK_QUADRATIC_SOURCE_DIR} log -1 --format=%ct -- .
    RESULT_VARIABLE git_rc OUTPUT_VARIABLE epoch ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT git_rc EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    # The first trailer line: " -- Name <address>  Tue, 22 Dec 2026 12:00:00 +0000"
    file(STRINGS ${CPACK_QUADRATIC_SOURCE_DIR}/CHANGELOG trailer REGEX "^ -- " LIMIT_COUNT 1)
    if(NOT trailer MATCHES
        ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([+-])([0-9][0-9])([0-9][0-9])$")
      message(FATAL_ERROR "CHANGELOG's latest entry has no date that can be read")
    endif()
    set(d ${CMAKE_MATCH_1})
    set(y ${CMAKE_MATCH_3})
    set(hms "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
    set(offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_2}" m0)
    if(m0 LESS 0)
      message(FATAL_ERROR "CHANGELOG's latest entry has no date that can be read")
    endif()
    # Days since 1970-01-01 of a date in the proleptic Gregorian calendar,
    # counting years from March so that the leap day comes last.
    if(m0 LESS 2)
      math(EXPR y "${y} - 1")
      math(EXPR mp "${m0} + 10")
    else()
      math(EXPR mp "${m0} - 2")
    endif()
    math(EXPR days "${y} * 365 + ${y} / 4 - ${y} / 100 + ${y} / 400 + (153 * ${mp} + 2) / 5 + ${d} - 1 - 719468")
    math(EXPR epoch "${days} * 86400 + ${hms} - ${offset}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
