/*
 * Drives a headless browser over the DevTools protocol, as JSON messages on a pipe, and returns a
 * page's DOM once its loading has settled. Start launches the process, opens a tab and attaches to
 * it; Render navigates that tab, waits and reads the document. Both work through Call, which sends
 * one request and reads messages until its answer comes, handing the events met on the way to
 * Observe. Fail kills the process and clears the session, so after a failure Start has to succeed
 * again before the next Render.
 */
#include "site/render/headless_browser.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// A redirect that waits longer than this is a page of its own for the visitor, not a jump.
constexpr double longestFollowedDelay = 3.0; // seconds
// A page that keeps sending the browser on is not settled by waiting.
constexpr int mostRedirects = 10;

// A missing key, a value of another type and an `object` that is no JSON object all give an empty
// string, so callers need not check the shape first.
std::string StringAt(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

} // namespace

// Observe updates this from the main frame's events, and Render waits until `stopped` is true and
// `scheduled` is false.
struct HeadlessBrowser::Loading {
    bool stopped = false;   // the main frame finished loading
    bool scheduled = false; // and a navigation it follows is pending
    int navigations = 0;
};

bool HeadlessBrowser::Start(const std::string& program, const SandboxUser& user, bool sandbox,
                            const std::string& profile, const std::string& origin,
                            const std::string& secret, Clock::time_point deadline,
                            std::string& reason) {
    origin_ = origin;
    secret_ = secret;
    const std::string server = origin.substr(origin.find("://") + 3);
    // Requests for other hosts go to the proxy at `origin`, and other host names do not resolve.
    // `<-loopback>` takes away the browser's built-in exception for loopback hosts, so those use
    // the proxy as well, all but the server itself.
    std::vector<std::string> arguments = {"--headless",
                                          "--remote-debugging-pipe",
                                          "--user-data-dir=" + profile,
                                          "--disable-gpu",
                                          "--no-first-run",
                                          "--no-default-browser-check",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--mute-audio",
                                          "--proxy-server=" + origin,
                                          "--proxy-bypass-list=<-loopback>;" + server,
                                          "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE " +
                                              server.substr(0, server.find(':')),
                                          "--webrtc-ip-handling-policy=disable_non_proxied_udp",
                                          "--dns-prefetch-disable",
                                          "about:blank"};
    if (!sandbox)
        arguments.insert(arguments.begin(), "--no-sandbox");
    // Bytes left over from an earlier process would otherwise be read as the new one's first
    // messages.
    received_.clear();
    if (!process_.Start(program, arguments, user, profile, reason))
        return false;
    json result;
    // On a first start or after Fail `session_` is empty, so this call and the next go to the
    // browser as a whole rather than to a tab.
    if (Call("Target.createTarget", {{"url", "about:blank"}}, deadline, result, reason) !=
        Outcome::Rendered)
        return false;
    target_ = StringAt(result, "targetId");
    // With `flatten` the tab's messages travel on the same pipe, told apart by their `sessionId`,
    // instead of being wrapped in others.
    if (Call("Target.attachToTarget", {{"targetId", target_}, {"flatten", true}}, deadline, result,
             reason) != Outcome::Rendered)
        return false;
    session_ = StringAt(result, "sessionId");
    // Both must be on before the first navigation: Page.enable brings the events that Observe
    // follows, and Fetch.enable holds each request until LetThrough answers it.
    return Call("Page.enable", json::object(), deadline, result, reason) == Outcome::Rendered &&
           Call("Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}}})}}, deadline,
                result, reason) == Outcome::Rendered;
}

HeadlessBrowser::Outcome HeadlessBrowser::Render(const std::string& url, Clock::time_point deadline,
                                                 std::string& dom, std::string& finalUrl,
                                                 std::string& reason) {
    Loading loading;
    json result;
    // `loading` is passed along because events of the new page may arrive before the answer to
    // this call. The deadline is a point in time, so it bounds the whole render and not each wait.
    Outcome outcome = Call("Page.navigate", {{"url", url}}, deadline, result, reason, &loading);
    if (outcome != Outcome::Rendered)
        return outcome;
    // A page that cannot be loaded is no protocol error: the call succeeds and says so in
    // `errorText`.
    if (!StringAt(result, "errorText").empty()) {
        reason = "the browser could not load it: " + StringAt(result, "errorText");
        return Fail(Outcome::Failed);
    }
    while (!loading.stopped || loading.scheduled) {
        json message;
        if ((outcome = NextMessage(deadline, message, reason)) != Outcome::Rendered)
            return outcome;
        Observe(message, loading);
        if (loading.navigations > mostRedirects) {
            reason = "it redirects more than " + std::to_string(mostRedirects) + " times";
            return Fail(Outcome::Failed);
        }
    }
    // One expression returns both values, so that the DOM and the address belong to the same
    // moment even if the page is about to move on.
    outcome = Call("Runtime.evaluate",
                   // The doctype too, as the browser's own --dump-dom gives it: rendered
                   // lines then stand where the page's own lines stand.
                   {{"expression", "[(document.doctype ? new XMLSerializer().serializeToString("
                                   "document.doctype) + '\\n' : '') + (document.documentElement ? "
                                   "document.documentElement.outerHTML : ''), location.href]"},
                    {"returnByValue", true}},
                   deadline, result, reason, &loading);
    if (outcome != Outcome::Rendered)
        return outcome;
    const auto value = result.find("result");
    // A page's scripts can change what the expression relies on, and `get` throws on a value of
    // the wrong type, so the whole shape is checked first.
    if (value == result.end() || !value->contains("value") || !(*value)["value"].is_array() ||
        (*value)["value"].size() != 2 || !(*value)["value"][0].is_string() ||
        !(*value)["value"][1].is_string()) {
        reason = "the browser gave no page";
        return Fail(Outcome::Failed);
    }
    dom = (*value)["value"][0].get<std::string>();
    finalUrl = (*value)["value"][1].get<std::string>();
    return Outcome::Rendered;
}

// Outcome::Rendered means here, as in NextMessage, just that the step succeeded. `loading` may be
// null when the caller follows no page.
HeadlessBrowser::Outcome HeadlessBrowser::Call(const std::string& method, const json& parameters,
                                               Clock::time_point deadline, json& result,
                                               std::string& reason, Loading* loading) {
    const long id = ++nextId_;
    json message = {{"id", id}, {"method", method}, {"params", parameters}};
    if (!session_.empty())
        message["sessionId"] = session_;
    // The null byte ends the message on the pipe. It is added as a character, since a string
    // literal "\0" would append nothing.
    if (!process_.Write(message.dump() + '\0')) {
        reason = "the browser went away";
        return Fail(Outcome::Failed);
    }
    for (;;) {
        json answer;
        const Outcome outcome = NextMessage(deadline, answer, reason);
        if (outcome != Outcome::Rendered)
            return outcome;
        const auto answerId = answer.find("id");
        // A message without an id is an event. It goes to Observe even when the caller follows no
        // page, because paused requests and dialogs need a reply.
        if (answerId == answer.end()) {
            Loading unused;
            Observe(answer, loading != nullptr ? *loading : unused);
            continue;
        }
        // An answer to one of Send's messages, which nobody waits for.
        if (!answerId->is_number_integer() || answerId->get<long>() != id)
            continue;
        if (answer.contains("error")) {
            reason = "the browser refused " + method + ": " + answer["error"].dump();
            return Fail(Outcome::Failed);
        }
        result = answer.value("result", json::object());
        return Outcome::Rendered;
    }
}

HeadlessBrowser::Outcome HeadlessBrowser::NextMessage(Clock::time_point deadline, json& message,
                                                      std::string& reason) {
    // `received_` may hold several messages or a part of one. The first complete one is cut off
    // and the rest stays for the next call; only when no null byte is left is more read. Text that
    // is not valid JSON gives a value that is no object, and is passed over.
    for (;;) {
        const std::size_t end = received_.find('\0');
        if (end != std::string::npos) {
            message = json::parse(received_.data(), received_.data() + end, nullptr, false);
            received_.erase(0, end + 1);
            if (message.is_object())
                return Outcome::Rendered;
            continue;
        }
        bool timedOut = false;
        if (!process_.Read(received_, deadline, timedOut)) {
            reason = timedOut ? "timed out" : "the browser went away";
            return Fail(timedOut ? Outcome::TimedOut : Outcome::Failed);
        }
    }
}

// Dialogs and paused requests are answered for any frame, before the main frame is singled out,
// because a subframe left waiting could hold up the page.
void HeadlessBrowser::Observe(const json& event, Loading& loading) {
    const std::string method = StringAt(event, "method");
    const json parameters = event.value("params", json::object());
    if (method == "Page.javascriptDialogOpening") {
        // An alert or a confirm waits for a visitor; none comes.
        Send("Page.handleJavaScriptDialog", {{"accept", true}});
        return;
    }
    if (method == "Fetch.requestPaused") {
        LetThrough(parameters);
        return;
    }
    // Some events carry the frame's id directly, while Page.frameNavigated carries it inside
    // `frame`. The main frame is the one whose id equals the target's.
    const bool mainFrame = StringAt(parameters, "frameId") == target_ ||
                           (parameters.contains("frame") && parameters["frame"].is_object() &&
                            StringAt(parameters["frame"], "id") == target_);
    if (!mainFrame)
        return;
    // Takes back an earlier stop, so that Render goes on waiting when a redirect loads the next
    // page.
    if (method == "Page.frameStartedLoading")
        loading.stopped = false;
    else if (method == "Page.frameStoppedLoading")
        loading.stopped = true;
    else if (method == "Page.frameNavigated")
        ++loading.navigations;
    else if (method == "Page.frameScheduledNavigation") {
        const auto delay = parameters.find("delay");
        // A delay of 0 or 3 seconds is waited for and one of 5 is not, which leaves the page as it
        // stands. Without a readable delay the navigation counts as pending.
        loading.scheduled = delay == parameters.end() || !delay->is_number() ||
                            delay->get<double>() <= longestFollowedDelay;
    } else if (method == "Page.frameClearedScheduledNavigation")
        loading.scheduled = false;
}

// A request to `origin_` goes on with `secret_` as its first path segment: `/a.html` becomes `/` +
// secret + `/a.html`. Any other is refused. The slash after the origin matters in the comparison:
// without it an origin ending in port 80 would also match port 8080.
void HeadlessBrowser::LetThrough(const json& paused) {
    const std::string id = StringAt(paused, "requestId");
    const std::string url =
        paused.contains("request") ? StringAt(paused["request"], "url") : std::string();
    // The browser gives the URL normalised: an origin followed by "/" is that origin.
    if (url.rfind(origin_ + "/", 0) == 0)
        Send("Fetch.continueRequest",
             {{"requestId", id}, {"url", origin_ + "/" + secret_ + url.substr(origin_.size())}});
    else
        Send("Fetch.failRequest", {{"requestId", id}, {"errorReason", "BlockedByClient"}});
}

// Takes its id from the same counter as Call, so its answer cannot be mistaken for the one Call
// waits for.
void HeadlessBrowser::Send(const std::string& method, const json& parameters) {
    // The answer is not waited for: `Call` passes over answers to other calls.
    process_.Write(
        json{{"id", ++nextId_}, {"method", method}, {"params", parameters}, {"sessionId", session_}}
            .dump() +
        '\0');
}

// Killing the process keeps late messages of an abandoned page out of the next render, and the
// cleared ids keep the next Start from naming a session that is gone. The outcome is handed back
// so that callers can return it directly.
HeadlessBrowser::Outcome HeadlessBrowser::Fail(Outcome outcome) {
    process_.Kill();
    session_.clear();
    target_.clear();
    return outcome;
}
