# Installs the native build into a scratch prefix and checks that the script that pages with
# modern links include lands beside the program, as the file it was built from.
# -DBUILD=build dir -DSCRIPT=linkcode/script/mirevox-link.js -DWORK=scratch dir
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()
if(NOT EXISTS ${WORK}/bin/mirevox-link)
    message(FATAL_ERROR "no bin/mirevox-link after the install:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRIPT} ${WORK}/bin/mirevox-link.js
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "bin/mirevox-link.js is missing or not the script file")
endif()
file(REMOVE_RECURSE ${WORK})
