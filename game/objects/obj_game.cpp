// obj_game, the match controller of a played level: play flags, the human
// fighters' spawning, the frame counter, the end of a battle or of an
// adventure level, and its pool of short visual effects.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/spawners/spawners.h"

namespace game {

namespace {

// The colours a battle gives players 1 to 3; player 0 and others keep the
// fighter's own.
void set_player_colours(const Value& fighter) {
    static const int kColours[3][2][3] = {
        {{100, 20, 20}, {128, 0, 0}},
        {{100, 100, 20}, {128, 128, 0}},
        {{0, 60, 9}, {0, 81, 0}},
    };
    const Value p = of(fighter)[player];
    for (int n = 1; n <= 3; ++n) {
        if (p != n) continue;
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < 3; ++c) of(fighter)[playerColors](row, c) = kColours[n - 1][row][c];
    }
}

// A human fighter 4 pixels above the spawn point running the code.
Value spawn_fighter() {
    const Value f = bi::instance_create(self[x], self[y] - 4, obj::obj_hmnPlayer);
    if (f == kit::noone) return f;
    of(f)[spawnerID] = self[id];
    of(f)[player] = self[spawn];
    return f;
}

// In the editor's room a match ends only while its test play runs: once
// back to editing (the controller goes with the played level at the end of
// the step), the end is not started again.
bool test_play_ended() { return global[room] == rm::rm_editor && truthy(global[inEditor]); }

// Ends an editor test play: back to editing the level as it was written.
void return_to_editor() {
    global[room_speed] = 60;
    global[inEditor] = 1;
    for (CInstance* e : with(obj::obj_editor)) {
        (void)e;
        reset_level();
    }
    reset_view_size();
}

}  // namespace

ZDL_EVENT(obj_game, Create, 0) {
    self[alarm][1] = 1;
    for (int k = 3; k >= 0; --k) self[keycodes][k] = 1;
    self[friendlyFireEnabled] = 0;
    self[gameEnd] = 0;
    self[effectCount] = 500;
    for (int i = 500; i >= 0; --i)
        for (int j = 12; j >= 0; --j) self[effect](i, j) = 0;
    self[effectFirstFree] = 0;
    self[effectFree] = self[effectCount];
    global[debug] = 0;
    global[screenWrapping] = 0;
    global[frameCount] = 0;
    global[enemyAttacking] = 0;
    global[activeZone] = -4;
    global[unlockSpecials] = 1;
}

// The human fighters at the spawn points: in a battle one for each ready
// player, in an adventure one at every point; view 0 centred on player 0's.
ZDL_EVENT(obj_game, Alarm, 1) {
    const Value controller = self[id];
    Value first = -4;
    for (CInstance* s : with(obj::obj_spawn)) {
        (void)s;
        if (self[spawn] == 0) first = self[id];
        if (global[gameMode] == 1) {
            if (spawners::spawn_player_ready(of(controller)[playerReady], self[spawn])) {
                const Value f = spawn_fighter();
                if (f == kit::noone) continue;
                of(f)[team] = of(f)[player];
                of(f)[state] = of(f)[Spawn];
                of(f)[stock] = 3;
                set_player_colours(f);
            }
        } else {
            const Value f = spawn_fighter();
            if (f == kit::noone) continue;
            of(f)[state] = of(f)[Spawn];
            of(f)[stock] = 1;
        }
    }
    if (truthy(bi::instance_exists(first))) {
        global[view_xview][0] = of(first)[x] - global[view_wview][0] / 2;
        global[view_yview][0] = of(first)[y] - global[view_hview][0] / 2;
    }
}

ZDL_EVENT(obj_game, Step, 0) {
    global[frameCount] += 1;
    if (truthy(global[buttonMode])) {
        for (CInstance* p : with(obj::obj_parentPlayer)) {
            (void)p;
            self[character] = "Switch";
            scr_Switch_stats();
        }
    }
}

// A battle is decided once at most one fighter has stock left; then the game
// slows to 3 steps a second and leaves the level.
ZDL_EVENT(obj_game, Step, 1) {
    if (global[gameMode] != 1) return;
    int dead = 0;
    for (CInstance* p : with(obj::obj_parentPlayer)) {
        (void)p;
        if (self[stock] <= 0) ++dead;
    }
    if (dead >= 1 && Value(dead) >= bi::instance_number(obj::obj_parentPlayer) - 1) self[gameEnd] = 1;
    if (!truthy(self[gameEnd]) || test_play_ended()) return;
    if (global[room_speed] > 3) {
        global[room_speed] -= 1;
        return;
    }
    if (global[room] == rm::rm_editor) {
        return_to_editor();
        return;
    }
    const Value cartType = global[activeCartType];
    if (cartType.is_string() && cartType == "BATTLE")
        bi::room_goto(rm::rm_stageSelectTest);
    else
        bi::room_restart();
}

// Computer fighters in an attack raise enemyAttacking; an adventure level
// starts again once every human fighter is out for good.
ZDL_EVENT(obj_game, Step, 2) {
    for (CInstance* c : with(obj::obj_cpuPlayer)) {
        (void)c;
        if (self[state] > 100 && self[state] < 200) global[enemyAttacking] = 1;
    }
    if (global[gameMode] != 0 || !truthy(bi::instance_exists(obj::obj_hmnPlayer)) || truthy(global[pause]) ||
        test_play_ended())
        return;
    int dead = 0;
    for (CInstance* h : with(obj::obj_hmnPlayer)) {
        (void)h;
        if (self[state] == self[KO] && self[respawnTimer] == -2) ++dead;
    }
    if (Value(dead) < bi::instance_number(obj::obj_hmnPlayer)) return;
    if (global[room] == rm::rm_editor)
        return_to_editor();
    else
        bi::room_restart();
}

// Plays the pool: moving effects slow down, every effect draws its frame and
// advances, and one past its last frame frees its row. The walk counts the
// free rows and finds the first for effect_create.
ZDL_EVENT(obj_game, Draw, 0) {
    Value firstFree = self[effectCount];
    int free = 0;
    for (int i = 0; Value(i) < self[effectCount]; ++i) {
        if (truthy(self[effect](i, 0))) {
            if (truthy(self[effect](i, 9))) {
                self[effect](i, 2) += self[effect](i, 10);
                self[effect](i, 3) += self[effect](i, 11);
                self[effect](i, 10) *= 0.9;
                self[effect](i, 11) *= 0.9;
            }
            bi::draw_sprite_ext(self[effect](i, 4), self[effect](i, 1), self[effect](i, 2), self[effect](i, 3),
                                self[effect](i, 5), self[effect](i, 6), 0, 0xFFFFFF, 1);
            self[effect](i, 1) += self[effect](i, 7);
            if (!(self[effect](i, 1) > self[effect](i, 8))) continue;
            self[effect](i, 0) = 0;
        }
        if (free == 0) firstFree = i;
        ++free;
    }
    self[effectFirstFree] = firstFree;
    self[effectFree] = free;
}

// The text state the later GUI drawing of the frame relies on.
ZDL_EVENT(obj_game, Draw, 64) {
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_set_valign(2);
    bi::draw_set_halign(1);
    bi::draw_set_font(fnt::fnt_small0);
}

}  // namespace game
