// The program's own temporary folder: made inside $TMPDIR at start-up, removed
// with its contents at shutdown, nothing else touched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/core/memory_manager.h"
#include "runtime/data/temp_folder.h"

namespace test_temp_folder {

namespace fs = std::filesystem;

namespace {

std::string TempText() {
    char* text = IO_GetTempDirectory();
    std::string result = text != nullptr ? text : "<null>";
    MEM_FREE(text);
    return result;
}

void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = fs::temp_directory_path() / ("drassel_temp_" + std::to_string(::getpid()));
        fs::remove_all(parent);
        fs::create_directories(parent);
        const char* old = std::getenv("TMPDIR");
        hadTmp = old != nullptr;
        if (hadTmp) savedTmp = old;
        ::setenv("TMPDIR", parent.c_str(), 1);
    }
    void TearDown() override {
        DeleteTempDirectory();
        if (hadTmp) ::setenv("TMPDIR", savedTmp.c_str(), 1); else ::unsetenv("TMPDIR");
        fs::permissions(parent, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(parent);
    }
    fs::path parent;
    bool hadTmp = false;
    std::string savedTmp;
};

TEST_F(TempFolderTest, EmptyBeforeStartUp) { EXPECT_EQ(TempText(), ""); }

TEST_F(TempFolderTest, OwnFolderInsideTheEnvironmentFolder) {
    IO_InitTempDirectory();
    const std::string text = TempText();
    ASSERT_EQ(text.rfind(parent.string() + "/drassel-", 0), 0u) << text;
    EXPECT_EQ(text.back(), '/');
    EXPECT_TRUE(fs::is_directory(text));
    // Each start makes a new folder.
    const std::string first = text;
    IO_InitTempDirectory();
    EXPECT_NE(TempText(), first);
    fs::remove_all(first);
}

TEST_F(TempFolderTest, ShutdownRemovesOnlyTheOwnFolder) {
    Touch(parent / "outside.txt");
    IO_InitTempDirectory();
    const fs::path own = TempText();
    Touch(own / "a.txt");
    fs::create_directories(own / "sub" / "deeper");
    Touch(own / "sub" / "deeper" / "b.txt");
    Touch(own / "locked.txt");
    fs::permissions(own / "locked.txt", fs::perms::owner_read, fs::perm_options::replace);
    // A link inside points out of the folder: the link goes, its target stays.
    fs::create_directory_symlink(parent, own / "link");
    DeleteTempDirectory();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(fs::is_directory(parent));
    EXPECT_TRUE(fs::is_regular_file(parent / "outside.txt"));
    EXPECT_EQ(TempText(), "");
}

TEST_F(TempFolderTest, FallbackFolderIsNeverRemoved) {
    // The environment folder cannot take a new folder: it is used as it is.
    Touch(parent / "keep.txt");
    fs::permissions(parent, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    if (::access(parent.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights over every folder";
    IO_InitTempDirectory();
    EXPECT_EQ(TempText(), parent.string() + "/");
    DeleteTempDirectory();
    EXPECT_TRUE(fs::is_regular_file(parent / "keep.txt"));
}

TEST_F(TempFolderTest, OnlyAbsoluteEnvironmentFoldersCount) {
    ::setenv("TMPDIR", "relative/dir", 1);
    const char* tmp = std::getenv("TMP");
    const char* temp = std::getenv("TEMP");
    if (tmp != nullptr || temp != nullptr) GTEST_SKIP() << "TMP or TEMP set";
    IO_InitTempDirectory();
    const std::string text = TempText();
    EXPECT_EQ(text.rfind("/tmp/drassel-", 0), 0u) << text;
}

}  // namespace

}  // namespace test_temp_folder
