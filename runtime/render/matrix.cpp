/*
 * Builds transform matrices and keeps the engine's current view, projection and world matrices in
 * step with the device and the shader. Every change to those three goes through GR_D3D_SetMatrix,
 * which flushes pending drawing, stores the matrix, rebuilds the two products and passes the
 * result on. The world setters replace the world matrix, while the adders multiply a new piece
 * onto it. The world stack saves copies of that matrix and restores them by the same route. The
 * view, projection and world matrices start as zeros, not identity, so they need setting before
 * the products mean anything.
 */
#include "runtime/render/matrix.h"

#include <cmath>
#include <cstring>

#include "platform/gfx/gfx_device.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/shader.h"
#include "runtime/render/shader_state.h"
#include "runtime/render/view.h"

Matrix4x4 EngineMatrices[MATRIX_KIND_COUNT] = {};
uint8_t PixelOffsetEnabled = 1;
Matrix4x4 WorldStack[WORLD_STACK_SIZE] = {};
// Index of the newest saved entry, not a count: 0 means one entry is stored.
int WorldStackTop = -1;

float Matrix_DegToRad(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * DEGREES_TO_RADIANS);
}

void Matrix_SetIdentity(Matrix4x4* out) {
    std::memset(out, 0, sizeof(*out));
    out->m[0] = out->m[5] = out->m[10] = out->m[15] = 1.0f;
}

// Entry (i, j) is row i of a times column j of b. The sum is kept in double and rounded to float
// once per entry.
void Matrix_Multiply(Matrix4x4* out, const Matrix4x4* a, const Matrix4x4* b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(a->m[4 * i + k]) * static_cast<double>(b->m[4 * k + j]);
            out->m[4 * i + j] = static_cast<float>(sum);
        }
}

namespace {

void SinCos(float degrees, float* s, float* c) {
    const float r = Matrix_DegToRad(degrees);
    *s = std::sin(r);
    *c = std::cos(r);
}

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Seen with row vectors, 90 degrees takes +Y to -Z. The Y builder takes +X to +Z and the Z builder
// takes +X to -Y.
void Matrix_BuildRotationX(Matrix4x4* out, float degrees) {
    float s, c;
    SinCos(degrees, &s, &c);
    std::memset(out, 0, sizeof(*out));
    out->m[0] = 1.0f;
    out->m[15] = 1.0f;
    out->m[5] = c;
    out->m[6] = -s;
    out->m[9] = s;
    out->m[10] = c;
}

void Matrix_BuildRotationY(Matrix4x4* out, float degrees) {
    float s, c;
    SinCos(degrees, &s, &c);
    std::memset(out, 0, sizeof(*out));
    out->m[5] = 1.0f;
    out->m[15] = 1.0f;
    out->m[0] = c;
    out->m[2] = s;
    out->m[8] = -s;
    out->m[10] = c;
}

void Matrix_BuildRotationZ(Matrix4x4* out, float degrees) {
    float s, c;
    SinCos(degrees, &s, &c);
    std::memset(out, 0, sizeof(*out));
    out->m[10] = 1.0f;
    out->m[15] = 1.0f;
    out->m[0] = c;
    out->m[1] = -s;
    out->m[4] = s;
    out->m[5] = c;
}

// Turns the opposite way to the three single-axis builders: about (0, 0, 1), 90 degrees takes +X
// to +Y. Callers that want the same sense must negate the angle, as AxisRotation does. The nine
// products assume a unit axis, hence the normalising first.
void Matrix_BuildRotationAxis(Matrix4x4* out, float axis[3], float degrees) {
    Vec3_Normalise(axis);
    float s, c;
    SinCos(degrees, &s, &c);
    const float x = axis[0], y = axis[1], z = axis[2];
    const float t = 1.0f - c;
    std::memset(out, 0, sizeof(*out));
    out->m[0] = x * x * t + c;
    out->m[1] = x * y * t + z * s;
    out->m[2] = x * z * t - y * s;
    out->m[4] = x * y * t - z * s;
    out->m[5] = y * y * t + c;
    out->m[6] = y * z * t + x * s;
    out->m[8] = x * z * t + y * s;
    out->m[9] = y * z * t - x * s;
    out->m[10] = z * z * t + c;
    out->m[15] = 1.0f;
}

// The input must not have zero length, since the length is a divisor. Input and output may be the
// same array, because the scale is worked out before anything is written.
void Vector3_Normalise(const float in[3], float out[3]) {
    const float inv = 1.0f / std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    out[0] = in[0] * inv;
    out[1] = in[1] * inv;
    out[2] = in[2] * inv;
}

// Left-handed view: z runs from the eye to the target, x is up cross z, and y is z cross x. The
// target must differ from the eye and up must not be parallel to the view direction, or an axis
// would have no length. From eye (0, 0, -10) towards the origin with up (0, 1, 0), the axes are
// the world's own and entry 14 is 10, so the origin lands at depth 10.
void Matrix_BuildLookAt(Matrix4x4* out, const float eye[3], const float target[3], const float up[3]) {
    const float dir[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    float zaxis[3], upn[3], xaxis[3], yaxis[3], tmp[3];
    Vector3_Normalise(dir, zaxis);
    Vector3_Normalise(up, upn);
    Cross(upn, zaxis, tmp);
    Vector3_Normalise(tmp, xaxis);
    Cross(zaxis, xaxis, tmp);
    Vector3_Normalise(tmp, yaxis);
    std::memset(out, 0, sizeof(*out));
    // The axes fill the columns, which makes the rotation part the inverse of the camera's own
    // orientation; the last row then moves the eye to the origin.
    out->m[0] = xaxis[0];
    out->m[4] = xaxis[1];
    out->m[8] = xaxis[2];
    out->m[1] = yaxis[0];
    out->m[5] = yaxis[1];
    out->m[9] = yaxis[2];
    out->m[2] = zaxis[0];
    out->m[6] = zaxis[1];
    out->m[10] = zaxis[2];
    out->m[12] = -Dot(xaxis, eye);
    out->m[13] = -Dot(yaxis, eye);
    out->m[14] = -Dot(zaxis, eye);
    out->m[15] = 1.0f;
}

void Matrix_BuildPerspectiveFov(Matrix4x4* out, float fov, float aspect, float znear, float zfar) {
    if (fov == 0.0f || aspect == 0.0f || zfar == znear) {
        Matrix_SetIdentity(out);
        return;
    }
    // A field of view of pi / 2 gives h = 1; with an aspect of 2 the x scale is then 0.5.
    const float h = static_cast<float>(1.0 / static_cast<double>(std::tan(fov * 0.5f)));
    std::memset(out, 0, sizeof(*out));
    out->m[0] = h / aspect;
    out->m[5] = h;
    // Depth maps near to 0 and far to 1 after the division by w. With near 1 and far 101 the
    // entries are 1.01 and -1.01: z = 1 gives 0, and z = 101 gives (102.01 - 1.01) / 101 = 1.
    out->m[10] = zfar / (zfar - znear);
    // Copies z into w, so the later division shrinks distant points; entry 15 must stay 0 for
    // this.
    out->m[11] = 1.0f;
    out->m[14] = -znear * zfar / (zfar - znear);
}

// Like the version above, but the width and height are those of the visible area at the near
// plane.
void Matrix_BuildPerspective(Matrix4x4* out, float width, float height, float znear, float zfar) {
    if (width == 0.0f || height == 0.0f || zfar == znear) {
        Matrix_SetIdentity(out);
        return;
    }
    std::memset(out, 0, sizeof(*out));
    out->m[0] = 2.0f * znear / width;
    out->m[5] = 2.0f * znear / height;
    out->m[10] = zfar / (zfar - znear);
    out->m[11] = 1.0f;
    out->m[14] = -znear * zfar / (zfar - znear);
}

void Matrix_BuildOrtho(Matrix4x4* out, float width, float height, float znear, float zfar) {
    if (width == 0.0f || height == 0.0f || zfar == znear) {
        Matrix_SetIdentity(out);
        return;
    }
    // No perspective here: w stays 1, x and y scale evenly, and depth still runs from 0 at near to
    // 1 at far. With a width of 640, x = 320 lands on the right edge at 1.
    std::memset(out, 0, sizeof(*out));
    out->m[0] = 2.0f / width;
    out->m[5] = 2.0f / height;
    out->m[10] = 1.0f / (zfar - znear);
    out->m[14] = znear / (znear - zfar);
    out->m[15] = 1.0f;
}

// A point is turned by b about Y, then by a about X, then by g about Z, after which it is scaled
// and moved. Each scale multiplies a whole column, so it acts along the axes after the turn, and
// the translation is not scaled. Positive g takes +X towards +Y, the opposite of
// Matrix_BuildRotationZ.
void Matrix_Build(Matrix4x4* out, float x, float y, float z, float a, float b, float g, float sx, float sy,
                  float sz) {
    const float s1 = std::sin(a), c1 = std::cos(a);
    const float s2 = std::sin(b), c2 = std::cos(b);
    const float s3 = std::sin(g), c3 = std::cos(g);
    out->m[0] = (c3 * c2 - s2 * s1 * s3) * sx;
    out->m[1] = (s1 * s2 * c3 + s3 * c2) * sy;
    out->m[2] = -s2 * c1 * sz;
    out->m[3] = 0.0f;
    out->m[4] = -s3 * c1 * sx;
    out->m[5] = c3 * c1 * sy;
    out->m[6] = s1 * sz;
    out->m[7] = 0.0f;
    out->m[8] = (s1 * s3 * c2 + c3 * s2) * sx;
    out->m[9] = (s3 * s2 - s1 * c3 * c2) * sy;
    out->m[10] = c2 * c1 * sz;
    out->m[11] = 0.0f;
    out->m[12] = x;
    out->m[13] = y;
    out->m[14] = z;
    out->m[15] = 1.0f;
}

// --- Engine matrices ---

void GR_D3D_GetMatrix(int kind, Matrix4x4* out) {
    if (kind < 0 || kind >= MATRIX_KIND_COUNT) {
        std::memset(out, 0, sizeof(*out));
        return;
    }
    *out = EngineMatrices[kind];
}

void GR_D3D_GetMatrix(int kind, float out[16]) {
    Matrix4x4 m;
    GR_D3D_GetMatrix(kind, &m);
    std::memcpy(out, m.m, sizeof(m.m));
}

void GR_D3D_SetMatrix(int kind, const Matrix4x4* m) {
    // The two products are refused as well: they are derived below and would be overwritten by the
    // next change.
    if (D3DDevice == nullptr || kind < MATRIX_VIEW || kind > MATRIX_WORLD) return;
    // Vertices already batched belong to the old matrices, so they must be drawn before anything
    // is replaced.
    GR_Batch_Flush();
    Matrix4x4& stored = EngineMatrices[kind];
    // The shift below changes this copy, not the caller's matrix. A projection read back therefore
    // already contains it, and setting that again with the flag at 1 adds another.
    stored = *m;
    if (kind == MATRIX_PROJECTION && PixelOffsetEnabled == 1) {
        DrawState.offsetX = 1.0f;
        DrawState.offsetY = 1.0f;
        // Both sizes are divisors, so the viewport must be up to date before a projection is set.
        const float w = static_cast<float>(ViewportRect.width);
        const float h = static_cast<float>(ViewportRect.height);
        // Clip space spans 2 units across the viewport, so 1 / w is half a pixel: for a width of
        // 640, 0.0015625 against 0.003125 per pixel. Clip y points up, so minus in x and plus in y
        // move the picture left and up. This reading holds where w is 1, as in an orthographic
        // projection.
        stored.m[12] = static_cast<float>(static_cast<double>(stored.m[12]) - 1.0 / static_cast<double>(w));
        stored.m[13] = static_cast<float>(static_cast<double>(stored.m[13]) + 1.0 / static_cast<double>(h));
    }
    // World-view must come first, because the full product is built from it.
    Matrix_Multiply(&EngineMatrices[MATRIX_WORLD_VIEW], &EngineMatrices[MATRIX_WORLD], &EngineMatrices[MATRIX_VIEW]);
    Matrix_Multiply(&EngineMatrices[MATRIX_WORLD_VIEW_PROJECTION], &EngineMatrices[MATRIX_WORLD_VIEW],
                    &EngineMatrices[MATRIX_PROJECTION]);
    // Indexed by kind, so the order must follow the view, projection, world values 0 to 2.
    static const uint32_t kDeviceKind[3] = {GFX_TS_VIEW, GFX_TS_PROJECTION, GFX_TS_WORLD};
    GfxMatrix dm;
    std::memcpy(dm.m, stored.m, sizeof(dm.m));
    D3DDevice->SetTransform(kDeviceKind[kind], &dm);
    // Lights keep their world positions, so a view change needs nothing more for them.
    if (kind == MATRIX_PROJECTION) GR_3D_UpdateFogRange();
    // The upload comes last so that the shader receives the new products.
    if (CurrentShader != nullptr) Shader_UploadEngineMatrices();
}

void GR_D3D_SetMatrix(int kind, const float m[16]) {
    Matrix4x4 tmp;
    std::memcpy(tmp.m, m, sizeof(tmp.m));
    GR_D3D_SetMatrix(kind, &tmp);
}

// --- World transform ---

namespace {

void SetWorld(const Matrix4x4& m) {
    GR_D3D_SetMatrix(MATRIX_WORLD, &m);
    GR_MarkViewDirty();
}

// The new piece goes on the right and so acts after the transform already there. Scaling x by 2
// and then adding a translation of 10 sends x = 1 to 2 and then 12.
void AddWorld(const Matrix4x4& piece) {
    Matrix4x4 world, product;
    GR_D3D_GetMatrix(MATRIX_WORLD, &world);
    Matrix_Multiply(&product, &world, &piece);
    SetWorld(product);
}

Matrix4x4 Translation(float x, float y, float z) {
    Matrix4x4 m;
    Matrix_SetIdentity(&m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

Matrix4x4 Scaling(float x, float y, float z) {
    Matrix4x4 m{};
    m.m[0] = x;
    m.m[5] = y;
    m.m[10] = z;
    m.m[15] = 1.0f;
    return m;
}

Matrix4x4 AxisRotation(float ax, float ay, float az, float angle) {
    float axis[3] = {ax, ay, az};
    Matrix4x4 m;
    // The negated angle makes an axis rotation turn the same way as the X, Y and Z builders.
    Matrix_BuildRotationAxis(&m, axis, -angle);
    return m;
}

// A rotation about one axis, made by that axis's builder.
Matrix4x4 Rotation(void (*build)(Matrix4x4*, float), float angle) {
    Matrix4x4 m;
    build(&m, angle);
    return m;
}

}  // namespace

void GR_3D_SetWorldIdentity() {
    Matrix4x4 m;
    Matrix_SetIdentity(&m);
    SetWorld(m);
}
void GR_3D_SetWorldTranslation(float x, float y, float z) { SetWorld(Translation(x, y, z)); }
void GR_3D_SetWorldScaling(float x, float y, float z) { SetWorld(Scaling(x, y, z)); }
void GR_3D_SetWorldRotationX(float angle) { SetWorld(Rotation(Matrix_BuildRotationX, angle)); }
void GR_3D_SetWorldRotationY(float angle) { SetWorld(Rotation(Matrix_BuildRotationY, angle)); }
void GR_3D_SetWorldRotationZ(float angle) { SetWorld(Rotation(Matrix_BuildRotationZ, angle)); }
void GR_3D_SetWorldRotationAxis(float ax, float ay, float az, float angle) { SetWorld(AxisRotation(ax, ay, az, angle)); }
void GR_3D_AddWorldTranslation(float x, float y, float z) { AddWorld(Translation(x, y, z)); }
void GR_3D_AddWorldScaling(float x, float y, float z) { AddWorld(Scaling(x, y, z)); }
void GR_3D_AddWorldRotationX(float angle) { AddWorld(Rotation(Matrix_BuildRotationX, angle)); }
void GR_3D_AddWorldRotationY(float angle) { AddWorld(Rotation(Matrix_BuildRotationY, angle)); }
void GR_3D_AddWorldRotationZ(float angle) { AddWorld(Rotation(Matrix_BuildRotationZ, angle)); }
void GR_3D_AddWorldRotationAxis(float ax, float ay, float az, float angle) { AddWorld(AxisRotation(ax, ay, az, angle)); }

void GR_3D_WorldStackClear() { WorldStackTop = -1; }
bool GR_3D_WorldStackIsEmpty() { return WorldStackTop < 0; }

bool GR_3D_WorldStackPush() {
    // The last index is 50, so the 52nd push fails and leaves the stack unchanged.
    if (WorldStackTop >= WORLD_STACK_SIZE - 1) return false;
    ++WorldStackTop;
    // Saves a copy only; the current world matrix stays in force.
    GR_D3D_GetMatrix(MATRIX_WORLD, &WorldStack[WorldStackTop]);
    return true;
}

// Restores the newest saved matrix and removes it. Without a device the matrix is not applied, but
// the entry still goes, which keeps pushes and pops balanced.
bool GR_3D_WorldStackPop() {
    if (WorldStackTop < 0) return false;
    const Matrix4x4 m = WorldStack[WorldStackTop];
    GR_D3D_SetMatrix(MATRIX_WORLD, &m);
    GR_MarkViewDirty();
    --WorldStackTop;
    return true;
}

// Applies the newest saved matrix and keeps it on the stack, so it can be returned to repeatedly.
bool GR_3D_WorldStackTop() {
    if (WorldStackTop < 0) return false;
    const Matrix4x4 m = WorldStack[WorldStackTop];
    GR_D3D_SetMatrix(MATRIX_WORLD, &m);
    return true;
}

// Drops the newest entry without touching the current world matrix.
bool GR_3D_WorldStackDiscard() {
    if (WorldStackTop < 0) return false;
    --WorldStackTop;
    return true;
}

void GR_3D_TransformVertex(float* x, float* y, float* z) {
    const float* w = EngineMatrices[MATRIX_WORLD].m;
    // The inputs are copied first because each result needs all three, and writing x would spoil
    // the sums for y and z.
    const float px = *x, py = *y, pz = *z;
    *x = px * w[0] + py * w[4] + pz * w[8] + w[12];
    *y = px * w[1] + py * w[5] + pz * w[9] + w[13];
    *z = px * w[2] + py * w[6] + pz * w[10] + w[14];
}
