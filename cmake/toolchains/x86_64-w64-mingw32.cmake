# SPDX-License-Identifier: MIT

# 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64); programs
# built for it, the tests among them, run under Wine (Debian's wine and
# wine64), in a Wine prefix of the build directory's own.

include(${CMAKE_CURRENT_LIST_DIR}/target.cmake)
set(CMAKE_SYSTEM_NAME Windows)
quadratic_target_field(CMAKE_SYSTEM_PROCESSOR processor)
# The flavour built on POSIX threads: its C++ library has std::mutex, which
# GoogleTest needs; the other has none before GCC 13. The program uses no
# threads, and what it links is the same.
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/find-root.cmake)

# Wine, through wine-run, which gives the build a Wine prefix of its own.
quadratic_target_emulator(quadratic_wine)
if(quadratic_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run ${quadratic_wine} ${CMAKE_BINARY_DIR}/wine)
endif()
