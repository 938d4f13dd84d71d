// The placement tint around a draw call.
#pragma once

namespace game {

template <class F>
void with_placement_tint(F&& draw) {
    const bool tinted = !truthy(self[placeable]);
    if (tinted) bi::d3d_set_fog(true, 255, 0, 0);
    draw();
    if (tinted) bi::d3d_set_fog(false, 0, 0, 0);
}

}  // namespace game
