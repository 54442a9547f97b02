// The site commands in a build made without the HTML5 parser they stand on.
#include "site_commands.h"

#include "messages.h"

#include <string>

namespace {

int Unavailable(const char* command) {
    Complain(std::string(command) +
             " is not in this build: it was built without the HTML5 parser (gumbo); use a "
             "native build of mirevox-link");
    return 2;
}

} // namespace

int RunRewrite(const std::vector<std::string>&) {
    return Unavailable("rewrite");
}

int RunCheck(const std::vector<std::string>&) {
    return Unavailable("check");
}
