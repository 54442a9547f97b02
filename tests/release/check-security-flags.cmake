# Reads the release flags from the PE headers of the built programs, as a user's security
# tools do: -DOBJDUMP=... -DWIDE=ON|OFF -DFILES=a.exe;b.exe
#   ASLR        DllCharacteristics DYNAMIC_BASE and a base relocation table to move by
#               (HIGH_ENTROPY_VA too on 64-bit Windows);
#   DEP         NX_COMPAT: the stack and the heap never execute;
#   no section that is both written and executed.
function(require file text pattern what)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${file}: ${what}")
    endif()
endfunction()

foreach(file IN LISTS FILES)
    execute_process(COMMAND ${OBJDUMP} -p ${file} RESULT_VARIABLE code OUTPUT_VARIABLE header)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${file} failed")
    endif()
    require(${file} "${header}" "\n[\t ]+DYNAMIC_BASE\n"
            "no DYNAMIC_BASE: not moved by ASLR")
    require(${file} "${header}" "Entry 5 [0-9a-f]+ 0*[1-9a-f][0-9a-f]* Base Relocation Directory"
            "no base relocations: ASLR cannot move it")
    require(${file} "${header}" "\n[\t ]+NX_COMPAT\n"
            "no NX_COMPAT: stack and heap may execute")
    if(WIDE)
        require(${file} "${header}" "\n[\t ]+HIGH_ENTROPY_VA\n"
                "no HIGH_ENTROPY_VA: ASLR keeps to the low 4 GB")
    endif()
    execute_process(COMMAND ${OBJDUMP} -h ${file} OUTPUT_VARIABLE sections)
    string(REGEX MATCHALL "CONTENTS[A-Z, ]*CODE[A-Z, ]*" code_sections "${sections}")
    foreach(flags IN LISTS code_sections)
        if(NOT flags MATCHES "READONLY")
            message(FATAL_ERROR "${file}: a section is both written and executed: ${flags}")
        endif()
    endforeach()
endforeach()
