// Whole-file writers replace their file in one step: a write the disk refuses
// leaves the old file byte for byte, no hidden file behind, and says so.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/data/buffer_builtins.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/file_handles.h"
#include "runtime/data/fs_functions.h"
#include "runtime/data/ini_file.h"
#include "runtime/data/json.h"
#include "runtime/data/load_save.h"
#include "runtime/data/png_writer.h"
#include "test_file_fixture.h"
#include "common/file_size_limit.h"

namespace test_file_replace {

namespace fs = std::filesystem;

namespace {

// The capture is set with a null user pointer, so the text is gathered in a global. Failure lines
// pile up in it until a test clears it.
std::string g_console;
void OnText(const TConsole*, const char* text, void*) { g_console += text; }

// Bytes that no compression shrinks much.
std::string Noise(size_t size) {
    std::string out(size, '\0');
    // The fixed seed gives the same bytes in each run. The letter is taken from the upper bits
    // because the low bits of such a generator repeat after short periods. Plain letters also need
    // no escapes in the JSON text, the ini value and the text file built from them.
    uint32_t state = 12345;
    for (char& c : out) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>('a' + (state >> 16) % 26);
    }
    return out;
}

constexpr size_t kLimit = 2048;
constexpr size_t kNew = 8000;

class FileReplaceTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        int index = 0;
        // buffer_create and its relatives are called by name, so they must be in the function
        // table; registering is skipped when another test has done it.
        if (!Function_Find("buffer_create", &index)) Function_Buffer_Init();
        File_ResetBinarySlots();
        File_ResetTextSlots();
        g_console.clear();
        TConsole_SetCapture(OnText, nullptr);
    }
    void TearDown() override {
        // Capture stops first, so lines printed while the leftovers are closed do not end up in
        // g_console.
        TConsole_SetCapture(nullptr, nullptr);
        File_CloseAllOpenFiles();
        BufferManager_FreeAll();
        FileAreaTest::TearDown();
    }
    // Names in the save area that start with ".".
    std::vector<std::string> Hidden() const {
        // Subfolders are not searched, which is enough because the writers here all save directly
        // into the save folder.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(save))
            if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
        return names;
    }
};

// A writer of a whole new file of kNew bytes or more; true when it reported
// success (its result, or no console line).
struct Writer {
    const char* what;
    const char* name;
    std::function<bool()> write;
};

// Built-ins whose result the tests do not use count as successful when no such line was printed.
// g_console must therefore be cleared after a failed write, or the next one would look failed too.
bool NoConsoleLine() { return g_console.find("Error! could not write") == std::string::npos; }

TEST_F(FileReplaceTest, AFailedWriteKeepsTheOldFileAndAWholeOneReplacesIt) {
    const std::string big = Noise(kNew);
    std::vector<uint8_t> pixels(64 * 64 * 4);
    // The picture needs 16384 bytes, so the noise is used again from its start after 8000. Mixing
    // in the index keeps the repeat from being exact, so that the PNG stays larger than the limit.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(big[i % big.size()] * 37 + i);
    // One map serves every run of the secure save writer, so it is built once, outside the lambda.
    const int map = JsonTextToDsMap(("{\"value\":\"" + big + "\"}").c_str(), -1);
    ASSERT_GE(map, 0);
    const Writer writers[] = {
        {"whole file", "plain.bin", [&] { return LoadSave_WriteFile("plain.bin", big.data(), static_cast<int>(big.size())); }},
        {"ini_close", "opts.ini",
         [&] {
             CallBuiltin(F_IniOpen, {"opts.ini"});
             CallBuiltin(F_IniWriteString, {"keys", "jump", big.c_str()});
             CallBuiltin(F_IniClose, {});
             return NoConsoleLine();
         }},
        {"file_text_close", "notes.txt",
         [&] {
             const int id = static_cast<int>(CallBuiltin(F_FileTextOpenWrite, {"notes.txt"}).number);
             CallBuiltin(F_FileTextWriteString, {id, big.c_str()});
             CallBuiltin(F_FileTextClose, {id});
             return NoConsoleLine();
         }},
        {"file_bin_close", "data.bin",
         [&] {
             const int id = static_cast<int>(CallBuiltin(F_FileBinOpen, {"data.bin", 1}).number);
             for (size_t i = 0; i < kNew; ++i) CallBuiltin(F_FileBinWriteByte, {id, static_cast<int>(i & 0xFF)});
             CallBuiltin(F_FileBinClose, {id});
             return NoConsoleLine();
         }},
        {"buffer_save", "level.dlv",
         [&] {
             // Each run makes and deletes its own buffer, so a refused save does not affect the
             // next one. One repeated byte is enough as content, since the size checks below
             // expect the saved file to stay above the limit.
             const double buffer = CallBuiltin("buffer_create", {static_cast<int>(kNew), 0, 1}).number;
             CallBuiltin("buffer_fill", {buffer, 0, static_cast<int>(buffer_u8), 7, static_cast<int>(kNew)});
             CallBuiltin("buffer_save", {buffer, "level.dlv"});
             CallBuiltin("buffer_delete", {buffer});
             return NoConsoleLine();
         }},
        {"ds_map_secure_save", "slot.dat",
         [&] {
             CallBuiltin(F_DsMapSecureSave, {map, "slot.dat"});
             return NoConsoleLine();
         }},
        {"file_copy", "copy.bin", [&] { return CallBuiltin(F_FileCopy, {"source.bin", "copy.bin"}).number == 0; }},
        {"png", "cart.png", [&] { return write_png_file("cart.png", pixels.data(), 64, 64); }},
    };
    // The source is in the game folder and written before any limit is set, so the copy itself is
    // what meets the limit.
    Put(game + "source.bin", big);
    const std::string old = "old bytes\r\n";
    for (const Writer& w : writers) {
        const std::string path = save + w.name;
        const std::string temp = FileReplace_TempPath(path);
        // Over a file: the old bytes stay and the failure is reported.
        Put(path, old);
        g_console.clear();
        {
            // The block keeps the limit to the one write, so the checks and the files put down
            // afterwards are not bound by it.
            FileSizeLimit limit(kLimit);
            EXPECT_FALSE(w.write()) << w.what;
        }
        EXPECT_EQ(Get(path), old) << w.what;
        EXPECT_TRUE(Hidden().empty()) << w.what << ": " << (Hidden().empty() ? "" : Hidden()[0]);
        // Where none stood, none is left.
        fs::remove(path);
        // The failure above left its line in g_console; without this clear the next result would
        // be false whatever the write did.
        g_console.clear();
        {
            FileSizeLimit limit(kLimit);
            EXPECT_FALSE(w.write()) << w.what;
        }
        EXPECT_FALSE(fs::exists(path)) << w.what;
        EXPECT_TRUE(Hidden().empty()) << w.what;
        // A stale hidden file is replaced; the whole write takes the file's place.
        Put(temp, "stale");
        Put(path, old);
        g_console.clear();
        EXPECT_TRUE(w.write()) << w.what << ": " << g_console;
        // The size tells the new content from the 11 old bytes and from "stale". It also shows
        // that the output is large enough for the limit above to have been the cause of the
        // failures.
        EXPECT_GE(fs::file_size(path), kLimit) << w.what;
        EXPECT_FALSE(fs::exists(temp)) << w.what;
        EXPECT_TRUE(Hidden().empty()) << w.what;
        fs::remove(path);
        // The same write once more with no file in place, as replacing and creating can take
        // different paths.
        EXPECT_TRUE(w.write()) << w.what << ": a new file";
        EXPECT_GE(fs::file_size(path), kLimit) << w.what;
    }
}

TEST_F(FileReplaceTest, TheHiddenNameStaysInTheFolderAndIsShortEnough) {
    EXPECT_EQ(FileReplace_TempPath("/a/b/cart.png"), "/a/b/.cart.png.saving");
    EXPECT_EQ(FileReplace_TempPath("Level0.dlv.tmp"), ".Level0.dlv.tmp.saving");
    // The usual pattern would give 1 + 250 + 7 = 258 characters, over the common limit of 255 for
    // a file name, so the name has to be shortened.
    const std::string longName(250, 'x');
    const std::string temp = FileReplace_TempPath(save + longName);
    // Searching backwards from 0 can match at the start alone, so this tests that the hidden file
    // is in the same folder.
    EXPECT_EQ(temp.rfind(save, 0), 0u);
    EXPECT_LE(fs::path(temp).filename().string().size(), 255u);
    EXPECT_NE(fs::path(temp).filename().string(), "." + longName) << "not cut to a name another file could have";
    ASSERT_TRUE(LoadSave_WriteFile(longName.c_str(), "x", 1));
    EXPECT_EQ(Get(save + longName), "x");
}

TEST_F(FileReplaceTest, TheReplacementKeepsThePermissionsAndAReadOnlyFileIsRefused) {
    const std::string path = save + "mode.bin";
    Put(path, "old");
    // The group's read right is set explicitly, so the check compares against a known mode and not
    // against what the umask happens to give.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(LoadSave_WriteFile("mode.bin", "new", 3));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Root is not held back by permission bits, so the refusal cannot be seen there. The check of
    // the kept permissions has already run by then.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anything";
    fs::permissions(path, fs::perms::owner_read);
    // On POSIX a rename over a file needs rights on the folder, not on the file, so it would go
    // through here. The refusal has to come from looking at the old file's own permissions.
    EXPECT_FALSE(LoadSave_WriteFile("mode.bin", "newer", 5));
    EXPECT_EQ(Get(path), "new");
    EXPECT_TRUE(Hidden().empty());
}

}  // namespace

}  // namespace test_file_replace
