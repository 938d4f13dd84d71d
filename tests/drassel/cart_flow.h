// A player's way through the cartridge screens from the boot: keys tapped in
// the main menu and the carousel, page items clicked with the mouse, the
// loading room passed, and a new battle cartridge made in the assembler with
// the stages the editor would leave behind.
#pragma once

#include <SDL2/SDL.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "carousel_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "instance_access.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/io/dialogs.h"
#include "tests/play_level/battle_level.h"

namespace drassel::flow {

namespace var = kit::var;

// A left click at a point of the 640 x 360 view; it ends with the frame of
// the release (a dialog the click opens waits for the player's answer), the
// pointer moved away.
inline void ClickRoom(double x, double y) {
    int w = 0, h = 0;
    WindowSize(&w, &h);
    MouseMove(static_cast<int>(x * w / 640.0), static_cast<int>(y * h / 360.0));
    Frames(1);
    MouseDown(SDL_BUTTON_LEFT);
    Frames(1);
    MouseUp(SDL_BUTTON_LEFT);
    Frames(1);
    MouseMove(1, 1);
}

// The player's answers to the next text dialogs, in order: typed and
// confirmed as each dialog opens, so the dialog event carries them. Without
// a display the dialog would take its default at once.
inline std::deque<std::string>& TypedAnswers() {
    static std::deque<std::string> answers;
    return answers;
}
inline BuiltinFunction g_getStringAsync = nullptr;
inline void AnswerAsTyped(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    g_getStringAsync(result, self, other, argc, args);
    if (TypedAnswers().empty()) return;
    const std::string text = TypedAnswers().front();
    TypedAnswers().pop_front();
    char* copy = static_cast<char*>(MemoryManager::Alloc(text.size() + 1, __FILE__, __LINE__, true));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    Dialog_Complete(static_cast<int>(result.val), 1, copy);
}
inline void PlayerTypesAnswers(bool on) {
    int index = -1;
    if (!Function_Find("get_string_async", &index)) {
        ADD_FAILURE() << "get_string_async is not a built-in";
        return;
    }
    if (g_getStringAsync == nullptr) Function_GetInfo(index, nullptr, &g_getStringAsync, nullptr);
    Function_Replace("get_string_async", on ? &AnswerAsTyped : g_getStringAsync);
}

// Clicks the middle of the assembler's item with that text; false when the
// page shows none.
inline bool ClickAssembler(const std::string& text) {
    const std::vector<assembler::Item> items = assembler::Items();
    const assembler::Item* item = assembler::Find(items, text);
    if (item == nullptr || item->page != -1) return false;
    ClickRoom(item->x + item->width / 2, item->y + item->height / 2);
    return true;
}

// Clicks the slot button of the assembler's page.
inline bool ClickSlot(int slot) {
    for (const assembler::Item& i : assembler::Items())
        if (i.sID == 606 && i.lev == slot && i.page == -1) {
            ClickRoom(i.x + i.width / 2, i.y + i.height / 2);
            return true;
        }
    return false;
}

// Clicks a page item of the main menu (its page surface lies at 211, 10).
inline bool ClickMenuEntry(CInstance* item) {
    if (item == nullptr) return false;
    kit::Inst in(item);
    ClickRoom(211 + in[var::x].get().real() + 20, 10 + in[var::y].get().real() + 20);
    return true;
}

// The boot passes the intro; the main menu's entries have slid in.
inline bool ReachMainMenu() {
    if (!FramesUntil(200, [] { return RoomIndex() == rm::rm_mainMenu && carousel::MainMenu() != nullptr &&
                                      carousel::Carousel() != nullptr; }))
        return false;
    Frames(70);
    return true;
}

// "CARTRIDGE SELECT" accepted: the carousel takes the input once the view
// has slid over.
inline bool OpenCarousel() {
    KeyTap(SDL_SCANCODE_E);
    Frames(80);
    return carousel::Num(var::inputActive) == 1;
}

// What the editor leaves for a slot when the player is done with the stage:
// the level saved to the slot's temporary file "Temp\Level<slot>.dlv" (the
// game's own name, which the file layer resolves as Temp/), its preview
// picture beside it, the slot marked as changed.
inline bool SaveStage(int slot, const Frame& preview) {
    const std::string temp = "Temp\\Level" + std::to_string(slot);
    std::filesystem::create_directories(SaveArea() + "Temp");
    {
        InGame g(FindInstance(obj::obj_setup));
        if (!battlelevel::Write(temp + ".dlv")) return false;
    }
    if (!WritePng(preview, SaveArea() + "Temp/Level" + std::to_string(slot) + ".png")) return false;
    kit::Inst a(assembler::Assembler());
    a[var::levels][slot] = temp + ".dlv";
    a[var::levelChanged][slot] = 1;
    return true;
}

// The pause menu (Escape) of the editor room, its last row "RETURN TO
// ASSEMBLER" chosen from the keyboard.
inline void ReturnToAssembler() {
    KeyTap(SDL_SCANCODE_ESCAPE);
    KeyTap(SDL_SCANCODE_W);
    KeyTap(SDL_SCANCODE_E);
}

// An opaque picture of one colour.
inline Frame Picture(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Frame f;
    f.width = width;
    f.height = height;
    f.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        f.rgba[i] = r;
        f.rgba[i + 1] = g;
        f.rgba[i + 2] = b;
        f.rgba[i + 3] = 255;
    }
    return f;
}

inline bool InEditorRoom() { return RoomIndex() == rm::rm_editor && assembler::Assembler() != nullptr; }

// From the main menu: "CARTRIDGE SELECT", "Create New Cart" through the
// loading room to the assembler, where a battle cartridge named "Moon Base"
// and described "Two arenas" gets the picture pictureFile and stages 1 and 2
// (red and blue previews), and is saved.
inline void MakeBattleCartridge(const std::string& pictureFile) {
    // Only "Create New Cart": selected, then started.
    ASSERT_TRUE(OpenCarousel());
    ASSERT_EQ(carousel::Num(var::packageTotal), 1);
    EXPECT_EQ(carousel::Num(var::selectionActive), 0) << "opening it selects nothing";
    KeyTap(SDL_SCANCODE_E);
    ASSERT_EQ(carousel::Num(var::selectionActive), 1);
    KeyTap(SDL_SCANCODE_E);
    EXPECT_EQ(carousel::Num(var::rotate), 1);
    ASSERT_TRUE(FramesUntil(60, [] { return RoomIndex() == rm::rm_loading; }));
    ASSERT_TRUE(FramesUntil(5, InEditorRoom)) << "a new cartridge leaves the loading room at once";
    Frames(1);

    // Battle, a name, a description.
    ASSERT_TRUE(ClickAssembler("Battle"));
    ASSERT_EQ(assembler::Var(var::sect).real(), 1);
    PlayerTypesAnswers(true);
    TypedAnswers() = {"Moon Base", "Two arenas"};
    ASSERT_TRUE(ClickAssembler("Set Cartridge Name"));
    ASSERT_TRUE(ClickAssembler("Set Cartridge Description"));
    Frames(1);
    PlayerTypesAnswers(false);
    EXPECT_TRUE(TypedAnswers().empty());
    EXPECT_EQ(assembler::Var(var::cartName).text(), "Moon Base");
    EXPECT_EQ(assembler::Var(var::cartDesc).text(), "Two arenas");

    // The picture picked in the file dialog.
    assembler::PickedFile() = pictureFile;
    Dialog_SetFileDialogAnswer(&assembler::Pick);
    ASSERT_TRUE(ClickAssembler("Set Cartridge Image"));
    Dialog_SetFileDialogAnswer(nullptr);

    // Stages 1 and 2 made in the editor.
    for (int slot : {0, 1}) {
        ASSERT_TRUE(ClickSlot(slot)) << slot;
        ASSERT_FALSE(kit::truthy(assembler::Var(var::assemblerActive))) << "the editor has the screen";
        const auto preview = Picture(160, 90, slot == 0 ? 200 : 0, 0, slot == 0 ? 0 : 200);
        ASSERT_TRUE(SaveStage(slot, preview)) << slot;
        ReturnToAssembler();
        ASSERT_TRUE(kit::truthy(assembler::Var(var::assemblerActive))) << slot;
        EXPECT_NE(assembler::Find(assembler::Items(), "STAGE " + std::to_string(slot + 1)), nullptr) << slot;
    }
    ASSERT_TRUE(ClickAssembler("Save Cartridge"));
    Frames(121);
}

}  // namespace drassel::flow
