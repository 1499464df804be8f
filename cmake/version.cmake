# SPDX-License-Identifier: MIT

# Each release is written down in CHANGELOG, in Debian's changelog format;
# the version is that of its latest entry, and nothing else sets it. Read
# before project(), which takes quadratic_version.
set(quadratic_changelog ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG)
file(STRINGS ${quadratic_changelog} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^quadratic \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
  message(FATAL_ERROR "CHANGELOG must begin with its latest entry, "
    "a line like: quadratic (1.0.0) unstable; urgency=medium")
endif()
set(quadratic_version ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${quadratic_changelog})
