// The interaction family's registration and the members that only read their
// arguments, log a line or clear the input state on this platform.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "dialog_doubles.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/io/gesture.h"
#include "runtime/io/highscore.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"
#include "runtime/run/archive.h"
#include "runtime/data/async_queue.h"
#include "runtime/run/run_seams.h"

namespace test_interaction {

namespace {

// One string shared by the capture callback and the tests. It outlives each test, so SetUp empties
// it, and a test that logs several times clears it between cases.
std::string& Logged() {
    static std::string text;
    return text;
}
void Capture(const TConsole*, const char* text, void*) { Logged() += text; }

// The fixture rebuilds the function table for each test, because the tests compare absolute table
// indexes and counts.
class InteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to be empty before registration: the family is expected to start at index
        // 0.
        Function_Free();
        // InitInteractionFunctions chooses its layout by this flag, so the flag is set before the
        // call.
        ArchiveHasLayers = false;
        InitInteractionFunctions();
        Highscore_Init();
        IO_ResetAll();
        IO_Init();
        IO_Update();
        // Headless dialogs answer without a user: the tests below get "" for a file name, the
        // default for a string or a number, and 1 for a question.
        Dialog_SetHeadless(true);
        MessageBox_SetHeadless(true);
        Logged().clear();
        TConsole_SetCapture(&Capture, nullptr);
    }
    void TearDown() override {
        TConsole_SetCapture(nullptr, nullptr);
        Dialog_SetHeadless(false);
        MessageBox_SetHeadless(false);
        Async_ClearQueue();
        IO_Shutdown();
        IO_ResetAll();
        Highscore_Init();
        Function_Free();
    }
    // Finds the built-in by name and calls its function pointer directly. The registered argument
    // count must equal the number passed. A built-in that leaves its result alone shows up as -7.
    // The caller owns the returned value, and TextOf frees it for text results.
    static RValue Call(const char* name, std::initializer_list<RValue> argv = {}) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* fname = nullptr;
        BuiltinFunction fn = nullptr;
        int argc = 0;
        Function_GetInfo(index, &fname, &fn, &argc);
        EXPECT_EQ(argc, static_cast<int>(argv.size())) << name;
        std::vector<RValue> args(argv);
        RValue result;
        RValue_SetNumber(&result, -7.0);  // the caller's preset
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args) RValue_Free(&a);  // the call owns its arguments
        return result;
    }
    static RValue Num(double v) {
        RValue r;
        RValue_SetNumber(&r, v);
        return r;
    }
    static RValue Str(const char* s) {
        RValue r;
        RValue_SetUndefined(&r);
        RValue_AssignString(&r, s);
        return r;
    }
    // Copies the text out before freeing the value. A null string becomes "(null)", so it cannot
    // pass for an empty one.
    static std::string TextOf(RValue v) {
        std::string s = RValue_GetCString(&v) != nullptr ? RValue_GetCString(&v) : "(null)";
        RValue_Free(&v);
        return s;
    }
    // The key event comes first and the update after it; the tests then expect IO_KeyDown to
    // report the key as held.
    static void HoldKey(int key) {
        IO_OnKeyDown(&key, 0, 0);
        IO_Update();
    }
};

}  // namespace

TEST_F(InteractionTest, RegistersTheFamilyInOrder) {
    EXPECT_EQ(FunctionTableCount, 108);
    const struct {
        int index;
        const char* name;
    } rows[] = {
        {0, "splash_set_caption"},    {12, "splash_set_size"},      {19, "show_message"},
        {26, "highscore_show"},       {38, "draw_highscore"},       {39, "show_message_ext"},
        {53, "get_integer"},          {59, "get_open_filename"},    {65, "keyboard_get_numlock"},
        {80, "mouse_wheel_down"},     {81, "joystick_exists"},      {87, "joystick_check_button"},
        {94, "joystick_pov"},         {95, "keyboard_clear"},       {101, "device_mouse_dbclick_enable"},
        {107, "F_GPIO_Set_Function"},
    };
    // The rows sample the table up to its last entry, index 107, which matches the count of 108.
    // An entry added or dropped in the middle moves the later names and fails here.
    for (const auto& r : rows) EXPECT_STREQ(FunctionTable[r.index].name, r.name) << r.index;
    int index = -1;
    EXPECT_FALSE(Function_Find("gesture_drag_time", &index)) << "gestures belong to the newer layout";
    const bool named = GameDisplayName != nullptr && GameDisplayName[0] != '\0';
    EXPECT_STREQ(Window_GetCaption(), named ? GameDisplayName : "Made with Zindral: Kavern");
}

// In the newer layout the joystick names do not exist and the gesture settings
// follow the family.
TEST_F(InteractionTest, LayerModeLeavesOutJoysticksAndEndsWithGestures) {
    // SetUp has already registered the older layout, so the table is emptied before the count is
    // checked.
    Function_Free();
    ArchiveHasLayers = true;
    InitInteractionFunctions();
    ArchiveHasLayers = false;
    // The older layout's 108 entries lose the 14 joystick rows at 81 to 94, which leaves 94. The
    // gestures then fill 94 to 115, which is 22 more. So keyboard_clear moves from 95 to 81.
    EXPECT_EQ(FunctionTableCount, 94 + 22);
    int index = -1;
    EXPECT_FALSE(Function_Find("joystick_exists", &index));
    EXPECT_FALSE(Function_Find("joystick_pov", &index));
    EXPECT_STREQ(FunctionTable[81].name, "keyboard_clear");
    EXPECT_STREQ(FunctionTable[93].name, "F_GPIO_Set_Function");
    EXPECT_STREQ(FunctionTable[94].name, "gesture_drag_time");
    EXPECT_STREQ(FunctionTable[115].name, "gesture_get_tap_count");
    Call("gesture_double_tap_time", {Num(0.25)});
    RValue r = Call("gesture_get_double_tap_time");
    EXPECT_DOUBLE_EQ(r.val, 0.25);
    // TearDown does not reset the gesture settings, so the changed time is undone here.
    Gesture_Reset();
}

// The logged lines are compared letter for letter, their spelling included.
TEST_F(InteractionTest, OlderMembersLogTheirLines) {
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* line;
    } cases[] = {
        {"message_size", {Num(1), Num(2)}, "message_size(w,h)not impleneted\n"},
        {"message_alpha", {Num(0.5)}, "message_alpha(alpha) not impleneted\n"},
        {"message_text_font", {Str("Arial"), Num(1), Num(2), Num(3)},
         "message_text_font(name,size,color,style) not impleneted\n"},
        {"load_info", {Str("x")}, "load_info(str) not supported\n"},
        {"get_directory_alt", {Str("a"), Str("b")}, "get_directory_alt(capt,root) not implemented.\n"},
    };
    // The function is called through the table here, since the arguments sit in a vector and Call
    // takes an initializer list.
    for (const auto& c : cases) {
        // Without this, a line logged by an earlier case would still be in the text being
        // searched.
        Logged().clear();
        int index = -1;
        ASSERT_TRUE(Function_Find(c.name, &index));
        std::vector<RValue> args = c.args;
        RValue result;
        RValue_SetNumber(&result, -7.0);
        FunctionTable[index].fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        EXPECT_NE(Logged().find(c.line), std::string::npos) << c.name << ": " << Logged();
        RValue_Free(&result);
        for (RValue& a : args) RValue_Free(&a);
    }
}

TEST_F(InteractionTest, ShowFunctionsOnlyClearTheInput) {
    HoldKey(65);
    // Proves the key is held first, so that the false below can be put down to show_text.
    ASSERT_TRUE(IO_KeyDown(65));
    Call("show_text", {Str("missing.txt"), Num(1), Num(0), Num(100)});
    EXPECT_FALSE(IO_KeyDown(65));
    HoldKey(66);
    EXPECT_EQ(Call("show_menu", {Str("a|b"), Num(1)}).val, 0.0);
    EXPECT_FALSE(IO_KeyDown(66));
    EXPECT_EQ(Call("show_message_ext", {Str("a"), Str("b"), Str("c"), Str("d")}).val, 1.0);
}

TEST_F(InteractionTest, DialogsAndHighscoresThroughTheirBuiltins) {
    EXPECT_EQ(TextOf(Call("get_open_filename", {Str("Images|*.png"), Str("a.png")})), "") << "cancelled";
    // The '#' in the default text comes back as a carriage return.
    EXPECT_EQ(TextOf(Call("get_string", {Str("Name?"), Str("Ann#Lee")})), "Ann\rLee");
    // The default comes back unrounded, despite the integer in the name.
    EXPECT_EQ(Call("get_integer", {Str("Level?"), Num(2.5)}).val, 2.5);
    EXPECT_EQ(Call("show_question", {Str("Sure?")}).val, 1.0);
    // The asynchronous call returns the next request id, so fixing it at 5 makes the result known.
    // TearDown clears the async queue.
    NextRequestId() = 5;
    EXPECT_EQ(Call("show_message_async", {Str("hello")}).val, 5.0);
    Call("highscore_add", {Str("ann"), Num(300)});
    // Ranks count from 1. Rank 0 gives an empty name and rank 11 gives the value 0, with no
    // failure in either case.
    EXPECT_EQ(TextOf(Call("highscore_name", {Num(1)})), "ann");
    EXPECT_EQ(Call("highscore_value", {Num(1)}).val, 300.0);
    EXPECT_EQ(Call("highscore_value", {Num(11)}).val, 0.0);
    EXPECT_EQ(TextOf(Call("highscore_name", {Num(0)})), "");
    // The second string stands in for the name of an empty entry. It is set before the clear, and
    // rank 4 then reads "-".
    Call("highscore_set_strings", {Str("Top"), Str("-"), Str("esc")});
    Call("highscore_clear");
    EXPECT_EQ(TextOf(Call("highscore_name", {Num(4)})), "-");
}

}  // namespace test_interaction
