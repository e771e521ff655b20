# The Debian package of the install tree: `cmake --workflow --preset package`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmorant)
set(CPACK_PACKAGE_VENDOR "Pennavorth Ltd")
set(CPACK_PACKAGE_CONTACT "Pennavorth Ltd <${VELMORANT_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VELMORANT_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${VELMORANT_DESCRIPTION_LINES}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Dependencies from the program's shared libraries (dpkg-shlibdeps), plus what it opens at run time
# and no scan finds: libsecret (opened by QtKeychain), the Wayland platform plugin, the icon theme and
# the image-format plugins (the WebP reader for order pictures).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsecret-1-0, qt6-wayland, adwaita-icon-theme, qt6-image-formats-plugins")
include(CPack)
