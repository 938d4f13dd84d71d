// Debug keys and the overlay text of the persistent debug object.
#include "game/kit/constants.h"
#include "game/scripts/debug/debug.h"

#include <string>

#include "game/resources.h"
#include "game/scripts/utilities/utilities.h"

namespace game::dbg {

namespace {

// read_keys turns key presses into changes of room, debug switch, fighter type and room speed,
// while overlay_text builds one string that describes the running game. Both run with the debug
// object as self. The blocks for single fighters read self as well, so overlay_text enters the
// chosen instance through with() before it calls them. F2 is handled on the text side, where it
// moves the `target` the text is then built for. In the text, '#' starts a new line.
constexpr int kTab = 9;
constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116;

bool KeyPressed(int key) { return truthy(bi::keyboard_check_pressed(key)); }

// The fighter type after `word`; anything else starts the round again.
const char* next_character(const Value& word) {
    // The round follows this order, and the modulo closes it: "Nul" is index 5, and (5 + 1) % 6 =
    // 0 leads back to "Drassel". A new type needs both sixes below changed to match.
    static const char* const kOrder[] = {"Drassel", "Sword", "Gun", "Psi", "Zode", "Nul"};
    if (word.is_string()) {
        const std::string w = word.text();
        for (int k = 0; k < 6; ++k)
            if (w == kOrder[k]) return kOrder[(k + 1) % 6];
    }
    // Reached by an unknown word and by a value that is not text, such as the undefined one
    // read_keys passes when there is no human fighter.
    return kOrder[0];
}

// Joins the three values with no separator: pressed 1, buffer 5, held 1 shows as 151, so a buffer
// of two digits widens the middle.
Value three(const Value& a, const Value& b, const Value& c) { return bi::string(a) + bi::string(b) + bi::string(c); }

// The block of the described human fighter (self), then its nearest item.
Value fighter_block() {
    // `player` counts from 0, so player 0 is headed "Player 1".
    Value t = "##--- Player " + bi::string(self[player] + 1) + " ---";
    t = t + "#Character: " + self[character];
    t = t + "#Team: " + bi::string(self[team]);
    t = t + "#Stock: " + bi::string(self[stock]);
    t = t + "#X: " + bi::string_format(self[x], 4, 10);
    t = t + "#Y: " + bi::string_format(self[y], 4, 10);
    t = t + "#VX: " + bi::string_format(self[vx], 3, 2);
    t = t + "#VY: " + bi::string_format(self[vy], 3, 2);
    t = t + "#State: " + bi::string_format(self[state], 3, 1);
    t = t + "#Sprite: " + bi::string(self[sprite]);
    t = t + "#image_index: " + bi::string_format(self[image_index], 3, 2);
    t = t + "#Image Speed: " + bi::string_format(self[image_speed], 3, 2);
    t = t + "#dmgBoost: " + bi::string(self[dmgBoost]);
    // The key lines share one order: press, press buffer, hold.
    t = t + "#kUp: " + three(self[kUpPress], self[kUpPressBuffer], self[kUpHold]);
    t = t + "#kDown: " + three(self[kDownPress], self[kDownPressBuffer], self[kDownHold]);
    t = t + "#kLeft: " + three(self[kLeftPress], self[kLeftPressBuffer], self[kLeftHold]);
    t = t + "#kRight: " + three(self[kRightPress], self[kRightPressBuffer], self[kRightHold]);
    t = t + "#kJump: " + three(self[kJumpPress], self[kJumpPressBuffer], self[kJumpHold]);
    t = t + "#kDefend: " + three(self[kDefendPress], self[kDefendPressBuffer], self[kDefendHold]);
    t = t + "#kStart: " + three(self[kStartPress], self[kStartPressBuffer], self[kStartHold]);
    t = t + "#jumpCount: " + bi::string(self[jumpCount]);
    t = t + "#jumpMax: " + bi::string(self[jumpMax]);
    t = t + "#onGround: " + three(self[onGround], self[onGroundPrev], self[onGroundBuffer]);
    t = t + "#DMG: " + bi::string(self[dmg]);
    t = t + "#HP: " + bi::string(self[hp]);
    // Without this check instance_nearest would find no item, and there would be no instance to
    // read object_index from.
    if (truthy(bi::instance_exists(obj::obj_item))) {
        const Value item = bi::instance_nearest(self[x], self[y], obj::obj_item);
        t = t + "#--- Nearest Item (" + bi::object_get_name(of(item)[object_index]) + ") ---//";
        // An item's holder or thrower that is gone has no line.
        const Value holderId = of(item)[holder];
        if (truthy(bi::instance_exists(holderId)))
            t = t + "#Item Holder: " + bi::object_get_name(of(holderId)[object_index]);
        const Value throwerId = of(item)[thrower];
        if (truthy(bi::instance_exists(throwerId)))
            t = t + "#Item Thrower: " + bi::object_get_name(of(throwerId)[object_index]);
    }
    return t;
}

// The block of the computer fighter (self).
Value cpu_block() {
    Value t = "";
    // Added before the heading, so this line stands above the "CPU Player" line of its own
    // fighter. An attacker that no longer exists is left out, since its object_index could not be
    // read.
    if (truthy(bi::instance_exists(self[attacker])))
        t = t + "#attacker: " + bi::string(bi::object_get_name(of(self[attacker])[object_index]));
    t = t + "##--- CPU Player " + bi::string(self[player] + 1) + " ---";
    t = t + "#Stock: " + bi::string(self[stock]);
    t = t + "#aiState: " + bi::string(self[aiState]);
    t = t + "#state: " + bi::string(self[state]);
    t = t + "#aiTimer: " + bi::string(self[aiTimer]);
    t = t + "#attackStyle: " + bi::string(self[attackStyle]);
    t = t + "#target: " + bi::string(self[target]);
    t = t + "#DMG: " + bi::string(self[dmg]);
    t = t + "#HP: " + bi::string(self[hp]);
    return t;
}

}  // namespace

void read_keys() {
    // The room walk stops at both ends of the room order.
    if (truthy(bi::keyboard_check(vk_control))) {
        // Works with debug mode off too, as it stands before the return below. To the right the
        // walk also ends at room index 20, even if the room order goes on.
        if (KeyPressed(vk_left) && global[room] >= 0 && bi::room_previous(global[room]) >= 0) bi::room_goto_previous();
        if (KeyPressed(vk_right) && global[room] < 20 && bi::room_next(global[room]) >= 0) bi::room_goto_next();
    }
    if (KeyPressed(kF1)) global[debug] = truthy(global[debug]) ? 0 : 1;
    // Written on each call and ahead of the return, so switching debug mode off also hides the
    // object in the same step.
    self[visible] = global[debug];
    if (!truthy(global[debug])) return;
    if (KeyPressed(kF3)) global[deathMode] = inc(global[deathMode], 1, 2, 0);
    if (KeyPressed(kF4)) {
        // Worked out once, before the loop, from a single fighter, so that all end up with the
        // same type: if the word read is "Gun", a second fighter with "Nul" also becomes "Psi".
        const Value word = next_character(truthy(bi::instance_exists(obj::obj_hmnPlayer))
                                              ? of(obj::obj_hmnPlayer)[character].get()
                                              : Value());
        for (CInstance* h : with(obj::obj_hmnPlayer)) {
            (void)h;
            self[character] = word;
        }
    }
    if (KeyPressed(kF5)) {
        // Each press moves one place along 60, 1, 15, 30 and back to 60. A speed outside these
        // four, such as 45, is left as it is.
        const Value s = global[room_speed];
        if (s == 60)
            global[room_speed] = 1;
        else if (s == 1)
            global[room_speed] = 15;
        else if (s == 15)
            global[room_speed] = 30;
        else if (s == 30)
            global[room_speed] = 60;
    }
    if (KeyPressed(kTab)) bi::room_restart();
}

Value overlay_text() {
    // string_format pads to three places: fps_real 842, fps 60 and room speed 60 read "(842) 60/
    // 60".
    Value t = "Debug Mode#fps  (" + bi::string_format(global[fps_real], 3, 0) + ")" +
              bi::string_format(global[fps], 3, 0) + "/" + bi::string_format(global[room_speed], 3, 0);
    t = t + "#Paused : " + bi::string(global[pause]);
    t = t + "#Room : " + bi::room_get_name(global[room]);
    t = t + "#Player Count : " + bi::string(bi::instance_number(obj::obj_parentPlayer));
    if (truthy(bi::instance_exists(obj::obj_hmnPlayer))) {
        if (KeyPressed(kF2)) {
            // With two human fighters the target goes 0, 1, 0. The >= also brings back a target
            // left too high after a fighter has gone, at the next F2.
            if (self[target] >= bi::instance_number(obj::obj_hmnPlayer) - 1)
                self[target] = 0;
            else
                self[target] += 1;
        }
        // The last human fighter whose player is the target; none, no block.
        const Value wanted = self[target];
        // -4 is GameMaker's noone and stays when no fighter's `player` matches, so the block is
        // skipped.
        Value described = -4;
        for (CInstance* h : with(obj::obj_hmnPlayer)) {
            (void)h;
            if (self[player] == wanted) described = self[id];
        }
        if (described != -4) {
            for (CInstance* h : with(described)) {
                (void)h;
                t = t + fighter_block();
            }
        }
    }
    // The computer fighter nearest to the first human fighter; without a
    // human fighter there is no block.
    if (truthy(bi::instance_exists(obj::obj_cpuPlayer)) && truthy(bi::instance_exists(obj::obj_hmnPlayer))) {
        // Distance is measured from one human fighter picked by object, not from the one F2 has
        // chosen.
        const Value cpu = bi::instance_nearest(of(obj::obj_hmnPlayer)[x], of(obj::obj_hmnPlayer)[y], obj::obj_cpuPlayer);
        for (CInstance* c : with(cpu)) {
            (void)c;
            t = t + cpu_block();
        }
    }
    return t;
}

}  // namespace game::dbg
