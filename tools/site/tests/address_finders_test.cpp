/*
 * Checks the finders that read mail addresses out of a page's bytes, and the cheap scans that tell
 * beforehand whether a finder could find something. A scan may err only towards "maybe", because a
 * wrong "no" would lose an address. Each finding carries its line (counted from 1), its address
 * and the technique that found it; MergeFindings then sorts the findings and drops repeats. The
 * tests turn findings into short strings to compare whole lists, so an extra finding fails as much
 * as a missing one. A tree parsed earlier can stand in for a finder's own parse, and two tests
 * hold that to the same result and to no second parse.
 */
#include "site/find/address_finders.h"
#include "site/html/gumbo_memory.h"
#include "site/html/mail_link_scan.h"
#include "site/html/page_tree.h"
#include "site/html/parsed_page.h"
#include "site/rewrite/rewrite_page.h"
#include "text/url.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Strings = std::vector<std::string>;

// The last "&#64" has no semicolon: the next & ends it and it still becomes @. A name that is not
// known, "&bogus;", stays as written.
TEST(Decoding, References) {
    EXPECT_EQ(DecodeCharacterReferences("a&#64;b&#x2E;c&commat;d&period;e&amp;&lt;&#64&bogus;"),
              "a@b.c@d.e&<@&bogus;");
}

// Each finder's own way to an address makes the scan say "maybe"; what it clears, no finder
// finds anything in.
TEST(FindingScan, SaysMaybeWhereAFinderFindsAndNoWhereNoneCan) {
    // The false rows are near misses: a reference to another character, a % that starts no escape,
    // "dotted" beginning like "dot", a domain with no @ before it.
    const struct {
        std::string page;
        // One flag serves both the scan and the finders, since these rows are chosen so that the
        // two agree. Elsewhere the scan may say "maybe" and nothing be found.
        bool found;
    } cases[] = {
        {"<p>ann@example.org</p>", true},
        {"<p>ann&#64;example.org</p>", true},
        {"<p>ann&#x0040;example.org</p>", true},
        {"<p>ann&commat;example.org</p>", true},
        {"<a href=\"mailto:ann%40example.org\">x</a>", true},
        {"<a href=\"mailto:ann&#37;40example.org\">x</a>", true},
        {"<a href=\"mailto:ann%&#52;&#48;example.org\">x</a>", true},
        {"<script>var a = ['ann', '%', '40', 'example.org'].join('');</script>", true},
        {"<script>var a = 'ann\\u0040example.org';</script>", true},
        {"<style>a::after { content: 'ann\\40 example.org' }</style>", true},
        {"<a href=\"data:text/plain;base64,YW5uQGV4YW1wbGUub3Jn\">x</a>", true},
        {"<script>atob('YW5uQGV4YW1wbGUub3Jn')</script>", true},
        {"<p>ann [at] example [dot] org</p>", true},
        {"<p>ann (at) example.org</p>", true},
        {"<p>ann at example dot org</p>", true},
        {"<p>ann&nbsp;at&nbsp;example&nbsp;dot&nbsp;org</p>", true},
        {"<p>Meet us at the station &#182; 100% sure, 50%, a dotted line</p>", false},
        {"<p>a.b c&amp;d e&#182; f&lt;g (see example.org) [1] {x}</p>", false},
        {"<meta charset=shift_jis><p>example.org at noon</p>", false},
        {"", false},
    };
    for (const auto& [page, found] : cases) {
        EXPECT_EQ(MayHoldFindings(page), found) << page;
        // Run through all the static finders, so a false row also shows that clearing the page
        // lost nothing.
        EXPECT_EQ(!MergeFindings(FindStatically(page)).empty(), found) << page;
    }
    // Where the bytes are not the ASCII characters they spell, the scan cannot tell.
    EXPECT_TRUE(MayHoldFindings(std::string("\xFF\xFE"
                                            "a\0",
                                            4)));
    // The escape sequence ESC ( B only selects ASCII again and spells no character. In the bytes
    // it splits "%4" from "0", but the decoded text reads "ann%40example.org", so a search of the
    // bytes for "%40" would miss it.
    EXPECT_TRUE(MayHoldFindings("<meta charset=iso-2022-jp>ann%4\x1b(B0example.org"));
}

TEST(Finders, EachTechniqueWithItsLine) {
    const std::string page =
        "<p>one@x.org</p>\r\n"
        "<a href=\"mailto:&#116;wo&#64;x&#46;org\">t</a>\n"
        "<a href=\"mailto:three%40x.org\">3</a>\n"
        "<script>var a = new Array('f','o','u','r','@','x','.','o','r','g');\n"
        "var b = 'fi' + \"ve\" + '&#64;' +\n 'x.org';</script>\n"
        "<a onmouseover=\"e=['s','i','x','\\x40','x','.','o','r','g']\">s</a>\n";
    const std::vector<FoundAddress> plain = FindPlain(page);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].line, 1u);
    EXPECT_EQ(plain[0].address, "one@x.org");

    const std::vector<FoundAddress> decoded = FindDecoded(page);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].address, "two@x.org");
    EXPECT_EQ(decoded[0].line, 2u);
    EXPECT_EQ(decoded[1].address, "three@x.org");
    EXPECT_EQ(decoded[1].line, 3u);

    const std::vector<FoundAddress> assembled = FindAssembled(page);
    ASSERT_EQ(assembled.size(), 3u);
    EXPECT_EQ(assembled[0].address, "four@x.org");
    EXPECT_EQ(assembled[0].line, 4u);
    EXPECT_EQ(assembled[1].address, "five@x.org");
    EXPECT_EQ(assembled[1].line, 5u);
    EXPECT_EQ(assembled[2].address, "six@x.org");
    EXPECT_EQ(assembled[2].line, 7u);
}

// Keeps the addresses alone, in the order found, for tests where line and technique do not matter.
std::vector<std::string> Assembled(std::string_view text) {
    std::vector<std::string> found;
    for (const FoundAddress& finding : FindAssembled(text))
        found.push_back(finding.address);
    return found;
}

TEST(Finders, AttributesAndProseAreNotAssembled) {
    EXPECT_EQ(Assembled("<a href=\"a\" title='b@x.org'>it's 'c' and 'd'</a>"
                        "<p class=\"x\" id=\"y\"><script>x = ['me', '@x.org']"),
              Strings{"me@x.org"});
    EXPECT_EQ(Assembled("<img alt=\"me\" title=\"@x.org\">"), Strings{});
}

std::vector<std::string> Described(const std::vector<FoundAddress>& findings) {
    std::vector<std::string> described;
    for (const FoundAddress& finding : findings)
        described.push_back(std::to_string(finding.line) + ": " + finding.address + " (" +
                            TechniqueName(finding.how) + ")");
    return described;
}

// What the line decoders find is what decoding each line that holds a marker finds, line by
// line, however the markers and the lines stand.
TEST(Finders, LineDecodersReadTheLinesWithAMarkerAsOneByOne) {
    // References are decoded first, since one may spell a percent escape: "&#37;40" becomes "%40"
    // and then @. The other order would leave "%40" standing.
    const auto decode = [](std::string_view line) {
        return PercentDecode(DecodeCharacterReferences(line));
    };
    // The plain reference the line decoders are measured against: it cuts the page at each newline
    // and decodes a line on its own, with no shortcut.
    const auto lineByLine = [&](std::string_view bytes, std::string_view markers) {
        Strings found;
        unsigned line = 1;
        // With <= the empty line after a final newline is visited too, and so is the single line
        // of an empty page. The loop still ends: for "a&#64;x.org\n", 12 bytes, begin goes 0, 12,
        // 13.
        for (std::size_t begin = 0; begin <= bytes.size(); ++line) {
            std::size_t end = bytes.find('\n', begin);
            if (end == std::string_view::npos)
                end = bytes.size();
            const std::string_view text = bytes.substr(begin, end - begin);
            if (text.find_first_of(markers) != std::string_view::npos)
                for (const AddressAt& at : AddressesIn(decode(text)))
                    found.push_back(std::to_string(line) + ": " + at.address);
            begin = end + 1;
        }
        return found;
    };
    // Markers on the first and last lines, on neighbouring lines and after gaps, lines of nothing
    // but markers, and pages with no text at all: the places where a line count could slip.
    const std::string pages[] = {
        "a&#64;x.org",
        "a&#64;x.org\n",
        "\n\na%40x.org",
        "a%40x.org\nplain@x.org\nb&#64;y.org\r\nc%40z.org",
        "one&#64;x.org two%40x.org\n\n\n&amp;\nthree&commat;x.org\n%",
        "plain@x.org\nno marker@x.org\n&\n",
        "%\n&\n%&\n\n",
        "",
        "\n",
        "a\\u0040x.org\nb\\40 x.org\n\\\nc@x.org",
    };
    // "&%" and "%&" must give the same, as the markers are a set and not a sequence. The markers
    // only choose the lines; the decoder is the same for each set, so "\\" selects the escaped
    // lines but leaves their escapes undecoded.
    for (const std::string& page : pages)
        for (const std::string_view markers : {"&%", "%&", "\\", "&", "@"})
            EXPECT_EQ(Described(FindInDecodedLines(page, markers, decode, Technique::Decoded)),
                      [&] {
                          // The reference knows no technique, so the suffix Described adds for
                          // Technique::Decoded is put on here.
                          Strings described;
                          for (const std::string& found : lineByLine(page, markers))
                              described.push_back(found + " (decoded)");
                          return described;
                      }())
                << page << " markers " << markers;
}

// The spelled-out finder is spared only where it finds nothing: no bracketed separator and no
// "dot" between blanks; every spelling it reads makes the scan say "maybe".
TEST(MayHoldSpelledOut, MaybeWhereverTheSpelledOutFinderFinds) {
    const struct {
        std::string page;
        // Two flags, because the scan may promise more than the finder gives. No row may have
        // maybe false and found true, which would mean a skipped address. A bare "at" is not
        // enough for either: "meet us at example.org at noon" has no spelled-out dot and is
        // cleared.
        bool maybe, found;
    } cases[] = {
        {"ann [at] example [dot] org", true, true},
        {"ann [ AT ] example.org", true, true},
        {"ann (@) example.org", true, true},
        {"ann {at} example{.}org", true, true},
        {"ann <at> example.org", true, true},
        {"ann at example dot org", true, true},
        {"ann at example DOT org", true, true},
        {"ann&nbsp;at&nbsp;example&nbsp;dot&nbsp;org", true, true},
        {"ann\xC2\xA0"
         "at\xC2\xA0"
         "example\xC2\xA0"
         "dot\xC2\xA0"
         "org",
         true, true},
        {"ann at example (.) org", true, true},
        {"ann at example [dot] org", true, true},
        // Maybe, yet nothing: the scan looks at the separators alone.
        {"a dot b", true, false},
        {"see (at) the end", true, false},
        {"<at>", true, false},
        // Cleared: no spelling the finder reads.
        {"meet us at example.org at noon", false, false},
        {"a dotted line, dots, .dot files, dot", false, false},
        {"<a href=x>at</a> <p>(a) [1] {b} <.x>", false, false},
        {"ann at example.dot", false, false},
        {"", false, false},
    };
    for (const auto& [page, maybe, found] : cases) {
        EXPECT_EQ(MayHoldSpelledOut(page), maybe) << page;
        EXPECT_EQ(!FindSpelledOut(page).empty(), found) << page;
    }
}

// What a short harvester finds in each page (text extraction of the DOM, a string, CSS or
// base64 decoder, an extractor that reads spelled-out separators), and what must stay quiet.
TEST(FindStatically, WhatSimpleHarvestersFind) {
    const struct {
        const char* page;
        Strings expected;
    } cases[] = {
        {"<script>var a = \"me\\u0040real.org\";</script>", {"1: me@real.org (script-escape)"}},
        {"<script>var a = 'me\\x40real.org';</script>", {"1: me@real.org (script-escape)"}},
        {"<script>var a = `me\\u{40}real.org`;</script>", {"1: me@real.org (script-escape)"}},
        {"<script type=\"application/ld+json\">\n{\"email\": \"ld\\u0040real.org\"}</script>",
         {"2: ld@real.org (script-escape)"}},
        {"<style>.c::after { content: \"css\\40 real.org\"; }</style>",
         {"1: css@real.org (css-escape)"}},
        {"<style>.c::after { content: \"css\\000040real.org\"; }</style>",
         {"1: css@real.org (css-escape)"}},
        {"<p>tag<span>@</span>real.org</p>", {"1: tag@real.org (dom-text)"}},
        {"<p>cmt<!-- -->@real.org</p>", {"1: cmt@real.org (dom-text)"}},
        {"<p>ref<!-- -->&#64;real.org, ent<b>&commat;</b>real.org</p>",
         {"1: ref@real.org (dom-text)", "1: ent@real.org (dom-text)"}},
        {"<p>wb<wbr>r@real.org</p>", {"1: r@real.org (plain)", "1: wbr@real.org (dom-text)"}},
        {"<p>one</p>\n<p>t&#119;<b>o</b>@real<i>.org</i></p>", {"2: two@real.org (dom-text)"}},
        {"<p>Name</p><p>me@real.org</p>", {"1: me@real.org (plain)"}},
        {"<pre>\na<b>@</b>real.org\n\nb<i>@</i>real.org</pre>\n<p>c<b>@</b>real.org</p>",
         {"2: a@real.org (dom-text)", "4: b@real.org (dom-text)", "5: c@real.org (dom-text)"}},
        {"<a href=\"data:text/plain;base64,YjY0QHJlYWwub3Jn\">x</a>", {"1: b64@real.org (base64)"}},
        {"<iframe src=\"data:text/html;charset=utf-8;base64,"
         "PGEgaHJlZj0ibWFpbHRvOmh0bWw2NEByZWFsLm9yZyI+eDwvYT4=\"></iframe>",
         {"1: html64@real.org (base64)"}},
        {"<script>\nlocation = 'mailto:' + atob( \"YXRvYkByZWFsLm9yZw==\");</script>",
         {"2: atob@real.org (base64)"}},
        {"puny@real.xn--p1ai, idn@example.\xD1\x80\xD1\x84",
         {"1: puny@real.xn--p1ai (plain)", "1: idn@example.\xD1\x80\xD1\x84 (plain)"}},
        {"<p>info@\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84 and "
         "info@xn--e1afmkfd.xn--p1ai</p>",
         {"1: info@\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84 (plain)",
          "1: info@xn--e1afmkfd.xn--p1ai (plain)"}},
        {"<p>support [at] gartenbau-klein [dot] de</p>",
         {"1: support@gartenbau-klein.de (spelled-out)"}},
        {"<p>info&nbsp;[at]&nbsp;real&nbsp;[dot]&nbsp;org, web\xC2\xA0(at)\xC2\xA0real.org</p>",
         {"1: info@real.org (spelled-out)", "1: web@real.org (spelled-out)"}},
        {"sales (at) shop.real.org, help{AT}real{DOT}org, team at real dot org, me [@] real.org",
         {"1: sales@shop.real.org (spelled-out)", "1: help@real.org (spelled-out)",
          "1: team@real.org (spelled-out)", "1: me@real.org (spelled-out)"}},
        {"<A onmouseover=\"email = new Array('a','z','u','b','i','%','4','0','r','e','a','l','.',"
         "'o','r','g');\" href=\"x@y.invalid\">",
         {"1: x@y.invalid (plain)", "1: azubi@real.org (assembled)"}},
        {"o'brien@real.org a&b@real.org x\"y@real.org",
         {"1: o'brien@real.org (plain)", "1: a&b@real.org (plain)", "1: x\"y@real.org (plain)"}},
        {"<p>info@real.org\xE2\x80\x99s desk, \xC2\xABme@real.org\xC2\xBB</p>",
         {"1: info@real.org (plain)", "1: me@real.org (plain)"}},
        {"<input value=\"a@real.org\"><a href=\"?to=b@real.org\">'c@real.org'</a>",
         {"1: a@real.org (plain)", "1: b@real.org (plain)", "1: c@real.org (plain)"}},
        {"<script>x = \"a\"+\"@real.org\";</script>", {"1: a@real.org (assembled)"}},
        {"<script>x = 'a'+'b@real.org', y = \"c\"+\"d@real.org\";</script>",
         {"1: b@real.org (plain)", "1: d@real.org (plain)", "1: ab@real.org (assembled)",
          "1: cd@real.org (assembled)"}},
        // False alarms that must stay quiet.
        {"<img srcset=\"logo@2x.png 2x, logo@3x.webp 3x\">", {}},
        {"<style>@import url(a.css); @media screen { } @font-face { font-family: x; }</style>", {}},
        {"<p>Visit us at real.org, look [at] this, meet at home.</p>", {}},
        {"<p>a [at] b [dot] c, 'a\\x40b', \\40 x</p>", {}},
        {"<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
         "2mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==\">",
         {}},
    };
    // The whole list is compared, order included; for the quiet rows it must be empty.
    for (const auto& c : cases)
        EXPECT_EQ(Described(MergeFindings(FindStatically(c.page))), c.expected) << c.page;
}

// A tree handed over stands in for the finder's own parse only where it is the same tree: not
// where `<noscript>` content was read as text.
TEST(FindDomText, AGivenTreeServesWhereItIsGumbosOwn) {
    for (const std::string page : {"<meta charset=utf-8><p>me<span>@</span>x.org</p>",
                                   "<p>a</p><noscript><p>me<b>@</b>x.org</p></noscript>",
                                   "<noscript><meta charset=utf-8></noscript>me<wbr>@x.org"}) {
        // Checked to hold something first, or two empty lists would pass as equal below.
        const std::vector<FoundAddress> own = FindDomText(page);
        EXPECT_FALSE(own.empty()) << page;
        // The tree is only lent by pointer and stays the test's own, so it must outlive the call.
        const PageTree tree(page);
        EXPECT_EQ(Described(FindDomText(page, &tree)), Described(own)) << page;
    }
}

// The scan that spares the DOM-text finder its parse says "maybe" wherever that finder, run
// on the tree, finds an address: the text of inline elements joined, character references
// decoded, the text of <textarea> and the like whole; an @ only in tags, comments, scripts and
// styles stays out, however the tags are written, and so does one that no address can stand
// around (a decorator, `@param`).
TEST(MayHoldTextAt, MaybeWhereverTheDomTextHoldsAnAddress) {
    const struct {
        std::string page;
        // May be true where found is false, where settling the matter would take a parse.
        // "me&#0064x.org" is found because the digits end at the x, even with leading zeros and no
        // semicolon; "me@localhost or" is cleared, as no dot follows in the domain.
        bool maybe;
        bool found; // by the DOM-text finder
    } cases[] = {
        {"<p>me@x.org</p>", true, true},
        {"<p>(me@x.org)</p>", true, true},
        {"<p>me<span>@</span>x.org", true, true},
        {"me<!-- -->@x.org", true, true},
        {"<p>me@x<b>.org</b>", true, true},
        {"<p>me@x<!-- -->.org", true, true},
        {"<p>a</div>@x.org", true, true}, // the stray end tag is dropped: "a@x.org"
        {"<p>me&#64;x.org", true, true},
        {"<p>me&#x40;x.org", true, true},
        {"<p>me&#0064x.org", true, true},
        {"<p>me&commat;x.org", true, true},
        {"<p>me@x&period;org", true, true},
        {"<p a\"b c=\"x>\" d>me@x.org</p>", true, true}, // the quote is a name's: > ends it
        {"<p a='1'b=\"2\"/>me@x.org", true, true},
        {"<!-->me@x.org", true, true},
        {"<!--->me@x.org", true, true},
        {"<!-- a --!>me@x.org", true, true},
        {"<script>a</SCRIPT/>me@x.org", true, true},
        {"<style>a</style >me@x.org", true, true},
        {"<textarea><b title='me@x.org'></textarea>", true, true},
        {"<title>me&#64;x.org</title>", true, true},
        {"<xmp><i a='me@x.org'></xmp>", true, true},
        {"<iframe><b a=\"me@x.org\"></iframe>", true, true},
        {"<noscript><p>me@x.org</p></noscript>", true, true},
        {"<plaintext><b a='me@x.org'>", true, true},
        {"<svg><style><b>me@x.org</b></style></svg>", true, true}, // <b> leaves the <svg>
        {"<select><style>me@x.org</style></select>", true, true},  // <style> is ignored there
        {"<select><option title=me@x.org></select>", true, false}, // maybe: markup unsure
        {"<p>me@x<br>.org", true, false},                          // maybe: <br> is not looked past
        {"<script><!--<script></script>me@x.org</script>", true, false}, // maybe, though a script
        {"<span class=\"nd\">@dataclass</span>\n<span class=\"k\">class</span>", false, false},
        {"<p>Use @param name, or (@return).</p>", false, false},
        {"<p>x @x.org, x&#64;x, y", false, false},
        {"<p>me@localhost or</p>", false, false},
        {"<a href=\"mailto:me@x.org\">write</a>", false, false},
        {"<a\nhref='mailto:me&#64;x.org'\n>write</a>", false, false},
        {"<p a=me@x.org>text</p>", false, false},
        {"<p =me@x.org>text</p>", false, false},
        {"<img alt=\"me@x.org\" title='a>b'>", false, false},
        {"<script>var a = \"me@x.org\";</script>", false, false},
        {"<script type=module>import '<p>me@x.org</p>'</script>", false, false},
        {"<style>a { background: url(me@x.org) }</style>", false, false},
        {"<!-- me@x.org -->", false, false},
        {"<!DOCTYPE me@x.org>", false, false},
        {"<![CDATA[me@x.org]]>", false, false}, // outside <svg> and <math>: a comment to its >
        {"<![CDATA[<a t=\"u@x.org>t@x.org\">", true, true},        // which the quote does not hide
        {"<noscript><p title=me@x.org></noscript>", false, false}, // markup: no script runs
        {"<?php me@x.org ?>", false, false},
        {"</p title=\"me@x.org\">", false, false},
        {"</ me@x.org>", false, false},
        {"<p title=\"me@x.org", false, false},
        {"<script>me@x.org", false, false},
        {"a &amp; b <i>c</i>", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MayHoldTextAt(c.page), c.maybe) << c.page;
        EXPECT_EQ(!FindDomText(c.page).empty(), c.found) << c.page;
        // Holds whatever the row says, so a row filled in wrongly cannot hide an address the scan
        // would skip.
        EXPECT_TRUE(MayHoldTextAt(c.page) || FindDomText(c.page).empty()) << c.page;
    }
}

// The tree that decided a page's encoding serves the finders: the page is not parsed again.
TEST(FindStatically, ReadsTheDocumentTextFromTheTreeGiven) {
    // The second declaration might have changed the encoding: only the tree tells it did not.
    const std::string page =
        "<meta charset=windows-1252><meta charset=koi8-r><p>J\xFCrgen<b>@</b>x.org</p>";
    // A new thread begins with no kept memory, whatever earlier tests left on theirs, so the
    // counts below are exact. The join at the end keeps `page` alive while the thread reads it.
    std::thread([&page] {
        PageText text;
        std::string reason;
        ASSERT_TRUE(PageTextAsUtf8(page, text, reason)) << reason;
        // Without a tree the finder would parse for itself and the counts would prove nothing.
        ASSERT_NE(text.tree, nullptr);
        // Still none: the tree is alive and holds its chunk.
        EXPECT_EQ(GumboMemory::KeptOnThisThread(), 0u);
        // The tree is moved in, so it ends with the call and its chunk goes back to the thread's
        // kept memory before the next check.
        const std::vector<FoundAddress> found = FindStatically(text.text, std::move(text.tree));
        // The tree's chunk, handed back; a parse of its own would have kept one more.
        EXPECT_EQ(GumboMemory::KeptOnThisThread(), GumboMemory::chunkSize);
        // The byte FC became C3 BC, the UTF-8 for u with diaeresis, so the first declaration
        // decided; koi8-r would have made it a Cyrillic letter.
        EXPECT_EQ(Described(MergeFindings(found)), Strings{"1: J\xC3\xBCrgen@x.org (dom-text)"});
    }).join();
}

TEST(MergeFindings, EarliestTechniquePerLineAndRenderedOnlyWhenNewAndOncePerLine) {
    const std::vector<FoundAddress> merged = MergeFindings({
        {2, "A@x.org", Technique::Assembled},
        {2, "a@x.org", Technique::Plain},
        {1, "b@x.org", Technique::Decoded},
        {5, "a@x.org", Technique::Rendered},
        {9, "c@x.org", Technique::Rendered},
        {3, "a@x.org", Technique::Plain},
        // The rendered page read plain and decoded: the same address twice on its line.
        {9, "C@x.org", Technique::Rendered},
    });
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].address, "b@x.org");
    EXPECT_EQ(merged[1].address, "a@x.org");
    EXPECT_EQ(merged[1].how, Technique::Plain);
    EXPECT_EQ(merged[2].line, 3u);
    EXPECT_EQ(merged[3].address, "c@x.org");
    EXPECT_EQ(merged[3].how, Technique::Rendered);
}

TEST(IsOnReservedDomain, ReservedNamesOnly) {
    // The example domains count with their subdomains and in either case; invalid, test, example
    // and localhost count as top-level names.
    for (const char* reserved : {"a@example.com", "a@mail.EXAMPLE.org", "a@example.net",
                                 "a@x.invalid", "a@x.test", "a@x.example", "a@x.localhost"})
        EXPECT_TRUE(IsOnReservedDomain(reserved)) << reserved;
    // Whole labels must match: "myexample.com" merely ends in the same letters, and "test" is
    // reserved only as the last label, not in "test.org".
    for (const char* real : {"a@example.co", "a@myexample.com", "a@x.org", "a@test.org"})
        EXPECT_FALSE(IsOnReservedDomain(real)) << real;
}

} // namespace
