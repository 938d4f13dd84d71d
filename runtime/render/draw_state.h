// The global draw state shared by every 2D drawing routine (draw colour and
// alpha, primitive offset, drawing depth, circle precision) and the 2D
// primitives drawn through the vertex batcher: points, lines, rectangles,
// triangles, ellipses, round rectangles, arrows, buttons, health bars, clears
// and the free-form primitive builder.
//
// Coordinates are room coordinates (f32); colours are engine colours 0xBBGGRR,
// combined with the draw alpha.
#pragma once

#include <cstdint>

struct DrawStateRec {
    uint32_t colour;       // device ARGB, the draw alpha in the top byte; 0xFF000000 at start
    uint32_t alpha;        // 0..255; 255 at start
    float offsetX;         // primitive offset, 1.0
    float offsetY;
    float depth;           // z of every 2D vertex (DrawDepth)
    int circlePrecision;   // segments of a full circle; 24 at start-up
    uint8_t zEnable;       // the 3D depth-buffer flag the debugger record reads
};
extern DrawStateRec DrawState;

// The draw alpha as 0..1.
inline float DrawState_Alpha() { return static_cast<float>(DrawState.alpha) / 255.0f; }

// Cosine and sine of i x 2 pi / precision for i = 0 .. precision.
constexpr int CIRCLE_PRECISION_MAX = 64;
extern float CircleCos[CIRCLE_PRECISION_MAX + 1];
extern float CircleSin[CIRCLE_PRECISION_MAX + 1];

constexpr int PRIMITIVE_BUILDER_MAX_VERTICES = 1001;

// --- State ---

void GR_Draw_SetColour(uint32_t colour);
// Clamped to 0..1; the byte is trunc(alpha x 255).
void GR_Draw_SetAlpha(float alpha);
uint32_t GR_Draw_GetColour();
float GR_Draw_GetAlpha();
// Clamped to 4..64 and rounded down to a multiple of 4; tables rebuilt.
void GR_Draw_SetCirclePrecision(int precision);
void GR_Draw_InitCirclePrecision();
// Colour, depth 1.0 and stencil 0 through GR_D3D_Clear (alpha byte 0).
void GR_Draw_Clear(uint32_t colour);
void GR_Draw_ClearAlpha(uint32_t colour, float alpha);
// Writes the draw colour word as stored (device ARGB; the top byte becomes the
// draw alpha): the game's starting draw colour from the options.
void GR_SetDrawColour(uint32_t word);
// r | g << 8 | b << 16.
uint32_t Colour_FromRGB(int r, int g, int b);

// --- Shapes ---

void GR_Draw_Point(float x, float y);
void GR_Draw_PointColour(float x, float y, uint32_t colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                             uint32_t colour2);
void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
// Corner colours top-left, top-right, bottom-right, bottom-left.
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                             uint32_t colour3, uint32_t colour4, bool outline);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                            uint32_t colour2, uint32_t colour3, bool outline);
void GR_Draw_Circle(float x, float y, float radius, bool outline);
void GR_Draw_CircleColour(float x, float y, float radius, uint32_t centreColour, uint32_t edgeColour, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centreColour, uint32_t edgeColour,
                           bool outline);
void GR_Draw_Ellipse_Core(float x1, float y1, float x2, float y2, uint32_t centreColour, uint32_t edgeColour,
                          bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float cornerWidth, float cornerHeight, bool outline);
void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float cornerWidth, float cornerHeight,
                             uint32_t centreColour, uint32_t edgeColour, bool outline);
void GR_Draw_RoundRect_Core(float x1, float y1, float x2, float y2, float cornerWidth, float cornerHeight,
                            uint32_t centreColour, uint32_t edgeColour, bool outline);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float headSize);
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
// direction 0 from the left, 1 from the right, 2 from the top, 3 from the bottom.
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour,
                       uint32_t minColour, uint32_t midColour, uint32_t maxColour, int direction, bool showBack,
                       bool showBorder);

// --- Primitive builder ---

// kind 1..6 (point list .. triangle fan); texture: a texture id, -1 for none,
// or a texture-page entry handle. Any other number is the fatal runtime error
// "Illegal texture supplied.".
void GR_Primitive_Begin(int kind, int32_t texture);
void GR_Primitive_Vertex(float x, float y);
void GR_Primitive_VertexColour(float x, float y, uint32_t colour, float alpha);
void GR_Primitive_VertexTexture(float x, float y, float u, float v);
void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
void GR_Primitive_End();
// Vertices held by the builder (at most PRIMITIVE_BUILDER_MAX_VERTICES).
int GR_Primitive_VertexCount();
