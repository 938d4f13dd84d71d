// The shape, texture and surface members of the graphics built-ins, the
// sprite members' checks, and the family's registration order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics_doubles.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/instance/instance.h"
#include "runtime/render/batch.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/run/error_report.h"
#include "runtime/core/run_globals.h"
#include "views_world.h"

namespace test_graphic_builtins {

namespace {

// Calls the graphics built-ins by name through the function table, as a script would, and judges
// them by window pixels, returned values and the last error text. Call finds a member, packs its
// arguments and runs it; DrawOnBlack wraps that for members whose only result is pixels. The
// function table, draw state and last error outlive a single call, so tests reset what would blur
// the next check. Colours go in with red in the low byte, while window pixels come back with red
// in bits 16 to 23.
class GraphicBuiltins : public ViewsWorldTest {
protected:
    // The function table outlives the fixture, and registering appends to it, so the three groups
    // are added only when draw_point isn't found yet. That one name answers for all three groups.
    void SetUp() override {
        ViewsWorldTest::SetUp();
        int index = -1;
        if (!Function_Find("draw_point", &index)) {
            RegisterSpriteBackgroundBuiltins();
            RegisterShapeBuiltins();
            RegisterTextureSurfaceBuiltins();
        }
    }

    // Runs a member with exactly the number of arguments it was registered with; any other number
    // fails the test. The argument at textAt becomes the string text instead of its number. self
    // serves as both instance arguments. The arguments are freed here, while the result passes to
    // the caller.
    RValue Call(const char* name, std::vector<double> numbers = {}, CInstance* self = nullptr,
                const char* text = nullptr, int textAt = -1) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int count = 0;
        Function_GetInfo(index, &found, &fn, &count);
        EXPECT_EQ(count, static_cast<int>(numbers.size())) << name;
        std::vector<RValue> args(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (static_cast<int>(i) == textAt) RValue_SetNewString(&args[i], text);
            else RValue_SetNumber(&args[i], numbers[i]);
        }
        // Starting from undefined lets a test tell a member that wrote no number from one that
        // answered 0.
        RValue result;
        RValue_SetUndefined(&result);
        fn(result, self, self, static_cast<int>(args.size()), args.data());
        for (RValue& v : args) RValue_Free(&v);
        return result;
    }

    std::string LastError() { return Error_LastText() != nullptr ? Error_LastText() : ""; }

    // Reads elements from index 0 until one is missing, then frees the array, so v must not be
    // used afterwards. A value of another kind gives an empty vector.
    std::vector<double> Array(RValue& v) {
        std::vector<double> out;
        if (v.Kind() != KIND_ARRAY) return out;
        for (int i = 0;; ++i) {
            RValue e;
            RValue_SetUndefined(&e);
            if (!RefArray_GetElement(&e, &v, i)) break;
            out.push_back(e.val);
            RValue_Free(&e);
        }
        RValue_Free(&v);
        return out;
    }

    // Draws one member onto a black target of the window's size; the pixels.
    std::vector<uint32_t> DrawOnBlack(const char* name, const std::vector<double>& args) {
        // Colour and alpha are set before each member because draw state carries over: a row must
        // not depend on what the row before it left.
        GR_Draw_Clear(0);
        GR_Draw_SetColour(kWhite);
        GR_Draw_SetAlpha(1.0f);
        Call(name, args);
        GR_Batch_Flush();
        return Window();
    }
};

TEST_F(GraphicBuiltins, ShapesDrawWhereTheirArgumentsSay) {
    struct Case {
        const char* name;
        std::vector<double> args;
        int inX, inY;    // a pixel that is drawn
        int outX, outY;  // a pixel that stays black
    };
    const Case cases[] = {
        {"draw_point", {10, 10}, 10, 10, 11, 11},  // its own pixel, not the one below right
        {"draw_line", {2, 5, 30, 5}, 15, 5, 15, 8},
        {"draw_rectangle", {4, 4, 20, 20, 0}, 12, 12, 25, 25},
        {"draw_rectangle", {4, 4, 20, 20, 0.3}, 12, 12, 25, 25},   // 0.3 is not above 0.5: filled
        {"draw_rectangle", {4, 4, 20, 20, 1}, 4, 12, 12, 12},       // outline: the centre stays black
        {"draw_roundrect", {4, 4, 40, 40, 0}, 22, 22, 4, 4},         // a corner of 10 is cut away
        {"draw_triangle", {4, 4, 40, 4, 4, 40, 0.3}, 4, 20, 12, 12}, // 0.3 is above 0: an outline
        {"draw_circle", {30, 24, 10, 0}, 30, 24, 30, 36},
        {"draw_ellipse", {10, 10, 50, 30, 0}, 30, 20, 11, 11},
        {"draw_rectangle_colour", {4, 4, 20, 20, 255, 255, 255, 255, 0}, 12, 12, 25, 25},
        {"draw_line_width", {2, 20, 40, 20, 6}, 20, 22, 20, 30},
    };
    // The top byte is masked off, so only red, green and blue decide whether a pixel counts as
    // drawn. Probes keep clear of the edges where they can: the circle of radius 10 around (30,
    // 24) is tested at its centre and 12 pixels below it.
    for (const Case& c : cases) {
        const std::vector<uint32_t> px = DrawOnBlack(c.name, c.args);
        EXPECT_NE(At(px, c.inX, c.inY) & 0xFFFFFF, 0u) << c.name << " " << c.args.size() << " " << c.args.back();
        EXPECT_EQ(At(px, c.outX, c.outY) & 0xFFFFFF, 0u) << c.name << " " << c.args.size() << " " << c.args.back();
    }
}

// Colour 255 is red and 16711680 (0xFF0000) is blue. At amount 50 the bar ends at half its 40
// pixels, so x = 5 is filled and x = 35 stays black, as the background is switched off. Each mixed
// channel is 127.5, rounded to 128, which gives 0x800080.
TEST_F(GraphicBuiltins, HealthbarMixesItsMiddleColourAndCirclePrecisionSnaps) {
    // Full bar from red to blue: the amount 100 shows the maximum colour.
    std::vector<uint32_t> px = DrawOnBlack("draw_healthbar", {0, 0, 40, 10, 100, 0, 255, 16711680, 0, 0, 0});
    EXPECT_EQ(At(px, 20, 5) & 0xFFFFFF, 0x0000FFu);  // blue as 0xRRGGBB
    px = DrawOnBlack("draw_healthbar", {0, 0, 40, 10, 50, 0, 255, 16711680, 0, 0, 0});
    EXPECT_EQ(At(px, 5, 5) & 0xFFFFFF, 0x800080u);   // the even mix 8388736 at the half
    EXPECT_EQ(At(px, 35, 5) & 0xFFFFFF, 0u);
    // A precision of 30 goes down to 28, a multiple of 4, while 2 is raised to 4 and 100 is cut to
    // 64.
    for (auto [given, kept] : {std::pair{30, 28}, {2, 4}, {100, 64}}) {
        Call("draw_set_circle_precision", {double(given)});
        EXPECT_EQ(DrawState.circlePrecision, kept);
    }
}

TEST_F(GraphicBuiltins, DrawPathOfAMissingPathReports) {
    Call("draw_path", {77, 0, 0, 1});
    EXPECT_NE(LastError().find("Trying to drawn non-existing path."), std::string::npos);
}

// In a strip, each vertex after the second makes a triangle with the two before it. The probe at
// (3, 3) lies in the first triangle, so it doesn't depend on the red fourth vertex; (30, 30) lies
// outside the 20 x 20 quad.
TEST_F(GraphicBuiltins, PrimitivesBuildAQuadVertexByVertex) {
    GR_Draw_Clear(0);
    GR_Draw_SetColour(kWhite);
    Call("draw_primitive_begin", {5});  // triangle strip
    Call("draw_vertex", {0, 0});
    Call("draw_vertex", {20, 0});
    Call("draw_vertex", {0, 20});
    Call("draw_vertex_colour", {20, 20, double(kRed), 1});
    Call("draw_primitive_end");
    const std::vector<uint32_t> px = Window();
    EXPECT_NE(At(px, 3, 3) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(px, 30, 30) & 0xFFFFFF, 0u);
}

TEST_F(GraphicBuiltins, SurfaceResizeChecksItsSizesAndDefersTheApplicationSurface) {
    const int id = static_cast<int>(Call("surface_create", {16, 8}).val);
    ASSERT_EQ(Call("surface_exists", {double(id)}).val, 1.0);
    EXPECT_EQ(Call("surface_get_width", {double(id)}).val, 16.0);
    struct Case {
        int w, h;
        bool ok;
    };
    // The refused sizes come first, and the width of 32 read after the loop shows that the
    // accepted one took effect. The error state is reset for each row so that an old message can't
    // satisfy the check.
    for (const Case& c : {Case{0, 100, false}, Case{8193, 1, false}, Case{32, 24, true}}) {
        Error_ResetState();
        const RValue r = Call("surface_resize", {double(id), double(c.w), double(c.h)});
        EXPECT_EQ(r.Kind() == KIND_NUMBER && r.val == 1.0, c.ok) << c.w;
        if (!c.ok) {
            EXPECT_NE(LastError().find("Invalid surface dimensions"), std::string::npos);
        }
    }
    EXPECT_EQ(Call("surface_get_width", {double(id)}).val, 32.0);
    Error_ResetState();
    Call("surface_resize", {999, 4, 4});
    EXPECT_NE(LastError().find("Surface does not exist"), std::string::npos);

    // Resizing the application surface answers 1 at once but leaves its width alone until the next
    // Draw. The free in between has no effect on it, and the pending 20 x 10 survives that call.
    // The id is read again at the end instead of relying on the saved one.
    Draw();  // makes the application surface
    const int app = ApplicationSurfaceId;
    EXPECT_EQ(Call("surface_resize", {double(app), 20, 10}).val, 1.0);
    EXPECT_EQ(GR_Surface_GetWidth(app), kWidth);
    Call("surface_free", {double(app)});
    EXPECT_TRUE(GR_Surface_Exists(app));
    Draw();
    EXPECT_EQ(GR_Surface_GetWidth(ApplicationSurfaceId), 20);
}

TEST_F(GraphicBuiltins, SurfacePixelsCopiesAndTheirMessages) {
    const int a = static_cast<int>(Call("surface_create", {8, 8}).val);
    const int b = static_cast<int>(Call("surface_create", {8, 8}).val);
    ASSERT_EQ(Call("surface_set_target", {double(a)}).val, 1.0);
    GR_Draw_Clear(kRed);
    EXPECT_EQ(Call("surface_reset_target").val, 1.0);
    ASSERT_EQ(Call("surface_set_target", {double(b)}).val, 1.0);
    GR_Draw_ClearAlpha(kBlue, 1.0f);
    Call("surface_reset_target");
    // Red read back as 0xAABBGGRR, alpha 0 after the plain clear.
    EXPECT_EQ(Call("surface_getpixel", {double(a), 2, 2}).val, double(kRed));
    EXPECT_EQ(Call("surface_getpixel_ext", {double(b), 2, 2}).val, double(0xFF000000u | kBlue));
    // The copied 2 x 2 block lands on pixels 4 and 5 of both axes, so (5, 5) is its last red pixel
    // and (6, 6) is the first one on the diagonal that keeps its blue.
    Call("surface_copy_part", {double(b), 4, 4, double(a), 0, 0, 2, 2});
    EXPECT_EQ(Call("surface_getpixel", {double(b), 5, 5}).val, double(kRed));
    EXPECT_EQ(Call("surface_getpixel", {double(b), 6, 6}).val, double(kBlue));

    Error_ResetState();
    const RValue missing = Call("surface_getpixel_ext", {999, 0, 0});
    // For a missing surface the two readers differ: this one leaves the result undefined, while
    // surface_getpixel answers 0.
    EXPECT_EQ(missing.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
    EXPECT_NE(LastError().find("Trying to use non-existing surface."), std::string::npos);
    EXPECT_EQ(Call("surface_getpixel", {999, 0, 0}).val, 0.0);
    // The same message is still stored from surface_getpixel_ext, so without this reset the
    // draw_surface check would pass on the old text.
    Error_ResetState();
    Call("draw_surface", {999, 0, 0});
    EXPECT_NE(LastError().find("Trying to use non-existing surface."), std::string::npos);
    const RValue ext = Call("surface_create_ext", {1, 1, 1});
    EXPECT_EQ(ext.val, -1.0);
    EXPECT_NE(LastError().find("surface_create_ext() not supported"), std::string::npos);
}

TEST_F(GraphicBuiltins, SurfaceTexturesAnswerAsTextureIds) {
    const int id = static_cast<int>(Call("surface_create", {16, 16}).val);
    RValue texture = Call("surface_get_texture", {double(id)});
    ASSERT_EQ(texture.Kind(), static_cast<uint32_t>(KIND_PTR));
    // Call passes numbers only, so the pointer value is turned into a number, which the texture
    // members accept as an id.
    const double handle = static_cast<double>(reinterpret_cast<intptr_t>(texture.ptr));
    EXPECT_EQ(Call("texture_exists", {handle}).val, 1.0);
    RValue uvs = Call("texture_get_uvs", {handle});
    EXPECT_EQ(Array(uvs), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(Call("texture_get_width", {handle}).val, 1.0);  // 16 of a 16-wide texture
}

TEST_F(GraphicBuiltins, EntryUvsAreFractionsOfTheirPage) {
    const int page = GR_Texture_Create(1024, 1024, false, false, 4);
    ASSERT_GE(page, 0);
    // The handle stands for this address until GR_TPE_Unregister at the end, so the entry must
    // stay in place. Its page is filled in below because the id is known only at run time.
    static TexturePageEntry entry{256, 0, 64, 32, 0, 0, 64, 32, 64, 32, 0};
    entry.texture = static_cast<int16_t>(page);
    const int32_t handle = GR_TPE_ToHandle(&entry);
    RValue uvs = Call("texture_get_uvs", {double(handle)});
    // On the 1024-wide page, left is 256 / 1024 = 0.25, right is (256 + 64) / 1024 = 0.3125 and
    // bottom is 32 / 1024 = 0.03125. The handle answers for uvs and width, yet texture_exists
    // gives 0 for it, unlike a surface's texture.
    EXPECT_EQ(Array(uvs), (std::vector<double>{0.25, 0, 0.3125, 0.03125, 0, 0, 1, 1}));
    EXPECT_EQ(Call("texture_exists", {double(handle)}).val, 0.0);
    EXPECT_EQ(Call("texture_get_width", {double(handle)}).val, 1.0);
    GR_TPE_Unregister(&entry);
}

TEST_F(GraphicBuiltins, TextureGlobalScaleTakesPowersOfTwoOnly) {
    Call("texture_global_scale", {4});
    EXPECT_EQ(TextureGlobalScale, 4);
    Error_ResetState();
    Call("texture_global_scale", {3});
    EXPECT_NE(LastError().find("texture global scale needs to be a positive power of 2 integer"), std::string::npos);
    EXPECT_EQ(TextureGlobalScale, 4);
    // The scale is a global that outlives the test, so it is put back by hand.
    TextureGlobalScale = 1;
}

TEST_F(GraphicBuiltins, SpriteMembersReportMissingSpritesAndTakeTheCurrentFrame) {
    Call("draw_sprite", {5, 0, 0, 0});
    EXPECT_NE(LastError().find("Trying to draw non-existing sprite."), std::string::npos);
    Error_ResetState();
    Call("draw_background", {5, 0, 0});
    EXPECT_NE(LastError().find("Trying to draw non-existing background."), std::string::npos);

    AddSprite(2, 4);  // 8 x 8 frames; frame -1 wraps to frame 3
    // No room draw runs in this test, so the cull rectangle is set by hand to the whole window.
    GR_SetViewCullRect(0, 0, kWidth, kHeight, 0);
    GR_MarkViewDirty();
    AddObject(0);
    CInstance* self = AddInstance(0, 0, 0, 0);
    // Frame -1 asks for the instance's own image_index. The value -0.5 separates the two forms:
    // draw_sprite floors it to -1, which wraps to frame 3 of 4, while draw_sprite_typed truncates
    // it to 0. The three draws sit at x = 3, 20 and 40, so the 8-pixel frames don't overlap.
    self->image_index = 2.7f;
    Call("draw_sprite", {2, -1, 3, 4}, self);
    self->image_index = -0.5f;
    Call("draw_sprite", {2, -1, 20, 4}, self);
    draw_sprite_typed(self, 2, -1, 40, 4);
    std::vector<uint32_t> px = Window();
    EXPECT_EQ(At(px, 3, 4), Argb(FrameColour(2))) << "the current frame, truncated";
    EXPECT_EQ(At(px, 20, 4), Argb(FrameColour(3))) << "-0.5 floors to frame -1";
    EXPECT_EQ(At(px, 40, 4), Argb(FrameColour(0))) << "the typed form truncates";

    self->sprite_index = 2;
    self->image_index = 1.5f;
    self->image_xscale = 3.0f;
    self->x = 10;
    self->y = 30;
    // The instance supplies sprite, frame, position and scale. Three times 8 pixels from x = 10
    // covers 10 to 33, and y covers 30 to 37, so (33, 37) is the last corner pixel and x = 35 is
    // already outside.
    Call("draw_self", {}, self);
    px = Window();
    EXPECT_EQ(At(px, 10, 30), Argb(FrameColour(1)));
    EXPECT_EQ(At(px, 33, 37), Argb(FrameColour(1))) << "x scale 3: 24 pixels wide";
    EXPECT_NE(At(px, 35, 31), Argb(FrameColour(1)));
}

TEST_F(GraphicBuiltins, TheFamilyRegistersItsGroupsInOrder) {
    const int before = FunctionTableCount;
    InitGraphicFunctions();
    // The search starts at the old count because SetUp has already put many of these names in the
    // table; from index 0 it would find those entries instead of the new ones. A missing name
    // gives -1.
    auto position = [before](const char* name) {
        for (int i = before; i < FunctionTableCount; ++i)
            if (std::strcmp(FunctionTable[i].name, name) == 0) return i;
        return -1;
    };
    EXPECT_EQ(position("draw_sprite"), before);
    const int order[] = {position("draw_background_tiled_ext"), position("draw_set_font"), position("draw_set_colour"),
                         position("draw_point"), position("draw_primitive_end"), position("sprite_get_texture"),
                         position("screen_save_part"), position("display_get_width")};
    // The last name needs no check for -1 of its own, since -1 would fail the comparison with the
    // name before it.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_GE(order[i], 0) << i;
        EXPECT_LT(order[i], order[i + 1]) << i;
    }
}

}  // namespace

}  // namespace test_graphic_builtins
