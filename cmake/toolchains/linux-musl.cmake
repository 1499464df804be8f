# SPDX-License-Identifier: MIT

# Linux with musl as the C library: the entries of cmake/targets.json whose
# toolchain is linux-musl, one named by QUADRATIC_TARGET:
#
#   cmake -B build-aarch64-linux-musl --toolchain cmake/toolchains/linux-musl.cmake \
#     -DQUADRATIC_TARGET=aarch64-linux-musl
#
# The compiler is Debian's GCC for the CPU, the build machine's own or a
# cross compiler, with the headers, start files and libc.a of Debian's
# musl-dev for that CPU (musl-dev:arm64 for aarch64, after dpkg
# --add-architecture arm64), through musl-dev's wrapper <triplet>-gcc. The
# entries say -DQUADRATIC_STATIC=ON, which target.cmake sets: the program is
# one static executable that runs on any Linux of its CPU, the one a release
# makes (-DQUADRATIC_STATIC=OFF builds one that loads musl's libc.so).
#
# Debian has no C++ library built for musl. The program uses C headers
# alone through libstdc++'s, and none of its compiled code, so it links
# without it, as the wrapper links; GoogleTest cannot. The host build's
# end-to-end tests run this program instead, given it when they run
# (QUADRATIC_TEST_PROGRAM=<this build>/quadratic QUADRATIC_TEST_LIBC=musl,
# and QUADRATIC_TEST_EMULATOR for another CPU's).

include(${CMAKE_CURRENT_LIST_DIR}/target.cmake)
set(CMAKE_SYSTEM_NAME Linux)
quadratic_target_field(CMAKE_SYSTEM_PROCESSOR processor)
quadratic_target_field(quadratic_triplet triplet)
string(REPLACE "-musl" "-gnu" quadratic_gnu_triplet ${quadratic_triplet})

find_program(QUADRATIC_MUSL_GCC ${quadratic_triplet}-gcc
  DOC "musl-dev's ${quadratic_triplet}-gcc, which compiles and links against musl")
if(NOT QUADRATIC_MUSL_GCC)
  message(FATAL_ERROR "${quadratic_triplet}-gcc not found: install the packages of its entry "
    "in cmake/targets.json, musl-dev for its CPU and g++-${quadratic_gnu_triplet}")
endif()

# The wrapper replaces the compiler's include directories with musl's, the
# C++ library's among them; these put those back, after musl's.
find_program(quadratic_gnu_cxx ${quadratic_gnu_triplet}-g++ REQUIRED)
execute_process(COMMAND ${quadratic_gnu_cxx} -x c++ -E -v /dev/null
  OUTPUT_QUIET ERROR_VARIABLE search RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT search MATCHES "search starts here:\n(.*)\nEnd of search list")
  message(FATAL_ERROR "${quadratic_gnu_cxx} did not list its include directories")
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
  -include ${CMAKE_CURRENT_LIST_DIR}/linux-musl-prereq.h)

# CMake would look for the strip and the other tools under the wrapper's
# prefix, which binutils does not have; those of the GNU triplet know the CPU.
find_program(CMAKE_STRIP ${quadratic_gnu_triplet}-strip REQUIRED)

# Nothing of the host's libraries or packages is found for this target.
set(CMAKE_FIND_ROOT_PATH /usr/lib/${quadratic_triplet})
include(${CMAKE_CURRENT_LIST_DIR}/find-root.cmake)

quadratic_target_emulator(CMAKE_CROSSCOMPILING_EMULATOR)
