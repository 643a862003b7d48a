# SPDX-License-Identifier: MIT
# Two Debian packages from one `cpack` in the build folder: ledcfg-cli (the
# command line: QtCore and QtSerialPort only, for a headless machine) and
# ledcfg (the window, with the fonts and translations it shows).
set(LEDCFG_MAINTAINER "ledcfg maintainers <maintainers@ledcfg.invalid>"
    CACHE STRING "The Maintainer field of the Debian packages: name <address>")

set(CPACK_PACKAGE_NAME ledcfg)
set(CPACK_PACKAGE_VENDOR "ledcfg")
set(CPACK_PACKAGE_VERSION "${LEDCFG_VERSION}")
set(CPACK_PACKAGE_CONTACT "${LEDCFG_MAINTAINER}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL window cli)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME ledcfg)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME ledcfg-cli)
# Every text of the window is Chinese: without a CJK font it is a row of
# boxes. The window's layout is drawn and measured with each of these.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
    "fonts-wqy-microhei | fonts-arphic-uming | fonts-noto-cjk, qt6-translations-l10n")
string(CONCAT CPACK_COMPONENT_WINDOW_DESCRIPTION
    "configure queueing hall LED screens and speakers over a serial line\n"
    "ledcfg sets up the LED window screens and combined screens, wireless speakers\n"
    "and the master module of a queueing hall over one serial line at 9600 bit/s.\n"
    "This package holds the window an installer uses on site.")
string(CONCAT CPACK_COMPONENT_CLI_DESCRIPTION
    "script queueing hall LED screens and speakers over a serial line\n"
    "ledcfg-cli sends the commands of the ledcfg window from scripts and batch\n"
    "files to the LED screens, wireless speakers and master module of a queueing\n"
    "hall over one serial line at 9600 bit/s, and decodes captured frames,\n"
    "checks the line, simulates a bus and watches a live one.")

if(UNIX AND NOT APPLE)
  foreach(pair window:ledcfg cli:ledcfg-cli)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 component)
    list(GET pair 1 package)
    set(doc "${CMAKE_INSTALL_DATADIR}/doc/${package}")
    install(FILES "${PROJECT_SOURCE_DIR}/data/copyright" DESTINATION "${doc}"
            COMPONENT ${component})
    # The manual, which each program's help names.
    install(FILES "${PROJECT_SOURCE_DIR}/docs/USER.md" DESTINATION "${doc}" COMPONENT ${component})
    # A native package's changelog, one entry for the version built.
    set(changelog "${CMAKE_BINARY_DIR}/changelog-${package}")
    file(WRITE "${changelog}"
         "${package} (${LEDCFG_VERSION}) unstable; urgency=medium\n\n"
         "  * Release ${LEDCFG_VERSION}.\n\n"
         " -- ${LEDCFG_MAINTAINER}  ${LEDCFG_CHANGELOG_DATE}\n")
    add_custom_command(OUTPUT "${changelog}.gz"
      COMMAND gzip -9 -n -c "${changelog}" > "${changelog}.gz"
      DEPENDS "${changelog}")
    add_custom_target(${package}-changelog ALL DEPENDS "${changelog}.gz")
    install(FILES "${changelog}.gz" DESTINATION "${doc}" RENAME changelog.gz
            COMPONENT ${component})
  endforeach()
endif()

configure_file("${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake.in"
               "${CMAKE_BINARY_DIR}/cpack_options.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/cpack_options.cmake")
include(CPack)
