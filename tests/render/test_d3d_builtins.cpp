// The d3d built-ins and their registration, the 3D primitive builder and
// shapes, models with the graphics recorder and their text form, and the
// matrix, matrix-stack, frustum, gpu-state and light built-ins.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/render/d3d_builtins.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/lights.h"
#include "runtime/render/model3d.h"
#include "runtime/render/primitives3d.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"

namespace test_d3d_builtins {

namespace {

// One batch as the builder sent it. The vertices are copied out of the sink's pointer so a test
// can inspect them after the call has returned.
struct Piece {
    int type;
    std::vector<Vertex36> v;
};
std::vector<Piece> g_pieces;
// Stands in for the drawing side: batches are appended in the order sent, so g_pieces[0] is the
// first piece of a split primitive.
void Collect(int type, int count, const Vertex36* v) { g_pieces.push_back({type, std::vector<Vertex36>(v, v + count)}); }

// Built-ins are reached by name through the function table, just as scripts reach them. SetUp
// registers the layered set, so tests of the d3d_ names call Register(false) first.
class D3DBuiltins : public ::testing::Test {
protected:
    // The exit hook only counts, which lets a test provoke several fatal errors and still go on.
    // Error and gpu state are reset here because both are global and would carry over from the
    // test before.
    void SetUp() override {
        s_exits = 0;
        previousHook_ = Runtime_SetExitHook([](int) { ++s_exits; });
        TConsole_SetCapture([](const TConsole*, const char* t, void*) { s_console += t; }, nullptr);
        s_console.clear();
        Error_ResetState();
        GPUState_Reset();
        g_pieces.clear();
        GR_3D_PieceSink = Collect;
        Register(true);
    }
    // Undoes each global hook that SetUp placed. The sink goes first, so nothing drawn later lands
    // in g_pieces, and the layer flag returns to false together with the emptied function table.
    void TearDown() override {
        GR_3D_PieceSink = nullptr;
        Model3D_DestroyAll();
        Function_Free();
        ArchiveHasLayers = false;
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(previousHook_);
        Error_ResetState();
    }
    // The order matters: the table is emptied first so that names of the other layout don't
    // linger, and the flag must be set before InitD3DFunctions, which picks the names to register
    // by it.
    static void Register(bool layers) {
        Function_Free();
        ArchiveHasLayers = layers;
        InitD3DFunctions();
    }
    static bool Exists(const char* name) {
        int id = -1;
        return Function_Find(name, &id);
    }
    // Finds the built-in by name and runs it with null for both instance arguments. An unknown
    // name marks the test as failed but returns an undefined value instead of calling through a
    // null pointer. The registered argument count is fetched and not enforced, so tests can pass
    // wrong counts and check the built-in's own complaint.
    static RValue Call(const char* name, std::vector<RValue> args) {
        int id = -1;
        RValue result;
        RValue_SetUndefined(&result);
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        if (id < 0) return result;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int argc = 0;
        Function_GetInfo(id, &found, &fn, &argc);
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }
    static RValue Num(double v) {
        RValue r;
        RValue_SetNumber(&r, v);
        return r;
    }
    static std::vector<RValue> Nums(std::initializer_list<double> values) {
        std::vector<RValue> out;
        for (double d : values) out.push_back(Num(d));
        return out;
    }
    // The first row of an array result.
    static std::vector<double> Row(const RValue& r) {
        // Anything but an array with at least one row gives an empty vector, so a built-in that
        // failed shows up as a mismatch in the comparison rather than as a read through a null
        // array.
        std::vector<double> out;
        if (r.Kind() != KIND_ARRAY || r.arr == nullptr || r.arr->rowCount < 1) return out;
        for (int i = 0; i < r.arr->rows[0].length; ++i) out.push_back(r.arr->rows[0].items[i].val);
        return out;
    }
    // Takes a list of any length and does not insist on 16 values; the error test uses that to
    // pass a matrix of 15.
    static RValue Matrix(const std::vector<double>& m) {
        RValue r;
        RValue_SetUndefined(&r);
        CreateArrayFrom(&r, m);
        return r;
    }
    static void CreateArrayFrom(RValue* r, const std::vector<double>& values);
    // A missing error text becomes an empty string, so callers can search the result without a
    // null check.
    static std::string LastError() { return Error_LastText() != nullptr ? Error_LastText() : ""; }

    // Static because the lambdas in SetUp capture nothing and so have no fixture object to write
    // to.
    static inline int s_exits = 0;
    static inline std::string s_console;
    ExitHook previousHook_ = nullptr;
};

}  // namespace

void D3DBuiltins::CreateArrayFrom(RValue* r, const std::vector<double>& values) {
    CreateArray(r, static_cast<int>(values.size()), values.data());
}

namespace {

// The table covers three groups: names found only without layers, only with them, and in both. As
// Register empties the table before each pass, a name left over from the first pass would fail the
// second.
TEST_F(D3DBuiltins, RegistrationFollowsTheArchiveLayout) {
    const struct {
        const char* name;
        bool withoutLayers, withLayers;
    } cases[] = {
        {"d3d_start", true, false},           {"d3d_model_draw", true, false},
        {"d3d_light_enable", true, false},    {"draw_enable_alphablend", true, false},
        {"Vumo_EnableAlphaBlend", true, false}, {"gpu_set_blendenable", false, true},
        {"gpu_get_state", false, true},       {"matrix_stack_push", false, true},
        {"draw_light_get", false, true},      {"draw_set_lighting", false, true},
        {"matrix_get", true, true},           {"frustum_test_sphere", true, true},
        {"draw_flush", true, true},           {"draw_texture_flush", true, true},
    };
    for (bool layers : {false, true}) {
        Register(layers);
        for (const auto& c : cases) EXPECT_EQ(Exists(c.name), layers ? c.withLayers : c.withoutLayers) << c.name;
    }
}

// The limit is one higher than for matrix_stack_push: 51 pushes return 1 and the 52nd returns 0
// without raising an error. The stack is cleared before and after because its depth outlives a
// single test.
TEST_F(D3DBuiltins, TransformStackPushFailsAtTheFiftySecondPush) {
    Register(false);
    Call("d3d_transform_stack_clear", {});
    for (int i = 0; i < 51; ++i) ASSERT_EQ(Call("d3d_transform_stack_push", {}).val, 1.0) << i;
    EXPECT_EQ(Call("d3d_transform_stack_push", {}).val, 0.0);
    Call("d3d_transform_stack_clear", {});
}

// ---- primitive builder ----

TEST_F(D3DBuiltins, LongPrimitivesAreSentInSeamlessPieces) {
    // A piece holds at most 1000 vertices, and the kind decides what the next piece must repeat. A
    // triangle list (4) repeats nothing but stops at 999, the last multiple of three. A line strip
    // (3) repeats its last vertex, a triangle strip (5) its last two, and a fan (6) its centre and
    // its last rim vertex.
    const struct {
        int kind, n;
        std::vector<std::vector<int>> pieces;  // source indices of each piece
    } cases[] = {
        {5, 1500, {{0, 999}, {998, 1499}}},
        {4, 1200, {{0, 998}, {999, 1199}}},
        {3, 2000, {{0, 999}, {999, 1998}, {1998, 1999}}},
        {6, 1001, {{0, 999}, {-1, 0, 999, 1000}}},
    };
    for (const auto& c : cases) {
        g_pieces.clear();
        GR_3D_PrimitiveBegin(c.kind, -1);
        // Each vertex carries its own index in x, so the content of a piece can be traced back to
        // the source order.
        for (int i = 0; i < c.n; ++i) GR_3D_Vertex(static_cast<float>(i), 0, 0);
        GR_3D_PrimitiveEnd();
        ASSERT_EQ(g_pieces.size(), c.pieces.size()) << c.kind;
        for (size_t p = 0; p < c.pieces.size(); ++p) {
            std::vector<int> want;
            const auto& spec = c.pieces[p];
            // A leading -1 marks an explicit list of indices, needed for the fan, whose second
            // piece 0, 999, 1000 is not contiguous. Otherwise the two numbers are the first and
            // last index of an inclusive range.
            if (spec[0] == -1) want.assign(spec.begin() + 1, spec.end());
            else
                for (int i = spec[0]; i <= spec[1]; ++i) want.push_back(i);
            ASSERT_EQ(g_pieces[p].v.size(), want.size()) << c.kind << " piece " << p;
            for (size_t i = 0; i < want.size(); ++i)
                ASSERT_EQ(g_pieces[p].v[i].x, static_cast<float>(want[i])) << c.kind << " piece " << p << " " << i;
        }
    }
}

TEST_F(D3DBuiltins, AnOddStripPieceRepeatsAVertexToKeepTheWinding) {
    GR_3D_PrimitiveBegin(5, -1);
    for (int i = 0; i < 1001; ++i) GR_3D_Vertex(static_cast<float>(i), 0, 0);
    GR_3D_PrimitiveEnd();
    ASSERT_EQ(g_pieces.size(), 2u);
    // 1000 is even: the second piece starts with 998, 999.
    ASSERT_EQ(g_pieces[1].v.size(), 3u);
    // Triangle 998 of the full strip (998, 999, 1000) becomes triangle 0 of the new piece. Both
    // numbers are even, so the alternating winding of a strip agrees without an extra vertex.
    EXPECT_EQ(g_pieces[1].v[0].x, 998.0f);
    EXPECT_EQ(g_pieces[1].v[1].x, 999.0f);
    EXPECT_EQ(g_pieces[1].v[2].x, 1000.0f);
}

// The lowest colour bit is the tag: set when the caller gave a colour, clear when the vertex took
// the draw colour. It costs one step of blue and lets a recorded model be recoloured later without
// touching explicit colours.
TEST_F(D3DBuiltins, VertexColoursTagWhetherTheyTookTheDrawColour) {
    DrawState.colour = 0xFFFFFFFFu;
    GR_3D_PrimitiveBegin(1, -1);
    GR_3D_VertexColour(0, 0, 0, 0x000000, 1.0f);
    GR_3D_Vertex(0, 0, 0);
    GR_3D_VertexNormalColour(0, 0, 0, 1, 2, 3, 0x0000FF, 2.0f);
    GR_3D_PrimitiveEnd();
    ASSERT_EQ(g_pieces.size(), 1u);
    // Black at full alpha would be 0xFF000000; the tag turns it into 0xFF000001. White from the
    // draw colour loses the bit instead and becomes 0xFFFFFFFE.
    EXPECT_EQ(g_pieces[0].v[0].colour, 0xFF000001u);
    EXPECT_EQ(g_pieces[0].v[1].colour, 0xFFFFFFFEu);
    EXPECT_EQ(g_pieces[0].v[2].colour, 0xFFFF0001u);  // alpha clamped; red in the device's third byte
    EXPECT_EQ(g_pieces[0].v[2].nz, 3.0f);              // normals unchanged
}

// Checks a value on each side of the valid range. The vertices are accepted without complaint, yet
// ending the primitive sends nothing to the sink.
TEST_F(D3DBuiltins, AKindOutsideOneToSixIsNeverSent) {
    GR_3D_PrimitiveBegin(0, -1);
    for (int i = 0; i < 5; ++i) GR_3D_Vertex(0, 0, 0);
    GR_3D_PrimitiveEnd();
    GR_3D_PrimitiveBegin(7, -1);
    GR_3D_Vertex(0, 0, 0);
    GR_3D_PrimitiveEnd();
    EXPECT_TRUE(g_pieces.empty());
}

TEST_F(D3DBuiltins, ShapesTessellateByTheirRules) {
    // Empties the list as it reads it, so each expectation sees only the shape drawn just before.
    auto sizes = [] {
        std::vector<std::pair<int, size_t>> out;
        for (const Piece& p : g_pieces) out.emplace_back(p.type, p.v.size());
        g_pieces.clear();
        return out;
    };
    using V = std::vector<std::pair<int, size_t>>;
    // Six faces of two triangles each, sent as one list: 6 * 2 * 3 = 36 vertices.
    GR_3D_DrawBlock(0, 0, 0, 1, 1, 1, -1, 1, 1);
    EXPECT_EQ(sizes(), (V{{4, 36}}));
    // With 16 steps the rim has 17 points because the first is repeated to close it. A cap is a
    // fan of the centre plus the rim, 18 vertices, and the side is a strip of two per rim point,
    // 34.
    GR_3D_DrawCylinder(0, 0, 0, 1, 1, 1, -1, 1, 1, true, 16);
    EXPECT_EQ(sizes(), (V{{6, 18}, {5, 34}, {6, 18}}));
    // A step count of 2 is raised to 3, giving 2 * 4 = 8 side vertices. The cone below is cut from
    // 200 to 128 steps, giving 2 * 129 = 258. Neither is closed, so no cap fans appear.
    GR_3D_DrawCylinder(0, 0, 0, 1, 1, 1, -1, 1, 1, false, 2);  // 3 steps
    EXPECT_EQ(sizes(), (V{{5, 8}}));
    GR_3D_DrawCone(0, 0, 0, 1, 1, 1, -1, 1, 1, false, 200);  // 128 steps
    EXPECT_EQ(sizes(), (V{{5, 258}}));
    // Height gets half as many divisions as the circumference: 24 steps make 12 bands, each a
    // strip of 2 * 25 = 50 vertices.
    GR_3D_DrawEllipsoid(0, 0, 0, 2, 2, 2, -1, 1, 1, 24);
    const V bands = sizes();
    ASSERT_EQ(bands.size(), 12u);
    for (const auto& b : bands) EXPECT_EQ(b, std::make_pair(5, size_t{50}));
    // Both shapes are degenerate, with no direction from which a normal could be computed, and
    // they send no piece at all.
    GR_3D_DrawWall(0, 0, 0, 0, 0, 5, -1, 1, 1);  // zero length
    GR_3D_DrawFloor(3, 0, 0, 3, 5, 0, -1, 1, 1);
    EXPECT_TRUE(sizes().empty());
}

TEST_F(D3DBuiltins, ShapeGeometryAndNormals) {
    GR_3D_DrawEllipsoid(0, 0, 0, 2, 2, 4, -1, 1, 1, 4);
    ASSERT_FALSE(g_pieces.empty());
    EXPECT_NEAR(g_pieces[0].v[0].z, 4.0f, 1e-5);  // band 0 starts at the top
    g_pieces.clear();
    // The repeat counts 2 and 3 become the texture coordinates at the far corner, which is the
    // third vertex sent.
    GR_3D_DrawFloor(0, 0, 0, 4, 4, 0, -1, 2, 3);
    ASSERT_EQ(g_pieces.size(), 1u);
    EXPECT_EQ(g_pieces[0].v[0].nz, 1.0f);  // level floor: +z for x2 > x1
    EXPECT_EQ(g_pieces[0].v[2].u, 2.0f);
    EXPECT_EQ(g_pieces[0].v[2].v, 3.0f);
    g_pieces.clear();
    // The wall runs from (0, 0) to (3, 4), length 5. Its normal is (dy, -dx) divided by the
    // length, so (4, -3) / 5 = (0.8, -0.6). Swapping the end points would turn it round.
    GR_3D_DrawWall(0, 0, 0, 3, 4, 1, -1, 1, 1);
    ASSERT_EQ(g_pieces.size(), 1u);
    EXPECT_FLOAT_EQ(g_pieces[0].v[0].nx, 0.8f);
    EXPECT_FLOAT_EQ(g_pieces[0].v[0].ny, -0.6f);
    g_pieces.clear();
    GR_3D_DrawBlock(0, 0, 0, 1, 2, 3, -1, 1, 1);
    ASSERT_EQ(g_pieces.size(), 1u);
    // Faces take six vertices each, so index 18 is the first vertex of the fourth.
    const Vertex36& v = g_pieces[0].v[18];  // fourth face: x = x2
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.nx, 1.0f);
}

// ---- recorder ----

TEST_F(D3DBuiltins, RecorderExpandsStripsAndFansIntoLists) {
    // The recorder keeps only points, line lists and triangle lists, so strips and fans must be
    // unrolled when they are added. As above, x holds the source index.
    GraphicsRecorder r;
    Vertex36 v[5] = {};
    for (int i = 0; i < 5; ++i) v[i].x = static_cast<float>(i);
    // Five strip vertices make three triangles, nine list vertices. The second triangle is stored
    // as 3, 2, 1 rather than 1, 2, 3, since every other triangle of a strip has the opposite
    // winding and a list would otherwise show it from the back.
    GraphicsRecorder_AddPrimitive(&r, 5, 5, v);
    ASSERT_EQ(r.triangles.count, 9);
    EXPECT_EQ(r.triangles.vertices[3].x, 3.0f);
    EXPECT_EQ(r.triangles.vertices[4].x, 2.0f);
    EXPECT_EQ(r.triangles.vertices[5].x, 1.0f);
    // Too few vertices for a single line or triangle: nothing is added, and the counts stay as
    // they were.
    GraphicsRecorder_AddPrimitive(&r, 3, 1, v);
    GraphicsRecorder_AddPrimitive(&r, 6, 2, v);
    EXPECT_EQ(r.lines.count, 0);
    EXPECT_EQ(r.triangles.count, 9);
    GraphicsRecorder_AddPrimitive(&r, 3, 3, v);
    EXPECT_EQ(r.lines.count, 4);
    // A fan of four gives the triangles (0, 1, 2) and (0, 2, 3), appended at indices 9 to 14.
    // Index 12 is therefore the centre again and index 14 the last rim vertex.
    GraphicsRecorder_AddPrimitive(&r, 6, 4, v);
    ASSERT_EQ(r.triangles.count, 15);
    EXPECT_EQ(r.triangles.vertices[12].x, 0.0f);
    EXPECT_EQ(r.triangles.vertices[14].x, 3.0f);
    // An unknown primitive type is kept as points, one for each vertex.
    GraphicsRecorder_AddPrimitive(&r, 9, 2, v);
    EXPECT_EQ(r.points.count, 2);
}

// The points differ only in the tag bit: 0xFF000000 took the draw colour, 0xFF000001 is an
// explicit black. Only the former may follow a new colour.
TEST_F(D3DBuiltins, RecolouringChangesOnlyVerticesThatTookTheDrawColour) {
    GraphicsRecorder r;
    r.colour = 0xFF000000u;
    Vertex36 v[3] = {};
    v[0].colour = 0xFF000000u;
    v[1].colour = 0xFF000001u;
    v[2].colour = 0xFF000000u;
    GraphicsRecorder_AddPrimitive(&r, 1, 3, v);
    // The new colour is odd on purpose. The recorder clears the tag bit before storing it, so
    // 0xFF123457 becomes 0xFF123456 and the recoloured vertices can be found again by the next
    // call.
    GraphicsRecorder_SetColour(&r, 0xFF123457u);
    EXPECT_EQ(r.points.vertices[0].colour, 0xFF123456u);
    EXPECT_EQ(r.points.vertices[1].colour, 0xFF000001u);
    EXPECT_EQ(r.colour, 0xFF123456u);
    r.colour = 1;  // never recoloured
    GraphicsRecorder_SetColour(&r, 0xFFFFFFFFu);
    EXPECT_EQ(r.points.vertices[0].colour, 0xFF123456u);
}

// ---- model text form ----

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The form is a line "100", a line with the command count, then one line per command: its kind and
// ten values. The header must match exactly, so even a trailing space is refused. Blank lines and
// carriage returns are skipped, the final newline is optional, and a missing count line reads as
// an empty model.
TEST_F(D3DBuiltins, ModelTextIsReadByItsLineRules) {
    Model3D m;
    const struct {
        std::string text;
        bool ok;
        int count;
    } cases[] = {
        {"100\n0\n", true, 0},
        {"100 \n1\n2 1 2 3 0 0 0 0 0 0 0\n", false, 0},
        {"101\n1\n2 1 2 3 0 0 0 0 0 0 0\n", false, 0},
        {"100\r\n2\r\n\r\n2 1 2 3 0 0 0 0 0 0 0\r\n\r\n1 0 0 0 0 0 0 0 0 0 0", true, 2},
        {"100\n3\n1 0 0 0 0 0 0 0 0 0 0\n", true, 1},  // missing lines dropped
        {"100\n", true, 0},
    };
    for (const auto& c : cases) {
        // Puts a command in before every load, so a count of 0 proves that loading drops the old
        // content, also when the header is refused.
        m.AddCommand(1, std::array<ModelCommand::Value, 10>{}.data());
        const auto b = Bytes(c.text);
        EXPECT_EQ(Model3D_LoadMemory(&m, b.data(), static_cast<int>(b.size())), c.ok) << c.text;
        EXPECT_EQ(m.count, c.count) << c.text;
    }
    // How a value is read depends on the command. For kind 11 the last two values are integers, so
    // "1.0000" gives 1 and "24.9" gives 24, while the seventh stays the float 0.5.
    const auto b = Bytes("100\n1\n11 1 2 3 4 5 6 0.5 2 1.0000 24.9");
    ASSERT_TRUE(Model3D_LoadMemory(&m, b.data(), static_cast<int>(b.size())));
    ASSERT_EQ(m.count, 1);
    EXPECT_EQ(m.commands[0]->kind, 11);
    EXPECT_EQ(m.commands[0]->v[6].f, 0.5f);
    EXPECT_EQ(m.commands[0]->v[8].i, 1);
    EXPECT_EQ(m.commands[0]->v[9].i, 24);  // truncated, the last line read whole
}

// Follows a model from built-in calls to text in a buffer and back. Commands are written as their
// number plus values: 0 begins a primitive, 3 is a vertex with colour and 11 a cylinder.
TEST_F(D3DBuiltins, ModelsRoundTripThroughBuffers) {
    Register(false);
    const int model = static_cast<int>(Call("d3d_model_create", {}).val);
    Call("d3d_model_primitive_begin", Nums({double(model), 4}));
    Call("d3d_model_vertex_colour", Nums({double(model), 1.23456, 2, 3, 16777215, 0.5}));
    Call("d3d_model_cylinder", Nums({double(model), 0, 0, 0, 1, 1, 1, 2, 3, 1, 24}));
    Call("d3d_model_primitive_end", Nums({double(model)}));
    // The saved text is longer than the 64 bytes asked for, so the save also relies on the buffer
    // growing.
    const int buffer = BufferManager_Create(64, 1, 1);
    ASSERT_GE(buffer, 0);
    Call("d3d_model_save_buffer", Nums({double(model), double(buffer)}));
    IBuffer* b = BufferManager_Get(buffer);
    // Saving leaves the position at the start, so the load below needs no seek.
    EXPECT_EQ(b->position, 0);
    const std::string text(reinterpret_cast<const char*>(b->data), static_cast<size_t>(b->usedSize));
    // Each line is stored with a terminating zero. The literal is split because an octal escape
    // would otherwise take in the digit after it, making "\04" a single character, and the
    // explicit length keeps the string from ending at the first zero.
    EXPECT_EQ(text.substr(0, 15), std::string("100\n\0" "4\n\0" "0 4.0000", 16).substr(0, 15));
    // Values are rounded to four decimals, so 1.23456 comes back as 1.2346. Integers such as the
    // colour are written the same way and turned back into integers by the load.
    EXPECT_NE(text.find("3 1.2346 2.0000 3.0000 16777215.0000 0.5000 0.0000"), std::string::npos);
    EXPECT_NE(text.find("11 0.0000 0.0000 0.0000 1.0000 1.0000 1.0000 2.0000 3.0000 1.0000 24.0000"),
              std::string::npos);
    const int copy = static_cast<int>(Call("d3d_model_create", {}).val);
    // Models take slots in order, so the second id is one higher. An id is reused after a destroy,
    // as the last check shows; a script that keeps an old id would then reach another model.
    EXPECT_EQ(copy, model + 1);
    s_console.clear();
    Call("d3d_model_load_buffer", Nums({double(copy), double(buffer)}));
    EXPECT_NE(s_console.find("Calling d3d_model_load_buffer"), std::string::npos);
    Model3D* m = Model3D_Get(copy);
    ASSERT_EQ(m->count, 4);
    EXPECT_EQ(m->commands[0]->v[0].f, 4.0f);
    EXPECT_FLOAT_EQ(m->commands[1]->v[0].f, 1.2346f);
    EXPECT_EQ(m->commands[1]->v[3].i, 16777215);
    EXPECT_EQ(m->commands[2]->v[8].i, 1);
    EXPECT_EQ(m->commands[2]->v[9].i, 24);
    BufferManager_Free(buffer);
    Call("d3d_model_destroy", Nums({double(model)}));
    EXPECT_EQ(Model3D_Get(model), nullptr);
    EXPECT_EQ(static_cast<int>(Call("d3d_model_create", {}).val), model);  // first empty slot
}

// The built-in reports the missing file on the console, returns 0 and leaves the model's one
// command alone. Model3D_LoadFile itself behaves differently: it empties the model when it fails.
TEST_F(D3DBuiltins, LoadingAMissingModelFileReportsTheName) {
    Register(false);
    const int model = static_cast<int>(Call("d3d_model_create", {}).val);
    Call("d3d_model_vertex", Nums({double(model), 1, 2, 3}));
    RValue name;
    RValue_SetUndefined(&name);
    RValue_SetNewString(&name, "no_such_model.d3d");
    std::vector<RValue> args{Num(model), name};
    EXPECT_EQ(Call("d3d_model_load", args).val, 0.0);
    EXPECT_NE(s_console.find("d3d_model_load - unable to find file no_such_model.d3d\n"), std::string::npos);
    EXPECT_EQ(Model3D_Get(model)->count, 1);
    RValue_Free(&args[1]);
}

// ---- matrices, stack, frustum ----

TEST_F(D3DBuiltins, MatrixBuildTurnsAboutZThenTransformsAVertex) {
    // The sixth argument is the angle about z, in degrees. A turn of 90 takes (1, 0, 0) to (0, -1,
    // 0), so with y pointing down a positive angle looks counter-clockwise.
    const RValue m = Call("matrix_build", Nums({0, 0, 0, 0, 0, 90, 1, 1, 1}));
    std::vector<RValue> args{m, Num(1), Num(0), Num(0)};
    const auto v = Row(Call("matrix_transform_vertex", args));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0], 0.0, 1e-6);
    EXPECT_NEAR(v[1], -1.0, 1e-6);
    EXPECT_NEAR(v[2], 0.0, 1e-6);
    // A zero width gives the identity matrix here and no error, whereas the perspective builders
    // treat it as fatal.
    const auto ortho = Row(Call("matrix_build_projection_ortho", Nums({0, 100, 1, 10})));
    EXPECT_EQ(ortho, Row(Call("matrix_build_identity", {})));
    EXPECT_FALSE(FatalErrorShown);
}

// Each row breaks one rule: an unknown matrix type, 15 values instead of 16, a zero extent,
// numbers where arrays belong, or too few arguments.
TEST_F(D3DBuiltins, MatrixErrorsAreFatal) {
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"matrix_get", Nums({3}), "Illegal matrix type"},
        {"matrix_set", {Num(1), Matrix(std::vector<double>(15, 0))}, "Illegal matrix"},
        {"matrix_build_projection_perspective", Nums({0, 1, 1, 2}), "can't have width or height of zero"},
        {"matrix_build_projection_perspective_fov", Nums({60, 0, 1, 2}), "can't have fov or aspect of zero"},
        {"matrix_multiply", {Num(1), Num(2)}, "Illegal argument type"},
        {"matrix_build", Nums({1, 2}), "Illegal argument count or type"},
    };
    for (const auto& c : cases) {
        // The fatal flag stays set once raised, so without this reset a row that raised nothing
        // would pass on the flag of the row before.
        Error_ResetState();
        s_exits = 0;
        Call(c.name, c.args);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name << ": " << LastError();
        EXPECT_TRUE(FatalErrorShown) << c.name;
    }
}

// Index 12 is the x translation. A push multiplies its matrix with the top instead of replacing
// it, so two pushes of a shift by 2 give 4, and a pop returns to 2.
TEST_F(D3DBuiltins, MatrixStackHoldsFiftyPushesOverItsBottom) {
    Call("matrix_stack_clear", {});
    EXPECT_EQ(Call("matrix_stack_is_empty", {}).val, 1.0);
    std::vector<double> t(16, 0);
    t[0] = t[5] = t[10] = t[15] = 1;
    t[12] = 2;
    std::vector<RValue> push{Matrix(t)};
    Call("matrix_stack_push", push);
    Call("matrix_stack_push", push);
    EXPECT_EQ(Call("matrix_stack_is_empty", {}).val, 0.0);
    EXPECT_EQ(Row(Call("matrix_stack_top", {}))[12], 4.0);
    Call("matrix_stack_pop", {});
    EXPECT_EQ(Row(Call("matrix_stack_top", {}))[12], 2.0);
    Call("matrix_stack_clear", {});
    // A push without arguments is allowed and takes a slot too. Fifty fit above the bottom entry;
    // the next one reports that the stack is full.
    for (int i = 0; i < 50; ++i) Call("matrix_stack_push", {});
    EXPECT_FALSE(FatalErrorShown);
    Call("matrix_stack_push", {});
    EXPECT_EQ(LastError().find("matrix_stack_push() - stack is full") != std::string::npos, true) << LastError();
    Call("matrix_stack_clear", {});
    // Popping an empty stack does no harm: the bottom entry stays, and after a clear it is the
    // identity.
    Call("matrix_stack_pop", {});
    Call("matrix_stack_pop", {});
    EXPECT_EQ(Row(Call("matrix_stack_top", {})), Row(Call("matrix_build_identity", {})));
}

TEST_F(D3DBuiltins, FrustumSphereTests) {
    // An orthographic width of 2 shows x from -1 to 1, and the depth range is 0 to 1. A sphere
    // counts as inside once it reaches in: at x = 2 a radius of 0 fails, but 1.5 covers the gap of
    // 1.
    const struct {
        float width;
        float x, y, z, r;
        bool inside;
    } cases[] = {
        {2, 0, 0, 0.5f, 0, true},  {2, 2, 0, 0.5f, 0, false},         {2, 2, 0, 0.5f, 1.5f, true},
        {2, 0, 0, 2.0f, 0, false}, {2, 0, 0, -0.5f, 0.6f, true},       {4, -1.5f, 0, 0.5f, 0, true},
    };
    for (const auto& c : cases) {
        Matrix4x4 view, projection, m;
        Matrix_SetIdentity(&view);
        Matrix_BuildOrtho(&projection, c.width, 2, 0, 1);
        Matrix_Multiply(&m, &view, &projection);
        Frustum_Build(m.m);
        EXPECT_EQ(Frustum_TestSphere(c.x, c.y, c.z, c.r), c.inside) << c.width << " " << c.x << " " << c.z;
    }
    // Reads the planes left by the last row of the table, so that row must keep a width of 4.
    // Dividing (0.5, 0, 0, 1) by its length 0.5 gives (1, 0, 0, 2), making the fourth value the
    // true distance from the centre to the left edge.
    EXPECT_FLOAT_EQ(FrustumPlanes[0][0], 1.0f);  // left plane (0.5, 0, 0, 1) normalised for width 4
    EXPECT_FLOAT_EQ(FrustumPlanes[0][3], 2.0f);
}

// ---- lights ----

TEST_F(D3DBuiltins, LightsAreKeptForTheGetterAndShaders) {
    EXPECT_EQ(Call("draw_light_get_ambient", {}).val, 4294967295.0);
    // The direction is stored negated and with length 1, so (0, 0, 2) reads back as (0, 0, -1).
    // The getter returns enabled flag, light kind, three coordinates, range and colour; a
    // directional light reports a range of 1, and the colour gains full alpha.
    Call("draw_light_define_direction", Nums({0, 0, 0, 2, 0x0000FF}));
    EXPECT_EQ(Row(Call("draw_light_get", Nums({0}))), (std::vector<double>{0, 0, 0, 0, -1, 1, 0xFF0000FF}));
    Call("draw_light_define_point", Nums({7, 10, 20, 30, 100, 0xFFFFFF}));
    Call("draw_light_enable", Nums({7, 1}));
    EXPECT_EQ(Row(Call("draw_light_get", Nums({7}))), (std::vector<double>{1, 1, 10, 20, 30, 100, 0xFFFFFFFF}));
    EXPECT_EQ(ShaderLights[7].colour[3], 1.0f);
    // The first index past each end. The mistake is reported as an error text but does not stop
    // the program.
    for (double index : {8.0, -1.0}) {
        Error_ResetState();
        Call("draw_light_define_point", Nums({index, 1, 1, 1, 1, 0}));
        EXPECT_EQ(LastError().find("Light index out of range - must be between 0 and 7 (inclusive)") !=
                      std::string::npos,
                  true);
    }
    EXPECT_FALSE(FatalErrorShown);
    Call("draw_set_lighting", Nums({1}));
    EXPECT_EQ(Call("draw_get_lighting", {}).val, 1.0);
    Call("draw_set_lighting", Nums({0}));
    // The lights are global and TearDown does not touch them, so the two slots used here are
    // cleared by hand.
    ShaderLights[0] = ShaderLight{};
    ShaderLights[7] = ShaderLight{};
}

// ---- gpu state ----

TEST_F(D3DBuiltins, GpuSettersAndGetters) {
    // Each channel is one bit, red 1 up to alpha 8, so red and alpha together make 9. The -1
    // counts as on, and the getter returns it as 1.
    Call("gpu_set_colourwriteenable", Nums({-1, 0, 0, 1}));
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_COLORWRITEENABLE), 9u);
    EXPECT_EQ(Row(Call("gpu_get_colourwriteenable", {})), (std::vector<double>{1, 0, 0, 1}));
    Call("gpu_set_blendmode", Nums({7}));
    EXPECT_EQ(Call("gpu_get_blendmode", {}).val, 0.0);
    Call("gpu_set_blendmode", Nums({3}));
    EXPECT_EQ(Call("gpu_get_blendmode", {}).val, 3.0);
    // No simple blend mode describes a pair of factors given directly, so the mode getter answers
    // -1 instead of a stale 3.
    Call("gpu_set_blendmode_ext_sepalpha", Nums({5, 6, 2, 2}));
    EXPECT_EQ(Call("gpu_get_blendmode", {}).val, -1.0);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_SEPARATEALPHABLENDENABLE), 1u);
    Call("gpu_set_fog", Nums({1, 0x0000FF, 5, 50}));
    // When fog is switched off the other arguments are ignored: the getter still returns the
    // colour and range of the first call. The colour comes back opaque, with red in the third
    // byte.
    Call("gpu_set_fog", Nums({0, 0x00FF00, 10, 100}));
    EXPECT_EQ(Row(Call("gpu_get_fog", {})), (std::vector<double>{0, 0xFFFF0000u, 5, 50}));
    Call("gpu_set_tex_max_aniso", Nums({4}));
    // Out of range, so it is reported on the console and the earlier 4 stays in force.
    Call("gpu_set_tex_max_aniso", Nums({17}));
    EXPECT_NE(s_console.find("gpu_set_tex_max_aniso() - value must be between 1 and 16"), std::string::npos);
    EXPECT_EQ(Call("gpu_get_tex_max_aniso", {}).val, 4.0);
    Call("gpu_set_texrepeat_ext", Nums({2, 1}));
    EXPECT_EQ(Call("gpu_get_texrepeat_ext", Nums({2})).val, 1.0);
    EXPECT_EQ(Call("gpu_get_texrepeat_ext", Nums({9})).val, 0.0);  // stage out of range: preset
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", Nums({9})).val, -1.0);
    const RValue r = Call("gpu_set_blendenable", Nums({1, 2}));
    EXPECT_EQ(r.val, -1.0);
    // The literal is split after \x0C because a hex escape takes in every hex digit that follows,
    // and the next letter is an a.
    EXPECT_EQ(LastError().find("gpu_set_blendenable() - wrong number of parameters (takes a single true\x0C"
                               "alse parameter)") != std::string::npos,
              true);
    EXPECT_FALSE(FatalErrorShown);
}

// gpu_get_state writes the whole state into a new map, and gpu_set_state applies such a map.
// Values changed in between must return to what the map recorded.
TEST_F(D3DBuiltins, GpuStateMovesThroughADsMap) {
    Call("gpu_set_tex_mip_bias_ext", Nums({3, 0.25}));
    const double zfunc = Call("gpu_get_zfunc", {}).val;
    const double bias2 = Call("gpu_get_tex_mip_bias_ext", Nums({2})).val;
    const int map = static_cast<int>(Call("gpu_get_state", {}).val);
    CDS_Map* m = DsMapTable.Get(map);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Size(), 98);
    Call("gpu_set_tex_mip_bias_ext", Nums({3, 0.75}));
    Call("gpu_set_zfunc", Nums({7}));
    Call("gpu_set_state", Nums({double(map)}));
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", Nums({3})).val, 0.25);
    EXPECT_EQ(Call("gpu_get_zfunc", {}).val, zfunc);
    // Only mipbias3 changes; mipbias9 names no stage.
    auto* only = new CDS_Map(16);
    for (const char* key : {"mipbias3", "mipbias9"}) {
        RValue k, v;
        RValue_SetUndefined(&k);
        RValue_SetNewString(&k, key);
        RValue_SetNumber(&v, 0.5);
        only->Add(&k, &v);
        RValue_Free(&k);
    }
    // The hand-made map is put straight into the table, so the test owns it: at the end it deletes
    // the map and empties the entry, or the table would keep a dangling pointer.
    const int32_t id = AllocDsMapIndex();
    DsMapTable.entries[id] = only;
    Call("gpu_set_state", Nums({double(id)}));
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", Nums({3})).val, 0.5);
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", Nums({2})).val, bias2);
    Call("gpu_set_state", Nums({9999}));
    EXPECT_NE(LastError().find("gpu_set_state() - ds_map index is invalid"), std::string::npos);
    delete only;
    DsMapTable.entries[id] = nullptr;
    delete m;
    DsMapTable.entries[map] = nullptr;
}

}  // namespace

namespace {

// Unlike the unpadded buffer form, a file pads each value to ten characters after a separating
// space and ends its lines with carriage return and newline. No built-in is involved, so the
// fixture is not needed.
TEST(ModelFile, WritesFixedWidthLinesWithCarriageReturns) {
    Model3D m;
    ModelCommand::Value v[10] = {};
    v[0].f = 1.23456f;
    v[8].i = 1;
    v[9].i = 24;
    m.AddCommand(11, v);
    const std::string path = ::testing::TempDir() + "model_file_test.d3d";
    ASSERT_TRUE(Model3D_SaveFile(&m, path.c_str()));
    // Binary mode keeps the carriage returns visible on platforms whose text mode would drop them.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(text, n),
              "100\r\n1\r\n11     1.2346     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000"
              "     0.0000     1.0000    24.0000\r\n");
    Model3D back;
    ASSERT_TRUE(Model3D_LoadFile(&back, path.c_str()));
    ASSERT_EQ(back.count, 1);
    EXPECT_FLOAT_EQ(back.commands[0]->v[0].f, 1.2346f);
    EXPECT_EQ(back.commands[0]->v[9].i, 24);
    std::remove(path.c_str());
    // With the file gone the load fails, and the command read before is dropped too.
    EXPECT_FALSE(Model3D_LoadFile(&back, path.c_str()));
    EXPECT_EQ(back.count, 0);
}

}  // namespace

}  // namespace test_d3d_builtins
