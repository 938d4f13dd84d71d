// The boss's status panel: a two-layer health bar up to 200 and an energy
// bar, or its damage number, with bars that lag behind the real values.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/enemies/enemies.h"
#include "game/scripts/utilities/utilities.h"

namespace game::enemies {
namespace {

// Colour numbers here keep red in the lowest byte and blue in the highest, so 255 * 65536 is pure
// blue and 128 a half-strength red.
constexpr int kBlue = 16711680;
constexpr int kDarkRed = 128;

// With start and end both 0 the fog covers a sprite completely, leaving its shape in one flat
// colour. The setting stays on for later draws, so each use is paired with FogOff.
void Fog(const Value& colour) { bi::d3d_set_fog(true, colour, 0, 0); }
void FogOff() { bi::d3d_set_fog(false, kWhite, 0, 0); }

// The 104-wide window stays put on screen while `left` moves through the frame, so a larger `left`
// slides the fill leftwards: 70 of 100 gives column 30.
void HealthPart(const Value& frame, const Value& left) {
    bi::draw_sprite_part(spr::spr_playerGUI, frame, left, 0, 104, 10, self[hpX], self[hpY]);
}
void EnergyPart(const Value& left) {
    bi::draw_sprite_part(spr::spr_playerGUI, 2, left, 12, 104, 23, self[ppX], self[ppY]);
}

// A silhouette in the change colour from one value, then the strip up to the
// other, so the silhouette shows only between them.
void HealthPair(const Value& c, const Value& frame, const Value& base) {
    // The larger value must be drawn first, as the silhouette; the smaller one then covers all but
    // the difference. With equal values nothing of the silhouette is left.
    if (self[hp] > self[hpBar]) {
        Fog(c);
        HealthPart(frame, base - self[hp]);
        FogOff();
        HealthPart(frame, base - self[hpBar]);
    } else {
        Fog(c);
        HealthPart(frame, base - self[hpBar]);
        FogOff();
        HealthPart(frame, base - self[hp]);
    }
}

void HitPointPanel(const Value& c) {
    // The palette swap is reset before the bars, so only the backing frame takes the player's
    // colours.
    pal_swap_set(spr::pal_playerGUI, self[player] + 1, false);
    bi::draw_sprite(spr::spr_playerGUI, 0, self[guiX], self[guiY]);
    pal_swap_reset();
    // The lagging bar, not `hp`, picks the layer. At `hpBar` 150, frame 2 lies full beneath and
    // frame 3 starts at column 50; below 1 no health is drawn.
    if (self[hpBar] > 100) {
        HealthPart(2, 0);
        HealthPair(c, 3, 200);
    } else if (self[hpBar] >= 1 && self[hpBar] <= 100) {
        HealthPair(c, 2, 100);
    }
    if (self[pp] >= 1 && chain_true(global[unlockSpecials])) {
        const Value whole = bi::floor(self[pp]);
        // A gain shows white and a loss blue. Whole numbers are compared because `ppBar` also
        // follows the floored value.
        if (whole >= self[ppBar]) {
            Fog(kWhite);
            EnergyPart(100 - whole);
            FogOff();
            EnergyPart(100 - self[ppBar]);
        } else {
            Fog(kBlue);
            EnergyPart(100 - self[ppBar]);
            FogOff();
            EnergyPart(100 - whole);
        }
    }
    bi::draw_sprite(spr::spr_playerGUI, 1, self[guiX], self[guiY]);
    bi::draw_set_colour(kWhite);
    bi::draw_set_font(global[fnt_tiny]);
    bi::draw_set_halign(0);
    bi::draw_set_valign(0);
}

void DamagePanel() {
    const Value text = bi::string_format(self[dmgBar], 3, 0);
    pal_swap_set(spr::pal_playerGUI, self[player] + 1, false);
    bi::draw_sprite(spr::spr_playerGUI, 4, self[guiX], self[guiY]);
    pal_swap_reset();
    bi::draw_set_font(fnt::fnt_large0);
    bi::draw_set_halign(1);
    bi::draw_set_valign(0);
    bi::draw_set_colour(kBlack);
    // Four black copies, one pixel off on each diagonal, outline the number drawn over them last.
    bi::draw_text(self[dmgX] + 1, self[dmgY] + 1, text);
    bi::draw_text(self[dmgX] + 1, self[dmgY] - 1, text);
    bi::draw_text(self[dmgX] - 1, self[dmgY] + 1, text);
    bi::draw_text(self[dmgX] - 1, self[dmgY] - 1, text);
    bi::draw_set_colour(DamageColour(self[dmgBar]));
    bi::draw_text(self[dmgX], self[guiY], text);
}

}  // namespace

Value DamageColour(const Value& shown) {
    // The tests run upwards, so each range begins where the previous one returned: 25 is a quarter
    // of the way to orange, 150 halfway from red to dark red.
    if (shown <= 50) return bi::merge_colour(kWhite, kOrange, shown * 0.01);
    if (shown <= 100) return bi::merge_colour(kOrange, kRed, (shown - 50) * 0.01);
    if (shown <= 200) return bi::merge_colour(kRed, kDarkRed, (shown - 100) * 0.01);
    if (shown <= 300) return bi::merge_colour(kDarkRed, kBlack, 0.5);
    return kDarkRed;
}

void BossPanel() {
    if (global[gameMode] == 0) {
        self[guiX] = global[view_wport][0] - 32 - 128;
        self[guiY] = global[view_hport][0] - 64;
    } else if (global[gameMode] == 1) {
        self[guiX] = 32 + 128 * self[player];
        self[guiY] = global[view_hport][0] - 80;
    } else {
        self[guiX] = 16 + 128 * self[player];
        self[guiY] = global[view_hport][0] - 48;
    }
    self[dmgBar] = Approach(self[dmgBar], self[dmg], 1);
    self[ppX] = self[guiX] + 1;
    self[ppY] = self[guiY] + 21;
    self[hpX] = self[guiX] + 7;
    self[hpY] = self[guiY] + 9;
    self[dmgX] = self[guiX] + 53;
    self[dmgY] = self[guiY];

    // Any change of `hp` restarts a 30-run hold, and only after it does the bar move, in steps of
    // 3. A drop from 100 to 70 thus holds, then closes in 10 steps.
    if (self[hp] != self[hpPrev])
        self[hpBarTimer] = 30;
    else if (self[hpBarTimer] > 0)
        self[hpBarTimer] -= 1;
    else
        self[hpBar] = Approach(self[hpBar], self[hp], 3);

    // Only a loss restarts this hold; a gain leaves the timer as it is.
    if (self[pp] < self[ppPrev])
        self[ppBarTimer] = 30;
    else if (self[ppBarTimer] > 0)
        self[ppBarTimer] -= 1;
    else
        self[ppBar] = Approach(self[ppBar], bi::floor(self[pp]), 3);

    Value c = kWhite;
    if (self[hp] > self[hpBar])
        c = bi::make_colour_rgb(0, 255, 0);
    else if (self[hp] < self[hpBar])
        c = kRed;

    if (global[deathMode] == 0 || global[deathMode] == 2)
        HitPointPanel(c);
    else if (!truthy(global[buttonMode]))
        DamagePanel();

    // Stored last, since the comparisons above need the values of the previous run.
    self[hpPrev] = self[hp];
    self[ppPrev] = self[pp];
    pal_swap_reset();
}

}  // namespace game::enemies
