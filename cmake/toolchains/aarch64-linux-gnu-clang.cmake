# SPDX-License-Identifier: MIT

# 64-bit ARM Linux, with Debian's Clang as the cross compiler and the
# headers, libraries and linker of g++-aarch64-linux-gnu; tests run under
# qemu-user.
set(quadratic_triplet aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(quadratic_qemu qemu-aarch64)
set(quadratic_compiler clang)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
