# The install tree: the program, its desktop entry, its icons and its AppStream metadata, under the
# GNU folders of the prefix. `cmake --install` and the Debian package install exactly this.
include(GNUInstallDirs)

# Folders made on the way are 0755 whatever the umask: nothing installed is writable by others.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The desktop-entry ID: the name the application gives itself (setDesktopFileName), its
# notifications' "desktop-entry" and its icon's name.
set(VELMORANT_APP_ID com.pennavorthltd.Velmorant)
set(VELMORANT_SUMMARY "Desktop companion for owners of a Pennavorth computer")

# The README's first paragraph describes the application in the metadata and the package.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
if(NOT readme MATCHES "^# [^\n]*\n\n([^\n]+(\n[^\n]+)*)\n")
    message(FATAL_ERROR "README.md: no paragraph after the title to describe the application")
endif()
# As wrapped in the README for the package; as one line for the metadata.
string(REPLACE "`" "" VELMORANT_DESCRIPTION_LINES "${CMAKE_MATCH_1}")
string(REPLACE "\n" " " VELMORANT_DESCRIPTION "${VELMORANT_DESCRIPTION_LINES}")
string(REPLACE "&" "&amp;" VELMORANT_DESCRIPTION "${VELMORANT_DESCRIPTION}")
string(REPLACE "<" "&lt;" VELMORANT_DESCRIPTION "${VELMORANT_DESCRIPTION}")
string(REPLACE ">" "&gt;" VELMORANT_DESCRIPTION "${VELMORANT_DESCRIPTION}")
configure_file(${PROJECT_SOURCE_DIR}/data/${VELMORANT_APP_ID}.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/${VELMORANT_APP_ID}.metainfo.xml @ONLY)

set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(TARGETS velmorant RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The web-engine module the program loads when a page first opens, where the program looks for it
# (VELMORANT_INSTALL_LIBRARYDIR, cmake/Velmorant.cmake): 0644, as a shared library.
install(TARGETS velmorant_webengine LIBRARY DESTINATION ${VELMORANT_INSTALL_LIBRARYDIR}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${PROJECT_SOURCE_DIR}/data/${VELMORANT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${VELMORANT_APP_ID}.svg DESTINATION ${icons}/scalable/apps)
# For hosts that recolour symbolic icons (tray hosts among them).
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${VELMORANT_APP_ID}-symbolic.svg DESTINATION ${icons}/symbolic/apps)
install(FILES ${PROJECT_BINARY_DIR}/${VELMORANT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
