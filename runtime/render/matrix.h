// The renderer's matrices: the small library, the five engine matrices and the world stack.
//
// Matrix4x4 is row-major, points are row vectors on the left: (x, y, z, 1) x M, translation
// in entries 12..14. In a x b, a applies first. Angles are degrees except where noted.
#pragma once

#include <cstdint>

struct Matrix4x4 {
    float m[16];
};

enum : int {
    MATRIX_VIEW = 0,
    MATRIX_PROJECTION = 1,
    MATRIX_WORLD = 2,
    MATRIX_WORLD_VIEW = 3,
    MATRIX_WORLD_VIEW_PROJECTION = 4,
    MATRIX_KIND_COUNT = 5,
};

// pi / 180 as the single-precision value the engine converts with.
constexpr double DEGREES_TO_RADIANS = 0.01745329238474369;
// Degrees to radians in single precision.
float Matrix_DegToRad(float degrees);

// --- Library (no engine state) ---

void Matrix_SetIdentity(Matrix4x4* out);
// out = a x b (products in double precision); out must not be a or b.
void Matrix_Multiply(Matrix4x4* out, const Matrix4x4* a, const Matrix4x4* b);
void Matrix_BuildRotationX(Matrix4x4* out, float degrees);
void Matrix_BuildRotationY(Matrix4x4* out, float degrees);
void Matrix_BuildRotationZ(Matrix4x4* out, float degrees);
// The axis is normalised in place.
void Matrix_BuildRotationAxis(Matrix4x4* out, float axis[3], float degrees);
void Matrix_BuildLookAt(Matrix4x4* out, const float eye[3], const float target[3], const float up[3]);
// Field of view in radians; identity when fov, aspect are 0 or far equals near.
void Matrix_BuildPerspectiveFov(Matrix4x4* out, float fov, float aspect, float znear, float zfar);
void Matrix_BuildPerspective(Matrix4x4* out, float width, float height, float znear, float zfar);
void Matrix_BuildOrtho(Matrix4x4* out, float width, float height, float znear, float zfar);
// Translation, three angles in radians, three scales.
void Matrix_Build(Matrix4x4* out, float x, float y, float z, float a, float b, float g, float sx, float sy,
                  float sz);
void Vector3_Normalise(const float in[3], float out[3]);

// --- Engine matrices ---

extern Matrix4x4 EngineMatrices[MATRIX_KIND_COUNT];
// 1 while projections receive the half-pixel adjustment (the manual clear and the layer colour
// fill clear it around their own matrix changes).
extern uint8_t PixelOffsetEnabled;

// Copies the stored matrix of kind 0..4 (zeros for another kind).
void GR_D3D_GetMatrix(int kind, Matrix4x4* out);
void GR_D3D_GetMatrix(int kind, float out[16]);
// Kind 0..2: flushes the batch, stores (a projection with the half-pixel adjustment), derives
// kinds 3 and 4, applies to the device and the current shader. Nothing without a device.
void GR_D3D_SetMatrix(int kind, const Matrix4x4* m);
void GR_D3D_SetMatrix(int kind, const float m[16]);

// --- World transform (each marks the view dirty) ---

void GR_3D_SetWorldIdentity();
void GR_3D_SetWorldTranslation(float x, float y, float z);
void GR_3D_SetWorldScaling(float x, float y, float z);
void GR_3D_SetWorldRotationX(float angle);
void GR_3D_SetWorldRotationY(float angle);
void GR_3D_SetWorldRotationZ(float angle);
void GR_3D_SetWorldRotationAxis(float ax, float ay, float az, float angle);
void GR_3D_AddWorldTranslation(float x, float y, float z);
void GR_3D_AddWorldScaling(float x, float y, float z);
void GR_3D_AddWorldRotationX(float angle);
void GR_3D_AddWorldRotationY(float angle);
void GR_3D_AddWorldRotationZ(float angle);
void GR_3D_AddWorldRotationAxis(float ax, float ay, float az, float angle);

// World-transform stack: 51 slots, top -1 when empty.
constexpr int WORLD_STACK_SIZE = 51;
extern Matrix4x4 WorldStack[WORLD_STACK_SIZE];
extern int WorldStackTop;
void GR_3D_WorldStackClear();
bool GR_3D_WorldStackIsEmpty();
bool GR_3D_WorldStackPush();
bool GR_3D_WorldStackPop();
bool GR_3D_WorldStackTop();
bool GR_3D_WorldStackDiscard();

// (x, y, z, 1) x world, without the division by w.
void GR_3D_TransformVertex(float* x, float* y, float* z);
