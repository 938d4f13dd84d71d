// Fixed-function lighting: the ambient light with its material, up to eight
// directional or point lights, and switching each on and off. The values go
// straight to the device; nothing is kept here. Colours are engine colours
// (red in the low byte); light indices are taken AND 7.
#pragma once

#include <cstdint>

void GR_Light_DefineAmbient(uint32_t colour);
void GR_Light_DefineDirection(int index, float dx, float dy, float dz, uint32_t colour);
void GR_Light_DefinePoint(int index, float x, float y, float z, float range, uint32_t colour);
void GR_Light_Enable(int index, bool enable);
// Called after every view change and clear; the fixed-function lights need no
// refresh on this device.
void GR_Light_Refresh();

// The shader light table: the lighting scripts defined, as the shader
// uniforms read it (the light built-ins keep it, then call the back ends above).
struct ShaderLight {
    int type;             // 0 directional, 1 point
    float position[4];    // point: x, y, z, range
    float direction[4];   // directional: the negated normalised direction, 1
    float colour[4];      // red, green, blue (bytes / 255), 1
    float enabled;        // 1.0 or 0.0
};
constexpr int SHADER_LIGHT_COUNT = 8;
extern ShaderLight ShaderLights[SHADER_LIGHT_COUNT];
// The engine colour last given to the ambient definition; 0xFFFFFFFF at start.
extern uint32_t AmbientColour;
// The value last given to the lighting switch.
extern uint8_t LightingEnabled;
