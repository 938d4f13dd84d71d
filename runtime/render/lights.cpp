/*
 * Turns engine colours and light settings into fixed-function structures and hands them to the
 * device; without a device the calls do nothing. The three globals are only defined here, and the
 * functions leave them alone. Defining a light does not switch it on: that takes a separate enable
 * call with the same index.
 */
#include "runtime/render/lights.h"

#include "platform/gfx/gfx_device.h"
#include "runtime/render/device.h"

ShaderLight ShaderLights[SHADER_LIGHT_COUNT];
uint32_t AmbientColour = 0xFFFFFFFFu;
uint8_t LightingEnabled = 0;

namespace {

GfxColorValue DiffuseOf(uint32_t colour) {
    return GfxColorValue{static_cast<float>(colour & 0xFFu) / 255.0f,
                         static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
                         static_cast<float>((colour >> 16) & 0xFFu) / 255.0f, 0.0f};
}

}  // namespace

void GR_Light_DefineAmbient(uint32_t colour) {
    if (D3DDevice == nullptr) return;
    GfxMaterial material{};
    // White reflectance lets the light colours through unscaled.
    material.Diffuse = GfxColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = GfxColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    material.Specular = GfxColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    material.Emissive = GfxColorValue{0.0f, 0.0f, 0.0f, 0.0f};
    material.Power = 1.0f;
    D3DDevice->SetMaterial(&material);
    // Red and blue swap places while alpha and green stay: 0xFF0000FF becomes 0xFFFF0000.
    const uint32_t argb = (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
    D3DDevice->SetRenderState(GFX_RS_AMBIENT, argb);
}

void GR_Light_DefineDirection(int index, float dx, float dy, float dz, uint32_t colour) {
    if (D3DDevice == nullptr) return;
    GfxLight light{};
    light.Type = GFX_LIGHT_DIRECTIONAL;
    light.Diffuse = DiffuseOf(colour);
    light.Direction = GfxVector3{dx, dy, dz};
    // The mask also folds out-of-range indices: 8 lands on light 0 and -1 on light 7.
    D3DDevice->SetLight(static_cast<uint32_t>(index) & 7u, &light);
}

void GR_Light_DefinePoint(int index, float x, float y, float z, float range, uint32_t colour) {
    if (D3DDevice == nullptr) return;
    GfxLight light{};
    light.Type = GFX_LIGHT_POINT;
    light.Diffuse = DiffuseOf(colour);
    light.Position = GfxVector3{x, y, z};
    light.Range = range;
    light.Attenuation0 = 1.0f;
    // With the constant term at 1, brightness at the full range is 1 / (1 + 1), one half. A range
    // of 0 or less drops the distance term instead of dividing by it.
    light.Attenuation1 = range > 0.0f ? 1.0f / range : 0.0f;
    light.Attenuation2 = 0.0f;
    D3DDevice->SetLight(static_cast<uint32_t>(index) & 7u, &light);
}

void GR_Light_Enable(int index, bool enable) {
    if (D3DDevice == nullptr) return;
    D3DDevice->LightEnable(static_cast<uint32_t>(index) & 7u, enable);
}

void GR_Light_Refresh() {}
