// The game boots from its own archive and runs frames in a window.
#include "drassel_fixture.h"
#include "runtime/io/io_state.h"

namespace test_boot {

TEST(Boot, TheGameStartsInItsFirstRoomAndRunsFrames) {
    ASSERT_TRUE(drassel::Boot({.pixels = true})) << drassel::BootFailure();
    // The intro's creation code passes on to the main menu in the first frame.
    EXPECT_EQ(drassel::RoomIndex(), 1);
    drassel::Frames(30);
    EXPECT_TRUE(drassel::Running()) << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
    int width = 0, height = 0;
    drassel::WindowSize(&width, &height);
    const drassel::Frame frame = drassel::ReadFrame();
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height);
}

TEST(Boot, KeysAndMouseButtonsReachTheGame) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    drassel::KeyDown(SDL_SCANCODE_A);
    drassel::MouseMove(20, 10);
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    EXPECT_TRUE(IO_KeyDown('A'));
    EXPECT_TRUE(IO_GetMouseButtonDown(1, 0));
    drassel::KeyUp(SDL_SCANCODE_A);
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    EXPECT_FALSE(IO_KeyDown('A'));
    EXPECT_FALSE(IO_GetMouseButtonDown(1, 0));
}

}  // namespace test_boot
