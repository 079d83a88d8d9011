# The Debian package, nurt_<version>_<architecture>.deb, made by CPack's DEB generator from
# exactly what `cmake --install` puts under /usr. scripts/package builds it in Release.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# nurt_0.5.0_amd64.deb, the name Debian's tools give a package.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# Folders of 0755 whatever the builder's umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_folders.cmake)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NURT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${NURT_SERVICE_HOST}/")
# dpkg-shlibdeps finds the libraries the program links, the web engine among them. No library
# names what is added here: the system's CA bundle, which the web engine checks the service's
# certificate against; and bubblewrap and xdg-dbus-proxy, which fence the engine's web process
# in a sandbox of its own. The engine's package depends on those two today, but the sandbox is
# NURT's to keep whatever that package comes to depend on.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates, bubblewrap, xdg-dbus-proxy")

# The synopsis, then the extended description, as Debian's Description field has them.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop window for the NURT service's web app")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "NURT desktop shows the web app of the NURT service, https://${NURT_SERVICE_HOST}/,
in one native window with the WebKitGTK web engine. It carries no business
logic of its own. Without a connection the window shows the web engine's
error page; it navigates nowhere by itself. Downloads are saved only where
the user chooses in the save dialog.")

include(CPack)
