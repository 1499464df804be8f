# SPDX-License-Identifier: MIT

# The exact floating-point arithmetic that the results depend on: how the
# solver is compiled, what every executable is linked with, and the flags
# that are refused because nothing can undo them. Only this project's
# targets get these; a parent project's are not touched. Needs
# quadratic_cxx_command and is_multi_config from compiler_settings.cmake.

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
# 32-bit x86 computes with the x87 unit by default, in 80-bit registers, and
# rounds twice. SSE2 gives plain binary64 arithmetic, at the price of a CPU
# that has it (any since the Pentium 4 and Athlon 64).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SIZEOF_VOID_P EQUAL 4
    AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|x86_64|AMD64)$")
  target_compile_options(quadratic_strict_fp INTERFACE -msse2 -mfpmath=sse)
endif()
# MIPS's madd.d and msub.d are fused on some CPUs (Loongson's) and unfused on
# others, and no -ffp-contract setting keeps GCC from them where the
# compiler was built to use them (Debian's big-endian one).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^mips")
  target_compile_options(quadratic_strict_fp INTERFACE -mno-madd4)
endif()

# With -ffast-math, -funsafe-math-optimizations or -Ofast on the link line,
# GCC's and Clang's drivers link crtfastmath.o, start-up code that sets
# flush-to-zero and denormals-are-zero for the whole process. Subnormal
# numbers, read or computed, then become zeros, and the results differ from
# those of plain binary64 arithmetic however strictly the solver is compiled.
#
# quadratic_default_fp_env carries the link options that keep that code out;
# every executable of this project links it. They come after CMAKE_CXX_FLAGS
# and the linker flags on the link line, so they win over what the user set.
# Nothing undoes -Ofast short of another -O level, which would change the
# optimisation of a link-time-optimised build, so such flags are refused here.

add_library(quadratic_default_fp_env INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(keep_default_fp_env -fno-fast-math -fno-unsafe-math-optimizations)
  target_link_options(quadratic_default_fp_env INTERFACE ${keep_default_fp_env})

  # Ask the driver, without running anything, what it would link with each
  # configuration's flags. Clang wants its input to exist, even for that.
  if(is_multi_config)
    set(configs ${CMAKE_CONFIGURATION_TYPES})
  else()
    set(configs "${CMAKE_BUILD_TYPE}")
  endif()
  set(probe_dir ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/quadratic_fp_probe)
  file(WRITE ${probe_dir}/probe.o "")
  foreach(config IN LISTS configs)
    # In the order of the link line; without a build type, the _ variables
    # are empty.
    string(TOUPPER "${config}" upper)
    set(flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${upper}} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${upper}}")
    separate_arguments(flag_list NATIVE_COMMAND "${flags}")
    execute_process(
      COMMAND ${quadratic_cxx_command} ${flag_list} ${keep_default_fp_env} "-###" probe.o -o probe
      WORKING_DIRECTORY ${probe_dir}
      RESULT_VARIABLE driver_rc OUTPUT_VARIABLE driver_out ERROR_VARIABLE driver_out)
    if(NOT driver_rc EQUAL 0)
      message(WARNING "Could not ask ${CMAKE_CXX_COMPILER} what it links, so the "
        "link flags are not checked for fast-math start-up code:\n${driver_out}")
    elseif(driver_out MATCHES "crtfastmath")
      string(STRIP "${flags}" flags)
      set(why
        "The flags \"${flags}\" make ${CMAKE_CXX_COMPILER_ID} link crtfastmath.o, "
        "which turns on flush-to-zero for the whole program, so that subnormal "
        "numbers become zero and the answers change. No later flag keeps it out "
        "after -Ofast: use -O3 instead of -Ofast in CXXFLAGS and LDFLAGS.")
      if(quadratic_is_top_level)
        message(FATAL_ERROR ${why})
      else()
        message(WARNING ${why})
      endif()
    endif()
  endforeach()
endif()
