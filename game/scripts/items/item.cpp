// What every item kind shares.
#include "game/scripts/items/items.h"

namespace game::items {

bool is_free() { return self[holder] == self[id]; }

}  // namespace game::items
