# SPDX-License-Identifier: MIT

# x86-64 Linux with musl as the C library: the system's GCC with the
# headers, start files and libc.a of Debian's musl-tools, through its
# musl-gcc wrapper. With -DQUADRATIC_STATIC=ON the program is one static
# executable that runs on any x86-64 Linux.
#
# Debian has no C++ library built for musl. The program uses C headers
# alone through libstdc++'s, and none of its compiled code, so it links
# without it, as musl-gcc links; GoogleTest cannot. The host build's
# end-to-end tests run this program instead, given it when they run
# (QUADRATIC_TEST_PROGRAM=<this build>/quadratic QUADRATIC_TEST_LIBC=musl).

include(${CMAKE_CURRENT_LIST_DIR}/target.cmake)
set(CMAKE_SYSTEM_NAME Linux)
quadratic_target_field(CMAKE_SYSTEM_PROCESSOR processor)

find_program(QUADRATIC_MUSL_GCC musl-gcc DOC "Debian's musl-gcc, from musl-tools")
if(NOT QUADRATIC_MUSL_GCC)
  message(FATAL_ERROR "musl-gcc not found: install musl-tools")
endif()

# musl-gcc replaces the compiler's include directories with musl's, the C++
# library's among them; these put those back, after musl's.
find_program(quadratic_host_cxx g++ REQUIRED)
execute_process(COMMAND ${quadratic_host_cxx} -x c++ -E -v /dev/null
  OUTPUT_QUIET ERROR_VARIABLE search RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT search MATCHES "search starts here:\n(.*)\nEnd of search list")
  message(FATAL_ERROR "${quadratic_host_cxx} did not list its include directories")
endif()
string(REPLACE "\n" ";" search "${CMAKE_MATCH_1}")
set(cxx_includes "")
foreach(dir IN LISTS search)
  string(STRIP "${dir}" dir)
  if(dir MATCHES "/c\\+\\+/")
    list(APPEND cxx_includes -isystem ${dir})
  endif()
endforeach()

# Arguments of the compiler itself, so that every compile and link has them,
# CMake's own checks too, whatever CXXFLAGS say.
set(CMAKE_CXX_COMPILER ${QUADRATIC_MUSL_GCC} ${cxx_includes}
  -include ${CMAKE_CURRENT_LIST_DIR}/x86_64-linux-musl-prereq.h)

# Nothing of the host's libraries or packages is found for this target.
set(CMAKE_FIND_ROOT_PATH /usr/lib/x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/find-root.cmake)
