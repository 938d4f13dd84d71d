// Cameras: matrices from a view rectangle, the view they apply, following,
// the camera table and cameras in saved games.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runtime/graphics/camera.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/render/view.h"
#include "runtime/graphics/room.h"
#include "common/grow_buffer.h"
#include "views_world.h"

namespace test_cameras {

namespace {

class Cameras : public ViewsWorldTest {};

TEST_F(Cameras, TheDefaultCameraLooksAtTheWindowRectangle) {
    room->width = 640;
    room->height = 480;
    Camera_CreateDefault();
    ASSERT_GE(DefaultCameraId, 0);
    // Builds the default camera's matrices for the rectangle, makes it the active camera and
    // leaves the visible area in ViewRect, all of which is checked below.
    Camera_SetupView(0, 0, 640, 480, 0);
    CCamera* c = CameraManager.GetCamera(DefaultCameraId);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CameraManager.GetActiveCamera(), c);
    EXPECT_TRUE(c->IsOrtho2D());
    // Looking at (320, 240) from z -16000.
    EXPECT_FLOAT_EQ(c->view.m[12], -320.0f);
    EXPECT_FLOAT_EQ(c->view.m[13], -240.0f);
    EXPECT_FLOAT_EQ(c->view.m[14], 16000.0f);
    // Clip space is 2 units wide, from -1 to 1, so 640 room units are scaled by 2 / 640, and the
    // height likewise by 2 / 480.
    EXPECT_FLOAT_EQ(c->projection.m[0], 2.0f / 640.0f);
    EXPECT_FLOAT_EQ(c->projection.m[5], 2.0f / 480.0f);
    EXPECT_NEAR(ViewRect.x, 0.0f, 1e-3);
    EXPECT_NEAR(ViewRect.y, 0.0f, 1e-3);
    EXPECT_NEAR(ViewRect.width, 640.0f, 1e-2);
    EXPECT_NEAR(ViewRect.height, 480.0f, 1e-2);
    EXPECT_NEAR(ViewRect.angle, 0.0f, 1e-3);
}

TEST_F(Cameras, ARotatedCameraStaysTwoDimensionalAndCullsItsBoundingBox) {
    CCamera* c = CameraManager.CreateCamera();
    // Size and angle have to be set first, because Build2DView is given only the centre and takes
    // the rest from the camera.
    c->viewWidth = 200;
    c->viewHeight = 100;
    c->viewAngle = 30;
    c->Build2DView(100, 50);
    EXPECT_TRUE(c->IsOrtho2D());
    c->Apply();
    EXPECT_NEAR(ViewRect.angle, 30.0f, 1e-3);
    // A copy is needed, since the next call overwrites the same global. The centre (100, 50) with
    // size 200 x 100 is the rectangle that starts at (0, 0), so both ways should give the same
    // bounds to within 1.
    const CullRectRec applied = ViewCullRect;
    GR_SetViewCullRect(0, 0, 200, 100, 30);
    EXPECT_NEAR(applied.left, ViewCullRect.left, 1);
    EXPECT_NEAR(applied.right, ViewCullRect.right, 1);
    EXPECT_NEAR(applied.top, ViewCullRect.top, 1);
    EXPECT_NEAR(applied.bottom, ViewCullRect.bottom, 1);
}

TEST_F(Cameras, APerspectiveProjectionCullsTheWholeRoom) {
    room->width = 300;
    room->height = 200;
    CCamera* c = CameraManager.CreateCamera();
    c->viewWidth = 100;
    c->viewHeight = 80;
    c->BuildPerspectiveView(50, 40);
    EXPECT_FALSE(c->IsOrtho2D());
    c->Apply();
    // The area is the whole 300 x 200 room and not the camera's own 100 x 80, because a
    // perspective view does not show a plain rectangle of the room.
    EXPECT_EQ(ViewRect.width, 300.0f);
    EXPECT_EQ(ViewRect.height, 200.0f);
    EXPECT_EQ(ViewRect.x, 0.0f);
}

TEST_F(Cameras, FollowingKeepsTheInstanceInsideTheBorders) {
    room->width = 1000;
    room->height = 480;
    AddObject(0);
    CInstance* i = AddInstance(300, 100, 0, 0);
    struct Case {
        float ix, viewX, width, border, speed, roomWidth, expected;
    };
    // Each row changes one condition of the horizontal move. In the centred case 500 - 640 / 2 =
    // 180. In the narrow room the right-hand limit, 500 - 640 = -140, has the last word over the
    // limit at 0. In the last row 10 - 32 = -22 is raised to 0.
    const Case cases[] = {
        {300, 0, 640, 32, -1, 1000, 0},      // inside: stays
        {620, 0, 640, 32, -1, 1000, 12},     // 620 + 32 - 640
        {620, 0, 640, 32, 4, 1000, 4},       // at most 4 a step
        {500, 0, 640, 400, -1, 1000, 180},   // 2 x border >= width: centred
        {300, 0, 640, 32, -1, 500, -140},    // room narrower than the view
        {10, 100, 640, 32, -1, 1000, 0},     // not below 0
    };
    for (const Case& c : cases) {
        // The room width is not an argument. View_FollowInstance takes it from the current room,
        // so it is set before each call.
        room->width = static_cast<int>(c.roomWidth);
        i->x = c.ix;
        // The position goes in and comes back through these two variables. Vertically the instance
        // at 100 is well inside the borders, so only x is of interest.
        float x = c.viewX, y = 0;
        View_FollowInstance(i, &x, &y, c.width, 480, c.border, 32, c.speed, -1);
        EXPECT_EQ(x, c.expected) << c.ix << " border " << c.border << " speed " << c.speed;
    }
}

TEST_F(Cameras, AViewFollowsTheFirstActiveInstanceOfItsObject) {
    room->width = 1000;
    AddObject(3);
    CInstance* first = AddInstance(900, 10, 3, 0);
    AddInstance(620, 10, 3, 0);
    // With the first instance skipped, the view follows the second: 620 + 32 - 640 = 12. Following
    // the one at 900 would give 292 instead.
    first->deactivated = 1;
    room->viewsEnabled = 1;
    CRoomView* v = room->views[0];
    *v = CRoomView{};
    v->visible = 1;
    v->object = 3;
    Room_UpdateViews();
    EXPECT_EQ(v->xview, 12.0f);
}

TEST_F(Cameras, TheTableFindsDeletesAndForgetsTheActiveCamera) {
    CCamera* a = CameraManager.CreateCamera();
    CCamera* b = CameraManager.CreateCamera();
    CCamera* c = CameraManager.CreateCamera();
    EXPECT_EQ(CameraManager.GetCamera(b->id), b);
    // Activating an unknown id is ignored, so the camera set here stays active until it is
    // deleted.
    CameraManager.SetActiveCamera(b->id);
    CameraManager.SetActiveCamera(999);  // unknown: unchanged
    EXPECT_EQ(CameraManager.GetActiveCamera(), b);
    CameraManager.DeleteCamera(b->id);
    EXPECT_EQ(CameraManager.GetActiveCamera(), nullptr);
    // The id is written out because b points to a deleted camera by now and must not be read.
    // Deleting the same id again changes nothing, and the count stays at 2.
    const int bId = 1;
    CameraManager.DeleteCamera(bId);
    EXPECT_EQ(CameraManager.count, 2);
    EXPECT_EQ(CameraManager.GetCamera(a->id), a);
    EXPECT_EQ(CameraManager.GetCamera(c->id), c);
    CCamera* copy = CameraManager.CloneCamera(c->id);
    ASSERT_NE(copy, nullptr);
    // Ids are not reused: 1 is free again, yet the clone gets the next new one.
    EXPECT_EQ(copy->id, 3);
    EXPECT_EQ(CameraManager.CloneCamera(77), nullptr);
}

TEST_F(Cameras, SavedCamerasComeBackWithTheirIdsAndFields) {
    CCamera* a = CameraManager.CreateCamera();
    a->viewWidth = 320;
    a->viewHeight = 240;
    a->viewAngle = 15;
    a->target = 100005;
    a->beginScript = 2;
    a->Build2DView(160, 120);
    CCamera* b = CameraManager.CreateCamera();
    b->viewWidth = 64;
    b->viewHeight = 48;
    b->BuildPerspectiveView(10, 20);
    b->viewSet = 1;
    // Copies by value, since Clear destroys the cameras that a and b point to and the comparison
    // comes after it.
    const CCamera savedA = *a, savedB = *b;
    GrowBuffer buffer;
    CameraManager.WriteToBuffer(&buffer);
    CameraManager.Clear();
    // Moves the counter away from the saved ids. The cameras must come back under their old ids,
    // and a camera created later must still get 10, so reading neither takes ids from the counter
    // nor sets it back.
    CameraManager.nextId = 10;
    // Writing leaves the position at the end, so without the rewind there would be nothing to
    // read.
    buffer.position = 0;
    ASSERT_TRUE(CameraManager.ReadFromBuffer(&buffer));
    ASSERT_EQ(CameraManager.count, 2);
    const CCamera* ra = CameraManager.GetCamera(savedA.id);
    const CCamera* rb = CameraManager.GetCamera(savedB.id);
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    // Compares all 16 floats of 4 bytes bit for bit, so the matrices must return without any
    // rounding.
    EXPECT_EQ(std::memcmp(ra->invViewProjection.m, savedA.invViewProjection.m, 64), 0);
    EXPECT_EQ(std::memcmp(rb->projection.m, savedB.projection.m, 64), 0);
    EXPECT_EQ(ra->target, 100005);
    EXPECT_EQ(ra->beginScript, 2);
    EXPECT_EQ(ra->viewAngle, 15.0f);
    EXPECT_TRUE(ra->IsOrtho2D());
    EXPECT_FALSE(rb->IsOrtho2D());
    EXPECT_TRUE(rb->IsViewSet());
    EXPECT_EQ(CameraManager.CreateCamera()->id, 10);
    // A cut-short piece is refused.
    const std::vector<uint8_t> written = buffer.Bytes();
    // Keeps only the first 40 bytes, which relies on the full piece being at least that long. The
    // read has to report false when the data ends early.
    GrowBuffer cut(std::vector<uint8_t>(written.begin(), written.begin() + 40));
    EXPECT_FALSE(CameraManager.ReadFromBuffer(&cut));
}

}  // namespace

}  // namespace test_cameras
