# SPDX-License-Identifier: MIT

# 32-bit ARM Linux with hardware floating point (armhf), with Debian's Clang
# as the cross compiler and the headers, libraries and linker of
# g++-arm-linux-gnueabihf; tests run under qemu-user.
set(quadratic_triplet arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(quadratic_qemu qemu-arm)
set(quadratic_compiler clang)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
