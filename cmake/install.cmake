# SPDX-License-Identifier: MIT

# What cmake --install puts where, by component: program (the executable,
# with the manual page and the changelog on Unix), licence and readme (the
# README, or on Windows and WebAssembly a text of their own). The
# packages choose among the components (cmake/cpack_project_config.cmake).
if(WIN32 OR QUADRATIC_TARGET_LIBC STREQUAL "wasi")
  # What a Windows user, or one of a WebAssembly runtime, unpacks: the
  # program with a text on running it there, and the licence; for
  # WebAssembly also the script that runs it under Node, and its launcher.
  install(TARGETS quadratic RUNTIME DESTINATION . COMPONENT program)
  if(WIN32)
    install(FILES docs/windows.txt DESTINATION . RENAME README.txt COMPONENT readme)
  else()
    install(FILES docs/wasi.txt DESTINATION . RENAME README.txt COMPONENT readme)
    install(FILES cmake/toolchains/wasi-run.mjs DESTINATION . COMPONENT program)
    install(PROGRAMS cmake/toolchains/wasi-run DESTINATION . COMPONENT program)
  endif()
  install(FILES LICENSE DESTINATION . COMPONENT licence)
else()
  include(GNUInstallDirs)
  install(TARGETS quadratic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(FILES app/quadratic.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
  install(FILES CHANGELOG DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME changelog
    COMPONENT program)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT readme)
endif()
