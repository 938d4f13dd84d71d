// Drawing particle systems on the offscreen device: shapes, sprites, order,
// blending, the end of a pass, rotation, and the depth queries.
#include <cstdlib>

#include "../common/back_buffer.h"
#include "particle_test_support.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/texture.h"

namespace test_particle_draw {

namespace {

// Pixels read back are ordered alpha, red, green, blue, while the particle colours below have red
// in the lowest byte. Red is therefore 0xFFFF0000 as a pixel but 0x0000FF as a colour.
constexpr uint32_t kBlack = 0xFF000000u, kRedPx = 0xFFFF0000u, kGreenPx = 0xFF00FF00u, kBluePx = 0xFF0000FFu;
constexpr int kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// Opens a 64 x 64 offscreen frame for each test, so drawing calls can be checked by reading single
// pixels back.
class ParticleDraw : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // SDL reads this variable when its video part starts, so it must be set before the device
        // is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(GR_D3D_InitHeadless(64, 64, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        // Untouched pixels must be a known colour, as many checks compare them with kBlack.
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
        GR_BuiltinImages_Init(GR_BuiltinImages_Table());
        Particle_CreateTextures();
        ps = ParticleSystem_Create(-1, true);
    }
    void TearDown() override {
        // Particle, sprite and texture data is released while the device still exists; the device
        // itself goes after them.
        Particle_Free();
        GR_D3D_EndFrame(false);
        Sprite_Reset();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        ParticleTest::TearDown();
    }
    // A type of the shape, size and colour.
    int Type(int shape, float size, int colour, bool additive = false) {
        const int t = ParticleType_Create();
        ParticleType_Shape(t, shape);
        // Equal minimum and maximum with no change over time give a fixed size, so the tested
        // pixels do not depend on the random seed.
        ParticleType_Size(t, size, size, 0, 0);
        ParticleType_Color1(t, colour);
        ParticleType_Blend(t, additive);
        return t;
    }
    // A sprite of frames of 8 x 8 pixels, frame f of colour kFrames[f], origin (0, 0).
    static void AddSprite(int index, int frames) {
        std::vector<uint32_t> px(size_t(8) * 8 * frames);
        // The frames lie side by side in one strip, so a row is 8 * frames pixels long. With 4
        // frames, pixel (3, 1) of frame 2 is at 1 * 32 + 16 + 3 = 51.
        for (int f = 0; f < frames; ++f)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) px[size_t(y) * 8 * frames + size_t(f) * 8 + x] = kFrames[f];
        CSprite* sprite = new CSprite();
        sprite->CreateFromImage(px.data(), 8 * frames, 8, frames, false, false, false, 0, 0, true);
        // The table must be long enough before the slot can be set.
        if (SpriteTable().Count() <= index) SpriteTable().SetLength(index + 1);
        SpriteTable().Set(index, sprite, nullptr);
    }
    std::vector<uint32_t> Pixels() { return ReadBackBufferPixels(); }
    // Rows are 64 pixels long, the width of the frame; the coordinates are not checked.
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * 64 + x]; }

    static constexpr uint32_t kFrames[4] = {kRedPx, kGreenPx, kBluePx, 0xFFFFFFFFu};
    int ps = -1;
};

TEST_F(ParticleDraw, AShapeIsDrawnScaledAroundItsPositionInItsColour) {
    ParticleSystem_CreateParticles(ps, 32, 32, Type(2 /* square */, 0.25f, kRed), 1);
    ParticleSystem_DrawIt(ps);
    const auto px = Pixels();
    EXPECT_EQ(At(px, 32, 32), kRedPx);
    // Six pixels out on the diagonal is still inside, which a round shape of the same width might
    // miss; ten pixels out on either axis is outside.
    EXPECT_EQ(At(px, 26, 26), kRedPx);
    EXPECT_EQ(At(px, 22, 32), kBlack);
    EXPECT_EQ(At(px, 32, 42), kBlack);
}

TEST_F(ParticleDraw, TheSystemOffsetMovesEveryParticle) {
    ParticleSystem_CreateParticles(ps, 10, 10, Type(2, 0.125f, kGreen), 1);
    ParticleSystem_Position(ps, 30, 20);
    ParticleSystem_DrawIt(ps);
    const auto px = Pixels();
    // The offset is added to the particle's own position: 10 + 30 and 10 + 20.
    EXPECT_EQ(At(px, 40, 30), kGreenPx);
    EXPECT_EQ(At(px, 10, 10), kBlack);
}

TEST_F(ParticleDraw, OldToNewDrawsTheNewestOnTopAndTheReverseUnderneath) {
    const int red = Type(1 /* disk */, 0.25f, kRed), green = Type(1, 0.25f, kGreen);
    ParticleSystem_CreateParticles(ps, 32, 32, red, 1);
    ParticleSystem_CreateParticles(ps, 32, 32, green, 1);
    ParticleSystem_DrawIt(ps);
    EXPECT_EQ(At(Pixels(), 32, 32), kGreenPx);
    ParticleSystem_DrawOrder(ps, false);
    ParticleSystem_DrawIt(ps);
    // The frame is not cleared in between. Green is drawn first this time and red covers it,
    // including the green left from the first pass.
    EXPECT_EQ(At(Pixels(), 32, 32), kRedPx);
}

TEST_F(ParticleDraw, AdditiveParticlesAddAndTheBlendIsNormalAfterTheSystem) {
    ParticleSystem_CreateParticles(ps, 32, 32, Type(2, 0.25f, kGreen), 1);
    ParticleSystem_CreateParticles(ps, 32, 32, Type(2, 0.25f, kRed, true), 1);
    ParticleSystem_DrawIt(ps);
    // Green plus red gives yellow; normal blending would have left plain red.
    EXPECT_EQ(At(Pixels(), 32, 32), 0xFFFFFF00u);
    const int after = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(after, 32, 32, Type(2, 0.125f, kBlue), 1);
    ParticleSystem_DrawIt(after);
    // Blue drawn normally replaces the yellow. Had additive blending stayed on, the sum would be
    // white.
    EXPECT_EQ(At(Pixels(), 32, 32), kBluePx);
}

TEST_F(ParticleDraw, APassEndsAtAParticleWithoutLifeOrAnUnknownShape) {
    struct Case {
        const char* what;
        int shape;
        int lifetime;
        bool typeMissing;
        bool drawsLater;
    };
    // The first four cases end the pass, so the valid second particle is not drawn either. A
    // missing type just skips its own particle, and the second one still appears.
    const Case cases[] = {{"no life", 2, 0, false, false},
                          {"negative life", 2, -5, false, false},
                          {"shape 14", 14, 100, false, false},
                          {"shape -1", -1, 100, false, false},
                          {"missing type", 2, 100, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases draw into the same frame, so pixels of the previous case must be wiped.
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
        ParticleSystem_ClearParticles(ps);
        const int first = Type(c.shape, 0.25f, kRed);
        ParticleSystem_CreateParticles(ps, 16, 16, first, 1);
        // Written straight into the particle, because creation sets the lifetime itself.
        P(ps, 0).lifetime = c.lifetime;
        ParticleSystem_CreateParticles(ps, 48, 48, Type(2, 0.25f, kGreen), 1);
        // Destroyed after the particle was made, so the particle still refers to a type that is
        // gone.
        if (c.typeMissing) ParticleType_Destroy(first);
        ParticleSystem_DrawIt(ps);
        const auto px = Pixels();
        EXPECT_EQ(At(px, 16, 16), kBlack);
        EXPECT_EQ(At(px, 48, 48), c.drawsLater ? kGreenPx : kBlack);
    }
}

TEST_F(ParticleDraw, TheAngleTurnsTheShapeCounterClockwise) {
    const int line = Type(3 /* line */, 0.5f, kRed);
    // Y grows downward, so a counter-clockwise turn lifts the right end of the line: (40, 24) and
    // (24, 40) are covered. A clockwise turn would cover (24, 24) and (40, 40) instead.
    ParticleType_Orientation(line, 45, 45, 0, 0, false);
    ParticleSystem_CreateParticles(ps, 32, 32, line, 1);
    ParticleSystem_DrawIt(ps);
    const auto px = Pixels();
    EXPECT_EQ(At(px, 40, 24), kRedPx);
    EXPECT_EQ(At(px, 24, 40), kRedPx);
    EXPECT_EQ(At(px, 40, 40), kBlack);
    EXPECT_EQ(At(px, 24, 24), kBlack);
}

TEST_F(ParticleDraw, SpriteParticlesPickTheirImageFromAgeLifetimeAndStart) {
    AddSprite(0, 4);
    struct Case {
        bool animate, stretch;
        int age, lifetime, start;
        uint32_t colour;
    };
    // Without animation the start image is used whatever the age. With animation the age is added
    // and wraps at 4 frames: 3 + 2 = 5 gives frame 1, green. With stretching the frames are spread
    // over the lifetime: 4 * 5 / 10 gives frame 2, blue, and 4 * 9 / 10 is cut to 3, which plus
    // start 1 wraps to frame 0, red.
    const Case cases[] = {{false, false, 3, 10, 1, kGreenPx},  {true, false, 2, 10, 0, kBluePx},
                          {true, false, 3, 10, 2, kGreenPx},   {true, true, 5, 10, 0, kBluePx},
                          {true, true, 9, 10, 1, kRedPx}};
    const int t = ParticleType_Create();
    for (const Case& c : cases) {
        ParticleType_Sprite(t, 0, c.animate, c.stretch, false);
        ParticleSystem_ClearParticles(ps);
        ParticleSystem_CreateParticles(ps, 20, 20, t, 1);
        Particle& p = P(ps, 0);
        // These values replace what creation chose, so the image depends on the case alone.
        p.age = c.age;
        p.lifetime = c.lifetime;
        p.imageStart = c.start;
        ParticleSystem_DrawIt(ps);
        // The origin is the sprite's top left corner, so the 8 x 8 image covers 20 to 27 and (24,
        // 24) lies inside it.
        EXPECT_EQ(At(Pixels(), 24, 24), c.colour) << c.animate << c.stretch << " " << c.age;
    }
}

TEST_F(ParticleDraw, DepthQueriesWalkTheAutomaticallyDrawnSystemsDownward) {
    // Frees the fixture's system, so the five made below get the indices 0 to 4 in the order of
    // the depth list.
    ParticleSystem_Destroy(ps);
    // -1e9 is the answer when no system is left to draw; it also ends the walk below.
    EXPECT_EQ(ParticleSystem_GetMaxDepth(), -1e9);
    const float depths[] = {5.0f, 10.0f, -3.0f, 50.0f, 10.0f};
    for (float d : depths) ParticleSystem_SetDepth(ParticleSystem_Create(-1, true), d);
    ParticleSystem_AutomaticDraw(3, false);  // depth 50 is not drawn automatically
    EXPECT_EQ(ParticleSystem_GetMaxDepth(), 10.0);
    // The next depth is strictly smaller, so the two systems at 10 count as one step. The walk
    // runs 10, 5, -3, -1e9.
    EXPECT_EQ(ParticleSystem_GetNextDepth(10.0), 5.0);
    EXPECT_EQ(ParticleSystem_GetNextDepth(5.0), -3.0);
    EXPECT_EQ(ParticleSystem_GetNextDepth(-3.0), -1e9);
    // The system at 50 is passed over here too, since its automatic drawing is off.
    EXPECT_EQ(ParticleSystem_GetNextDepth(100.0), 10.0);
    // DrawDepth draws the systems within 0.01 of the depth.
    const int red = Type(2, 0.125f, kRed);
    ParticleSystem_CreateParticles(1, 10, 10, red, 1);
    ParticleSystem_CreateParticles(4, 30, 30, red, 1);
    ParticleSystem_CreateParticles(0, 50, 50, red, 1);
    ParticleSystem_CreateParticles(3, 50, 10, red, 1);
    // Systems 1 and 4 at depth 10 are 0.005 away and get drawn; system 0 at depth 5 is not.
    ParticleSystem_DrawDepth(10.005);
    auto px = Pixels();
    EXPECT_EQ(At(px, 10, 10), kRedPx);
    EXPECT_EQ(At(px, 30, 30), kRedPx);
    EXPECT_EQ(At(px, 50, 50), kBlack);
    ParticleSystem_Draw(3);  // automatic draw off
    ParticleSystem_Draw(0);
    px = Pixels();
    EXPECT_EQ(At(px, 50, 10), kBlack);
    EXPECT_EQ(At(px, 50, 50), kRedPx);
}

TEST_F(ParticleDraw, AnEmbeddedImageNamedLikeTheShapeReplacesItsTexture) {
    std::vector<uint32_t> green(64 * 64, kGreenPx);
    const int id = GR_Texture_CreateFromPixels(64, 64, green.data(), uint32_t(green.size() * 4));
    ASSERT_GE(id, 0);
    TexturePageEntry entry{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, int16_t(id)};
    // The entry of another name comes first, so the search has to compare names and not take the
    // first image.
    EmbeddedImage images[2] = {{"other", &entry}, {"PT_Shape_Disk", &entry}};
    EmbeddedImage* savedImages = EmbeddedImages;
    const int savedCount = EmbeddedImageCount;
    // White leaves the texture's own colours unchanged, so the replacement shows as pure green.
    const int disk = Type(1, 0.25f, 0xFFFFFF);
    ParticleSystem_CreateParticles(ps, 32, 32, disk, 1);
    ParticleSystem_DrawIt(ps);
    EXPECT_EQ(At(Pixels(), 25, 25), kBlack);  // the disk texture is clear at the square's corner
    EmbeddedImages = images;
    EmbeddedImageCount = 2;
    // The shape images are looked up here and not while drawing, so this call must follow each
    // change of the image table.
    Particle_FindShapeImages();
    ParticleSystem_DrawIt(ps);
    EXPECT_EQ(At(Pixels(), 25, 25), kGreenPx);
    EXPECT_EQ(At(Pixels(), 32, 32), kGreenPx);
    EmbeddedImages = savedImages;
    EmbeddedImageCount = savedCount;
    // Looks the shapes up again so that none still refers to the local image array, which ends
    // with the test.
    Particle_FindShapeImages();
    // The disk is clear at its corner and would let the green of the previous draw show through.
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
    ParticleSystem_DrawIt(ps);
    EXPECT_EQ(At(Pixels(), 25, 25), kBlack);
}

TEST_F(ParticleDraw, TheParticleAlphaBlendsTheShapeOverWhatIsBelow) {
    const int t = Type(2, 0.25f, kRed);
    ParticleType_Alpha1(t, 0.5f);
    ParticleSystem_CreateParticles(ps, 32, 32, t, 1);
    ParticleSystem_Update(ps);  // the alpha rule applies from the first step
    ParticleSystem_DrawIt(ps);
    const uint32_t px = At(Pixels(), 32, 32);
    // Half of 255 over black is about 127, with 2 allowed for rounding. The shift picks out red;
    // the low 16 bits checked next hold green and blue, which must stay zero.
    EXPECT_NEAR(int((px >> 16) & 0xFF), 127, 2);
    EXPECT_EQ(px & 0xFFFF, 0u);
}

}  // namespace

}  // namespace test_particle_draw
