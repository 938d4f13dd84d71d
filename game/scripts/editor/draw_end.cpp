// The editor's draw-end event: over the level, in room coordinates, the
// overlay of the selected object (the red cross, the waypoint path, the
// rubber bands and trigger links), then the ghost of the object a left
// click would place, and last the draw colour back to white.
#include <cmath>
#include <cstdint>

#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_draw.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

// The snapped point of this frame.
struct Snapped {
    // Whole room coordinates, already snapped. The rubber bands and the ghosts both start from
    // this pair, so they agree on the target point.
    int64_t x, y;
};

Snapped SnappedMouse() {
    const Value grid = self[gridSize];
    return {editor_snap(self[mouse_x], grid), editor_snap(self[mouse_y], grid)};
}

void DrawLine(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    bi::draw_line_width(x1, y1, x2, y2, 1);
}

// A row of `movingPoints` as far as it can be read: the block, its waypoint
// count and the waypoint ids; false when the table or the row is damaged.
struct MovingRow {
    // These fields can be relied on when ReadMovingRow returned true; it fills them one by one and
    // may give up halfway.
    Value block;
    int64_t count = 0;
    // The index of the row within movingPoints, not its contents; Waypoint looks the table up
    // again with it.
    Value row;
};

// Checks the table, the index and the row length before each read that depends on them, so a
// damaged level draws no path instead of reading out of bounds.
bool ReadMovingRow(const Value& r, MovingRow* out) {
    const Value table = self[movingPoints];
    if (!truthy(bi::is_array(table)) || !r.is_number()) return false;
    if (r < 0 || r >= bi::array_height_2d(table) || r != bi::floor(r)) return false;
    const int64_t length = bi::array_length_2d(table, r).int64();
    // Column 0 is the block, column 1 the count and waypoints start at column 2, so a usable row
    // has at least three columns.
    if (length < 3) return false;
    out->block = table.at(r, 0);
    out->row = r;
    const Value n = table.at(r, 1);
    if (!n.is_number()) return false;
    // A stale count never reads past the row's end.
    out->count = n.int64();
    // A row of length 5 has waypoints in columns 2 to 4; a stored count of 7 is cut to 3 here.
    if (out->count > length - 2) out->count = length - 2;
    return out->count >= 1 && truthy(bi::instance_exists(out->block));
}

// The point of waypoint i (2 .. n + 1) of the row: its (x + 7, y + 7);
// false when the waypoint is gone.
bool Waypoint(const MovingRow& m, int64_t i, Value* px, Value* py) {
    // The column is not checked here: callers must stay within 2 to count + 1, which the cut count
    // keeps inside the row.
    const Value w = self[movingPoints].get().at(m.row, i);
    if (!truthy(bi::instance_exists(w))) return false;
    *px = of(w)[x] + 7;
    *py = of(w)[y] + 7;
    return true;
}

// A missing end drops the whole segment and the gap is not bridged: if waypoint 3 is gone, both
// 2-3 and 3-4 stay undrawn.
void Segment(const MovingRow& m, int64_t a, int64_t b) {
    Value ax, ay, bx, by;
    if (Waypoint(m, a, &ax, &ay) && Waypoint(m, b, &bx, &by)) DrawLine(ax, ay, bx, by);
}

void ToSnapped(const MovingRow& m, int64_t a, const Snapped& s) {
    Value ax, ay;
    if (Waypoint(m, a, &ax, &ay)) DrawLine(ax, ay, Value(s.x), Value(s.y));
}

// The diagonals span the object's box, found by taking the sprite origin off its position and
// moving one pixel further up and left.
void SelectionCross(const Value& cur) {
    bi::draw_set_colour(kRed);
    const kit::Ref c = of(cur);
    const Value x0 = c[x] - c[sprite_xoffset] - 1;
    const Value y0 = c[y] - c[sprite_yoffset] - 1;
    Value w, h;
    const Value mask = c[mask_index];
    // A mask of -1 means the sprite is its own mask. sprite_width and sprite_height already
    // include the instance's scale, while the sizes of a separate mask sprite do not and are
    // multiplied by it.
    if (mask == -1) {
        w = c[sprite_width];
        h = c[sprite_height];
    } else {
        w = bi::sprite_get_width(mask) * c[image_xscale];
        h = bi::sprite_get_height(mask) * c[image_yscale];
    }
    // The goal ignores the measured size and gets a fixed 32-pixel cross, inset 16 pixels from the
    // corner.
    if (c[object_index] == obj::obj_goal) {
        DrawLine(x0 + 16, y0 + 16, x0 + 48, y0 + 48);
        DrawLine(x0 + 16, y0 + 48, x0 + 48, y0 + 16);
    } else {
        DrawLine(x0, y0, x0 + w, y0 + h);
        DrawLine(x0, y0 + h, x0 + w, y0);
    }
}

void MovingOverlay(const Value& cur, const Value& kind) {
    // Drawn before the row is read, so a selected waypoint stays marked even when its row is
    // damaged or its block hides the path.
    if (kind == obj::obj_movingPoint) bi::draw_sprite(spr::spr_movingPoint, 1, of(cur)[x], of(cur)[y]);
    MovingRow m;
    if (!ReadMovingRow(of(cur)[num], &m)) return;
    if (!truthy(of(m.block)[showPath])) return;
    bi::draw_set_colour(kYellow);
    const int64_t n = m.count;
    // The n waypoints sit in columns 2 to n + 1, so n = 3 joins 2-3 and 3-4, and a single waypoint
    // gives no segment.
    for (int64_t i = 2; i < n + 1; ++i) Segment(m, i, i + 1);
    const bool looping = of(m.block)[mode] == 0;
    // While a waypoint is being added, bands run to the mouse in place of the closing segment. A
    // looping path gets a second band from its first waypoint, showing the loop as it would close;
    // with one waypoint both bands would coincide, hence n > 1.
    if (self[inputLock] == 1) {
        const Snapped s = SnappedMouse();
        ToSnapped(m, n + 1, s);
        if (n > 1 && looping) ToSnapped(m, 2, s);
    } else if (looping) {
        Segment(m, 2, n + 1);
    }
}

void TriggerOverlay(const Value& cur) {
    const kit::Ref c = of(cur);
    const Value lock = self[inputLock];
    // In these two lock states a band runs from the object to the snapped mouse, its colour
    // telling them apart; in any other state the existing links are drawn by trigger_options_draw.
    if (lock == 2 || lock == 3) {
        bi::draw_set_colour(lock == 2 ? kYellow : kOrange);
        const Snapped s = SnappedMouse();
        DrawLine(c[x] + c[sprite_width] / 2, c[y] + c[sprite_height] / 2, Value(s.x), Value(s.y));
    } else {
        trigger_options_draw(0);
    }
}

void SelectionOverlay() {
    const Value cur = self[current];
    if (!truthy(bi::instance_exists(cur))) return;
    // The cross depends on place being off, but the path and link overlays below are drawn either
    // way.
    if (!truthy(self[place])) SelectionCross(cur);
    const Value kind = of(cur)[object_index];
    if (truthy(is_moving_object(kind)) || kind == obj::obj_movingPoint)
        MovingOverlay(cur, kind);
    else if (truthy(bi::object_is_ancestor(kind, obj::obj_parentTrigger)))
        TriggerOverlay(cur);
}

// ---- the placement preview ----

// One ghost: the test rectangle's offsets from the snapped point, the sprite,
// its drawing offsets and its scale.
struct Ghost {
    int object;
    // Both ends belong to the rectangle, so -8 to 7 covers 16 pixels and -16 to 15 covers 32.
    int left, top, right, bottom;
    int sprite;
    int dx, dy;
    int scale;
};

bool SpotFree(const Snapped& s, int left, int top, int right, int bottom) {
    const Value hit = bi::collision_rectangle(Value(s.x + left), Value(s.y + top), Value(s.x + right),
                                              Value(s.y + bottom), obj::obj_parentGame, 1, 1);
    // collision_rectangle answers an instance id, or the negative noone when nothing is hit, so a
    // value above 0.5 means the spot is taken.
    return !(hit > 0.5);
}

void DrawAt(int sprite, const Snapped& s, int dx, int dy, int scale = 1, int rotation = 0) {
    bi::draw_sprite_ext(sprite, 0, Value(static_cast<float>(s.x + dx)), Value(static_cast<float>(s.y + dy)), scale,
                        scale, rotation, kWhite, 1);
}

void DrawGhost(const Ghost& g, const Snapped& s) {
    if (SpotFree(s, g.left, g.top, g.right, g.bottom)) DrawAt(g.sprite, s, g.dx, g.dy, g.scale);
}

// Runs the first ghost of the table whose object is the kind; false when
// none is.
template <std::size_t N>
bool GhostRow(const Ghost (&rows)[N], const Value& kind, const Snapped& s) {
    // A match returns true even if DrawGhost found the spot taken and drew nothing. Callers rely
    // on this: an occupied spot must not fall through to another kind of ghost.
    for (const Ghost& g : rows) {
        if (kind != g.object) continue;
        DrawGhost(g, s);
        return true;
    }
    return false;
}

// The test box and the drawing offset are independent: obj_ledgeL and obj_ledgeR test the same
// box, but one is drawn from x - 8 and the other from x + 8.
constexpr Ghost kFixedGhosts[] = {
    {obj::obj_ledgeL, -8, -8, 7, 23, spr::spr_ledgeLe, -8, -8, 1},
    {obj::obj_ledgeR, -8, -8, 7, 23, spr::spr_ledgeRe, 8, -8, 1},
    {obj::obj_pushBlock, -16, -16, 15, 15, spr::spr_pushBlock, -16, -16, 1},
    // (the spawners have their own branch)
    {obj::obj_door, -16, -24, 15, 23, spr::spr_doorBoth, -16, -24, 1},
    {obj::obj_platform, -8, 0, 7, 3, spr::spr_platform, -8, -6, 1},
    {obj::obj_movingPlatform, -8, 0, 7, 3, spr::spr_platform, -8, -6, 1},
    {obj::obj_triggerButton, -4, -16, 5, 7, spr::spr_triggerButton, -4, -16, 1},
    {obj::obj_goal, -16, -16, 15, 15, spr::spr_goal, 0, 0, 1},
    {obj::obj_decoDoor, -16, -16, 15, 19, spr::spr_decoDoor, -16, -16, 1},
};

constexpr Ghost kItemGhosts[] = {
    {obj::obj_itemShuriken, -8, -8, 7, 7, spr::spr_shuriken, 0, 0, 1},
    {obj::obj_itemBall, -8, -8, 7, 7, spr::spr_ball, 0, 0, 1},
    {obj::obj_itemHead, -8, -8, 7, 7, spr::spr_itemHead, 0, 0, 1},
    {obj::obj_itemPistol, -8, -4, 7, 3, spr::spr_itemPistol, 0, 0, 1},
};

// The two field rows enlarge their sprite 16 times from the top left corner of the test box; the
// other rows draw at natural size.
constexpr Ghost kPowerupGhosts[] = {
    {obj::obj_hpUp0, -8, -8, 7, 7, spr::spr_hpUp1, 0, 0, 1},
    {obj::obj_hpUp1, -8, -8, 7, 7, spr::spr_hpUp10, 0, 0, 1},
    {obj::obj_ppUp0, -8, -8, 7, 7, spr::spr_ppUp0, 0, 0, 1},
    {obj::obj_hpUp2, -7, -10, 7, 11, spr::spr_hpUp25, 0, 0, 1},
    {obj::obj_invincibility, -7, -10, 7, 11, spr::spr_invincibility, 0, 0, 1},
    {obj::obj_ppBoost, -7, -10, 7, 11, spr::spr_turbo, 0, 0, 1},
    {obj::obj_spdBoost, -7, -10, 7, 11, spr::spr_turbo, 0, 0, 1},
    {obj::obj_dmgBoost, -7, -10, 7, 11, spr::spr_rage, 0, 0, 1},
    {obj::obj_target, -7, -7, 7, 7, spr::spr_target0, 0, 0, 1},
    {obj::obj_healingField, -8, -8, 7, 7, spr::spr_healingField, -8, -8, 16},
    {obj::obj_energyField, -8, -8, 7, 7, spr::spr_energyField, -8, -8, 16},
};

// True means the kind is a spawner, not that something was drawn; it keeps GeneralGhost from
// running for a spawner whose ghost is held back.
bool SpawnerGhost(const Value& kind, const Snapped& s) {
    if (kind != obj::obj_spawn && kind != obj::obj_spawnItem && kind != obj::obj_cpuSpawn) return false;
    // The count is of obj_spawn, yet from four upwards it hides the ghost of all three spawner
    // kinds.
    if (bi::instance_number(obj::obj_spawn) > 3) return true;
    if (!SpotFree(s, -16, -16, 15, 15)) return true;
    DrawAt(spr::spr_spawn, s, 0, 16);
    DrawAt(kind == obj::obj_cpuSpawn ? spr::spr_spawnGlowEnemy : spr::spr_spawnGlow, s, 0, 16);
    return true;
}

// The body colour and second body colour of the ghost, as colour values.
void EnemyColours(const Value& kind, bool custom, const Value& row, Value* body, Value* second) {
    // A custom row stores property p in column p + 4, so colour properties 28 to 33 are columns 32
    // to 37 and the row needs 38 columns. A shorter row falls back to the defaults of its base
    // kind; for obj_enePunch0 these are (0, 94, 0) and (56, 139, 56).
    const Value table = self[customObjects];
    if (custom && bi::array_length_2d(table, row) >= 38) {
        *body = bi::make_colour_rgb(table.at(row, 32), table.at(row, 33), table.at(row, 34));
        *second = bi::make_colour_rgb(table.at(row, 35), table.at(row, 36), table.at(row, 37));
        return;
    }
    *body = bi::make_colour_rgb(default_stats(kind, 28), default_stats(kind, 29), default_stats(kind, 30));
    *second = bi::make_colour_rgb(default_stats(kind, 31), default_stats(kind, 32), default_stats(kind, 33));
}

void EnemyGhost(const Value& kind, bool custom, const Value& row, const Snapped& s) {
    if (!SpotFree(s, -8, -16, 7, 15)) return;
    // Surfaces are volatile and can vanish between frames, so existence is tested each time and
    // the 2 by 2 palette is recreated when needed.
    const Value surf = self[enemyPalSurf];
    if (!surf.is_number() || !truthy(bi::surface_exists(surf))) self[enemyPalSurf] = bi::surface_create(2, 2);
    Value body, second;
    EnemyColours(kind, custom, row, &body, &second);
    // The palette's own pixels are painted without the terrain palette, so
    // each keeps exactly its colour.
    pal_swap_reset();
    bi::surface_set_target(self[enemyPalSurf]);
    // Column 0 holds the sprite's colours to be replaced and column 1 their replacements, row by
    // row. All four pixels are repainted on each call because the selected kind may have changed.
    bi::draw_set_colour(bi::make_colour_rgb(20, 0, 48));
    bi::draw_point(0, 0);
    bi::draw_set_colour(bi::make_colour_rgb(64, 0, 64));
    bi::draw_point(0, 1);
    bi::draw_set_colour(body);
    bi::draw_point(1, 0);
    bi::draw_set_colour(second);
    bi::draw_point(1, 1);
    bi::surface_reset_target();
    // Selects palette column 1. It stays in force after the sprite is drawn, until
    // PlacementPreview resets it.
    pal_swap_set(self[enemyPalSurf], 1, true);
    DrawAt(spr::sDrassel_Idle_, s, 0, 16);
}

void GeneralGhost(const Value& type, const Value& part, const Snapped& s) {
    if (!SpotFree(s, -8, -8, 7, 7)) return;
    const Value sprite = self[blockSprites](type, part);
    const Value angle = self[placeAngle];
    // Rotation applies to a cell that is rotatable and not y-stretchable; otherwise the ghost is
    // drawn upright whatever placeAngle says.
    if (!truthy(self[rotatable](type, part)) || truthy(self[yStretchable](type, part)) || angle == 0) {
        bi::draw_sprite_ext(sprite, 0, Value(static_cast<float>(s.x - 8)), Value(static_cast<float>(s.y - 8)), 1, 1, 0,
                            kWhite, 1);
        return;
    }
    // The sprite turns counterclockwise about its origin, so the origin must move to keep the same
    // cell covered. For a 16-pixel sprite with a top left origin, 90 degrees extends it right and
    // up, so starting at (-8, 8) fills -8 to 8 both ways.
    int dx = 0, dy = 0;
    if (angle == 90) {
        dx = -8;
        dy = 8;
    } else if (angle == 180) {
        dx = 8;
        dy = 8;
    } else if (angle == 270) {
        dx = 8;
        dy = -8;
    } else {
        // Any angle other than the four quarter turns shows no ghost.
        return;
    }
    bi::draw_sprite_ext(sprite, 0, Value(static_cast<float>(s.x + dx)), Value(static_cast<float>(s.y + dy)), 1, 1,
                        angle, kWhite, 1);
}

// The selected entry's catalogue cell (a custom variant shows its base part);
// false when the selection names no cell.
bool PreviewCell(Value* type, Value* part, bool* custom, Value* row) {
    // The type is cut to a whole number before the range check, so 2.7 selects type 2. The part is
    // not cut; a fractional one is refused at the end.
    const Value t = std::trunc(self[blockType].get().real());
    if (!(t >= 0) || !(t < kCatalogueTypes)) return false;
    // Part numbers from objectParts upwards mean custom variants: with 5 built-in parts, 0 to 4
    // are catalogue cells and 5 is custom.
    const Value p = self[blockPart];
    *type = t;
    *custom = !(p < self[objectParts][t]);
    if (!*custom) {
        *part = p;
    } else {
        *row = get_custom_index();
        // Column 1 holds the base part, so a row with fewer than two columns cannot be shown.
        if (!(*row >= 0) || bi::array_length_2d(self[customObjects], *row) < 2) return false;
        *part = self[customObjects].get().at(*row, 1);
    }
    return *part >= 0 && *part < kCatalogueParts && *part == bi::floor(*part);
}

void PlacementPreview() {
    // The menu takes the right menuWidth pixels of the window; no ghost appears under it.
    if (!(bi::device_mouse_x_to_gui(0) < bi::window_get_width() - self[menuWidth])) return;
    // The argument -1 is GameMaker's mb_any, so holding any mouse button hides the ghost.
    if (truthy(bi::mouse_check_button(-1))) return;
    const Value lock = self[inputLock];
    // States 2 to 5 suppress the ghost. State 1 does not, so it appears together with the waypoint
    // bands.
    if (!(lock < 2 || lock > 5)) return;
    Value type, part, row = -1;
    bool custom = false;
    if (!PreviewCell(&type, &part, &custom, &row)) return;
    const Value kind = self[blockObjects](type, part);
    if (!(kind >= 0)) return;
    const Snapped s = SnappedMouse();
    // The terrain palette stays on for fixed, spawner and general ghosts. Items and powerups
    // switch it off to keep their own colours, and enemies replace it with their own palette.
    pal_swap_set(global[terrainPal], 1, true);
    // The drawing happens inside the condition, hence the empty branch. Fixed kinds come before
    // the ancestor tests, so a listed kind uses its own row whatever its parent is.
    if (GhostRow(kFixedGhosts, kind, s) || SpawnerGhost(kind, s)) {
    } else if (truthy(bi::object_is_ancestor(kind, obj::obj_item))) {
        pal_swap_reset();
        GhostRow(kItemGhosts, kind, s);
    } else if (truthy(bi::object_is_ancestor(kind, obj::obj_parentPowerup))) {
        pal_swap_reset();
        GhostRow(kPowerupGhosts, kind, s);
    } else if (truthy(bi::object_is_ancestor(kind, obj::obj_cpuPlayer))) {
        EnemyGhost(kind, custom, row, s);
    } else {
        GeneralGhost(type, part, s);
    }
    // Reached by each branch above, including those that drew nothing, so no palette leaks into
    // later drawing.
    pal_swap_reset();
}

}  // namespace

// The grid is a power-of-two exponent, not a size in pixels. With grid 4, 37.9 is cut to 37 and
// snaps to 32, while -5.5 becomes -5 and snaps down to -16; grid 0 keeps whole pixels.
int64_t editor_snap(const Value& coordinate, const Value& grid) {
    const int64_t whole = static_cast<int64_t>(coordinate.real());
    int64_t shift = static_cast<int64_t>(grid.real());
    // Shifting a 64-bit value by a negative amount or by 64 and more is undefined, so the exponent
    // is held within 0 to 62.
    if (shift < 0) shift = 0;
    if (shift > 62) shift = 62;
    return (whole >> shift) << shift;
}

void editor_draw_end() {
    // Both flags must reach 1 after rounding down, so a value such as 0.5 counts as off.
    if (!(bi::floor(self[editorReady]) > 0) || !(bi::floor(global[inEditor]) > 0)) return;
    SelectionOverlay();
    PlacementPreview();
    // The draw colour persists between events, and the overlays may have left it red, yellow or
    // orange.
    bi::draw_set_colour(kWhite);
}

}  // namespace game
