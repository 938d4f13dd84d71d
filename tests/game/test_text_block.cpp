// Text laid out once and drawn on later frames: the pixels draw_text_ext
// draws, and a layout made again only when the text or its setting changed.
#include <cstdint>
#include <string>
#include <vector>

#include "game/kit/text_block.h"
#include "kit_game.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"

namespace test_text_block {

namespace {

using kit::Value;
using kitgame::GameTest;

constexpr int kW = 96, kH = 48;

// Compares drawings by their pixels. The font and colour are fixed after the base set-up, and the
// alignment a test changed is put back to 0, 0 before the base tear-down.
class TextBlockTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        bi::draw_set_font(-1);
        bi::draw_set_colour(0xFFFFFF);
    }
    void TearDown() override {
        bi::draw_set_halign(0);
        bi::draw_set_valign(0);
        GameTest::TearDown();
    }
    // The pixels of a new surface after the drawing (0xAARRGGBB).
    template <class Draw>
    std::vector<uint32_t> Drawn(Draw draw) {
        // The drawing lands on a surface of its own, cleared to alpha 0, so a pixel with alpha
        // above zero afterwards was drawn. If the surface, its texture or the read gives nothing,
        // the result is an empty vector, which callers must tell apart from a blank picture.
        const Value s = bi::surface_create(kW, kH);
        bi::surface_set_target(s);
        bi::draw_clear_alpha(0, 0);
        draw();
        bi::surface_reset_target();
        std::vector<uint32_t> px;
        const SurfaceRecord* record = GR_Surface_Get(s.int32());
        DeviceTexture* texture = record != nullptr ? GR_Texture_GetD3D(record->texture) : nullptr;
        if (uint32_t* block = texture != nullptr ? GR_D3D_ReadSurfacePixels(texture, 0, 0, kW, kH) : nullptr) {
            px.assign(block, block + kW * kH);
            MEM_FREE(block);
        }
        bi::surface_free(s);
        return px;
    }
};

}  // namespace

TEST_F(TextBlockTest, ItDrawsWhatDrawTextExtDraws) {
    const Value text = "TWO WORDS#AND A HASH";
    const struct {
        int halign, valign;
        double x, y, separation, width;
    } cases[] = {{0, 0, 2, 2, -1, 60}, {1, 2, 48, 46, 12, 50}, {2, 1, 94, 24, -1, -1}};
    // Both drawings run under the same alignment, and each case gets a fresh block, so no layout
    // carries over from the case before.
    for (const auto& c : cases) {
        bi::draw_set_halign(c.halign);
        bi::draw_set_valign(c.valign);
        const std::vector<uint32_t> expected =
            Drawn([&] { bi::draw_text_ext(c.x, c.y, text, c.separation, c.width); });
        kit::TextBlock block;
        const std::vector<uint32_t> laid = Drawn([&] { block.draw(c.x, c.y, text, c.separation, c.width, {0, 0, kW, kH}); });
        // Two failed reads would be equal as empty vectors; the size check stops that from
        // passing.
        ASSERT_EQ(expected.size(), static_cast<size_t>(kW * kH));
        EXPECT_TRUE(laid == expected) << c.halign << " " << c.valign;
        // Counts pixels with a nonzero alpha byte, so that two blank surfaces cannot pass as a
        // match.
        int inked = 0;
        for (uint32_t p : laid) inked += (p >> 24) != 0;
        EXPECT_GT(inked, 20) << c.halign << " " << c.valign;
    }
    EXPECT_EQ(LastError(), "");
}

// The layout counter only grows, so each expectation is the total so far: three equal frames give
// 1, and each later change adds one.
TEST_F(TextBlockTest, ItIsLaidOutAgainOnlyWhenSomethingChanged) {
    kit::TextBlock block;
    const Value text = "SOME TEXT";
    const TextClip all{0, 0, kW, kH};
    const auto draw = [&](const Value& t, double x, double width) { block.draw(x, 4, t, -1, width, all); };
    for (int frame = 0; frame < 3; ++frame) draw(text, 4, 80);
    EXPECT_EQ(block.layouts(), 1) << "the same string on every frame";
    // The letters are equal but the string is a new one, and that alone must count as a change.
    draw(Value(std::string("SOME TEXT")), 4, 80);
    EXPECT_EQ(block.layouts(), 2) << "a string made again";
    draw(Value(std::string("SOME TEXT")), 4, 80);
    EXPECT_EQ(block.layouts(), 3);
    // Holding the value passes the very same string twice, so these two draws add one layout, from
    // 3 to 4.
    const Value kept = Value(std::string("OTHER"));
    draw(kept, 4, 80);
    draw(kept, 4, 80);
    EXPECT_EQ(block.layouts(), 4);
    draw(kept, 5, 80);
    EXPECT_EQ(block.layouts(), 5) << "moved";
    draw(kept, 5, 40);
    EXPECT_EQ(block.layouts(), 6) << "another width";
    bi::draw_set_halign(1);
    draw(kept, 5, 40);
    bi::draw_set_valign(2);
    draw(kept, 5, 40);
    EXPECT_EQ(block.layouts(), 8) << "another alignment, each";
    // Each call makes a new value from 7, yet equal numbers count as unchanged, unlike equal
    // strings made anew.
    draw(7, 5, 40);
    draw(7, 5, 40);
    EXPECT_EQ(block.layouts(), 9) << "a number, the same one again";
    // Clearing drops the layout but not the count: the next draw of the same number gives 10, not
    // 1.
    block.clear();
    draw(7, 5, 40);
    EXPECT_EQ(block.layouts(), 10);
}

}  // namespace test_text_block
