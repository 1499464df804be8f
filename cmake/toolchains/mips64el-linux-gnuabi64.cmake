# SPDX-License-Identifier: MIT

# Little-endian 64-bit MIPS Linux (Debian's mips64el), with Debian's
# g++-mips64el-linux-gnuabi64; tests run under qemu-user.
set(quadratic_triplet mips64el-linux-gnuabi64)
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(quadratic_qemu qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
