// Level files: one enciphered safe-INI store per level, written from the
// editor by save_level and read back into the editor or the play room by
// load_level.
#pragma once

#include <cstddef>

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(save_level)
ZDL_DECLARE_SCRIPT(load_level)

// The level files' helpers: a value as text (string()), and whether an
// object descends from parent.
inline Value Text(const Value& v) { return bi::string(v); }
inline bool Ancestor(const Value& object, int parent) { return truthy(bi::object_is_ancestor(object, parent)); }

// load_level's results besides 1 (loaded) and 0 (no file at the path): a
// level refused, with nothing made or changed.
inline constexpr double kLevelPastBudget = -1;  // more objects, or spawn points, than the game can hold
inline constexpr double kLevelUnreadable = -2;  // the store could not read the file

// An editor load whose refusal is told by its caller (no popup): of the
// file at `path` or, when `copy` is a text (a level_file_copy), of that copy
// under the name `path`. Results as load_level's.
double load_level_untold(const Value& path, const Value& copy = Value::Undefined());
// Whether the last load left records of its level out (refused, of a kind
// no level places, a waypoint that no moving block keeps, or not made past
// the memory ceiling): what the level holds is then only a part of its
// file. Values clamped or repaired leave the level whole.
bool level_load_left_out();
// A level file's entries as one text, which load_level_untold reads back
// without the file; undefined when the file does not read.
Value level_file_copy(const Value& path);

// save_level's write: true when the whole level reached the file (with no
// editor there is nothing to write, which is no failure).
bool save_level_written(const Value& path);

// The cipher key of level files: the global `key` and the store's fixed
// suffix.
Value level_file_key();

// What a level file may hold. The editor's largest map is 8192 pixels a
// side and its objects stay within 96 pixels of the map; anything a file
// claims beyond these is clamped or refused on loading.
inline constexpr double kLevelMapMin = 16;
inline constexpr double kLevelMapMax = 8192;
inline constexpr double kLevelMapMargin = 256;
inline constexpr double kLevelScaleMax = 2 * kLevelMapMax;
// The player spawn points a level may hold: one a player, as the editor
// places them; a file with more is refused (every point brings a human
// fighter into an adventure).
inline constexpr size_t kLevelSpawnPointsMax = 4;

// Whether an object index is one of the six moving blocks (the moving-block
// category's parts 1 to 6).
bool level_is_moving_type(int object);

}  // namespace game
