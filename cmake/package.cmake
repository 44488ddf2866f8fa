# The Debian package: `cpack -G DEB` in a build folder packs what the install rule installs under /usr,
# with the run-time dependencies found from the binaries by dpkg-shlibdeps. The desktop's caches of MIME
# types, desktop entries and icons are refreshed by the triggers of their own packages.
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Brellix")
set(CPACK_PACKAGE_CONTACT "Quorvel Software <support@quorvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming tool for the Quorvel smart relays")
set(CPACK_PACKAGE_DESCRIPTION
    "Write, simulate and transfer the ladder programs of the Quorvel family of small PLCs: a ladder editor
with the program check, simulation on the PC and with the controller, the controller's settings and
printouts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine and keyboard libraries are loaded from the application folder, not from the system's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${QUORVEL_BIN_DIR})
# Qt finds its window-system plugin at run time, so no binary names the package that holds it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Help pages open through xdg-open; the forms' fonts are mapped to Liberation, DejaVu is the fallback.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation, fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)
