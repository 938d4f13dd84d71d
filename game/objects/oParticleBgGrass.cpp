// oParticleBgGrass: a bit of grass flying off.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(oParticleBgGrass, Create, 0) { grass_particle_create(); }

ZDL_EVENT(oParticleBgGrass, Step, 0) { grass_particle_step(); }

}  // namespace game
