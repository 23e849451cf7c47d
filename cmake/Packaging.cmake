# `make package`: a Debian package of what the install rules put in place, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME eolvert)
set(CPACK_PACKAGE_VENDOR Ostrel)
set(CPACK_PACKAGE_CONTACT "Ostrel <dev@eolvert.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert text files between Unix and Windows line endings")
# Debian shows the description as it stands: lines of at most 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Eolvert converts text files from Unix to Windows line endings or back, one"
  "file or every file under a folder that a mask takes, in a window (eolvert)"
  "or from the command line (eolvert-cli), also in pipes. It offers itself on"
  "the context menus of file managers.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://eolvert.example/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the programs link (Qt, EditorConfig, the C++ runtime) are found by dpkg-shlibdeps;
# the font gives the window the metrics its fixed layout was made for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
# Without them the context-menu entries lack the file types of the mask (the MIME glob list), or
# the desktop entry that earlier versions wrote stays in the desktop database after it is removed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")

# What Debian asks of every package: the copyright file, and the changelog (a native package's,
# since the version has no Debian revision).
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/eolvert)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/copyright DESTINATION ${docdir})
eolvert_install_gzipped(${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog ${docdir})

include(CPack)
