// Pick-up feedback: heal tokens, the flare stream and the gain hooks.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_heal)
ZDL_DECLARE_SCRIPT(scr_particle)
ZDL_DECLARE_SCRIPT(scr_ccGet)
ZDL_DECLARE_SCRIPT(scr_ppUp)

}  // namespace game
