// Items, pick-ups, power-up targets and the boxes of the combat system.
#include <cmath>

#include "tools/art/catalog.h"

namespace art {

namespace {

// Builds the list entries for item, projectile, power-up and debug-box pictures: each is a name, a
// size and a drawer that paints one frame. AddItemArt draws nothing itself; it appends the
// entries, and a drawer paints when it is later called with a canvas, a frame number and the frame
// count. Most drawers layer shapes from back to front, so the order of their calls decides what
// stays visible. Star, Token and Glass hold the outlines that several drawers share, while the
// frame number drives pulses, spins and growth.
Art Make(const std::string& name, int w, int h, Drawer d) { return Art{name, w, h, std::move(d)}; }

const Rgba kSteel{190, 195, 210, 255}, kSteelDark{90, 95, 115, 255}, kWood{130, 80, 40, 255}, kRed{225, 45, 55, 255},
    kGreen{70, 215, 100, 255}, kBlue{70, 160, 255, 255}, kGold{250, 205, 60, 255}, kWhite{255, 255, 255, 255},
    kBlack{16, 12, 24, 255}, kPurple{170, 80, 255, 255}, kOrange{255, 140, 40, 255};

// Walks round the centre in steps of pi / points, taking r1 for even corners and r2 for odd ones.
// With 4 points that gives 8 corners 45 degrees apart, the first a tip at angle `turn`, in
// radians.
void Star(Canvas& c, double cx, double cy, double r1, double r2, int points, double turn, Rgba col) {
    std::vector<double> xy;
    for (int i = 0; i < points * 2; ++i) {
        const double a = turn + i * M_PI / points, r = i % 2 == 0 ? r1 : r2;
        xy.push_back(cx + std::cos(a) * r);
        xy.push_back(cy + std::sin(a) * r);
    }
    // Polygon takes the number of corners, not of doubles: 4 points make 8 corners from 16 stored
    // values.
    c.Polygon(xy.data(), points * 2, col);
}

// A round token with a label, pulsing with the frame.
void Token(Canvas& c, int frame, int frames, Rgba rim, Rgba fill, const std::string& label, int px) {
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    // A 16-pixel canvas gives radius 7 on even frames and 6 on odd ones; a single-frame picture
    // does not pulse. The radius comes from the width alone, so the canvas should be square.
    const double r = c.Width() / 2.0 - 1 - (frames > 1 ? (frame % 2) : 0);
    c.FillCircle(cx, cy, r, rim);
    c.FillCircle(cx, cy, r - 1.5, fill);
    // With an empty label `px` goes unused, which is why spr_turbo can pass 0 and draw its own
    // bolt instead.
    if (!label.empty()) c.TextCentred("sans-bold", px, cx, cy - px * 0.6, label, kWhite);
}

void Glass(Canvas& c, const std::string& label, Rgba core, int frame) {
    // A breakable glass capsule holding a token.
    const double s = c.Width();
    // The width serves for both directions, so this needs a square canvas. At 29 pixels the core
    // has radius 9.5 and the label size 9.
    c.FillRect(1, 1, s - 2, s - 2, Rgba{192, 255, 255, 110});
    c.StrokeRect(0, 0, s, s, Rgba{220, 255, 255, 255});
    c.FillCircle(s / 2, s / 2, s / 2 - 5, core);
    c.TextCentred("sans-bold", static_cast<int>(s / 3), s / 2, s / 2 - s / 5, label, kWhite);
    // A glint across the upper left, on frame 1 alone.
    if (frame == 1) c.Line(3, 3, s / 2, s / 2, kWhite);
}

}  // namespace

void AddItemArt(std::vector<Art>& out) {
    out.push_back(Make("spr_ball", 16, 16, [](Canvas& c, int, int) {
        c.FillCircle(7.5, 7.5, 7, kBlack);
        c.FillCircle(7.5, 7.5, 6, kRed);
        c.Line(2, 7, 13, 8, kWhite);
        c.FillRect(4, 4, 2, 2, Rgba{255, 180, 180, 255});
    }));
    out.push_back(Make("spr_shuriken", 16, 16, [](Canvas& c, int, int) {
        // The same star twice, dark and then smaller in steel, leaves a dark rim. The centre 7.5
        // is the middle of pixel columns 0 to 15.
        Star(c, 7.5, 7.5, 7.5, 2.5, 4, 0, kSteelDark);
        Star(c, 7.5, 7.5, 6, 1.8, 4, 0, kSteel);
        c.FillRect(7, 7, 2, 2, kBlack);
    }));
    out.push_back(Make("spr_itemHead", 16, 16, [](Canvas& c, int, int) {
        c.FillCircle(7.5, 8, 6.5, kKeyDark);
        c.FillCircle(7.5, 8, 5.5, kKeyMid);
        c.Line(2, 5, 13, 5, kKeyLight, 2);
        c.FillRect(9, 8, 2, 2, kKeyLight);
    }));
    out.push_back(Make("spr_itemPistol", 16, 16, [](Canvas& c, int, int) {
        c.FillRect(2, 5, 12, 4, kSteelDark);
        c.FillRect(3, 6, 10, 1, kSteel);
        c.FillRect(3, 9, 4, 5, kWood);
    }));
    out.push_back(Make("spr_itemRifle", 32, 32, [](Canvas& c, int, int) {
        c.FillRect(2, 14, 8, 6, kWood);
        c.FillRect(10, 13, 18, 4, kSteelDark);
        c.FillRect(10, 14, 18, 1, kSteel);
        c.FillRect(14, 17, 3, 5, kSteelDark);
        c.FillRect(16, 10, 6, 3, kBlack);
    }));
    out.push_back(Make("spr_itemShotgun", 32, 32, [](Canvas& c, int, int) {
        c.FillRect(2, 14, 9, 6, kWood);
        c.FillRect(11, 12, 17, 3, kSteelDark);
        c.FillRect(11, 15, 14, 3, kWood);
        c.FillRect(11, 13, 17, 1, kSteel);
    }));
    out.push_back(Make("spr_itemSword", 32, 32, [](Canvas& c, int, int) {
        c.Line(8, 24, 27, 5, kSteel, 3);
        c.Line(9, 23, 27, 5, kWhite, 1);
        c.Line(5, 20, 12, 27, kGold, 2);
        c.Line(4, 28, 8, 24, kWood, 3);
    }));
    out.push_back(Make("spr_itemShield", 32, 32, [](Canvas& c, int, int) {
        // Corners are x, y pairs, so ten numbers make the 5 points passed on. The inner outline
        // sits 2 pixels in from the sides and 3 up from the tip, leaving the dark border.
        const double shape[] = {6, 5, 26, 5, 26, 16, 16, 28, 6, 16};
        c.Polygon(shape, 5, kSteelDark);
        const double inner[] = {8, 7, 24, 7, 24, 16, 16, 25, 8, 16};
        c.Polygon(inner, 5, kBlue);
        c.Line(16, 8, 16, 23, kWhite, 2);
        c.Line(10, 13, 22, 13, kWhite, 2);
    }));
    out.push_back(Make("spr_proBullet0", 26, 5, [](Canvas& c, int frame, int) {
        // The start moves left by as much as the width grows, so the trail's right end stays at
        // column 24: frame 0 begins at column 10, frame 2 at column 4.
        c.FillRect(10 - frame * 3, 2, 14 + frame * 3, 1, WithAlpha(kGold, 0.6));
        c.FillRect(16, 1, 8, 3, kGold);
        c.FillRect(23, 2, 2, 1, kWhite);
    }));
    out.push_back(Make("spr_proKiBlast", 128, 128, [](Canvas& c, int frame, int) {
        // Four bands of three frames: the ball grows, flickering within a band,
        // with streaks trailing behind it. Everything keeps within 11 rows of
        // the origin's, so a blast fired 13 pixels above the ground (a standing
        // fighter's middle) clears it, whichever way it flies.
        constexpr double kReach = 11;
        // Frame 5 is band 1, step 2, giving radius 4 + 2 + 1 = 7. The last of the twelve frames,
        // 11, reaches 4 + 6 + 1 = 11, which is exactly kReach; a larger band or step factor would
        // push the ball into the clip.
        const int band = frame / 3, step = frame % 3;
        const double r = 4 + band * 2 + step * 0.5;
        const Rgba glow{120, 200, 255, 255};
        cairo_t* cr = c.Cr();
        cairo_save(cr);
        // Keeps rows 52 to 74, 11 either side of row 63. The glow needs this, as its radius r + 5
        // reaches 16 on frame 11.
        cairo_rectangle(cr, 0, 63 - kReach, 128, 2 * kReach + 1);
        cairo_clip(cr);
        c.SetSmooth(true);
        // The glow: an ellipse stretched backwards along the flight.
        cairo_save(cr);
        // Moving the origin before scaling stretches the glow about its own centre; the other way
        // round, the offset would be stretched too.
        cairo_translate(cr, 96 - r * 0.8, 63.5);
        cairo_scale(cr, 2.2, 1);
        c.RadialGradient(0, 0, r + 5, WithAlpha(glow, 0.55), WithAlpha(glow, 0));
        // Undoes only the move and stretch, so the ball and streaks use plain pixel coordinates
        // while the outer clip stays in force.
        cairo_restore(cr);
        c.SetSmooth(false);
        c.FillCircle(96.5, 63.5, r, glow);
        c.FillCircle(96.5, 63.5, r * 0.6, kWhite);
        // Three streaks, each 8 columns further back, slipping another 2 per step. Their rows
        // spread with the band: 61, 63 and 65 in band 0, but 58, 63 and 68 in band 3.
        for (int i = 0; i < 3; ++i)
            c.FillRect(96 - r - 6 - i * 8 - step * 2, 63 + (i - 1) * (2 + band), 6, 1, Rgba{170, 230, 255, 255});
        // Balances the first save and lifts the clip from the canvas.
        cairo_restore(cr);
    }));
    out.push_back(Make("spr_ryusphere", 64, 64, [](Canvas& c, int frame, int frames) {
        // One full turn over the strip: with 4 frames the highlight stands at 0, 90, 180 and 270
        // degrees, so the last frame leads into the first without a repeat.
        const double a = frame * 2 * M_PI / frames;
        c.SetSmooth(true);
        c.RadialGradient(32, 32, 30, WithAlpha(kPurple, 0.5), WithAlpha(kPurple, 0));
        c.SetSmooth(false);
        c.FillCircle(32, 32, 14, Rgba{100, 40, 200, 255});
        c.FillCircle(32, 32, 11, kPurple);
        c.FillCircle(28 + std::cos(a) * 3, 28 + std::sin(a) * 3, 4, Rgba{230, 200, 255, 255});
    }));
    out.push_back(Make("spr_ppUp0", 64, 64, [](Canvas& c, int frame, int frames) {
        const double a = frame * 2 * M_PI / frames;
        c.FillCircle(32, 32, 14, Rgba{100, 40, 200, 200});
        c.FillCircle(32, 32, 11, WithAlpha(kPurple, 0.8));
        c.FillCircle(28 + std::cos(a) * 3, 28 + std::sin(a) * 3, 4, Rgba{230, 200, 255, 255});
        c.TextCentred("sans-bold", 10, 32, 26, "PP", kWhite);
    }));
    out.push_back(Make("spr_energyField", 1, 1, [](Canvas& c, int, int) { c.Put(0, 0, Rgba{120, 120, 255, 110}); }));
    out.push_back(Make("spr_healingField", 1, 1, [](Canvas& c, int, int) { c.Put(0, 0, Rgba{90, 255, 120, 110}); }));
    out.push_back(Make("spr_hpUp1", 16, 16, [](Canvas& c, int f, int n) { Token(c, f, n, Rgba{20, 120, 40, 255}, kGreen, "+", 11); }));
    out.push_back(Make("spr_hpUp10", 16, 16, [](Canvas& c, int f, int n) { Token(c, f, n, Rgba{20, 90, 120, 255}, Rgba{60, 220, 200, 255}, "+", 11); }));
    out.push_back(Make("spr_hpUp25", 29, 29, [](Canvas& c, int f, int) { Glass(c, "+", kGreen, f); }));
    out.push_back(Make("spr_invincibility", 29, 29, [](Canvas& c, int f, int) { Glass(c, "*", kGold, f); }));
    out.push_back(Make("spr_turbo", 32, 32, [](Canvas& c, int f, int n) {
        Token(c, f, n, Rgba{20, 80, 160, 255}, kBlue, "", 0);
        // The bolt jumps one pixel to the right on odd frames, the same frames on which Token
        // draws its smaller disc.
        const double dx = (f % 2) * 1.0;
        const double bolt[] = {18 + dx, 5, 10 + dx, 17, 15 + dx, 17, 12 + dx, 27, 22 + dx, 13, 17 + dx, 13};
        c.Polygon(bolt, 6, kGold);
    }));
    out.push_back(Make("spr_rage", 32, 32, [](Canvas& c, int f, int n) {
        // The outer radius swings between 13 and 15 over one cycle. The star turns by a quarter of
        // `a`, 90 degrees in all, which is two of its 45-degree point spacings, so the loop closes
        // without a jump.
        const double a = f * 2 * M_PI / n;
        Star(c, 16, 16, 14 + std::sin(a), 8, 8, a * 0.25, Rgba{150, 20, 20, 255});
        c.FillCircle(16, 16, 8, kRed);
        c.TextCentred("sans-bold", 11, 16, 9, "!", kWhite);
    }));
    out.push_back(Make("spr_ppBoost", 32, 32, [](Canvas& c, int f, int n) {
        Token(c, f, n, Rgba{90, 20, 160, 255}, kPurple, "PP", 10);
    }));
    out.push_back(Make("spr_target0", 15, 15, [](Canvas& c, int, int) {
        // Largest disc first: each smaller one covers the middle of the last and leaves a ring.
        c.FillCircle(7, 7, 7, kWhite);
        c.FillCircle(7, 7, 5.5, kRed);
        c.FillCircle(7, 7, 3.5, kWhite);
        c.FillCircle(7, 7, 1.8, kRed);
    }));
    // A coin spinning about its upright axis, shown as a disc squeezed sideways. The cosine runs
    // through half a turn and its absolute value makes both faces alike, so the strip loops.
    auto collectable = [](Canvas& c, int f, int n, Rgba col) {
        const double w = c.Width(), squeeze = std::abs(std::cos(f * M_PI / n));
        // Edge-on, as at frame 4 of 8, the cosine is almost 0. Holding the half-width at 1 keeps a
        // visible sliver and keeps the scale below away from zero, which cairo rejects as an
        // invalid matrix.
        const double rx = std::max(1.0, (w / 2 - 1) * squeeze);
        cairo_t* cr = c.Cr();
        cairo_save(cr);
        cairo_translate(cr, w / 2, w / 2);
        cairo_scale(cr, rx / (w / 2 - 1), 1);
        c.FillCircle(0, 0, w / 2 - 1, Mix(col, kBlack, 0.4));
        c.FillCircle(0, 0, w / 2 - 2.5, col);
        cairo_restore(cr);
        // Drawn after the restore, so the bar stays 2 pixels wide however thin the coin gets.
        c.FillRect(w / 2 - 1, w / 4, 2, w / 2, kWhite);
    };
    // The helper is captured by copy because it is a local of this function, while the drawer
    // lives on in the list.
    out.push_back(Make("spr_collectable0", 16, 16, [collectable](Canvas& c, int f, int n) { collectable(c, f, n, kGold); }));
    out.push_back(Make("spr_collectable1", 16, 16, [collectable](Canvas& c, int f, int n) { collectable(c, f, n, Rgba{80, 220, 255, 255}); }));
    out.push_back(Make("spr_collectable2", 32, 32, [collectable](Canvas& c, int f, int n) { collectable(c, f, n, kOrange); }));

    // Boxes of the combat system (drawn only in the debug view).
    out.push_back(Make("spr_hitBox", 16, 16, [](Canvas& c, int, int) {
        // Cells within 7.5 (56.25 squared) of cell (7, 7), set one by one for a hard edge. Row 7
        // fills columns 0 to 14; column 15 lies 8 away and stays empty, as does row 15.
        for (int r = 0; r < 16; ++r)
            for (int col = 0; col < 16; ++col)
                if ((col - 7) * (col - 7) + (r - 7) * (r - 7) <= 56.25) c.Put(col, r, Rgba{255, 40, 40, 255});
    }));
    // As the hit box, with radius 15.5 (240.25 squared) about cell (15, 15), so row and column 31
    // stay empty.
    out.push_back(Make("spr_shieldBox", 32, 32, [](Canvas& c, int, int) {
        for (int r = 0; r < 32; ++r)
            for (int col = 0; col < 32; ++col)
                if ((col - 15) * (col - 15) + (r - 15) * (r - 15) <= 240.25) c.Put(col, r, Rgba{80, 160, 255, 255});
    }));
    out.push_back(Make("spr_shield", 32, 32, [](Canvas& c, int frame, int frames) {
        // A bubble whose fill grows with the shield's strength (0 empty).
        const double level = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1;
        c.StrokeCircle(15.5, 15.5, 14.5, Rgba{140, 200, 255, 255}, 1);
        // Level 0 must skip the fill, since the formulas below would still give alphas of 0.1 and
        // 0.25. On frame 2 of 5 the level is 0.5, giving 0.25 at the centre and 0.5 at the rim.
        if (level > 0) {
            c.SetSmooth(true);
            c.RadialGradient(15.5, 15.5, 14, WithAlpha(Rgba{140, 200, 255, 255}, 0.1 + 0.3 * level),
                             WithAlpha(Rgba{140, 200, 255, 255}, 0.25 + 0.5 * level));
            c.SetSmooth(false);
        }
        c.FillRect(8, 7, 3, 2, WithAlpha(kWhite, 0.8));
    }));
    out.push_back(Make("spr_launchAngle", 32, 32, [](Canvas& c, int frame, int) {
        // Frames differ in shape as well as colour: frame 1 adds the ring, frame 2 the ring and a
        // tail behind it. The arrow points right, from the canvas centre.
        const Rgba col = frame == 0 ? kWhite : (frame == 1 ? kGold : kRed);
        c.Line(16, 16, 29, 16, col, 2);
        const double head[] = {31, 16, 25, 11, 25, 21};
        c.Polygon(head, 3, col);
        if (frame >= 1) c.StrokeCircle(16, 16, 5, col);
        if (frame == 2) c.Line(3, 16, 10, 16, col, 2);
    }));
    out.push_back(Make("spr_visionCone", 256, 64, [](Canvas& c, int, int) {
        // The tip lies at the canvas centre and the cone opens to the right, leaving the left half
        // empty.
        const double cone[] = {128, 32, 255, 0, 255, 63};
        c.SetSmooth(true);
        cairo_t* cr = c.Cr();
        // Fades from half opaque at the tip to nothing at the right edge. The path is filled
        // through cairo directly to use this pattern as its source.
        cairo_pattern_t* p = cairo_pattern_create_linear(128, 0, 256, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.6, 0.5);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.6, 0.0);
        cairo_set_source(cr, p);
        cairo_move_to(cr, cone[0], cone[1]);
        cairo_line_to(cr, cone[2], cone[3]);
        cairo_line_to(cr, cone[4], cone[5]);
        cairo_close_path(cr);
        cairo_fill(cr);
        // Releases this function's reference; the context holds its own since cairo_set_source.
        cairo_pattern_destroy(p);
        c.SetSmooth(false);
    }));
}

}  // namespace art
