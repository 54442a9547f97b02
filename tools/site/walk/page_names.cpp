/*
 * Tells pages from other files by the lowercased ending of the name alone.
 */
#include "page_names.h"

#include "text/ascii.h"

#include <string>

bool IsPageName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    // The dot stays in, so "x.HTM" yields ".htm".
    const std::string extension = Lowercase(fileName.substr(dot));
    return extension == ".html" || extension == ".htm";
}
