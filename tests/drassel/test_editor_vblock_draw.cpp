// What the block variant editors draw: each line of the dialog compared with
// the same texts and buttons drawn by hand where the rows place them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor_vblock_fixture.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/device.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"

namespace vblocktest {
namespace test_editor_vblock_draw {
namespace {

// One mark of a reference line: a text (left-aligned or centred) or a
// button frame.
struct Mark {
    double x;
    std::string text;  // empty: button `frame`
    bool centred = false;
    int frame = 0;
};

class VariantEditorDrawing : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
    }
    // Draws on a fresh black 300 x 200 surface as the editor, in the
    // dialog's white and font; the surface's pixels.
    std::vector<int64_t> Drawn(const std::function<void()>& draw) {
        std::vector<int64_t> pixels;
        As(editor, [&] {
            GR_D3D_StartFrame();
            const Value s = bi::surface_create(300, 200);
            bi::surface_set_target(s);
            bi::draw_clear_alpha(0, 1);
            bi::draw_set_alpha(1);
            bi::draw_set_colour(0xFFFFFF);
            bi::draw_set_font(kit::global[var::fnt_pixel5x7]);
            bi::draw_set_halign(0);
            draw();
            bi::surface_reset_target();
            GR_D3D_EndFrame(false);
            uint32_t* block = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(GR_Surface_GetTexture(s.int32())), 0, 0, 300, 200);
            if (block != nullptr) {
                for (int i = 0; i < 300 * 200; ++i) pixels.push_back(block[i] & 0xFFFFFF);
                MEM_FREE(block);
            }
            bi::surface_free(s);
        });
        return pixels;
    }
    // The variant editor's drawing of row 0 with these values.
    std::vector<int64_t> Editor(int category, bool isNew, const std::vector<Value>& values,
                                void (*draw)(const Value&, const Value&, const Value&, const Value&)) {
        std::vector<Value> row = {category, 0, 0, "Custom"};
        row.insert(row.end(), values.begin(), values.end());
        SetRows({row});
        EditVariant(category, 0);
        SetEd(var::newCustom, isNew ? 1 : 0);
        auto out = Drawn([&] { draw(0, 0, 300, 200); });
        EXPECT_EQ(drassel::LastError(), "");
        return out;
    }
    // A line drawn by hand: its marks at the top of line n.
    std::vector<int64_t> Reference(int line, const std::vector<Mark>& marks) {
        const double y = 33 + 12 * line;
        return Drawn([&] {
            for (const Mark& p : marks) {
                if (p.text.empty()) {
                    bi::draw_sprite(spr::spr_editorButtons0, p.frame, p.x, y);
                    continue;
                }
                bi::draw_set_halign(p.centred ? 1 : 0);
                bi::draw_text(p.x, y, p.text);
            }
        });
    }
    // Rows 12 pixels high from line n, right of the preview.
    static std::vector<int64_t> Band(const std::vector<int64_t>& pixels, int line) {
        std::vector<int64_t> out;
        if (pixels.size() != 300 * 200) return out;
        for (int j = 33 + 12 * line; j < 45 + 12 * line; ++j)
            for (int i = 80; i < 300; ++i) out.push_back(pixels[j * 300 + i]);
        return out;
    }
    static bool Empty(const std::vector<int64_t>& band) {
        if (band.empty()) return false;
        for (int64_t p : band)
            if (p != 0) return false;
        return true;
    }
    // A stepper row: label, left arrow, value, right arrow.
    static std::vector<Mark> Wide(const std::string& label, const std::string& value) {
        return {{84, label}, {150, "", false, 2}, {220, value, true}, {283, "", false, 3}};
    }
    static std::vector<Mark> Compact(const std::string& label, const std::string& value) {
        return {{84, label}, {241, "", false, 2}, {265.5, value, true}, {283, "", false, 3}};
    }
    static std::vector<Mark> Slider(const std::string& label, const std::string& value) {
        return {{84, label}, {220, value, true}};
    }
};

void DamagingDraw(const Value& x, const Value& y, const Value& w, const Value& h) { game::damaging_custom_draw(x, y, w, h); }
void BreakableDraw(const Value& x, const Value& y, const Value& w, const Value& h) { game::breakable_custom_draw(x, y, w, h); }
void VanishingDraw(const Value& x, const Value& y, const Value& w, const Value& h) { game::vanishing_custom_draw(x, y, w, h); }
void SpringDraw(const Value& x, const Value& y, const Value& w, const Value& h) { game::spring_custom_draw(x, y, w, h); }

TEST_F(VariantEditorDrawing, DamagingEditorHasSixRowsForANewVariantAndFiveForAnOldOne) {
    Value part0, part1;
    As(editor, [&] {
        part0 = kit::self[var::blockNames](kDamaging, 0).get();
        part1 = kit::self[var::blockNames](kDamaging, 1).get();
    });
    const std::vector<Value> values = {10, 5, 15, 1, 1};
    const auto fresh = Editor(kDamaging, true, values, DamagingDraw);
    EXPECT_EQ(Band(fresh, 0), Band(Reference(0, Wide("TYPE:", part0.text())), 0));
    EXPECT_EQ(Band(fresh, 2), Band(Reference(2, Slider("DAMAGE:", "10")), 2));
    EXPECT_EQ(Band(fresh, 8), Band(Reference(8, Slider("STUN:", "1")), 8));
    EXPECT_EQ(Band(fresh, 10), Band(Reference(10, Compact("SOLID:", "YES")), 10));
    EXPECT_NE(Band(fresh, 10), Band(Reference(10, Compact("SOLID:", "NO")), 10));

    const auto old = Editor(kDamaging, false, values, DamagingDraw);
    EXPECT_EQ(Band(old, 0), Band(Reference(0, Slider("DAMAGE:", "10")), 0));
    EXPECT_EQ(Band(old, 2), Band(Reference(2, Slider("LAUNCH BASE:", "5")), 2));
    EXPECT_EQ(Band(old, 8), Band(Reference(8, Compact("SOLID:", "YES")), 8));
    EXPECT_TRUE(Empty(Band(old, 10)));

    // The name follows the part; a part that no slot holds shows its number.
    As(editor, [] { kit::self[var::customObjects](0, 1) = 1; });
    SetEd(var::newCustom, 1);
    auto drawn = Drawn([] { game::damaging_custom_draw(0, 0, 300, 200); });
    EXPECT_EQ(Band(drawn, 0), Band(Reference(0, Wide("TYPE:", part1.text())), 0));
    As(editor, [] { kit::self[var::customObjects](0, 1) = 40; });
    drawn = Drawn([] { game::damaging_custom_draw(0, 0, 300, 200); });
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_EQ(Band(drawn, 0), Band(Reference(0, Wide("TYPE:", "40")), 0));
}

TEST_F(VariantEditorDrawing, BreakOnImpactHidesTheHpRow) {
    const auto no = Editor(kBreakable, false, {0, 10}, BreakableDraw);
    EXPECT_EQ(Band(no, 0), Band(Reference(0, Compact("BREAK ON IMPACT:", "NO")), 0));
    EXPECT_EQ(Band(no, 1), Band(Reference(1, Slider("HP:", "10")), 1));
    const auto yes = Editor(kBreakable, false, {1, 10}, BreakableDraw);
    EXPECT_EQ(Band(yes, 0), Band(Reference(0, Compact("BREAK ON IMPACT:", "YES")), 0));
    EXPECT_TRUE(Empty(Band(yes, 1)));
    EXPECT_TRUE(Empty(Band(yes, 2)));
}

TEST_F(VariantEditorDrawing, VanishingRowsShowNegatedFlagsAndSeconds) {
    // Columns 4 and 7 false read YES; a "DISAPPEAR ON TOUCH:" of 10 reads YES.
    const auto shown = Editor(kVanishing, false, {0, 10, 90, 0, 300}, VanishingDraw);
    const std::vector<std::pair<int, std::vector<Mark>>> lines = {
        {0, Compact("START APPEARED:", "YES")},   {1, Compact("DISAPPEAR ON TOUCH:", "YES")},
        {2, Slider("DISAPPEAR TIME:", "1.50s")}, {4, Compact("REAPPEAR:", "YES")},
        {5, Slider("REAPPEAR TIME:", "5s")},
    };
    for (const auto& [line, marks] : lines) EXPECT_EQ(Band(shown, line), Band(Reference(line, marks), line)) << line;
    // Set columns 4 and 7 read NO; touch off empties lines 2 and 3, and
    // REAPPEAR stays on line 4 with its time hidden.
    const auto hidden = Editor(kVanishing, false, {1, 0, 90, 1, 300}, VanishingDraw);
    EXPECT_EQ(Band(hidden, 0), Band(Reference(0, Compact("START APPEARED:", "NO")), 0));
    EXPECT_EQ(Band(hidden, 4), Band(Reference(4, Compact("REAPPEAR:", "NO")), 4));
    for (int line : {2, 3, 5, 6}) EXPECT_TRUE(Empty(Band(hidden, line))) << line;
}

TEST_F(VariantEditorDrawing, SpringShowsItsBounceLessOne) {
    const auto two = Editor(kSprings, false, {2}, SpringDraw);
    EXPECT_EQ(Band(two, 0), Band(Reference(0, Slider("BOUNCE:", "1")), 0));
    EXPECT_NE(Band(two, 0), Band(Reference(0, Slider("BOUNCE:", "2")), 0));
    EXPECT_FALSE(Empty(Band(two, 1))) << "the slider on the next line";
}

}  // namespace
}  // namespace test_editor_vblock_draw
}  // namespace vblocktest
