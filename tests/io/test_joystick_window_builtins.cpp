// The joystick_* built-ins and the window rows of the 'Misc' family, called by
// name through the built-in table: results, argument errors, a joystick of the
// test's making and an SDL virtual joystick.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "io/service_fixture.h"
#include "io/gamepad_fake.h"
#include "platform/gamepad.h"
#include "platform/priority.h"
#include "platform/window.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/io/window_builtins.h"
#include "runtime/io/window_state.h"
#include "runtime/render/device.h"
#include "runtime/render/main_window.h"
#include "runtime/run/archive.h"
#include "runtime/run/function_misc.h"
#include "runtime/run/run_seams.h"

namespace test_joystick_window_builtins {

namespace {

// An argument of a call: a number, a text, undefined or an array.
struct Arg {
    // The kind decides which of the other fields Call reads; an undefined or array argument uses
    // neither.
    enum Kind { Number, Text, Undefined, Array } kind;
    double number = 0;
    // Not owned. The cases pass string literals, which outlive the call.
    const char* text = nullptr;
};
Arg N(double v) { return {Arg::Number, v, nullptr}; }
Arg S(const char* t) { return {Arg::Text, 0, t}; }
Arg U() { return {Arg::Undefined, 0, nullptr}; }
Arg A() { return {Arg::Array, 0, nullptr}; }

// What a call should give: a number, a text or a pointer; and the error it reports ("" none).
struct Expect {
    // Run checks the kind of the result first and then the matching field. For a pointer the kind
    // alone is checked, since its value differs from run to run.
    enum Kind { Number, Text, Pointer, None } kind;
    double number = 0;
    std::string text;
};
Expect Num(double v) { return {Expect::Number, v, {}}; }
Expect Txt(const char* t) { return {Expect::Text, 0, t}; }
Expect Ptr() { return {Expect::Pointer, 0, {}}; }
// No result: the value stays as the call left it (undefined).
Expect None() { return {Expect::None, 0, {}}; }

struct Case {
    const char* name;
    std::vector<Arg> args;
    Expect expect;
    // Left empty, the case demands that no error is reported at all. Otherwise the text must occur
    // in the reported error and end where its line ends.
    const char* error = "";
};

// The fixture puts the older function layout and a fake pad system in place. Tests describe calls
// as Case rows; Run executes them through Call and compares both the value and the error. A test
// that needs the real system layer removes the fake itself.
class JoystickWindowBuiltins : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The last argument 0 keeps a video driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        MessageBox_SetHeadless(true);
        // The joystick rows are registered in the older layout alone, so the flag is cleared
        // before the family is set up.
        ArchiveHasLayers = false;
        InitInteractionFunctions();
        Function_Misc_Init();
        // The system layer now points at a member of this fixture, so TearDown must unset it
        // before the fixture is destroyed.
        PadSystem_Set(&fake);
    }
    void TearDown() override {
        // Covers a test that an assertion ends early. The SDL test also detaches its sticks
        // itself, so an id can be detached here a second time.
        for (int stick : sticks) PadVirtual_Detach(stick);
        PadSystem_Set(nullptr);
        MessageBox_SetHeadless(false);
        ServiceTest::TearDown();
    }

    // Calls the built-in by name with the arguments as compiled code does.
    static RValue Call(const char* name, const std::vector<Arg>& argv) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        RValue result;
        // The preset for the result. A built-in that returns nothing leaves it undefined, which is
        // what the None cases look for.
        RValue_SetUndefined(&result);
        if (index < 0) return result;
        // Sized in full before any address is taken: the pointers collected below refer to these
        // elements, and a vector that grew would move them.
        std::vector<RValue> values(argv.size());
        std::vector<RValue*> pointers;
        for (size_t k = 0; k < argv.size(); ++k) {
            RValue& v = values[k];
            // Every slot starts as a valid undefined value, so the Undefined case needs no further
            // work and the free at the end is valid for each kind.
            RValue_SetUndefined(&v);
            switch (argv[k].kind) {
                case Arg::Number: RValue_SetNumber(&v, argv[k].number); break;
                case Arg::Text: RValue_SetNewString(&v, argv[k].text); break;
                case Arg::Undefined: break;
                case Arg::Array:
                    // The new array is stored by hand, so the flags and the kind have to be set
                    // along with it to turn the slot into an array value.
                    v.arr = RefArray_Create(&v);
                    v.flags = 0;
                    v.kind = KIND_ARRAY;
                    break;
            }
            pointers.push_back(&v);
        }
        // Goes through the table's own dispatcher, with a list of pointers to the arguments,
        // instead of calling the function pointer directly.
        CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(argv.size()), index, pointers.data());
        // The arguments are freed here; the result passes to the caller, and Run frees it after
        // comparing.
        for (RValue& v : values) RValue_Free(&v);
        return result;
    }

    // Runs the cases; each reports its exact error message or none.
    void Run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // Drops the error of the case before, which would otherwise be taken for this one's.
            Error_ResetState();
            // The label spells out the call, such as joystick_exists("2"), so a failure can be
            // traced to its row.
            std::string label = std::string(c.name) + "(";
            for (const Arg& a : c.args)
                label += a.kind == Arg::Number ? std::to_string(a.number)
                         : a.kind == Arg::Text ? std::string("\"") + a.text + "\""
                         : a.kind == Arg::Array ? "[]" : "undefined";
            label += ")";
            RValue r = Call(c.name, c.args);
            switch (c.expect.kind) {
                case Expect::Number:
                    // The kind is asserted before the value is read, because the number field
                    // means nothing for another kind. A failed ASSERT returns from Run alone: the
                    // remaining rows are skipped, but the calling test carries on.
                    ASSERT_EQ(r.Kind(), KIND_NUMBER) << label;
                    EXPECT_DOUBLE_EQ(r.val, c.expect.number) << label;
                    break;
                case Expect::Text:
                    ASSERT_EQ(r.Kind(), KIND_STRING) << label;
                    EXPECT_STREQ(RValue_GetCString(&r), c.expect.text.c_str()) << label;
                    break;
                case Expect::Pointer: ASSERT_EQ(r.Kind(), KIND_PTR) << label; break;
                case Expect::None: EXPECT_EQ(r.Kind(), KIND_UNDEFINED) << label; break;
            }
            RValue_Free(&r);
            const std::string error = LastError();
            if (c.error[0] == '\0') {
                EXPECT_EQ(error, "") << label;
            } else {
                // The reported text may hold more before the message, so it is searched for and
                // not compared whole.
                const size_t at = error.find(c.error);
                ASSERT_NE(at, std::string::npos) << label << ": " << error;
                const size_t end = at + std::strlen(c.error);
                // The message must be followed by the end of the text or a line break. An error
                // that goes on after the expected words therefore fails.
                EXPECT_TRUE(end == error.size() || error[end] == '\n' || error[end] == '\r') << label << ": " << error;
            }
        }
        // Errors that the last row provoked on purpose do not stay behind after Run.
        Error_ResetState();
    }

    // Stands in for the system's joysticks. The tests write its fields directly, and the next call
    // of a built-in sees them.
    FakePadSystem fake;
    std::vector<int> sticks;  // virtual joysticks, detached at the end
};

// WinMM's range: 0-65535 around 32767.
double Axis(uint32_t position) { return position / 32767.0 - 1.0; }

}  // namespace

TEST_F(JoystickWindowBuiltins, JoystickBuiltinsOverTheTwoSystemJoysticks) {
    // Joystick 1 is there; joystick 2 is not.
    fake.legacy[0] = true;
    // An x of 30000 is in the middle column and a y of 10000 in the top row. The direction is a
    // numeric keypad key code: 97 for the bottom left, plus the column, plus 3 for each row up, so
    // 97 + 1 + 6 = 104. The position becomes 30000 / 32767 - 1, about -0.084.
    fake.legacyX[0] = 30000;
    fake.legacyY[0] = 10000;
    // Button n is bit n - 1. The chosen bits also catch a missing range check: where the processor
    // wraps shift counts at 32, button 0 would land on bit 31, and buttons 33 and -31 on bit 0.
    // Those bits are set, yet all three must read 0.
    fake.legacyButtons[0] = 0x80000005u;  // buttons 1, 3 and 32
    // The top of the range gives 65535 / 32767 - 1, slightly more than 1, so the result is not
    // clamped. The bottom gives exactly -1 and 32767 gives exactly 0.
    fake.legacyMore[0].z = 65535;
    fake.legacyMore[0].r = 0;
    fake.legacyMore[0].u = 32767;
    fake.legacyMore[0].v = 16384;
    // The hat angle is in hundredths of a degree, so 9000 is read as 90.
    fake.legacyMore[0].pov = 9000;
    fake.legacyCaps[0].name = "Arcade Stick";
    fake.legacyCaps[0].axes = 6;
    // The count is reported by joystick_buttons but does not limit joystick_check_button: button
    // 32 still reads as held on a stick of 12.
    fake.legacyCaps[0].buttons = 12;
    // No capability is set for the r, u and v axes, and their positions are read all the same.
    fake.legacyCaps[0].caps = PAD_JOYCAPS_HASZ | PAD_JOYCAPS_HASPOV;
    // In the error rows a refused argument counts as 0. As a joystick number that means the first
    // joystick, so its values are expected along with the error. As a button number it is out of
    // range, so joystick_check_button gives 0.
    Run({
        {"joystick_exists", {N(1)}, Num(1)},
        {"joystick_exists", {N(2)}, Num(0)},
        {"joystick_exists", {N(0)}, Num(1)},  // any number but 2 names the first
        {"joystick_exists", {N(7)}, Num(1)},
        {"joystick_exists", {S("2")}, Num(0)},
        {"joystick_direction", {N(1)}, Num(104)},
        {"joystick_direction", {N(2)}, Num(101)},
        {"joystick_name", {N(1)}, Txt("Arcade Stick")},
        {"joystick_name", {N(2)}, Txt("")},
        {"joystick_axes", {N(1)}, Num(6)},
        {"joystick_axes", {N(2)}, Num(0)},
        {"joystick_buttons", {N(1)}, Num(12)},
        {"joystick_buttons", {N(2)}, Num(0)},
        {"joystick_has_pov", {N(1)}, Num(1)},
        {"joystick_has_pov", {N(2)}, Num(0)},
        {"joystick_check_button", {N(1), N(1)}, Num(1)},
        {"joystick_check_button", {N(1), N(2)}, Num(0)},
        {"joystick_check_button", {N(1), N(3)}, Num(1)},
        {"joystick_check_button", {N(1), N(32)}, Num(1)},
        {"joystick_check_button", {N(1), N(0)}, Num(0)},
        {"joystick_check_button", {N(1), N(33)}, Num(0)},
        {"joystick_check_button", {N(1), N(-31)}, Num(0)},
        {"joystick_check_button", {N(2), N(1)}, Num(0)},
        {"joystick_xpos", {N(1)}, Num(Axis(30000))},
        {"joystick_ypos", {N(1)}, Num(Axis(10000))},
        {"joystick_zpos", {N(1)}, Num(Axis(65535))},
        {"joystick_rpos", {N(1)}, Num(-1.0)},
        {"joystick_upos", {N(1)}, Num(0.0)},
        {"joystick_vpos", {N(1)}, Num(Axis(16384))},
        {"joystick_xpos", {N(2)}, Num(0)},
        {"joystick_vpos", {N(2)}, Num(0)},
        {"joystick_pov", {N(1)}, Num(90)},
        {"joystick_pov", {N(2)}, Num(-1)},
        // Argument kinds the getters refuse: a fatal error naming the built-in; the
        // built-in goes on with the getter's 0, which names the first joystick.
        {"joystick_exists", {U()}, Num(1), "joystick_exists argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_direction", {A()}, Num(104), "joystick_direction argument 1 incorrect type (array) expecting a Number (TKGI32)"},
        {"joystick_name", {U()}, Txt("Arcade Stick"), "joystick_name argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_axes", {A()}, Num(6), "joystick_axes argument 1 incorrect type (array) expecting a Number (TKGI32)"},
        {"joystick_buttons", {U()}, Num(12), "joystick_buttons argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_has_pov", {U()}, Num(1), "joystick_has_pov argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_check_button", {N(1), U()}, Num(0), "joystick_check_button argument 2 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_check_button", {A(), N(3)}, Num(1), "joystick_check_button argument 1 incorrect type (array) expecting a Number (TKGI32)"},
        {"joystick_xpos", {U()}, Num(Axis(30000)), "joystick_xpos argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_ypos", {U()}, Num(Axis(10000)), "joystick_ypos argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_zpos", {U()}, Num(Axis(65535)), "joystick_zpos argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_rpos", {U()}, Num(-1.0), "joystick_rpos argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_upos", {U()}, Num(0.0), "joystick_upos argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_vpos", {U()}, Num(Axis(16384)), "joystick_vpos argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"joystick_pov", {A()}, Num(90), "joystick_pov argument 1 incorrect type (array) expecting a Number (TKGI32)"},
    });

    // The hat centred (or beyond 360 degrees) reads -1; the stick in each region of the keypad.
    fake.legacyMore[0].pov = PAD_JOY_POVCENTERED;
    // Right column and bottom row: 97 + 2 + 0 = 99.
    fake.legacyX[0] = 50000;
    fake.legacyY[0] = 50000;
    Run({{"joystick_pov", {N(1)}, Num(-1)}, {"joystick_direction", {N(1)}, Num(99)}});
    // 36000 is the last angle accepted and gives 360, not 0; 36001 below already reads as centred.
    fake.legacyMore[0].pov = 36000;
    // Both values are the last ones that still count as the middle, so the direction is 101, the
    // keypad's centre.
    fake.legacyX[0] = 44000;
    fake.legacyY[0] = 20000;
    Run({{"joystick_pov", {N(1)}, Num(360)}, {"joystick_direction", {N(1)}, Num(101)}});
    fake.legacyMore[0].pov = 36001;
    // One step beyond the middle on each axis: 19999 is the left column and 44001 the bottom row,
    // which gives 97.
    fake.legacyX[0] = 19999;
    fake.legacyY[0] = 44001;
    Run({{"joystick_pov", {N(1)}, Num(-1)}, {"joystick_direction", {N(1)}, Num(97)}});
    // The second joystick is asked for by the number 2 only.
    fake.legacy[1] = true;
    fake.legacyCaps[1].name = "Second";
    // With both joysticks present, the number 3 still names the first one.
    Run({{"joystick_name", {N(2)}, Txt("Second")}, {"joystick_name", {N(3)}, Txt("Arcade Stick")}});
}

TEST_F(JoystickWindowBuiltins, JoystickBuiltinsAreOnlyInTheOlderLayout) {
    // SetUp registered the older layout, whose joystick names would still be found if the table
    // were kept.
    Function_Free();
    ArchiveHasLayers = true;
    InitInteractionFunctions();
    // The flag is global and matters during registration, so it is put back as soon as that is
    // done.
    ArchiveHasLayers = false;
    const char* names[] = {"joystick_exists", "joystick_direction", "joystick_name",  "joystick_axes",
                           "joystick_buttons", "joystick_has_pov", "joystick_check_button", "joystick_xpos",
                           "joystick_ypos",   "joystick_zpos",      "joystick_rpos",  "joystick_upos",
                           "joystick_vpos",   "joystick_pov"};
    for (const char* name : names) {
        int index = -1;
        EXPECT_FALSE(Function_Find(name, &index)) << name;
    }
}

// The system layer with an SDL virtual joystick plugged in as the first joystick.
TEST_F(JoystickWindowBuiltins, JoystickBuiltinsReadAnSdlVirtualJoystick) {
    // Removes the fake, so that the built-ins reach the real system layer.
    PadSystem_Set(nullptr);
    // A real joystick would take the first place, and the virtual one would then not be joystick
    // 1.
    if (PadSystem_Get()->JoyGetPos(0)) GTEST_SKIP() << "a joystick is attached to this machine";
    // Nothing attached: every built-in gives its preset.
    Run({
        {"joystick_exists", {N(1)}, Num(0)},       {"joystick_direction", {N(1)}, Num(101)},
        {"joystick_name", {N(1)}, Txt("")},        {"joystick_axes", {N(1)}, Num(0)},
        {"joystick_buttons", {N(1)}, Num(0)},      {"joystick_has_pov", {N(1)}, Num(0)},
        {"joystick_check_button", {N(1), N(1)}, Num(0)}, {"joystick_xpos", {N(1)}, Num(0)},
        {"joystick_ypos", {N(1)}, Num(0)},         {"joystick_zpos", {N(1)}, Num(0)},
        {"joystick_rpos", {N(1)}, Num(0)},         {"joystick_upos", {N(1)}, Num(0)},
        {"joystick_vpos", {N(1)}, Num(0)},         {"joystick_pov", {N(1)}, Num(-1)},
    });

    // The numbers are axes, buttons and hats, as the rows for this stick confirm.
    const int stick = PadVirtual_Attach("Drassel Test Stick", 6, 12, 1);
    ASSERT_GE(stick, 0) << "no virtual joystick";
    // Noted before the next assertion, so TearDown detaches the stick even if the test ends there.
    sticks.push_back(stick);
    // A stick of four axes, three buttons, no hat, with a name longer than the name field.
    const int second = PadVirtual_Attach("A Joystick Whose Product Name Is Too Long", 4, 3, 0);
    ASSERT_GE(second, 0);
    sticks.push_back(second);
    // Stick at (30000, 10000) in the 0-65535 range: up, middle column.
    EXPECT_TRUE(PadVirtual_SetAxis(stick, 0, 30000 - 32768));
    // SDL axes run from -32768 to 32767, so 32768 is subtracted from the position wanted: 10000 -
    // 32768 = -22768. Reading the axis adds it back.
    EXPECT_TRUE(PadVirtual_SetAxis(stick, 1, 10000 - 32768));
    EXPECT_TRUE(PadVirtual_SetAxis(stick, 2, 32767));
    EXPECT_TRUE(PadVirtual_SetAxis(stick, 3, -32768));
    // -1 + 32768 = 32767, which is exactly 0 on the script's scale. SDL's own centre, 0, becomes
    // 32768 and so reads slightly above 0, as the next axis shows.
    EXPECT_TRUE(PadVirtual_SetAxis(stick, 4, -1));
    EXPECT_TRUE(PadVirtual_SetAxis(stick, 5, 0));
    EXPECT_TRUE(PadVirtual_SetButton(stick, 0, true));
    EXPECT_TRUE(PadVirtual_SetButton(stick, 2, true));
    // Buttons count from 0 here and from 1 in the built-ins, so this is button 12, the last one
    // the stick has.
    EXPECT_TRUE(PadVirtual_SetButton(stick, 11, true));
    EXPECT_TRUE(PadVirtual_SetHat(stick, 0, 9000));
    // The second stick's axes were never moved. They rest at 32768, inside the middle region, so
    // its direction is 101. An axis it lacks reads as position 0 instead, which gives -1.
    Run({
        {"joystick_exists", {N(1)}, Num(1)},
        {"joystick_exists", {N(2)}, Num(1)},
        {"joystick_name", {N(1)}, Txt("Drassel Test Stick")},
        {"joystick_name", {N(2)}, Txt("A Joystick Whose Product Name I")},  // 31 bytes
        {"joystick_axes", {N(1)}, Num(6)},
        {"joystick_axes", {N(2)}, Num(4)},
        {"joystick_buttons", {N(1)}, Num(12)},
        {"joystick_buttons", {N(2)}, Num(3)},
        {"joystick_has_pov", {N(1)}, Num(1)},
        {"joystick_has_pov", {N(2)}, Num(0)},
        {"joystick_direction", {N(1)}, Num(104)},
        {"joystick_direction", {N(2)}, Num(101)},  // centred
        {"joystick_xpos", {N(1)}, Num(Axis(30000))},
        {"joystick_ypos", {N(1)}, Num(Axis(10000))},
        {"joystick_zpos", {N(1)}, Num(Axis(65535))},
        {"joystick_rpos", {N(1)}, Num(-1.0)},
        {"joystick_upos", {N(1)}, Num(0.0)},  // the stick's -1 is the range's 32767
        {"joystick_vpos", {N(1)}, Num(Axis(32768))},
        {"joystick_vpos", {N(2)}, Num(-1.0)},  // the second has no sixth axis: position 0
        {"joystick_check_button", {N(1), N(1)}, Num(1)},
        {"joystick_check_button", {N(1), N(2)}, Num(0)},
        {"joystick_check_button", {N(1), N(3)}, Num(1)},
        {"joystick_check_button", {N(1), N(12)}, Num(1)},
        {"joystick_check_button", {N(1), N(13)}, Num(0)},
        {"joystick_check_button", {N(2), N(1)}, Num(0)},
        {"joystick_pov", {N(1)}, Num(90)},
        {"joystick_pov", {N(2)}, Num(-1)},
        {"joystick_check_button", {N(1), A()}, Num(0), "joystick_check_button argument 2 incorrect type (array) expecting a Number (TKGI32)"},
    });
    // New values are read at once; the hat's diagonals and its centre.
    EXPECT_TRUE(PadVirtual_SetHat(stick, 0, 22500));
    // Button 1 was held in the rows above, so the 0 expected below shows that the state is read
    // afresh and not kept from the earlier call.
    EXPECT_TRUE(PadVirtual_SetButton(stick, 0, false));
    EXPECT_TRUE(PadVirtual_SetAxis(stick, 0, 32767));
    // Both axes at 32767 become 65535, the right column and the bottom row, hence 99.
    EXPECT_TRUE(PadVirtual_SetAxis(stick, 1, 32767));
    Run({{"joystick_pov", {N(1)}, Num(225)},
         {"joystick_check_button", {N(1), N(1)}, Num(0)},
         {"joystick_direction", {N(1)}, Num(99)}});
    // -1 centres the virtual hat, and joystick_pov reports the same number for it.
    EXPECT_TRUE(PadVirtual_SetHat(stick, 0, -1));
    Run({{"joystick_pov", {N(1)}, Num(-1)}});

    PadVirtual_Detach(second);
    PadVirtual_Detach(stick);
    // With both sticks gone, the built-ins are back to the results they gave before anything was
    // attached.
    Run({{"joystick_exists", {N(1)}, Num(0)}, {"joystick_name", {N(1)}, Txt("")}, {"joystick_pov", {N(1)}, Num(-1)}});
}

TEST_F(JoystickWindowBuiltins, WindowRowsWithoutAWindow) {
    // The null handles expected below depend on this; a window or device left by another test
    // would change them.
    ASSERT_EQ(MainWindow, nullptr);
    ASSERT_EQ(D3DDevice, nullptr);
    // Copied into a string, so the comparison at the end does not depend on the pointer staying
    // valid or its text staying the same.
    const std::string caption = Window_GetCaption();
    // The two families of arguments differ: a text is accepted where a number is wanted, but a
    // number is refused where a text is wanted. The priorities passed are ones that leave the
    // scheduling unchanged, as the priority test below shows for 0 and 7.
    Run({
        {"window_handle", {}, Ptr()},
        {"window_device", {}, Ptr()},
        {"set_application_title", {S("ignored")}, None()},
        {"set_program_priority", {N(7)}, None()},
        {"set_program_priority", {S("0")}, None()},  // texts are read as numbers
        {"set_application_title", {N(3)}, None(),
         "set_application_title argument 1 incorrect type (number) expecting a String (TKGS)"},
        {"set_application_title", {A()}, None(),
         "set_application_title argument 1 incorrect type (array) expecting a String (TKGS)"},
        {"set_program_priority", {U()}, None(),
         "set_program_priority argument 1 incorrect type (undefined) expecting a Number (TKGI32)"},
        {"set_program_priority", {A()}, None(),
         "set_program_priority argument 1 incorrect type (array) expecting a Number (TKGI32)"},
    });
    // The value has the pointer kind even when there is nothing to point at, so a script tells the
    // case by the null pointer and not by the kind.
    RValue handle = Call("window_handle", {});
    RValue device = Call("window_device", {});
    EXPECT_EQ(handle.ptr, nullptr) << "no window: a null pointer";
    EXPECT_EQ(device.ptr, nullptr);
    // A null handle resolves to nothing.
    EXPECT_EQ(Window_FromScriptHandle(&handle), nullptr);
    EXPECT_EQ(Device_FromScriptHandle(&device), nullptr);
    EXPECT_EQ(Window_GetCaption(), caption);
}

// Checks that handles are tokens which the lookup functions match against the live window and
// device, never addresses to be followed.
TEST_F(JoystickWindowBuiltins, WindowHandlesNameOnlyTheLiveWindowAndDevice) {
    std::string error;
    std::unique_ptr<PlatformWindow> window = PlatformWindow::Create(WindowCreateInfo{}, &error);
    ASSERT_NE(window, nullptr) << error;
    // A device without a visible window, 32 by 32, so that window_device has something to name.
    ASSERT_TRUE(GR_D3D_InitHeadless(32, 32, 0));
    // The global does not own the window; the unique_ptr does. It therefore has to be cleared
    // before the window is destroyed at the end.
    MainWindow = window.get();
    // Gives the stored caption a text unlike the titles set below, so a change to either can be
    // told from the other.
    Window_SetCaption("Stored caption", false);

    RValue handle = Call("window_handle", {});
    RValue device = Call("window_device", {});
    ASSERT_EQ(handle.Kind(), KIND_PTR);
    ASSERT_EQ(device.Kind(), KIND_PTR);
    EXPECT_NE(handle.ptr, nullptr);
    EXPECT_NE(handle.ptr, static_cast<void*>(window.get())) << "never the object's address";
    EXPECT_NE(device.ptr, static_cast<void*>(D3DDevice));
    EXPECT_NE(handle.ptr, device.ptr);
    EXPECT_EQ(Window_FromScriptHandle(&handle), window.get());
    EXPECT_EQ(Device_FromScriptHandle(&device), D3DDevice);
    // A second call names the same window; a handle of the other kind, a near
    // number or the handle as a plain number names nothing.
    RValue again = Call("window_handle", {});
    EXPECT_EQ(again.ptr, handle.ptr);
    // The two kinds of handle cannot be swapped: each lookup refuses a value that the other
    // accepts.
    EXPECT_EQ(Window_FromScriptHandle(&device), nullptr);
    EXPECT_EQ(Device_FromScriptHandle(&handle), nullptr);
    // A copy of the valid handle moved by one, so nothing but the value itself can make the lookup
    // refuse it.
    RValue near = handle;
    near.ptr = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(handle.ptr) + 1);
    EXPECT_EQ(Window_FromScriptHandle(&near), nullptr);
    // Carries the handle's value as a number. The refusal shows that the kind is checked as well
    // as the value.
    RValue number;
    RValue_SetNumber(&number, static_cast<double>(reinterpret_cast<uintptr_t>(handle.ptr)));
    EXPECT_EQ(Window_FromScriptHandle(&number), nullptr);
    // Built by hand with the right kind and the window's real address, so the kind check alone
    // would let it through.
    RValue stray;
    stray.ptr = window.get();
    stray.flags = 0;
    stray.kind = KIND_PTR;
    EXPECT_EQ(Window_FromScriptHandle(&stray), nullptr) << "an address is not a handle";

    // set_application_title shows the bytes as they are and keeps the stored caption.
    Run({{"set_application_title", {S("Direct title")}, None()}});
    // The new title reaches the window while Window_GetCaption still gives the stored text.
    EXPECT_EQ(window->GetTitle(), "Direct title");
    EXPECT_STREQ(Window_GetCaption(), "Stored caption");
    // An empty title is applied and not ignored.
    Run({{"set_application_title", {S("")}, None()}});
    EXPECT_EQ(window->GetTitle(), "");

    // Once the device is gone its handle names nothing; a new device gets a new handle.
    GR_D3D_Shutdown();
    // The saved handle outlives its device, and looking it up gives null instead of a stale
    // pointer.
    EXPECT_EQ(Device_FromScriptHandle(&device), nullptr);
    RValue none = Call("window_device", {});
    EXPECT_EQ(none.ptr, nullptr);
    // The window closes: its handle names nothing.
    MainWindow = nullptr;
    // The window object still exists at this point; clearing MainWindow is enough to end the
    // handle.
    EXPECT_EQ(Window_FromScriptHandle(&handle), nullptr);
    // Destroyed last, when the global no longer points to it.
    window.reset();
}

// set_program_priority changes the scheduling of the process; each case runs
// in a child process so this one keeps its own.
TEST_F(JoystickWindowBuiltins, ProgramPriorityGivesClassAndThreadLevels) {
    // The table below holds absolute nice values, which are right only if the process starts at 0.
    if (Thread_GetNiceValue() != 0) GTEST_SKIP() << "the tests run at a nice value other than 0";
    // In this style the child runs the test program anew instead of continuing from a bare fork,
    // which suits a statement that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // (argument, this thread's nice value, another thread's nice value), for the
    // values that only lower the priority (always allowed).
    const struct {
        // -3 lowers the whole process, so both threads end at 19. -2 and -1 lower the calling
        // thread alone, to 4 and 2. The values 0, 7 and -4 leave both threads at 0.
        double p;
        int self;
        int other;
    } cases[] = {{-3, 19, 19}, {-2, 4, 0}, {-1, 2, 0}, {0, 0, 0}, {7, 0, 0}, {-4, 0, 0}};
    for (const auto& c : cases) {
        // The child reports through its exit code: 0 if both nice values match the row, 1 if
        // either differs.
        EXPECT_EXIT(
            {
                std::atomic<int> stage{0};
                int otherNice = -100;
                std::thread worker([&] {
                    // Tells the main thread that the worker is running. The priority is changed
                    // after that, because a thread started later would inherit the new value and
                    // prove nothing about existing threads.
                    stage = 1;
                    while (stage != 2) std::this_thread::yield();
                    // Read once stage is 2, so after the built-in has returned. The main thread
                    // looks at the variable after the join, which makes a plain int sufficient.
                    otherNice = Thread_GetNiceValue();
                });
                while (stage != 1) std::this_thread::yield();
                RValue r = Call("set_program_priority", {N(c.p)});
                RValue_Free(&r);
                stage = 2;
                worker.join();
                std::exit(Thread_GetNiceValue() == c.self && otherNice == c.other ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.p;
    }
}

}  // namespace test_joystick_window_builtins
