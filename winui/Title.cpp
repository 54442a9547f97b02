/*
 * Takes the file name after the last backslash, cuts it at its first dot and passes all but its
 * first byte to `lower`.
 */
#include "Title.h"

std::string TitleFromPath(std::string_view path, bool (*isLeadByte)(char),
                          void (*lower)(std::string& text)) {
    std::size_t nameStart = 0;
    // A lead byte's partner is skipped because in some double-byte code pages it can equal a
    // backslash.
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
            // The first dot cuts, so "A.B.TXT" gives "A".
            name = name.substr(0, i);
            break;
        }
    }
    constexpr std::size_t longest = 255;
    std::string title(name.substr(0, longest));
    if (title.size() > 1) {
        std::string rest = title.substr(1);
        lower(rest);
        title.replace(1, std::string::npos, rest);
    }
    return title;
}
