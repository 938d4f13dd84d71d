// The file-system built-ins over a temporary save area and game folder.
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "runtime/data/fs_functions.h"
#include "runtime/data/load_save.h"
#include "runtime/run/command_line.h"
#include "test_file_fixture.h"

namespace test_fs_functions {

namespace fs = std::filesystem;

namespace {

// The built-ins for searching and for the old text files take no handle, so an open search and an
// open text file are state shared by the whole process. TearDown closes both before the base class
// finishes, so a test that stops halfway leaves nothing open for the next one.
class FsBuiltinsTest : public FileAreaTest {
protected:
    void TearDown() override {
        CallBuiltin(F_FileFindClose, {});
        LegacyFile_Close();
        FileAreaTest::TearDown();
    }
    // Runs a whole search: the first name comes from the find-first call, later ones from
    // find-next, and an empty name ends the loop. A mask that matches nothing therefore gives an
    // empty list. The names are sorted so that callers can compare them with a fixed list,
    // whatever order the search used.
    static std::vector<std::string> FindAll(const char* mask, int attributes) {
        std::vector<std::string> names;
        std::string name = CallBuiltin(F_FileFindFirst, {mask, attributes}).text;
        while (!name.empty()) {
            names.push_back(name);
            name = CallBuiltin(F_FileFindNext, {}).text;
        }
        CallBuiltin(F_FileFindClose, {});
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FsBuiltinsTest, ExistsDeleteRenameOnlyInTheSaveArea) {
    Put(game + "shipped.txt", "G");
    Put(save + "mine.txt", "S");
    EXPECT_EQ(CallBuiltin(F_FileExists, {"shipped.txt"}).number, 1);
    EXPECT_EQ(CallBuiltin(F_FileExists, {"mine.txt"}).number, 1);
    EXPECT_EQ(CallBuiltin(F_FileExists, {"none.txt"}).number, 0);
    // This name would lead back to the file found two lines above, yet it answers 0, because a
    // name that climbs out of its area is refused even when it returns.
    EXPECT_EQ(CallBuiltin(F_FileExists, {"../save/mine.txt"}).number, 0);
    // A file that exists only in the game folder gives undefined rather than 0, and the rename
    // below does the same. Both built-ins keep the number 0 or 1 for an attempt made in the save
    // area.
    EXPECT_TRUE(CallBuiltin(F_FileDelete, {"shipped.txt"}).undefined) << "the preset stays";
    EXPECT_TRUE(fs::exists(game + "shipped.txt"));
    EXPECT_TRUE(CallBuiltin(F_FileRename, {"shipped.txt", "x.txt"}).undefined);
    // Rename does not create the missing folders. The failed call must also leave mine.txt where
    // it was, since the next line renames it.
    EXPECT_EQ(CallBuiltin(F_FileRename, {"mine.txt", "sub/none/x.txt"}).number, 0) << "no folder there";
    EXPECT_EQ(CallBuiltin(F_FileRename, {"mine.txt", "x.txt"}).number, 1);
    EXPECT_EQ(Get(save + "x.txt"), "S");
    EXPECT_EQ(CallBuiltin(F_FileRename, {"x.txt", "../x.txt"}).number, 0);
    EXPECT_EQ(CallBuiltin(F_FileDelete, {"x.txt"}).number, 1);
    EXPECT_FALSE(fs::exists(save + "x.txt"));
}

TEST_F(FsBuiltinsTest, CopyReadsEitherPlaceAndWritesTheSaveArea) {
    // The text is long enough that a copy stopping after a short first block would show up in the
    // comparison.
    Put(game + "level.txt", std::string(10000, 'L'));
    // Copy answers 0 for success and -1 for failure, unlike rename and delete, where 1 is success.
    // It also creates the folder copies on its own, which rename does not do.
    EXPECT_EQ(CallBuiltin(F_FileCopy, {"level.txt", "copies/level.txt"}).number, 0);
    EXPECT_EQ(Get(save + "copies/level.txt"), std::string(10000, 'L'));
    // From here on both places hold a level.txt with different contents, so the copied text tells
    // which one was read.
    Put(save + "level.txt", "saved");
    EXPECT_EQ(CallBuiltin(F_FileCopy, {"level.txt", "b.txt"}).number, 0);
    EXPECT_EQ(Get(save + "b.txt"), "saved") << "the save area first";
    EXPECT_EQ(CallBuiltin(F_FileCopy, {"none.txt", "c.txt"}).number, -1);
    EXPECT_EQ(CallBuiltin(F_FileCopy, {"level.txt", "../c.txt"}).number, -1);
    EXPECT_FALSE(fs::exists(root / "c.txt"));
    // A copy onto the same file under another spelling leaves it whole.
    Put(save + "sub/same.txt", "whole");
    // Both spellings name one file. Comparing the two names as text would miss that, and opening
    // the target for writing would then empty the source before it is read. Such a copy still
    // counts as done and answers 0.
    EXPECT_EQ(CallBuiltin(F_FileCopy, {"sub//same.txt", "sub/same.txt"}).number, 0);
    EXPECT_EQ(CallBuiltin(F_FileCopy, {"sub/same.txt", "sub/./same.txt"}).number, 0);
    EXPECT_EQ(Get(save + "sub/same.txt"), "whole");
}

TEST_F(FsBuiltinsTest, Folders) {
    fs::create_directories(game + "shipped_dir");
    EXPECT_EQ(CallBuiltin(F_DirectoryExists, {"shipped_dir"}).number, 1);
    // One call creates all three levels, although a and a/b do not exist yet.
    EXPECT_EQ(CallBuiltin(F_DirectoryCreate, {"a/b/c"}).number, 1);
    EXPECT_TRUE(fs::is_directory(save + "a/b/c"));
    EXPECT_EQ(CallBuiltin(F_DirectoryExists, {"a/b"}).number, 1);
    EXPECT_EQ(CallBuiltin(F_DirectoryCreate, {"../out"}).number, 0);
    Put(save + "a/b/c/f.txt", "x");
    // Destroying a folder takes its contents along, here two nested folders and a file.
    CallBuiltin(F_DirectoryDestroy, {"a"});
    EXPECT_FALSE(fs::exists(save + "a"));
    CallBuiltin(F_DirectoryDestroy, {"shipped_dir"});
    EXPECT_TRUE(fs::exists(game + "shipped_dir")) << "only the save area changes";
    // The empty name and the dot both stand for the save area itself. Destroying either must do
    // nothing, or one call would wipe every save.
    CallBuiltin(F_DirectoryDestroy, {""});
    CallBuiltin(F_DirectoryDestroy, {"."});
    EXPECT_TRUE(fs::exists(save));
}

TEST_F(FsBuiltinsTest, SearchByMaskAndAttributes) {
    Put(save + "a.sav", "1");
    Put(save + "b.sav", "2");
    // The same name in both places must be listed once, not twice.
    Put(game + "b.sav", "3");
    // The upper-case extension checks that masks match without regard to case, while the listed
    // name keeps its own spelling.
    Put(game + "c.SAV", "4");
    Put(save + "ro.sav", "5");
    ::chmod((save + "ro.sav").c_str(), 0444);
    Put(save + "other.txt", "6");
    // The folder's name fits the mask *.sav, so only the attributes decide whether it is listed.
    fs::create_directories(save + "dir.sav");
    // With attributes 0 the search lists files, read-only ones included. The value 16 adds
    // folders, so dir.sav appears, and the value 1 keeps only read-only files, which leaves
    // ro.sav. A mask that climbs out of the area finds nothing even when folders are asked for.
    const struct {
        const char* mask;
        int attributes;
        std::vector<std::string> names;
    } cases[] = {
        {"*.sav", 0, {"a.sav", "b.sav", "c.SAV", "ro.sav"}},
        {"*.sav", 16, {"a.sav", "b.sav", "c.SAV", "dir.sav", "ro.sav"}},
        {"*.sav", 1, {"ro.sav"}},
        {"?.sav", 0, {"a.sav", "b.sav", "c.SAV"}},
        {"*.*", 0, {"a.sav", "b.sav", "c.SAV", "other.txt", "ro.sav"}},
        {"a.sav", 0, {"a.sav"}},
        {"none*", 0, {}},
        {"../*", 16, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FindAll(c.mask, c.attributes), c.names) << c.mask << " " << c.attributes;
    EXPECT_EQ(CallBuiltin(F_FileFindNext, {}).text, "") << "closed";
    // A read-only file gives 1 and a writable one gives 0. A missing file gives 0 as well, so this
    // result cannot be used to test whether a file exists.
    EXPECT_EQ(CallBuiltin(F_FileAttributes, {"ro.sav", 0}).number, 1);
    EXPECT_EQ(CallBuiltin(F_FileAttributes, {"a.sav", 0}).number, 0);
    EXPECT_EQ(CallBuiltin(F_FileAttributes, {"none", 0}).number, 0);
}

TEST_F(FsBuiltinsTest, FileNameParts) {
    Put(save + "here.txt", "x");
    const struct {
        BuiltinFunction fn;
        const char* path;
        std::string expected;
    } cases[] = {
        {F_FilenameName, "a\\b\\c.txt", "c.txt"},
        {F_FilenameExt, "a\\b\\c.txt", ".txt"},
        {F_FilenameDrive, "C:\\x", "C:"},
        {F_FilenamePath, "a\\b\\c.txt", "a\\b/"},
        {F_FilenameDir, "a\\b\\c.txt", "a\\b"},
        {F_FilenamePath, "nowhere.txt", ""},
        {F_FilenameDir, "nowhere.txt", ""},
        {F_FilenameDir, "ab\\\\c", "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(CallBuiltin(c.fn, {c.path}).text, c.expected) << c.path;
}

TEST_F(FsBuiltinsTest, PathOfABareNameInTheSaveArea) {
    Put(save + "here.txt", "x");
    // The save path ends in a separator, as the joined names above show. It is dropped here
    // because the directory form has none and the path form adds its own.
    std::string folder = save;
    folder.pop_back();
    EXPECT_EQ(CallBuiltin(F_FilenamePath, {"here.txt"}).text, folder + "/");
    EXPECT_EQ(CallBuiltin(F_FilenameDir, {"here.txt"}).text, folder);
}

TEST(FsNames, ChangeExtension) {
    // The new text replaces everything from the last dot on, and no dot is added in that case, so
    // a.txt with png becomes apng. Only a name without a dot gets one, so a with png becomes
    // a.png. The last dot may sit in a folder name: in d.x/f it is the one after d, so the file
    // part is cut too and d.y remains.
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"a.txt", "png", "apng"}, {"a", "png", "a.png"}, {"a", ".png", "a.png"},
        {"a.txt", ".png", "a.png"}, {"a", "", "a"}, {"d.x/f", ".y", "d.y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallBuiltin(F_FilenameChangeExt, {c.path, c.extension}).text, c.expected) << c.path;
}

TEST_F(FsBuiltinsTest, LegacyTextFileWritesCrLfAndReadsLines) {
    CallBuiltin(F_FileOpenWrite, {"old.txt"});
    CallBuiltin(F_FileWriteString, {"ab\ncd"});
    CallBuiltin(F_FileWriteln, {});
    CallBuiltin(F_FileWriteReal, {3.5});
    CallBuiltin(F_FileClose, {});
    // Each line feed inside a written string becomes a carriage return and line feed, just as the
    // line-end call writes. A real takes ten characters with four decimals, so 3.5 gets four
    // leading spaces.
    EXPECT_EQ(Get(save + "old.txt"), "ab\r\ncd\r\n    3.5000");
    CallBuiltin(F_FileOpenAppend, {"old.txt"});
    CallBuiltin(F_FileWriteln, {});
    CallBuiltin(F_FileWriteString, {"7 rest"});
    CallBuiltin(F_FileClose, {});
    CallBuiltin(F_FileOpenRead, {"old.txt"});
    // The next read returns the whole second line, so after this call the break behind ab is
    // already passed. Read-line includes the break in its answer, as a single line feed.
    EXPECT_EQ(CallBuiltin(F_FileReadString, {}).text, "ab");
    EXPECT_EQ(CallBuiltin(F_FileReadln, {}).text, "cd\n");
    // Reading a number skips the spaces before it. The second read also passes the line break,
    // takes 7 and stops, so " rest" is left for the read-line below.
    EXPECT_EQ(CallBuiltin(F_FileReadReal, {}).number, 3.5);
    EXPECT_EQ(CallBuiltin(F_FileReadReal, {}).number, 7);
    EXPECT_EQ(CallBuiltin(F_FileEof, {}).number, 0);
    EXPECT_EQ(CallBuiltin(F_FileReadln, {}).text, " rest");
    EXPECT_EQ(CallBuiltin(F_FileEof, {}).number, 1);
    // The error state is cleared before each provoked error, so that the message found belongs to
    // that call. The file is still open for reading here, which is not enough for a write.
    Error_ResetState();
    CallBuiltin(F_FileWriteString, {"x"});
    EXPECT_NE(LastError().find("File not opened for writing."), std::string::npos);
    CallBuiltin(F_FileClose, {});
    Error_ResetState();
    CallBuiltin(F_FileReadString, {});
    EXPECT_NE(LastError().find("File not opened for reading."), std::string::npos);
    Error_ResetState();
    CallBuiltin(F_FileEof, {});
    EXPECT_NE(LastError().find("File is not opened for reading."), std::string::npos);
    Error_ResetState();
    CallBuiltin(F_FileOpenWrite, {""});
    EXPECT_NE(LastError().find("Error opening file for writing."), std::string::npos);
    // Neither the refused open nor the write that follows it may create a file outside the save
    // area.
    CallBuiltin(F_FileOpenWrite, {"../escape.txt"});
    CallBuiltin(F_FileWriteString, {"x"});
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
}

TEST(FsCommandLine, ParametersAndEnvironment) {
    // The argument list belongs to the process, so it is emptied before the test fills it and
    // again afterwards.
    ProgramArguments_Clear();
    char token[COMMAND_LINE_TOKEN_SIZE];
    // Each call copies one token and returns the rest of the line, until only the terminator is
    // left. The quotes keep two words together, so the line gives three tokens at indexes 0 to 2,
    // the program name included. Index 3 and index -1 lie outside and give an empty text.
    const char* rest = "prog -x \"two words\"";
    while (*rest != '\0') rest = CommandLine_NextToken(rest, token);
    ASSERT_EQ(CallBuiltin(F_ParameterCount, {}).number, 3);
    EXPECT_EQ(CallBuiltin(F_ParameterString, {2}).text, "two words");
    EXPECT_EQ(CallBuiltin(F_ParameterString, {3}).text, "");
    EXPECT_EQ(CallBuiltin(F_ParameterString, {-1}).text, "");
    ProgramArguments_Clear();
    ::setenv("DRASSEL_FS_VAR", "value", 1);
    EXPECT_EQ(CallBuiltin(F_EnvironmentGetVariable, {"DRASSEL_FS_VAR"}).text, "value");
    ::unsetenv("DRASSEL_FS_VAR");
    EXPECT_EQ(CallBuiltin(F_EnvironmentGetVariable, {"DRASSEL_FS_VAR"}).text, "");
}

}  // namespace

}  // namespace test_fs_functions
