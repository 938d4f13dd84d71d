// Shared helpers of the archive tests: console capture, the exit hook, and the
// record of what the doubles of not-yet-built subsystems were handed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SeamCalls {
    int initZdlFunctions = 0;
    struct Texture {
        const uint8_t* data;
        int length;
        uint32_t flags;
    };
    std::vector<Texture> textures;
    struct Chunk {
        uint8_t* data;
        uint32_t length;
    };
    std::vector<Chunk> scripts;
    std::vector<std::pair<int, uint32_t>> pageExtras;
};
extern SeamCalls g_seams;
// Texture ids the texture double hands out: 100, 101, ...
constexpr int kFirstTextureId = 100;

struct CapturedText {
    std::string debug;   // DebugConsole
    std::string output;  // the other log consoles
    int exitCalls = 0;
};

// Captures the consoles, replaces the exit hook and clears every archive state.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    CapturedText captured;
};
