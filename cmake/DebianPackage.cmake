# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` (scripts/package.sh): a .deb of what `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voxtandem)
set(CPACK_PACKAGE_VENDOR "The Voxtandem developers")
set(CPACK_PACKAGE_CONTACT "The Voxtandem developers <voxtandem@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${VOXTANDEM_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "film player with a separate translation soundtrack")
set(CPACK_PACKAGE_DESCRIPTION
  "Voxtandem plays a film together with a translation of its soundtrack that comes as a\n\
separate audio file (a voice-over or a dub), both heard at once, and keeps the\n\
translation at the film's position plus a stored offset.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links come from dpkg-shlibdeps. What it loads at run
# time is named here: Mesa's OpenGL drivers (libmpv draws through OpenGL, software
# rendering included), a font for the toolkit, the sound server's client library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libglx-mesa0, fonts-dejavu-core, libpulse0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
include(CPack)
