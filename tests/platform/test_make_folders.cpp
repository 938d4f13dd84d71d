// Folders made one at a time, each synced into its parent: what is made, what
// was there, what a link or a file in the way refuses, and the errno a failed
// replacement keeps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/file_size_limit.h"
#include "platform/file_replace.h"
#include "platform/folders.h"

namespace test_make_folders {

namespace {

namespace fs = std::filesystem;

// Every test starts from the same small tree and gets a fresh one of its own: "there" holding the
// folder "inside", the empty folder "outside", a regular file, and "link", which points at
// "outside". Anything made through the link therefore turns up in "outside", and that is where the
// tests look for it.
class MakeFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Platform_MakeUniqueFolder(fs::temp_directory_path().string(), "make_folders_");
        // An empty name means no folder was made; going on would build paths such as "/there" at
        // the top of the disk.
        ASSERT_FALSE(root.empty());
        fs::create_directories(root + "/there/inside");
        fs::create_directories(root + "/outside");
        std::ofstream(root + "/file") << "a file";
        fs::create_directory_symlink(root + "/outside", root + "/link");
    }
    // remove_all takes away the link itself and does not walk through it.
    void TearDown() override { fs::remove_all(root); }
    std::string root;
};

// Results are compared as text so that a failed check prints words instead of a bare enum value.
const char* Shown(FolderMakeResult r) {
    switch (r) {
    case FolderMakeResult::kNotMade: return "not made";
    case FolderMakeResult::kMade: return "made";
    case FolderMakeResult::kMadeUnsynced: return "made, unsynced";
    }
    return "?";
}

}  // namespace

TEST_F(MakeFoldersTest, EachMissingFolderIsMadeAndWhatIsInTheWayRefusesIt) {
    struct Case {
        const char* what;
        const char* path;    // below the root
        bool below;          // FileReplace_MakeFoldersBelow(root, ...): no links
        FolderMakeResult result;
        int error;
        const char* absent;  // a folder that must not be made ("": none)
    };
    // The cases share one tree and run in order, so each uses names of its own. The two link cases
    // are a pair: "link/made" is followed and ends up as outside/made, while "link/refused" gives
    // ELOOP and must leave no outside/refused behind.
    const Case cases[] = {
        {"three new folders", "a/b/c", false, FolderMakeResult::kMade, 0, ""},
        {"three new folders below the base", "d/e/f", true, FolderMakeResult::kMade, 0, ""},
        {"already there", "there/inside", false, FolderMakeResult::kMade, 0, ""},
        {"already there, below the base", "there/inside", true, FolderMakeResult::kMade, 0, ""},
        {"one more in a folder that is there", "there/inside/new", true, FolderMakeResult::kMade, 0, ""},
        {"through a link, followed", "link/made", false, FolderMakeResult::kMade, 0, ""},
        {"through a link, refused below the base", "link/refused", true, FolderMakeResult::kNotMade, ELOOP,
         "outside/refused"},
        {"the link itself, refused below the base", "link", true, FolderMakeResult::kNotMade, ELOOP, ""},
        {"a parent that is a file", "file/x/y", false, FolderMakeResult::kNotMade, ENOTDIR, ""},
        {"a parent that is a file, below the base", "file/x", true, FolderMakeResult::kNotMade, ENOTDIR, ""},
        {"the path itself a file", "file", false, FolderMakeResult::kNotMade, ENOTDIR, ""},
        {"out of the base", "there/../../elsewhere", true, FolderMakeResult::kNotMade, EINVAL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = root + "/" + c.path;
        // Starts at -1, a value no case expects, so a 0 after success shows that the call itself
        // wrote it.
        int error = -1;
        // Both calls get the full path; the one with a base also gets the root, which the path
        // begins with.
        const FolderMakeResult r =
            c.below ? FileReplace_MakeFoldersBelow(root, path, &error) : FileReplace_MakeFolders(path, &error);
        EXPECT_STREQ(Shown(r), Shown(c.result));
        EXPECT_EQ(error, c.error);
        // is_directory follows links, so this holds for "link/made" as well.
        if (c.result == FolderMakeResult::kMade) {
            EXPECT_TRUE(fs::is_directory(path));
        }
        if (c.absent[0] != '\0') {
            EXPECT_FALSE(fs::exists(root + "/" + c.absent));
        }
    }
    // The file begins with 'a'; had it been emptied, get() would give end of file instead.
    EXPECT_EQ(std::ifstream(root + "/file").get(), 'a') << "the file in the way is left as it was";
    EXPECT_TRUE(fs::is_directory(root + "/outside/made"));
    // The base itself is made as by FileReplace_MakeFolders, links followed.
    EXPECT_EQ(FileReplace_MakeFoldersBelow(root + "/link/base", root + "/link/base/x"), FolderMakeResult::kMade);
    // Only what lies below the base is barred from links: root/link/base is reached through the
    // link, so base and x both land in "outside".
    EXPECT_TRUE(fs::is_directory(root + "/outside/base/x"));
    // A relative path is made from the working folder.
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is set back right after the call. The
    // check between is an EXPECT, which does not leave the test, so the line that restores it is
    // reached.
    fs::current_path(root);
    EXPECT_EQ(FileReplace_MakeFolders("rel/one"), FolderMakeResult::kMade);
    fs::current_path(before);
    EXPECT_TRUE(fs::is_directory(root + "/rel/one"));
    int error = -1;
    // An empty path is not taken as the working folder; it fails with ENOENT.
    EXPECT_EQ(FileReplace_MakeFolders("", &error), FolderMakeResult::kNotMade);
    EXPECT_EQ(error, ENOENT);
}

// Unlike FileReplace_MakeFolders, this call counts a folder that is already there as a failure and
// makes no parents: "there" gives EEXIST and "missing/new" gives ENOENT. A link gives EEXIST too,
// even though it leads to a folder.
TEST_F(MakeFoldersTest, ANewFolderIsMadeOnlyWhereNothingIs) {
    struct Case {
        const char* what;
        const char* path;
        FolderMakeResult result;
        int error;
    };
    const Case cases[] = {
        {"new", "new", FolderMakeResult::kMade, 0},
        {"new, a trailing slash", "slashed/", FolderMakeResult::kMade, 0},
        {"a folder there", "there", FolderMakeResult::kNotMade, EEXIST},
        {"a link there", "link", FolderMakeResult::kNotMade, EEXIST},
        {"a file there", "file", FolderMakeResult::kNotMade, EEXIST},
        {"no parent", "missing/new", FolderMakeResult::kNotMade, ENOENT},
        {"a parent that is a file", "file/new", FolderMakeResult::kNotMade, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int error = -1;
        EXPECT_STREQ(Shown(FileReplace_MakeNewFolder(root + "/" + c.path, &error)), Shown(c.result));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(fs::is_directory(root + "/new"));
    EXPECT_TRUE(fs::is_directory(root + "/slashed"));
    // The tree is new for this test, so "outside" is empty unless a case put something there.
    EXPECT_TRUE(fs::is_empty(root + "/outside")) << "nothing is made through the link";
}

// A replacement that fails keeps the errno of the call that failed; one that
// worked has none.
TEST_F(MakeFoldersTest, AFailedReplacementNamesItsCause) {
    int error = -1;
    EXPECT_EQ(FileReplace_Write(root + "/there/ok.txt", "x", 1, &error), FileReplaceResult::kReplaced);
    EXPECT_EQ(error, 0);
    // The parent is a regular file here, hence ENOTDIR; in the next call the target itself is a
    // folder, hence EISDIR.
    EXPECT_EQ(FileReplace_Write(root + "/file/x.txt", "x", 1, &error), FileReplaceResult::kNotReplaced);
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_EQ(FileReplace_Write(root + "/there", "x", 1, &error), FileReplaceResult::kNotReplaced);
    EXPECT_EQ(error, EISDIR);
    {
        // The disk takes no byte more: the write fails, and says why.
        FileSizeLimit full(0);
        // Opening succeeds under the limit because it writes no bytes; the first byte written is
        // what fails. Declared after the limit, the file is destroyed before it, so its cleanup
        // still runs with the limit in force.
        FileReplace file(root + "/there/full.txt");
        ASSERT_TRUE(file.IsOpen());
        EXPECT_FALSE(file.Write("abc", 3));
        EXPECT_EQ(file.Error(), EFBIG);
        // Commit after a failed write must refuse, and must leave the EFBIG of that write in
        // place.
        EXPECT_EQ(file.Commit(), FileReplaceResult::kNotReplaced);
        EXPECT_EQ(file.Error(), EFBIG);
    }
    // Checked after the block, once the destructor has run: the target name must not have
    // appeared.
    EXPECT_FALSE(fs::exists(root + "/there/full.txt"));
    // Root passes permission checks, so EACCES could not be provoked when running as user 0.
    if (::geteuid() != 0) {
        // Without write permission, names in the folder can be looked up but no entry can be
        // added.
        fs::permissions(root + "/there", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(FileReplace_Write(root + "/there/locked.txt", "x", 1, &error), FileReplaceResult::kNotReplaced);
        EXPECT_EQ(error, EACCES);
        EXPECT_EQ(FileReplace_MakeFolders(root + "/there/locked", &error), FolderMakeResult::kNotMade);
        EXPECT_EQ(error, EACCES);
        // TearDown needs write permission here to remove what the folder holds.
        fs::permissions(root + "/there", fs::perms::owner_all);
    }
}

}  // namespace test_make_folders
