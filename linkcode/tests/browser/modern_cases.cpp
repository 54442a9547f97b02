// Prints, as JSON, the table of inputs the modern style's browser check runs: for each row
// its inputs, the real target with its mail headers, and the element the library writes;
// then the classic line for the ordinary row, so that both styles meet the same pages; the
// elements for hidden texts of a page and for links' content with markup; and the script as the
// library embeds it.
#include "linkcode/linkcode.h"
#include "linkcode/mailto.h"
#include "linkcode/modern.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Row {
    std::string name, real, fake, text;
    MailHeaders headers{};
};

// One row per kind of input. Texts are given as a visitor should read them back: the body's
// line breaks already as CR LF, so that the round trip gives exactly these bytes.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"ordinary", "me@example.com", "decoy@spamtrap.invalid", "write to me"},
        {"quotes-and-backslash", "o'neil\"q\\@example.com", "d'e\"c\\oy@spamtrap.invalid",
         "Ann's \"page\" \\ here"},
        {"markup", "a<b>&c</script>@example.com", "<x>&amp;</script>",
         "<b>not bold</b> & </script><script>"},
        {"line-separator", "ls\xe2\x80\xa8ps\xe2\x80\xa9@example.com", "f\xe2\x80\xa8@x.invalid",
         "line\xe2\x80\xa8separator"},
        {"non-ascii",
         "j\xc3\xbcrgen.m\xc3\xbcller@b\xc3\xbc"
         "cher.example",
         "\xc3\xa9t\xc3\xa9@spamtrap.invalid",
         "\xc3\x9f\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x93\xa7"},
        // A byte-order mark is a character like any other: as the whole address (before a
        // query; two, so that the address is not the other row's first character, which
        // its fallback shows) and at the start of the text.
        {"bom-as-address", "\xef\xbb\xbf\xef\xbb\xbf?subject=x", "decoy@spamtrap.invalid", "write"},
        {"bom-leading-text", "me@example.com", "decoy@spamtrap.invalid", "\xef\xbb\xbfwrite"},
        {"address-in-text", "me@example.com", "decoy@spamtrap.invalid",
         "me@example.com or other.one@example.org"},
        {"every-header",
         "me@example.com",
         "decoy@spamtrap.invalid",
         "ask me",
         {"Hello world & more: 100% + \"quotes\" = ?#", "a@x.example, b+tag@y.example",
          "c@z.example", "Line 1\r\nLine 2 \xc3\xa4\xe2\x80\xa8\r\n&x=y"}},
    };
    return rows;
}

// Texts of a page that the modern style hides, each as a visitor must read it back.
const std::vector<std::string>& HiddenTexts() {
    static const std::vector<std::string> texts = {"me@example.com", "o'brien&sons@example.com",
                                                   "j\xc3\xbcrgen@b\xc3\xbc"
                                                   "cher.example",
                                                   "<b>not bold</b> & </script>"};
    return texts;
}

// Links' content with markup, as written (well-formed XML, for the XHTML page too), and the
// structure of its nodes that the element carries.
struct Content {
    std::string markup, structure;
};

const std::vector<Content>& Contents() {
    static const std::vector<Content> contents = {
        {"docs<span>@</span>example<span>.</span>com",
         R"(["docs",["span",[],"@"],"example",["span",[],"."],"com"])"},
        {"<em class=\"x\" title=\"a &quot;b&quot; &lt;c&gt; &amp; d\">sympa@example.com</em><br/>",
         R"([["em",["class","x","title","a \"b\" <c> & d"],"sympa@example.com"],["br",[]]])"},
        {"<b><i data-k=\"v\">deep</i>@example.com</b> <img src=\"/none.png\" alt=\"a\"/>",
         R"([["b",[],["i",["data-k","v"],"deep"],"@example.com"]," ",["img",["src","/none.png","alt","a"]]])"},
    };
    return contents;
}

void WriteJson(std::ostream& out, std::string_view text) {
    out << '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (byte < 0x20) {
            constexpr std::string_view digits = "0123456789abcdef";
            out << "\\u00" << digits[byte >> 4] << digits[byte & 15];
        } else {
            out << c;
        }
    }
    out << '"';
}

void WriteField(std::ostream& out, std::string_view name, std::string_view value) {
    out << "    ";
    WriteJson(out, name);
    out << ": ";
    WriteJson(out, value);
}

} // namespace

int main() {
    std::ostream& out = std::cout;
    out << "{\"rows\": [\n";
    bool first = true;
    for (const Row& row : Rows()) {
        const std::string target = MailTarget(row.real, row.headers);
        const std::string element =
            BuildModernLinkCode({target, row.fake, row.text, std::nullopt, {}});
        const std::string classic = BuildLinkCode(target, row.fake, row.text);
        out << (first ? "" : ",\n") << "  {\n";
        first = false;
        const std::pair<std::string_view, std::string_view> fields[] = {
            {"name", row.name},     {"real", row.real},       {"target", target},
            {"fake", row.fake},     {"text", row.text},       {"subject", row.headers.subject},
            {"cc", row.headers.cc}, {"bcc", row.headers.bcc}, {"body", row.headers.body},
            {"element", element},   {"classic", classic}};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            WriteField(out, fields[i].first, fields[i].second);
            out << (i + 1 < std::size(fields) ? ",\n" : "\n");
        }
        out << "  }";
    }
    out << "\n],\n\"hidden\": [\n";
    first = true;
    for (const std::string& text : HiddenTexts()) {
        out << (first ? "" : ",\n") << "  {\n";
        first = false;
        WriteField(out, "text", text);
        out << ",\n";
        WriteField(out, "element", BuildModernTextCode(text));
        out << "\n  }";
    }
    out << "\n],\n\"contents\": [\n";
    first = true;
    for (const Content& content : Contents()) {
        ModernLink link{"me@example.com", "decoy@spamtrap.invalid", "", std::nullopt, {}};
        link.structure = content.structure;
        out << (first ? "" : ",\n") << "  {\n";
        first = false;
        WriteField(out, "markup", content.markup);
        out << ",\n";
        WriteField(out, "element", BuildModernLinkCode(link));
        out << "\n  }";
    }
    out << "\n],\n";
    WriteField(out, "note", hiddenAddressNote);
    out << ",\n";
    WriteField(out, "script", ModernLinkScript());
    out << "\n}\n";
    return out.flush() ? 0 : 1;
}
