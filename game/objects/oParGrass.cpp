// oParGrass: a tuft of grass; the four grass kinds run its events.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(oParGrass, Create, 0) { grass_create(); }

ZDL_EVENT(oParGrass, Step, 0) { grass_step(); }

ZDL_EVENT(oParGrass, Step, 2) { grass_end_step(); }

ZDL_EVENT(oParGrass, Draw, 0) { grass_draw(); }

}  // namespace game
