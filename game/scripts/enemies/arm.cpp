// An enemy's weapon: made above it and bound to it both ways.
#include "game/kit/kit.h"
#include "game/scripts/enemies/enemies.h"

namespace game::enemies {

// The item appears this far above the enemy's feet.
constexpr int kArmHeight = 32;

void ArmWith(int itemObject) {
    const Value item = bi::instance_create(self[x], self[y] - kArmHeight, itemObject);
    for ([[maybe_unused]] CInstance* i : with(item)) {
        self[holder] = other[id];
        of(self[holder])[carrying] = self[id];
    }
}

}  // namespace game::enemies
