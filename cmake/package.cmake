# SPDX-License-Identifier: MIT
# A Debian package of both programs: `cpack` in the build folder.
set(LEDCFG_MAINTAINER "ledcfg maintainers <maintainers@ledcfg.invalid>"
    CACHE STRING "The Maintainer field of the Debian package: name <address>")

set(CPACK_PACKAGE_NAME ledcfg)
set(CPACK_PACKAGE_VENDOR "ledcfg")
set(CPACK_PACKAGE_CONTACT "${LEDCFG_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configure queueing hall LED screens and speakers over a serial line")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "ledcfg sets up the LED window screens and combined screens, wireless speakers\n"
    "and the master module of a queueing hall over one serial line at 9600 bit/s.\n"
    "ledcfg is the window an installer uses on site; ledcfg-cli scripts a whole\n"
    "hall from a file, decodes captured frames and simulates the bus.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, fonts-arphic-uming | fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
  set(doc "${CMAKE_INSTALL_DATADIR}/doc/ledcfg")
  install(FILES "${PROJECT_SOURCE_DIR}/data/copyright" DESTINATION "${doc}")
  # A native package's changelog, one entry for the version built.
  set(ENV{SOURCE_DATE_EPOCH} "${LEDCFG_DATE_EPOCH}")
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE "${CMAKE_BINARY_DIR}/changelog"
       "ledcfg (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
       "  * Release ${PROJECT_VERSION}.\n\n"
       " -- ${LEDCFG_MAINTAINER}  ${changelog_date}\n")
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/changelog.gz"
    COMMAND gzip -9 -n -c "${CMAKE_BINARY_DIR}/changelog" > "${CMAKE_BINARY_DIR}/changelog.gz"
    DEPENDS "${CMAKE_BINARY_DIR}/changelog")
  add_custom_target(ledcfg-changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/changelog.gz")
  install(FILES "${CMAKE_BINARY_DIR}/changelog.gz" DESTINATION "${doc}")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake.in"
               "${CMAKE_BINARY_DIR}/cpack_options.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/cpack_options.cmake")
include(CPack)
