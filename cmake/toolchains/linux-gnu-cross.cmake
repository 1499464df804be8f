# SPDX-License-Identifier: MIT

# Shared by the toolchain files for Debian's g++-<triplet> cross compilers.
# Each sets quadratic_triplet, CMAKE_SYSTEM_PROCESSOR and quadratic_qemu (the
# name of qemu-user's program for the target) and then includes this file.
# Those for Clang set quadratic_compiler to clang: clang++ --target=<triplet>
# then compiles, with the headers, libraries and linker of the same GNU
# cross toolchain.
#
# Programs built for the target run under qemu-user, with the target's own
# libraries from /usr/<triplet>: ctest runs every test so, and the tests
# start the program so.

set(CMAKE_SYSTEM_NAME Linux)
# The project is C++; GoogleTest, built from source for the tests, asks for
# C as well.
if(quadratic_compiler STREQUAL "clang")
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER_TARGET ${quadratic_triplet})
  set(CMAKE_C_COMPILER_TARGET ${quadratic_triplet})
else()
  set(CMAKE_CXX_COMPILER ${quadratic_triplet}-g++)
  set(CMAKE_C_COMPILER ${quadratic_triplet}-gcc)
endif()

# Libraries, headers and packages come from the target's tree alone; the
# build's tools come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${quadratic_triplet})
include(${CMAKE_CURRENT_LIST_DIR}/find-root.cmake)

# Without qemu-user (Debian's qemu-user) the program still builds; the tests
# then cannot run, and the build says so.
find_program(QUADRATIC_QEMU ${quadratic_qemu}
  DOC "qemu-user's program that runs ${quadratic_triplet} executables")
if(QUADRATIC_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${QUADRATIC_QEMU} -L /usr/${quadratic_triplet})
endif()
