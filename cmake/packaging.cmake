# SPDX-License-Identifier: MIT

# Packages: cpack -G DEB or -G TGZ in the build directory, cpack -G ZIP in a
# Windows or WebAssembly build.
#
# The .deb holds the program, the compressed manual page, and the copyright
# file and changelog that Debian asks for; the .tar.gz holds the program,
# the manual page, the changelog, the README and the licence. Both are
# reproducible: see cpack_project_config.cmake. A musl build makes the
# .tar.gz alone, named for the CPU and musl. The zips of Windows and
# WebAssembly hold the program, a text on running it there, and the licence.
# It needs QUADRATIC_TARGET_LIBC (target_libc.cmake), and, from a target's
# toolchain file, CPACK_RPM_PACKAGE_ARCHITECTURE.

if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(QUADRATIC_TARGET_LIBC STREQUAL "wasi")
  # One module for every WASI runtime, on whatever system it runs.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "quadratic-${PROJECT_VERSION}-wasm32-wasi")
  # wasm-ld stripped it already, and the host's strip knows no WebAssembly.
  set(CPACK_STRIP_FILES OFF)
elseif(QUADRATIC_TARGET_LIBC STREQUAL "musl")
  # Built against musl, and statically, the program runs on any Linux of its
  # CPU: a tarball whose name says so, and no .deb.
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME
    "quadratic-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}-musl")
else()
  set(CPACK_GENERATOR DEB TGZ)
  # The tarball's name says its CPU; the .deb's, its architecture.
  set(CPACK_PACKAGE_FILE_NAME
    "quadratic-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
endif()

if("DEB" IN_LIST CPACK_GENERATOR)
  # Debian's machine-readable copyright file, made from LICENSE so that the
  # licence is written in one place. Debian calls the MIT licence Expat.
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
  set(copyright_holders "")
  set(licence_text "")
  set(in_text OFF)
  foreach(line IN LISTS licence_lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
      set(copyright_holders "${CMAKE_MATCH_1}")
      set(in_text ON)
    elseif(in_text)
      if(line STREQUAL "")
        string(APPEND licence_text " .\n")
      else()
        string(APPEND licence_text " ${line}\n")
      endif()
    endif()
  endforeach()
  string(REGEX REPLACE "^ \\.\n" "" licence_text "${licence_text}")
  if(NOT copyright_holders OR NOT licence_text)
    message(FATAL_ERROR "LICENSE has no \"Copyright (c) ...\" line followed by the licence")
  endif()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/debian/copyright CONTENT
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: quadratic

Files: *
Copyright: ${copyright_holders}
License: Expat
${licence_text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  # Only the .deb takes it; other installs have LICENSE itself.
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# The linker's map of the program, which the release's bill of materials
# reads to list what the program carries: the start files and the members
# of static libraries that the link took. quadratic.map, with the program's
# path in quadratic.program, in the build directory, whatever the generator.
option(QUADRATIC_LINK_MAP "Write the linker's map of the program, quadratic.map" OFF)
if(QUADRATIC_LINK_MAP)
  target_link_options(quadratic PRIVATE "LINKER:-Map=${PROJECT_BINARY_DIR}/quadratic.map")
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/quadratic.program CONTENT "$<TARGET_FILE:quadratic>")
endif()

set(CPACK_PACKAGE_NAME quadratic)
set(CPACK_PACKAGE_CONTACT "${QUADRATIC_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solve one quadratic equation from the console")
set(CPACK_PACKAGE_DESCRIPTION
"quadratic asks for the coefficients a, b and c of a*x^2 + b*x + c = 0 in
Georgian written in Latin letters, reads them from standard input, and says
whether the equation has no real root, one root or two, followed by the
roots. It computes in IEEE double precision with the textbook formula, so
its results are the same to the last bit on every build. It starts fast
enough to be run thousands of times from a script.")
if(NOT DEFINED CPACK_STRIP_FILES)
  set(CPACK_STRIP_FILES ON)
endif()
# The packages, and cpack's own work, go to the build directory, wherever
# cpack is run from, unless -B says otherwise.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
# Directories get the same mode whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/compress_docs.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project_config.cmake)
# Read by cpack_project_config.cmake.
set(CPACK_QUADRATIC_SOURCE_DIR ${PROJECT_SOURCE_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
if("DEB" IN_LIST CPACK_GENERATOR)
  # The package is the target's: CPack would name the build machine's
  # architecture, which dpkg knows. dpkg-architecture maps the compiler's
  # multiarch triplet to Debian's name for it.
  find_program(QUADRATIC_DPKG_ARCHITECTURE dpkg-architecture
    DOC "dpkg-architecture, from dpkg-dev, which names the target's Debian architecture")
  if(QUADRATIC_DPKG_ARCHITECTURE AND CMAKE_LIBRARY_ARCHITECTURE)
    execute_process(
      COMMAND ${QUADRATIC_DPKG_ARCHITECTURE} -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
      RESULT_VARIABLE rc OUTPUT_VARIABLE arch ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(rc EQUAL 0 AND arch)
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${arch})
    endif()
  endif()
  # dpkg-shlibdeps finds the dependencies in the symbols files of the dpkg
  # database, which has the target's C library only when the build machine
  # is the target. A cross build's are read off the program when cpack runs
  # (debian_depends.cmake, through cpack_project_config.cmake).
  if(CMAKE_CROSSCOMPILING)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_QUADRATIC_READELF ${CMAKE_READELF})
    # Where the program is, known when the build is generated.
    set(CPACK_QUADRATIC_PROGRAM_PATH ${PROJECT_BINARY_DIR}/CMakeFiles/quadratic_program_path)
    file(GENERATE OUTPUT ${CPACK_QUADRATIC_PROGRAM_PATH} CONTENT "$<TARGET_FILE:quadratic>")
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()

# The RPM: the same program as the .deb, for Fedora, openSUSE and EL. A
# static musl program needs nothing of the system, and is the package
# quadratic-static, which takes the place of quadratic. RPM's name for the
# CPU is the entry's in cmake/targets.json, or the build machine's own.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
# Fedora's summaries begin with a capital and do not repeat the name.
set(rpm_summary "Solve one equation a*x^2 + b*x + c = 0 read from the console")
if(QUADRATIC_TARGET_LIBC STREQUAL "musl")
  set(CPACK_RPM_PACKAGE_NAME quadratic-static)
  set(CPACK_RPM_PACKAGE_CONFLICTS quadratic)
  set(CPACK_RPM_PACKAGE_SUMMARY "${rpm_summary}, static")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}

This package's program is linked statically against musl: it needs no
library of the system.")
else()
  set(CPACK_RPM_PACKAGE_NAME quadratic)
  set(CPACK_RPM_PACKAGE_CONFLICTS quadratic-static)
  set(CPACK_RPM_PACKAGE_SUMMARY "${rpm_summary}")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
endif()
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Engineering")
set(CPACK_RPM_PACKAGE_VENDOR "${QUADRATIC_MAINTAINER}")
# The RPM's architecture: a target's toolchain file sets it from the entry
# (target.cmake); a build without one is for the build machine's CPU.
if(NOT CPACK_RPM_PACKAGE_ARCHITECTURE AND NOT CMAKE_CROSSCOMPILING)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_RELOCATABLE OFF)
# The system's directories are the system's own packages'.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/doc/quadratic/LICENSE")
# The same bytes from any machine and any checkout: the build's time is
# SOURCE_DATE_EPOCH, and so is every packed file's, below (rpmbuild's clamp
# only lowers the times of newer files: a file checked out before the last
# commit would keep its own); the build host has one name; no build-id
# links, which serve debuginfo packages, which there are none of.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${QUADRATIC_MAINTAINER}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none")
# What rpmbuild does once the files are in the build root: CPack has
# stripped the program, with the target's strip, and compressed the manual
# page (rpmbuild's own scripts would strip with the build machine's, which
# knows no other CPU); every file and directory gets SOURCE_DATE_EPOCH.
# (CPack writes this into its configuration unescaped: no double quotes.)
set(CPACK_RPM_SPEC_INSTALL_POST "find '%{buildroot}' -exec touch -h -d @$SOURCE_DATE_EPOCH {} +")

# The source package holds the tracked sources only: no build trees, no
# repository metadata. In a git checkout, cpack_project_config.cmake also
# leaves out every other file that git does not track; these patterns serve
# outside one.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES
  "/\\\\.git/" "/build/" "/build-[^/]*/" "/Testing/" "/_CPack_Packages/" "/__pycache__/" "~$" "\\\\.sw[op]$")
file(RELATIVE_PATH binary_in_source ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
if(NOT binary_in_source MATCHES "^\\.\\./" AND NOT binary_in_source STREQUAL "")
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${PROJECT_BINARY_DIR}/")
endif()

include(CPack)
