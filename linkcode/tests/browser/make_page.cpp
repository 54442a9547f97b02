// Writes one page on which a browser judges the link code: each case's line in a container
// of its own, then each case's inputs as typed, in hex, and the script that compares them
// with what the browser made of the lines. The page is windows-1252, the code page the
// generator's 8-bit text is meant for, and the lines stand in it byte for byte.
#include "linkcode/linkcode.h"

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
std::string RandomText(std::mt19937& random, std::string_view leftOut) {
    const std::size_t length = random() % 24;
    std::string text;
    while (text.size() < length) {
        const char c = static_cast<char>(1 + random() % 255);
        if (leftOut.find(c) == std::string_view::npos)
            text += c;
    }
    return text;
}

// From a fixed seed, so that a failing case comes back on the next run. Link texts leave
// out < and &, which stay markup there; ends are often blank, so trimming is covered too.
std::vector<Case> RandomCases(int count) {
    std::mt19937 random(20240611);
    std::vector<Case> cases;
    for (int i = 0; i < count; ++i) {
        std::string real = RandomText(random, {});
        std::string fake = RandomText(random, {});
        std::string text = RandomText(random, "<&");
        cases.push_back({"random-" + std::to_string(i), std::move(real), std::move(fake),
                         std::move(text), std::nullopt});
    }
    return cases;
}

std::string Hex(std::string_view bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

void WritePage(std::ostream& page, const std::vector<Case>& cases, const std::string& checkScript) {
    page << "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\">"
            "<title>Link code run by a browser</title></head><body>\n";
    for (std::size_t i = 0; i < cases.size(); ++i)
        page << "<div class=\"case\" id=\"case-" << i << "\">"
             << BuildLinkCode(cases[i].real, cases[i].fake, cases[i].text) << "</div>\n";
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
    if (argc != 3) {
        std::cerr << "usage: make_page CHECK_SCRIPT PAGE\n";
        return 2;
    }
    std::ifstream scriptFile(argv[1], std::ios::binary);
    const std::string checkScript{std::istreambuf_iterator<char>(scriptFile),
                                  std::istreambuf_iterator<char>()};
    if (!scriptFile) {
        std::cerr << "make_page: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::vector<Case> cases = FixedCases();
    for (Case& c : RandomCases(300))
        cases.push_back(std::move(c));
    std::ofstream page(argv[2], std::ios::binary);
    WritePage(page, cases, checkScript);
    page.close();
    if (!page) {
        std::cerr << "make_page: cannot write " << argv[2] << '\n';
        return 1;
    }
    std::cout << cases.size() << '\n';
    return 0;
}
