// Helpers shared by the editor's object model: table rows, family tests, the
// placement grid and the moving-block table.
#pragma once

#include "game/kit/kit.h"

namespace game::model {

inline constexpr double kNoone = -4;

// Rows of a 2-D table; 0 while it is still a number.
inline Value rows(const Value& table) { return bi::array_height_2d(table); }
// Whether an instance id names an existing instance.
inline bool exists(const Value& id) { return truthy(bi::instance_exists(id)); }
// Whether `parent` is an ancestor of `object` (an object is not its own).
inline bool child_of(const Value& object, int parent) { return truthy(bi::object_is_ancestor(object, parent)); }

// v cut to a whole number toward zero, then down to a multiple of 2^grid
// (an arithmetic shift: negative values go away from zero).
Value snap(const Value& v, const Value& grid);

// Run as obj_editor.
// Whether row r of the editor's movingPoints exists with its block and count.
bool moving_row(const Value& r);
// The moving block a waypoint or block belongs to (its `num` row); noone when
// that row or its block is gone.
Value moving_block_of(const Value& inst);

// Whether trigger `from` sets off `to`, directly or through other triggers
// (triggered lists, and chains and hubs that name a trigger as a cause).
bool sets_off(const Value& from, const Value& to);

// The trigger objects of the catalogue's trigger category, in part order.
inline constexpr int kTriggerParts = 4;

}  // namespace game::model
