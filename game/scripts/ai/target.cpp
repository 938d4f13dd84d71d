// The default AI's target: the nearest opponent, whether it is seen, and how
// long a target out of sight is kept.
#include "game/scripts/ai/ai.h"

#include "game/resources.h"
#include "game/scripts/combat/combat.h"

namespace game::ai {

namespace {

constexpr int kSight = 256;
constexpr int kTargetKept = 300;
constexpr int kSurprise = 30;

Value DistanceTo(const Value& c) { return bi::point_distance(self[x], self[y], of(c)[x], of(c)[y]); }

}  // namespace

Value NearestOpponent() {
    // The nearest fighter of another team; team-mates (the fighter itself
    // first) are passed by. Every fighter is active afterwards.
    const Value c = kit::nearest_unlike(self[x], self[y], obj::obj_parentPlayer, team, self[team]);
    bi::instance_activate_object(obj::obj_parentPlayer);
    return c;
}

bool Sees(const Value& c) {
    if (c == kNoone) return false;
    const Value cx = of(c)[x];
    bool front = (self[facing] > 0 && cx >= self[x]) || (self[facing] < 0 && cx <= self[x]);
    if (!front) front = truthy(bi::place_meeting(self[x], self[y], c));
    if (!front) return false;
    if (DistanceTo(c) > kSight) return false;
    return bi::collision_line(self[x], self[y] - self[mh], cx, of(c)[y] - of(c)[mh], obj::oParSolid, 0, 0) == kNoone;
}

void SettleTarget() {
    if (!truthy(bi::instance_exists(self[target]))) self[target] = kNoone;
    const Value c = NearestOpponent();
    if (Sees(c)) {
        if (self[target] == kNoone) {
            scr_fxSprite(spr::spr_aiSurprised, self[x], self[y], self[facing], 1, 0, 1, 0.5);
            self[aiWarning] = kSurprise;
            self[state] = self[Stun];
        }
        self[targetTimer] = kTargetKept;
        self[target] = c;
    } else if (self[target] != kNoone && DistanceTo(self[target]) > kSight) {
        if (self[targetTimer] > 0)
            self[targetTimer] -= 1;
        else
            self[target] = kNoone;
    }
}

}  // namespace game::ai
