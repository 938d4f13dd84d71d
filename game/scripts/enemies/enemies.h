// What the enemy objects share: arming themselves with an item, the chasing
// AIs of the armed enemies, and the boss's status panel.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/ai/ai.h"

namespace game {

namespace enemies {

// Creates an item 32 above the enemy and makes the two name each other
// (`carrying` and the item's `holder`).
void ArmWith(int itemObject);

// The chasing AI of the armed enemies, by kind.
enum class Chaser {
    Sword,     // runs beyond 128, walks beyond 64; shields or strikes on `aiTimer`
    Shield,    // runs beyond 64, walks beyond 16; always shields
    Shuriken,  // as the shield enemy; shields after `defendTimer`, strikes on `attackTimer`
    Shotgun,   // as the shuriken enemy without re-binding its item
};
void ChaseAI(Chaser kind);

// The boss's status panel (the draw-GUI event) and the colour of its damage
// number.
void BossPanel();
Value DamageColour(const Value& shown);

}  // namespace enemies
}  // namespace game
