// The renderer's host table: its default entries are the runner's pause event
// and the debugger's tag list, an installed table receives the tag of a
// texture flush, and installing NULL restores the default.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/rvalue.h"
#include "runtime/net/debug_tags.h"
#include "runtime/render/d3d_builtins.h"
#include "runtime/render/render_seams.h"
#include "runtime/run/service_builtins.h"

namespace test_render_host {

namespace {

struct Tag {
    int kind;
    std::string text;
};
// Global because the host table holds plain function pointers, which leaves RecordTag no other
// place to put what it receives.
std::vector<Tag> Tags;

// Formats the text at once, since the argument list is valid only during the call. Text beyond 511
// characters is cut off.
void RecordTag(int kind, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Tags.push_back({kind, text});
}
void NoPause() {}

const RenderHostServices Recorder = {NoPause, RecordTag};

// Saves the two archive flags that decide whether a tag is sent, and rebuilds the function table
// with the D3D built-ins for each test.
class RenderHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tags.clear();
        savedLayers_ = ArchiveHasLayers;
        savedRelease_ = ArchiveHeader.releaseFlag;
        Function_Free();
        InitD3DFunctions();
    }
    void TearDown() override {
        // The default table comes back first, so the renderer does not keep pointing at Recorder
        // after a test that stopped early.
        RenderHostServices_Install(nullptr);
        Function_Free();
        ArchiveHasLayers = savedLayers_;
        ArchiveHeader.releaseFlag = savedRelease_;
    }
    // Calls draw_texture_flush by way of the function table, found by name, with no instance and
    // no arguments.
    static void Flush() {
        int id = -1;
        ASSERT_TRUE(Function_Find("draw_texture_flush", &id));
        const char* name = nullptr;
        BuiltinFunction fn = nullptr;
        int argc = 0;
        Function_GetInfo(id, &name, &fn, &argc);
        RValue result;
        RValue_SetUndefined(&result);
        fn(result, nullptr, nullptr, 0, nullptr);
    }
    bool savedLayers_ = false;
    uint8_t savedRelease_ = 0;
};

TEST_F(RenderHostTest, TheDefaultEntriesAreTheRunnersFunctions) {
    EXPECT_EQ(RenderHost->OS_RequestPauseEvent, &OS_RequestPauseEvent);
    EXPECT_EQ(RenderHost->Debug_AddTag, &Debug_AddTag);
}

TEST_F(RenderHostTest, AnInstalledTableTakesTheFlushTagOfADebugBuildOnly) {
    // Install returns the table that was active before, which must be some other table here and is
    // Recorder when it is replaced below.
    EXPECT_NE(RenderHostServices_Install(&Recorder), &Recorder);
    struct Case {
        bool layers;
        uint8_t release;
        size_t tags;
    };
    // A tag is expected only when the archive has layers and the release flag is 0; each of the
    // other two cases breaks one of these conditions.
    for (const Case c : {Case{true, 0, 1}, Case{true, 1, 0}, Case{false, 0, 0}}) {
        Tags.clear();
        ArchiveHasLayers = c.layers;
        ArchiveHeader.releaseFlag = c.release;
        Flush();
        ASSERT_EQ(Tags.size(), c.tags) << c.layers << " " << int(c.release);
        if (c.tags == 1) {
            EXPECT_EQ(Tags[0].kind, 4);
            EXPECT_EQ(Tags[0].text, "Flushed all textures");
        }
    }
    EXPECT_EQ(RenderHostServices_Install(nullptr), &Recorder);
    EXPECT_EQ(RenderHost->Debug_AddTag, &Debug_AddTag);
}

}  // namespace

}  // namespace test_render_host
