/*
 * Keeps a table of shader records, compiles each record's GLSL pair into a device program and
 * feeds uniform values to the bound one. Loading parses the SHDR chunk, creates a record, compiles
 * it and lists its uniforms by name; compile errors are stored in the record and reported only on
 * binding. Selection has two steps: a pending shader is noted first, then applying it flushes the
 * batch, binds the program and uploads matrices, ambient colour and lights. The upload functions
 * take an index into the current shader's uniform list, so they act on CurrentShader alone and
 * must follow the change of shader.
 */
#include "runtime/render/shader.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/gfx_device.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/callstack.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/lights.h"
#include "runtime/render/matrix.h"

// Array of pointers to separately allocated records. Growing it may move the array but not the
// records, so a Shader pointer stays valid until Shader_FreeAll, while a saved copy of ShaderTable
// may not.
Shader** ShaderTable = nullptr;
int ShaderCount = 0;
Shader* CurrentShader = nullptr;
Shader* PendingShader = nullptr;
// True while PendingShader differs from CurrentShader and Shader_Apply has not yet run.
bool ShaderChangePending = false;
// Sampler register of the current shader's base texture: 0 without a shader, -1 when the shader
// has no such sampler.
int BaseTextureStage = 0;

namespace {

// Top bit of the type word in the file, marking that an extension block follows the attribute
// names. It is stripped before the type is stored: 0x80000001 becomes type 1 with an extension.
constexpr uint32_t kExtensionBit = 0x80000000u;
constexpr uint32_t kRecordWords = 11;  // name, type, eight sources, attribute count

char* CopyText(const char* text) {
    const size_t n = std::strlen(text);
    char* copy = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(n + 1)));
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Frees what the record owns: the native program, the error text and the attribute pointer array.
// The name, sources and attribute strings are left alone, since Shader_Create only stored the
// pointers it was given.
void FreeShader(Shader* s) {
    if (s == nullptr) return;
    delete s->native;
    MEM_FREE(s->errorText);
    MEM_FREE(s->attributes);
    MEM_FREE(s);
}

// The report of a compile failure raised when the shader is bound: the
// shader's name and failed stage head it, as the runtime error report gives
// the shader context.
void ReportShaderError(const Shader* shader) {
    static const char kHash[] =
        "############################################################################################\n";
    static const char kDash[] =
        "--------------------------------------------------------------------------------------------\n";
    TErrStreamConsole report;
    report.Output("%s", kHash);
    // errorText must not be null here; NativeShader_Bind checks that before calling. The text goes
    // in as a %s argument, so percent signs in compiler messages are not taken as format codes.
    report.Output("%s%s\n\n\n%s\n",
                  shader->failedStage == SHADER_STAGE_FRAGMENT
                      ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                      : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ",
                  shader->name != nullptr ? shader->name : "", shader->errorText);
    report.Output("%s", kHash);
    report.Output("%s", kDash);
    CallStack_WriteLines(&report);
    Error_ShowMessage(report.Text(), true);
}

NativeShader* CurrentNative() { return CurrentShader != nullptr ? CurrentShader->native : nullptr; }

// Turns a uniform index into its entry for the current shader. A missing shader, a shader without
// a program, or an index out of range such as the -1 of a failed lookup gives null, which the
// setters answer with false and no device write.
const ShaderUniform* UniformOf(int uniform) {
    NativeShader* native = CurrentNative();
    if (native == nullptr || uniform < 0 || uniform >= native->uniformCount) return nullptr;
    return &native->uniforms[uniform];
}

void WriteFloat(const ShaderUniform* u, const float* data, uint32_t registers) {
    // Stage 1 is the vertex stage, as NativeShader_CollectUniforms sets it; the two stages have
    // separate register sets, so the same index means different registers in each.
    if (u->stage == 1) D3DDevice->SetVertexShaderConstantF(u->registerIndex, data, registers);
    else D3DDevice->SetPixelShaderConstantF(u->registerIndex, data, registers);
}

void WriteInt(const ShaderUniform* u, const int32_t* data, uint32_t registers) {
    if (u->stage == 1) D3DDevice->SetVertexShaderConstantI(u->registerIndex, data, registers);
    else D3DDevice->SetPixelShaderConstantI(u->registerIndex, data, registers);
}

void WriteBool(const ShaderUniform* u, const int32_t* data, uint32_t registers) {
    if (u->stage == 1) D3DDevice->SetVertexShaderConstantB(u->registerIndex, data, registers);
    else D3DDevice->SetPixelShaderConstantB(u->registerIndex, data, registers);
}

// The register image of an array upload: one register per row of each
// element, the uniform's columns filled from the values, the rest 0.
template <typename T>
void ArrayImage(const ShaderUniform* u, int count, const T* values, std::vector<T>* image, uint32_t* registers) {
    const uint32_t columns = u->columns != 0 ? u->columns : 1;
    const uint32_t rows = u->rows != 0 ? u->rows : 1;
    const uint32_t perElement = columns * rows;
    // Rounds up, so a partly filled last element still gets its registers. Five values for a
    // two-column, one-row uniform make (5 + 2 - 1) / 2 = 3 elements and 3 registers: a b 0 0, c d
    // 0 0, e 0 0 0.
    const uint32_t elements = (static_cast<uint32_t>(count) + perElement - 1) / perElement;
    *registers = rows * elements;
    image->assign(static_cast<size_t>(*registers) * 4, T(0));
    uint32_t read = 0;
    for (uint32_t r = 0; r < *registers && read < static_cast<uint32_t>(count); ++r)
        for (uint32_t c = 0; c < columns && read < static_cast<uint32_t>(count); ++c)
            (*image)[static_cast<size_t>(r) * 4 + c] = values[read++];
    // Square matrices of type-1 shaders are read transposed.
    if (rows == columns && rows > 1 && CurrentShader->type == 1) {
        // Swaps only the cells above the diagonal with their mirror cells; starting c at r + 1
        // keeps a pair from being swapped twice and so restored. In the first 3x3 element,
        // register 0 column 1 (image 1) trades with register 1 column 0 (image 4).
        for (uint32_t e = 0; e < elements; ++e)
            for (uint32_t r = 0; r < rows; ++r)
                for (uint32_t c = r + 1; c < columns; ++c)
                    std::swap((*image)[(static_cast<size_t>(e) * rows + r) * 4 + c],
                              (*image)[(static_cast<size_t>(e) * rows + c) * 4 + r]);
    }
}

}  // namespace

NativeShader::~NativeShader() {
    if (program && D3DDevice != nullptr) {
        // Unbinds the program if it is the one in use, so the device is not left pointing at a
        // released program. With the device already gone, only the memory below is freed.
        if (D3DDevice->GetProgram() == program) D3DDevice->SetProgram(GfxProgram{});
        D3DDevice->Release(program);
    }
    for (int i = 0; i < uniformCount; ++i) MEM_FREE(uniforms[i].name);
    MEM_FREE(uniforms);
}

// --- Records ---

Shader* Shader_Create(const char* name, uint32_t type, const char* const sources[SHADER_SOURCE_COUNT],
                      const uint8_t* const extensionData[4], const uint8_t* const extensionMore[2],
                      const uint32_t extensionValues[4], int32_t attributeCount, const char* const* attributes) {
    // The memory arrives cleared, so native and errorText start out null, which the compile, bind
    // and free code relies on to tell the states apart.
    Shader* s = static_cast<Shader*>(MEM_ALLOC_CLEAR(sizeof(Shader)));
    s->index = ShaderCount;
    // The name and source pointers are stored, not copied, so the text behind them must outlive
    // the record.
    s->name = name;
    s->type = type & ~kExtensionBit;
    for (int i = 0; i < SHADER_SOURCE_COUNT; ++i) s->sources[i] = sources[i];
    for (int i = 0; i < 4; ++i) {
        s->extensionData[i] = extensionData != nullptr ? extensionData[i] : nullptr;
        s->extensionValues[i] = extensionValues != nullptr ? extensionValues[i] : 0;
    }
    for (int i = 0; i < 2; ++i) s->extensionMore[i] = extensionMore != nullptr ? extensionMore[i] : nullptr;
    s->attributeCount = attributeCount > 0 ? attributeCount : 0;
    if (s->attributeCount > 0) {
        s->attributes = static_cast<const char**>(
            MEM_ALLOC(static_cast<uint32_t>(sizeof(const char*)) * static_cast<uint32_t>(s->attributeCount)));
        // The pointer array is copied, though the strings are not, so a caller may release its own
        // array after the call, as Shader_Load does.
        for (int i = 0; i < s->attributeCount; ++i) s->attributes[i] = attributes[i];
    }
    // -1 means not found. These fields stay that way if compilation fails, and uploads through
    // them then do nothing.
    s->baseTextureSampler = -1;
    s->uniformMatrices = s->uniformLightsDirection = s->uniformLightsPosRange = -1;
    s->uniformLightsColour = s->uniformAmbientColour = s->uniformLightingEnabled = -1;

    Shader** grown = static_cast<Shader**>(
        MemoryManager::Realloc(ShaderTable, static_cast<uint32_t>(sizeof(Shader*)) * static_cast<uint32_t>(ShaderCount + 1),
                               __FILE__, __LINE__));
    // The index given above equals the slot filled here, because ShaderCount is raised only after
    // the record is stored.
    ShaderTable = grown;
    ShaderTable[ShaderCount++] = s;
    return s;
}

void Shader_FreeAll() {
    // The program is unbound and the selection cleared before the records go, so CurrentShader and
    // PendingShader never point at freed memory.
    if (CurrentShader != nullptr && D3DDevice != nullptr) D3DDevice->SetProgram(GfxProgram{});
    CurrentShader = PendingShader = nullptr;
    ShaderChangePending = false;
    BaseTextureStage = 0;
    for (int i = 0; i < ShaderCount; ++i) FreeShader(ShaderTable[i]);
    MEM_FREE(ShaderTable);
    ShaderTable = nullptr;
    ShaderCount = 0;
}

// Drops the device programs but keeps the records, their indices and their error texts. Until
// NativeShader_Compile runs again for a record, binding it just selects the empty program.
void Shader_ReleaseDeviceObjects() {
    if (CurrentShader != nullptr && D3DDevice != nullptr) D3DDevice->SetProgram(GfxProgram{});
    CurrentShader = PendingShader = nullptr;
    ShaderChangePending = false;
    BaseTextureStage = 0;
    for (int i = 0; i < ShaderCount; ++i) {
        delete ShaderTable[i]->native;
        ShaderTable[i]->native = nullptr;
    }
}

Shader* Shader_Get(int index) { return index >= 0 && index < ShaderCount ? ShaderTable[index] : nullptr; }

bool Shader_Exists(int index) { return Shader_Get(index) != nullptr; }

// Returns the first match when names repeat, and -1 for a null or unknown name. Records without a
// name are skipped.
int Shader_Find(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < ShaderCount; ++i)
        if (ShaderTable[i]->name != nullptr && std::strcmp(ShaderTable[i]->name, name) == 0) return i;
    return -1;
}

bool Shader_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    (void)base;
    // Loading replaces the whole table, so earlier Shader pointers and indices are void from here
    // on, even if the chunk then turns out to be unreadable.
    Shader_FreeAll();
    uint32_t count = 0;
    const uint8_t* offsets = nullptr;
    if (!Archive_ChunkTable(data, length, "SHDR", &count, &offsets)) return false;
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t offset = Archive_U32(offsets + n * 4);
        // A zero offset marks an empty entry and takes no index: offsets 100, 0, 200 give shaders
        // 0 and 1.
        if (offset == 0) continue;
        const uint8_t* r = Archive_Record(offset, kRecordWords * 4, "SHDR: shader record");
        // A damaged record ends the load with false; shaders created from earlier entries stay in
        // the table.
        if (r == nullptr) return false;
        const char* name = nullptr;
        if (!Archive_Text(Archive_U32(r), &name, "SHDR: shader name")) return false;
        const uint32_t type = Archive_U32(r + 4);
        const char* sources[SHADER_SOURCE_COUNT];
        for (int i = 0; i < SHADER_SOURCE_COUNT; ++i)
            if (!Archive_Text(Archive_U32(r + 8 + 4 * i), &sources[i], "SHDR: shader source")) return false;
        // Byte 40 follows the name, the type and eight source offsets (4 + 4 + 8 * 4); the
        // attribute name offsets start right after it, at byte 44.
        const uint32_t attributeCount = Archive_U32(r + 40);
        const uint8_t* words = Archive_Record(offset + 44, attributeCount * 4u, "SHDR: attribute names");
        if (words == nullptr || attributeCount > 0x10000u) {
            if (words != nullptr) Archive_ReportDamage("SHDR: attribute count %u", attributeCount);
            return false;
        }
        const char* attributes[64];
        // Up to 64 names use the stack array and longer lists use the heap. From here on failures
        // are gathered in ok instead of returning at once, so that the heap array is released on
        // each way out.
        const char** names = attributeCount <= 64 ? attributes
                                                  : static_cast<const char**>(MEM_ALLOC(attributeCount * 8u));
        bool ok = true;
        for (uint32_t a = 0; a < attributeCount && ok; ++a)
            ok = Archive_Text(Archive_U32(words + 4 * a), &names[a], "SHDR: attribute name");

        const uint8_t* extData[4] = {};
        const uint8_t* extMore[2] = {};
        uint32_t extValues[4] = {};
        // The extension block starts after the attribute names, so its place depends on their
        // number: with 3 attributes it is at offset + 44 + 12 = offset + 56.
        uint32_t next = offset + 44 + attributeCount * 4u;
        // Resolves an optional data offset. Zero means absent and counts as success, leaving the
        // output null; otherwise a failed lookup makes the load fail.
        auto block = [&](uint32_t blockOffset, const uint8_t** out) {
            if (blockOffset == 0) return true;
            *out = Archive_Record(blockOffset, 1, "SHDR: extension data");
            return *out != nullptr;
        };
        if (ok && (type & kExtensionBit)) {
            const uint8_t* m = Archive_Record(next, 4, "SHDR: extension block");
            ok = m != nullptr;
            const uint32_t extCount = ok ? Archive_U32(m) : 0;
            next += 4;
            // The extension count works as a level: 1 or more brings four pairs of data offset and
            // value (32 bytes), 2 or more adds 12 bytes after them, of which the first and third
            // words are data offsets.
            if (ok && extCount >= 1) {
                const uint8_t* pairs = Archive_Record(next, 32, "SHDR: extension block");
                ok = pairs != nullptr;
                for (int k = 0; k < 4 && ok; ++k) {
                    ok = block(Archive_U32(pairs + 8 * k), &extData[k]);
                    extValues[k] = Archive_U32(pairs + 8 * k + 4);
                }
                next += 32;
            }
            if (ok && extCount >= 2) {
                const uint8_t* more = Archive_Record(next, 12, "SHDR: extension block");
                ok = more != nullptr && block(Archive_U32(more), &extMore[0]) && block(Archive_U32(more + 8), &extMore[1]);
            }
        }
        if (!ok) {
            if (names != attributes) MEM_FREE(names);
            return false;
        }
        Shader* shader = Shader_Create(name, type, sources, extData, extMore, extValues,
                                       static_cast<int32_t>(attributeCount), names);
        if (names != attributes) MEM_FREE(names);
        // A shader that does not compile does not stop the load. Its record keeps its index and
        // carries an error text, which is reported if the shader is bound; the general text is set
        // only when the compiler left none.
        if (!NativeShader_Compile(shader) && shader->errorText == nullptr) {
            DebugConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                                 shader->name);
            shader->errorText = CopyText("Invalid shader");
        }
    }
    return true;
}

// --- Compilation and the uniform table ---

bool NativeShader_Compile(Shader* shader) {
    // Only the GLSL pair is compiled, and both halves are required. An empty source or a missing
    // device returns false without setting errorText, which is how Shader_Load tells these cases
    // from a compiler error.
    const char* vertex = shader->sources[SHADER_SOURCE_GLSL_VERTEX];
    const char* fragment = shader->sources[SHADER_SOURCE_GLSL_FRAGMENT];
    if (vertex == nullptr || vertex[0] == '\0' || fragment == nullptr || fragment[0] == '\0') return false;
    if (D3DDevice == nullptr) return false;

    GfxProgram program;
    std::string errors;
    // The fragment stage is the default, so it is the one reported if the device does not name a
    // failing stage.
    int failed = GFX_STAGE_FRAGMENT;
    const GfxResult r = D3DDevice->CreateProgram(vertex, fragment, nullptr, 0, &program, &errors, &failed);
    if (GfxFailed(r)) {
        shader->failedStage = failed == GFX_STAGE_VERTEX ? SHADER_STAGE_VERTEX : SHADER_STAGE_FRAGMENT;
        if (!errors.empty()) {
            shader->errorText = CopyText(errors.c_str());
            if (shader->failedStage == SHADER_STAGE_VERTEX)
                DebugConsole->Output("Error in vertex shader \"%s\":\n\n %s\n", shader->name, errors.c_str());
            else
                DebugConsole->Output("Error in fragment shader \"%s\"\n\n %s\n", shader->name, errors.c_str());
        } else {
            shader->errorText = CopyText("D3DXCompile failed - result\n");
        }
        return false;
    }
    // Assigned without deleting a previous object, so native must be null on entry, as it is after
    // Shader_Create and Shader_ReleaseDeviceObjects.
    shader->native = new NativeShader;
    shader->native->program = program;
    NativeShader_CollectUniforms(shader);
    return true;
}

void NativeShader_CollectUniforms(Shader* shader) {
    NativeShader* native = shader->native;
    if (native == nullptr || D3DDevice == nullptr) return;
    const uint32_t count = D3DDevice->GetConstantCount(native->program);
    // Room for at least one entry is reserved, so a program without uniforms does not ask for zero
    // bytes.
    native->uniforms = static_cast<ShaderUniform*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(ShaderUniform)) *
                                                                   (count > 0 ? count : 1)));
    native->uniformCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        GfxConstantDesc desc;
        if (GfxFailed(D3DDevice->GetConstantDesc(native->program, i, &desc))) continue;
        // The slot advances only for constants that could be described, so it can fall behind i.
        // If constant 1 fails, constant 2 lands in slot 1 with handle 2. Uniform indices are
        // slots, not handles.
        ShaderUniform& u = native->uniforms[native->uniformCount++];
        u.name = CopyText(desc.Name.c_str());
        u.handle = i;
        u.stage = desc.Stage == GFX_STAGE_VERTEX ? 1 : 0;
        u.registerIndex = desc.RegisterIndex;
        u.registerCount = desc.RegisterCount;
        u.parameterClass = desc.Class;
        u.parameterType = desc.Type;
        u.bytes = desc.Bytes;
        u.columns = desc.Columns;
        u.rows = desc.Rows;
        u.columnsTimesRows = desc.Columns * desc.Rows;
        u.elements = desc.Elements;
    }
    // Looked up once per compile so that Shader_Apply needs no name searches. The sampler field
    // holds a register number, while the others hold indices into the uniform list.
    shader->baseTextureSampler = NativeShader_FindSampler(shader, "zd_BaseTexture");
    shader->uniformMatrices = NativeShader_FindUniform(shader, "zd_Matrices");
    shader->uniformLightsDirection = NativeShader_FindUniform(shader, "zd_Lights_Direction");
    shader->uniformLightsPosRange = NativeShader_FindUniform(shader, "zd_Lights_PosRange");
    shader->uniformLightsColour = NativeShader_FindUniform(shader, "zd_Lights_Colour");
    shader->uniformAmbientColour = NativeShader_FindUniform(shader, "zd_AmbientColour");
    shader->uniformLightingEnabled = NativeShader_FindUniform(shader, "zd_LightingEnabled");
}

int NativeShader_FindUniform(Shader* shader, const char* name) {
    if (shader == nullptr || shader->native == nullptr || name == nullptr) return -1;
    const NativeShader* native = shader->native;
    const std::string underscored = std::string("_") + name;
    // The underscored spelling is searched through the full list first, so it wins even when the
    // plain name sits earlier: for "zd_Matrices", "_zd_Matrices" in slot 5 beats "zd_Matrices" in
    // slot 2.
    for (int i = 0; i < native->uniformCount; ++i)
        if (underscored == native->uniforms[i].name) return i;
    for (int i = 0; i < native->uniformCount; ++i)
        if (std::strcmp(native->uniforms[i].name, name) == 0) return i;
    return -1;
}

int NativeShader_FindSampler(Shader* shader, const char* name) {
    const int i = NativeShader_FindUniform(shader, name);
    return i < 0 ? -1 : static_cast<int>(shader->native->uniforms[i].registerIndex);
}

void NativeShader_Bind(Shader* shader) {
    if (D3DDevice == nullptr) return;
    if (shader == nullptr) {
        D3DDevice->SetProgram(GfxProgram{});
        return;
    }
    // A failed shader selects the empty program and then reports its error, which happens again on
    // each bind. A record with neither program nor error text is passed over silently.
    if (shader->errorText != nullptr || shader->native == nullptr) {
        D3DDevice->SetProgram(GfxProgram{});
        if (shader->errorText != nullptr) ReportShaderError(shader);
        return;
    }
    D3DDevice->SetProgram(shader->native->program);
}

// --- Selection ---

void Shader_SetPending(Shader* shader) {
    if (shader == PendingShader) return;
    PendingShader = shader;
    // Comparing with the current shader cancels a change that was undone before it was applied:
    // with A current, choosing B sets the flag and choosing A again clears it.
    ShaderChangePending = shader != CurrentShader;
}

void Shader_Apply() {
    // Flushed before the switch, so that vertices already queued are drawn with the shader they
    // were queued under.
    GR_Batch_Flush();
    // Must come before the uploads below, because the setters find their uniforms through
    // CurrentShader. Their results are ignored: a shader need not declare these uniforms.
    CurrentShader = PendingShader;
    ShaderChangePending = false;
    NativeShader_Bind(CurrentShader);
    if (CurrentShader == nullptr) {
        BaseTextureStage = 0;
        return;
    }
    Shader_UploadEngineMatrices();
    BaseTextureStage = CurrentShader->baseTextureSampler;

    const uint32_t ambient = AmbientColour;
    // The lowest byte is the first component: 0x00FF8040 gives 64/255, 128/255, 255/255 and 0,
    // about 0.25, 0.50, 1 and 0.
    const float ambientRGBA[4] = {static_cast<float>(ambient & 0xFFu) / 255.0f,
                                  static_cast<float>((ambient >> 8) & 0xFFu) / 255.0f,
                                  static_cast<float>((ambient >> 16) & 0xFFu) / 255.0f,
                                  static_cast<float>((ambient >> 24) & 0xFFu) / 255.0f};
    NativeShader_SetFloatArray(CurrentShader->uniformAmbientColour, 4, ambientRGBA);
    float directions[SHADER_LIGHT_COUNT * 4], colours[SHADER_LIGHT_COUNT * 4], positions[SHADER_LIGHT_COUNT * 4];
    for (int i = 0; i < SHADER_LIGHT_COUNT; ++i)
        for (int k = 0; k < 4; ++k) {
            directions[i * 4 + k] = ShaderLights[i].direction[k];
            // The colour is scaled by enabled, so a light with enabled at 0 reaches the shader as
            // black, while its direction and position are still sent unchanged.
            colours[i * 4 + k] = ShaderLights[i].colour[k] * ShaderLights[i].enabled;
            positions[i * 4 + k] = ShaderLights[i].position[k];
        }
    NativeShader_SetFloatArray(CurrentShader->uniformLightsDirection, SHADER_LIGHT_COUNT * 4, directions);
    NativeShader_SetFloatArray(CurrentShader->uniformLightsColour, SHADER_LIGHT_COUNT * 4, colours);
    NativeShader_SetFloatArray(CurrentShader->uniformLightsPosRange, SHADER_LIGHT_COUNT * 4, positions);
    const int lighting = LightingEnabled != 0 ? 1 : 0;
    NativeShader_SetBool(CurrentShader->uniformLightingEnabled, 1, &lighting);
}

void Shader_UploadEngineMatrices() {
    if (CurrentShader == nullptr) return;
    float matrices[MATRIX_KIND_COUNT * 16];
    // Matrices are packed in order of kind, 16 floats each, so kind 2 starts at float 32; the
    // shader must index its array in the same order.
    for (int k = 0; k < MATRIX_KIND_COUNT; ++k) GR_D3D_GetMatrix(k, &matrices[k * 16]);
    NativeShader_SetMatrix(CurrentShader->uniformMatrices, MATRIX_KIND_COUNT, matrices);
}

// --- Uploads ---

bool NativeShader_SetFloat(int uniform, int count, const float* values) {
    const ShaderUniform* u = UniformOf(uniform);
    if (u == nullptr) return false;
    float reg[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Fills one register: missing components stay 0 and values past the fourth are dropped. Two
    // values 3 and 4 are written as 3 4 0 0.
    for (int i = 0; i < count && i < 4; ++i) reg[i] = values[i];
    WriteFloat(u, reg, 1);
    return true;
}

bool NativeShader_SetInt(int uniform, int count, const int* values) {
    const ShaderUniform* u = UniformOf(uniform);
    if (u == nullptr) return false;
    int32_t reg[4] = {0, 0, 0, 0};
    for (int i = 0; i < count && i < 4; ++i) reg[i] = values[i];
    WriteInt(u, reg, 1);
    return true;
}

bool NativeShader_SetBool(int uniform, int count, const int* values) {
    const ShaderUniform* u = UniformOf(uniform);
    if (u == nullptr) return false;
    int32_t reg[4] = {0, 0, 0, 0};
    // Nonzero values are reduced to 1, so 5 and -1 both arrive as true.
    for (int i = 0; i < count && i < 4; ++i) reg[i] = values[i] != 0 ? 1 : 0;
    WriteBool(u, reg, 1);
    return true;
}

bool NativeShader_SetFloatArray(int uniform, int count, const float* values) {
    const ShaderUniform* u = UniformOf(uniform);
    // An empty upload to a known uniform counts as success and writes nothing; false is kept for
    // an unknown uniform.
    if (u == nullptr || count <= 0) return u != nullptr;
    // Whole four-component vectors already have the register layout, so they go straight from the
    // caller's array without building an image.
    if (u->columns == 4 && u->rows == 1 && count % 4 == 0) {
        uint32_t registers = static_cast<uint32_t>(count / 4);
        // Cut to the uniform's own size, so a long array cannot run into the registers of its
        // neighbours: 12 floats for a two-register uniform make 3 registers, cut to 2.
        if (registers > u->registerCount) registers = u->registerCount;
        WriteFloat(u, values, registers);
        return true;
    }
    std::vector<float> image;
    uint32_t registers = 0;
    ArrayImage(u, count, values, &image, &registers);
    WriteFloat(u, image.data(), registers < u->registerCount ? registers : u->registerCount);
    return true;
}

bool NativeShader_SetIntArray(int uniform, int count, const int* values) {
    const ShaderUniform* u = UniformOf(uniform);
    if (u == nullptr || count <= 0) return u != nullptr;
    // Same two paths as the float version: direct for whole four-component vectors, otherwise
    // through a padded image that is cut to the uniform's registers.
    if (u->columns == 4 && u->rows == 1 && count % 4 == 0) {
        uint32_t registers = static_cast<uint32_t>(count / 4);
        if (registers > u->registerCount) registers = u->registerCount;
        WriteInt(u, values, registers);
        return true;
    }
    std::vector<int32_t> image;
    uint32_t registers = 0;
    ArrayImage(u, count, values, &image, &registers);
    WriteInt(u, image.data(), registers < u->registerCount ? registers : u->registerCount);
    return true;
}

bool NativeShader_SetMatrix(int uniform, int matrixCount, const float* matrices) {
    const ShaderUniform* u = UniformOf(uniform);
    if (u == nullptr || matrixCount <= 0) return u != nullptr;
    // A matrix takes four registers of four floats, so 3 matrices ask for 12 registers before the
    // cut to what the uniform has.
    uint32_t registers = static_cast<uint32_t>(matrixCount) * 4;
    if (registers > u->registerCount) registers = u->registerCount;
    if (u->rows == 4 && u->columns == 4 && CurrentShader->type == 1) {
        // The transpose is made in a copy because the caller's matrices are const and serve as the
        // source: within a matrix, cell 1 (row 0, column 1) is read from cell 4.
        std::vector<float> copy(matrices, matrices + static_cast<size_t>(registers) * 4);
        for (uint32_t m = 0; m < registers / 4; ++m)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) copy[m * 16 + static_cast<size_t>(r * 4 + c)] = matrices[m * 16 + c * 4 + r];
        WriteFloat(u, copy.data(), registers);
    } else {
        WriteFloat(u, matrices, registers);
    }
    return true;
}
