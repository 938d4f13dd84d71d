/*
 * Switches states, picks the standing posture and tests animation frames for the current instance;
 * a state change sets its fields before user event 0, so the new script sees them.
 */
#include "game/scripts/states/basic/state_helpers.h"

namespace game::states {

void Goto(kit::OwnVar to) {
    self[state] = self[to];
    self[image_index] = 0;
    bi::event_user(0);
}

void GotoKeepFrame(kit::OwnVar to) {
    self[state] = self[to];
    bi::event_user(0);
}

bool Posture(const char* rest) {
    if (set(kUpHold)) {
        self[image_speed] = 0.1;
        self[sprite] = "_LookUp_";
    } else if ((on(kDownPress) || on(kDownHold)) && !(on(kLeftHold) || on(kRightHold))) {
        self[state] = self[Crouch];
        self[image_index] = 0;
        self[sprite] = "_Crouch0_";
        bi::event_user(0);
        return true;
    } else {
        self[image_speed] = 0.1;
        self[sprite] = rest;
    }
    return false;
}

bool Frame(double n) { return self[image_index].get() == Value(n); }

bool Frames(double from, double to) {
    const Value i = self[image_index];
    return i >= Value(from) && i <= Value(to);
}

bool FloorFrame(const Value& n) { return bi::floor(self[image_index]) == n; }

// With 10 frames this holds from index 9 up, so 9.5 counts.
bool AtLastFrame() { return self[image_index].get() >= self[image_number] - 1; }

// Unlike AtLastFrame this has an upper bound: with 10 frames 9.5 passes, 10 does not.
bool FloorAtLastFrame() { return FloorFrame(self[image_number] - 1); }

}  // namespace game::states
