// Spawn points, item spawners and enemy spawners: what their events share.
#pragma once

#include "game/kit/kit.h"

namespace game::spawners {

// ---- item spawner ----

// The item code a spawner's `item` setting gives for one spawn: 1 any of
// the eight, 2 an item (4 to 7), 3 a power-up (0 to -3), else the code itself.
Value choose_item_code(const Value& item);
// The object a code spawns; -1 for a code that spawns nothing.
int item_object(const Value& code);
// The editor's icon for a code.
int item_icon(const Value& code);

// ---- enemy spawner ----

// The enemy object of a kind (0 to 4); -1 for any other kind.
int enemy_object(const Value& kind);
// The computer fighters an enemy spawner made that are still alive.
int living_enemies(const Value& spawner);
// Every spawner leaves the room to the others at this many computer fighters.
inline constexpr int kMostComputerFighters = 60;

// ---- spawn points ----

// Whether the player of a spawn point is ready in a battle: the flag at the
// player number (whole part) is above 0.5; a number outside 0 to 4 is never
// ready.
bool spawn_player_ready(const Value& readyFlags, const Value& spawn);
// The editor label of a spawn point: "P1" for player 0.
Value spawn_label(const Value& spawn);

// ---- drawing ----

enum class Overlay { PlayerLabel, ItemIcon, None };
// The marker and its glow, dimmed, tinted and labelled in the editor;
// nothing for an invisible spawner in play.
void draw_spawner(int glow, Overlay overlay);

}  // namespace game::spawners
