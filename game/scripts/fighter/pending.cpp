// Weak stand-ins for scripts not in this build yet: each reports
// "<name>: not available in this build". The real scripts replace them.
#include "game/scripts/fighter/pending.h"

namespace game {

ZDL_SEAM_SCRIPT(trigger_cause)

}  // namespace game
