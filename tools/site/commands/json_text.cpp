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

std::string UriOfPath(std::string_view path) {
    std::string uri;
    const bool drive = path.size() >= 2 && path[1] == ':';
    if (!path.empty() && (path[0] == '/' || drive))
        uri = drive ? "file:///" : "file://";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved || byte == '/' || (drive && i == 1)) {
            uri += path[i];
        } else if (byte == '\\' && drive) {
            uri += '/'; // a Windows path's separator
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            uri += escape;
        }
    }
    return uri;
}
