// The camera and view built-ins: cameras made, configured and read through
// scripts, argument checks, and the views' port, visibility and camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/run/builtin_vars_global.h"
#include "runtime/run/error_report.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_seams.h"
#include "views_world.h"

namespace test_camera_builtins {

namespace {

// Runs the built-ins by name, as a script would reach them, against an empty camera table and the
// room set up by the base fixture. Call does the lookup and the call, Nums builds the arguments,
// Get reads one number from a camera and LastError reads what a refused call reported. The camera
// table, the default camera id and the registered names are global, so SetUp resets the first two
// and registers names only when they are absent.
class CameraBuiltins : public ViewsWorldTest {
protected:
    void SetUp() override {
        ViewsWorldTest::SetUp();
        CameraManager.Clear();
        // -1 means that there is no default camera. Without the reset an id left by an earlier
        // test could match a camera made in this one.
        DefaultCameraId = -1;
        int id = -1;
        // Registered names outlast a test, so both tables are filled only when a probe name is not
        // found. The built-in variables are needed as well, because the view functions work
        // through them.
        if (!Function_Find("camera_create", &id)) InitCameraFunctions();
        if (Variable_BuiltIn_Find("view_visible") < 0) Variable_BuiltIn_Init();
    }
    void TearDown() override {
        CameraManager.Clear();
        ViewsWorldTest::TearDown();
    }
    // Calls the built-in directly with the number of arguments given, not the declared count in
    // argc, so that a wrong count reaches the function's own check. The arguments are a copy, so
    // what the built-in does to that list does not reach the caller's. The result starts as
    // undefined and stays so if the built-in does not set it.
    static RValue Call(const char* name, std::vector<RValue> args) {
        int id = -1;
        RValue result;
        RValue_SetUndefined(&result);
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        // EXPECT_TRUE records a failure but goes on, so an unknown name has to leave here, before
        // the null function pointer would be called.
        if (id < 0) return result;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int argc = 0;
        Function_GetInfo(id, &found, &fn, &argc);
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }
    static std::vector<RValue> Nums(std::initializer_list<double> values) {
        std::vector<RValue> out;
        for (double d : values) {
            RValue r;
            RValue_SetNumber(&r, d);
            out.push_back(r);
        }
        return out;
    }
    // Reads the number without looking at the kind of the value, so it suits only getters that
    // answer with a number.
    static double Get(const char* name, int camera) { return Call(name, Nums({double(camera)})).val; }
    // A null text becomes an empty string, since building a std::string from null is undefined
    // behaviour.
    static std::string LastError() { return Error_LastText() != nullptr ? Error_LastText() : ""; }
};

TEST_F(CameraBuiltins, CreatedCamerasTakeTheirDefaults) {
    EXPECT_EQ(Call("camera_create", {}).val, 0.0);
    const int cam = static_cast<int>(Call("camera_create_view", Nums({10, 20, 320, 240})).val);
    EXPECT_EQ(cam, 1);
    // -1 stands for no target, no script and no speed limit, while borders and angle start at 0.
    const struct {
        const char* getter;
        double value;
    } cases[] = {
        {"camera_get_view_x", 10},         {"camera_get_view_y", 20},         {"camera_get_view_width", 320},
        {"camera_get_view_height", 240},   {"camera_get_view_speed_x", -1},   {"camera_get_view_speed_y", -1},
        {"camera_get_view_border_x", 0},   {"camera_get_view_border_y", 0},   {"camera_get_view_angle", 0},
        {"camera_get_view_target", -1},    {"camera_get_update_script", -1},  {"camera_get_begin_script", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.getter, cam), c.value) << c.getter;
    CCamera* camera = CameraManager.GetCamera(cam);
    ASSERT_NE(camera, nullptr);
    // The rectangle given at creation does not raise the view-set flag, although it has already
    // produced an orthographic view matrix.
    EXPECT_FALSE(camera->IsViewSet());
    EXPECT_TRUE(camera->IsOrtho2D());
    EXPECT_FLOAT_EQ(camera->view.m[12], -170.0f);  // looking at the centre (170, 140)
    // Getters of a camera that does not exist answer -1.
    EXPECT_EQ(Get("camera_get_view_width", 99), -1.0);
    // The optional arguments follow the rectangle as angle, target, x and y speed, x and y border.
    // The second of each pair is read back, which would reveal a shift by one place.
    const auto full = Call("camera_create_view", Nums({0, 0, 100, 50, 30, 7, 4, 5, 6, 8}));
    const int c2 = static_cast<int>(full.val);
    EXPECT_EQ(Get("camera_get_view_angle", c2), 30.0);
    EXPECT_EQ(Get("camera_get_view_target", c2), 7.0);
    EXPECT_EQ(Get("camera_get_view_speed_y", c2), 5.0);
    EXPECT_EQ(Get("camera_get_view_border_y", c2), 8.0);
}

TEST_F(CameraBuiltins, SettersAndTheViewSetFlag) {
    const int cam = static_cast<int>(Call("camera_create", {}).val);
    CCamera* c = CameraManager.GetCamera(cam);
    // Speed, border, target and script leave the view-set flag alone. Of the setters used here
    // only camera_set_view_size raises it.
    Call("camera_set_view_speed", Nums({double(cam), 3, 4}));
    Call("camera_set_view_border", Nums({double(cam), 5, 6}));
    Call("camera_set_view_target", Nums({double(cam), 100001}));
    Call("camera_set_end_script", Nums({double(cam), 12}));
    EXPECT_FALSE(c->IsViewSet());
    EXPECT_EQ(Get("camera_get_view_speed_x", cam), 3.0);
    EXPECT_EQ(Get("camera_get_view_border_y", cam), 6.0);
    EXPECT_EQ(Get("camera_get_view_target", cam), 100001.0);
    EXPECT_EQ(Get("camera_get_end_script", cam), 12.0);
    Call("camera_set_view_size", Nums({double(cam), 64, 48}));
    EXPECT_TRUE(c->IsViewSet());
    EXPECT_EQ(Get("camera_get_view_height", cam), 48.0);
}

TEST_F(CameraBuiltins, MatricesAreSixteenEntriesOrAnError) {
    const int cam = static_cast<int>(Call("camera_create", {}).val);
    const RValue fresh = Call("camera_get_view_mat", Nums({double(cam)}));
    ASSERT_EQ(fresh.Kind(), KIND_ARRAY);
    ASSERT_EQ(fresh.arr->rows[0].length, 16);
    // In a flat 4 x 4 matrix the diagonal is at 0, 5, 10 and 15, the multiples of 5, so this
    // expects the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fresh.arr->rows[0].items[i].val, i % 5 == 0 ? 1.0 : 0.0) << i;
    // One entry short of a matrix. The call must refuse it before writing: the entries are 2, and
    // the projection is still expected to hold the 1 of the identity.
    std::vector<double> values(15, 2.0);
    RValue bad;
    RValue_SetUndefined(&bad);
    CreateArray(&bad, 15, values.data());
    std::vector<RValue> args = Nums({double(cam)});
    args.push_back(bad);
    Call("camera_set_proj_mat", args);
    EXPECT_NE(LastError().find("camera_set_proj_mat() - must be 16 entries in array"), std::string::npos);
    EXPECT_EQ(CameraManager.GetCamera(cam)->projection.m[0], 1.0f);
    // A plain number in place of the array gets a message of its own, different from the one for a
    // wrong length.
    args[1] = Nums({5})[0];
    Call("camera_set_view_mat", args);
    EXPECT_NE(LastError().find("camera_set_view_mat() - array invalid (has it been created properly?)"),
              std::string::npos);
    // An identity except for the first entry, where 3 tells the new matrix from the one the camera
    // started with.
    values.assign(16, 0.0);
    values[0] = 3;
    values[5] = values[10] = values[15] = 1;
    RValue good;
    RValue_SetUndefined(&good);
    CreateArray(&good, 16, values.data());
    args[1] = good;
    Call("camera_set_view_mat", args);
    EXPECT_EQ(CameraManager.GetCamera(cam)->view.m[0], 3.0f);
}

TEST_F(CameraBuiltins, WrongArgumentCountsAreReported) {
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"camera_create", Nums({1}), "camera_create() - doesn't take any arguments"},
        {"camera_create_view", Nums({0, 0, 10}), "camera_create_view() - must have at least 4 arguments"},
        {"camera_destroy", {}, "camera_destroy() - wrong number of arguments"},
        {"camera_set_view_pos", Nums({0, 1}), "camera_set_view_pos() - wrong number of arguments"},
        {"camera_get_view_target", Nums({0, 1}), "camera_get_view_target() - wrong number of arguments"},
    };
    for (const auto& c : cases) {
        // Forgets the previous error, so that the text found below can only come from this case.
        Error_ResetState();
        EXPECT_EQ(Call(c.name, c.args).val, -1.0) << c.name;
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name << ": " << LastError();
    }
    // The refused create calls must not leave a camera behind.
    EXPECT_EQ(CameraManager.count, 0);
}

TEST_F(CameraBuiltins, ActiveAndDefaultCameras) {
    const int cam = static_cast<int>(Call("camera_create", {}).val);
    EXPECT_EQ(Call("camera_get_active", {}).val, -1.0);
    EXPECT_EQ(Call("camera_get_default", {}).val, -1.0);
    // No camera has id 42, so the default stays unset instead of pointing at nothing.
    Call("camera_set_default", Nums({42}));
    EXPECT_EQ(DefaultCameraId, -1);
    Call("camera_set_default", Nums({double(cam)}));
    EXPECT_EQ(Call("camera_get_default", {}).val, double(cam));
    CameraManager.SetActiveCamera(cam);
    EXPECT_EQ(Call("camera_get_active", {}).val, double(cam));
    // The camera is both active and default at this point, and destroying it has to clear both, or
    // scripts would get the id of a camera that is gone.
    Call("camera_destroy", Nums({double(cam)}));
    EXPECT_EQ(Call("camera_get_active", {}).val, -1.0);
    EXPECT_EQ(Call("camera_get_default", {}).val, -1.0);
}

TEST_F(CameraBuiltins, ViewFunctionsForwardToTheViewVariables) {
    Call("view_set_visible", Nums({9, 1}));
    EXPECT_EQ(room->views[0]->visible, 1);
    // 0.5 counts as false here, so the view is hidden.
    Call("view_set_visible", Nums({0, 0.5}));
    EXPECT_EQ(room->views[0]->visible, 0);
    // The size is rounded, not cut off: 99.6 is stored as 100, and the getter returns the stored
    // integer.
    Call("view_set_wport", Nums({3, 99.6}));
    EXPECT_EQ(room->views[3]->wport, 100);
    EXPECT_EQ(Call("view_get_wport", Nums({3})).val, 100.0);
    // The id is stored without a check against the camera table, which is empty in this test.
    Call("view_set_camera", Nums({2, 5}));
    EXPECT_EQ(Call("view_get_camera", Nums({2})).val, 5.0);
    EXPECT_EQ(Call("view_get_visible", Nums({-4})).val, 0.0);
}

}  // namespace

}  // namespace test_camera_builtins
