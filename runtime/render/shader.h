// Shaders: the archive's SHDR records, the GLSL pair of each compiled by the
// graphics device at load time, the uniform and sampler table read from the
// linked program, the current shader with its engine uniforms, and the
// uploads the shader built-ins make.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"
#include "runtime/render/shader_state.h"

// Source text slots: four (vertex, fragment) pairs.
enum : int {
    SHADER_SOURCE_GLSLES_VERTEX = 0,
    SHADER_SOURCE_GLSLES_FRAGMENT = 1,
    SHADER_SOURCE_GLSL_VERTEX = 2,    // the pair compiled on this platform
    SHADER_SOURCE_GLSL_FRAGMENT = 3,
    SHADER_SOURCE_HLSL_VERTEX = 4,
    SHADER_SOURCE_HLSL_FRAGMENT = 5,
    SHADER_SOURCE_COUNT = 8,
};

// Failed stage of a shader with an error text.
enum : uint8_t {
    SHADER_STAGE_VERTEX = 0,
    SHADER_STAGE_FRAGMENT = 1,
};

struct ShaderUniform {
    char* name;           // own copy (memory manager)
    uint32_t handle;      // index in the program's constant table
    uint8_t stage;        // 1 vertex-program constant, 0 fragment-program constant
    uint32_t registerIndex;
    uint32_t registerCount;
    uint32_t parameterClass;
    uint32_t parameterType;
    uint32_t bytes;
    uint32_t columns;
    uint32_t rows;
    uint32_t columnsTimesRows;
    uint32_t elements;
};

class NativeShader {
public:
    NativeShader() = default;
    ~NativeShader();  // releases the program and the uniform table
    NativeShader(const NativeShader&) = delete;
    NativeShader& operator=(const NativeShader&) = delete;

    GfxProgram program;
    ShaderUniform* uniforms = nullptr;
    int uniformCount = 0;
};

struct Shader {
    int32_t index;
    const char* name;            // inside the archive
    uint32_t type;               // bit 31 removed
    const char* sources[SHADER_SOURCE_COUNT];  // null when absent
    const uint8_t* extensionData[4];
    const uint8_t* extensionMore[2];
    uint32_t extensionValues[4];
    char* errorText;             // null after a successful compile (memory manager)
    uint8_t failedStage;
    int32_t attributeCount;
    const char** attributes;     // owned array of pointers into the archive
    NativeShader* native;        // null when compilation failed
    int32_t baseTextureSampler;  // register of "zd_BaseTexture", -1 when absent
    int32_t uniformMatrices;     // "zd_Matrices"
    int32_t uniformLightsDirection;
    int32_t uniformLightsPosRange;
    int32_t uniformLightsColour;
    int32_t uniformAmbientColour;
    int32_t uniformLightingEnabled;
};

extern Shader** ShaderTable;
extern int ShaderCount;
// CurrentShader, PendingShader, ShaderChangePending and BaseTextureStage
// (shader_state.h) are defined with the shaders.

// SHDR: (chunk data, chunk length, archive base). Always true; damaged
// records are reported through the archive's damage report and skipped.
bool Shader_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Appends a record to the table.
Shader* Shader_Create(const char* name, uint32_t type, const char* const sources[SHADER_SOURCE_COUNT],
                      const uint8_t* const extensionData[4], const uint8_t* const extensionMore[2],
                      const uint32_t extensionValues[4], int32_t attributeCount, const char* const* attributes);
// Frees every record; the table becomes empty and no shader is current.
void Shader_FreeAll();
// Device shutdown: every compiled program is released (the records stay, with
// no program) and no shader is current.
void Shader_ReleaseDeviceObjects();
Shader* Shader_Get(int index);
bool Shader_Exists(int index);
int Shader_Find(const char* name);
void Shader_SetPending(Shader* shader);
void Shader_Apply();

bool NativeShader_Compile(Shader* shader);
void NativeShader_CollectUniforms(Shader* shader);
int NativeShader_FindUniform(Shader* shader, const char* name);
int NativeShader_FindSampler(Shader* shader, const char* name);
// Binds the shader's program (null: none). A shader with an error text is the
// fatal runtime error naming the shader and the failed stage.
void NativeShader_Bind(Shader* shader);

// Uploads to the current shader; false without a compiled current shader or
// for a uniform index outside its table.
bool NativeShader_SetFloat(int uniform, int count, const float* values);
bool NativeShader_SetInt(int uniform, int count, const int* values);
bool NativeShader_SetBool(int uniform, int count, const int* values);
bool NativeShader_SetFloatArray(int uniform, int count, const float* values);
bool NativeShader_SetIntArray(int uniform, int count, const int* values);
bool NativeShader_SetMatrix(int uniform, int matrixCount, const float* matrices);
// The five engine matrices to the current shader's "zd_Matrices" (after every
// matrix change).
void Shader_UploadEngineMatrices();

// The shader built-ins.
void InitShaderFunctions();
