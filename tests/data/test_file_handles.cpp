// File handles over whole-file buffers and the binary and text file built-ins.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/ibuffer.h"
#include "runtime/data/file_handles.h"
#include "test_file_fixture.h"

namespace test_file_handles {

namespace fs = std::filesystem;

namespace {

class FileHandleTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        // Slots outlive a test, and several tests expect ids to start at 1, so both tables are
        // emptied first.
        File_ResetBinarySlots();
        File_ResetTextSlots();
    }
    void TearDown() override {
        // Ids run from 1, and closing one in range that is not open reports nothing, so the loop
        // can try them all without knowing which are in use.
        for (int id = 1; id < FILE_SLOT_COUNT; ++id) CallBuiltin(F_FileTextClose, {id});
        File_CloseAllOpenFiles();
        // Closing a handle can write its file, so the closes above come before the base class
        // deletes the folders.
        FileAreaTest::TearDown();
    }
    static int OpenText(BuiltinFunction fn, const char* name) {
        return static_cast<int>(CallBuiltin(fn, {name}).number);
    }
};

TEST_F(FileHandleTest, HandlesHoldTheWholeFileUntilClose) {
    Put(save + "h.bin", "abc");
    LoadSaveFile* file = LoadSaveFile_Open((save + "h.bin").c_str(), "a");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(LoadSaveFile_Tell(file), 3) << "append starts at the end";
    // The write goes to position 3 in memory, which makes the buffer five bytes long while the
    // disk still has three.
    LoadSaveFile_Write("de", 1, 2, file);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_GetDataPointer(file->buffer)), 5), "abcde");
    EXPECT_EQ(Buffer_GetDataPointer(nullptr), nullptr);
    EXPECT_EQ(Get(save + "h.bin"), "abc") << "nothing on disk before the close";
    EXPECT_EQ(LoadSaveFile_Seek(file, 1, 0), 1);
    char two[2];
    EXPECT_EQ(LoadSaveFile_Read(two, 1, 2, file), 2);
    EXPECT_EQ(std::string(two, 2), "bc");
    // The position is 3 after seeking to 1 and reading two bytes. Origin 7 is none of the known
    // ones, so the offset 9 is ignored and the current position comes back.
    EXPECT_EQ(LoadSaveFile_Seek(file, 9, 7), 3) << "an unknown origin changes nothing";
    // Origin 2 counts from the end, so offset 0 gives the length, 5.
    EXPECT_EQ(LoadSaveFile_Seek(file, 0, 2), 5);
    EXPECT_TRUE(LoadSaveFile_Eof(file));
    // Reading at the end gives a value whose low byte is 0xFF and still moves the position, from 5
    // to 6. The close below writes five bytes all the same.
    EXPECT_EQ(LoadSaveFile_GetChar(file) & 0xFF, 0xFF);
    EXPECT_EQ(LoadSaveFile_Tell(file), 6) << "one past the end";
    LoadSaveFile_Close(file);
    EXPECT_EQ(Get(save + "h.bin"), "abcde");
    EXPECT_EQ(LoadSaveFile_Open((save + "none.bin").c_str(), "rb"), nullptr);
    file = LoadSaveFile_Open((save + "h.bin").c_str(), "w");
    // A close with no write still stores the file, which is how the old content is emptied.
    LoadSaveFile_Close(file);
    EXPECT_EQ(Get(save + "h.bin"), "") << "w starts empty";
}

TEST_F(FileHandleTest, ReadRealSkipsBlanksAndStopsAfterTheNumber) {
    // position is where reading stops. In "  12.5e1xyz" two blanks and the six characters of
    // 12.5e1 lead to 8. With "abc" after the blanks there is no number: the value is 0 and the
    // position stays on the "a". In ".5.5" the second point ends the number at 2.
    const struct {
        const char* text;
        double value;
        int position;
    } cases[] = {
        {"  12.5e1xyz", 125, 8}, {"-3", -3, 2}, {"\t\nabc", 0, 2}, {"   ", 0, 3}, {".5.5", 0.5, 2},
    };
    for (const auto& c : cases) {
        // Each text is read twice: through the built-in for the value, then through a bare handle,
        // where the position can be checked as well.
        const int id = static_cast<int>(CallBuiltin(F_FileTextOpenFromString, {c.text}).number);
        ASSERT_GT(id, 0);
        EXPECT_EQ(CallBuiltin(F_FileTextReadReal, {id}).number, c.value) << c.text;
        CallBuiltin(F_FileTextClose, {id});
        // A null path opens a handle that lives in memory alone, and the seek below returns to the
        // start of the text just written.
        LoadSaveFile* file = LoadSaveFile_Open(nullptr, "w");
        LoadSaveFile_Write(c.text, 1, static_cast<int>(std::strlen(c.text)), file);
        LoadSaveFile_Seek(file, 0, 0);
        // Starting at -1 shows that a result of 0 was really stored by the call.
        double value = -1;
        LoadSaveFile_ReadReal(file, &value);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(LoadSaveFile_Tell(file), c.position) << c.text;
        // There is no path to write to, so the close is told to drop the buffer.
        file->writeBack = 0;
        LoadSaveFile_Close(file);
    }
}

TEST_F(FileHandleTest, TextLinesEndWithCrLf) {
    const int id = OpenText(F_FileTextOpenWrite, "t.txt");
    ASSERT_EQ(id, 1);
    // A lone LF becomes CR LF, and a CR LF already in the text is kept. Each write is judged by
    // itself: the CR that ends "a\r" does not pair with the LF that opens the next text, so
    // "a\r\r\n" results. A real is followed by a space, and an empty text adds nothing.
    CallBuiltin(F_FileTextWriteString, {id, "\n"});
    CallBuiltin(F_FileTextWriteln, {id});
    CallBuiltin(F_FileTextWriteString, {id, "a\r"});
    CallBuiltin(F_FileTextWriteString, {id, "\nb\r\nc"});
    CallBuiltin(F_FileTextWriteReal, {id, 2.5});
    CallBuiltin(F_FileTextWriteString, {id, ""});
    CallBuiltin(F_FileTextClose, {id});
    EXPECT_EQ(Get(save + "t.txt"), "\r\n\r\na\r\r\nb\r\nc2.5 ");
}

TEST_F(FileHandleTest, ReadingLinesStringsAndTheByteOrderMark) {
    // The literal is split because a hex escape takes every hex digit that follows, so "\xBFabc"
    // would swallow the letters. The file lies in the game folder alone, where reads find it when
    // the save area has none.
    Put(game + "r.txt", "\xEF\xBB\xBF" "abc\r\ndef\n\xFFgh");
    const int id = OpenText(F_FileTextOpenRead, "r.txt");
    ASSERT_GT(id, 0);
    // Reading a text stops before the line end and leaves it there. That is why eoln is 1 next and
    // readln returns just "\r\n".
    EXPECT_EQ(CallBuiltin(F_FileTextReadString, {id}).text, "abc");
    EXPECT_EQ(CallBuiltin(F_FileTextEoln, {id}).number, 1);
    EXPECT_EQ(CallBuiltin(F_FileTextReadln, {id}).text, "\r\n");
    EXPECT_EQ(CallBuiltin(F_FileTextReadln, {id}).text, "def\n");
    EXPECT_EQ(CallBuiltin(F_FileTextReadString, {id}).text, "gh") << "0xFF bytes are skipped";
    EXPECT_EQ(CallBuiltin(F_FileTextEof, {id}).number, 1);
    EXPECT_EQ(CallBuiltin(F_FileTextReadln, {id}).text, "");
    CallBuiltin(F_FileTextClose, {id});
    const int bin = static_cast<int>(CallBuiltin(F_FileBinOpen, {"r.txt", 0}).number);
    ASSERT_GT(bin, 0);
    EXPECT_EQ(CallBuiltin(F_FileBinReadByte, {bin}).number, 0xEF) << "binary files show the mark";
}

TEST_F(FileHandleTest, AppendCopiesTheShippedFileIntoTheSaveArea) {
    Put(game + "log.txt", "old");
    const int id = OpenText(F_FileTextOpenAppend, "log.txt");
    ASSERT_GT(id, 0);
    // The append goes on after the copied "old" in the save area, and the shipped file stays
    // untouched.
    CallBuiltin(F_FileTextWriteString, {id, "+new"});
    CallBuiltin(F_FileTextClose, {id});
    EXPECT_EQ(Get(game + "log.txt"), "old");
    EXPECT_EQ(Get(save + "log.txt"), "old+new");
}

TEST_F(FileHandleTest, WritesOutsideTheAllowedPlacesGiveAnIdAndWriteNothing) {
    // The name would land beside the save folder. The open still gives an id, so the calls that
    // follow work as usual while nothing reaches the disk; a missing file opened for reading gives
    // -1 instead.
    const int id = OpenText(F_FileTextOpenWrite, "../escape.txt");
    EXPECT_GT(id, 0);
    CallBuiltin(F_FileTextWriteString, {id, "x"});
    CallBuiltin(F_FileTextClose, {id});
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
    EXPECT_EQ(OpenText(F_FileTextOpenRead, "missing.txt"), -1);
    EXPECT_EQ(CallBuiltin(F_FileBinOpen, {"missing.bin", 0}).number, -1);
}

TEST_F(FileHandleTest, ThirtyOneSlotsOfEachKind) {
    Put(save + "s.txt", "x");
    // Both kinds are opened in step and get the same number i, which shows two separate tables.
    // The next open of either kind finds all 31 ids taken.
    for (int i = 1; i < FILE_SLOT_COUNT; ++i) {
        ASSERT_EQ(OpenText(F_FileTextOpenRead, "s.txt"), i);
        ASSERT_EQ(CallBuiltin(F_FileBinOpen, {"s.txt", 0}).number, i) << "binary ids are counted apart";
    }
    EXPECT_EQ(OpenText(F_FileTextOpenRead, "s.txt"), -1);
    EXPECT_NE(LastError().find("Cannot open another file (maximum exceeded)."), std::string::npos);
    // Both kinds report the same words, so the first message must go before the second check can
    // mean anything.
    Error_ResetState();
    EXPECT_EQ(CallBuiltin(F_FileBinOpen, {"s.txt", 0}).number, -1);
    EXPECT_NE(LastError().find("Cannot open another file (maximum exceeded)."), std::string::npos);
    // Id 3 is the one gap in a full table, so the next open has to return it.
    CallBuiltin(F_FileBinClose, {3});
    EXPECT_EQ(CallBuiltin(F_FileBinOpen, {"s.txt", 0}).number, 3) << "the lowest free id";
}

TEST_F(FileHandleTest, BinaryFilesByMode) {
    const int w = static_cast<int>(CallBuiltin(F_FileBinOpen, {"d/b.bin", 1}).number);
    ASSERT_GT(w, 0);
    // The low byte is what gets stored: 258 is 256 + 2 and gives 0x02, and -1 gives 0xFF.
    for (int v : {1, 258, -1}) CallBuiltin(F_FileBinWriteByte, {w, v});
    Error_ResetState();
    EXPECT_EQ(CallBuiltin(F_FileBinReadByte, {w}).number, 0);
    EXPECT_NE(LastError().find("Error reading byte."), std::string::npos) << "no reads in mode 1";
    EXPECT_EQ(CallBuiltin(F_FileBinSize, {w}).number, 3);
    CallBuiltin(F_FileBinClose, {w});
    EXPECT_EQ(Get(save + "d/b.bin"), std::string("\x01\x02\xFF", 3));
    const int rw = static_cast<int>(CallBuiltin(F_FileBinOpen, {"d/b.bin", 2}).number);
    // Reading at 1 gives 2 and moves on to 2, where 9 replaces the 0xFF, so position and size are
    // both 3. The 7 written later at 3 makes the file four bytes long.
    CallBuiltin(F_FileBinSeek, {rw, 1});
    EXPECT_EQ(CallBuiltin(F_FileBinReadByte, {rw}).number, 2);
    CallBuiltin(F_FileBinWriteByte, {rw, 9});
    EXPECT_EQ(CallBuiltin(F_FileBinPosition, {rw}).number, 3);
    EXPECT_EQ(CallBuiltin(F_FileBinSize, {rw}).number, 3);
    EXPECT_EQ(CallBuiltin(F_FileBinPosition, {rw}).number, 3) << "size keeps the position";
    CallBuiltin(F_FileBinWriteByte, {rw, 7});
    CallBuiltin(F_FileBinClose, {rw});
    EXPECT_EQ(Get(save + "d/b.bin"), std::string("\x01\x02\x09\x07", 4));
    const int r = static_cast<int>(CallBuiltin(F_FileBinOpen, {"d/b.bin", 0}).number);
    CallBuiltin(F_FileBinWriteByte, {r, 5});
    // Rewriting empties the file and lets even a mode 0 handle write. The 5 from before leaves no
    // trace, and the single 6 is all that the close stores.
    CallBuiltin(F_FileBinRewrite, {r});
    CallBuiltin(F_FileBinWriteByte, {r, 6});
    CallBuiltin(F_FileBinClose, {r});
    EXPECT_EQ(Get(save + "d/b.bin"), "\x06");
}

TEST_F(FileHandleTest, BadIdsReport) {
    // The ids cover a slot in range that is not open (5, 2, 1), the unused 0, and numbers outside
    // the table (40, -1, 32).
    const struct {
        BuiltinFunction fn;
        std::initializer_list<Arg> args;
        const char* message;
    } cases[] = {
        {F_FileBinClose, {5}, "Trying to close unopened file."},
        {F_FileBinRewrite, {0}, "Trying to rewrite unopened file."},
        {F_FileBinSeek, {40, 1}, "File is not opened."},
        {F_FileBinSize, {-1}, "File is not opened."},
        {F_FileBinReadByte, {2}, "File is not opened."},
        {F_FileTextClose, {32}, "Trying to close text file that has not been opened."},
        {F_FileTextReadString, {1}, "File is not opened for reading."},
        {F_FileTextWriteln, {1}, "File not opened for writing."},
    };
    for (const auto& c : cases) {
        // Several rows share a message, so the text of the row before must not be left to satisfy
        // this one.
        Error_ResetState();
        CallBuiltin(c.fn, c.args);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.message;
    }
    Error_ResetState();
    // Closing a text file complains about ids outside the table, as with 32 above, but not about
    // an empty slot.
    CallBuiltin(F_FileTextClose, {4});
    EXPECT_EQ(LastError(), "") << "an id in range that is not open is ignored";
    EXPECT_EQ(CallBuiltin(F_FileTextOpenFromString, {3}).number, -1) << "not a text";
}

}  // namespace

}  // namespace test_file_handles
