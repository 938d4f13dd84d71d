// The ki ball: grows in a charging fighter's hand, flickering with the charge.
#include "game/kit/kit.h"
#include "game/resources.h"

namespace game {

ZDL_EVENT(obj_fxKiBall, Create, 0) {
    self[xpos] = 0;
    self[ypos] = 0;
}

// Follows the holder's hand; gone with the holder.
ZDL_EVENT(obj_fxKiBall, Step, 2) {
    const Value h = self[holder];
    if (!truthy(bi::instance_exists(h))) {
        bi::instance_destroy();
        return;
    }
    self[x] = of(h)[x] + self[xpos] * of(h)[facing];
    self[y] = of(h)[y] + self[ypos];
}

// Shown only while a basic-type holder charges its neutral special.
ZDL_EVENT(obj_fxKiBall, Draw, 0) {
    const Value h = self[holder];
    if (!truthy(bi::instance_exists(h))) return;
    auto holderOf = of(h);
    if (holderOf[state].get() != holderOf[NeutralSpecial].get()) return;
    const Value type = holderOf[character];
    if (!(type.is_string() && type == "Drassel")) return;
    // Its last showing once the holder's animation reaches frame 12.
    if (holderOf[image_index] >= 12) bi::instance_destroy();
    const Value t = self[image_number] / 100 * holderOf[specialCharge];
    self[image_index] = bi::random_range(bi::abs(t - 3), t);
    if (self[image_index] >= self[image_number] - 1) self[image_index] = self[image_number] - 1;
    bi::draw_self();
}

}  // namespace game
