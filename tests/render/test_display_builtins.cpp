// The display and window built-ins: the platform's display answers, the
// switches of the frame, and the members that do nothing on this platform.
#include <string>
#include <vector>

#include "draw_test_fixture.h"
#include "platform/window.h"
#include "runtime/core/functions.h"
#include "runtime/graphics/display_builtins.h"
#include "runtime/render/main_window.h"
#include "runtime/run/command_line.h"
#include "runtime/run/run_state.h"

namespace test_display_builtins {

namespace {

// Reaches the built-ins by name through the function table, the way Call looks them up, so each
// test covers the registration as well as the behaviour.
class DisplayBuiltinTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        int index = -1;
        // The table may already hold these built-ins, for instance from an earlier test, so one
        // known name is looked up first and registration runs only when it is missing.
        if (!Function_Find("display_get_width", &index)) InitDisplayFunctions();
    }

    // Looks the name up, checks that the registered argument count equals the numbers given, and
    // hands those numbers on as RValues. Both checks are EXPECTs, so a mismatch is reported with
    // the name and the call still goes ahead.
    RValue Call(const char* name, std::vector<double> numbers = {}) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int count = 0;
        Function_GetInfo(index, &found, &fn, &count);
        EXPECT_EQ(count, static_cast<int>(numbers.size())) << name;
        std::vector<RValue> args(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) RValue_SetNumber(&args[i], numbers[i]);
        RValue result;
        // The result starts as undefined, so a built-in that writes no result can be told from one
        // that returns a number. The check of window_default relies on this.
        RValue_SetUndefined(&result);
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }
};

TEST_F(DisplayBuiltinTest, DisplaySizeAndModeComeFromThePlatformsDesktop) {
    std::string error;
    ASSERT_TRUE(Video_Init(&error)) << error;
    DisplayModeInfo desktop;
    // The expected values come from the platform layer at run time, so the test holds on a desktop
    // of any size.
    ASSERT_TRUE(Display_GetDesktopMode(0, &desktop));
    const RValue width = Call("display_get_width");
    ASSERT_EQ(width.Kind(), static_cast<uint32_t>(KIND_NUMBER));
    EXPECT_EQ(width.val, desktop.width);
    EXPECT_EQ(Call("display_get_height").val, desktop.height);
    EXPECT_EQ(Call("display_get_colordepth").val, desktop.bitsPerPixel);
    // An unknown refresh rate is answered with -1: a mode with 60 gives 60, a mode with 0 gives
    // -1.
    EXPECT_EQ(Call("display_get_frequency").val, desktop.refreshRate > 0 ? desktop.refreshRate : -1);
    EXPECT_EQ(Call("display_get_orientation").val, 0.0);
    EXPECT_EQ(Call("display_test_all", {double(desktop.width), double(desktop.height), 0, 0}).val, 1.0);
}

TEST_F(DisplayBuiltinTest, VertexBufferMethodTakesOnlyItsThreeValues) {
    // The method is a global that outlives the test, so it is kept here and set again on the last
    // line.
    const int saved = VertexBufferMethod;
    // The setter answers 0 whether it takes the value or not, so only the getter shows the
    // difference: 2 is kept, 3 is refused and leaves the 2 in place, and 1 is taken again.
    EXPECT_EQ(Call("display_set_windows_vertex_buffer_method", {2}).val, 0.0);
    EXPECT_EQ(Call("display_get_windows_vertex_buffer_method").val, 2.0);
    EXPECT_EQ(Call("display_set_windows_vertex_buffer_method", {3}).val, 0.0);
    EXPECT_EQ(Call("display_get_windows_vertex_buffer_method").val, 2.0);
    Call("display_set_windows_vertex_buffer_method", {1});
    EXPECT_EQ(Call("display_get_windows_vertex_buffer_method").val, 1.0);
    Call("display_set_windows_vertex_buffer_method", {double(saved)});
}

TEST_F(DisplayBuiltinTest, AlternateSyncIsRefusedWithoutTheCompositorInterface) {
    ASSERT_TRUE(NoDwmApi);  // this platform has no desktop compositor interface
    // Cleared first, so that the 0 expected after the refusal proves that no device reset was
    // asked for.
    ResetCountdown = 0;
    EXPECT_EQ(Call("display_set_windows_alternate_sync", {1}).val, 0.0);
    // The return value is 0 for a refused and for an accepted call alike. The message, the getter
    // and the untouched countdown are what mark the refusal.
    EXPECT_NE(debugText.find("Alternate Vsync not supported on Windows XP\n"), std::string::npos) << debugText;
    EXPECT_EQ(Call("display_get_windows_alternate_sync").val, 0.0);
    EXPECT_EQ(ResetCountdown, 0);
    // Switching it off is always taken, with a reset at the next frame.
    EXPECT_EQ(Call("display_set_windows_alternate_sync", {0}).val, 0.0);
    EXPECT_EQ(ResetCountdown, 1);
    // The pending reset is dropped so that it can't reach a frame drawn by a later test.
    ResetCountdown = 0;
}

TEST_F(DisplayBuiltinTest, DisplayResetAcceptsOnlyPowerOfTwoSampleCounts) {
    // 3 is no power of two, so multisampling falls back to 0, while the swap effect keeps the raw
    // 3. The second argument switches vertical sync, and the call asks for a reset at the next
    // frame.
    Call("display_reset", {3, 1});
    EXPECT_EQ(MultisampleType, 0);
    EXPECT_EQ(SwapEffectChoice, 3);
    EXPECT_TRUE(VSyncEnabled);
    EXPECT_EQ(ResetCountdown, 1);
    // 260 is accepted as 4 samples: the 256 above the low byte doesn't count against the power of
    // two.
    Call("display_reset", {4 + 256, 0});
    EXPECT_EQ(MultisampleType, 4);
    EXPECT_FALSE(VSyncEnabled);
    // Leaves multisampling and vertical sync off, then cancels the reset that this very call has
    // asked for.
    Call("display_reset", {0, 0});
    ResetCountdown = 0;
}

TEST_F(DisplayBuiltinTest, DrawEventSwitchAndTheMembersThatDoNothing) {
    Call("draw_enable_drawevent", {0});
    EXPECT_FALSE(RunState.drawEventEnabled);
    // The switch ends in the on position, so tests that run later still get their draw event.
    Call("draw_enable_drawevent", {1});
    EXPECT_TRUE(RunState.drawEventEnabled);

    // Each setter is given the opposite of what its getter answers, so an unchanged answer shows
    // that the call had no effect: sizeable and border stay 0 after a 1, visible stays 1 after a
    // 0.
    Call("window_set_sizeable", {1});
    EXPECT_EQ(Call("window_get_sizeable").val, 0.0);
    Call("window_set_showborder", {1});
    EXPECT_EQ(Call("window_get_showborder").val, 0.0);
    EXPECT_EQ(Call("window_get_showicons").val, 0.0);
    EXPECT_EQ(Call("window_get_stayontop").val, 0.0);
    Call("window_set_visible", {0});
    EXPECT_EQ(Call("window_get_visible").val, 1.0);
    EXPECT_EQ(Call("display_set_ui_visibility", {1}).val, 0.0);
    EXPECT_EQ(Call("window_default").kind, static_cast<uint32_t>(KIND_UNDEFINED));
    Call("window_view_mouse_set", {0, 1, 2});
    Call("window_views_mouse_set", {1, 2});
    // One check at the end covers all the calls above: members that do nothing must still be
    // accepted without raising an error.
    EXPECT_EQ(Error_LastText(), nullptr);
}

TEST_F(DisplayBuiltinTest, EveryMemberIsRegisteredWithItsArgumentCount) {
    const std::pair<const char*, int> rows[] = {
        {"display_set_size", 2},        {"display_set_colordepth", 1}, {"display_set_frequency", 1},
        {"display_set_all", 4},         {"display_mouse_get_x", 0},    {"display_mouse_set", 2},
        {"window_set_fullscreen", 1},   {"window_get_fullscreen", 0},  {"window_set_caption", 1},
        {"window_get_caption", 0},      {"window_set_cursor", 1},      {"window_set_color", 1},
        {"window_get_colour", 0},       {"window_set_max_height", 1},  {"window_set_rectangle", 4},
        {"window_center", 0},           {"window_get_width", 0},       {"window_get_visible_rects", 4},
        {"window_mouse_set", 2},        {"window_view_mouse_get_x", 1}, {"window_views_mouse_get_y", 0},
    };
    // The rows are only looked up, not called, so the window and the mouse stay as they are.
    for (const auto& row : rows) {
        int index = -1;
        ASSERT_TRUE(Function_Find(row.first, &index)) << row.first;
        const char* name = nullptr;
        BuiltinFunction fn = nullptr;
        // Starts at -2, a count that no row expects, so a lookup that fills in nothing fails the
        // comparison below.
        int count = -2;
        Function_GetInfo(index, &name, &fn, &count);
        EXPECT_EQ(count, row.second) << row.first;
        EXPECT_NE(fn, nullptr);
    }
}

}  // namespace

}  // namespace test_display_builtins
