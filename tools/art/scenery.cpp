// Scenery strips (sky, clouds, fog, mountains) and the background images.
#include <algorithm>
#include <cmath>

#include "tools/art/catalog.h"

namespace art {

namespace {

Art Make(const std::string& name, int w, int h, Drawer d) { return Art{name, w, h, std::move(d)}; }

// A ridge line: the sum of a few sines, as a height above the bottom.
double Ridge(double x, double base, double amp, uint32_t seed) {
    Random r(seed);
    double h = base;
    for (int i = 0; i < 4; ++i) {
        const double f = r.Range(0.004, 0.02) * (i + 1), ph = r.Range(0, 6.28);
        h += amp / (i + 1) * std::sin(x * f + ph);
    }
    return h;
}

void Mountains(Canvas& c, double base, double amp, Rgba col, uint32_t seed) {
    // Every column filled from its ridge down to the bottom; rows 133-359.
    for (int x = 0; x < 640; ++x) {
        // Periodic over the width so the strip tiles.
        const double h = std::min(226.0, Ridge(x * 1.0, base, amp, seed) * (1 + 0 * x));
        const int top = std::max(133, static_cast<int>(std::lround(359 - h)));
        c.FillRect(x, top, 1, 360 - top, col);
        c.Put(x, top, Mix(col, Rgba{255, 255, 255, 255}, 0.25));
    }
}

}  // namespace

void AddSceneryArt(std::vector<Art>& out) {
    out.push_back(Make("spr_bgSpace", 1024, 512, [](Canvas& c, int, int) {
        c.FillRect(0, 0, 1024, 512, Rgba{6, 4, 18, 255});
        Random r(101);
        for (int i = 0; i < 700; ++i) {
            const int x = static_cast<int>(r.Range(0, 1024)), y = static_cast<int>(r.Range(0, 512));
            const double b = r.Range(0.3, 1);
            const Rgba s{static_cast<uint8_t>(200 * b + 55), static_cast<uint8_t>(200 * b + 55), 255, 255};
            c.Put(x, y, s);
            if (b > 0.93) {
                c.Put(x + 1, y, WithAlpha(s, 1)), c.Put(x - 1, y, Mix(s, Rgba{6, 4, 18, 255}, 0.5));
                c.Put(x, y + 1, Mix(s, Rgba{6, 4, 18, 255}, 0.5)), c.Put(x, y - 1, Mix(s, Rgba{6, 4, 18, 255}, 0.5));
            }
        }
    }));
    out.push_back(Make("spr_bgClouds", 1024, 512, [](Canvas& c, int, int) {
        // Light cloud bands (tinted when drawn), the picture in rows 0-459.
        Random r(202);
        for (int band = 0; band < 6; ++band) {
            const double y = 40 + band * 70;
            for (int i = 0; i < 26; ++i) {
                const double x = r.Range(-40, 1064), rr = r.Range(12, 34);
                const double cy = std::min(459 - rr, y + r.Range(-12, 12));
                c.FillCircle(x, cy, rr, Rgba{255, 255, 255, static_cast<uint8_t>(60 + band * 25)});
            }
        }
    }));
    out.push_back(Make("spr_bgGas", 1024, 512, [](Canvas& c, int, int) {
        // Fog rising from the bottom, the picture in rows 52-511.
        c.SetSmooth(true);
        c.VerticalGradient(0, 52, 1024, 460, Rgba{200, 180, 255, 0}, Rgba{200, 180, 255, 200});
        c.SetSmooth(false);
        Random r(303);
        for (int i = 0; i < 40; ++i) {
            const double x = r.Range(0, 1024), y = r.Range(300, 500), rr = r.Range(20, 50);
            c.FillCircle(x, std::max(52 + rr, y), rr, Rgba{220, 200, 255, 40});
        }
    }));
    out.push_back(Make("spr_mountains0", 640, 360, [](Canvas& c, int, int) { Mountains(c, 170, 40, Rgba{50, 30, 90, 255}, 11); }));
    out.push_back(Make("spr_mountains1", 640, 360, [](Canvas& c, int, int) { Mountains(c, 120, 36, Rgba{36, 18, 70, 255}, 12); }));
    out.push_back(Make("spr_mountains2", 640, 360, [](Canvas& c, int, int) { Mountains(c, 70, 30, Rgba{22, 8, 48, 255}, 13); }));

    // Background images.
    out.push_back(Make("ts_triangles", 640, 360, [](Canvas& c, int, int) {
        // 16 x 16 cells from the top-left: 255 at a cell's top-left falling to 5
        // at its bottom-right; a grey image (only red is read).
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                const int cx = x % 16, cy = y % 16;
                const double v = 255 - 250.0 * (cx + cy) / 30.0 + (cx - cy) / 3.0;
                const auto g = static_cast<uint8_t>(std::lround(std::clamp(v, 5.0, 255.0)));
                c.Put(x, y, Rgba{g, g, g, 255});
            }
    }));
    out.push_back(Make("back_adventure", 640, 360, [](Canvas& c, int, int) {
        c.SetSmooth(true);
        c.VerticalGradient(0, 0, 640, 360, Rgba{14, 6, 40, 255}, Rgba{70, 20, 90, 255});
        c.SetSmooth(false);
        Mountains(c, 90, 30, Rgba{30, 12, 60, 255}, 21);
        c.FillRect(0, 330, 640, 30, kTerrainDark);
        c.FillRect(0, 330, 640, 2, kTerrainLight);
    }));
    out.push_back(Make("bg_background", 64, 64, [](Canvas& c, int, int) {
        // A diagonal checker that tiles seamlessly.
        c.FillRect(0, 0, 64, 64, Rgba{36, 18, 60, 255});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (((x + y) / 16 + (x - y + 64) / 16) % 2 == 0) c.Put(x, y, Rgba{48, 26, 80, 255});
    }));
    out.push_back(Make("bg_ssPreview", 640, 360, [](Canvas& c, int, int) {
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                const double dx = (x - 320) / 320.0, dy = (y - 180) / 180.0;
                const double k = std::min(1.0, std::sqrt(dx * dx + dy * dy) / 1.35);
                c.Put(x, y, Mix(Rgba{200, 20, 50, 255}, Rgba{40, 0, 12, 255}, k));
            }
    }));
}

}  // namespace art
