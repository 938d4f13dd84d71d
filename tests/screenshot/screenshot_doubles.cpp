// Stand-ins for services the first room reaches that are not in this build:
// the test game has no effects to clear at room start and no particle systems
// to merge into the draw order.
#include "runtime/graphics/draw_seams.h"
#include "runtime/run/room_seams.h"

void Effect_Clear() {}
double ParticleSystem_GetMaxDepth() { return -1e9; }
double ParticleSystem_GetNextDepth(double) { return -1e9; }
void ParticleSystem_DrawDepth(double) {}
