# SPDX-License-Identifier: MIT

# Included first by each toolchain file: the target's entry in
# cmake/targets.json, the project's one table of targets, and the functions
# that read it. QUADRATIC_TARGET names the target: given on the command
# line, as linux-gnu-cross.cmake needs since it serves many targets
# (-DQUADRATIC_TARGET=aarch64-linux-gnu), or else the name of the toolchain
# file, for a file of one target. The entry must name the file that
# includes this one as its toolchain.

get_filename_component(quadratic_toolchain "${CMAKE_PARENT_LIST_FILE}" NAME_WLE)
if(QUADRATIC_TARGET)
  set(asked "does not build for \"${QUADRATIC_TARGET}\"")
else()
  set(QUADRATIC_TARGET ${quadratic_toolchain})
  set(asked "needs QUADRATIC_TARGET")
endif()
set(QUADRATIC_TARGET ${QUADRATIC_TARGET} CACHE STRING
  "The entry of cmake/targets.json that the toolchain file builds for")
# CMake's own checks read the toolchain file again, in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUADRATIC_TARGET)

file(READ ${CMAKE_CURRENT_LIST_DIR}/../targets.json quadratic_targets_json)
string(JSON quadratic_target_json ERROR_VARIABLE quadratic_target_missing
  GET "${quadratic_targets_json}" targets "${QUADRATIC_TARGET}")
string(JSON quadratic_target_toolchain ERROR_VARIABLE quadratic_target_missing
  GET "${quadratic_targets_json}" targets "${QUADRATIC_TARGET}" toolchain)
if(NOT quadratic_target_toolchain STREQUAL quadratic_toolchain)
  string(JSON count LENGTH "${quadratic_targets_json}" targets)
  math(EXPR last "${count} - 1")
  set(served "")
  foreach(i RANGE ${last})
    string(JSON name MEMBER "${quadratic_targets_json}" targets ${i})
    string(JSON toolchain ERROR_VARIABLE no_toolchain
      GET "${quadratic_targets_json}" targets ${name} toolchain)
    if(toolchain STREQUAL quadratic_toolchain)
      list(APPEND served ${name})
    endif()
  endforeach()
  list(JOIN served ", " served)
  message(FATAL_ERROR "${quadratic_toolchain}.cmake ${asked}: it builds for the targets "
    "of cmake/targets.json that name it, ${served} (-DQUADRATIC_TARGET=NAME)")
endif()

# The entry's cache variables, which make the program that a release makes
# of the target (the static one of a musl target): the toolchain file sets
# them itself, so that any build with it is that program. A value given on
# the command line, or kept in the cache, stays.
string(JSON cache_type ERROR_VARIABLE no_cache TYPE "${quadratic_target_json}" cache)
if(cache_type STREQUAL "OBJECT")
  string(JSON count LENGTH "${quadratic_target_json}" cache)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON variable MEMBER "${quadratic_target_json}" cache ${i})
      string(JSON value GET "${quadratic_target_json}" cache ${variable})
      if(NOT DEFINED CACHE{${variable}})
        set(type STRING)
        if(value MATCHES "^(ON|OFF|TRUE|FALSE)$")
          set(type BOOL)
        endif()
        set(${variable} "${value}" CACHE ${type} "Set by ${QUADRATIC_TARGET}'s entry in cmake/targets.json")
      endif()
    endforeach()
  endif()
endif()

# quadratic_target_field(VAR FIELD): the entry's FIELD, a list for a JSON
# array; where the entry does not give it, the default that the table's
# schema states (a default of "{name}" is the target's name), and else
# empty.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../targets.schema.json quadratic_targets_schema)
function(quadratic_target_field var field)
  set(json "${quadratic_target_json}")
  set(at "")
  string(JSON type ERROR_VARIABLE missing TYPE "${json}" ${field})
  if(missing)
    set(json "${quadratic_targets_schema}")
    set(at definitions target properties ${field} default)
    string(JSON type ERROR_VARIABLE missing TYPE "${json}" ${at})
    if(missing)
      set(${var} "" PARENT_SCOPE)
      return()
    endif()
  else()
    set(at ${field})
  endif()
  set(value "")
  if(type STREQUAL "ARRAY")
    string(JSON count LENGTH "${json}" ${at})
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(i RANGE ${last})
        string(JSON word GET "${json}" ${at} ${i})
        list(APPEND value "${word}")
      endforeach()
    endif()
  elseif(NOT type STREQUAL "OBJECT")
    string(JSON value GET "${json}" ${at})
    if(value STREQUAL "{name}")
      set(value ${QUADRATIC_TARGET})
    endif()
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# The architecture of the target's RPM, where a release makes one, for
# packaging.cmake.
quadratic_target_field(quadratic_target_rpm rpm)
if(quadratic_target_rpm)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${quadratic_target_rpm})
endif()

# quadratic_target_emulator(VAR): the entry's emulator, with its program
# found on the build machine and its relative paths made absolute; empty
# where there is none, or its program is not installed, and the tests then
# cannot run.
function(quadratic_target_emulator var)
  quadratic_target_field(words emulator)
  set(emulator "")
  if(words)
    list(POP_FRONT words program)
    find_program(QUADRATIC_EMULATOR ${program}
      DOC "The program that runs ${QUADRATIC_TARGET}'s programs on the build machine")
    if(QUADRATIC_EMULATOR)
      set(emulator ${QUADRATIC_EMULATOR})
      get_filename_component(top ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../.. ABSOLUTE)
      foreach(word IN LISTS words)
        if(word MATCHES "/" AND NOT word MATCHES "^[-/]")
          set(word ${top}/${word})
        endif()
        list(APPEND emulator ${word})
      endforeach()
    endif()
  endif()
  set(${var} "${emulator}" PARENT_SCOPE)
endfunction()
