// Joypad binding codes: -1 not set, 10 h + d a hat direction, 100 + 10 a + s
// an axis side, 200 + b a button. Capture, held state, names, the analog
// test of a direction group, and the xInput axis threshold test.
#include "game/scripts/controls/controls.h"

namespace game {

namespace {

// The code space has room for hats and axes 0 to 9 only.
constexpr int kMaxHatsOrAxes = 10;

// The rest direction recorded at start for an axis; 0 (centred) for a joypad
// or axis that was not there at start.
Value RestOf(const Value& joypad, const Value& axis) {
    // Rows can differ in length, so the joypad is checked against the table's height before its
    // own row's length is asked for.
    const Value table = self[jaxisdefault];
    if (!table.is_array() || joypad < Value(0) || axis < Value(0)) return 0;
    if (joypad >= bi::array_height_2d(table)) return 0;
    if (axis >= bi::array_length_2d(table, joypad)) return 0;
    return table.at(joypad, axis);
}

// Sector of a hat angle: 0 up, 2 right, 4 down, 6 left, 8 up again; odd
// sectors are the diagonals.
Value Sector(const Value& angle) { return div(bi::floor(angle) + 22.5, 45); }

}  // namespace

// Returns the code of the first input found, trying hats, then axes, then buttons, or -1 when
// nothing is active. A hat or axis therefore hides a button pressed at the same time.
ZDL_SCRIPT(cs_joy_get) {
    const Value joypad = args[0];
    // Stopping at ten keeps hat codes below 100 and, in the next loop, axis codes below 200, so
    // the three kinds can't run into each other.
    for (int k = 0; Value(k) < joy_hats(joypad) && k < kMaxHatsOrAxes; ++k) {
        const Value h = joy_hat(joypad, k);
        if (h == Value(-1)) continue;
        // Angle 90 gives 112.5 div 45 = 2, so hat 1 pushed right is code 12. Angle 350 gives 8,
        // which counts as up just like 0.
        const Value d = div(h + 22.5, 45);
        // Diagonals are skipped, so a binding is always one straight direction.
        if (d == Value(1) || d == Value(3) || d == Value(5) || d == Value(7)) continue;
        return Value(10 * k) + d;
    }
    for (int k = 0; Value(k) < joy_axes(joypad) && k < kMaxHatsOrAxes; ++k) {
        const Value v = joy_axis(joypad, k);
        const Value r = RestOf(joypad, k);
        // Movement is measured from the recorded rest, not from 0, so an axis that rests at -1
        // isn't taken as pushed.
        if (bi::abs(r - v) > Value(0.5)) {
            // An axis resting at 1 has no upper side to bind, and one resting at -1 no lower side.
            // Axis 2 moved from -1 to 0 gives 100 + 20 + 1 = 121.
            if (r < Value(1) && v > r) return 100 + 10 * k + 1;
            if (r > Value(-1) && v < r) return 100 + 10 * k;
        }
    }
    for (int k = 0; Value(k) < joy_buttons(joypad); ++k)
        if (joy_pressed(joypad, k) != Value(0)) return 200 + k;
    return -1;
}

ZDL_SCRIPT(cs_joy_check) {
    const Value player = args[0];
    const Value action = args[1];
    const Value mode = args[2];
    const Value joypad = ctl::ReadOf(obj::obj_controlSetup, playerJP, player);
    const Value code = ctl::ReadOf(obj::obj_controlSetup, jkey, player, action);
    // The hundreds tell the kind: 0 a hat, 1 an axis, 2 and up a button. -1 also divides to 0,
    // hence the extra code >= 0 tests.
    const Value q = div(code, 100);
    // Mode 0 answers 1 or 0 for whether the bound input is held; mode 1 gives its name, and other
    // modes return 0.
    if (mode == Value(0)) {
        if (code == Value(-1)) return 0;
        if (q == Value(0) && code >= Value(0)) {
            const Value h = div(code, 10);
            const Value d = code - h * 10;
            const Value angle = joy_hat(joypad, h);
            if (angle == Value(-1)) return 0;
            const Value dir = Sector(angle);
            // Unlike capture, the held test accepts diagonals: angle 45 is sector 1 and satisfies
            // both up and right. Up spans the wrap, hence sectors 0, 1, 7 and 8.
            if ((dir < Value(2) || dir > Value(6)) && (d == Value(0) || d == Value(8))) return 1;
            if (dir > Value(0) && dir < Value(4) && d == Value(2)) return 1;
            if (dir > Value(2) && dir < Value(6) && d == Value(4)) return 1;
            if (dir > Value(4) && dir < Value(8) && d == Value(6)) return 1;
            return 0;
        }
        if (q == Value(1)) {
            const Value a = div(code - 100, 10);
            const Value s = code - 100 - a * 10;
            const Value v = joy_axis(joypad, a);
            const Value r = RestOf(joypad, a);
            if (v > Value(0.333) && r < Value(1) && s == Value(1)) return 1;
            // For an axis that doesn't rest at the centre, the middle band already counts as held:
            // one resting at -1 is on from -0.333 upward.
            if (v >= Value(-0.333) && v <= Value(0.333) && r != Value(0)) return 1;
            if (v < Value(-0.333) && r > Value(-1) && s == Value(0)) return 1;
            return 0;
        }
        if (code >= Value(200)) return joy_button(joypad, code - 200) > Value(0.5) ? 1 : 0;
        return 0;
    }
    if (mode == Value(1)) {
        if (code == Value(-1)) return "Not Set";
        if (q == Value(0) && code >= Value(0)) {
            const Value h = div(code, 10);
            const Value d = code - h * 10;
            const Value hat = Value("Hat ") + bi::string(h);
            if (d == Value(0) || d == Value(8)) return hat + " Up";
            if (d == Value(2)) return hat + " Right";
            if (d == Value(4)) return hat + " Down";
            if (d == Value(6)) return hat + " Left";
            return "";
        }
        if (q == Value(1)) {
            const Value a = div(code - 100, 10);
            const Value s = code - 100 - a * 10;
            // Code 121 reads "Axis 2 +" and 120 "Axis 2 -".
            if (s == Value(1)) return Value("Axis ") + bi::string(a) + " +";
            if (s == Value(0)) return Value("Axis ") + bi::string(a) + " -";
            return "";
        }
        if (code >= Value(200)) return Value("Button ") + bi::string(code - 200);
        return "";
    }
    return 0;
}

// Returns 1 when a group's four bindings are all axis sides and each pair, first with second and
// third with fourth, shares an axis. Group 0 is actions 0 to 3, group 1 is 11 to 14.
ZDL_SCRIPT(cs_is_analog) {
    const Value player = args[0];
    const Value group = args[1];
    int first[4];
    if (group == Value(0)) {
        for (int i = 0; i < 4; ++i) first[i] = i;
    } else if (group == Value(1)) {
        for (int i = 0; i < 4; ++i) first[i] = 11 + i;
    } else {
        return 0;
    }
    Value c[4];
    for (int i = 0; i < 4; ++i) c[i] = ctl::ReadOf(obj::obj_controlSetup, jkey, player, first[i]);
    for (const Value& code : c)
        if (!(div(code, 100) == Value(1))) return 0;
    // Dropping the last digit ignores the side, so 120 and 121 both give axis 2.
    auto axis = [](const Value& code) { return div(code - 100, 10); };
    return axis(c[0]) == axis(c[1]) && axis(c[2]) == axis(c[3]) ? 1 : 0;
}

ZDL_SCRIPT(cs_axis_check) {
    const Value value = bi::gamepad_axis_value(args[0], args[1]);
    const Value threshold = args[2];
    // The threshold's sign picks the direction: 0.5 asks for a value above it, -0.5 for one below
    // it. A threshold of 0 takes the second test.
    if (threshold > Value(0)) return value > threshold ? 1 : 0;
    return value < threshold ? 1 : 0;
}

}  // namespace game
