/*
 * Checks that AppendMarkupEscaped keeps what the string already holds and escapes only the new
 * text, and that MarkupReference is non-empty for exactly five byte values.
 */
#include "text/html_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppendMarkupEscaped, WritesTheFiveMarkupCharactersAsReferences) {
    std::string out = "<a>";
    AppendMarkupEscaped(out, "x & <y> \"z\" 'w' \xC3\xA9\n");
    EXPECT_EQ(out, "<a>x &amp; &lt;y&gt; &quot;z&quot; &#39;w&#39; \xC3\xA9\n");
}

TEST(MarkupReference, LeavesEveryOtherByteToItself) {
    // The counter is wider than a byte, so the loop can reach 256 and end.
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool markup = c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
        EXPECT_EQ(MarkupReference(c).empty(), !markup) << byte;
    }
}

} // namespace
