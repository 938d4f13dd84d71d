// The human fighter's input reader: the controls table of the control setup,
// the pad's analog controls and the Enter and Escape keys, turned into the
// fighter's holds, presses, press buffers and derived requests.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/input/input.h"

namespace game {

namespace {

// The axis number of a joypad axis binding.
Value AxisOf(const Value& code) { return div(code - 100, 10); }

// The joypad axis bound in column `column` of the player's bindings.
Value BoundAxis(const Value& player, int column) {
    const Value jp = ctl::ReadOf(obj::obj_controlSetup, playerJP, player);
    // A code of 123 gives axis 2, since div(123 - 100, 10) drops the last digit; codes 120 to 129
    // therefore share an axis. ReadAxes comes here only after cs_is_analog has accepted the
    // control.
    return joy_axis(jp, AxisOf(ctl::ReadOf(obj::obj_controlSetup, jkey, player, column)));
}

// Each branch writes all four axes, so a change of control type or binding cannot leave an old
// tilt behind for AnalogStep.
void ReadAxes(const Value& player) {
    const Value type = ctl::ReadOf(obj::obj_controlSetup, playerControlType, player);
    if (type == Value(ctl::kTypeXInput)) {
        const Value gp = ctl::ReadOf(obj::obj_controlSetup, playerGP, player);
        self[kAnalogLeftH] = bi::gamepad_axis_value(gp, gp_axislh);
        self[kAnalogLeftV] = bi::gamepad_axis_value(gp, gp_axislv);
        self[kAnalogRightH] = bi::gamepad_axis_value(gp, gp_axisrh);
        self[kAnalogRightV] = bi::gamepad_axis_value(gp, gp_axisrv);
    } else if (type == Value(ctl::kTypeDirectInput)) {
        if (truthy(cs_is_analog(player, 0))) {
            self[kAnalogLeftH] = BoundAxis(player, 2);  // "Left"
            self[kAnalogLeftV] = BoundAxis(player, 0);  // "Up"
        } else {
            self[kAnalogLeftH] = 0;
            self[kAnalogLeftV] = 0;
        }
        // The right control's analog test examines columns 11 to 14; its
        // axes are the ones bound in columns 11 and 13.
        if (truthy(cs_is_analog(player, 1))) {
            self[kAnalogRightH] = BoundAxis(player, 11);
            self[kAnalogRightV] = BoundAxis(player, 13);
        } else {
            self[kAnalogRightH] = 0;
            self[kAnalogRightV] = 0;
        }
    } else {
        self[kAnalogLeftH] = 0;
        self[kAnalogLeftV] = 0;
        self[kAnalogRightH] = 0;
        self[kAnalogRightV] = 0;
    }
}

}  // namespace

// Meant to run once per step for a fighter: the history and the press buffers advance by one on
// each call, so a second call would age them twice.
ZDL_SCRIPT(scr_get_keys) {
    const Value player = args[0];
    // Both zones have to be on self before the AnalogStep calls, which read them from there rather
    // than as arguments.
    self[deadzone] = 0.3;
    self[edgezone] = 0.98;
    ReadAxes(player);
    const input::AnalogDirections left = input::AnalogStep(true, self[kAnalogLeftH], self[kAnalogLeftV]);
    const input::AnalogDirections right = input::AnalogStep(false, self[kAnalogRightH], self[kAnalogRightV]);

    // A table row holds the presses first and the holds `total` columns later. With a total of 22,
    // jump is pressed in column 4 and held in column 26. The total must stay above 21, the highest
    // control read here, or presses and holds would overlap.
    const Value total = ctl::ReadOf(obj::obj_controlSetup, totalControls);
    auto table = [&](const Value& column) { return global[controls](player, column).get(); };
    auto pressed = [&](int a) { return table(a) > Value(0.5); };
    auto held = [&](int a) { return table(total + a) > Value(0.5); };
    auto flag = [](bool b) { return Value(b ? 1 : 0); };
    // A button copied as the table holds it.
    auto copy = [&](int a, kit::OwnVar press, kit::OwnVar hold) {
        // No 0.5 threshold is applied here, so a table value of 0.4 stays 0.4, where `pressed`
        // would turn it into 0.
        self[press] = table(a);
        self[hold] = table(total + a);
    };

    // Table and stick are merged separately for press and hold, so a fresh stick push counts as a
    // press even while the bound button is already down.
    self[kUpPress] = flag(pressed(0) || left.pressUp);
    self[kUpHold] = flag(held(0) || left.holdUp);
    self[kDownPress] = flag(pressed(1) || left.pressDown);
    self[kDownHold] = flag(held(1) || left.holdDown);
    self[kLeftPress] = flag(pressed(2) || left.pressLeft);
    self[kLeftHold] = flag(held(2) || left.holdLeft);
    self[kRightPress] = flag(pressed(3) || left.pressRight);
    self[kRightHold] = flag(held(3) || left.holdRight);
    copy(4, kJumpPress, kJumpHold);
    copy(5, kAttackPress, kAttackHold);
    copy(6, kSpecialPress, kSpecialHold);
    copy(7, kCritPress, kCritHold);
    self[kWalkPress] = flag(pressed(8) || input::WalkPressed(self[kAnalogLeftH], self[kAnalogLeftV]));
    self[kWalkHold] = flag(held(8) || input::WalkHeld());
    copy(9, kGrabPress, kGrabHold);
    copy(10, kDefendPress, kDefendHold);
    // The key checks ignore `player`: Enter reaches every fighter that runs this script, and
    // raises accept and start in the same step.
    self[kAcceptPress] = flag(pressed(11) || truthy(bi::keyboard_check_pressed(vk_enter)));
    self[kAcceptHold] = flag(held(11) || truthy(bi::keyboard_check(vk_enter)));
    self[kDeclinePress] = flag(pressed(12) || truthy(bi::keyboard_check_pressed(vk_escape)));
    self[kDeclineHold] = flag(held(12) || truthy(bi::keyboard_check(vk_escape)));
    self[kStartPress] = flag(pressed(13) || truthy(bi::keyboard_check_pressed(vk_enter)));
    self[kStartHold] = flag(held(13) || truthy(bi::keyboard_check(vk_enter)));
    self[kCritUpPress] = flag(pressed(18) || right.pressUp);
    self[kCritUpHold] = flag(held(18) || right.holdUp);
    self[kCritDownPress] = flag(pressed(19) || right.pressDown);
    self[kCritDownHold] = flag(held(19) || right.holdDown);
    self[kCritLeftPress] = flag(pressed(20) || right.pressLeft);
    self[kCritLeftHold] = flag(held(20) || right.holdLeft);
    self[kCritRightPress] = flag(pressed(21) || right.pressRight);
    self[kCritRightHold] = flag(held(21) || right.holdRight);

    // The shift has to follow the walk test above, which compares the axes with those of three
    // steps back; shifting earlier would move that comparison by a step. The buffers come after
    // the presses that restart them.
    input::ShiftHistory();
    input::UpdatePressBuffers();
    input::DeriveInputs();
    return 0;
}

}  // namespace game
