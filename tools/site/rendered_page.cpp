/*
 * Runs an installed Chromium once per page and hands back the DOM it prints. RenderPage makes a
 * temporary profile folder, starts the browser on the page's file URL, reads its standard output
 * through a pipe until the end, then reaps the child and removes the folder. Success needs a clean
 * exit and some output together. No state is kept between calls, and the browser's path is passed
 * in.
 */
#include "rendered_page.h"

#include "linkcode/mailto.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The page's address for the browser: an absolute file URL with the bytes a URL cannot hold
// percent-encoded.
std::string FileUrl(const std::string& path) {
    std::error_code error;
    const std::string absolute = fs::absolute(path, error).string();
    std::string url = "file://";
    for (const char character : absolute) {
        const auto c = static_cast<unsigned char>(character);
        // A `#` or `?` in a file name has to be encoded, or the URL's path would end there; `%`
        // too, or it would read as an escape.
        if (std::isalnum(c) || std::strchr("/-._~", character) != nullptr)
            url += character;
        else
            AppendPercentEncodedByte(url, c);
    }
    return url;
}

} // namespace

std::string FindBrowser() {
    // The first executable candidate wins.
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (::access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

bool RenderPage(const std::string& browser, const std::string& path, std::string& dom,
                std::string& reason) {
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array.
    char profileTemplate[] = "/tmp/mirevox-render-XXXXXX";
    if (::mkdtemp(profileTemplate) == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    const std::string profile = profileTemplate;
    // A fresh profile each time: nothing from another page or user takes part.
    const std::vector<std::string> arguments = {browser,
                                                "--headless",
                                                "--no-sandbox",
                                                "--disable-gpu",
                                                "--no-first-run",
                                                "--disable-background-networking",
                                                "--disable-component-update",
                                                "--disable-sync",
                                                "--user-data-dir=" + profile,
                                                "--timeout=10000",
                                                "--dump-dom",
                                                FileUrl(path)};
    // The pointers borrow the strings in `arguments`, which must stay unchanged until the spawn;
    // the null marks the list's end.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int output[2];
    if (::pipe(output) != 0) {
        reason = std::strerror(errno);
        fs::remove_all(profile);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, browser.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent gives up its write end before reading: read returns 0 only once no process holds
    // that end open.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    dom.clear();
    if (spawned == 0) {
        char buffer[65536];
        // An interrupted read is tried again; another error ends the loop and keeps what came so
        // far.
        for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
            if (got > 0)
                dom.append(buffer, static_cast<std::size_t>(got));
            else if (errno != EINTR)
                break;
        }
    }
    ::close(output[0]);
    // Reaped only after the pipe is drained: a browser with more output than the pipe holds would
    // block while the parent waited.
    int status = 0;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    std::error_code ignored;
    fs::remove_all(profile, ignored);
    // posix_spawn returns its error number, so the reason comes from `spawned`, not errno. On
    // failure `dom` may still hold partial output.
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || dom.empty()) {
        reason = spawned != 0 ? std::strerror(spawned) : "the browser gave no page";
        return false;
    }
    return true;
}
