#include "site/walk/site_walk.h"
#include "site/walk/walk_platform.h"
#include "site_folder_test.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SiteWalk : public SiteFolder {
protected:
    // Whether a link made here is one the walk sees as a link: not under Wine, which shows a
    // link of the system below it as the folder or file it leads to.
    bool LinksAreSeen() {
        std::error_code error;
        fs::create_directory_symlink(root / "elsewhere", root / "probe", error);
        const bool seen = !error && fs::is_symlink(fs::symlink_status(root / "probe"));
        fs::remove(root / "probe", error);
        return seen;
    }
};

std::vector<std::string> PathsOf(const HtmlFileList& list) {
    std::vector<std::string> paths;
    for (const SitePage& page : list.files)
        paths.push_back(page.path);
    return paths;
}

TEST_F(SiteWalk, WalksForPagesFollowingLinksEachRealFileOnce) {
    if (!LinksAreSeen())
        GTEST_SKIP() << "links made here are not seen as links";
    Write(root / "site" / "b.html", "");
    Write(root / "site" / "a.HTM", "");
    Write(root / "site" / "notes.txt", "");
    Write(root / "site" / "sub" / "c.html", "");
    Write(root / "elsewhere" / "d.html", "");
    fs::create_directory_symlink(root / "elsewhere", root / "site" / "linked");
    // A link in a linked folder is followed too.
    fs::create_directories(root / "third");
    Write(root / "third" / "e.html", "");
    fs::create_directory_symlink("../third", root / "elsewhere" / "further");
    fs::create_directory_symlink("..", root / "site" / "sub" / "loop");
    fs::create_symlink("b.html", root / "site" / "also-b.html");
    fs::create_symlink("gone.html", root / "site" / "dangling.html");
    const HtmlFileList list =
        ListHtmlFiles({(root / "site").string(), (root / "elsewhere" / "d.html").string(),
                       (root / "site" / "b.html").string(), (root / "missing").string()});
    // Pages reached without a link first, under their own names; d.html once.
    EXPECT_EQ(PathsOf(list),
              (std::vector<std::string>{
                  (root / "site" / "a.HTM").string(), (root / "site" / "b.html").string(),
                  (root / "site" / "sub" / "c.html").string(),
                  (root / "site" / "linked" / "d.html").string(),
                  (root / "site" / "linked" / "further" / "e.html").string()}));
    EXPECT_EQ(list.files[3].realPath, fs::canonical(root / "elsewhere" / "d.html").string());
    ASSERT_EQ(list.problems.size(), 2u);
    EXPECT_EQ(list.problems[0].path, (root / "missing").string());
    EXPECT_EQ(list.problems[1].path, (root / "site" / "dangling.html").string());
    EXPECT_TRUE(list.leftAlone.empty());
}

TEST_F(SiteWalk, ForWritingFollowsOnlyLinksThatStayInsideTheGivenPaths) {
    if (!LinksAreSeen())
        GTEST_SKIP() << "links made here are not seen as links";
    Write(root / "site" / "b.html", "");
    Write(root / "elsewhere" / "d.html", "");
    fs::create_directory_symlink(root / "elsewhere", root / "site" / "linked");
    fs::create_symlink(root / "elsewhere" / "d.html", root / "site" / "out.html");
    fs::create_symlink("../b.html", root / "site" / "sub" / "in.html");
    const HtmlFileList list =
        ListHtmlFiles({(root / "site").string()}, LinkReach::InsideGivenPaths);
    EXPECT_EQ(PathsOf(list), (std::vector<std::string>{(root / "site" / "b.html").string()}));
    ASSERT_EQ(list.leftAlone.size(), 2u);
    EXPECT_EQ(list.leftAlone[0].path, (root / "site" / "linked").string());
    EXPECT_EQ(list.leftAlone[0].reason, "link to a folder outside the given paths");
    EXPECT_EQ(list.leftAlone[1].path, (root / "site" / "out.html").string());
    EXPECT_EQ(list.leftAlone[1].reason, "link to a file outside the given paths");
    // Given, the link is what the user asked for: its target is written.
    const HtmlFileList given =
        ListHtmlFiles({(root / "site" / "out.html").string()}, LinkReach::InsideGivenPaths);
    ASSERT_EQ(given.files.size(), 1u);
    EXPECT_EQ(given.files[0].realPath, fs::canonical(root / "elsewhere" / "d.html").string());
}

// A page is what a server serves as HTML by its name: given or found in a folder alike.
TEST_F(SiteWalk, TakesOnlyFilesNamedAsPages) {
    Write(root / "site" / "app.js", "");
    Write(root / "site" / "README.md", "");
    Write(root / "site" / "x.HTM", "");
    fs::create_directories(root / "site" / "operator");
    Write(root / "site" / "operator" / ".html", "");
    for (LinkReach reach : {LinkReach::Anywhere, LinkReach::InsideGivenPaths}) {
        const HtmlFileList list =
            ListHtmlFiles({(root / "site" / "app.js").string(), (root / "site").string(),
                           (root / "site" / "README.md").string(),
                           (root / "site" / "operator" / ".html").string()},
                          reach);
        EXPECT_EQ(PathsOf(list),
                  (std::vector<std::string>{(root / "site" / "operator" / ".html").string(),
                                            (root / "site" / "x.HTM").string()}));
        ASSERT_EQ(list.notPages.size(), 2u);
        EXPECT_EQ(list.notPages[0].path, (root / "site" / "app.js").string());
        EXPECT_EQ(list.notPages[0].reason, "not a page (.html or .htm)");
        EXPECT_EQ(list.notPages[1].path, (root / "site" / "README.md").string());
        EXPECT_TRUE(list.problems.empty());
        EXPECT_TRUE(list.leftAlone.empty());
    }
}

// Reading takes a file as the server does, by the name it is reached by; writing also wants
// the file's own name to say page, since it is served (and would be broken) under that too.
TEST_F(SiteWalk, WritesNoFileThatIsNotAPageThroughALinkNamedAsOne) {
    if (!LinksAreSeen())
        GTEST_SKIP() << "links made here are not seen as links";
    Write(root / "site" / "app.js", "");
    fs::create_symlink("app.js", root / "site" / "script.html");
    fs::create_symlink("../app.js", root / "site" / "sub" / "also-script.html");
    fs::create_symlink("../script.html", root / "site" / "sub" / "page-link");
    const std::string given = (root / "site" / "script.html").string();
    const std::string found = (root / "site" / "sub" / "also-script.html").string();

    const HtmlFileList reading = ListHtmlFiles({given, (root / "site").string()});
    EXPECT_EQ(PathsOf(reading), (std::vector<std::string>{given}));
    EXPECT_TRUE(reading.notPages.empty());
    EXPECT_TRUE(reading.problems.empty());

    const HtmlFileList writing =
        ListHtmlFiles({given, (root / "site").string()}, LinkReach::InsideGivenPaths);
    EXPECT_TRUE(writing.files.empty());
    ASSERT_EQ(writing.notPages.size(), 1u);
    EXPECT_EQ(writing.notPages[0].path, given);
    EXPECT_EQ(writing.notPages[0].reason, "link to a file that is not a page (.html or .htm)");
    ASSERT_EQ(writing.leftAlone.size(), 2u);
    EXPECT_EQ(writing.leftAlone[0].path, given);
    EXPECT_EQ(writing.leftAlone[0].reason, "link to a file that is not a page (.html or .htm)");
    EXPECT_EQ(writing.leftAlone[1].path, found);
    EXPECT_TRUE(writing.problems.empty());
    // A link not named as a page is no page, whatever it leads to.
    const HtmlFileList byLink = ListHtmlFiles({(root / "site" / "sub" / "page-link").string()});
    EXPECT_TRUE(byLink.files.empty());
    ASSERT_EQ(byLink.notPages.size(), 1u);
    EXPECT_EQ(byLink.notPages[0].reason, "not a page (.html or .htm)");
}

// Below a folder, by path part by part (a folder's pages before a name that only starts like
// it); the given paths in their order; a file by two names or two given paths once, first as
// given.
TEST_F(SiteWalk, ListsInPathOrderEachFileOnce) {
    fs::create_directories(root / "site" / "a");
    for (const char* name : {"b.html", "Z.html", "a-b.html", "a/x.html", "sub/c.html"})
        Write(root / "site" / name, "");
    fs::create_hard_link(root / "site" / "b.html", root / "site" / "same-as-b.html");
    Write(root / "elsewhere" / "z.html", "");
    const std::string given = (root / "site" / "sub" / ".." / "b.html").string();
    const HtmlFileList list =
        ListHtmlFiles({(root / "elsewhere" / "z.html").string(), given,
                       (root / "site" / "b.html").string(), (root / "site").string()});
    EXPECT_EQ(PathsOf(list),
              (std::vector<std::string>{(root / "elsewhere" / "z.html").string(), given,
                                        (root / "site" / "Z.html").string(),
                                        (root / "site" / "a" / "x.html").string(),
                                        (root / "site" / "a-b.html").string(),
                                        (root / "site" / "sub" / "c.html").string()}));
    EXPECT_TRUE(list.problems.empty());
    EXPECT_TRUE(list.notPages.empty());
}

// What a run may have left: a regular file named as its temporary files, in any folder walked;
// a folder so named is walked as any other, and a name only like one is no leftover.
TEST_F(SiteWalk, FindsTheLeftoversOfARunInTheOrderFound) {
    Write(root / "site" / ".mirevox-a1B2c3", "");
    Write(root / "site" / ".mirevox-a1B2c", "");
    Write(root / "site" / "sub" / ".mirevox-zzzzzz", "");
    fs::create_directories(root / "site" / ".mirevox-folder");
    Write(root / "site" / ".mirevox-folder" / "page.html", "");
    const HtmlFileList list = ListHtmlFiles({(root / "site").string()});
    ASSERT_EQ(list.leftovers.size(), 2u);
    EXPECT_EQ(list.leftovers[0].path, (root / "site" / ".mirevox-a1B2c3").string());
    EXPECT_EQ(list.leftovers[1].path, (root / "site" / "sub" / ".mirevox-zzzzzz").string());
    EXPECT_EQ(PathsOf(list), (std::vector<std::string>{
                                 (root / "site" / ".mirevox-folder" / "page.html").string()}));
}

TEST_F(SiteWalk, ReportsAGivenPathThatIsNotThere) {
    const HtmlFileList list =
        ListHtmlFiles({(root / "missing").string(), (root / "missing.html").string()});
    EXPECT_TRUE(list.files.empty());
    ASSERT_EQ(list.problems.size(), 2u);
    EXPECT_EQ(list.problems[0].path, (root / "missing").string());
    EXPECT_FALSE(list.problems[0].reason.empty());
    EXPECT_EQ(list.problems[1].path, (root / "missing.html").string());
}

// The platform's own rules for the names the walk reports and the links it follows to write.
struct Joined {
    const char* folder;
    const char* name;
    const char* path;
};
struct Compared {
    const char* path;
    const char* other;
    bool expected;
};
#ifdef _WIN32
const Joined joins[] = {{"C:\\site", "a.html", "C:\\site\\a.html"},
                        {"site/", "a.html", "site/a.html"},
                        {"C:\\", "a.html", "C:\\a.html"},
                        {"C:", "a.html", "C:a.html"}};
const Compared orders[] = {{"a\\x.html", "a-b.html", true},
                           {"a/x.html", "a-b.html", true},
                           {"a-b.html", "a\\x.html", false},
                           {"Z.html", "a.html", true}};
const Compared within[] = {{"C:\\Site\\Sub\\a.html", "c:\\site", true},
                           {"C:\\SITE", "C:\\site", true},
                           {"D:\\a.html", "D:\\", true},
                           {"C:\\site2\\a.html", "C:\\site", false},
                           {"C:\\", "C:\\site", false}};
#else
const Joined joins[] = {{"/site", "a.html", "/site/a.html"},
                        {"/site/", "a.html", "/site/a.html"},
                        {"site\\", "a.html", "site\\/a.html"}};
const Compared orders[] = {
    {"a/x.html", "a-b.html", true}, {"a\\x.html", "a-b.html", false}, {"Z.html", "a.html", true}};
const Compared within[] = {{"/site/sub/a.html", "/site", true},
                           {"/site", "/site", true},
                           {"/a.html", "/", true},
                           {"/Site/a.html", "/site", false},
                           {"/site2/a.html", "/site", false}};
#endif

TEST(WalkPlatform, JoinsANameAsThePlatformWritesPaths) {
    for (const Joined& join : joins)
        EXPECT_EQ(JoinName(join.folder, join.name), join.path) << join.folder;
}

TEST(WalkPlatform, OrdersPathsPartByPart) {
    for (const Compared& order : orders)
        EXPECT_EQ(PathLess(order.path, order.other), order.expected)
            << order.path << " < " << order.other;
}

#ifndef _WIN32
// The walk's order is std::filesystem's, reached without building paths: every pair of these
// compares as std::filesystem::path compares them, both ways.
TEST(WalkPlatform, OrdersPathsAsTheFileSystemLibraryDoes) {
    const char* const paths[] = {
        "",
        "/",
        "//",
        "a",
        "a/",
        "a//",
        "a/b",
        "a//b",
        "a/b/",
        "a-b",
        "a.b",
        "ab",
        "a\\b",
        "/a",
        "//a",
        "/a/b",
        "/a/",
        "b",
        "B",
        "./a",
        "a/./b",
        "../a",
        "a/b/c",
        "a/bc",
        "a/b-c",
        "a/b/c/d",
        "\xC3\xA9",
        "e",
        "site/x/a.html",
        "site/x-y/a.html",
        "site/x.html",
        "site//x/a.html",
    };
    for (const char* a : paths)
        for (const char* b : paths)
            EXPECT_EQ(PathLess(a, b), fs::path(a) < fs::path(b)) << a << " < " << b;
}
#endif

TEST(WalkPlatform, TakesAPathAsInsideARootAsThePlatformComparesNames) {
    for (const Compared& inside : within)
        EXPECT_EQ(PathWithin(inside.path, inside.other), inside.expected)
            << inside.path << " in " << inside.other;
}

} // namespace
