// The chasing AIs of the armed enemies: find the nearest human of another
// team, keep it as the target while it is seen within 256 or for 300 runs
// after, close in on it within 600, and shield or strike at close range.
// Every run starts from cleared inputs.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/enemies/enemies.h"
#include "game/scripts/input/input.h"

namespace game::enemies {
namespace {

// A box that no longer exists counts as not active.
bool BoxActive(const Value& box) { return truthy(bi::instance_exists(box)) && of(box)[active] == 1; }

bool Attacks(const Value& t) { return of(t)[state] > 100 && of(t)[state] < 200; }

// The nearest active human fighter of another team, or noone: humans of the
// enemy's own team are passed by.
Value Candidate() { return kit::nearest_unlike(self[x], self[y], obj::obj_hmnPlayer, team, self[team]); }

// Takes a candidate seen within 256, or runs the memory of a target farther
// than 256 down and then forgets it. A candidate of noone is no candidate.
void AcquireOrForget(const Value& c) {
    if (c != kNoone && bi::point_distance(self[x], self[y], of(c)[x], of(c)[y]) <= 256 &&
        !truthy(bi::collision_line(self[x], self[y] - self[mh], of(c)[x], of(c)[y] - of(c)[mh], obj::oParSolid,
                                   false, false))) {
        self[targetTimer] = 300;
        self[target] = c;
    } else if (self[target] != kNoone &&
               bi::point_distance(self[x], self[y], of(self[target])[x], of(self[target])[y]) > 256) {
        if (self[targetTimer] > 0)
            self[targetTimer] -= 1;
        else
            self[target] = kNoone;
    }
}

void Jump(const Value& t) {
    if (self[y] > of(t)[y] + 16 ||
        (self[x] > of(t)[x] + 16 && truthy(bi::place_meeting(self[x] - 16, self[y], obj::oParSolid))) ||
        (self[x] < of(t)[x] - 16 && truthy(bi::place_meeting(self[x] + 16, self[y], obj::oParSolid)))) {
        self[kUpHold] = 1;
        self[kJumpPressBuffer] = 1;
    }
}

void CloseIn(const Value& t, double walk, double run) {
    const bool calm = !truthy(of(t)[attacking]);
    if (self[x] < of(t)[x] - run) {
        self[kRightHold] = 1;
        self[kRightPressBuffer] = 1;
    } else if (self[x] < of(t)[x] - walk && calm) {
        self[kWalkHold] = 1;
        self[kRightHold] = 1;
    } else if (self[x] > of(t)[x] + run) {
        self[kLeftHold] = 1;
        self[kLeftPressBuffer] = 1;
    } else if (self[x] > of(t)[x] + walk && calm) {
        self[kWalkHold] = 1;
        self[kLeftHold] = 1;
    }
}

// A strike, once for every human that has this enemy as its nearest computer
// fighter, when it stands on the ground within 64 of its target.
void StrikeCheck(Chaser kind) {
    for ([[maybe_unused]] CInstance* h : with(obj::obj_hmnPlayer)) {
        if (bi::instance_nearest(self[x], self[y], obj::obj_cpuPlayer) != other[id]) continue;
        for ([[maybe_unused]] CInstance* e : with(other[id])) {
            const Value t = self[target];
            if (!(chain_true(self[onGround]) && self[x] > of(t)[x] - 64 && self[x] < of(t)[x] + 64 &&
                  bi::point_distance(self[x], self[y], of(t)[x], of(t)[y]) <= 64))
                continue;
            if (kind == Chaser::Sword) {
                self[aiTimer] = bi::floor(bi::random_range(0, 30));
            } else {
                scr_aiWarning();
                self[attackTimer] = bi::random_range(0, 30);
            }
            global[enemyAttacking] = 1;
            self[kAttackPressBuffer] = 1;
            self[kAttackHold] = 1;
            self[kWalkHold] = 0;
            self[kLeftPressBuffer] = 1;
            self[kRightPressBuffer] = 1;
            scr_aiWarning();
        }
    }
}

bool Opening(const Value& t, const Value& timer) {
    return timer <= 0 && chain_true(self[cancel]) && !truthy(global[enemyAttacking]) &&
           (BoxActive(of(t)[hurtBox]) || BoxActive(of(t)[shieldBox]));
}

void SwordGuard(const Value& t, const Value& dist) {
    if (Attacks(t) && dist <= 64) {
        if (!truthy(self[aiTimer])) self[kDefendHold] = 1;
    } else if (Opening(t, self[aiTimer])) {
        StrikeCheck(Chaser::Sword);
    } else {
        self[aiTimer] = bi::floor(bi::random_range(0, 60));
    }
}

void ReactGuard(const Value& t, const Value& dist, Chaser kind) {
    if (Attacks(t) && dist <= 64) {
        self[defendTimer] -= 1;
        if (!truthy(self[defendTimer])) self[kDefendHold] = 1;
    } else if (Opening(t, self[attackTimer])) {
        StrikeCheck(kind);
    } else {
        self[defendTimer] = bi::random_range(0, 60);
    }
}

}  // namespace

void ChaseAI(Chaser kind) {
    const bool sword = kind == Chaser::Sword;
    if (sword) self[pp] = 0;
    cpu_get_keys(0);
    if (self[target] != kNoone && !truthy(bi::instance_exists(self[target]))) self[target] = kNoone;

    AcquireOrForget(Candidate());
    bi::instance_activate_object(obj::obj_hmnPlayer);
    if (self[target] == kNoone) return;

    const Value t = self[target];
    const Value dist = bi::point_distance(self[x], self[y], of(t)[x], of(t)[y]);
    if (dist < 600) {
        if (sword) {
            if (self[aiTimer] > 0 && chain_true(self[cancel])) self[aiTimer] -= 1;
        } else if (kind != Chaser::Shield) {
            if (self[attackTimer] > 0) self[attackTimer] -= 1;
        }
        if (!sword || self[aiTimer] <= 0) Jump(t);
        if (self[y] < of(t)[y] - 16) self[kDownHold] = 1;
        if (sword)
            CloseIn(t, 64, 128);
        else
            CloseIn(t, 16, 64);
        if (kind == Chaser::Shield)
            self[kDefendHold] = 1;
        else if (sword)
            SwordGuard(t, dist);
        else
            ReactGuard(t, dist, kind);
    }

    if (self[state] == self[Jump0] || self[state] == self[Jump1] || self[state] == self[Jump2]) self[kJumpHold] = 1;
    if (self[state] == self[SideAttackCrit]) self[kAttackHold] = 1;
    if (kind == Chaser::Shield || kind == Chaser::Shuriken)
        if (truthy(bi::instance_exists(self[carrying]))) of(self[carrying])[holder] = self[id];
}

}  // namespace game::enemies
