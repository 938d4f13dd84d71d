// The particle systems' drawing entries for the room draw pass and the layers.
#include "runtime/graphics/particle_draw_services.h"

#include "runtime/core/owned_table.h"
#include "runtime/particles/particle_system.h"

namespace {

const ParticleDrawServices ParticleSystemDrawServices = {
    ParticleSystem_Draw,
    ParticleSystem_GetMaxDepth,
    ParticleSystem_GetNextDepth,
    ParticleSystem_DrawDepth,
};

}  // namespace

const ParticleDrawServices* ParticleDraw = &ParticleSystemDrawServices;

const ParticleDrawServices* ParticleDrawServices_Install(const ParticleDrawServices* services) {
    return OwnedTable_Install(ParticleDraw, services, ParticleSystemDrawServices);
}
