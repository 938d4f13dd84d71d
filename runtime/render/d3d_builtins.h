// The d3d, matrix, frustum, gpu and light built-ins (InitD3DFunctions
// registers them as the archive layout asks) and their script-side state.
#pragma once

#include "runtime/render/matrix.h"

constexpr int MATRIX_STACK_SIZE = 51;
extern Matrix4x4 MatrixStack[MATRIX_STACK_SIZE];
extern int MatrixStackTop;
// Left, right, top, bottom, near, far; (a, b, c, d) each.
extern float FrustumPlanes[6][4];

// Bottom slot the identity, top 0.
void MatrixStack_Clear();
// Planes of a view x projection matrix, normalised.
void Frustum_Build(const float m[16]);
// False as soon as one plane has the sphere wholly outside.
bool Frustum_TestSphere(float x, float y, float z, float radius);

void InitD3DFunctions();
// The gpu_* built-ins (layer layout only).
void RegisterGpuBuiltins();
