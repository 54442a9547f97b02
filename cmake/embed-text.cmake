# Writes a C++ source whose function NAME returns the bytes of INPUT as a string_view,
# so that a file shipped beside the program and the copy inside it cannot differ.
# Usage: cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=Function -DHEADER=include -P embed-text.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
# One literal of escapes per 32 bytes keeps the lines short; adjacent literals join.
set(literals "")
set(at 0)
while(at LESS length)
    string(SUBSTRING "${hex}" ${at} 64 chunk)
    string(REGEX REPLACE "(..)" "\\\\x\\1" chunk "${chunk}")
    string(APPEND literals "\n        \"${chunk}\"")
    math(EXPR at "${at} + 64")
endwhile()
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
     "// Generated at build time from ${source}; edit that file instead.\n"
     "#include \"${HEADER}\"\n\n"
     "std::string_view ${NAME}() {\n"
     "    static constexpr char bytes[] = \"\"${literals};\n"
     "    return {bytes, sizeof bytes - 1};\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
