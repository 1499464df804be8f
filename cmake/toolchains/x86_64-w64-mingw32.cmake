# SPDX-License-Identifier: MIT

# 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64); programs
# built for it, the tests among them, run under Wine (Debian's wine and
# wine64), in a Wine prefix of the build directory's own.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
# The flavour built on POSIX threads: its C++ library has std::mutex, which
# GoogleTest needs; the other has none before GCC 13. The program uses no
# threads, and what it links is the same.
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/find-root.cmake)

find_program(QUADRATIC_WINE wine DOC "Wine, which runs the Windows programs of the build")
if(QUADRATIC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run ${QUADRATIC_WINE} ${CMAKE_BINARY_DIR}/wine)
endif()
