/*
 * Keeps two copies of the render and sampler settings, the values wanted and the values last sent,
 * with a dirty bit for each slot where they may differ. The GR_ setters mostly turn engine-level
 * choices into slot values and record them, so repeated or reverted changes cost no device call.
 * Flush walks the dirty bits and passes each value to the GR_D3D_Apply functions, which translate
 * it to a device constant at that last moment. A few globals hold the settings in engine terms
 * beside the slots, and a stack of wanted values lets callers save and restore the whole state.
 */
#include "runtime/render/gpu_state.h"

#include <cstring>

#include "platform/gfx/gfx_device.h"
#include "runtime/core/console.h"
#include "runtime/core/ibuffer.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/view.h"

// Its constructor also writes the globals defined below. Their initialisers are constants, applied
// before any constructor runs, so they can't overwrite what the constructor stored.
GPUState g_GPUState;

bool StageInterpolation[GPU_SAMPLER_STAGES];
bool StageRepeat[GPU_SAMPLER_STAGES];
bool FogEnabled = false;
uint32_t FogColour = 0;
// Start and end stay in the units the caller gave. The fog slots may hold a rescaled form, worked
// out in GR_3D_UpdateFogRange.
float FogStart = 0.0f;
float FogEnd = 1.0f;
bool PerspectiveFlag = true;
bool HiddenSurfaceFlag = true;

namespace {

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Indexed by slot number, so the order of entries must match the GPU_RS_ values, with the unused
// slots kept as placeholders. These are engine values, translated only on the way to the device:
// the 3 in slot 23, for instance, becomes linear fog in FogMode.
const uint32_t kRenderDefaults[GPU_RENDER_SLOTS] = {
    0,           // 0 unused
    0,           // 1 z enable
    3,           // 2 fill mode
    2,           // 3 shade mode
    1,           // 4 z write
    0,           // 5 alpha test
    5,           // 6 source blend
    6,           // 7 destination blend
    0,           // 8 cull mode
    4,           // 9 z function
    0,           // 10 alpha reference
    5,           // 11 alpha function
    1,           // 12 blending
    0,           // 13 fog
    0,           // 14 unused
    0,           // 15 fog colour
    1,           // 16 fog table mode
    0,           // 17 fog start (0.0f)
    0x3F800000,  // 18 fog end (1.0f)
    0,           // 19 unused
    0,           // 20 range fog
    0,           // 21 lighting
    0,           // 22 unused
    3,           // 23 fog vertex mode
    15,          // 24 colour write mask
    0,           // 25 stencil
    1,           // 26 stencil fail
    1,           // 27 stencil z fail
    1,           // 28 stencil pass
    8,           // 29 stencil function
    0,           // 30 stencil reference
    0xFFFFFFFF,  // 31 stencil mask
    0xFFFFFFFF,  // 32 stencil write mask
    0,           // 33 separate alpha blending
    5,           // 34 alpha source blend
    6,           // 35 alpha destination blend
};

// One stage's worth, in GPU_SS_ order, and the constructor copies it to each stage. The entries
// with a float in their comment are raw float bits and must stay so, since the slots are plain
// 32-bit integers.
const uint32_t kSamplerDefaults[GPU_SAMPLER_SLOTS_PER_STAGE] = {
    1, 1, 0, 0, 1, 0 /* 0.0f */, 0x41800000 /* 16.0f */, 0 /* 0.0f */, 16, 2,
};

// These helpers pass values within a known range straight through and replace the rest with a
// fixed fallback, so the device never gets an out-of-range constant. A blend factor of 5 stays 5,
// while 1 or 18 becomes GFX_BLEND_ZERO.
uint32_t BlendFactor(uint32_t v) { return (v >= 2 && v <= 17) ? v : GFX_BLEND_ZERO; }
uint32_t CompareFunc(uint32_t v) { return (v >= 1 && v <= 7) ? v : GFX_CMP_ALWAYS; }
uint32_t StencilOp(uint32_t v) { return (v >= 2 && v <= 8) ? v : GFX_STENCILOP_KEEP; }
// Only 0 to 2 pass through. The 3 that GR_3D_SetFog writes therefore reaches the device as
// GFX_FOG_LINEAR.
uint32_t FogMode(uint32_t v) { return v <= 2 ? v : GFX_FOG_LINEAR; }

}  // namespace

GPUState::GPUState() {
    for (int i = 0; i < GPU_SAMPLER_STAGES; ++i) {
        StageInterpolation[i] = true;
        StageRepeat[i] = false;
    }
    FogEnabled = false;
    FogColour = 0;
    FogStart = 0.0f;
    FogEnd = 1.0f;
    PerspectiveFlag = true;
    HiddenSurfaceFlag = true;
    // Both copies start equal, yet every bit is set below, because equality here says nothing
    // about what the device really holds. The first flush then sends the full set.
    std::memcpy(deviceRender, kRenderDefaults, sizeof(deviceRender));
    for (int s = 0; s < GPU_SAMPLER_STAGES; ++s)
        std::memcpy(&deviceSampler[s * GPU_SAMPLER_SLOTS_PER_STAGE], kSamplerDefaults, sizeof(kSamplerDefaults));
    std::memcpy(wantedRender, deviceRender, sizeof(wantedRender));
    std::memcpy(wantedSampler, deviceSampler, sizeof(wantedSampler));
    // The mask covers bits 0 to 35. The shift needs a 64-bit operand, as 36 is beyond the width of
    // a 32-bit integer.
    renderDirty = (uint64_t(1) << GPU_RENDER_SLOTS) - 1;
    samplerDirty[0] = ~uint64_t(0);
    // The 80 sampler slots fill the first word and the low 16 bits of the second, so this is
    // 0xFFFF. Bits above that must stay clear, because Flush never visits them.
    samplerDirty[1] = (uint64_t(1) << (GPU_SAMPLER_SLOTS - 64)) - 1;
    std::memset(stack, 0, sizeof(stack));
    depth = 0;
    UpdateSummary();
}

// Bits from the three words overlap here, so only zero or non-zero means anything: a set bit can't
// be traced back to a slot. It has to run after each change to a dirty word, or IsClean gives a
// stale answer.
void GPUState::UpdateSummary() { summaryMask = renderDirty | samplerDirty[0] | samplerDirty[1]; }

void GPUState::SetRenderDirty(int slot, bool dirty) {
    const uint64_t bit = uint64_t(1) << slot;
    if (dirty)
        renderDirty |= bit;
    else
        renderDirty &= ~bit;
}

// The upper part of the index picks the word and the low six bits pick the bit. Stage 7, slot 5 is
// index 75, which lands in word 1, bit 11.
void GPUState::SetSamplerDirty(int index, bool dirty) {
    const uint64_t bit = uint64_t(1) << (index & 63);
    uint64_t& word = samplerDirty[index >> 6];
    if (dirty)
        word |= bit;
    else
        word &= ~bit;
}

void GPUState::SetRenderState(int slot, uint32_t value) {
    if (slot < 0 || slot >= GPU_RENDER_SLOTS) return;
    // An unchanged wanted value leaves the dirty bit as it was, so a slot still waiting to be sent
    // stays pending.
    if (wantedRender[slot] == value) return;
    // Compares with the last sent value, not the previous wanted one. If 5 was sent, asking for 2
    // sets the bit, and asking for 5 again before a flush clears it, so nothing is sent.
    SetRenderDirty(slot, value != deviceRender[slot]);
    wantedRender[slot] = value;
    UpdateSummary();
}

void GPUState::SetSamplerState(int stage, int slot, uint32_t value) {
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES || slot < 0 || slot >= GPU_SAMPLER_SLOTS_PER_STAGE) return;
    const int index = stage * GPU_SAMPLER_SLOTS_PER_STAGE + slot;
    if (wantedSampler[index] == value) return;
    SetSamplerDirty(index, value != deviceSampler[index]);
    wantedSampler[index] = value;
    UpdateSummary();
}

// Equality is judged on the bits, so 0.0f and -0.0f count as different values.
void GPUState::SetRenderStateFloat(int slot, float value) { SetRenderState(slot, FloatBits(value)); }
void GPUState::SetSamplerStateFloat(int stage, int slot, float value) { SetSamplerState(stage, slot, FloatBits(value)); }

// Returns what was last asked for, which the device may not have received yet. DeviceRenderValue
// gives the last value recorded as sent.
uint32_t GPUState::GetRenderState(int slot) const {
    return (slot < 0 || slot >= GPU_RENDER_SLOTS) ? 0 : wantedRender[slot];
}

uint32_t GPUState::GetSamplerState(int stage, int slot) const {
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES || slot < 0 || slot >= GPU_SAMPLER_SLOTS_PER_STAGE) return 0;
    return wantedSampler[stage * GPU_SAMPLER_SLOTS_PER_STAGE + slot];
}

uint32_t GPUState::DeviceRenderValue(int slot) const {
    return (slot < 0 || slot >= GPU_RENDER_SLOTS) ? 0 : deviceRender[slot];
}

uint32_t GPUState::DeviceSamplerValue(int stage, int slot) const {
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES || slot < 0 || slot >= GPU_SAMPLER_SLOTS_PER_STAGE) return 0;
    return deviceSampler[stage * GPU_SAMPLER_SLOTS_PER_STAGE + slot];
}

// Slots go out in ascending order, render states before sampler states. The recorded device copy
// is the untranslated engine value, which keeps it comparable with the wanted one in the setters.
void GPUState::Flush() {
    if (renderDirty != 0) {
        for (int slot = 0; slot < GPU_RENDER_SLOTS; ++slot) {
            if ((renderDirty >> slot) & 1) {
                GR_D3D_ApplyRenderStates(slot, wantedRender[slot]);
                deviceRender[slot] = wantedRender[slot];
            }
        }
        renderDirty = 0;
    }
    if ((samplerDirty[0] | samplerDirty[1]) != 0) {
        for (int index = 0; index < GPU_SAMPLER_SLOTS; ++index) {
            if ((samplerDirty[index >> 6] >> (index & 63)) & 1) {
                GR_D3D_ApplySamplerStates(index / GPU_SAMPLER_SLOTS_PER_STAGE, index % GPU_SAMPLER_SLOTS_PER_STAGE,
                                          wantedSampler[index]);
                deviceSampler[index] = wantedSampler[index];
            }
        }
        samplerDirty[0] = samplerDirty[1] = 0;
    }
    summaryMask = 0;
}

// Resends values even where both copies agree, for when the device can't be assumed to match the
// cache. The sampler mask is OR-ed in, so slots already pending on other stages survive and go out
// in the same flush.
void GPUState::ForceAll() {
    renderDirty = (uint64_t(1) << GPU_RENDER_SLOTS) - 1;
    samplerDirty[0] |= (uint64_t(1) << GPU_SAMPLER_SLOTS_PER_STAGE) - 1;
    UpdateSummary();
    Flush();
}

// Saves wanted values, including any not yet flushed, and touches neither the device nor the dirty
// bits. Companion globals such as StageRepeat and FogColour aren't part of an entry. With all 32
// entries in use, the call saves nothing beyond reporting it.
void GPUState::Push() {
    if (depth >= GPU_STATE_STACK_SIZE) {
        DebugConsole->Output("GPU state stack has run out of space\n");
        return;
    }
    std::memcpy(stack[depth].render, wantedRender, sizeof(wantedRender));
    std::memcpy(stack[depth].sampler, wantedSampler, sizeof(wantedSampler));
    ++depth;
}

void GPUState::Pop() {
    if (depth > 0)
        --depth;
    else
        DebugConsole->Output("Attempting to drop below bottom of GPU state stack\n");
    const Entry& saved = stack[depth];
    // Restores through the setters instead of copying the arrays, so each dirty bit is worked out
    // again against the device copy. A slot changed and restored with no flush in between ends up
    // clean.
    for (int slot = 0; slot < GPU_RENDER_SLOTS; ++slot)
        if (wantedRender[slot] != saved.render[slot]) SetRenderState(slot, saved.render[slot]);
    for (int index = 0; index < GPU_SAMPLER_SLOTS; ++index)
        if (wantedSampler[index] != saved.sampler[index])
            SetSamplerState(index / GPU_SAMPLER_SLOTS_PER_STAGE, index % GPU_SAMPLER_SLOTS_PER_STAGE,
                            saved.sampler[index]);
}

// Slot 0 is skipped, so the first number written belongs to slot 1; a reader must use the same
// offset. The values are the wanted ones, and each passes through a double, which holds any 32-bit
// integer exactly.
int GPUState::WriteRenderStates(IBuffer* buffer) const {
    for (int slot = 1; slot < GPU_RENDER_SLOTS; ++slot) {
        RValue_SetNumber(&buffer->scratch, static_cast<double>(wantedRender[slot]));
        buffer->Write(buffer_u32, &buffer->scratch);
    }
    // Clears the shared scratch value so the last number doesn't linger in the buffer.
    RValue_SetUndefined(&buffer->scratch);
    return GPU_RENDER_SLOTS - 1;
}

// The temporary's constructor also resets the companion globals, and the assignment empties the
// state stack. The device itself is untouched until the next flush.
void GPUState_Reset() { g_GPUState = GPUState(); }
void GPUState_ForceAll() { g_GPUState.ForceAll(); }

// --- Device writes ---

void GR_D3D_ApplyRenderStates(int slot, uint32_t value) {
    if (D3DDevice == nullptr) return;
    GfxDevice* d = D3DDevice;
    switch (slot) {
        case GPU_RS_ZENABLE: d->SetRenderState(GFX_RS_ZENABLE, value); break;
        case GPU_RS_FILLMODE:
            // Anything other than 1 or 2 falls back to solid. The shade and cull cases likewise
            // give unknown values a default: Gouraud and no culling.
            d->SetRenderState(GFX_RS_FILLMODE, value == 1 ? GFX_FILL_POINT
                                               : value == 2 ? GFX_FILL_WIREFRAME
                                                            : GFX_FILL_SOLID);
            break;
        case GPU_RS_SHADEMODE: d->SetRenderState(GFX_RS_SHADEMODE, value == 1 ? GFX_SHADE_FLAT : GFX_SHADE_GOURAUD); break;
        case GPU_RS_ZWRITEENABLE: d->SetRenderState(GFX_RS_ZWRITEENABLE, value); break;
        case GPU_RS_ALPHATESTENABLE: d->SetRenderState(GFX_RS_ALPHATESTENABLE, value); break;
        case GPU_RS_SRCBLEND: d->SetRenderState(GFX_RS_SRCBLEND, BlendFactor(value)); break;
        case GPU_RS_DESTBLEND: d->SetRenderState(GFX_RS_DESTBLEND, BlendFactor(value)); break;
        case GPU_RS_CULLMODE:
            d->SetRenderState(GFX_RS_CULLMODE, value == 1 ? GFX_CULL_CW : value == 2 ? GFX_CULL_CCW : GFX_CULL_NONE);
            break;
        case GPU_RS_ZFUNC: d->SetRenderState(GFX_RS_ZFUNC, CompareFunc(value)); break;
        case GPU_RS_ALPHAREF: d->SetRenderState(GFX_RS_ALPHAREF, value); break;
        case GPU_RS_ALPHAFUNC: d->SetRenderState(GFX_RS_ALPHAFUNC, CompareFunc(value)); break;
        case GPU_RS_ALPHABLENDENABLE: d->SetRenderState(GFX_RS_ALPHABLENDENABLE, value); break;
        case GPU_RS_FOGENABLE: d->SetRenderState(GFX_RS_FOGENABLE, value); break;
        case GPU_RS_FOGCOLOR: d->SetRenderState(GFX_RS_FOGCOLOR, value); break;
        case GPU_RS_FOGTABLEMODE: d->SetRenderState(GFX_RS_FOGTABLEMODE, FogMode(value)); break;
        // Start and end travel as raw float bits, the way Direct3D takes float render states, so
        // no numeric conversion may be added here.
        case GPU_RS_FOGSTART: d->SetRenderState(GFX_RS_FOGSTART, value); break;
        case GPU_RS_FOGEND: d->SetRenderState(GFX_RS_FOGEND, value); break;
        case GPU_RS_RANGEFOGENABLE: d->SetRenderState(GFX_RS_RANGEFOGENABLE, value); break;
        case GPU_RS_LIGHTING: d->SetRenderState(GFX_RS_LIGHTING, value); break;
        case GPU_RS_FOGVERTEXMODE: d->SetRenderState(GFX_RS_FOGVERTEXMODE, FogMode(value)); break;
        // Keeps the four channel bits and drops anything above them.
        case GPU_RS_COLORWRITEENABLE: d->SetRenderState(GFX_RS_COLORWRITEENABLE, value & 15); break;
        case GPU_RS_STENCILENABLE: d->SetRenderState(GFX_RS_STENCILENABLE, value); break;
        case GPU_RS_STENCILFAIL: d->SetRenderState(GFX_RS_STENCILFAIL, StencilOp(value)); break;
        case GPU_RS_STENCILZFAIL: d->SetRenderState(GFX_RS_STENCILZFAIL, StencilOp(value)); break;
        case GPU_RS_STENCILPASS: d->SetRenderState(GFX_RS_STENCILPASS, StencilOp(value)); break;
        case GPU_RS_STENCILFUNC: d->SetRenderState(GFX_RS_STENCILFUNC, CompareFunc(value)); break;
        case GPU_RS_STENCILREF: d->SetRenderState(GFX_RS_STENCILREF, value); break;
        case GPU_RS_STENCILMASK: d->SetRenderState(GFX_RS_STENCILMASK, value); break;
        case GPU_RS_STENCILWRITEMASK: d->SetRenderState(GFX_RS_STENCILWRITEMASK, value); break;
        // The separate alpha factors go to the device's separate-alpha blend states.
        case GPU_RS_SEPARATEALPHABLENDENABLE: d->SetRenderState(GFX_RS_SEPARATEALPHABLENDENABLE, value != 0); break;
        case GPU_RS_SRCBLENDALPHA: d->SetRenderState(GFX_RS_SRCBLENDALPHA, BlendFactor(value)); break;
        case GPU_RS_DESTBLENDALPHA: d->SetRenderState(GFX_RS_DESTBLENDALPHA, BlendFactor(value)); break;
        default: break;  // slots 0, 14, 19, 22 have no device state
    }
}

void GR_D3D_ApplySamplerStates(int stage, int slot, uint32_t value) {
    if (D3DDevice == nullptr || stage < 0 || stage >= GPU_SAMPLER_STAGES) return;
    switch (slot) {
        case GPU_SS_MAGFILTER:
            // Point filtering is the fallback for any value but 1.
            D3DDevice->SetSamplerState(stage, GFX_SAMP_MAGFILTER, value == 1 ? GFX_TEXF_LINEAR : GFX_TEXF_POINT);
            break;
        case GPU_SS_MINFILTER:
            D3DDevice->SetSamplerState(stage, GFX_SAMP_MINFILTER, value == 1 ? GFX_TEXF_LINEAR : GFX_TEXF_POINT);
            break;
        case GPU_SS_ADDRESSU:
            D3DDevice->SetSamplerState(stage, GFX_SAMP_ADDRESSU, value != 0 ? GFX_TADDRESS_CLAMP : GFX_TADDRESS_WRAP);
            break;
        case GPU_SS_ADDRESSV:
            D3DDevice->SetSamplerState(stage, GFX_SAMP_ADDRESSV, value != 0 ? GFX_TADDRESS_CLAMP : GFX_TADDRESS_WRAP);
            break;
        default: break;  // mip settings are recorded only
    }
}

// Goes straight to the device without a cache slot, so ForceAll doesn't resend it and Push doesn't
// save it.
void GR_D3D_EnableNormalizeNormals() {
    if (D3DDevice != nullptr) D3DDevice->SetRenderState(GFX_RS_NORMALIZENORMALS, 1);
}

// --- Setters ---

void GR_SetBlendMode(int mode) {
    switch (mode) {
        case 1: GR_SetBlendModeExt(GFX_BLEND_SRCALPHA, GFX_BLEND_ONE); break;
        case 2: GR_SetBlendModeExt(GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCCOLOR); break;
        case 3: GR_SetBlendModeExt(GFX_BLEND_ZERO, GFX_BLEND_INVSRCCOLOR); break;
        default: GR_SetBlendModeExt(GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA); break;
    }
}

// Writes the same pair to the colour and alpha factors, so it replaces separate alpha factors set
// earlier. The flag that turns separate alpha blending on is left alone.
void GR_SetBlendModeExt(int src, int dest) {
    g_GPUState.SetRenderState(GPU_RS_SRCBLEND, static_cast<uint32_t>(src));
    g_GPUState.SetRenderState(GPU_RS_SRCBLENDALPHA, static_cast<uint32_t>(src));
    g_GPUState.SetRenderState(GPU_RS_DESTBLEND, static_cast<uint32_t>(dest));
    g_GPUState.SetRenderState(GPU_RS_DESTBLENDALPHA, static_cast<uint32_t>(dest));
}

void GR_SetColourWriteEnable(bool r, bool g, bool b, bool a) {
    // Each channel owns one bit, red lowest. Red, green and blue without alpha give 1 + 2 + 4 = 7,
    // and all four give 15, the default.
    g_GPUState.SetRenderState(GPU_RS_COLORWRITEENABLE, (r ? 1u : 0u) + (g ? 2u : 0u) + (b ? 4u : 0u) + (a ? 8u : 0u));
}

void GR_SetAlphaTestEnable(bool on) {
    // Unlike the neighbouring setters, this one records nothing while there is no device.
    if (D3DDevice != nullptr) g_GPUState.SetRenderState(GPU_RS_ALPHATESTENABLE, on ? 1 : 0);
}
bool GR_GetAlphaTestEnable() { return g_GPUState.GetRenderState(GPU_RS_ALPHATESTENABLE) != 0; }
void GR_SetAlphaTestRef(uint32_t value) { g_GPUState.SetRenderState(GPU_RS_ALPHAREF, value); }
uint32_t GR_GetAlphaTestRef() { return g_GPUState.GetRenderState(GPU_RS_ALPHAREF); }
// On selects value 2, which the apply step turns into counter-clockwise culling.
void GR_3D_SetCulling(bool on) { g_GPUState.SetRenderState(GPU_RS_CULLMODE, on ? 2 : 0); }

// The flag keeps the request even outside 3D mode, where depth testing stays off. Calling this
// with on set gives 1 in the z-enable slot only if Mode3DEnabled is already true.
void GR_3D_SetHidden(bool on) {
    HiddenSurfaceFlag = on;
    g_GPUState.SetRenderState(GPU_RS_ZENABLE, (Mode3DEnabled && on) ? 1 : 0);
}

void GR_3D_SetLighting(bool on) { g_GPUState.SetRenderState(GPU_RS_LIGHTING, on ? 1 : 0); }
void GR_3D_SetShading(bool smooth) { g_GPUState.SetRenderState(GPU_RS_SHADEMODE, smooth ? 2 : 1); }
void GR_3D_SetZWriteEnable(bool on) { g_GPUState.SetRenderState(GPU_RS_ZWRITEENABLE, on ? 1 : 0); }

// Stores the colour and range before looking at the switch, so they are remembered even when fog
// is turned off. They must also be set before GR_3D_UpdateFogRange, which reads FogStart and
// FogEnd.
void GR_3D_SetFog(bool on, uint32_t colour, int16_t start, int16_t end) {
    FogEnabled = on;
    FogColour = Colour_ToARGB(colour, 255);
    FogStart = static_cast<float>(start);
    FogEnd = static_cast<float>(end);
    if (!on) {
        g_GPUState.SetRenderState(GPU_RS_FOGENABLE, 0);
        return;
    }
    // The reported capability picks the method: 1 uses table fog, 2 uses vertex fog with
    // range-based distance. With any other result fog is switched off, and FogEnabled is put back
    // to false so it doesn't claim an effect that isn't drawn.
    const int caps = GR_D3D_GetFogCaps();
    if (caps == 1) {
        g_GPUState.SetRenderState(GPU_RS_FOGENABLE, 1);
        g_GPUState.SetRenderState(GPU_RS_FOGTABLEMODE, 3);
        g_GPUState.SetRenderState(GPU_RS_FOGCOLOR, FogColour);
        GR_3D_UpdateFogRange();
    } else if (caps == 2) {
        g_GPUState.SetRenderState(GPU_RS_FOGENABLE, 1);
        g_GPUState.SetRenderState(GPU_RS_FOGVERTEXMODE, 3);
        g_GPUState.SetRenderState(GPU_RS_RANGEFOGENABLE, 1);
        g_GPUState.SetRenderState(GPU_RS_FOGCOLOR, FogColour);
        GR_3D_UpdateFogRange();
    } else {
        FogEnabled = false;
        g_GPUState.SetRenderState(GPU_RS_FOGENABLE, 0);
    }
}

// The slots are computed from the projection as it is at the call and don't follow later changes
// to it, so a new projection needs another call.
void GR_3D_UpdateFogRange() {
    if (!ProjectionIsOrtho) {
        g_GPUState.SetRenderStateFloat(GPU_RS_FOGSTART, FogStart);
        g_GPUState.SetRenderStateFloat(GPU_RS_FOGEND, FogEnd);
    } else {
        // An orthographic projection gets the distances as fractions of the depth range. With near
        // 100 and far 1100, a start of 300 becomes 200 / 1000 = 0.2 and an end of 600 becomes 0.5.
        // Near and far must differ, as their difference is the divisor.
        const float range = ProjectionFar - ProjectionNear;
        g_GPUState.SetRenderStateFloat(GPU_RS_FOGSTART, (FogStart - ProjectionNear) / range);
        g_GPUState.SetRenderStateFloat(GPU_RS_FOGEND, (FogEnd - ProjectionNear) / range);
    }
}

// Only records the flag; no slot changes, so this alone doesn't make the cache dirty.
void GR_3D_SetPerspective(bool on) { PerspectiveFlag = on; }

void GR_SetTextureInterpolation(bool on) {
    for (int stage = 0; stage < GPU_SAMPLER_STAGES; ++stage) GR_SetTextureInterpolationExt(stage, on);
}

void GR_SetTextureInterpolationExt(int stage, bool on) {
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES) return;
    // The global and both filter slots are set together so that the getter, which reads the
    // global, agrees with what was requested here.
    StageInterpolation[stage] = on;
    g_GPUState.SetSamplerState(stage, GPU_SS_MAGFILTER, on ? 1 : 0);
    g_GPUState.SetSamplerState(stage, GPU_SS_MINFILTER, on ? 1 : 0);
}

void GR_SetTextureRepeat(bool on) {
    for (int stage = 0; stage < GPU_SAMPLER_STAGES; ++stage) GR_SetTextureRepeatExt(stage, on);
}

void GR_SetTextureRepeatExt(int stage, bool on) {
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES) return;
    StageRepeat[stage] = on;
    // The sense is inverted: the address slots hold 1 for clamp and 0 for wrap, so repeat on
    // writes 0.
    g_GPUState.SetSamplerState(stage, GPU_SS_ADDRESSU, on ? 0 : 1);
    g_GPUState.SetSamplerState(stage, GPU_SS_ADDRESSV, on ? 0 : 1);
}

// Stage 0 stands for all stages here, so a change made to another stage through the Ext setter
// doesn't show.
bool GR_GetTextureRepeat() { return StageRepeat[0]; }
bool GR_GetTextureInterpolation() { return StageInterpolation[0]; }

void GR_SetTextureBlending(bool on) {
    // The blending call below doesn't go through the cache, so no dirty slot would make the
    // batcher start a new batch. Flushing first keeps geometry already queued from being drawn
    // with the new setting.
    GR_Batch_Flush();
    GR_D3D_SetTextureBlending(on);
}
