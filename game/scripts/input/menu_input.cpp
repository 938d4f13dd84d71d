// Menu input: one input source per call (player slots 0 to 3, the keyboard
// at 4) into the caller's nine menu inputs, with the analog menu flick.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/input/input.h"

namespace game {

namespace {

// AnyInput and the clearing of a keyboard slot both walk this list, so a menu input left out of it
// would neither switch the prompts nor be reset.
constexpr kit::OwnVar kMenuInputs[9] = {kup, kdown, kleft, kright, accept, decline, copy, face, kstart};

void SetPromptType(int type) {
    for ([[maybe_unused]] CInstance* bar : with(obj::obj_infobar)) self[promptType] = type;
}

bool AnyInput() {
    for (const kit::OwnVar v : kMenuInputs)
        if (self[v] >= Value(1)) return true;
    return false;
}

// An element of a per-index flag array that no call wrote yet reads as 0.
Value FlagOf(kit::OwnVar flags, const Value& i) {
    // The variable is fetched whole so that its shape can be tested before it is indexed. If only
    // slot 0 has been written the length is 1, and slot 2 reads as 0 instead of past the end.
    const Value table = self[flags];
    if (!table.is_array() || i < Value(0) || i >= bi::array_length_1d(table)) return 0;
    return table[i];
}

}  // namespace

// Each call that gets past the setup check overwrites all nine inputs, so the caller must use them
// before polling the next source. Without a control setup it returns 0 and leaves them as they
// were.
ZDL_SCRIPT(get_menu_keys) {
    const Value i = args[0];
    if (!truthy(bi::instance_exists(obj::obj_controlSetup))) return 0;
    self[deadzone] = 0.3;
    self[kAnalogLeftH] = bi::gamepad_axis_value(i, gp_axislh);
    self[kAnalogLeftV] = bi::gamepad_axis_value(i, gp_axislv);
    const Value h = self[kAnalogLeftH];
    const Value v = self[kAnalogLeftV];
    self[kAnalogLeftDead][i] = bi::sqrt(bi::sqr(h) + bi::sqr(v)) <= self[deadzone] ? 1 : 0;
    self[kAnalogLeftAngle] = input::AnalogAngle(h, v, self[deadzone]);

    if (i == Value(4)) {
        self[kup] = bi::keyboard_check_pressed(87);
        self[kdown] = bi::keyboard_check_pressed(83);
        self[kleft] = bi::keyboard_check_pressed(65);
        self[kright] = bi::keyboard_check_pressed(68);
        self[accept] = bi::keyboard_check_pressed(69);
        self[decline] = bi::keyboard_check_pressed(81);
        self[copy] = bi::keyboard_check_pressed(82);
        self[face] = bi::keyboard_check_pressed(70);
        self[kstart] =
            truthy(bi::keyboard_check_pressed(vk_enter)) || truthy(bi::keyboard_check_pressed(vk_escape)) ? 1 : 0;
        // Prompts change only when this source gives input, so polling an idle one does not take
        // them from the source in use.
        if (AnyInput()) SetPromptType(2);
    } else {
        Value type;
        // Inside the loop self is the setup object, so the type is carried out in a local.
        for ([[maybe_unused]] CInstance* setup : with(obj::obj_controlSetup)) type = self[playerControlType][i];
        if (type == Value(ctl::kTypeKeyboard)) {
            // Zeroed so that the inputs of the source polled before do not count again for this
            // slot.
            for (const kit::OwnVar var : kMenuInputs) self[var] = 0;
        } else {
            const Value angle = self[kAnalogLeftAngle];
            // True only on the call where the stick leaves the centre: dead goes from 1 to 0.
            // While it stays tilted both read 0, so a held stick moves the menu once. A diagonal
            // flick can set two directions.
            const bool flick = FlagOf(kAnalogLeftDead, i) == Value(0) && FlagOf(kAnalogLeftDeadPrev, i) == Value(1);
            auto pressed = [&](int column) { return global[controls](i, column).get() > Value(0.5); };
            self[kup] = pressed(0) || (flick && input::SectorUp(angle)) ? 1 : 0;
            self[kdown] = pressed(1) || (flick && input::SectorDown(angle)) ? 1 : 0;
            self[kleft] = pressed(2) || (flick && input::SectorLeft(angle)) ? 1 : 0;
            self[kright] = pressed(3) || (flick && input::SectorRight(angle)) ? 1 : 0;
            self[accept] = global[controls](i, 11);
            self[decline] = global[controls](i, 12);
            self[copy] = bi::gamepad_button_check_pressed(i, gp_face3);
            self[face] = bi::gamepad_button_check_pressed(i, gp_face4);
            self[kstart] = bi::gamepad_button_check_pressed(i, gp_start);
            if (AnyInput()) SetPromptType(0);
        }
    }
    // Saved last, because saving before the flick test would make both states equal and no flick
    // would ever be seen.
    self[kAnalogLeftDeadPrev][i] = self[kAnalogLeftDead][i];
    return -1;
}

ZDL_SCRIPT(gp_any) {
    // Tests device 0 only, and the upper bound itself is not tested.
    for (int code = gp_face1; code < gp_axisrv; ++code)
        if (bi::gamepad_button_check(0, code) > Value(0.5)) return 1;
    return 0;
}

}  // namespace game
