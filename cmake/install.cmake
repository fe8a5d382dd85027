# Installing the desktop game by the Linux conventions, and packing it as a Debian package.
#
#   <prefix>/bin/colorpour
#   <prefix>/share/colorpour/content/                    everything the game loads
#   <prefix>/share/applications/<id>.desktop             the desktop menu's entry
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/<id>.png   the icon, 48 to 512 pixels
#   <prefix>/share/metainfo/<id>.metainfo.xml            AppStream metadata (software centres)
#   <prefix>/share/man/man6/colorpour.6                  the manual page
#
# The program finds its content relative to itself (app/game_app.h, contentDirCandidates), so an
# installed tree can be moved as a whole. `cmake --install build/release --prefix DIR`, `make install
# PREFIX=DIR`; `make deb` packs the same tree under /usr.
include(GNUInstallDirs)

set(COLORPOUR_WEB_URL "https://colorpour.github.io/" CACHE STRING
    "Where the web build (make web-dist) is hosted: the homepage, and the screenshots under screenshots/")
set(COLORPOUR_MAINTAINER "colorpour developers <colorpour@users.noreply.github.com>" CACHE STRING
    "The Debian package's maintainer")
# The release the AppStream metadata and the manual page describe.
set(COLORPOUR_RELEASE_DATE "2027-01-04")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(_desktop ${CMAKE_SOURCE_DIR}/app/desktop)
string(SUBSTRING "${COLORPOUR_RELEASE_DATE}" 0 4 COLORPOUR_RELEASE_YEAR)
string(SUBSTRING "${COLORPOUR_RELEASE_DATE}" 5 2 _month)
set(_months January February March April May June July August September October November December)
math(EXPR _month_index "${_month} - 1")
list(GET _months ${_month_index} COLORPOUR_RELEASE_MONTH)
configure_file(${_desktop}/colorpour.metainfo.xml.in ${CMAKE_BINARY_DIR}/desktop/${COLORPOUR_APP_ID}.metainfo.xml @ONLY)
configure_file(${_desktop}/colorpour.6.in ${CMAKE_BINARY_DIR}/desktop/colorpour.6 @ONLY)

install(TARGETS colorpour RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/colorpour/content)
foreach(_size 48 64 128 256 512)
  install(FILES ${_desktop}/icons/${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME ${COLORPOUR_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/desktop/${COLORPOUR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/desktop/colorpour.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The desktop entry names the program by its full installed path (a menu's launcher does not always
# have <prefix>/bin on its PATH, ~/.local/bin least of all), so it is written when the prefix is known:
# at install time, for `cmake --install --prefix` and for the package alike.
install(CODE "set(COLORPOUR_APP_ID \"${COLORPOUR_APP_ID}\")
set(COLORPOUR_DESKTOP_TEMPLATE \"${_desktop}/colorpour.desktop.in\")
set(COLORPOUR_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(COLORPOUR_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install-desktop-entry.cmake)

# ---- make deb ---------------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME colorpour)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "colorpour developers")
set(CPACK_PACKAGE_CONTACT "${COLORPOUR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour-sorting puzzle: pour liquids between tubes")
set(CPACK_PACKAGE_DESCRIPTION
    "Pour runs of coloured liquid between glass tubes until every tube holds one colour.\n"
    "A thousand levels, every one proved solvable, a mystery mode whose lower layers are\n"
    "hidden until pours uncover them, a timed daily run, boosters and a shop of tube skins,\n"
    "backgrounds and pour effects. Plays with the mouse, the keyboard or a touch screen.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package is installed under DESTDIR with the real prefix, so the desktop entry names /usr/bin.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${COLORPOUR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${COLORPOUR_WEB_URL}")
# What the program links (the C library, zlib) is found by dpkg-shlibdeps. The window, GL and sound
# libraries are opened at run time (engine/platform/desktop_libraries.cpp), out of the scan's sight, so
# they are named here; GLFW 3.3 brings the window hints the game uses.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglfw3 (>= 3.3), libegl1, libgles2, libopenal1")
# Mesa's drivers draw where the machine has no GPU driver of its own; reminders reach the desktop
# through notify-send under the user's systemd.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libnotify-bin, systemd")
include(CPack)
