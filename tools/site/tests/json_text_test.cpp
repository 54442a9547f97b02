// A path as SARIF names it: a URI reference with slashes, as each platform writes paths.
#include "site/commands/json_text.h"

#include <gtest/gtest.h>

namespace {

struct UriCase {
    const char* path;
    PathSyntax syntax;
    const char* uri;
};

TEST(UriOfPath, NamesEachPathAsItsPlatformWritesIt) {
    const UriCase cases[] = {
        {"site/sub/a.html", PathSyntax::Posix, "site/sub/a.html"},
        {"site/odd name/a%b.html", PathSyntax::Posix, "site/odd%20name/a%25b.html"},
        {"/srv/www/a.html", PathSyntax::Posix, "file:///srv/www/a.html"},
        // On POSIX a backslash and a colon are parts of a name, never a separator or a drive.
        {"site\\a.html", PathSyntax::Posix, "site%5Ca.html"},
        {"c:a.html", PathSyntax::Posix, "c%3Aa.html"},
        {"caf\xC3\xA9.html", PathSyntax::Posix, "caf%C3%A9.html"},
        {"site\\sub\\a.html", PathSyntax::Windows, "site/sub/a.html"},
        {"site/sub\\a b.html", PathSyntax::Windows, "site/sub/a%20b.html"},
        {"C:\\site\\a.html", PathSyntax::Windows, "file:///C:/site/a.html"},
        {"C:/site/a.html", PathSyntax::Windows, "file:///C:/site/a.html"},
        {"\\\\server\\share\\a.html", PathSyntax::Windows, "file://server/share/a.html"},
        {"\\site\\a.html", PathSyntax::Windows, "file:///site/a.html"},
    };
    for (const UriCase& c : cases)
        EXPECT_EQ(UriOfPath(c.path, c.syntax), c.uri) << c.path;
}

} // namespace
