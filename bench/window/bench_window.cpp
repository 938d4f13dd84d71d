// The sprite frame in a real window: 5,000 rotated 16 x 16 quads a frame at 640 x 360 with vsync
// off, all from one texture or from two alternating, or the empty frame (clear and present).
// Prints the frames and sprites per second measured over the run (after a warm-up second).
//
//   bench_window one|two|empty [seconds] [--headless]
//
// --headless draws the same frames on a device with no window (Present skips the swap).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kSprites = 5000;

// A 16 x 16 image: a filled square with a darker rim, in the given colour.
int MakeTexture(uint32_t argb) {
    std::vector<uint32_t> pixels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
            pixels[size_t(y) * 16 + size_t(x)] = rim ? (argb & 0xFF7F7F7Fu) : argb;
        }
    return GR_Texture_CreateFromPixels(16, 16, pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
}

TexturePageEntry EntryFor(int texture) {
    TexturePageEntry e{};
    e.width = e.height = e.cropWidth = e.cropHeight = e.boundWidth = e.boundHeight = 16;
    e.texture = static_cast<int16_t>(texture);
    return e;
}

// Sprite positions: a fixed pseudo-random scatter over the window (the same in the LÖVE scene).
struct Placement {
    float x, y, spin;
};
std::vector<Placement> Placements() {
    std::vector<Placement> p(kSprites);
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f;
    };
    for (Placement& s : p) {
        s.x = next() * kWidth;
        s.y = next() * kHeight;
        s.spin = next() * 6.2831853f;
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "one";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    if (mode != "one" && mode != "two" && mode != "empty") {
        std::fprintf(stderr, "usage: bench_window one|two|empty [seconds] [--headless]\n");
        return 2;
    }

    std::unique_ptr<PlatformWindow> window;
    bool ok;
    if (headless) {
        ok = GR_D3D_InitHeadless(kWidth, kHeight, 0);
    } else {
        WindowCreateInfo info;
        info.width = kWidth;
        info.height = kHeight;
        info.title = "bench_window";
        std::string error;
        window = PlatformWindow::Create(info, &error);
        if (!window) {
            std::fprintf(stderr, "no window: %s\n", error.c_str());
            return 1;
        }
        ok = GR_D3D_Init(window.get(), kWidth, kHeight, 0);  // flags 0: vsync off
    }
    if (!ok) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    TexturePageEntry entries[2] = {EntryFor(MakeTexture(0xFFE04040u)), EntryFor(MakeTexture(0xFF40A0E0u))};
    const std::vector<Placement> sprites = Placements();
    const int perFrame = mode == "empty" ? 0 : kSprites;
    const int textures = mode == "two" ? 2 : 1;

    int64_t frames = 0, drawCalls = 0;
    int64_t start = Timing_GetTime();
    bool measuring = false;
    for (int64_t frame = 0;; ++frame) {
        const int64_t now = Timing_GetTime();
        if (!measuring && now - start >= 1000000) {  // warm-up second
            measuring = true;
            start = now;
            frames = 0;
            drawCalls = 0;
        } else if (measuring && now - start >= static_cast<int64_t>(seconds * 1e6)) {
            break;
        }
        Events_Pump();
        GR_D3D_StartFrame();
        GR_D3D_Clear(0xFF202020u, 1.0f, 0, CLEAR_TARGET);
        const float t = static_cast<float>(frame) * 0.02f;
        for (int i = 0; i < perFrame; ++i) {
            const Placement& p = sprites[size_t(i)];
            GR_TPE_DrawExt(&entries[i % textures], 8.0f, 8.0f, p.x, p.y, 1.0f, 1.0f, p.spin + t, 0xFFFFFF, 1.0f);
        }
        GR_D3D_EndFrame(true);
        drawCalls += GR_FrameDrawCalls;
        ++frames;
    }
    const double elapsed = static_cast<double>(Timing_GetTime() - start) / 1e6;
    std::printf("mode %s%s frames %lld seconds %.3f fps %.1f sprites/s %.0f draws/frame %.1f\n", mode.c_str(),
                headless ? " headless" : "", static_cast<long long>(frames), elapsed,
                static_cast<double>(frames) / elapsed, static_cast<double>(frames) * perFrame / elapsed,
                frames ? static_cast<double>(drawCalls) / static_cast<double>(frames) : 0.0);
    GR_Texture_FreeAll();
    GR_D3D_Shutdown();
    return 0;
}
