// The Pistol type's specials: a shot forward, down or up on entry and every
// twelfth step while the special is pressed again, the held direction moving
// the aim; and the side special, a shot on every press while running.
#include "game/scripts/states/basic/guns.h"
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace {

// Finer than Special: a downward special splits by whether the fighter stands, and Side belongs to
// the running shot.
enum class Aim { Neutral, Side, DownGround, DownAir, Up };

// One bullet at 30 pixels a step.
void PistolShot(Aim aim) {
    // Facing mirrors both the muzzle offset and the flight. At x 100 and facing -1, a neutral shot
    // starts at 84 and moves at -30.
    const Value f = self[facing];
    Value sx, sy, svx = 0, svy = 0;
    switch (aim) {
    case Aim::Neutral:
        sx = self[x] + 16 * f;
        sy = self[y] - self[mh] - 10;
        svx = 30 * f;
        break;
    case Aim::Side:
        sx = self[x] + 32 * f;
        sy = self[y] - self[mh] - 5;
        svx = 30 * f;
        break;
    case Aim::DownGround:
        sx = self[x] + 16 * f;
        // The crouched shot flies level like the neutral one, but starts just 15 above the
        // fighter's y.
        sy = self[y] - 15;
        svx = 30 * f;
        break;
    case Aim::DownAir:
        // Replaces the shooter's vertical speed, so a falling fighter is kicked upward by each
        // shot fired down.
        self[vy] = -3;
        sx = self[x].get();
        sy = self[y] - self[mh];
        svy = 30;
        break;
    case Aim::Up:
        sx = self[x] - 4 * f;
        sy = self[y] - 2 * self[mh] - 10;
        svy = -30;
        break;
    }
    const Value bullet = bi::instance_create(sx, sy, obj::obj_proBullet0);
    // Inside the loop self is the bullet and other the shooter, which is why position and speed
    // were worked out in locals beforehand.
    for ([[maybe_unused]] CInstance* b : with(bullet)) {
        self[thrower] = other[id];
        self[team] = of(self[thrower])[team];
        self[vx] = svx;
        self[vy] = svy;
        if (aim == Aim::DownAir) self[facing] = of(self[thrower])[facing];
    }
}

enum class Special { Neutral, Down, Up };

// Leaves the special at a firing frame without a press, or after a click.
void Leave(Special s) {
    switch (s) {
    case Special::Neutral: Goto(Idle); break;
    case Special::Down:
        // A standing fighter stays crouched, starting over at frame 0; an airborne one goes to
        // Idle. The event runs after state, sprite and frame are set.
        if (set(onGround)) {
            self[state] = self[Crouch];
            self[sprite] = "_Crouch1_";
        } else {
            self[state] = self[Idle];
        }
        self[image_index] = 0;
        bi::event_user(0);
        break;
    case Special::Up:
        if (set(onGround)) {
            self[state] = self[Idle];
            self[sprite] = "_LookUp_";
            self[image_index] = 0;
        } else {
            self[state] = self[Air];
            // The airborne exit enters Air at frame 1, while the exits on the ground start at
            // frame 0.
            self[image_index] = 1;
        }
        bi::event_user(0);
        break;
    }
}

// The aim moves with the held direction, keeping the frame; true when the
// state changed.
bool Redirect(Special s) {
    // With up and down both held, Neutral goes to Up, and Up and Down each stay where they are, so
    // the aim settles instead of flipping between states.
    const bool up = set(kUpHold), down = set(kDownHold);
    auto go = [](kit::OwnVar to) {
        GotoKeepFrame(to);
        return true;
    };
    switch (s) {
    case Special::Neutral:
        if (up) return go(UpSpecial);
        if (down) return go(DownSpecial);
        break;
    case Special::Down:
        if (!down && !up) return go(NeutralSpecial);
        if (up && !down) return go(UpSpecial);
        break;
    case Special::Up:
        if (!up && !down) return go(NeutralSpecial);
        if (down && !up) return go(DownSpecial);
        break;
    }
    return false;
}

void AimedSpecial(Special s) {
    self[image_speed] = 1;
    // Whole frames are needed for the firing test below: 12.4 becomes 12, which divides by 12
    // evenly.
    self[image_index] = bi::floor(self[image_index]);
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[attacking] = 1;
    // Must precede the check below, since instance_exists does not find a deactivated instance.
    if (s == Special::Neutral) bi::instance_activate_object(obj::obj_itemPistol);
    // Without a pistol in hand the special has nothing to fire: it says so
    // once in the log and lets the fighter stand.
    if (!truthy(bi::instance_exists(self[carrying]))) {
        if (s == Special::Neutral) self[carrying] = noone;
        bi::show_debug_message("neutral attack not carrying");
        Goto(Idle);
        return;
    }
    const bool ground = set(onGround);
    if (ground) {
        self[noDI] = 1;
        self[ignoreLedges] = 0;
    }
    switch (s) {
    case Special::Neutral: self[sprite] = ground ? "_NeutralSpecial_" : "_NeutralAirSpecial_"; break;
    case Special::Down:
        // On the ground the hurtbox and the collision mask take their crouching shapes along with
        // the sprite; in the air both are left alone.
        if (ground) {
            self[sprite] = "_DownSpecial_";
            of(self[hurtBox])[sprite] = "_HurtboxCrouch_";
            self[mask_index] = spr::sDrassel_MaskCrouch_;
        } else {
            self[sprite] = "_DownAirSpecial_";
        }
        break;
    case Special::Up: self[sprite] = ground ? "_UpSpecial_" : "_UpAirSpecial_"; break;
    }
    // Comes before the firing test: once the state has changed, s no longer names the current
    // special, so nothing is fired or left in this step.
    if (Redirect(s)) return;

    // Frames 0, 12, 24 and so on go further; at frame 13 the special just keeps playing.
    if (!(Frame(0) || mod(self[image_index], 12) == Value(0))) return;
    // The state comparison lets the shot on entry through without a buffered press. Clearing the
    // buffer makes each press pay for one shot at most.
    if (set(kSpecialPressBuffer) || self[statePrev] != self[state]) {
        self[kSpecialPressBuffer] = 0;
        if (guns::Ammo() > Value(0)) {
            guns::SpendAmmo(1);
            switch (s) {
            case Special::Neutral: PistolShot(Aim::Neutral); break;
            case Special::Down: PistolShot(ground ? Aim::DownGround : Aim::DownAir); break;
            case Special::Up: PistolShot(Aim::Up); break;
            }
            // Skips Leave, so the special lasts at least until the next firing frame, where a new
            // press is needed to go on.
            return;
        }
        scr_fx_no_ammo();
    }
    Leave(s);
}

}  // namespace

ZDL_SCRIPT(scr_Pistol_NeutralSpecial) {
    AimedSpecial(Special::Neutral);
    return 0;
}

ZDL_SCRIPT(scr_Pistol_DownSpecial) {
    AimedSpecial(Special::Down);
    return 0;
}

ZDL_SCRIPT(scr_Pistol_UpSpecial) {
    AimedSpecial(Special::Up);
    return 0;
}

// Shooting on the move: a shot on every fresh press while running; without a
// press the fighter runs, walks or stands on.
ZDL_SCRIPT(scr_Pistol_SideSpecial) {
    self[image_index] = bi::round(self[image_index]);
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[attacking] = 1;
    self[altLand] = 1;
    if (!truthy(bi::instance_exists(self[carrying]))) {
        bi::show_debug_message("side attack not carrying");
        return 0;
    }
    // Dust comes at each sixth frame of the running half: 36, 42, 48 and on.
    if (mod(self[image_index], 6) == Value(0) && self[image_index] >= Value(36)) scr_dust0();
    guns::TurnToPressedSide(kSpecialPressBuffer);
    // Tested before the shot, so a press made together with defend fires nothing and spends no
    // ammunition.
    if (set(kDefendHold)) {
        if (guns::SideHeld())
            Goto(set(onGround) ? Roll : Slide);
        else
            Goto(Defend);
        return 0;
    }
    // Reads the press itself, not the buffer the aimed specials use. An empty pistol skips the
    // shot but the movement below still happens.
    if (set(kSpecialPress)) {
        if (guns::Ammo() > Value(0)) {
            guns::SpendAmmo(1);
            PistolShot(Aim::Side);
        }
        if (set(onGround)) {
            self[noDI] = 1;
            if (!set(kWalkHold)) {
                // Frames from 36 on are the running half. Adding 36 keeps the place in the stride:
                // frame 10 becomes 46.
                if (self[image_index] <= Value(35)) self[image_index] += 36;
                const bool right = truthy(self[facing]);
                if (set(kLeftHold)) {
                    self[vx] = -self[vxMaxRun];
                    // Moving against the facing plays the animation backward, so a fighter facing
                    // right backs off to the left while still aiming right.
                    self[image_speed] = right ? -1 : 1;
                }
                // Tested after left, so right decides the speed when both are held.
                if (set(kRightHold)) {
                    self[vx] = self[vxMaxRun];
                    self[image_speed] = right ? 1 : -1;
                }
            }
        } else {
            self[sprite] = "_NeutralAirSpecial_";
        }
        return 0;
    }
    if (set(onGround) && guns::SideHeld()) {
        // Undoes the shift of 36 before the frame is handed to Walk or Run: 46 goes back to 10.
        if (self[image_index] >= Value(36)) self[image_index] -= 36;
        GotoKeepFrame(set(kWalkHold) ? Walk : Run);
        return 0;
    }
    Goto(set(onGround) ? Air : Idle);
    return 0;
}

}  // namespace game
