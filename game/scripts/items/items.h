// Items, projectiles and the effects play leaves with them: the shared
// parts of their events.
#pragma once

#include "game/kit/kit.h"

namespace game::items {

inline constexpr int kNoone = -4;
inline constexpr int kWhite = 16777215;

// ---- explosions ----

// The cloud of 15 puffs: each row of `e` an offset, a frame step, a frame
// and a rotation; then the 240-step life and the bang.
void puff_cloud_create();
// Draws every puff at its own frame (held on the last) and advances it.
void puff_cloud_draw();
// The knock-out blast: every fighter overlapping the explosion, once each.
void knock_out_blast();

// One-shot animation with a sound: plays once at a frame per step.
void one_shot_create(const Value& sound);
void one_shot_draw();

// ---- items ----

// Whether the item is free: its holder is itself.
bool is_free();
// The hand position of a held item, relative to its holder's origin.
inline constexpr double kHandX = 14;
inline constexpr double kHandY = -12;
// Below this total speed an item on the ground is at rest.
inline constexpr double kRestSpeed = 3;
// Durability an item loses for each hit it lands.
inline constexpr double kWearPerHit = 25;

// ---- projectiles ----

// The ki blast's box fields for a charge.
struct KiBlastBox {
    Value damage, launchPower, launchPowerBase, stunPower, hitLagMod, priority;
};
KiBlastBox ki_blast_box(const Value& charge);
// The first frame of the blast's band for a charge (0, 3, 6 or 9).
Value ki_blast_band(const Value& charge);

}  // namespace game::items
