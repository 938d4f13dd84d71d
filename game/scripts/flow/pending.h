// Scripts of the level model that the flow code calls: load, prepare, new
// and reset, and the editor's property defaults.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"

namespace game {

ZDL_DECLARE_SCRIPT(prepare_level)
ZDL_DECLARE_SCRIPT(reset_level)

// Self: the editor. The test play's level (`forEditing` false) or the edited
// one read from `file` at the editor's first Step of a later step: the
// runtime removes destroyed instances at the draw of their step, so reading
// in the same step would hold both levels at once. The draw event is off
// meanwhile and the screen keeps its last picture.
void queue_editor_load(const Value& file, bool forEditing);
// At the top of the editor's Step: the queued read, once its step is over.
void run_queued_editor_load();
// Whether a read waits for a later step (the level is torn down meanwhile).
bool editor_load_queued();
// At room end: a read still queued is dropped and drawing comes back.
void drop_queued_editor_load();

}  // namespace game
