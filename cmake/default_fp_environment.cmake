# SPDX-License-Identifier: MIT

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
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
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
    # With the arguments that a toolchain file gave the compiler: those of
    # another C library choose other start-up files.
    separate_arguments(compiler_args NATIVE_COMMAND "${CMAKE_CXX_COMPILER_ARG1}")
    execute_process(
      COMMAND ${CMAKE_CXX_COMPILER} ${compiler_args} ${flag_list} ${keep_default_fp_env}
        "-###" probe.o -o probe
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
