# SPDX-License-Identifier: MIT

# The exact floating-point arithmetic that the results depend on: how the
# solver is compiled, what every executable is linked with, and the flags
# that are refused because nothing can undo them. Only this project's
# targets get these; a parent project's are not touched. It needs nothing
# of its includer but the compiler that project() found.

# quadratic_cxx_command: the compiler as the build runs it, for the checks
# that run it themselves (here, and the solver's refusal tests):
# with the arguments, the target and the sysroot that a toolchain file
# gave it, which choose other headers and start-up files.
separate_arguments(quadratic_cxx_command NATIVE_COMMAND "${CMAKE_CXX_COMPILER_ARG1}")
list(PREPEND quadratic_cxx_command ${CMAKE_CXX_COMPILER})
if(CMAKE_CXX_COMPILER_TARGET AND CMAKE_CXX_COMPILE_OPTIONS_TARGET)
  list(APPEND quadratic_cxx_command "${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET}")
endif()
if(CMAKE_SYSROOT AND CMAKE_CXX_COMPILE_OPTIONS_SYSROOT)
  list(APPEND quadratic_cxx_command "${CMAKE_CXX_COMPILE_OPTIONS_SYSROOT}${CMAKE_SYSROOT}")
endif()

# The solver's results are those of plain binary64 operations, each rounded on
# its own. Whatever flags the user adds, undo fast-math and forbid contracting
# a*b + c into a fused multiply-add, which changes the discriminant's last bits
# and with them some verdicts. These come after CMAKE_CXX_FLAGS, so they win;
# -ffp-contract=off goes first because Clang warns when -fno-fast-math's own
# contraction setting is overridden, and -fno-fast-math leaves it off.
# -fno-math-errno changes no result: the square root is only taken of a
# discriminant that is not negative, so it never sets errno. Without errno to
# keep, the compiler emits the square-root instruction instead of calling
# libm, and the program needs no libm at all.
#
# MSVC: /fp:strict, since /fp:precise let older compilers contract too.
add_library(quadratic_strict_fp INTERFACE)
target_compile_options(quadratic_strict_fp INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-ffp-contract=off;-fno-fast-math;-fno-math-errno>
  $<$<CXX_COMPILER_ID:MSVC>:/fp:strict>)
# quadratic_strict_fp_cpu_flags: what the target's CPU needs besides, which
# the tests that compile the solver themselves pass too.
set(quadratic_strict_fp_cpu_flags "")
# 32-bit x86 computes with the x87 unit by default, in 80-bit registers, and
# rounds twice. SSE2 gives plain binary64 arithmetic, at the price of a CPU
# that has it (any since the Pentium 4 and Athlon 64).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SIZEOF_VOID_P EQUAL 4
    AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|x86_64|AMD64)$")
  set(quadratic_strict_fp_cpu_flags -msse2 -mfpmath=sse)
endif()
# MIPS's madd.d and msub.d are fused on some CPUs (Loongson's) and unfused on
# others, and no -ffp-contract setting keeps GCC from them where the
# compiler was built to use them (Debian's big-endian one).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^mips")
  set(quadratic_strict_fp_cpu_flags -mno-madd4)
endif()
target_compile_options(quadratic_strict_fp INTERFACE ${quadratic_strict_fp_cpu_flags})

# With -ffast-math, -funsafe-math-optimizations or -Ofast on the link line
# (-mdaz-ftz too, for GCC 13 and Clang 19 on), GCC's and Clang's drivers
# link crtfastmath.o, start-up code that sets flush-to-zero and
# denormals-are-zero for the whole process. Subnormal numbers, read or
# computed, then become zeros, and the results differ from those of plain
# binary64 arithmetic however strictly the solver is compiled.
#
# The program sets the CPU's floating-point mode back to the default before
# it reads (app/default_fp_mode.h), and so do the solver's tests; that
# code, compiled as the solver is, needs the CPU's flags too (SSE on 32-bit
# x86, where it sets the SSE control register). quadratic_default_fp_env
# carries them, and the link options that keep crtfastmath.o out all the
# same; every executable of this project links it. The options come after
# CMAKE_CXX_FLAGS and the linker flags on the link line, so they win over
# what the user set there.
#
# Where the program cannot set the mode back (a CPU that the header does
# not know, or whose mode is set through a library, as Alpha's), the link
# must not bring that code. Nothing comes after CMAKE_CXX_STANDARD_LIBRARIES
# and a parent's link_libraries(), and nothing but another -O level undoes
# -Ofast (or, where the driver has it, -mno-daz-ftz), which would change the
# optimisation of a link-time-optimised build: there, where such flags would
# link it, configuring stops and names them, for this project as a parent's
# subproject too.

add_library(quadratic_default_fp_env INTERFACE)
target_compile_options(quadratic_default_fp_env INTERFACE ${quadratic_strict_fp_cpu_flags})
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(keep_default_fp_env -fno-fast-math -fno-unsafe-math-optimizations)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -mno-daz-ftz quadratic_linker_has_no_daz_ftz)
  if(quadratic_linker_has_no_daz_ftz)
    list(APPEND keep_default_fp_env -mno-daz-ftz)
  endif()
  target_link_options(quadratic_default_fp_env INTERFACE ${keep_default_fp_env})

  # Whether the header sets the mode for this CPU, asked of the compiler.
  include(CheckCXXSourceCompiles)
  include(CMakePushCheckState)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_INCLUDES ${PROJECT_SOURCE_DIR})
  set(CMAKE_REQUIRED_QUIET ON)
  list(JOIN quadratic_strict_fp_cpu_flags " " CMAKE_REQUIRED_FLAGS)
  check_cxx_source_compiles([[
#include "app/default_fp_mode.h"
#if !QUADRATIC_RESETS_FP_MODE
#error "the program runs in the mode it was started in"
#endif
int main() { use_default_fp_mode(); }
]] quadratic_resets_fp_mode)
  cmake_pop_check_state()
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT quadratic_resets_fp_mode)
  # Ask the driver, without running anything, what it would link with each
  # configuration's flags. Clang wants its input to exist, even for that.
  # Without a build type, only the flags of every configuration apply.
  get_property(is_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(is_multi_config)
    set(configs ${CMAKE_CONFIGURATION_TYPES})
  elseif(CMAKE_BUILD_TYPE)
    set(configs ${CMAKE_BUILD_TYPE})
  else()
    set(configs "<none>")
  endif()
  set(probe_dir ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/quadratic_fp_probe)
  file(WRITE ${probe_dir}/probe.o "")
  # quadratic_links_crtfastmath(RESULT ARGUMENT...): RESULT is whether the
  # compiler's command with these arguments would link crtfastmath.o, or
  # empty where the driver refused them; its output is in RESULT_output.
  function(quadratic_links_crtfastmath result)
    execute_process(COMMAND ${quadratic_cxx_command} "-###" ${ARGN}
      WORKING_DIRECTORY ${probe_dir}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(links "")
    if(rc EQUAL 0)
      string(FIND "${out}" "crtfastmath" found)
      if(found EQUAL -1)
        set(links OFF)
      else()
        set(links ON)
      endif()
    endif()
    set(${result} ${links} PARENT_SCOPE)
    set(${result}_output "${out}" PARENT_SCOPE)
  endfunction()

  # What a parent project gave this directory's targets: the link options
  # of add_link_options(), which come before this project's options on the
  # link line, and the flags among link_libraries()' items, which come
  # after them. Those in a generator expression cannot be seen here.
  get_directory_property(parent_options LINK_OPTIONS)
  get_directory_property(parent_libraries LINK_LIBRARIES)
  foreach(kind IN ITEMS options libraries)
    set(parent_link_${kind} "")
    foreach(item IN LISTS parent_${kind})
      string(REGEX REPLACE "^SHELL:" "" item "${item}")
      if(item MATCHES "^-" AND NOT item MATCHES "[$]<")
        string(APPEND parent_link_${kind} " ${item}")
      endif()
    endforeach()
  endforeach()

  foreach(config IN LISTS configs)
    # The variables that bring flags to the link line, in its order: those
    # before this project's options, which undo fast-math there, and those
    # after them.
    set(before_vars CMAKE_CXX_FLAGS CMAKE_CXX_LINK_FLAGS CMAKE_EXE_LINKER_FLAGS)
    if(NOT config STREQUAL "<none>")
      string(TOUPPER "${config}" upper)
      list(INSERT before_vars 1 CMAKE_CXX_FLAGS_${upper})
      list(APPEND before_vars CMAKE_EXE_LINKER_FLAGS_${upper})
    endif()
    list(APPEND before_vars parent_link_options)
    set(after_vars parent_link_libraries CMAKE_CXX_STANDARD_LIBRARIES)
    set(before "")
    foreach(var IN LISTS before_vars)
      separate_arguments(flags NATIVE_COMMAND "${${var}}")
      list(APPEND before ${flags})
    endforeach()
    set(after "")
    foreach(var IN LISTS after_vars)
      separate_arguments(flags NATIVE_COMMAND "${${var}}")
      list(APPEND after ${flags})
    endforeach()
    quadratic_links_crtfastmath(links ${before} ${keep_default_fp_env} probe.o -o probe ${after})
    if(links STREQUAL "")
      message(WARNING "Could not ask ${CMAKE_CXX_COMPILER} what it links, so the "
        "link flags are not checked for fast-math start-up code:\n${links_output}")
      continue()
    elseif(NOT links)
      continue()
    endif()

    # Name each flag that links it on its own, in its place, and the
    # variable it is in.
    set(found "")
    set(advice "")
    quadratic_links_crtfastmath(compiler_links ${keep_default_fp_env} probe.o -o probe)
    if(compiler_links)
      list(JOIN quadratic_cxx_command " " command)
      set(found "the compiler's command, ${command}")
      set(advice "No later flag keeps it out: take it out of CXX or the toolchain file.")
    else()
      foreach(var IN LISTS before_vars after_vars)
        separate_arguments(flags NATIVE_COMMAND "${${var}}")
        foreach(flag IN LISTS flags)
          if(var IN_LIST after_vars)
            quadratic_links_crtfastmath(flag_links ${keep_default_fp_env} probe.o -o probe ${flag})
          else()
            quadratic_links_crtfastmath(flag_links ${flag} ${keep_default_fp_env} probe.o -o probe)
          endif()
          if(NOT flag_links)
            continue()
          endif()
          # Where the environment gave the variable its first value.
          set(origin "")
          foreach(pair IN ITEMS CMAKE_CXX_FLAGS=CXXFLAGS CMAKE_EXE_LINKER_FLAGS=LDFLAGS)
            string(REPLACE "=" ";" pair "${pair}")
            list(GET pair 0 pair_var)
            list(GET pair 1 pair_env)
            separate_arguments(env_flags NATIVE_COMMAND "$ENV{${pair_env}}")
            if(var STREQUAL pair_var AND flag IN_LIST env_flags)
              set(origin " (from ${pair_env})")
            endif()
          endforeach()
          set(where ${var})
          if(var STREQUAL "parent_link_options")
            set(where "the parent project's add_link_options()")
          elseif(var STREQUAL "parent_link_libraries")
            set(where "the parent project's link_libraries()")
          endif()
          list(APPEND found "${flag} in ${where}${origin}")
          if(var IN_LIST after_vars)
            list(APPEND advice
              "Take ${flag} out of ${where}, which comes after the options that would undo it on the link line.")
          elseif(flag MATCHES "^-Ofast")
            list(APPEND advice "No later flag keeps it out after -Ofast: use -O3 instead.")
          else()
            list(APPEND advice "No later flag keeps it out: drop ${flag}.")
          endif()
        endforeach()
      endforeach()
    endif()
    if(found STREQUAL "")
      list(JOIN before " " found)
      list(JOIN after " " after)
      string(APPEND found " ${after}")
      string(STRIP "${found}" found)
      set(found "the flags \"${found}\" together")
      set(advice "Build without -Ofast, -ffast-math, -funsafe-math-optimizations and -mdaz-ftz.")
    endif()
    list(JOIN found ", " found)
    list(REMOVE_DUPLICATES advice)
    list(JOIN advice " " advice)
    message(FATAL_ERROR
      "${CMAKE_CXX_COMPILER_ID} would link crtfastmath.o, because of ${found}. That "
      "start-up code turns on flush-to-zero for the whole program, which the program "
      "cannot turn off again on ${CMAKE_SYSTEM_PROCESSOR}, so that subnormal numbers "
      "become zero and the answers change. ${advice}")
  endforeach()
endif()
