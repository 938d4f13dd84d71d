// What an active hit box does to the bodies it overlaps: damage, launch,
// stun, trip and hit pause for fighters with their hit feedback; hit points
// and a shake for anything else that carries a hurt box.
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/feedback/feedback.h"
#include "game/kit/kit.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

using combat::descends;

namespace {

// The hit's sound, blood and spark on a fighter, run on the hit box.
void fighter_hit_feedback(const Value& body, const Value& d, const Value& boost) {
    auto targetOf = kit::of(body);
    targetOf[shake] = 1;
    targetOf[shakeTimer] = d;
    scr_sound_random(self[hitSound].get());
    const Value sparkY = combat::spark_height(self[y].get(), body);
    const Value sparkX = kit::of(targetOf[hurtBox].get())[x].get();
    if (boost == 1) bi::instance_create(sparkX, sparkY, obj::obj_rageHit);
    // The speeds are the ones this hit has just set, since fighter_hit pushes or launches before
    // it calls this. A vx of 40 with a vy of -30 sums to 70 and plays the sound.
    if (bi::abs(targetOf[vx].get()) + bi::abs(targetOf[vy].get()) >= 64) scr_sound(snd::snd_homerun0);

    // With d at 10, r is a whole number from 0 to 5, which gives 20 to 25 blood particles.
    const Value r = bi::irandom(d / 2);
    const Value n = bi::ceil(d * 2 + r);
    for (Value k = 0; k < n; k += 1) {
        const Value s = bi::random_range(0.2, 1);
        const Value last = 10 + bi::irandom(20);
        // Most of the range follows the body's motion and a little goes against it: a vx of 12
        // gives speeds from -4 to 18.
        const Value hs = bi::random_range(targetOf[vx].get() / -3, targetOf[vx].get() * 1.5);
        const Value vs = bi::random_range(targetOf[vy].get() / -3, targetOf[vy].get() * 1.5);
        effect_create(sparkX, sparkY, spr::spr_bloodParticle, s, s, 1, last, 1, hs, vs);
    }

    const Value word = self[hitType];
    // The sprite is looked up by a name built from hitType. A name that matches no asset gives -1,
    // for which scr_fxHit keeps the spark object's own sprite.
    const Value name = Value("spr_") + (word.is_string() ? word : Value("")) + "Hit";
    // The spark grows with damage up to full size: 10 gives 0.3, and 45 or more gives 1.
    const Value scale = bi::min(1, 0.1 + 0.02 * d);
    scr_fxHit(sparkX, sparkY, scale, scale, self[launchAngle] * self[facing], bi::asset_get_index(name));
}

// The launch of a fighter hit: along launchAngle (or at the target for an
// omnidirectional box), scaled by the damage the target had taken.
void launch(const Value& body, const Value& l) {
    auto targetOf = kit::of(body);
    if (truthy(self[omniLaunch]))
        self[launchAngle] = bi::point_direction(self[x].get(), self[y].get(), targetOf[x].get(), targetOf[y].get());
    // Launch power grows with the damage taken before this hit, as fighter_hit adds d only
    // afterwards. With l 10, dmg 50 and launchResist 100 this is 10 * 1.5 * 0.5 / 1 = 7.5. The
    // lower bounds keep a little power at zero damage and keep the divisor above zero.
    const Value p = l * 1.5 * bi::max(targetOf[dmg] * 0.01, 0.01) / (bi::max(targetOf[launchResist].get(), 1) * 0.01);
    sdm(Value("//////target.dmg: ") + bi::string(targetOf[dmg].get()));
    sdm(Value("///launchResist: ") + bi::string(targetOf[launchResist].get()));
    sdm(Value("////launchPower: ") + bi::string(l));
    sdm(Value("launchPowerBase: ") + bi::string(self[launchPowerBase].get()));
    // Facing multiplies both length and angle. Cosine ignores the angle's sign, so only the
    // horizontal speed is mirrored, and the vertical one below uses the plain angle. With p 7.5,
    // launchPowerBase 4.5, angle 60 and facing -1, vx is -6 and vy about -10.4, which is upwards.
    const Value length = p * self[facing] + self[launchPowerBase] * self[facing];
    const Value direction = self[launchAngle] * self[facing];
    sdm(Value("//launch result: ") + bi::string(bi::lengthdir_x(length, direction)));
    targetOf[vx] = bi::lengthdir_x(length, direction);
    targetOf[vy] = bi::lengthdir_y(p + self[launchPowerBase], self[launchAngle].get());
    sdm(Value("launch vx") + bi::string(targetOf[vx].get()));
    // The sign of h tells which way the box's facing and angle point. The body is turned to face
    // against it, and an h of 0 leaves its facing alone.
    const Value h = bi::lengthdir_x(self[facing].get(), direction);
    if (h > 0)
        targetOf[facing] = -1;
    else if (h < 0)
        targetOf[facing] = 1;
}

// Applies one hit to a fighter, on the hit box. The order matters: the push or launch comes before
// the damage is added, because launch reads the old total, and the feedback comes after both,
// because it reads the new speeds.
void fighter_hit(const Value& hurt, const Value& body, const Value& d, const Value& l, const Value& boost) {
    const Value holderId = self[holder];
    auto holderOf = kit::of(holderId);
    auto targetOf = kit::of(body);
    const Value step = bi::abs(l) + bi::abs(self[launchPowerBase].get());

    const bool pullCounts = kit::chain_true(self[pull]);
    const bool pushXCounts = kit::chain_true(self[pushX]);
    const bool pushYCounts = kit::chain_true(self[pushY]);
    // A pull or push replaces the launch altogether. Pull works on both axes, pushX and pushY on
    // one each, drawing the body's speed towards the holder's with the summed launch powers as the
    // step.
    if (pullCounts || pushXCounts || pushYCounts) {
        if (pushXCounts || pullCounts) targetOf[vx] = Approach(targetOf[vx].get(), holderOf[vx].get(), step);
        if (pushYCounts || pullCounts) targetOf[vy] = Approach(targetOf[vy].get(), holderOf[vy].get(), step);
        if (truthy(self[stunPower])) targetOf[facing] = -self[facing];
    } else if (step != 0) {
        launch(body, l);
    }

    targetOf[dmg] += d;
    if (descends(holderId, obj::obj_parentPlayer) && global[gameMode] == 0)
        for (CInstance* h : with(holderId)) {
            (void)h;
            scr_ppUp(d);
        }
    if (truthy(self[stunPower])) {
        targetOf[state] = targetOf[Stun].get();
        targetOf[image_index] = 0;
        // A stunPower below 1 does not shorten the stun: damage 8 gives 8 with 0.5 and 16 with 2.
        targetOf[stunTimer] = d * bi::max(1, self[stunPower].get());
        for (CInstance* t : with(body)) {
            (void)t;
            bi::event_user(0);
        }
    }
    // Damage 10 gives floor(6.33) = 6. The caller gives the holder the same pause once this
    // returns.
    targetOf[hitlag] = bi::floor(3 + d / 3);
    targetOf[thrower] = holderId;
    // This comes after the stun, so a box that does both leaves the body in Tumble, with the stun
    // timer still set.
    if (truthy(self[trip])) {
        targetOf[state] = targetOf[Tumble].get();
        targetOf[tumbleTimer] = 60;
        targetOf[image_index] = 0;
    }
    holderOf[hitConnected] = 1;
    holderOf[hitTarget] = body;
    holderOf[comboHit] = 1;
    // Both of the body's boxes are listed, so the same swing cannot meet this fighter's shield
    // later on. A shield contact does the same the other way round.
    combat::append_to(self[hitList], hurt);
    combat::append_to(self[hitList], targetOf[shieldBox].get());
    targetOf[attacker] = self[thrower].get();
    fighter_hit_feedback(body, d, boost);
    // The body's event runs with damage, pause, state and attacker all in place. A stunning hit
    // has already run it once, right after setting the timer.
    for (CInstance* t : with(body)) {
        (void)t;
        bi::event_user(0);
    }
}

}  // namespace

// On a hit box: every hurt box it overlaps, each once.
ZDL_SCRIPT(scr_hitHurtbox) {
    const Value holderId = self[holder];
    auto holderOf = kit::of(holderId);
    if (!truthy(bi::instance_exists(holderOf[thrower].get()))) holderOf[thrower] = holderId;
    Value owner = holderOf[thrower];
    // A function rather than a stored accessor, because owner is assigned again for each hurt box
    // in the scan.
    auto ownerOf = [&] { return kit::of(owner); };

    const bool ownerIsFighter = descends(owner, obj::obj_parentPlayer);
    Value boost = 0, d, l;
    // With damage 5, launchPower 6 and a multiplier of 1.5, a boosted hit has d 30 and l 18, an
    // ordinary one 7.5 and 9. Both are worked out once, before the scan, and hold for every body
    // it finds.
    if (ownerIsFighter && truthy(ownerOf()[dmgBoost])) {
        boost = 1;
        d = self[damage] * 4 * ownerOf()[dmgMultiplier].get();
        l = self[launchPower] * 2 * ownerOf()[dmgMultiplier].get();
    } else if (ownerIsFighter) {
        d = self[damage] * ownerOf()[dmgMultiplier].get();
        l = self[launchPower] * ownerOf()[dmgMultiplier].get();
    } else {
        d = self[damage];
        l = self[launchPower];
    }

    combat::HitListIndex listed;
    combat::each_overlap(obj::obj_hurtBox, [&](const Value& hurt) {
        // Hits run other objects' events, so the thrower is checked again for each box before its
        // team is read.
        if (!truthy(bi::instance_exists(holderOf[thrower].get()))) holderOf[thrower] = holderId;
        owner = holderOf[thrower];

        auto hurtOf = kit::of(hurt);
        const Value body = hurtOf[holder];
        // The list is asked first, then existence, before any field of the hurt box decides. The
        // body must also be neither the box's thrower nor the owner, and must be on another team
        // than the owner.
        const bool eligible = !listed.has(hurt) && truthy(bi::instance_exists(hurt)) &&
                              truthy(hurtOf[active]) && body != self[thrower].get() && body != owner &&
                              kit::of(body)[team].get() != ownerOf()[team].get();
        if (eligible) {
            self[target] = body;
            const Value family = kit::of(body)[object_index];
            bool tail = true;
            if (truthy(bi::object_is_ancestor(family, obj::obj_parentPlayer))) {
                fighter_hit(hurt, body, d, l, boost);
            } else if (ownerIsFighter && !truthy(ownerOf()[canGetPowerups]) &&
                       truthy(bi::object_is_ancestor(family, obj::obj_target))) {
                // A fighter that may not collect power-ups passes through them.
                combat::append_to(self[hitList], hurt);
                // The pass-through is listed, so it isn't weighed again, but it causes no pause,
                // screen shake or frame step.
                tail = false;
            } else {
                auto targetOf = kit::of(body);
                targetOf[hp] -= d;
                combat::append_to(self[hitList], hurt);
                targetOf[shake] = 1;
                // The sign makes the timer d, 0 or -d: damage 8 shakes for 8 when stun and launch
                // are both positive, and for 0 when either is zero.
                targetOf[shakeTimer] = d * bi::sign(self[stunPower] * (l + self[launchPowerBase]));
                scr_sound_random(snd::snd_hitmarkerHit0);
                // object_is_ancestor does not count an object as its own ancestor, hence the
                // separate equality test. The attacker is set before event 1 runs, so the event
                // can read it, and here it is the hit box itself rather than the owner.
                if (family == obj::obj_blockDestroy || truthy(bi::object_is_ancestor(family, obj::obj_blockDestroy))) {
                    targetOf[attacker] = self[id].get();
                    for (CInstance* t : with(body)) {
                        (void)t;
                        bi::event_user(1);
                    }
                } else {
                    targetOf[attacker] = owner;
                }
            }
            if (tail) {
                self[hurtCollide] = 1;
                // Damage 10 adds floor(2.5) = 2. The shake and the holder's frame step add up over
                // several bodies hit in one scan, while the pause is simply set again.
                global[screenShake] += bi::floor(d * 0.25 * bi::sign(l) * bi::sign(self[stunPower].get()));
                holderOf[hitlag] = bi::floor(3 + d / 3);
                holderOf[image_index] += 1;
            }
        }
    });
    return 0;
}

}  // namespace game
