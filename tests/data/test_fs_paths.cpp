// Path lists, whole files by name, folders and the parts of a path.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "runtime/core/memory_manager.h"
#include "runtime/data/load_save.h"
#include "test_file_fixture.h"

namespace test_fs_paths {

namespace fs = std::filesystem;

namespace {

// Takes ownership of a text allocated by the runtime: copies it, frees it and returns the copy, so
// a comparison leaks nothing. A null pointer becomes "(null)", which fails a comparison with a
// readable message and cannot be mistaken for an empty text.
std::string Take(char* text) {
    std::string out = text != nullptr ? text : "(null)";
    MEM_FREE(text);
    return out;
}

// Both path lists are globals. They are emptied after each test, since a path left in them would
// let a later test reach places it expects to be refused.
class PathListTest : public FileAreaTest {
protected:
    void TearDown() override {
        PathList_Clear(ReadPathList);
        PathList_Clear(SavePathList);
        FileAreaTest::TearDown();
    }
    // Returns the path that a save under this name would use. A refused name shows as an empty
    // string, and ReadName works the same way for reads.
    static std::string SaveName(const std::string& name) {
        char out[1024];
        LoadSave_GetSaveFileName(out, sizeof(out), name.c_str());
        return out;
    }
    static std::string ReadName(const std::string& name) {
        char out[1024];
        LoadSave_GetReadFileName(out, sizeof(out), name.c_str());
        return out;
    }
};

TEST_F(PathListTest, PickedPathsOpenExactlyThemselves) {
    // The folder elsewhere is never created. The checks are about which names are let through, and
    // need no file on disk.
    const std::string picked = (root / "elsewhere" / "Pick.txt").string();
    const std::string other = (root / "elsewhere" / "other.txt").string();
    // Without an entry in the lists, an absolute path outside both areas is refused. This is the
    // baseline for the checks after the two additions.
    EXPECT_EQ(SaveName(picked), "");
    EXPECT_EQ(ReadName(picked), "");
    // The last argument chooses the kind of entry: 0 allows this one path, while 1 allows what
    // lies below a folder.
    PathList_Add(SavePathList, picked.c_str(), 0);
    PathList_Add(ReadPathList, picked.c_str(), 0);
    EXPECT_EQ(SaveName(picked), picked);
    EXPECT_EQ(ReadName(picked), picked);
    // The result keeps the caller's spelling, pick.TXT, and does not switch to the spelling stored
    // in the list.
    EXPECT_EQ(SaveName((root / "elsewhere" / "pick.TXT").string()), (root / "elsewhere" / "pick.TXT").string())
        << "letters compared without case";
    EXPECT_EQ(SaveName(other), "");
    EXPECT_EQ(SaveName((root / "elsewhere" / "x" / ".." / "Pick.txt").string()), picked) << "dots folded";
    EXPECT_FALSE(MatchesPathList(SavePathList, picked.c_str())) << "exact nodes are not prefixes";
    // The two lookups differ for an exact entry: the one above passes over it, this one accepts
    // it. A null list simply matches nothing.
    EXPECT_TRUE(MatchesPathPrefixList(SavePathList, picked.c_str()));
    EXPECT_FALSE(MatchesPathPrefixList(nullptr, picked.c_str()));
}

TEST_F(PathListTest, PrefixFoldersOpenWhatLiesBelowThem) {
    const fs::path item = root / "workshop" / "item";
    fs::create_directories(item);
    // The name itemX begins with the letters of item but lies beside it, so a plain comparison of
    // leading text would wrongly let it through.
    fs::create_directories(root / "workshop" / "itemX");
    // The link sits inside the allowed folder but points out of it, to the game folder.
    fs::create_directory_symlink(root / "game", item / "link");
    PathList_Add(SavePathList, item.c_str(), 1);
    // A path must be below the folder after its dots are folded and its links followed.
    // item/../other.txt folds to workshop/other.txt, which is outside, and item/link/x.txt ends up
    // in the game folder, so both are refused. Files that do not exist yet, and missing
    // subfolders, are no obstacle.
    const struct {
        fs::path path;
        bool allowed;
    } cases[] = {
        {item / "a.txt", true},
        {item / "sub" / "b.txt", true},
        {root / "workshop" / "itemX" / "a.txt", false},
        {item / ".." / "other.txt", false},
        {item / "link" / "x.txt", false},
    };
    for (const auto& c : cases) {
        const std::string name = c.path.string();
        // An allowed name comes back with its dots folded, and a refused one comes back empty.
        const std::string expected = c.allowed ? fs::path(name).lexically_normal().string() : "";
        EXPECT_EQ(SaveName(name), expected) << name;
    }
    EXPECT_TRUE(MatchesPathList(SavePathList, (item / "a.txt").c_str()));
    // The allowance also holds for real writes and existence checks, not only for the name lookup.
    // The assertion stops the test here if the write fails, as the next lines need the file.
    ASSERT_TRUE(LoadSave_WriteFile((item / "w.bin").c_str(), "ab", 2));
    EXPECT_EQ(Get((item / "w.bin").string()), "ab");
    EXPECT_TRUE(LoadSave_SaveFileExists((item / "w.bin").c_str()));
}

TEST_F(PathListTest, WholeFilesByNameAndDeletion) {
    Put(game + "shipped.txt", "G");
    Put(save + "mine.txt", "S");
    // The value -1 is no possible length, so it shows whether a call has stored a size.
    int size = -1;
    uint8_t* block = LoadSave_ReadFile("shipped.txt", &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(block[0], 'G');
    // The caller owns the returned block and releases it with the runtime's own free.
    MEM_FREE(block);
    block = LoadSave_ReadSaveFile("mine.txt", &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 'S');
    MEM_FREE(block);
    // Three failing reads follow: a save file sought in the game folder, a game file sought in the
    // save area, and a name that climbs out. Each returns null, and size still holds -1 after
    // them, so a failed read does not touch it.
    size = -1;
    EXPECT_EQ(LoadSave_ReadFile("mine.txt", &size), nullptr) << "reads look in the game folder";
    EXPECT_EQ(LoadSave_ReadSaveFile("shipped.txt", &size), nullptr);
    EXPECT_EQ(LoadSave_ReadFile("../x", &size), nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_TRUE(LoadSave_CanOpen((save + "mine.txt").c_str()));
    // On Linux a plain open for reading succeeds on a folder, so a check that relies on that alone
    // would answer true here.
    EXPECT_FALSE(LoadSave_CanOpen(save.c_str()));
    EXPECT_FALSE(LoadSave_CanOpen(nullptr));
    EXPECT_FALSE(LoadSave_DeleteFile("shipped.txt"));
    EXPECT_TRUE(fs::exists(game + "shipped.txt"));
    EXPECT_TRUE(LoadSave_DeleteFile("mine.txt"));
    EXPECT_FALSE(fs::exists(save + "mine.txt"));
    // The file is already gone, so deleting it a second time reports failure.
    EXPECT_FALSE(LoadSave_DeleteFile("mine.txt"));
    // The result is an ordinary stdio stream, and the caller closes it.
    std::FILE* f = LoadSave_fopen((save + "raw.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(save + "raw.txt"));
}

TEST(PathParts, Table) {
    // The directory is what precedes the last slash or backslash, and the name is what follows it.
    // The extension runs from the last dot to the end of the whole path, separators included, so
    // dir.d/file gives .d/file. The drive keeps its colon, but a colon does not separate: c:y has
    // the drive c: and still the full name c:y.
    const struct {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
        const char* drive;
    } cases[] = {
        {"a\\b\\c.txt", "a\\b", "c.txt", ".txt", ""},
        {"a/b/c", "a/b", "c", "", ""},
        {"dir.d/file", "dir.d", "file", ".d/file", ""},
        {"\\only", "", "only", "", ""},
        {"/only", "", "only", "", ""},
        {"plain", "", "plain", "", ""},
        {"C:\\x\\y.z", "C:\\x", "y.z", ".z", "C:"},
        {"c:y", "", "c:y", "", "c:"},
        {"", "", "", "", ""},
        {"a.b.c", "", "a.b.c", ".c", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Take(GetDirectoryPart(c.path)), c.directory) << c.path;
        EXPECT_EQ(Take(GetFileNamePart(c.path)), c.name) << c.path;
        EXPECT_EQ(Take(GetFileExtension(c.path)), c.extension) << c.path;
        EXPECT_EQ(Take(GetDrivePart(c.path)), c.drive) << c.path;
    }
    // At most one separator goes, of either kind, so ab followed by two backslashes keeps one. A
    // text that is only a backslash stays, as cutting it would turn a root into an empty path.
    const struct {
        const char* in;
        const char* out;
    } strips[] = {{"ab\\", "ab"}, {"ab/", "ab"}, {"\\", "\\"}, {"ab\\\\", "ab\\"}, {"ab", "ab"}, {"", ""}};
    for (const auto& s : strips) {
        // The function edits its argument in place, so it needs a writable copy. The string object
        // does not learn its new length, which is why the result is compared through c_str up to
        // the new terminator.
        std::string text = s.in;
        StripTrailingBackslash(text.data());
        EXPECT_STREQ(text.c_str(), s.out) << s.in;
    }
}

TEST(Environment, ValuesAndUnset) {
    ::setenv("DRASSEL_TEST_VAR", "v\xC3\xA9", 1);
    // The two bytes C3 A9 are one character in UTF-8 and must come back unchanged.
    EXPECT_EQ(Take(GetEnvUTF8("DRASSEL_TEST_VAR")), "v\xC3\xA9");
    ::unsetenv("DRASSEL_TEST_VAR");
    // An unset variable gives null rather than an empty text, so callers can tell unset from
    // empty.
    EXPECT_EQ(GetEnvUTF8("DRASSEL_TEST_VAR"), nullptr);
    EXPECT_EQ(GetEnvUTF8(nullptr), nullptr);
    EXPECT_EQ(Take(GetCurrentDirectoryUTF8()), fs::current_path().string());
}

TEST_F(FileAreaTest, FolderCreationAndTests) {
    std::string deep = save + "a/b/c/";
    EXPECT_TRUE(CreateDirectoryRecursive(deep.data()));
    EXPECT_TRUE(Directory_Exists((save + "a/b/c").c_str()));
    // The call writes a terminator over the trailing separator in the caller's text. Comparing
    // deep directly would still see its old length, so a new string is built from the shortened
    // text.
    EXPECT_EQ(std::string(deep.c_str()), save + "a/b/c") << "one trailing separator cut";
    EXPECT_TRUE(CreateDirectoryRecursive(deep.data())) << "an existing folder";
    std::string tiny = "ab";
    EXPECT_TRUE(CreateDirectoryRecursive(tiny.data())) << "short texts count as existing";
    EXPECT_FALSE(CreateDirectoryRecursive(nullptr));
    std::string empty;
    EXPECT_FALSE(CreateDirectoryRecursive(empty.data()));
    Put(save + "file", "x");
    // A plain file stands where a parent folder would be needed, so nothing can be created below
    // it.
    std::string underFile = save + "file/sub";
    EXPECT_FALSE(CreateDirectoryRecursive(underFile.data()));
    // Only the folders before the last separator are created; r.txt itself is left to the caller.
    CreateDirectoryForFile((save + "p/q/r.txt").c_str());
    EXPECT_TRUE(Directory_Exists((save + "p/q").c_str()));
    EXPECT_FALSE(fs::exists(save + "p/q/r.txt"));
    EXPECT_TRUE(File_Exists((save + "file").c_str()));
    EXPECT_FALSE(File_Exists((save + "p").c_str()));
    EXPECT_FALSE(File_Exists("/dev/null")) << "a device is not a file";
    EXPECT_FALSE(Directory_Exists((save + "file").c_str()));
    // Unlike the recursive creation above, which accepts an existing folder, this single-level
    // call reports it as a failure.
    EXPECT_FALSE(CreateDirectoryUTF8((save + "p").c_str())) << "already there";
}

TEST_F(FileAreaTest, TreeRemovalTakesReadOnlyFilesAndLeavesLinkTargets) {
    const fs::path tree = root / "save" / "tree";
    Put((tree / "a" / "b" / "f.txt").string(), "x");
    Put((tree / "ro.txt").string(), "r");
    ::chmod((tree / "ro.txt").c_str(), 0444);
    Put((root / "game" / "keep.txt").string(), "k");
    // Were the removal to walk through this link, it would delete keep.txt in the game folder.
    fs::create_directory_symlink(root / "game", tree / "link");
    EXPECT_TRUE(DeleteDirectoryTree(tree.c_str()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(Get(game + "keep.txt"), "k") << "a link is removed, not followed";
    EXPECT_FALSE(DeleteDirectoryTree(tree.c_str())) << "nothing to list";
    // Here the path to remove is itself a link. The call refuses it and leaves the folder behind
    // it alone.
    fs::create_directory_symlink(root / "game", root / "save" / "dirlink");
    EXPECT_FALSE(DeleteDirectoryTree((root / "save" / "dirlink").c_str())) << "a link is no folder";
    EXPECT_TRUE(fs::exists(game + "keep.txt"));
    // There is nothing to assert: the call only has to return normally for a folder that does not
    // exist.
    IO_DirectoryDestroy((root / "save" / "none").c_str());
}

}  // namespace

}  // namespace test_fs_paths
