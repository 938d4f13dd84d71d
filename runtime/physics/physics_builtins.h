// Registration of the physics_* built-in functions.
#pragma once

void Physics_RegisterBuiltins();
