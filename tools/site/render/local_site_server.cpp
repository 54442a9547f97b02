/*
 * Answers HTTP requests on the loopback address with files from one folder, one request per
 * connection. An accepting thread gives each connection its own thread, which reads the request
 * head, checks the method and the secret that begins the path, maps the rest to a file under the
 * root and sends one response before closing. The requested name is checked first, then the file
 * it resolves to, and last ReadPublicFile judges what it opens. A mutex guards the root, which may
 * change between requests; the secret is complete before the first thread starts.
 */
#include "site/render/local_site_server.h"

#include "text/url.h"

#include "text/ascii.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A browser's request head is a few hundred bytes; anything past this is not one.
constexpr std::size_t maximumRequestHead = 16384;
constexpr std::chrono::milliseconds requestPatience(5000);
// 128 bits: no one guesses it while a run lasts.
constexpr std::size_t secretBytes = 16;

// Compares whole path components: with `outer` /srv/site, /srv/site/a.html is within and
// /srv/site2/a.html is not, though the strings share a prefix. Both paths must be canonical.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    const auto [end, unused] =
        std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}

std::string Response(const char* status, const char* contentType, const std::string& body,
                     bool withBody) {
    std::string response = std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + contentType +
                           "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    if (withBody)
        response += body;
    return response;
}

} // namespace

std::string FileForTarget(const std::string& root, const std::string& target) {
    if (target.empty() || target[0] != '/')
        return {};
    // The query is cut off before decoding, so an encoded %3F stays part of the name; decoding
    // comes before the split, so %2e%2e and %2F are judged as the dots and the slash they stand
    // for.
    const std::string path = PercentDecode(target.substr(0, target.find_first_of("?#")));
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
        return {};
    fs::path file = root;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == ".." || (segment.size() > 1 && segment[0] == '.'))
            return {};
        if (!segment.empty() && segment != ".")
            file /= segment;
        start = end + 1;
    }
    std::error_code error;
    if (fs::is_directory(file, error))
        file = fs::exists(file / "index.html", error) ? file / "index.html" : file / "index.htm";
    const fs::path real = fs::canonical(file, error);
    if (error || !fs::is_regular_file(real, error))
        return {};
    const fs::path realRoot = fs::canonical(root, error);
    if (error || !IsWithin(real, realRoot))
        return {};
    // The names are checked again after links are resolved, because a link with a plain name can
    // lead to a dotfile. A dot in the root's own path does not count.
    for (const fs::path& name : real.lexically_relative(realRoot))
        if (name.string()[0] == '.')
            return {};
    return real.string();
}

bool PublicFileFor(const std::string& root, const std::string& target, std::string& file,
                   std::string& body) {
    file = FileForTarget(root, target);
    std::error_code error;
    const fs::path realRoot = fs::canonical(root, error);
    return !file.empty() && !error &&
           ReadPublicFile(realRoot.string(),
                          fs::path(file).lexically_relative(realRoot).generic_string(), body);
}

const char* ContentTypeFor(const std::string& file) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html"},     {".htm", "text/html"},
        {".js", "text/javascript"}, {".mjs", "text/javascript"},
        {".css", "text/css"},       {".json", "application/json"},
        {".svg", "image/svg+xml"},  {".png", "image/png"},
        {".jpg", "image/jpeg"},     {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},      {".webp", "image/webp"},
        {".avif", "image/avif"},    {".ico", "image/vnd.microsoft.icon"},
        {".txt", "text/plain"},     {".xml", "application/xml"},
        {".woff", "font/woff"},     {".woff2", "font/woff2"}};
    const std::string extension = Lowercase(fs::path(file).extension().string());
    for (const auto& [name, type] : types)
        if (extension == name)
            return type;
    return "application/octet-stream";
}

std::string AnswerRequest(const std::string& root, const std::string& secret,
                          const std::string& request) {
    const std::size_t methodEnd = request.find(' ');
    const std::size_t targetEnd = request.find(' ', methodEnd + 1);
    if (methodEnd == std::string::npos || targetEnd == std::string::npos)
        return Response("400 Bad Request", "text/plain", "bad request\n", true);
    const std::string method = request.substr(0, methodEnd);
    if (method != "GET" && method != "HEAD")
        return Response("405 Method Not Allowed", "text/plain", "GET and HEAD only\n", true);
    const bool withBody = method == "GET";
    const std::string target = request.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    // With the secret ab12, /ab12/page.html matches the six-character prefix, and taking the rest
    // from index 5 keeps the slash that FileForTarget insists on: /page.html. A proxy request's
    // absolute target begins with no slash, so it gets the same 404 as a wrong secret or a missing
    // file.
    const std::string prefix = "/" + secret + "/";
    std::string file;
    std::string body;
    if (secret.empty() || target.compare(0, prefix.size(), prefix) != 0 ||
        !PublicFileFor(root, target.substr(prefix.size() - 1), file, body))
        return Response("404 Not Found", "text/plain", "not found\n", withBody);
    return Response("200 OK", ContentTypeFor(file), body, withBody);
}

// Closing the listener ends the accept loop, and the acceptor joins the connection threads before
// it returns, so no thread still uses the members when they are destroyed.
LocalSiteServer::~LocalSiteServer() {
    listener_.Close();
    if (acceptor_.joinable())
        acceptor_.join();
}

// To be called once per object. The secret must be finished before the acceptor starts, since the
// connection threads read it without a lock.
bool LocalSiteServer::Start(std::string& reason) {
    unsigned char random[secretBytes];
    if (!RandomBytes(random, sizeof random, reason))
        return false;
    static const char digits[] = "0123456789abcdef";
    for (const unsigned char byte : random)
        secret_ += {digits[byte >> 4], digits[byte & 15]};
    if (!listener_.Open(reason))
        return false;
    acceptor_ = std::thread([this] { AcceptConnections(); });
    return true;
}

void LocalSiteServer::SetRoot(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(mutex_);
    root_ = folder;
}

std::string LocalSiteServer::Origin() const {
    return "http://127.0.0.1:" + std::to_string(listener_.Port());
}

void LocalSiteServer::AcceptConnections() {
    // A connection each thread: the browser opens several at once and may leave one idle.
    for (std::intptr_t connection; (connection = listener_.Accept()) >= 0;) {
        // Finished threads are joined as new connections arrive, so the list does not grow with
        // the number of requests. `done` is set last, so this join hardly waits.
        connections_.remove_if([](const std::unique_ptr<Connection>& old) {
            if (!old->done)
                return false;
            old->thread.join();
            return true;
        });
        // The entry is in the list before its thread starts and stays until that thread is joined,
        // which keeps the captured reference to `done` valid.
        auto& entry = connections_.emplace_back(std::make_unique<Connection>());
        entry->thread = std::thread([this, connection, &done = entry->done] {
            Answer(connection);
            done = true;
        });
    }
    for (const std::unique_ptr<Connection>& entry : connections_)
        entry->thread.join();
}

void LocalSiteServer::Answer(std::intptr_t connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < maximumRequestHead) {
        const std::size_t got = ReceiveSome(connection, buffer, sizeof buffer, requestPatience);
        if (got == 0)
            break;
        request.append(buffer, got);
    }
    // A connection that sent nothing is closed without a response; a head cut short by the time or
    // size limit is answered from what came.
    if (!request.empty()) {
        std::string root;
        {
            // Copied, so that SetRoot need not wait while a file is read and sent.
            const std::lock_guard<std::mutex> lock(mutex_);
            root = root_;
        }
        SendAll(connection, AnswerRequest(root, secret_, request));
    }
    CloseConnection(connection);
}
