// The fighter state machine: the chores of every run, then the state's
// script; the knock-out and the spawn are handled here.
#include "game/scripts/fighter/fighter.h"

#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/movement/movement.h"
#include "game/kit/kit.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

bool IsPlayerFighter() {
    return self[object_index] == obj::obj_hmnPlayer || self[object_index] == obj::obj_cpuPlayer;
}

// Throws off the severed head with the fighter's speed and colours.
void SeverHead() {
    const Value head = bi::instance_create(self[x], self[y] - 2 * self[mh], obj::obj_itemHead);
    if (head == kit::noone) return;
    kit::of(head)[thrower] = self[thrower];
    // A thrower that is gone leaves the head on the fighter's own team.
    if (truthy(bi::instance_exists(self[thrower]))) kit::of(head)[team] = kit::of(self[thrower])[team];
    else kit::of(head)[team] = self[team];
    kit::of(head)[vx] = self[vx];
    kit::of(head)[vy] = self[vy];
    kit::of(head)[hitConnected] = 0;
    kit::of(kit::of(head)[hitBox])[team] = kit::of(head)[team];
    const Value colours = self[playerColors];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) kit::of(head)[playerColors](i, j) = colours.at(i, j);
}

// The start of a knock-out: a life, the carried item, the death animation.
void StartKnockOut(bool player) {
    sdm("start death animation");
    self[respawnTimer] = -1;
    if (player) {
        self[stock] -= 1;
        if (global[gameMode] == Value(0)) global[room_speed] = 30;
        global[screenShake] = 10;
    } else {
        const Value by = self[attacker];
        if (truthy(bi::instance_exists(by))) {
            const Value object = kit::of(by)[object_index];
            const bool byFighter = object == obj::obj_parentPlayer ||
                                 truthy(bi::object_is_ancestor(object, obj::obj_parentPlayer));
            if (byFighter && kit::of(by)[hp] < Value(100)) scr_heal(10);
        }
    }
    if (truthy(bi::instance_exists(self[carrying]))) {
        const Value item = self[carrying];
        kit::of(item)[holder] = item;
        kit::of(item)[thrower] = item;
        self[carrying] = fighter::kNoone;
        self[character] = "Drassel";
    }
    scr_sound_random(snd::snd_gore0);

    if (chain_true(self[onGroundPrev]) && self[vy] <= Value(-15)) {
        self[sprite] = "_Death_Decapitate_";
        SeverHead();
        self[vx] = 0;
        self[vy] = 0;
    } else if (chain_true(self[onGroundPrev]) && bi::abs(self[vx]) > Value(20)) {
        self[sprite] = "_Death_Explode_Torso_";
        self[vx] = 0;
        self[vy] = 0;
    } else if (truthy(self[onGroundPrev])) {
        self[sprite] = bi::choose("_KO_", "_Death_Explode_Torso_", "_Death_Explode_Head_", "_Death_Split_Head_");
        self[vy] = 0;
    } else {
        self[sprite] = "_Death_Explode_Torso_";
    }
}

// The knock-out, in every run while the fighter is in KO.
void KnockOut() {
    if (truthy(self[hitlag])) self[hitlag] = 0;
    const bool player = IsPlayerFighter();
    self[noDI] = 1;
    self[cancel] = 0;
    kit::of(self[hurtBox])[active] = 0;
    kit::of(self[hitBox])[active] = 0;

    // Once per knock-out, also when the state machine runs again in the
    // step of the knock-out.
    if (self[statePrev] != self[KO] && !truthy(self[koStarted])) {
        self[koStarted] = 1;
        StartKnockOut(player);
    }

    // The animation is waited for when the hit points ran out: up to its
    // second-to-last frame, at least frame 5, never past its last frame.
    const Value frames = self[image_number];
    const Value wait = bi::min(bi::max(5, frames - 2), bi::max(frames - 1, 0));
    if (!(self[hp] > Value(0) || self[image_index] >= wait)) return;

    self[image_speed] = 0;
    self[vx] = 0;
    self[vy] = 0;
    sdm(Value("respawnTimer: ") + bi::string(self[respawnTimer]));
    if (self[respawnTimer] > Value(1)) {
        self[respawnTimer] -= 1;
    } else if (self[respawnTimer] == Value(1)) {
        self[state] = self[Spawn];
        self[image_index] = 0;
        bi::event_user(0);
    } else if (self[respawnTimer] == Value(-1)) {
        bi::instance_create(self[x], self[y], obj::obj_explosionMed);
        if (player && global[gameMode] == Value(1) && chain_true(self[stock])) {
            global[room_speed] = 60;
            self[respawnTimer] = 180;
        } else if (player) {
            self[x] = -9999999999999.0;
            self[y] = -9999999999999.0;
            global[room_speed] = 60;
            self[respawnTimer] = -2;
        } else {
            trigger_cause(0);
            bi::instance_destroy();
        }
    }
}

// The spawn, in every run while the fighter is in Spawn.
void SpawnRun() {
    self[noDI] = 1;
    self[cancel] = 0;
    self[sprite] = "_Spawn_";
    self[vx] = 0;
    self[vy] = 0;
    self[dmg] = 0;
    self[hp] = self[hpMax];
    self[pp] = 0;
    self[specialCharge] = 0;
    kit::of(self[hurtBox])[active] = 0;
    if (self[image_index] == Value(0)) {
        self[respawnTimer] = -1;
        scr_sound(snd::snd_playerSpawn);
        // A spawner destroyed meanwhile leaves the fighter where it is, as
        // its own spawner would.
        Value spawner = self[spawnerID];
        if (!truthy(bi::instance_exists(spawner))) spawner = self[id];
        self[x] = kit::of(spawner)[x];
        self[y] = kit::of(spawner)[y] - 4;
        kit::of(self[hurtBox])[invulnTimer] = 180;
    }
}

struct Case {
    kit::OwnVar state;
    const char* name;
};
#define STATE_CASE(s) {s, #s}
// The states run by their scripts, in the order of comparison.
constexpr Case kScriptCases[] = {
    STATE_CASE(Idle),           STATE_CASE(Crouch),           STATE_CASE(Push),           STATE_CASE(Walk),
    STATE_CASE(Dash),           STATE_CASE(Run),              STATE_CASE(Brake),          STATE_CASE(Pivot),
    STATE_CASE(Jump0),          STATE_CASE(Jump1),            STATE_CASE(Jump2),          STATE_CASE(WallJump),
    STATE_CASE(Wall),           STATE_CASE(Air),              STATE_CASE(Land),           STATE_CASE(Teeter),
    STATE_CASE(Ledge),          STATE_CASE(Climb),            STATE_CASE(Stun),           STATE_CASE(Launch),
    STATE_CASE(Tumble),         STATE_CASE(Floored),          STATE_CASE(Dazed),          STATE_CASE(Disabled),
    STATE_CASE(Held),           STATE_CASE(Defend),           STATE_CASE(Roll),           STATE_CASE(Slide),
    STATE_CASE(SpotDodge),      STATE_CASE(NeutralAttack),    STATE_CASE(UpAttack),       STATE_CASE(SideAttack),
    STATE_CASE(DownAttack),     STATE_CASE(RunAttack),        STATE_CASE(WallAttack),     STATE_CASE(UpAttackCrit),
    STATE_CASE(SideAttackCrit), STATE_CASE(DownAttackCrit),   STATE_CASE(NeutralAirAttack), STATE_CASE(UpAirAttack),
    STATE_CASE(FrontAirAttack), STATE_CASE(BackAirAttack),    STATE_CASE(DownAirAttack),  STATE_CASE(NeutralSpecial),
    STATE_CASE(UpSpecial),      STATE_CASE(SideSpecial),      STATE_CASE(DownSpecial),
};
// After RunSpecial, which turns into the side special.
constexpr Case kLaterScriptCases[] = {
    STATE_CASE(Grab),      STATE_CASE(Hold),     STATE_CASE(UpThrow),      STATE_CASE(FrontThrow),
    STATE_CASE(BackThrow), STATE_CASE(DownThrow), STATE_CASE(UseItem),     STATE_CASE(ThrowItem),
    STATE_CASE(Shotgun),   STATE_CASE(NeutralRifle), STATE_CASE(SideRifle),
};
#undef STATE_CASE

bool RunScriptCase(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        if (self[state] == self[c->state]) {
            scr_get_state(c->name);
            return true;
        }
    }
    return false;
}

}  // namespace

ZDL_SCRIPT(scr_player_state_machine) {
    if (self[state] != self[statePrev]) self[stateTimer] = 0;
    if (truthy(self[disableLedgeGrab])) self[disableLedgeGrab] -= 1;
    if (!truthy(kit::of(self[hurtBox])[invulnTimer])) kit::of(self[hurtBox])[active] = 1;
    self[canDefendCancel] = 0;

    const bool hurt = self[state] == self[Launch] || self[state] == self[Stun] || self[state] == self[Tumble];
    if (chain_true(self[onGround]) && !hurt) {
        self[tempAccel] = self[groundAccel];
        self[tempFric] = self[groundFric];
    } else if (!truthy(self[onGround]) && !hurt) {
        self[tempAccel] = self[airAccel];
        self[tempFric] = self[airFric];
        if (self[state] == self[Air] && !(chain_true(self[kLeftHold]) || chain_true(self[kRightHold])))
            self[vx] = Approach(self[vx], 0, self[tempFric]);
    }

    // A knock-out starts afresh once the fighter has left KO.
    if (self[state] != self[KO]) self[koStarted] = 0;

    if (self[state] == self[KO]) {
        KnockOut();
        return 0;
    }
    if (self[state] == self[Spawn]) {
        SpawnRun();
        return 0;
    }
    if (RunScriptCase(std::begin(kScriptCases), std::end(kScriptCases))) return 0;
    if (self[state] == self[RunSpecial]) {
        self[image_index] = 0;
        self[state] = self[SideSpecial];
        bi::event_user(0);
        return 0;
    }
    if (RunScriptCase(std::begin(kLaterScriptCases), std::end(kLaterScriptCases))) return 0;

    self[state] = self[Idle];
    bi::event_user(0);
    return 0;
}

}  // namespace game
