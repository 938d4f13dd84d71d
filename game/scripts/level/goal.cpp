// The goal: the end of a level, leading to the cartridge's next level, to
// the adventure menu after its last, or back to the editor after a test play.
#include "game/resources.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/sound/sound.h"

namespace game {

namespace {

// A cartridge holds at most six levels.
constexpr double kMostLevels = 6;

// Entry i of the cartridge's level list, "" when the list has none.
Value level_entry(const Value& i) {
    const Value list = global[activeCartLevels];
    if (!truthy(bi::is_array(list))) return "";
    if (!(i < bi::array_length_1d(list))) return "";
    return global[activeCartLevels][i];
}

}  // namespace

bool level_name_allowed(const Value& name) {
    bool ok = truthy(bi::is_string(name)) && name != "" && name != "." && name != "..";
    if (ok) {
        for (const char* bad : {"/", "\\", ":"})
            if (bi::string_pos(bad, name) > 0) ok = false;
    }
    if (!ok)
        bi::show_debug_message(Value("Level name refused (not a file name of the cartridge): ") + bi::string(name));
    return ok;
}

// Raised by every human fighter touching a goal, in every goal: the first
// raise marks all goals reached, and later ones in the same step find them so.
void goal_reached() {
    if (truthy(self[image_speed])) return;
    for ([[maybe_unused]] CInstance* g : with(obj::obj_goal)) self[image_speed] = 1;
    scr_sound(snd::snd_gong);
    if (self[room] == rm::rm_editor) {
        self[room_speed] = 60;
        global[inEditor] = true;
        for ([[maybe_unused]] CInstance* e : with(obj::obj_editor)) reset_level();
        reset_view_size();
        return;
    }
    global[currentLevel] += 1;
    const Value next = global[currentLevel];
    if (next < kMostLevels) {
        const Value name = level_entry(next);
        if (name != "" && level_name_allowed(name)) {
            global[activeCartLevelPath] = global[activeCartPath] + "levels\\" + name;
            bi::room_restart();
            return;
        }
    }
    bi::room_goto(rm::rm_advMenu);
}

}  // namespace game
