// Physics particles drawn with a sprite on the offscreen device, read back and
// compared with an expected image (each channel within 2 of the expected byte).
#include <cstdlib>
#include <string>
#include <vector>

#include "common/back_buffer.h"
#include "physics/physics_world_fixture.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/run/error_report.h"

namespace test_particle_draw {

namespace {

constexpr int kSize = 64;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int kTolerance = 2;

class ParticleDraw : public physicstest::PhysicsTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        PhysicsTest::SetUp();
        Error_ResetState();
        ASSERT_TRUE(GR_D3D_InitHeadless(kSize, kSize, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
        GR_SetViewCullRect(0, 0, kSize, kSize, 0);
        GR_MarkViewDirty();
        // A white 4 x 4 sprite with its origin in the middle, and a second
        // frame of 2 x 2 white in its top-left corner only.
        std::vector<uint32_t> px(8 * 4, 0xFFFFFFFFu);
        for (int y = 0; y < 4; ++y)
            for (int x = 4; x < 8; ++x) px[size_t(y) * 8 + x] = (x < 6 && y < 2) ? 0xFFFFFFFFu : 0x00000000u;
        sprite = Sprite_AddEmpty();
        ASSERT_TRUE(Sprite_Get(sprite)->CreateFromImage(px.data(), 8, 4, 2, false, false, false, 2, 2, true));
        expected.assign(size_t(kSize) * kSize, kBlack);
    }
    void TearDown() override {
        Sprite_Delete(sprite);
        GR_D3D_EndFrame(false);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        PhysicsTest::TearDown();
        Error_ResetState();
    }
    void Do(const char* name, const std::vector<builtincall::Arg>& args) {
        RValue r = Call(name, nullptr, args);
        RValue_Free(&r);
    }
    void Particle(double x, double y, uint32_t flags, int colour, double alpha, int category) {
        Do("physics_particle_create", {double(flags), x, y, 0.0, 0.0, double(colour), alpha, double(category)});
    }
    void Fill(int x0, int y0, int x1, int y1, uint32_t argb) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) expected[size_t(y) * kSize + x] = argb;
    }
    void Compare() {
        const std::vector<uint32_t> px = ReadBackBufferPixels();
        int wrong = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const uint32_t a = px[size_t(y) * kSize + x], b = expected[size_t(y) * kSize + x];
                for (int shift = 0; shift < 24; shift += 8) {
                    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
                    if (d > kTolerance || d < -kTolerance) {
                        if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << a << " expected " << b;
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    int sprite = -1;
    std::vector<uint32_t> expected;
};

}  // namespace

TEST_F(ParticleDraw, ParticlesAreSpriteQuadsInTheirColoursFilteredByFlagsAndCategory) {
    Particle(10, 10, 0, 0x0000FF, 1.0, 1);     // red, water
    Particle(30, 10, 0x40, 0x00FF00, 1.0, 1);  // green, powder
    Particle(50, 10, 0x20, 0xFF0000, 0.5, 1);  // blue at half alpha, viscous
    Particle(10, 40, 0x20, 0xFFFFFF, 1.0, 2);  // white, viscous, another category
    Do("physics_particle_draw", {double(0x20), 1.0, double(sprite), 0.0});
    Fill(8, 8, 12, 12, 0xFFFF0000u);   // flags 0 are always drawn
    Fill(48, 8, 52, 12, 0xFF000080u);  // the powder particle is not in the mask
    Compare();

    // Every category, the second frame (image 3 wraps to frame 1).
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
    expected.assign(size_t(kSize) * kSize, kBlack);
    Do("physics_particle_draw", {double(0xFFFFFFFFu), 0.0, double(sprite), 3.0});
    Fill(8, 8, 10, 10, 0xFFFF0000u);
    Fill(28, 8, 30, 10, 0xFF00FF00u);
    Fill(48, 8, 50, 10, 0xFF000080u);
    Fill(8, 38, 10, 40, 0xFFFFFFFFu);
    Compare();
}

TEST_F(ParticleDraw, ExtScalesTurnsAndColoursEveryQuadAlike) {
    Particle(20, 20, 0, 0x0000FF, 1.0, 0);
    Particle(44, 44, 0, 0x00FF00, 0.2, 0);
    // Twice as wide, half as high, in yellow.
    Do("physics_particle_draw_ext", {1.0, 0.0, double(sprite), 0.0, 2.0, 0.5, 0.0, double(0x00FFFF), 1.0});
    Fill(16, 19, 24, 21, 0xFFFFFF00u);
    Fill(40, 43, 48, 45, 0xFFFFFF00u);
    Compare();

    // A quarter turn of a 1 x 2 scaled quad: 4 x 8 becomes 8 x 4 on screen.
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
    expected.assign(size_t(kSize) * kSize, kBlack);
    Do("physics_particle_draw_ext", {1.0, 0.0, double(sprite), 0.0, 1.0, 2.0, 90.0, double(0xFFFFFF), 0.5});
    Fill(16, 18, 24, 22, 0xFF808080u);
    Fill(40, 42, 48, 46, 0xFF808080u);
    Compare();
}

TEST_F(ParticleDraw, AMissingSpriteDrawsNothingSilently) {
    Particle(20, 20, 0, 0x0000FF, 1.0, 0);
    Do("physics_particle_draw", {0.0, 0.0, 999.0, 0.0});
    Do("physics_particle_draw_ext", {0.0, 0.0, -1.0, 0.0, 1.0, 1.0, 0.0, 255.0, 1.0});
    EXPECT_EQ(std::string(Error_LastText() != nullptr ? Error_LastText() : ""), "");
    Compare();
}

}  // namespace test_particle_draw
