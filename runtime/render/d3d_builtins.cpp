// The d3d built-ins and their registration: the 3D switch and render
// switches, projections, the primitive builder and shapes, world transforms,
// models and lights; the matrix, matrix-stack and frustum built-ins; the light
// built-ins shared by the d3d_light_* and draw_light_* names.
#include <cmath>
#include <cstdio>

#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/load_save.h"
#include "runtime/core/function_math.h"
#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/d3d_builtins.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/lights.h"
#include "runtime/render/matrix.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/model3d.h"
#include "runtime/render/primitives3d.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"

Matrix4x4 MatrixStack[MATRIX_STACK_SIZE];
int MatrixStackTop = 0;
float FrustumPlanes[6][4] = {
    {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0},
    {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0},
};

namespace {

using Args = RValue*;
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, Args args)
#define UNUSED_ARGS (void)result, (void)argc, (void)args

float F(Args a, int i) { return TKGetFloat(a, i); }
int I(Args a, int i) { return TKGetInt32(a, i); }

void ArrayResult(RValue* result, const float* m, int n) {
    double values[16];
    for (int i = 0; i < n; ++i) values[i] = m[i];
    CreateArray(result, n, values);
}

// The 16 values of the first row of an array, or false when the row does not hold 16.
bool MatrixOf(RValue* v, Matrix4x4* out) {
    if (v->Kind() != KIND_ARRAY || v->arr == nullptr || v->arr->rowCount < 1 || v->arr->rows[0].length != 16)
        return false;
    for (int i = 0; i < 16; ++i) out->m[i] = static_cast<float>(RValue_ToReal(&v->arr->rows[0].items[i]));
    return true;
}
bool IsArray(RValue* v) { return v->Kind() == KIND_ARRAY && v->arr != nullptr; }

// ---- mode, render switches, projections ----

BUILTIN(F_D3DStart) { UNUSED_ARGS; GR_3D_SetEnabled(true); RValue_SetNumber(&result, 1); }
BUILTIN(F_D3DEnd) { UNUSED_ARGS; GR_3D_SetEnabled(false); RValue_SetNumber(&result, 1); }
BUILTIN(F_D3DSetPerspective) { UNUSED_ARGS; GR_3D_SetPerspective(TKGetBool(args, 0)); }
BUILTIN(F_D3DSetHidden) { UNUSED_ARGS; GR_3D_SetHidden(TKGetBool(args, 0)); }
BUILTIN(F_D3DSetDepth) { UNUSED_ARGS; GR_3D_SetDepth(F(args, 0)); }
BUILTIN(F_D3DSetShading) { UNUSED_ARGS; GR_3D_SetShading(TKGetBool(args, 0)); }
BUILTIN(F_D3DSetFog) {
    UNUSED_ARGS;
    const auto colour = static_cast<uint32_t>(static_cast<int64_t>(std::lrint(TKGetReal(args, 1))));
    GR_3D_SetFog(TKGetBool(args, 0), colour, static_cast<int16_t>(I(args, 2)), static_cast<int16_t>(I(args, 3)));
}
BUILTIN(F_D3DSetCulling) { UNUSED_ARGS; GR_3D_SetCulling(TKGetBool(args, 0)); }
BUILTIN(F_D3DSetZWriteEnable) { UNUSED_ARGS; GR_3D_SetZWriteEnable(TKGetBool(args, 0)); }
BUILTIN(F_D3DSetProjection) {
    UNUSED_ARGS;
    GR_3D_SetProjection(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                        F(args, 7), F(args, 8));
}
BUILTIN(F_D3DSetProjectionExt) {
    UNUSED_ARGS;
    GR_3D_SetProjectionExt(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                           F(args, 7), F(args, 8), F(args, 9), F(args, 10), F(args, 11), F(args, 12));
}
BUILTIN(F_D3DSetProjectionOrtho) {
    UNUSED_ARGS;
    GR_3D_SetProjectionOrtho(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_D3DSetProjectionPerspective) {
    UNUSED_ARGS;
    GR_3D_SetProjectionPerspective(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_EnableAlphaBlend) {
    UNUSED_ARGS;
    g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, static_cast<uint32_t>(I(args, 0)));
}

// ---- primitives and shapes ----

BUILTIN(F_PrimitiveBegin) { UNUSED_ARGS; GR_3D_PrimitiveBegin(I(args, 0), -1); }
BUILTIN(F_PrimitiveBeginTexture) { UNUSED_ARGS; GR_3D_PrimitiveBegin(I(args, 0), TKGetPtrOrInt(args, 1)); }
BUILTIN(F_PrimitiveEnd) { UNUSED_ARGS; GR_3D_PrimitiveEnd(); }
BUILTIN(F_Vertex) { UNUSED_ARGS; GR_3D_Vertex(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_VertexColour) {
    UNUSED_ARGS;
    GR_3D_VertexColour(F(args, 0), F(args, 1), F(args, 2), static_cast<uint32_t>(I(args, 3)), F(args, 4));
}
BUILTIN(F_VertexTexture) { UNUSED_ARGS; GR_3D_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
BUILTIN(F_VertexTextureColour) {
    UNUSED_ARGS;
    GR_3D_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                              static_cast<uint32_t>(I(args, 5)), F(args, 6));
}
BUILTIN(F_VertexNormal) {
    UNUSED_ARGS;
    GR_3D_VertexNormal(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN(F_VertexNormalColour) {
    UNUSED_ARGS;
    GR_3D_VertexNormalColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                             static_cast<uint32_t>(I(args, 6)), F(args, 7));
}
BUILTIN(F_VertexNormalTexture) {
    UNUSED_ARGS;
    GR_3D_VertexNormalTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                              F(args, 7));
}
BUILTIN(F_VertexNormalTextureColour) {
    UNUSED_ARGS;
    GR_3D_VertexNormalTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                    F(args, 6), F(args, 7), static_cast<uint32_t>(I(args, 8)), F(args, 9));
}
BUILTIN(F_DrawBlock) {
    UNUSED_ARGS;
    GR_3D_DrawBlock(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), TKGetPtrOrInt(args, 6),
                    F(args, 7), F(args, 8));
}
BUILTIN(F_DrawCylinder) {
    UNUSED_ARGS;
    GR_3D_DrawCylinder(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                       TKGetPtrOrInt(args, 6), F(args, 7), F(args, 8), TKGetBool(args, 9), I(args, 10));
}
BUILTIN(F_DrawCone) {
    UNUSED_ARGS;
    GR_3D_DrawCone(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), TKGetPtrOrInt(args, 6),
                   F(args, 7), F(args, 8), TKGetBool(args, 9), I(args, 10));
}
BUILTIN(F_DrawEllipsoid) {
    UNUSED_ARGS;
    GR_3D_DrawEllipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                        TKGetPtrOrInt(args, 6), F(args, 7), F(args, 8), I(args, 9));
}
BUILTIN(F_DrawWall) {
    UNUSED_ARGS;
    GR_3D_DrawWall(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), TKGetPtrOrInt(args, 6),
                   F(args, 7), F(args, 8));
}
BUILTIN(F_DrawFloor) {
    UNUSED_ARGS;
    GR_3D_DrawFloor(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), TKGetPtrOrInt(args, 6),
                    F(args, 7), F(args, 8));
}

// ---- world transforms ----

BUILTIN(F_SetIdentity) { UNUSED_ARGS; GR_3D_SetWorldIdentity(); }
BUILTIN(F_SetTranslation) { UNUSED_ARGS; GR_3D_SetWorldTranslation(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_SetScaling) { UNUSED_ARGS; GR_3D_SetWorldScaling(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_SetRotationX) { UNUSED_ARGS; GR_3D_SetWorldRotationX(F(args, 0)); }
BUILTIN(F_SetRotationY) { UNUSED_ARGS; GR_3D_SetWorldRotationY(F(args, 0)); }
BUILTIN(F_SetRotationZ) { UNUSED_ARGS; GR_3D_SetWorldRotationZ(F(args, 0)); }
BUILTIN(F_SetRotationAxis) {
    UNUSED_ARGS;
    GR_3D_SetWorldRotationAxis(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN(F_AddTranslation) { UNUSED_ARGS; GR_3D_AddWorldTranslation(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_AddScaling) { UNUSED_ARGS; GR_3D_AddWorldScaling(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_AddRotationX) { UNUSED_ARGS; GR_3D_AddWorldRotationX(F(args, 0)); }
BUILTIN(F_AddRotationY) { UNUSED_ARGS; GR_3D_AddWorldRotationY(F(args, 0)); }
BUILTIN(F_AddRotationZ) { UNUSED_ARGS; GR_3D_AddWorldRotationZ(F(args, 0)); }
BUILTIN(F_AddRotationAxis) {
    UNUSED_ARGS;
    GR_3D_AddWorldRotationAxis(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN(F_StackClear) { UNUSED_ARGS; GR_3D_WorldStackClear(); }
BUILTIN(F_StackEmpty) { UNUSED_ARGS; RValue_SetNumber(&result, GR_3D_WorldStackIsEmpty() ? 1 : 0); }
BUILTIN(F_StackPush) { UNUSED_ARGS; RValue_SetNumber(&result, GR_3D_WorldStackPush() ? 1 : 0); }
BUILTIN(F_StackPop) { UNUSED_ARGS; RValue_SetNumber(&result, GR_3D_WorldStackPop() ? 1 : 0); }
BUILTIN(F_StackTop) { UNUSED_ARGS; RValue_SetNumber(&result, GR_3D_WorldStackTop() ? 1 : 0); }
BUILTIN(F_StackDiscard) { UNUSED_ARGS; RValue_SetNumber(&result, GR_3D_WorldStackDiscard() ? 1 : 0); }
BUILTIN(F_TransformVertex) {
    UNUSED_ARGS;
    float v[3] = {F(args, 0), F(args, 1), F(args, 2)};
    GR_3D_TransformVertex(&v[0], &v[1], &v[2]);
    ArrayResult(&result, v, 3);
}

// ---- models ----

void AddModelCommand(Args args, int kind, int valueCount, unsigned integerMask) {
    ModelCommand::Value values[10] = {};
    for (int i = 0; i < valueCount; ++i) {
        if ((integerMask >> i) & 1u) values[i].i = I(args, i + 1);
        else values[i].f = F(args, i + 1);
    }
    Model3D_AddCommandById(I(args, 0), kind, values);
}

// The primitive type is read as an integer and stored as a float of equal value.
BUILTIN(F_ModelPrimitiveBegin) {
    UNUSED_ARGS;
    ModelCommand::Value values[10] = {};
    values[0].f = static_cast<float>(I(args, 1));
    Model3D_AddCommandById(I(args, 0), 0, values);
}
BUILTIN(F_ModelCreate) { UNUSED_ARGS; RValue_SetNumber(&result, Model3D_Create()); }
BUILTIN(F_ModelDestroy) { UNUSED_ARGS; Model3D_Destroy(I(args, 0)); }
BUILTIN(F_ModelClear) { UNUSED_ARGS; Model3D_ClearById(I(args, 0)); }
BUILTIN(F_ModelLoad) {
    UNUSED_ARGS;
    const char* name = TKGetString(args, 1);
    if (name == nullptr) name = "";
    char path[1024];
    bool found = false;
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_GetSaveFileName(path, sizeof path, name);
        found = true;
    } else if (LoadSave_ReadFileExists(name)) {
        LoadSave_GetReadFileName(path, sizeof path, name);
        found = true;
    }
    RValue_SetNumber(&result, found ? 1 : 0);
    if (!found) {
        DebugConsole->Output("d3d_model_load - unable to find file %s\n", name);
        return;
    }
    Model3D_LoadFileById(I(args, 0), path);
}
BUILTIN(F_ModelSave) {
    UNUSED_ARGS;
    const char* name = TKGetString(args, 1);
    char path[1024];
    LoadSave_GetSaveFileName(path, sizeof path, name != nullptr ? name : "");
    CreateDirectoryForFile(path);
    Model3D_SaveFileById(I(args, 0), path);
}
BUILTIN(F_ModelLoadBuffer) {
    UNUSED_ARGS;
    DebugConsole->Output("Calling d3d_model_load_buffer");
    Model3D_LoadBufferById(I(args, 0), I(args, 1));
}
BUILTIN(F_ModelSaveBuffer) { UNUSED_ARGS; Model3D_SaveBufferById(I(args, 0), I(args, 1)); }
BUILTIN(F_ModelDraw) {
    UNUSED_ARGS;
    Model3D_DrawById(I(args, 0), F(args, 1), F(args, 2), F(args, 3), TKGetPtrOrInt(args, 4));
}
// Kind, value count and the mask of integer values of each command built-in.
#define MODEL_COMMAND(fn, kind, count, mask) \
    BUILTIN(fn) { UNUSED_ARGS; AddModelCommand(args, kind, count, mask); }
MODEL_COMMAND(F_ModelPrimitiveEnd, 1, 0, 0)
MODEL_COMMAND(F_ModelVertex, 2, 3, 0)
MODEL_COMMAND(F_ModelVertexColour, 3, 5, 1u << 3)
MODEL_COMMAND(F_ModelVertexTexture, 4, 5, 0)
MODEL_COMMAND(F_ModelVertexTextureColour, 5, 7, 1u << 5)
MODEL_COMMAND(F_ModelVertexNormal, 6, 6, 0)
MODEL_COMMAND(F_ModelVertexNormalColour, 7, 8, 1u << 6)
MODEL_COMMAND(F_ModelVertexNormalTexture, 8, 8, 0)
MODEL_COMMAND(F_ModelVertexNormalTextureColour, 9, 10, 1u << 8)
MODEL_COMMAND(F_ModelBlock, 10, 8, 0)
MODEL_COMMAND(F_ModelCylinder, 11, 10, (1u << 8) | (1u << 9))
MODEL_COMMAND(F_ModelCone, 12, 10, (1u << 8) | (1u << 9))
MODEL_COMMAND(F_ModelEllipsoid, 13, 9, 1u << 8)
MODEL_COMMAND(F_ModelWall, 14, 8, 0)
MODEL_COMMAND(F_ModelFloor, 15, 8, 0)
#undef MODEL_COMMAND

// ---- lights ----

constexpr float kInv255 = 0.003921568859368563f;
constexpr const char* kLightRange = "Light index out of range - must be between 0 and 7 (inclusive)";

void StoreColour(ShaderLight* l, uint32_t colour) {
    l->colour[0] = static_cast<float>(colour & 0xFF) * kInv255;
    l->colour[1] = static_cast<float>((colour >> 8) & 0xFF) * kInv255;
    l->colour[2] = static_cast<float>((colour >> 16) & 0xFF) * kInv255;
    l->colour[3] = 255.0f * kInv255;
}

BUILTIN(F_LightDefineAmbient) {
    UNUSED_ARGS;
    AmbientColour = static_cast<uint32_t>(I(args, 0));
    GR_Light_DefineAmbient(AmbientColour);
}
BUILTIN(F_LightDefineDirection) {
    UNUSED_ARGS;
    const auto index = static_cast<uint32_t>(I(args, 0));
    if (index > 7) {
        Error_ReportRuntime(kLightRange, false);
        return;
    }
    const float dx = F(args, 1), dy = F(args, 2), dz = F(args, 3);
    const auto colour = static_cast<uint32_t>(I(args, 4));
    const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + dz * dz);
    const float n[3] = {dx * inv, dy * inv, dz * inv};
    ShaderLight* l = &ShaderLights[index];
    l->type = 0;
    for (int k = 0; k < 4; ++k) l->position[k] = 0.0f;
    l->direction[0] = -n[0];
    l->direction[1] = -n[1];
    l->direction[2] = -n[2];
    l->direction[3] = 1.0f;
    StoreColour(l, colour);
    GR_Light_DefineDirection(static_cast<int>(index), n[0], n[1], n[2], colour | 0xFF000000u);
}
BUILTIN(F_LightDefinePoint) {
    UNUSED_ARGS;
    const auto index = static_cast<uint32_t>(I(args, 0));
    if (index > 7) {
        Error_ReportRuntime(kLightRange, false);
        return;
    }
    const float x = F(args, 1), y = F(args, 2), z = F(args, 3), range = F(args, 4);
    const auto colour = static_cast<uint32_t>(I(args, 5));
    ShaderLight* l = &ShaderLights[index];
    l->type = 1;
    l->position[0] = x;
    l->position[1] = y;
    l->position[2] = z;
    l->position[3] = range;
    for (int k = 0; k < 4; ++k) l->direction[k] = 0.0f;
    StoreColour(l, colour);
    GR_Light_DefinePoint(static_cast<int>(index), x, y, z, range, colour | 0xFF000000u);
}
BUILTIN(F_LightEnable) {
    UNUSED_ARGS;
    const auto index = static_cast<uint32_t>(I(args, 0));
    if (index > 7) {
        Error_ReportRuntime(kLightRange, false);
        return;
    }
    const bool on = TKGetBool(args, 1);
    ShaderLights[index].enabled = on ? 1.0f : 0.0f;
    GR_Light_Enable(static_cast<int>(index), on);
}
BUILTIN(F_SetLighting) {
    UNUSED_ARGS;
    const bool on = TKGetBool(args, 0);
    LightingEnabled = on ? 1 : 0;
    GR_3D_SetLighting(on);
}
BUILTIN(F_LightGetAmbient) { UNUSED_ARGS; RValue_SetNumber(&result, static_cast<double>(AmbientColour)); }
BUILTIN(F_LightGet) {
    UNUSED_ARGS;
    if (argc != 1) {
        Error_ReportRuntime("draw_light_get() - wrong number of arguments - should take light index", false);
        return;
    }
    const auto index = static_cast<uint32_t>(I(args, 0));
    if (index > 7) {
        Error_ReportRuntime("draw_light_get() - light index out of range", false);
        return;
    }
    const ShaderLight& l = ShaderLights[index];
    const float* xyzw = l.type == 1 ? l.position : l.direction;
    uint32_t colour = 0;
    for (int k = 0; k < 4; ++k) colour |= (static_cast<uint32_t>(l.colour[k] * 255.0f) & 0xFFu) << (8 * k);
    const double values[7] = {l.enabled, static_cast<double>(l.type), xyzw[0], xyzw[1], xyzw[2], xyzw[3],
                              static_cast<double>(colour)};
    CreateArray(&result, 7, values);
}
BUILTIN(F_GetLighting) { UNUSED_ARGS; RValue_SetNumber(&result, LightingEnabled != 0 ? 1 : 0); }

// ---- matrices, matrix stack, frustum, flushes ----

BUILTIN(F_MatrixGet) {
    UNUSED_ARGS;
    const int kind = I(args, 0);
    if (kind < 0 || kind > 2) {
        Error_ReportRuntime("Illegal matrix type", true);
        return;
    }
    Matrix4x4 m;
    GR_D3D_GetMatrix(kind, &m);
    ArrayResult(&result, m.m, 16);
}
BUILTIN(F_MatrixSet) {
    UNUSED_ARGS;
    const int kind = I(args, 0);
    if (kind < 0 || kind > 2) {
        Error_ReportRuntime("Illegal matrix type", true);
        return;
    }
    Matrix4x4 m;
    if (argc < 2 || !MatrixOf(&args[1], &m)) {
        Error_ReportRuntime("Illegal matrix", true);
        return;
    }
    if (kind == MATRIX_WORLD) GR_MarkViewDirty();
    GR_D3D_SetMatrix(kind, &m);
}
BUILTIN(F_MatrixBuildIdentity) {
    UNUSED_ARGS;
    Matrix4x4 m;
    Matrix_SetIdentity(&m);
    ArrayResult(&result, m.m, 16);
}
BUILTIN(F_MatrixBuild) {
    UNUSED_ARGS;
    if (argc != 9) {
        Error_ReportRuntime("Illegal argument count or type", true);
        return;
    }
    const float toRad = static_cast<float>(DEGREES_TO_RADIANS);
    Matrix4x4 m;
    Matrix_Build(&m, F(args, 0), F(args, 1), F(args, 2), -(F(args, 3) * toRad), -(F(args, 4) * toRad),
                 -(F(args, 5) * toRad), F(args, 6), F(args, 7), F(args, 8));
    ArrayResult(&result, m.m, 16);
}
BUILTIN(F_MatrixBuildLookAt) {
    UNUSED_ARGS;
    const float eye[3] = {F(args, 0), F(args, 1), F(args, 2)};
    const float at[3] = {F(args, 3), F(args, 4), F(args, 5)};
    const float up[3] = {F(args, 6), F(args, 7), F(args, 8)};
    Matrix4x4 m;
    Matrix_BuildLookAt(&m, eye, at, up);
    ArrayResult(&result, m.m, 16);
}
BUILTIN(F_MatrixBuildOrtho) {
    UNUSED_ARGS;
    Matrix4x4 m;
    Matrix_BuildOrtho(&m, F(args, 0), F(args, 1), F(args, 2), F(args, 3));
    ArrayResult(&result, m.m, 16);
}
BUILTIN(F_MatrixBuildPerspective) {
    UNUSED_ARGS;
    const float w = F(args, 0), h = F(args, 1);
    if (w == 0.0f || h == 0.0f) {
        Error_ReportRuntime("matrix_build_projection_perspective() - can't have width or height of zero", true);
        return;
    }
    Matrix4x4 m;
    Matrix_BuildPerspective(&m, w, h, F(args, 2), F(args, 3));
    ArrayResult(&result, m.m, 16);
}
BUILTIN(F_MatrixBuildPerspectiveFov) {
    UNUSED_ARGS;
    const float fov = F(args, 0), aspect = F(args, 1);
    if (fov == 0.0f || aspect == 0.0f) {
        Error_ReportRuntime("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", true);
        return;
    }
    Matrix4x4 m;
    Matrix_BuildPerspectiveFov(&m, static_cast<float>(fov * DEGREES_TO_RADIANS), aspect, F(args, 2), F(args, 3));
    ArrayResult(&result, m.m, 16);
}
BUILTIN(F_MatrixMultiply) {
    UNUSED_ARGS;
    if (argc != 2) {
        Error_ReportRuntime("Illegal argument count", true);
        return;
    }
    if (!IsArray(&args[0]) || !IsArray(&args[1])) {
        Error_ReportRuntime("Illegal argument type", true);
        return;
    }
    Matrix4x4 a, b, m;
    if (!MatrixOf(&args[0], &a) || !MatrixOf(&args[1], &b)) {
        Error_ReportRuntime("Illegal matrix", true);
        return;
    }
    Matrix_Multiply(&m, &a, &b);
    ArrayResult(&result, m.m, 16);
}
BUILTIN(F_MatrixTransformVertex) {
    UNUSED_ARGS;
    if (!IsArray(&args[0])) {
        Error_ReportRuntime("Illegal argument type", true);
        return;
    }
    Matrix4x4 m;
    if (!MatrixOf(&args[0], &m)) {
        Error_ReportRuntime("Illegal matrix", true);
        return;
    }
    const float x = F(args, 1), y = F(args, 2), z = F(args, 3);
    const float* k = m.m;
    const float v[3] = {x * k[0] + y * k[4] + z * k[8] + k[12], x * k[1] + y * k[5] + z * k[9] + k[13],
                        x * k[2] + y * k[6] + z * k[10] + k[14]};
    ArrayResult(&result, v, 3);
}
BUILTIN(F_FrustumBuild) {
    UNUSED_ARGS;
    Matrix4x4 view, projection, m;
    GR_D3D_GetMatrix(MATRIX_VIEW, &view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, &projection);
    Matrix_Multiply(&m, &view, &projection);
    Frustum_Build(m.m);
    RValue_SetNumber(&result, 0);
}
BUILTIN(F_FrustumTestSphere) {
    UNUSED_ARGS;
    RValue_SetNumber(&result, Frustum_TestSphere(F(args, 0), F(args, 1), F(args, 2), F(args, 3)) ? 1 : 0);
}
BUILTIN(F_DrawFlush) { UNUSED_ARGS; GR_Batch_Flush(); RValue_SetNumber(&result, 0); }
BUILTIN(F_DrawTextureFlush) {
    UNUSED_ARGS;
    GR_Batch_Flush();
    GR_Texture_FlushAll();
    if (ArchiveHasLayers && ArchiveHeader.releaseFlag == 0) RenderHost->Debug_AddTag(4, "Flushed all textures");
    RValue_SetNumber(&result, 0);
}
BUILTIN(F_MatrixStackPush) {
    UNUSED_ARGS;
    if (MatrixStackTop >= MATRIX_STACK_SIZE - 1) {
        Error_ReportRuntime("matrix_stack_push() - stack is full", true);
        return;
    }
    ++MatrixStackTop;
    if (argc < 1) {
        MatrixStack[MatrixStackTop] = MatrixStack[MatrixStackTop - 1];
        return;
    }
    if (!IsArray(&args[0])) {
        Error_ReportRuntime("matrix_stack_push() - argument must be matrix", false);
        return;
    }
    Matrix4x4 m;
    if (!MatrixOf(&args[0], &m)) {
        Error_ReportRuntime("matrix_stack_multiply() - matrix not valid", true);
        return;
    }
    Matrix_Multiply(&MatrixStack[MatrixStackTop], &m, &MatrixStack[MatrixStackTop - 1]);
}
BUILTIN(F_MatrixStackPop) {
    UNUSED_ARGS;
    if (--MatrixStackTop < 0) {
        MatrixStackTop = 0;
        Matrix_SetIdentity(&MatrixStack[0]);
    }
}
BUILTIN(F_MatrixStackSet) {
    UNUSED_ARGS;
    if (argc != 1 || !IsArray(&args[0])) {
        Error_ReportRuntime("matrix_stack_set() - expects matrix", false);
        return;
    }
    if (!MatrixOf(&args[0], &MatrixStack[MatrixStackTop])) Error_ReportRuntime("matrix_stack_set() - Illegal matrix", true);
}
BUILTIN(F_MatrixStackClear) { UNUSED_ARGS; MatrixStack_Clear(); }
BUILTIN(F_MatrixStackTop) { UNUSED_ARGS; ArrayResult(&result, MatrixStack[MatrixStackTop].m, 16); }
BUILTIN(F_MatrixStackIsEmpty) { UNUSED_ARGS; RValue_SetNumber(&result, MatrixStackTop == 0 ? 1 : 0); }

#undef BUILTIN
#undef UNUSED_ARGS

}  // namespace

void MatrixStack_Clear() {
    Matrix_SetIdentity(&MatrixStack[0]);
    MatrixStackTop = 0;
}

void Frustum_Build(const float m[16]) {
    auto column = [m](int j, float out[4]) {
        out[0] = m[j];
        out[1] = m[4 + j];
        out[2] = m[8 + j];
        out[3] = m[12 + j];
    };
    float c0[4], c1[4], c2[4], c3[4];
    column(0, c0);
    column(1, c1);
    column(2, c2);
    column(3, c3);
    for (int k = 0; k < 4; ++k) {
        FrustumPlanes[0][k] = c3[k] + c0[k];
        FrustumPlanes[1][k] = c3[k] - c0[k];
        FrustumPlanes[2][k] = c3[k] - c1[k];
        FrustumPlanes[3][k] = c3[k] + c1[k];
        FrustumPlanes[4][k] = c2[k];
        FrustumPlanes[5][k] = c3[k] - c2[k];
    }
    for (auto& p : FrustumPlanes) {
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (float& v : p) v /= length;
    }
}

bool Frustum_TestSphere(float x, float y, float z, float radius) {
    for (const auto& p : FrustumPlanes) {
        float d = p[0] * x;
        d += p[1] * y;
        d += p[2] * z;
        d += p[3];
        d += radius;
        if (d < 0.0f) return false;
    }
    return true;
}

void InitD3DFunctions() {
    if (!ArchiveHasLayers) {
        Function_Add("d3d_start", F_D3DStart, 0, 1);
        Function_Add("d3d_end", F_D3DEnd, 0, 1);
        Function_Add("d3d_set_perspective", F_D3DSetPerspective, 1, 1);
        Function_Add("d3d_set_hidden", F_D3DSetHidden, 1, 1);
        Function_Add("d3d_set_depth", F_D3DSetDepth, 1, 1);
        Function_Add("d3d_set_shading", F_D3DSetShading, 1, 1);
        Function_Add("d3d_set_fog", F_D3DSetFog, 4, 1);
        Function_Add("d3d_set_culling", F_D3DSetCulling, 1, 1);
        Function_Add("d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1, 1);
        Function_Add("d3d_set_lighting", F_SetLighting, 1, 1);
        Function_Add("d3d_set_projection", F_D3DSetProjection, 9, 1);
        Function_Add("d3d_set_projection_ext", F_D3DSetProjectionExt, 13, 1);
        Function_Add("d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5, 1);
        Function_Add("d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5, 1);
        Function_Add("d3d_primitive_begin", F_PrimitiveBegin, 1, 1);
        Function_Add("d3d_primitive_begin_texture", F_PrimitiveBeginTexture, 2, 1);
        Function_Add("d3d_primitive_end", F_PrimitiveEnd, 0, 1);
        Function_Add("d3d_vertex", F_Vertex, 3, 1);
        Function_Add("d3d_vertex_color", F_VertexColour, 5, 1);
        Function_Add("d3d_vertex_colour", F_VertexColour, 5, 1);
        Function_Add("d3d_vertex_texture", F_VertexTexture, 5, 1);
        Function_Add("d3d_vertex_texture_color", F_VertexTextureColour, 7, 1);
        Function_Add("d3d_vertex_texture_colour", F_VertexTextureColour, 7, 1);
        Function_Add("d3d_vertex_normal", F_VertexNormal, 6, 1);
        Function_Add("d3d_vertex_normal_color", F_VertexNormalColour, 8, 1);
        Function_Add("d3d_vertex_normal_colour", F_VertexNormalColour, 8, 1);
        Function_Add("d3d_vertex_normal_texture", F_VertexNormalTexture, 8, 1);
        Function_Add("d3d_vertex_normal_texture_color", F_VertexNormalTextureColour, 10, 1);
        Function_Add("d3d_vertex_normal_texture_colour", F_VertexNormalTextureColour, 10, 1);
        Function_Add("d3d_draw_block", F_DrawBlock, 9, 1);
        Function_Add("d3d_draw_cylinder", F_DrawCylinder, 11, 1);
        Function_Add("d3d_draw_cone", F_DrawCone, 11, 1);
        Function_Add("d3d_draw_ellipsoid", F_DrawEllipsoid, 10, 1);
        Function_Add("d3d_draw_wall", F_DrawWall, 9, 1);
        Function_Add("d3d_draw_floor", F_DrawFloor, 9, 1);
        Function_Add("d3d_transform_set_identity", F_SetIdentity, 0, 1);
        Function_Add("d3d_transform_set_translation", F_SetTranslation, 3, 1);
        Function_Add("d3d_transform_set_scaling", F_SetScaling, 3, 1);
        Function_Add("d3d_transform_set_rotation_x", F_SetRotationX, 1, 1);
        Function_Add("d3d_transform_set_rotation_y", F_SetRotationY, 1, 1);
        Function_Add("d3d_transform_set_rotation_z", F_SetRotationZ, 1, 1);
        Function_Add("d3d_transform_set_rotation_axis", F_SetRotationAxis, 4, 1);
        Function_Add("d3d_transform_add_translation", F_AddTranslation, 3, 1);
        Function_Add("d3d_transform_add_scaling", F_AddScaling, 3, 1);
        Function_Add("d3d_transform_add_rotation_x", F_AddRotationX, 1, 1);
        Function_Add("d3d_transform_add_rotation_y", F_AddRotationY, 1, 1);
        Function_Add("d3d_transform_add_rotation_z", F_AddRotationZ, 1, 1);
        Function_Add("d3d_transform_add_rotation_axis", F_AddRotationAxis, 4, 1);
        Function_Add("d3d_transform_stack_clear", F_StackClear, 0, 1);
        Function_Add("d3d_transform_stack_empty", F_StackEmpty, 0, 1);
        Function_Add("d3d_transform_stack_push", F_StackPush, 0, 1);
        Function_Add("d3d_transform_stack_pop", F_StackPop, 0, 1);
        Function_Add("d3d_transform_stack_top", F_StackTop, 0, 1);
        Function_Add("d3d_transform_stack_discard", F_StackDiscard, 0, 1);
        Function_Add("d3d_transform_vertex", F_TransformVertex, 3, 1);
        Function_Add("d3d_model_create", F_ModelCreate, 0, 1);
        Function_Add("d3d_model_destroy", F_ModelDestroy, 1, 1);
        Function_Add("d3d_model_clear", F_ModelClear, 1, 1);
        Function_Add("d3d_model_load", F_ModelLoad, 2, 1);
        Function_Add("d3d_model_save", F_ModelSave, 2, 1);
        Function_Add("d3d_model_load_buffer", F_ModelLoadBuffer, 2, 1);
        Function_Add("d3d_model_save_buffer", F_ModelSaveBuffer, 2, 1);
        Function_Add("d3d_model_draw", F_ModelDraw, 5, 1);
        Function_Add("d3d_model_primitive_begin", F_ModelPrimitiveBegin, 2, 1);
        Function_Add("d3d_model_primitive_end", F_ModelPrimitiveEnd, 1, 1);
        Function_Add("d3d_model_vertex", F_ModelVertex, 4, 1);
        Function_Add("d3d_model_vertex_color", F_ModelVertexColour, 6, 1);
        Function_Add("d3d_model_vertex_colour", F_ModelVertexColour, 6, 1);
        Function_Add("d3d_model_vertex_texture", F_ModelVertexTexture, 6, 1);
        Function_Add("d3d_model_vertex_texture_color", F_ModelVertexTextureColour, 8, 1);
        Function_Add("d3d_model_vertex_texture_colour", F_ModelVertexTextureColour, 8, 1);
        Function_Add("d3d_model_vertex_normal", F_ModelVertexNormal, 7, 1);
        Function_Add("d3d_model_vertex_normal_color", F_ModelVertexNormalColour, 9, 1);
        Function_Add("d3d_model_vertex_normal_colour", F_ModelVertexNormalColour, 9, 1);
        Function_Add("d3d_model_vertex_normal_texture", F_ModelVertexNormalTexture, 9, 1);
        Function_Add("d3d_model_vertex_normal_texture_color", F_ModelVertexNormalTextureColour, 11, 1);
        Function_Add("d3d_model_vertex_normal_texture_colour", F_ModelVertexNormalTextureColour, 11, 1);
        Function_Add("d3d_model_block", F_ModelBlock, 9, 1);
        Function_Add("d3d_model_cylinder", F_ModelCylinder, 11, 1);
        Function_Add("d3d_model_cone", F_ModelCone, 11, 1);
        Function_Add("d3d_model_ellipsoid", F_ModelEllipsoid, 10, 1);
        Function_Add("d3d_model_wall", F_ModelWall, 9, 1);
        Function_Add("d3d_model_floor", F_ModelFloor, 9, 1);
        Function_Add("d3d_light_define_ambient", F_LightDefineAmbient, 1, 1);
        Function_Add("d3d_light_define_direction", F_LightDefineDirection, 5, 1);
        Function_Add("d3d_light_define_point", F_LightDefinePoint, 6, 1);
        Function_Add("d3d_light_enable", F_LightEnable, 2, 1);
        Function_Add("Vumo_EnableAlphaBlend", F_EnableAlphaBlend, 1);
        Function_Add("draw_enable_alphablend", F_EnableAlphaBlend, 1);
    }
    Function_Add("matrix_get", F_MatrixGet, 1, 1);
    Function_Add("matrix_set", F_MatrixSet, 2, 1);
    Function_Add("matrix_build_identity", F_MatrixBuildIdentity, 0, 1);
    Function_Add("matrix_build", F_MatrixBuild, 9, 1);
    Function_Add("matrix_build_lookat", F_MatrixBuildLookAt, 9, 1);
    Function_Add("matrix_build_projection_ortho", F_MatrixBuildOrtho, 4, 1);
    Function_Add("matrix_build_projection_perspective", F_MatrixBuildPerspective, 4, 1);
    Function_Add("matrix_build_projection_perspective_fov", F_MatrixBuildPerspectiveFov, 4, 1);
    Function_Add("matrix_multiply", F_MatrixMultiply, 2, 1);
    Function_Add("matrix_transform_vertex", F_MatrixTransformVertex, 4, 1);
    Function_Add("frustum_build", F_FrustumBuild, 0, 1);
    Function_Add("frustum_test_sphere", F_FrustumTestSphere, 4, 1);
    Function_Add("draw_texture_flush", F_DrawTextureFlush, 0);
    Function_Add("draw_flush", F_DrawFlush, 0);
    if (ArchiveHasLayers) {
        Function_Add("matrix_stack_push", F_MatrixStackPush, 0, 1);
        Function_Add("matrix_stack_pop", F_MatrixStackPop, 0, 1);
        Function_Add("matrix_stack_set", F_MatrixStackSet, 1, 1);
        Function_Add("matrix_stack_clear", F_MatrixStackClear, 0, 1);
        Function_Add("matrix_stack_top", F_MatrixStackTop, 0, 1);
        Function_Add("matrix_stack_is_empty", F_MatrixStackIsEmpty, 0, 1);
        RegisterGpuBuiltins();
        Function_Add("draw_light_define_ambient", F_LightDefineAmbient, 1);
        Function_Add("draw_light_define_direction", F_LightDefineDirection, 5);
        Function_Add("draw_light_define_point", F_LightDefinePoint, 6);
        Function_Add("draw_light_enable", F_LightEnable, 2);
        Function_Add("draw_set_lighting", F_SetLighting, 1);
        Function_Add("draw_light_get_ambient", F_LightGetAmbient, 0);
        Function_Add("draw_light_get", F_LightGet, 1);
        Function_Add("draw_get_lighting", F_GetLighting, 0);
        Matrix_SetIdentity(&MatrixStack[0]);
    }
}
