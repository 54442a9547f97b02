// The folder being checked, served to the browser over HTTP on the loopback address as the
// site's web server would serve it, so that root-relative URLs (`/mirevox-link.js`) resolve.
// GET and HEAD only; nothing outside the folder is ever served.
#pragma once

#include "render_platform.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The file a request target names under `root`: the path percent-decoded, its query and
// fragment dropped, a folder standing for its index.html (or index.htm). Empty when there is no
// such regular file, when a segment is `..`, or when the file (links followed) lies outside
// `root`.
std::string FileForTarget(const std::string& root, const std::string& target);

// The Content-Type a web server gives a file by its name's extension.
const char* ContentTypeFor(const std::string& file);

// The whole response to `request` (its head: request line and header fields) from `root`.
std::string AnswerRequest(const std::string& root, const std::string& request);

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

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void AcceptConnections();
    void Answer(std::intptr_t connection);

    LoopbackListener listener_;
    std::thread acceptor_;
    std::mutex mutex_;
    std::string root_;
    std::list<std::unique_ptr<Connection>> connections_; // only the acceptor thread uses it
};
