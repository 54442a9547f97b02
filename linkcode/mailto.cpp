/*
 * Builds the query of a mail link from its headers and joins it to an address, or cuts the address
 * back out of a target. MailtoQuery checks and encodes the headers in a fixed order, and
 * MailTarget appends its result to the trimmed address.
 */
#include "mailto.h"

#include "text_checks.h"

#include "text/hex.h"
#include "text/line_breaks.h"

#include <stdexcept>

namespace {

bool IsUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void AppendPercentEncoded(std::string& out, std::string_view text) {
    for (char c : text) {
        if (IsUnreserved(c))
            out += c;
        else
            AppendPercentEncodedByte(out, static_cast<unsigned char>(c));
    }
}

void RequireOneLine(std::string_view text, std::string_view what) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("the " + std::string(what) + " holds a line break");
}

} // namespace

void AppendPercentEncodedByte(std::string& out, unsigned char byte) {
    out += '%';
    AppendHexByte(out, byte, HexCase::Upper);
}

std::string MailtoQuery(const MailHeaders& headers) {
    // Must outlive `fields`, which holds only a view of it.
    const std::string body = WithCrLfLineBreaks(headers.body);
    const struct {
        std::string_view name, value;
        bool oneLine;
    } fields[] = {{"subject", headers.subject, true},
                  {"cc", headers.cc, true},
                  {"bcc", headers.bcc, true},
                  {"body", body, false}};
    std::string query;
    for (const auto& field : fields) {
        RequireUtf8(field.value, field.name);
        if (field.oneLine)
            RequireOneLine(field.value, field.name);
        if (field.value.empty())
            continue;
        // The query is still empty at the first header that has a value, whichever that is, so
        // that one gets the '?'.
        query += query.empty() ? '?' : '&';
        query += field.name;
        query += '=';
        AppendPercentEncoded(query, field.value);
    }
    return query;
}

std::string MailTarget(std::string_view realAddress, const MailHeaders& headers) {
    std::string target(TrimmedText(realAddress));
    std::string query = MailtoQuery(headers);
    if (!query.empty() && target.find('?') != std::string::npos)
        query[0] = '&';
    return target + query;
}

std::string_view TargetAddress(std::string_view target) {
    const std::string_view trimmed = TrimmedText(target);
    return TrimmedText(trimmed.substr(0, trimmed.find('?')));
}
