// Editor scripts whose bodies are not in this build yet: each reports
// "<name>: not available in this build" when called. A script's own
// definition replaces its line here, and the line is deleted.
#include "game/scripts/editor/editor_scripts.h"

namespace game {

ZDL_SEAM_SCRIPT(custom_stats_step)
ZDL_SEAM_SCRIPT(custom_stats_draw)
ZDL_SEAM_SCRIPT(damaging_custom_draw)
ZDL_SEAM_SCRIPT(damaging_custom_step)
ZDL_SEAM_SCRIPT(breakable_custom_draw)
ZDL_SEAM_SCRIPT(breakable_custom_step)
ZDL_SEAM_SCRIPT(vanishing_custom_draw)
ZDL_SEAM_SCRIPT(vanishing_custom_step)
ZDL_SEAM_SCRIPT(spring_custom_draw)
ZDL_SEAM_SCRIPT(spring_custom_step)
ZDL_SEAM_SCRIPT(make_tint)
// trigger, moving-block and spawner panels

// Event bodies while the editor is assembled: each owner defines its own and
// deletes the line (no line of this block may remain).

}  // namespace game
