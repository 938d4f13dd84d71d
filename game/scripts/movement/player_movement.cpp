// The fighter's motion step: the separation of two standing fighters, the
// pixel walk with its vertical and horizontal pixel steps, landing, walls,
// slopes, the impacts of knocked-back fighters and block pushing, then the
// contact refresh, crushing, the level bounds and the combat boxes.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/movers/movers.h"
#include "game/scripts/combat/combat.h"
#include "game/kit/kit.h"
#include "game/scripts/sound/sound.h"

namespace game {

namespace {

namespace var = ::kit::var;

// The amount cx or cy must reach for one pixel of a steep slide. It is below 1, so from an empty
// buffer a single step already moves and leaves 0.17814 over.
constexpr double kSteep = 0.82186;
// The longest walk of one step: further than the largest map and its
// margins, so a faster fighter leaves the level all the same.
constexpr double kWalkMost = 16384;

bool blocked(const Value& px, const Value& py, const Value& obj) { return truthy(pm(px, py, obj)); }

// The names are variables of the fighter that hold its state values, so the current state is
// compared with what each of them contains.
bool in_state(std::initializer_list<kit::OwnVar> states) {
    const Value s = self[state];
    for (const kit::OwnVar v : states)
        if (s == self[v]) return true;
    return false;
}

// The state change of an impact: still, and the new state runs at once.
void recover(kit::OwnVar target) {
    self[state] = self[target];
    self[image_index] = 0;
    self[vx] = 0;
    self[cx] = 0;
    self[vy] = 0;
    self[cy] = 0;
    // Runs last, so that the event sees the new state, frame 0 and zero speeds.
    bi::event_user(0);
}

// One step's walk of a fighter along its whole-pixel displacement.
class Walker {
public:
    // Follows a straight line pixel by pixel and stops early as soon as a step reports an impact.
    void run();

private:
    // Both step methods return true when an impact has ended the walk, and false when it may go
    // on, even if the fighter was stopped.
    bool vertical_step();
    bool horizontal_step();
    void block_push();
    void floor_impact();
    void wall_impact();
    // One pixel of a slope move of size k along the horizontal direction s.
    void slope_x(const Value& s, double k, int dx, int dy);

    // The obstacle object of the latest step; floor_impact reads what vertical_step left here.
    Value family_;
    // The point the line has reached. The fighter itself may be elsewhere after a slope or an
    // obstacle.
    Value tx_, ty_;
    // The position before the horizontal step, to which block_push returns a fighter whose block
    // will not move.
    Value startX_, startY_;
};

// The longer axis advances on each pass, the shorter one whenever the error overflows. For 5
// across and 2 down, error starts at 2 and runs 4, 1, 3, 0, 2, so the line drops a pixel on the
// second and fourth passes.
void Walker::run() {
    const Value ax = bi::abs(self[vxNew]);
    const Value ay = bi::abs(self[vyNew]);
    const Value sx = self[vxNew] >= 0 ? 1 : -1;
    const Value sy = self[vyNew] >= 0 ? 1 : -1;
    Value xA = sx, xB = sx, yA = sy, yB = sy;
    Value longest, shortest;
    if (ax >= ay) {
        xA = 0;
        yB = 0;
        longest = ax;
        shortest = ay;
    } else {
        xB = 0;
        yA = 0;
        longest = ay;
        shortest = ax;
    }
    // Both axes shrink by the same ratio, which keeps the direction: 32768 by 8192 becomes 16384
    // by 4096. The shorter one must be scaled first, while longest still holds the old length.
    if (longest > kWalkMost) {
        shortest = shortest / longest * kWalkMost;
        longest = kWalkMost;
    }
    Value error = bi::floor(longest / 2);
    tx_ = self[x];
    ty_ = self[y];
    for (Value i = 0; i < longest; i += 1) {
        error += shortest;
        if (error >= longest) {
            error -= longest;
            tx_ += xA;
            ty_ += yA;
        }
        tx_ += xB;
        ty_ += yB;
        // The line is compared with the fighter's real position, so a pixel that an obstacle held
        // back is tried again on later passes.
        if (ty_ != self[y] && vertical_step()) return;
        if (tx_ != self[x]) {
            if (horizontal_step()) return;
            block_push();
        }
    }
}

bool Walker::vertical_step() {
    const Value s = bi::sign(self[vyNew]);
    if (!truthy(platform_check_player())) {
        self[y] += s;
        return false;
    }
    // On the way up only solids count; otherwise the wider terrain family does.
    family_ = self[vyNew] < 0 ? obj::oParSolid : obj::obj_parentTerrain;

    // Before treating the contact as a floor or ceiling, look for a way past it one pixel to the
    // right, then to the left. Each diagonal pixel costs 1.41421 of cy, so the speed along the
    // slope stays even: from 0, cy goes to 1 (no move), then 2 (move, 0.58579 left).
    for (const int side : {1, -1}) {
        if (!blocked(self[x] + side, self[y] + 2 * s, family_)) {
            self[onGround] = 0;
            self[cy] += s;
            if (bi::abs(self[cy]) >= kDiagonal) {
                self[x] += side;
                self[y] += s;
                self[cy] -= s * kDiagonal;
            }
            return false;
        }
    }

    // Only reached when neither side was free, so a knocked-back fighter glides along slopes and
    // hits flat surfaces.
    if (in_state({var::Launch, var::Tumble})) {
        floor_impact();
        return true;
    }

    if (self[vyNew] < 0) {
        // A ceiling: slide along it diagonally, then sideways, else stop.
        struct Slide {
            int dx, dy;
            double size;
        };
        // The first free direction wins. cy counts downward here: at -0.5 it becomes -1.5, passes
        // -1.41421, moves the fighter and keeps -0.08579. The sideways entries probe two pixels
        // off but move just one.
        for (const Slide& sl : {Slide{1, -1, kDiagonal}, Slide{-1, -1, kDiagonal}, Slide{2, 0, kSteep}, Slide{-2, 0, kSteep}}) {
            if (!blocked(self[x] + sl.dx, self[y] - 1, obj::oParSolid)) {
                self[cy] -= 1;
                if (self[cy] <= -sl.size) {
                    self[x] += sl.dx > 0 ? 1 : -1;
                    self[y] += sl.dy;
                    self[cy] += sl.size;
                }
                return false;
            }
        }
        self[vy] = 0;
        self[cy] = 0;
        return false;
    }

    // A floor.
    self[vy] = 0;
    self[cy] = 0;
    // Landing happens on the change from air to ground alone; a fighter that already stood keeps
    // its state. It gives back the jumps, the specials and the air defence.
    if (chain_true(self[onGround]) && !truthy(self[onGroundPrev]) && !truthy(self[altLand]) &&
        !in_state({var::Climb, var::Spawn, var::KO})) {
        if (in_state({var::UpSpecial, var::UpAirSpecial})) {
            self[vx] = 0;
            self[cx] = 0;
        }
        self[disableUpSpecial] = 0;
        self[disableSideSpecial] = 0;
        self[disableAirDefend] = 0;
        self[jumpCount] = 0;
        self[state] = self[Land];
        self[image_index] = 0;
    }
    return false;
}

// dx follows the walking direction, while dy is absolute: 1 is down, -1 is up. cx carries the sign
// of s, so walking left it goes -1, -2, and the move leaves -0.58579.
void Walker::slope_x(const Value& s, double k, int dx, int dy) {
    self[cx] += s;
    if (bi::abs(self[cx]) >= k) {
        self[x] += s * dx;
        self[y] += dy;
        self[cx] -= s * k;
    }
}

bool Walker::horizontal_step() {
    const Value s = bi::sign(self[vxNew]);
    startX_ = self[x];
    startY_ = self[y];
    const bool walking = chain_true(self[onGround]) && chain_true(self[cancel]) && in_state({var::Walk, var::Run, var::Push});
    // While walking on the ground the slope probes use obj_block in place of the solids;
    // block_push accepts the same three states.
    family_ = walking ? obj::obj_block : obj::oParSolid;
    const Value X = self[x], Y = self[y];

    if (!truthy(wall_check_player())) {
        // The way ahead is free, but the ground falls by one pixel: step down with it, so that the
        // fighter stays on a descending slope instead of walking off into the air.
        if (!blocked(X + s, Y + 1, family_) && !blocked(X + s, Y + 1, obj::obj_parentJumpThru) &&
            blocked(X + s, Y + 2, obj::obj_parentTerrain))
            slope_x(s, kDiagonal, 1, 1);
        else
            self[x] += s;
        return false;
    }

    // The order of these probes matters. The gentle slopes two pixels ahead come first, then the
    // impact of a knocked-back fighter, so such a fighter never gets the closer and steeper probes
    // below it.
    if (!blocked(X + 2 * s, Y + 1, family_)) {
        slope_x(s, kDiagonal, 1, 1);
    } else if (!blocked(X + 2 * s, Y - 1, family_)) {
        slope_x(s, kDiagonal, 1, -1);
    } else if (in_state({var::Launch, var::Tumble})) {
        wall_impact();
        return true;
    } else if (!blocked(X + s, Y + 1, family_)) {
        slope_x(s, kDiagonal, 1, 1);
    } else if (!blocked(X + s, Y - 1, family_) && !blocked(X + 2 * s, Y - 2, family_)) {
        slope_x(s, kDiagonal, 1, -1);
    } else if (in_state({var::Slide, var::UpSpecial}) && !blocked(X + s, Y + 2, family_)) {
        // Steep faces move the fighter straight up or down, without any sideways pixel, and only
        // in these two states.
        slope_x(s, kSteep, 0, 1);
    } else if (in_state({var::Slide, var::UpSpecial}) && !blocked(X + s, Y - 2, family_)) {
        slope_x(s, kSteep, 0, -1);
    } else {
        // A real wall. Pushing starts only when the held direction agrees with the movement; the
        // speed is cleared either way.
        const bool toward = (self[vxNew] < 0 && chain_true(self[kLeftHold])) || (self[vxNew] > 0 && chain_true(self[kRightHold]));
        if (chain_true(self[onGround]) && chain_true(self[cancel]) && self[vy] == 0 && toward) {
            self[state] = self[Push];
            self[image_index] = 0;
        }
        self[vx] = 0;
        self[cx] = 0;
    }
    return false;
}

// Works on the pixel horizontal_step has just made, so it does nothing when that step left x
// unchanged.
void Walker::block_push() {
    if (self[x] == startX_ || !chain_true(self[onGround]) || !chain_true(self[cancel]) ||
        !in_state({var::Walk, var::Run, var::Push}))
        return;
    const Value d = bi::sign(self[vxNew]);
    const Value pb = bi::instance_place(self[x], self[y], obj::obj_pushBlock);
    if (pb == kNoone) return;
    // The block's top is a single pixel too high: step onto it rather than push.
    if (!blocked(self[x], self[y] - 1, pb)) {
        self[y] -= 1;
        return;
    }
    self[state] = self[Push];
    const Value pusher = self[id];
    bool moved = false;
    for ([[maybe_unused]] CInstance* block : with(pb)) {
        // A block with a solid in its way leaves moved false, which sends the pusher back below.
        if (blocked(self[x] + d, self[y], obj::oParSolid)) break;
        moved = true;
        scr_dust(self[x], self[y] + 32, self[x] + 32, self[y] + 32);
        self[x] += d;
        // Only an entity whose box meets the block's can overlap it (with those
        // the walk's tests would recompute a box of).
        for (const Value& entity : kit::with_near_as_walked(obj::obj_parentEntity, pb, 1, pusher)) {
            for ([[maybe_unused]] CInstance* e : with(entity)) {
                if (self[id] == pusher) continue;
                // The block has already moved, so this finds whatever it now overlaps. An entity
                // with a solid behind it stays where it is.
                if (!blocked(self[x], self[y], pb) || blocked(self[x] + d, self[y], obj::oParSolid)) continue;
                self[x] += d;
                if (truthy(bi::object_is_ancestor(self[object_index], obj::obj_parentPlayer))) {
                    self[wallTarget] = pb;
                    // Pushed to the right (d is 1), the fighter has the block on its left, hence
                    // cLeft.
                    self[cLeft] = d == 1 ? 1 : 0;
                    self[cRight] = d == -1 ? 1 : 0;
                }
            }
        }
    }
    if (!moved) {
        self[x] = startX_;
        self[y] = startY_;
        self[vx] = 0;
        self[cx] = 0;
        self[image_index] = 0;
    }
}

// Serves ceilings too, told apart by the sign of vyNew. It must run before vertical_step clears
// vy, because the damage, the dust and the bounce come from that speed.
void Walker::floor_impact() {
    const bool floor = self[vyNew] >= 0;
    // A buffered defend press cancels the impact: no damage, no bounce.
    if (chain_true(self[kDefendPressBuffer]) && !truthy(self[dazeTimer])) {
        scr_sound(snd::snd_tech);
        if (floor) {
            scr_fxSprite(spr::spr_tech, self[x], self[y], 1, 1, 0, 1);
            recover(chain_true(self[kLeftHold]) || chain_true(self[kRightHold]) ? var::Roll : var::Land);
        } else {
            scr_fxSprite(spr::spr_tech, self[x], self[y] - 2 * self[mh], 1, 1, 0, 1);
            recover(var::Air);
        }
        return;
    }
    scr_sound(snd::snd_wallThud);
    // With vy at 9.6, v is 9, the damage 2 and the dust scale 0.96.
    const Value v = bi::floor(bi::abs(self[vy]));
    const Value scale = bi::min(1, bi::abs(self[vy]) * 0.1);
    if (floor) scr_fxDustImpact(self[x], self[y], scale, 270);
    else scr_fxDustImpact(self[x], self[y] - 2 * self[mh], scale, 90);
    self[dmg] += bi::floor(v * 0.25);
    // A slow tumble along the ground ends lying down instead of bouncing again.
    if (in_state({var::Tumble}) && chain_true(self[onGround]) && bi::abs(self[vx]) <= 1) {
        self[disableUpSpecial] = 0;
        self[disableSideSpecial] = 0;
        self[disableAirDefend] = 0;
        self[jumpCount] = 0;
        self[state] = self[Floored];
        self[image_index] = 0;
        self[vx] = 0;
        self[cx] = 0;
        self[vy] = 0;
        self[cy] = 0;
        return;
    }
    // y is at the feet and the body is 2 * mh tall, so the probes lie one pixel beyond the feet or
    // the head, at the left and right edges.
    const Value yb = floor ? self[y] + 1 : self[y] - 2 * self[mh] - 1;
    const Value nearHit = bi::position_meeting(self[x] - self[mw], yb, family_);
    const Value farHit = bi::position_meeting(self[x] + self[mw], yb, family_);
    player_bounce(1, nearHit, farHit, family_);
}

void Walker::wall_impact() {
    const bool right = self[vxNew] >= 0;
    if (truthy(self[kDefendPressBuffer])) {
        scr_sound(snd::snd_tech);
        scr_fxSprite(spr::spr_tech, right ? self[x] + self[mw] : self[x] - self[mw], self[y] - self[mh], 1, 1, 0, 1);
        self[disableAirDefend] = 1;
        // Fighters with uWallSlide set cling to the wall; the others go to Idle.
        recover(truthy(self[uWallSlide]) ? var::Wall : var::Idle);
        return;
    }
    const Value v = bi::floor(bi::abs(self[vx]));
    scr_sound(snd::snd_wallThud);
    const Value scale = bi::min(1, bi::abs(self[vx]) * 0.1);
    if (right) scr_fxDustImpact(self[x] + self[mw], self[y] - self[mh], scale, 0);
    else scr_fxDustImpact(self[x] - self[mw], self[y] - self[mh], scale, 180);
    self[dmg] += bi::floor(v * 0.25);
    // One pixel beyond the side that hit: x 100 and mw 16 give 117 on the right. The two probes
    // then test just above the head and just below the feet.
    const Value px = self[x] + (self[mw] + 1) * bi::sign(self[vxNew]);
    const Value nearHit = bi::position_meeting(px, self[y] - 2 * self[mh] - 1, obj::oParSolid);
    const Value farHit = bi::position_meeting(px, self[y] + 1, obj::oParSolid);
    player_bounce(0, nearHit, farHit, obj::oParSolid);
}

// Nudges the fighter away from character n (the nearest other one; noone: none).
void separate_from(const Value& n) {
    if (n == -4) return;
    const Value nx = var_of(n, var::x), ny = var_of(n, var::y);
    // Near means closer than the fighter's own full width, measured in a straight line.
    if (bi::point_distance(self[x], self[y], nx, ny) < 2 * self[mw]) {
        const Value d = bi::point_distance(self[x], self[y], nx, self[y]);
        // The push weakens with horizontal distance: 8 pixels give 0.125. The floor of 1 caps it
        // at 1 and avoids a division by zero.
        const Value k = 1 / bi::max(1, d);
        // At equal x a random side is chosen, since neither direction leads away.
        if (self[x] > nx) self[vx] += k;
        else if (self[x] < nx) self[vx] -= k;
        else self[vx] += k * bi::choose(1, -1);
    }
}

// Nudges a standing fighter away from the nearest other character.
void separate() {
    // A fighter deactivated earlier in its step is active again afterwards.
    const Value me = self[id];
    if (self[state] == self[Idle])
        separate_from(kit::nearest_other(self[x], self[y], obj::obj_parentCharacter, self.get()));
    bi::instance_activate_object(me);
}

// Knocks the fighter out when it has left the level, or wraps it or holds
// it inside the room.
void level_bounds() {
    const Value mode = global[deathMode];
    bool knockOut = false;
    if (mode == 1 || mode == 2) {
        const Value margin = 96;
        // Leaving through the top counts only for a stunned or knocked-back fighter, so a high
        // jump is no knockout. A fighter already in KO is left out, or the event would run again
        // on each step.
        knockOut = self[state] != self[KO] &&
                   (self[bbox_left] < -margin || self[bbox_right] > global[room_width] + margin ||
                    self[bbox_bottom] > global[room_height] + margin ||
                    (in_state({var::Stun, var::Launch, var::Tumble}) && self[bbox_top] < -margin));
    } else if (!truthy(screen_wrap())) {
        if (self[x] - self[mw] <= 0) self[x] = self[mw];
        else if (self[x] + self[mw] >= global[room_width]) self[x] = global[room_width] - self[mw];
        // The head may rise 32 pixels above the room: with mh 24, y is held at 16 or more. Falling
        // more than 32 below it is a knockout even in this mode.
        if (self[y] - 2 * self[mh] + 32 <= 0) self[y] = 2 * self[mh] - 32;
        else if (self[y] > global[room_height] + 32 && self[state] != self[KO]) knockOut = true;
    }
    if (knockOut) {
        global[screenShake] = 10;
        self[state] = self[KO];
        bi::event_user(0);
    }
}

}  // namespace

// Hitlag freezes everything here, the boxes included. The walk reads vxNew and vyNew, so the
// sub-pixel split has to come before it.
ZDL_SCRIPT(player_movement) {
    if (self[hitlag] > 0) return 0;
    separate();
    scr_handle_subpixel_movement();
    Walker().run();

    // Without vertical movement the walk may not have tested the ground, so the contact is
    // refreshed here; the result itself is not used.
    if (self[vyNew] == 0) platform_check_player();
    wall_check_player();
    // Half sizes of the current mask. They are renewed after the walk, so the impacts above used
    // the earlier ones and level_bounds uses these.
    self[mw] = bi::sprite_get_width(self[mask_index]) / 2;
    self[mh] = bi::sprite_get_height(self[mask_index]) / 2;
    scr_crushed();
    level_bounds();

    // Placed last, so that the boxes follow the final position after crushing, wrapping and the
    // room limits. Inside the loop, other is the fighter.
    for (const kit::OwnVar box : {var::hitBox, var::hurtBox, var::shieldBox}) {
        const Value b = self[box];
        if (!truthy(bi::instance_exists(b))) continue;
        for ([[maybe_unused]] CInstance* i : with(b)) {
            self[x] = other[x] + self[xpos];
            self[y] = other[y] + self[ypos];
        }
    }
    return 0;
}

}  // namespace game
