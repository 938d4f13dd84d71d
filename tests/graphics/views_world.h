// A small room on a headless device for the draw-pass, view and camera tests:
// objects whose events are test functions, instances placed by depth, and the
// real window services, particle systems, sprites and
// backgrounds, with a log of what was drawn in which order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/fwd.h"

class CRoom;
class CObjectZD;

struct ViewsDoubles {
    std::vector<std::string> log;
};
ViewsDoubles& VDoubles();

// Fills [x1, x2) x [y1, y2) with an opaque engine colour through the primitives.
void FillRect(float x1, float y1, float x2, float y2, uint32_t colour);

class ViewsWorldTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    using Action = std::function<void(CInstance*)>;

    void SetUp() override;
    void TearDown() override;

    CObjectZD* AddObject(int index);
    // An event that logs label and runs action.
    void AddEvent(int object, int type, int subtype, const std::string& label, Action action = nullptr);
    CInstance* AddInstance(float x, float y, int object, float depth);
    // One whole pass, the frame left open.
    void Draw();
    // A background of the background table: width x height of one opaque colour (0xBBGGRR).
    void AddBackground(int index, uint32_t colour, int width = kWidth, int height = kHeight);
    // A sprite of the sprite table: frames of size x size, origin (0, 0), frame f
    // all of the opaque colour FrameColour(f).
    void AddSprite(int index, int frames, int size = 8);
    // Pixels (0xAARRGGBB) of the back buffer.
    std::vector<uint32_t> Window();
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) const { return px[size_t(y) * kWidth + x]; }

    CRoom* room = nullptr;
    std::vector<std::string> messages;
    int nextId = 100000;
    int savedInstanceVariables = 0;
    int savedGlobalVariables = 0;
};

// 0xBBGGRR colours and their back-buffer words.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF, kWhite = 0xFFFFFF,
                   kMagenta = 0xFF00FF;
uint32_t Argb(uint32_t colour);
// The colour of a test sprite's frame (0xBBGGRR).
inline uint32_t FrameColour(int frame) {
    constexpr uint32_t kFrames[4] = {0x000080, 0x008000, 0x800000, 0x808080};
    return kFrames[frame & 3];
}
