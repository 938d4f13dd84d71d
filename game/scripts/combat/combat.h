// Combat: the box family's scripts (hit lists, the hit detection pass, the
// shield and hurt box resolutions), the hit effects (dust, sparks, one-shot
// sprites, after-images, shakes).
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "game/kit/kit.h"

namespace game {

// Hit lists.
ZDL_DECLARE_SCRIPT(scr_hitList)
ZDL_DECLARE_SCRIPT(scr_resetHitList)
// The hit detection pass and the two resolutions.
ZDL_DECLARE_SCRIPT(hitbox_collisions)
ZDL_DECLARE_SCRIPT(scr_hitShieldbox)
ZDL_DECLARE_SCRIPT(scr_hitHurtbox)
// Dust, spark and sprite effects.
ZDL_DECLARE_SCRIPT(scr_dust0)
ZDL_DECLARE_SCRIPT(scr_dust)
ZDL_DECLARE_SCRIPT(scr_fxDustDash)
ZDL_DECLARE_SCRIPT(scr_dust2)
ZDL_DECLARE_SCRIPT(scr_fx_no_ammo)
ZDL_DECLARE_SCRIPT(scr_fxDustImpact)
ZDL_DECLARE_SCRIPT(scr_hitParticle)
ZDL_DECLARE_SCRIPT(scr_fxHit)
ZDL_DECLARE_SCRIPT(scr_fxSprite)
// After-images and shakes.
ZDL_DECLARE_SCRIPT(scr_trail)
ZDL_DECLARE_SCRIPT(scr_shake)
ZDL_DECLARE_SCRIPT(scr_screen_shake)

namespace combat {

// Whether an instance's object descends from `ancestor` (strictly).
bool descends(const Value& instance, const Value& ancestor);

// Appends a value at the index equal to the array's length (turning 0 into
// a one-element array).
void append_to(kit::VarRef list, const Value& value);

// Whether `list` (an array, or anything else for none) holds `value`.
bool list_has(const Value& list, const Value& value);

// Membership in the current instance's hit list for one resolution: what
// list_has gives, with the entries put in a table when first asked and the
// ones appended since read at each question. A list dropped or replaced is
// read again; the list read is held, so no other list takes its place. A
// value or any entry that is not a whole number is compared one by one.
class HitListIndex {
public:
    bool has(const Value& value);

private:
    void sync();
    Value held_;
    const void* seen_ = nullptr;
    int32_t read_ = 0;
    bool whole_ = true;
    std::unordered_set<int64_t> ids_;
};

// The current instance's hit list without the entries that no longer exist
// (instance_exists false), in one pass, the order kept; none left drops it.
void prune_hit_list();

// How many hit-list entries list_has, HitListIndex and prune_hit_list have
// read since the start.
uint64_t hit_list_entries_read();

// Whether a value is `noone` (a value that is not a number never is).
inline bool is_noone(const Value& v) { return v.is_number() && v == -4; }

// Every instance of `object` (descendants included) that overlaps the current
// instance at its own position, each once, in the order instance_place finds
// them one after another: `visit` runs on each as it is found, which is then
// deactivated so the next answer passes it; all come back, the last found
// first, before this returns.
template <class F>
void each_overlap(int object, F&& visit) {
    std::vector<Value> found;
    kit::PlaceOverlaps overlaps(object);
    for (Value o = overlaps.next(); !is_noone(o); o = overlaps.next()) {
        found.push_back(o);
        visit(o);
        overlaps.pass(o);
    }
    for (auto it = found.rbegin(); it != found.rend(); ++it) bi::instance_activate_object(*it);
}

// The projectile hit box's debug drawing: its sprite's frame 1 opaque in
// red, and its launch marker unmirrored.
void projectile_box_draw();

// The item hit box's clash contest and its shield and body resolutions.
void item_box_resolution();

// The terrain hit box: its start values, its end step (following, visibility
// and both contact passes) and its debug drawing.
void terrain_box_create();
void terrain_box_end_step();
void terrain_box_draw();

// The height of a spark on a body: the box's y held between the top of the
// body (twice its mask height above its origin) and the body's origin.
Value spark_height(const Value& boxY, const Value& body);

}  // namespace combat
}  // namespace game
