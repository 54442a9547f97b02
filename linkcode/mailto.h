// The header part of a mailto: target (RFC 6068): what a mail program fills in for the
// visitor besides the address.
#pragma once

#include <string>
#include <string_view>

// Texts as UTF-8; an empty one is left out of the query.
struct MailHeaders {
    std::string_view subject, cc, bcc, body;
};

// "" without headers, else "?subject=...&cc=...&bcc=...&body=..." with every byte outside
// the unreserved characters (letters, digits, - . _ ~) percent-encoded, so that a mail
// program reads back exactly what was given: a space is %20, never +. Line breaks in the
// body (LF, CR or CR LF) all become CR LF, %0D%0A, as mail wants them. Throws
// std::invalid_argument with a one-line message for invalid UTF-8 or for a line break in
// the subject, cc or bcc, which a mail header cannot hold.
std::string MailtoQuery(const MailHeaders& headers);

// The real target for a link: the address trimmed like every link text, then the query,
// joined with '&' where the address already holds a query of its own.
std::string MailTarget(std::string_view realAddress, const MailHeaders& headers);

// The address a real target names: the part before any query, trimmed like every text.
// Empty where the target names no one, as one of headers alone ("?subject=...") does.
std::string_view TargetAddress(std::string_view target);

// Appends the byte as %XX, in the upper-case hex digits RFC 3986 prefers.
void AppendPercentEncodedByte(std::string& out, unsigned char byte);
