// The scenery behind a level: the strips' offsets and copies by motion mode,
// the day tint and the time of day as the camera's draw-begin event moves it.
#include <vector>

#include "game/scripts/camera/camera.h"
#include "tests/drassel/test_chunks_scene.h"

namespace test_scenery {

namespace {

using drassel::access::Num;
using drassel::access::Set;
using kit::Value;
namespace var = kit::var;

class Scenery : public scene::Scene {};

TEST_F(Scenery, LayerOffsetsAndCopiesByMode) {
    scene::InGame g(anchor);
    kit::global[var::view_xview][0] = 1000;
    kit::global[var::view_wview][0] = 640;
    Value L[3];
    ASSERT_TRUE(game::scenery_offsets(1, 0, L));
    EXPECT_EQ(L[0].real(), 750);
    EXPECT_EQ(L[1].real(), 500);
    EXPECT_EQ(L[2].real(), 330);
    const double clouds[] = {-274, 750, 1774}, mountains[] = {110, 750, 1390};
    for (int i = -1; i <= 1; ++i) {
        EXPECT_EQ(game::scenery_copy_x(L[0], 1024, i).real(), clouds[i + 1]) << "cloud copy " << i;
        EXPECT_EQ(game::scenery_copy_x(L[0], 640, i).real(), mountains[i + 1]) << "mountain copy " << i;
    }

    // Drifting: the factors in the reverse order, from the frame count.
    kit::global[var::frameCount] = 600;
    ASSERT_TRUE(game::scenery_offsets(2, 1, L));
    EXPECT_EQ(L[0].real(), 33);
    EXPECT_EQ(L[1].real(), 50);
    EXPECT_EQ(L[2].real(), 75);
    ASSERT_TRUE(game::scenery_offsets(2, -1, L));
    EXPECT_EQ(L[2].real(), -75);
    // An offset right of the view still starts the row less than a copy left
    // of the view; one far left of it is wrapped to the view.
    kit::global[var::view_xview][0] = 0;
    EXPECT_EQ(game::scenery_copy_x(Value(75), 1024, -1).real(), 75 - 1024);
    EXPECT_EQ(game::scenery_copy_x(Value(-5000), 1024, -1).real(), -5000 + 4 * 1024 - 1024);

    EXPECT_FALSE(game::scenery_offsets(0, 1, L));
    EXPECT_FALSE(game::scenery_offsets(3, 1, L)) << "no such mode: nothing drawn";
}

// The day tint follows the time of day; a flat backdrop leaves the strips
// untinted.
TEST_F(Scenery, DayTintByBackdropAndTimeOfDay) {
    CInstance* camera = Make(0, 0, obj::obj_camera);
    struct Case {
        double backdrop, tod, dayColor;
    };
    const std::vector<Case> cases = {
        {1, 0, 16777215},
        {1, 1, 8421504},
        {1, 0.5, 191 + 191 * 256 + 191 * 65536},
        {0, 1, 16777215},
    };
    for (const Case& c : cases) {
        Set(camera, var::backdrop, c.backdrop);
        Set(camera, var::tod, c.tod);
        drassel::Frames(1);
        EXPECT_EQ(kit::global[var::dayColor].get().real(), c.dayColor)
            << "backdrop " << c.backdrop << ", tod " << c.tod;
        EXPECT_EQ(Num(camera, var::tod), c.tod) << "todc 0: the time stands";
    }
}

// The time of day moves by todc each frame and turns once past day or night.
TEST_F(Scenery, TimeOfDaySweepsBetweenDayAndNight) {
    CInstance* camera = Make(0, 0, obj::obj_camera);
    Set(camera, var::tod, 0.5);
    Set(camera, var::todc, 0.25);
    const std::vector<std::pair<double, double>> seen = {
        {0.75, 0.25}, {1.0, -0.25}, {0.75, -0.25}, {0.5, -0.25}, {0.25, -0.25}, {0, 0.25}, {0.25, 0.25}};
    for (const auto& [tod, todc] : seen) {
        drassel::Frames(1);
        EXPECT_NEAR(Num(camera, var::tod), tod, 1e-12);
        EXPECT_EQ(Num(camera, var::todc), todc) << "tod " << tod;
    }
}

}  // namespace

}  // namespace test_scenery
