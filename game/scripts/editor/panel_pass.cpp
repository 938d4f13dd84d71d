// The editor's panel pass, run by the Step event after the world pass and by
// the room-end event alone: the hover flag and the first room size, the gate,
// the trigger-link presses, the tab row and the page dispatch of a press, the
// held button, the wheel and the tab keys.
#include "game/scripts/editor/panel_pass.h"

#include <cmath>

#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Turns mouse and key input over the editor's side panel into calls on the editor's step scripts.
// editor_panel_pass works out where the panel begins, handles the first size choice, then stops on
// some values of inputLock. What passes goes through PanelPress or straight to route, which asks
// panel_route for an ordered script list and runs it with panel_call. State is shared through the
// editor's own variables: tab, layer and blockType pick the scripts, inputLock gates them, and the
// clicked flags carry a press over to later passes.
constexpr int kMbLeft = 1;

// A category as the routing matches it: truncated toward zero; -1 (no
// category with options) for anything that is not a number.
int category_of(const Value& blockType) {
    // The range check comes before the cast because converting a double that int cannot hold is
    // undefined. NaN fails both comparisons and gives -1 too. For example 2.9 becomes 2, and 1e12
    // becomes -1.
    if (!blockType.is_number()) return -1;
    const double t = std::trunc(blockType.real());
    return t >= -1e9 && t <= 1e9 ? static_cast<int>(t) : -1;
}

// The first room size of a fresh editor (the three size buttons on the
// first page), chosen before the level can be edited.
void choose_first_size(bool onMenu, const Value& panelX) {
    // Runs ahead of the gate in editor_panel_pass, so inputLock does not hold it back. Once
    // editorReady is set it does nothing more.
    if (truthy(self[editorReady]) || !onMenu || !truthy(bi::mouse_check_button_pressed(kMbLeft))) return;
    self[clickedMap] = 0;
    if (self[layer] != 0) return;
    const Value w = bi::display_get_gui_width();
    double side = 0;
    if (in_gui(panelX + 10, 23, w - 10, 42))
        side = 2048;
    else if (in_gui(panelX + 10, 47, w - 10, 66))
        side = 4096;
    else if (in_gui(panelX + 10, 71, w - 10, 90))
        side = 8192;
    // A press that misses all three buttons leaves editorReady unset, so the choice stays open for
    // the next press.
    if (side == 0) return;
    self[mapWidth] = side;
    self[mapHeight] = side;
    global[room_width] = self[mapWidth];
    global[room_height] = self[mapHeight];
    self[layer] = 0;
    self[editorReady] = 1;
}

// The list is built in full before the first script runs, so a script that changes tab or layer
// does not alter which scripts follow it in this call.
void route(int mode) {
    for (PanelScript s : panel_route(self[tab], self[layer], self[blockType], mode)) panel_call(s, mode);
}

// A left press over the panel with no link choice open: the tab row, the
// test button, then the page that is showing.
void PanelPress(const Value& panelX) {
    self[clickedMap] = 0;
    const Value w = bi::display_get_gui_width(), h = bi::display_get_gui_height();
    // The branches are exclusive and the tab row is tested first, so a press there never reaches
    // the page below. Only tab 0 also resets both scroll positions.
    if (in_gui(panelX, 0, panelX + 40, 12)) {
        self[tab] = 0;
        self[layer] = 0;
        self[scrollPos] = 0;
        self[scrollPos2] = 0;
    } else if (in_gui(panelX + 40, 0, panelX + 80, 12)) {
        self[tab] = 1;
        self[layer] = 0;
    } else if (in_gui(panelX + 80, 0, panelX + 120, 12)) {
        self[tab] = 2;
        self[layer] = 0;
    } else if (in_gui(panelX + 120, 0, panelX + 160, 12)) {
        self[tab] = 3;
        self[layer] = 0;
    } else if (editor_level_testable() && in_gui(w - 63, h - 11, w, h)) {
        editor_test_level();
    } else if (self[tab] == 0 && self[layer] == 1 && in_gui(panelX, h - 11, panelX + 45, h)) {
        // "GO BACK" of the object list.
        self[layer] = 0;
        self[scrollPos] = 0;
        self[scrollPos2] = 0;
    } else if (self[tab] == 2) {
        if (self[layer] == 0)
            editor_file_rows(panelX);
        else if (self[layer] == 1)
            editor_size_rows(panelX);
    } else {
        route(kPanelPress);
    }
}

// The index in the table is the tab: code 50 sits at index 1 and opens tab 1. If several keys go
// down together, the lowest tab wins.
void tab_keys() {
    static const int kKeys[4] = {49, 50, 51, 52};
    for (int t = 0; t < 4; ++t) {
        if (!truthy(bi::keyboard_check_pressed(kKeys[t]))) continue;
        self[tab] = t;
        self[layer] = 0;
        return;
    }
}

}  // namespace

// Reads only its arguments and changes nothing. An empty result means the input is dropped, as on
// tab 3 or on a layer of tab 0 other than 0 and 1.
std::vector<PanelScript> panel_route(const Value& tab, const Value& layer, const Value& blockType, int mode) {
    using P = PanelScript;
    if (tab == 1) return {P::misc_step};
    if (tab != 0) return {};
    if (layer == 0) return {P::category_list_step};
    if (layer != 1) return {};
    const int category = category_of(blockType);
    // On a press the list script comes before the options script. A category without options,
    // including -1, gets the list alone.
    if (mode == kPanelPress) {
        switch (category) {
        case 1:
        case 3:
        case 4:
        case 10:
        case 14: return {P::object_list_step, P::object_options_step};
        case 2: return {P::moving_list_step, P::moving_options_step};
        case 5: return {P::object_list_step, P::door_options_step};
        case 7: return {P::object_list_step, P::conceal_options_step};
        case 11: return {P::object_list_step, P::trigger_options_step};
        case 15: return {P::spawn_list_step, P::spawn_options_step};
        default: return {P::object_list_step};
        }
    }
    // Held and wheel input reach fewer options scripts than a press: category 5 gets
    // door_options_step on a press, but only object_list_step while the button is held.
    switch (category) {
    case 2: return {P::moving_list_step};
    case 11: return {P::object_list_step, P::trigger_options_step};
    case 15:
        // The spawner options take held drags but no wheel.
        if (mode == kPanelHeld) return {P::spawn_list_step, P::spawn_options_step};
        return {P::spawn_list_step};
    default: return {P::object_list_step};
    }
}

const char* panel_script_name(PanelScript script) {
    switch (script) {
    case PanelScript::category_list_step: return "category_list_step";
    case PanelScript::object_list_step: return "object_list_step";
    case PanelScript::moving_list_step: return "moving_list_step";
    case PanelScript::spawn_list_step: return "spawn_list_step";
    case PanelScript::misc_step: return "misc_step";
    case PanelScript::object_options_step: return "object_options_step";
    case PanelScript::moving_options_step: return "moving_options_step";
    case PanelScript::door_options_step: return "door_options_step";
    case PanelScript::conceal_options_step: return "conceal_options_step";
    case PanelScript::trigger_options_step: return "trigger_options_step";
    case PanelScript::spawn_options_step: return "spawn_options_step";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// object_options_step cannot tell modes apart, which works with route because panel_route lists it
// for presses only.
void panel_call(PanelScript script, int mode) {
    switch (script) {
    case PanelScript::category_list_step: category_list_step(mode); break;
    case PanelScript::object_list_step: object_list_step(mode); break;
    case PanelScript::moving_list_step: moving_list_step(mode); break;
    case PanelScript::spawn_list_step: spawn_list_step(mode); break;
    case PanelScript::misc_step: misc_step(mode); break;
    case PanelScript::object_options_step: object_options_step(); break;
    case PanelScript::moving_options_step: moving_options_step(mode); break;
    case PanelScript::door_options_step: door_options_step(mode); break;
    case PanelScript::conceal_options_step: conceal_options_step(mode); break;
    case PanelScript::trigger_options_step: trigger_options_step(mode); break;
    case PanelScript::spawn_options_step: spawn_options_step(mode); break;
    }
}

// Mode 0 needs at least one spawn and one goal, while mode 1 needs exactly four spawns, so five
// fail. Any other mode is never testable.
bool editor_level_testable() {
    const Value mode = global[gameMode];
    bool placed = false;
    if (mode == 0)
        placed = bi::instance_number(obj::obj_spawn) >= 1 && bi::instance_number(obj::obj_goal) >= 1;
    else if (mode == 1)
        placed = bi::instance_number(obj::obj_spawn) == 4;
    return placed && chain_true(self[place]) && self[inputLock] == 0;
}

void editor_panel_pass() {
    const Value panelX = bi::display_get_gui_width() - self[menuWidth];
    const bool onMenu = bi::device_mouse_x_to_gui(0) >= panelX;
    choose_first_size(onMenu, panelX);

    const Value lock = self[inputLock];
    // Ends the whole pass, tab keys included. Values 2 and 3 go on to the link presses below.
    if (!chain_true(global[inEditor]) || lock == 1 || lock == 4 || lock == 5) return;
    if (onMenu) {
        const bool pressed = truthy(bi::mouse_check_button_pressed(kMbLeft));
        if (lock == 3) {
            if (pressed) {
                self[clickedMap] = 0;
                // 5 here and 4 below lie outside the kPanel modes, so trigger_options_step can
                // tell a link press from ordinary panel input. Held and wheel input are ignored in
                // both states.
                trigger_options_step(5);
            }
        } else if (lock == 2) {
            if (pressed) {
                self[clickedMap] = 0;
                trigger_options_step(4);
            }
        } else {
            if (pressed) {
                PanelPress(panelX);
            } else if (truthy(bi::mouse_check_button(kMbLeft)) && !truthy(self[clickedMap])) {
                route(kPanelHeld);
            } else {
                self[clickedScroll] = 0;
                self[clickedScroll2] = 0;
                self[clickedSlider] = 0;
            }
            // Tested apart from the button, so one pass can handle both. route reads tab and layer
            // again, so a notch after a press goes to the page that press opened.
            if (truthy(bi::mouse_wheel_up()))
                route(kPanelWheelUp);
            else if (truthy(bi::mouse_wheel_down()))
                route(kPanelWheelDown);
        }
    }
    // Reads inputLock again instead of using the copy in lock, since a script called above may
    // have changed it. The keys work with the pointer off the panel as well.
    if (self[inputLock] == 0) tab_keys();
}

}  // namespace game
