#include "runtime/run/debug_overlay.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/run/audio_overlay.h"
#include "runtime/instance/object.h"
#include "runtime/io/io_state.h"
#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/matrix.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/core/debug_markers.h"
#include "runtime/run/options.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"

float DebugFpsReal = 0.0f;
int DebugLastFps = 0;
int DebugLineHeight = 0;
int DebugTapProgress[2] = {0, 0};

namespace {

constexpr float kFrameScale = 66666.664f;


struct Tap {
    uint8_t column, row, tolerance;
};
// Menu: the four corners then the centre; switches: a cross over the middle.
const Tap kOpenSequence[7] = {{0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1}, {5, 5, 1}, {0, 0, 1}, {9, 9, 1}};
const Tap kSwitchSequence[8] = {{5, 1, 1}, {5, 8, 1}, {1, 5, 1}, {8, 5, 1}, {5, 1, 1}, {5, 8, 1}, {1, 5, 1}, {8, 5, 1}};

int GameWidth() { return BackBufferWidth > 0 ? BackBufferWidth : 1; }
int GameHeight() { return BackBufferHeight > 0 ? BackBufferHeight : 1; }

// Device colour order: red and blue exchanged.
uint32_t SwapRB(uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb & 0xFFu) << 16) | ((argb >> 16) & 0xFFu);
}

// The overlay font's records (characters 32..136), made with built-in image 15.
const BuiltinGlyph* GlyphOf(int c) {
    return c >= BUILTIN_FONT_FIRST_CHAR && c < BUILTIN_FONT_FIRST_CHAR + BUILTIN_FONT_GLYPHS
               ? &GR_BuiltinFont_Glyphs()[c - BUILTIN_FONT_FIRST_CHAR]
               : nullptr;
}

// Advances of one character: tab to the next multiple of 64, else the glyph's width.
float Advance(float pen, int c) {
    if (c == '\t') return std::floor(pen / 64.0f) * 64.0f + 64.0f;
    const BuiltinGlyph* g = GlyphOf(c);
    return pen + (g != nullptr ? g->width : 0);
}

void DrawTextPlain(float x, float y, uint32_t colour, const char* text) {
    float pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const int c = *p;
        const BuiltinGlyph* g = GlyphOf(c);
        if (c >= 33 && c <= 136 && g != nullptr && StatsFontTexture != nullptr) {
            auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(4 /* triangle list */, StatsFontTexture, VERTEX_KIND_TEXTURED, 6));
            const float x0 = pen, y0 = y, x1 = pen + g->width, y1 = y + g->height;
            const float u0 = g->x / 256.0f, v0 = g->y / 128.0f;
            const float u1 = (g->x + g->width) / 256.0f, v1 = (g->y + g->height) / 128.0f;
            const uint32_t col = SwapRB(colour);
            const Vertex24 quad[6] = {{x0, y0, 0.7f, col, u0, v0}, {x1, y0, 0.7f, col, u1, v0}, {x1, y1, 0.7f, col, u1, v1},
                                      {x1, y1, 0.7f, col, u1, v1}, {x0, y1, 0.7f, col, u0, v1}, {x0, y0, 0.7f, col, u0, v0}};
            std::memcpy(v, quad, sizeof quad);
        }
        pen = Advance(pen - x, c) + x;
    }
}

int FormatText(char* buffer, const char* format, va_list args) {
    std::vsnprintf(buffer, 2048, format, args);
    return Debug_TextWidth(buffer, 2048);
}

void DrawTextCentred(float y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
void DrawTextCentred(float y, uint32_t colour, const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    const int width = FormatText(buffer, format, args);
    va_end(args);
    DrawTextPlain(static_cast<float>((GameWidth() + 1 - width) / 2), y, colour, buffer);
}

void DrawText(float x, float y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
void DrawText(float x, float y, uint32_t colour, const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    DrawTextPlain(x, y, colour, buffer);
}

void DrawFrameBar() {
    const float w = static_cast<float>(GameWidth());
    auto pos = [&](int64_t t) { return static_cast<float>(t) / kFrameScale * w; };
    auto quad = [&](float x0, float x1, uint32_t colour) {
        auto* v = static_cast<Vertex16*>(GR_Batch_Alloc(4, nullptr, VERTEX_KIND_COLOUR, 6));
        const Vertex16 q[6] = {{x0, 10, 0.5f, colour}, {x1, 10, 0.5f, colour}, {x1, 20, 0.5f, colour},
                               {x1, 20, 0.5f, colour}, {x0, 20, 0.5f, colour}, {x0, 10, 0.5f, colour}};
        std::memcpy(v, q, sizeof q);
    };
    const DebugMarker& total = DebugMarkers[0];
    quad(0.0f, pos(total.end - DebugFrameStart), 0xFFFFFFFFu);
    for (int i = 0; i < DebugMarkerCount; ++i) {
        const DebugMarker& m = DebugMarkers[i];
        const int64_t end = m.end != 0 ? m.end : total.end;
        quad(pos(m.start - DebugFrameStart), pos(end - DebugFrameStart), SwapRB(m.colour));
    }
    auto* lines = static_cast<Vertex16*>(GR_Batch_Alloc(2 /* line list */, nullptr, VERTEX_KIND_COLOUR, 10));
    for (int i = 0; i < 5; ++i) {
        const float x = w * static_cast<float>(i) / 4.0f;
        lines[2 * i] = Vertex16{x, 8, 0.4f, 0xFFFFFFFFu};
        lines[2 * i + 1] = Vertex16{x, 20, 0.4f, 0xFFFFFFFFu};
    }
}

void DrawMenu() {
    const int w = GameWidth();
    Debug_DrawRect(0, 0, static_cast<float>(w), 100, 0xC0000000u);
    DrawTextCentred(40, 0xFFFFFFFFu, "Vumo Dazev Ovevav v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908",
                    ObjectMarkerSeen ? '*' : ' ');
    if (ArchiveHeaderRead)
        DrawTextCentred(54, 0xFFFFFFFFu, "Game : %s v%d.%d", ArchiveHeader.fileName != nullptr ? ArchiveHeader.fileName : "",
                        GameVersionMajor, GameVersionMinor);
    DrawText(static_cast<float>(w - 80), 80, 0xFFFFFFFFu, "CLOSE");
    if (DebugOverlayMask & 8) {
        DrawText(10, 10, 0xFFFFFFFFu, (DebugOverlayMask & 2) ? "FPS : ON" : "FPS : OFF");
        DrawText(10, 30, 0xFFFFFFFFu, (DebugOverlayMask & 16) ? "AUDIO : ON" : "AUDIO : OFF");
    }
}

// Feeds a tap sequence; true when it completes.
bool FeedTap(int which, const Tap* sequence, int length, int column, int row) {
    int& progress = DebugTapProgress[which];
    const Tap& want = sequence[progress];
    if (std::abs(column - want.column) <= want.tolerance && std::abs(row - want.row) <= want.tolerance) {
        if (++progress == length) {
            progress = 0;
            return true;
        }
        return false;
    }
    progress = 0;
    return false;
}

bool TapCell(int x, int y, int w, int h, int* column, int* row) {
    if (w <= 0 || h <= 0) return false;
    *column = 10 * x / w;
    *row = 10 * y / h;
    return x >= 0 && y >= 0 && *column >= 0 && *column < 10 && *row >= 0 && *row < 10;
}

void OverlayInput() {
    if (!IO_GetDeviceMouseButton(1, 1)) return;
    int w = GameWidth(), h = GameHeight();
    if (CurrentRoom != nullptr) {
        RoomViewInfo view{};
        if (RUN(CRoom_GetViewsEnabled)(CurrentRoom)) RUN(CRoom_GetView)(CurrentRoom, 0, &view);
        if (view.visible) {
            w = static_cast<int>(view.width);
            h = static_cast<int>(view.height);
        } else {
            w = RUN(CRoom_GetWidth)(CurrentRoom);
            h = RUN(CRoom_GetHeight)(CurrentRoom);
        }
    }
    const int x = IOFrame.mouseWindowX * w / GameWidth();
    const int y = IOFrame.mouseWindowY * h / GameHeight();
    Debug_OverlayPress(x, y, w, h);
}

}  // namespace

void Debug_OverlayPress(int x, int y, int w, int h) {
    int column = 0, row = 0;
    if (!(DebugOverlayMask & 1)) {
        if (TapCell(x, y, w, h, &column, &row) && FeedTap(0, kOpenSequence, 7, column, row)) DebugOverlayMask |= 1;
        return;
    }
    if (x > w - 80 && x < w - 16 && y >= 81 && y <= 95) {
        DebugOverlayMask &= ~(1 | 8);
        return;
    }
    if (DebugOverlayMask & 8) {
        if (x >= 11 && x <= 73 && y >= 11 && y <= 25)
            DebugOverlayMask ^= 2;
        else if (x > 10 && x < 74 && y > 30 && y < 46)
            DebugOverlayMask ^= 16;
    } else if (TapCell(x, y, w, h, &column, &row) && FeedTap(1, kSwitchSequence, 8, column, row)) {
        DebugOverlayMask |= 8;
    }
}

void Debug_InitTiming() {
    DebugMarkerDepth = 0;
    if (StatsFontTexture == nullptr) StatsFontTexture = GR_BuiltinImages_CreateTexture(15);
    DebugMarkersStarted = false;
    DebugLineHeight = GlyphOf('@')->height + 2;
}

void Debug_UpdateFpsStats(int64_t totalMicros, int64_t presentMicros) {
    const int64_t span = totalMicros + presentMicros;
    const int fps = span > 0 ? static_cast<int>(1000000.0 / static_cast<double>(span)) : 0;
    DebugLastFps = fps;
    DebugFpsReal = totalMicros > 0 ? 1000000.0f / static_cast<float>(totalMicros) : 0.0f;
    if (DebugStatsFrameCount > 100) {
        if (fps < DebugFpsMin) DebugFpsMin = fps;
        if (fps > DebugFpsMax) DebugFpsMax = fps;
        DebugFpsAverage = (DebugFpsAverage + fps) / 2;
    }
    ++DebugStatsFrameCount;
}

void Debug_FrameStats() {
    if (!DebugMarkersStarted) DebugMarker_StartFrame();
    DebugMarker_End();
    const DebugMarker& total = DebugMarkers[0];
    Debug_UpdateFpsStats(total.end - total.start, GR_LastVSyncWaitMicros + GR_LastPresentMicros);
    OverlayInput();
    if ((DebugOverlayMask & (1 | 2 | 8 | 16 | 32)) != 0 && SceneDepth > 0) {
        g_GPUState.Push();
        const uint32_t zenable = g_GPUState.GetRenderState(GPU_RS_ZENABLE);
        const uint32_t blend = g_GPUState.GetRenderState(GPU_RS_ALPHABLENDENABLE);
        const uint32_t fog = g_GPUState.GetRenderState(GPU_RS_FOGENABLE);
        const uint32_t cull = g_GPUState.GetRenderState(GPU_RS_CULLMODE);
        Matrix4x4 view, projection, ortho, identity;
        GR_D3D_GetMatrix(MATRIX_VIEW, &view);
        GR_D3D_GetMatrix(MATRIX_PROJECTION, &projection);
        const float w = static_cast<float>(GameWidth()), h = static_cast<float>(GameHeight());
        Matrix_BuildOrtho(&ortho, w, -h, 1.0f, 32000.0f);
        const float eye[3] = {w / 2, h / 2, -16000.0f}, at[3] = {w / 2, h / 2, 0.0f}, up[3] = {0.0f, 1.0f, 0.0f};
        Matrix4x4 look;
        Matrix_BuildLookAt(&look, eye, at, up);
        GR_D3D_SetMatrix(MATRIX_VIEW, &look);
        GR_D3D_SetMatrix(MATRIX_PROJECTION, &ortho);
        g_GPUState.SetRenderState(GPU_RS_ZENABLE, 0);
        g_GPUState.SetRenderState(GPU_RS_CULLMODE, 0);  // culling off
        g_GPUState.SetRenderState(GPU_RS_FOGENABLE, 0);
        g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, 1);
        Matrix_SetIdentity(&identity);
        GR_D3D_SetMatrix(MATRIX_WORLD, &identity);

        if (DebugOverlayMask & 2) {
            DrawFrameBar();
            Debug_DrawTextOutlined(0, 0, 0xFF000000u, 0xFFFFFFFFu, "%dfps\t\t(%d)(%d)", DebugLastFps,
                                   GR_FrameTextureSwaps, GR_FrameDrawCalls);
        }
        if (DebugOverlayMask & 1) DrawMenu();
        if (DebugOverlayMask & 16) Audio_DrawDebug();
        if (DebugOverlayMask & 32) Audio_DebugOggStreams();

        GR_Batch_Flush();
        g_GPUState.SetRenderState(GPU_RS_ZENABLE, zenable);
        g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, blend);
        g_GPUState.SetRenderState(GPU_RS_FOGENABLE, fog);
        g_GPUState.SetRenderState(GPU_RS_CULLMODE, cull);
        GR_D3D_SetMatrix(MATRIX_VIEW, &view);
        GR_D3D_SetMatrix(MATRIX_PROJECTION, &projection);
        g_GPUState.Pop();
    }
    DebugMarkersStarted = false;
}

void Debug_DrawRect(float x, float y, float width, float height, uint32_t colour) {
    const uint32_t c = SwapRB(colour);
    auto* v = static_cast<Vertex16*>(GR_Batch_Alloc(4, nullptr, VERTEX_KIND_COLOUR, 6));
    const float x1 = x + width, y1 = y + height;
    const Vertex16 q[6] = {{x, y, 0.5f, c}, {x1, y, 0.5f, c}, {x1, y1, 0.5f, c}, {x1, y1, 0.5f, c}, {x, y1, 0.5f, c}, {x, y, 0.5f, c}};
    std::memcpy(v, q, sizeof q);
}

int Debug_DrawTextOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    const int width = FormatText(buffer, format, args);
    va_end(args);
    DrawTextPlain(x - 1, y - 1, outline, buffer);
    DrawTextPlain(x + 1, y - 1, outline, buffer);
    DrawTextPlain(x - 1, y + 1, outline, buffer);
    DrawTextPlain(x + 1, y + 1, outline, buffer);
    DrawTextPlain(x, y, colour, buffer);
    return width + 2;
}

int Debug_TextWidth(const char* text, int maxChars) {
    float pen = 0.0f;
    for (int i = 0; i < maxChars && text[i] != '\0'; ++i) pen = Advance(pen, static_cast<unsigned char>(text[i]));
    return static_cast<int>(pen);
}

float FrameStats_GetFpsReal() { return DebugFpsReal; }
