// Helpers shared by the state scripts of this folder.
#pragma once

#include "game/kit/kit.h"

namespace game::special {

inline constexpr double kNoone = -4;

// A box or instance id held in a variable; noone while the variable holds
// nothing, so a with-block over it visits nothing.
inline Value IdIn(const Value& v) { return v.is_undefined() ? Value(kNoone) : v; }

// On frame n: the floored frame equals n.
inline bool OnFrame(const Value& n) { return bi::floor(self[image_index]) == n; }
// Exactly on frame n (within the runtime's tolerance).
inline bool AtFrame(const Value& n) { return self[image_index].get() == n; }
// a <= image_index <= b.
inline bool InFrames(const Value& a, const Value& b) {
    const Value i = self[image_index];
    return i >= a && i <= b;
}
// The floored frame is the sprite's last one and the sprite has more than one.
inline bool OnLastFrame() {
    const Value last = self[image_number].get() - 1;
    return bi::floor(self[image_index]) == last && last > Value(0);
}

// The state-change idiom: state, frame, then user event 0.
inline void ChangeState(const Value& target, const Value& frame = 0) {
    self[state] = target;
    self[image_index] = frame;
    bi::event_user(0);
}

}  // namespace game::special
