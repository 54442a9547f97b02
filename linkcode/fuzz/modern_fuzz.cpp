// Fuzz target of the modern style and the mail header query: reads each element back the
// way a browser and the page's script would, and each query the way a mail program would,
// and checks that they give back the texts, that nothing breaks out of its place, and that
// only the documented bad inputs are refused.
//
// Input: a flags byte (bit 0: the fourth text is a fallback; bit 1: the texts are mail
// headers instead), three length bytes for the first three texts (each cut to what is
// left), then the rest as the fourth text.
#include "linkcode/mailto.h"
#include "linkcode/modern.h"
#include "linkcode/text_checks.h"
#include "text/hex.h"
#include "text/utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Turns one byte string into four texts, has the library build an element or a query from them,
// and undoes the result with decoders of its own to compare it with the inputs. CheckElement moves
// one position through the element with Field, then passes the pieces to Decoded or Unescaped.
// CheckQuery eats the query from its front, header by header. A failed check ends in Fail, which
// prints the reason and the output to stderr and aborts, so code after a check may rely on it. The
// texts are views into the input and are used only during the call.
[[noreturn]] void Fail(const char* what, std::string_view output) {
    std::fprintf(stderr, "modern check failed: %s\noutput: ", what);
    std::fwrite(output.data(), 1, output.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// Asking for more than is left is allowed: substr cuts the length, and the prefix is removed by
// the size really taken, since removing more than the view holds is undefined. With 3 bytes left,
// a length of 200 gives those 3 and leaves the input empty.
std::string_view Take(std::string_view& input, std::size_t length) {
    const std::string_view text = input.substr(0, length);
    input.remove_prefix(text.size());
    return text;
}

bool IsValid(std::string_view text) {
    return FirstInvalidUtf8(text) == std::string_view::npos;
}

int HexDigit(char c, std::string_view output) {
    const int value = HexValue(c);
    if (value < 0)
        Fail("not a hex digit", output);
    return value;
}

// The page script's transform undone: eight hex digits of key, then XORed bytes in hex.
std::string Decoded(std::string_view code, std::string_view output) {
    // An even length of at least eight keeps code[at + 1] in range below. An empty text is exactly
    // the eight key digits.
    if (code.size() < 8 || code.size() % 2 != 0)
        Fail("encoded attribute of the wrong length", output);
    std::uint32_t key = 0;
    // Most significant digit first, as Encoded writes them; eight digits fill the 32 bits exactly.
    for (char c : code.substr(0, 8))
        key = key * 16 + static_cast<std::uint32_t>(HexDigit(c, output));
    std::string text;
    for (std::size_t at = 8; at < code.size(); at += 2) {
        // The key steps before each byte, the first included, and wraps modulo 2^32 just as in
        // Encoded. From key 0 the states are 12345 and 3554416254, so the masks in the top byte
        // are 00 and then D3.
        key = key * 1103515245u + 12345u;
        const auto byte = static_cast<std::uint32_t>(HexDigit(code[at], output) * 16 +
                                                     HexDigit(code[at + 1], output));
        text += static_cast<char>(byte ^ (key >> 24));
    }
    return text;
}

// Markup characters back from their references; anything else of markup is a fault, as is
// a control character XML cannot hold.
std::string Unescaped(std::string_view raw, std::string_view output) {
    static constexpr std::string_view references[][2] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
    std::string text;
    while (!raw.empty()) {
        const char c = raw.front();
        // Compared as unsigned, because where char is signed the bytes of a UTF-8 sequence would
        // be negative and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '<' || c == '>' || c == '"' || c == '\'')
            Fail("raw markup character", output);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F)
            Fail("control character that XML cannot hold", output);
        if (c != '&') {
            text += c;
            raw.remove_prefix(1);
            continue;
        }
        bool known = false;
        // Each reference is undone once and stepped over, so "&amp;lt;" reads back as "&lt;" and
        // not as "<". A reference cut off by the end compares unequal and is reported as a bare &.
        for (const auto& reference : references) {
            if (raw.substr(0, reference[0].size()) == reference[0]) {
                text += reference[1];
                raw.remove_prefix(reference[0].size());
                known = true;
                break;
            }
        }
        if (!known)
            Fail("bare &", output);
    }
    return text;
}

// What the element should show as its target: control characters percent-encoded.
std::string ExpectedHref(std::string_view fake) {
    std::string href;
    for (char c : fake) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[4];
            // Four bytes hold the percent sign, two digits and the closing zero; a line feed
            // becomes %0A. Markup stays raw here because the comparison comes after Unescaped.
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            href += escaped;
        } else {
            href += c;
        }
    }
    return href;
}

// What a fallback keeps: every control character but tab and line breaks goes.
std::string WithoutControls(std::string_view text) {
    std::string kept;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte != 0x7F) || c == '\t' || c == '\n' || c == '\r')
            kept += c;
    }
    return kept;
}

// The value between `open` and the next double quote, moving `at` past it.
std::string_view Field(std::string_view element, std::size_t& at, std::string_view open) {
    // `at` is at most the element's size, which substr needs in order not to throw. For `<a
    // href="x"` it goes from 0 to 9, the closing quote is found at 10, and 11 is where the next
    // attribute's leading space must stand.
    if (element.substr(at, open.size()) != open)
        Fail("attribute missing", element);
    at += open.size();
    // The first double quote is the closing one, as a quote within a value is written as &quot; or
    // as hex digits.
    const std::size_t end = element.find('"', at);
    if (end == std::string_view::npos)
        Fail("attribute not closed", element);
    const std::string_view value = element.substr(at, end - at);
    at = end + 1;
    return value;
}

void CheckElement(std::string_view real, std::string_view fake, std::string_view text,
                  std::optional<std::string_view> fallback) {
    std::string element;
    const std::string_view address = TargetAddress(real);
    // Only std::invalid_argument counts as a refusal; an exception of another type leaves this
    // function uncaught.
    try {
        element = BuildModernLinkCode({real, fake, text, fallback, {}});
    } catch (const std::invalid_argument& error) {
        const bool bad =
            !IsValid(real) || !IsValid(fake) || !IsValid(text) ||
            (fallback && !IsValid(*fallback)) || address.empty() ||
            (fallback && !address.empty() &&
             FindIgnoringCase(WithoutControls(*fallback), address) != std::string::npos);
        if (!bad)
            Fail(error.what(), "refused good input");
        return;
    }
    // The three calls must stay in the order in which the attributes are written, as each starts
    // where the last one stopped.
    std::size_t at = 0;
    const std::string href = Unescaped(Field(element, at, "<a href=\""), element);
    const std::string target = Decoded(Field(element, at, " data-mirevox=\""), element);
    const std::string shown = Decoded(Field(element, at, " data-mirevox-text=\""), element);
    // Five characters are the least that can follow: ">" and "</a>". This also keeps the length
    // taken below from wrapping under zero; with ">hi</a>" left, 7 - 5 gives the 2 characters of
    // content.
    if (element.substr(at, 1) != ">" || element.size() < at + 5 ||
        element.substr(element.size() - 4) != "</a>")
        Fail("element not closed as written", element);
    const std::string content = Unescaped(element.substr(at + 1, element.size() - at - 5), element);
    if (href != ExpectedHref(TrimmedText(fake)))
        Fail("href reads back as another text", element);
    if (target != TrimmedText(real))
        Fail("target reads back as another text", element);
    if (shown != TrimmedText(text))
        Fail("link text reads back as another text", element);
    if (content.empty())
        Fail("empty fallback", element);
    // Searched after unescaping, so an address holding & is compared as a reader sees it and not
    // as &amp;.
    if (!address.empty() && FindIgnoringCase(content, address) != std::string::npos)
        Fail("fallback holds the real address", element);
    // The keys are computed from the texts alone, so a second build must match byte for byte.
    if (BuildModernLinkCode({real, fake, text, fallback, {}}) != element)
        Fail("other bytes for the same inputs", element);
}

std::string PercentDecoded(std::string_view value, std::string_view query) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            // Both digits must lie inside the value, so a cut "%4" ends in Fail. "%C3" gives 12 *
            // 16 + 3 = 195, and the loop's own step completes the move past all three characters.
            text += c;
        } else if (c == '%' && i + 2 < value.size()) {
            text += static_cast<char>(HexDigit(value[i + 1], query) * 16 +
                                      HexDigit(value[i + 2], query));
            i += 2;
        } else {
            Fail("a byte left unencoded", query);
        }
    }
    return text;
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR directly before an LF writes nothing, so CR LF gives one pair, while CR CR LF gives
        // two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // the LF that follows writes the pair
        out += text[i] == '\r' || text[i] == '\n' ? std::string("\r\n") : std::string(1, text[i]);
    }
    return out;
}

void CheckQuery(const MailHeaders& headers) {
    const std::array<std::string_view, 4> values = {headers.subject, headers.cc, headers.bcc,
                                                    headers.body};
    std::string query;
    try {
        query = MailtoQuery(headers);
    } catch (const std::invalid_argument& error) {
        bool bad = false;
        // The first three values may hold no line break; the body may, so it is judged by its
        // UTF-8 alone.
        for (std::size_t i = 0; i < values.size(); ++i)
            bad = bad || !IsValid(values[i]) ||
                  (i < 3 && values[i].find_first_of("\r\n") != std::string_view::npos);
        if (!bad)
            Fail(error.what(), "refused good headers");
        return;
    }
    // Same order as `values` and as the fields in MailtoQuery; the loop pairs them by index.
    constexpr std::array<std::string_view, 4> names = {"subject", "cc", "bcc", "body"};
    std::string_view rest = query;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty())
            continue;
        if (rest.empty() || (rest.front() != '?' && rest.front() != '&'))
            Fail("header without its separator", query);
        rest.remove_prefix(1);
        if (rest.substr(0, names[i].size() + 1) != std::string(names[i]) + "=")
            Fail("header name missing", query);
        rest.remove_prefix(names[i].size() + 1);
        // A raw & can only be a separator, as one within a value is written %26. For the last
        // header find gives npos, and substr takes all that is left.
        const std::string_view value = rest.substr(0, rest.find('&'));
        rest.remove_prefix(value.size());
        const std::string expected = i == 3 ? WithCrLf(values[i]) : std::string(values[i]);
        if (PercentDecoded(value, query) != expected)
            Fail("header reads back as another text", query);
    }
    if (!rest.empty())
        Fail("bytes after the last header", query);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 4)
        return 0;
    const auto flags = static_cast<unsigned char>(input[0]);
    const std::size_t lengths[] = {static_cast<unsigned char>(input[1]),
                                   static_cast<unsigned char>(input[2]),
                                   static_cast<unsigned char>(input[3])};
    input.remove_prefix(4);
    // Lengths 1, 2 and 0 before "abcde" give "a", "bc", an empty text and "de" as the rest.
    const std::string_view first = Take(input, lengths[0]);
    const std::string_view second = Take(input, lengths[1]);
    const std::string_view third = Take(input, lengths[2]);
    // Bit 0 has no effect on headers. For an element without that bit, the rest of the input goes
    // unused.
    if (flags & 2)
        CheckQuery({first, second, third, input});
    else
        CheckElement(first, second, third,
                     flags & 1 ? std::optional<std::string_view>(input) : std::nullopt);
    return 0;
}
