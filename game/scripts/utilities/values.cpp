// Value helpers: moving a number toward a target, wrapping it into a range.
#include <cmath>

#include "game/scripts/utilities/utilities.h"
#include "runtime/core/operators.h"

namespace game {

ZDL_SCRIPT(Approach) {
    const Value a = args[0], b = args[1], step = args[2];
    if (a < b) return bi::min(a + step, b);
    return bi::max(a - step, b);
}

ZDL_SCRIPT(smooth_approach) {
    const Value a = args[0], b = args[1], amount = args[2];
    const Value d = b - a;
    if (bi::abs(d) < 0.0005) return b;
    return a + bi::sign(d) * (bi::abs(d) * amount);
}

ZDL_SCRIPT(scr_smooth_approach) {
    const Value a = args[0], b = args[1], amount = args[2];
    const Value d = b - a;
    if (bi::abs(d) < 0.0005) return b;
    return a + (bi::sign(d) * bi::abs(d)) * amount;
}

// Brings the value into lo..hi by whole laps. A range with hi below lo (or,
// for whole numbers, with no value in it) holds nothing: the value comes
// back unchanged instead of looping for ever.
ZDL_SCRIPT(wrap) {
    Value value = args[0];
    const Value lo = args[1], hi = args[2];
    if (std::fabs(std::fmod(value.real(), 1.0)) <= MathEpsilon) {
        if (hi - lo + 1 <= 0) return value;
        while (value > hi || value < lo) {
            if (value > hi)
                value = lo + value - hi - 1;
            else
                value = hi + value - lo + 1;
        }
        return value;
    }
    if (hi < lo) return value;
    Value previous = value + 1;
    while (value != previous) {
        previous = value;
        if (value < lo)
            value = hi - (lo - value);
        else if (value > hi)
            value = lo + (value - hi);
    }
    return value;
}

ZDL_SCRIPT(inc) {
    const Value t = args[0] + args[1];
    return t > args[2] ? args[3] : t;
}

ZDL_SCRIPT(dec) {
    const Value t = args[0] - args[1];
    return t < args[3] ? args[2] : t;
}

}  // namespace game
