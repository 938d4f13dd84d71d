// The cartridges that ship with the game: levels laid out on the level
// editor and written with the game's own save_level, packed with save_cart
// from an obj_cartAssembler filled as the assembler fills it. Run inside the
// booted game (its obj_setup in the room); everything lands in the save area.
#pragma once

#include <string>

namespace cartcontent {

// The shipped cartridges' ids (folders "carts/" + id).
inline constexpr const char* kAdventureID = "-1_D1";
inline constexpr const char* kBattleID = "-1_D2";
// How many levels each holds.
inline constexpr int kAdventureLevels = 3;
inline constexpr int kBattleStages = 3;

// The adventure levels' ground: the top of the floor, the human's spawn
// point on it and the first level's goal.
inline constexpr double kAdventureFloor = 400;
inline constexpr double kAdventureSpawnX = 96;
inline constexpr double kAdventureGoalX = 1040;
// The battle stages' floor top and the four spawn points on it.
inline constexpr double kBattleFloor = 288;
inline constexpr double kBattleSpawnX[4] = {144, 272, 368, 496};

// An adventure cartridge of `levels` levels (1 to 6) as "carts/" + id: each
// level is walked from its spawn point to its goal on the right, past
// enemies and a trigger zone whose chain opens the way to the goal. False,
// with the reason, when a level or the cartridge was not written.
bool WriteAdventure(const std::string& id, const std::string& name, int levels, std::string* why);

// A battle cartridge of `stages` stages (1 to 10) as "carts/" + id: walled
// arenas for four fighters, each with its stage picture.
bool WriteBattle(const std::string& id, const std::string& name, int stages, std::string* why);

// Both shipped cartridges.
bool WriteShipped(std::string* why);

}  // namespace cartcontent
