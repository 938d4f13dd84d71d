// The window, events, key table and message boxes.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/events.h"
#include "platform/gfx/gfx_device.h"
#include "platform/window.h"

namespace test_window {

namespace {

// This lookup does not tell left from right: both Shift keys give 0x10. Keypad digits are 0x60
// plus the digit, so "Keypad 5" is 0x65, and "Keypad Enter" shares 0x0D with "Return". An unknown
// name gives 0.
TEST(Keys, NamesMapToVirtualKeys) {
    const struct {
        const char* name;
        int vk;
    } cases[] = {
        {"A", 0x41},       {"Z", 0x5A},          {"0", 0x30},       {"9", 0x39},         {"F1", 0x70},
        {"F12", 0x7B},     {"Return", 0x0D},     {"Escape", 0x1B},  {"Space", 0x20},     {"Backspace", 0x08},
        {"Tab", 0x09},     {"Left", 0x25},       {"Up", 0x26},      {"Right", 0x27},     {"Down", 0x28},
        {"Delete", 0x2E},  {"Insert", 0x2D},     {"Home", 0x24},    {"PageDown", 0x22},  {"Left Shift", 0x10},
        {"Right Shift", 0x10}, {"Left Ctrl", 0x11}, {"Right Alt", 0x12}, {"Keypad 5", 0x65}, {"Keypad 0", 0x60},
        {"Keypad Enter", 0x0D}, {"Keypad /", 0x6F}, {"Keypad *", 0x6A}, {",", 0xBC},     {"-", 0xBD},
        {"=", 0xBB},       {";", 0xBA},          {"'", 0xDE},       {"`", 0xC0},         {"[", 0xDB},
        {"CapsLock", 0x14}, {"Left GUI", 0x5B},  {"No Such Key", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Keys_VirtualKeyFromName(c.name), c.vk) << c.name;
    // Num Lock off: the keypad digits are the cursor block.
    EXPECT_EQ(Keys_VirtualKeyFromName("Keypad 1", false), 0x23);
    // The same code as "Up"; likewise the keypad point below gives the code of "Delete" with Num
    // Lock off and one of its own with it on.
    EXPECT_EQ(Keys_VirtualKeyFromName("Keypad 8", false), 0x26);
    EXPECT_EQ(Keys_VirtualKeyFromName("Keypad .", false), 0x2E);
    EXPECT_EQ(Keys_VirtualKeyFromName("Keypad .", true), 0x6E);
    // Left and right keys of the modifiers.
    EXPECT_EQ(Keys_SidedKeyFromName("Left Shift"), 0xA0);
    // The sided codes run in left and right pairs from 0xA0: Shift, Ctrl, Alt. A key that is not a
    // modifier gives 0, as the last check shows.
    EXPECT_EQ(Keys_SidedKeyFromName("Right Shift"), 0xA1);
    EXPECT_EQ(Keys_SidedKeyFromName("Left Ctrl"), 0xA2);
    EXPECT_EQ(Keys_SidedKeyFromName("Right Ctrl"), 0xA3);
    EXPECT_EQ(Keys_SidedKeyFromName("Left Alt"), 0xA4);
    EXPECT_EQ(Keys_SidedKeyFromName("Right Alt"), 0xA5);
    EXPECT_EQ(Keys_SidedKeyFromName("A"), 0);
}

TEST(MessageBox, WithoutDisplayWritesToStandardErrorAndAnswersTheDefault) {
    // The rest holds only without a display, where the box becomes text and nobody is there to
    // press a button.
    ASSERT_FALSE(Video_HasDisplay());
    // The ids differ from the positions on purpose: the answer 5 is the id of "Ignore", which
    // stands at index 1.
    const MessageBoxButton buttons[] = {{3, "Abort"}, {5, "Ignore"}, {10, "Copy"}};
    testing::internal::CaptureStderr();
    int answer = MessageBox_Show("Something went wrong\nat line 3", "Code Error", buttons, 3, 5, 3,
                                 MessageBoxIcon::Error);
    // The capture is ended before any check, so that failure messages reach the real standard
    // error.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, 5);
    EXPECT_NE(err.find("Code Error: Something went wrong\nat line 3"), std::string::npos) << err;
    // The buttons are listed in the order given, with an asterisk on the default.
    EXPECT_NE(err.find("Abort Ignore* Copy"), std::string::npos) << err;
}

TEST(Events, QuitIsQueuedAndClearEmptiesTheQueue) {
    ASSERT_TRUE(Video_Init());
    // Pumping and then clearing drops whatever starting the video may have queued, so that only
    // the events posted below are counted.
    Events_Pump();
    Events_Clear();
    Events_PostQuit();
    Events_PostQuit();
    Events_Pump();
    WindowEvent e;
    int quits = 0;
    // Other kinds of event may come in between and are skipped. Two posts must give two events;
    // they are not merged into one.
    while (Events_Poll(&e))
        if (e.type == WindowEventType::Quit) ++quits;
    EXPECT_EQ(quits, 2);
    Events_PostQuit();
    Events_Pump();
    // The quit has already been pumped into the queue, so this shows that Clear discards waiting
    // events.
    Events_Clear();
    EXPECT_FALSE(Events_Poll(&e));
}

TEST(Window, CreateResizeAndTitle) {
    WindowCreateInfo info;
    info.width = 40;
    info.height = 24;
    info.title = "Drassel";
    std::string err;
    auto win = PlatformWindow::Create(info, &err);
    ASSERT_TRUE(win) << err;
    int w = 0, h = 0;
    win->GetClientSize(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 24);
    EXPECT_EQ(win->GetTitle(), "Drassel");
    win->SetTitle("Zweite");
    EXPECT_EQ(win->GetTitle(), "Zweite");
    // The new size must be readable at once: no events are pumped between setting and asking.
    win->SetClientSize(64, 48);
    win->GetClientSize(&w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    win->SetCursorShape(WindowCursor::Hand);
    EXPECT_EQ(win->GetCursorShape(), WindowCursor::Hand);
    win->ShowCursor(false);
    EXPECT_FALSE(win->IsCursorShown());
    DisplayModeInfo desktop;
    ASSERT_TRUE(Display_GetDesktopMode(0, &desktop));
    EXPECT_GT(desktop.width, 0);
    EXPECT_GT(desktop.height, 0);
    // The desktop's own width and height must be found among the modes even with the last two
    // fields left at 0.
    EXPECT_TRUE(Display_HasMode(0, DisplayModeInfo{desktop.width, desktop.height, 0, 0}));
}

// Presenting, whole or in part, must leave the back buffer's pixels as they were. They are read
// back only after both presents, through a copy in system memory.
TEST(Window, BackBufferSurvivesPresent) {
    WindowCreateInfo info;
    info.width = 24;
    info.height = 16;
    auto win = PlatformWindow::Create(info);
    ASSERT_TRUE(win);
    // Declared after the window, so the device is destroyed before the window it was created on.
    std::unique_ptr<GfxDevice> dev;
    std::string err;
    GfxPresentParameters pp;  // sizes from the window
    ASSERT_EQ(GfxDevice::Create(win.get(), pp, &dev, &err), GFX_OK) << err;
    // Read back to see the sizes the device settled on, here the window's 24 x 16.
    dev->GetPresentParameters(&pp);
    EXPECT_EQ(pp.BackBufferWidth, 24u);
    EXPECT_EQ(pp.BackBufferHeight, 16u);
    ASSERT_EQ(dev->BeginScene(), GFX_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF204060u, 1.0f, 0), GFX_OK);
    GfxRect corner{0, 0, 4, 4};
    // The second clear is limited to the 4 x 4 corner, which gives two colours to tell apart:
    // pixel (1, 1) lies inside it and (10, 10) outside.
    ASSERT_EQ(dev->Clear(1, &corner, GFX_CLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), GFX_OK);
    ASSERT_EQ(dev->EndScene(), GFX_OK);
    win->Show();
    ASSERT_EQ(dev->Present(), GFX_OK);
    GfxRect half{0, 0, 12, 8};
    ASSERT_EQ(dev->Present(&half, nullptr), GFX_OK);
    EXPECT_EQ(dev->GetPresentCount(), 2u);

    GfxSurface bb, sys;
    ASSERT_EQ(dev->GetBackBuffer(0, &bb), GFX_OK);
    // The copy has the back buffer's size and sits in system memory, where it can be locked and
    // read.
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(24, 16, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, &sys), GFX_OK);
    ASSERT_EQ(dev->GetRenderTargetData(bb, sys), GFX_OK);
    GfxLockedRect lr{};
    ASSERT_EQ(dev->LockSurface(sys, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    // Pitch is the length of a row in bytes and may be more than 24 * 4 = 96, so the row is found
    // in bytes first and only then indexed in 32-bit pixels.
    auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch)[x];
    };
    EXPECT_EQ(at(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(at(10, 10), 0xFF204060u);
    // The pointer in lr serves only while the surface is locked, so both pixels are read before
    // this.
    dev->UnlockSurface(sys);
    dev->Release(sys);
    dev->Release(bb);
    // The rectangle reaches x = 30 on a buffer 24 wide; it is refused, not cut to fit.
    GfxRect outside{0, 0, 30, 8};
    EXPECT_EQ(dev->Present(&outside, nullptr), GFX_ERR_INVALIDCALL);
}

// A frame that is only a whole clear reaches the window without the copy; the back buffer still
// holds the colour for the frames after it, whether they present all of it or a part.
TEST(Window, ClearedFrameSurvivesPresent) {
    WindowCreateInfo info;
    info.width = 24;
    info.height = 16;
    auto win = PlatformWindow::Create(info);
    ASSERT_TRUE(win);
    std::unique_ptr<GfxDevice> dev;
    std::string err;
    GfxPresentParameters pp;
    ASSERT_EQ(GfxDevice::Create(win.get(), pp, &dev, &err), GFX_OK) << err;
    win->Show();
    GfxSurface bb, sys;
    ASSERT_EQ(dev->GetBackBuffer(0, &bb), GFX_OK);
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(24, 16, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, &sys), GFX_OK);
    // Copies the back buffer afresh on each call, so every check sees the state after the latest
    // present. The checks inside are EXPECTs because an ASSERT returns without a value, which a
    // lambda that returns a pixel cannot do.
    auto pixel = [&](int x, int y) {
        EXPECT_EQ(dev->GetRenderTargetData(bb, sys), GFX_OK);
        GfxLockedRect lr{};
        EXPECT_EQ(dev->LockSurface(sys, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
        uint32_t v = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch)[x];
        dev->UnlockSurface(sys);
        return v;
    };
    GfxRect half{0, 0, 12, 8}, corner{0, 0, 4, 4};
    const uint32_t blue = 0xFF204060u, white = 0xFFFFFFFFu, green = 0xFF30C030u;
    // The second round starts from a frame that was presented only in part, so the whole clear is
    // also tried after that state and not just on a new device.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(dev->BeginScene(), GFX_OK);
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, blue, 1.0f, 0), GFX_OK);
        ASSERT_EQ(dev->EndScene(), GFX_OK);
        ASSERT_EQ(dev->Present(), GFX_OK);
        // Presented again with nothing drawn since: the cleared colour must still be there for a
        // second frame.
        ASSERT_EQ(dev->Present(), GFX_OK);
        EXPECT_EQ(pixel(10, 10), blue);
        // Drawing on the kept contents, then the copy to the window.
        ASSERT_EQ(dev->BeginScene(), GFX_OK);
        // Only the corner is cleared, so blue at (10, 10) afterwards can come only from the
        // earlier whole clear. It would be lost if that clear had gone to the window alone.
        ASSERT_EQ(dev->Clear(1, &corner, GFX_CLEAR_TARGET, white, 1.0f, 0), GFX_OK);
        ASSERT_EQ(dev->EndScene(), GFX_OK);
        ASSERT_EQ(dev->Present(), GFX_OK);
        EXPECT_EQ(pixel(1, 1), white);
        EXPECT_EQ(pixel(10, 10), blue);
        // A whole clear presented in part.
        ASSERT_EQ(dev->BeginScene(), GFX_OK);
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, green, 1.0f, 0), GFX_OK);
        ASSERT_EQ(dev->EndScene(), GFX_OK);
        ASSERT_EQ(dev->Present(&half, nullptr), GFX_OK);
        EXPECT_EQ(pixel(1, 1), green);
        // This pixel is outside the 12 x 8 part that was presented, yet the clear must have
        // reached it in the back buffer.
        EXPECT_EQ(pixel(20, 12), green);
    }
    // Four presents in each of the two rounds; the partial one counts like the others.
    EXPECT_EQ(dev->GetPresentCount(), 8u);
    dev->Release(sys);
    dev->Release(bb);
}

}  // namespace

}  // namespace test_window
