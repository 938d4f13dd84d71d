// The four throws of a caught fighter, and throwing and using a carried item.
#include "game/kit/constants.h"
#include "game/scripts/states/hit/hit_states.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"

namespace game {

namespace {

// The order must match kSprites in throw_step, which is indexed by the enumerator's value.
enum class Throw { Up, Front, Back, Down };

// The victim's damage as the vertical throws read it: a victim without a
// damage count (a thrown item) adds nothing.
Value victim_damage(const Value& victim) {
    const Value d = hit::get(victim, dmg);
    return d.is_number() ? d : Value(0);
}

// One step of a throw: the victim pinned facing the thrower until the
// release frame, then launched; the thrower returns to Idle at the end.
void throw_step(Throw kind) {
    static const char* const kSprites[] = {"_UpThrow_", "_FrontThrow_", "_BackThrow_", "_DownThrow_"};
    const int k = static_cast<int>(kind);
    self[noDI] = 1;
    self[cancel] = 0;
    self[image_speed] = 1;
    self[sprite] = kSprites[k];
    self[vx] = 0;

    // After the release carrying is kNoone, so the remaining steps skip this block and just play
    // the animation out.
    if (hit::exists(self[carrying])) {
        const Value v = self[carrying];
        bi::show_debug_message(Value("carrying: ") + hit::object_name_of(v));
        hit::put(v, vx, 0);
        hit::put(v, vy, 0);
        // Pinned again on each step, one mw in front of the thrower: x + mw when facing is 1, x -
        // mw when it is -1.
        hit::put(v, x, self[x] + self[mw] * self[facing]);
        hit::put(v, y, self[y]);
        hit::put(v, facing, -self[facing]);
        const Value releaseFrame = kind == Throw::Front ? 6 : 10;
        // The test is for equality, so the frame must land exactly on 6 or 10; this relies on the
        // whole image_speed of 1 set above.
        if (self[image_index] == releaseFrame) {
            const Value f = self[facing];
            // The launch speed grows by 1 for each 100 damage: 50 damage gives 0.5 + 10 = 10.5. A
            // negative count is raised to 0, so 10 is the least.
            const Value vertical = bi::max(0, victim_damage(v) * 0.01) + 10;
            Value releaseVx = 0, releaseVy = 0, releaseFrameIndex = 0;
            // Y grows downward, so the upward throw is negative. A front throw facing right leaves
            // at (7, -3), a speed of about 7.6, which is above the 6 at which Launch gives way to
            // Tumble.
            switch (kind) {
            case Throw::Up: releaseVx = 0; releaseVy = -vertical; releaseFrameIndex = 20; break;
            case Throw::Front: releaseVx = f * 7; releaseVy = -3; releaseFrameIndex = 0; break;
            case Throw::Back: releaseVx = f * -7; releaseVy = -3; releaseFrameIndex = 0; break;
            case Throw::Down: releaseVx = 0; releaseVy = vertical; releaseFrameIndex = 20; break;
            }
            if (kind == Throw::Front) hit::put(v, stunTimer, 15);
            hit::put(v, vx, releaseVx);
            hit::put(v, vy, releaseVy);
            // The state value is read from the thrower and written to the victim, which relies on
            // both types holding the same value for Launch.
            hit::put(v, state, self[Launch]);
            hit::put(v, image_index, releaseFrameIndex);
            // Launch reads this to let the flying body hit on the thrower's behalf, with the
            // thrower's team.
            hit::put(v, thrower, self[id]);
            hit::put(v, holder, hit::get(v, id));
            // Must follow the writes above: the event runs as the victim and finds its new state,
            // frame and speed in place.
            hit::user_event0_of(v);
            // Ends the pinning. If carrying kept the victim, the next step would set its speed
            // back to 0 and pull it to the thrower again.
            self[carrying] = kNoone;
        }
    }
    scr_end_animation();
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_UpThrow) {
    throw_step(Throw::Up);
    return 0;
}

ZDL_SCRIPT(scr_Drassel_FrontThrow) {
    throw_step(Throw::Front);
    return 0;
}

ZDL_SCRIPT(scr_Drassel_BackThrow) {
    throw_step(Throw::Back);
    return 0;
}

ZDL_SCRIPT(scr_Drassel_DownThrow) {
    throw_step(Throw::Down);
    return 0;
}

// Throws the carried item the held way, or drops it, in the state's first
// step, and turns the fighter back into the basic type.
ZDL_SCRIPT(scr_Drassel_ThrowItem) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[image_speed] = 1;
    // Clearing carrying below also keeps this to a single run, even if frame 0 lasts for several
    // steps.
    if (self[image_index] == Value(0) && hit::exists(self[carrying])) {
        const Value t = self[carrying];
        hit::put(t, x, self[x]);
        hit::put(t, y, self[y] - self[mh]);
        const Value speed = hit::get(t, throwSpeed), angle = hit::get(t, throwAngle);
        // A facing of -1 counts as false here, as in GML, where a number must be above 0.5 to be
        // true.
        const bool facingRight = truthy(self[facing]);
        // The first held direction in the order up, down, left, right wins, so up with left throws
        // straight up. The vertical throws write just vy and leave the item's vx as it was.
        if (truthy(self[kUpHold])) {
            hit::put(t, vy, -speed);
            self[sprite] = "_UpThrow_";
        } else if (truthy(self[kDownHold])) {
            hit::put(t, vy, speed);
            self[sprite] = "_DownThrow_";
        } else if (truthy(self[kLeftHold])) {
            // throwAngle is measured for a throw to the right, so a left throw negates the
            // horizontal part alone. With speed 10 and angle 30 the item leaves at about (-8.7,
            // -5), against (8.7, -5) to the right.
            hit::put(t, vx, -bi::lengthdir_x(speed, angle));
            hit::put(t, vy, bi::lengthdir_y(speed, angle));
            self[sprite] = facingRight ? "_BackThrow_" : "_FrontThrow_";
        } else if (truthy(self[kRightHold])) {
            hit::put(t, vx, bi::lengthdir_x(speed, angle));
            hit::put(t, vy, bi::lengthdir_y(speed, angle));
            self[sprite] = facingRight ? "_FrontThrow_" : "_BackThrow_";
        } else {
            // With no direction held the item hops back and up a little: (-1, -2) for a fighter
            // facing right.
            hit::put(t, vx, -self[facing]);
            hit::put(t, vy, -2);
            self[sprite] = "_DropItem_";
        }
        hit::put(t, holder, t);
        self[carrying] = kNoone;
        self[character] = "Drassel";
    }
    scr_end_animation();
    return 0;
}

namespace {

// The index of the script with that name, or -1 when the name names none.
Value item_script(const Value& name) {
    // An unknown name gives -1, which is turned away before script_exists is asked.
    const Value index = bi::asset_get_index(name);
    if (index.is_number() && index.real() >= 0 && truthy(bi::script_exists(index))) return index;
    return -1;
}

// Relies on item_script returning a number in each case, with -1 as the one negative result.
bool found(const Value& index) { return index.real() >= 0; }

void run_item_script(const Value& index) { kit::script_execute_index(index, kit::Args{}); }

}  // namespace

// Uses the carried item: the move named after the item's word and the held
// direction, else the fighter's own attack, else a throw.
ZDL_SCRIPT(scr_Drassel_UseItem) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[image_speed] = 0.5;
    self[sprite] = "UpAttack";
    bi::show_debug_message("UseItem");

    const Value item = self[carrying];
    const Value word = hit::exists(item) && hit::get(item, name).is_string() ? hit::get(item, name) : Value("");

    // For the word "Rifle" this looks up scr_Drassel_Rifle. When it exists it takes over whatever
    // direction is held; otherwise the direction goes in front of the word, as in
    // scr_Drassel_UpRifle.
    const Value own = item_script(Value("scr_Drassel_") + word);
    if (found(own)) {
        run_item_script(own);
        return 0;
    }
    // Up and down never throw: they run the item's script or change to the fighter's own attack,
    // and return with carrying untouched here.
    if (truthy(self[kUpHold])) {
        const Value s = item_script(Value("scr_Drassel_Up") + word);
        if (found(s)) run_item_script(s);
        else hit::change_state(self[UpAttack]);
        return 0;
    }
    if (truthy(self[kDownHold])) {
        const Value s = item_script(Value("scr_Drassel_Down") + word);
        if (found(s)) run_item_script(s);
        else hit::change_state(self[DownAttack]);
        return 0;
    }
    CInstance* const t = hit::instance_of(item);
    if (truthy(self[kLeftHold]) || truthy(self[kRightHold])) {
        // The lookup decides three ways: without a Side script the fighter makes its SideAttack, a
        // Rifle runs the script, and another item that has one is thrown by the code below.
        const Value s = item_script(Value("scr_Drassel_Side") + word);
        if (!found(s)) {
            hit::change_state(self[SideAttack]);
            return 0;
        }
        if (word == Value("Rifle")) {
            run_item_script(s);
            return 0;
        }
        // Thrown sideways: the fighter turns towards the throw.
        hit::put(item, x, self[x]);
        hit::put(item, y, self[y] - self[mh]);
        // Left is tested first, so it wins when both sides are held.
        if (truthy(self[kLeftHold])) {
            self[facing] = -1;
            if (t != nullptr) {
                hit::put(item, vx, -bi::lengthdir_x(hit::get(item, throwSpeed), hit::get(item, throwAngle)));
                hit::put(item, vy, bi::lengthdir_y(hit::get(item, throwSpeed), hit::get(item, throwAngle)));
            }
        } else if (truthy(self[kRightHold])) {
            self[facing] = 1;
            if (t != nullptr) {
                hit::put(item, vx, bi::lengthdir_x(hit::get(item, throwSpeed), hit::get(item, throwAngle)));
                hit::put(item, vy, bi::lengthdir_y(hit::get(item, throwSpeed), hit::get(item, throwAngle)));
            }
        }
    } else {
        const Value s = item_script(Value("scr_Drassel_Neutral") + word);
        if (found(s) && word == Value("Rifle")) {
            run_item_script(s);
            return 0;
        }
        // Thrown forward.
        if (t != nullptr) {
            hit::put(item, x, self[x]);
            hit::put(item, y, self[y] - self[mh]);
            // Multiplying by facing mirrors the throw to the side the fighter looks at, where the
            // side throws above choose the sign from the held key.
            hit::put(item, vx, self[facing] * bi::lengthdir_x(hit::get(item, throwSpeed), hit::get(item, throwAngle)));
            hit::put(item, vy, bi::lengthdir_y(hit::get(item, throwSpeed), hit::get(item, throwAngle)));
        }
    }
    // Just the throwing paths get here. Those that ran a script or changed state have returned, so
    // the item is not let go for them.
    hit::put(item, holder, item);
    self[carrying] = kNoone;
    scr_end_animation();
    return 0;
}

}  // namespace game
