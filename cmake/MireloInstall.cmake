# "cmake --install" and the Debian package (cpack -G DEB, run by package.sh).
#
#   <bindir>/mirelo                           the program
#   <datadir>/mirelo/                         its data, read only (the program directory
#                                             without the executable and the state files)
#   <sysconfdir>/mirelo/mirelo.conf           installation settings, readable by every account
#   <datadir>/applications, metainfo, icons   the menu entry, AppStream data, icon theme
#
# The program finds the data and the settings relative to its own directory (AppPaths).
#
# The classroom server is a second package, mirelo-server (component "server"):
#   <bindir>/mirelo-server                    the server
#   <datadir>/mirelo-server/                  its content: stroke font, stroke-order table,
#                                             textbooks, help page
#   <prefix>/lib/systemd/system/              the service, run by the account mirelo-server
#   <sysconfdir>/default/mirelo-server        the service's options

# Everything not said otherwise belongs to the program's package.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)

# The project's web address for the AppStream data and the package. Placeholders under the
# reserved .example domain until the project has a home of its own.
set(MIRELO_HOMEPAGE "https://mirelo.example/" CACHE STRING "The project's home page")
set(MIRELO_SCREENSHOT_URL "https://mirelo.example/screenshot-assembling.png"
    CACHE STRING "Address of the screenshot shown by software centres (docs/screenshot-assembling.png)")
set(MIRELO_MAINTAINER "Mirelo developers <mirelo@mirelo.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(mirelo_data_dest ${CMAKE_INSTALL_DATADIR}/mirelo)

install(TARGETS mirelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MIRELO_PROGRAM_DIR}/hz.mdb ${MIRELO_PROGRAM_DIR}/help.html ${MIRELO_PROGRAM_DIR}/words.txt
              ${MIRELO_PROGRAM_DIR}/medians.bin
              "${MIRELO_PROGRAM_DIR}/首页帮助.txt"
        DESTINATION ${mirelo_data_dest})
install(DIRECTORY ${MIRELO_PROGRAM_DIR}/book ${MIRELO_PROGRAM_DIR}/theme
                  ${MIRELO_PROGRAM_DIR}/bmusic ${MIRELO_PROGRAM_DIR}/cur ${MIRELO_PROGRAM_DIR}/fonts
        DESTINATION ${mirelo_data_dest})
# Every account that runs the program reads the database key from here: the key keeps the
# database's format private to the program, it is no secret from the program's users.
# The installed copy leaves the display mode alone (cmake/InstalledConfig.cmake).
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" -DFROM=${MIRELO_PROGRAM_DIR}/mirelo.conf
  -DTO=${CMAKE_BINARY_DIR}/installed/mirelo.conf -P ${CMAKE_SOURCE_DIR}/cmake/InstalledConfig.cmake)")
install(FILES ${CMAKE_BINARY_DIR}/installed/mirelo.conf
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/mirelo
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Desktop integration.
set(mirelo_desktop_dir ${CMAKE_BINARY_DIR}/desktop)
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/mirelo.desktop.in
               ${mirelo_desktop_dir}/${MIRELO_APP_ID}.desktop COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/mirelo.metainfo.xml.in
               ${mirelo_desktop_dir}/${MIRELO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${mirelo_desktop_dir}/${MIRELO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${mirelo_desktop_dir}/${MIRELO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon theme's sizes, drawn by tools/hicolor.cmake.
install(DIRECTORY ${MIRELO_HICOLOR_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirelo)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program server)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME mirelo)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME mirelo-server)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MIRELO_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MIRELO_HOMEPAGE})
# CPack indents each line after the summary for the control file.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
"children assemble Chinese characters from their strokes
Mirelo teaches young children to write Chinese characters. The strokes of the
current character lie in a tray as coloured pieces; the child carries them onto
a board with a practice grid, and the program checks the stroke order. It has a
stroke-by-stroke mode with sounds, hints, a demonstration, speech, pinyin,
textbook lessons and background music, and keeps each account's lesson and
settings in that account's own data directory.")
# The libraries come from dpkg-shlibdeps; these are what the program needs at run time
# without linking them: the mp3 decoders and a sound output for GStreamer, the Mandarin
# voice, a face for "Arial" (the closing credits) and CJK punctuation, which the
# program's own stroke font does not hold.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-pulseaudio | gstreamer1.0-pipewire | gstreamer1.0-alsa, libespeak-ng1, espeak-ng-data, qt6-translations-l10n, fonts-liberation | fonts-liberation2, fonts-arphic-ukai | fonts-noto-cjk | fonts-wqy-microhei")
# A Wayland client where the platform plug-in is there, else through XWayland.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "qt6-wayland")
# dpkg keeps an administrator's changes to the installation settings across upgrades.
file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/mirelo/mirelo.conf\n")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The server's package: the libraries from dpkg-shlibdeps, Qt's SQLite driver (a plug-in,
# not linked), adduser for its account in postinst.
install(TARGETS mirelo-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${MIRELO_SERVER_CONTENT_DIR}/stroke-order.tsv ${MIRELO_SERVER_CONTENT_DIR}/help.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mirelo-server COMPONENT server)
install(DIRECTORY ${MIRELO_SERVER_CONTENT_DIR}/fonts ${MIRELO_SERVER_CONTENT_DIR}/book
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mirelo-server COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/data/server/mirelo-server.service
        DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/data/server/mirelo-server.default
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default RENAME mirelo-server COMPONENT server)
file(WRITE ${CMAKE_BINARY_DIR}/debian-server/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/default/mirelo-server\n")
configure_file(${CMAKE_SOURCE_DIR}/data/server/postinst ${CMAKE_BINARY_DIR}/debian-server/postinst COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/server/prerm ${CMAKE_BINARY_DIR}/debian-server/prerm COPYONLY)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian-server/conffiles
    ${CMAKE_BINARY_DIR}/debian-server/postinst ${CMAKE_BINARY_DIR}/debian-server/prerm)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "libqt6sql6-sqlite, adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "libqt6sql6-psql, postgresql")
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION web)
set(CPACK_DEBIAN_SERVER_DESCRIPTION
"classroom server for Mirelo: every child's results for the teacher
mirelo-server answers the pages that Mirelo's web panel asks for (start page,
character page with its stroke chart, result report, help) and keeps every
result a child's program reports, by the child's code. Teachers log in to a
dashboard in the browser of a phone or a desktop: their classes and children,
who practised today, who is stuck, the characters the class gets wrong most,
each child's days, time, lessons and first-time-right rate, and a CSV export.
SQLite in its data directory, or a PostgreSQL database.")
include(CPack)
