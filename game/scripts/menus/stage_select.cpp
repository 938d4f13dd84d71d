// The battle stage select's rules: the cartridge's stages, the players'
// pointers and choices, and the hand-over to the play room.
#include "game/scripts/menus/stage_select.h"

#include "game/resources.h"
#include "game/scripts/carts/cart_pictures.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game::stagesel {

namespace {

// Runs the stage select screen on the state of the object that calls it. ReadStages must come
// first, since it fills the names and pictures that Usable and the pointer code rely on.
// PlayerTurn then moves one player's pointer and records the chosen box, the mode and the wish to
// begin as flags; StartMatch checks the choice again, passes it on and changes room. FreeResources
// releases the loaded pictures at the end. The constant is the pointer's step in pixels per turn.
constexpr int kStep = 5;

// The pointer's home in the player bar.
Value HomeX(int p) { return 95 + 150 * p; }
constexpr int kHomeY = 276;

// The screen's hot regions, bounds included.
bool InUpperBox(const Value& cx, const Value& cy, int j) {
    // Boxes are 100 wide and 110 apart, so neighbours never overlap: box 2 spans x 240 to 340. The
    // lower row is shifted right by 50.
    return truthy(bi::point_in_rectangle(cx, cy, 20 + 110 * j, 20, 120 + 110 * j, 80));
}
bool InLowerBox(const Value& cx, const Value& cy, int j) {
    return truthy(bi::point_in_rectangle(cx, cy, 70 + 110 * j, 90, 170 + 110 * j, 150));
}
bool InSumo(const Value& cx, const Value& cy) { return truthy(bi::point_in_rectangle(cx, cy, 0, 170, 310, 251)); }
bool InStamina(const Value& cx, const Value& cy) {
    return truthy(bi::point_in_rectangle(cx, cy, 330, 170, 640, 251));
}
bool InBeginBar(const Value& cx, const Value& cy) { return truthy(bi::point_in_rectangle(cx, cy, 0, 300, 640, 347)); }

// One axis of the pointer: the held directions first, else the analog
// control beyond half deflection.
Value Motion(kit::OwnVar less, kit::OwnVar more, kit::OwnVar analog) {
    // Less is tested first, so it wins when both directions are held. A deflection of 0.7 rounds
    // to 1 and gives a full step of 5; 0.3 gives none.
    if (truthy(self[less])) return -kStep;
    if (truthy(self[more])) return kStep;
    return bi::round(self[analog]) * kStep;
}

// The chosen box made one that holds a stage: the nearest usable box below
// it, else the first usable one, else -1. With the stages filled from box 0
// this is the smaller of the choice and the last stage.
Value UsableChoice(const Value& chosen) {
    // With stages in boxes 4 and 6 only, a choice of 5 falls to 4, while a choice of 2 finds
    // nothing below and takes 4 from the second loop.
    for (Value n = bi::min(chosen, kBoxes - 1); n >= 0; n -= 1)
        if (Usable(n)) return n;
    for (Value n = 0; n < kBoxes; n += 1)
        if (Usable(n)) return n;
    return -1;
}

}  // namespace

// Adds to `stageCount` without clearing it, so the caller must set it beforehand. Every box gets
// the default picture and an empty name first, which is what it keeps when there is no cartridge
// folder or the name is refused.
void ReadStages() {
    const Value folder = global[activeCartPath];
    const bool haveFolder = folder.is_string() && folder != "";
    if (haveFolder) safe_ini_open(folder + "/cart.de", CartKey());
    for (int n = 0; n < kBoxes; ++n) {
        self[stagePreviews][n] = spr::spr_stagePreviews;
        self[stage][n] = "";
        if (!haveFolder) continue;
        const Value name = safe_ini_read_string("level", Value("level") + bi::string(n), "");
        sdm(bi::string(name) + " " + bi::string(n));
        if (!(name != "" && level_name_allowed(name))) continue;
        self[stageCount] += 1;
        self[stage][n] = name;
        // Only a stage the cartridge has shows its picture.
        const Value picture = folder + "/images/stage" + bi::string(n) + ".png";
        // A missing or unloadable picture does not cost the stage its place: the box stays usable
        // with the default picture.
        if (truthy(bi::file_exists(picture))) {
            const Value loaded = picture_load(picture, kStagePictureLimit);
            if (loaded >= 0 && truthy(bi::sprite_exists(loaded)))
                self[stagePreviews][n] = loaded;
            else
                sdm(Value("Stage picture could not be loaded: ") + picture);
        }
    }
    // A reader never writes the cartridge file back.
    if (haveFolder) safe_ini_end_reading();
}

// The range test must come before the lookup, because callers may pass -1 or a box beyond the
// last.
bool Usable(const Value& n) {
    if (!n.is_number() || n < 0 || n >= kBoxes) return false;
    const Value name = self[stage][n.int32()];
    return name.is_string() && name != "";
}

void PlayerTurn(int p) {
    // The press that withdraws a player cannot make them ready again in the same turn, since the
    // two cases exclude each other.
    if (self[playerReady][p] == 1) {
        if (truthy(self[kDeclinePress])) self[playerReady][p] = 0;
    } else if (truthy(self[kAnyPress])) {
        self[playerReady][p] = 1;
    }
    // A player who is not ready is put back home each turn, so player 1 always starts from x 245,
    // y 276.
    if (!truthy(self[playerReady][p])) {
        self[playerCursor](p, 0) = HomeX(p);
        self[playerCursor](p, 1) = kHomeY;
        return;
    }
    self[playerCursor](p, 0) += Motion(kit::var::kLeftHold, kit::var::kRightHold, kit::var::kAnalogLeftH);
    self[playerCursor](p, 1) += Motion(kit::var::kUpHold, kit::var::kDownHold, kit::var::kAnalogLeftV);
    // Clamping precedes the region tests, so they see the position that is kept.
    self[playerCursor](p, 0) = bi::clamp(self[playerCursor](p, 0), 0, 640);
    self[playerCursor](p, 1) = bi::clamp(self[playerCursor](p, 1), 0, 360);
    const Value cx = self[playerCursor](p, 0), cy = self[playerCursor](p, 1);

    for (int j = 0; j < 5; ++j) {
        // Only usable boxes light up. The flags are only ever set here; clearing them is left to
        // the caller.
        if (Usable(j) && InUpperBox(cx, cy, j)) self[stagePreview][j] = 1;
        if (Usable(j + 5) && InLowerBox(cx, cy, j)) self[stagePreview][j + 5] = 1;
    }
    if (InBeginBar(cx, cy)) self[beginMatchCol] = 1;

    if (!truthy(self[kAcceptPress])) return;
    for (int j = 0; j < 5; ++j) {
        if (InUpperBox(cx, cy, j)) self[stageSelected] = j;
        if (InLowerBox(cx, cy, j)) self[stageSelected] = j + 5;
    }
    // Any accept press settles the choice, even one outside the boxes, so an empty box is never
    // left selected. With no stage at all it becomes -1, which StartMatch refuses.
    self[stageSelected] = UsableChoice(self[stageSelected]);
    if (InSumo(cx, cy)) self[gamemode] = 1;
    if (InStamina(cx, cy)) self[gamemode] = 0;
    if (InBeginBar(cx, cy)) self[beginMatch] = 1;
}

// Returns false before anything is written if the chosen box holds no stage, so a refused start
// leaves the setup object and globals as they were.
bool StartMatch() {
    const Value chosen = self[stageSelected];
    if (!Usable(chosen)) {
        sdm("No stage to start: the cartridge has no level in that box");
        return false;
    }
    // The setup object receives the ready players and the choice before the room changes, so they
    // do not depend on this screen's object.
    of(obj::obj_setup)[playerReady] = self[playerReady];
    of(obj::obj_setup)[stageSelected] = self[stageSelected];
    global[gameMode] = 1;
    global[deathMode] = self[gamemode];
    global[activeCartLevelPath] = global[activeCartPath] + "levels\\" + self[stage][chosen.int32()];
    bi::room_goto(rm::rm_blank);
    return true;
}

// Moves `tAlpha` back and forth between 0 and 1. The turns at 0.02 and 0.98 mean the ends need not
// be reached exactly, and after the lower turn the rise begins in the same call.
void Pulse() {
    if (self[tPhase] == 0) {
        self[tAlpha] = smooth_approach(self[tAlpha], 0, 0.1);
        if (self[tAlpha] < 0.02) self[tPhase] = 1;
    }
    if (self[tPhase] == 1) {
        self[tAlpha] = smooth_approach(self[tAlpha], 1, 0.1);
        if (self[tAlpha] > 0.98) self[tPhase] = 0;
    }
}

void FreeResources() {
    release_particle_stream();
    for (int n = 0; n < kBoxes; ++n) {
        const Value picture = self[stagePreviews][n];
        // The default picture is shared by the boxes and is a game resource, so only pictures
        // loaded by ReadStages are deleted.
        if (picture.is_number() && picture != spr::spr_stagePreviews && truthy(bi::sprite_exists(picture)))
            bi::sprite_delete(picture);
        // Resetting the slot drops the deleted id, so a second call finds no picture to delete.
        self[stagePreviews][n] = spr::spr_stagePreviews;
    }
}

}  // namespace game::stagesel
