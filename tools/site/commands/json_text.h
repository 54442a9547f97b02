// The pieces of JSON the machine-readable reports are written with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` as a JSON string, quotes included. `text` must be UTF-8 (the reports escape names and
// reasons for the terminal first, which leaves nothing else).
std::string JsonString(std::string_view text);

// One JSON object written member by member, in the order added, on one line.
class JsonObject {
public:
    JsonObject& Text(std::string_view key, std::string_view value);
    JsonObject& Number(std::string_view key, std::size_t value);
    JsonObject& Flag(std::string_view key, bool value);
    JsonObject& Raw(std::string_view key, std::string_view json); // a value already JSON
    std::string Close() const { return members_.empty() ? "{}" : members_ + "}"; }

private:
    void Key(std::string_view key);
    std::string members_;
};

// How a platform writes paths: on Windows a backslash separates parts as a slash does, and an
// absolute path may start with a drive (C:\site) or a server (\\server\share\site).
enum class PathSyntax { Posix, Windows };

// A path as a URI reference with a slash between its parts: relative paths stay relative,
// absolute ones become file: URIs, and every other byte outside the unreserved characters is
// percent-encoded.
std::string UriOfPath(std::string_view path, PathSyntax syntax);
