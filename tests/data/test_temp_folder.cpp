// The program's own temporary folder: made inside $TMPDIR at start-up, removed
// with its contents at shutdown, at exit or before a fatal end, nothing else
// touched; a forked child leaves its parent's.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/threads.h"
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
    // A second start makes a new folder and removes the first one.
    const std::string first = text;
    Touch(fs::path(first) / "left.txt");
    IO_InitTempDirectory();
    EXPECT_NE(TempText(), first);
    EXPECT_TRUE(fs::is_directory(TempText()));
    EXPECT_FALSE(fs::exists(first));
}

// Runs `end` in a forked child that starts first when `start` is set; the child's folder
// (as it wrote it to `told`), "" when it made none.
std::string ChildFolder(const fs::path& told, bool start, void (*end)()) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (start) IO_InitTempDirectory();
        std::ofstream(told) << (start ? TempText() : "");
        end();
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    std::ifstream in(told);
    std::string folder;
    std::getline(in, folder);
    return folder;
}

TEST_F(TempFolderTest, EveryEndOfTheProcessRemovesItsOwnFolderAndNoOther) {
    const struct {
        const char* end;
        bool start;  // the child starts (else it has only the parent's folder)
        void (*body)();
    } cases[] = {
        {"exit", true, [] { std::exit(0); }},
        {"out of memory", true,
         [] {
             OutOfMemory_SetHeadless(true);
             OutOfMemory_Report(1);
         }},
        {"shutdown, then exit", true,
         [] {
             DeleteTempDirectory();
             std::exit(0);
         }},
        {"exit of a child that did not start", false, [] { std::exit(0); }},
        {"out of memory of a child that did not start", false,
         [] {
             OutOfMemory_SetHeadless(true);
             OutOfMemory_Report(1);
         }},
    };
    IO_InitTempDirectory();
    const std::string own = TempText();
    for (const auto& c : cases) {
        const std::string folder = ChildFolder(parent / "told", c.start, c.body);
        if (c.start) {
            EXPECT_EQ(folder.rfind(parent.string() + "/drassel-", 0), 0u) << c.end << ": " << folder;
            EXPECT_NE(folder, own) << c.end;
            EXPECT_FALSE(fs::exists(folder)) << c.end;
        }
        EXPECT_TRUE(fs::is_directory(own)) << c.end << ": the parent's folder was removed";
    }
    // Only the parent's folder is left.
    int left = 0;
    for (const auto& entry : fs::directory_iterator(parent))
        if (entry.path().filename().string().rfind("drassel-", 0) == 0) ++left;
    EXPECT_EQ(left, 1);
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
