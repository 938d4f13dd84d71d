// obj_setup: the persistent setup object. Start-up and configuration, the
// window size, play time, the pause menu, the full-screen key and the drawing
// of the application surface into the window.
#include <cstdio>
#include <string>

#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/input/input.h"
#include "game/scripts/level/level_budget.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/save_folders.h"

namespace game {

namespace {
constexpr int kVkAlt = 18;
constexpr int kMenuPlayers = 5;
constexpr int kPlayTimeSteps = 3600;

// Printable ASCII from 33 to 126 without one character.
std::string ascii_without(char skipped) {
    std::string s;
    for (char c = 33; c <= 126; ++c)
        if (c != skipped) s += c;
    return s;
}

// The glyphs of fnt_tiny and fnt_micro: ASCII without '"', a space, then
// « » ¦ ß µ ± ° •.
std::string tiny_glyphs() { return ascii_without('"') + " \u00AB\u00BB\u00A6\u00DF\u00B5\u00B1\u00B0\u2022"; }

Value add_font(int sprite, const std::string& glyphs) { return bi::font_add_sprite_ext(sprite, glyphs, true, 1); }

// The label of the pause menu's third row.
const char* leave_label() {
    if (global[room] == rm::rm_editor) {
        if (truthy(global[inEditor])) return "RETURN TO ASSEMBLER";
        if (!truthy(object_var(obj::obj_cartAssembler, kit::var::assemblerActive))) return "RETURN TO EDITOR";
    }
    return "RETURN TO MENU";
}

// The window's size for the current mode.
void size_window() {
    if (truthy(bi::window_get_fullscreen()))
        bi::window_set_size(bi::display_get_width(), bi::display_get_height());
    else
        bi::window_set_size(640 * global[screenScale], 360 * global[screenScale]);
}

// From a test play back to editing the level it tested.
void back_to_editing() {
    global[inEditor] = true;
    for (CInstance* e : with(obj::obj_editor)) {
        (void)e;
        reset_level();
    }
    global[room_speed] = 60;
    reset_view_size();
}

// A level stopped (past the memory ceiling, or too slow): a test play goes
// back to editing, any other level to the main menu, with the notice (made
// persistent to come along) and the line of where play went, `who` naming
// what stopped it. The heap's free pages go back, and the ceiling's resident
// reading then stands on what the room play went to holds.
void stop_play(const char* notice, const std::string& who) {
    global[pause] = false;
    create_popup(notice, "Press any button");
    kit::give_back_after_a_stop();
    if (global[room] == rm::rm_editor) {
        sdm(Value(who + ": the test play goes back to the editor"));
        back_to_editing();
        return;
    }
    sdm(Value(who + ": the level is left for the main menu"));
    for ([[maybe_unused]] CInstance* p : with(obj::obj_menuPopup)) self[persistent] = 1;
    bi::room_goto(rm::rm_mainMenu);
}

// A step in which the memory ceiling kept instances from being made, or saw
// more made past it: a line naming what grew and a notice. The editor and
// the assembler keep the player where they are; otherwise the level stops
// now (stop_play). Elsewhere (the menus) nothing stops: the line alone,
// once for steps past the ceiling one after another.
// True when it sent play back.
bool stop_past_the_ceiling() {
    if (!kit::ceiling_refused()) return false;
    const kit::CeilingRefusals refusals = kit::take_ceiling_refusals();
    // Refusals later in the step that stopped the level: already answered.
    if (refusals.step == self[ceilingStopStep]) return false;
    const bool goesOn = refusals.step == self[ceilingStopStep] + 1;
    self[ceilingStopStep] = static_cast<double>(refusals.step);
    if (global[room] != rm::rm_blank && global[room] != rm::rm_editor) {
        if (!goesOn) sdm(Value(memory_ceiling_text(refusals)));
        return false;
    }
    // The notice and the way back are made past the ceiling.
    kit::PastTheCeiling notice;
    const bool inEditorRoom = global[room] == rm::rm_editor;
    const bool assembling = inEditorRoom && truthy(object_var(obj::obj_cartAssembler, kit::var::assemblerActive));
    if (inEditorRoom && (truthy(global[inEditor]) || assembling)) {
        // Editing goes on: only what was refused is missing, told once while
        // its notice is up. Makings past the ceiling with nothing refused
        // are the console's alone, once for steps one after another: the
        // notice follows a refusal of what the player placed.
        const Value where = Value("memory ceiling: the player stays in the ") +
                            (truthy(global[inEditor]) ? "editor" : "assembler");
        if (refusals.count == 0) {
            if (!goesOn) {
                sdm(Value(memory_ceiling_text(refusals)));
                sdm(where);
            }
            return false;
        }
        constexpr const char* kNotPlaced = "Object Not Placed#The game cannot hold any more objects";
        for ([[maybe_unused]] CInstance* p : with(obj::obj_menuPopup))
            if (self[text] == kNotPlaced) return false;
        sdm(Value(memory_ceiling_text(refusals)));
        sdm(where);
        create_popup(kNotPlaced, "Press any button");
        return false;
    }
    sdm(Value(memory_ceiling_text(refusals)));
    stop_play("Level Stopped#The level made more than the game can hold", "memory ceiling");
    return true;
}

// Whether a level plays: a cartridge's level or stage, or a test play from
// the editor (not editing, not the assembler).
bool level_plays() {
    if (global[room] == rm::rm_blank) return true;
    if (global[room] != rm::rm_editor || truthy(global[inEditor])) return false;
    return !truthy(object_var(obj::obj_cartAssembler, kit::var::assemblerActive));
}

std::string seconds(int64_t ns) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(ns) / 1e9);
    return text;
}

// The frame guard's console line: the frame, the frames counted with it (or,
// for the frame after a load, its own limit), the limits, and what was
// counted apart.
std::string frame_guard_text(const FrameGuardReport& r) {
    std::string text = "frame guard: the level is too slow to play on this machine: ";
    const std::string how = r.cut ? "cut inside it" : "whole";
    if (r.byProcess && r.afterLoad) {
        text += "the first frame after its load took " + seconds(r.frameProcessNs) + " of process CPU (" + how +
                "; alone it may take " + seconds(r.processWindowLimitNs) + ")";
    } else if (r.byProcess) {
        text += "a frame of " + seconds(r.frameProcessNs) + " of process CPU (" + how + "; the cut at " +
                seconds(r.processCutNs) + "); " + std::to_string(r.frames) + (r.frames == 1 ? " frame" : " frames") +
                " counted, " + seconds(r.windowProcessNs) + " together (the limit " + seconds(r.processWindowLimitNs) +
                " over " + std::to_string(FRAME_GUARD_WINDOW_FRAMES) + ")";
    } else if (r.afterLoad) {
        text += "the first frame after its load took " + seconds(r.frameNs) + " of main-thread CPU (" + how +
                "; alone it may take " + seconds(r.windowLimitNs) + ")";
    } else {
        text += "a frame of " + seconds(r.frameNs) + " of main-thread CPU (" + how + "; the cut at " +
                seconds(r.cutNs) + "); " + std::to_string(r.frames) + (r.frames == 1 ? " frame" : " frames") +
                " counted, " + seconds(r.windowNs) + " together (the limit " + seconds(r.windowLimitNs) + " over " +
                std::to_string(FRAME_GUARD_WINDOW_FRAMES) + ")";
    }
    text += "; counted apart: loads and " + std::to_string(r.apartFrames) +
            (r.apartFrames == 1 ? " frame" : " frames") + " after them, " + seconds(r.apartNs);
    if (r.loadsCounted > 0)
        text += "; " + std::to_string(r.loadsCounted) + (r.loadsCounted == 1 ? " load" : " loads") + " counted in frames";
    return text;
}

// A level past the frame guard's rule stops as one past the memory ceiling
// (stop_play), after its line. The rest of the step ran no instance event.
// The guard's stop is taken before the ceiling's answer: while it stands, the
// events a stop's teardown raises (the level's Destroy events) would not run.
void stop_past_the_rules() {
    const bool slow = kit::frame_guard_stopping();
    if (slow) sdm(Value(frame_guard_text(kit::take_frame_guard_stop())));
    if (stop_past_the_ceiling() || !slow || !level_plays()) return;
    stop_play("Level Stopped#The level is too slow for this machine", "frame guard");
}

// The pause menu's chosen row; the menu is already closed.
void pause_action() {
    const Value pos = self[pausePos];
    if (pos == 0) return;
    if (pos == 1) {
        bi::window_set_fullscreen(!truthy(bi::window_get_fullscreen()));
        size_window();
        self[alarm][1] = 1;
        return;
    }
    if (pos != 2) return;
    if (global[room] == rm::rm_editor) {
        if (truthy(global[inEditor])) {
            editor_return_to_assembler();
        } else if (truthy(object_var(obj::obj_cartAssembler, kit::var::assemblerActive))) {
            bi::room_goto(rm::rm_mainMenu);
        } else {
            back_to_editing();
        }
    } else if (global[room] == rm::rm_blank) {
        if (global[gameMode] == 0)
            bi::room_goto(rm::rm_advMenu);
        else if (global[gameMode] == 1)
            bi::room_goto(rm::rm_stageSelectTest);
    } else {
        bi::room_goto(rm::rm_mainMenu);
    }
}
}  // namespace

ZDL_EVENT(obj_setup, Create, 0) {
    global[version] = "1.0.2";
    kit::set_memory_ceiling(kMemoryCeiling);
    // Levels play in rm_blank: what their volleys freed goes back as they are left.
    kit::set_play_room(rm::rm_blank);
    kit::set_frame_guard(FRAME_GUARD_BUILD_SCALE);
    kit::set_frame_guard_controller(obj::obj_setup);
    kit::set_frame_guard_playing_test(&level_plays);
    self[ceilingStopStep] = -1;
    global[terrainColor][0] = bi::make_colour_rgb(60, 0, 150);
    global[terrainColor][1] = bi::make_colour_rgb(20, 0, 48);
    global[terrainPal] = -4;
    global[dayColor] = kWhite;
    pal_swap_init_system(shd::shd_pal_swapper);
    bi::application_surface_draw_enable(false);

    IniOpenWithin("config.ini", kConfigFileMaxBytes);
    global[vsync] = bi::ini_read_real("config", "vsync", 1);
    global[soundVolume] = bi::ini_read_real("config", "soundVolume", 5);
    global[musicVolume] = bi::ini_read_real("config", "musicVolume", 5);
    global[screenScale] = bi::ini_read_real("config", "screenScale", 1);
    bi::window_set_fullscreen(bi::ini_read_real("config", "fullscreen", 0));
    bi::ini_close();

    global[key] = StoreKey();
    _safe_ini_init();
    CheckSaveArea();
    RemoveSaveLeftovers();
    copy_shipped_carts();
    bi::display_reset(0, global[vsync]);
    bi::display_set_gui_maximise();
    global[music] = -4;

    global[fnt_tiny] = add_font(spr::spr_fnt_tiny, tiny_glyphs());
    global[fnt_micro] = add_font(spr::spr_fnt_micro, tiny_glyphs());
    global[fnt_huge] = add_font(spr::spr_fnt_bigpixel, "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%&0123456789");
    global[fnt_clock] = add_font(spr::spr_fnt_clock, "`1234567890:");
    global[fnt_pixel3x8] = add_font(spr::spr_fnt_3x8, ascii_without('#'));
    global[fnt_pixel5x7] = add_font(spr::spr_fnt_5x7, ascii_without('#') + "\u0153");

    bi::instance_create(0, 0, obj::obj_controlSetup);

    global[debug] = 0;
    global[inEditor] = 0;
    global[frameCount] = 0;
    global[gameMode] = 0;
    global[deathMode] = 0;
    global[buttonMode] = 0;
    global[screenWrapping] = 0;
    global[enemyAttacking] = 0;
    global[activeZone] = -4;
    global[pause] = false;
    global[gamemodeInfo][1] = 3;
    global[unlockSpecials] = 1;
    global[activeCartUID] = "";
    global[currentLevel] = 0;
    global[activeCartLevels][0] = "";
    global[activeCartLevelPath] = "";

    self[alarm][2] = kPlayTimeSteps;
    self[alarm][3] = 1;
    bi::instance_create(self[x], self[y], obj::obj_debug);
    get_menu_keys(0);

    self[pausePos] = 0;
    self[pauseOptions] = 3;
    self[playerReady][4] = 0;
    self[appSurfW] = 640;
    self[appSurfH] = 360;
    self[appSurfX] = 0;
    self[appSurfY] = 0;
    self[appSurfS] = 1;
}

// Fits the views, the GUI layer and the application surface to the window.
ZDL_EVENT(obj_setup, Alarm, 1) { reset_view_size(); }

// One more minute of play for the active cartridge.
ZDL_EVENT(obj_setup, Alarm, 2) {
    self[alarm][2] = kPlayTimeSteps;
    if (global[activeCartUID] == "") return;
    IniOpenWithin("stats.ini", kStatsFileMaxBytes);
    Value t = bi::ini_read_real(global[activeCartUID], "playtime", 0);
    t = t + 1;
    bi::ini_write_real(global[activeCartUID], "playtime", t);
    bi::ini_close();
}

ZDL_EVENT(obj_setup, Alarm, 3) { bi::event_user(0); }

// Room start: the alarm 1 event at once. Nothing is edited at the main
// menu, however the game came there: play started from it is play. The
// menu holds what it held at the start: the terrain palette the levels and
// the editor drew with goes (the next one to draw terrain makes it again).
ZDL_EVENT(obj_setup, Other, 4) {
    if (global[room] == rm::rm_mainMenu) {
        global[inEditor] = 0;
        if (truthy(bi::surface_exists(global[terrainPal]))) bi::surface_free(global[terrainPal]);
        global[terrainPal] = -4;
    }
    bi::event_perform(kEvAlarm, 1);
}

// User event 0: the window's size, then the views one step later.
ZDL_EVENT(obj_setup, Other, 10) {
    size_window();
    self[alarm][1] = 1;
}

// Game end: the temporary level settings go.
ZDL_EVENT(obj_setup, Other, 3) {
    const Value path = global[working_directory] + "templevel.ini";
    if (truthy(bi::file_exists(path))) bi::file_delete(path);
}

// The full-screen key, and the music held while paused or debugging.
ZDL_EVENT(obj_setup, Step, 0) {
    if (truthy(bi::keyboard_check(kVkAlt)) && truthy(bi::keyboard_check_pressed(vk_enter))) {
        bi::window_set_fullscreen(!truthy(bi::window_get_fullscreen()));
        bi::event_user(0);
    }
    if (chain_true(global[debug]) || chain_true(global[pause]))
        bi::audio_pause_sound(global[music]);
    else
        bi::audio_resume_sound(global[music]);
}

// The pause menu: start toggles it, up and down move, accept chooses.
ZDL_EVENT(obj_setup, Step, 2) {
    stop_past_the_rules();
    kit::set_frame_guard_playing(level_plays());
    if (global[room] == rm::rm_mainMenu) return;
    for (int p = 0; p < kMenuPlayers; ++p) {
        get_menu_keys(p);
        if (truthy(self[kstart])) {
            if (!truthy(global[pause])) {
                global[pause] = true;
                self[pausePos] = 0;
            } else {
                global[pause] = false;
            }
            continue;
        }
        if (!truthy(global[pause])) continue;
        if (truthy(self[accept])) {
            global[pause] = false;
            pause_action();
        } else if (truthy(self[kup])) {
            self[pausePos] = self[pausePos] - 1;
            if (self[pausePos] < 0) self[pausePos] = self[pauseOptions] - 1;
        } else if (truthy(self[kdown])) {
            self[pausePos] = self[pausePos] + 1;
            if (self[pausePos] >= self[pauseOptions]) self[pausePos] = 0;
        }
    }
}

// The pause overlay.
ZDL_EVENT(obj_setup, Draw, 64) {
    if (!truthy(global[pause])) return;
    const Value w = bi::display_get_gui_width();
    const Value h = bi::display_get_gui_height();
    bi::draw_set_alpha(0.7);
    bi::draw_set_colour(kBlack);
    bi::draw_rectangle(0, 0, w, h, false);
    bi::draw_set_alpha(1);
    bi::draw_set_colour(kWhite);
    bi::draw_set_halign(fa_center);
    bi::draw_set_font(global[fnt_tiny]);
    bi::draw_text(w / 2, h / 2 - 25, "PAUSED");
    bi::draw_set_font(global[fnt_micro]);
    const char* labels[] = {"RESUME", "FULLSCREEN", leave_label()};
    for (int r = 0; r < 3; ++r) {
        bi::draw_set_colour(self[pausePos] == r ? kWhite : kGrey);
        bi::draw_text(w / 2, h / 2 + 13 * r, labels[r]);
    }
}

// Post-draw: the application surface into the black window.
ZDL_EVENT(obj_setup, Draw, 77) {
    bi::draw_enable_alphablend(false);
    bi::draw_clear(kBlack);
    bi::draw_surface_ext(global[application_surface], self[appSurfX], self[appSurfY], self[appSurfS],
                         self[appSurfS], 0, kWhite, 1);
    bi::draw_enable_alphablend(true);
}

}  // namespace game
