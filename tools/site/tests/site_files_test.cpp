#include "site_files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SiteFiles : public testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("mirevox-site-files-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "site" / "sub");
        fs::create_directories(root / "elsewhere");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root;
};

TEST_F(SiteFiles, WalksForPagesWithoutFollowingSymlinkedFolders) {
    Write(root / "site" / "b.html", "");
    Write(root / "site" / "a.HTM", "");
    Write(root / "site" / "notes.txt", "");
    Write(root / "site" / "sub" / "c.html", "");
    Write(root / "elsewhere" / "d.html", "");
    fs::create_directory_symlink(root / "elsewhere", root / "site" / "linked");
    const HtmlFileList list =
        ListHtmlFiles({(root / "site").string(), (root / "elsewhere" / "d.html").string(),
                       (root / "missing").string()});
    EXPECT_EQ(list.files, (std::vector<std::string>{(root / "site" / "a.HTM").string(),
                                                    (root / "site" / "b.html").string(),
                                                    (root / "site" / "sub" / "c.html").string(),
                                                    (root / "elsewhere" / "d.html").string()}));
    ASSERT_EQ(list.problems.size(), 1u);
    EXPECT_EQ(list.problems[0].path, (root / "missing").string());
}

TEST_F(SiteFiles, SafeWriteReplacesKeepsPermissionsAndLeavesNoTemporaryFile) {
    const fs::path page = root / "site" / "page.html";
    Write(page, "old");
    ASSERT_EQ(::chmod(page.c_str(), 0640), 0);
    std::string reason;
    ASSERT_TRUE(WriteFileSafely(page.string(), std::string("new\0\r\n", 6), reason)) << reason;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(page.string(), bytes, reason));
    EXPECT_EQ(bytes, std::string("new\0\r\n", 6));
    struct stat info {};
    ASSERT_EQ(::stat(page.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "site"), fs::directory_iterator()), 2);
}

TEST_F(SiteFiles, FailuresLeaveThePageAndSayWhy) {
    std::string reason;
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile((root / "missing.html").string(), bytes, reason));
    EXPECT_FALSE(reason.empty());
    // A folder in the path that is a file: no user, root included, can write below it.
    Write(root / "site" / "file", "");
    reason.clear();
    EXPECT_FALSE(WriteFileSafely((root / "site" / "file" / "page.html").string(), "x", reason));
    EXPECT_FALSE(reason.empty());
}

} // namespace
