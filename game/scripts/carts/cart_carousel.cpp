// The cartridge carousel: boxes eased toward their grid places, one cached
// face surface and picture per visible or recently shown box, drawn swaying
// under a perspective view.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/resources.h"
#include "game/scripts/carts/cart_pictures.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

Value SlotX(const Value& i) { return Value(272) + mod(i, 5) * 74 - global[view_xview][0]; }
Value SlotY(const Value& i) { return Value(144) + div(i, 5) * 74 + self[yOffset]; }

// A row with a picture file holds its picture (column 2) while its box is in
// view or among the boxes kept out of view: -1 until the box is shown, the
// file's sprite from then until the box is let go. A file that gives no
// picture (missing or refused) is read once: the row keeps the default
// picture and no longer names the file.
bool HasPictureFile(const Value& row) {
    const Value file = self[pkg](row, kCartPictureFileColumn);
    return file.is_string() && file != "";
}

void ReadPicture(const Value& row) {
    if (!HasPictureFile(row) || self[pkg](row, 2) != -1) return;
    self[pkg](row, 2) = carousel_picture(self[pkg](row, kCartPictureFileColumn));
    global[cartSprite][row] = self[pkg](row, 2);
    if (self[pkg](row, 2) == spr::spr_cartDefault) self[pkg](row, kCartPictureFileColumn) = "";
}

void ReleasePicture(const Value& row) {
    if (!HasPictureFile(row)) return;
    const Value picture = self[pkg](row, 2);
    if (picture == -1) return;
    if (picture != spr::spr_cartDefault && truthy(bi::sprite_exists(picture))) bi::sprite_delete(picture);
    self[pkg](row, 2) = -1;
    global[cartSprite][row] = -1;
}

// Whether the row's box holds a face surface or a picture read from its file.
bool HoldsFace(const Value& row) {
    return truthy(bi::surface_exists(self[pkg](row, 3))) || (HasPictureFile(row) && self[pkg](row, 2) != -1);
}

void ReleaseFace(const Value& row) {
    if (truthy(bi::surface_exists(self[pkg](row, 3)))) bi::surface_free(self[pkg](row, 3));
    // Read again when the box comes back.
    ReleasePicture(row);
}

// Lets go of the faces of the boxes out of view that were shown least
// recently, past the kept count; `kept` holds (last shown, row) of each.
void KeepRecentFaces(std::vector<std::pair<double, double>>& kept) {
    if (kept.size() <= static_cast<size_t>(kCarouselKeptFaces)) return;
    const auto past = kept.end() - kCarouselKeptFaces;
    std::nth_element(kept.begin(), past, kept.end());
    for (auto it = kept.begin(); it != past; ++it) ReleaseFace(it->second);
}

void DrawFace(const Value& surface, const Value& row) {
    ReadPicture(row);
    bi::surface_set_target(surface);
    bi::draw_clear_alpha(0, 0);
    bi::draw_sprite(spr::spr_cartridge, self[pkg](row, 19), 0, 0);
    // A picture that could not be loaded shows the default one.
    const Value picture = self[pkg](row, 2);
    bi::draw_sprite(truthy(bi::sprite_exists(picture)) ? picture : Value(spr::spr_cartDefault), 0, 10, 10);
    bi::surface_reset_target();
}

// A textured square of half size w, h turned about y by angle and moved to (x, y).
void DrawCard(const Value& texture, const Value& x, const Value& y, const Value& angle, const Value& w,
              const Value& h) {
    bi::draw_set_colour(16777215);
    bi::d3d_transform_set_rotation_y(angle);
    bi::d3d_transform_add_translation(x, y, 0);
    bi::draw_primitive_begin_texture(6, texture);
    bi::draw_vertex_texture(-w, -h, 0, 0);
    bi::draw_vertex_texture(w, -h, 1, 0);
    bi::draw_vertex_texture(w, h, 1, 1);
    bi::draw_vertex_texture(-w, h, 0, 1);
    bi::draw_primitive_end();
    bi::d3d_transform_set_identity();
}

}  // namespace

Value CarouselSway(const Value& time, const Value& slot) {
    return Value(27) * bi::sin(Value(0.018) * time + Value(0.2) * mod(slot, 5) + Value(0.2) * div(slot, 5));
}

ZDL_SCRIPT(step_game_package) {
    for (Value k = 0; k < 5; k += 1)
        self[cInfo][k] = smooth_approach(self[cInfo][k], Value(272) + k * 74 - global[view_xview][0], 0.5);
    const bool moving = global[view_xview][0] > 1 && global[view_xview][0] < 199;
    std::vector<std::pair<double, double>> kept;
    for (Value i = 0; i < self[listTotal]; i += 1) {
        const Value c = self[list][i];
        if (IsFiller(c)) continue;
        const Value x = SlotX(i);
        const Value y = SlotY(i);
        if (!(mod(self[time] - i, 8) == 0 && !moving))
            self[pkg](c, 13) = smooth_approach(self[pkg](c, 13), x, 0.5);
        self[pkg](c, 14) = y;
        if (y > -42 && y < 404) {
            if (!truthy(bi::surface_exists(self[pkg](c, 3)))) {
                self[pkg](c, 3) = bi::surface_create(84, 84);
                DrawFace(self[pkg](c, 3), c);
            }
            self[pkg](c, kCartShownColumn) = self[time];
        } else if (HoldsFace(c)) {
            kept.emplace_back(Value(self[pkg](c, kCartShownColumn)).real(), c.real());
        }
    }
    KeepRecentFaces(kept);
    if (!truthy(bi::surface_exists(self[bcsurf]))) {
        self[bcsurf] = bi::surface_create(84, 84);
        bi::surface_set_target(self[bcsurf]);
        bi::draw_clear_alpha(0, 0);
        bi::draw_set_alpha(0.3);
        bi::draw_sprite(spr::spr_cartridge, 0, 0, 0);
        bi::draw_set_alpha(1);
        bi::surface_reset_target();
    }
    if (!truthy(bi::surface_exists(self[selSurf]))) {
        self[selSurf] = bi::surface_create(100, 100);
        bi::surface_set_target(self[selSurf]);
        bi::draw_clear_alpha(0, 0);
        bi::draw_sprite(spr::spr_outline, self[selectionActive], 0, 0);
        bi::surface_reset_target();
    }
    return 0;
}

ZDL_SCRIPT(draw_game_packages) {
    bi::texture_set_interpolation(1);
    Value a = 0;
    for (CInstance* m : with(obj::obj_mainmenu)) {
        (void)m;
        a = self[mm](0, 1);
    }
    bi::draw_set_alpha(a);
    if (a > 0.02) {
        bi::d3d_set_projection_perspective(0, global[room_height], 640, -global[room_height], 0);
        const Value w = self[card_width] * 0.5;
        const Value h = self[card_height] * 0.5;
        for (Value i = 0; i < self[listTotal]; i += 1) {
            const Value c = self[list][i];
            Value x, y, texture;
            if (!IsFiller(c)) {
                if (!truthy(bi::surface_exists(self[pkg](c, 3)))) continue;
                y = self[pkg](c, 14);
                x = self[pkg](c, 13);
                texture = bi::surface_get_texture(self[pkg](c, 3));
            } else {
                if (!truthy(bi::surface_exists(self[bcsurf]))) continue;
                y = SlotY(i);
                x = self[cInfo][mod(i, 5)];
                texture = bi::surface_get_texture(self[bcsurf]);
            }
            if (y < -44 || y > 404) continue;
            DrawCard(texture, x, y, CarouselSway(self[time], i), w, h);
        }
        if (truthy(bi::surface_exists(self[selSurf])) && global[view_xview][0] > 50) {
            const Value i = self[packageSelected];
            const Value c = self[list][i];
            // A filler slot has no row to frame.
            if (!IsFiller(c))
                DrawCard(bi::surface_get_texture(self[selSurf]), self[pkg](c, 13), self[pkg](c, 14),
                         CarouselSway(self[time], i), 40, 40);
        }
        bi::d3d_set_projection_ortho(global[view_xview][0], 0, 640, 360, 0);
    }
    bi::draw_set_alpha(1);
    bi::texture_set_interpolation(0);
    return 0;
}

}  // namespace game
