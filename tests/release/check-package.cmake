# Makes the release zip as `--target package` does, into a scratch folder, and checks what a
# user unpacks: -DCPACK=... -DCONFIG=CPackConfig.cmake -DWORK=dir -DNAME=Mirevox-1.0.0-win64
#   -DOBJDUMP=...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${WORK} RESULT_VARIABLE code
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${out}")
endif()
set(zip ${WORK}/${NAME}.zip)
if(NOT EXISTS ${zip})
    message(FATAL_ERROR "no ${NAME}.zip:\n${out}")
endif()
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${WORK}/unpacked)
foreach(file Mirevox.exe mirevox-link.exe mirevox-link.js README.txt LICENSE.txt)
    if(NOT EXISTS ${WORK}/unpacked/${NAME}/${file})
        message(FATAL_ERROR "${NAME}.zip lacks ${NAME}/${file}")
    endif()
endforeach()
file(READ ${WORK}/unpacked/${NAME}/LICENSE.txt licence)
if(NOT licence MATCHES "^MIT License")
    message(FATAL_ERROR "LICENSE.txt is not the licence")
endif()
foreach(program Mirevox.exe mirevox-link.exe)
    execute_process(COMMAND ${OBJDUMP} -h ${WORK}/unpacked/${NAME}/${program}
                    OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.debug_")
        message(FATAL_ERROR "${program} in the zip keeps its debugging sections")
    endif()
    execute_process(COMMAND ${OBJDUMP} -t ${WORK}/unpacked/${NAME}/${program}
                    OUTPUT_VARIABLE symbols)
    if(NOT symbols MATCHES "no symbols")
        message(FATAL_ERROR "${program} in the zip keeps its symbol table")
    endif()
endforeach()
# The full tool: the site commands, which alone find pages and replace them through the wide API.
execute_process(COMMAND ${OBJDUMP} -p ${WORK}/unpacked/${NAME}/mirevox-link.exe
                OUTPUT_VARIABLE imports)
foreach(call FindFirstFileExW ReplaceFileW GetFinalPathNameByHandleW)
    if(NOT imports MATCHES "${call}")
        message(FATAL_ERROR "mirevox-link.exe in the zip lacks the site commands (no ${call})")
    endif()
endforeach()
