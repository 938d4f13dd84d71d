// GUI size, device mouse, virtual keys and the application surface switches.
#include <cmath>

#include "io/service_fixture.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/io/gui_builtins.h"
#include "runtime/io/virtual_keys.h"
#include "runtime/io/io_state.h"
#include "runtime/render/device.h"
#include "runtime/core/run_globals.h"

namespace test_gui_builtins {

namespace {

// Puts the window and GUI globals into a known state and restores them afterwards. Tests set the
// globals directly, call the builtins by script name and read either the result or the globals.
class GuiBuiltinsTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // Registers the builtins that Number and builtincall::Call look up by name.
        Gui_AddFunctions();
        savedWidth = BackBufferWidth;
        savedHeight = BackBufferHeight;
        // A fixed back buffer size, so the fallback of the GUI size has a known value on every
        // machine.
        BackBufferWidth = 1024;
        BackBufferHeight = 576;
        for (int i = 0; i < 16; ++i) savedMatrix[i] = GUIInverseMatrix[i];
        SetIdentity();
        // A negative size means that none was set; 0 can't serve for that, as a GUI size of 0 is
        // accepted.
        GUIWidth = GUIHeight = -1.0f;
        GUIMaximise = false;
    }
    void TearDown() override {
        BackBufferWidth = savedWidth;
        BackBufferHeight = savedHeight;
        for (int i = 0; i < 16; ++i) GUIInverseMatrix[i] = savedMatrix[i];
        GUIWidth = GUIHeight = -1.0f;
        GUIMaximise = false;
        GUIMaximiseScaleX = GUIMaximiseScaleY = 1.0f;
        GUIMaximiseOffsetX = GUIMaximiseOffsetY = GUI_OFFSET_NOT_GIVEN;
        // The positions are global and written directly by the tests, so all devices go back to 0.
        for (int d = 0; d < IO_DEVICES; ++d) IODeviceMouseX[d] = IODeviceMouseY[d] = 0;
        ServiceTest::TearDown();
    }
    static void SetIdentity() {
        // The diagonal of a 4 x 4 matrix stored as 16 numbers lies at 0, 5, 10 and 15, the
        // multiples of 5.
        for (int i = 0; i < 16; ++i) GUIInverseMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    int savedWidth = 0, savedHeight = 0;
    float savedMatrix[16] = {};
};

}  // namespace

TEST_F(GuiBuiltinsTest, GuiSizeFallsBackToTheBackBuffer) {
    // With the size still at -1 the back buffer's size is reported.
    EXPECT_EQ(Number("display_get_gui_width"), 1024.0);
    EXPECT_EQ(Number("display_get_gui_height"), 576.0);
    EXPECT_EQ(Number("display_set_gui_size", {640.0, 360.0}), 0.0);
    EXPECT_EQ(Number("display_get_gui_width"), 640.0);
    EXPECT_EQ(Number("display_get_gui_height"), 360.0);
    EXPECT_FALSE(GUIMaximise);
    // A size of 0 is a size.
    Number("display_set_gui_size", {0.0, 0.0});
    EXPECT_EQ(Number("display_get_gui_width"), 0.0);

    // Three of the four arguments are given: both scales and the x offset. The call also drops the
    // size set before, so the width falls back to 1024.
    RValue r = builtincall::Call("display_set_gui_maximise", nullptr, nullptr, {2.0, 3.0, 10.0});
    RValue_Free(&r);
    EXPECT_EQ(Number("display_get_gui_width"), 1024.0);
    EXPECT_TRUE(GUIMaximise);
    EXPECT_EQ(GUIMaximiseScaleX, 2.0f);
    EXPECT_EQ(GUIMaximiseScaleY, 3.0f);
    EXPECT_EQ(GUIMaximiseOffsetX, 10.0f);
    EXPECT_EQ(GUIMaximiseOffsetY, GUI_OFFSET_NOT_GIVEN) << "an offset not given stays unset";

    // Setting a size ends the maximised state: scales return to 1 and offsets to not given, so
    // nothing of the earlier call is left over.
    Number("display_set_gui_size", {320.0, 200.0});
    EXPECT_EQ(GUIMaximiseScaleX, 1.0f);
    EXPECT_EQ(GUIMaximiseOffsetX, GUI_OFFSET_NOT_GIVEN);
}

TEST_F(GuiBuiltinsTest, DeviceMouseToGuiFloorsThroughTheMatrix) {
    // Device 2 is used rather than 0, so a builtin that ignored its argument would read 0 here.
    IODeviceMouseX[2] = 7;
    IODeviceMouseY[2] = 5;
    EXPECT_EQ(Number("device_mouse_x_to_gui", {2.0}), 7.0);
    EXPECT_EQ(Number("device_mouse_y_to_gui", {2.0}), 5.0);
    // Half scale, shifted by -0.25: x = floor(7 * 0.5 - 0.25) = 3, y = floor(5 * 0.5 - 0.25) = 2.
    GUIInverseMatrix[0] = GUIInverseMatrix[5] = 0.5f;
    // Elements 12 and 13 are the shift in x and y; elements 0 and 5 are the scales.
    GUIInverseMatrix[12] = GUIInverseMatrix[13] = -0.25f;
    EXPECT_EQ(Number("device_mouse_x_to_gui", {2.0}), 3.0);
    EXPECT_EQ(Number("device_mouse_y_to_gui", {2.0}), 2.0);
    // Negative positions floor downwards.
    IODeviceMouseX[2] = -1;
    // With scale and shift still in place this is floor(-0.5 - 0.25) = floor(-0.75) = -1. Cutting
    // off the fraction would give 0.
    EXPECT_EQ(Number("device_mouse_x_to_gui", {2.0}), -1.0);
    // The off-diagonal terms mix the axes.
    SetIdentity();
    // Element 4 is the share of y in the resulting x: 3 * 1 + 5 * 1 = 8.
    GUIInverseMatrix[4] = 1.0f;
    IODeviceMouseX[2] = 3;
    EXPECT_EQ(Number("device_mouse_x_to_gui", {2.0}), 8.0);
    float gx = 0, gy = 0;
    // The function beneath the builtins keeps fractions: x = 1.5 + 2.0 = 3.5, and y passes
    // unchanged. Only the builtins round down.
    Display_WindowToGUI(1.5f, 2.0f, &gx, &gy);
    EXPECT_EQ(gx, 3.5f);
    EXPECT_EQ(gy, 2.0f);
}

TEST_F(GuiBuiltinsTest, DevicesOutsideTheTable) {
    // Device 9 is the last valid one, the neighbour of the first bad index tested below.
    IODeviceMouseX[9] = 12;
    EXPECT_EQ(Number("device_mouse_raw_x", {9.0}), 12.0);
    for (double device : {10.0, -1.0}) {
        EXPECT_EQ(Number("device_mouse_raw_x", {device}), 0.0) << device;
        EXPECT_EQ(Number("Vumo_MouseYRaw", {device}), 0.0) << device;
        // The two families differ for a bad device: the raw position is 0, while the GUI position
        // leaves the result undefined. Scripts can tell these apart, so the difference has to
        // stay.
        RValue r = builtincall::Call("device_mouse_x_to_gui", nullptr, nullptr, {device});
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_UNDEFINED)) << "no result for device " << device;
        RValue_Free(&r);
    }
    EXPECT_EQ(Display_DeviceMouseRawY(10), 0);
}

TEST_F(GuiBuiltinsTest, DeviceMouseButtonsUseTheDevice) {
    // Buttons count from 1 in scripts and from 0 in the arrays: index 0 is button 1, index 1 is
    // button 2.
    IOFrame.mouseDown[3][0] = 1;
    IOFrame.mousePressed[3][1] = 1;
    EXPECT_EQ(Number("device_mouse_check_button", {3.0, 1.0}), 1.0);
    EXPECT_EQ(Number("device_mouse_check_button", {0.0, 1.0}), 0.0);
    // Button -1 asks for any button, and button 1 of this device is down.
    EXPECT_EQ(Number("device_mouse_check_button", {3.0, -1.0}), 1.0);
    EXPECT_EQ(Number("Vumo_MouseCheckButtonPressed", {3.0, 2.0}), 1.0);
    EXPECT_EQ(Number("device_mouse_check_button_released", {3.0, 2.0}), 0.0);
    // A device beyond the table reads as not pressed and must not index the arrays.
    EXPECT_EQ(Number("device_mouse_check_button", {12.0, 1.0}), 0.0);
    // Clears the flags written above, which are global and would reach the next test.
    IO_ResetAll();
}

TEST_F(GuiBuiltinsTest, VirtualKeyHandles) {
    // Starts with an empty table, so that the handles given out begin at 1.
    IO_VirtualKeys_Create();
    EXPECT_EQ(Number("virtual_key_add", {10.0, 20.0, 30.0, 40.0, 65.0}), 1.0);
    const VirtualKey& k = VirtualKeys[0];
    // Right and bottom are derived when the key is added: 10 + 30 = 40 and 20 + 40 = 60.
    const int expected[6] = {10, 20, 30, 40, 40, 60};
    const int got[6] = {k.left, k.top, k.width, k.height, k.right, k.bottom};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], expected[i]) << i;
    EXPECT_EQ(k.key, 65);
    // Handles are the table index plus 1, so the second key has handle 2 and sits in
    // VirtualKeys[1]. A key code of 0 is accepted.
    EXPECT_EQ(Number("Vumo_AddVirtualKey", {0.0, 0.0, 1.0, 1.0, 0.0}), 2.0);
    RValue r = builtincall::Call("virtual_key_show", nullptr, nullptr, {2.0});
    RValue_Free(&r);
    EXPECT_TRUE(VirtualKeys[1].flags & VIRTUAL_KEY_SHOWN);
    r = builtincall::Call("virtual_key_hide", nullptr, nullptr, {2.0});
    RValue_Free(&r);
    EXPECT_FALSE(VirtualKeys[1].flags & VIRTUAL_KEY_SHOWN);
    r = builtincall::Call("virtual_key_delete", nullptr, nullptr, {1.0});
    RValue_Free(&r);
    // Deleting clears every flag, including the one that marks the entry as used.
    EXPECT_EQ(VirtualKeys[0].flags, 0);
    EXPECT_EQ(LastError(), "");

    // The values lie just below and just above the valid handles 1 to 128, and well below 0.
    for (double handle : {0.0, 129.0, -3.0}) {
        // Without this the error of the previous handle would still be there and satisfy the
        // check.
        Error_ResetState();
        r = builtincall::Call("virtual_key_show", nullptr, nullptr, {handle});
        RValue_Free(&r);
        EXPECT_NE(LastError().find("Illegal virtual key handle"), std::string::npos) << handle;
    }

    // Marks all entries as used without filling them, which is the quickest way to a full table.
    // Adding then reports -1 instead of a handle.
    for (VirtualKey& key : VirtualKeys) key.flags = VIRTUAL_KEY_IN_USE;
    EXPECT_EQ(Number("virtual_key_add", {0.0, 0.0, 1.0, 1.0, 65.0}), -1.0);
    IO_VirtualKeys_Create();
}

TEST_F(GuiBuiltinsTest, ApplicationSurfaceSwitchesAndPosition) {
    // The settings are global and this test changes many of them, so each is kept here and written
    // back at the end.
    const bool enabled = ApplicationSurfaceEnabled, drawEnabled = ApplicationSurfaceDrawEnable;
    const int width = ApplicationSurfaceWidth, height = ApplicationSurfaceHeight;
    ApplicationSurfaceEnabled = true;
    ApplicationSurfaceWidth = 800;
    ApplicationSurfaceHeight = 450;
    // Going from enabled to disabled stores the current size, 800 x 450.
    RValue r = builtincall::Call("application_surface_enable", nullptr, nullptr, {0.0});
    RValue_Free(&r);
    EXPECT_FALSE(ApplicationSurfaceEnabled);
    EXPECT_EQ(ApplicationSurfaceSavedWidth, 800);
    EXPECT_EQ(ApplicationSurfaceSavedHeight, 450);
    EXPECT_EQ(Number("application_surface_is_enabled"), 0.0);
    // A different width while disabled makes a wrong store visible: the saved width would turn
    // into 10.
    ApplicationSurfaceWidth = 10;
    // Numbers count as true only above 0.5: 0.6 enables here, and the 0.5 passed below switches
    // drawing off.
    r = builtincall::Call("application_surface_enable", nullptr, nullptr, {0.6});
    RValue_Free(&r);
    EXPECT_EQ(ApplicationSurfaceSavedWidth, 800) << "a disabled surface keeps the stored size";
    EXPECT_EQ(Number("application_surface_is_enabled"), 1.0);
    r = builtincall::Call("application_surface_draw_enable", nullptr, nullptr, {0.5});
    RValue_Free(&r);
    EXPECT_FALSE(ApplicationSurfaceDrawEnable);

    // An 800 x 576 surface kept in aspect in a 1024 x 576 window: bars left and right.
    const int backW = BackBufferWidth, backH = BackBufferHeight;
    const bool keep = KeepAspect, inUse = ApplicationSurfaceInUse;
    BackBufferWidth = 1024;
    BackBufferHeight = 576;
    KeepAspect = true;
    ApplicationSurfaceInUse = true;
    ApplicationSurfaceWidth = 800;
    ApplicationSurfaceHeight = 576;
    r = builtincall::Call("application_get_position", nullptr, nullptr, {});
    ASSERT_EQ(r.Kind(), static_cast<uint32_t>(KIND_ARRAY));
    // The height fits exactly, so the scale is 1. The bars take (1024 - 800) / 2 = 112 pixels each
    // side, and the right edge is 112 + 800 = 912. The array holds left, top, right and bottom.
    const double expected[4] = {112, 0, 912, 576};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RValue_ArrayRead(&r, i)->val, expected[i]) << i;
    RValue_Free(&r);
    BackBufferWidth = backW;
    BackBufferHeight = backH;
    KeepAspect = keep;
    ApplicationSurfaceInUse = inUse;
    ApplicationSurfaceEnabled = enabled;
    ApplicationSurfaceDrawEnable = drawEnabled;
    ApplicationSurfaceWidth = width;
    ApplicationSurfaceHeight = height;
}

}  // namespace test_gui_builtins
