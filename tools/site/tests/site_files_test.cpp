/*
 * Runs the read, prepare and commit steps for site pages against real files in temporary folders.
 * ReadWholeFile yields a page's bytes and, on request, a record of its state; preparing checks the
 * page against that record and holds the new bytes, and CommitPages then puts them in place. A
 * page may change between any two steps, so one table of cases alters it before or after the
 * reading and another after the preparing. In both, the altered page must keep its bytes, the
 * expected reason must come back and no extra file may stay in the folder.
 */
#include "site/files/site_files.h"
#include "site_folder_test.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SiteFiles : public SiteFolder {};

// Prepares the page at `path`, read as `asRead`, to hold `bytes`; false with `reason` set.
bool Prepare(const fs::path& path, const PageState& asRead, const std::string& bytes,
             PreparedPage& prepared, std::string& reason) {
    return PreparePage(path.string(), asRead, bytes, {}, prepared, reason);
}

// Writes one page in both steps; false with `reason` set.
bool WriteOne(const fs::path& path, const PageState& asRead, const std::string& bytes,
              std::string& reason) {
    // A batch of one: CommitPages takes over the prepared pages and answers with one reason for
    // each, empty when the page was written.
    std::vector<PreparedPage> pages(1);
    if (!Prepare(path, asRead, bytes, pages[0], reason))
        return false;
    reason = CommitPages(std::move(pages)).at(0);
    return reason.empty();
}

// Counts names directly in the folder, subfolders as one each; the iterator skips "." and "..".
std::size_t Entries(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(SiteFiles, SafeWriteReplacesKeepsPermissionsAndLeavesNoTemporaryFile) {
    const fs::path page = root / "site" / "page.html";
    Write(page, "old");
    // Under the common umask 022 a new file would get 0644, so finding 0640 at the end shows that
    // the mode was carried over.
    ASSERT_EQ(::chmod(page.c_str(), 0640), 0);
    std::string reason;
    std::string bytes;
    PageRecord asRead;
    ASSERT_TRUE(ReadWholeFile(page.string(), bytes, reason, &asRead));
    // Prepared and dropped: the temporary file, which has no name in the folder while it
    // waits (a run killed then leaves nothing), goes; the page stays.
    PreparedPage dropped;
    ASSERT_TRUE(Prepare(page, *asRead, "dropped", dropped, reason)) << reason;
    EXPECT_EQ(Entries(root / "site"), 2u);
    dropped.reset();
    EXPECT_EQ(Entries(root / "site"), 2u);
    // The explicit length 6 keeps the bytes after the NUL; without it the string would end at
    // "new". The CR LF pair shows that line ends are not translated.
    ASSERT_TRUE(WriteOne(page, *asRead, std::string("new\0\r\n", 6), reason)) << reason;
    ASSERT_TRUE(ReadWholeFile(page.string(), bytes, reason));
    EXPECT_EQ(bytes, std::string("new\0\r\n", 6));
    struct stat info {};
    ASSERT_EQ(::stat(page.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(root / "site"), 2u);
}

TEST_F(SiteFiles, FailuresLeaveThePageAndSayWhy) {
    std::string reason;
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile((root / "missing.html").string(), bytes, reason));
    EXPECT_FALSE(reason.empty());
    // A FIFO in a page's place is refused at once, never waited on.
    const fs::path fifo = root / "site" / "fifo.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(ReadWholeFile(fifo.string(), bytes, reason));
    EXPECT_EQ(reason, "not a regular file");
}

// What preparing refuses: the page is left byte for byte and no temporary file stays.
struct Refusal {
    const char* name;
    // Runs before the page is read, so the record already holds what it did.
    void (*beforeReading)(const fs::path& page);
    // Runs between reading and preparing, so the record is out of date by then.
    void (*afterReading)(const fs::path& page);
    const char* reason;
};

// Fills the unused hook of a case, since the test calls both hooks without a null check.
void Nothing(const fs::path&) {}

constexpr const char* changed = "it changed after it was read (left as it is; run again)";

void Append(const fs::path& page) {
    std::ofstream(page, std::ios::app) << "more";
}

// The path now leads to a different file, not to the old one with new content. The stream closes
// at the end of its statement, so "other" is written out before the rename.
void ReplaceByAnother(const fs::path& page) {
    std::ofstream(page.string() + ".new") << "other";
    fs::rename(page.string() + ".new", page);
}

// The link's target is relative to its own folder, so the path still gives the same bytes; only
// the kind of entry there has changed.
void MoveAndLeaveALink(const fs::path& page) {
    fs::rename(page, page.string() + ".moved");
    fs::create_symlink(page.filename().string() + ".moved", page);
}

// A rename needs write permission on the folder, not on the file, so mode 0444 alone would not
// stop a replacement. With a hard link, a rename would leave the second name on the old bytes.
const Refusal refusals[] = {
    {"ReadOnly", [](const fs::path& page) { ::chmod(page.c_str(), 0444); }, Nothing,
     "read-only (its owner has no write permission)"},
    {"HardLink", [](const fs::path& page) { fs::create_hard_link(page, page.string() + ".2"); },
     Nothing, "it has 2 names (hard links), which one new file cannot keep together"},
    {"Appended", Nothing, Append, changed},
    {"Replaced", Nothing, ReplaceByAnother, changed},
    {"NowALink", Nothing, MoveAndLeaveALink, changed},
    {"FolderNowALink", Nothing,
     [](const fs::path& page) {
         const fs::path folder = page.parent_path();
         fs::rename(folder, folder.string() + ".moved");
         fs::create_directory_symlink(folder.filename().string() + ".moved", folder);
     },
     "a folder on its path is no longer a folder (left as it is; run again)"},
};

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// An empty folder of its own for a case of a table.
fs::path FreshFolder(const std::string& table, const std::string& name) {
    // The process id keeps test processes running at once apart, and the case name keeps the cases
    // of one process apart.
    const fs::path folder =
        fs::temp_directory_path() / ("mirevox-" + table + "-" + std::to_string(::getpid()) + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

class SafeWriteRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(SafeWriteRefuses, AndLeavesThePage) {
    const fs::path folder = FreshFolder("refusal", GetParam().name);
    const fs::path page = folder / "page.html";
    std::ofstream(page) << "old";
    GetParam().beforeReading(page);
    std::string bytes, reason;
    PageRecord asRead;
    ASSERT_TRUE(ReadWholeFile(page.string(), bytes, reason, &asRead));
    GetParam().afterReading(page);
    // Taken after both hooks, so files they made, such as "page.html.moved", count as expected and
    // only what the write leaves behind would differ.
    const std::set<std::string> listing = Listing(folder);
    std::string before;
    ASSERT_TRUE(ReadWholeFile(fs::canonical(page).string(), before, reason));

    EXPECT_FALSE(WriteOne(page, *asRead, "new", reason));
    EXPECT_EQ(reason, GetParam().reason);
    ASSERT_TRUE(ReadWholeFile(fs::canonical(page).string(), bytes, reason));
    EXPECT_EQ(bytes, before);
    EXPECT_EQ(Listing(folder), listing);
    // remove_all does not follow a link. Where the folder has become one, the first call removes
    // the real folder and the second the dangling link; otherwise the second finds nothing. The
    // order matters, as canonical needs the link still in place.
    fs::remove_all(fs::canonical(folder));
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeWriteRefuses, testing::ValuesIn(refusals), CaseName<Refusal>);

// What happens to one page of a batch after it was prepared, before the batch is committed.
struct Change {
    const char* name;
    void (*change)(const fs::path& page);
};

// The last two leave the bytes alone and alter only the mode or the link count. A second name made
// here counts as a change, while one already there at reading has its own reason.
const Change changes[] = {
    {"Appended", Append},
    {"Replaced", ReplaceByAnother},
    {"NowALink", MoveAndLeaveALink},
    {"ModeChanged", [](const fs::path& page) { ::chmod(page.c_str(), 0600); }},
    {"AnotherName", [](const fs::path& page) { fs::create_hard_link(page, page.string() + ".2"); }},
};

class ABatch : public testing::TestWithParam<Change> {};

TEST_P(ABatch, WritesEveryPageButTheOneChangedBeforeTheCommit) {
    const fs::path folder = FreshFolder("batch", GetParam().name);
    const std::vector<std::string> names = {"a.html", "b.html", "c.html"};
    std::vector<PreparedPage> pages(names.size());
    std::string bytes, reason;
    for (std::size_t k = 0; k < names.size(); ++k) {
        std::ofstream(folder / names[k]) << "old " << names[k];
        PageRecord asRead;
        ASSERT_TRUE(ReadWholeFile((folder / names[k]).string(), bytes, reason, &asRead));
        ASSERT_TRUE(Prepare(folder / names[k], *asRead, "new " + names[k], pages[k], reason))
            << reason;
    }
    EXPECT_EQ(Entries(folder), names.size()); // the temporary files have no names yet
    // The middle page, so that one page before it and one after it must still be written.
    const fs::path changedPage = folder / names[1];
    GetParam().change(changedPage);
    std::string changedBytes;
    ASSERT_TRUE(ReadWholeFile(fs::canonical(changedPage).string(), changedBytes, reason));
    // Names starting with ".mirevox-" are left out of what is expected, so such a file still there
    // after the commit fails the last comparison.
    std::set<std::string> expected;
    for (const std::string& name : Listing(folder))
        if (name.rfind(".mirevox-", 0) != 0)
            expected.insert(name);

    // The reasons come in the order of the pages.
    EXPECT_EQ(CommitPages(std::move(pages)), (std::vector<std::string>{"", changed, ""}));
    for (const std::size_t k : {0u, 2u}) {
        ASSERT_TRUE(ReadWholeFile((folder / names[k]).string(), bytes, reason));
        EXPECT_EQ(bytes, "new " + names[k]);
    }
    ASSERT_TRUE(ReadWholeFile(fs::canonical(changedPage).string(), bytes, reason));
    EXPECT_EQ(bytes, changedBytes);
    EXPECT_EQ(Listing(folder), expected);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, ABatch, testing::ValuesIn(changes), CaseName<Change>);

} // namespace
