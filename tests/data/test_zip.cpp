// Unpacking zip archives into the save area.
#include <zip.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/data/zip_unpack.h"
#include "test_file_fixture.h"

namespace test_zip {

namespace fs = std::filesystem;

namespace {

// Writes an archive of (name, bytes) entries; a name ending in "/" is a folder.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT only leaves this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        if (!name.empty() && name.back() == '/') {
            ASSERT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8), 0) << name;
            continue;
        }
        // The entries outlive zip_close, so libzip may read their bytes in place.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // Once added, the source belongs to the archive, so it is not freed here.
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // libzip writes the archive to disk on closing, so the file is not ready for unpacking before
    // this.
    ASSERT_EQ(zip_close(archive), 0);
}

using ZipTest = FileAreaTest;

TEST_F(ZipTest, EntriesLandInTheSaveAreaFolder) {
    MakeZip(game + "pack.zip", {{"a.txt", "A"}, {"sub/", ""}, {"sub/b.txt", std::string(70000, 'b')}, {"empty.txt", ""}});
    // The result counts entries, not files written: the folder and the empty file are included in
    // the 4.
    EXPECT_EQ(CallBuiltin(F_ZipUnzip, {"pack.zip", "out"}).number, 4);
    EXPECT_EQ(Get(save + "out/a.txt"), "A");
    EXPECT_EQ(Get(save + "out/sub/b.txt"), std::string(70000, 'b'));
    EXPECT_FALSE(fs::exists(save + "out/empty.txt")) << "empty entries are not written";
    EXPECT_FALSE(fs::exists(game + "out")) << "nothing lands in the game folder";
}

TEST_F(ZipTest, SaveAreaArchiveFirstAndMissingArchiveGivesZero) {
    MakeZip(game + "p.zip", {{"x.txt", "game"}});
    MakeZip(save + "p.zip", {{"x.txt", "save"}, {"y.txt", "y"}});
    // The game folder's archive has one entry, so both the count of 2 and the text "save" show
    // which one was opened.
    EXPECT_EQ(CallBuiltin(F_ZipUnzip, {"p.zip", "o"}).number, 2);
    EXPECT_EQ(Get(save + "o/x.txt"), "save");
    EXPECT_EQ(CallBuiltin(F_ZipUnzip, {"none.zip", "o"}).number, 0);
    // A file that exists but is no archive gives the same 0 as a missing one.
    Put(save + "broken.zip", "not a zip at all");
    EXPECT_EQ(CallBuiltin(F_ZipUnzip, {"broken.zip", "o"}).number, 0);
}

TEST_F(ZipTest, EntriesCannotLeaveTheFolder) {
    MakeZip(save + "evil.zip", {{"../up.txt", "u"},
                                {"a/../../up2.txt", "u"},
                                {"/abs.txt", "a"},
                                {"C:/drive.txt", "d"},
                                {"ok.txt", "k"}});
    // Refused entries are counted as well, so 5 does not mean that five files were written.
    EXPECT_EQ(CallBuiltin(F_ZipUnzip, {"evil.zip", "dest"}).number, 5);
    EXPECT_EQ(Get(save + "dest/ok.txt"), "k");
    // From "dest", both "../up.txt" and "a/../../up2.txt" would come out directly in the save
    // folder.
    EXPECT_FALSE(fs::exists(save + "up.txt"));
    EXPECT_FALSE(fs::exists(save + "up2.txt"));
    EXPECT_FALSE(fs::exists(root / "up.txt"));
    EXPECT_FALSE(fs::exists("/abs.txt"));
    // Here the target folder itself leads out. The count is still 5, yet the folder is not even
    // created.
    EXPECT_EQ(CallBuiltin(F_ZipUnzip, {"evil.zip", "../outside"}).number, 5);
    EXPECT_FALSE(fs::exists(root / "outside"));
}

TEST_F(ZipTest, NamesDifferingInCaseAreBothWrittenFromTheFirst) {
    MakeZip(save + "case.zip", {{"Same.txt", "first"}, {"same.txt", "second"}});
    EXPECT_EQ(CallBuiltin(F_ZipUnzip, {"case.zip", "c"}).number, 2);
    // Both files are made, but each gets the bytes of the first entry whose name matches when case
    // is ignored, so "second" is not written.
    EXPECT_EQ(Get(save + "c/Same.txt"), "first");
    EXPECT_EQ(Get(save + "c/same.txt"), "first");
}

TEST_F(ZipTest, NameListHoldsTheJoinedNames) {
    MakeZip(save + "n.zip", {{"one.txt", "1"}, {"two.txt", "2"}, {"three.txt", "3"}});
    char names[2][16];
    // The fill leaves no zero bytes, so the terminators found below must come from the call.
    std::memset(names, 'z', sizeof(names));
    const std::string folder = save + "n";
    // The list has room for 2 names of 16 bytes, while the result still counts all 3 entries. Each
    // joined name is cut to 15 characters plus the terminator.
    EXPECT_EQ(Command_Unzip((save + "n.zip").c_str(), folder.c_str(), 2, 16, &names[0][0]), 3);
    EXPECT_EQ(std::string(names[0]), (folder + "/one.txt").substr(0, 15));
    EXPECT_EQ(std::string(names[1]), (folder + "/two.txt").substr(0, 15));
}

}  // namespace

}  // namespace test_zip
