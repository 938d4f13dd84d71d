// The pad table: XInput and DirectInput pads through a pad system of the
// test's making, the code mapping, dead zones, thresholds and the events.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "runtime/core/functions.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/rvalue.h"
#include "runtime/io/dinput.h"
#include "runtime/io/gamepad.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "gamepad_fake.h"

namespace test_gamepad {

namespace {

std::vector<std::string> Messages;
// The presenter is a plain function, so it stores its texts in a namespace-level vector that SetUp
// empties for each test.
bool CaptureMessage(const char* text, bool fatal) {
    Messages.push_back(text);
    return fatal;
}

// Tests plug pads into the fake system, call Start and Gamepad_Update, and then read the results
// through the registered gamepad functions, as a game would. The pad system, function table and
// usage bits are global, so TearDown puts them back.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        PadSystem_Set(&pads);
        PadEventRecorder_Install();
        Error_SetPresenter(CaptureMessage);
        Messages.clear();
        savedUsage = ArchiveHeader.functionClassifications;
        // With every usage bit set, no pad polling is switched off by the header.
        // XInputNotPolledWithoutUsageBit clears one bit to test the opposite.
        ArchiveHeader.functionClassifications = ~0ull;
        NoDirectInput = false;
        Function_Free();
        // Registration comes after the fake system is installed because it looks at whether XInput
        // is present. A test that changes xinputPresent has to free and register the functions
        // again.
        InitGamepadFunctions();
    }
    void TearDown() override {
        // The pad table goes first, while the fake system is still installed, since closing
        // devices goes through it. PadSystem_Set(nullptr) comes last because pads is a member that
        // is destroyed with the fixture.
        Gamepad_Shutdown();
        Function_Free();
        NoDirectInput = false;
        ArchiveHeader.functionClassifications = savedUsage;
        Error_SetPresenter(nullptr);
        PadEventRecorder_Remove();
        PadSystem_Set(nullptr);
    }
    // Window creation: the pool, then DirectInput and the pad table.
    int Start() {
        Gamepad_CreateDirectInputPool();
        // The result is the number of DirectInput devices kept, which can be larger than the
        // number that got a pad slot.
        return DirectInput_InitDevices();
    }
    static RValue CallValue(const char* name, std::initializer_list<double> argv) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* fname = nullptr;
        BuiltinFunction fn = nullptr;
        int argc = 0;
        Function_GetInfo(index, &fname, &fn, &argc);
        // The number of arguments has to equal the registered count. The args array below holds
        // four, so a test cannot pass more than that.
        EXPECT_EQ(argc, static_cast<int>(argv.size())) << name;
        RValue args[4];
        int n = 0;
        for (double a : argv) RValue_SetNumber(&args[n++], a);
        RValue result;
        // Starting from undefined lets Call notice a function that sets no result: its kind check
        // then fails. This covers the setters too, since the tests run them through Call.
        RValue_SetUndefined(&result);
        fn(result, nullptr, nullptr, n, args);
        return result;
    }
    static double Call(const char* name, std::initializer_list<double> argv = {}) {
        RValue r = CallValue(name, argv);
        EXPECT_EQ(r.kind & KIND_MASK, static_cast<uint32_t>(KIND_NUMBER)) << name;
        return r.val;
    }
    static std::string Description(int pad) {
        RValue r = CallValue("gamepad_get_description", {static_cast<double>(pad)});
        // The text belongs to the returned value, so it is copied before RValue_Free. A null
        // string is reported as empty.
        const char* text = RValue_GetCString(&r);
        std::string s = text != nullptr ? text : "";
        RValue_Free(&r);
        return s;
    }
    FakePadSystem pads;
    uint64_t savedUsage = 0;
};

TEST_F(GamepadTest, CodeMappingPerDeviceKind) {
    struct Case {
        int code, xinput, direct;
    };
    // Direction codes on a DirectInput pad become axis reads: gp_padu gives 0x1021, the positive
    // side of axis 0x21 (33), and gp_padd gives 0x3021, the negative side of the same axis. Plain
    // numbers such as 7 and -3 pass through unchanged, while an axis code or an unknown 40000 used
    // as a button gives 0.
    const Case buttons[] = {
        {gp_face1, 12, 0},        {gp_face4, 15, 3},        {gp_shoulderlb, 10, 6},  {gp_select, 5, 8},
        {gp_start, 4, 9},         {gp_stickr, 7, 11},       {gp_padu, 0, 0x1021},    {gp_padd, 1, 0x3021},
        {gp_padl, 2, 0x3020},     {gp_padr, 3, 0x1020},     {gp_axislh, 0, 0},       {40000, 0, 0},
        {7, 7, 7},                {-3, -3, -3},
    };
    for (const Case& c : buttons) {
        EXPECT_EQ(Gamepad_MapButton(0, c.code), c.xinput) << c.code;
        EXPECT_EQ(Gamepad_MapButton(4, c.code), c.direct) << c.code;
    }
    // The 0x8000 bit asks for the value with its sign turned, so the vertical sticks of an XInput
    // pad read in the same sense as those of a DirectInput pad. Slots 3 and 11 are the last of the
    // two kinds.
    const Case axes[] = {{gp_axislh, 0, 0}, {gp_axislv, 0x8001, 1}, {gp_axisrh, 2, 2}, {gp_axisrv, 0x8003, 5},
                         {gp_face1, 0, 0},  {3, 3, 3}};
    for (const Case& c : axes) {
        EXPECT_EQ(Gamepad_MapAxis(3, c.code), c.xinput) << c.code;
        EXPECT_EQ(Gamepad_MapAxis(11, c.code), c.direct) << c.code;
    }
}

TEST_F(GamepadTest, TableSizeFollowsDirectInputOutcome) {
    struct Case {
        bool noDirectInput, dinput, create, enumerate;
        int slots;
    };
    // DirectInput switched off leaves the 4 XInput slots, and DirectInput working or not present
    // gives 4 + 8 = 12. If it is present but creating it or enumerating devices fails, there is no
    // table at all.
    const Case cases[] = {
        {true, true, true, true, 4},   {false, true, true, true, 12},  {false, false, true, true, 12},
        {false, true, false, true, 0}, {false, true, true, false, 0},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh table, so the one from the case before is dropped first. On the
        // first round, and in tests that never call Start, Gamepad_Shutdown runs with no table.
        Gamepad_Shutdown();
        NoDirectInput = c.noDirectInput;
        pads.dinputPresent = c.dinput;
        pads.createOk = c.create;
        pads.enumOk = c.enumerate;
        Start();
        EXPECT_EQ(Call("gamepad_get_device_count"), c.slots);
    }
}

TEST_F(GamepadTest, XInputPadReadsButtonsTriggersAndSticks) {
    pads.xinputConnected[0] = true;
    Start();
    // The event comes from Start itself, because setting up the table already polls the XInput
    // pads.
    ASSERT_EQ(PostedPadEvents.size(), 1u);
    EXPECT_EQ(PostedPadEvents[0].type, "gamepad discovered");
    EXPECT_EQ(PostedPadEvents[0].padIndex, 0);
    EXPECT_EQ(PostedPadEvents[0].subtype, 75);
    EXPECT_EQ(Description(0), "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    EXPECT_EQ(Description(1), "");

    pads.xinput[0].buttons = 1u << 12;  // A
    pads.xinput[0].leftTrigger = 200;
    pads.xinput[0].thumbLY = 16384;  // pushed up
    // Values set in the fake system reach the checks only through an update, which also moves the
    // current state to the previous one for the pressed and released checks.
    Gamepad_Update();
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face1}), 1);
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face2}), 0);
    EXPECT_EQ(Call("gamepad_button_check_pressed", {0, gp_face1}), 1);
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_shoulderlb}), 1);
    // The trigger is divided by 256, so 200 gives 0.78125, and that is above the default threshold
    // of 0.5 and counts as held. The stick gives 16384 / 32768 = 0.5, turned to -0.5 by the 0x8000
    // bit of its mapped code; a new pad has no dead zone to change it.
    EXPECT_NEAR(Call("gamepad_button_value", {0, gp_shoulderlb}), 200.0 / 256.0, 1e-6);
    EXPECT_NEAR(Call("gamepad_axis_value", {0, gp_axislv}), -0.5, 1e-6);
    EXPECT_EQ(Call("gamepad_button_count", {0}), 16);
    EXPECT_EQ(Call("gamepad_axis_count", {0}), 4);

    Gamepad_Update();  // still held: no longer pressed
    EXPECT_EQ(Call("gamepad_button_check_pressed", {0, gp_face1}), 0);
    pads.xinput[0].buttons = 0;
    Gamepad_Update();
    // Released is true for the one update in which the button goes from held to not held, just as
    // pressed is for the opposite change.
    EXPECT_EQ(Call("gamepad_button_check_released", {0, gp_face1}), 1);
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face1}), 0);
}

TEST_F(GamepadTest, SubtypeDescriptions) {
    // The last two subtypes have no name, and the description is then empty instead of a generic
    // text.
    const std::pair<uint8_t, const char*> cases[] = {
        {2, "Xbox 360 Controller (XInput WHEEL)"}, {8, "Xbox 360 Controller (XInput DRUM KIT)"}, {7, ""}, {0x13, ""}};
    for (const auto& [sub, name] : cases) {
        // Without the shutdown the pad would still be known from the round before and its new
        // subtype might not be read.
        Gamepad_Shutdown();
        pads.xinputConnected[2] = true;
        pads.subType[2] = sub;
        Start();
        EXPECT_EQ(Description(2), name) << int(sub);
    }
}

TEST_F(GamepadTest, DisconnectPostsLostClearsAndCountsZero) {
    pads.xinputConnected[1] = true;
    Start();
    pads.xinput[1].buttons = 0xFFFF;
    Gamepad_Update();
    EXPECT_EQ(Call("gamepad_button_count", {1}), 16);
    pads.xinputConnected[1] = false;
    Gamepad_Update();
    ASSERT_EQ(PostedPadEvents.size(), 2u);
    EXPECT_EQ(PostedPadEvents[1].type, "gamepad lost");
    EXPECT_EQ(PostedPadEvents[1].padIndex, 1);
    // The counts follow the connection, not the size of the slot: the same pad gave 16 before it
    // was lost. Its buttons were all held at that time, so the zero value below shows that the
    // stored state was cleared.
    EXPECT_EQ(Call("gamepad_button_count", {1}), 0);
    EXPECT_EQ(Call("gamepad_is_connected", {1}), 0);
    EXPECT_EQ(Call("gamepad_button_value", {1, 3}), 0);
    EXPECT_EQ(Description(1), "");
    // Not polled while disconnected; found again by a rescan on a device change.
    pads.xinputConnected[1] = true;
    Gamepad_Update();
    EXPECT_EQ(Call("gamepad_is_connected", {1}), 0);
    // The changed flag makes the next update look for devices again, and that scan covers the
    // XInput slots as well as DirectInput.
    pads.changed = true;
    Gamepad_Update();
    EXPECT_EQ(Call("gamepad_is_connected", {1}), 1);
}

TEST_F(GamepadTest, XInputNotPolledWithoutUsageBit) {
    // This clears a single usage bit and leaves all others set. It must happen before Start, which
    // would otherwise poll the pad and post its event.
    ArchiveHeader.functionClassifications = ~4ull;
    pads.xinputConnected[0] = true;
    Start();
    EXPECT_EQ(Call("gamepad_is_connected", {0}), 0);
    EXPECT_TRUE(PostedPadEvents.empty());
}

TEST_F(GamepadTest, DeadZoneAndAxisRules) {
    CGamepad pad(16, 4);
    const float zero[16] = {};
    struct Case {
        float deadZone, axis;
        int code;
        float expected;
    };
    // Outside the dead zone the rest of the range is stretched back to full scale: (0.5 - 0.25) /
    // (1 - 0.25) = 0.3333. A dead zone of 1 would make the divisor zero, so there a full
    // deflection gives 1 or -1 and anything less gives 0. Axis numbers outside the pad's four,
    // with or without the sign bit, give 0.
    const Case cases[] = {
        {0.25f, 0.5f, 0, 0.33333334f}, {0.25f, -0.2f, 0, 0.0f},   {0.25f, -0.5f, 0, -0.33333334f},
        {0.0f, -0.7f, 0, -0.7f},       {0.25f, 0.5f, 0x8000, -0.33333334f}, {1.0f, 1.0f, 0, 1.0f}, {1.0f, 0.5f, 0, 0.0f},
        {1.0f, -1.0f, 0, -1.0f},       {0.25f, 0.1f, 0x1000, 0.1f},  // raw, no dead zone
        {0.25f, 0.5f, 7, 0.0f},        {0.25f, 0.5f, 0x8007, 0.0f},  {0.25f, 0.5f, -1, 0.0f},
    };
    for (const Case& c : cases) {
        const float axes[4] = {c.axis, 0, 0, 0};
        pad.Update(zero, axes);
        // Setting the dead zone after Update works because the pad stores the raw axes and applies
        // the dead zone when a value is read.
        pad.axisDeadZone = c.deadZone;
        EXPECT_NEAR(pad.AxisValue(c.code), c.expected, 1e-6) << c.deadZone << " " << c.axis << " " << c.code;
    }
}

TEST_F(GamepadTest, AxisReadAsButton) {
    CGamepad pad(4, 2);
    const float zero[4] = {};
    struct Case {
        float axis;
        int code;
        float value;
        bool held;
    };
    // Dead zone 0.25, threshold 0.5.
    const Case cases[] = {
        {0.7f, 0x1001, 0.7f, true},   {-0.7f, 0x3001, 0.7f, true}, {-0.7f, 0x1001, 0.0f, false},
        {0.7f, 0x3001, 0.0f, false},  {-0.1f, 0x1001, -0.1f, false}, {0.7f, 0x5001, 0.7f, true},
        {0.7f, 0x1009, 0.0f, false},
    };
    for (const Case& c : cases) {
        // The value goes into axis 1, the axis named by the low digits of the valid codes, so a
        // read of axis 0 by mistake would show up as zero.
        const float axes[2] = {0, c.axis};
        pad.Update(zero, axes);
        pad.axisDeadZone = 0.25f;
        EXPECT_NEAR(pad.ButtonValue(c.code), c.value, 1e-6) << c.code << " " << c.axis;
        EXPECT_EQ(pad.ButtonHeld(c.code, false), c.held) << c.code << " " << c.axis;
    }
}

TEST_F(GamepadTest, SettersClampOrRefuse) {
    Start();
    Call("gamepad_set_vibration", {0, 2, -1});
    // Vibration is clamped without a message: 2 becomes 1 and -1 becomes 0. The threshold and the
    // dead zone are refused instead, so the old value stays and one message is reported for each
    // refusal. No pad is connected in slot 0; the settings belong to the slot.
    EXPECT_EQ(Gamepad_Get(0)->vibrationLeft, 1.0f);
    EXPECT_EQ(Gamepad_Get(0)->vibrationRight, 0.0f);

    Call("gamepad_set_button_threshold", {0, 0.75});
    EXPECT_EQ(Call("gamepad_get_button_threshold", {0}), 0.75);
    Call("gamepad_set_button_threshold", {0, 1.5});
    EXPECT_EQ(Call("gamepad_get_button_threshold", {0}), 0.75);
    Call("gamepad_set_axis_deadzone", {0, -0.1});
    EXPECT_EQ(Call("gamepad_get_axis_deadzone", {0}), 0);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[0], "Button threshold is outside the accepted range");
    EXPECT_EQ(Messages[1], "Axis dead zone is outside the accepted range");
}

TEST_F(GamepadTest, VibrationSentEveryUpdate) {
    pads.xinputConnected[0] = true;
    Start();
    Call("gamepad_set_vibration", {0, 0.5, 1});
    Gamepad_Update();
    // The strength is scaled by 65535 and cut to a whole number: 0.5 gives 32767.5 and so 32767.
    EXPECT_EQ(pads.motors[0][0], 32767);
    EXPECT_EQ(pads.motors[0][1], 65535);
    // The fake motors are zeroed by hand, so the value can return only if the next update sends it
    // again although the setting has not changed.
    pads.motors[0][0] = pads.motors[0][1] = 0;
    Gamepad_Update();
    EXPECT_EQ(pads.motors[0][0], 32767);
}

TEST_F(GamepadTest, OutOfRangePadsGivePresets) {
    Start();
    ASSERT_EQ(Call("gamepad_get_device_count"), 12);
    for (const char* name : {"gamepad_button_check", "gamepad_button_value", "gamepad_axis_value"}) {
        // Both ends of the range are tried, 20 above the 12 slots and -1 below them. Index 12
        // further down is the first one past the table.
        EXPECT_EQ(Call(name, {20, 0}), 0) << name;
        EXPECT_EQ(Call(name, {-1, 0}), 0) << name;
    }
    EXPECT_EQ(Call("gamepad_is_connected", {12}), 0);
    EXPECT_EQ(Description(12), "");
}

TEST_F(GamepadTest, MissingXInputStillWorksOnTable) {
    pads.xinputPresent = false;
    // The functions are registered again because SetUp did it while XInput was still present.
    Function_Free();
    InitGamepadFunctions();
    Start();
    EXPECT_EQ(Call("gamepad_is_supported"), 0);
    // The table keeps its XInput slots even without XInput, so DirectInput pads still begin at
    // slot 4.
    EXPECT_EQ(Call("gamepad_get_device_count"), 12);
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face1}), 0);
}

TEST_F(GamepadTest, PostDiscoveredForEveryConnectedPad) {
    pads.xinputConnected[0] = pads.xinputConnected[3] = true;
    Start();
    // Start has already posted an event for each pad; clearing them leaves just those that
    // Gamepad_PostDiscovered posts, in slot order.
    PostedPadEvents.clear();
    Gamepad_PostDiscovered();
    ASSERT_EQ(PostedPadEvents.size(), 2u);
    EXPECT_EQ(PostedPadEvents[0].padIndex, 0);
    EXPECT_EQ(PostedPadEvents[1].padIndex, 3);
    EXPECT_EQ(PostedPadEvents[1].type, "gamepad discovered");
}

// ---- DirectInput ----

TEST_F(GamepadTest, DirectInputJoystickFillsSlotFour) {
    FakeJoystick& j = pads.Plug(1, "Stick");
    j.state.rgdwPOV[0] = 0;  // up
    // This sets every hat to centred, including the first, so the upward direction has to be
    // written after the loop.
    for (uint32_t& pov : j.state.rgdwPOV) pov = 0xFFFFFFFFu;
    j.state.rgdwPOV[0] = 0;
    j.state.lX = 500;
    j.state.rgbButtons[0] = 0x80;
    j.state.rgbButtons[20] = 0x80;  // beyond the device's 12 buttons
    // The device is counted and has its description now, but it is reported as connected only
    // after an update has read its state.
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(Description(4), "Stick");
    EXPECT_EQ(Call("gamepad_is_connected", {4}), 0);  // until the first poll
    pads.Sync();
    Gamepad_Update();
    EXPECT_EQ(Call("gamepad_is_connected", {4}), 1);
    for (int s = 5; s < 12; ++s) EXPECT_EQ(Call("gamepad_is_connected", {static_cast<double>(s)}), 0) << s;
    ASSERT_EQ(PostedPadEvents.size(), 1u);
    EXPECT_EQ(PostedPadEvents[0].padIndex, 4);
    EXPECT_EQ(Call("gamepad_button_check", {4, gp_face1}), 1);
    EXPECT_EQ(Call("gamepad_button_value", {4, 20}), 0);
    // The counts are the fixed sizes of a DirectInput slot, not the 12 buttons of this device.
    // Button 20 is therefore a valid index that reads 0, since the data beyond the device's own
    // buttons is not taken over.
    EXPECT_EQ(Call("gamepad_button_count", {4}), 128);
    EXPECT_EQ(Call("gamepad_axis_count", {4}), 40);
    // The axis range is 1000 to each side, so 500 reads as 0.5.
    EXPECT_NEAR(Call("gamepad_axis_value", {4, gp_axislh}), 0.5, 1e-6);
    EXPECT_EQ(Call("gamepad_button_check", {4, gp_padu}), 1);
    EXPECT_EQ(Call("gamepad_button_check", {4, gp_padr}), 0);
    EXPECT_EQ(Call("gamepad_button_check", {4, gp_padd}), 0);

    struct Hat {
        uint32_t pov;
        int code;
    };
    // Hat angles are in hundredths of a degree, clockwise from up: 9000 is right, 18000 down and
    // 27000 left. The hat is stored as axes 32 and 33, which the direction codes read as buttons.
    const Hat hats[] = {{9000, gp_padr}, {18000, gp_padd}, {27000, gp_padl}};
    for (const Hat& h : hats) {
        pads.joysticks[0].state.rgdwPOV[0] = h.pov;
        pads.Sync();
        Gamepad_Update();
        EXPECT_EQ(Call("gamepad_button_check", {4, static_cast<double>(h.code)}), 1) << h.pov;
        EXPECT_EQ(Call("gamepad_button_check", {4, gp_padu}), 0) << h.pov;
    }
    pads.joysticks[0].state.rgdwPOV[0] = 0xFFFFFFFFu;
    pads.Sync();
    Gamepad_Update();
    // A centred hat has to put both axes back to zero, or the last direction would stay held.
    EXPECT_EQ(Gamepad_Get(4)->axes[32], 0.0f);
    EXPECT_EQ(Gamepad_Get(4)->axes[33], 0.0f);
}

TEST_F(GamepadTest, XInputControllersNeverGetDirectInputSlots) {
    FakeJoystick& raw = pads.Plug(1, "Raw pad", 0x1234, 0x9999);
    // The first pad is recognised by the IG_ mark in its raw device name and the second by its
    // pair of ids. Both are left to XInput, since one controller would otherwise fill two slots.
    // The plain stick then takes slot 4, with no gap for the skipped ones.
    raw.rawName += "&IG_00";
    pads.Plug(2, "Known pad", 0x045E, 0x028E);
    pads.Plug(3, "Plain stick");
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(Description(4), "Plain stick");
    EXPECT_EQ(Description(5), "");
    EXPECT_EQ(DirectInput_DeviceCount(), 1);
}

TEST_F(GamepadTest, DeviceThatFailsSetUpIsDropped) {
    pads.Plug(1, "Broken").failInit = true;
    pads.Plug(2, "Good");
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(Description(4), "Good");
    // The device that was created and then failed must be released, and it takes no slot, so the
    // good one moves up to slot 4.
    EXPECT_EQ(pads.releasedDevices, 1);
}

TEST_F(GamepadTest, UnplugAndReplugThroughRescan) {
    pads.Plug(1, "Stick");
    Start();
    pads.Sync();
    Gamepad_Update();
    ASSERT_EQ(Call("gamepad_is_connected", {4}), 1);
    PostedPadEvents.clear();

    pads.Unplug(1);
    pads.changed = true;
    // One update does the whole change: it rescans, posts the lost event, clears the slot and
    // removes the device from the list.
    Gamepad_Update();
    ASSERT_FALSE(PostedPadEvents.empty());
    EXPECT_EQ(PostedPadEvents[0].type, "gamepad lost");
    EXPECT_EQ(PostedPadEvents[0].padIndex, 4);
    EXPECT_EQ(Call("gamepad_is_connected", {4}), 0);
    EXPECT_EQ(Description(4), "");
    EXPECT_EQ(DirectInput_DeviceCount(), 0);

    PostedPadEvents.clear();
    pads.Plug(5, "Stick again");
    pads.changed = true;
    pads.Sync();
    Gamepad_Update();
    ASSERT_FALSE(PostedPadEvents.empty());
    EXPECT_EQ(PostedPadEvents[0].type, "gamepad discovered");
    EXPECT_EQ(PostedPadEvents[0].padIndex, 4);  // record 0 is back on top of the stack
    EXPECT_EQ(Description(4), "Stick again");
}

TEST_F(GamepadTest, RescanKeepsKnownDevices) {
    pads.Plug(1, "A");
    Start();
    // Enumeration creates a device for every joystick it finds, so the rescan makes two more, one
    // for A again and one for B.
    const size_t createdBefore = pads.created.size();
    pads.Plug(2, "B");
    pads.changed = true;
    pads.Sync();
    Gamepad_Update();
    EXPECT_EQ(DirectInput_DeviceCount(), 2);
    EXPECT_EQ(Description(4), "A");
    EXPECT_EQ(Description(5), "B");
    EXPECT_EQ(Call("gamepad_is_connected", {5}), 1);
    // The re-enumerated duplicate of A was released, A's own device kept.
    EXPECT_EQ(pads.created.size(), createdBefore + 2);
    EXPECT_EQ(pads.releasedDevices, 1);
}

TEST_F(GamepadTest, ExtraDevicesBeyondThePoolGetNoPad) {
    for (uint8_t t = 1; t <= 9; ++t) pads.Plug(t, ("Stick " + std::to_string(t)).c_str());
    // All nine devices are kept and counted, but there are only eight DirectInput slots, 4 to 11,
    // so the ninth has no pad and cannot be read.
    EXPECT_EQ(Start(), 9);
    pads.Sync();
    Gamepad_Update();
    int connected = 0;
    for (int s = 4; s < 12; ++s) connected += static_cast<int>(Call("gamepad_is_connected", {static_cast<double>(s)}));
    EXPECT_EQ(connected, 8);
}

}  // namespace

// ---- Legacy joystick events ----

namespace {

std::vector<int> RequestedSubtypes;
bool JoystickObjects = true;
// This stands in for the object lists and records every subtype asked for, with -1 for an event
// type other than 6. Only subtype 21 reports an object, which is enough for the any-object check
// to succeed.
void JoystickLists(int type, int subtype, int* count, const int** objects) {
    // The array is static because the caller uses the pointer after this function has returned.
    static const int kObject[1] = {0};
    RequestedSubtypes.push_back(type == 6 ? subtype : -1);
    *count = JoystickObjects && subtype == 21 ? 1 : 0;
    *objects = kObject;
}
// Finding no object means that events are asked for but nothing runs, so the requests are all
// there is to compare.
CObjectZD* NoObject(int) { return nullptr; }

class JoystickTest : public GamepadTest {
protected:
    void SetUp() override {
        GamepadTest::SetUp();
        // The installed table is copied so that a single entry can be replaced and the others keep
        // working. The copies are members, since the installed pointers must stay valid until
        // TearDown puts the earlier tables back.
        table = *RunServices;
        table.ObjectLists_Get = JoystickLists;
        previousTable = RunServices_Install(&table);
        instances = *Instances;
        instances.objectFind = NoObject;
        previousInstances = InstanceServices_Install(&instances);
        RequestedSubtypes.clear();
        JoystickObjects = true;
        // Each test needs its own first pass, so the joystick state and the any-object result left
        // by the test before must go.
        Joystick_Reset();
    }
    void TearDown() override {
        Joystick_Reset();
        InstanceServices_Install(previousInstances);
        RunServices_Install(previousTable);
        GamepadTest::TearDown();
    }
    // The subtypes raised by one pass (the first pass also computes the any-object flag).
    std::vector<int> RaisedBy() {
        RequestedSubtypes.clear();
        Joystick_Events();
        return RequestedSubtypes;
    }
    RunServicesTable table;
    const RunServicesTable* previousTable = nullptr;
    InstanceServices instances;
    const InstanceServices* previousInstances = nullptr;
};

}  // namespace

TEST_F(JoystickTest, DirectionsAndButtonsRaiseTheirEvents) {
    pads.legacy[0] = true;
    pads.legacyX[0] = 10000;         // left
    pads.legacyY[0] = 50000;         // down
    pads.legacyButtons[0] = 1u << 2;  // button 3
    std::vector<int> first = RaisedBy();
    ASSERT_GE(first.size(), 24u);
    // The first 24 requests fit two joysticks with four directions and eight buttons each. What is
    // left are the events raised by the state itself.
    first.erase(first.begin(), first.begin() + 24);  // the any-object count
    // Left is 16 and down is 19. Bit 2 gives 23, as the buttons of the first joystick count up
    // from 21.
    EXPECT_EQ(first, (std::vector<int>{16, 19, 23}));
    pads.legacyX[0] = 32767;
    pads.legacyY[0] = 32767;
    pads.legacyButtons[0] = 0;
    EXPECT_TRUE(RaisedBy().empty());
}

TEST_F(JoystickTest, SecondJoystickAndDetection) {
    pads.legacy[1] = true;
    pads.legacyX[1] = 60000;  // right
    pads.legacyButtons[1] = 1u << 7;  // button 8
    std::vector<int> first = RaisedBy();
    first.erase(first.begin(), first.begin() + 24);
    // The second joystick's numbers lie 15 above the first's: bit 7 gives 36 + 7 = 43, where the
    // first joystick would give 28.
    EXPECT_EQ(first, (std::vector<int>{32, 43}));
    // Unplugged: found absent at the next detection only.
    pads.legacy[1] = false;
    EXPECT_TRUE(RaisedBy().empty());  // the read fails: nothing this frame
    pads.legacy[1] = true;
    Joystick_Detect();
    EXPECT_EQ(RaisedBy(), (std::vector<int>{32, 43}));
    pads.legacy[1] = false;
    // Detection runs while the joystick is absent, so plugging it in again on the next line is not
    // enough; another detection would be needed before it is read.
    Joystick_Detect();
    pads.legacy[1] = true;
    EXPECT_TRUE(RaisedBy().empty());  // not present since the detection
}

TEST_F(JoystickTest, NothingWithoutJoystickObjectsOrWithNoDirectInput) {
    pads.legacy[0] = true;
    pads.legacyButtons[0] = 1;
    NoDirectInput = true;
    // With DirectInput switched off the pass asks for nothing, not even the any-object count. The
    // count is still open afterwards, which is why the next pass makes the 24 requests.
    EXPECT_TRUE(RaisedBy().empty());
    NoDirectInput = false;
    JoystickObjects = false;
    EXPECT_EQ(RaisedBy().size(), 24u);  // the count, computed once
    JoystickObjects = true;
    EXPECT_TRUE(RaisedBy().empty());  // never computed again
}

// The system's own pad layer answers out-of-range requests without a device.
TEST(SdlPadSystem, OutOfRangeRequestsFindNothing) {
    // A null system selects the built-in one, so no fake is involved here. Only indexes outside
    // the valid ranges are used, 0 to 3 for XInput and 0 to 1 for the old joysticks, so the result
    // does not depend on the pads plugged into the machine.
    PadSystem_Set(nullptr);
    PadSystem* system = PadSystem_Get();
    PadXInputState state;
    uint8_t subType = 0;
    for (int user : {-1, 4, 9}) {
        EXPECT_EQ(system->XInputGetState(user, &state), PAD_XINPUT_NOT_CONNECTED) << user;
        EXPECT_EQ(system->XInputGetCapabilities(user, 0, &subType), PAD_XINPUT_NOT_CONNECTED) << user;
        EXPECT_EQ(system->XInputSetState(user, 1, 1), PAD_XINPUT_NOT_CONNECTED) << user;
    }
    PadJoyPos pos;
    PadJoyCaps caps;
    for (int id : {-1, 2}) {
        EXPECT_FALSE(system->JoyGetPos(id)) << id;
        EXPECT_FALSE(system->JoyGetPosEx(id, &pos)) << id;
        EXPECT_FALSE(system->JoyGetDevCaps(id, &caps)) << id;
    }
    // Whether this loads depends on the machine, so the DirectInput checks are skipped when it
    // does not. The list of devices may be empty; only the success of the enumeration is checked.
    if (system->DInputLoad()) {
        PadGuid unknown;
        std::memset(unknown.bytes, 0xEE, sizeof unknown.bytes);
        EXPECT_EQ(system->DInputCreateDevice(unknown), nullptr);
        std::vector<PadDeviceInstance> found;
        EXPECT_TRUE(system->DInputEnumDevices(&found));
    }
}

}  // namespace test_gamepad
