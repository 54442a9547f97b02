#include "modern.h"

#include "mailto.h"
#include "text_checks.h"

#include "text/hex.h"
#include "text/html_escape.h"
#include "text/utf8.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::string_view targetAttribute = "data-mirevox";
constexpr std::string_view textAttribute = "data-mirevox-text";
constexpr std::string_view contentAttribute = "data-mirevox-content";

// FNV-1a over the texts that make the link, each closed by a zero byte so that moving a
// character from one text to the next gives another key; `purpose` keeps the target's and
// the text's keys apart.
std::uint32_t LinkKey(std::string_view purpose, std::string_view real, std::string_view fake,
                      std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (std::string_view part : {purpose, real, fake, text}) {
        for (char c : part)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        hash *= 16777619u;
    }
    return hash;
}

// The key in eight hex digits, then each byte of the text XORed with the top byte of a
// linear congruential sequence started from the key, in hex. The script runs the same
// sequence to undo it; every byte's mask changes with the key, so no fixed decoding of
// the hex digits gives the text back.
std::string Encoded(std::string_view text, std::uint32_t key) {
    std::string out;
    out.reserve(8 + 2 * text.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        AppendHexByte(out, static_cast<unsigned char>(key >> shift), HexCase::Lower);
    std::uint32_t state = key;
    for (char c : text) {
        state = state * 1103515245u + 12345u;
        AppendHexByte(out,
                      static_cast<unsigned char>(static_cast<unsigned char>(c) ^ (state >> 24)),
                      HexCase::Lower);
    }
    return out;
}

// Control characters cannot stand in XML even as references; in a target they are
// percent-encoded, as a browser encodes them itself.
void AppendTarget(std::string& out, std::string_view target, bool asciiOnly) {
    for (std::size_t at = 0; at < target.size(); ++at) {
        const char c = target[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            AppendPercentEncodedByte(out, byte);
        } else if (asciiOnly && byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(target.substr(at));
            AppendNumericReference(out, Utf8CodePoint(target.substr(at, length)));
            at += length - 1;
        } else {
            AppendMarkupEscaped(out, std::string_view(&c, 1));
        }
    }
}

// Shown text keeps tab and line breaks; the other control characters, which XML cannot
// hold and a browser does not show, are left out.
std::string WithoutControls(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 ? byte != 0x7F : (c == '\t' || c == '\n' || c == '\r'))
            out += c;
    }
    return out;
}

bool IsLocalPartByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') ||
           std::string_view("!#$%&*+-/=?^_`{|}~.").find(c) != std::string_view::npos;
}

bool IsDomainByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The text with every run that looks like an address (something@something, the run
// ending where address characters end, a sentence's closing full stop left out) replaced
// by the note.
std::string WithAddressesHidden(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = text.find('@'); at != std::string_view::npos;
         at = text.find('@', at + 1)) {
        std::size_t first = at;
        while (first > copied && IsLocalPartByte(text[first - 1]))
            --first;
        std::size_t end = at + 1;
        while (end < text.size() && IsDomainByte(text[end]))
            ++end;
        while (end > at + 1 && text[end - 1] == '.')
            --end;
        if (first == at || end == at + 1)
            continue;
        out.append(text.substr(copied, first - copied));
        out += hiddenAddressNote;
        copied = end;
        at = end - 1;
    }
    out.append(text.substr(copied));
    return out;
}

// Every copy of `address` in `text` in any letter case, left to right, replaced by
// `replacement`.
std::string Replaced(std::string_view text, std::string_view address,
                     std::string_view replacement) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = FindIgnoringCase(text, address); at != std::string_view::npos;
         at = FindIgnoringCase(text, address, copied)) {
        out.append(text.substr(copied, at - copied)).append(replacement);
        copied = at + address.size();
    }
    out.append(text.substr(copied));
    return out;
}

// The text without a copy of the real address in any letter case, also where the address
// does not look like one or where the note itself spells it (an odd address such as "mail"):
// each copy becomes one character that the address does not hold in either case, so no new
// copy can form across it. Only an address that holds every printable ASCII character leaves
// none; then copies go until none is left.
std::string WithoutAddress(std::string text, std::string_view address) {
    for (char filler = '*'; filler <= '~'; ++filler)
        if (FindIgnoringCase(address, std::string_view(&filler, 1)) == std::string_view::npos)
            return Replaced(text, address, std::string_view(&filler, 1));
    for (std::size_t at = FindIgnoringCase(text, address); at != std::string::npos;
         at = FindIgnoringCase(text, address))
        text.erase(at, address.size());
    return text;
}

std::string Fallback(const ModernLink& link, std::string_view real, std::string_view text) {
    const std::string_view address = TargetAddress(real);
    std::string fallback;
    if (link.fallback) {
        fallback = WithoutControls(TrimmedText(*link.fallback));
        if (!address.empty() && FindIgnoringCase(fallback, address) != std::string::npos)
            throw std::invalid_argument("the fallback text holds the real address");
    } else {
        fallback = WithAddressesHidden(WithoutControls(text));
    }
    if (fallback.empty())
        fallback = hiddenAddressNote;
    return address.empty() ? fallback : WithoutAddress(std::move(fallback), address);
}

} // namespace

std::string BuildModernTextCode(std::string_view text) {
    RequireUtf8(text, "text");
    std::string element = "<span ";
    element += textAttribute;
    element += "=\"";
    element += Encoded(text, LinkKey("shown text", {}, {}, text));
    element += "\">";
    element += hiddenAddressNote;
    element += "</span>";
    return element;
}

std::string BuildModernLinkCode(const ModernLink& link) {
    RequireUtf8(link.realAddress, "real address");
    RequireUtf8(link.fakeAddress, "fake address");
    RequireUtf8(link.linkText, "link text");
    if (link.fallback)
        RequireUtf8(*link.fallback, "fallback text");
    RequireUtf8(link.extraAttributes, "attribute text");
    const std::string_view real = TrimmedText(link.realAddress);
    if (TargetAddress(real).empty())
        throw std::invalid_argument("the real address is empty");
    const std::string_view fake = TrimmedText(link.fakeAddress);
    const std::string_view text = TrimmedText(link.linkText);

    std::string element = "<a href=\"";
    AppendTarget(element, fake, link.asciiOnly);
    element += "\" ";
    element += targetAttribute;
    element += "=\"";
    element += Encoded(real, LinkKey("target", real, fake, text));
    element += '"';
    if (link.content) {
        RequireUtf8(*link.content, "content");
        const std::string_view address = real.substr(0, real.find('?'));
        if (link.content->find(address) != std::string_view::npos)
            throw std::invalid_argument("the content holds the real address");
    } else if (link.structure) {
        RequireUtf8(*link.structure, "content structure");
        element += ' ';
        element += contentAttribute;
        element += "=\"";
        element += Encoded(*link.structure, LinkKey("content", real, fake, *link.structure));
        element += '"';
    } else {
        element += ' ';
        element += textAttribute;
        element += "=\"";
        element += Encoded(text, LinkKey("text", real, fake, text));
        element += '"';
    }
    element += link.extraAttributes;
    element += '>';
    if (link.content)
        element += *link.content;
    else if (link.asciiOnly)
        AppendMarkupEscapedAscii(element, Fallback(link, real, text));
    else
        AppendMarkupEscaped(element, Fallback(link, real, text));
    element += "</a>";
    return element;
}
