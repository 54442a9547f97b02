# Writes the pages of link codes, one per charset, lets headless Chromium load each and reads
# the verdict that the page's checking script left in the DOM.
if(NOT BROWSER)
    message(FATAL_ERROR "no Chromium found: install the chromium package")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(check_page charset)
    set(page ${WORK_DIR}/page-${charset}.html)
    execute_process(COMMAND ${MAKE_PAGE} ${CHECK_SCRIPT} ${page} ${charset} RESULT_VARIABLE code
                    OUTPUT_VARIABLE cases OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "make_page failed for ${charset}: ${code}")
    endif()

    string(REPLACE "%" "%25" url "${page}")
    string(REPLACE " " "%20" url "${url}")
    string(REPLACE "#" "%23" url "${url}")

    # A fresh profile: nothing kept from an earlier run or another user can take part.
    execute_process(COMMAND ${BROWSER} --headless --no-sandbox --disable-gpu --no-first-run
                            --disable-background-networking --disable-component-update
                            --disable-sync --user-data-dir=${WORK_DIR}/profile
                            --dump-dom file://${url}
                    RESULT_VARIABLE code OUTPUT_VARIABLE dom ERROR_VARIABLE log TIMEOUT 90)
    file(REMOVE_RECURSE ${WORK_DIR}/profile)

    string(REGEX MATCH "<pre id=\"verdict\">([^<]*)</pre>" found "${dom}")
    set(verdict "${CMAKE_MATCH_1}")
    if(NOT verdict MATCHES "BROWSER-CHECK: ([0-9]+) cases, ([0-9]+) failures")
        message(FATAL_ERROR "no verdict in the ${charset} page (browser exit ${code}); "
                            "the page is kept in ${page}\n${log}")
    endif()
    # Printed as it stands: an error message would re-wrap the lines of char codes.
    message("${charset}: ${verdict}")
    if(NOT CMAKE_MATCH_1 EQUAL cases OR NOT CMAKE_MATCH_2 EQUAL 0)
        message(FATAL_ERROR "${cases} cases written; the page is kept in ${page}")
    endif()
endfunction()

check_page(windows-1252)
check_page(utf-8)
