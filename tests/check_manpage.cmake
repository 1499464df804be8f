# SPDX-License-Identifier: MIT

# Lints the manual page and checks that it shows the program's texts exactly.
# Usage: cmake -DGROFF=groff -DPAGE=quadratic.1 -P check_manpage.cmake

execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "groff -man -ww -z ${PAGE} (status ${rc}):\n${out}")
endif()

# Plain text, no overstriking, so that the texts can be searched for.
execute_process(COMMAND ${GROFF} -man -Tutf8 -P-cbou ${PAGE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE page)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
foreach(text
    "shemoitanet kv. gant. koeficientebi: a, b, c"
    "D<0 ar aqvs amoxsna"
    "D<EPS=1e-07 aqvs 1 fesvi"
    "D>EPS=1e-07 aqvs 2 fesvi"
    "quadratic: read error:"
    "quadratic: write error:")
  string(FIND "${page}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the rendered page lacks \"${text}\"")
  endif()
endforeach()
