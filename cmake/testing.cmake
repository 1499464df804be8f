# SPDX-License-Identifier: MIT

# The tests are this project's own; a parent project does not build them.
# They need GoogleTest, as a package for the target or as its sources, which
# tests/ then builds; a C++ library to link it with, which a musl build has
# not; and in a cross build an emulator to run them on. Without these, a
# build that did not ask for the tests gets the program alone and says why,
# and -DBUILD_TESTING=ON fails with the same reason and remedy.
if(NOT quadratic_is_top_level)
  return()
endif()

set(reason "")
if(NOT DEFINED BUILD_TESTING OR BUILD_TESTING)
  # The emulator that runs the program, as the tests would need it.
  set(emulator "")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    set(emulator "QUADRATIC_TEST_EMULATOR=\"${emulator}\" ")
  endif()
  set(host_remedy "a host build's end-to-end tests run this program with "
    "QUADRATIC_TEST_PROGRAM=${PROJECT_BINARY_DIR}/quadratic${CMAKE_EXECUTABLE_SUFFIX} "
    "${emulator}QUADRATIC_TEST_LIBC=${QUADRATIC_TARGET_LIBC} ctest --test-dir HOST_BUILD -L end_to_end")
  if(QUADRATIC_TARGET_LIBC STREQUAL "musl")
    set(reason "GoogleTest cannot be linked against musl, which has no C++ library")
    set(remedy ${host_remedy})
  elseif(QUADRATIC_TARGET_LIBC STREQUAL "wasi")
    set(reason "GoogleTest cannot be built for WASI, which has no processes")
    set(remedy ${host_remedy})
  else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND AND NOT EXISTS "${QUADRATIC_GTEST_SOURCE_DIR}/CMakeLists.txt")
      set(reason "GoogleTest not found")
      set(remedy "install it: on Debian libgtest-dev, or googletest for the sources that "
        "cross builds use")
    elseif(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
      set(reason "No emulator for ${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR} programs")
      set(remedy "the toolchain file sets CMAKE_CROSSCOMPILING_EMULATOR when it finds "
        "qemu-user or Wine, and says what to install")
    endif()
  endif()
endif()
string(CONCAT remedy ${remedy})
if(reason AND NOT DEFINED BUILD_TESTING)
  message(STATUS "${reason}: the tests are skipped (${remedy})")
  set(BUILD_TESTING OFF CACHE BOOL "Build the testing tree.")
elseif(reason)
  message(FATAL_ERROR "${reason}: the tests cannot be built (${remedy}). "
    "Configure with -DBUILD_TESTING=OFF to build only the program.")
endif()

include(CTest)
if(BUILD_TESTING)
  add_subdirectory(tests)
endif()
