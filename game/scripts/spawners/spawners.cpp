// Item codes, enemy kinds, spawn-point readiness and the spawners' look.
#include <cmath>

#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/spawners/spawners.h"

namespace game::spawners {

namespace {
constexpr int kPlayers = 5;
}  // namespace

Value choose_item_code(const Value& item) {
    // irandom includes its upper bound, so r runs from 0 to 7: 0 to 3 become the items 4 to 7, and
    // 4 to 7 become the power-ups -3 to 0, each code equally likely.
    if (item == 1) {
        const Value r = bi::irandom(7);
        return r >= 4 ? r - 7 : r + 4;
    }
    if (item == 2) return bi::irandom(3) + 4;
    if (item == 3) return -bi::irandom(3);
    return item;
}

namespace {
struct ItemRow {
    int code, object, icon;
};
// No row may use code 1, 2 or 3, since choose_item_code takes those as requests for a random pick.
const ItemRow kItems[] = {
    {4, obj::obj_itemPistol, spr::spr_itemPistol}, {5, obj::obj_itemShuriken, spr::spr_shuriken},
    {6, obj::obj_itemBall, spr::spr_ball},          {7, obj::obj_itemHead, spr::spr_itemHead},
    {0, obj::obj_invincibility, spr::spr_invincibility}, {-1, obj::obj_ppBoost, spr::spr_ppBoost},
    {-2, obj::obj_spdBoost, spr::spr_turbo},        {-3, obj::obj_dmgBoost, spr::spr_rage},
};
}  // namespace

int item_object(const Value& code) {
    if (!code.is_number()) return -1;
    for (const ItemRow& r : kItems)
        if (code == r.code) return r.object;
    return -1;
}

int item_icon(const Value& code) {
    if (!code.is_number()) return spr::spr_editorRandom;
    for (const ItemRow& r : kItems)
        if (code == r.code) return r.icon;
    // The overlay passes the spawner's raw setting, so the random settings 1 to 3 find no row and
    // end here.
    return spr::spr_editorRandom;
}

int enemy_object(const Value& kind) {
    static const int kEnemies[] = {obj::obj_enePunch0, obj::obj_enePunch1, obj::obj_eneBallShoot0,
                                   obj::obj_enePistol, obj::obj_eneShuriken};
    if (!kind.is_number()) return -1;
    // Comparing instead of indexing means a kind such as 1.5 or 7 matches nothing and gives -1.
    // The bound must stay equal to the table's length.
    for (int k = 0; k < 5; ++k)
        if (kind == k) return kEnemies[k];
    return -1;
}

int living_enemies(const Value& spawner) {
    int n = 0;
    // Inside the inner loop self is the fighter, so its own spawnerID is compared with the
    // spawner.
    for (const Value& enemy : kit::with_holding(obj::obj_cpuPlayer, spawner, {kit::var::spawnerID}))
        for ([[maybe_unused]] CInstance* c : with(enemy))
            if (self[spawnerID] == spawner) ++n;
    return n;
}

bool spawn_player_ready(const Value& readyFlags, const Value& spawn) {
    if (!spawn.is_number() || !readyFlags.is_array()) return false;
    // The range is tested before the fraction is cut off: -0.5 is refused here, though truncation
    // would turn it into player 0, while 3.7 passes and reads flag 3.
    if (spawn < 0 || spawn >= kPlayers) return false;
    const double n = std::trunc(spawn.real());
    if (n >= bi::array_length_1d(readyFlags).real()) return false;
    return readyFlags[n] > 0.5;
}

Value spawn_label(const Value& spawn) { return Value("P") + bi::string(spawn + 1); }

namespace {

// Both sprites use the instance's own image_alpha, so lowering it beforehand dims marker and glow
// alike.
void draw_marker(int glow) {
    for (const int sprite : {self[sprite_index].get().int32(), glow})
        bi::draw_sprite_ext(sprite, self[image_index], self[x], self[y], self[image_xscale], self[image_yscale],
                            self[angle], self[image_blend], self[image_alpha]);
}

// The editor's value of one of its settings; 0 without an editor.
Value editor_setting(kit::OwnVar v) {
    if (!truthy(bi::instance_exists(obj::obj_editor))) return 0;
    return of(obj::obj_editor)[v].get();
}

void draw_overlay(Overlay overlay) {
    if (overlay == Overlay::PlayerLabel) {
        bi::draw_set_font(global[fnt_tiny]);
        bi::draw_set_valign(fa_top);
        bi::draw_set_halign(fa_center);
        const Value c = self[image_blend];
        bi::draw_text_color(self[x], self[y] - 32, spawn_label(self[spawn]), c, c, c, c, self[image_alpha]);
    } else if (overlay == Overlay::ItemIcon) {
        bi::draw_sprite_ext(item_icon(self[item]), 0, self[x], self[y] - 16, 1, 1, 0, kWhite, self[image_alpha]);
    }
}

}  // namespace

void draw_spawner(int glow, Overlay overlay) {
    if (!truthy(global[inEditor])) {
        if (self[invisible] <= 0.5) draw_marker(glow);
        return;
    }
    const Value lock = editor_setting(inputLock);
    // An input lock of 2 or 3 shows invisible spawners at full strength.
    const bool dimmed = self[invisible] >= 1 && !(lock == 2 || lock == 3);
    Value alpha;
    if (dimmed) {
        alpha = self[image_alpha];
        // Lowered for this draw only, say from 1 to 0.5; without the restore at the end it would
        // sink further with each draw.
        self[image_alpha] -= 0.5;
    }
    const bool tinted = self[placeable] <= 0.5;
    // Fog that starts and ends at 0 paints everything drawn in the fog colour, and 255 is red. It
    // stays on for later draws until switched off, so that must follow the overlay.
    if (tinted) bi::d3d_set_fog(true, 255, 0, 0);
    draw_marker(glow);
    // The overlay shows on odd whole frames only: 1 or 3, but not 2 or 2.5.
    if (editor_setting(editorArt) >= 1 && mod(self[image_index], 2) == 1) draw_overlay(overlay);
    if (tinted) bi::d3d_set_fog(false, 0, 0, 0);
    if (dimmed) self[image_alpha] = alpha;
}

}  // namespace game::spawners
