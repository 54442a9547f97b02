#include "site/html/html_anchors.h"
#include "site/html/page_charset.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string input;
    const char* expected; // an encoding's name; "" for none
};

std::string NameOf(const Encoding* encoding) {
    return encoding ? std::string(encoding->name) : std::string();
}

// Blanks that put what follows past the prescan's 1024 bytes.
std::string Late(const std::string& html) {
    return std::string(1100, ' ') + html;
}

TEST(PageCharset, LabelsOfTheEncodingStandard) {
    const Case cases[] = {
        {" UTF-8 ", "UTF-8"},
        {"unicode11utf8", "UTF-8"},
        {"\tLatin1\n", "windows-1252"},
        {"US-ASCII", "windows-1252"},
        {"iso_8859-1:1987", "windows-1252"},
        {"x-user-defined", "x-user-defined"},
        {"sjis", "Shift_JIS"},
        {"ms932", "Shift_JIS"},
        {"ks_c_5601-1987", "EUC-KR"},
        {"gb2312", "GBK"},
        {"koi8-ru", "KOI8-U"},
        {"logical", "ISO-8859-8-I"},
        {"utf-16", "UTF-16LE"},
        {"unicodeFFFE", "UTF-16BE"},
        {"iso-2022-kr", "replacement"},
        {"", ""},
        {"utf-7", ""},
        {"latin-1", ""},
        {"\vutf-8", ""}, // a vertical tab is no ASCII whitespace
        {"replacement", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(EncodingForLabel(c.input)), c.expected) << c.input;
}

TEST(PageCharset, EncodingInAContentAttribute) {
    const Case cases[] = {
        {"text/html; charset=windows-1252", "windows-1252"},
        {"text/html;CHARSET = \"utf-8\"", "UTF-8"},
        {"charset = 'euc-jp' ; q", "EUC-JP"},
        {"charset=koi8-r;x", "KOI8-R"},
        {"charset=\"latin1\"x", "windows-1252"},
        {"charsets; charset=iso-8859-2", "ISO-8859-2"}, // a `charset` without `=` is passed
        {"text/html", ""},
        {"charset=", ""},
        {"charset='shift_jis", ""}, // a quote never closed
        {"charset=bogus", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(EncodingInContent(c.input)), c.expected) << c.input;
}

TEST(PageCharset, PrescanOfTheFirstKilobyte) {
    const Case cases[] = {
        {"<meta charset=windows-1252>", "windows-1252"},
        {"<!DOCTYPE html><html><head><META CHARSET='Shift_JIS'>", "Shift_JIS"},
        {"<meta/charset=koi8-r>", "KOI8-R"},
        {"<metacharset=koi8-r>", ""},
        {"<meta name=x><meta charset=\" windows-1252 \">", "windows-1252"},
        {"<meta http-equiv=Content-Type content='text/html; charset=iso-8859-2'>", "ISO-8859-2"},
        {"<meta content='text/html; charset=iso-8859-2' http-equiv=\"CONTENT-TYPE\">",
         "ISO-8859-2"},
        {"<meta content='text/html; charset=iso-8859-2'>", ""}, // no pragma
        {"<meta charset=bogus http-equiv=content-type content='charset=koi8-r'>", ""},
        {"<meta charset=koi8-r charset=utf-8>", "KOI8-R"}, // the first of an attribute counts
        {"<meta charset=>", ""},
        {"<meta charset=koi8-r/>", ""}, // the slash belongs to the unquoted value
        {"<meta charset=utf-16be>", "UTF-8"},
        {"<meta charset=x-user-defined>", "windows-1252"},
        {"<!-- <meta charset=koi8-r> --><meta charset=euc-jp>", "EUC-JP"},
        {"<!--><meta charset=koi8-r>-->", "KOI8-R"}, // `<!-->` is a whole comment
        {"<!---><meta charset=koi8-r>", "KOI8-R"},
        {"<!-- <meta charset=koi8-r>", ""},
        {"<title><meta charset=koi8-r></title>", "KOI8-R"}, // the prescan knows no text elements
        {"<p title='<meta charset=koi8-r>'><meta charset=euc-jp>", "EUC-JP"},
        {"</p <meta charset=koi8-r>", ""}, // attributes of an end tag
        {"<?xml version='1.0' encoding='koi8-r'?><meta charset=euc-jp>", "EUC-JP"},
        {"<! <meta charset=koi8-r>", ""},
        {std::string("<\0?\0x\0m\0l\0", 10), "UTF-16LE"},
        {std::string("\0<\0?\0x\0m\0l", 10), "UTF-16BE"},
        {std::string(1000, ' ') + "<meta charset=koi8-r>", "KOI8-R"},
        {std::string(1003, ' ') + "<meta charset='koi8-r'>", ""}, // the quote closes too late
        {std::string(1010, ' ') + "<meta charset=koi8-r>", ""},
        {Late("<meta charset=koi8-r>"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(PrescanEncoding(c.input)), c.expected) << c.input;
}

TEST(PageCharset, ByteOrderMarkThenPrescanThenUtf8) {
    struct Sniff {
        std::string bytes;
        const char* encoding;
        EncodingSource source;
        std::size_t markLength;
    } cases[] = {
        {"\xEF\xBB\xBF<meta charset=koi8-r>", "UTF-8", EncodingSource::ByteOrderMark, 3},
        {"\xFE\xFF\0<", "UTF-16BE", EncodingSource::ByteOrderMark, 2},
        {"\xFF\xFE<\0", "UTF-16LE", EncodingSource::ByteOrderMark, 2},
        {"<meta charset=koi8-r>", "KOI8-R", EncodingSource::Prescan, 0},
        {"<p>caf\xC3\xA9", "UTF-8", EncodingSource::Default, 0},
    };
    for (const Sniff& c : cases) {
        const SniffedEncoding sniffed = SniffEncoding(c.bytes);
        EXPECT_EQ(NameOf(sniffed.encoding), c.encoding) << c.bytes;
        EXPECT_EQ(sniffed.source, c.source) << c.bytes;
        EXPECT_EQ(sniffed.markLength, c.markLength) << c.bytes;
    }
}

// The encoding the browser reads an ASCII page in at last: what it sniffed, changed by the
// first `<meta>` declaration the tree builder inserts.
std::string Decided(const std::string& page) {
    const SniffedEncoding sniffed = SniffEncoding(page);
    return NameOf(
        DecideEncoding(sniffed,
                       ScanPage(std::string_view(page).substr(sniffed.markLength)).metaEncoding)
            .encoding);
}

TEST(PageCharset, MetaTheTreeBuilderMeetsChangesATentativeEncoding) {
    const Case cases[] = {
        {Late("<meta charset=windows-1252>"), "windows-1252"},
        {Late("<meta http-equiv=content-type content='text/html; charset=koi8-r'>"), "KOI8-R"},
        // Unlike the prescan, the tree builder tries http-equiv when charset names nothing.
        {Late("<meta charset=bogus http-equiv=content-type content='charset=koi8-r'>"), "KOI8-R"},
        {Late("<meta charset=utf-16le>"), "UTF-8"},
        {Late("<meta charset=x-user-defined>"), "windows-1252"},
        {Late("<p>x</p><template><meta charset=windows-1252></template>"), "windows-1252"},
        {Late("<table><meta charset=windows-1252></table>"), "windows-1252"},
        {Late("<svg><meta charset=windows-1252></svg>"), "windows-1252"}, // breaks out of SVG
        // The prescan's find inside a script, then the first element the tree builder meets.
        {"<script>'<meta charset=koi8-r>'</script><meta charset=windows-1252>", "windows-1252"},
        // The first declaration makes the choice certain.
        {"<meta charset=koi8-r>" + Late("<meta charset=windows-1252>"), "KOI8-R"},
        {Late("<meta charset=euc-jp><meta charset=windows-1252>"), "EUC-JP"},
        {"\xEF\xBB\xBF" + Late("<meta charset=windows-1252>"), "UTF-8"},
        // Not elements the tree builder inserts.
        {Late("<noscript><meta charset=windows-1252></noscript>"), "UTF-8"},
        {Late("<textarea><meta charset=windows-1252></textarea>"), "UTF-8"},
        {Late("<!-- <meta charset=windows-1252> -->"), "UTF-8"},
        {Late("<frameset><meta charset=windows-1252></frameset>"), "UTF-8"},
        {Late("<meta name=viewport content='charset=koi8-r'>"), "UTF-8"},
        // After a repeated attribute gumbo joins the dropped name to the next one: browsers read
        // `cha` and `rset` here, no `charset`; and keep the `charset` written after them.
        {Late("<meta cha cha rset=koi8-r>"), "UTF-8"},
        {Late("<meta cha cha rset=koi8-r charset=euc-jp>"), "EUC-JP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decided(c.input), c.expected) << c.input.substr(c.input.find_first_not_of(' '));
}

TEST(PageCharset, DecodesWhatBrowsersDecode) {
    const struct {
        std::string bytes;
        const char* label;
        std::string text;
    } cases[] = {
        {std::string("a\0@\0\n\0\xE9\0", 8), "utf-16le", "a@\n\xC3\xA9"},
        {std::string("\0a\0@\0\n\0\xE9", 8), "utf-16be", "a@\n\xC3\xA9"},
        {std::string("\0\xD8"
                     "a\0",
                     4),
         "utf-16le",
         "\xEF\xBF\xBD"
         "a"},                                                 // a lone surrogate
        {std::string("a\0b", 3), "utf-16le", "a\xEF\xBF\xBD"}, // half a unit at the end
        {"\x93\xFA\x96\x7B <x@y.jp>", "shift_jis", "\xE6\x97\xA5\xE6\x9C\xAC <x@y.jp>"},
        {"\x81 a", "shift_jis", "\xEF\xBF\xBD a"}, // a lead byte before no trail byte
        {"\x1B$BF|\x1B(B@", "iso-2022-jp", "\xE6\x97\xA5@"},
        {"\xB1\n\xE6", "iso-8859-2", "\xC4\x85\n\xC4\x87"},
        {"\xC7\xD1", "euc-kr", "\xED\x95\x9C"},
        {"\x80\x81\xFF", "windows-1252", "\xE2\x82\xAC\xC2\x81\xC3\xBF"},
        {"\xFF caf\xC3\xA9", "utf-8", "\xFF caf\xC3\xA9"}, // UTF-8 pages stay as they are
        {"a\x80\xFF", "x-user-defined", "a\xEF\x9E\x80\xEF\x9F\xBF"},
    };
    for (const auto& c : cases) {
        std::string text;
        std::string reason;
        ASSERT_TRUE(DecodeAsUtf8(c.bytes, *EncodingForLabel(c.label), text, reason)) << reason;
        EXPECT_EQ(text, c.text) << c.label;
    }
    std::string text;
    std::string reason;
    EXPECT_FALSE(DecodeAsUtf8("<p>x", *EncodingForLabel("iso-2022-kr"), text, reason));
    EXPECT_EQ(reason,
              "browsers read a page in the replacement encoding as one replacement character");
}

TEST(PageCharset, Windows1252ViewLeadsBackToEveryByte) {
    std::string every;
    for (int round = 0; round < 5; ++round)
        for (int b = 0; b < 256; ++b)
            every += static_cast<char>(b);
    const Utf8View view(every);
    EXPECT_EQ(view.Text().substr(0x80, 3), "\xE2\x82\xAC"); // the euro sign from 0x80
    std::size_t original = 0;
    for (std::size_t at = 0; at < view.Text().size(); ++at) {
        if ((static_cast<unsigned char>(view.Text()[at]) & 0xC0) != 0x80) {
            // And back: each byte to where its character starts, never into the one before.
            ASSERT_EQ(view.TextOffset(original), at) << original;
            ASSERT_EQ(view.OriginalOffset(at), original++) << at;
        }
    }
    EXPECT_EQ(original, every.size());
    EXPECT_EQ(view.OriginalOffset(view.Text().size()), every.size());
    std::string back;
    ASSERT_TRUE(Utf8AsWindows1252(view.Text(), back));
    EXPECT_EQ(back, every);
    EXPECT_FALSE(Utf8AsWindows1252("\xE4\xB8\xAD", back)); // a character it cannot hold
    EXPECT_FALSE(Utf8AsWindows1252("\xC3", back));         // not UTF-8
}

} // namespace
