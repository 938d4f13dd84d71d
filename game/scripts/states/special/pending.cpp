// Weak stand-ins for scripts not in this build yet: each reports
// "<name>: not available in this build". The real scripts replace them.
#include "game/scripts/states/special/pending.h"

namespace game {

ZDL_SEAM_SCRIPT(scr_end_animation)
ZDL_SEAM_SCRIPT(scr_use_energy)
ZDL_SEAM_SCRIPT(scr_fxSprite)
ZDL_SEAM_SCRIPT(scr_dust0)
ZDL_SEAM_SCRIPT(scr_dust2)
ZDL_SEAM_SCRIPT(scr_fxDustDash)

}  // namespace game
