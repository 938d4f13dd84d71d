// The input state: window messages into the live copy, the frame merge,
// the keyboard text, mouse buttons and wheel, recording and playback.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_size_limit.h"
#include "platform/file_replace.h"
#include "runtime/io/io_state.h"
#include "runtime/run/command_line.h"

namespace test_input_state {

namespace {

// Feeds window messages to the handlers, which fill the live copy, and calls IO_Update to turn
// them into the next frame. The getters answer from the frame, so a message shows only after an
// update.
class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO_ResetAll();
        IO_Init();
        IO_Update();  // the first update pushes the frame copy into the live copy
    }
    void TearDown() override {
        IO_Shutdown();
        IO_ResetAll();
    }
    // The flags follow the Windows key message: bit 30 says that the key was already down, and the
    // low bits hold the repeat count.
    static void Down(int key, bool repeat = false) { IO_OnKeyDown(&key, 0, repeat ? (1u << 30) | 1u : 0u); }
    static void Up(int key) { IO_OnKeyUp(&key, 0); }
    static void Char(uint16_t c) { IO_OnCharMessage(&c); }
    static std::string Text() { return IO_GetKeyboardString(); }
};

}  // namespace

TEST_F(InputStateTest, KeyDownPressedAndReleasedFollowTheFrames) {
    // One frame: the messages that arrive before it, downs ahead of ups, and what the getters must
    // say after it. The steps build on each other, so their order matters.
    struct Step {
        std::vector<int> downs, ups;
        bool down, pressed, released;
    };
    const int A = 65;
    const Step steps[] = {
        {{A}, {}, true, true, false},   // goes down
        {{}, {}, true, false, false},   // held
        {{A}, {}, true, false, false},  // a second down message of a held key
        {{}, {A}, false, false, true},  // released
        {{}, {}, false, false, false},
        {{A}, {A}, false, true, true},  // pressed and released between two frames
    };
    int frame = 0;
    for (const Step& s : steps) {
        for (int k : s.downs) Down(k);
        for (int k : s.ups) Up(k);
        IO_Update();
        EXPECT_EQ(IO_KeyDown(A), s.down) << "frame " << frame;
        EXPECT_EQ(IO_KeyPressed(A), s.pressed) << "frame " << frame;
        EXPECT_EQ(IO_KeyReleased(A), s.released) << "frame " << frame;
        ++frame;
    }
    // Codes outside the key table read as not pressed.
    EXPECT_FALSE(IO_KeyDown(300));
    EXPECT_FALSE(IO_KeyPressed(-1));
}

TEST_F(InputStateTest, AutoRepeatNeverPressesAgainAndCurrentKeyFallsBack) {
    Down(65);
    IO_Update();
    // The auto repeat arrives in the same frame as a real press of another key; only the real one
    // may count as pressed.
    Down(65, true);
    Down(66);
    IO_Update();
    EXPECT_FALSE(IO_KeyPressed(65));
    EXPECT_TRUE(IO_KeyPressed(66));
    EXPECT_EQ(IO_GetKey(), 66);
    EXPECT_EQ(IO_GetLastKey(), 66);
    Up(66);
    IO_Update();
    EXPECT_EQ(IO_GetKey(), 65) << "holding A, pressing and releasing B returns to A";
    Up(65);
    IO_Update();
    EXPECT_EQ(IO_GetKey(), 0);
    // The last key is the one pressed most recently and does not fall back as the current key
    // does.
    EXPECT_EQ(IO_GetLastKey(), 66);
}

TEST_F(InputStateTest, KeyMapStoresMappedKeys) {
    // The mapping is applied when the message arrives, so the state is stored under 66 and nothing
    // is known about 65.
    IO_SetKeyMap(65, 66);
    Down(65);
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(66));
    EXPECT_FALSE(IO_KeyDown(65));
    EXPECT_EQ(IO_GetKeyMap(65), 66u);
    // A code outside the map is returned unchanged.
    EXPECT_EQ(IO_GetKeyMap(400), 400u);
    IO_ResetKeyMap();
    EXPECT_EQ(IO_GetKeyMap(65), 65u);
}

TEST_F(InputStateTest, SettingLastKeyClearsTheCurrentKeyAtTheNextFrame) {
    Down(65);
    IO_Update();
    // The last key changes at once, but the current key goes to 0 only with the update, although
    // 65 is still held.
    IO_SetLastKey(70);
    EXPECT_EQ(IO_GetLastKey(), 70);
    IO_Update();
    EXPECT_EQ(IO_GetKey(), 0);
}

TEST_F(InputStateTest, KeyboardStringTypingAndBackspace) {
    for (char c : std::string("abc")) Char(static_cast<uint16_t>(c));
    Char(8);
    Char(9);  // control characters add nothing
    Char(0x00E9);
    IO_Update();
    // "abc" loses its c to the backspace, the tab adds nothing, and U+00E9 comes out as the two
    // UTF-8 bytes C3 A9.
    EXPECT_EQ(Text(), "ab\xC3\xA9");
    EXPECT_EQ(IO_GetLastChar(), 0xE9);
    // The text has three characters, é among them, and each backspace removes a whole one. The
    // fourth finds nothing to remove.
    Char(8);
    Char(8);
    Char(8);
    Char(8);  // on an empty text
    IO_Update();
    EXPECT_EQ(Text(), "");
    // A backspace is remembered as the last character even when it had nothing to delete.
    EXPECT_EQ(IO_GetLastChar(), 8);
}

TEST_F(InputStateTest, KeyboardStringAtItsLimitKeepsTheLastCharacterAndTheNewOne) {
    for (int i = 0; i < 1022; ++i) Char('a');
    Char('b');  // the 1,023rd unit
    Char('c');
    IO_Update();
    // Typing at the limit does not drop the new character: the text is cut to its last one, b, and
    // c is added.
    EXPECT_EQ(Text(), "bc");
}

TEST_F(InputStateTest, SettingKeyboardStringKeepsTheFirst1024Characters) {
    IO_SetKeyboardString(std::string(2000, 'x').c_str());
    // Setting the text allows one character more than typing does, 1,024 against 1,023, and the
    // next typed character then cuts it back.
    EXPECT_EQ(Text().size(), 1024u);
    Char('y');  // the live copy holds the same text
    IO_Update();
    EXPECT_EQ(Text(), "xy") << "1,024 units are past the limit: cut back to the last";
    IO_SetKeyboardString(nullptr);
    EXPECT_EQ(Text(), "");
    IO_SetKeyboardString("hi");
    Char('!');
    IO_Update();
    EXPECT_EQ(Text(), "hi!");
}

TEST_F(InputStateTest, MouseButtonsOverFrames) {
    IO_OnMouseDown(2, 5, 6);
    IO_Update();
    EXPECT_TRUE(IO_GetMouseButtonDown(2, 0));
    EXPECT_TRUE(IO_GetMouseButtonPressed(2, 0));
    // This getter takes a device; buttons are numbered 1 to 3, and 0 means none.
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    EXPECT_EQ(IO_GetMouseLastButton(0), 2);
    IO_Update();
    EXPECT_TRUE(IO_GetMouseButtonDown(2, 0));
    EXPECT_FALSE(IO_GetMouseButtonPressed(2, 0));
    IO_OnMouseUp(2, 5, 6);
    IO_Update();
    EXPECT_FALSE(IO_GetMouseButtonDown(2, 0));
    EXPECT_TRUE(IO_GetMouseButtonReleased(2, 0));
    EXPECT_EQ(IO_GetMouseButton(0), 0);
    // The last button outlives the release, as the last key does.
    EXPECT_EQ(IO_GetMouseLastButton(0), 2);
    // Press and release between two frames: only the release.
    IO_OnMouseDown(1, 0, 0);
    IO_OnMouseUp(1, 0, 0);
    IO_Update();
    // This differs from keys, where a press and release between two frames reports both.
    EXPECT_FALSE(IO_GetMouseButtonPressed(1, 0));
    EXPECT_TRUE(IO_GetMouseButtonReleased(1, 0));
    // Button 4 and device 10 are the first values past the end and read as not pressed.
    EXPECT_FALSE(IO_GetMouseButtonDown(4, 0));
    EXPECT_FALSE(IO_GetMouseButtonDown(1, 10));
}

TEST_F(InputStateTest, WheelLastsOneFrameAndMousePositionReachesTheFrame) {
    bool handled = false;
    IO_OnMouseWheelUp(0, 0, 0, &handled);
    EXPECT_TRUE(handled);
    IO_SetMousePosition(120, -30);
    IO_Update();
    EXPECT_TRUE(IO_WheelUp(0));
    EXPECT_FALSE(IO_WheelDown(0));
    EXPECT_EQ(IOFrame.mouseWindowX, 120);
    EXPECT_EQ(IOFrame.mouseWindowY, -30);
    // The window's mouse is also device 0, so both have to follow the position. A negative
    // coordinate is passed on unchanged.
    EXPECT_EQ(IODeviceMouseX[0], 120);
    IO_OnMouseWheelDown(0, 0, 0, &handled);
    IO_Update();
    EXPECT_FALSE(IO_WheelUp(0));
    EXPECT_TRUE(IO_WheelDown(0));
    // No new message arrived, so the wheel flag is gone; a wheel has no release message that could
    // clear it.
    IO_Update();
    EXPECT_FALSE(IO_WheelDown(0));
}

TEST_F(InputStateTest, SettersIgnoreOutOfRangeValues) {
    IO_SetMouseButton(3, 0);
    // The bad button and the bad device must neither be stored nor disturb the 3 set before.
    IO_SetMouseButton(4, 0);
    IO_SetMouseButton(1, 10);
    EXPECT_EQ(IO_GetMouseButton(0), 3);
    EXPECT_EQ(IO_GetMouseButton(10), 0);
    IO_SetKey(300);
    EXPECT_EQ(IO_GetKey(), 0);
    IO_SetLastChar(-3);  // sign-widened
    // The character has 16 bits, so -3 becomes 65536 - 3 = 0xFFFD.
    EXPECT_EQ(IO_GetLastChar(), 0xFFFD);
}

TEST_F(InputStateTest, ClearEmptiesTextKeysAndButtons) {
    Char('q');
    Down(65);
    IO_OnMouseDown(1, 0, 0);
    IO_Update();
    IO_Clear();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(IO_KeyDown(65));
    EXPECT_EQ(IO_GetLastKey(), 0);
    EXPECT_FALSE(IO_GetMouseButtonDown(1, 0));
    // If only the frame copy had been cleared, this update would bring the held key and the text
    // back.
    IO_Update();
    EXPECT_FALSE(IO_KeyDown(65)) << "the live copy was cleared too";
    EXPECT_EQ(Text(), "");
}

TEST_F(InputStateTest, RecordingPlaysBackFrameByFrame) {
    char path[] = "/tmp/io_record_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed; the recording opens the path itself.
    close(fd);
    // The fixture has already started the input. It has to stop and start again, with the path set
    // in between, for the recording to begin.
    IO_Shutdown();
    CommandLine_SetPath(&RecordFilePath, path);
    IO_ResetAll();
    IO_Init();
    IO_Update();
    Down(65);
    Char('z');
    IO_OnMouseDown(3, 7, 8);
    IO_SetMousePosition(30, 40);
    IO_Update();
    Up(65);
    IO_Update();
    IO_Shutdown();
    CommandLine_SetPath(&RecordFilePath, nullptr);

    FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    // One record for each of the three updates, all of the same size.
    EXPECT_EQ(std::ftell(f), 3 * IO_RECORD_FRAME_SIZE);
    std::fclose(f);

    IO_ResetAll();
    CommandLine_SetPath(&PlaybackFilePath, path);
    IO_Init();
    IO_Update();  // the recording's first, empty frame
    // Live input now differs from the recording in both key and position, so the checks show which
    // of them the frame took.
    Down(66);  // live input is ignored while playing back
    IO_SetMousePosition(99, 98);
    IO_Update();
    EXPECT_EQ(IODeviceMouseX[0], 30);  // the pointer the game reads is the recorded one
    EXPECT_EQ(IODeviceMouseY[0], 40);
    EXPECT_TRUE(IO_KeyPressed(65));
    EXPECT_FALSE(IO_KeyDown(66));
    EXPECT_EQ(Text(), "z");
    EXPECT_TRUE(IO_GetMouseButtonPressed(3, 0));
    IO_Update();
    EXPECT_TRUE(IO_KeyReleased(65));
    EXPECT_FALSE(IO_KeyDown(65));
    // The release flag lasts one frame, so it must go even though the file has no further frame to
    // replace it with.
    IO_Update();  // past the end: flags cleared, the rest kept
    EXPECT_FALSE(IO_KeyReleased(65));
    EXPECT_EQ(Text(), "z");
    IO_Shutdown();
    CommandLine_SetPath(&PlaybackFilePath, nullptr);
    std::remove(path);
}

// The old recording stays until the new one holds a whole frame, and a run
// that never shuts down keeps the frames it recorded.
TEST_F(InputStateTest, ARecordingReplacesTheOldOneOnlyWithWholeFrames) {
    char path[] = "/tmp/io_record_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "old", 3), 3);
    close(fd);
    // Returns -1 if the file can't be read, which keeps that case apart from an empty file.
    auto size = [&] {
        struct stat st {};
        return ::stat(path, &st) == 0 ? static_cast<long>(st.st_size) : -1L;
    };
    // The new recording is written under this name until its first whole frame is in it.
    const std::string hidden = FileReplace_TempPath(path);
    IO_Shutdown();
    CommandLine_SetPath(&RecordFilePath, path);
    IO_ResetAll();
    IO_Init();
    {
        // The disk takes no frame.
        const FileSizeLimit limit(16);
        // The limit of 16 bytes is less than one frame. It ends with this block, so later updates
        // have room again.
        IO_Update();
    }
    EXPECT_EQ(size(), 3) << "the old recording stays";
    // The failed attempt must not leave its temporary file behind.
    EXPECT_NE(access(hidden.c_str(), F_OK), 0);
    // There is room now, so the size staying at 3 shows that the recording gave up, not that the
    // write failed again.
    IO_Update();
    EXPECT_EQ(size(), 3) << "a recording that failed stops";
    IO_Shutdown();

    // Starting the input again also starts a new recording, as the path is still set.
    IO_ResetAll();
    IO_Init();
    IO_Update();
    EXPECT_EQ(size(), IO_RECORD_FRAME_SIZE) << "the first frame replaces the old recording";
    IO_Update();
    EXPECT_EQ(size(), 2 * IO_RECORD_FRAME_SIZE) << "and every frame is in the file before the end";
    IO_Shutdown();
    EXPECT_EQ(size(), 2 * IO_RECORD_FRAME_SIZE);
    EXPECT_NE(access(hidden.c_str(), F_OK), 0);
    CommandLine_SetPath(&RecordFilePath, nullptr);
    std::remove(path);
}

// A frame that the disk takes only part of is cut off again: the recording
// ends on its last whole frame, which playback reads to the end.
TEST_F(InputStateTest, AFrameWrittenPartWayIsCutOff) {
    char path[] = "/tmp/io_record_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    auto size = [&] {
        struct stat st {};
        return ::stat(path, &st) == 0 ? static_cast<long>(st.st_size) : -1L;
    };
    IO_Shutdown();
    CommandLine_SetPath(&RecordFilePath, path);
    IO_ResetAll();
    IO_Init();
    IO_Update();
    IO_Update();
    ASSERT_EQ(size(), 2 * IO_RECORD_FRAME_SIZE);
    {
        // Room for half of the third frame.
        const FileSizeLimit limit(2 * IO_RECORD_FRAME_SIZE + IO_RECORD_FRAME_SIZE / 2);
        // Gives the third frame some content, so it differs from the two before it.
        Down(65);
        IO_Update();
    }
    // Without the cut the file would hold two and a half frames.
    EXPECT_EQ(size(), 2 * IO_RECORD_FRAME_SIZE) << "the torn frame is gone";
    IO_Update();
    // The limit is gone here. Going on would leave a gap of one frame in the recording, so no
    // further frame is added.
    EXPECT_EQ(size(), 2 * IO_RECORD_FRAME_SIZE) << "the recording stopped";
    IO_Shutdown();
    EXPECT_EQ(size(), 2 * IO_RECORD_FRAME_SIZE);
    CommandLine_SetPath(&RecordFilePath, nullptr);
    std::remove(path);
}

// Pins the place and byte order of fields in a recorded frame, which existing recordings depend
// on. Each field gets a value that shows up at known offsets, and numbers are stored lowest byte
// first.
TEST(InputRecordFrame, LayoutOffsets) {
    IO_ResetAll();
    IOFrame.lastChar = 0x1234;
    IOFrame.lastKey = 0x01020304;
    IOFrame.keyPressed[0] = 1;
    IOFrame.mouseButton[1] = 3;
    IOFrame.mouseReleased[0][2] = 1;
    IOFrame.mouseWindowY = -2;
    unsigned char frame[IO_RECORD_FRAME_SIZE];
    IO_WriteRecordFrame(frame);
    EXPECT_EQ(frame[0], 0x34);
    EXPECT_EQ(frame[1], 0x12);
    EXPECT_EQ(frame[2052], 0x04);
    EXPECT_EQ(frame[2055], 0x01);
    EXPECT_EQ(frame[2572], 1);
    // One button is stored per device in four bytes, so device 1 follows 4 bytes after the start
    // of the array.
    EXPECT_EQ(frame[2868 + 4], 3);
    // The release flags take one byte each, so button 3 of device 0 is 2 bytes in.
    EXPECT_EQ(frame[2938 + 2], 1);
    // -2 is stored as FE FF FF FF; checking the last byte as well shows that the sign fills all
    // four.
    EXPECT_EQ(frame[3030], 0xFE);
    EXPECT_EQ(frame[3033], 0xFF);
    IO_ResetAll();
}

}  // namespace test_input_state
