// The cartridge store: ids and saving, the cartridge list and its rows, and
// the cartridge start.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(uID_create)
ZDL_DECLARE_SCRIPT(save_cart)
ZDL_DECLARE_SCRIPT(cartridge_load_info)
ZDL_DECLARE_SCRIPT(cartridge_set_info)
ZDL_DECLARE_SCRIPT(cartridge_start)

// The key every cartridge file and cartridge level file is opened with: the
// text of the global `key` followed by the store's fixed suffix.
kit::Value CartKey();
// The size of a file in bytes; 0 when it is missing or cannot be opened.
kit::Value CartFileSize(const kit::Value& path);

}  // namespace game
