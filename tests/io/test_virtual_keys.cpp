// The virtual-key table: touches against the pointer table, the ini's
// buttons, and the input block of game saves.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "common/back_buffer.h"
#include "runtime/core/constants.h"
#include "runtime/core/ibuffer.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/io/io_state.h"
#include "runtime/io/virtual_keys.h"
#include "runtime/data/options_ini.h"
#include "runtime/run/run_state.h"

namespace test_virtual_keys {

namespace {

// Signed 16- and 32-bit items, little-endian, as a save buffer holds them.
class SaveBytes : public IBuffer {
public:
    std::vector<uint8_t> bytes;
    // Read and Seek move this, while Write appends to the end of bytes whatever the position, so a
    // block just written can be read from its start without a seek.
    size_t position = 0;
    int32_t Write(int32_t type, const RValue* value) override {
        const int32_t v = static_cast<int32_t>(value->val);
        // The RValue carries a double, so its fraction is dropped here. Any type other than
        // buffer_s16 takes four bytes.
        const size_t n = type == buffer_s16 ? 2 : 4;
        // Shifting the unsigned form gives the low byte first for negative values too: -7 as a
        // 32-bit item becomes F9 FF FF FF, and 851 as a 16-bit item becomes 53 03.
        for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return BUFFER_OK;
    }
    int32_t Read(int32_t type, RValue* out) override {
        const size_t n = type == buffer_s16 ? 2 : 4;
        // Tested before any byte is touched, so an incomplete item fails with the position
        // unchanged and -3 in the output.
        if (position + n > bytes.size()) {
            RValue_SetNumber(out, -3);
            return BUFFER_BAD_TYPE;
        }
        uint32_t u = 0;
        for (size_t i = 0; i < n; ++i) u |= static_cast<uint32_t>(bytes[position + i]) << (8 * i);
        position += n;
        // The 16-bit cast restores the sign: FFF9 comes back as -7, not 65529.
        RValue_SetNumber(out, n == 2 ? static_cast<int16_t>(u) : static_cast<int32_t>(u));
        return BUFFER_OK;
    }
    // The first argument is ignored and the offset is taken from the start of the bytes.
    int32_t Seek(int32_t, int32_t offset) override { return static_cast<int32_t>(position = static_cast<size_t>(offset)); }
    int64_t BytesLeft() const override { return static_cast<int64_t>(bytes.size() - position); }
};

// Each test starts with an empty key table, no touches and a matrix that halves window
// coordinates, so a touch at window (40, 40) lands on GUI (20, 20). The matrix is global, hence
// the copy that TearDown puts back for later tests.
class VirtualKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO_ResetAll();
        IO_VirtualKeys_Create();
        std::memset(PointerStateFrame, 0, sizeof PointerStateFrame);
        std::memcpy(savedMatrix, GUIInverseMatrix, sizeof savedMatrix);
        // Window to GUI: half size.
        const float m[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(GUIInverseMatrix, m, sizeof m);
    }
    void TearDown() override {
        std::memcpy(GUIInverseMatrix, savedMatrix, sizeof savedMatrix);
        IO_VirtualKeys_Free();
        IO_ResetAll();
    }
    // Fills one pointer record: status in the first four bytes, then x and y in window pixels. The
    // table is raw bytes, so memcpy is used rather than casting to wider types.
    static void Pointer(int record, bool down, int x, int y) {
        uint8_t* r = PointerStateFrame + record * POINTER_STATE_RECORD;
        const uint32_t status = down ? 0x80000003u : 0;
        const int32_t xy[2] = {x, y};
        std::memcpy(r, &status, 4);
        std::memcpy(r + 4, xy, 8);
    }
    // One frame: flags cleared as IO_Update does, then the touch test.
    static void Frame() {
        // With these flags cleared, whatever a test reads afterwards was set by this update. What
        // a key remembers from the previous frame lies outside these arrays, which is how a held
        // touch is told from a new one.
        std::memset(IOFrame.keyPressed, 0, IO_KEYS);
        std::memset(IOFrame.keyReleased, 0, IO_KEYS);
        std::memset(IOFrame.keyDown, 0, IO_KEYS);
        std::memset(IOFrame.mousePressed, 0, sizeof IOFrame.mousePressed);
        std::memset(IOFrame.mouseReleased, 0, sizeof IOFrame.mouseReleased);
        std::memset(IOFrame.mouseDown, 0, sizeof IOFrame.mouseDown);
        IO_VirtualKeys_Update();
    }
    float savedMatrix[16];
};

TEST_F(VirtualKeysTest, MouseButtonKeyGoesPressedDownReleased) {
    // Key code 0 together with a button makes the key act as a mouse button. The returned handle
    // is the slot plus one, so handle 1 is VirtualKeys[0].
    const int handle = IO_AddVirtualKey(10, 10, 20, 20, 0);
    ASSERT_EQ(handle, 1);
    VirtualKeys[0].button = 1;
    struct Step {
        bool touching;
        bool pressed, down, released;
    };
    // Touch, hold, hold, lift, idle: pressed and released each last one frame, and down does not
    // overlap with either.
    const Step steps[] = {{true, true, false, false}, {true, false, true, false}, {true, false, true, false},
                          {false, false, false, true}, {false, false, false, false}};
    for (const Step& s : steps) {
        // The touch has to be written again for each frame because the update zeroes the record it
        // has used.
        if (s.touching) Pointer(3, true, 40, 40);  // GUI (20, 20)
        Frame();
        EXPECT_EQ(IO_GetMouseButtonPressed(1, 0), s.pressed);
        EXPECT_EQ(IO_GetMouseButtonDown(1, 0), s.down);
        EXPECT_EQ(IO_GetMouseButtonReleased(1, 0), s.released);
        // The frame copy's pointers were consumed.
        uint32_t status;
        std::memcpy(&status, PointerStateFrame + 3 * POINTER_STATE_RECORD, 4);
        EXPECT_EQ(status, 0u);
    }
}

TEST_F(VirtualKeysTest, TouchSlidingOntoAKeyPressesIt) {
    IO_AddVirtualKey(100, 0, 10, 10, 65);
    Pointer(0, true, 0, 0);
    Frame();
    EXPECT_FALSE(IO_KeyPressed(65));
    Pointer(0, true, 200, 2);  // GUI (100, 1): left edge is inside
    Frame();
    EXPECT_TRUE(IO_KeyPressed(65));
    EXPECT_FALSE(IO_KeyDown(65));
    Pointer(0, true, 220, 2);  // GUI (110, 1): right edge is outside
    Frame();
    // The pointer is still down here; leaving the rectangle is enough to release the key.
    EXPECT_TRUE(IO_KeyReleased(65));
}

TEST_F(VirtualKeysTest, SlotsFrom32OnNeverRegisterATouch) {
    // The 33 keys cover the same area with codes 40 to 72, so the touch at GUI (5, 5) lies inside
    // all of them and only the slot number can make a difference.
    for (int i = 0; i < 33; ++i) ASSERT_EQ(IO_AddVirtualKey(0, 0, 50, 50, 40 + i), i + 1);
    Pointer(0, true, 10, 10);
    Frame();
    // Slot 31 has code 71 and reacts; slot 32 with code 72 does not, although it has the same
    // rectangle.
    EXPECT_TRUE(IO_KeyPressed(40 + 31));
    EXPECT_FALSE(IO_KeyPressed(40 + 32));
    EXPECT_FALSE(IO_KeyDown(40 + 32));
}

TEST_F(VirtualKeysTest, TableOperations) {
    for (int i = 0; i < VIRTUAL_KEY_SLOTS; ++i) ASSERT_EQ(IO_AddVirtualKey(i, 0, 1, 1, 65), i + 1);
    // With the table full, adding a key and searching for a free slot both answer -1.
    EXPECT_EQ(IO_AddVirtualKey(0, 0, 1, 1, 65), -1);
    EXPECT_EQ(IO_FindFreeVirtualKey(), -1);
    // Deletion takes the slot index, not the handle: 5 frees slot 5. The indices 128 and -1 lie
    // just outside the table, and slot 5 is still the first free one after them.
    IO_DeleteVirtualKey(5);
    IO_DeleteVirtualKey(128);
    IO_DeleteVirtualKey(-1);
    EXPECT_EQ(IO_FindFreeVirtualKey(), 5);
    // Showing and hiding change one bit and leave the in-use bit alone.
    IO_ShowVirtualKey(7, true);
    EXPECT_EQ(VirtualKeys[7].flags, VIRTUAL_KEY_IN_USE | VIRTUAL_KEY_SHOWN);
    IO_ShowVirtualKey(7, false);
    EXPECT_EQ(VirtualKeys[7].flags, VIRTUAL_KEY_IN_USE);
    // The table stores edges, not sizes: left 9 plus width 1 gives right 10.
    EXPECT_EQ(VirtualKeys[9].right, 10);
    EXPECT_EQ(VirtualKeys[9].bottom, 1);
    IO_ResetVirtualKeys();
    EXPECT_EQ(IO_FindFreeVirtualKey(), 0);
}

TEST_F(VirtualKeysTest, NothingShownDrawsNothing) {
    // The final 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(GR_D3D_InitHeadless(64, 64, 0));
    ASSERT_TRUE(GR_D3D_StartFrame());
    constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
    // The black frame is the baseline; any other pixel value counts as drawn.
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
    // Pixels that are not black, and how many of them are white inside [4, 24) x [4, 24).
    auto drawn = [&](int* inKey) {
        int width = 0, count = 0;
        const std::vector<uint32_t> px = ReadBackBufferPixels(&width);
        *inKey = 0;
        for (size_t i = 0; i < px.size(); ++i) {
            if (px[i] == kBlack) continue;
            ++count;
            // The pixels come row by row, so the remainder by the width is x and the quotient is
            // y.
            const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
            if (px[i] == kWhite && x >= 4 && x < 24 && y >= 4 && y < 24) ++*inKey;
        }
        return count;
    };
    // Keys in use but not shown: the frame stays as it was cleared.
    const int first = IO_AddVirtualKey(4, 4, 20, 20, 65);
    ASSERT_GT(first, 0);
    ASSERT_GT(IO_AddVirtualKey(30, 30, 20, 20, 66), 0);
    IO_DrawVirtualKeys();
    int inKey = 0;
    EXPECT_EQ(drawn(&inKey), 0);
    // The same key shown: a white rectangle in window pixels (the GUI is the window's size), and
    // nothing else, so the read-back does see what the keys draw.
    IO_ShowVirtualKey(first - 1, true);
    IO_DrawVirtualKeys();
    // The second key is still hidden. As both counts equal 400, the drawn pixels are exactly the
    // white ones inside the first key's rectangle.
    EXPECT_EQ(drawn(&inKey), 20 * 20);
    EXPECT_EQ(inKey, 20 * 20);
    GR_D3D_EndFrame(false);
    // Textures are freed while the device still exists, before it is shut down.
    GR_Texture_FreeAll();
    GR_D3D_Shutdown();
}

TEST_F(VirtualKeysTest, WindowRectangleOfAKey) {
    VirtualKey k{};
    k.left = 100;
    k.top = 50;
    k.right = 200;
    k.bottom = 150;
    float r[4];
    // GUI 400 x 300 in a window of 840 x 620 whose surface sits 20, 10 in.
    IO_VirtualKeyWindowRect(k, 400, 300, 840, 620, 20, 10, r);
    EXPECT_FLOAT_EQ(r[0], 100.0f / 400 * 800 + 20);
    EXPECT_FLOAT_EQ(r[1], 50.0f / 300 * 600 + 10);
    EXPECT_FLOAT_EQ(r[2], 200.0f / 400 * 800 + 20);
    EXPECT_FLOAT_EQ(r[3], 150.0f / 300 * 600 + 10);
}

TEST_F(VirtualKeysTest, ButtonsFromTheOptionsIni) {
    // Needed before the buttons are read, since the ini names constants: VK_LEFT must become key
    // 37 and MB_RIGHT button 2.
    Code_Constant_AddRuntimeConstants();
    const OptionsIni ini = OptionsIni::FromText(
        "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=5\nTEXTURE=pad.png\n"
        "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nU=5\nV=6\nKEY=VK_LEFT\n"
        "[IO_BUTTON_1]\nKEY=Jump\n"
        "[IO_BUTTON_2]\nKEY=MB_LEFT\nBUTTON=MB_RIGHT\n"
        "[IO_BUTTON_3]\nKEY= x\nBUTTON=2\n"
        "[IO_BUTTON_4]\n");
    IO_AddVirtualKey(0, 0, 1, 1, 1);  // slot 0 taken: the ini's buttons start at 1
    IO_InitVirtualButtons(const_cast<OptionsIni*>(&ini));
    EXPECT_STREQ(VirtualKeyTexture, "pad.png");
    const VirtualKey& a = VirtualKeys[1];
    EXPECT_EQ(a.flags, VIRTUAL_KEY_IN_USE);
    EXPECT_EQ(a.left, 10);
    EXPECT_EQ(a.top, 20);
    // Width and height are added to the position: 10 + 30 = 40, and below 20 + 40 = 60.
    EXPECT_EQ(a.right, 40);
    EXPECT_EQ(a.bottom, 60);
    EXPECT_EQ(a.u, 5);
    EXPECT_EQ(a.v, 6);
    EXPECT_EQ(a.key, 37);
    struct Case {
        int slot, key, button;
    };
    // "Jump" is no constant, so its first character is the key. MB_LEFT gives no key and the
    // BUTTON entry counts instead, while next to the key x BUTTON=2 is ignored. An empty section
    // still takes up a slot.
    const Case cases[] = {{2, 'J', 0}, {3, 0, 2}, {4, 'x', 0}, {5, 0, 0}};  // the ini trims values
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeys[c.slot].key, c.key) << c.slot;
        EXPECT_EQ(VirtualKeys[c.slot].button, c.button) << c.slot;
        EXPECT_EQ(VirtualKeys[c.slot].flags, VIRTUAL_KEY_IN_USE) << c.slot;
    }
    EXPECT_EQ(IO_FindFreeVirtualKey(), 6);
    Code_Constant_Free();
}

TEST_F(VirtualKeysTest, SaveBlockRoundTrip) {
    SaveBytes empty;
    IO_WriteToSave(&empty);
    // Two 32-bit header items make 8 bytes; an entry is two 16-bit and ten 32-bit items, 4 + 40 =
    // 44 bytes, for 5640 in total.
    ASSERT_EQ(empty.bytes.size(), 8u + 128u * 44u);  // 128 entries even with no key

    IO_AddVirtualKey(3, 4, 5, 6, 65);
    IO_ShowVirtualKey(0, true);
    // A negative value shows that the sign survives the trip.
    VirtualKeys[0].u = -7;
    SaveBytes b;
    IO_WriteToSave(&b);
    // Copied before the table is created afresh, or there would be nothing to compare the loaded
    // entry with.
    const VirtualKey saved = VirtualKeys[0];
    IO_VirtualKeys_Create();
    b.position = 0;
    ASSERT_TRUE(IO_ReadFromSave(&b));
    EXPECT_EQ(b.position, b.bytes.size());
    EXPECT_EQ(std::memcmp(&VirtualKeys[0], &saved, sizeof saved), 0);

    SaveBytes bad;
    bad.bytes = b.bytes;
    // The block opens with 851, stored as 53 03, so this one byte makes it 850 and the read is
    // refused.
    bad.bytes[0] = 0x52;  // 850
    EXPECT_FALSE(IO_ReadFromSave(&bad));

    SaveBytes cut;
    cut.bytes = b.bytes;
    // Leaves one byte of the last 32-bit item, so the failure comes at the very end of the block.
    cut.bytes.resize(cut.bytes.size() - 3);
    EXPECT_FALSE(IO_ReadFromSave(&cut));
}

TEST_F(VirtualKeysTest, LargerCountIsReadPastNotStored) {
    SaveBytes b;
    RValue v;
    auto put = [&](int32_t type, double n) {
        RValue_SetNumber(&v, n);
        b.Write(type, &v);
    };
    put(buffer_s32, 851);
    // Two entries more than the table has slots.
    put(buffer_s32, 130);
    for (int i = 0; i < 130; ++i) {
        put(buffer_s16, 1);
        put(buffer_s16, i);
        for (int j = 0; j < 10; ++j) put(buffer_s32, i);
    }
    // Found again below only if the reader steps over the 88 bytes of entries 128 and 129 as well.
    put(buffer_s32, 4242);  // what follows the block
    ASSERT_TRUE(IO_ReadFromSave(&b));
    // The last slot keeps entry 127; the surplus entries have not overwritten it.
    EXPECT_EQ(VirtualKeys[127].left, 127);
    EXPECT_EQ(VirtualKeys[127].slot, 127);
    RValue after;
    b.Read(buffer_s32, &after);
    EXPECT_EQ(after.val, 4242);
}

}  // namespace

}  // namespace test_virtual_keys
