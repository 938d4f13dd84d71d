// The window state behind the window_* built-ins and the mapping of window
// positions into rooms through the views drawn last frame (no window: the
// mapping uses the last known client size).
#include <gtest/gtest.h>

#include <vector>

#include "runtime/graphics/room_draw.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"
#include "runtime/render/device.h"
#include "runtime/run/archive.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"

namespace test_window_mapping {

namespace {

// The window state lives in globals, so SetUp puts them at known values and TearDown undoes what a
// test may have left. Client area, back buffer and application surface all start at 640 x 480,
// which makes the mapping one to one until a test changes a size.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GraphicsWindow_Init();
        ArchiveHasLayers = false;
        KeepAspect = false;
        FullScreen = false;
        ResetCountdown = 0;
        // -1 marks that no size has been requested; the first test relies on it to see that a
        // rejected request stored nothing.
        PendingWidth = PendingHeight = -1;
        RestoreWidth = RestoreHeight = -1;
        ClientWidth = BackBufferWidth = 640;
        ClientHeight = BackBufferHeight = 480;
        ApplicationSurfaceWidth = 640;
        ApplicationSurfaceHeight = 480;
        PortScaleX = PortScaleY = 1.0f;
        CurrentRoom = nullptr;
    }
    void TearDown() override {
        // Cleared before the delete so that the global never points at a freed room. Tests that
        // made no room delete a null pointer, which does nothing.
        CurrentRoom = nullptr;
        delete room;
        GraphicsWindow_Init();
        FullScreen = false;
        ResetCountdown = 0;
        PendingWidth = PendingHeight = -1;
        RestoreWidth = RestoreHeight = -1;
    }
    // A room whose view 0..n is drawn with the given mapping.
    void AddView(int slot, float vx, float vy, float vw, float vh, float px, float py, float pw, float ph,
                 float angle = 0.0f) {
        // The first view of a test also creates the room and makes it current; later calls add
        // views to the same room.
        if (room == nullptr) {
            room = new CRoom();
            room->width = 1000;
            room->height = 800;
            room->viewsEnabled = 1;
            CurrentRoom = room;
        }
        CRoomView* v = room->views[slot];
        v->visible = 1;
        // -1 means the view has no surface of its own, which it needs to count as a candidate for
        // mapping.
        v->surface = -1;
        // Note the order: the port rectangle goes first here, although AddView takes the view
        // rectangle first.
        Window_SetViewMapping(slot, px, py, pw, ph, vx, vy, vw, vh, angle, -1, -1);
    }
    static std::pair<int, int> ToRoom(int wx, int wy) {
        // Start values that no test expects, so an output left unwritten shows up as -99.
        int rx = -99, ry = -99;
        Window_MapToRoom(wx, wy, &rx, &ry);
        return {rx, ry};
    }
    CRoom* room = nullptr;
};

}  // namespace

TEST_F(WindowTest, SizeRequests) {
    // One bad dimension is enough to reject the whole request, even if the other is valid.
    Window_SetSize(0, 300);
    Window_SetSize(300, -1);
    EXPECT_EQ(PendingWidth, -1) << "sizes of 0 or less change nothing";
    Window_SetSize(640, 480);
    EXPECT_EQ(PendingWidth, 640);
    EXPECT_EQ(ResetCountdown, 0) << "the current size is only stored";
    // A size that differs from the current one is stored and also starts the countdown.
    Window_SetSize(800, 600);
    EXPECT_EQ(PendingHeight, 600);
    EXPECT_EQ(ResetCountdown, 10);
    // 1 is the value Window_SetFullscreen sets; a size request must not push that switch back to
    // 10.
    ResetCountdown = 1;
    Window_SetSize(1024, 768);
    EXPECT_EQ(ResetCountdown, 1) << "a pending display switch is kept";
    ResetCountdown = 0;
    FullScreen = true;
    Window_SetSize(1024, 768);
    EXPECT_EQ(ResetCountdown, 0) << "full screen applies no window size";
}

TEST_F(WindowTest, FullscreenRemembersTheWindowedSize) {
    // Differs from the other 640 x 480 sizes, so the remembered size can be traced to the back
    // buffer.
    BackBufferWidth = 1024;
    BackBufferHeight = 768;
    Window_SetFullscreen(true);
    EXPECT_TRUE(Window_GetFullscreen());
    EXPECT_EQ(RestoreWidth, 1024);
    EXPECT_EQ(RestoreHeight, 768);
    EXPECT_EQ(ResetCountdown, 1);
    ResetCountdown = 0;
    // Imitates the back buffer having grown in full screen. If a repeated request stored the size
    // again, the windowed width of 1024 would be lost.
    BackBufferWidth = 1920;
    Window_SetFullscreen(true);
    EXPECT_EQ(ResetCountdown, 0) << "the same value changes nothing";
    EXPECT_EQ(RestoreWidth, 1024);
    Window_SetFullscreen(false);
    EXPECT_FALSE(Window_GetFullscreen());
    EXPECT_EQ(RestoreWidth, 1024) << "going windowed keeps the size to return to";
    EXPECT_EQ(ResetCountdown, 1);
}

TEST_F(WindowTest, ColourCaptionAndCursor) {
    // The low 24 bits are kept and the top byte is replaced by FF in the stored value, while the
    // getter leaves it out.
    Window_SetColour(0x12345678);
    EXPECT_EQ(Window_GetColour(), 0x345678);
    EXPECT_EQ(WindowColour, 0xFF345678u);
    // A null caption reads back as an empty string, not as null.
    Window_SetCaption(nullptr, false);
    EXPECT_STREQ(Window_GetCaption(), "");
    Window_SetCaption("Kavern", true);
    EXPECT_STREQ(Window_GetCaption(), "Kavern");
    for (int c : {5, -1, -22, 0}) {
        Window_SetCursor(c);
        EXPECT_EQ(Window_GetCursor(), c);
    }
    Window_SetMinWidth(200);
    Window_SetMaxHeight(900);
    EXPECT_EQ(WindowMinWidth, 200);
    EXPECT_EQ(WindowMaxHeight, 900);
}

TEST_F(WindowTest, ApplicationRectangle) {
    struct Case {
        bool keepAspect, inUse;
        int bw, bh;
        std::vector<int> expected;  // x, y, width, height
    } cases[] = {
        {false, true, 800, 600, {0, 0, 800, 600}},
        {true, false, 800, 600, {0, 0, 800, 600}},
        {true, true, 640, 480, {0, 0, 640, 480}},
        {true, true, 800, 480, {80, 0, 640, 480}},   // bars left and right
        {true, true, 640, 600, {0, 60, 640, 480}},   // bars above and below
    };
    // Bars appear only if the aspect is kept and the surface is in use; otherwise the rectangle
    // fills the back buffer. For 800 x 480 the picture keeps its 640 pixels and each side gets
    // (800 - 640) / 2 = 80; for 640 x 600 it is (600 - 480) / 2 = 60.
    for (const Case& c : cases) {
        KeepAspect = c.keepAspect;
        ApplicationSurfaceInUse = c.inUse;
        BackBufferWidth = c.bw;
        BackBufferHeight = c.bh;
        int x, y, w, h;
        Window_GetApplicationRect(&x, &y, &w, &h);
        EXPECT_EQ((std::vector<int>{x, y, w, h}), c.expected) << c.bw << "x" << c.bh;
    }
}

TEST_F(WindowTest, WithoutViewsTheWindowScalesToTheRoom) {
    EXPECT_EQ(ToRoom(0, 0), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(ToRoom(17, 23), (std::pair<int, int>{17, 23})) << "no room: the window position";
    room = new CRoom();
    room->width = 1280;
    room->height = 960;
    CurrentRoom = room;
    EXPECT_EQ(ToRoom(0, 0), (std::pair<int, int>{0, 0}));
    // The room is twice the window in both directions, so 320 becomes 640 and 240 becomes 480.
    EXPECT_EQ(ToRoom(320, 240), (std::pair<int, int>{640, 480}));
    // Letterboxed: the left bar is taken off first.
    KeepAspect = true;
    // The picture stays 640 wide and centred, so its left bar is 80. Window x 400 gives (400 - 80)
    // * 2 = 640.
    ClientWidth = BackBufferWidth = 800;
    EXPECT_EQ(ToRoom(80, 0), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(ToRoom(400, 240), (std::pair<int, int>{640, 480}));
}

TEST_F(WindowTest, ViewsMapBothWays) {
    // View 0 shows room (100, 50) 320 x 240 in the left half; view 1 rotated by 90 degrees.
    AddView(0, 100, 50, 320, 240, 0, 0, 320, 240);
    AddView(1, 500, 500, 200, 200, 320, 0, 320, 240, 90.0f);
    EXPECT_EQ(ToRoom(10, 20), (std::pair<int, int>{110, 70}));
    int rx = 0, ry = 0;
    // The port spans x 320 to 640 and y 0 to 240, so (480, 120) is its centre. Rotation leaves the
    // centre in place, so the result does not depend on the direction of turning.
    ASSERT_TRUE(Window_MapToView(1, 480, 120, &rx, &ry));
    EXPECT_EQ(rx, 600) << "the port's centre is the view's centre";
    EXPECT_EQ(ry, 600);
    int wx = 0, wy = 0;
    Window_MapFromView(1, 600.0f, 600.0f, &wx, &wy);
    EXPECT_EQ(wx, 480);
    EXPECT_EQ(wy, 120);
    Window_MapFromView(0, 110.0f, 70.0f, &wx, &wy);
    EXPECT_EQ(wx, 10);
    EXPECT_EQ(wy, 20);
    // With no mapping in slot 5 the point passes through unscaled: 12.4 becomes 12 and 12.6
    // becomes 13.
    Window_MapFromView(5, 12.4f, 12.6f, &wx, &wy);
    EXPECT_EQ(wx, 12) << "a slot without a mapping rounds the point";
    EXPECT_EQ(wy, 13);
    EXPECT_EQ(Window_GetViewAtPoint(10, 20), 0);
}

TEST_F(WindowTest, APointOutsideEveryViewMapsThroughTheLowestCandidate) {
    AddView(2, 0, 0, 100, 100, 0, 0, 100, 100);
    AddView(5, 1000, 1000, 100, 100, 100, 0, 100, 100);
    // Inside the port of slot 5, which starts at x 100: 150 - 100 + 1000 = 1050.
    EXPECT_EQ(ToRoom(150, 50), (std::pair<int, int>{1050, 1050}));
    // Outside both ports, the mapping of the lowest slot is extended beyond its edge.
    EXPECT_EQ(ToRoom(300, 300), (std::pair<int, int>{300, 300})) << "through slot 2";
    // The lookup of a view has no such fallback and reports that none contains the point.
    EXPECT_EQ(Window_GetViewAtPoint(300, 300), -1);
    // A view drawn into its own surface, or not visible, is no candidate.
    room->views[2]->surface = 3;
    // Slot 5 is now the one candidate: 300 - 100 + 1000 = 1200 and 300 + 1000 = 1300.
    EXPECT_EQ(ToRoom(300, 300), (std::pair<int, int>{1200, 1300}));
}

TEST_F(WindowTest, MappingRecordsAndTheMouse) {
    // Slots 32 and 40 lie outside the table; the loop below confirms that no record was touched.
    Window_SetViewMapping(32, 0, 0, 10, 10, 0, 0, 10, 10, 0, -1, -1);
    Window_ClearViewMapping(40);
    for (const ViewMappingRecord& r : ViewMapping) EXPECT_FALSE(r.recorded);
    AddView(0, 100, 100, 320, 240, 0, 0, 320, 240);
    Window_ClearViewMapping(0);
    EXPECT_FALSE(ViewMapping[0].recorded);
    AddView(0, 100, 100, 320, 240, 0, 0, 320, 240);
    // Device 3 at (5, 6) with a view starting at (100, 100) gives 105 and 106. Devices 10 and -1
    // do not exist and answer 0.
    IODeviceMouseX[3] = 5;
    IODeviceMouseY[3] = 6;
    EXPECT_EQ(GetMouseRoomX(3), 105.0);
    EXPECT_EQ(GetMouseRoomY(3), 106.0);
    EXPECT_EQ(GetMouseRoomX(10), 0.0);
    EXPECT_EQ(GetMouseRoomY(-1), 0.0);
    IODeviceMouseX[0] = 1;
    IODeviceMouseY[0] = 2;
    // These take a view slot rather than a device and read the mouse of device 0, here 100 + 1.
    EXPECT_EQ(Window_ViewMouseX(0), 101.0f);
    EXPECT_EQ(Window_ViewMouseY(0), 102.0f);
    EXPECT_EQ(Window_ViewMouseX(7), 1.0f) << "no mapping: the window position";
    // TearDown does not reset the mouse positions, so the test clears them itself.
    IODeviceMouseX[0] = IODeviceMouseY[0] = IODeviceMouseX[3] = IODeviceMouseY[3] = 0;
}

}  // namespace test_window_mapping
