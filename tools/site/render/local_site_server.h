// The folder being checked, served to the browser over HTTP on the loopback address as the
// site's web server would serve it to the world, so that root-relative URLs (`/mirevox-link.js`)
// resolve. GET and HEAD only; nothing outside the folder is ever served, and inside it only
// what anyone may read and no dotfile (see `FileForTarget`, `ReadPublicFile`).
//
// Any local user can connect to a loopback port, so the server answers only a path that begins
// with a secret made for the run: /SECRET/page.html. The pages never see it: the browser asks
// for http://127.0.0.1:PORT/page.html, and its request interception (see `HeadlessBrowser`)
// puts the secret in front of the path of each request to this origin on the way out, and fails
// every other request. A request that escapes the interception lacks the secret and gets 404.
#pragma once

#include "site/render/render_platform.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The file a request target names under `root`: the path percent-decoded, its query and
// fragment dropped, a folder standing for its index.html (or index.htm). Empty when there is no
// such regular file, when a segment is `..`, when the file (links followed) lies outside `root`,
// or when a name on the way, asked for or reached through a link, begins with a dot: a
// dotfile (.env, .git, the temporaries rewrite leaves while it writes) is no page's.
std::string FileForTarget(const std::string& root, const std::string& target);

// Whether the file `target` names under `root` is one a web server gives anyone (see
// `FileForTarget` and `ReadPublicFile`); its path and bytes when it is.
bool PublicFileFor(const std::string& root, const std::string& target, std::string& file,
                   std::string& body);

// The Content-Type a web server gives a file by its name's extension.
const char* ContentTypeFor(const std::string& file);

// The whole response to `request` (its head: request line and header fields) from `root`, to
// a target that begins with "/" `secret` "/".
std::string AnswerRequest(const std::string& root, const std::string& secret,
                          const std::string& request);

class LocalSiteServer {
public:
    LocalSiteServer() = default;
    LocalSiteServer(const LocalSiteServer&) = delete;
    LocalSiteServer& operator=(const LocalSiteServer&) = delete;
    ~LocalSiteServer();

    bool Start(std::string& reason);
    // The folder requests are answered from from now on.
    void SetRoot(const std::string& folder);
    // "http://127.0.0.1:PORT"
    std::string Origin() const;
    // What every path asked for must begin with, between slashes; made by `Start`.
    const std::string& Secret() const { return secret_; }

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void AcceptConnections();
    void Answer(std::intptr_t connection);

    LoopbackListener listener_;
    std::string secret_;
    std::thread acceptor_;
    std::mutex mutex_;
    std::string root_;
    std::list<std::unique_ptr<Connection>> connections_; // only the acceptor thread uses it
};
