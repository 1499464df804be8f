# SPDX-License-Identifier: MIT

# Fails unless the Windows executable PROGRAM imports only DLLs that every
# Windows has, so that it runs from a directory that holds nothing else.
# OBJDUMP is the target's objdump.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
  RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE dump)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed:\n${dump}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM} imports no DLL at all, which is not a Windows program")
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll_lower)
  if(NOT dll_lower MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
    message(FATAL_ERROR "${PROGRAM} imports ${dll}, which Windows does not have")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
