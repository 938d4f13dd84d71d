// Surface targets set their view through the camera view table in the layer
// layout, and the GUI view while the GUI pass runs.
#include <string>
#include <vector>

#include "draw_test_fixture.h"
#include "runtime/render/camera_view.h"
#include "runtime/render/surface.h"
#include "runtime/render/view.h"
#include "runtime/run/archive.h"

namespace test_camera_view {

namespace {

// The view calls in the order they happened. It is a global because the table's lambdas capture
// nothing.
std::vector<std::string> Calls;

// Recorded and expected calls go through the same formatting, so comparing the strings compares
// the floats to six decimals.
std::string View(float x, float y, float w, float h, float angle) {
    return "camera " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
           std::to_string(h) + " " + std::to_string(angle);
}

// The first two entries report that there is no camera, so the tests see only the view changes
// made for targets.
const CameraViewServices Recording = {
    []() -> CCamera* { return nullptr; },
    [](const CCamera*) { return false; },
    [](float x, float y, float w, float h, float angle) { Calls.push_back(View(x, y, w, h, angle)); },
    [] { Calls.push_back("gui"); },
};

class CameraViewTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        hadLayers = ArchiveHasLayers;
        previous = CameraViewServices_Install(&Recording);
        Calls.clear();
    }
    void TearDown() override {
        CameraViewServices_Install(previous);
        // These globals are put back here rather than in the test, because a failed ASSERT leaves
        // the test body early.
        ArchiveHasLayers = hadLayers;
        GUIPassActive = false;
        DrawTest::TearDown();
    }
    bool hadLayers = false;
    const CameraViewServices* previous = nullptr;
};

TEST_F(CameraViewTest, TargetsSetTheirViewThroughTheTable) {
    const int id = GR_Surface_Create(8, 4, -1);
    ArchiveHasLayers = false;
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_TRUE(Calls.empty()) << "without layers the view is the renderer's own";

    ArchiveHasLayers = true;
    // Copied before the target is set, so the expected values do not depend on what the target
    // change does to ViewRect.
    const ViewRectRec saved = ViewRect;
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(Calls, (std::vector<std::string>{View(0, 0, 8, 4, 0),
                                               View(saved.x, saved.y, saved.width, saved.height, saved.angle)}))
        << "the reset restores the saved view";

    Calls.clear();
    // In the GUI pass the surface still gets its own 8 x 4 view; only the reset differs, calling
    // the GUI entry instead of restoring the camera rectangle.
    GUIPassActive = true;
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(Calls, (std::vector<std::string>{View(0, 0, 8, 4, 0), "gui"}));
    GR_Surface_Free(id, false);
}

TEST_F(CameraViewTest, InstallNullRestoresTheGraphicsTable) {
    EXPECT_EQ(CameraViewServices_Install(nullptr), &Recording);
    EXPECT_NE(CameraViews, &Recording);
    EXPECT_NE(CameraViews, nullptr);
}

}  // namespace

}  // namespace test_camera_view
