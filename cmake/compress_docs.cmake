# SPDX-License-Identifier: MIT

# Run by CPack in its staging tree before it builds a package. Manual pages
# are shipped compressed, and in the .deb the changelog too, as Debian does:
# gzip -9n, so that the result does not depend on the time of the build.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
file(GLOB_RECURSE files "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(file MATCHES "/man/man[1-9]/[^/]+\\.[1-9]$"
     OR (CPACK_GENERATOR STREQUAL "DEB" AND file MATCHES "/doc/[^/]+/changelog$"))
    execute_process(COMMAND ${GZIP_EXECUTABLE} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
