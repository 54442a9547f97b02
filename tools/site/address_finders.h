// What an address harvester finds in a page's bytes, technique by technique: pure functions
// over a byte buffer, each finding with the line it stands on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class Technique { Plain, Decoded, Assembled, Rendered };

const char* TechniqueName(Technique technique);

struct FoundAddress {
    unsigned line = 0; // from 1
    std::string address;
    Technique how = Technique::Plain;
};

struct AddressAt {
    std::size_t offset = 0;
    std::string address;
};

// Every e-mail address in `text` as harvesters match them: local parts of letters (any byte
// from 0x80 up counts as one), digits, dots, underscores, plus signs and hyphens; a domain of
// at least two labels ending in a top-level name of ASCII letters that is not a file name
// extension (`logo@2x.png`); punctuation around it is not part of it.
std::vector<AddressAt> AddressesIn(std::string_view text);

// HTML character references decoded: decimal and hex (with or without the semicolon) and the
// named ones that stand for ASCII characters.
std::string DecodeCharacterReferences(std::string_view text);

// %XX sequences decoded; anything else, a stray % included, as it is.
std::string PercentDecode(std::string_view text);

// The addresses in the bytes as served.
std::vector<FoundAddress> FindPlain(std::string_view bytes);

// The addresses after character references and percent-encoding are decoded, line by line
// (so also in `mailto:` targets written with them).
std::vector<FoundAddress> FindDecoded(std::string_view bytes);

// The addresses spelled out in script as runs of short quoted strings joined by commas or
// plus signs: arrays of single characters, 'name' + '@' + 'host.org' and the like.
std::vector<FoundAddress> FindAssembled(std::string_view bytes);

// One finding per line and address (letter case aside), the earliest technique in
// `Technique` order kept, sorted by line. Rendered findings (once per line of the rendered
// page too) stand only for addresses that no other technique found anywhere in the file.
std::vector<FoundAddress> MergeFindings(std::vector<FoundAddress> found);

// On a domain reserved for examples and tests (RFC 2606, RFC 6761): example.com, .net, .org
// and their sub-domains, and the top-level names invalid, test, example and localhost.
bool IsOnReservedDomain(std::string_view address);
