# Checks mirevox-link from outside: output, exit codes and usage.
function(run_tool)
    execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGN} RESULT_VARIABLE code
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(code "${code}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect what actual expected)
    if(NOT "${actual}" STREQUAL "${expected}")
        message(FATAL_ERROR "${what}: expected [${expected}], got [${actual}]")
    endif()
endfunction()

run_tool(" a " "f@x" "hi")
expect("exit code" "${code}" 0)
expect("line" "${out}"
       "<A onmouseover=\"email = new Array('a');this.href='mailto:';for(i=0;i<email.length;i++){this.href+=email[i]}\" href=\"f@x\"><SCRIPT>text = new Array('h','i');for(i=0;i<text.length;i++) {document.write(text[i])}</SCRIPT></A>\n")
expect("stderr" "${err}" "")

run_tool("only" "two")
expect("exit code with two arguments" "${code}" 2)
expect("stdout with two arguments" "${out}" "")
if(NOT err MATCHES "^usage: mirevox-link")
    message(FATAL_ERROR "no usage on stderr: [${err}]")
endif()

run_tool()
expect("exit code without arguments" "${code}" 2)

run_tool(--help)
expect("exit code of --help" "${code}" 0)
if(NOT out MATCHES "^usage: mirevox-link")
    message(FATAL_ERROR "no usage on stdout: [${out}]")
endif()
