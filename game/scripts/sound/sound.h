// The sound and music scripts: the only way the game's code starts a sound.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_sound)
ZDL_DECLARE_SCRIPT(sound_pitch)
ZDL_DECLARE_SCRIPT(scr_sound_random)
ZDL_DECLARE_SCRIPT(scr_music)

}  // namespace game
