// Hit sparks, dust, flashes, explosions and the other effect animations.
#include <cmath>

#include "tools/art/catalog.h"

namespace art {

namespace {

Art Make(const std::string& name, int w, int h, Drawer d) { return Art{name, w, h, std::move(d)}; }

const Rgba kWhite{255, 255, 255, 255}, kGold{255, 220, 80, 255}, kOrange{255, 140, 40, 255}, kRed{220, 40, 40, 255},
    kBlue{120, 200, 255, 255}, kGreen{90, 255, 120, 255}, kPurple{180, 100, 255, 255}, kDust{200, 190, 180, 255};

// Runs from 0 on the first frame to 1 on the last: five frames give 0, 0.25, 0.5, 0.75 and 1. A
// single frame gives 0 instead of dividing by zero. Anything faded by 1 - t is therefore fully
// transparent on its last frame.
double Progress(int frame, int frames) { return frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0; }

// An expanding ring with rays, fading out: the common hit spark.
void Spark(Canvas& c, double cx, double cy, double maxR, double t, Rgba col, int rays, uint32_t seed) {
    const double fade = 1 - t;
    // The square root makes the ring burst out early and slow down: at t = 0.25 it has already
    // reached 0.625 of maxR.
    const double r = maxR * (0.25 + 0.75 * std::sqrt(t));
    c.StrokeCircle(cx, cy, r, WithAlpha(col, fade), std::max(1.0, maxR * 0.12 * fade));
    // Seeded afresh with the same number on every frame, so each ray keeps its angle and relative
    // length while the ring grows. Adding or reordering random draws in the loop changes every ray
    // after it.
    Random rnd(seed);
    for (int i = 0; i < rays; ++i) {
        const double a = i * 2 * M_PI / rays + rnd.Range(-0.2, 0.2);
        // Rays start at half the ring's radius and end between 0.9 and 1.25 of it, so some stop
        // short and others poke through.
        const double r0 = r * 0.5, r1 = r * rnd.Range(0.9, 1.25);
        c.Line(cx + std::cos(a) * r0, cy + std::sin(a) * r0, cx + std::cos(a) * r1, cy + std::sin(a) * r1,
               WithAlpha(kWhite, fade), std::max(1.0, maxR * 0.06 * fade));
    }
    // The white core shrinks linearly and is gone at t = 0.3; at t = 0.15 its radius is 0.175 of
    // maxR.
    if (t < 0.3) c.FillCircle(cx, cy, maxR * 0.35 * (1 - t / 0.3), WithAlpha(kWhite, 1));
}

// Puffs of dust or smoke growing and fading.
void Puffs(Canvas& c, double cx, double cy, double spread, double size, double t, Rgba col, int count, uint32_t seed,
           double rise = 0) {
    // As in Spark, the fixed seed gives each puff the same direction on every frame. All three
    // draws of a puff come before the size test, so skipping a small one does not shift the
    // numbers of the next.
    Random rnd(seed);
    for (int i = 0; i < count; ++i) {
        const double a = rnd.Range(0, 2 * M_PI), d = rnd.Range(0.3, 1.0) * spread * t;
        // Growth and shrinking are multiplied: before the random factor the radius is 0.4 of size
        // at t = 0, peaks near 0.46 around t = 0.4 and ends at 0.3.
        const double r = size * (0.4 + 0.6 * t) * rnd.Range(0.6, 1.0) * (1 - 0.7 * t);
        if (r < 0.6) continue;
        // Halving the sine flattens the cloud, and rise lifts it as t grows.
        c.FillCircle(cx + std::cos(a) * d, cy + std::sin(a) * d * 0.5 - rise * t, r, WithAlpha(col, 1 - t * 0.8));
    }
}

// The middle pixel is opaque white whatever alpha col has, so a fading sparkle keeps its centre.
// The floor puts it on a whole pixel.
void Sparkle(Canvas& c, double cx, double cy, double r, Rgba col) {
    c.Line(cx - r, cy, cx + r, cy, col);
    c.Line(cx, cy - r, cx, cy + r, col);
    c.FillRect(std::floor(cx), std::floor(cy), 1, 1, kWhite);
}

// Odd frames sit one pixel lower. The dark disc is one pixel larger than the coloured one, which
// leaves an outline.
void Marker(Canvas& c, int frame, const std::string& text, Rgba col) {
    const double bob = (frame % 2) ? 1 : 0;
    c.FillCircle(8, 7 + bob, 7, Rgba{20, 0, 48, 255});
    c.FillCircle(8, 7 + bob, 6, col);
    c.TextCentred("sans-bold", 11, 8, 0 + bob, text, kWhite);
}

}  // namespace

// Frame counts are not kept here: a drawer receives n from its caller and paces itself by it, or
// by f alone. Coordinates are fixed numbers that fit the canvas size given beside the name, so
// changing a size means changing the drawing too. Names must be unique across the whole catalogue.
void AddEffectArt(std::vector<Art>& out) {
    out.push_back(Make("spr_hitmarkerHit", 33, 33, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n), d = 3 + t * 10, fade = 1 - t;
        // Four ticks on the diagonals move outwards from 3 to 13 pixels off the centre, each 5
        // long.
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI / 4 + i * M_PI / 2;
            c.Line(16 + std::cos(a) * d, 16 + std::sin(a) * d, 16 + std::cos(a) * (d + 5), 16 + std::sin(a) * (d + 5),
                   WithAlpha(kWhite, fade), 2);
        }
    }));
    out.push_back(Make("spr_fxFastFall", 33, 33, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n);
        Sparkle(c, 16, 16, 4 + 12 * (1 - t), WithAlpha(kWhite, 1 - t));
        c.StrokeCircle(16, 16, 3 + 10 * t, WithAlpha(kBlue, 1 - t));
    }));
    out.push_back(Make("spr_tech", 31, 31, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n);
        c.StrokeCircle(15, 15, 2 + 12 * t, WithAlpha(kWhite, 1 - t), 2);
        for (int i = 0; i < 6; ++i) {
            // Adding t turns the six sparkles by one radian in all while they travel out.
            const double a = i * M_PI / 3 + t;
            Sparkle(c, 15 + std::cos(a) * 10 * t, 15 + std::sin(a) * 10 * t, 2, WithAlpha(kGold, 1 - t));
        }
    }));
    out.push_back(Make("spr_aiWarning", 16, 16, [](Canvas& c, int f, int) { Marker(c, f, "!", kRed); }));
    out.push_back(Make("spr_aiSurprised", 16, 16, [](Canvas& c, int f, int) { Marker(c, f, "?", kOrange); }));
    out.push_back(Make("spr_bloodParticle", 6, 6, [](Canvas& c, int f, int) {
        if (f == 0) c.FillCircle(3, 3, 2.5, kRed);
        else c.FillRect(2, 2, 2, 2, kRed);
    }));
    // The last three numbers are the puff count, the seed and the rise.
    out.push_back(Make("spr_dust2", 32, 32, [](Canvas& c, int f, int n) { Puffs(c, 16, 20, 12, 6, Progress(f, n), kDust, 6, 5, 6); }));
    out.push_back(Make("spr_explosion", 128, 128, [](Canvas& c, int f, int n) {
        // A fireball filling the disc (c - 64)^2 + (r - 64)^2 <= 4025 at its
        // height, then smoke inside it; every frame stays in that disc.
        const double t = Progress(f, n);
        // The radius grows by quarters: frame 0 has 1/4, frame 1 has 2/4, and from frame 3 on it
        // is full. Squared for the distance test, frame 1 gives 4025 * 0.25 = 1006.25.
        const double grow = f >= 3 ? 1.0 : (f + 1) / 4.0;
        const double r2 = 4025.0 * grow * grow;
        // Stays 1 for the first half, then falls to 0: t = 0.75 gives 0.5.
        const double fire = t < 0.5 ? 1.0 : 1.0 - (t - 0.5) * 2;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const double d2 = (x - 64.0) * (x - 64.0) + (y - 64.0) * (y - 64.0);
                if (d2 > r2 || d2 > 4025) continue;
                const double k = std::sqrt(d2 / 4025.0);
                // k is 0 in the centre and 1 at the rim. The gold factor reaches its limit at k =
                // 0.625, the orange one at about 0.82.
                Rgba col = Mix(Mix(kWhite, kGold, std::min(1.0, k * 1.6)), kOrange, std::min(1.0, k * k * 1.5));
                if (fire < 1) col = Mix(Rgba{70, 60, 70, 255}, col, fire);
                // Frame 3 is fully opaque over the whole disc. Elsewhere the floor of 0.02 is
                // stored as alpha 5, so a burnt-out pixel still does not count as empty.
                const double alpha = f == 3 ? 1.0 : std::max(0.02, fire * (1 - k * 0.5));
                // In the second half, one 6-pixel block in three is left out of the outer part,
                // along diagonals that shift with f. Frame 3 is exempt, which keeps its disc
                // unbroken.
                if (t > 0.5 && ((x / 6 + y / 6 + f) % 3 == 0) && k > 0.5 && f != 3) continue;
                c.Put(x, y, WithAlpha(col, alpha));
            }
    }));
    out.push_back(Make("spr_fxAirJump", 64, 32, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n);
        cairo_t* cr = c.Cr();
        // The transform must be undone, because later drawing on this canvas uses the same
        // context. Translating before scaling keeps the centre at (32, 16); the circle is then
        // squashed, so radius 30 stands only 10.5 high.
        cairo_save(cr);
        cairo_translate(cr, 32, 16);
        cairo_scale(cr, 1, 0.35);
        c.StrokeCircle(0, 0, 6 + 24 * t, WithAlpha(kWhite, 1 - t), 3);
        cairo_restore(cr);
    }));
    out.push_back(Make("spr_fxCharge", 64, 64, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n);
        Random r(9);
        for (int i = 0; i < 10; ++i) {
            // The distance shrinks to 0 with t, so the streaks are drawn in towards the dot, which
            // grows from 2 to 8.
            const double a = r.Range(0, 2 * M_PI), d = 28 * (1 - t) * r.Range(0.6, 1);
            c.Line(32 + std::cos(a) * d, 32 + std::sin(a) * d, 32 + std::cos(a) * (d + 5), 32 + std::sin(a) * (d + 5),
                   kBlue, 1);
        }
        c.FillCircle(32, 32, 2 + 6 * t, kWhite);
    }));
    out.push_back(Make("spr_fxDustDash", 128, 128, [](Canvas& c, int f, int n) {
        // Kicked up behind the feet (the origin is between them).
        Puffs(c, 54, 76, 18, 5, Progress(f, n), kDust, 7, 17, 5);
    }));
    out.push_back(Make("spr_fxDustImpact", 128, 128, [](Canvas& c, int f, int) {
        // A wall of dust to the left of the origin at the right edge.
        Random r(23);
        for (int i = 0; i < 10; ++i) {
            // The wall moves 6 pixels left per frame, whatever the frame count. The fixed seed
            // keeps the puffs the same, so y, x and radius must be drawn in this order.
            const double y = 64 + r.Range(-26, 26), x = 124 - r.Range(0, 10) - f * 6;
            c.FillCircle(x, y, r.Range(3, 6) * (f == 0 ? 1 : 0.7), WithAlpha(kDust, f == 0 ? 0.9 : 0.5));
        }
    }));
    out.push_back(Make("spr_fxEssence", 32, 32, [](Canvas& c, int f, int n) {
        // Divides by n, not n - 1, so the loop closes without repeating a frame: four frames stand
        // at 0, 90, 180 and 270 degrees.
        const double a = f * 2 * M_PI / n;
        c.FillCircle(16, 16, 6 + std::sin(a), WithAlpha(kWhite, 0.9));
        for (int i = 0; i < 4; ++i)
            Sparkle(c, 16 + std::cos(a + i * M_PI / 2) * 11, 16 + std::sin(a + i * M_PI / 2) * 11, 2, kWhite);
    }));
    out.push_back(Make("spr_fxGrab", 32, 32, [](Canvas& c, int f, int n) { Spark(c, 16, 16, 13, Progress(f, n), kGold, 6, 31); }));
    out.push_back(Make("spr_fxHeal0", 16, 16, [](Canvas& c, int f, int) {
        // The plus sign's arms lengthen by one pixel per frame, starting from a 2 by 2 square.
        const double s = 2 + f;
        c.FillRect(8 - s / 2, 7, s, 2, kGreen);
        c.FillRect(7, 8 - s / 2, 2, s, kGreen);
    }));
    out.push_back(Make("spr_fxHit", 257, 257, [](Canvas& c, int f, int n) { Spark(c, 128, 128, 110, Progress(f, n), kGold, 12, 41); }));
    out.push_back(Make("spr_fxHitShockwave0", 33, 33, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n);
        c.StrokeCircle(16, 16, 2 + 13 * t, WithAlpha(kWhite, 1 - t), 2);
    }));
    out.push_back(Make("spr_fxHitShockwave1", 128, 128, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n);
        // The line thins from 7 pixels to 1 as the ring widens, and its alpha stops at 0.2.
        c.StrokeCircle(64, 64, 10 + 50 * t, WithAlpha(kWhite, 1 - t * 0.8), 6 * (1 - t) + 1);
    }));
    out.push_back(Make("spr_fxInvuln0", 16, 16, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n);
        // The half sine swells the sparkle from 2 to 7 pixels at mid-animation and back.
        Sparkle(c, 8, 8, 2 + 5 * std::sin(t * M_PI), WithAlpha(kWhite, 1 - t * 0.5));
    }));
    out.push_back(Make("spr_fxKiBlast", 64, 64, [](Canvas& c, int f, int n) { Spark(c, 32, 32, 28, Progress(f, n), kBlue, 8, 47); }));
    out.push_back(Make("spr_fxLensFlare", 640, 360, [](Canvas& c, int, int) {
        c.SetSmooth(true);
        c.RadialGradient(320, 180, 180, Rgba{255, 255, 255, 200}, Rgba{255, 255, 255, 0});
        // The two halves of the streak share the same colour at x = 320, so no seam shows, and
        // fade to nothing at the sides.
        c.HorizontalGradient(0, 178, 320, 4, Rgba{180, 220, 255, 0}, Rgba{220, 240, 255, 220});
        c.HorizontalGradient(320, 178, 320, 4, Rgba{220, 240, 255, 220}, Rgba{180, 220, 255, 0});
        const double spots[][3] = {{420, 230, 18}, {480, 268, 10}, {220, 130, 12}, {170, 100, 24}};
        for (const auto& s : spots) c.FillCircle(s[0], s[1], s[2], Rgba{180, 220, 255, 50});
        c.SetSmooth(false);
    }));
    out.push_back(Make("spr_fxMuzzleFlash0", 32, 16, [](Canvas& c, int f, int) {
        const double len = 30 - f * 8;
        // Five x, y pairs; the tip is the third, at x = 30, 22 and 14 on frames 0, 1 and 2.
        const double flame[] = {0, 5, len * 0.6, 2, len, 8, len * 0.6, 14, 0, 11};
        c.Polygon(flame, 5, kGold);
        c.FillCircle(4, 8, 3, kWhite);
    }));
    out.push_back(Make("spr_fxPpMax0", 16, 16, [](Canvas& c, int f, int n) {
        const double a = f * 2 * M_PI / n;
        Sparkle(c, 8 + std::cos(a) * 4, 8 + std::sin(a) * 4, 3, kBlue);
    }));
    out.push_back(Make("spr_fxPpMax1", 16, 16, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n);
        Sparkle(c, 8, 12 - 8 * t, 2 + (f % 2), WithAlpha(kPurple, 1 - t * 0.6));
    }));
    out.push_back(Make("spr_fxRage", 16, 16, [](Canvas& c, int f, int n) {
        const double t = Progress(f, n);
        // Only the tip moves, sinking from y = 1 to 7, so the flame burns down onto a fixed base.
        const double flame[] = {8, 1 + 6 * t, 12, 10, 8, 15, 4, 10};
        c.Polygon(flame, 4, WithAlpha(kRed, 1 - t * 0.7));
        c.FillCircle(8, 11, 2, WithAlpha(kOrange, 1 - t * 0.7));
    }));
    out.push_back(Make("spr_kiBall", 128, 128, [](Canvas& c, int f, int n) {
        // The odd-frame pixel makes the ball flicker while it grows.
        const double t = Progress(f, n), r = 4 + 10 * t + (f % 2);
        c.SetSmooth(true);
        c.RadialGradient(64, 64, r * 2, WithAlpha(kBlue, 0.5), WithAlpha(kBlue, 0));
        // Smoothing is for the halo only; the core drawn after it keeps hard edges.
        c.SetSmooth(false);
        c.FillCircle(64, 64, r, kBlue);
        c.FillCircle(64, 64, r * 0.6, kWhite);
    }));
    out.push_back(Make("spr_rageHit", 128, 128, [](Canvas& c, int f, int n) { Spark(c, 32, 32, 30, Progress(f, n), kRed, 10, 53); }));
    out.push_back(Make("spr_shieldHit", 33, 33, [](Canvas& c, int f, int n) { Spark(c, 16, 16, 14, Progress(f, n), kBlue, 6, 59); }));
    out.push_back(Make("spr_inputX", 32, 32, [](Canvas& c, int f, int) {
        // The "X" button prompt, pressed on the second frame.
        const double d = f == 1 ? 1 : 0;
        c.FillCircle(16, 17, 12, Rgba{20, 20, 40, 255});
        // Disc and letter drop together by d, while the dark base stays put.
        c.FillCircle(16, 16 + d, 11, Rgba{60, 110, 230, 255});
        c.TextCentred("sans-bold", 15, 16, 7 + d, "X", kWhite);
    }));
}

}  // namespace art
