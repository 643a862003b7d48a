# SPDX-License-Identifier: MIT
# A Debian package of both programs: `cpack` in the build folder.
set(CPACK_PACKAGE_NAME ledcfg)
set(CPACK_PACKAGE_VENDOR "ledcfg")
set(CPACK_PACKAGE_CONTACT "ledcfg maintainers <ledcfg@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configure queueing hall LED screens, speakers and the master module over a serial line")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "ledcfg sets up the LED window screens and combined screens, wireless speakers\n"
    "and the master module of a queueing hall over one serial line at 9600,n,8,1.\n"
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
include(CPack)
