// Folders moved and exchanged in one step, and which failed folder syncs
// count as a lost save.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_replace.h"
#include "platform/folders.h"

namespace test_folders {

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so comparing with non-empty text also
// checks that the file exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& p, const std::string& text) {
    // Creates the missing parent folders first, because ofstream doesn't create them. The
    // temporary stream is closed at the end of its statement, so the text is written out before
    // the next step of the test.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override { root = Platform_MakeUniqueFolder(fs::temp_directory_path().string(), "folders_"); }
    // remove_all deletes a symbolic link itself and doesn't follow it, so the link made in a test
    // does no harm here.
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(FoldersTest, AFolderMovesWholeOnlyToAFreeName) {
    Put(root / "staged/cart.de", "cart");
    Put(root / "staged/levels/Level0.dlv", "level");
    fs::create_directories(root / "carts/taken");
    fs::create_directories(root / "carts/empty");
    const std::string staged = (root / "staged").string();
    // Not over a folder, even an empty one, nor over a file.
    Put(root / "carts/file", "x");
    for (const char* name : {"taken", "empty", "file"}) {
        EXPECT_EQ(Platform_RenameFolder(staged, (root / "carts" / name).string()), FolderMoveResult::kRefused) << name;
        // A refused move must leave the source intact, which also lets the next name start from
        // the same state.
        EXPECT_EQ(Read(root / "staged/cart.de"), "cart") << name;
    }
    // Both paths end in a slash here, and the move must still succeed.
    EXPECT_EQ(Platform_RenameFolder(staged + "/", (root / "carts/new/").string()), FolderMoveResult::kMoved);
    EXPECT_FALSE(fs::exists(root / "staged"));
    EXPECT_EQ(Read(root / "carts/new/levels/Level0.dlv"), "level");
    // Only folders move: a file or a link to a folder is refused.
    fs::create_directory_symlink(root / "carts/new", root / "link");
    // The link points to the folder just moved into place, so it is refused for being a link and
    // not for a missing target.
    EXPECT_EQ(Platform_RenameFolder((root / "link").string(), (root / "moved").string()), FolderMoveResult::kRefused);
    EXPECT_EQ(Platform_RenameFolder((root / "carts/file").string(), (root / "moved").string()),
              FolderMoveResult::kRefused);
    EXPECT_FALSE(fs::exists(root / "moved"));
}

TEST_F(FoldersTest, TwoFoldersExchangeInOneStep) {
    Put(root / "staged/cart.de", "new");
    Put(root / "carts/a/cart.de", "old");
    // Exists on one side only, which tells an exchange from a merge: afterwards it must be gone
    // from carts/a and present in staged.
    Put(root / "carts/a/extra", "old only");
    const FolderMoveResult result =
        Platform_ExchangeFolders((root / "staged").string(), (root / "carts/a").string());
    // errno is read straight after the call, before another library call can change it. Only a
    // refusal with EINVAL skips the test; any other refusal fails at the next line.
    if (result == FolderMoveResult::kRefused && errno == EINVAL) GTEST_SKIP() << "no exchange on this file system";
    ASSERT_EQ(result, FolderMoveResult::kMoved);
    EXPECT_EQ(Read(root / "carts/a/cart.de"), "new");
    EXPECT_FALSE(fs::exists(root / "carts/a/extra"));
    EXPECT_EQ(Read(root / "staged/extra"), "old only");
    // Both must be folders.
    EXPECT_EQ(Platform_ExchangeFolders((root / "staged").string(), (root / "none").string()),
              FolderMoveResult::kRefused);
    // The refused exchange with a missing folder must leave the result of the first exchange in
    // place.
    EXPECT_EQ(Read(root / "carts/a/cart.de"), "new");
}

// The table pairs an errno value with whether the save counts as lost. ENOTSUP and EOPNOTSUPP are
// the same number on some systems, which is harmless in a table but would clash as two case labels
// in a switch.
TEST(FolderSync, OnlyAFileSystemThatCannotSyncFoldersCountsAsSynced) {
    const struct {
        int error;
        bool lost;
    } cases[] = {
        {EIO, true}, {ENOSPC, true}, {EDQUOT, true}, {ENOENT, true}, {EROFS, true},
        {EINVAL, false}, {ENOTSUP, false}, {EOPNOTSUPP, false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileReplace_FolderSyncLost(c.error), c.lost) << c.error;
    EXPECT_TRUE(FileReplace_SyncFolder(fs::temp_directory_path().string()));
    // A missing folder must report failure, in line with the ENOENT row above.
    EXPECT_FALSE(FileReplace_SyncFolder((fs::temp_directory_path() / "no such folder here").string()));
}

}  // namespace

}  // namespace test_folders
