// Weak stand-ins for scripts not in this build yet: each reports
// "<name>: not available in this build". The real scripts replace them.
#include "game/scripts/flow/pending.h"

namespace game {

ZDL_SEAM_SCRIPT(load_level)
ZDL_SEAM_SCRIPT(prepare_level)
ZDL_SEAM_SCRIPT(new_level)
ZDL_SEAM_SCRIPT(reset_level)

// until the level model lands
ZDL_SEAM_SCRIPT(default_stats)
ZDL_SEAM_SCRIPT(set_custom_stats)

}  // namespace game
