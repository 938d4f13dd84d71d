// What the particle systems use of the room layers (layer mode only): the
// target room, particle-system elements and their placement on layers, all
// declared with the layers.
#pragma once

#include "runtime/graphics/layer.h"
