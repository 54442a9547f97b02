// Writes back what SerialisedOpaqueUrl makes of each input, whole and trimmed, for the browser
// check to compare with Chromium's own parser: one input a line on standard input, its bytes
// in hex (so that tabs, line breaks and any other byte travel unchanged); the two outputs in
// hex too, after one blank, or "-" where the function gives nothing.
#include "text/hex.h"
#include "text/url.h"

#include <iostream>
#include <string>

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string input;
        for (std::size_t i = 0; i + 1 < line.size(); i += 2)
            input += static_cast<char>(HexValue(line[i]) * 16 + HexValue(line[i + 1]));
        std::string out;
        for (UrlEncoding encoding : {UrlEncoding::Whole, UrlEncoding::Trimmed}) {
            const auto serialised = SerialisedOpaqueUrl(input, encoding);
            if (encoding == UrlEncoding::Trimmed)
                out += ' ';
            if (!serialised)
                out += '-';
            for (char c : serialised.value_or(""))
                AppendHexByte(out, static_cast<unsigned char>(c), HexCase::Lower);
        }
        std::cout << out << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
