/*
 * Keeps an id-sorted table of cameras and turns a view rectangle, or an instance being followed,
 * into the matrices and cull rectangle used for drawing. Builders make a view and a projection and
 * store them through the two matrix setters, which refresh the inverses, the products and the 2D
 * flag. Update moves or rebuilds a camera, and Apply, called afterwards, hands the stored matrices
 * to the device. The manager owns the cameras, and other code refers to them by id through the
 * free functions at the end. Saving writes each camera's matrices and settings in a fixed order
 * that loading must repeat.
 */
#include "runtime/graphics/camera.h"

#include <cmath>
#include <cstring>

#include "runtime/core/code.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/render/colour.h"
#include "runtime/render/matrix.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/surface.h"
#include "runtime/render/view.h"
#include "runtime/core/script_table.h"
#include "runtime/data/room_save_items.h"
#include "runtime/graphics/room.h"

CCameraManager CameraManager;
// Held as an id, not a pointer, so that after the camera is deleted a lookup yields null instead
// of a dangling address.
int32_t DefaultCameraId = -1;

namespace {

constexpr const char* kAllocFile = "Graphics_Support.cpp";
constexpr double kExactPi = 3.14159265358979323846;

// The up vector of a view turned by angle degrees.
void UpVector(float angle, float up[3]) {
    // The angle is negated before use: 0 gives up (0, 1, 0), and 90 gives (-1, 0, 0). Apply relies
    // on this sense when it recovers the angle from the matrices.
    const double a = -static_cast<double>(angle) * kExactPi / 180.0;
    up[0] = static_cast<float>(std::sin(a));
    up[1] = static_cast<float>(std::cos(a));
    up[2] = 0.0f;
}

// Eye and target share x and y, so the view looks straight along the z axis at the plane z = 0,
// and only the up vector turns the picture.
void LookAt(Matrix4x4* out, float cx, float cy, float eyeZ, float angle) {
    const float eye[3] = {cx, cy, eyeZ};
    const float target[3] = {cx, cy, 0.0f};
    float up[3];
    UpVector(angle, up);
    Matrix_BuildLookAt(out, eye, target, up);
}

// Values go out in storage order, with no count, so ReadMatrix must walk the matrix in the same
// way.
void WriteMatrix(SaveWriter& w, const Matrix4x4& m) {
    for (float f : m.m) w.F32(f);
}

void ReadMatrix(SaveReader& r, Matrix4x4* m) {
    for (float& f : m->m) f = r.F32();
}

}  // namespace

// ---- CCamera ----

CCamera::CCamera() {
    // With an identity projection element 11 is 0, so BuildView treats a new camera as
    // orthographic, in agreement with the initial is2D of 1.
    Matrix_SetIdentity(&projection);
    Matrix_SetIdentity(&view);
    Matrix_SetIdentity(&viewProjection);
    Matrix_SetIdentity(&invProjection);
    Matrix_SetIdentity(&invView);
    Matrix_SetIdentity(&invViewProjection);
}

// Paired with the operator delete below: cameras come from the memory manager and must go back
// through MEM_FREE.
void* CCamera::operator new(size_t size) {
    return MemoryManager::Alloc(static_cast<uint32_t>(size), kAllocFile, __LINE__, true);
}

void CCamera::operator delete(void* p) { MEM_FREE(p); }

namespace {

// Must run after either matrix changes. The order is view times projection, because points are row
// vectors. The inverse is worked out in place, hence the copy first.
void Derive(CCamera* c) {
    Matrix_Multiply(&c->viewProjection, &c->view, &c->projection);
    c->invViewProjection = c->viewProjection;
    Matrix_Inverse(c->invViewProjection.m);
    // A nonzero p[11] makes w depend on depth, which means perspective. v[2] and v[6] are the
    // shares of x and y in the view depth, so both are 0 when the camera faces the plane squarely.
    const float* p = c->projection.m;
    const float* v = c->view.m;
    // Orthographic, and no tilt of the z axis (rotation about z is allowed).
    c->is2D = p[11] == 0.0f && p[4] == 0.0f && p[8] == 0.0f && p[1] == 0.0f && p[9] == 0.0f && p[2] == 0.0f &&
                      p[6] == 0.0f && v[2] == 0.0f && v[6] == 0.0f
                  ? 1
                  : 0;
}

}  // namespace

void CCamera::SetViewMat(const float m[16]) {
    std::memcpy(view.m, m, sizeof(view.m));
    invView = view;
    Matrix_Inverse(invView.m);
    Derive(this);
}

void CCamera::SetProjMat(const float m[16]) {
    std::memcpy(projection.m, m, sizeof(projection.m));
    invProjection = projection;
    Matrix_Inverse(invProjection.m);
    Derive(this);
}

// cx and cy are the centre, not the corner. The eye at z = -16000 with planes at 1 and 32000
// covers z from -15999 to 16000, which puts the plane z = 0 about midway. The first setter still
// combines the new view with the old projection; the products are right only after the second.
void CCamera::Build2DView(float cx, float cy) {
    Matrix4x4 v, p;
    LookAt(&v, cx, cy, -16000.0f, viewAngle);
    Matrix_BuildOrtho(&p, viewWidth, viewHeight, 1.0f, 32000.0f);
    SetViewMat(v.m);
    SetProjMat(p.m);
}

// The eye stands viewWidth away from the plane z = 0, while the projection receives just the
// proportions. A 640 x 480 view puts the eye at z = -640 and passes -0.75 as the height. viewWidth
// must not be 0, since the ratio divides by it.
void CCamera::BuildPerspectiveView(float cx, float cy) {
    Matrix4x4 v, p;
    LookAt(&v, cx, cy, -viewWidth, viewAngle);
    Matrix_BuildPerspective(&p, 1.0f, -viewHeight / viewWidth, 1.0f, 32000.0f);
    SetViewMat(v.m);
    SetProjMat(p.m);
}

void CCamera::BuildView(float cx, float cy) {
    // The choice rests on the projection already stored, so a camera stays orthographic or
    // perspective across rebuilds.
    if (projection.m[11] == 0.0f) Build2DView(cx, cy);
    else BuildPerspectiveView(cx, cy);
}

void CCamera::Apply() {
    float x, y, width, height, angle;
    if (projection.m[11] == 0.0f) {
        // Clip points (x, y, 0, 1) through the inverse view-projection.
        const float* V = invViewProjection.m;
        // The z term is left out because the points have z = 0, and there is no division by w
        // because w stays 1 under an orthographic projection.
        auto point = [V](float px, float py, double out[3]) {
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<double>(px) * V[k] + static_cast<double>(py) * V[4 + k] + V[12 + k];
        };
        // These are the midpoints of the four screen edges carried back into the room. Their
        // distances give the size even when the view is turned; measuring x and y extents alone
        // would not.
        double r[3], l[3], t[3], b[3];
        point(1.0f, 0.0f, r);
        point(-1.0f, 0.0f, l);
        point(0.0f, 1.0f, t);
        point(0.0f, -1.0f, b);
        const double w = std::sqrt((r[0] - l[0]) * (r[0] - l[0]) + (r[1] - l[1]) * (r[1] - l[1]) +
                                   (r[2] - l[2]) * (r[2] - l[2]));
        const double h = std::sqrt((t[0] - b[0]) * (t[0] - b[0]) + (t[1] - b[1]) * (t[1] - b[1]) +
                                   (t[2] - b[2]) * (t[2] - b[2]));
        width = static_cast<float>(w);
        height = static_cast<float>(h);
        // Row 3 of the inverse view is the eye position, which is the centre given to the builder.
        // The corner is that of the unturned rectangle, with the angle passed separately.
        x = invView.m[12] - width * 0.5f;
        y = invView.m[13] - height * 0.5f;
        double degrees = 0.0;
        // A zero height has no direction to divide by, so the angle stays 0. Rounding can push ny
        // just past 1, where acos would return NaN, hence the clamp.
        if (h > 0.0) {
            const double nx = (t[0] - b[0]) / h;
            double ny = (t[1] - b[1]) / h;
            if (ny > 1.0) ny = 1.0;
            if (ny < -1.0) ny = -1.0;
            double a = std::acos(ny);
            // acos covers only 0 to 180 degrees, so the sign of nx picks the other half. For a
            // builder angle of 90, up is (-1, 0): acos gives 90, this step makes it 270, and 360 -
            // 270 below returns 90.
            if (nx < 0.0) a = 2.0 * kExactPi - a;
            degrees = a * 180.0 / kExactPi;
        }
        // The derived angle turns the other way from the one the view builders
        // take; keep the builders' sense so a restored view matches.
        double builders = std::fmod(360.0 - degrees, 360.0);
        if (builders < 0.0) builders += 360.0;
        angle = static_cast<float>(builders);
    } else {
        // A perspective view has no single room rectangle, so the whole room serves as view and
        // cull area, or 1 x 1 without a room.
        x = 0.0f;
        y = 0.0f;
        width = CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->width) : 1.0f;
        height = CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->height) : 1.0f;
        angle = 0.0f;
    }
    ViewRect = ViewRectRec{x, y, width, height, angle};
    GR_SetViewCullRect(x, y, width, height, angle);
    GR_D3D_SetMatrix(MATRIX_VIEW, &view);
    // Negating the second row flips y for the device. It is done on a copy, so the stored
    // projection still matches its inverse and the products.
    Matrix4x4 mirrored = projection;
    for (int c = 0; c < 4; ++c) mirrored.m[4 + c] = -mirrored.m[4 + c];
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &mirrored);
}

void CCamera::Update() {
    // An update script replaces the built-in movement altogether: neither following nor rebuilding
    // happens in the same call.
    if (updateScript != -1) {
        RunScript(updateScript);
        return;
    }
    if (target < 0) {
        if (viewSet) BuildView(viewX + viewWidth * 0.5f, viewY + viewHeight * 0.5f);
        return;
    }
    CInstance* instance = View_FindTarget(target);
    // With nobody to follow, the position and matrices stay as they were last built.
    if (instance == nullptr) return;
    float x = viewX, y = viewY;
    View_FollowInstance(instance, &x, &y, viewWidth, viewHeight, borderX, borderY, speedX, speedY);
    viewX = x;
    viewY = y;
    // viewX and viewY are the top-left corner, while the builders want the centre, hence the half
    // sizes.
    BuildView(viewX + viewWidth * 0.5f, viewY + viewHeight * 0.5f);
}

void CCamera::RunScript(int script) {
    if (script == -1) return;
    // Outside ScriptObjectMode the script runs on the manager's own instance, so
    // CreateScriptInstance must have been called first; with no instance the script is skipped.
    CInstance* self = ScriptObjectMode ? Script_GlobalSelf() : CameraManager.scriptInstance;
    if (self == nullptr) return;
    // While the script runs, CurrentEventObject carries this camera's id. The former value is put
    // back so that an event or camera script already under way keeps its own.
    const int savedObject = CurrentEventObject;
    CurrentEventObject = id;
    RValue result;
    // Set before the call so that RValue_Free has a valid value to release even if the script
    // returns nothing.
    RValue_SetUndefined(&result);
    Script_Run(script, self, self, 0, &result, nullptr);
    RValue_Free(&result);
    CurrentEventObject = savedObject;
}

void CCamera::GetViewProjMat(float out[16]) const { std::memcpy(out, viewProjection.m, sizeof(viewProjection.m)); }

void CCamera::GetInvViewProjMat(float out[16]) const {
    std::memcpy(out, invViewProjection.m, sizeof(invViewProjection.m));
}

// The order is the save layout: id, six matrices, nine floats, four integers and two flags, 112
// values in all. Any change here needs the same change in ReadFromBuffer.
void CCamera::WriteToBuffer(IBuffer* buffer) const {
    SaveWriter w(buffer);
    w.S32(id);
    WriteMatrix(w, projection);
    WriteMatrix(w, view);
    WriteMatrix(w, viewProjection);
    WriteMatrix(w, invProjection);
    WriteMatrix(w, invView);
    WriteMatrix(w, invViewProjection);
    for (float f : {viewX, viewY, viewWidth, viewHeight, speedX, speedY, borderX, borderY, viewAngle}) w.F32(f);
    for (int32_t v : {target, beginScript, endScript, updateScript}) w.S32(v);
    w.S32(is2D != 0 ? 1 : 0);
    w.S32(viewSet != 0 ? 1 : 0);
}

// Inverses and products are taken from the save, not derived again. Success is tested once at the
// end, so after a failure the fields may be partly overwritten and the camera should be discarded,
// as the manager does.
bool CCamera::ReadFromBuffer(IBuffer* buffer) {
    SaveReader r(buffer);
    id = r.S32();
    ReadMatrix(r, &projection);
    ReadMatrix(r, &view);
    ReadMatrix(r, &viewProjection);
    ReadMatrix(r, &invProjection);
    ReadMatrix(r, &invView);
    ReadMatrix(r, &invViewProjection);
    for (float* f : {&viewX, &viewY, &viewWidth, &viewHeight, &speedX, &speedY, &borderX, &borderY, &viewAngle})
        *f = r.F32();
    for (int32_t* v : {&target, &beginScript, &endScript, &updateScript}) *v = r.S32();
    is2D = r.S32() != 0 ? 1 : 0;
    viewSet = r.S32() != 0 ? 1 : 0;
    return r.ok;
}

// ---- CCameraManager ----

CCameraManager::~CCameraManager() {
    FreeAll();
    if (cameras != nullptr) MEM_FREE(cameras);
    cameras = nullptr;
}

// The table itself, its capacity, nextId and lastFound are kept. active is cleared because it
// points at one of the freed cameras.
void CCameraManager::FreeAll() {
    for (int i = 0; i < count; ++i) delete cameras[i];
    count = 0;
    active = nullptr;
}

// The table takes ownership of the camera. Capacity doubles when full: starting from 1, the second
// camera raises it to 2 and the third to 4. The camera goes at the end, so its id must be above
// those present for the search in FindIndex to work.
void CCameraManager::Append(CCamera* camera) {
    if (cameras == nullptr || count >= capacity) {
        if (capacity < 1) capacity = 1;
        while (count >= capacity) capacity *= 2;
        cameras = static_cast<CCamera**>(MemoryManager::Realloc(
            cameras, static_cast<uint32_t>(sizeof(CCamera*) * static_cast<size_t>(capacity)), kAllocFile, __LINE__));
    }
    cameras[count++] = camera;
}

CCamera* CCameraManager::CreateCamera() {
    CCamera* camera = new CCamera();
    if (camera == nullptr) return nullptr;
    // Ids only count up and a deleted camera's id is not handed out again before Clear, which
    // keeps appended cameras in ascending order.
    camera->id = nextId++;
    Append(camera);
    return camera;
}

int CCameraManager::FindIndex(int id) {
    // The last hit is tried first. It is checked against both the count and the id, so a stale
    // index costs a search but cannot return the wrong camera.
    if (lastFound >= 0 && lastFound < count && cameras[lastFound]->id == id) return lastFound;
    // The table is sorted by id.
    int lo = 0, hi = count - 1;
    // Looking for 5 among ids 0, 2, 5, 9: mid is 1, whose id 2 is too low, so lo becomes 2; mid is
    // then 2 and matches. A miss leaves lastFound alone.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int found = cameras[mid]->id;
        if (found == id) {
            lastFound = mid;
            return mid;
        }
        if (found < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

CCamera* CCameraManager::GetCamera(int id) {
    const int index = FindIndex(id);
    return index >= 0 ? cameras[index] : nullptr;
}

void CCameraManager::DeleteCamera(int id) {
    const int index = FindIndex(id);
    if (index < 0) return;
    CCamera* camera = cameras[index];
    // Done before the delete, so that active does not point at freed memory.
    if (camera == active) active = nullptr;
    delete camera;
    // Closing the gap by shifting keeps the ids sorted; moving the last camera into the hole would
    // break the binary search.
    for (int i = index; i + 1 < count; ++i) cameras[i] = cameras[i + 1];
    --count;
    lastFound = 0;
}

// -1 means no active camera, whereas an unknown id leaves the present one in place.
void CCameraManager::SetActiveCamera(int id) {
    if (id == -1) {
        active = nullptr;
        return;
    }
    CCamera* camera = GetCamera(id);
    if (camera != nullptr) active = camera;
}

CCamera* CCameraManager::CreateCameraFromView(const uint8_t* v) {
    // Copying the bytes out lets the record lie at any alignment. The last field read, at offset
    // 52, ends at byte 56, so the record must be at least that long.
    auto i32 = [v](int offset) {
        int32_t value;
        std::memcpy(&value, v + offset, 4);
        return value;
    };
    CCamera* camera = CreateCamera();
    if (camera == nullptr) return nullptr;
    camera->viewX = static_cast<float>(i32(4));
    camera->viewY = static_cast<float>(i32(8));
    camera->viewWidth = static_cast<float>(i32(12));
    camera->viewHeight = static_cast<float>(i32(16));
    camera->borderX = static_cast<float>(i32(36));
    camera->borderY = static_cast<float>(i32(40));
    camera->speedX = static_cast<float>(i32(44));
    camera->speedY = static_cast<float>(i32(48));
    camera->target = i32(52);
    camera->viewAngle = 0.0f;
    camera->Build2DView(camera->viewX + camera->viewWidth * 0.5f, camera->viewY + camera->viewHeight * 0.5f);
    return camera;
}

CCamera* CCameraManager::CloneCamera(int id) {
    CCamera* source = GetCamera(id);
    if (source == nullptr) return nullptr;
    CCamera* copy = CreateCamera();
    if (copy == nullptr) return nullptr;
    copy->viewX = source->viewX;
    copy->viewY = source->viewY;
    copy->viewWidth = source->viewWidth;
    copy->viewHeight = source->viewHeight;
    copy->speedX = source->speedX;
    copy->speedY = source->speedY;
    copy->borderX = source->borderX;
    copy->borderY = source->borderY;
    copy->viewAngle = source->viewAngle;
    copy->target = source->target;
    copy->beginScript = source->beginScript;
    copy->endScript = source->endScript;
    copy->updateScript = source->updateScript;
    // The setters derive the inverses, products and 2D flag for the copy. The source pointer is
    // still good here although CreateCamera may have moved the table, because the table holds only
    // pointers.
    copy->SetViewMat(source->view.m);
    copy->SetProjMat(source->projection.m);
    return copy;
}

void CCameraManager::Clear() {
    FreeAll();
    // Numbering starts again, so ids held from before this call may later name different cameras.
    nextId = 0;
    scriptInstance = nullptr;
    lastFound = 0;
}

void CCameraManager::CreateScriptInstance() {
    // Repeated calls keep the existing instance, so there is never more than one to delete.
    if (scriptInstance != nullptr) return;
    scriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
}

void CCameraManager::DeleteScriptInstance() {
    delete scriptInstance;
    // Nulling the pointer makes a second call harmless and lets CreateScriptInstance make a new
    // one.
    scriptInstance = nullptr;
}

void CCameraManager::WriteToBuffer(IBuffer* buffer) {
    SaveWriter w(buffer);
    w.S32(count);
    // Each camera follows a presence flag: 1 and its values, or a lone 0 for an empty slot. Two
    // cameras take 1 + 2 * 113 = 227 values. The active camera is not recorded.
    for (int i = 0; i < count; ++i) {
        if (cameras[i] == nullptr) {
            w.S32(0);
            continue;
        }
        w.S32(1);
        cameras[i]->WriteToBuffer(buffer);
    }
}

// The current cameras go first, even if reading then fails, and active ends up null. Cameras read
// before a failure stay in the table. They are appended in saved order, on which the search by id
// depends.
bool CCameraManager::ReadFromBuffer(IBuffer* buffer) {
    FreeAll();
    lastFound = 0;
    SaveReader r(buffer);
    const int32_t n = r.S32();
    if (!r.ok || n < 0) return false;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t present = r.S32();
        if (!r.ok) return false;
        // An empty slot is not recreated, so the final count can be lower than n.
        if (present == 0) continue;
        CCamera* camera = new CCamera();
        if (camera == nullptr) return false;
        if (!camera->ReadFromBuffer(buffer)) {
            delete camera;
            return false;
        }
        if (camera->id == -1) camera->id = nextId++;
        Append(camera);
    }
    return true;
}

// ---- Free functions ----

void Camera_CreateDefault() {
    // The camera starts with identity matrices and a zero view size; Camera_SetupView gives it a
    // real view.
    CCamera* camera = CameraManager.CreateCamera();
    DefaultCameraId = camera != nullptr ? camera->id : -1;
}

// Without a default camera nothing changes, and the active camera stays as it was.
void Camera_SetupView(float x, float y, float width, float height, float angle) {
    CCamera* camera = CameraManager.GetCamera(DefaultCameraId);
    if (camera == nullptr) return;
    const float cx = x + width * 0.5f, cy = y + height * 0.5f;
    if (camera->is2D) {
        camera->viewX = x;
        camera->viewY = y;
        camera->viewWidth = width;
        camera->viewHeight = height;
        camera->viewAngle = angle;
        camera->Build2DView(cx, cy);
    } else {
        // Same construction as BuildPerspectiveView, but from the arguments: the camera's own view
        // fields are left untouched in this branch.
        Matrix4x4 v, p;
        LookAt(&v, cx, cy, -width, angle);
        Matrix_BuildPerspective(&p, 1.0f, -height / width, 1.0f, 32000.0f);
        camera->SetViewMat(v.m);
        camera->SetProjMat(p.m);
    }
    CameraManager.SetActiveCamera(camera->id);
    camera->Apply();
}

// When the id is unknown the caller's matrix is not written.
bool Camera_GetInvViewProjMat(int cameraId, float matrix[16]) {
    CCamera* camera = CameraManager.GetCamera(cameraId);
    if (camera == nullptr) return false;
    camera->GetInvViewProjMat(matrix);
    return true;
}

CInstance* View_FindTarget(int target) {
    // Values from INSTANCE_ID_BASE up name one instance; lower ones are object indices, for which
    // the first usable instance in the object's list is taken. Marked and deactivated instances
    // are passed over in both cases.
    if (target >= INSTANCE_ID_BASE) {
        CInstance* instance = Instance_Find(target);
        return instance != nullptr && !instance->marked && !instance->deactivated ? instance : nullptr;
    }
    CObjectZD* object = Object_Find(target);
    if (object == nullptr) return nullptr;
    for (auto* node = object->instances.first; node != nullptr; node = node->next) {
        CInstance* instance = node->item;
        if (instance != nullptr && !instance->marked && !instance->deactivated) return instance;
    }
    return nullptr;
}

void View_FollowInstance(CInstance* instance, float* xp, float* yp, float w, float h, float borderX, float borderY,
                         float speedX, float speedY) {
    if (instance->boxDirty) instance->ComputeBoundingBox(true);
    const float ix = std::floor(instance->x);
    const float iy = std::floor(instance->y);
    const float oldX = *xp, oldY = *yp;
    // Along one axis, keeps the instance at least border away from both view edges. With v = 0,
    // size 320 and border 32, an instance at 300 needs 332, so the view moves to 12. When two
    // borders fill the view no position satisfies both, and the instance is centred.
    auto axis = [](float v, float i, float size, float border) {
        if (2.0f * border >= size) return i - size * 0.5f;
        if (v > i - border) return i - border;
        if (i + border > v + size) return i + border - size;
        return v;
    };
    float x = axis(*xp, ix, w, borderX);
    float y = axis(*yp, iy, h, borderY);
    const float roomW = CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->width) : 0.0f;
    const float roomH = CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->height) : 0.0f;
    // The far edge is tested after the near one and so wins: a 320-wide view in a 200-wide room
    // ends at x = -120.
    if (x < 0.0f) x = 0.0f;
    if (x + w > roomW) x = roomW - w;
    if (y < 0.0f) y = 0.0f;
    if (y + h > roomH) y = roomH - h;
    // Applied last and measured from the position before the call, so even a move forced by the
    // room's edge is slowed. From 100 towards 130 at speed 8 gives 108; speed 0 holds the view
    // still, and a negative speed lifts the limit.
    auto limit = [](float v, float old, float s) {
        if (s < 0.0f) return v;
        if (old > v && old - v > s) return old - s;
        if (v > old && v - old > s) return old + s;
        return v;
    };
    *xp = limit(x, oldX, speedX);
    *yp = limit(y, oldY, speedY);
}

// ---- The entry points the rooms, the archive, the save and the renderer call ----

void CameraManager_Clear() { CameraManager.Clear(); }

// Callers get ids instead of pointers, with -1 standing for a camera that could not be made.
int CCameraManager_CreateCameraFromView(const uint8_t* viewRecord) {
    CCamera* camera = CameraManager.CreateCameraFromView(viewRecord);
    return camera != nullptr ? camera->id : -1;
}

int CCameraManager_CloneCamera(int cameraId) {
    CCamera* camera = CameraManager.CloneCamera(cameraId);
    return camera != nullptr ? camera->id : -1;
}

void CCameraManager_DeleteCamera(int cameraId) { CameraManager.DeleteCamera(cameraId); }
void CCameraManager_CreateScriptInstance() { CameraManager.CreateScriptInstance(); }
void CCameraManager_DeleteScriptInstance() { CameraManager.DeleteScriptInstance(); }
void CCameraManager_WriteToBuffer(IBuffer* buffer) { CameraManager.WriteToBuffer(buffer); }
bool CCameraManager_ReadFromBuffer(IBuffer* buffer) { return CameraManager.ReadFromBuffer(buffer); }
CCamera* CCameraManager_GetActiveCamera() { return CameraManager.GetActiveCamera(); }
// A null camera counts as not 2D, so the result of CCameraManager_GetActiveCamera can be passed
// straight in.
bool CCamera_IsOrtho2D(const CCamera* camera) { return camera != nullptr && camera->IsOrtho2D(); }
