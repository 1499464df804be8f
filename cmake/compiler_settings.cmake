# SPDX-License-Identifier: MIT

# How this project's code is compiled and linked: the build type, the
# language, the warnings, hardening, and a lean start-up for the program
# (exact_arithmetic.cmake has the floating-point settings). Only this
# project's targets get these; a parent project's are not touched.

# An optimised build unless the user asks for another; a parent project's
# build type is its own to choose.
get_property(is_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(quadratic_is_top_level AND NOT is_multi_config AND NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# ISO C++17 for every target, the tests too, without the compilers' dialects.
set(CMAKE_CXX_EXTENSIONS OFF)

# Warnings for this project's own targets only; never -Werror by default.
add_library(quadratic_warnings INTERFACE)
target_compile_options(quadratic_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Wall;-Wextra;-Wpedantic;-Wconversion;-Wshadow>
  $<$<CXX_COMPILER_ID:MSVC>:/W4>)

# The solver and the program are C written in C++ and throw nothing. Without
# exception tables nothing asks for the unwinder, which on ARM would make the
# program load libgcc_s.
add_library(quadratic_no_exceptions INTERFACE)
target_compile_options(quadratic_no_exceptions INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-fno-exceptions>)

# quadratic_program_settings: what the program itself is built with beyond
# what its libraries bring, per executable format.
add_library(quadratic_program_settings INTERFACE)
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # Debian's usual hardening: checked stdio calls and a stack protector.
  # _FORTIFY_SOURCE works only in an optimised build, and is left to the
  # user where CXXFLAGS set it. Binding every symbol at start (-z now) is not
  # Debian's default and is left out: resolving the error paths' functions
  # too at every start would cost more than the hardening itself, on a
  # start-up that is this program's main cost, to make read-only a table of
  # a few libc functions in a program that only reads numbers.
  # Some targets' compilers (hppa's, alpha's) warn at every function that
  # they have no stack protector: it is taken where it is accepted silently.
  include(CheckCXXCompilerFlag)
  include(CMakePushCheckState)
  cmake_push_check_state()
  set(CMAKE_REQUIRED_FLAGS -Werror)
  check_cxx_compiler_flag(-fstack-protector-strong quadratic_has_stack_protector)
  cmake_pop_check_state()
  if(quadratic_has_stack_protector)
    target_compile_options(quadratic_program_settings INTERFACE -fstack-protector-strong)
  endif()
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    target_compile_definitions(quadratic_program_settings INTERFACE
      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()

  # Read-only relocations after start (RELRO), as Debian's toolchain gives
  # by default, but for its MIPS linkers.
  include(CheckLinkerFlag)
  check_linker_flag(CXX "LINKER:--fatal-warnings,-z,relro" quadratic_linker_has_relro)
  if(quadratic_linker_has_relro)
    target_link_options(quadratic_program_settings INTERFACE LINKER:-z,relro)
  endif()

  # A run is mostly process start-up, and every shared library the dynamic
  # loader maps costs more than the whole computation. The program uses only
  # C stdio, so with --as-needed it loads libc alone, not libstdc++, libm or
  # libgcc_s, whichever compiler driver links it; libm too where the CPU has
  # no square-root instruction (armel, alpha).
  target_link_options(quadratic_program_settings INTERFACE LINKER:--as-needed)
  # GCC's helpers, armel's soft-float arithmetic among them, are linked in
  # rather than loaded from libgcc_s.
  target_link_options(quadratic_program_settings INTERFACE -static-libgcc)
  # The C start-up files refer weakly to hooks for profiling and for
  # transactional memory that nothing here defines. Resolving them to null
  # when linking spares the loader a search of every library at each start.
  # Only some targets' linkers honour it; the others warn that they ignore
  # it, which --fatal-warnings turns into the check's failure.
  check_linker_flag(CXX "LINKER:--fatal-warnings,-z,nodynamic-undefined-weak"
    quadratic_linker_has_nodynamic_weak)
  if(quadratic_linker_has_nodynamic_weak)
    target_link_options(quadratic_program_settings INTERFACE LINKER:-z,nodynamic-undefined-weak)
  endif()
endif()
if(MINGW)
  # Every program of the build, the tests too, must run on Windows from a
  # bare directory: mingw-w64's C++ and GCC run-time libraries are linked in
  # statically, so that only DLLs of Windows itself are imported.
  add_link_options(-static)
  # The program's printf and scanf are mingw-w64's own, which follow C99 as
  # glibc does: those of the old msvcrt.dll print 1e-07 as 1e-007 and read
  # neither inf, nan nor hexadecimal numbers. Without the linker's time stamp
  # in the executable, two builds give the same bytes.
  target_compile_definitions(quadratic_program_settings INTERFACE __USE_MINGW_ANSI_STDIO=1)
  target_link_options(quadratic_program_settings INTERFACE LINKER:--no-insert-timestamp)
endif()
# A WebAssembly program is a module, named so, and stripped of its names
# when linked, which nothing reads.
if(QUADRATIC_TARGET_LIBC STREQUAL "wasi")
  set(CMAKE_EXECUTABLE_SUFFIX .wasm)
  target_link_options(quadratic_program_settings INTERFACE LINKER:--strip-all)
  # Clang's driver runs binaryen's wasm-opt on an optimised link wherever it
  # finds one on PATH, so that the module would depend on whether binaryen
  # is installed. -O0 last on the link line keeps it from doing so, and
  # changes nothing else there: the code was optimised when it was compiled.
  target_link_options(quadratic_program_settings INTERFACE -O0)
  # wasi-libc's scanf in libc.a does its long double arithmetic in double,
  # and so rounds the two lowest negative subnormal ties wrongly (it reads
  # -2.4703282292062328e-324 as 0); the version that its own
  # libc-printscan-long-double.a has computes in binary128, as musl's does.
  target_link_libraries(quadratic_program_settings INTERFACE c-printscan-long-double)
endif()
# Static linking also drops the dynamic loader's work, for callers that run
# the program in tight loops. It is not position-independent: the fastest
# start, at the cost of a fixed load address.
if(QUADRATIC_STATIC)
  target_link_options(quadratic_program_settings INTERFACE -static)
endif()
