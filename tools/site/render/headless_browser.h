// One headless Chromium for many pages, driven over the DevTools protocol through the pipe it
// opens with --remote-debugging-pipe (JSON messages, each ended by a NUL byte).
//
// A page reaches the local site server and nothing else. Every request the page makes is
// paused (the Fetch domain): one to the server's origin goes on with the server's secret put in
// front of its path, where the page cannot see it; any other fails as blocked. What that does not
// see (WebSockets, a service worker's own requests, preconnects, WebRTC) meets the switches: all
// traffic goes through a "proxy" that is the site server itself, which refuses proxy requests,
// with only the server's own origin bypassing it; host names resolve to nothing; WebRTC may not
// send around the proxy.
#pragma once

#include "site/render/render_platform.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

class HeadlessBrowser {
public:
    enum class Outcome { Rendered, TimedOut, Failed };

    // Starts the browser with its profile in `profile`, to read pages from the server at
    // `origin` ("http://127.0.0.1:PORT") whose paths begin with `secret`; `sandbox` false turns
    // Chromium's sandbox off. On failure the browser is gone and `reason` says why.
    bool Start(const std::string& program, const SandboxUser& user, bool sandbox,
               const std::string& profile, const std::string& origin, const std::string& secret,
               Clock::time_point deadline, std::string& reason);
    bool Running() const { return process_.Running(); }

    // Loads `url`, follows the redirects the page makes at once (a script setting
    // `location`, a meta refresh of a short delay), and gives the serialised DOM and the URL the
    // browser ended at. After TimedOut or Failed the browser is gone.
    Outcome Render(const std::string& url, Clock::time_point deadline, std::string& dom,
                   std::string& finalUrl, std::string& reason);

private:
    struct Loading; // what the main frame's events said so far
    Outcome Call(const std::string& method, const nlohmann::json& parameters,
                 Clock::time_point deadline, nlohmann::json& result, std::string& reason,
                 Loading* loading = nullptr);
    Outcome NextMessage(Clock::time_point deadline, nlohmann::json& message, std::string& reason);
    void Observe(const nlohmann::json& event, Loading& loading);
    void LetThrough(const nlohmann::json& request);
    void Send(const std::string& method, const nlohmann::json& parameters);
    Outcome Fail(Outcome outcome);

    BrowserProcess process_;
    std::string received_;
    long nextId_ = 0;
    std::string target_, session_;
    std::string origin_, secret_;
};
