# The Debian package of the installed tree (cmake/install.cmake): `cpack -G DEB` in the release
# build, which scripts/package.sh runs. Its dependencies come from the executable's shared
# libraries (dpkg-shlibdeps), plus what the game opens itself at run time: libcurl for the
# promotion feed and the advertisements' pictures, libGL or libEGL under SDL's window, and the
# font its files link to.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindlewick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brindlewick developers")
set(CPACK_PACKAGE_CONTACT "The Brindlewick developers <games@brindlewick.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "life-simulation game in a family house and garden")
# The long description under that first line; CPack indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pick one of three characters in the shop and walk a family house, its lawn
and its garden in 17 short quests: fetch a book, cook, feed the pet, put out
a fire, rescue the cat with a ladder, build a snowman, and more.

The game shows advertisements and promotes the publisher's other games.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://brindlewick.example/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4, libgl1, libegl1")
# Drivers for the GL the window asks for, the certificates the feed's https needs, and xdg-open
# for the links the game opens.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, ca-certificates, xdg-utils")
include(CPack)
