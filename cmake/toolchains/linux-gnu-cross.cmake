# SPDX-License-Identifier: MIT

# Linux targets of Debian's GNU cross compilers, g++-<triplet>, or of Clang
# with the same cross toolchain's headers, libraries and linker: the entries
# of cmake/targets.json whose toolchain is linux-gnu-cross, one named by
# QUADRATIC_TARGET:
#
#   cmake -B build-aarch64-linux-gnu --toolchain cmake/toolchains/linux-gnu-cross.cmake \
#     -DQUADRATIC_TARGET=aarch64-linux-gnu
#
# The entry gives the triplet (its name, unless it says another), the CPU,
# the compiler and the emulator. Programs built for the target run under
# its emulator, qemu-user with the target's own libraries from
# /usr/<triplet>: ctest runs every test so, and the tests start the program
# so. Without the emulator the program still builds; the tests then cannot
# run, and the build says so.

include(${CMAKE_CURRENT_LIST_DIR}/target.cmake)
quadratic_target_field(quadratic_triplet triplet)
quadratic_target_field(CMAKE_SYSTEM_PROCESSOR processor)
quadratic_target_field(quadratic_compiler compiler)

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

quadratic_target_emulator(CMAKE_CROSSCOMPILING_EMULATOR)
