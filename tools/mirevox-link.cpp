// mirevox-link: the link code generator for authors who build their sites with scripts.
#include "linkcode/linkcode.h"
#include "site/site_commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr const char* usage =
    "usage: mirevox-link REAL-ADDRESS FAKE-ADDRESS LINK-TEXT\n"
    "Prints the link code for the three texts, followed by a line feed.\n";

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "rewrite") == 0 || std::strcmp(argv[1], "check") == 0)) {
        const std::vector<std::string> args(argv + 2, argv + argc);
        return std::strcmp(argv[1], "rewrite") == 0 ? RunRewrite(args) : RunCheck(args);
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 4) {
        std::fputs(usage, stderr);
        return 2;
    }
#ifdef _WIN32
    // Bytes out as they are: a carriage return inside an input must not gain another.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::string line = BuildLinkCode(argv[1], argv[2], argv[3]);
    line += '\n';
    // Written as bytes: the line may hold any byte the arguments held.
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}
