/*
 * Recognises `-` as the sole path, explains why it cannot be mixed with others, and reads the
 * piped page whole.
 */
#include "site/commands/standard_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

bool IsFilter(const std::vector<std::string>& paths) {
    return paths.size() == 1 && paths[0] == "-";
}

std::string FilterMistake(const std::vector<std::string>& paths) {
    return paths.size() > 1 && std::find(paths.begin(), paths.end(), "-") != paths.end()
               ? "- (standard input) is one page: no other PATH goes with it"
               : "";
}

CommandOption NameOption(std::string& name) {
    return TextOption("--name", OptionValue::NotEmpty,
                      "--name=PATH             with -: the page's name in the report (default -)",
                      name);
}

// A block shorter than the buffer means end of input or an error, and ferror tells which. On
// failure `bytes` keeps what had arrived. errno is cleared before each read so that an old value
// is not reported; if it is still 0, EIO stands in.
bool ReadStandardInput(std::string& bytes, std::string& reason) {
    char buffer[65536];
    bytes.clear();
    for (;;) {
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, got);
        if (got < sizeof buffer)
            break;
    }
    if (std::ferror(stdin) == 0)
        return true;
    reason = std::strerror(errno != 0 ? errno : EIO);
    return false;
}
