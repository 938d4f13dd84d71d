// Registration of the physics_* built-in functions.
#pragma once

void Physics_RegisterBuiltins();
// The physics_particle_* built-ins (registered after the rigid-body ones).
void Physics_RegisterParticleBuiltins();
