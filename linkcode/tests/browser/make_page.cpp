// Writes one page on which a browser judges the link code: each case's line in a container
// of its own, then each case's inputs as typed, in hex, and the script that compares them
// with what the browser made of the lines. A windows-1252 page, the code page the
// generator's 8-bit text is meant for, holds byte items; a UTF-8 page, today's web and
// the command line's default, holds UTF-8 character items. The lines stand in the page
// byte for byte.
#include "linkcode/linkcode.h"
#include "text/hex.h"
#include "text/utf8.h"

#include <cstddef>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

struct Case {
    std::string name;
    std::string real, fake, text;
    // What the link text shows where it holds markup; without it, the text itself.
    std::optional<std::string> shown = std::nullopt;
};

std::string Bytes(int first, int last, std::string_view leftOut = {}) {
    std::string bytes;
    for (int code = first; code <= last; ++code) {
        const char c = static_cast<char>(code);
        if (leftOut.find(c) == std::string_view::npos)
            bytes += c;
    }
    return bytes;
}

std::vector<Case> FixedCases() {
    const std::string high = Bytes(127, 255);
    // The bytes windows-1252 leaves unassigned: browsers read them as the C1 controls of
    // the same number, which must come through like any other character.
    const std::string c1Gaps = "\x81\x8d\x8f\x90\x9d";
    return {
        {"plain", "yourname@example.com", "harvest.me@spamtrap.invalid",
         "some text here or your e-mail address"},
        {"padded", " \t a@b.example \r\n", "\n f@x.example\t ", "\r\n mail me \x01"},
        {"apostrophes", "o'neil@x.example'", "'d'arcy@f.example", "Ann's 'page'"},
        {"double-quotes", "\"q\"@x.example\"", "\"x\"y\"@f.example", "say \"hi\""},
        {"both-quotes", "'\"'\"@x", "\"'\"'", "'\"'"},
        {"backslashes", "a\\b\\@x\\", "\\c\\\\d", "\\e\\\\f\\"},
        {"backslash-before-quote", "a\\'b\\\"c", "d\\\"e\\'", "f\\'g\\\"h"},
        {"line-feeds", "a\nb@x", "c\nd", "e\nf"},
        {"carriage-returns", "a\rb@x", "c\rd", "e\rf"},
        {"crlf", "a\r\nb@x", "c\r\nd", "e\r\nf"},
        {"line-breaks-mixed", "a\n\rb\r\r\nc@x", "d\n\re\r\r\nf", "g\n\rh\r\r\ni"},
        {"tabs", "a\tb@x", "c\td", "e\tf"},
        {"markup-in-addresses", "a<b>&c@x\"<", "<f>&amp;\"", "x > y"},
        {"character-references", "&lt;&#39;&quot;&amp@x", "&quot;&#x41;&", "&lt;b&gt;&#65;&amp;",
         "<b>A&"},
        {"script-end-tags", "</script>@x", "</SCRIPT>-->", "x"},
        {"markup-in-link-text", "a@x", "f", "<b>bold</b> &amp; <i>co</i>", "bold & co"},
        {"mailto-query", "a@x?subject=Hi there&body=1%202#top", "f?x=1&y=2#z", "ask"},
        {"high-bytes", high, high, high},
        {"c1-gaps", c1Gaps + "@x", c1Gaps, c1Gaps},
        {"nbsp-and-del-at-the-ends", "\xa0\x7f a@x \x7f\xa0", "\xa0q\xa0", "\xa0t\x7f"},
        {"every-byte", Bytes(1, 255), Bytes(1, 255), Bytes(1, 255, "<&")},
        {"zero-byte-inside-real", "a\0b@x"s, "f", "t"},
        {"zero-bytes-at-the-ends", "\0a@x\0"s, "\0 f \0"s, "\0t\0"s},
        {"empty", "", "", ""},
        {"blank", " \t\r\n", "\x01\x1f ", "\x0b\x20"},
        {"only-real-empty", "  ", "f@x", "t"},
        {"only-fake-empty", "a@x", "\t", "t"},
        {"only-text-empty", "a@x", "f", "\r\n"},
        {"single-characters", "a", "f", "t"},
    };
}

// Any byte but zero: the parser turns a raw zero byte in the fake address's attribute into
// U+FFFD and drops one written into the link text, so no line could bring it through there;
// inside the real address a fixed case covers it.
std::string RandomByteText(std::mt19937& random, std::string_view leftOut) {
    const std::size_t length = random() % 24;
    std::string text;
    while (text.size() < length) {
        const char c = static_cast<char>(1 + random() % 255);
        if (leftOut.find(c) == std::string_view::npos)
            text += c;
    }
    return text;
}

using TextMaker = std::string (*)(std::mt19937& random, std::string_view leftOut);

// From a fixed seed, so that a failing case comes back on the next run. Link texts leave
// out < and &, which stay markup there; ends are often blank, so trimming is covered too.
std::vector<Case> RandomCases(int count, TextMaker randomText, std::mt19937::result_type seed,
                              const std::string& prefix) {
    std::mt19937 random(seed);
    std::vector<Case> cases;
    for (int i = 0; i < count; ++i) {
        std::string real = randomText(random, {});
        std::string fake = randomText(random, {});
        std::string text = randomText(random, "<&");
        cases.push_back({prefix + std::to_string(i), std::move(real), std::move(fake),
                         std::move(text), std::nullopt});
    }
    return cases;
}

// Non-ASCII characters of two, three and four bytes, beside the characters that need
// escapes, in every place of the line.
std::vector<Case> Utf8Cases() {
    return {
        {"plain", "yourname@example.com", "harvest.me@spamtrap.invalid",
         "some text here or your e-mail address"},
        {"umlaut-and-cjk", "jürgen@例え.jp", "jürgen@例え.jp", "Café Müller"},
        {"emoji",
         "a\xf0\x9f\x98\x80"
         "b@x",
         "\xf0\x9f\x98\x80@x", "Smile \xf0\x9f\x98\x80!"},
        {"emoji-sequences", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd@x",
         "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb",
         "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd \xf0\x9f\x87\xaf\xf0\x9f\x87\xb5"},
        {"combining-marks", "e\xcc\x81@x", "e\xcc\x81", "Cafe\xcc\x81"},
        {"escapes-beside-characters", "o'nëil\\\"<é>&@x", "\"é\"\r\nü&<>",
         "Ann's café \\ \n \"ü\""},
        {"line-breaks-beside-characters", "é\r\nü@x", "é\rü\né", "é\r\nü\rß"},
        {"line-and-paragraph-separators",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9"
         "c@x",
         "d\xe2\x80\xa8"
         "e",
         "f\xe2\x80\xa8g\xe2\x80\xa9h"},
        {"byte-order-mark-and-replacement", "\xef\xbb\xbf\xef\xbf\xbd@x", "\xef\xbf\xbd",
         "a\xef\xbb\xbf"
         "b\xef\xbf\xbd"},
        {"ends-of-ranges",
         "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         "\xe0\xa0\x80\xf0\x90\x80\x80", "\xc2\xa1\xed\x9f\xbf\xee\x80\x80\xf4\x8f\xbf\xbf"},
        {"no-break-spaces-at-the-ends",
         "\xc2\xa0"
         "a@x\xc2\xa0",
         " \xc2\xa0"
         "f\xc2\xa0 ",
         "\t\xe3\x80\x80t\xe3\x80\x80\n"},
        {"markup-in-link-text", "a@x", "f", "<b>größer</b> &amp; 例", "größer & 例"},
        {"long-mixed", std::string(40, 'a') + "é@x", "f",
         [] {
             std::string text;
             for (int i = 0; i < 12; ++i)
                 text += "Write to us, it's quick: 例え \xf0\x9f\x98\x80\n";
             return text;
         }()},
    };
}

// Well-formed UTF-8 only: the command line refuses anything else, and a browser reads a
// stray byte as a replacement character whose count depends on what follows it. Code
// points come from ASCII, Latin-1, Greek, CJK and emoji.
std::string RandomUtf8Text(std::mt19937& random, std::string_view leftOut) {
    static constexpr char32_t ranges[][2] = {
        {0x01, 0x7f}, {0xa0, 0xff}, {0x391, 0x3c9}, {0x4e00, 0x4e80}, {0x1f600, 0x1f64f}};
    const std::size_t length = random() % 16;
    std::string text;
    for (std::size_t i = 0; i < length;) {
        const auto& range = ranges[random() % std::size(ranges)];
        const auto c = static_cast<char32_t>(range[0] + random() % (range[1] - range[0] + 1));
        if (c < 0x80 && leftOut.find(static_cast<char>(c)) != std::string_view::npos)
            continue;
        AppendUtf8(c, text);
        ++i;
    }
    return text;
}

std::string Hex(std::string_view bytes) {
    std::string hex;
    for (char c : bytes)
        AppendHexByte(hex, static_cast<unsigned char>(c), HexCase::Lower);
    return hex;
}

void WritePage(std::ostream& page, std::string_view charset, ItemUnit unit,
               const std::vector<Case>& cases, const std::string& checkScript) {
    page << "<!DOCTYPE html>\n<html><head><meta charset=\"" << charset
         << "\"><title>Link code run by a browser</title></head><body>\n";
    for (std::size_t i = 0; i < cases.size(); ++i)
        page << "<div class=\"case\" id=\"case-" << i << "\">"
             << BuildLinkCode(cases[i].real, cases[i].fake, cases[i].text, unit) << "</div>\n";
    page << "<pre id=\"verdict\"></pre>\n<script>\nconst cases = [\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        page << "{id: \"case-" << i << "\", name: \"" << c.name << "\", real: \"" << Hex(c.real)
             << "\", fake: \"" << Hex(c.fake) << "\", text: \"" << Hex(c.text) << '"';
        if (c.shown)
            page << ", shown: \"" << Hex(*c.shown) << '"';
        page << "},\n";
    }
    page << "];\n</script>\n<script>\n" << checkScript << "</script>\n</body></html>\n";
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view charset = argc == 4 ? argv[3] : "";
    if (charset != "windows-1252" && charset != "utf-8") {
        std::cerr << "usage: make_page CHECK_SCRIPT PAGE windows-1252|utf-8\n";
        return 2;
    }
    std::ifstream scriptFile(argv[1], std::ios::binary);
    const std::string checkScript{std::istreambuf_iterator<char>(scriptFile),
                                  std::istreambuf_iterator<char>()};
    if (!scriptFile) {
        std::cerr << "make_page: cannot read " << argv[1] << '\n';
        return 1;
    }
    const bool utf8 = charset == "utf-8";
    std::vector<Case> cases = utf8 ? Utf8Cases() : FixedCases();
    for (Case& c : utf8 ? RandomCases(100, RandomUtf8Text, 20261215, "random-utf8-")
                        : RandomCases(300, RandomByteText, 20240611, "random-"))
        cases.push_back(std::move(c));
    std::ofstream page(argv[2], std::ios::binary);
    WritePage(page, charset, utf8 ? ItemUnit::Utf8Character : ItemUnit::Byte, cases, checkScript);
    page.close();
    if (!page) {
        std::cerr << "make_page: cannot write " << argv[2] << '\n';
        return 1;
    }
    std::cout << cases.size() << '\n';
    return 0;
}
