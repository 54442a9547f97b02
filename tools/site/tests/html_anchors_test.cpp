/*
 * Runs ScanPage on small pages and compares each reported anchor with the page's own bytes, then
 * checks MailtoAddress on bare link values. Ranges are offsets into the scanned string, so the
 * tests that check them keep the page in a variable and cut it with Slice. The anchor count is
 * asserted before an anchor is indexed, because a plain expectation would carry on and read past
 * the end.
 */
#include "site/html/html_anchors.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace {

// The range is half-open: `end` is one past the last byte, so equal ends give an empty string. A
// `begin` past the text makes substr throw, which fails the test.
std::string Slice(std::string_view text, SourceRange range) {
    return std::string(text.substr(range.begin, range.end - range.begin));
}

TEST(ScanPage, AnchorRangesAreTheTagsAsWritten) {
    const std::string page =
        "<p>x <A HREF='MAILTO:a@b.org' Class=k\n data-x=\"1\">Hi &amp; <b>you</b></A>"
        " y</p>";
    const PageScan scan = ScanPage(page);
    ASSERT_EQ(scan.anchors.size(), 1u);
    const Anchor& a = scan.anchors[0];
    EXPECT_EQ(Slice(page, a.element),
              "<A HREF='MAILTO:a@b.org' Class=k\n data-x=\"1\">Hi &amp; <b>you</b></A>");
    EXPECT_EQ(Slice(page, a.content), "Hi &amp; <b>you</b>");
    // The tag has three attributes but two are listed: the href is kept apart, in `href`. Names
    // come out in lower case, while `source` covers the bytes as written, quotes included.
    ASSERT_EQ(a.otherAttributes.size(), 2u);
    EXPECT_EQ(Slice(page, a.otherAttributes[0].source), "Class=k");
    EXPECT_EQ(a.otherAttributes[0].name, "class");
    EXPECT_EQ(Slice(page, a.otherAttributes[1].source), "data-x=\"1\"");
    EXPECT_EQ(a.href, "MAILTO:a@b.org");
    EXPECT_EQ(a.text, "Hi & you");
    // The line is where the start tag begins, so the line break inside the tag does not count.
    EXPECT_EQ(a.line, 1u);
    EXPECT_EQ(a.repair, AnchorRepair::None);
}

TEST(ScanPage, HrefIsDecodedAsTheBrowserReadsIt) {
    // Decimal 109 is `m` and hex 40 is `@`, so the scheme can be seen only after decoding; `&amp;`
    // becomes a plain `&`.
    const PageScan scan = ScanPage("<a href=\"&#109;ailto:me&#x40;x.org?a=1&amp;b=2\">m</a>");
    ASSERT_EQ(scan.anchors.size(), 1u);
    EXPECT_EQ(scan.anchors[0].href, "mailto:me@x.org?a=1&b=2");
}

TEST(ScanPage, RepairedAnchorsAreMarked) {
    const std::string page = "<p><a href=mailto:o@x.org>o <a href=mailto:i@x.org>i</a></a>\n"
                             "<a href=mailto:f@x.org>fine</a>\n"
                             "<a href=mailto:u@x.org>never closed\n";
    const PageScan scan = ScanPage(page);
    ASSERT_EQ(scan.anchors.size(), 4u);
    EXPECT_EQ(scan.anchors[0].repair, AnchorRepair::Nested);
    EXPECT_EQ(scan.anchors[1].repair, AnchorRepair::Nested);
    EXPECT_EQ(scan.anchors[2].repair, AnchorRepair::None);
    EXPECT_EQ(scan.anchors[3].repair, AnchorRepair::NoEndTag);
    EXPECT_EQ(scan.anchors[3].line, 3u);
}

// Only an anchor left where the parser inserted it, read by the rules of body content, may have
// its link code proven harmless without a second parse.
TEST(ScanPage, AnchorsReadAsBodyContent) {
    // An anchor directly in a table is moved out before it, and one under foreignObject has svg
    // around it. The last two pages also need repair, but of the `<b>`: it is reopened in the
    // second paragraph, or split around the `<p>`, and the anchor stays put.
    const struct {
        const char* page;
        bool readAsBodyContent;
    } cases[] = {
        {"<p>Write to <a href=mailto:a@x.org>Ann</a>.</p>", true},
        {"<table><tr><td><a href=mailto:a@x.org>Ann</a></td></tr></table>", true},
        {"<button><object><a href=mailto:a@x.org>Ann</a></object></button>", true},
        {"<table><a href=mailto:a@x.org>Ann</a><tr><td>c</td></tr></table>", false},
        {"<svg><foreignObject><a href=mailto:a@x.org>Ann</a></foreignObject></svg>", false},
        {"<p><b>x<p><a href=mailto:a@x.org>Ann</a>", true},
        {"<b><a href=mailto:a@x.org>Ann</a><p>x</b>y", true},
    };
    for (const auto& c : cases) {
        const PageScan scan = ScanPage(c.page);
        ASSERT_EQ(scan.anchors.size(), 1u) << c.page;
        EXPECT_EQ(scan.anchors[0].readAsBodyContent, c.readAsBodyContent) << c.page;
    }
}

TEST(ScanPage, MarkupThatIsNotAnAnchorIsNotOne) {
    // Script, comment and textarea contents are text to the parser, so two of the five remain, in
    // page order.
    const PageScan scan =
        ScanPage("<script>'<a href=mailto:s@x.org>s</a>'</script><!-- <a href=mailto:c@x.org> -->"
                 "<textarea><a href=mailto:t@x.org>t</a></textarea>"
                 "<svg><a href=mailto:v@x.org>v</a></svg>"
                 "<template><a href=mailto:m@x.org>m</a></template>");
    ASSERT_EQ(scan.anchors.size(), 2u);
    EXPECT_EQ(scan.anchors[0].place, AnchorPlace::Svg);
    EXPECT_EQ(scan.anchors[1].place, AnchorPlace::Template);
}

TEST(ScanPage, OffsetsStayByteOffsetsPastInvalidUtf8) {
    // Three invalid bytes and a blank put the anchor at byte 4. Had each been replaced by a
    // three-byte U+FFFD before counting, it would be at 10.
    const std::string page = "\xE9\xFF\xC3 <a href=mailto:a@x.org>\xE9</a>";
    const PageScan scan = ScanPage(page);
    ASSERT_EQ(scan.anchors.size(), 1u);
    EXPECT_EQ(Slice(page, scan.anchors[0].element), "<a href=mailto:a@x.org>\xE9</a>");
}

// Deep nesting on a small stack: a release that recursed once per level would overflow it.
TEST(ScanPage, DeepNestingOnASmallStack) {
    struct Job {
        std::string page;
        std::size_t anchors = 0;
    } job;
    // 256 KiB over 30000 levels is under 9 bytes a level, less than any call frame needs.
    for (int i = 0; i < 30000; ++i)
        job.page += "<b>";
    job.page += "<a href=mailto:a@x.org>deep</a>";
    // std::thread cannot set a stack size, hence the pthread calls.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* data) -> void* {
                      auto* j = static_cast<Job*>(data);
                      j->anchors = ScanPage(j->page).anchors.size();
                      return nullptr;
                  },
                  &job),
              0);
    // The join must come before the count is read, and before `job`, which the thread uses by
    // pointer, goes out of scope.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(job.anchors, 1u);
}

TEST(MailtoAddress, EverythingAfterTheScheme) {
    EXPECT_EQ(MailtoAddress(" MailTo:a@x.org?subject=Hi%20you \n"), "a@x.org?subject=Hi%20you");
    // An empty address is still a result, unlike the missing one expected for other schemes.
    EXPECT_EQ(MailtoAddress("mailto:"), "");
    // As a URL parser reads it: C0 controls and blanks trimmed, tabs and line breaks removed.
    EXPECT_EQ(MailtoAddress("\x01\f mail\tto:a@x\n.org\r\x1f"), "a@x.org");
    // A control character is trimmed only at the ends; inside the scheme it stays and spoils the
    // match.
    EXPECT_FALSE(MailtoAddress("mail\x01to:a@x.org"));
    EXPECT_FALSE(MailtoAddress("https://x.org/mailto:a@x.org"));
    EXPECT_FALSE(MailtoAddress("mail:a@x.org"));
}

} // namespace
