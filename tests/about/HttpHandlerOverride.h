// Decides, for as long as it lives, which program opens http addresses in this Windows
// installation, and puts back what was registered before.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

class HttpHandlerOverride {
public:
    // `command` is the open command with "%1" for the address; none means that no program
    // is registered for http addresses at all.
    explicit HttpHandlerOverride(std::optional<std::string> command);
    ~HttpHandlerOverride();
    HttpHandlerOverride(const HttpHandlerOverride&) = delete;
    HttpHandlerOverride& operator=(const HttpHandlerOverride&) = delete;

    // The open command that the merged class registry now reports, if any.
    static std::optional<std::string> RegisteredCommand();

private:
    bool createdUserKey_ = false;
    bool overrodeClassesRoot_ = false;
    std::optional<std::string> previousClassesRootCommand_;
};

// A command line that starts `program` with the address as its one argument.
std::string OpenCommand(const std::string& program);
