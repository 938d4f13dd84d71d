#include "runtime/render/draw_state.h"

#include <cmath>

#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/d3d3d.h"

DrawStateRec DrawState = {0xFF000000u, 255, 1.0f, 1.0f, 0.0f, 24, 0};
float CircleCos[CIRCLE_PRECISION_MAX + 1];
float CircleSin[CIRCLE_PRECISION_MAX + 1];

namespace {
// The tables hold the start precision before start-up sets it again.
const bool g_tablesBuilt = [] {
    GR_Draw_SetCirclePrecision(24);
    return true;
}();
}  // namespace

void GR_Draw_SetColour(uint32_t colour) { DrawState.colour = Colour_ToARGB(colour, static_cast<int>(DrawState.alpha)); }

void GR_Draw_SetAlpha(float alpha) {
    DrawState.alpha = static_cast<uint32_t>(Alpha_ToByte(alpha));
    DrawState.colour = (DrawState.colour & 0x00FFFFFFu) | (DrawState.alpha << 24);
}

uint32_t GR_Draw_GetColour() { return Colour_SwapRB(DrawState.colour) & 0x00FFFFFFu; }

float GR_Draw_GetAlpha() { return static_cast<float>(DrawState.alpha) / 255.0f; }

void GR_Draw_SetCirclePrecision(int precision) {
    int p = precision < 4 ? 4 : (precision > CIRCLE_PRECISION_MAX ? CIRCLE_PRECISION_MAX : precision);
    p &= ~3;
    DrawState.circlePrecision = p;
    const float pi = 3.14159265358979323846f;
    for (int i = 0; i <= p; ++i) {
        const float angle = static_cast<float>(2 * i) * pi / static_cast<float>(p);
        CircleCos[i] = std::cos(angle);
        CircleSin[i] = std::sin(angle);
    }
}

void GR_Draw_InitCirclePrecision() { GR_Draw_SetCirclePrecision(24); }

void GR_Draw_Clear(uint32_t colour) {
    GR_Batch_Flush();
    GR_D3D_Clear(colour & 0x00FFFFFFu, 1.0f, 0, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
}

void GR_Draw_ClearAlpha(uint32_t colour, float alpha) {
    GR_Batch_Flush();
    const uint32_t a = static_cast<uint32_t>(Alpha_ToByte(alpha));
    GR_D3D_Clear((colour & 0x00FFFFFFu) | (a << 24), 1.0f, 0, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
}

void GR_SetDrawColour(uint32_t word) {
    DrawState.colour = word;
    DrawState.alpha = word >> 24;
}

uint32_t Colour_FromRGB(int r, int g, int b) {
    return (static_cast<uint32_t>(r) & 0xFFu) | ((static_cast<uint32_t>(g) & 0xFFu) << 8) |
           ((static_cast<uint32_t>(b) & 0xFFu) << 16);
}
