// A font table holding one fixed-width sprite font (every character 10 pixels
// wide, lines 12 high) on a sprite of the sprite table, the text state reset
// around each test, and helpers that split and call built-ins.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_sprites.h"
#include "graphics_doubles.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/utf8.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/text.h"
#include "runtime/graphics/text_builtins.h"
#include "runtime/render/draw_state.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"

// Gives each text test fresh console, error, graphics and font state, with one sprite font that
// must come out as font 0 and is made current. SetUp builds the sprite from the decoded character
// list before the font that maps onto it; TearDown shuts text and fonts down and puts the previous
// exit hook back. Tests then reach the text code in two ways: Lines splits directly and returns
// UTF-8, while Call goes through the function table with values such as those Num and Str make.
class TextTest : public ::testing::Test {
protected:
    // The characters of the fixed font, one frame each (UTF-8).
    static constexpr const char* kChars = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-#\\\xC3\xA9\xE2\x82\xAC";

    void SetUp() override {
        s_exits = 0;
        previousHook_ = Runtime_SetExitHook([](int) { ++s_exits; });
        TConsole_SetCapture([](const TConsole*, const char* text, void*) { s_console += text; }, nullptr);
        s_console.clear();
        Error_ResetState();
        ResetGraphicsDoubles();
        Font_Init();
        GR_Text_Shutdown();
        ArchiveHasLayers = true;
        frameChars = Decode(kChars);
        Sprite_Reset();
        // One frame per character, not per byte: the 72 bytes of kChars decode to 69 characters,
        // since the last two take two and three bytes.
        FontSprite_AddPlain(0, 10, 12, static_cast<int>(frameChars.size()));
        font = Font_AddSpriteExt(0, kChars, false, 0);
        ASSERT_EQ(font, 0);
        GR_Text_SetFont(font);
        // Registered once per built-in table (other suites free the table).
        int id = -1;
        if (!Function_Find("draw_text", &id)) {
            RegisterTextBuiltins();
            RegisterColourBuiltins();
        }
    }

    void TearDown() override {
        GR_Text_Shutdown();
        Font_Shutdown();
        Sprite_Reset();
        ArchiveHasLayers = false;
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(previousHook_);
        Error_ResetState();
    }

    // Each code point is stored as one 16-bit unit, so this fits characters up to U+FFFF only.
    static std::u16string Decode(const char* text) {
        std::u16string out;
        for (const char* p = text; *p != 0;) out.push_back(static_cast<char16_t>(UTF8_DecodeAndAdvance(&p)));
        return out;
    }
    static std::string Narrow(const uint16_t* line) {
        std::string s;
        for (; *line != 0; ++line) {
            // A 16-bit value takes at most three bytes in UTF-8, and appending by pointer range
            // needs no terminator.
            char buf[4];
            char* p = buf;
            UTF8_EncodeAndAdvance(&p, *line);
            s.append(buf, p);
        }
        return s;
    }

    // The lines of a split with the current font.
    std::vector<std::string> Lines(const char* text, int width) {
        TStringList list;
        GR_Text_SetSplittingFont(GR_Text_Font());
        GR_Text_SplitLines(text, width, &list);
        GR_Text_SetSplittingFont(nullptr);
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i) out.push_back(Narrow(list.Line(i)));
        return out;
    }

    // Calls a registered built-in.
    RValue Call(const char* name, std::vector<RValue> args) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        RValue result;
        RValue_SetUndefined(&result);
        // EXPECT_TRUE records the failure but carries on, so an unknown name has to leave here
        // before its id is used.
        if (id < 0) return result;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int argc = 0;
        Function_GetInfo(id, &found, &fn, &argc);
        EXPECT_EQ(argc, static_cast<int>(args.size())) << name;
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }
    static RValue Num(double v) {
        RValue r;
        RValue_SetNumber(&r, v);
        return r;
    }
    static RValue Str(const char* text) {
        RValue r;
        RValue_SetUndefined(&r);
        RValue_SetNewString(&r, text);
        return r;
    }
    // Reads the number without checking the kind, so it is meaningful only for results that hold
    // one.
    static double NumberOf(const RValue& r) { return r.val; }

    std::u16string frameChars;
    int font = -1;
    // Static because the hook and the capture are lambdas without captures, which cannot reach the
    // fixture object.
    static inline int s_exits = 0;
    static inline std::string s_console;
    ExitHook previousHook_ = nullptr;
};
