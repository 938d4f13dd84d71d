// The shader built-ins: selecting shaders, finding uniforms and samplers,
// uploading uniforms, and binding textures to sampler stages.
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/matrix.h"
#include "runtime/render/shader.h"
#include "runtime/render/texture.h"

namespace {

// The false marks the error as non-fatal, so control comes back here and each built-in has to
// return by itself after reporting.
void Report(const char* message) { Error_ReportRuntime(message, false); }

// The shader of an index argument; "Illegal shader handle" when there is none.
Shader* ShaderArgument(RValue* args, int index) {
    Shader* s = Shader_Get(TKGetInt32(args, index));
    if (s == nullptr) Report("Illegal shader handle");
    return s;
}

// Every uniform upload goes through here first. The flush draws the vertices queued so far with
// the uniform values they were queued under. Applying the pending shader then makes the script's
// latest selection the current one, which is the shader the NativeShader_Set calls write to.
void FlushAndApplyPending() {
    GR_Batch_Flush();
    if (ShaderChangePending) Shader_Apply();
}

// The first row of an array argument; false (and the report) for another kind
// or an empty row.
bool ArrayRowArgument(RValue* args, int index, ArrayRow** row) {
    // On success *row points into the script's own array rather than at a copy, and its length is
    // at least 1. Only the first row is used; any further rows of a two-dimensional array are
    // ignored.
    RValue* v = &args[index];
    if (v->Kind() != KIND_ARRAY) {
        Report("Illegal argument type");
        return false;
    }
    RefArray* a = v->arr;
    if (a == nullptr || a->rowCount < 1 || a->rows[0].length < 1) {
        Report("Illegal array count");
        return false;
    }
    *row = &a->rows[0];
    return true;
}

void F_ShaderSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    Shader* shader = nullptr;
    // An index of -1 is the way to select no shader, and it skips the lookup. Any other index
    // without a shader is reported and leaves the earlier selection standing.
    if (index != -1) {
        shader = Shader_Get(index);
        if (shader == nullptr) {
            Report("Illegal shader handle");
            return;
        }
    }
    Shader_SetPending(shader);
    if (ShaderChangePending) Shader_Apply();
}

void F_ShaderReset(RValue&, CInstance*, CInstance*, int argc, RValue*) {
    if (argc != 0) {
        Report("shader_set: Illegal argument count");
        return;
    }
    // Vertices still in the batch were queued for the outgoing shader, so they are drawn before it
    // is deselected.
    GR_Batch_Flush();
    Shader_SetPending(nullptr);
    if (ShaderChangePending) Shader_Apply();
}

void F_ShaderCurrent(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // Answers from PendingShader rather than CurrentShader, so a script sees its latest selection
    // even before it is applied. With no shader the answer is -1, a value shader_set accepts.
    RValue_SetNumber(&result, PendingShader != nullptr ? PendingShader->index : -1);
}

void F_ShaderGetUniform(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Shader* shader = ShaderArgument(args, 0);
    if (shader == nullptr) return;
    // The number handed to the script does not record which shader it came from. The upload
    // built-ins look it up in the table of whichever shader is current then, so it is meaningful
    // only while the same shader is selected.
    RValue_SetNumber(&result, NativeShader_FindUniform(shader, TKGetString(args, 1)));
}

void F_ShaderGetSamplerIndex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Shader* shader = Shader_Get(TKGetInt32(args, 0));
    RValue_SetNumber(&result, NativeShader_FindSampler(shader, TKGetString(args, 1)));
}

void F_ShaderSetUniformI(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    const int uniform = TKGetInt32(args, 0);
    int values[4] = {0, 0, 0, 0};
    // Values beyond the fourth are ignored and omitted ones stay 0. A call with the uniform, 5 and
    // 6 has argc 3, so n is 2 and the upload is 5, 6, 0, 0.
    const int n = argc - 1 < 4 ? argc - 1 : 4;
    for (int i = 0; i < n; ++i) values[i] = TKGetInt32(args, i + 1);
    FlushAndApplyPending();
    NativeShader_SetInt(uniform, 4, values);
}

void F_ShaderSetUniformF(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    const int uniform = TKGetInt32(args, 0);
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const int n = argc - 1 < 4 ? argc - 1 : 4;
    for (int i = 0; i < n; ++i) values[i] = TKGetFloat(args, i + 1);
    FlushAndApplyPending();
    // The count is always 4, whatever number of values the script gave; with the uniform alone,
    // four zeros are uploaded.
    NativeShader_SetFloat(uniform, 4, values);
}

void F_ShaderSetUniformIArray(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int uniform = TKGetInt32(args, 0);
    ArrayRow* row = nullptr;
    if (!ArrayRowArgument(args, 1, &row)) return;
    // The items are script values of mixed kinds, so they are converted into one contiguous block
    // before uploading. ArrayRowArgument has ruled out an empty row, so the block holds at least
    // one number.
    std::vector<int> values(static_cast<size_t>(row->length));
    for (int i = 0; i < row->length; ++i) values[static_cast<size_t>(i)] = RValue_ToInt32(&row->items[i]);
    FlushAndApplyPending();
    NativeShader_SetIntArray(uniform, row->length, values.data());
}

void F_ShaderSetUniformFArray(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int uniform = TKGetInt32(args, 0);
    ArrayRow* row = nullptr;
    if (!ArrayRowArgument(args, 1, &row)) return;
    std::vector<float> values(static_cast<size_t>(row->length));
    for (int i = 0; i < row->length; ++i)
        values[static_cast<size_t>(i)] = static_cast<float>(RValue_ToReal(&row->items[i]));
    FlushAndApplyPending();
    // The count is the number of floats in the row, not the number of vectors or array elements
    // the uniform declares.
    NativeShader_SetFloatArray(uniform, row->length, values.data());
}

void F_ShaderSetUniformMatrix(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int uniform = TKGetInt32(args, 0);
    FlushAndApplyPending();
    Matrix4x4 world;
    // The script passes no matrix: the uniform receives the world matrix in force at the time of
    // the call. A later change of the world matrix does not reach the uniform without another
    // call.
    GR_D3D_GetMatrix(MATRIX_WORLD, &world);
    NativeShader_SetMatrix(uniform, 1, world.m);
}

void F_ShaderSetUniformMatrixArray(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int uniform = TKGetInt32(args, 0);
    ArrayRow* row = nullptr;
    if (!ArrayRowArgument(args, 1, &row)) return;
    // Rounds down to whole matrices of 16 floats. A row of 35 gives 35 - 3 = 32, so two matrices
    // are sent and the last three items are ignored; a row of 15 gives 0 and is reported as an
    // illegal count.
    const int count = row->length - row->length % 16;
    if (count == 0) {
        Report("Illegal array count");
        return;
    }
    std::vector<float> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) values[static_cast<size_t>(i)] = static_cast<float>(RValue_ToReal(&row->items[i]));
    FlushAndApplyPending();
    NativeShader_SetMatrix(uniform, count / 16, values.data());
}

void F_ShaderIsCompiled(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Shader* shader = ShaderArgument(args, 0);
    if (shader == nullptr) return;
    // The error text is null after a successful compile, so its absence is the test. For an
    // illegal handle the function has already returned without writing a result.
    RValue_SetNumber(&result, shader->errorText == nullptr ? 1.0 : 0.0);
}

void F_ShadersAreSupported(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, GR_D3D_ShadersSupported() ? 1.0 : 0.0);
}

// The device texture a texture handle names; *known false for a page entry
// whose page does not exist.
DeviceTexture* HandleTexture(int32_t handle, bool* known) {
    *known = true;
    int id = -1;
    TexturePageEntry* entry = nullptr;
    // A handle resolves either to a page entry or to a plain texture id. One that resolves to
    // neither returns null with *known still true, which texture_set_stage takes as a request for
    // no texture.
    if (!GR_TextureHandle_Resolve(handle, &id, &entry)) return nullptr;
    if (entry != nullptr) {
        DeviceTexture* texture = GR_Texture_GetD3D(entry->texture);
        if (texture == nullptr) *known = false;
        return texture;
    }
    return GR_Texture_GetD3D(id);
}

void F_TextureSetStage(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int stage = TKGetInt32(args, 0);
    const int32_t handle = TKGetPtrOrInt(args, 1);
    // Queued vertices must be drawn before the stage changes, or they would sample the new
    // texture.
    GR_Batch_Flush();
    bool known = true;
    DeviceTexture* texture = HandleTexture(handle, &known);
    // A page entry without its page leaves the stage as it was, while a null texture with known
    // true goes on to the device and clears the stage.
    if (!known) return;
    GR_D3D_SetTexture(stage, texture);
}

void F_TextureGetTexelWidth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    bool known = true;
    DeviceTexture* texture = HandleTexture(TKGetPtrOrInt(args, 0), &known);
    // For a page entry this measures the whole texture page, not the image's area on it. A texture
    // 256 wide gives 1/256 = 0.00390625; a missing or zero-width one gives 1.0, which also avoids
    // dividing by zero.
    RValue_SetNumber(&result, texture != nullptr && texture->width > 0 ? 1.0 / texture->width : 1.0);
}

void F_TextureGetTexelHeight(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    bool known = true;
    DeviceTexture* texture = HandleTexture(TKGetPtrOrInt(args, 0), &known);
    RValue_SetNumber(&result, texture != nullptr && texture->height > 0 ? 1.0 / texture->height : 1.0);
}

}  // namespace

// The last number is the argument count. Fixed-count handlers read args without checking argc, so
// the number must cover every argument they read. The two entries with -1 take a variable count
// and therefore test argc themselves.
void InitShaderFunctions() {
    Function_Add("shader_set", F_ShaderSet, 1);
    Function_Add("shader_reset", F_ShaderReset, 0);
    Function_Add("shader_current", F_ShaderCurrent, 0);
    Function_Add("shader_get_uniform", F_ShaderGetUniform, 2);
    Function_Add("shader_get_sampler_index", F_ShaderGetSamplerIndex, 2);
    Function_Add("shader_set_uniform_i", F_ShaderSetUniformI, -1);
    Function_Add("shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2);
    Function_Add("shader_set_uniform_f", F_ShaderSetUniformF, -1);
    Function_Add("shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2);
    Function_Add("shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1);
    Function_Add("shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2);
    Function_Add("shader_is_compiled", F_ShaderIsCompiled, 1);
    Function_Add("shaders_are_supported", F_ShadersAreSupported, 0);
    Function_Add("texture_set_stage", F_TextureSetStage, 2);
    Function_Add("texture_get_texel_width", F_TextureGetTexelWidth, 1);
    Function_Add("texture_get_texel_height", F_TextureGetTexelHeight, 1);
}
