// Weak stand-ins for scripts not in this build yet: each reports
// "<name>: not available in this build". The real scripts replace them.
#include "game/scripts/players/pending.h"

namespace game {




ZDL_SEAM_SCRIPT(hitbox_collisions)
ZDL_SEAM_SCRIPT(scr_shake)
ZDL_SEAM_SCRIPT(scr_dust0)
ZDL_SEAM_SCRIPT(scr_dust2)
ZDL_SEAM_SCRIPT(scr_fxSprite)
ZDL_SEAM_SCRIPT(scr_trail)

}  // namespace game
