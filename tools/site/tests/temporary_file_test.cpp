#include "site/files/temporary_file.h"
#include "site/files/temporary_names.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Threads each holding a temporary file when the program is ended by a signal: the handler,
// whichever thread it runs on, removes them all and the program ends by that signal.
TEST(TemporaryFile, AnEndingSignalRemovesTheTemporariesOfEveryThread) {
    const fs::path folder =
        fs::temp_directory_path() / ("mirevox-temporaries-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        constexpr int threads = 5;
        std::mutex mutex;
        std::condition_variable made;
        int count = 0;
        std::vector<std::thread> holders;
        for (int i = 0; i < threads; ++i)
            holders.emplace_back([&] {
                TemporaryFile file(TemporaryFolder{dir, {}});
                std::unique_lock<std::mutex> lock(mutex);
                count += file.Native() >= 0 ? 1 : 0;
                made.notify_all();
                made.wait(lock, [] { return false; }); // held until the signal ends us
            });
        {
            std::unique_lock<std::mutex> lock(mutex);
            made.wait(lock, [&] { return count == threads; });
        }
        std::raise(SIGTERM);
        ::_exit(3); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}

// Only a file named exactly as a run names its temporary files is taken for one.
TEST(TemporaryFile, IsNamedAsNoPageIs) {
    for (const char* name : {".mirevox-Ab3dE9", ".mirevox-000000", ".mirevox-zzzzzz"})
        EXPECT_TRUE(IsTemporaryName(name)) << name;
    for (const char* name :
         {".mirevox-Ab3dE", ".mirevox-Ab3dE9x", ".mirevox-Ab3d-9", ".mirevox-Ab3dE9.html",
          "mirevox-Ab3dE9", ".Mirevox-Ab3dE9", "x.mirevox-Ab3dE9", ".mirevox-Ab3dé"})
        EXPECT_FALSE(IsTemporaryName(name)) << name;
}

// A new file takes its name only when no file has it, and nothing else is ever named in the
// folder: neither while it is written nor after it was refused.
TEST(TemporaryFile, PutAsNewReplacesNothingAndLeavesNothingElse) {
    const fs::path folder =
        fs::temp_directory_path() / ("mirevox-new-file-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    {
        TemporaryFile file(TemporaryFolder{dir, {}});
        ASSERT_GE(file.Native(), 0);
        ASSERT_EQ(::write(static_cast<int>(file.Native()), "new", 3), 3);
        EXPECT_TRUE(fs::is_empty(folder)); // unnamed while it is written
        EXPECT_TRUE(file.PutAsNew("script.js"));
    }
    {
        TemporaryFile file(TemporaryFolder{dir, {}});
        ASSERT_EQ(::write(static_cast<int>(file.Native()), "other", 5), 5);
        errno = 0;
        EXPECT_FALSE(file.PutAsNew("script.js"));
        EXPECT_EQ(errno, EEXIST);
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"script.js"});
    std::string content(16, '\0');
    const int fd = ::open((folder / "script.js").c_str(), O_RDONLY);
    content.resize(static_cast<std::size_t>(::read(fd, content.data(), content.size())));
    ::close(fd);
    EXPECT_EQ(content, "new");
    ::close(dir);
    fs::remove_all(folder);
}
