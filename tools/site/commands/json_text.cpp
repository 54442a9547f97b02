#include "site/commands/json_text.h"

#include <cstdio>

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

void JsonObject::Key(std::string_view key) {
    members_ += members_.empty() ? "{" : ",";
    members_ += JsonString(key);
    members_ += ':';
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view value) {
    return Raw(key, JsonString(value));
}

JsonObject& JsonObject::Number(std::string_view key, std::size_t value) {
    return Raw(key, std::to_string(value));
}

JsonObject& JsonObject::Flag(std::string_view key, bool value) {
    return Raw(key, value ? "true" : "false");
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
    Key(key);
    members_ += json;
    return *this;
}

std::string UriOfPath(std::string_view path, PathSyntax syntax) {
    const bool windows = syntax == PathSyntax::Windows;
    const auto separator = [windows](char c) { return c == '/' || (windows && c == '\\'); };
    const bool drive = windows && path.size() >= 2 && path[1] == ':';
    const bool server = windows && path.size() >= 2 && separator(path[0]) && separator(path[1]);
    std::string uri;
    if (server) {
        uri = "file:"; // "\\server\share\page.html" is file://server/share/page.html
    } else if (drive) {
        uri = "file:///";
    } else if (!path.empty() && separator(path[0])) {
        uri = "file://";
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (separator(path[i])) {
            uri += '/';
        } else if (unreserved || (drive && i == 1)) {
            uri += path[i];
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            uri += escape;
        }
    }
    return uri;
}
