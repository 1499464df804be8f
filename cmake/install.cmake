# SPDX-License-Identifier: MIT

# What cmake --install puts where, by component: program (the executable,
# with the manual page and the changelog on Unix), licence and readme. The
# packages choose among the components (cmake/cpack_project_config.cmake).
if(WIN32 OR QUADRATIC_TARGET_LIBC STREQUAL "wasi")
  # What a Windows user, or one of a WebAssembly runtime, unpacks: the
  # program with its README and licence.
  install(TARGETS quadratic RUNTIME DESTINATION . COMPONENT program)
  install(FILES README.md DESTINATION . COMPONENT readme)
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
