// Custom variants: the editor's table of user-made variants of blocks and
// enemies, and copying a variant's values into an instance.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(new_custom_object)
ZDL_DECLARE_SCRIPT(get_custom_index)
ZDL_DECLARE_SCRIPT(get_custom_part)
ZDL_DECLARE_SCRIPT(set_custom_stats)

// The object whose copy table a variant of `base` uses: base itself when it
// has one, else its catalogue category's first part when that one has a
// table; -1 when neither has.
int custom_copy_kind(int base);

}  // namespace game
