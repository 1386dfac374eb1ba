# What `cmake --install` puts under the prefix, and the Debian package that
# CPack makes of it (scripts/package.sh):
#   bin/kelvra, bin/kelvra-videos (the launcher the menu entry runs)
#   share/kelvra-videos/        the help file and PRODUCTS.TXT for new collections
#   share/applications/, share/icons/hicolor/, share/metainfo/, share/man/man1/
#   share/doc/kelvra-videos/    copyright and changelog
# Nothing goes under /etc: removing the package leaves nothing behind.
include(GNUInstallDirs)

set(KELVRA_HOMEPAGE "https://kelvra-videos.example.org/"
    CACHE STRING "The project's home page, named by the package, its metainfo and its copyright file")
set(KELVRA_MAINTAINER "The Kelvra Videos Project <kelvra-videos@example.org>"
    CACHE STRING "The package's maintainer")

set(kelvra_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(kelvra_made ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS kelvra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${kelvra_packaging}/kelvra-videos DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/Kelvra2.Hlp ${PROJECT_SOURCE_DIR}/data/PRODUCTS.TXT
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvra-videos)

install(FILES ${kelvra_packaging}/kelvra-videos.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kelvra_packaging}/icons/kelvra-videos.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${kelvra_packaging}/icons/kelvra-videos-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kelvra-videos.png)
endforeach()
configure_file(${kelvra_packaging}/kelvra-videos.metainfo.xml.in ${kelvra_made}/kelvra-videos.metainfo.xml @ONLY)
install(FILES ${kelvra_made}/kelvra-videos.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual and changelog are shipped compressed, without a name or time in the
# gzip header, so that two builds of the same sources give the same package.
configure_file(${kelvra_packaging}/copyright ${kelvra_made}/copyright @ONLY)
configure_file(${kelvra_packaging}/changelog ${kelvra_made}/changelog @ONLY)
set(kelvra_compressed)
foreach(source ${kelvra_packaging}/kelvra.1 ${kelvra_made}/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${kelvra_made}/${name}.gz COMMAND gzip -9n -c ${source} > ${kelvra_made}/${name}.gz
                       DEPENDS ${source})
    list(APPEND kelvra_compressed ${kelvra_made}/${name}.gz)
endforeach()
add_custom_target(kelvra_docs ALL DEPENDS ${kelvra_compressed})
# The launcher's manual is the program's.
file(CREATE_LINK kelvra.1.gz ${kelvra_made}/kelvra-videos.1.gz SYMBOLIC)
install(FILES ${kelvra_made}/kelvra.1.gz ${kelvra_made}/kelvra-videos.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${kelvra_made}/copyright ${kelvra_made}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvra-videos)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvra-videos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kelvra Videos Project")
set(CPACK_PACKAGE_CONTACT ${KELVRA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of a private video collection")
# Lines of the package's description, each within the 80 columns that
# package tools show.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Kelvra Videos keeps the catalogue of your own video collection: each video"
       "with its title, stars, producer, director, year, playing time, rating,"
       "category, where it is stored, a summary, key words, its price and its Oscars."
       "It browses the collection page by page, searches it, previews, prints and"
       "saves reports, and exchanges videos with other programs as comma-delimited"
       "text.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KELVRA_HOMEPAGE})
# The libraries the program links, as dpkg-shlibdeps finds them, and the
# fonts its windows are drawn in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
