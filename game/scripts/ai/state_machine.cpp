// The computer fighter's AI state machine: Seek, Chase, Combat, Attack,
// Defend and Evade over the fighter's target, writing the fighter's inputs.
// A switch of state runs the whole AI event again at once.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/scripts/ai/ai.h"

#include "game/resources.h"
#include "game/scripts/input/input.h"
#include "game/scripts/players/players.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace ai {

namespace {

// The walk for the computer fighter nearest to the target, the target and
// its team-mates left out (ties go to the earlier instance).
struct Attacker {
    Value best = ai::kNoone, bestDistance = 0;
    // The walk's test of the fighter that self is.
    void offer(const Value& tx, const Value& ty, const Value& side) {
        if (self[team] == side) return;
        const Value d = bi::point_distance(self[x], self[y], tx, ty);
        if (best == ai::kNoone || d < bestDistance) {
            best = self[id];
            bestDistance = d;
        }
    }
};

// The fighters the walk over all of them can end on, in its order: those
// nearer than a gap wider than the comparison's tolerance; none when the
// candidates near the nearest leave no such gap.
std::vector<Value> CloseAttackers(const Value& tx, const Value& ty, const Value& side) {
    const Value nearest = kit::nearest_unlike(tx, ty, obj::obj_cpuPlayer, team, side);
    if (nearest == ai::kNoone) return {};
    const double tolerance = 2 * bi::math_get_epsilon().real() + 1e-9;
    const double dmin = bi::point_distance(of(nearest)[x], of(nearest)[y], tx, ty).real();
    const double radius = dmin + 1 + 4 * tolerance;
    // Every fighter nearer than this is among those found.
    const double sure = radius - 1e-6 * (1 + radius);
    std::vector<std::pair<Value, double>> found;
    for (const Value& f : kit::with_within_unlike(obj::obj_cpuPlayer, tx, ty, radius, team, side)) {
        if (!truthy(bi::instance_exists(f)) || of(f)[team] == side) continue;
        const double d = bi::point_distance(of(f)[x], of(f)[y], tx, ty).real();
        if (d <= sure) found.emplace_back(f, d);
    }
    std::vector<double> distances;
    for (const auto& [f, d] : found) distances.push_back(d);
    std::sort(distances.begin(), distances.end());
    // The first gap: every fighter before it is nearer than every one after
    // it by more than the tolerance, so one after it never wins.
    for (size_t k = 0; k < distances.size(); ++k) {
        const double next = k + 1 < distances.size() ? distances[k + 1] : sure;
        if (next - distances[k] <= tolerance) continue;
        std::vector<Value> close;
        for (const auto& [f, d] : found)
            if (d <= distances[k]) close.push_back(f);
        return close;
    }
    return {};
}

}  // namespace

Value NearestAttacker(const Value& t) {
    const Value tx = of(t)[x], ty = of(t)[y], side = of(t)[team];
    Attacker a;
    const std::vector<Value> close = CloseAttackers(tx, ty, side);
    if (close.empty()) {
        for ([[maybe_unused]] CInstance* i : with(obj::obj_cpuPlayer)) a.offer(tx, ty, side);
        return a.best;
    }
    for (const Value& f : close)
        for ([[maybe_unused]] CInstance* i : with(f)) a.offer(tx, ty, side);
    return a.best;
}

}  // namespace ai

namespace {

// Nested AI runs of the current step, raised by switches.
int nestedRuns = 0;

struct NestedRun {
    NestedRun() { ++nestedRuns; }
    ~NestedRun() { --nestedRuns; }
    NestedRun(const NestedRun&) = delete;
    NestedRun& operator=(const NestedRun&) = delete;
};

// Sets the new state and runs the AI event again with it; the caller ends
// its run right after. A chain of switches that would not settle stops here.
void SwitchTo(kit::OwnVar next) {
    self[aiState] = self[next];
    if (nestedRuns >= ai::kMostNestedRuns) {
        bi::show_debug_message("ai_state_machine: state switches stopped after " +
                               bi::string(ai::kMostNestedRuns) + " nested runs");
        return;
    }
    NestedRun run;
    bi::event_user(1);
}

bool TargetAttacking(const Value& t) {
    const Value s = of(t)[state];
    return s > 100 && s < 200;
}

void AiChase(const Value& distance, const Value& tx, const Value& ty) {
    if (self[aiTimer] > 0) {
        self[aiTimer] -= 1;
    } else if (distance <= self[combatRange] * 0.5) {
        sdm("aiState switch Chase->Combat");
        SwitchTo(Combat);
        return;
    }
    bool jump = self[y] > ty + 16;
    if (!jump && self[x] > tx + 16) jump = truthy(bi::place_meeting(self[x] - 16, self[y], obj::oParSolid));
    if (!jump && self[x] < tx - 16) jump = truthy(bi::place_meeting(self[x] + 16, self[y], obj::oParSolid));
    if (jump) {
        self[kUpHold] = 1;
        self[kJumpPressBuffer] = 1;
    }
    if (self[attackStyle] == self[asMarksman]) return;
    if (self[x] < tx - 16) {
        self[kRightHold] = 1;
        self[kRightPressBuffer] = 1;
    } else if (self[x] > tx + 16) {
        self[kLeftHold] = 1;
        self[kLeftPressBuffer] = 1;
    } else if (self[y] < ty - 16) {
        self[kDownHold] = 1;
    }
}

void AiCombat(const Value& distance, const Value& tx) {
    if (truthy(self[attacking])) return;
    self[kWalkHold] = 1;
    // Back away to the fighting distance.
    if (self[attackStyle] != self[asMarksman] && distance < self[combatRange]) {
        if (self[x] > tx) self[kRightHold] = 1;
        if (self[x] < tx) self[kLeftHold] = 1;
    }
    // Face the target.
    if (self[x] < tx && self[facing] <= 0.5) self[kRightHold] = 1;
    if (self[x] > tx && chain_true(self[facing])) self[kLeftHold] = 1;
    if (self[aiTimer] > 0) {
        if (!truthy(global[enemyAttacking])) self[aiTimer] -= 1;
        return;
    }
    const Value t = self[target];
    if (distance > self[combatRange]) {
        sdm("aiState switch Combat->Chase");
        SwitchTo(Chase);
        return;
    }
    if (TargetAttacking(t) && distance <= 64) {
        SwitchTo(Defend);
        return;
    }
    if (players::Of(of(t)[hurtBox], active) == 1 || players::Of(of(t)[shieldBox], active) == 1) {
        SwitchTo(Attack);
        return;
    }
    self[aiTimer] = self[attackStyle] == self[asFast] ? bi::floor(bi::random_range(20, 60)) : Value(3);
}

bool QuickStyle() { return self[attackStyle] == self[asFast] || self[attackStyle] == self[asMarksman]; }

void AiAttack(const Value& distance, const Value& ty) {
    if (self[attackStyle] == self[asMarksman]) self[kSpecialPressBuffer] = 1;
    const Value t = self[target];
    if (!truthy(bi::instance_exists(t))) return;
    const bool nearest = ai::NearestAttacker(t) == self[id];
    if (!(self[attackStyle] == self[asMarksman] || nearest)) return;
    if (!truthy(global[enemyAttacking]) && !truthy(self[attacking]) && bi::abs(self[y] - ty) <= 32 &&
        distance <= self[combatRange]) {
        self[aiTimer] = QuickStyle() ? Value(6) : 20 + bi::floor(bi::random_range(60, 120));
        global[enemyAttacking] = 1;
        scr_ai_attack_machine();
    } else if (QuickStyle()) {
        self[aiTimer] = 6;
    } else {
        self[aiTimer] = 20 + bi::floor(bi::random_range(60, 120));
        SwitchTo(Combat);
    }
}

void AiDefend(const Value& distance) {
    if (TargetAttacking(self[target]) && distance <= 64) {
        self[kDefendHold] = 1;
        return;
    }
    self[aiTimer] = bi::floor(bi::random_range(20, 60));
    SwitchTo(Combat);
}

}  // namespace

ZDL_SCRIPT(ai_state_machine) {
    cpu_get_keys();
    const Value t = self[target];
    if (t == ai::kNoone) {
        sdm("no target");
        return 0;
    }
    const Value tx = of(t)[x], ty = of(t)[y];
    const Value distance = bi::point_distance(self[x], self[y], tx, ty);
    const Value s = self[aiState];
    if (s == self[Seek])
        SwitchTo(Chase);
    else if (s == self[Chase])
        AiChase(distance, tx, ty);
    else if (s == self[Combat])
        AiCombat(distance, tx);
    else if (s == self[Attack])
        AiAttack(distance, ty);
    else if (s == self[Defend])
        AiDefend(distance);
    // Evade and unknown states write nothing.
    return 0;
}

ZDL_SCRIPT(scr_aiWarning) { return 0; }

}  // namespace game
