// Weak stand-ins for scripts not in this build yet: each reports
// "<name>: not available in this build". The real scripts replace them.
#include "game/scripts/flow/pending.h"
#include "game/scripts/enemies/enemies.h"

namespace game {

// until the computer fighter lands
ZDL_SEAM_SCRIPT(scr_aiWarning)

}  // namespace game
