# The command-line tool's packages for Linux (`--target package` of the tool-only build): a
# .deb and a .tar.gz of what `cmake --install` puts under the prefix.
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME mirevox-link)
set(CPACK_PACKAGE_VERSION
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "E-mail links that harvesters cannot read, for whole sites")
set(CPACK_PACKAGE_CONTACT "Mirevox <mirevox@${MIREVOX_HOST}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The libraries the program links, as Debian names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
