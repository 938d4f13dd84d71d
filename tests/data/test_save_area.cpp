// File names resolved inside the save area and the game folder, and whole
// files read at a resolved path.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/core/console.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/runner.h"

namespace test_save_area {

namespace fs = std::filesystem;

namespace {

// Checks how names resolve in two places, the save area and the game folder, and how whole files
// are read, written and refused. Each of the two fixtures builds its own tree under the system's
// temporary folder and removes it afterwards. The first passes ready paths straight to
// LoadSave_ReadWholeFile. The second points the runner's save prefix and game directory at its
// tree, so the LoadSave calls that take a name resolve it there. A refused name shows as an empty
// string, a false result or an errno value, and the tests also look on disk to see that nothing
// was written elsewhere.
class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests in one process
        // share the name, so a tree left behind is removed before the new one is made.
        folder = fs::temp_directory_path() / ("drassel_whole_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
    }
    void TearDown() override { fs::remove_all(folder); }
    // The stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the path is returned.
    fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path folder;
};

TEST_F(WholeFileTest, ReadsEveryByte) {
    // The empty file must still give a block, since null means failure. The carriage return, line
    // feed and zero byte must come through unchanged, and 70000 bytes is more than a 16-bit count
    // can hold.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty.bin", {}},
        {"one.bin", {0x7F}},
        {"text.txt", {'a', '\r', '\n', 0, 'b'}},
        {"big.bin", std::vector<uint8_t>(70000, 0xA5)},
    };
    for (const auto& c : cases) {
        const fs::path path = Write(c.name, c.bytes);
        // No file has a size of -7, so a read that forgets to store the size is noticed, even for
        // the empty file.
        int size = -7;
        uint8_t* block = LoadSave_ReadWholeFile(path.c_str(), &size);
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_EQ(size, static_cast<int>(c.bytes.size())) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(block, block + size), c.bytes) << c.name;
        // The block belongs to the caller, who releases it with MEM_FREE whether or not the size
        // was asked for.
        MEM_FREE(block);
        block = LoadSave_ReadWholeFile(path.c_str(), nullptr);
        EXPECT_NE(block, nullptr) << c.name << ": the size is optional";
        MEM_FREE(block);
    }
}

TEST_F(WholeFileTest, WhatDoesNotOpenGivesNullAndLeavesTheSize) {
    const std::string missing = (folder / "missing.bin").string();
    const std::string sub = (folder / "sub").string();
    // The folder and /dev/null both exist but are not regular files, so being there is not enough
    // for a read.
    const char* cases[] = {nullptr, "", missing.c_str(), sub.c_str(), "/dev/null"};
    for (const char* path : cases) {
        int size = -7;
        EXPECT_EQ(LoadSave_ReadWholeFile(path, &size), nullptr) << (path ? path : "null");
        EXPECT_EQ(size, -7) << (path ? path : "null");
    }
}

class SaveAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("drassel_area_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "save");
        fs::create_directories(root / "game");
        fs::create_directories(root / "elsewhere");
        // The trailing slash is part of the prefix, as expected results are formed by plain
        // joining: save + "a/b.txt".
        save = (root / "save").string() + "/";
        game = (root / "game").string() + "/";
        Runner_SetSavePrePend(save.c_str());
        Runner_SetGameDirectory(game.c_str());
    }
    // Both settings outlive the fixture, so they are cleared before the tree they point into is
    // removed.
    void TearDown() override {
        Runner_SetSavePrePend(nullptr);
        Runner_SetGameDirectory(nullptr);
        fs::remove_all(root);
    }
    // The buffer starts full of 'x', so a call that leaves it untouched cannot pass for one that
    // gave an empty name.
    static std::string SaveName(const char* name, int size = 1024) {
        std::vector<char> out(static_cast<size_t>(size), 'x');
        LoadSave_GetSaveFileName(out.data(), size, name);
        return out.data();
    }
    static std::string ReadName(const char* name, int size = 1024) {
        std::vector<char> out(static_cast<size_t>(size), 'x');
        LoadSave_GetReadFileName(out.data(), size, name);
        return out.data();
    }
    fs::path root;
    std::string save, game;
};

TEST_F(SaveAreaTest, NamesResolveInsideTheirPlace) {
    // Backslashes count as separators, and "." parts and doubled slashes drop out. A ".." part is
    // refused even where the path would stay inside, as in "a/../x.txt". Names that come down to
    // the folder itself are refused too.
    const struct {
        const char* name;
        std::string relative;  // "" when refused
    } cases[] = {
        {"config.ini", "config.ini"},
        {"a/b.txt", "a/b.txt"},
        {"a\\b.txt", "a/b.txt"},
        {"./a//b.txt", "a/b.txt"},
        {"..", ""},
        {"../x.txt", ""},
        {"a/../../x.txt", ""},
        {"a/../x.txt", ""},
        {"..\\x.txt", ""},
        {"/etc/passwd", ""},
        {"\\x.txt", ""},
        {"C:\\x.txt", ""},
        {"c:x.txt", ""},
        {"", ""},
        {".", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveName(c.name), c.relative.empty() ? "" : save + c.relative) << c.name;
        EXPECT_EQ(ReadName(c.name), c.relative.empty() ? "" : game + c.relative) << c.name;
    }
    EXPECT_EQ(SaveName(nullptr), "");
    EXPECT_EQ(ReadName(nullptr), "");
}

TEST_F(SaveAreaTest, FullPathsInsideThePlaceStayThere) {
    // A full path is accepted when it starts with the folder of the place asked for, and comes
    // back unchanged.
    EXPECT_EQ(SaveName((save + "slot.sav").c_str()), save + "slot.sav");
    EXPECT_EQ(ReadName((game + "level.txt").c_str()), game + "level.txt");
    EXPECT_EQ(SaveName((game + "level.txt").c_str()), "") << "the game folder is not written";
    EXPECT_EQ(SaveName((save + "../x").c_str()), "");
    // "saveother" begins with the letters of "save", so comparing without the closing slash would
    // wrongly accept it.
    EXPECT_EQ(SaveName((root / "saveother" / "x").c_str()), "") << "a longer folder name is not inside";
}

TEST_F(SaveAreaTest, LinksOnTheWayAreRefused) {
    fs::create_directory_symlink(root / "elsewhere", root / "save" / "out");
    fs::create_directory_symlink(root / "elsewhere", root / "game" / "out");
    std::ofstream(root / "elsewhere" / "secret.txt") << "s";
    fs::create_symlink(root / "elsewhere" / "secret.txt", root / "save" / "link.txt");
    // "out/new.txt" has no file behind it, so its refusal must come from the linked folder on the
    // way, not from the last part of the name.
    for (const char* name : {"out/secret.txt", "out/new.txt", "link.txt"}) {
        EXPECT_EQ(SaveName(name), "") << name;
        EXPECT_FALSE(LoadSave_SaveFileExists(name)) << name;
        EXPECT_FALSE(LoadSave_WriteFile(name, "x", 1)) << name;
    }
    EXPECT_EQ(ReadName("out/secret.txt"), "");
    EXPECT_FALSE(LoadSave_ReadFileExists("out/secret.txt"));
    // Read after the write attempts: a write that followed a link would have replaced "s" with
    // "x".
    std::ifstream kept(root / "elsewhere" / "secret.txt");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "s") << "the target is untouched";
    EXPECT_FALSE(fs::exists(root / "elsewhere" / "new.txt"));
}

TEST_F(SaveAreaTest, ResultsThatDoNotFitGiveEmpty) {
    const std::string full = save + "abc.txt";
    // The size counts the terminating zero: length plus one just fits, and one less gives an empty
    // result instead of a shortened name.
    EXPECT_EQ(SaveName("abc.txt", static_cast<int>(full.size()) + 1), full);
    EXPECT_EQ(SaveName("abc.txt", static_cast<int>(full.size())), "");
    EXPECT_EQ(ReadName(std::string(3000, 'a').c_str(), 2048), "");
}

TEST_F(SaveAreaTest, WriteExistsAndWholeFile) {
    EXPECT_FALSE(LoadSave_SaveFileExists("deep/er/file.bin"));
    ASSERT_TRUE(LoadSave_WriteFile("deep/er/file.bin", "\x01\x02\x03", 3)) << "folders are made first";
    EXPECT_TRUE(LoadSave_SaveFileExists("deep/er/file.bin"));
    EXPECT_FALSE(LoadSave_ReadFileExists("deep/er/file.bin")) << "reads look in the game folder";
    EXPECT_FALSE(LoadSave_SaveFileExists("deep/er")) << "a folder is not a file";
    // LoadSave_ReadWholeFile takes a finished path, not a save name, so the name is resolved
    // first.
    const std::string path = SaveName("deep/er/file.bin");
    int size = 0;
    uint8_t* block = LoadSave_ReadWholeFile(path.c_str(), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(block, block + size), (std::vector<uint8_t>{1, 2, 3}));
    MEM_FREE(block);
    // Null data is accepted with a length of 0, and the three bytes written earlier are gone.
    ASSERT_TRUE(LoadSave_WriteFile("deep/er/file.bin", nullptr, 0)) << "an empty write truncates";
    EXPECT_EQ(fs::file_size(path), 0u);
    std::ofstream(root / "game" / "level.txt") << "L";
    EXPECT_TRUE(LoadSave_ReadFileExists("level.txt"));
    EXPECT_FALSE(LoadSave_SaveFileExists("level.txt"));
    EXPECT_FALSE(LoadSave_WriteFile("../level.txt", "x", 1));
    EXPECT_FALSE(LoadSave_WriteFile("/tmp/x.txt", "x", 1));
    // This is where "../level.txt" would land if it were followed from the save folder.
    EXPECT_FALSE(fs::exists(root / "level.txt"));
}

// Why a name does not open is the failing call's own cause, with "gone" apart
// from "there but not a file that opens".
TEST_F(SaveAreaTest, OpenErrorNamesWhyAFileDoesNotOpen) {
    std::ofstream(root / "save" / "plain.txt") << "p";
    std::ofstream(root / "save" / "a.txt") << "a";
    fs::create_directories(root / "save" / "folder.dlv");
    // Opening a pipe for reading normally waits for a writer, and there is none here, so the
    // answer must come without such a wait.
    ASSERT_EQ(::mkfifo((root / "save" / "pipe").c_str(), 0600), 0);
    // The target lies inside the save area, so EPERM is for being a link, not for where it leads.
    fs::create_symlink(root / "save" / "plain.txt", root / "save" / "link.txt");
    // 0 stands for a file that opens. "a.txt/x" uses a plain file as a folder, hence ENOTDIR and
    // not ENOENT.
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"plain.txt", 0},      {"gone.txt", ENOENT},        {"nofolder/x.txt", ENOENT}, {"a.txt/x", ENOTDIR},
        {"folder.dlv", EISDIR}, {"pipe", EINVAL},           {"link.txt", EPERM},        {"../x.txt", EPERM},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadSave_SaveFileOpenError(c.name), c.error) << c.name;
}

TEST_F(SaveAreaTest, NoSaveAreaRefusesEveryWrite) {
    // TearDown resets the prefix, so this change does not reach the next test.
    Runner_SetSavePrePend("");
    EXPECT_EQ(SaveName("a.txt"), "");
    EXPECT_FALSE(LoadSave_WriteFile("a.txt", "x", 1));
}

}  // namespace

}  // namespace test_save_area
