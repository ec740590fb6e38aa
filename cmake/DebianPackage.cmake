# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` (scripts/package.sh): a .deb of what `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voxtandem)
set(CPACK_PACKAGE_VENDOR "The Voxtandem developers")
set(CPACK_PACKAGE_CONTACT "The Voxtandem developers <voxtandem@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${VOXTANDEM_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "film player with a separate translation soundtrack")
# The long description as a software centre shows it: lines of at most 72 characters (the
# package's control file adds a space before each), an empty line between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [[
Voxtandem plays a film together with a translation of its soundtrack that
comes as a separate audio file, such as a voice-over or a dub in MP3, MP2
or WAV. Both are heard at once, each with its own volume.

Store the offset between the two tracks once, and Voxtandem keeps the
translation at the film's position plus that offset: on request, every
few seconds, and whenever the full-screen film is paused, resumed or
moved. It can also find the offset from the sound of the two tracks,
with the speed of a translation made for a PAL release, in the window or
from the command line.

It saves the film with its translation in one Matroska file that a
television or any other player plays in step: the picture and the film's
own tracks kept as they are, the two sounds mixed into the first track,
and the translation alone beside them.

The window speaks English and Russian, following the desktop's language.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links come from dpkg-shlibdeps. What it loads at run
# time is named here: Mesa's OpenGL drivers (libmpv draws through OpenGL, software
# rendering included, and under Wayland through EGL), a font for the toolkit, the sound
# server's client library; and the toolkit's Wayland platform, without which a Wayland
# desktop runs the window through XWayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libgl1-mesa-dri, libglx-mesa0, libegl-mesa0, fonts-dejavu-core, libpulse0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-wayland, pulseaudio | pipewire-pulse, qt6-translations-l10n")

# The package's documentation, as Debian asks for it: the machine-readable copyright file
# and the changelog, compressed (-n: no name or time stamp, the same bytes every build).
# `cmake --install` puts them in place too, beside the program they describe.
find_program(GZIP gzip REQUIRED)
set(voxtandem_docdir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
set(voxtandem_changelog ${PROJECT_BINARY_DIR}/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${voxtandem_changelog} COPYONLY)
add_custom_command(OUTPUT ${voxtandem_changelog}.gz
  COMMAND ${GZIP} -9nkf ${voxtandem_changelog}
  DEPENDS ${voxtandem_changelog}
  COMMENT "Compressing the changelog")
add_custom_target(packagedocs ALL DEPENDS ${voxtandem_changelog}.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${voxtandem_changelog}.gz
  DESTINATION ${voxtandem_docdir})

include(CPack)
