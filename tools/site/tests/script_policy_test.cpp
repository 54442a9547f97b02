// Whether a page's own Content-Security-Policy lets it load the link script.
#include "site/rewrite/script_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PolicyCase {
    const char* policy;
    const char* url;
    const char* blocked; // the reason's start; null: allowed
};

class ScriptPolicyTest : public testing::TestWithParam<PolicyCase> {};

TEST_P(ScriptPolicyTest, AllowsTheScriptAsABrowserWould) {
    const PolicyCase& c = GetParam();
    const char* reason = ScriptBlockedBy(c.policy, c.url);
    if (!c.blocked) {
        EXPECT_EQ(reason, nullptr) << reason;
        return;
    }
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(std::string(reason).rfind(c.blocked, 0), 0u) << reason;
}

constexpr const char* ownBlocked = "its Content-Security-Policy does not allow the page's own";
constexpr const char* hostBlocked = "its Content-Security-Policy does not allow scripts from";
constexpr const char* cdn = "https://cdn.x.org/mirevox-link.js";

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptPolicyTest,
    testing::Values(
        PolicyCase{"", "mirevox-link.js", nullptr},
        PolicyCase{"img-src 'none'; style-src 'none'", "mirevox-link.js", nullptr},
        PolicyCase{"default-src 'self'", "../mirevox-link.js", nullptr},
        PolicyCase{"default-src 'self'; require-trusted-types-for 'script'", "mirevox-link.js",
                   nullptr},
        PolicyCase{"DEFAULT-SRC 'SELF'", "mirevox-link.js", nullptr},
        PolicyCase{"default-src 'none'", "mirevox-link.js", ownBlocked},
        // The most specific directive governs, whatever the others allow.
        PolicyCase{"default-src 'self'; script-src 'none'", "mirevox-link.js", ownBlocked},
        PolicyCase{"script-src 'none'; script-src-elem 'self'", "mirevox-link.js", nullptr},
        // A repeated directive is ignored.
        PolicyCase{"script-src 'self'; script-src 'none'", "mirevox-link.js", nullptr},
        PolicyCase{"script-src 'self' 'strict-dynamic'", "mirevox-link.js",
                   "its Content-Security-Policy has 'strict-dynamic'"},
        PolicyCase{"script-src *", "mirevox-link.js", nullptr},
        // The page's own host is not known: a host source allows no relative URL.
        PolicyCase{"script-src https://www.x.org", "mirevox-link.js", ownBlocked},
        PolicyCase{"script-src https://cdn.x.org", cdn, nullptr},
        PolicyCase{"script-src http://cdn.x.org", cdn, nullptr},
        PolicyCase{"script-src *.x.org", cdn, nullptr},
        PolicyCase{"script-src *.x.org", "https://x.org/mirevox-link.js", hostBlocked},
        PolicyCase{"script-src https:", cdn, nullptr},
        PolicyCase{"script-src https:", "http://cdn.x.org/mirevox-link.js", hostBlocked},
        PolicyCase{"script-src 'self'", cdn, hostBlocked},
        PolicyCase{"script-src https://other.x.org", cdn, hostBlocked},
        // A port narrows the source to what cannot be known here: conservatively, blocked.
        PolicyCase{"script-src cdn.x.org:8080", cdn, hostBlocked}));

} // namespace
