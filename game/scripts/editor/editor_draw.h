// The editor's own drawing: the placement grid's snapping, shared by the
// overlay and the ghost of the draw-end event.
#pragma once

#include <cstdint>

#include "game/kit/kit.h"

namespace game {

// A room coordinate brought down onto the placement grid of 2 to the power
// `grid` pixels: truncated to a whole number, then shifted right (keeping
// the sign) and back left on 64 bits.
int64_t editor_snap(const kit::Value& coordinate, const kit::Value& grid);

}  // namespace game
