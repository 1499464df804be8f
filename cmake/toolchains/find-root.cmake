# SPDX-License-Identifier: MIT

# Included by the toolchain files, each with the target's tree in
# CMAKE_FIND_ROOT_PATH: libraries, headers and packages are found there
# alone, the build's tools on the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
