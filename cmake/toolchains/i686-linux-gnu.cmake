# SPDX-License-Identifier: MIT

# 32-bit x86 Linux with Debian's g++-i686-linux-gnu; tests run under qemu-user.
set(quadratic_triplet i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(quadratic_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
