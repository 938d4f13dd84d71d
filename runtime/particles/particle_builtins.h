// Registers the particle and effect built-in functions (64 names).
#pragma once

void Function_Particle_Init();
