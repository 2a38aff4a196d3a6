# Install rules and the Debian packages.
#
# Destinations are relative to the prefix, so an install into a folder of one's own stays in it; the
# package preset puts the settings in /etc (CMAKE_INSTALL_SYSCONFDIR).
#
# Installed, the game is read-only: the program in games/ (or bin/), what it ships in share/games/zandrel
# (or share/zandrel) and its modules in lib/zandrel, each found from the program's folder by the
# relative path compiled into it; what it writes goes to the player's data folder. The server goes to
# bin/, its settings to /etc/zandrel-club, its unit to the system's unit folder.
include(GNUInstallDirs)

option(ZANDREL_GAMES_LAYOUT "Install the game under games/ and share/games/, as Debian places games" ON)
if(ZANDREL_GAMES_LAYOUT)
  set(ZANDREL_INSTALL_GAME_BINDIR games)
  set(ZANDREL_INSTALL_GAME_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/zandrel)
else()
  set(ZANDREL_INSTALL_GAME_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(ZANDREL_INSTALL_GAME_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/zandrel)
endif()
file(RELATIVE_PATH ZANDREL_SHIPPED_FROM_PROGRAM
  ${CMAKE_INSTALL_PREFIX}/${ZANDREL_INSTALL_GAME_BINDIR} ${CMAKE_INSTALL_PREFIX}/${ZANDREL_INSTALL_GAME_DATADIR})
target_compile_definitions(zgui PRIVATE ZANDREL_SHIPPED_FROM_PROGRAM="${ZANDREL_SHIPPED_FROM_PROGRAM}")

install(TARGETS zandrel RUNTIME DESTINATION ${ZANDREL_INSTALL_GAME_BINDIR} COMPONENT game)
# the modules (HTTP transport, audio output, game controllers), private to the game, found the same way as
# the shipped files
set(ZANDREL_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/zandrel)
file(RELATIVE_PATH ZANDREL_MODULES_FROM_PROGRAM
  ${CMAKE_INSTALL_PREFIX}/${ZANDREL_INSTALL_GAME_BINDIR} ${CMAKE_INSTALL_PREFIX}/${ZANDREL_INSTALL_MODULEDIR})
target_compile_definitions(zmodule PRIVATE ZANDREL_MODULES_FROM_PROGRAM="${ZANDREL_MODULES_FROM_PROGRAM}")
install(TARGETS zandrel-http zandrel-audio zandrel-midi zandrel-pads LIBRARY DESTINATION ${ZANDREL_INSTALL_MODULEDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/shipped/ DESTINATION ${ZANDREL_INSTALL_GAME_DATADIR} COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/org.zandrel.Zandrel.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/org.zandrel.Zandrel.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT game)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/icons/${size}x${size}/zandrel.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
# manual pages go in compressed, as man-db reads them and Debian's policy asks
set(game_man_gz ${CMAKE_BINARY_DIR}/man/zandrel.6.gz)
add_custom_command(OUTPUT ${game_man_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/docs/man/zandrel.6 > ${game_man_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/zandrel.6)
add_custom_target(zandrel-manual ALL DEPENDS ${game_man_gz})
install(FILES ${game_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

if(TARGET zandrel-club)
  install(TARGETS zandrel-club RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  install(FILES ${CMAKE_SOURCE_DIR}/server/zandrel-club.ini.example
    DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/zandrel-club RENAME zandrel-club.ini COMPONENT server)
  install(FILES ${CMAKE_SOURCE_DIR}/deploy/zandrel-club.service
    DESTINATION lib/systemd/system COMPONENT server)
  # The manual page takes its options from the program's own --help, so the two never drift apart.
  set(club_man ${CMAKE_BINARY_DIR}/man/zandrel-club.8)
  add_custom_command(OUTPUT ${club_man}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_SOURCE_DIR}/docs/man/help-to-man.sh $<TARGET_FILE:zandrel-club>
      ${CMAKE_SOURCE_DIR}/docs/man/zandrel-club.8.in ${club_man}
    DEPENDS zandrel-club ${CMAKE_SOURCE_DIR}/docs/man/zandrel-club.8.in ${CMAKE_SOURCE_DIR}/docs/man/help-to-man.sh)
  add_custom_command(OUTPUT ${club_man}.gz
    COMMAND gzip -9nc ${club_man} > ${club_man}.gz
    DEPENDS ${club_man})
  add_custom_target(zandrel-club-manual ALL DEPENDS ${club_man}.gz)
  install(FILES ${club_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
  install(FILES ${CMAKE_SOURCE_DIR}/server/PROTOCOL.md ${CMAKE_SOURCE_DIR}/deploy/nginx-club.conf
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/../zandrel-club OPTIONAL COMPONENT server)
endif()

# --- Debian packages: `make package` ------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zandrel)
set(CPACK_PACKAGE_VENDOR "Zandrel developers")
set(CPACK_PACKAGE_CONTACT "Zandrel developers <developers@zandrel.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# the programs are built with debug information (sharing the compiler cache with build/release); the
# packages carry them stripped
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zandrel.org/)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME zandrel)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# MIDI music needs a General MIDI sound font; the players' desktops supply the rest.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "timgm6mb-soundfont | fluid-soundfont-gm")
# CPack indents the extended description itself and turns an empty line into " ."; lines stay under 80
set(CPACK_COMPONENT_GAME_DESCRIPTION "falling-block puzzle for one or two players
Pieces of three cells in six shapes fall into a well of eight by twenty;
slide and drop them to fill and clear whole rows. One player, two players
with a well each, or two players sharing one well.

A local club per mode keeps players, passwords and a sealed top ten; the
online club adds accounts, world records, a global rating and a points
currency. English and Russian, sound effects and music.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zandrel-club)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
# the maintainer scripts start and stop the service through deb-systemd-invoke
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "init-system-helpers (>= 1.54~)")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "club server for the Zandrel game
The accounts, world records, global rating, points and statistics that the
game's online features talk to, over HTTP, with its data in SQLite or
PostgreSQL. Runs as a systemd service.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/deploy/debian/conffiles
  ${CMAKE_SOURCE_DIR}/deploy/debian/postinst
  ${CMAKE_SOURCE_DIR}/deploy/debian/prerm
  ${CMAKE_SOURCE_DIR}/deploy/debian/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian's copyright and changelog files, per package (a native package, so changelog.gz): the copyright
# file carries the licences of the fonts and flags the game bundles.
set(debian_copyright ${CMAKE_BINARY_DIR}/debian/copyright)
set(licence_files
  ${CMAKE_SOURCE_DIR}/resources/fonts/licences/ComicRelief-OFL.txt
  ${CMAKE_SOURCE_DIR}/resources/fonts/licences/LiberationSans-copyright.txt
  ${CMAKE_SOURCE_DIR}/resources/fonts/licences/WineFonts-copyright.txt
  ${CMAKE_SOURCE_DIR}/resources/licences/famfamfam-flags.txt)
add_custom_command(OUTPUT ${debian_copyright}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND ${CMAKE_SOURCE_DIR}/deploy/debian/make-copyright.sh ${CMAKE_SOURCE_DIR} ${debian_copyright}
  DEPENDS ${CMAKE_SOURCE_DIR}/deploy/debian/make-copyright.sh ${CMAKE_SOURCE_DIR}/deploy/debian/copyright.head
    ${licence_files})
add_custom_target(debian-copyright ALL DEPENDS ${debian_copyright})
foreach(component game server)
  if(component STREQUAL game)
    set(pkg zandrel)
  else()
    set(pkg zandrel-club)
  endif()
  install(FILES ${debian_copyright} RENAME copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${pkg}
    COMPONENT ${component})
  set(changelog ${CMAKE_BINARY_DIR}/debian-${pkg}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_SOURCE_DIR}/deploy/debian/make-changelog.sh ${pkg} ${CMAKE_SOURCE_DIR}/deploy/debian/changelog
      ${changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/deploy/debian/changelog ${CMAKE_SOURCE_DIR}/deploy/debian/make-changelog.sh)
  add_custom_target(debian-changelog-${pkg} ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${pkg} COMPONENT ${component})
endforeach()

include(CPack)
