// The render and sampler state cache. Setters record the wanted value; the device receives the
// dirty slots only when the vertex batcher flushes (GPUState::Flush), and the batcher does not
// append to a batch while any slot is dirty.
#pragma once

#include <cstdint>

class IBuffer;

constexpr int GPU_RENDER_SLOTS = 36;
constexpr int GPU_SAMPLER_STAGES = 8;
constexpr int GPU_SAMPLER_SLOTS_PER_STAGE = 10;
constexpr int GPU_SAMPLER_SLOTS = GPU_SAMPLER_STAGES * GPU_SAMPLER_SLOTS_PER_STAGE;
constexpr int GPU_STATE_STACK_SIZE = 32;

// Render slots.
enum : int {
    GPU_RS_ZENABLE = 1,
    GPU_RS_FILLMODE = 2,
    GPU_RS_SHADEMODE = 3,
    GPU_RS_ZWRITEENABLE = 4,
    GPU_RS_ALPHATESTENABLE = 5,
    GPU_RS_SRCBLEND = 6,
    GPU_RS_DESTBLEND = 7,
    GPU_RS_CULLMODE = 8,
    GPU_RS_ZFUNC = 9,
    GPU_RS_ALPHAREF = 10,
    GPU_RS_ALPHAFUNC = 11,
    GPU_RS_ALPHABLENDENABLE = 12,
    GPU_RS_FOGENABLE = 13,
    GPU_RS_FOGCOLOR = 15,
    GPU_RS_FOGTABLEMODE = 16,
    GPU_RS_FOGSTART = 17,
    GPU_RS_FOGEND = 18,
    GPU_RS_RANGEFOGENABLE = 20,
    GPU_RS_LIGHTING = 21,
    GPU_RS_FOGVERTEXMODE = 23,
    GPU_RS_COLORWRITEENABLE = 24,
    GPU_RS_STENCILENABLE = 25,
    GPU_RS_STENCILFAIL = 26,
    GPU_RS_STENCILZFAIL = 27,
    GPU_RS_STENCILPASS = 28,
    GPU_RS_STENCILFUNC = 29,
    GPU_RS_STENCILREF = 30,
    GPU_RS_STENCILMASK = 31,
    GPU_RS_STENCILWRITEMASK = 32,
    GPU_RS_SEPARATEALPHABLENDENABLE = 33,
    GPU_RS_SRCBLENDALPHA = 34,
    GPU_RS_DESTBLENDALPHA = 35,
};

// Sampler slots of each stage.
enum : int {
    GPU_SS_MAGFILTER = 0,
    GPU_SS_MINFILTER = 1,
    GPU_SS_ADDRESSU = 2,
    GPU_SS_ADDRESSV = 3,
    GPU_SS_MIPFILTER = 4,
    GPU_SS_MINMIP = 5,
    GPU_SS_MAXMIP = 6,
    GPU_SS_MIPBIAS = 7,
    GPU_SS_MAXANISO = 8,
    GPU_SS_MIPENABLE = 9,
};

class GPUState {
public:
    // Start values of the companion globals, defaults everywhere, every slot dirty.
    GPUState();

    void SetRenderState(int slot, uint32_t value);
    void SetSamplerState(int stage, int slot, uint32_t value);
    // The wanted value; 0 out of range.
    uint32_t GetRenderState(int slot) const;
    uint32_t GetSamplerState(int stage, int slot) const;
    // Float-valued slots hold the bits of an f32.
    void SetRenderStateFloat(int slot, float value);
    void SetSamplerStateFloat(int stage, int slot, float value);

    // Writes every dirty slot to the device.
    void Flush();
    // Marks every render slot and stage 0's sampler slots dirty, then flushes.
    void ForceAll();
    void Push();
    void Pop();
    // Render slots 1..35 as 35 u32 into the buffer; 35.
    int WriteRenderStates(IBuffer* buffer) const;

    // Nothing dirty: the batcher may append.
    bool IsClean() const { return summaryMask == 0; }
    int StackDepth() const { return depth; }
    uint64_t RenderDirtyMask() const { return renderDirty; }
    uint64_t SamplerDirtyMask(int half) const { return samplerDirty[half]; }
    uint32_t DeviceRenderValue(int slot) const;
    uint32_t DeviceSamplerValue(int stage, int slot) const;

private:
    void UpdateSummary();
    void SetRenderDirty(int slot, bool dirty);
    void SetSamplerDirty(int index, bool dirty);

    uint64_t renderDirty;
    uint64_t samplerDirty[2];  // 80 bits: slots 0..63, 64..79
    uint32_t deviceRender[GPU_RENDER_SLOTS];
    uint32_t deviceSampler[GPU_SAMPLER_SLOTS];
    uint32_t wantedRender[GPU_RENDER_SLOTS];
    uint32_t wantedSampler[GPU_SAMPLER_SLOTS];
    uint64_t summaryMask;
    struct Entry {
        uint32_t render[GPU_RENDER_SLOTS];
        uint32_t sampler[GPU_SAMPLER_SLOTS];
    } stack[GPU_STATE_STACK_SIZE];
    int depth;
};

// The one state cache of the program.
extern GPUState g_GPUState;
// Constructs the cache again (start-up, game end).
void GPUState_Reset();
void GPUState_ForceAll();

// Companion values.
extern bool StageInterpolation[GPU_SAMPLER_STAGES];
extern bool StageRepeat[GPU_SAMPLER_STAGES];
extern bool FogEnabled;
extern uint32_t FogColour;  // device ARGB
extern float FogStart;
extern float FogEnd;
extern bool PerspectiveFlag;
extern bool HiddenSurfaceFlag;

// Device writes with the engine-to-device translations (a slot without a device state: nothing).
void GR_D3D_ApplyRenderStates(int slot, uint32_t value);
void GR_D3D_ApplySamplerStates(int stage, int slot, uint32_t value);
void GR_D3D_EnableNormalizeNormals();

// Setters behind the draw_*, texture_* and d3d_* built-ins.
void GR_SetBlendMode(int mode);
void GR_SetBlendModeExt(int src, int dest);
void GR_SetColourWriteEnable(bool r, bool g, bool b, bool a);
void GR_SetAlphaTestEnable(bool on);
bool GR_GetAlphaTestEnable();
void GR_SetAlphaTestRef(uint32_t value);
uint32_t GR_GetAlphaTestRef();
void GR_3D_SetCulling(bool on);
void GR_3D_SetHidden(bool on);
void GR_3D_SetLighting(bool on);
void GR_3D_SetShading(bool smooth);
void GR_3D_SetZWriteEnable(bool on);
void GR_3D_SetFog(bool on, uint32_t colour, int16_t start, int16_t end);
void GR_3D_UpdateFogRange();
void GR_3D_SetPerspective(bool on);
void GR_SetTextureInterpolation(bool on);
void GR_SetTextureInterpolationExt(int stage, bool on);
void GR_SetTextureRepeat(bool on);
void GR_SetTextureRepeatExt(int stage, bool on);
bool GR_GetTextureRepeat();
bool GR_GetTextureInterpolation();
void GR_SetTextureBlending(bool on);
