// The buffer built-ins reach surfaces and vertex buffers through the
// renderer's table: a fake renderer shows what they read and write.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/buffer_builtins.h"
#include "runtime/data/buffer_graphics.h"
#include "runtime/data/buffer_manager.h"
#include "test_file_fixture.h"

namespace test_buffer_graphics {

namespace {

// One 3x2 surface (id 7, texture 70) and one vertex buffer (id 4) of 4-byte vertices.
constexpr int SurfaceId = 7;
// A surface row is 3 pixels of 4 bytes, so 12 bytes, and the whole surface takes 24. The buffer
// sizes and offsets in the tests are worked out from these two figures.
constexpr int SurfaceW = 3;
constexpr int SurfaceH = 2;
// Stands for a device texture by its address alone. The fake renderer compares the pointer and
// never reads through it.
int TextureTag;
// Contents of the fake surface, row after row. The read callback copies out of it and the write
// callback replaces it, so a test sees the effect of a built-in here.
std::vector<uint32_t> Pixels;
// Log of renderer calls in the order they came, which lets a test check that the flush precedes
// the read or write.
std::vector<std::string> Calls;
// Vertex n starts at byte 4n and its first byte holds 4n + 1, so a copy from the wrong vertex
// shows in the values.
uint8_t VertexBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
VertexBuffer Vertices;
int FormatTag;

DeviceTexture* FakeTexture() { return reinterpret_cast<DeviceTexture*>(&TextureTag); }

// The entries are filled by position, so their order must follow the members of the struct. The
// lambdas capture nothing, which lets them become plain function pointers; that is why their state
// sits in namespace variables.
const BufferGraphicsServices FakeRenderer = {
    [](int id) { return id == SurfaceId; },
    [](int) { return SurfaceW; },
    [](int) { return SurfaceH; },
    [](int) { return 70; },
    [](int id) { return id == 70 ? FakeTexture() : nullptr; },
    [] { Calls.push_back("flush"); },
    [](DeviceTexture* t, int x, int y, int w, int h) -> uint32_t* {
        Calls.push_back("read");
        EXPECT_EQ(t, FakeTexture());
        // The callers are expected to ask for the region from the top left corner.
        EXPECT_EQ(x + y, 0);
        // The block is handed to the caller, and the fake keeps no pointer to it.
        auto* out = static_cast<uint32_t*>(MEM_ALLOC(static_cast<uint32_t>(w * h * 4)));
        // Pixels must hold at least w * h words here, six for the 3x2 surface.
        std::memcpy(out, Pixels.data(), static_cast<size_t>(w * h * 4));
        return out;
    },
    [](const uint32_t* pixels, DeviceTexture* t, int, int, int w, int h) {
        Calls.push_back("write");
        EXPECT_EQ(t, FakeTexture());
        // Assigning also sets the length, so a write of fewer than six pixels would fail the later
        // comparison with six words.
        Pixels.assign(pixels, pixels + w * h);
    },
    [](int index) { return index == 4 ? &Vertices : nullptr; },
    [](int id) { return id == 0 ? reinterpret_cast<VertexFormat*>(&FormatTag) : nullptr; },
    [](int id) { return id == 0 ? 4 : 0; },
};

int g_exits = 0;
void CountExit(int) { ++g_exits; }

// Swaps the renderer table and the exit hook for the length of one test and puts the earlier ones
// back afterwards.
class BufferGraphicsTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        int index = 0;
        // SetUp runs before each test while the function table outlives it, so the built-ins are
        // registered just when the lookup fails.
        if (!Function_Find("buffer_create", &index)) Function_Buffer_Init();
        // Installing returns the table that was in force, which TearDown needs to restore it.
        previous = BufferGraphicsServices_Install(&FakeRenderer);
        previousHook = Runtime_SetExitHook(CountExit);
        // Filled afresh because the surface write test replaces the pixels. The first hex digit
        // gives the row and the second the column, both from 1.
        Pixels = {0x11, 0x12, 0x13, 0x21, 0x22, 0x23};
        Calls.clear();
        // Clears the frozen flag too, which the vertex test leaves set.
        Vertices = {};
        Vertices.data = VertexBytes;
        Vertices.vertexCount = 4;
        // Format 0 is the one id the fake knows; it answers with a vertex size of 4 bytes, so the
        // four vertices fill the 16 bytes.
        Vertices.format = 0;
    }
    void TearDown() override {
        BufferGraphicsServices_Install(previous);
        Runtime_SetExitHook(previousHook);
        // The tests leave their buffers alive and rely on this to release them.
        BufferManager_FreeAll();
        FileAreaTest::TearDown();
    }
    static CallResult Call(const char* name, std::initializer_list<Arg> args) { return CallBuiltin(name, args); }
    static uint32_t Word(int buffer, int offset) {
        uint32_t word;
        // Copies bytes instead of casting the pointer, since offsets such as 2 are not aligned for
        // a 32-bit read. The caller must keep offset + 4 within the buffer.
        std::memcpy(&word, BufferManager_Get(buffer)->data + offset, 4);
        return word;
    }
    const BufferGraphicsServices* previous = nullptr;
    ExitHook previousHook = nullptr;
};

TEST_F(BufferGraphicsTest, InstallNullRestoresTheRenderer) {
    EXPECT_EQ(BufferGraphicsServices_Install(nullptr), &FakeRenderer);
    // A null argument does not leave the pointer null: another table takes its place, so code may
    // go on calling through it.
    EXPECT_NE(BufferGraphics, &FakeRenderer);
    EXPECT_NE(BufferGraphics, nullptr);
}

TEST_F(BufferGraphicsTest, GetSurfaceFlushesThenCopiesRowsWithTheGap) {
    const int buffer = BufferManager_Create(40, buffer_fixed, 1);
    // With offset 2 and a gap of 4, the first row fills bytes 2 to 13, and the second starts at 2
    // + 12 + 4 = 18.
    Call("buffer_get_surface", {buffer, SurfaceId, 0, 2, 4});
    EXPECT_EQ(Calls, (std::vector<std::string>{"flush", "read"}));
    EXPECT_EQ(Word(buffer, 2), 0x11u);
    EXPECT_EQ(Word(buffer, 10), 0x13u);
    EXPECT_EQ(Word(buffer, 2 + 16), 0x21u) << "the second row starts a row and a gap later";
    EXPECT_EQ(Word(buffer, 2 + 16 + 8), 0x23u);

    Calls.clear();
    // 16 bytes cannot hold the 24 of the surface. The size is checked before the flush, so even
    // that call is missing from the log.
    const int small = BufferManager_Create(16, buffer_fixed, 1);
    Call("buffer_get_surface", {small, SurfaceId, 0, 0, 0});
    EXPECT_TRUE(Calls.empty()) << "a buffer too small for the surface reads nothing";
    Call("buffer_get_surface", {buffer, SurfaceId + 1, 0, 0, 0});
    EXPECT_TRUE(Calls.empty());
    EXPECT_NE(LastError().find("surface does not exist"), std::string::npos) << LastError();
}

TEST_F(BufferGraphicsTest, SetSurfaceFlushesThenWritesTheWholeSurface) {
    // Exactly the 4 bytes of offset plus the 24 of the surface, the smallest buffer that the first
    // call can accept.
    const int buffer = BufferManager_Create(28, buffer_fixed, 1);
    for (int i = 0; i < 6; ++i) {
        const uint32_t word = 0xA0 + i;
        std::memcpy(BufferManager_Get(buffer)->data + 4 + i * 4, &word, 4);
    }
    Call("buffer_set_surface", {buffer, SurfaceId, 0, 4, 0});
    EXPECT_EQ(Calls, (std::vector<std::string>{"flush", "write"}));
    EXPECT_EQ(Pixels, (std::vector<uint32_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));

    Calls.clear();
    // From offset 8 the surface would end at byte 32 of a 28-byte buffer, and nothing is flushed
    // or written, not even the part that fits.
    Call("buffer_set_surface", {buffer, SurfaceId, 0, 8, 0});
    EXPECT_TRUE(Calls.empty()) << "the surface would run past the buffer's end";
}

TEST_F(BufferGraphicsTest, VertexRangesCopyFromTheRenderersBuffer) {
    const int whole = static_cast<int>(Call("buffer_create_from_vertex_buffer", {4, buffer_fixed, 1}).number);
    ASSERT_GE(whole, 0);
    EXPECT_EQ(BufferManager_Get(whole)->size, 16);
    EXPECT_EQ(std::memcmp(BufferManager_Get(whole)->data, VertexBytes, 16), 0);

    // Starting at vertex 2 leaves 2 of the 4 vertices, so the count of 9 becomes 2 and the copy is
    // bytes 8 to 15.
    const int part = static_cast<int>(Call("buffer_create_from_vertex_buffer_ext", {4, buffer_fixed, 1, 2, 9}).number);
    ASSERT_GE(part, 0);
    EXPECT_EQ(BufferManager_Get(part)->size, 8) << "the count is cut to the vertices left";
    EXPECT_EQ(std::memcmp(BufferManager_Get(part)->data, VertexBytes + 8, 8), 0);

    // The buffer stays frozen for the rest of the test. Index 5 still reports a missing buffer,
    // because the lookup gives null before there is a flag to look at.
    Vertices.frozen = true;
    EXPECT_EQ(Call("buffer_create_from_vertex_buffer", {4, buffer_fixed, 1}).number, -1);
    EXPECT_NE(LastError().find("frozen"), std::string::npos) << LastError();
    EXPECT_EQ(Call("buffer_create_from_vertex_buffer", {5, buffer_fixed, 1}).number, -1);
    EXPECT_NE(LastError().find("doesn't exist"), std::string::npos) << LastError();
}

}  // namespace

}  // namespace test_buffer_graphics
