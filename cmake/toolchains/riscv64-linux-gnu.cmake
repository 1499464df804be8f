# SPDX-License-Identifier: MIT

# 64-bit RISC-V Linux with Debian's g++-riscv64-linux-gnu; tests run under qemu-user.
set(quadratic_triplet riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(quadratic_qemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
