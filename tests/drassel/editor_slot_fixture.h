// A cartridge's level slot on the editor as the player works it: a small
// adventure level placed, the slot's button pressed, TEST LEVEL and the
// pause menu's way back, SAVE LEVEL's question read and answered with the
// mouse, and the test play's file or the game's copy of it spoilt while it
// plays.
#pragma once

#include <SDL2/SDL.h>

#include <fstream>
#include <ostream>
#include <string>

#include "assembler_fixture.h"
#include "cart_flows.h"
#include "child_flow.h"
#include "editor_flow_fixture.h"
#include "hostile_levels.h"

namespace drassel::editorslot {

namespace var = kit::var;
using kit::Value;

inline std::string SavePath(const std::string& name) { return drassel::SaveArea() + name; }
inline bool Logged(const std::string& text) { return drassel::Log().find(text) != std::string::npos; }

// How a level file is spoilt: past the budget (a whole file the game
// wrote), or cut in half (one the store cannot read).
enum class Spoilt { kPastBudget, kCut };

inline void PrintTo(Spoilt s, std::ostream* out) { *out << (s == Spoilt::kPastBudget ? "past the budget" : "cut in half"); }

// The file `name` (a store name, `path` on disk) spoilt.
inline void Spoil(Spoilt s, const std::string& name, const std::string& path) {
    if (s == Spoilt::kPastBudget) {
        ASSERT_TRUE(hostile::Write(name, hostile::PastTheBudget()));
        return;
    }
    const std::string whole = assembler::Bytes(path);
    ASSERT_GT(whole.size(), 80u);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
}

class RefusedSlotFlow : public editorflow::EditorFlow {
protected:
    // An adventure level in the open slot: a floor, a spawn point, a goal.
    void Level() {
        OptionsPage();
        const Value floor = Place(obj::obj_block, 0, 400);
        access::Set(access::Of(floor), var::image_xscale, 40);
        Place(obj::obj_spawn, 100, 360);
        Place(obj::obj_goal, 400, 360);
    }
    int Objects() { return Count(obj::obj_parentGame); }
    // The assembler's button of the slot, pressed.
    void PressSlot(int slot) {
        if (!assembler::PressSlotButton(slot)) ADD_FAILURE() << "no button for slot " << slot;
    }
    void SaveCartridge() {
        ASSERT_TRUE(assembler::Activate("Save Cartridge"));
        drassel::Frames(121);
    }
    // TEST LEVEL, and the test play up.
    void TestLevel() {
        OptionsPage();
        PressTestLevel();
        ASSERT_EQ(Global(var::inEditor).real(), 0) << "no test play";
        ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 1; }));
    }
    // The pause menu's last row: back to editing.
    void BackToEditing() {
        flows::FlowRun run;
        run.TapKey(SDL_SCANCODE_ESCAPE);
        run.TapKey(SDL_SCANCODE_W);
        run.TapKey(SDL_SCANCODE_E);
        ASSERT_EQ(Global(var::inEditor).real(), 1) << "the pause menu did not go back to editing";
        drassel::Frames(2);
    }
    void Destroy(int object) {
        drassel::InSetup g;
        bi::instance_destroy(object);
    }
    void BootWithKeys() { ASSERT_TRUE(drassel::Boot(drassel::child::StageControlsBoot())) << drassel::BootFailure(); }
    // The question's text, "" when none is asked.
    std::string Question() {
        CInstance* p = drassel::FindInstance(obj::obj_popup);
        return p == nullptr ? "" : access::Text(p, var::text);
    }
    // The question's button (0 YES, 1 NO) clicked as the player clicks it.
    void Answer(int button) {
        CInstance* p = drassel::FindInstance(obj::obj_popup);
        ASSERT_NE(p, nullptr) << "no question";
        ASSERT_EQ(access::Get(p, var::buttonText)[button].text(), button == 0 ? "YES" : "NO");
        using access::Num;
        const double step = (Num(p, var::width) - 10) / Num(p, var::buttonCount);
        const double gx = Num(p, var::x) + 10 + step * button + (step - 10) / 2;
        const double gy = Num(p, var::y) + Num(p, var::height) - 15;
        int ww = 0, wh = 0;
        drassel::WindowSize(&ww, &wh);
        drassel::MouseClick(static_cast<int>((gx + 0.5) * ww / GuiW()), static_cast<int>((gy + 0.5) * wh / GuiH()),
                            SDL_BUTTON_LEFT);
        EXPECT_EQ(drassel::InstanceCount(obj::obj_popup), 0) << "the question is still asked";
    }
    // The copy of a test play's level that the game keeps while it plays,
    // cut in half as its file can be.
    void SpoilCopy() {
        const std::string copy = E(var::testPlayCopy).text();
        ASSERT_GT(copy.size(), 80u) << "no copy kept";
        SetE(var::testPlayCopy, Value(copy.substr(0, copy.size() / 2)));
    }
    struct Slot {
        std::string name, path, saved;
    };
    // A new adventure cartridge whose slot 0 holds a saved level of one block:
    // the level's name in the save area.
    std::string SavedInSlotZero() {
        BootWithKeys();
        OpenBooted("Adventure", 0);
        Level();
        PressSaveLevel();
        PressReturnToMenu();
        SaveCartridge();
        const std::string name = "carts/" + assembler::Var(var::cartID).text() + "/levels/Level0.dlv";
        EXPECT_EQ(editorflow::BlockTotal(name), "1");
        return name;
    }
};

}  // namespace drassel::editorslot
