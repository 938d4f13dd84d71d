// obj_enePunch1, "Combo Guy": a computer fighter that prefers fast attacks.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_enePunch1, Create, 0) {
    bi::event_inherited();
    self[attackStyle] = self[asFast];
}

ZDL_EVENT(obj_enePunch1, Other, 11) { bi::event_inherited(); }

}  // namespace game
