/*
 * Finds the file name after the last backslash, cuts it at its first full stop, limits it to 255
 * bytes and lower-cases the rest after its first character. Both scans step over second bytes
 * because one can have the value of a backslash.
 */
#include "Title.h"

#include <algorithm>

std::string TitleFromPath(std::string_view path, bool (*isLeadByte)(char),
                          void (*lower)(std::string& text)) {
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (isLeadByte(path[i]))
            ++i;
        else if (path[i] == '\\')
            nameStart = i + 1;
    }
    std::string_view name = path.substr(nameStart);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (isLeadByte(name[i])) {
            ++i;
        } else if (name[i] == '.') {
            name = name.substr(0, i);
            break;
        }
    }
    // At most 255 characters, never half of a double-byte one.
    std::size_t length = 0;
    // A double-byte character starting at byte 254 would end at 256, so the title stops at 254
    // bytes.
    while (length < name.size()) {
        const std::size_t next = length + (isLeadByte(name[length]) ? 2 : 1);
        if (next > 255)
            break;
        length = next;
    }
    // A lead byte that ends the name without its second byte takes length one past the size, hence
    // the min.
    std::string title(name.substr(0, std::min(length, name.size())));
    const std::size_t first = !title.empty() && isLeadByte(title[0]) ? 2 : 1;
    if (title.size() > first) {
        std::string rest = title.substr(first);
        lower(rest);
        title.replace(first, std::string::npos, rest);
    }
    return title;
}
