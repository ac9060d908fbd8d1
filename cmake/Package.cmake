# What a desktop install needs (executable, desktop entry, icons, AppStream metadata, manual page,
# copyright) and the Debian package CPack builds from it (scripts/package.sh).
set(PELASO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)
set(PELASO_APP_ID id.pelaso.Chat)

# The package version: the program's version, or the project's with "~dev" for development builds.
if(PELASO_VERSION STREQUAL "dev")
  set(PELASO_PACKAGE_VERSION "${PROJECT_VERSION}~dev")
else()
  set(PELASO_PACKAGE_VERSION "${PELASO_VERSION}")
endif()
string(TIMESTAMP PELASO_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP PELASO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(PELASO_PACKAGE_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PELASO_PACKAGING_DIR}/${PELASO_APP_ID}.metainfo.xml.in
               ${PELASO_PACKAGE_OUT}/${PELASO_APP_ID}.metainfo.xml @ONLY)
configure_file(${PELASO_PACKAGING_DIR}/pelaso-chat.1.in ${PELASO_PACKAGE_OUT}/pelaso-chat.1 @ONLY)
configure_file(${PELASO_PACKAGING_DIR}/changelog.in ${PELASO_PACKAGE_OUT}/changelog @ONLY)

# Manual page and changelog compressed the way Debian expects (no name or time stamp inside).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(doc pelaso-chat.1 changelog)
  add_custom_command(
    OUTPUT ${PELASO_PACKAGE_OUT}/${doc}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf ${PELASO_PACKAGE_OUT}/${doc}
    DEPENDS ${PELASO_PACKAGE_OUT}/${doc}
    VERBATIM)
endforeach()
add_custom_target(pelaso_package_docs ALL
  DEPENDS ${PELASO_PACKAGE_OUT}/pelaso-chat.1.gz ${PELASO_PACKAGE_OUT}/changelog.gz)

include(GNUInstallDirs)
install(FILES ${PELASO_PACKAGING_DIR}/${PELASO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PELASO_PACKAGE_OUT}/${PELASO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${PELASO_PACKAGING_DIR}/icons/pelaso-chat-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${PELASO_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/host/assets/app-icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PELASO_APP_ID}.svg)
install(FILES ${PELASO_PACKAGE_OUT}/pelaso-chat.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PELASO_PACKAGING_DIR}/copyright ${PELASO_PACKAGE_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelaso-chat)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelaso-chat)
set(CPACK_PACKAGE_VERSION ${PELASO_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR Pelaso)
set(CPACK_PACKAGE_CONTACT "Pelaso <support@pelaso.id>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client of the Pelaso WhatsApp customer service")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pelaso Chat lets the agents of an organisation work a shared WhatsApp inbox:\n\
live updates, desktop notifications, a tray icon, and the organisation's\n\
management screens (contacts, campaigns, automation, reports, connections).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://pelaso.id)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tray and the keyring are reached over D-Bus; the notifications too.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
