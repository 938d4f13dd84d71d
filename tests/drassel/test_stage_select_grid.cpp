// The grid stage select, which no room places: made in the running game and
// steered with pad 0's d-pad; its scroll stops at both ends, its cursor stays
// inside the screen, it writes its debug lines, and its wipe advances.
#include <memory>
#include <string>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "virtual_pad.h"

namespace test_stage_select_grid {

namespace {

using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

double Tile(CInstance* grid, int i, int j) {
    drassel::InGame g(grid);
    return kit::self[var::tArray](i, j).get().real();
}

void Place(CInstance* grid, double x, double y, double scroll) {
    Set(grid, var::cX, x);
    Set(grid, var::cY, y);
    Set(grid, var::yPos, scroll);
}

}  // namespace

TEST(StageSelectGrid, ScrollsWithinItsLimitsAndLogsItsPosition) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    auto pad = std::make_unique<drassel::VirtualPad>("Drassel Pad 0");
    ASSERT_NE(pad->joystick, nullptr) << SDL_GetError();
    drassel::Frames(2);

    CInstance* grid = nullptr;
    {
        drassel::InGame g(drassel::FindInstance(obj::obj_setup));
        grid = Of(bi::instance_create(0, 0, obj::obj_stageSelect));
    }
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Num(grid, var::yPosMax), 1134);

    // From (0, 0): x is clamped to 16 and y pushed down 6 a step until it is
    // no longer above the edge; the scroll that comes with it is clamped.
    drassel::ClearLog();
    const double ys[] = {6, 12, 18, 18};
    for (double y : ys) {
        drassel::Frames(1);
        EXPECT_EQ(Num(grid, var::cX), 16);
        EXPECT_EQ(Num(grid, var::cY), y);
        EXPECT_EQ(Num(grid, var::yPos), 0);
    }
    EXPECT_NE(drassel::Log().find("POS: 0\nPOSMAX: -1134\n"), std::string::npos) << drassel::Log();

    // Held d-pad directions: (start x, y, scroll), buttons, (x, y, scroll) after three steps.
    const struct {
        double x, y, scroll;
        std::initializer_list<SDL_GameControllerButton> buttons;
        double x3, y3, scroll3;
    } cases[] = {
        {300, 100, 0, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 318, 100, 0},
        {300, 100, 0, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 300, 100, 0},
        {588, 100, 0, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 592, 100, 0},
        {20, 100, 0, {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 16, 100, 0},
        // At the bottom edge the grid scrolls up under a still cursor...
        {300, 312, -600, {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 300, 312, -618},
        // ...down to its limit.
        {300, 312, -1128, {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 300, 312, -1134},
        // At the top edge it scrolls back, but not past 0.
        {300, 16, -6, {SDL_CONTROLLER_BUTTON_DPAD_UP}, 300, 16, 0},
        {300, 16, 0, {SDL_CONTROLLER_BUTTON_DPAD_UP}, 300, 16, 0},
    };
    for (const auto& c : cases) {
        Place(grid, c.x, c.y, c.scroll);
        for (auto b : c.buttons) pad->Button(b, true);
        drassel::Frames(3);
        for (auto b : c.buttons) pad->Button(b, false);
        EXPECT_EQ(Num(grid, var::cX), c.x3) << c.x << "," << c.y << "," << c.scroll;
        EXPECT_EQ(Num(grid, var::cY), c.y3) << c.x << "," << c.y << "," << c.scroll;
        EXPECT_EQ(Num(grid, var::yPos), c.scroll3) << c.x << "," << c.y << "," << c.scroll;
    }
    EXPECT_NE(drassel::Log().find("POS: -1134\nPOSMAX: -1134\n"), std::string::npos);
    EXPECT_EQ(drassel::LastError(), "");
}

// One wipe row starts per draw; a tile advances a third of a frame per draw
// and stops on the last frame.
TEST(StageSelectGrid, TheWipeFillsTheScreenRowByRow) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    CInstance* grid = nullptr;
    {
        drassel::InGame g(drassel::FindInstance(obj::obj_setup));
        grid = Of(bi::instance_create(0, 0, obj::obj_stageSelect));
    }
    ASSERT_NE(grid, nullptr);
    drassel::Frames(1);
    EXPECT_EQ(Num(grid, var::tFrame), 1);
    EXPECT_EQ(Tile(grid, 0, 0), 0);
    drassel::Frames(2);
    EXPECT_EQ(Num(grid, var::tFrame), 3);
    EXPECT_DOUBLE_EQ(Tile(grid, 31, 0), 0.6668);
    EXPECT_DOUBLE_EQ(Tile(grid, 31, 1), 0.3334);
    EXPECT_EQ(Tile(grid, 31, 2), 0);
    drassel::Frames(45);  // 48 draws: every tile on its last frame
    EXPECT_EQ(Tile(grid, 0, 17), 10);
    EXPECT_EQ(Tile(grid, 0, 0), 10);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_stage_select_grid
