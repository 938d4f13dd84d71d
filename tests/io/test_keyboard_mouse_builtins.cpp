// The keyboard and mouse built-ins over the frame's input state.
#include <string>

#include <gtest/gtest.h>

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/io/io_builtins.h"
#include "runtime/io/io_state.h"

namespace test_keyboard_mouse_builtins {

namespace {

class KeyboardMouseBuiltinTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Free();
        InitKeyboardMouseFunctions();
        IO_ResetAll();
        IO_Init();
        IO_Update();  // the first update pushes the frame copy into the live copy
    }
    void TearDown() override {
        IO_Shutdown();
        IO_ResetAll();
        Function_Free();
    }
    static double Call(const char* name, std::initializer_list<double> argv = {}) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* fname = nullptr;
        BuiltinFunction fn = nullptr;
        int argc = 0;
        Function_GetInfo(index, &fname, &fn, &argc);
        EXPECT_EQ(argc, static_cast<int>(argv.size())) << name;
        RValue args[4];
        int n = 0;
        for (double a : argv) RValue_SetNumber(&args[n++], a);
        RValue result;
        RValue_SetUndefined(&result);
        fn(result, nullptr, nullptr, n, args);
        EXPECT_EQ(result.kind & KIND_MASK, static_cast<uint32_t>(KIND_NUMBER)) << name;
        return result.val;
    }
    static void Down(int key) { IO_OnKeyDown(&key, 0, 0); }
    static void Up(int key) { IO_OnKeyUp(&key, 0); }
};

}  // namespace

TEST_F(KeyboardMouseBuiltinTest, KeyboardCheckRules) {
    struct Case {
        const char* name;
        int key;
        double expected;
    };
    // A pressed and released in the frame; B held.
    Down(65);
    Up(65);
    Down(66);
    IO_Update();
    const Case cases[] = {
        {"keyboard_check", 66, 1},           {"keyboard_check", 65, 0},
        {"keyboard_check", 1, 1},            {"keyboard_check", 0, 0},
        {"keyboard_check", 300, 0},          {"keyboard_check", -5, 0},
        {"keyboard_check_pressed", 65, 1},   {"keyboard_check_pressed", 66, 1},
        {"keyboard_check_pressed", 1, 1},    {"keyboard_check_pressed", 0, 0},
        {"keyboard_check_pressed", 300, 0},  {"keyboard_check_released", 65, 1},
        {"keyboard_check_released", 66, 0},  {"keyboard_check_released", 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, {double(c.key)}), c.expected) << c.name << "(" << c.key << ")";
    EXPECT_TRUE(keyboard_check_typed(66));
    EXPECT_FALSE(keyboard_check_typed(65));
}

TEST_F(KeyboardMouseBuiltinTest, NoKeyIsTrueWhenAKeyWasOnlyTappedInTheFrame) {
    Down(65);
    Up(65);
    IO_Update();
    EXPECT_EQ(Call("keyboard_check", {0}), 1);
    EXPECT_EQ(Call("keyboard_check_pressed", {1}), 1);
}

TEST_F(KeyboardMouseBuiltinTest, KeyMapBuiltins) {
    Call("keyboard_set_map", {65, 66});
    EXPECT_EQ(Call("keyboard_get_map", {65}), 66);
    EXPECT_EQ(Call("keyboard_get_map", {300}), 300);
    Down(65);
    IO_Update();
    EXPECT_EQ(Call("keyboard_check", {66}), 1);
    EXPECT_EQ(Call("keyboard_check", {65}), 0);
    Call("keyboard_unset_map");
    EXPECT_EQ(Call("keyboard_get_map", {65}), 65);
}

TEST_F(KeyboardMouseBuiltinTest, MouseButtonRules) {
    IO_OnMouseDown(2, 0, 0);
    IO_Update();
    struct Case {
        const char* name;
        int button;
        double expected;
    };
    const Case cases[] = {
        {"mouse_check_button", -1, 1},         {"mouse_check_button", 0, 0},
        {"mouse_check_button", 2, 1},          {"mouse_check_button", 1, 0},
        {"mouse_check_button", 4, 0},          {"mouse_check_button_pressed", 2, 1},
        {"mouse_check_button_pressed", -1, 1}, {"mouse_check_button_released", 0, 1},
        {"mouse_check_button_released", 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, {double(c.button)}), c.expected) << c.name << "(" << c.button << ")";
}

TEST_F(KeyboardMouseBuiltinTest, WheelBuiltins) {
    bool handled = false;
    IO_OnMouseWheelDown(0, 0, 0, &handled);
    IO_Update();
    EXPECT_EQ(Call("mouse_wheel_up"), 0);
    EXPECT_EQ(Call("mouse_wheel_down"), 1);
}

TEST_F(KeyboardMouseBuiltinTest, ClearBuiltins) {
    IO_OnMouseDown(1, 0, 0);
    IO_OnMouseDown(3, 0, 0);
    Down(70);
    IO_Update();
    Call("mouse_clear", {0});  // changes nothing
    EXPECT_EQ(Call("mouse_check_button", {1}), 1);
    Call("mouse_clear", {3});
    EXPECT_EQ(Call("mouse_check_button", {3}), 0);
    EXPECT_EQ(Call("mouse_check_button", {1}), 1);
    Call("mouse_clear", {-1});
    EXPECT_EQ(Call("mouse_check_button", {-1}), 0);
    Call("keyboard_clear", {70});
    EXPECT_EQ(Call("keyboard_check", {70}), 0);
    IO_Update();
    EXPECT_EQ(Call("keyboard_check", {70}), 0) << "cleared in the live copy too";
    IO_SetKeyboardString("abc");
    Call("io_clear");
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "");
}

}  // namespace test_keyboard_mouse_builtins
