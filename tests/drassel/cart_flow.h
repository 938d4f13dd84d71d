// A player's way through the cartridge screens from the boot: keys tapped in
// the main menu and the carousel, page items clicked with the mouse, the
// loading room passed, and a new battle cartridge made in the assembler with
// stages made and saved in the editor.
#pragma once

#include <SDL2/SDL.h>

#include <cmath>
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
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "runtime/io/io_state.h"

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

// The window pixel whose GUI position is (gx, gy).
inline void GuiPoint(double gx, double gy, int* wx, int* wy) {
    int ww = 0, wh = 0;
    WindowSize(&ww, &wh);
    InGame g(FindInstance(obj::obj_setup));
    const double gw = bi::display_get_gui_width().real(), gh = bi::display_get_gui_height().real();
    auto pixel = [&](double gui, double guiSize, int windowSize, bool horizontal) {
        const int guess = static_cast<int>(std::floor(gui * windowSize / guiSize));
        for (int p = guess - 4; p <= guess + 4; ++p) {
            (horizontal ? IODeviceMouseX : IODeviceMouseY)[0] = p;
            if ((horizontal ? bi::device_mouse_x_to_gui(0) : bi::device_mouse_y_to_gui(0)).real() == gui) return p;
        }
        return guess;
    };
    *wx = pixel(gx, gw, ww, true);
    *wy = pixel(gy, gh, wh, false);
}

// A left click on a GUI point of the editor's side panel.
inline void ClickGui(double gx, double gy) {
    int wx = 0, wy = 0;
    GuiPoint(gx, gy, &wx, &wy);
    MouseMove(wx, wy);
    Frames(1);
    MouseDown(SDL_BUTTON_LEFT);
    Frames(1);
    MouseUp(SDL_BUTTON_LEFT);
    Frames(1);
}

// The editor places an object of the catalogue cell that holds `object` at
// the pointer, the pointer on the window point that shows room point (x, y).
inline kit::Value PlaceInEditor(int object, double x, double y) {
    int category = 0, part = 0;
    if (!game::catalogue_cell(object, &category, &part)) return -4;
    CInstance* editor = FindInstance(obj::obj_editor);
    int ww = 0, wh = 0;
    WindowSize(&ww, &wh);
    {
        InGame g(editor);
        const double vx = kit::global[var::view_xview][0].get().real(), vy = kit::global[var::view_yview][0].get().real();
        const double vw = kit::global[var::view_wview][0].get().real(), vh = kit::global[var::view_hview][0].get().real();
        MouseMove(static_cast<int>(std::lround((x - vx) * ww / vw)), static_cast<int>(std::lround((y - vy) * wh / vh)));
    }
    Frames(1);
    InGame g(editor);
    kit::self[var::blockType] = category;
    kit::self[var::blockPart] = part;
    game::create_editor_object();
    return kit::self[var::current].get();
}

// The stage a player makes in the editor for a slot: a floor with the four
// player spawn points on it, placed through the editor, then SAVE LEVEL
// pressed on the OPTIONS page of the side panel, which writes the slot's
// temporary file "Temp\Level<slot>.dlv" with its picture beside it and marks
// the slot as changed. False when the editor is not showing or wrote nothing.
inline bool MakeStage(int slot) {
    CInstance* editor = FindInstance(obj::obj_editor);
    if (editor == nullptr) return false;
    double vx = 0, vy = 0, vw = 0, vh = 0, panelX = 0;
    {
        InGame g(editor);
        vx = kit::global[var::view_xview][0].get().real();
        vy = kit::global[var::view_yview][0].get().real();
        vw = kit::global[var::view_wview][0].get().real();
        vh = kit::global[var::view_hview][0].get().real();
        panelX = (bi::display_get_gui_width() - kit::self[var::menuWidth]).real();
    }
    // The spawn points along the view's left half, a little below its
    // middle, 48 pixels apart; the floor under them, stretched and moved
    // there as the editor's handles and drag would leave it.
    const double left = std::floor((vx + vw * 0.1) / 16) * 16, floorY = std::floor((vy + vh * 0.6) / 16) * 16;
    const kit::Value ground = PlaceInEditor(obj::obj_block, left + 8, floorY + 64);
    if (!kit::truthy(bi::instance_exists(ground))) return false;
    kit::Value first = -4;
    for (int n = 0; n < 4; ++n) {
        const kit::Value spawn = PlaceInEditor(obj::obj_spawn, left + 32 + 48 * n, floorY - 16);
        if (!kit::truthy(bi::instance_exists(spawn))) return false;
        if (n == 0) first = spawn;
    }
    {
        InGame g(editor);
        kit::of(ground)[var::x] = kit::of(first)[var::x] - 32;
        kit::of(ground)[var::y] = kit::of(first)[var::y];
        kit::of(ground)[var::image_xscale] = 256;
    }
    ClickGui(panelX + 100, 6);  // the OPTIONS tab
    ClickGui(panelX + 10, 47);  // SAVE LEVEL
    MouseMove(1, 1);
    const std::string temp = "Temp\\Level" + std::to_string(slot) + ".dlv";
    kit::Inst a(assembler::Assembler());
    return a[var::levels][slot].get().text() == temp && kit::truthy(a[var::levelChanged][slot].get()) &&
           SaveFileExists("Temp/Level" + std::to_string(slot) + ".dlv") &&
           SaveFileExists("Temp/Level" + std::to_string(slot) + ".png");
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
        ASSERT_TRUE(MakeStage(slot)) << slot << ": " << Log();
        ReturnToAssembler();
        ASSERT_TRUE(kit::truthy(assembler::Var(var::assemblerActive))) << slot;
        EXPECT_NE(assembler::Find(assembler::Items(), "STAGE " + std::to_string(slot + 1)), nullptr) << slot;
    }
    ASSERT_TRUE(ClickAssembler("Save Cartridge"));
    Frames(121);
}

}  // namespace drassel::flow
