/*
 * Checks how a request target becomes a file and how a request becomes a complete answer, calling
 * FileForTarget and AnswerRequest directly rather than over a connection. The fixture builds a
 * real folder tree for each test, because links, dotfiles and permission bits decide many of the
 * cases. FileForTarget is tested on paths alone; AnswerRequest adds the method, the secret and the
 * world-readable rule on top. Only the secret test starts servers, and the content type test needs
 * no files.
 */
#include "site/render/local_site_server.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class LocalSite : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time out of each other's
        // folders; remove_all then clears what an interrupted run with the same id may have left.
        root = fs::temp_directory_path() /
               ("mirevox-local-site-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "site" / "sub");
        fs::create_directories(root / "site" / "plain folder");
        fs::create_directories(root / "elsewhere");
        fs::create_directories(root / "site" / ".git");
        fs::create_directories(root / "site" / "private");
        // Each file holds its own path with no line break, so a test can tell from a body which
        // file was served and how long it must be. The folders must exist by now, since ofstream
        // does not create them.
        for (const char* file :
             {"site/index.html", "site/sub/page.htm", "site/sub/index.htm",
              "site/plain folder/a b.html", "site/script.js", "elsewhere/secret.html", "site/.env",
              "site/.git/config", "site/sub/.mirevox-a1b2c3", "site/rootonly.txt",
              "site/private/p.txt"})
            std::ofstream(root / file) << file;
        ::chmod((root / "site" / "rootonly.txt").c_str(), 0600);
        ::chmod((root / "site" / "private").c_str(), 0700);
        // A link with an ordinary name to a dotfile beside it: its text is relative, so it
        // resolves from the link's own folder. The next two lead out of the site, one to a file
        // and one to a folder, and the last stays inside.
        fs::create_symlink(".env", root / "site" / "env.txt");
        fs::create_symlink(root / "elsewhere" / "secret.html", root / "site" / "out.html");
        fs::create_symlink(root / "elsewhere", root / "site" / "outside");
        fs::create_symlink("index.html", root / "site" / "in.html");
        site = (root / "site").string();
    }
    // remove_all deletes links themselves and does not follow them.
    void TearDown() override { fs::remove_all(root); }

    // Gives the served file relative to the site with forward slashes, or an empty string when the
    // target is refused. fs::relative resolves links on both sides, so `/in.html` shows up as
    // `index.html`.
    std::string Served(const std::string& target) {
        const std::string file = FileForTarget(site, target);
        return file.empty() ? "" : fs::relative(file, fs::canonical(site)).generic_string();
    }

    // Holds both `site` and `elsewhere`, so a target that climbs out of the site would reach a
    // real file, and its refusal is not just a missing file.
    fs::path root;
    std::string site;
};

TEST_F(LocalSite, TargetsNameFilesUnderTheRootOnly) {
    // The query and fragment are cut off, and doubled slashes and `.` steps drop out. A `..` step
    // is refused even where the result would stay inside, as in `/sub/../index.html`, and whether
    // it is written plainly or percent-coded.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "index.html"},
        {"/index.html?x=1#top", "index.html"},
        {"/sub/", "sub/index.htm"},
        {"/sub", "sub/index.htm"},
        {"/sub/page.htm", "sub/page.htm"},
        {"//sub/./page.htm", "sub/page.htm"},
        {"/plain%20folder/a%20b.html", "plain folder/a b.html"},
        {"/in.html", "index.html"}, // a link that stays inside
        {"/script.js", "script.js"},
        {"/missing.html", ""},
        {"/plain%20folder/", ""}, // a folder without an index
        {"/sub/../index.html", ""},
        {"/sub/%2e%2e/index.html", ""},
        {"/..%2felsewhere/secret.html", ""},
        {"/out.html", ""},              // a link to a file outside
        {"/outside/secret.html", ""},   // through a linked folder outside
        {"/sub%5c..%5cindex.html", ""}, // backslashes are no separators here
        {"/index.html%00.js", ""},
        {"index.html", ""}, // not a path from the root
        {"http://elsewhere/index.html", ""},
        {"/.env", ""}, // dotfiles and dot-folders, asked for or reached through a link
        {"/.git/config", ""},
        {"/sub/.mirevox-a1b2c3", ""},
        {"/%2eenv", ""},
        {"/env.txt", ""},
    };
    for (const auto& [target, file] : cases)
        EXPECT_EQ(Served(target), file) << target;
}

// The request lines below spell this value out, so a change here has to be made there too.
constexpr const char* secret = "0123456789abcdef";

TEST_F(LocalSite, AnswersGetAndHeadWithTheFileAndItsType) {
    const std::string get =
        AnswerRequest(site, secret, "GET /0123456789abcdef/script.js HTTP/1.1\r\nHost: x\r\n\r\n");
    // rfind with position 0 can match only at the very start, so 0 means the answer begins with
    // this status line.
    EXPECT_EQ(get.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << get;
    EXPECT_NE(get.find("\r\nContent-Type: text/javascript\r\n"), std::string::npos) << get;
    // 14 is the length of `site/script.js`, the file's whole content, which the next check finds
    // at the end of the answer.
    EXPECT_NE(get.find("\r\nContent-Length: 14\r\n"), std::string::npos) << get;
    EXPECT_EQ(get.substr(get.size() - 14), "site/script.js");

    // A folder target is answered with its index, here `sub/index.htm`, hence the HTML type.
    const std::string head =
        AnswerRequest(site, secret, "HEAD /0123456789abcdef/sub/ HTTP/1.1\r\n\r\n");
    EXPECT_EQ(head.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nContent-Type: text/html\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n") << "a HEAD answer has no body";

    EXPECT_EQ(AnswerRequest(site, secret, "GET /0123456789abcdef/out.html HTTP/1.1\r\n\r\n")
                  .rfind("HTTP/1.1 404 ", 0),
              0u);
    // This target lacks the secret and still gets 405 rather than 404: the method is judged first.
    EXPECT_EQ(AnswerRequest(site, secret, "POST / HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 405 ", 0), 0u);
    EXPECT_EQ(AnswerRequest(site, secret, "GARBAGE\r\n\r\n").rfind("HTTP/1.1 400 ", 0), 0u);
}

// Only a target behind the run's secret, and only what anyone may read: the answer does not
// depend on who runs the server (root reads every file).
TEST_F(LocalSite, AnswersOnlyBehindTheSecretWithWhatTheWorldMayRead) {
    // Every refusal here is the same 404, so the status does not tell a wrong secret from a file
    // that may not be read.
    const std::pair<const char*, const char*> cases[] = {
        {"/0123456789abcdef/script.js", "200"},
        {"/0123456789abcdef/", "200"},
        {"/script.js", "404"},                  // no secret
        {"/0123456789abcdee/script.js", "404"}, // another one
        {"/0123456789abcdef", "404"},           // not a folder of it
        {"/0123456789abcdefscript.js", "404"},
        {"/x/0123456789abcdef/script.js", "404"},
        {"/0123456789abcdef/rootonly.txt", "404"},  // only its owner may read it
        {"/0123456789abcdef/private/p.txt", "404"}, // in a folder only its owner may enter
        {"/0123456789abcdef/.env", "404"},
        {"/0123456789abcdef/.git/config", "404"},
    };
    // `HTTP/1.1 ` takes nine characters, so the three from index 9 are the status code.
    for (const auto& [target, status] : cases)
        EXPECT_EQ(AnswerRequest(site, secret, std::string("GET ") + target + " HTTP/1.1\r\n\r\n")
                      .substr(9, 3),
                  status)
            << target;
    // With an empty secret, the empty step between the two slashes would match it, so this target
    // would pass a plain comparison.
    EXPECT_EQ(AnswerRequest(site, "", "GET //script.js HTTP/1.1\r\n\r\n").substr(9, 3), "404")
        << "no secret made, nothing served";
    ::chmod((root / "site" / "rootonly.txt").c_str(), 0604);
    // Mode 0604 adds read permission for others and nothing for the group, and the same request
    // now succeeds.
    EXPECT_EQ(AnswerRequest(site, secret, "GET /0123456789abcdef/rootonly.txt HTTP/1.1\r\n\r\n")
                  .substr(9, 3),
              "200")
        << "once others may read it";
}

// Both servers run at once, and each secret is read only after its Start has succeeded.
TEST(LocalSiteServer, MakesASecretOfItsOwnEachRun) {
    LocalSiteServer one, other;
    std::string reason;
    ASSERT_TRUE(one.Start(reason)) << reason;
    ASSERT_TRUE(other.Start(reason)) << reason;
    EXPECT_EQ(one.Secret().size(), 32u);
    EXPECT_EQ(one.Secret().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(one.Secret(), other.Secret());
}

TEST(ContentTypeFor, ByExtensionInAnyCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.HTML", "text/html"},
        {"a.htm", "text/html"},
        {"a.js", "text/javascript"},
        {"a.css", "text/css"},
        {"a.PNG", "image/png"},
        {"a.jpeg", "image/jpeg"},
        {"a.svg", "image/svg+xml"},
        {"a.bin", "application/octet-stream"},
        {"noextension", "application/octet-stream"}};
    // Compares the characters; EXPECT_EQ on two `const char*` would compare addresses.
    for (const auto& [file, type] : cases)
        EXPECT_STREQ(ContentTypeFor(file), type) << file;
}

} // namespace
