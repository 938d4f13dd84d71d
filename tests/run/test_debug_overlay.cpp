// The frame statistics of the debug overlay and its input.
#include <climits>

#include <gtest/gtest.h>

#include "runtime/render/device_texture.h"
#include "runtime/run/command_line.h"
#include "runtime/core/debug_markers.h"
#include "runtime/run/debug_overlay.h"

namespace test_debug_overlay {

namespace {

// The statistics, overlay mask and tap progress are globals shared by the tests, so each test
// starts with fresh statistics and leaves all of them cleared.
class FrameStatsTest : public ::testing::Test {
protected:
    void SetUp() override { DebugStats_Reset(); }
    void TearDown() override {
        DebugStats_Reset();
        DebugOverlayMask = 0;
        DebugTapProgress[0] = DebugTapProgress[1] = 0;
    }
};

}  // namespace

TEST_F(FrameStatsTest, TheFirst101FramesAreLeftOut) {
    for (int i = 0; i < 101; ++i) Debug_UpdateFpsStats(1000, 0);  // 1,000 fps
    // Minimum and maximum still hold their starting extremes and the average its initial 30, so
    // slow or fast startup frames cannot distort them.
    EXPECT_EQ(DebugFpsMin, INT_MAX);
    EXPECT_EQ(DebugFpsMax, INT_MIN);
    EXPECT_EQ(DebugFpsAverage, 30);
    EXPECT_EQ(DebugStatsFrameCount, 101);
    Debug_UpdateFpsStats(20000, 0);  // 50 fps
    EXPECT_EQ(DebugFpsMin, 50);
    EXPECT_EQ(DebugFpsMax, 50);
    // Frame 102 is the first to count: (30 + 50) / 2 = 40.
    EXPECT_EQ(DebugFpsAverage, 40);
}

// The average is a running one, (old + new) / 2 in whole numbers, so recent frames weigh most. The
// last rows give (34 + 100) / 2 = 67 and, for a three-second frame of 0 fps, 67 / 2 = 33.
TEST_F(FrameStatsTest, MinMaxAndTruncatedAverage) {
    for (int i = 0; i < 101; ++i) Debug_UpdateFpsStats(1000, 0);
    struct Frame {
        int64_t total, present;
        int fps, min, max, average;
    };
    const Frame frames[] = {
        {16000, 667, 59, 59, 59, 44},     // 1e6 / 16,667 = 59.99 -> 59; (30 + 59) / 2 = 44
        {40000, 0, 25, 25, 59, 34},       // (44 + 25) / 2 = 34
        {10000, 0, 100, 25, 100, 67},
        {3000000, 0, 0, 0, 100, 33},
    };
    for (const Frame& f : frames) {
        Debug_UpdateFpsStats(f.total, f.present);
        EXPECT_EQ(DebugLastFps, f.fps);
        EXPECT_EQ(DebugFpsMin, f.min);
        EXPECT_EQ(DebugFpsMax, f.max);
        EXPECT_EQ(DebugFpsAverage, f.average);
    }
}

TEST_F(FrameStatsTest, FpsRealIgnoresThePresentTime) {
    Debug_UpdateFpsStats(20000, 5000);
    // Total and present time are added, 1,000,000 / 25,000 = 40, while the real rate divides by
    // the 20,000 alone.
    EXPECT_EQ(DebugLastFps, 40);
    EXPECT_FLOAT_EQ(FrameStats_GetFpsReal(), 50.0f);
}

TEST_F(FrameStatsTest, FrameStatsClosesTheTotalMarker) {
    DebugMarker_StartFrame();
    DebugMarker_Begin(0xFF00FF00u, "Inner");
    DebugMarker_End();
    Debug_FrameStats();
    // Inner was already closed by its own End, so the one marker left for Debug_FrameStats to
    // close is the frame's, at index 0.
    EXPECT_EQ(DebugMarkerDepth, 0);
    EXPECT_GE(DebugMarkers[0].end, DebugMarkers[0].start);
    EXPECT_FALSE(DebugMarkersStarted);
    EXPECT_EQ(DebugStatsFrameCount, 1);
}

TEST_F(FrameStatsTest, TextWidthAdvancesByGlyphsAndTabs) {
    EXPECT_EQ(Debug_TextWidth("", 10), 0);
    const int one = Debug_TextWidth("A", 10);
    EXPECT_GT(one, 0);
    EXPECT_EQ(Debug_TextWidth("AAA", 10), 3 * one);
    // The second argument limits how many characters are measured.
    EXPECT_EQ(Debug_TextWidth("AAA", 2), 2 * one);
    // A tab moves on to the next multiple of 64 instead of adding a fixed width, so the A before
    // it does not change the result.
    EXPECT_EQ(Debug_TextWidth("A\t", 10), 64);
    EXPECT_EQ(Debug_TextWidth("\t\t", 10), 128);
    EXPECT_EQ(Debug_TextWidth("\x01", 10), 0) << "outside 32..136 only advances by no glyph";
}

TEST_F(FrameStatsTest, GlyphsAndLineHeightComeFromTheBuiltinFont) {
    const BuiltinGlyph* glyphs = GR_BuiltinFont_Glyphs();
    EXPECT_EQ(Debug_TextWidth("@W", 10), glyphs['@' - 32].width + glyphs['W' - 32].width);
    // Where char is signed, 0x88 is a negative value, so the width is right only if the character
    // is read as unsigned.
    EXPECT_EQ(Debug_TextWidth("\x88", 10), glyphs[136 - 32].width) << "136 is the last character of the font";
    Debug_InitTiming();
    EXPECT_EQ(DebugLineHeight, glyphs['@' - 32].height + 2);
}

TEST_F(FrameStatsTest, OverlayMenuButtons) {
    const int w = 640, h = 480;
    DebugOverlayMask = 1;
    Debug_OverlayPress(w - 50, 88, w, h);  // CLOSE
    EXPECT_EQ(DebugOverlayMask, 0);
    // Bit 8 belongs to neither switch pressed here and must survive each toggle.
    DebugOverlayMask = 1 | 8;
    Debug_OverlayPress(20, 20, w, h);  // FPS switch
    EXPECT_EQ(DebugOverlayMask, 1 | 8 | 2);
    Debug_OverlayPress(20, 35, w, h);  // AUDIO switch
    EXPECT_EQ(DebugOverlayMask, 1 | 8 | 2 | 16);
    // A second press at the same spot clears bit 2 again.
    Debug_OverlayPress(20, 20, w, h);
    EXPECT_EQ(DebugOverlayMask, 1 | 8 | 16);
    Debug_OverlayPress(w - 16, 88, w, h);  // the right edge is outside CLOSE
    EXPECT_EQ(DebugOverlayMask, 1 | 8 | 16);
}

TEST_F(FrameStatsTest, TheOpeningTapSequenceOpensTheMenuAndAWrongTapRestartsIt) {
    const int w = 100, h = 100;
    // The screen is divided into 10 by 10 cells, and each tap lands in the middle of one: column 9
    // gives x = 95.
    auto tap = [&](int column, int row) { Debug_OverlayPress(column * 10 + 5, row * 10 + 5, w, h); };
    const int seq[7][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {5, 5}, {0, 0}, {9, 9}};
    for (int i = 0; i < 4; ++i) tap(seq[i][0], seq[i][1]);
    EXPECT_EQ(DebugTapProgress[0], 4);
    // The fifth tap should be the centre cell (5, 5). This one is not the first cell of the
    // sequence either, so progress falls to 0.
    tap(9, 0);  // wrong
    EXPECT_EQ(DebugTapProgress[0], 0);
    // The four correct taps from before no longer count, so all seven are needed again.
    for (auto& s : seq) tap(s[0], s[1]);
    EXPECT_EQ(DebugOverlayMask & 1, 1);
    EXPECT_EQ(DebugTapProgress[0], 0);
}

}  // namespace test_debug_overlay
