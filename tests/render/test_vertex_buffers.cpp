/*
 * Drives the script functions for vertex formats and vertex buffers by name, as a script would,
 * and checks their results, stored bytes, error texts and drawn pixels. The usual path is to build
 * a format, create a buffer, begin it with that format, write the elements of each vertex, end it
 * and then submit or freeze it. Tests of mistakes break this order on purpose and look for the
 * message. Formats, buffers, the last error and the release mode are global, so set-up and
 * tear-down bring them back to a known state. Further tests copy bytes between vertex buffers and
 * script buffers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw_test_fixture.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/run/run_seams.h"
#include "runtime/render/draw_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/render/vertex_buffer.h"

namespace test_vertex_buffers {

namespace {

// Primitive numbers as vertex_submit takes them. They are doubles because all script arguments are
// passed as numbers.
constexpr double kTriangleList = 4, kTriangleStrip = 5, kTriangleFan = 6;

// Adds to the drawing fixture a way to call script functions by name, short forms for formats and
// rectangles, and a list of the buffers to delete at the end.
class VertexTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        int index;
        // The function table outlives a single test, so the vertex functions are registered only
        // when a lookup shows that they are not there yet.
        if (!Function_Find("vertex_begin", &index)) {
            InitVertexFunctions();
            InitVertexFormatFunctions();
        }
        // Mode 1 selects the writers that check each element against the format. It is a global
        // setting, so it is set here and again in TearDown in case a test changed it.
        Vertex_SetReleaseMode(1);
        // An opaque black background, which the pixel checks rely on when they expect 0xFF000000
        // outside a shape.
        GR_Draw_ClearAlpha(0x000000, 1.0f);
    }

    void TearDown() override {
        // A test may already have deleted a buffer that is still listed, and deleting it twice
        // would raise an error. Buffers go before formats, since they refer to formats by id.
        for (int b : buffers)
            if (VertexBuffer_Get(b) != nullptr) Call("vertex_delete_buffer", {double(b)});
        Vertex_SetReleaseMode(1);
        BufferManager_FreeAll();
        VertexFormat_FreeAll();
        DrawTest::TearDown();
    }

public:
    // Looks the function up by name and calls it with each number wrapped as a script value. It is
    // public, like the other helpers, because the cases in the mistakes test reach it through a
    // VertexTest pointer.
    double Call(const char* name, std::vector<double> numbers) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int count = 0;
        Function_GetInfo(index, &found, &fn, &count);
        std::vector<RValue> args(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) RValue_SetNumber(&args[i], numbers[i]);
        RValue result;
        // The result starts as undefined, so a function that returns no number shows up as -12345,
        // a value no test expects.
        RValue_SetUndefined(&result);
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result.Kind() == KIND_NUMBER ? result.val : -12345.0;
    }

    // A format of the named adders, ended; its id.
    int Format(std::vector<const char*> adders) {
        // The order of the adders is the order of the elements, and so decides their offsets in a
        // vertex.
        Call("vertex_format_begin", {});
        for (const char* a : adders) Call(a, {});
        return static_cast<int>(Call("vertex_format_end", {}));
    }

    int NewBuffer(double size = -1) {
        // A negative size stands for the plain creation function without a size. The new buffer is
        // noted at once, so TearDown deletes it even when the test stops early.
        const int b = static_cast<int>(size < 0 ? Call("vertex_create_buffer", {}) : Call("vertex_create_buffer_ext", {size}));
        buffers.push_back(b);
        return b;
    }

    // Position and colour vertices of the rectangle (l, t)-(r, b) as a triangle list.
    void Rectangle(int b, double l, double t, double r, double bottom, double colour) {
        // Two triangles that share the diagonal from (l, t) to (r, bottom), which cover the
        // rectangle once without a gap.
        const double corners[6][2] = {{l, t}, {r, t}, {r, bottom}, {r, bottom}, {l, bottom}, {l, t}};
        for (const auto& c : corners) {
            // Position is written before colour in every case; the checking writers put each into
            // its own place, so this also serves formats with colour first.
            Call("vertex_position", {double(b), c[0], c[1]});
            Call("vertex_colour", {double(b), colour, 1.0});
        }
    }

    // The error text may be null when nothing has gone wrong, and a std::string must not be built
    // from null.
    std::string LastError() const { return Error_LastText() != nullptr ? Error_LastText() : ""; }

    std::vector<int> buffers;
};

TEST_F(VertexTest, PositionColourTexcoordFormatHasItsOffsetsAndStride) {
    const int id = Format({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_textcoord"});
    const VertexFormat* f = VertexFormat_Get(id);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->elementCount, 3);
    // A position is two floats, 8 bytes, so colour starts at 8; colour takes 4 bytes, so the
    // texture coordinate starts at 12 and its two floats end the vertex at 20.
    const int offsets[3] = {0, 8, 12}, types[3] = {2, 5, 2}, usages[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->elements[i].offset, offsets[i]);
        EXPECT_EQ(f->elements[i].type, types[i]);
        EXPECT_EQ(f->elements[i].usage, usages[i]);
        EXPECT_EQ(f->elements[i].bit, 1u << i);
    }
    EXPECT_EQ(f->stride, 20);
    // Three elements give the bits 1, 2 and 4, together 7: the value reached when a vertex has all
    // its elements. The usage mask is indexed by the kind of element and not by its position.
    EXPECT_EQ(f->bits, 7u);
    EXPECT_EQ(f->usageMask, (1u << 1) | (1u << 2) | (1u << 4));
    EXPECT_TRUE(f->declaration);
    EXPECT_EQ(VertexFormat_GetStride(id), 20);
    EXPECT_EQ(debugText.find("Could not create native vertex format"), std::string::npos);
}

TEST_F(VertexTest, FormatIdsCountUpFromTheBase) {
    const int first = Format({"vertex_format_add_position"});
    const int second = Format({"vertex_format_add_position_3d"});
    // The top byte is 1 for format ids, which keeps them apart from small numbers such as buffer
    // indices.
    EXPECT_EQ(first & 0xFF000000, 0x1000000);
    EXPECT_EQ(second, first + 1);
    // Deleting the first format must not free its number: a buffer may still hold the id, and it
    // should find nothing and not a newer format.
    Call("vertex_format_delete", {double(first)});
    EXPECT_EQ(VertexFormat_Get(first), nullptr);
    EXPECT_EQ(VertexFormat_GetStride(first), 0);
    EXPECT_EQ(Format({"vertex_format_add_normal"}), second + 1) << "ids are never reused";
}

TEST_F(VertexTest, FormatBuilderMistakesAreReportedAndTheGameGoesOn) {
    struct Case {
        std::vector<const char*> calls;
        const char* message;
    };
    // Both spellings of an adder report the same message, so a script that calls the color or
    // texcoord form sees the name colour or textcoord in the error.
    const Case cases[] = {
        {{"vertex_format_add_position"}, "vertex_format_add_position(): haven't started a new format."},
        {{"vertex_format_add_color"}, "vertex_format_add_colour(): haven't started a new format."},
        {{"vertex_format_add_texcoord"}, "vertex_format_add_textcoord(): haven't started a new format."},
        {{"vertex_format_end"}, "vertex_format_end(): Can't end format, you haven't started one yet."},
        {{"vertex_format_begin", "vertex_format_begin"},
         "vertex_format_begin(): Can't start a new format, still creating another one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The last error is kept until it is reset, so without this a case could pass on the text
        // of the one before.
        Error_ResetState();
        for (const char* call : c.calls) Call(call, {});
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
        // The last case leaves a format half built. Freeing all formats also drops that one, so
        // that a new begin is accepted afterwards.
        VertexFormat_FreeAll();
    }
    Error_ResetState();
    Call("vertex_format_begin", {});
    Call("vertex_format_add_custom", {7, 1});
    EXPECT_NE(LastError().find("vertex_format_add_custom(): illegal types"), std::string::npos);
    // The refused type left the builder open, so the next adder gets as far as the check of its
    // usage.
    Call("vertex_format_add_custom", {1, 15});
    EXPECT_NE(LastError().find("vertex_format_add_custom(): illegal usage"), std::string::npos);
    // Mistakes in building a format are reported but not fatal, unlike mistakes in writing
    // vertices.
    EXPECT_FALSE(FatalErrorShown);
}

TEST_F(VertexTest, TheThirtyThirdElementIsRefused) {
    Call("vertex_format_begin", {});
    // Each element owns one bit of a 32-bit mask, so 32 is the most a format can hold.
    for (int i = 0; i < 32; ++i) Call("vertex_format_add_custom", {1, 5});
    Error_ResetState();
    Call("vertex_format_add_normal", {});
    EXPECT_NE(LastError().find("vertex_format_add_normal(): Too many elements"), std::string::npos);
    // The refused element leaves the format as it was, and it can still be ended: 32 elements of 4
    // bytes give the stride of 128.
    const int id = static_cast<int>(Call("vertex_format_end", {}));
    ASSERT_NE(VertexFormat_Get(id), nullptr);
    EXPECT_EQ(VertexFormat_Get(id)->elementCount, 32);
    EXPECT_EQ(VertexFormat_Get(id)->stride, 128);
}

TEST_F(VertexTest, SubmittedBufferDrawsItsTriangles) {
    const int format = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    const int b = NewBuffer();
    EXPECT_EQ(Call("vertex_begin", {double(b), double(format)}), 0);
    Rectangle(b, 8, 8, 24, 20, 0x0000FF);  // red (BGR)
    EXPECT_EQ(Call("vertex_end", {double(b)}), 0);
    EXPECT_EQ(Call("vertex_get_number", {double(b)}), 6);
    // Texture -1 means untextured. The result is -1 on success too, so failure has to be read from
    // the error state.
    EXPECT_EQ(Call("vertex_submit", {double(b), kTriangleList, -1}), -1);
    EXPECT_EQ(Mismatches(ReadBackBuffer(), kWidth, kHeight, 8, 8, 24, 20, 0xFFFF0000u, 0xFF000000u), 0);
    EXPECT_FALSE(FatalErrorShown) << LastError();
}

TEST_F(VertexTest, FrozenBufferDrawsTheSamePixels) {
    // Colour comes first in this format while Rectangle writes the position first, so a correct
    // picture also shows that each element went to its own offset.
    const int format = Format({"vertex_format_add_colour", "vertex_format_add_position"});
    const int b = NewBuffer();
    Call("vertex_begin", {double(b), double(format)});
    Rectangle(b, 4, 10, 40, 30, 0xFF0000);  // blue
    Call("vertex_end", {double(b)});
    EXPECT_EQ(Call("vertex_freeze", {double(b)}), -1);
    ASSERT_TRUE(VertexBuffer_Get(b)->frozen);
    // Freezing moves the vertices to the device and gives up the copy in memory, so code that
    // reads data has to deal with null for a frozen buffer.
    EXPECT_EQ(VertexBuffer_Get(b)->data, nullptr);
    Call("vertex_submit", {double(b), kTriangleList, -1});
    EXPECT_EQ(Mismatches(ReadBackBuffer(), kWidth, kHeight, 4, 10, 40, 30, 0xFF0000FFu, 0xFF000000u), 0);
    EXPECT_FALSE(FatalErrorShown) << LastError();
}

TEST_F(VertexTest, DeviceShutdownReleasesFrozenBuffers) {
    const int format = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    const int b = NewBuffer();
    Call("vertex_begin", {double(b), double(format)});
    Rectangle(b, 0, 0, 8, 8, 0xFFFFFF);
    Call("vertex_end", {double(b)});
    Call("vertex_freeze", {double(b)});
    ASSERT_NE(VertexBuffer_Get(b)->deviceBuffer, nullptr);
    EXPECT_TRUE(VertexBuffer_Get(b)->deviceBuffer->buffer);
    // The buffer and its device record survive, but the device storage is gone. There is no copy
    // in memory to rebuild it from, so a later submit draws nothing and reports no error.
    VertexBuffer_ReleaseAllDevice();
    EXPECT_FALSE(VertexBuffer_Get(b)->deviceBuffer->buffer);
    Call("vertex_submit", {double(b), kTriangleList, -1});
    EXPECT_EQ(ReadBackBuffer()[0], 0xFF000000u) << "a released buffer draws nothing";
    EXPECT_FALSE(FatalErrorShown) << LastError();
}

TEST_F(VertexTest, TexturedBufferSamplesItsTexture) {
    std::vector<uint32_t> green(4 * 4, 0xFF00FF00u);
    // The last argument is the size in bytes: 16 pixels of 4 bytes.
    const int texture = GR_Texture_CreateFromPixels(4, 4, green.data(), 64);
    const int format =
        Format({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"});
    const int b = NewBuffer();
    Call("vertex_begin", {double(b), double(format)});
    const double corners[6][4] = {{0, 0, 0, 0}, {16, 0, 1, 0}, {16, 16, 1, 1}, {16, 16, 1, 1}, {0, 16, 0, 1}, {0, 0, 0, 0}};
    for (const auto& c : corners) {
        // The elements are written in a different order from the format, and the picture must not
        // depend on it.
        Call("vertex_texcoord", {double(b), c[2], c[3]});
        Call("vertex_position", {double(b), c[0], c[1]});
        // White leaves the texture's colour unchanged when the two are multiplied, so the pixels
        // are pure green.
        Call("vertex_argb", {double(b), double(0xFFFFFFFFu)});
    }
    Call("vertex_end", {double(b)});
    Call("vertex_submit", {double(b), kTriangleList, double(texture)});
    EXPECT_EQ(Mismatches(ReadBackBuffer(), kWidth, kHeight, 0, 0, 16, 16, 0xFF00FF00u, 0xFF000000u), 0);
    EXPECT_FALSE(FatalErrorShown) << LastError();
}

TEST_F(VertexTest, MistakesOfTheBuilderAreFatalWithTheirMessages) {
    const int format = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    struct Case {
        const char* message;
        // A plain function pointer, so the lambdas capture nothing and receive the test, the
        // buffer and the format as arguments.
        void (*run)(VertexTest*, int buffer, int format);
    };
    const Case cases[] = {
        {"VERTEX BUILDER: Must use vertex_begin() before writing to buffer",
         [](VertexTest* t, int b, int) { t->Call("vertex_position", {double(b), 1, 2}); }},
        {"VERTEX BUILDER: element already written, must write the whole vertex first",
         [](VertexTest* t, int b, int f) {
             t->Call("vertex_begin", {double(b), double(f)});
             t->Call("vertex_position", {double(b), 1, 2});
             // The colour of this vertex is still missing, so a second position would overwrite
             // the first and is refused.
             t->Call("vertex_position", {double(b), 1, 2});
         }},
        {"VERTEX BUILDER: Vertex format does not contain selected type.",
         [](VertexTest* t, int b, int f) {
             t->Call("vertex_begin", {double(b), double(f)});
             t->Call("vertex_normal", {double(b), 0, 0, 1});
         }},
        {"VERTEX BUILDER: Illegal argument count",
         [](VertexTest* t, int b, int f) {
             t->Call("vertex_begin", {double(b), double(f)});
             t->Call("vertex_position", {double(b), 1});
         }},
        {"VERTEX BUILDER: Illegal vertex buffer specified.",
         [](VertexTest* t, int, int) { t->Call("vertex_position", {999, 1, 2}); }},
        {"vertex_end: Must finish writing vertex before end.",
         [](VertexTest* t, int b, int f) {
             // Only the colour is written, which leaves the vertex without its position when the
             // buffer is ended.
             t->Call("vertex_begin", {double(b), double(f)});
             t->Call("vertex_colour", {double(b), 0, 1});
             t->Call("vertex_end", {double(b)});
         }},
        {"vertex_submit: Must finish with vertex_end() before submitting.",
         [](VertexTest* t, int b, int) {
             // Ending a buffer never begun leaves it without a format.
             t->Call("vertex_end", {double(b)});
             t->Call("vertex_submit", {double(b), kTriangleList, -1});
         }},
        {"vertex_create_buffer: Illegal vertex format specified",
         [](VertexTest* t, int b, int) { t->Call("vertex_begin", {double(b), 12345}); }},
        {"vertex_submit: Primitive type error.",
         [](VertexTest* t, int b, int f) {
             t->Call("vertex_begin", {double(b), double(f)});
             t->Rectangle(b, 0, 0, 2, 2, 0);
             t->Call("vertex_end", {double(b)});
             t->Call("vertex_freeze", {double(b)});
             // The six vertices would make a valid list; it is the fan that a frozen buffer
             // refuses.
             t->Call("vertex_submit", {double(b), kTriangleFan, -1});
         }},
        {"vertex_freeze: must end the vertex builder first",
         [](VertexTest* t, int b, int f) {
             t->Call("vertex_begin", {double(b), double(f)});
             t->Call("vertex_freeze", {double(b)});
         }},
        {"vertex_submit: vertex format invalid",
         [](VertexTest* t, int b, int f) {
             t->Call("vertex_begin", {double(b), double(f)});
             t->Rectangle(b, 0, 0, 2, 2, 0);
             t->Call("vertex_end", {double(b)});
             // The buffer stores the id of its format and not a copy, so deleting the format after
             // the buffer was ended still makes the submit fail.
             t->Call("vertex_format_delete", {double(f)});
             t->Call("vertex_submit", {double(b), kTriangleList, -1});
         }},
        {"Illegal texture supplied.",
         [](VertexTest* t, int b, int f) {
             t->Call("vertex_begin", {double(b), double(f)});
             t->Call("vertex_end", {double(b)});
             // The buffer is empty, yet the texture is refused: the check does not depend on there
             // being vertices to draw.
             t->Call("vertex_submit", {double(b), kTriangleList, 5000});
         }},
        {"vertex_delete_buffer: Invalid vertex buffer specified",
         [](VertexTest* t, int, int) { t->Call("vertex_delete_buffer", {-1}); }},
        {"vertex_get_number: specified vertex buffer doesn't exists",
         [](VertexTest* t, int, int) { t->Call("vertex_get_number", {4096}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // One of the cases deletes the format, so the ones after it need a new one. Until then the
        // first is shared.
        const int f = VertexFormat_Get(format) != nullptr
                          ? format
                          : Format({"vertex_format_add_position", "vertex_format_add_colour"});
        const int b = NewBuffer();
        // Clears what earlier cases and the set-up of this one may have left, so the message found
        // afterwards belongs to this case.
        Error_ResetState();
        c.run(this, b, f);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
        EXPECT_TRUE(FatalErrorShown);
        Error_ResetState();
        Call("vertex_delete_buffer", {double(b)});
    }
}

TEST_F(VertexTest, ElementsMayComeInAnyOrder) {
    const int format = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    const int b = NewBuffer();
    Call("vertex_begin", {double(b), double(format)});
    // Colour is stored at offset 8 although it is written first, because the format puts the
    // position at 0.
    Call("vertex_colour", {double(b), 0x00FF00, 0.5});
    Call("vertex_position", {double(b), 3, 4});
    Call("vertex_end", {double(b)});
    const VertexBuffer* vb = VertexBuffer_Get(b);
    // The vertex is counted once both of its elements have been written, whatever their order.
    ASSERT_EQ(vb->vertexCount, 1);
    float xy[2];
    uint32_t colour;
    std::memcpy(xy, vb->data, 8);
    std::memcpy(&colour, vb->data + 8, 4);
    EXPECT_EQ(xy[0], 3.0f);
    EXPECT_EQ(xy[1], 4.0f);
    EXPECT_EQ(colour & 0xFFFFFFu, 0x00FF00u);
    // An alpha of 0.5 is 127.5 of 255, and the tolerance accepts rounding in either direction.
    EXPECT_NEAR(double(colour >> 24), 127.5, 1.0);
    EXPECT_FALSE(FatalErrorShown) << LastError();
}

TEST_F(VertexTest, BlockGrowsByHalfAndOneVertex) {
    const int format = Format({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"});
    const int b = NewBuffer(100);
    EXPECT_EQ(Call("vertex_get_buffer_size", {double(b)}), 256) << "at least 256 bytes";
    Call("vertex_begin", {double(b), double(format)});
    // Twelve vertices of 20 bytes use 240 of the 256 bytes, so nothing has to grow yet.
    for (int i = 0; i < 12; ++i) {
        Call("vertex_position", {double(b), 0, 0});
        Call("vertex_argb", {double(b), 0});
        Call("vertex_texcoord", {double(b), 0, 0});
    }
    EXPECT_EQ(Call("vertex_get_buffer_size", {double(b)}), 256);
    // The thirteenth vertex would end at byte 260. The block grows by half its size and one
    // stride: 256 + 128 + 20 = 404. This happens with the first element, before the vertex is
    // complete.
    Call("vertex_position", {double(b), 0, 0});
    EXPECT_EQ(Call("vertex_get_buffer_size", {double(b)}), 404);
}

TEST_F(VertexTest, UnknownBufferSizeIsMinusOne) {
    // No buffer has this index. The call returns -1 and leaves an error text as well.
    EXPECT_EQ(Call("vertex_get_buffer_size", {77}), -1);
    EXPECT_NE(LastError().find("Vertex Buffer index is out of range"), std::string::npos);
}

TEST_F(VertexTest, FastWritersStoreInCallOrder) {
    const int format = Format({"vertex_format_add_position", "vertex_format_add_colour"});
    const int b = NewBuffer();
    // Mode 0 selects writers that append each value at the current offset without checking it
    // against the format. It is set before the buffer is begun.
    Vertex_SetReleaseMode(0);
    Call("vertex_begin", {double(b), double(format)});
    // The fast forms do not look the format up: a colour first lands at offset 0.
    Call("vertex_argb", {double(b), double(0x11223344u)});
    Call("vertex_position", {double(b), 5, 6});
    Call("vertex_float1", {double(b), 7});
    // Each argument is cut to its lowest byte, so 260 is stored as 4.
    Call("vertex_ubyte4", {double(b), 1, 2, 3, 260});
    Call("vertex_end", {double(b)});
    const VertexBuffer* vb = VertexBuffer_Get(b);
    // The writes take 4 + 8 + 4 + 4 = 20 bytes, which is not a multiple of the 12-byte stride. The
    // count of 2 agrees with four writes at two elements to a vertex.
    EXPECT_EQ(vb->vertexCount, 2);
    EXPECT_EQ(vb->writeOffset, 20);
    uint32_t word;
    float xy[2];
    std::memcpy(&word, vb->data, 4);
    std::memcpy(xy, vb->data + 4, 8);
    EXPECT_EQ(word, 0x11223344u);
    EXPECT_EQ(xy[0], 5.0f);
    EXPECT_EQ(xy[1], 6.0f);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // The four bytes follow the colour, the position and the single float: 4 + 8 + 4 = 16.
    EXPECT_EQ(std::memcmp(vb->data + 16, bytes, 4), 0);
    EXPECT_FALSE(FatalErrorShown) << LastError();
    // Still no write without a begun buffer.
    Call("vertex_position", {999, 1, 1});
    EXPECT_NE(LastError().find("VERTEX BUILDER: Illegal vertex buffer specified."), std::string::npos);
}

TEST_F(VertexTest, LargeListsAreDrawnInRunsAndLargeStripsNotAtAll) {
    // 70,002 vertices of one position each: a degenerate triangle list whose last triangle (past the
    // batcher's 65,536-vertex limit) covers (0, 0)-(32, 32).
    const int format = Format({"vertex_format_add_position"});
    const int b = NewBuffer();
    Call("vertex_begin", {double(b), double(format)});
    constexpr int kVertices = 70002;
    // All three corners of these triangles are the same point, so they cover no pixels and only
    // push the visible triangle past the limit. 70,002 is divisible by 3, so the last three
    // vertices form a triangle of their own.
    for (int i = 0; i < kVertices - 3; ++i) Call("vertex_position", {double(b), 100, 100});
    Call("vertex_position", {double(b), 0, 0});
    Call("vertex_position", {double(b), 64, 0});
    Call("vertex_position", {double(b), 0, 64});
    Call("vertex_end", {double(b)});
    ASSERT_EQ(Call("vertex_get_number", {double(b)}), kVertices);
    // The strip is submitted first, while the screen is still black; after the list had been drawn
    // its absence could not be seen.
    Call("vertex_submit", {double(b), kTriangleStrip, -1});
    std::vector<uint32_t> px = ReadBackBuffer();
    EXPECT_EQ(px[size_t(4) * kWidth + 4], 0xFF000000u) << "a strip this large draws nothing";
    Call("vertex_submit", {double(b), kTriangleList, -1});
    px = ReadBackBuffer();
    // The format has no colour element, so the check asks only that the pixel differs from the
    // background.
    EXPECT_NE(px[size_t(4) * kWidth + 4], 0xFF000000u) << "the last run of the list is drawn";
    EXPECT_FALSE(FatalErrorShown) << LastError();
}

TEST_F(VertexTest, BuffersFromScriptBuffersTakeTheirBytes) {
    const int format = Format({"vertex_format_add_position", "vertex_format_add_colour"});  // stride 12
    // 40 bytes written into a grow buffer that was then enlarged to 64: used size 40.
    uint8_t bytes[64];
    for (int i = 0; i < 64; ++i) bytes[i] = static_cast<uint8_t>(i);
    const int grow = BufferManager_Create(40, buffer_grow, 1);
    // The used size follows what was written and not the allocated size, so enlarging the buffer
    // to 64 adds no vertices.
    BufferManager_Get(grow)->WriteBytes(bytes, 1, 40);
    BufferManager_Get(grow)->Resize(64);
    const int b = static_cast<int>(Call("vertex_create_buffer_from_buffer", {double(grow), double(format)}));
    buffers.push_back(b);
    const VertexBuffer* vb = VertexBuffer_Get(b);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->capacity, 256);
    EXPECT_EQ(vb->writeOffset, 40);
    // 40 bytes hold three whole vertices of 12 bytes; the 4 left over are copied but not counted.
    // The capacity is again the minimum of 256.
    EXPECT_EQ(vb->vertexCount, 3);
    EXPECT_EQ(vb->format, format);
    // The buffer has a format but is not open for writing, just as after vertex_end.
    EXPECT_EQ(vb->writingFormat, -1);
    EXPECT_EQ(vb->data[39], 39);

    // From offset 60 of a wrap buffer: 60..63 then 0..19.
    const int wrap = BufferManager_Create(64, buffer_wrap, 1);
    BufferManager_Get(wrap)->WriteBytes(bytes, 1, 64);
    const int w = static_cast<int>(Call("vertex_create_buffer_from_buffer_ext", {double(wrap), double(format), 60, 2}));
    buffers.push_back(w);
    const VertexBuffer* wb = VertexBuffer_Get(w);
    ASSERT_NE(wb, nullptr);
    // Two vertices of 12 bytes are asked for and the block is exactly that large; the minimum of
    // 256 does not apply here.
    EXPECT_EQ(wb->capacity, 24);
    EXPECT_EQ(wb->vertexCount, 2);
    EXPECT_EQ(wb->data[0], 60);
    EXPECT_EQ(wb->data[4], 0);
    // Four bytes come from the end of the wrap buffer and twenty from its start, so the last byte
    // is number 19.
    EXPECT_EQ(wb->data[23], 19);

    Error_ResetState();
    Call("vertex_create_buffer_from_buffer", {3, double(format)});
    EXPECT_NE(LastError().find("vertex_create_buffer_from_buffer: specified buffer doesn't exists"), std::string::npos);
    Error_ResetState();
    Call("vertex_create_buffer_from_buffer_ext", {double(grow), 99, 0, 1});
    EXPECT_NE(LastError().find("vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist"),
              std::string::npos);
}

}  // namespace

namespace {

TEST_F(VertexTest, ScriptBuffersTakeVertexBytes) {
    int index = 0;
    // The script buffer functions are registered once, for the same reason as the vertex functions
    // in SetUp.
    if (!Function_Find("buffer_create", &index)) Function_Buffer_Init();
    const int format = Format({"vertex_format_add_position", "vertex_format_add_colour"});  // stride 12
    const int b = NewBuffer();
    Call("vertex_begin", {double(b), double(format)});
    Rectangle(b, 1, 2, 3, 4, 0x0000FF);
    Call("vertex_end", {double(b)});
    // Points into the buffer's own memory. It stays usable because no more vertices are written,
    // and it is not used again after the freeze below.
    const uint8_t* vertices = VertexBuffer_Get(b)->data;

    const int whole = static_cast<int>(Call("buffer_create_from_vertex_buffer", {double(b), buffer_fixed, 1}));
    ASSERT_NE(BufferManager_Get(whole), nullptr);
    EXPECT_EQ(BufferManager_Get(whole)->size, 72);
    EXPECT_EQ(std::memcmp(BufferManager_Get(whole)->data, vertices, 72), 0);

    // From vertex 4, five asked: cut to the two that are left.
    const int part = static_cast<int>(Call("buffer_create_from_vertex_buffer_ext", {double(b), buffer_grow, 1, 4, 5}));
    ASSERT_NE(BufferManager_Get(part), nullptr);
    // Vertices 4 and 5 are left of six, so two strides are copied, starting at byte 4 * 12 = 48.
    EXPECT_EQ(BufferManager_Get(part)->size, 24);
    EXPECT_EQ(std::memcmp(BufferManager_Get(part)->data, vertices + 48, 24), 0);

    // Into a grow buffer past its end: it grows to take the vertex.
    Call("buffer_copy_from_vertex_buffer", {double(b), 5, 1, double(part), 30});
    // One vertex of 12 bytes written at offset 30 ends at 42, and the buffer grows from 24 to
    // exactly that. The vertex copied is number 5, which starts at byte 60.
    EXPECT_EQ(BufferManager_Get(part)->size, 42);
    EXPECT_EQ(std::memcmp(BufferManager_Get(part)->data + 30, vertices + 60, 12), 0);

    // Each refusal has one bad argument: an unknown source, too large an alignment, no vertices, a
    // start equal to the vertex count (valid ones are 0 to 5) and an unknown destination.
    const struct {
        const char* name;
        std::vector<double> args;
        const char* message;
    } refusals[] = {
        {"buffer_create_from_vertex_buffer", {99, 0, 1}, "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."},
        {"buffer_create_from_vertex_buffer", {double(b), 0, 2048}, "buffer_create_from_vertex_buffer: Illegal alignment size"},
        {"buffer_create_from_vertex_buffer_ext", {double(b), 0, 1, 0, 0}, "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
        {"buffer_create_from_vertex_buffer_ext", {double(b), 0, 1, 6, 1}, "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
        {"buffer_copy_from_vertex_buffer", {double(b), 0, 1, 77, 0}, "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"},
    };
    for (const auto& r : refusals) {
        Error_ResetState();
        Call(r.name, r.args);
        EXPECT_NE(LastError().find(r.message), std::string::npos) << r.message << ": " << LastError();
    }
    // Freezing comes last because it gives up the copy in memory that the earlier calls read from.
    // Afterwards there are no bytes to copy, and the request is refused with -1.
    Call("vertex_freeze", {double(b)});
    Error_ResetState();
    EXPECT_EQ(Call("buffer_create_from_vertex_buffer", {double(b), 0, 1}), -1);
    EXPECT_NE(LastError().find("Can't create buffer from frozen vertex buffer."), std::string::npos);
}

}  // namespace

}  // namespace test_vertex_buffers
