// The ki blast's strength and look by its charge.
#include <cmath>

#include "game/scripts/items/items.h"

namespace game::items {

KiBlastBox ki_blast_box(const Value& charge) {
    KiBlastBox b;
    b.damage = bi::round(1 + charge);
    b.launchPower = 1 + charge;
    b.launchPowerBase = charge / 2;
    b.stunPower = (30 + charge * 3) * 0.01;
    b.hitLagMod = 10 + bi::floor(charge * 2);
    // Tiers go by the whole part: a charge of 2.9 still has priority 1, while 3 jumps to 7.
    const Value whole = bi::floor(charge);
    if (whole <= 2)
        b.priority = 1;
    else if (whole < 7)
        b.priority = 7;
    else if (whole < 10)
        b.priority = 9;
    else
        b.priority = 10;
    return b;
}

Value ki_blast_band(const Value& charge) {
    // A charge of 5 gives 4.5, cut to 4, and div by 3 then times 3 makes 3. A charge of 10 just
    // reaches 9.
    return div(Value(std::trunc(charge.real() / 1.11111111111111)), 3) * 3;
}

}  // namespace game::items
