// Blocks, slopes and their masks, ledges, doors, springs, decorations and the
// other level pieces, in the terrain key colours.
#include <array>
#include <cmath>

#include "tools/art/catalog.h"

namespace art {

namespace {

// Builds the list entries for level pieces: slopes and their masks, blocks, ledges, doors,
// triggers, grass and debris. AddTerrainArt only appends names, sizes and drawers; the painting
// happens when a drawer is later called with a canvas and a frame. Slopes start from a table of
// filled cells per row, which Turned and Solid query cell by cell, so a slope's masks and its
// picture come from the same test. The other pieces are painted in layers, many on a Tile base,
// and their drawers copy whatever locals they use.
constexpr Rgba kLight = kTerrainLight, kDark = kTerrainDark;

Art Make(const std::string& name, int w, int h, Drawer d) { return Art{name, w, h, std::move(d)}; }

// Solid cells of a 16 x 16 slope at 0 degrees: cells (c, r) with row r filled
// `fill[r]` cells from the left (or the right).
using Shape = std::array<int, 16>;

// A row with 4 filled cells covers columns 0 to 3 from the left, or 12 to 15 from the right. The
// range check must come first: it guards the index into `rows`, and it makes cells outside the
// grid count as empty, which DrawSlope relies on to find edges.
bool Solid(const Shape& rows, bool fromRight, int c, int r) {
    if (c < 0 || c > 15 || r < 0 || r > 15) return false;  // outside the cell grid
    return fromRight ? c >= 16 - rows[r] : c < rows[r];
}

// The 0-degree shape turned `turns` times by 90 degrees counter-clockwise:
// cell (c, r) goes to (r, 15 - c) per turn.
bool Turned(const Shape& rows, bool fromRight, int turns, int c, int r) {
    // Works backwards, from the cell being painted to the cell of the unturned table it came from.
    // For one turn, cell (15, 15) looks up (0, 15), which is filled in every table here. Zero
    // turns query the table directly.
    for (int t = 0; t < turns; ++t) {
        // Undo one turn: (c', r') = (r, 15 - c) => c = 15 - r', r = c'.
        const int pc = 15 - r, pr = c;
        // Both old values are read into `pc` and `pr` before either is overwritten. A cell outside
        // the grid stays outside when turned, for example (3, -1) becomes (16, 3), so Solid still
        // reports it empty.
        c = pc, r = pr;
    }
    return Solid(rows, fromRight, c, r);
}

// Row r holds r + 1 cells: one at the top, all 16 at the bottom.
Shape Slope45() {
    Shape s{};
    for (int r = 0; r < 16; ++r) s[r] = r + 1;
    return s;
}
// The upper 8 rows are empty, then each row adds 2 cells, so the surface drops one row for every
// two columns and uses only half the height.
Shape Slope22() { return Shape{0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 6, 8, 10, 12, 14, 16}; }
// Sags below the straight slope: row 12 has 7 cells where Slope22 has 10. The counts grow slowly
// at first and fast near the bottom.
Shape Concave() { return Shape{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 5, 7, 9, 13, 16}; }
// Bulges above the straight slope: row 9 has 7 cells where Slope22 has 4.
Shape Convex() { return Shape{0, 0, 0, 0, 0, 0, 0, 0, 3, 7, 9, 11, 13, 14, 15, 16}; }

// Slope art: the solid cells in the light colour with a dark body under a
// one-pixel light surface.
void DrawSlope(Canvas& c, const Shape& rows, bool fromRight, int turns, int dropRow, int dropCell) {
    for (int r = 0; r < 16; ++r)
        for (int x = 0; x < 16; ++x) {
            if (!Turned(rows, fromRight, turns, x, r)) continue;
            // The dropped cell applies to the unturned picture only; passing -1 for both matches
            // no cell and drops nothing. Neighbours still treat the dropped cell as solid in the
            // edge test below.
            if (turns == 0 && r == dropRow && x == dropCell) continue;
            // A cell is light if the cell above, left or right of it is empty. The one below is
            // not tested, so the flat underside stays dark: in the 45 slope, cell (5, 15) is dark
            // though nothing lies under it. Columns 0 and 15 border the outside of the grid and
            // always come out light.
            const bool edge = !Turned(rows, fromRight, turns, x, r - 1) || !Turned(rows, fromRight, turns, x - 1, r) ||
                              !Turned(rows, fromRight, turns, x + 1, r);
            c.Put(x, r, edge ? kLight : kDark);
        }
}

// A terrain tile: dark body, light rim and a few rivets.
void Tile(Canvas& c, int x, int y, int w, int h) {
    // Fill first, then the rim, which would otherwise be painted over.
    c.FillRect(x, y, w, h, kDark);
    c.StrokeRect(x, y, w, h, kLight);
}

// Bricks of 7 x 3 on a grid of 8 x 4 leave one pixel of mortar to the right and below.
void Bricks(Canvas& c, Rgba mortar, Rgba brick, int offset) {
    c.FillRect(0, 0, 16, 16, mortar);
    for (int row = 0; row < 4; ++row) {
        // Every other row moves half a brick. Offset 0 shifts rows 1 and 3, offset 1 shifts rows 0
        // and 2.
        const int shift = ((row + offset) % 2) * 4;
        // Starting at -1 gives shifted rows the brick from -4 to 2, whose visible part fills
        // columns 0 to 2. It continues the brick cut off at column 15, so copies placed side by
        // side join up.
        for (int col = -1; col < 3; ++col) {
            const int x = col * 8 + shift;
            c.FillRect(x, row * 4, 7, 3, brick);
        }
    }
}

}  // namespace

void AddTerrainArt(std::vector<Art>& out) {
    // Copied whole into the drawers. That is sound after this function returns because the name
    // points to a string literal and the shape to a plain function.
    struct Kind {
        const char* name;
        Shape (*shape)();
        bool right;
    };
    // Left and right variants share a table and differ only in the mirror flag. The 45 slope needs
    // no right variant: its first turn fills columns from 15 - r on, exactly its mirror image.
    const Kind kinds[] = {{"45", Slope45, false},        {"22L", Slope22, false},       {"22R", Slope22, true},
                          {"ConcaveL", Concave, false},  {"ConcaveR", Concave, true},  {"ConvexL", Convex, false},
                          {"ConvexR", Convex, true}};
    for (const Kind& k : kinds) {
        // Four masks per kind, one for each quarter turn, with the turn as the last digit of the
        // name, as in spr_maskSlope22R3.
        for (int turn = 0; turn < 4; ++turn)
            out.push_back(Make(std::string("spr_maskSlope") + k.name + std::to_string(turn), 16, 16,
                               [k, turn](Canvas& c, int, int) {
                                   // The table is built once per drawing, before the cell loops.
                                   // The mask takes one colour throughout, with no edge shading.
                                   const Shape s = k.shape();
                                   for (int r = 0; r < 16; ++r)
                                       for (int x = 0; x < 16; ++x)
                                           if (Turned(s, k.right, turn, x, r)) c.Put(x, r, kDark);
                               }));
        // The convex right slope's own picture lacks the outermost cell of row 9.
        const bool convexR = std::string(k.name) == "ConvexR";
        // Row 9 of the convex table has 7 cells, columns 9 to 15 when filled from the right, so
        // the outermost is (9, 9). The masks keep that cell; the other pictures pass -1.
        out.push_back(Make(std::string("spr_blockSlope") + k.name, 16, 16, [k, convexR](Canvas& c, int, int) {
            DrawSlope(c, k.shape(), k.right, 0, convexR ? 9 : -1, convexR ? 9 : -1);
        }));
    }

    out.push_back(Make("spr_pixel", 1, 1, [](Canvas& c, int, int) { c.Put(0, 0, kDark); }));
    out.push_back(Make("spr_block", 16, 16, [](Canvas& c, int, int) {
        Tile(c, 0, 0, 16, 16);
        c.FillRect(3, 3, 2, 2, kLight);
        c.FillRect(11, 11, 2, 2, kLight);
    }));
    out.push_back(Make("spr_blockDestroy", 16, 16, [](Canvas& c, int, int) {
        Tile(c, 0, 0, 16, 16);
        // Cracks.
        c.Line(3, 2, 7, 7, kLight);
        // This crack and the next start where the first one ends, at (7, 7), so the three read as
        // one break.
        c.Line(7, 7, 5, 13, kLight);
        c.Line(7, 7, 13, 9, kLight);
    }));
    out.push_back(Make("spr_blockHide", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 16, 16, WithAlpha(kDark, 0.6));
        // Starts 16 pixels left of the canvas so that the slanted lines also cover the upper left
        // half.
        for (int i = -16; i < 16; i += 4) c.Line(i, 16, i + 16, 0, WithAlpha(kLight, 0.7));
        c.StrokeRect(0, 0, 16, 16, kLight);
    }));
    out.push_back(Make("spr_blockHit", 16, 16, [](Canvas& c, int, int) {
        Tile(c, 0, 0, 16, 16);
        // The marks stand on the face that hurts: the right one, unturned.
        for (int i = 0; i < 4; ++i) {
            // Four marks of 3 rows each, from 2 down to 14, which keeps them inside the tile's
            // rim.
            const double top = 2 + i * 3.0;
            const double tri[] = {10, top, 15, top + 1.5, 10, top + 3};
            c.Polygon(tri, 3, Rgba{230, 40, 40, 255});
        }
    }));
    out.push_back(Make("spr_blockHitOmni", 16, 16, [](Canvas& c, int, int) {
        Tile(c, 0, 0, 16, 16);
        c.FillCircle(8, 8, 4, Rgba{230, 40, 40, 255});
        // Eight rays 45 degrees apart, from the disc's edge at radius 4 out to 7.
        for (int a = 0; a < 8; ++a)
            c.Line(8 + std::cos(a * M_PI / 4) * 4, 8 + std::sin(a * M_PI / 4) * 4, 8 + std::cos(a * M_PI / 4) * 7,
                   8 + std::sin(a * M_PI / 4) * 7, Rgba{230, 40, 40, 255});
    }));
    out.push_back(Make("spr_blockVanish", 16, 16, [](Canvas& c, int, int) {
        Tile(c, 0, 0, 16, 16);
        // Dots every 3 pixels. Rows 3 and 9 start at column 4, rows 6 and 12 at column 3, which
        // staggers the pattern.
        for (int y = 3; y < 14; y += 3)
            for (int x = 3 + (y % 2); x < 14; x += 3) c.Put(x, y, kLight);
    }));
    out.push_back(Make("spr_glassBlock", 1, 1, [](Canvas& c, int, int) { c.Put(0, 0, Rgba{192, 255, 255, 205}); }));
    out.push_back(Make("spr_spikes", 16, 16, [](Canvas& c, int, int) {
        // Standing on the left edge, pointing right.
        c.FillRect(0, 0, 3, 16, kDark);
        // Four spikes of 4 rows each fill the 16 rows exactly; each rises from the base at column
        // 3 to a tip at column 15.
        for (int i = 0; i < 4; ++i) {
            const double tri[] = {3, i * 4.0, 15, i * 4.0 + 2, 3, i * 4.0 + 4};
            c.Polygon(tri, 3, Rgba{210, 210, 225, 255});
        }
    }));
    out.push_back(Make("spr_pushBlock", 32, 32, [](Canvas& c, int, int) {
        Tile(c, 0, 0, 32, 32);
        c.StrokeRect(4, 4, 24, 24, kLight);
        c.Line(6, 6, 25, 25, kLight, 2);
        c.Line(25, 6, 6, 25, kLight, 2);
    }));
    out.push_back(Make("spr_platform", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 16, 4, kLight);
        c.FillRect(0, 4, 16, 1, kDark);
        c.Line(3, 5, 3, 12, WithAlpha(kLight, 0.5));
        c.Line(12, 5, 12, 12, WithAlpha(kLight, 0.5));
    }));
    out.push_back(Make("spr_platform1", 1, 4, [](Canvas& c, int, int) {
        c.Put(0, 0, kLight);
        c.Put(0, 1, kLight);
        c.Put(0, 2, kDark);
        c.Put(0, 3, kDark);
    }));
    out.push_back(Make("spr_spring", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(0, 12, 16, 4, kDark);
        // Coils 3 rows apart, each slanting up by one, stacked between the base and the red plate.
        for (int i = 0; i < 3; ++i) c.Line(3, 11 - i * 3, 13, 10 - i * 3, Rgba{200, 200, 210, 255});
        c.FillRect(1, 2, 14, 2, Rgba{230, 60, 60, 255});
    }));
    out.push_back(Make("spr_spring2", 16, 20, [](Canvas& c, int, int) {
        c.FillRect(0, 16, 16, 4, kDark);
        for (int i = 0; i < 4; ++i) c.Line(3, 15 - i * 4, 13, 13 - i * 4, Rgba{200, 200, 210, 255});
        c.FillRect(1, 0, 14, 2, Rgba{230, 60, 60, 255});
    }));
    out.push_back(Make("spr_ledgeL", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 16, 16, WithAlpha(Rgba{60, 200, 90, 255}, 0.5));
        c.FillRect(0, 0, 4, 16, Rgba{60, 200, 90, 255});
    }));
    out.push_back(Make("spr_ledgeR", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 16, 16, WithAlpha(Rgba{60, 200, 90, 255}, 0.5));
        c.FillRect(12, 0, 4, 16, Rgba{60, 200, 90, 255});
    }));
    // Each side adds three pieces: a small corner mark ending in `v`, a taller zone ending in `e`,
    // and a mask.
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const std::string s = left ? "L" : "R";
        out.push_back(Make("spr_ledge" + s + "v", 16, 16, [left](Canvas& c, int, int) {
            const int x = left ? 0 : 13;
            c.FillRect(x, 0, 3, 3, kLight);
        }));
        out.push_back(Make("spr_ledge" + s + "e", 16, 32, [left](Canvas& c, int, int) {
            c.FillRect(0, 0, 16, 32, WithAlpha(Rgba{60, 200, 90, 255}, 0.35));
            // The right angle sits in the outer top corner. The right side mirrors each x as 16 -
            // x, so 1 and 9 become 15 and 7.
            const double tri[] = {left ? 1.0 : 15.0, 1, left ? 9.0 : 7.0, 1, left ? 1.0 : 15.0, 9};
            c.Polygon(tri, 3, Rgba{60, 200, 90, 255});
        }));
        // The mask fills its whole canvas, so both sides get the same picture and only the name
        // differs.
        out.push_back(Make("spr_maskLedge" + s, 16, 32, [](Canvas& c, int, int) {
            c.FillRect(0, 0, 16, 32, Rgba{60, 200, 90, 160});
        }));
    }
    out.push_back(Make("spr_door", 32, 48, [](Canvas& c, int frame, int) {
        // The bar in columns 14-16; open frames swing the leaf aside.
        c.FillRect(14, 0, 3, 48, kDark);
        c.FillRect(15, 0, 1, 48, kLight);
        // Frame 0 is the closed door with its handle. Frame 1 opens to the right, and any other
        // frame to the left.
        if (frame == 0) {
            c.FillRect(11, 2, 9, 44, kDark);
            c.StrokeRect(11, 2, 9, 44, kLight);
            c.FillRect(17, 22, 2, 4, Rgba{240, 200, 60, 255});
        } else {
            const int x = frame == 1 ? 17 : 3;
            // The edge at the bar spans rows 2 to 46 and the far edge only 6 to 42, which makes
            // the leaf look turned away. The corners run round the outline in order, as the
            // polygon needs.
            const double leaf[] = {frame == 1 ? 17.0 : 14.0, 2, frame == 1 ? 29.0 : 3.0, 6,
                                   frame == 1 ? 29.0 : 3.0, 42, frame == 1 ? 17.0 : 14.0, 46};
            c.Polygon(leaf, 4, kDark);
            c.Line(x, 6, x, 42, kLight);
        }
    }));
    out.push_back(Make("spr_doorBoth", 32, 48, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 32, 48, WithAlpha(kDark, 0.8));
        c.StrokeRect(0, 0, 32, 48, kLight);
        c.FillRect(14, 0, 3, 48, kLight);
        c.Line(4, 24, 10, 24, kLight);
        c.Line(22, 24, 28, 24, kLight);
    }));
    out.push_back(Make("spr_decoBrick", 16, 16, [](Canvas& c, int, int) { Bricks(c, Rgba{30, 10, 50, 255}, Rgba{70, 30, 110, 255}, 0); }));
    out.push_back(Make("spr_decoBrickL", 16, 16, [](Canvas& c, int, int) {
        // Offset 1 shifts the opposite rows to spr_decoBrick. The mortar strip then covers the two
        // left columns, closing the wall on that side.
        Bricks(c, Rgba{30, 10, 50, 255}, Rgba{70, 30, 110, 255}, 1);
        c.FillRect(0, 0, 2, 16, Rgba{30, 10, 50, 255});
    }));
    out.push_back(Make("spr_decoBrickR", 16, 16, [](Canvas& c, int, int) {
        Bricks(c, Rgba{30, 10, 50, 255}, Rgba{70, 30, 110, 255}, 1);
        c.FillRect(14, 0, 2, 16, Rgba{30, 10, 50, 255});
    }));
    out.push_back(Make("spr_decoConcrete", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 16, 16, Rgba{58, 50, 78, 255});
        // The constant seed ties the specks to this picture rather than to the order in which
        // pictures are drawn.
        Random r(3);
        for (int i = 0; i < 14; ++i) c.Put(static_cast<int>(r.Range(0, 16)), static_cast<int>(r.Range(0, 16)), Rgba{72, 64, 94, 255});
        c.Line(0, 15, 16, 15, Rgba{44, 38, 62, 255});
    }));
    out.push_back(Make("spr_decoDoor", 32, 36, [](Canvas& c, int, int) {
        c.FillRect(2, 2, 28, 34, Rgba{44, 20, 66, 255});
        c.StrokeRect(2, 2, 28, 34, Rgba{90, 50, 130, 255}, 2);
        c.Line(16, 4, 16, 36, Rgba{90, 50, 130, 255});
        c.FillRect(12, 18, 2, 3, Rgba{200, 170, 80, 255});
        c.FillRect(18, 18, 2, 3, Rgba{200, 170, 80, 255});
    }));
    out.push_back(Make("spr_movingPoint", 16, 16, [](Canvas& c, int frame, int) {
        // Frame 1 is the yellow state; any other frame is blue.
        const Rgba col = frame == 1 ? Rgba{255, 230, 60, 255} : Rgba{80, 200, 255, 255};
        c.StrokeCircle(7.5, 7.5, 5, col, 2);
        c.FillRect(7, 7, 2, 2, col);
    }));
    // Shared frame for the triggers, with the glyph choosing the symbol: 0 for links, 1 for
    // spokes, and any other value for the dashed box. The drawers below copy this helper, since it
    // is a local.
    auto trigger = [](Canvas& c, Rgba col, int glyph) {
        c.FillRect(1, 1, 14, 14, WithAlpha(col, 0.35));
        c.StrokeRect(1, 1, 14, 14, col);
        if (glyph == 0) {  // chain links
            // The two links overlap in columns 7 and 8, which makes them look joined.
            c.StrokeRect(3, 6, 6, 4, col);
            c.StrokeRect(7, 6, 6, 4, col);
        } else if (glyph == 1) {  // hub: spokes
            c.FillRect(7, 7, 2, 2, col);
            c.Line(4, 4, 11, 11, col);
            c.Line(11, 4, 4, 11, col);
        } else {  // zone: dashed inner box
            // Runs over 3, 6, 9 and 12, setting one dot on each side per step; the first and last
            // steps meet at the corners.
            for (int i = 3; i < 13; i += 3) {
                c.Put(i, 3, col), c.Put(i, 12, col), c.Put(3, i, col), c.Put(12, i, col);
            }
        }
    };
    out.push_back(Make("spr_triggerChain", 16, 16, [trigger](Canvas& c, int, int) { trigger(c, Rgba{255, 170, 40, 255}, 0); }));
    out.push_back(Make("spr_triggerHub", 16, 16, [trigger](Canvas& c, int, int) { trigger(c, Rgba{255, 170, 40, 255}, 1); }));
    out.push_back(Make("spr_triggerZone", 16, 16, [trigger](Canvas& c, int, int) { trigger(c, Rgba{255, 170, 40, 255}, 2); }));
    out.push_back(Make("spr_triggerButton", 10, 24, [](Canvas& c, int frame, int) {
        c.FillRect(0, 16, 10, 8, kDark);
        c.StrokeRect(0, 16, 10, 8, kLight);
        // Pressing lowers the top from row 8 to row 13. The height is 16 - top, so the button
        // always ends where its housing begins, 8 pixels tall at rest and 3 when pressed.
        const int top = frame == 0 ? 8 : 13;
        c.FillRect(2, top, 6, 16 - top, Rgba{230, 50, 50, 255});
        c.FillRect(2, top, 6, 1, Rgba{255, 140, 140, 255});
    }));
    out.push_back(Make("spr_goal", 64, 64, [](Canvas& c, int frame, int) {
        // A flag on a pole; the cloth waves once reached.
        c.FillRect(20, 6, 3, 56, Rgba{200, 200, 210, 255});
        c.FillRect(16, 58, 11, 4, kDark);
        // Only the two free corners move, the upper by the full wave and the lower by half of it.
        // The corners at column 23 stay fixed to the pole.
        const double wave = frame * 2.0;
        const double cloth[] = {23, 8, 48, 10 + wave, 46, 20 + wave * 0.5, 23, 26};
        c.Polygon(cloth, 4, Rgba{250, 210, 50, 255});
        c.Text("sans-bold", 9, 28, 12 + wave * 0.4, "GO", kDark);
    }));
    out.push_back(Make("spr_spawn", 32, 32, [](Canvas& c, int frame, int) {
        c.FillRect(2, 28, 28, 4, Rgba{80, 200, 255, 255});
        c.FillRect(6, 26, 20, 2, Rgba{160, 230, 255, 255});
        for (int i = 0; i < 3; ++i) {
            const int y = 24 - ((i * 8 + frame * 4) % 24);
            c.FillRect(9, y, 14, 1, WithAlpha(Rgba{160, 230, 255, 255}, 0.6));
        }
    }));
    auto glow = [](Canvas& c, int frame, Rgba col) {
        // The strength runs 0.55, 0.8, 0.55, 0.3 over frames 0 to 3 and then repeats. It is the
        // alpha at the bottom of the glow, which fades to nothing at the top.
        const double pulse = 0.55 + 0.25 * std::sin(frame * M_PI / 2);
        c.SetSmooth(true);
        c.VerticalGradient(4, 0, 24, 32, WithAlpha(col, 0), WithAlpha(col, pulse));
        c.SetSmooth(false);
    };
    out.push_back(Make("spr_spawnGlow", 32, 32, [glow](Canvas& c, int f, int) { glow(c, f, Rgba{80, 200, 255, 255}); }));
    out.push_back(Make("spr_spawnGlowEnemy", 32, 32, [glow](Canvas& c, int f, int) { glow(c, f, Rgba{255, 70, 70, 255}); }));
    // Grass tufts, a blade or two each, and the bits that fly off.
    const Rgba grass{70, 200, 90, 255}, grassDark{30, 120, 60, 255};
    // The two grass colours are locals, so [=] gives each drawer its own copies.
    out.push_back(Make("sFgGrass1", 3, 8, [=](Canvas& c, int, int) {
        // The first blade bends from column 0 to column 1 at row 4, with its upper 3 rows light.
        // The second stands in column 2 and starts at row 3.
        for (int y = 0; y < 8; ++y) c.Put(y < 4 ? 0 : 1, y, y < 3 ? grass : grassDark);
        for (int y = 3; y < 8; ++y) c.Put(2, y, grass);
    }));
    out.push_back(Make("sFgGrass2", 2, 4, [=](Canvas& c, int, int) {
        for (int y = 0; y < 4; ++y) c.Put(y < 2 ? 1 : 0, y, grass);
    }));
    out.push_back(Make("sBgGrass1", 4, 12, [=](Canvas& c, int, int) {
        for (int y = 0; y < 12; ++y) c.Put(y < 5 ? 1 : 2, y, grassDark);
        // The loop's second half lies on the other side of the stem: column 3 for rows 5 to 7,
        // then column 0 to the bottom.
        for (int y = 5; y < 12; ++y) c.Put(y < 8 ? 3 : 0, y, grassDark);
    }));
    out.push_back(Make("sBgGrass2", 4, 17, [=](Canvas& c, int, int) {
        // The stem bends out to column 1 for rows 6 to 10 and back to column 2.
        for (int y = 0; y < 17; ++y) c.Put(y < 6 ? 2 : (y < 11 ? 1 : 2), y, grassDark);
        for (int y = 8; y < 17; ++y) c.Put(y < 12 ? 3 : 0, y, grassDark);
    }));
    out.push_back(Make("sParticleFgGrass", 3, 3, [=](Canvas& c, int, int) {
        c.Put(0, 2, grass), c.Put(1, 1, grass), c.Put(2, 0, grass);
    }));
    out.push_back(Make("sParticleBgGrass", 4, 4, [=](Canvas& c, int, int) {
        c.Put(0, 3, grassDark), c.Put(1, 2, grassDark), c.Put(2, 1, grassDark), c.Put(3, 0, grassDark);
    }));
    out.push_back(Make("spr_partRubble", 8, 8, [](Canvas& c, int frame, int) {
        // Seeding with the frame number gives each frame its own lump, independent of which frames
        // were drawn before it.
        Random r(40 + frame);
        double pts[10];
        for (int i = 0; i < 5; ++i) {
            // Five corners 72 degrees apart, taken in order of angle so the outline does not cross
            // itself. The distance stays at 3.8 or less from the centre (4, 4), which keeps the
            // lump inside the 8-pixel canvas.
            const double a = i * 2 * M_PI / 5 + frame * 0.5, d = r.Range(2.2, 3.8);
            pts[2 * i] = 4 + std::cos(a) * d, pts[2 * i + 1] = 4 + std::sin(a) * d;
        }
        c.Polygon(pts, 5, kDark);
        c.Put(3, 3, kLight);
    }));
    out.push_back(Make("spr_partGlass", 8, 8, [](Canvas& c, int frame, int) {
        Random r(70 + frame);
        const double a = frame * 0.9;
        // Values in braces are evaluated left to right, so the two random distances are drawn in a
        // fixed order. The second corner takes a separate one for x and for y, which varies the
        // shard's shape beyond its turn of 0.9 radians per frame.
        const double tri[] = {4 + std::cos(a) * 3.5, 4 + std::sin(a) * 3.5, 4 + std::cos(a + 2.3) * r.Range(2, 3.5),
                              4 + std::sin(a + 2.3) * r.Range(2, 3.5), 4 + std::cos(a + 4.1) * 2.5,
                              4 + std::sin(a + 4.1) * 2.5};
        c.Polygon(tri, 3, Rgba{192, 255, 255, 220});
    }));
}

}  // namespace art
