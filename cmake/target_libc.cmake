# SPDX-License-Identifier: MIT

# QUADRATIC_TARGET_LIBC: the C library of the target, as a compile check
# finds it, whatever toolchain file chose it: glibc, musl, wasi (wasi-libc,
# for WebAssembly), windows (the Windows C run-time, through mingw-w64's
# stdio on MinGW) or other. It decides whether the tests can be linked, how
# the packages are named, and what the tests expect of the texts of errors.
# Cached, so that another build can read it with load_cache.
if(NOT DEFINED QUADRATIC_TARGET_LIBC)
  if(WIN32)
    set(libc windows)
  else()
    include(CheckCXXSourceCompiles)
    include(CMakePushCheckState)
    cmake_push_check_state()
    set(CMAKE_REQUIRED_QUIET ON)
    # Compiled, not linked: the libraries need not be there yet.
    set(saved_target_type "${CMAKE_TRY_COMPILE_TARGET_TYPE}")
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    # uClibc defines __GLIBC__ too. musl alone defines no macro of its own:
    # on Linux it is what is left once glibc, uClibc and Bionic are ruled out.
    check_cxx_source_compiles([[
#include <cstdio>
#if !defined(__GLIBC__) || defined(__UCLIBC__)
#error not glibc
#endif
int main() { return 0; }]] quadratic_libc_is_glibc)
    check_cxx_source_compiles([[
#include <cstdio>
#if !defined(__linux__) || defined(__GLIBC__) || defined(__UCLIBC__) || defined(__BIONIC__)
#error not musl
#endif
int main() { return 0; }]] quadratic_libc_is_musl)
    check_cxx_source_compiles([[
#include <cstdio>
#ifndef __wasi__
#error not WASI
#endif
int main() { return 0; }]] quadratic_libc_is_wasi)
    set(CMAKE_TRY_COMPILE_TARGET_TYPE "${saved_target_type}")
    cmake_pop_check_state()
    if(quadratic_libc_is_glibc)
      set(libc glibc)
    elseif(quadratic_libc_is_musl)
      set(libc musl)
    elseif(quadratic_libc_is_wasi)
      set(libc wasi)
    else()
      set(libc other)
    endif()
  endif()
  set(QUADRATIC_TARGET_LIBC ${libc} CACHE INTERNAL "The target's C library")
  message(STATUS "The target's C library: ${QUADRATIC_TARGET_LIBC}")
endif()
