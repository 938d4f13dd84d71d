// Skewed and tiled sprite drawing.
#include <cmath>

#include "game/scripts/utilities/utilities.h"

namespace game {

// Computes the four corners itself and draws them as one textured primitive. The corner order, top
// pair then bottom pair, is part of the shape and must stay.
ZDL_SCRIPT(DrawSpriteSkewExt) {
    const Value sprite = args[0], sub = args[1], x = args[2], y = args[3], xscale = args[4], yscale = args[5];
    const Value angle = args[6], colour = args[7], alpha = args[8], skewX = args[9], skewY = args[10];
    const Value c = bi::cos(bi::degtorad(angle));
    const Value s = bi::sin(bi::degtorad(angle));
    const Value tex = bi::sprite_get_texture(sprite, sub);
    const Value w = bi::sprite_get_width(sprite), h = bi::sprite_get_height(sprite);
    const Value xo = bi::sprite_get_xoffset(sprite), yo = bi::sprite_get_yoffset(sprite);
    bi::draw_primitive_begin_texture(5, tex);
    // Corner (u, v) of the frame: shear, then scale, then rotation about (x, y).
    auto corner = [&](const Value& u, const Value& v, const Value& tu, const Value& tv) {
        // Skews are in unscaled sprite pixels over the full height or width, measured from the
        // origin, which therefore stays at (x, y). With origin 0, h = 32 and skewX = 8, the bottom
        // edge moves 8 left and the top edge stays.
        const Value px = (u - xo - skewX * (v - yo) / h) * xscale;
        const Value py = (v - yo + skewY * (u - xo) / w) * yscale;
        // With y growing downwards, an angle of 90 sends a point 10 right of the origin to 10
        // below it.
        bi::draw_vertex_texture_color(x + px * c - py * s, y + px * s + py * c, tu, tv, colour, alpha);
    };
    corner(0, 0, 0, 0);
    corner(w, 0, 1, 0);
    corner(0, h, 0, 1);
    corner(w, h, 1, 1);
    bi::draw_primitive_end();
    return 0;
}

// Scale, angle, blend and alpha come from the calling instance, so the last two arguments are the
// skews.
ZDL_SCRIPT(DrawSpriteSkew) {
    return DrawSpriteSkewExt(args[0], args[1], args[2], args[3], self[image_xscale], self[image_yscale],
                             self[image_angle], self[image_blend], self[image_alpha], args[4], args[5]);
}

namespace {
void DrawWhole(const Value& sprite, const Value& sub, const Value& x, const Value& y, const Value& colour,
               const Value& alpha) {
    bi::draw_sprite_ext(sprite, sub, x, y, 1, 1, 0, colour, alpha);
}
// Draws the top-left w by h pixels of the frame. Part drawing ignores the sprite's origin while
// DrawWhole honours it, so pieces and whole tiles line up only for an origin at the top left.
void Piece(const Value& sprite, const Value& sub, const Value& w, const Value& h, const Value& x, const Value& y,
           const Value& colour, const Value& alpha) {
    bi::draw_sprite_part_ext(sprite, sub, 0, 0, w, h, x, y, 1, 1, colour, alpha);
}
Value Ceil(const Value& v) { return bi::ceil(v); }
}  // namespace

// Columns and rows count whole tiles, not pixels.
ZDL_SCRIPT(draw_sprite_tiled_bounds) {
    const Value sprite = args[0], sub = args[1], x = args[2], y = args[3], columns = args[4], rows = args[5];
    const Value sw = bi::sprite_get_width(sprite), sh = bi::sprite_get_height(sprite);
    for (Value i = 0; i < columns; i = i + 1)
        for (Value j = 0; j < rows; j = j + 1)
            DrawWhole(sprite, sub, x + i * sw, y + j * sh, self[image_blend], self[image_alpha]);
    return 0;
}

ZDL_SCRIPT(draw_sprite_tiled_bounds_s) {
    const Value sprite = args[0], sub = args[1], x = args[2], y = args[3], columns = args[4], rows = args[5];
    const Value sw = bi::sprite_get_width(sprite), sh = bi::sprite_get_height(sprite);
    const Value vx = self[view_xview][0], vy = self[view_yview][0];
    const Value vw = self[view_wview][0], vh = self[view_hview][0];
    // Keeps only the tiles that view 0 can show. With x = 0, sw = 32, a view at 100 and 320 wide,
    // columns 3 to 13 are drawn: div(100, 32) is 3 and 420 / 32 rounds up to 14, the exclusive
    // end.
    const Value firstI = bi::max(0, div(vx - x, sw)), endI = bi::min(columns, Ceil((vx + vw - x) / sw));
    const Value firstJ = bi::max(0, div(vy - y, sh)), endJ = bi::min(rows, Ceil((vy + vh - y) / sh));
    for (Value i = firstI; i < endI; i = i + 1)
        for (Value j = firstJ; j < endJ; j = j + 1)
            DrawWhole(sprite, sub, x + i * sw, y + j * sh, self[image_blend], self[image_alpha]);
    return 0;
}

// Fills width by height pixels with whole tiles, then cuts the frame for what is left over. A
// width of 100 with 32-pixel tiles gives three whole columns and a strip 4 wide.
ZDL_SCRIPT(draw_sprite_tiled_cropped) {
    const Value sprite = args[0], sub = args[1], x = args[2], y = args[3], width = args[4], height = args[5];
    const Value colour = args[6], alpha = args[7];
    const Value sw = bi::sprite_get_width(sprite), sh = bi::sprite_get_height(sprite);
    const Value nx = div(width, sw), ny = div(height, sh);
    const Value remW = mod(width, sw), remH = mod(height, sh);
    for (Value i = 0; i < nx; i = i + 1) {
        for (Value j = 0; j < ny; j = j + 1) DrawWhole(sprite, sub, x + i * sw, y + j * sh, colour, alpha);
        Piece(sprite, sub, sw, remH, x + i * sw, y + ny * sh, colour, alpha);
    }
    for (Value j = 0; j < ny; j = j + 1) Piece(sprite, sub, remW, sh, x + nx * sw, y + j * sh, colour, alpha);
    // The corner where the right and bottom strips meet belongs to neither loop, so it is drawn
    // once here.
    Piece(sprite, sub, remW, remH, x + nx * sw, y + ny * sh, colour, alpha);
    return 0;
}

// Covers the same area as draw_sprite_tiled_cropped but skips tiles outside view 0; the strips are
// drawn only when the visible range reaches them.
ZDL_SCRIPT(draw_sprite_tiled_cropped_s) {
    const Value sprite = args[0], sub = args[1], x = args[2], y = args[3], width = args[4], height = args[5];
    const Value colour = args[6], alpha = args[7];
    const Value sw = bi::sprite_get_width(sprite), sh = bi::sprite_get_height(sprite);
    const Value nx = div(width, sw), ny = div(height, sh);
    const Value remW = mod(width, sw), remH = mod(height, sh);
    const Value vx = self[view_xview][0], vy = self[view_yview][0];
    const Value vw = self[view_wview][0], vh = self[view_hview][0];
    const Value firstI = bi::max(0, div(vx - x, sw)), endI = bi::min(nx, Ceil((vx + vw - x) / sw));
    const Value firstJ = bi::max(0, div(vy - y, sh)), endJ = bi::min(ny, Ceil((vy + vh - y) / sh));
    // A loop's counter afterwards is the larger of its start and its end.
    Value i = firstI;
    for (; i < endI; i = i + 1) {
        Value j = firstJ;
        for (; j < endJ; j = j + 1) DrawWhole(sprite, sub, x + i * sw, y + j * sh, colour, alpha);
        // The counter equals ny only when the view reaches the last whole row or starts in the
        // strip. With y = 0, ny = 3 and sh = 32, a view ending at 60 stops at 2 and skips the
        // strip, while one starting at 97 begins at 3 and draws it.
        if (j == ny) Piece(sprite, sub, sw, remH, x + i * sw, y + ny * sh, colour, alpha);
    }
    // The same test for the right strip; the corner piece needs both counters at their ends.
    if (i == nx) {
        Value j = firstJ;
        for (; j < endJ; j = j + 1) Piece(sprite, sub, remW, sh, x + nx * sw, y + j * sh, colour, alpha);
        if (j == ny) Piece(sprite, sub, remW, remH, x + nx * sw, y + ny * sh, colour, alpha);
    }
    return 0;
}

}  // namespace game
