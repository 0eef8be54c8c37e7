# Installation and the Debian package: the executable, its GraphicsMagick
# module (a private library, loaded when a picture first needs it), the
# desktop entry, the hicolor icons made from resources/Imvaro.png at build
# time, the AppStream
# metadata, the manual page and the licence, under GNUInstallDirs paths;
# CPack's DEB generator packs the same install rules. Included from the
# top-level CMakeLists.txt (CPack belongs at the top level).
include(GNUInstallDirs)

set(IMVARO_APP_ID org.imvaro.Imvaro) # the preference domain's name
set(IMVARO_ICON_SIZES 48 64 128 256)

# A build tool: without the sanitizers, whose reports (TSan's about Qt's own
# image threads) would fail the build.
add_executable(imvaro_icon_sizes ${CMAKE_SOURCE_DIR}/packaging/icon_sizes.cpp)
set_target_properties(imvaro_icon_sizes PROPERTIES
  COMPILE_OPTIONS "${IMVARO_WARNINGS}" LINK_OPTIONS "")
target_link_libraries(imvaro_icon_sizes PRIVATE Qt6::Gui)

set(IMVARO_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files)
foreach(size IN LISTS IMVARO_ICON_SIZES)
  list(APPEND icon_files ${IMVARO_ICON_DIR}/${size}x${size}/apps/${IMVARO_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND imvaro_icon_sizes ${CMAKE_SOURCE_DIR}/resources/Imvaro.png
          ${IMVARO_ICON_DIR} ${IMVARO_APP_ID} ${IMVARO_ICON_SIZES}
  DEPENDS imvaro_icon_sizes ${CMAKE_SOURCE_DIR}/resources/Imvaro.png
  COMMENT "Making the hicolor icons")
add_custom_target(imvaro_icons ALL DEPENDS ${icon_files})

# The manual page, compressed as Debian wants it (gzip -n: no time stamp).
find_program(IMVARO_GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/packaging/imvaro.1.in ${CMAKE_BINARY_DIR}/man/imvaro.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/imvaro.1.gz
  COMMAND ${IMVARO_GZIP} -9nc ${CMAKE_BINARY_DIR}/man/imvaro.1 > ${CMAKE_BINARY_DIR}/man/imvaro.1.gz
  DEPENDS ${CMAKE_BINARY_DIR}/man/imvaro.1
  COMMENT "Compressing the manual page")
add_custom_target(imvaro_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/man/imvaro.1.gz)

install(TARGETS imvaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the readers look for it, relative to the executable (CMakeLists.txt).
install(TARGETS imvaro_magick LIBRARY DESTINATION ${IMVARO_MODULE_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/${IMVARO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/man/imvaro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${IMVARO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS IMVARO_ICON_SIZES)
  install(FILES ${IMVARO_ICON_DIR}/${size}x${size}/apps/${IMVARO_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# Debian looks for the licence under this name; elsewhere it is as good as any.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME imvaro)
set(CPACK_PACKAGE_VENDOR "The Imvaro authors")
# The project has no address yet; Debian wants "name <address>" here.
set(IMVARO_PACKAGE_CONTACT "The Imvaro authors" CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT "${IMVARO_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepares pictures for the web")
set(CPACK_PACKAGE_DESCRIPTION [[
Drop pictures or folders in, see each one scaled and recompressed exactly
as it will be written, with its byte size, edit it, and export JPEG files;
convert whole lists in a batch window.]])
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so dpkg-shlibdeps cannot see them: more picture
# formats for Qt's reader, and the Wayland platform (else Qt uses X11).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
