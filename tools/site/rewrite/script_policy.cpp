/*
 * Decides from a policy's text alone whether a script URL may load, returning null for yes and a
 * fixed reason string for no. The policy is first cut down to the source list of the one directive
 * that governs scripts, and the URL is split into scheme and host if it is absolute. The sources
 * are then tried in turn, and the first that matches allows the URL. A policy without such a
 * directive allows everything, while one whose list is empty allows nothing.
 */
#include "site/rewrite/script_policy.h"

#include "linkcode/text_checks.h"
#include "text/ascii.h"

#include <vector>

namespace {

constexpr std::string_view blanks = " \t\n\r\f";

std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t at = text.find_first_not_of(blanks);
    while (at != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(blanks, at), text.size());
        tokens.emplace_back(text.substr(at, end - at));
        // When the last token reaches the end of the text, this search starts at its size and
        // gives npos, which ends the loop.
        at = text.find_first_not_of(blanks, end);
    }
    return tokens;
}

// The source list of the directive that governs script elements; false when none does.
bool ScriptSources(std::string_view policy, std::vector<std::string>& sources) {
    std::vector<std::string> found[3]; // script-src-elem, script-src, default-src
    bool have[3] = {false, false, false};
    std::size_t begin = 0;
    // With `<=`, an empty last piece is still read, harmlessly; once no `;` is left, `end` is the
    // size and `begin` passes it, so the loop stops.
    while (begin <= policy.size()) {
        const std::size_t end = std::min(policy.find(';', begin), policy.size());
        std::vector<std::string> tokens = Tokens(policy.substr(begin, end - begin));
        begin = end + 1;
        if (tokens.empty())
            continue;
        const std::string name = Lowercase(tokens[0]);
        const int which = name == "script-src-elem" ? 0
                          : name == "script-src"    ? 1
                          : name == "default-src"   ? 2
                                                    : -1;
        if (which < 0 || have[which])
            continue; // a repeated directive is ignored
        have[which] = true;
        // The list may be empty, as for a bare `script-src`; `have` still marks the directive as
        // present, so default-src does not step in.
        found[which].assign(tokens.begin() + 1, tokens.end());
    }
    for (int which = 0; which < 3; ++which)
        if (have[which]) {
            sources = found[which];
            return true;
        }
    return false;
}

// The host of an absolute http: or https: URL, and whether it is https.
bool AbsoluteHost(std::string_view url, std::string& scheme, std::string& host) {
    scheme = LinkScheme(url);
    const std::size_t slashes = url.find("//");
    if ((scheme != "http" && scheme != "https") || slashes != scheme.size() + 1)
        return false;
    const std::string_view rest = url.substr(slashes + 2);
    host = Lowercase(rest.substr(0, rest.find_first_of(":/?#")));
    return !host.empty();
}

// Whether a host source (`host`, `*.host`, with a scheme, port or path or not) matches.
bool HostMatches(std::string source, const std::string& scheme, const std::string& host) {
    source = Lowercase(source);
    const std::size_t colon = source.find("://");
    if (colon != std::string::npos) {
        const std::string wanted = source.substr(0, colon);
        // An http source also covers an https URL, but an https source does not cover an http one.
        if (wanted != scheme && !(wanted == "http" && scheme == "https"))
            return false;
        source = source.substr(colon + 3);
    } else if (scheme != "https" && scheme != "http") {
        return false;
    }
    // A port or path narrows the match: conservatively, only the default port and any path.
    const std::size_t end = source.find_first_of(":/");
    // A port that is spelled out refuses the match, even `:443`.
    if (end != std::string::npos && source[end] == ':')
        return false;
    source = source.substr(0, end);
    // `*.a.example` needs a host that ends in `.a.example` and is longer than that, so
    // `x.a.example` matches and `a.example` itself does not.
    if (source.substr(0, 2) == "*.")
        return host.size() > source.size() - 1 &&
               host.compare(host.size() - (source.size() - 1), std::string::npos,
                            source.substr(1)) == 0;
    return source == host;
}

} // namespace

const char* ScriptBlockedBy(std::string_view policy, std::string_view url) {
    std::vector<std::string> sources;
    if (!ScriptSources(policy, sources))
        return nullptr;
    std::string scheme;
    std::string host;
    const bool absolute = AbsoluteHost(url, scheme, host);
    // This needs its own pass before the matching: in `'self' 'strict-dynamic'` the first source
    // would otherwise allow the URL before the second was seen.
    for (const std::string& source : sources)
        if (Lowercase(source) == "'strict-dynamic'")
            return "its Content-Security-Policy has 'strict-dynamic', which allows only scripts "
                   "with its nonce or hash";
    for (const std::string& token : sources) {
        const std::string source = Lowercase(token);
        if (source == "*" && (!absolute || scheme == "http" || scheme == "https"))
            return nullptr;
        if (!absolute && source == "'self'")
            return nullptr;
        if (absolute && (source == scheme + ":" || (source == "http:" && scheme == "https")))
            return nullptr;
        // Quoted keywords and bare schemes are not hosts and are passed over here; `front` and
        // `back` are valid because no token is empty.
        if (absolute && source.front() != '\'' && source.back() != ':' &&
            HostMatches(source, scheme, host))
            return nullptr;
    }
    return absolute ? "its Content-Security-Policy does not allow scripts from that host"
                    : "its Content-Security-Policy does not allow the page's own scripts "
                      "('self')";
}
