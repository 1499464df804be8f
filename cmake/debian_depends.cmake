# SPDX-License-Identifier: MIT

# The Depends field of a .deb whose program needs only glibc, read off the
# program itself: libc6, at least the newest glibc version whose symbols it
# uses. That is what dpkg-shlibdeps finds from the C library's symbols file
# in the dpkg database, which a cross build's machine does not have for the
# target; the release check compares the two on the build machine's own
# package.
#
# As a script: cmake -DREADELF=readelf -DPROGRAM=quadratic -P debian_depends.cmake
# prints the field.

function(quadratic_debian_depends readelf program out)
  execute_process(COMMAND ${readelf} -dW -V ${program}
    RESULT_VARIABLE rc OUTPUT_VARIABLE elf ERROR_VARIABLE elf)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${readelf} could not read ${program}:\n${elf}")
  endif()
  string(REGEX MATCHALL "Shared library: \\[[^]\n]+\\]" needed "${elf}")
  foreach(library IN LISTS needed)
    string(REGEX REPLACE "^Shared library: \\[(.*)\\]$" "\\1" library "${library}")
    # glibc's own: the C library, libm, the dynamic loader.
    if(NOT library MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|ld([-.][^/]*)?\\.so\\.[0-9]+)$")
      message(FATAL_ERROR "${program} needs ${library}, which is not glibc's: "
        "its package is not known")
    endif()
  endforeach()
  set(newest 0)
  string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" versions "${elf}")
  foreach(version IN LISTS versions)
    string(REPLACE "Name: GLIBC_" "" version "${version}")
    if(version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
  if(newest VERSION_EQUAL 0)
    message(FATAL_ERROR "${program} uses no versioned symbol of glibc")
  endif()
  set(${out} "libc6 (>= ${newest})" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quadratic_debian_depends(${READELF} ${PROGRAM} depends)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${depends}")
endif()
