// Menus, panels, buttons, cursors, editor icons and the palette images.
#include <cmath>
#include <cstdlib>

#include "tools/art/catalog.h"

namespace art {

namespace {

// The drawer is stored, not run. When it is called later it gets a canvas, the frame to draw and
// the frame count; Thumb and Fighter rely on the stored width and height to size their scratch
// canvases.
Art Make(const std::string& name, int w, int h, Drawer d) { return Art{name, w, h, std::move(d)}; }

const Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kGrey{128, 128, 140, 255}, kPanel{28, 16, 44, 255},
    kPanelLight{70, 44, 110, 255}, kAccent{250, 200, 60, 255}, kRed{225, 45, 55, 255}, kGreen{60, 200, 90, 255},
    kBlue{60, 130, 240, 255}, kYellow{245, 210, 50, 255}, kPink{240, 110, 190, 255}, kRow{206, 198, 222, 255},
    kRowSelected{250, 222, 140, 255}, kOutline{16, 8, 28, 255};
// Players 1 to 4 as their fighters and their stage-select pointers show them.
const Rgba kPlayers[4] = {kBlue, kRed, kYellow, kGreen};

// Frame 0 of another drawing scaled into the canvas.
void Thumb(Canvas& c, const std::string& name, double x = 0, double y = 0, double w = 16, double h = 16) {
    // The name is looked up when the icon is drawn, not when it is registered, so a source may
    // stand later in the catalogue than the icon that uses it. An unknown name leaves the canvas
    // as it was.
    const Art* a = FindArt(name);
    if (a == nullptr) return;
    Canvas src(a->width, a->height);
    // This runs the other sprite's drawer, which may itself call Thumb, as the enemy spawner icon
    // does through spr_editorEnemy. The chain of names must never lead back to its start, or the
    // calls would not end.
    a->draw(src, 0, 1);
    // The smaller of the two ratios fits the whole picture into the box and keeps its proportions.
    // A 32 x 16 source in a 16 x 16 box gives min(0.5, 1) = 0.5, so it is drawn 16 x 8. Nothing
    // caps the factor at 1, so a source smaller than the box is enlarged.
    const double s = std::min(w / a->width, h / a->height);
    const double dw = a->width * s, dh = a->height * s;
    // The slack is split evenly on both sides: the 16 x 8 result above starts at row (16 - 8) / 2
    // = 4. Only the corner is rounded to a whole pixel; the size keeps its fraction.
    c.Blit(src, std::round(x + (w - dw) / 2), std::round(y + (h - dh) / 2), dw, dh);
}

// The idle fighter, 24 x 28 pixels from its head to its feet, with its
// top-left corner at (x, y) and its two dark key colours replaced by dark and
// mid; mirrored when facing left.
void Fighter(Canvas& c, int x, int y, Rgba dark, Rgba mid, bool left = false) {
    const Art* a = FindArt("sDrassel_Idle_");
    if (a == nullptr) return;
    // The fighter is drawn at full size first, because the crop below counts in the idle sprite's
    // own pixels.
    Canvas src(a->width, a->height);
    a->draw(src, 0, 1);
    for (int sy = 0; sy < 28; ++sy)
        for (int sx = 0; sx < 24; ++sx) {
            // The window covers columns 52 to 75 and rows 52 to 79 of the idle frame. If the
            // fighter moves within its sprite, these offsets must move with it, as must those in
            // the two editor enemy icons.
            Rgba p = src.Get(52 + sx, 52 + sy);
            // Empty source pixels are skipped so that the scenery already on the canvas stays
            // visible around the fighter.
            if (p.a == 0) continue;
            // Only exact matches of the three colour channels are replaced, and the replacement
            // brings its own alpha. The else keeps the two swaps apart: a new dark colour that
            // happens to equal kKeyMid is not replaced a second time. The light key colour passes
            // through unchanged.
            if (p.r == kKeyDark.r && p.g == kKeyDark.g && p.b == kKeyDark.b) p = dark;
            else if (p.r == kKeyMid.r && p.g == kKeyMid.g && p.b == kKeyMid.b) p = mid;
            // Mirroring stays inside the same 24 columns: source column 0 lands on x + 23 and
            // column 23 on x, so a caller places both facings by the same top-left corner.
            c.Put(x + (left ? 23 - sx : sx), y + sy, p);
        }
}

void Button(Canvas& c, double x, double y, double w, double h, Rgba fill, Rgba rim) {
    // The rim is a full rectangle and the fill covers all but its outer pixel, so this order is
    // what leaves a one-pixel border. Width and height must exceed 2 for the fill to have any
    // area.
    c.FillRect(x, y, w, h, rim);
    c.FillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

// A light button: a lighter top and left edge, a darker right and bottom edge.
void LightButton(Canvas& c, double x, double y, double w, double h, Rgba fill) {
    // Three overlapping rectangles make the edges, so their order matters. For a 45 x 11 button
    // the dark one survives only in column 44 and row 10, the light one only in column 0 and row
    // 0, and the fill takes columns 1 to 43 of rows 1 to 9.
    c.FillRect(x, y, w, h, Mix(fill, kBlack, 0.4));
    c.FillRect(x, y, w - 1, h - 1, Mix(fill, kWhite, 0.5));
    c.FillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

// Lettering with a solid dark rim two pixels wide, so it reads under any tint
// of the picture below it.
void OutlinedText(Canvas& c, int px, double cx, double y, const std::string& text, Rgba fill) {
    // The rim is the text itself stamped at 21 offsets: the 5 x 5 square around the origin without
    // its four corners, where the distances add up to 4. Leaving those out keeps the rim's corners
    // from looking square.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (std::abs(dx) + std::abs(dy) < 4) c.TextCentred("sans-bold", px, cx + dx, y + dy, text, kOutline);
    // The fill goes last, since each rim stamp overlaps the letter's own shape and would cover it.
    c.TextCentred("sans-bold", px, cx, y, text, fill, true);
}

// A panel with a gradient and an outlined label.
void Banner(Canvas& c, Rgba a, Rgba b, const std::string& text, int px, bool horizontal = true) {
    // Smoothing is switched on for the gradient alone and is off again before the lettering.
    c.SetSmooth(true);
    if (horizontal) c.HorizontalGradient(0, 0, c.Width(), c.Height(), a, b);
    else c.VerticalGradient(0, 0, c.Width(), c.Height(), a, b);
    c.SetSmooth(false);
    // The height of a line is taken as 1.2 times the font size: size 30 on a 47-pixel banner gives
    // y = (47 - 36) / 2 = 5.5. An empty text skips the lettering altogether, which is why
    // spr_playerBar can pass size 0.
    if (!text.empty()) OutlinedText(c, px, c.Width() / 2.0, (c.Height() - px * 1.2) / 2, text, kWhite);
}

void Arrow(Canvas& c, Rgba fill) {
    // The arrays hold x, y pairs, and the count passed to Polygon is in points: 14 values make 7
    // points. The second shape is the first drawn in by about a pixel, so what remains of the
    // black one forms the rim; move a corner in both or the rim becomes uneven.
    const double tip[] = {0, 0, 0, 16, 4, 12, 7, 19, 10, 18, 7, 11, 12, 11};
    c.Polygon(tip, 7, kBlack);
    const double in[] = {1, 2, 1, 13, 4, 10, 7, 17, 8, 16, 6, 10, 10, 10};
    c.Polygon(in, 7, fill);
}

void Cartridge(Canvas& c, Rgba body, const std::string& label) {
    // All measures below are on an 84-unit grid scaled by the canvas width. The height is not
    // consulted, so the canvas has to be square for the shape to fit.
    const double s = c.Width() / 84.0;
    const double shell[] = {6 * s, 4 * s, 70 * s, 4 * s, 78 * s, 12 * s, 78 * s, 80 * s, 6 * s, 80 * s};
    c.Polygon(shell, 5, Mix(body, kBlack, 0.45));
    c.FillRect(9 * s, 7 * s, 66 * s, 70 * s, body);
    c.FillRect(16 * s, 14 * s, 52 * s, 44 * s, Mix(body, kBlack, 0.6));
    // Six strips start at units 18, 27 and so on up to 63, each 5 wide with 4 between them. The
    // last ends at 68, level with the right edge of the dark window above.
    for (int i = 0; i < 6; ++i) c.FillRect((18 + i * 9) * s, 66 * s, 5 * s, 8 * s, Mix(body, kWhite, 0.4));
    // The font size is cut to a whole number, while the position keeps its fraction.
    if (!label.empty()) c.TextCentred("sans-bold", static_cast<int>(20 * s), 42 * s, 24 * s, label, kWhite);
}

// A palette: column 0 the source colours, then one column per palette.
void Palette(Canvas& c, const std::vector<Rgba>& source, uint32_t seed) {
    // Source colours repeat from the start when the canvas has more rows than the list. Column 0
    // and the generated columns use the same wrapped index, so a row means the same source colour
    // all the way across.
    for (int r = 0; r < c.Height(); ++r) c.Put(0, r, source[static_cast<size_t>(r) % source.size()]);
    // One number is drawn per column, from left to right. A further draw inside the loop would
    // change the colours of the columns after it, and so would another seed.
    Random rnd(seed);
    for (int col = 1; col < c.Width(); ++col) {
        const double hue = rnd.Range(0, 1);
        for (int r = 0; r < c.Height(); ++r) {
            const Rgba s = source[static_cast<size_t>(r) % source.size()];
            // This is the mean of the three channels on a scale of 0 to 1, with 765 being 3 x 255;
            // alpha is ignored. For {120, 0, 120} it is 240 / 765, about 0.31.
            const double light = (s.r + s.g + s.b) / 765.0;
            // Each row moves the hue on by 0.03, so one column stays a family of related colours.
            // The fmod wraps a sum beyond 1: hue 0.95 at row 3 is 1.04, becomes 0.04 and gives
            // 0.24. The result stays below 6.
            const double h6 = std::fmod(hue + r * 0.03, 1.0) * 6;
            const double k = std::abs(std::fmod(h6, 2) - 1);
            double rr = 0, gg = 0, bb = 0;
            switch (static_cast<int>(h6)) {
                case 0: rr = 1, gg = 1 - k; break;
                case 1: rr = k, gg = 1; break;
                case 2: gg = 1, bb = 1 - k; break;
                case 3: gg = k, bb = 1; break;
                case 4: rr = 1 - k, bb = 1; break;
                default: rr = 1, bb = k; break;
            }
            // The source's lightness carries over as brightness, lifted so that no entry turns
            // black. A black source still gets 0.25 + 0.75 x 0.15 = 0.3625, {40, 0, 40} gets about
            // 0.46, and from a lightness of about 0.65 the value stays at 1. That upper limit also
            // keeps the products below within a byte.
            const double v = 0.25 + 0.75 * std::min(1.0, light * 1.3 + 0.15);
            c.Put(col, r, Rgba{static_cast<uint8_t>(rr * v * 255), static_cast<uint8_t>(gg * v * 255),
                               static_cast<uint8_t>(bb * v * 255), 255});
        }
    }
}

// Source colours of the player panel (column 0 of pal_playerGUI).
const std::vector<Rgba> kPanelColours = {{40, 0, 40, 255},   {80, 0, 80, 255},   {120, 0, 120, 255},
                                         {160, 0, 160, 255}, {200, 0, 200, 255}, {240, 0, 240, 255},
                                         {0, 40, 40, 255},   {0, 80, 80, 255},   {0, 120, 120, 255}};

}  // namespace

// Only registers sprites: the drawers are appended to out and run later, after this function has
// returned. They therefore capture what they need by value. The names are the keys by which
// FindArt, and through it Thumb and Fighter, reach other sprites.
void AddInterfaceArt(std::vector<Art>& out) {
    // Palettes.
    out.push_back(Make("pal_Drassel", 10, 3, [](Canvas& c, int, int) {
        // Each line is one palette in the order dark, mid, light. The first holds the key colours
        // themselves, so column 0 is what a pixel has to match and the other nine are what it
        // turns into.
        const Rgba players[10][3] = {
            {kKeyDark, kKeyMid, kKeyLight},
            {{110, 10, 20, 255}, {220, 40, 50, 255}, {255, 230, 120, 255}},
            {{10, 30, 110, 255}, {50, 110, 230, 255}, {200, 240, 255, 255}},
            {{110, 90, 0, 255}, {230, 200, 40, 255}, {255, 255, 220, 255}},
            {{0, 80, 30, 255}, {40, 190, 80, 255}, {220, 255, 200, 255}},
            {{60, 20, 0, 255}, {200, 110, 30, 255}, {255, 230, 190, 255}},
            {{50, 50, 60, 255}, {150, 150, 170, 255}, {255, 80, 80, 255}},
            {{80, 0, 80, 255}, {200, 60, 200, 255}, {255, 220, 255, 255}},
            {{0, 70, 80, 255}, {30, 190, 200, 255}, {255, 255, 255, 255}},
            {{10, 10, 10, 255}, {60, 60, 60, 255}, {240, 240, 240, 255}},
        };
        // The palette number is the x coordinate and the shade is the row, which turns the table
        // on its side: 10 columns by 3 rows.
        for (int p = 0; p < 10; ++p)
            for (int s = 0; s < 3; ++s) c.Put(p, s, players[p][s]);
    }));
    out.push_back(Make("pal_playerGUI", 5, 9, [](Canvas& c, int, int) {
        for (int r = 0; r < 9; ++r) {
            // kPanelColours is indexed without wrapping here, so its length must stay equal to the
            // nine rows of this sprite.
            c.Put(0, r, kPanelColours[static_cast<size_t>(r)]);
            for (int p = 0; p < 4; ++p) {
                // Rows 0 to 5 climb from a quarter of the player's colour to the full colour: row
                // 3 gives 0.25 + 0.75 x 3 / 5 = 0.7. Rows 6 to 8 ignore this value and go towards
                // white instead, by 0.2, 0.4 and 0.6.
                const double shade = 0.25 + 0.75 * (r % 6) / 5.0;
                c.Put(p + 1, r, r < 6 ? Mix(kBlack, kPlayers[p], shade) : Mix(kPlayers[p], kWhite, 0.2 * (r - 5)));
            }
        }
    }));
    out.push_back(Make("pal_Switch", 5, 9, [](Canvas& c, int, int) { Palette(c, kPanelColours, 5); }));
    out.push_back(Make("pal_terrain", 10, 16, [](Canvas& c, int, int) {
        // The two real terrain colours come first and fourteen distinct fillers bring the list to
        // 16, one for each row, so neither terrain colour is repeated further down column 0.
        std::vector<Rgba> src = {kTerrainLight, kTerrainDark};
        for (int i = 2; i < 16; ++i) src.push_back(Rgba{static_cast<uint8_t>(i * 12), 0, static_cast<uint8_t>(200 - i * 8), 255});
        Palette(c, src, 7);
    }));
    for (int i = 0; i < 3; ++i) {
        // The first palette has no number and the count starts at the second: pal_Zode, pal_Zode0,
        // pal_Zode1.
        const std::string name = i == 0 ? "pal_Zode" : "pal_Zode" + std::to_string(i - 1);
        out.push_back(Make(name, 5, 30, [i](Canvas& c, int, int) {
            std::vector<Rgba> src;
            // Red and blue always add up to 255, so all 30 rows have the same lightness of one
            // third. In the generated columns the rows therefore differ by hue alone, at a
            // constant brightness of 0.6875.
            for (int r = 0; r < 30; ++r) src.push_back(Rgba{static_cast<uint8_t>(r * 8), 0, static_cast<uint8_t>(255 - r * 8), 255});
            // Seeds 11, 12 and 13 give the three sprites different columns from the same source
            // colours.
            Palette(c, src, 11 + static_cast<uint32_t>(i));
        }));
    }

    // The players' status panel: frame 0 background (palette swapped), 1 and
    // 4 overlays drawn over the bars without the palette (1 for the stamina
    // rules, 4 for the others), 2 bar art, 3 upper health strip; the rest
    // unused. Panels stand 130 pixels apart, 24 above the GUI's bottom edge
    // less the origin's 16, so their art keeps to columns 0-135 and rows
    // 0-55. Relative to the top-left corner the human's bars start at (31, 25)
    // and (25, 37) and its label ends on row 22; a computer's bars start at
    // (17, 25) and (11, 37): the wells take both.
    out.push_back(Make("spr_playerGUI", 200, 64, [](Canvas& c, int frame, int) {
        const auto& p = kPanelColours;
        switch (frame) {
            case 0:
                // Frame 0 is painted only with entries of kPanelColours, the colours that column 0
                // of pal_playerGUI lists. A blended or new colour here would have no row of its
                // own in that palette.
                c.FillRect(0, 6, 136, 50, p[0]);
                c.FillRect(1, 7, 134, 48, p[2]);
                c.FillRect(1, 7, 134, 2, p[4]);
                c.FillRect(22, 9, 52, 15, p[3]);   // label
                c.FillRect(76, 9, 22, 15, p[1]);   // lives
                // A bar's 104 columns reach from 31 to 134 for a human and from 17 to 120 for a
                // computer, so columns 16 to 135 hold either one with at least a pixel to spare.
                // The energy well follows the same reckoning six columns further left.
                c.FillRect(16, 24, 120, 12, p[0]); // health well
                c.FillRect(10, 36, 120, 20, p[0]); // energy well
                c.FillRect(3, 11, 4, 42, p[5]);    // the player's stripe
                break;
            case 1:
            case 4: {
                const Rgba rim = WithAlpha(kWhite, 0.45), shine = WithAlpha(kWhite, 0.3);
                c.StrokeRect(0, 6, 136, 50, rim);
                c.FillRect(17, 25, 118, 1, shine);
                c.FillRect(11, 37, 118, 1, shine);
                if (frame == 4) c.FillRect(100, 12, 32, 2, rim);  // Sumo's mark beside the lives
                break;
            }
            // The strips fill columns 0 to 99 and leave 100 to 199 open: a bar
            // of value v reads the 104 columns from 100 - v (or 200 - v), so
            // v of them are filled. The energy strip keeps to rows 12-30, the
            // part of its band that lies inside the panel.
            case 2:
                // With v = 30 the bar reads columns 70 to 173, of which 70 to 99 are painted: 30
                // filled columns, then empty ones. Paint beyond column 99 would show up as extra
                // length on the bar.
                c.HorizontalGradient(0, 0, 100, 10, Rgba{240, 60, 60, 255}, Rgba{255, 150, 60, 255});
                c.HorizontalGradient(0, 12, 100, 19, Rgba{60, 140, 255, 255}, Rgba{120, 220, 255, 255});
                break;
            case 3:
                // Same rectangle as the upper strip of frame 2, so the same column offsets work
                // for both.
                c.HorizontalGradient(0, 0, 100, 10, Rgba{60, 220, 90, 255}, Rgba{200, 255, 120, 255});
                break;
            default:
                c.FillRect(0, 0, 1, 1, WithAlpha(kBlack, 0));
                break;
        }
    }));

    out.push_back(Make("spr_blank", 32, 32, [](Canvas&, int, int) {}));
    out.push_back(Make("spr_game", 16, 16, [](Canvas& c, int, int) {
        c.StrokeRect(0, 0, 16, 16, kGrey);
        c.TextCentred("sans-bold", 9, 8, 2, "G", kGrey);
    }));
    out.push_back(Make("spr_bgGrid", 32, 32, [](Canvas& c, int, int) {
        // Only the top and left edges are drawn. When the tile repeats, its neighbours close the
        // cell, and lines on all four sides would come out two pixels thick.
        c.Line(0, 0, 31, 0, WithAlpha(kWhite, 0.25));
        c.Line(0, 0, 0, 31, WithAlpha(kWhite, 0.25));
    }));
    out.push_back(Make("spr_grid0", 32, 32, [](Canvas& c, int, int) {
        c.Line(0, 0, 31, 0, WithAlpha(kWhite, 0.4));
        c.Line(0, 0, 0, 31, WithAlpha(kWhite, 0.4));
        c.Put(16, 16, WithAlpha(kWhite, 0.3));
    }));
    out.push_back(Make("spr_buttons", 19, 20, [](Canvas& c, int frame, int) {
        // Dark round buttons; the bottom row stays empty.
        c.FillCircle(9.5, 9.5, 9, Rgba{20, 20, 28, 255});
        c.FillCircle(9.5, 9, 8, Rgba{44, 44, 56, 255});
        const Rgba face[] = {kGreen, kRed, kBlue, kYellow};
        switch (frame) {
            case 0: case 1: case 2: case 3:
                // Indexing the literal picks one letter, and face holds its colour at the same
                // position, so frame 2 is a blue X. Both have four entries, which is why only
                // cases 0 to 3 come here.
                c.TextCentred("sans-bold", 12, 9.5, 2, std::string(1, "ABXY"[frame]), face[frame]);
                break;
            case 4:
                for (int i = 0; i < 3; ++i) c.FillRect(5, 5 + i * 3, 9, 2, kWhite);
                break;
            case 5:
                c.Line(5, 5, 14, 14, Rgba{120, 170, 255, 255}, 2);
                c.Line(14, 5, 5, 14, Rgba{120, 170, 255, 255}, 2);
                break;
            case 6: c.StrokeCircle(9.5, 9.5, 4.5, kRed, 2); break;
            case 7: c.StrokeRect(5, 5, 9, 9, kPink, 2); break;
            case 8: {
                const double tri[] = {9.5, 4, 15, 14, 4, 14};
                c.Polygon(tri, 3, kGreen);
                const double in[] = {9.5, 7, 12.5, 12, 6.5, 12};
                // The inner triangle repeats the button's face colour, which makes the green one
                // look hollow; the two colours have to be changed together.
                c.Polygon(in, 3, Rgba{44, 44, 56, 255});
                break;
            }
            case 9: c.TextCentred("sans-bold", 9, 9.5, 4, "LS", kWhite); break;
            case 10: c.TextCentred("sans-bold", 9, 9.5, 4, "RS", kWhite); break;
            default: break;
        }
        c.FillRect(0, 19, 19, 1, WithAlpha(kBlack, 0));
        cairo_t* cr = c.Cr();
        // Cairo's CLEAR operator makes the covered pixels transparent, whereas a transparent
        // colour painted with OVER would leave them as they are. OVER has to be set again
        // afterwards, because the operator stays in force for later drawing on this context.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(cr, 0, 19, 19, 1);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }));
    out.push_back(Make("spr_beginMatch", 640, 47, [](Canvas& c, int, int) {
        Banner(c, Rgba{210, 30, 30, 255}, Rgba{250, 220, 40, 255}, "BEGIN MATCH!", 30);
    }));
    out.push_back(Make("spr_playerBar", 640, 47, [](Canvas& c, int, int) {
        Banner(c, Rgba{30, 60, 160, 255}, Rgba{30, 170, 160, 255}, "", 0);
    }));
    out.push_back(Make("spr_UIstamina", 310, 81, [](Canvas& c, int, int) {
        Banner(c, Rgba{40, 80, 220, 255}, Rgba{140, 40, 200, 255}, "STAMINA", 34);
    }));
    out.push_back(Make("spr_UIsumo", 310, 81, [](Canvas& c, int, int) {
        Banner(c, Rgba{140, 40, 200, 255}, Rgba{220, 40, 60, 255}, "SUMO", 34);
    }));
    out.push_back(Make("spr_stageReady", 159, 36, [](Canvas& c, int frame, int) {
        Button(c, 0, 0, 159, 36, frame == 0 ? Rgba{40, 160, 70, 255} : Rgba{40, 40, 60, 255}, kWhite);
        if (frame == 0) {
            c.TextCentred("sans-bold", 20, 79.5, 6, "READY!", kWhite, true);
        } else {
            c.TextCentred("sans-bold", 11, 79.5, 3, "PRESS ANY BUTTON", kWhite, true);
            c.TextCentred("sans-bold", 11, 79.5, 18, "TO JOIN MATCH", kWhite, true);
            // Frame 0 is taken by the ready state, so frames 1 to 4 belong to players 1 to 4 and
            // the index goes back by one.
            c.FillRect(3, 3, 4, 30, kPlayers[(frame - 1) % 4]);
        }
    }));
    out.push_back(Make("spr_stagePreviews", 100, 60, [](Canvas& c, int frame, int) {
        c.FillRect(0, 0, 100, 60, Rgba{20, 20, 26, 255});
        c.StrokeRect(0, 0, 100, 60, kGrey);
        if (frame > 0) c.TextCentred("sans-bold", 20, 50, 18, std::to_string(frame), kGrey);
    }));
    out.push_back(Make("spr_stageTest", 64, 32, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 64, 32, kPanel);
        c.StrokeRect(0, 0, 64, 32, kPanelLight, 2);
        c.FillRect(8, 20, 48, 4, kTerrainLight);
    }));
    out.push_back(Make("spr_stageCursor", 32, 32, [](Canvas& c, int, int) {
        c.StrokeRect(0, 0, 32, 32, kAccent, 3);
    }));
    out.push_back(Make("spr_transition1", 20, 20, [](Canvas& c, int frame, int frames) {
        // The square grows from nothing to the full tile about its centre. With 11 frames, frame 5
        // has a side of 10 and covers 5 to 15, and frame 10 covers all 20 pixels. The division
        // needs at least two frames.
        const double s = 20.0 * frame / (frames - 1);
        c.FillRect(10 - s / 2, 10 - s / 2, s, s, kBlack);
    }));
    out.push_back(Make("spr_outline", 100, 100, [](Canvas& c, int frame, int) {
        c.StrokeRect(0, 0, 100, 100, frame == 1 ? kAccent : WithAlpha(kWhite, 0.6), frame == 1 ? 4 : 2);
    }));
    out.push_back(Make("spr_mCursor", 15, 21, [](Canvas& c, int, int) { Arrow(c, kWhite); }));
    out.push_back(Make("spr_pCursor", 15, 21, [](Canvas& c, int frame, int) {
        Arrow(c, kPlayers[frame % 4]);
    }));
    out.push_back(Make("spr_thumbup", 16, 20, [](Canvas& c, int, int) {
        // A fist with the thumb raised, and its cuff.
        c.FillRect(0, 9, 4, 10, kGrey);
        c.FillRect(5, 0, 5, 10, kGrey);
        c.FillRect(4, 8, 12, 11, kGrey);
        // The white shapes sit one pixel inside the grey ones, which leaves a grey outline. The
        // grey lines on rows 11, 13, 15 and 17 then mark off the fingers and must come after the
        // white.
        c.FillRect(6, 1, 3, 9, kWhite);
        c.FillRect(5, 9, 10, 9, kWhite);
        for (int y = 11; y < 18; y += 2) c.FillRect(9, y, 6, 1, kGrey);
        c.FillRect(1, 10, 2, 8, Rgba{80, 160, 255, 255});
    }));
    out.push_back(Make("spr_cartNew", 48, 48, [](Canvas& c, int, int) {
        const double burst[] = {24, 2, 30, 12, 44, 10, 36, 22, 46, 32, 32, 32, 24, 46, 16, 32, 2, 32, 12, 22, 4, 10, 18, 12};
        c.Polygon(burst, 12, kRed);
        c.TextCentred("sans-bold", 12, 24, 16, "NEW", kWhite, true);
    }));
    out.push_back(Make("spr_cartridge", 84, 84, [](Canvas& c, int frame, int) {
        const Rgba bodies[] = {{110, 110, 130, 255}, {60, 100, 170, 255}, {90, 90, 90, 255}, {70, 150, 80, 255},
                               {150, 90, 60, 255},   {120, 60, 140, 255}, {140, 140, 60, 255}};
        // The body colours wrap after seven frames, but the plus sign belongs to frame 3 alone.
        Cartridge(c, bodies[frame % 7], frame == 3 ? "+" : "");
    }));
    out.push_back(Make("spr_cartridgeAdd", 64, 64, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 64, 64, Rgba{30, 60, 40, 255});
        c.StrokeRect(0, 0, 64, 64, kGreen, 2);
        c.FillRect(28, 12, 8, 40, kWhite);
        c.FillRect(12, 28, 40, 8, kWhite);
    }));
    out.push_back(Make("spr_cartDefault", 64, 64, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 64, 64, Rgba{40, 30, 70, 255});
        c.FillRect(0, 44, 64, 20, kTerrainDark);
        c.FillRect(0, 44, 64, 2, kTerrainLight);
        c.FillRect(40, 30, 16, 14, kTerrainDark);
        c.StrokeRect(40, 30, 16, 14, kTerrainLight);
        c.FillCircle(14, 14, 6, Rgba{250, 230, 150, 255});
    }));
    // The shipped cartridges' pictures (drawn into their cartridges when they
    // are made, not into the archive).
    out.push_back(Make("cart_DrasselAdventure", 64, 64, [](Canvas& c, int, int) {
        c.SetSmooth(true);
        c.VerticalGradient(0, 0, 64, 64, Rgba{30, 60, 130, 255}, Rgba{230, 150, 90, 255});
        c.SetSmooth(false);
        c.FillCircle(48, 16, 7, Rgba{255, 235, 160, 255});
        // Steps rising to the right, a door and the goal's flag on top.
        c.FillRect(0, 50, 64, 14, kTerrainDark);
        c.FillRect(0, 50, 64, 2, kTerrainLight);
        c.FillRect(26, 42, 18, 8, kTerrainDark);
        c.FillRect(26, 42, 18, 2, kTerrainLight);
        c.FillRect(44, 34, 20, 16, kTerrainDark);
        c.FillRect(44, 34, 20, 2, kTerrainLight);
        // The door's ten rows end at row 41, right above the middle step at row 42. The flagpole
        // likewise ends at row 33 on the top step at row 34, so raising a step means moving what
        // stands on it.
        c.FillRect(31, 32, 8, 10, Rgba{120, 70, 40, 255});
        c.Put(37, 37, kAccent);
        c.FillRect(56, 18, 2, 16, kWhite);
        c.FillRect(58, 18, 6, 5, kAccent);
        // 28 rows starting at row 22 put the feet on row 49, directly above the ground's edge at
        // row 50.
        Fighter(c, 4, 22, kKeyDark, kKeyMid);
        c.StrokeRect(0, 0, 64, 64, kOutline);
    }));
    out.push_back(Make("cart_DrasselArenas", 64, 64, [](Canvas& c, int, int) {
        c.SetSmooth(true);
        c.VerticalGradient(0, 0, 64, 64, Rgba{20, 10, 50, 255}, Rgba{110, 20, 70, 255});
        c.SetSmooth(false);
        // The stars are scattered by fixed steps, so they are the same on each drawing: i = 3
        // gives x = 74 % 64 = 10 and y = 42 % 30 = 12. The second remainder keeps them in the top
        // 30 rows, clear of the stage.
        for (int i = 0; i < 12; ++i) c.Put((i * 23 + 5) % 64, (i * 13 + 3) % 30, WithAlpha(kWhite, 0.7));
        // A floating stage with a platform over it, two fighters squaring up.
        c.FillRect(8, 46, 48, 6, kTerrainDark);
        c.FillRect(8, 46, 48, 2, kTerrainLight);
        c.FillRect(14, 52, 36, 4, kTerrainDark);
        c.FillRect(18, 12, 28, 2, kTerrainLight);
        Fighter(c, 6, 18, kKeyDark, kKeyMid);
        // The rival gets its own two reds and faces left. It fills columns 34 to 57 and the first
        // fighter 6 to 29, which leaves a four-column gap for the spark. Both stand on row 45,
        // just above the stage.
        Fighter(c, 34, 18, Rgba{100, 20, 20, 255}, Rgba{128, 0, 0, 255}, true);
        const double spark[] = {32, 26, 33, 30, 37, 30, 34, 32, 35, 36, 32, 34, 29, 36, 30, 32, 27, 30, 31, 30};
        c.Polygon(spark, 10, kAccent);
    }));
    out.push_back(Make("spr_top10", 48, 48, [](Canvas& c, int frame, int) {
        c.FillRect(0, 0, 48, 48, Rgba{30, 30, 44, 255});
        c.StrokeRect(0, 0, 48, 48, kGrey);
        c.TextCentred("sans-bold", 18, 24, 12, std::to_string(frame + 1), kGrey);
    }));
    out.push_back(Make("spr_guiDebug", 200, 360, [](Canvas& c, int, int) {
        // Black; columns 0-13 clear, alpha rising from 2 to 212 over 14..80.
        for (int x = 14; x < 200; ++x) {
            // One-pixel columns carry the ramp: column 14 has alpha 2, column 47 is halfway with
            // 107, and from column 80 on the limit holds it at 212.
            const double t = std::min(1.0, (x - 14) / 66.0);
            c.FillRect(x, 0, 1, 360, Rgba{0, 0, 0, static_cast<uint8_t>(std::lround(2 + 210 * t))});
        }
    }));
    out.push_back(Make("spr_guiMenu0", 200, 360, [](Canvas& c, int, int) {
        c.SetSmooth(true);
        c.HorizontalGradient(0, 0, 200, 360, Rgba{20, 10, 40, 240}, Rgba{20, 10, 40, 180});
        c.SetSmooth(false);
        c.FillRect(198, 0, 2, 360, kPanelLight);
    }));
    out.push_back(Make("spr_infobar", 420, 21, [](Canvas& c, int, int) {
        c.FillRect(0, 1, 420, 20, Rgba{10, 6, 20, 255});
        c.FillRect(0, 1, 420, 1, kPanelLight);
    }));
    out.push_back(Make("spr_loadingBar", 540, 50, [](Canvas& c, int, int) {
        c.StrokeRect(0, 0, 540, 50, kWhite, 3);
        c.StrokeRect(5, 5, 530, 40, WithAlpha(kWhite, 0.4), 1);
    }));
    out.push_back(Make("spr_title", 400, 120, [](Canvas& c, int, int) {
        // Kept clear of the bottom 30 rows, where the list's top row lies.
        c.TextCentred("sans-bold", 60, 200, 0, "DRASSEL", Rgba{250, 200, 60, 255}, true);
        // At 1.2 times its size the lettering ends near 66 + 21.6, and the rim adds two more,
        // about 89.6 in all. That just stays above row 90, so a larger size or a lower position
        // would reach into the rows kept free.
        OutlinedText(c, 18, 200, 66, "ADVENTURE", kWhite);
    }));
    out.push_back(Make("spr_title0", 640, 360, [](Canvas& c, int, int) {
        c.SetSmooth(true);
        c.VerticalGradient(0, 0, 640, 360, Rgba{20, 0, 48, 255}, Rgba{120, 0, 80, 255});
        c.SetSmooth(false);
        for (int i = 0; i < 12; ++i) c.FillRect(0, 240 + i * 10, 640, 1, WithAlpha(kTerrainLight, 0.2 + i * 0.05));
        // The shadow is the same text four pixels lower and two to the right; it goes first so
        // that the golden letters cover it.
        c.TextCentred("sans-bold", 96, 322, 84, "DRASSEL", WithAlpha(kBlack, 0.6), true);
        c.TextCentred("sans-bold", 96, 320, 80, "DRASSEL", Rgba{250, 200, 60, 255}, true);
        c.TextCentred("sans", 20, 320, 200, "a platform fighter", kWhite, true);
    }));
    out.push_back(Make("spr_voklogo", 150, 40, [](Canvas& c, int frame, int) {
        Button(c, 0, 0, 150, 40, frame == 0 ? kPanel : Rgba{60, 20, 40, 255}, frame == 0 ? kAccent : kRed);
        c.TextCentred("sans-bold", 18, 75, 9, frame == 0 ? "DRASSEL" : "WORKSHOP", kWhite, true);
    }));

    // Editor handles and buttons.
    out.push_back(Make("spr_editorButtons0", 7, 7, [](Canvas& c, int frame, int) {
        c.FillRect(0, 0, 7, 7, kWhite);
        c.FillRect(1, 1, 5, 5, kPanel);
        switch (frame) {
            // Frames 0 and 1 are a minus and a plus. The other two build a triangle from columns
            // of 1, 3 and 5 pixels, pointing left in frame 2 and right in the last.
            case 0: c.FillRect(2, 3, 3, 1, kWhite); break;
            case 1: c.FillRect(2, 3, 3, 1, kWhite), c.FillRect(3, 2, 1, 3, kWhite); break;
            case 2: c.Put(2, 3, kWhite), c.FillRect(3, 2, 1, 3, kWhite), c.FillRect(4, 1, 1, 5, kWhite); break;
            default: c.Put(4, 3, kWhite), c.FillRect(3, 2, 1, 3, kWhite), c.FillRect(2, 1, 1, 5, kWhite); break;
        }
    }));
    // Light faces that carry the panels' black and grey texts; the panels
    // draw the texts themselves.
    out.push_back(Make("spr_editorButtons1", 142, 26, [](Canvas& c, int frame, int) {
        switch (frame) {
            case 0: LightButton(c, 0, 0, 140, 19, kRow); break;
            case 1: LightButton(c, 0, 0, 45, 11, kRow); break;
            case 2: LightButton(c, 0, 0, 63, 11, Rgba{200, 200, 204, 255}); break;
            case 3: LightButton(c, 0, 0, 63, 11, Rgba{150, 225, 160, 255}); break;
            // Rows come in pairs, plain and selected. The plain face is inset by one pixel, 130 x
            // 24 at (1, 1), and the selected one is 132 x 26 at the corner, so a row grows evenly
            // on all sides without shifting when it is chosen. Frames 6 and 7 do the same at 142
            // wide.
            case 4: LightButton(c, 1, 1, 130, 24, kRow); break;
            case 5: LightButton(c, 0, 0, 132, 26, kRowSelected); break;
            case 6: LightButton(c, 1, 1, 140, 24, kRow); break;
            default: LightButton(c, 0, 0, 142, 26, kRowSelected); break;
        }
    }));
    out.push_back(Make("spr_editorRotate0", 8, 8, [](Canvas& c, int frame, int) {
        c.FillRect(0, 0, 8, 8, kAccent);
        cairo_t* cr = c.Cr();
        c.Colour(kBlack);
        cairo_set_line_width(cr, 1);
        // Cairo joins an arc to an existing current point with a straight line, so the path is
        // emptied first.
        cairo_new_path(cr);
        // Angles run clockwise on screen because y points down. From M_PI to 1.5 * M_PI is the
        // upper left quarter, from (2.5, 6) to (6, 2.5); the other frame draws the upper right
        // quarter about (2, 6).
        if (frame == 0) cairo_arc(cr, 6, 6, 3.5, M_PI, 1.5 * M_PI);
        else cairo_arc(cr, 2, 6, 3.5, 1.5 * M_PI, 2 * M_PI);
        cairo_stroke(cr);
    }));
    out.push_back(Make("spr_editorStretch0", 7, 7, [](Canvas& c, int frame, int) {
        c.FillRect(0, 0, 7, 7, kWhite);
        c.FillRect(1, 1, 5, 5, kBlue);
        // Frames 0 to 3 point right, up, left and down, with -1 in dy being up. The frame indexes
        // these arrays directly, so it has to stay within 0 to 3.
        const int dx[] = {1, 0, -1, 0}, dy[] = {0, -1, 0, 1};
        c.Put(3 + dx[frame] * 2, 3 + dy[frame] * 2, kWhite);
        c.Put(3 + dx[frame], 3 + dy[frame], kWhite);
    }));
    out.push_back(Make("spr_editorPlus", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(6, 2, 4, 12, kGreen);
        c.FillRect(2, 6, 12, 4, kGreen);
    }));
    out.push_back(Make("spr_editorRandom", 16, 16, [](Canvas& c, int, int) {
        Button(c, 1, 1, 14, 14, kPanelLight, kWhite);
        c.TextCentred("sans-bold", 11, 8, 1, "?", kWhite);
    }));
    out.push_back(Make("spr_editorEnemy", 16, 16, [](Canvas& c, int, int) {
        // The idle fighter as a silhouette in the dark key colour only.
        const Art* a = FindArt("sDrassel_Idle_");
        Canvas src(128, 128);
        a->draw(src, 0, 1);
        Canvas sil(32, 32);
        // The 32 x 32 window from (48, 50) encloses the area Fighter copies, with a small margin.
        // The silhouette is made at this size and then halved, so it is one flat colour before it
        // is scaled.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (src.Get(48 + x, 50 + y).a > 0) sil.Put(x, y, kKeyDark);
        c.Blit(sil, 0, 0, 16, 16);
    }));
    out.push_back(Make("spr_editorCustomEnemy", 64, 64, [](Canvas& c, int, int) {
        const Art* a = FindArt("sDrassel_Idle_");
        Canvas src(128, 128);
        a->draw(src, 0, 1);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // This window is copied pixel for pixel without scaling, so the key colours arrive
                // unmixed.
                const Rgba p = src.Get(32 + x, 40 + y);
                if (p.a > 0) c.Put(x, y, p);
            }
    }));
    struct IconFrom {
        const char* icon;
        const char* from;
    };
    // Each pair names a new 16 x 16 icon and the sprite it is reduced from; a further icon of this
    // kind needs only another pair.
    const IconFrom icons[] = {
        {"spr_editorActivator0", "spr_triggerButton"}, {"spr_editorBall", "spr_ball"},
        {"spr_editorDecoDoor", "spr_decoDoor"},        {"spr_editorDoor", "spr_doorBoth"},
        {"spr_editorGoal", "spr_goal"},                {"spr_editorHead", "spr_itemHead"},
        {"spr_editorHide", "spr_blockHide"},           {"spr_editorHp0", "spr_hpUp1"},
        {"spr_editorHp1", "spr_hpUp10"},               {"spr_editorHp2", "spr_hpUp25"},
        {"spr_editorInvincibility", "spr_invincibility"}, {"spr_editorPistol", "spr_itemPistol"},
        {"spr_editorPp0", "spr_ryusphere"},            {"spr_editorPush0", "spr_pushBlock"},
        {"spr_editorRage", "spr_rage"},                {"spr_editorShuriken", "spr_shuriken"},
        {"spr_editorSpawner", "spr_spawn"},            {"spr_editorTarget", "spr_target0"},
        {"spr_editorTurbo", "spr_turbo"},
    };
    for (const IconFrom& i : icons) {
        // The table is local to this function, so the drawer keeps its own copy of the name rather
        // than a reference to the entry.
        const std::string from = i.from;
        out.push_back(Make(i.icon, 16, 16, [from](Canvas& c, int, int) { Thumb(c, from); }));
    }
    out.push_back(Make("spr_editorEnemySpawner", 16, 16, [](Canvas& c, int, int) {
        // The glow goes first and fills the icon; the enemy is then laid over it at 12 x 12 with a
        // margin of two pixels.
        Thumb(c, "spr_spawnGlowEnemy");
        Thumb(c, "spr_editorEnemy", 2, 2, 12, 12);
    }));
    out.push_back(Make("spr_editorGlass", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 16, 16, Rgba{192, 255, 255, 205});
        c.Line(3, 12, 12, 3, kWhite);
        c.Line(7, 13, 13, 7, kWhite);
    }));
    out.push_back(Make("spr_editorLedgeR", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 16, 16, WithAlpha(Rgba{60, 200, 90, 255}, 0.5));
        c.FillRect(12, 0, 4, 16, Rgba{60, 200, 90, 255});
        c.FillRect(13, 0, 3, 3, kTerrainLight);
    }));
    // Shared by the two field icons, which differ only in colour. It captures nothing itself, and
    // each drawer holds a copy of it.
    auto field = [](Canvas& c, Rgba col) {
        c.FillRect(0, 0, 16, 16, WithAlpha(col, 0.5));
        c.StrokeRect(0, 0, 16, 16, col);
        c.Line(8, 4, 8, 11, kWhite);
        c.Line(5, 7, 11, 7, kWhite);
    };
    out.push_back(Make("spr_editorEnergyField", 16, 16, [field](Canvas& c, int, int) { field(c, Rgba{120, 120, 255, 255}); }));
    out.push_back(Make("spr_editorHealingField", 16, 16, [field](Canvas& c, int, int) { field(c, Rgba{90, 255, 120, 255}); }));
    out.push_back(Make("spr_editorCategories", 16, 16, [](Canvas& c, int frame, int) {
        // The position in this list is the frame number, so inserting or reordering entries
        // changes which picture each category shows. The size, 18, is repeated in the remainder
        // below and both must change together.
        static const char* kFrom[18] = {"spr_block",        "spr_blockHit",   "spr_movingPoint",  "spr_blockDestroy",
                                        "spr_blockVanish",  "spr_doorBoth",   "spr_platform",     "spr_blockHide",
                                        "spr_ledgeLe",      "spr_pushBlock",  "spr_spring",       "spr_triggerButton",
                                        "spr_itemPistol",   "spr_hpUp1",      "spr_editorEnemy",  "spr_spawn",
                                        "spr_goal",         "spr_decoBrick"};
        Thumb(c, kFrom[frame % 18]);
    }));
}

}  // namespace art
