// Weak stand-ins for scripts not in this build yet: each reports
// "<name>: not available in this build". The real scripts replace them.
#include "game/scripts/flow/pending.h"

namespace game {

ZDL_SEAM_SCRIPT(prepare_level)
ZDL_SEAM_SCRIPT(reset_level)

}  // namespace game
