# SPDX-License-Identifier: MIT

# 32-bit ARM Linux with software floating point (Debian's armel), with
# Debian's g++-arm-linux-gnueabi; tests run under qemu-user.
set(quadratic_triplet arm-linux-gnueabi)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(quadratic_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
