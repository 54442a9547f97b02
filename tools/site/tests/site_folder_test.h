// A fresh folder for each test of the site's files: a site with a subfolder, and a folder
// beside it for what links lead out to.
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

class SiteFolder : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("mirevox-" + std::string(test->test_suite_name()) + "-" +
                std::to_string(::getpid()) + "-" + test->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "site" / "sub");
        std::filesystem::create_directories(root / "elsewhere");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path root;
};
