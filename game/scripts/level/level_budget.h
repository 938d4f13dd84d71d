// The heap a level's objects may take, counted from a level file's records
// before any object is made, and from the fighters play adds. The costs are
// those measured in play: an object with the instances, variables, lists
// and surfaces it makes, rounded up.
#pragma once

#include <cstdint>
#include <string>

#include "game/kit/kit.h"

namespace game {

inline constexpr double kLevelObjectBudget = 1.5 * 1024 * 1024 * 1024;
// The costs, at or above what a record takes resident in play with what it
// makes (docs/performance.md has the table): the heap counted by the memory
// manager a record, a tenth more, and what the C heap and the GL driver add.
// A fighter: its hurt, hit and shield boxes, its share of a palette surface
// and its variables (about 400 between the four instances); 39 to 40 KB
// counted, 58 to 60 KB resident.
inline constexpr double kFighterBytes = 64 * 1024;
// An enemy that carries a weapon (sword, shield, shuriken, pistol, shotgun,
// rifle): a fighter and its weapon item; 47 KB counted, 67 to 69 KB resident.
inline constexpr double kArmedFighterBytes = 76 * 1024;
// The boss: a fighter with a status panel drawn every frame; 190 KB.
inline constexpr double kBossBytes = 192 * 1024;
// A spawn point: the fighter it places; 40 KB counted.
inline constexpr double kSpawnPointBytes = kFighterBytes;
// An item: its hit box; 7.5 to 8.2 KB counted.
inline constexpr double kItemBytes = 16 * 1024;
// The head item, with its palette surface; 10.2 KB counted, 16.8 KB resident.
inline constexpr double kHeadItemBytes = 20 * 1024;
// An item spawner and the item it makes, at worst the head; 13.7 KB counted.
inline constexpr double kItemSpawnerBytes = 24 * 1024;
// A moving, damaging or breakable block, an enemy spawner; 5.1 to 8.6 KB
// counted.
inline constexpr double kActiveObjectBytes = 12 * 1024;
// An energy or healing field, its sparkles bounded to the in-room part and
// capped in the game's share; 5.3 KB counted.
inline constexpr double kFieldBytes = 12 * 1024;
// A target and the power-ups made from it; 4.9 KB counted.
inline constexpr double kTargetBytes = 8 * 1024;
// Any other level object: blocks, slopes, doors, triggers, pick-ups,
// decorations; up to 2.7 KB counted.
inline constexpr double kStillObjectBytes = 4 * 1024;

// The memory play may hold in all: the level's objects and the game's own
// (its resources, menus, effects and the instances play makes). Past it no
// more instances are made and play stops at the end of the step.
inline constexpr double kGameMemoryShare = 0.5 * 1024 * 1024 * 1024;
inline constexpr double kMemoryCeiling = kLevelObjectBudget + kGameMemoryShare;

// The bytes one object of a placeable kind is counted at.
double level_object_bytes(int kind);

// What a level's records come to: objects, fighters among them, bytes.
struct LevelObjectCount {
    double objects = 0;
    double fighters = 0;
    double bytes = 0;
    double fighterBytes = 0;
    void add(int kind, double count);
    bool within() const { return bytes <= kLevelObjectBudget; }
};

// The placed level objects of the room, counted as a level file holding
// them is counted when it is loaded.
LevelObjectCount level_budget_count_room();

// "131072 objects (131072 fighters) would take 7.0 GB, more than the 1.5 GB
// a level's objects may take".
std::string level_budget_text(const LevelObjectCount& count);

// The console line of a level stopped at the memory ceiling: "memory
// ceiling: play holds 2048.1 MB, past the 2048.0 MB it may hold; 3 instances
// were not made (the first an obj_fxSprite); obj_fxSprite has the most
// instances (52000)". When nothing was refused, what grew past it is named:
// "...; particles grew past it (40 makings); ...". Objects are named by index.
std::string memory_ceiling_text(const kit::CeilingRefusals& refusals);

// The bytes of the level being played or edited other than its fighters,
// as its records counted; set by a load that places the level.
void level_budget_set_placed(double bytes);
double level_budget_placed();

// Whether one more fighter keeps the level's objects within the budget, with
// `fighters` fighters alive, each counted as the costliest a spawner makes
// (an armed enemy).
bool level_budget_allows_fighter(double fighters);

}  // namespace game
