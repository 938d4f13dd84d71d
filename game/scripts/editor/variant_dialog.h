// The custom-variant dialog of obj_editor and its block editors: helpers
// the dialog and the editors share.
#pragma once

#include "game/kit/kit.h"

namespace game {

// Run as obj_editor: whether `part` is a part slot of the catalogue (a whole
// number from 0 below totalParts), so blockNames and blockSprites have it.
bool variant_part_slot(const Value& part);
// Run as obj_editor: the name of part `part` of the current category, or the
// part number as text when it is no part slot.
Value variant_part_name(const Value& part);
// Run as obj_editor: whether row `currentCustom` of customObjects exists and
// has column `column`.
bool variant_has_cell(int column);

}  // namespace game
