# The Debian package tovanefile_<version>_amd64.deb (tools/package.sh runs cpack): the program,
# its command-line tools, the manual, and what the desktop and Debian expect beside them (desktop
# entry, icon, AppStream metainfo, man pages, copyright and changelog).

set(TOVANE_PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging)
set(TOVANE_PACKAGING_BUILD ${PROJECT_BINARY_DIR}/packaging)

install(FILES ${TOVANE_PACKAGING_SOURCE}/tovanefile.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(${TOVANE_PACKAGING_SOURCE}/jp.example.tovane.tovanefile.metainfo.xml
               ${TOVANE_PACKAGING_BUILD}/jp.example.tovane.tovanefile.metainfo.xml @ONLY)
install(FILES ${TOVANE_PACKAGING_BUILD}/jp.example.tovane.tovanefile.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages and the changelog are compressed as Debian wants them: gzip -9n, with no name or
# time inside, so that the same sources give the same package.
set(compressed)
foreach(name tovanefile.1 chartpdf.1 tovane-index.1 changelog)
  configure_file(${TOVANE_PACKAGING_SOURCE}/${name} ${TOVANE_PACKAGING_BUILD}/${name} @ONLY)
  add_custom_command(OUTPUT ${TOVANE_PACKAGING_BUILD}/${name}.gz
                     COMMAND gzip -9nf -k ${name}
                     DEPENDS ${TOVANE_PACKAGING_BUILD}/${name}
                     WORKING_DIRECTORY ${TOVANE_PACKAGING_BUILD})
  list(APPEND compressed ${TOVANE_PACKAGING_BUILD}/${name}.gz)
endforeach()
add_custom_target(tovane_packaging_files ALL DEPENDS ${compressed})
list(FILTER compressed EXCLUDE REGEX "changelog")
install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TOVANE_PACKAGING_SOURCE}/copyright ${TOVANE_PACKAGING_BUILD}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovanefile)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovanefile)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Nadrel <support@tovane.example.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chart filing workstation for clinics")
set(CPACK_PACKAGE_DESCRIPTION
    "Files patients' paper charts as PDF volumes. Pages come from a scanner
(SANE) or image files, are checked, marked up and given bookmarks and
notes, and are saved per patient and volume as a chart PDF in a folder
tree, with a row in an SQLite chart index that finds them again. Single
user, Japanese interface.
.
The package holds the workstation tovanefile and the command-line tools
chartpdf (chart PDFs) and tovane-index (chart indexes on SQLite and
PostgreSQL).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tovane.example.jp/")
# The libraries the programs link come from dpkg-shlibdeps; these are what they load or show
# at run time: the window system plugin, TIFF pages, Japanese fonts and translations, and the
# desktop's file opener. libpq is loaded on first use of ORCA or a server index only.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-image-formats-plugins, qt6-translations-l10n, fonts-ipafont-gothic, fonts-ipafont-mincho, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpq5")
include(CPack)
