// Whether a page's own Content-Security-Policy lets it load the link script, read as CSP
// Level 3 reads a policy, and conservatively where the answer turns on what is not known here
// (the page's own origin, nonces, hashes).
#pragma once

#include <string>
#include <string_view>

// Null when `policy` (a `<meta http-equiv>`'s content) allows `<script src="url">`: a URL
// relative to the page (same origin) or absolute (http: or https:). Otherwise why not.
// The directive is the first script-src-elem, else script-src, else default-src; none: allowed.
// Allowed by 'self' or * for a relative URL, by *, a scheme or a host source that matches an
// absolute one. 'none', 'strict-dynamic' (which drops every host and 'self'), and host or scheme
// sources for a relative URL (the page's own host is not known) do not allow it.
const char* ScriptBlockedBy(std::string_view policy, std::string_view url);
