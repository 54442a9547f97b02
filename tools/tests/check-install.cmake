# Installs the native build into a scratch prefix and checks that everything lands where a
# Linux system looks for it: the program in bin/, the script that pages with modern links
# include in share/mirevox/ (as the file it was built from), the man page and the completions.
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
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRIPT}
                        ${WORK}/share/mirevox/mirevox-link.js RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "share/mirevox/mirevox-link.js is missing or not the script file")
endif()
foreach(file share/man/man1/mirevox-link.1 share/bash-completion/completions/mirevox-link
             share/zsh/site-functions/_mirevox-link)
    if(NOT EXISTS ${WORK}/${file})
        message(FATAL_ERROR "no ${file} after the install:\n${out}")
    endif()
endforeach()
if(EXISTS ${WORK}/bin/mirevox-link.js)
    message(FATAL_ERROR "bin/ holds the script: it is no program")
endif()
file(REMOVE_RECURSE ${WORK})
