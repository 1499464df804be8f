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
# sources, or, outside a git checkout, CHANGELOG's modification time: in
# sources unpacked from the source package, which gave every file the time
# it was made with, that time again.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C ${CPACK_QUADRATIC_SOURCE_DIR} log -1 --format=%ct -- .
    RESULT_VARIABLE git_rc OUTPUT_VARIABLE epoch ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT git_rc EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${CPACK_QUADRATIC_SOURCE_DIR}/CHANGELOG epoch "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
