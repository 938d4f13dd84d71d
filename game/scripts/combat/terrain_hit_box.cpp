// The terrain hit box: damaging terrain that follows its block, pushes off
// the shields and hits the bodies it overlaps in every End Step.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game::combat {

namespace {

// The most damage a damaging block's variant does.
constexpr double kSparksMost = 200;

// Launch direction of an omnidirectional box: away from the side the found
// box touches.
void choose_side(const Value& found) {
    // Reads launchAngle's side from the bounding boxes, vertical sides first, so a found box lying
    // both above and to the right counts as above. Boxes that overlap on both axes pass all four
    // tests and get the final 90.
    auto f = kit::of(found);
    // y grows downward while angles turn counter-clockwise: a found box wholly above this one is
    // sent up at 90, one wholly below at 270.
    if (self[bbox_top] >= f[bbox_bottom])
        self[launchAngle] = 90;
    else if (self[bbox_bottom] <= f[bbox_top])
        self[launchAngle] = 270;
    else if (self[bbox_left] >= f[bbox_right])
        self[launchAngle] = 180;
    else if (self[bbox_right] <= f[bbox_left])
        self[launchAngle] = 0;
    else
        self[launchAngle] = 90;
}

// A fighter thrown to the left faces right, toward the terrain.
void face_terrain(const Value& fighter) {
    // Both bounds are strict, so a straight up (90) or straight down (270) launch gives -1, as a
    // launch to the right does.
    kit::of(fighter)[facing] = (self[launchAngle] > 90 && self[launchAngle] < 270) ? 1 : -1;
}

// Called last by both contact handlers, so the fighter's own event already sees the new velocity,
// state and timers in this same step.
void run_state_machine(const Value& fighter) {
    for (CInstance* f : with(fighter)) {
        (void)f;
        bi::event_user(0);
    }
}

void shield_spark(const Value& fighter, const Value& height) {
    const Value d = self[damage];
    const Value sparkX = kit::of(kit::of(fighter)[hurtBox].get())[x].get();
    // The two strengths grow with damage and stop at 1: damage 3 gives 0.8 and 0.8, the first
    // reaches its cap at damage 5 and the second at damage 4.
    scr_fxSprite(spr::spr_shieldHit, sparkX, height, bi::min(0.5 + 0.1 * d, 1), bi::min(0.2 + 0.2 * d, 1),
                 self[launchAngle].get(), 1);
}

// Pushes the shield's fighter, then either only sparks (perfect) or also wears the shield down.
// Clearing active below is what keeps this shield from being hit again in the next step.
void shield_contact(const Value& shield) {
    auto box = kit::of(shield);
    if (!truthy(box[active])) return;
    const Value fighter = box[holder];
    // A shield whose fighter is gone has no one to push off.
    if (!truthy(bi::instance_exists(fighter))) return;
    auto fighterOf = kit::of(fighter);
    const Value height = spark_height(self[y].get(), fighter);
    // The side must be chosen before the push reads launchAngle. It is written into the box
    // itself, so the angle stays until another contact changes it.
    if (truthy(self[omniLaunch])) choose_side(shield);
    // Against a shield only launchPowerBase counts; launchPower and the fighter's dmg play no
    // part. The push replaces the fighter's velocity instead of adding to it.
    if (self[launchPowerBase] != 0) {
        fighterOf[vx] = bi::lengthdir_x(self[launchPowerBase].get(), self[launchAngle].get());
        fighterOf[vy] = bi::lengthdir_y(self[launchPowerBase].get(), self[launchAngle].get());
        face_terrain(fighter);
    }
    // A perfect shield still takes the push above, but loses no hp, stays active and starts no
    // timers.
    if (truthy(box[perfect])) {
        scr_sound_random(snd::snd_perfectShield);
        shield_spark(fighter, height);
    } else {
        box[hp] -= self[damage].get();
        box[active] = 0;
        box[hitReceived] = 1;
        box[invulnTimer] = 30;
        kit::of(fighterOf[hurtBox].get())[invulnTimer] = 30;
        fighterOf[shake] = 1;
        // The shake lasts as long as the damage is large: with scr_shake, damage 12 takes twelve
        // calls to count down and the next one clears shake.
        fighterOf[shakeTimer] = self[damage].get();
        shield_spark(fighter, height);
        scr_sound_random(snd::snd_KiShieldHit0);
    }
    run_state_machine(fighter);
}

// Applies a full hit to a fighter. The launch is worked out first, from the dmg held before this
// hit, and the new damage is added afterwards.
void body_hit(const Value& hurt, const Value& fighter) {
    auto fighterOf = kit::of(fighter);
    const Value d = self[damage];
    // The magnitudes are summed so that powers of opposite sign, such as 3 and -3, don't cancel
    // and skip the launch.
    if (bi::abs(self[launchPower].get()) + bi::abs(self[launchPowerBase].get()) != 0) {
        // A resistance of 0 (the slider's end) resists as the least one above it.
        const Value p = self[launchPower] / bi::max(fighterOf[launchResist].get(), 1);
        // At least 1, so an undamaged fighter still gets the scaled part of the launch.
        const Value f = bi::max(fighterOf[dmg].get(), 1);
        if (truthy(self[omniLaunch])) choose_side(hurt);
        // With launchPower 3, launchPowerBase 1, launchResist 100 and dmg 50 the speed is 3 / 100
        // * 50 + 1 = 2.5.
        const Value s = p * f + self[launchPowerBase];
        fighterOf[vx] = bi::lengthdir_x(s, self[launchAngle].get());
        fighterOf[vy] = bi::lengthdir_y(s, self[launchAngle].get());
    }
    fighterOf[dmg] += d;
    if (truthy(self[stunPower])) {
        fighterOf[state] = fighterOf[Stun].get();
        fighterOf[image_index] = 0;
        face_terrain(fighter);
    }
    // Set even when stunPower is 0, which gives 30; the default stunPower of 1 gives 31.
    fighterOf[stunTimer] = bi::floor(self[stunPower] + 30);
    // Damage 10 gives floor(3 + 3.33) = 6.
    fighterOf[hitlag] = bi::floor(3 + d / 3);
    // An inactive hurt box is turned away at the top of hurt_contact, so the hit doesn't repeat
    // each step while the boxes overlap.
    kit::of(hurt)[active] = 0;
    kit::of(hurt)[invulnTimer] = 30;
    // Comes after the stun so that Tumble wins when a box has both; the stunTimer set above stays.
    if (truthy(self[trip])) {
        fighterOf[state] = fighterOf[Tumble].get();
        fighterOf[tumbleTimer] = 60;
        fighterOf[image_index] = 0;
        face_terrain(fighter);
    }
    fighterOf[shake] = 1;
    fighterOf[shakeTimer] = d;
    const Value height = spark_height(self[y].get(), fighter);
    const Value sparkX = kit::of(fighterOf[hurtBox].get())[x].get();
    // One spark a point of damage, up to the most a damaging block does.
    const Value sparks = bi::min(d, kSparksMost);
    // A fractional count rounds up: 2.5 makes three sparks, and 0 makes none.
    for (Value k = 0; k < sparks; k += 1) {
        const Value xs = bi::random_range(0.66, 1.33);
        const Value ys = bi::random_range(0.66, 1.33);
        const Value last = 20 + bi::irandom(20);
        effect_create(sparkX, height, spr::spr_bloodParticle, xs, ys, 1, last, 1, fighterOf[vx].get(),
                      fighterOf[vy].get());
    }
    const Value word = self[hitType];
    // The word picks the sprite by name: "punch" looks up "spr_punchHit". A hitType that is not a
    // string is left out, which gives "spr_Hit".
    const Value name = Value("spr_") + (word.is_string() ? word : Value("")) + "Hit";
    // Unlike the shield's spark, these strengths have no cap: damage 10 gives 1.5 and 2.2.
    scr_fxHit(sparkX, height, 0.5 + 0.1 * d, 0.2 + 0.2 * d, self[launchAngle].get(), bi::asset_get_index(name));
    scr_sound_random(self[hitSound].get());
    run_state_machine(fighter);
}

// Turns an overlapped hurt box into a hit only if its holder is a fighter, judged by the name of
// the holder's direct parent object.
void hurt_contact(const Value& hurt) {
    if (!truthy(kit::of(hurt)[active])) return;
    const Value body = kit::of(hurt)[holder];
    // A holder that no longer exists is no fighter.
    if (truthy(bi::instance_exists(body))) {
        const Value parentName = bi::object_get_name(bi::object_get_parent(kit::of(body)[object_index].get()));
        if (parentName == "obj_parentPlayer" || parentName == "obj_hmnPlayer" || parentName == "obj_cpuPlayer")
            body_hit(hurt, body);
    }
    // Added for each active hurt box touched, even when its holder is no fighter or is gone.
    // Damage 10 adds 7, damage 1 adds nothing.
    global[screenShake] += bi::floor(self[damage] * 0.75);
}

}  // namespace

// A new box is inert: active is 0, so the End Step moves it but tests no overlaps until active is
// set.
void terrain_box_create() {
    self[holder] = -1;
    self[active] = 0;
    self[xpos] = 0;
    self[ypos] = 0;
    self[omniLaunch] = 0;
    self[damage] = 0;
    self[stunPower] = 1;
    self[hitSound] = 28;
    self[hitType] = "punch";
    self[launchAngle] = 15;
    self[launchPower] = 3;
    self[launchPowerBase] = 1;
    self[trip] = 0;
    self[team] = -4;
}

void terrain_box_end_step() {
    if (truthy(global[debug]))
        self[visible] = self[active].get();
    else
        self[visible] = 0;
    // The box moves before the overlap tests, so they use the holder's current place. xpos and
    // ypos are offsets from the holder.
    if (truthy(bi::instance_exists(self[holder].get()))) {
        self[x] = self[xpos] + kit::of(self[holder].get())[x];
        self[y] = self[ypos] + kit::of(self[holder].get())[y];
    } else {
        bi::instance_deactivate_object(self[id].get());
    }
    // Checked after the move, so an idle box still follows its holder.
    if (!truthy(self[active])) return;
    // Shields are handled before bodies. Both handlers read damage and launch values from self,
    // which is still this box.
    each_overlap(obj::obj_shieldBox, [](const Value& shield) { shield_contact(shield); });
    each_overlap(obj::obj_hurtBox, [](const Value& hurt) { hurt_contact(hurt); });
}

void terrain_box_draw() {
    // Fog that starts and ends at 0 covers the sprite in one flat colour. It has to be switched
    // off again below, or later drawing would be tinted too.
    bi::d3d_set_fog(1, 255, 0, 0);
    bi::draw_sprite_ext(self[sprite_index].get(), 0, self[x].get(), self[y].get(), self[image_xscale].get(),
                        self[image_yscale].get(), self[image_angle].get(), 16777215, 0.5);
    bi::d3d_set_fog(0, 16777215, 0, 0);
    // Draws the launch direction half a sprite in from the box's position, turned to launchAngle;
    // the second frame marks an omnidirectional box.
    bi::draw_sprite_ext(spr::spr_launchAngle, truthy(self[omniLaunch]) ? 1 : 0, self[x] + self[sprite_width] / 2,
                        self[y] + self[sprite_height] / 2, 1, 1, self[launchAngle].get(), 16777215, 0.5);
}

}  // namespace game::combat
