# The release: what a Windows user downloads, one zip per processor (`--target package`).
# It holds, in one folder of its own name, the programs stripped by CPack, the script that
# pages with modern links include (installed beside mirevox-link), a short readme for users and
# the licence.
install(TARGETS Mirevox RUNTIME DESTINATION ${MIREVOX_PROGRAM_DESTINATION})
install(FILES docs/README-windows.txt DESTINATION . RENAME README.txt)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(MIREVOX_PACKAGE_SYSTEM win64)
else()
    set(MIREVOX_PACKAGE_SYSTEM win32)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Mirevox)
set(CPACK_PACKAGE_VERSION
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
# Kept apart for the package test: including CPack leaves its own variable at the source
# package's name.
set(MIREVOX_PACKAGE_FILE_NAME
    ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${MIREVOX_PACKAGE_SYSTEM})
set(CPACK_PACKAGE_FILE_NAME ${MIREVOX_PACKAGE_FILE_NAME})
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
