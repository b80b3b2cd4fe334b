# The Debian package: scripts/package.sh runs cpack on an optimised build. Its
# dependencies come from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vok)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The vok developers <vok-devel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen graphical menu shell")
# CPack puts the summary first and indents these lines, a blank line becoming " .".
set(CPACK_PACKAGE_DESCRIPTION "vok paints a background picture, a headline and a line describing the keys,
and shows a tree of pop-up menus that a configurer writes in plain menu
files. Choosing an entry opens a submenu or runs its actions: programs run
with typed values, text files shown, questions asked, the display mode
queried or set. The shell is a DOS program for PCs with a 256-colour
super-VGA board; it runs here on a virtual PC of its own, in a window or
headless.

The command vok starts the shell in the user's own folder, made from the
demo on first use; vok-new makes more shell folders, vokcheck checks a
folder's configuration. A desktop menu entry and a kiosk log-in session come
with it.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The package has no maintainer scripts, so that dpkg forgets it on removal: a postrm
# would keep it listed ("rc") until a purge. CPack writes ldconfig calls for any
# shared object below /usr/lib, but the window module lies in a private folder the
# loader never searches; naming scripts of our own turns them off, and since these
# do not exist none is added.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/no-maintainer-scripts/postinst ${CMAKE_BINARY_DIR}/no-maintainer-scripts/postrm)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
