# SPDX-License-Identifier: MIT

# WebAssembly for WASI with Debian's clang 14: wasi-libc, the C++ headers of
# libc++-dev-wasm32 and the builtins of libclang-rt-dev-wasm32, linked by
# lld's wasm-ld. The program is one module, quadratic.wasm, which any WASI
# runtime runs. Programs built here run under Node's node:wasi, through
# wasi-run.mjs.
#
# GoogleTest cannot be built for WASI, which has no processes: the host
# build's end-to-end tests run this module instead, given it when they run
# (QUADRATIC_TEST_PROGRAM=<this build>/quadratic.wasm, with the emulator
# and the C library: see CONTRIBUTING.md).

# CMake 3.25 has no platform module for WASI; Generic is what it has for a
# system without one.
include(${CMAKE_CURRENT_LIST_DIR}/target.cmake)
set(CMAKE_SYSTEM_NAME Generic)
quadratic_target_field(CMAKE_SYSTEM_PROCESSOR processor)

find_program(QUADRATIC_WASM_CLANG NAMES clang++-14 clang++ DOC "clang++ for wasm32-wasi")
if(NOT QUADRATIC_WASM_CLANG)
  message(FATAL_ERROR "clang++ not found: install clang, wasi-libc, libc++-dev-wasm32, "
    "libclang-rt-dev-wasm32 and lld")
endif()
set(CMAKE_CXX_COMPILER ${QUADRATIC_WASM_CLANG})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Debian puts wasi-libc's headers and libraries in the multiarch directories
# of /usr.
set(CMAKE_SYSROOT /usr)

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
include(${CMAKE_CURRENT_LIST_DIR}/find-root.cmake)

# Node.js, whose node:wasi runs the module through wasi-run.mjs.
quadratic_target_emulator(CMAKE_CROSSCOMPILING_EMULATOR)
