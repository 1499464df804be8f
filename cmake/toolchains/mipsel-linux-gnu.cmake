# SPDX-License-Identifier: MIT

# Little-endian 32-bit MIPS Linux (Debian's mipsel), with Debian's
# g++-mipsel-linux-gnu; tests run under qemu-user.
set(quadratic_triplet mipsel-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(quadratic_qemu qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
