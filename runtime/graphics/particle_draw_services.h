// What the room draw pass and the layers draw of the particle systems: a
// system on its layer, and the systems drawn automatically, by depth, reached
// through one table. The default table is the particle systems' own
// (runtime/particles).
#pragma once

struct ParticleDrawServices {
    // Draws the system when it exists and its automatic draw is on (the layer drawing).
    void (*ParticleSystem_Draw)(int ps);
    // The highest depth among the systems drawn by depth, -1e9 when there is none.
    double (*ParticleSystem_GetMaxDepth)();
    // The highest depth below the given one, -1e9 when none.
    double (*ParticleSystem_GetNextDepth)(double depth);
    // Draws every such system at exactly that depth.
    void (*ParticleSystem_DrawDepth)(double depth);
};

// The table in use; never NULL.
extern const ParticleDrawServices* ParticleDraw;
// Installs a table (NULL restores the default); returns the previous one.
const ParticleDrawServices* ParticleDrawServices_Install(const ParticleDrawServices* services);
