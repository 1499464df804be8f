# SPDX-License-Identifier: MIT

# Little-endian 64-bit POWER Linux with Debian's g++-powerpc64le-linux-gnu; tests run under qemu-user.
set(quadratic_triplet powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(quadratic_qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
