// Weak stand-ins until the fighter movement and hit detection are in.
#include "game/scripts/movers/pending.h"

namespace game {


}  // namespace game
