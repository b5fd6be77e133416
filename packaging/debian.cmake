# One Debian package with both programs: `cpack -G DEB` in the build tree.

set(ENGINECTL_MAINTAINER "enginectl maintainers <maintainers@enginectl.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME enginectl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ENGINECTL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "remote control for a networked audio playback engine")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "enginectl finds playback engines on the local network, sends them one
command per invocation (transport, volume, playlists, library, settings),
queues media and follows their status, printing one line per item.
engine-emulator is a small engine that speaks the same protocol, for trying
the client and for tests.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# dpkg-shlibdeps (package dpkg-dev) reads the libraries the binaries link
# against and names the packages that ship them, with their minimum versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The build keeps debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)

# Only binary packages: a source package would sweep up every build folder.
set(CPACK_SOURCE_GENERATOR "")

include(CPack)
