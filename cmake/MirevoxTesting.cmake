# Registers a GoogleTest executable with CTest: each test case on its own natively, the
# whole executable as one test under Wine, inside the Wine session fixture.
include(GoogleTest)

if(MIREVOX_WINE_TESTS)
    set(MIREVOX_WINE_LOADER /usr/lib/wine/wine64 CACHE FILEPATH
        "The Wine loader that runs the Windows test programs")
    set(MIREVOX_WINE_STATE ${CMAKE_BINARY_DIR}/wine)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-env.sh.in ${MIREVOX_WINE_STATE}/wine-env.sh
                   @ONLY)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
    add_test(NAME wine.start COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-session.sh start
                                     ${MIREVOX_WINE_STATE})
    add_test(NAME wine.stop COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-session.sh stop
                                    ${MIREVOX_WINE_STATE})
    set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
    set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

function(mirevox_add_gtest target)
    if(MIREVOX_WINE_TESTS)
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine RUN_SERIAL ON)
    elseif(NOT CMAKE_CROSSCOMPILING)
        gtest_discover_tests(${target} TEST_PREFIX "${target}.")
    endif()
endfunction()
