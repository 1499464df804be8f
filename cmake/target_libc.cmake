# SPDX-License-Identifier: MIT

# QUADRATIC_TARGET_LIBC: the C library of the target, as a compile check
# finds it, whatever toolchain file chose it: glibc, musl, wasi (wasi-libc,
# for WebAssembly), windows (the Windows C run-time, through mingw-w64's
# stdio on MinGW) or other. It decides whether the tests can be linked, how
# the packages are named, and what the tests expect of the texts of errors.
# Cached, so that it is found once.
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
    # What rules each library out. uClibc defines __GLIBC__ too. musl alone
    # defines no macro of its own: on Linux it is what is left once glibc,
    # uClibc and Bionic are ruled out.
    set(not_glibc "!defined(__GLIBC__) || defined(__UCLIBC__)")
    set(not_musl "!defined(__linux__) || defined(__GLIBC__) || defined(__UCLIBC__) || defined(__BIONIC__)")
    set(not_wasi "!defined(__wasi__)")
    set(libc other)
    foreach(candidate IN ITEMS glibc musl wasi)
      check_cxx_source_compiles("
#include <cstdio>
#if ${not_${candidate}}
#error not ${candidate}
#endif
int main() { return 0; }" quadratic_libc_is_${candidate})
      if(quadratic_libc_is_${candidate})
        set(libc ${candidate})
        break()
      endif()
    endforeach()
    set(CMAKE_TRY_COMPILE_TARGET_TYPE "${saved_target_type}")
    cmake_pop_check_state()
  endif()
  set(QUADRATIC_TARGET_LIBC ${libc} CACHE INTERNAL "The target's C library")
  message(STATUS "The target's C library: ${QUADRATIC_TARGET_LIBC}")
endif()
