// The camera and view built-ins: creating, configuring and reading cameras,
// and the port, visibility, surface and camera of the room's views.
#include <cstdio>

#include "runtime/core/argget.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/graphic_builtins.h"

namespace {

using Args = RValue*;

// A wrong argument count: the built-in's message, non-fatal.
bool CountIs(int argc, int wanted, const char* name) {
    // Handlers return at once on false, so a script that passes the wrong count gets the message
    // and an otherwise unchanged camera.
    if (argc == wanted) return true;
    char text[128];
    // The size limit makes snprintf cut a long text at 127 characters plus the terminator, so a
    // name cannot overrun the buffer.
    std::snprintf(text, sizeof text, "%s() - wrong number of arguments", name);
    Error_ShowMessage(text, false);
    return false;
}

// Turns argument 0 into a camera, or null when the manager has none under that id. It reads the
// argument without looking at the count, so handlers that check a count do so before calling it.
CCamera* CameraArg(Args args) { return CameraManager.GetCamera(TKGetInt32(args, 0)); }

// The answer is set to -1 before anything can fail, so both the argument error and a null camera
// leave -1. Only a camera that was really created replaces it with its id.
void F_CameraCreate(RValue& result, CInstance*, CInstance*, int argc, Args) {
    RValue_SetNumber(&result, -1);
    if (argc != 0) {
        Error_ShowMessage("camera_create() - doesn't take any arguments", false);
        return;
    }
    CCamera* camera = CameraManager.CreateCamera();
    if (camera != nullptr) RValue_SetNumber(&result, camera->id);
}

// Takes four required arguments and up to six optional ones, in the order view x, y, width,
// height, angle, target, speed x, speed y, border x, border y. Extra arguments beyond the tenth
// are ignored.
void F_CameraCreateView(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    if (argc < 4) {
        Error_ShowMessage("camera_create_view() - must have at least 4 arguments", false);
        return;
    }
    CCamera* camera = CameraManager.CreateCamera();
    if (camera == nullptr) return;
    camera->viewX = TKGetFloat(args, 0);
    camera->viewY = TKGetFloat(args, 1);
    camera->viewWidth = TKGetFloat(args, 2);
    camera->viewHeight = TKGetFloat(args, 3);
    // Argument n is read only when argc is greater than n, since nothing is known to lie behind
    // the last one. With six arguments, angle and target come from the script while both speeds
    // stay -1 and both borders 0.
    camera->viewAngle = argc > 4 ? TKGetFloat(args, 4) : 0.0f;
    camera->target = argc > 5 ? TKGetInt32(args, 5) : -1;
    camera->speedX = argc > 6 ? TKGetFloat(args, 6) : -1.0f;
    camera->speedY = argc > 7 ? TKGetFloat(args, 7) : -1.0f;
    camera->borderX = argc > 8 ? TKGetFloat(args, 8) : 0.0f;
    camera->borderY = argc > 9 ? TKGetFloat(args, 9) : 0.0f;
    // BuildView is given the centre of the view, not its corner: x 100 with width 640 gives 420.
    // The position and size fields must already be filled, because the centre is worked out from
    // them.
    camera->BuildView(camera->viewX + camera->viewWidth * 0.5f, camera->viewY + camera->viewHeight * 0.5f);
    RValue_SetNumber(&result, camera->id);
}

// The answer is -1 even when a camera was deleted, so a script cannot tell success from an unknown
// id.
void F_CameraDestroy(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    if (!CountIs(argc, 1, "camera_destroy")) return;
    // The lookup comes first so that DeleteCamera is only asked for an id the manager knows.
    if (CameraArg(args) != nullptr) CameraManager.DeleteCamera(TKGetInt32(args, 0));
}

// An unknown id is skipped without a message, and the answer is -1 whether or not a camera was
// applied.
void F_CameraApply(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    if (!CountIs(argc, 1, "camera_apply")) return;
    if (CCamera* camera = CameraArg(args)) camera->Apply();
}

// The argument count is not checked, as nothing is read from the arguments. With no active camera
// the answer is -1.
void F_CameraGetActive(RValue& result, CInstance*, CInstance*, int, Args) {
    CCamera* camera = CameraManager.GetActiveCamera();
    RValue_SetNumber(&result, camera != nullptr ? camera->id : -1);
}

void F_CameraGetDefault(RValue& result, CInstance*, CInstance*, int, Args) {
    // The stored id is looked up again instead of being returned directly, so a default whose
    // camera is no longer known to the manager reads as -1.
    RValue_SetNumber(&result, CameraManager.GetCamera(DefaultCameraId) != nullptr ? DefaultCameraId : -1);
}

// Leaves the result untouched and does not check the count. An id without a camera is ignored,
// which keeps the previous default in place.
void F_CameraSetDefault(RValue&, CInstance*, CInstance*, int, Args args) {
    const int id = TKGetInt32(args, 0);
    if (CameraManager.GetCamera(id) != nullptr) DefaultCameraId = id;
}

// The 16 floats of the first row of an array argument; the runtime errors of
// the built-in otherwise.
bool MatrixArg(Args args, int index, const char* name, float out[16]) {
    // Fills all of out and returns true, or reports an error and returns false with out untouched,
    // so callers may use the matrix only after true.
    char text[128];
    RValue* v = &args[index];
    // The array pointer is read only after the kind test. A number or string therefore ends in the
    // same error as an array without rows.
    RefArray* a = v->Kind() == KIND_ARRAY ? v->arr : nullptr;
    if (a == nullptr || a->rowCount < 1) {
        std::snprintf(text, sizeof text, "%s() - array invalid (has it been created properly?)", name);
        Error_ReportRuntime(text, false);
        return false;
    }
    // Only the first row is measured and it must hold exactly 16 entries. A two-dimensional array
    // of four rows by four is refused, because its first row has length 4.
    if (a->rows[0].length != 16) {
        std::snprintf(text, sizeof text, "%s() - must be 16 entries in array", name);
        Error_ReportRuntime(text, false);
        return false;
    }
    // Entry i goes to out[i] with no transposing, and each value is narrowed from double to float.
    for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(RValue_ToReal(&a->rows[0].items[i]));
    return true;
}

// One body serves both matrices, with the template flag choosing the name in the messages and the
// camera method. The checks run in the order count, camera, matrix, so a bad array is reported
// only when the camera exists. The answer stays -1 even on success.
template <bool Projection>
void F_CameraSetMat(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    const char* name = Projection ? "camera_set_proj_mat" : "camera_set_view_mat";
    RValue_SetNumber(&result, -1);
    if (!CountIs(argc, 2, name)) return;
    CCamera* camera = CameraArg(args);
    if (camera == nullptr) return;
    float m[16];
    // The local matrix is uninitialised until this call succeeds, so the return on failure keeps
    // stray values out of the camera.
    if (!MatrixArg(args, 1, name, m)) return;
    if (Projection) camera->SetProjMat(m);
    else camera->SetViewMat(m);
}

// Gives the script a new array holding a copy, so later changes to that array do not reach the
// camera. On a wrong count or an unknown camera the script gets the number -1 instead of an array,
// which it has to test for.
template <bool Projection>
void F_CameraGetMat(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    if (!CountIs(argc, 1, Projection ? "camera_get_proj_mat" : "camera_get_view_mat")) return;
    CCamera* camera = CameraArg(args);
    if (camera == nullptr) return;
    const float* m = Projection ? camera->projection.m : camera->view.m;
    // The camera stores floats while CreateArray is handed doubles, so the values are widened into
    // a temporary first.
    double values[16];
    for (int i = 0; i < 16; ++i) values[i] = m[i];
    CreateArray(&result, 16, values);
}

// Produces a whole handler around a body that may use c and args. The body runs only after the
// count and camera checks, and the answer is -1 even on success. The body is a single macro
// argument, so its statements must be parted by semicolons; a comma outside parentheses would
// split it into a further argument.
#define CAMERA_SETTER(fn, name, count, body)                                   \
    void fn(RValue& result, CInstance*, CInstance*, int argc, Args args) {     \
        RValue_SetNumber(&result, -1);                                         \
        if (!CountIs(argc, count, name)) return;                               \
        CCamera* c = CameraArg(args);                                          \
        if (c == nullptr) return;                                              \
        body;                                                                  \
    }

// Script ids are stored as given, without a test that the script exists. Among the setters below,
// those for position, size and angle also raise viewSet, while scripts, speed, border and target
// leave it alone. A new setter that changes the view's placement should follow the first group.
CAMERA_SETTER(F_SetUpdateScript, "camera_set_update_script", 2, c->updateScript = TKGetInt32(args, 1))
CAMERA_SETTER(F_SetBeginScript, "camera_set_begin_script", 2, c->beginScript = TKGetInt32(args, 1))
CAMERA_SETTER(F_SetEndScript, "camera_set_end_script", 2, c->endScript = TKGetInt32(args, 1))
CAMERA_SETTER(F_SetViewPos, "camera_set_view_pos", 3,
              c->viewX = TKGetFloat(args, 1); c->viewY = TKGetFloat(args, 2); c->viewSet = 1)
CAMERA_SETTER(F_SetViewSize, "camera_set_view_size", 3,
              c->viewWidth = TKGetFloat(args, 1); c->viewHeight = TKGetFloat(args, 2); c->viewSet = 1)
CAMERA_SETTER(F_SetViewSpeed, "camera_set_view_speed", 3,
              c->speedX = TKGetFloat(args, 1); c->speedY = TKGetFloat(args, 2))
CAMERA_SETTER(F_SetViewBorder, "camera_set_view_border", 3,
              c->borderX = TKGetFloat(args, 1); c->borderY = TKGetFloat(args, 2))
CAMERA_SETTER(F_SetViewAngle, "camera_set_view_angle", 2, c->viewAngle = TKGetFloat(args, 1); c->viewSet = 1)
CAMERA_SETTER(F_SetViewTarget, "camera_set_view_target", 2, c->target = TKGetInt32(args, 1))
#undef CAMERA_SETTER

#define CAMERA_GETTER(fn, name, expr)                                          \
    void fn(RValue& result, CInstance*, CInstance*, int argc, Args args) {     \
        RValue_SetNumber(&result, -1);                                         \
        if (!CountIs(argc, 1, name)) return;                                   \
        CCamera* c = CameraArg(args);                                          \
        if (c == nullptr) return;                                              \
        RValue_SetNumber(&result, static_cast<double>(expr));                  \
    }

CAMERA_GETTER(F_GetUpdateScript, "camera_get_update_script", c->updateScript)
CAMERA_GETTER(F_GetBeginScript, "camera_get_begin_script", c->beginScript)
CAMERA_GETTER(F_GetEndScript, "camera_get_end_script", c->endScript)
CAMERA_GETTER(F_GetViewX, "camera_get_view_x", c->viewX)
CAMERA_GETTER(F_GetViewY, "camera_get_view_y", c->viewY)
CAMERA_GETTER(F_GetViewWidth, "camera_get_view_width", c->viewWidth)
CAMERA_GETTER(F_GetViewHeight, "camera_get_view_height", c->viewHeight)
CAMERA_GETTER(F_GetViewSpeedX, "camera_get_view_speed_x", c->speedX)
CAMERA_GETTER(F_GetViewSpeedY, "camera_get_view_speed_y", c->speedY)
CAMERA_GETTER(F_GetViewBorderX, "camera_get_view_border_x", c->borderX)
CAMERA_GETTER(F_GetViewBorderY, "camera_get_view_border_y", c->borderY)
CAMERA_GETTER(F_GetViewAngle, "camera_get_view_angle", c->viewAngle)
CAMERA_GETTER(F_GetViewTarget, "camera_get_view_target", c->target)
#undef CAMERA_GETTER

// The view built-ins forward to the built-in array variable of their suffix.
BuiltinVariableEntry* ViewVariable(const char* name) {
    // The name is looked up on each call, so nothing here depends on the order in which variables
    // and functions are registered, as long as both exist before a script runs.
    const int id = Variable_BuiltIn_Find(name);
    // Both ends of the range are tested before indexing, so a failed lookup or an id past the
    // table gives null.
    return id >= 0 && id < BuiltinVariableCount ? &BuiltinVariables[id] : nullptr;
}

// Argument 0 is the view number and is passed to the getter as the array index. No range test is
// made on it here, and the answer stays -1 when the variable or its getter is missing.
template <const char* Name>
void F_ViewGet(RValue& result, CInstance* self, CInstance*, int, Args args) {
    RValue_SetNumber(&result, -1);
    BuiltinVariableEntry* v = ViewVariable(Name);
    if (v != nullptr && v->getter != nullptr) v->getter(self, TKGetInt32(args, 0), &result);
}

// Writes nothing to the result, and quietly does nothing when the variable is missing or has no
// setter.
template <const char* Name>
void F_ViewSet(RValue&, CInstance* self, CInstance*, int, Args args) {
    BuiltinVariableEntry* v = ViewVariable(Name);
    if (v == nullptr || v->setter == nullptr) return;
    RValue value;
    // The setter takes an RValue, so argument 1 is read as a real and wrapped again. It therefore
    // receives a number whatever kind the script passed.
    RValue_SetNumber(&value, TKGetReal(args, 1));
    v->setter(self, TKGetInt32(args, 0), &value);
}

// Named arrays are needed because C++ does not accept a string literal as a pointer template
// argument. Each text must match a built-in variable's name exactly; with a misspelt one the
// getter answers -1 and the setter does nothing.
constexpr char kVisible[] = "view_visible";
constexpr char kXport[] = "view_xport";
constexpr char kYport[] = "view_yport";
constexpr char kWport[] = "view_wport";
constexpr char kHport[] = "view_hport";
constexpr char kSurface[] = "view_surface_id";
constexpr char kCamera[] = "view_camera";

}  // namespace

// Binds each script name to its handler. The number is the argument count and should agree with
// the one the handler checks. For camera_create_view it is the minimum of 4, although the handler
// reads up to 10.
void InitCameraFunctions() {
    Function_Add("camera_create", F_CameraCreate, 0);
    Function_Add("camera_create_view", F_CameraCreateView, 4);
    Function_Add("camera_destroy", F_CameraDestroy, 1);
    Function_Add("camera_apply", F_CameraApply, 1);
    Function_Add("camera_get_active", F_CameraGetActive, 0);
    Function_Add("camera_get_default", F_CameraGetDefault, 0);
    Function_Add("camera_set_default", F_CameraSetDefault, 1);
    // In the matrix handlers false selects the view matrix and true the projection matrix, so
    // swapping the flags would swap the two without any compile error.
    Function_Add("camera_set_view_mat", F_CameraSetMat<false>, 2);
    Function_Add("camera_set_proj_mat", F_CameraSetMat<true>, 2);
    Function_Add("camera_set_update_script", F_SetUpdateScript, 2);
    Function_Add("camera_set_begin_script", F_SetBeginScript, 2);
    Function_Add("camera_set_end_script", F_SetEndScript, 2);
    Function_Add("camera_set_view_pos", F_SetViewPos, 3);
    Function_Add("camera_set_view_size", F_SetViewSize, 3);
    Function_Add("camera_set_view_speed", F_SetViewSpeed, 3);
    Function_Add("camera_set_view_border", F_SetViewBorder, 3);
    Function_Add("camera_set_view_angle", F_SetViewAngle, 2);
    Function_Add("camera_set_view_target", F_SetViewTarget, 2);
    Function_Add("camera_get_view_mat", F_CameraGetMat<false>, 1);
    Function_Add("camera_get_proj_mat", F_CameraGetMat<true>, 1);
    Function_Add("camera_get_update_script", F_GetUpdateScript, 1);
    Function_Add("camera_get_begin_script", F_GetBeginScript, 1);
    Function_Add("camera_get_end_script", F_GetEndScript, 1);
    Function_Add("camera_get_view_x", F_GetViewX, 1);
    Function_Add("camera_get_view_y", F_GetViewY, 1);
    Function_Add("camera_get_view_width", F_GetViewWidth, 1);
    Function_Add("camera_get_view_height", F_GetViewHeight, 1);
    Function_Add("camera_get_view_speed_x", F_GetViewSpeedX, 1);
    Function_Add("camera_get_view_speed_y", F_GetViewSpeedY, 1);
    Function_Add("camera_get_view_border_x", F_GetViewBorderX, 1);
    Function_Add("camera_get_view_border_y", F_GetViewBorderY, 1);
    Function_Add("camera_get_view_angle", F_GetViewAngle, 1);
    Function_Add("camera_get_view_target", F_GetViewTarget, 1);
    // The view handlers do not check the count themselves: the getters read argument 0 and the
    // setters arguments 0 and 1, matching the counts given here.
    Function_Add("view_get_visible", F_ViewGet<kVisible>, 1);
    Function_Add("view_get_xport", F_ViewGet<kXport>, 1);
    Function_Add("view_get_yport", F_ViewGet<kYport>, 1);
    Function_Add("view_get_wport", F_ViewGet<kWport>, 1);
    Function_Add("view_get_hport", F_ViewGet<kHport>, 1);
    Function_Add("view_get_surface_id", F_ViewGet<kSurface>, 1);
    Function_Add("view_get_camera", F_ViewGet<kCamera>, 1);
    Function_Add("view_set_visible", F_ViewSet<kVisible>, 2);
    Function_Add("view_set_xport", F_ViewSet<kXport>, 2);
    Function_Add("view_set_yport", F_ViewSet<kYport>, 2);
    Function_Add("view_set_wport", F_ViewSet<kWport>, 2);
    Function_Add("view_set_hport", F_ViewSet<kHport>, 2);
    Function_Add("view_set_surface_id", F_ViewSet<kSurface>, 2);
    Function_Add("view_set_camera", F_ViewSet<kCamera>, 2);
}
