# SPDX-License-Identifier: MIT

# IBM Z Linux with Debian's g++-s390x-linux-gnu; tests run under qemu-user.
set(quadratic_triplet s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(quadratic_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
