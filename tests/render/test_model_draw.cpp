// Models drawn on a device: a recorder per texture made once, recolouring
// with the draw colour, and recording again when a texture is gone.
#include "render_fixture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/model3d.h"

namespace test_model_draw {

namespace {

class ModelDraw : public RenderTest {
protected:
    // The models go before the base class tears down, because their recorders hold device buffers.
    void TearDown() override {
        Model3D_DestroyAll();
        RenderTest::TearDown();
    }
    // Fills a command's ten values from the front and leaves the rest zero, so at most ten may be
    // given. All are stored as floats; a command with an integer value, such as a colour, has to
    // be built by hand.
    static void Add(int model, int kind, std::initializer_list<float> values) {
        ModelCommand::Value v[10] = {};
        int i = 0;
        for (float f : values) v[i++].f = f;
        Model3D_AddCommandById(model, kind, v);
    }
    // Kind 0 opens a shape of primitive type 4, each kind 2 adds a vertex, and kind 1 closes it,
    // which gives one triangle of three vertices.
    static void Triangle(int model) {
        Add(model, 0, {4});
        Add(model, 2, {0, 0, 0});
        Add(model, 2, {10, 0, 0});
        Add(model, 2, {0, 10, 0});
        Add(model, 1, {});
    }
};

TEST_F(ModelDraw, EachTextureIsRecordedOnce) {
    const int model = Model3D_Create();
    Triangle(model);
    Model3D* m = Model3D_Get(model);
    Model3D_DrawById(model, 1, 2, 3, -1);
    ASSERT_EQ(m->recorderCount, 1);
    EXPECT_EQ(m->head->triangles.count, 3);
    EXPECT_NE(m->head->triangles.buffer, nullptr);
    Triangle(model);  // more commands: the old shape is drawn again with the same texture
    Model3D_DrawById(model, 0, 0, 0, -1);
    EXPECT_EQ(m->recorderCount, 1);
    EXPECT_EQ(m->head->triangles.count, 3);
    const int texture = GR_Texture_Create(4, 4, false, false, 0);
    ASSERT_GE(texture, 0);
    Model3D_DrawById(model, 0, 0, 0, texture);
    ASSERT_EQ(m->recorderCount, 2);
    // The new texture gets a recorder of its own, made from all the commands present now: two
    // triangles, so 6 vertices, while the first recorder keeps its 3.
    EXPECT_EQ(m->tail->triangles.count, 6);
    // The texture deleted since its last draw: recorded again.
    GR_Texture_Free(texture);
    const int again = GR_Texture_Create(8, 8, false, false, 0);
    // The new texture has taken over the freed id, so the id alone can't show the change. The
    // recorder's device texture does, and the recorder is refilled instead of a third one being
    // added.
    ASSERT_EQ(again, texture);
    Model3D_DrawById(model, 0, 0, 0, texture);
    EXPECT_EQ(m->recorderCount, 2);
    EXPECT_EQ(m->tail->deviceTexture, GR_Texture_GetD3D(texture));
    // The world matrix is restored after each replay.
    Matrix4x4 world;
    GR_D3D_GetMatrix(MATRIX_WORLD, &world);
    EXPECT_EQ(world.m[12], 0.0f);
    EXPECT_EQ(world.m[14], 0.0f);
}

TEST_F(ModelDraw, DrawColourReachesOnlyVerticesThatTookIt) {
    const int plain = Model3D_Create();
    Triangle(plain);
    const int coloured = Model3D_Create();
    Add(coloured, 0, {4});
    // These vertices carry their own colour: the integer 0x0000FF, red in the low byte, in value 3
    // and the alpha in value 4.
    for (int i = 0; i < 3; ++i) {
        ModelCommand::Value v[10] = {};
        v[0].f = static_cast<float>(i);
        v[3].i = 0x0000FF;
        v[4].f = 1.0f;
        Model3D_AddCommandById(coloured, 3, v);
    }
    Add(coloured, 1, {});
    DrawState.colour = 0xFF00FF00u;
    Model3D_DrawById(plain, 0, 0, 0, -1);
    Model3D_DrawById(coloured, 0, 0, 0, -1);
    // No vertex here took the draw colour, and the recorder says so with a 1 in place of a colour.
    EXPECT_EQ(Model3D_Get(coloured)->head->colour, 1u);
    DrawState.colour = 0xFF0000FFu;
    Model3D_DrawById(plain, 0, 0, 0, -1);
    Model3D_DrawById(coloured, 0, 0, 0, -1);
    const GraphicsRecorder* p = Model3D_Get(plain)->head;
    // The lowest bit of a vertex colour tells the two sorts apart. It is cleared when the draw
    // colour was taken, so 0xFF0000FF becomes 0xFF0000FE and follows later changes. It is set for
    // a vertex's own colour, so red becomes 0xFFFF0001 and stays.
    EXPECT_EQ(p->colour, 0xFF0000FEu);
    EXPECT_EQ(p->triangles.vertices[0].colour, 0xFF0000FEu);
    EXPECT_EQ(Model3D_Get(coloured)->head->triangles.vertices[0].colour, 0xFFFF0001u);
    DrawState.colour = 0xFF000000u;
}

}  // namespace

}  // namespace test_model_draw
