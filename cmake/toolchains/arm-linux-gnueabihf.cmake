# SPDX-License-Identifier: MIT

# 32-bit ARM Linux with hardware floating point (Debian's armhf), with
# Debian's g++-arm-linux-gnueabihf; tests run under qemu-user.
set(quadratic_triplet arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(quadratic_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
