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
// An item spawner drops its next item once the last has left its place, and
// an item lies until it is taken or broken. One on the ground keeps one item;
// one in the air drops another every few steps (with a delay of one step, 383
// heads each after 3,000 frames, before the bound): it drops none while this
// many of its items are in play, and is counted at as many heads.
inline constexpr double kItemSpawnerItems = 32;
// An item spawner, 2.3 KB counted, and its heads.
inline constexpr double kItemSpawnerBytes = 4 * 1024 + kItemSpawnerItems * kHeadItemBytes;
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

// The CPU a frame of play may spend on a level's objects, counted from the
// records as the bytes are: a level past it is refused for play (the editor
// still opens it), so that the costliest level accepted plays at no more
// than half a second of CPU a frame on two cores, the frame's fixed part
// (10 to 15 ms: the view, the player, the game's own objects) included.
// Each record is counted at its own kind's cost alone: what objects cost
// where they meet one another hangs on where they stand and what play does
// with them, which the records do not tell.
inline constexpr double kLevelFrameBudget = 0.45;
// The costs, seconds of the process's CPU (the driver's threads included) a
// frame a record, with what it makes, at or above the measured: the median of
// frames 30 to 60 of play on two cores, less the floor and spawn point's
// alone, over 1,024 and 8,192 records in rows of 128 on the 8192 x 8192 map
// (bench_frame_cost) and, for fighters and items, packed around the player in
// view, the costlier layout (docs/performance.md has the table).
// A fighter: 5 to 18 us in rows; 191 (1,024) to 207 us (8,192) in a crowd.
inline constexpr double kFighterFrame = 210e-6;
// An enemy that carries a weapon and the weapon: 26 us in rows, 193 to 279
// us in a crowd of 1,024.
inline constexpr double kArmedFighterFrame = 300e-6;
// The boss and its status panel: 1.07 ms in rows; in a crowd 1.07 ms (256)
// to 1.39 ms (391).
inline constexpr double kBossFrame = 1600e-6;
// A spawn point: the human fighter it places.
inline constexpr double kSpawnPointFrame = kFighterFrame;
// An item and its hit box: 7 to 11 us in rows, 14.5 us in view.
inline constexpr double kItemFrame = 16e-6;
// The head, its blood's particles and its palette swap: 30 to 32 us in
// rows, 89 to 95 us in view.
inline constexpr double kHeadItemFrame = 100e-6;
// An item spawner, 12 us its own (44 us with its one head in rows), and its
// heads.
inline constexpr double kItemSpawnerFrame = 16e-6 + kItemSpawnerItems * kHeadItemFrame;
// A moving, damaging or breakable block, an enemy spawner: 1 to 9 us.
inline constexpr double kActiveObjectFrame = 10e-6;
// A push block, falling and pushing: 16 us.
inline constexpr double kPushBlockFrame = 18e-6;
// An energy or healing field and its sparkles: up to 2 us.
inline constexpr double kFieldFrame = 3e-6;
// A target or a power-up made from it: up to 2.2 us.
inline constexpr double kTargetFrame = 3e-6;
// Any other level object: up to 2.3 us.
inline constexpr double kStillObjectFrame = 3e-6;

// The first frame of play paints the decorations that reach into the
// chunks near the view into the camera's chunk surfaces, tile by tile, and
// later frames paint the chunks that come near it: a decoration costs the
// pixels it tiles, however few records it takes. Counted from the records'
// sizes, each side taken at most as wide as the chunks near the view reach
// (three chunks of 1,024), a level whose decorations' paint would pass the
// limit is refused for play: the frame guard stops a frame after a load
// past 5 s of the main thread's CPU, and the limit leaves half of that to
// the rest of the frame and to a busier machine.
// The paint's main-thread CPU a pixel, at or above the measured
// (docs/performance.md): 100 to 1,700 obj_decoBrick of 800 x 400 stacked
// over the view, 2.6 to 4.4 ns a pixel (17 to 22 of the process's CPU).
inline constexpr double kDecorationPixelPaint = 5e-9;
inline constexpr double kLevelFirstPaintBudget = 2.5;
// The longest side of a decoration counted.
inline constexpr double kPaintedSideMax = 3 * 1024;

// The memory play may hold in all: the level's objects and the game's own
// (its resources, menus, effects and the instances play makes). Past it no
// more instances are made and play stops at the end of the step.
inline constexpr double kGameMemoryShare = 0.5 * 1024 * 1024 * 1024;
inline constexpr double kMemoryCeiling = kLevelObjectBudget + kGameMemoryShare;

// The bytes one object of a placeable kind is counted at.
double level_object_bytes(int kind);
// The CPU a frame one object of a placeable kind is counted at, in seconds.
double level_object_frame(int kind);

// Whether a placeable kind tiles its art over its area (a decoration), so
// that its pixels are painted.
bool level_kind_painted(int kind);
// The pixels a painted kind's object of w x h (its scales) tiles in a frame,
// each side taken at most kPaintedSideMax.
double level_painted_pixels(double w, double h);

// What a level's records come to: objects, fighters among them, bytes, the
// CPU a frame and the kind that costs the most of it, and the pixels its
// decorations paint.
struct LevelObjectCount {
    double objects = 0;
    double fighters = 0;
    double bytes = 0;
    double fighterBytes = 0;
    double frame = 0;
    // The costliest kind.
    int costliest = -1;
    double costliestCount = 0;
    double costliestFrame = 0;
    // The pixels painted, the CPU of their paint, and the kind that paints the most.
    double pixels = 0;
    double paint = 0;
    int mostPainted = -1;
    double mostPaintedCount = 0;
    double mostPaintedPixels = 0;
    void add(int kind, double count);
    // `count` objects of a painted kind that tile `pixels` pixels together.
    void add_painted(int kind, double count, double pixels);
    bool bytesWithin() const { return bytes <= kLevelObjectBudget; }
    bool frameWithin() const { return frame <= kLevelFrameBudget; }
    bool paintWithin() const { return paint <= kLevelFirstPaintBudget; }
    bool within() const { return bytesWithin() && frameWithin() && paintWithin(); }
};

// The placed level objects of the room, counted as a level file holding
// them is counted when it is loaded.
LevelObjectCount level_budget_count_room();

// "131072 objects (131072 fighters) would take 7.0 GB, more than the 1.5 GB
// a level's objects may take"; within the bytes, "10000 objects (0
// fighters) would cost 1.00 s of CPU a frame, more than the 0.45 s a level's
// objects may cost; the most, 9998 obj_itemHead at 100 us each: 1.00 s";
// within both, "5002 objects (1 fighters) would paint 1600.0 million pixels
// in the first frame, 8.00 s of CPU, more than the 2.50 s a level's first
// frame may paint; the most, 5000 obj_decoBrick: 1600.0 million pixels".
std::string level_budget_text(const LevelObjectCount& count);

// The popup of a level past the budget: `title`, then what it is past.
std::string level_budget_popup(const LevelObjectCount& count, const std::string& title);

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
