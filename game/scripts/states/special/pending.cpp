// Weak stand-ins for scripts not in this build yet: each reports
// "<name>: not available in this build". The real scripts replace them.
#include "game/scripts/states/special/pending.h"

namespace game {


}  // namespace game
