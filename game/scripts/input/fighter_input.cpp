// The fighters' input variables: the analog-control rules and the computer
// fighter's input reset.
#include "game/scripts/input/input.h"

#include <utility>

namespace game {
namespace input {

namespace {
// 180 / pi, since arctan gives radians.
constexpr double kDegreesPerRadian = 57.2957795130823;
}

// Turns a stick position into degrees counted counterclockwise from the right, with negative v
// meaning up. The result is a multiple of 15 from 0 to 360. A stick inside the dead zone also
// gives 0, the same as full right, so callers need the dead flag to tell them apart.
Value AnalogAngle(const Value& h, const Value& v, const Value& deadzone) {
    Value angle = 0;
    if (bi::abs(h) > deadzone || bi::abs(v) > deadzone) {
        const Value zero = 0;
        // Each quadrant measures from the axis it starts at, which is why the ratio flips between
        // v / h and h / v. For h = -0.5, v = -0.5 the arctangent gives 45, and adding 90 makes
        // 135. The strict comparisons keep zero out of the divisors; a stick exactly on an axis
        // falls to the last four cases.
        if (h > zero && v < zero) angle = bi::abs(bi::arctan(v / h)) * kDegreesPerRadian;
        else if (h < zero && v < zero) angle = bi::abs(bi::arctan(h / v)) * kDegreesPerRadian + 90;
        else if (h < zero && v > zero) angle = bi::abs(bi::arctan(v / h)) * kDegreesPerRadian + 180;
        else if (h > zero && v > zero) angle = bi::abs(bi::arctan(h / v)) * kDegreesPerRadian + 270;
        else if (v < zero) angle = 90;
        else if (v > zero) angle = 270;
        else if (h > zero) angle = 0;
        else if (h < zero) angle = 180;
    }
    // Snaps to the nearest 15 degrees: 40 / 15 = 2.67 rounds to 3 and gives 45. An angle just
    // below the right axis, such as 354, rounds up to 360 and not to 0.
    return bi::round(angle / 15) * 15;
}

// The sectors include both ends, so an exact diagonal belongs to two of them: 45 is up and right
// at once. Because of the snapping in AnalogAngle, a stick at 40 degrees already counts as that
// diagonal.
bool SectorUp(const Value& a) { return a >= Value(45) && a <= Value(135); }
bool SectorLeft(const Value& a) { return a >= Value(135) && a <= Value(225); }
bool SectorDown(const Value& a) { return a >= Value(225) && a <= Value(315); }
// Joined with "or" because this sector spans the wrap; it takes 0 as well as 360.
bool SectorRight(const Value& a) { return a >= Value(315) || a <= Value(45); }

}  // namespace input

namespace {

// The three variables of one action: whether it is held, whether it was pressed, and the count of
// updates since the press. An action's place in kActions also picks its window in kWindows, so
// both tables must be changed together.
struct Action {
    kit::OwnVar hold, press, buffer;
};
// The eighteen actions in press-buffer order.
constexpr Action kActions[18] = {
    {kUpHold, kUpPress, kUpPressBuffer},
    {kDownHold, kDownPress, kDownPressBuffer},
    {kLeftHold, kLeftPress, kLeftPressBuffer},
    {kRightHold, kRightPress, kRightPressBuffer},
    {kJumpHold, kJumpPress, kJumpPressBuffer},
    {kAttackHold, kAttackPress, kAttackPressBuffer},
    {kSpecialHold, kSpecialPress, kSpecialPressBuffer},
    {kCritHold, kCritPress, kCritPressBuffer},
    {kWalkHold, kWalkPress, kWalkPressBuffer},
    {kGrabHold, kGrabPress, kGrabPressBuffer},
    {kDefendHold, kDefendPress, kDefendPressBuffer},
    {kCritUpHold, kCritUpPress, kCritUpPressBuffer},
    {kCritDownHold, kCritDownPress, kCritDownPressBuffer},
    {kCritLeftHold, kCritLeftPress, kCritLeftPressBuffer},
    {kCritRightHold, kCritRightPress, kCritRightPressBuffer},
    {kAcceptHold, kAcceptPress, kAcceptPressBuffer},
    {kDeclineHold, kDeclinePress, kDeclinePressBuffer},
    {kStartHold, kStartPress, kStartPressBuffer},
};

// Press-buffer windows in the same order.
constexpr int kWindows[18] = {7, 7, 7, 7, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

bool AtLeastOne(const Value& v) { return v >= Value(1); }

// Tilted past the dead zone but short of the edge, on one axis, with both limits excluded.
bool InWalkBand(const Value& a) { return bi::abs(a) > self[deadzone] && bi::abs(a) < self[edgezone]; }

}  // namespace

namespace input {

// Updates the dead, edge and angle variables of one stick and returns its directions. It must run
// once per step and stick: a second call would see the dead flag just written and lose the
// presses.
AnalogDirections AnalogStep(bool left, const Value& h, const Value& v) {
    const kit::OwnVar deadVar = left ? kAnalogLeftDead : kAnalogRightDead;
    const kit::OwnVar edgeVar = left ? kAnalogLeftEdge : kAnalogRightEdge;
    const kit::OwnVar angleVar = left ? kAnalogLeftAngle : kAnalogRightAngle;
    // Read before the flag is overwritten below; it tells whether the stick was at rest at the
    // previous call.
    const bool wasDead = AtLeastOne(self[deadVar]);
    const Value m = bi::sqrt(bi::sqr(h) + bi::sqr(v));
    self[deadVar] = m <= self[deadzone] ? 1 : 0;
    self[edgeVar] = m >= self[edgezone] ? 1 : 0;
    const Value angle = AnalogAngle(h, v, self[deadzone]);
    self[angleVar] = angle;
    AnalogDirections d;
    const bool live = self[deadVar] == Value(0);
    d.holdUp = live && SectorUp(angle);
    d.holdDown = live && SectorDown(angle);
    d.holdLeft = live && SectorLeft(angle);
    d.holdRight = live && SectorRight(angle);
    // A press needs the stick to come out of the dead zone. Rolling it from right to up without
    // passing the centre changes the held direction but gives no press.
    d.pressUp = d.holdUp && wasDead;
    d.pressDown = d.holdDown && wasDead;
    d.pressLeft = d.holdLeft && wasDead;
    d.pressRight = d.holdRight && wasDead;
    return d;
}

bool WalkPressed(const Value& h, const Value& v) {
    // Compares with entry 2, the oldest one kept, so a stick that entered the band shortly before
    // still counts. Either axis is enough.
    if (InWalkBand(v) && !InWalkBand(self[kAnalogLeftVPrev][2])) return true;
    return InWalkBand(h) && !InWalkBand(self[kAnalogLeftHPrev][2]);
}

// Relies on the flags AnalogStep wrote for the left stick: neither at rest nor at the edge.
bool WalkHeld() { return self[kAnalogLeftDead] == Value(0) && self[kAnalogLeftEdge] == Value(0); }

void ShiftHistory() {
    const std::pair<kit::OwnVar, kit::OwnVar> arrays[4] = {{kAnalogLeftHPrev, kAnalogLeftH},
                                                           {kAnalogLeftVPrev, kAnalogLeftV},
                                                           {kAnalogRightHPrev, kAnalogRightH},
                                                           {kAnalogRightVPrev, kAnalogRightV}};
    for (const auto& [history, current] : arrays) {
        // Goes from the oldest entry down so that each value is moved on before it is overwritten.
        // With 5, 4, 3 stored and 6 as the current value, the result is 6, 5, 4.
        for (int i = 2; i >= 1; --i) self[history][i] = self[history][i - 1];
        self[history][0] = self[current];
    }
}

// A buffer is 0 when idle and otherwise counts updates since the press, starting at 1. With a
// window of 7, the press sets 1, six more updates reach 7 and the next one clears it. A new press
// restarts the count at 1. Calling this more than once per step would shorten the windows.
void UpdatePressBuffers() {
    for (int i = 0; i < 18; ++i) {
        const Action& a = kActions[i];
        if (AtLeastOne(self[a.press])) {
            self[a.buffer] = 1;
        } else if (self[a.buffer] > Value(0)) {
            self[a.buffer] += 1;
            if (self[a.buffer] > Value(kWindows[i])) self[a.buffer] = 0;
        }
    }
}

// Works from the buffers, so UpdatePressBuffers has to run first for a press of this step to count
// in the rolls and dashes.
void DeriveInputs() {
    bool any = false;
    for (const Action& a : kActions) any = any || AtLeastOne(self[a.press]);
    self[kAnyPress] = any ? 1 : 0;
    const bool defendHold = AtLeastOne(self[kDefendHold]);
    const bool defendBuffer = self[kDefendPressBuffer] != Value(0);
    // A roll needs defend held now and a recent sideways press; holding down rules it out.
    self[kRollR] = defendHold && self[kRightPressBuffer] != Value(0) && !AtLeastOne(self[kDownHold]) ? 1 : 0;
    self[kRollL] = defendHold && self[kLeftPressBuffer] != Value(0) && !AtLeastOne(self[kDownHold]) ? 1 : 0;
    auto dash = [&](kit::OwnVar buffer, kit::OwnVar hold) {
        // Accepts the two buttons in either order: defend held with a recent direction press, or a
        // recent defend press with the direction held. The second half lets a dash start after
        // defend has been released.
        return (defendHold && self[buffer] != Value(0)) || (defendBuffer && AtLeastOne(self[hold])) ? 1 : 0;
    };
    self[kAirDashRight] = dash(kRightPressBuffer, kRightHold);
    self[kAirDashLeft] = dash(kLeftPressBuffer, kLeftHold);
    self[kAirDashUp] = dash(kUpPressBuffer, kUpHold);
    self[kAirDashDown] = dash(kDownPressBuffer, kDownHold);
}

}  // namespace input

// Clears every input of a computer fighter; its AI then sets what it wants.
ZDL_SCRIPT(cpu_get_keys) {
    // Sets the limits that AnalogStep and the walk tests read from self.
    self[deadzone] = 0.25;
    self[edgezone] = 0.99;
    self[kAnalogLeftH] = 0;
    self[kAnalogLeftV] = 0;
    self[kAnalogLeftAngle] = 0;
    // At rest, matching the zero axes above, so the next AnalogStep for the left stick can report
    // a tilt as a press.
    self[kAnalogLeftDead] = 1;
    self[kAnalogLeftEdge] = 0;
    self[kAnalogRightH] = 0;
    self[kAnalogRightV] = 0;
    self[kAnalogRightAngle] = 0;
    self[kAnalogRightDead] = 0;
    self[kAnalogRightEdge] = 0;
    for (const Action& a : kActions) {
        self[a.press] = 0;
        self[a.hold] = 0;
    }
    self[kAnalogLeftHPrev][0] = 0;
    self[kAnalogLeftVPrev][0] = 0;
    // Has to follow the loop that zeroes the presses, since it copies them; old buffer counts are
    // dropped this way.
    for (const Action& a : kActions) self[a.buffer] = self[a.press];
    self[kAnyPress] = 0;
    self[kRollR] = 0;
    self[kRollL] = 0;
    self[kAirDashRight] = 0;
    self[kAirDashLeft] = 0;
    self[kAirDashUp] = 0;
    self[kAirDashDown] = 0;
    return 0;
}

}  // namespace game
