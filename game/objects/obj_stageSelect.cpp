// obj_stageSelect, the grid stage select: a tall staggered grid of stage
// tiles scrolled under a cursor steered by pad 0's d-pad, with a tiled wipe
// over the screen. It chooses nothing.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {
constexpr int kWipeColumns = 32, kWipeRows = 18, kWipeTile = 20;
constexpr int kCursorStep = 6;

bool PadHeld(int button) { return truthy(bi::gamepad_button_check(0, button)); }
}  // namespace

ZDL_EVENT(obj_stageSelect, Create, 0) {
    self[yPos] = 0;
    self[cX] = 0;
    self[cY] = 0;
    self[rowCount] = 41;
    self[yPosMax] = self[rowCount] * 34 - 260;
    self[tFrame] = 0;
    for (int i = 0; i < kWipeColumns; ++i)
        for (int j = 0; j < kWipeRows; ++j) self[tArray](i, j) = 0;
}

ZDL_EVENT(obj_stageSelect, Step, 0) {
    if (PadHeld(gp_padr)) self[cX] += kCursorStep;
    if (PadHeld(gp_padl)) self[cX] -= kCursorStep;
    if (PadHeld(gp_padd)) self[cY] += kCursorStep;
    if (PadHeld(gp_padu)) self[cY] -= kCursorStep;
    if (self[cY] > 312) {
        self[yPos] -= kCursorStep;
        self[cY] -= kCursorStep;
    } else if (self[cY] < 16) {
        self[yPos] += kCursorStep;
        self[cY] += kCursorStep;
    }
    self[cX] = bi::clamp(self[cX], 16, 592);
    self[yPos] = bi::clamp(self[yPos], -self[yPosMax], 0);
    sdm(Value("POS: ") + bi::string(self[yPos]));
    sdm(Value("POSMAX: ") + bi::string(-self[yPosMax]));
}

ZDL_EVENT(obj_stageSelect, Draw, 0) {
    for (Value i = 0; i < self[rowCount]; i += 1) {
        const Value rowY = 50 + i * 34 + self[yPos];
        const bool even = bi::floor(i / 2) * 2 == i;
        const int tiles = even ? 5 : 4;
        const int left = even ? 34 : 66;
        for (int j = 0; j < tiles; ++j) bi::draw_sprite(spr::spr_stageTest, 0, left + 66 * j, rowY);
    }
    bi::draw_sprite(spr::spr_stageCursor, 0, self[cX], self[cY]);
}

// The wipe: one more row of tiles starts each draw; a tile advances a third
// of a frame per draw and stays on the last frame.
ZDL_EVENT(obj_stageSelect, Draw, 64) {
    const Value last = bi::sprite_get_number(spr::spr_transition1) - 1;
    for (int i = 0; i < kWipeColumns; ++i) {
        for (int j = 0; j < kWipeRows; ++j) {
            if (!(Value(j) < self[tFrame])) continue;
            self[tArray](i, j) = bi::min(self[tArray](i, j) + 0.3334, last);
            bi::draw_sprite(spr::spr_transition1, bi::floor(self[tArray](i, j)), i * kWipeTile, j * kWipeTile);
        }
    }
    self[tFrame] += 1;
}

}  // namespace game
