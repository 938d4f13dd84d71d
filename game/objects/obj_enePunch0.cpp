// obj_enePunch0, "Punch Guy": a computer fighter that prefers strong attacks.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_enePunch0, Create, 0) {
    bi::event_inherited();
    self[attackStyle] = self[asStrong];
}

ZDL_EVENT(obj_enePunch0, Other, 11) { bi::event_inherited(); }

}  // namespace game
