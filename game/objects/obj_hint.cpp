// obj_hint: a picture of an input prompt.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_hint, Draw, 0) { bi::draw_self(); }

}  // namespace game
