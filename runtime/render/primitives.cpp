// The 2D shapes and the primitive builder, written straight into the vertex
// batcher with the white texture.
#include <cmath>
#include <cstring>

#include "runtime/core/error_report.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/texture.h"

namespace {

// The numbers are those of Direct3D's primitive types. The kind given to GR_Primitive_Begin is
// compared with them unchanged, so neither the values nor their order may move: GR_Primitive_End
// accepts the range from the first to the last.
enum : int {
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};

DeviceTexture* WhiteTexture() { return GR_Texture_GetD3D(WhiteTextureId); }

// For colours that still need the draw alpha. DrawState.colour goes into vertices directly and
// skips this step. The cast drops any fraction of the alpha.
uint32_t WithDrawAlpha(uint32_t colour) { return Colour_ToARGB(colour, static_cast<int>(DrawState.alpha)); }

// The vertex kind and the struct of the cast must describe the same layout. The result can be
// null, and callers then leave the shape out.
Vertex16* Alloc16(int type, int count) {
    return static_cast<Vertex16*>(GR_Batch_Alloc(type, WhiteTexture(), VERTEX_KIND_COLOUR, count));
}

Vertex24* Alloc24(int type, int count) {
    return static_cast<Vertex24*>(GR_Batch_Alloc(type, WhiteTexture(), VERTEX_KIND_TEXTURED, count));
}

// Depth is read from the draw state at the moment of writing, so a later change of depth leaves
// vertices already written as they are.
inline void Put16(Vertex16* v, float x, float y, uint32_t colour) {
    v->x = x;
    v->y = y;
    v->z = DrawState.depth;
    v->colour = colour;
}

// The coordinates default to 0, 0, which is enough for the shapes here: on the white texture the
// vertex colour alone shows.
inline void Put24(Vertex24* v, float x, float y, uint32_t colour, float u = 0.0f, float tv = 0.0f) {
    v->x = x;
    v->y = y;
    v->z = DrawState.depth;
    v->colour = colour;
    v->u = u;
    v->v = tv;
}

// A right or bottom edge on a whole pixel is nudged inside the next pixel's centre.
inline float NudgeWhole(float edge) { return std::floor(edge) == edge ? edge + 0.01f : edge; }

// Sorting the corners first keeps both triangles wound the same way whichever corners the caller
// names. They share the diagonal from (x1, y1) to (r, b), so the two corners on it are written
// twice.
void RectangleFilled(float x1, float y1, float x2, float y2, uint32_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const float r = x2 + DrawState.offsetX;
    const float b = y2 + DrawState.offsetY;
    Vertex24* v = Alloc24(PT_TRIANGLELIST, 6);
    if (v == nullptr) return;
    Put24(&v[0], x1, y1, colour);
    Put24(&v[1], r, y1, colour);
    Put24(&v[2], r, b, colour);
    Put24(&v[3], r, b, colour);
    Put24(&v[4], x1, b, colour);
    Put24(&v[5], x1, y1, colour);
}

// Two separate requests: a strip of five vertices whose last repeats its first to close it, then
// four points. Either can fail without holding back the other, so v is tested after each.
void RectangleOutline(float x1, float y1, float x2, float y2, uint32_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const float l = x1 + DrawState.offsetX, t = y1 + DrawState.offsetY;
    const float r = x2 + DrawState.offsetX, b = y2 + DrawState.offsetY;
    Vertex24* v = Alloc24(PT_LINESTRIP, 5);
    if (v != nullptr) {
        Put24(&v[0], l, t, colour);
        Put24(&v[1], r, t, colour);
        Put24(&v[2], r, b, colour);
        Put24(&v[3], l, b, colour);
        Put24(&v[4], l, t, colour);
    }
    // The strip's ends may leave a corner pixel out: each corner gets a point.
    v = Alloc24(PT_POINTLIST, 4);
    if (v != nullptr) {
        Put24(&v[0], l, t, colour);
        Put24(&v[1], r, t, colour);
        Put24(&v[2], r, b, colour);
        Put24(&v[3], l, b, colour);
    }
}

// Takes finished ARGB colours; the draw alpha is the caller's business. Only the coordinates get
// the draw offset here. The outline needs a fourth vertex, equal to the first, to draw the side
// from corner 3 back to corner 1.
void TriangleCore(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
                  bool outline) {
    const float ox = DrawState.offsetX, oy = DrawState.offsetY;
    x1 += ox, y1 += oy, x2 += ox, y2 += oy, x3 += ox, y3 += oy;
    if (outline) {
        Vertex24* v = Alloc24(PT_LINESTRIP, 4);
        if (v == nullptr) return;
        Put24(&v[0], x1, y1, c1);
        Put24(&v[1], x2, y2, c2);
        Put24(&v[2], x3, y3, c3);
        Put24(&v[3], x1, y1, c1);
    } else {
        Vertex24* v = Alloc24(PT_TRIANGLELIST, 3);
        if (v == nullptr) return;
        Put24(&v[0], x1, y1, c1);
        Put24(&v[1], x2, y2, c2);
        Put24(&v[2], x3, y3, c3);
    }
}

// Draws the line as a four-cornered fan, with colours that are already finished ARGB. From (0, 0)
// to (10, 0) with width 4: h is 2, nx is 0 and ny is 2, so the corners are (0, 2), (10, 2), (10,
// -2) and (0, -2).
void LineWidthCore(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
    x1 += DrawState.offsetX, y1 += DrawState.offsetY;
    x2 += DrawState.offsetX, y2 += DrawState.offsetY;
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Without a length there is no direction, and the divisions below would be by zero. Such a
    // line draws nothing, whatever its width.
    if (length == 0.0f) return;
    const float h = width / 2.0f;
    // (-nx, ny) is the line's direction turned a quarter and scaled to half the width; adding and
    // subtracting it gives the two long sides.
    const float nx = dy * h / length, ny = dx * h / length;
    Vertex16* v = Alloc16(PT_TRIANGLEFAN, 4);
    if (v == nullptr) return;
    Put16(&v[0], x1 - nx, y1 + ny, c1);
    Put16(&v[1], x2 - nx, y2 + ny, c2);
    Put16(&v[2], x2 + nx, y2 - ny, c2);
    Put16(&v[3], x1 + nx, y1 - ny, c1);
}

// --- Primitive builder ---

struct PrimitiveBuilder {
    // Zero lies outside the kinds GR_Primitive_End accepts, so ending before a first Begin draws
    // nothing.
    int kind = 0;
    int textureId = -1;
    // Set only when the texture was given as a page entry. Null means the caller's coordinates are
    // used unchanged.
    TexturePageEntry* entry = nullptr;
    // Divisors for BuilderTextureCoords, so they must never be zero; 1 stands when the page's size
    // can't be had.
    float deviceWidth = 1.0f;
    float deviceHeight = 1.0f;
    int count = 0;
    Vertex24 vertices[PRIMITIVE_BUILDER_MAX_VERTICES];
};
// The single builder behind the GR_Primitive functions. Just one primitive can be under
// construction, and a new Begin drops whatever the last one gathered.
PrimitiveBuilder g_builder;

// Vertices beyond the array's size are dropped without a report, so a primitive that is too long
// is cut short instead of being split.
void BuilderAppend(float x, float y, uint32_t colour, float u, float v) {
    if (g_builder.count >= PRIMITIVE_BUILDER_MAX_VERTICES) return;
    Vertex24* out = &g_builder.vertices[g_builder.count++];
    out->x = x;
    out->y = y;
    out->z = DrawState.depth;
    out->colour = colour;
    out->u = u;
    out->v = v;
}

// Turns coordinates within an image into coordinates within the page that holds it. With cropWidth
// 64, x 128 and a page 512 wide, u = 0.5 becomes (64 * 0.5 + 128) / 512 = 0.3125.
void BuilderTextureCoords(float* u, float* v) {
    const TexturePageEntry* e = g_builder.entry;
    if (e == nullptr) return;
    *u = (static_cast<float>(e->cropWidth) * *u + static_cast<float>(e->x)) / g_builder.deviceWidth;
    *v = (static_cast<float>(e->cropHeight) * *v + static_cast<float>(e->y)) / g_builder.deviceHeight;
}

// Vertices that make whole primitives of a list type; strips, fans and points use all.
int WholePrimitiveVertices(int kind, int n) {
    // Seven vertices of a triangle list give 7 - 7 % 3 = 6, leaving one over; seven of a line list
    // also give 6.
    if (kind == PT_LINELIST) return n - n % 2;
    if (kind == PT_TRIANGLELIST) return n - n % 3;
    return n;
}

}  // namespace

// GR_Draw_GetColour is used here, not DrawState.colour, because GR_Draw_PointColour puts the draw
// alpha in itself. The line, circle, ellipse and round rectangle wrappers do the same.
void GR_Draw_Point(float x, float y) { GR_Draw_PointColour(x, y, GR_Draw_GetColour()); }

void GR_Draw_PointColour(float x, float y, uint32_t colour) {
    Vertex16* v = Alloc16(PT_POINTLIST, 1);
    if (v == nullptr) return;
    Put16(v, x + DrawState.offsetX, y + DrawState.offsetY, WithDrawAlpha(colour));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) {
    const uint32_t c = GR_Draw_GetColour();
    GR_Draw_LineColour(x1, y1, x2, y2, c, c);
}

void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
    Vertex16* v = Alloc16(PT_LINELIST, 2);
    if (v == nullptr) return;
    Put16(&v[0], x1 + DrawState.offsetX, y1 + DrawState.offsetY, WithDrawAlpha(colour1));
    Put16(&v[1], x2 + DrawState.offsetX, y2 + DrawState.offsetY, WithDrawAlpha(colour2));
}

// LineWidthCore adds no alpha, so this passes DrawState.colour as it stands, while the Colour
// variant below runs its two colours through WithDrawAlpha first.
void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
    LineWidthCore(x1, y1, x2, y2, width, DrawState.colour, DrawState.colour);
}

void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                             uint32_t colour2) {
    LineWidthCore(x1, y1, x2, y2, width, WithDrawAlpha(colour1), WithDrawAlpha(colour2));
}

void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
    if (outline) RectangleOutline(x1, y1, x2, y2, DrawState.colour);
    else RectangleFilled(x1, y1, x2, y2, DrawState.colour);
}

// The colours go round from the top left: colour1 top left, colour2 top right, colour3 bottom
// right, colour4 bottom left. They belong to the sorted edges, so naming the corners the other way
// round does not mirror the gradient.
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                             uint32_t colour3, uint32_t colour4, bool outline) {
    float left = x1, right = x2 + DrawState.offsetX;
    if (left > right) {
        left = x2 + DrawState.offsetX;
        right = x1;
    }
    float top = y1, bottom = y2 + DrawState.offsetY;
    if (top > bottom) {
        top = y2 + DrawState.offsetY;
        bottom = y1;
    }
    // The nudge must follow the sorting, or it could move a left or top edge instead. An edge at
    // 10 becomes 10.01, while one at 10.5 stays.
    right = NudgeWhole(right);
    bottom = NudgeWhole(bottom);
    const uint32_t c1 = WithDrawAlpha(colour1), c2 = WithDrawAlpha(colour2);
    const uint32_t c3 = WithDrawAlpha(colour3), c4 = WithDrawAlpha(colour4);
    // The same five vertices serve both types. As a strip the last one closes the outline; as a
    // fan it repeats the hub and adds a triangle without area.
    Vertex24* v = Alloc24(outline ? PT_LINESTRIP : PT_TRIANGLEFAN, 5);
    if (v == nullptr) return;
    Put24(&v[0], left, top, c1);
    Put24(&v[1], right, top, c2);
    Put24(&v[2], right, bottom, c3);
    Put24(&v[3], left, bottom, c4);
    Put24(&v[4], left, top, c1);
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    const uint32_t c = DrawState.colour;
    TriangleCore(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                            uint32_t colour2, uint32_t colour3, bool outline) {
    TriangleCore(x1, y1, x2, y2, x3, y3, WithDrawAlpha(colour1), WithDrawAlpha(colour2), WithDrawAlpha(colour3),
                 outline);
}

// A circle is an ellipse in the square around its centre. The alpha and the draw offset are added
// in GR_Draw_Ellipse_Core, so they must not be added here.
void GR_Draw_Circle(float x, float y, float radius, bool outline) {
    const uint32_t c = GR_Draw_GetColour();
    GR_Draw_Ellipse_Core(x - radius, y - radius, x + radius, y + radius, c, c, outline);
}

void GR_Draw_CircleColour(float x, float y, float radius, uint32_t centreColour, uint32_t edgeColour, bool outline) {
    GR_Draw_Ellipse_Core(x - radius, y - radius, x + radius, y + radius, centreColour, edgeColour, outline);
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
    const uint32_t c = GR_Draw_GetColour();
    GR_Draw_Ellipse_Core(x1, y1, x2, y2, c, c, outline);
}

void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centreColour, uint32_t edgeColour,
                           bool outline) {
    GR_Draw_Ellipse_Core(x1, y1, x2, y2, centreColour, edgeColour, outline);
}

// Fits the ellipse into the box between the two corners, in whichever order they come: the centre
// is their midpoint and fabs keeps the radii from going negative.
void GR_Draw_Ellipse_Core(float x1, float y1, float x2, float y2, uint32_t centreColour, uint32_t edgeColour,
                          bool outline) {
    x1 += DrawState.offsetX, y1 += DrawState.offsetY;
    x2 += DrawState.offsetX, y2 += DrawState.offsetY;
    const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
    const float rx = std::fabs(x1 - x2) / 2.0f, ry = std::fabs(y1 - y2) / 2.0f;
    // Both branches read table entries 0 to p, so CircleCos and CircleSin must be filled for this
    // precision with p + 1 entries, and the shape closes only where entry p repeats entry 0.
    const int p = DrawState.circlePrecision;
    const uint32_t centre = WithDrawAlpha(centreColour), edge = WithDrawAlpha(edgeColour);
    if (outline) {
        Vertex16* v = Alloc16(PT_LINESTRIP, p + 1);
        if (v == nullptr) return;
        for (int i = 0; i <= p; ++i) Put16(&v[i], cx + CircleCos[i] * rx, cy + CircleSin[i] * ry, edge);
    } else {
        // One separate triangle from the centre for each step: a precision of 24 takes 72 vertices
        // here, against 25 for the outline.
        Vertex16* v = Alloc16(PT_TRIANGLELIST, 3 * p);
        if (v == nullptr) return;
        for (int i = 0; i < p; ++i) {
            Put16(&v[3 * i], cx, cy, centre);
            Put16(&v[3 * i + 1], cx + CircleCos[i] * rx, cy + CircleSin[i] * ry, edge);
            Put16(&v[3 * i + 2], cx + CircleCos[i + 1] * rx, cy + CircleSin[i + 1] * ry, edge);
        }
    }
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float cornerWidth, float cornerHeight, bool outline) {
    const uint32_t c = GR_Draw_GetColour();
    GR_Draw_RoundRectColour(x1, y1, x2, y2, cornerWidth, cornerHeight, c, c, outline);
}

void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float cornerWidth, float cornerHeight,
                             uint32_t centreColour, uint32_t edgeColour, bool outline) {
    // Sorting comes first so that the nudge falls on the right and bottom edges. The core function
    // neither sorts nor nudges.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x2 = NudgeWhole(x2);
    y2 = NudgeWhole(y2);
    GR_Draw_RoundRect_Core(x1, y1, x2, y2, cornerWidth, cornerHeight, centreColour, edgeColour, outline);
}

void GR_Draw_RoundRect_Core(float x1, float y1, float x2, float y2, float cornerWidth, float cornerHeight,
                            uint32_t centreColour, uint32_t edgeColour, bool outline) {
    x1 += DrawState.offsetX, y1 += DrawState.offsetY;
    x2 += DrawState.offsetX, y2 += DrawState.offsetY;
    const float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
    // A corner can be no larger than the side it sits on, which keeps ax and ay from going below
    // zero and the arcs from crossing. With w = 100 and cornerWidth = 20, rx is 10 and ax is 40;
    // with cornerWidth = 300, rx is 50 and ax is 0.
    const float cw = std::fmin(cornerWidth, w), ch = std::fmin(cornerHeight, h);
    const float rx = cw / 2.0f, ry = ch / 2.0f;
    const float ax = w / 2.0f - rx, ay = h / 2.0f - ry;
    const int p = DrawState.circlePrecision;
    const uint32_t centre = WithDrawAlpha(centreColour), edge = WithDrawAlpha(edgeColour);

    // Neighbouring arcs both include the table index where they meet, so four arcs write p + 4
    // vertices; slot 0 and the closing vertex make p + 6. With p = 24 that is 4 * 7 + 2 = 30. The
    // sum also holds when p is not a multiple of 4.
    Vertex24* v = Alloc24(outline ? PT_LINESTRIP : PT_TRIANGLEFAN, p + 6);
    if (v == nullptr) return;
    int n = 1;
    // Arc centres in the order the tables run: each quarter's centre lies on the side to which its
    // cosine and sine point. The straight sides come from joining the end of one arc to the start
    // of the next.
    const float arcX[4] = {cx + ax, cx - ax, cx - ax, cx + ax};
    const float arcY[4] = {cy + ay, cy + ay, cy - ay, cy - ay};
    for (int arc = 0; arc < 4; ++arc)
        for (int i = arc * p / 4; i <= (arc + 1) * p / 4; ++i)
            Put24(&v[n++], arcX[arc] + CircleCos[i] * rx, arcY[arc] + CircleSin[i] * ry, edge);
    // n is now p + 5, the last slot allocated. Repeating the first rim vertex closes the shape.
    v[n] = v[1];
    // A strip has no use for a hub, so slot 0 doubles the first rim vertex and adds a segment
    // without length. A fan needs the centre there.
    if (outline) v[0] = v[1];
    else Put24(&v[0], cx, cy, centre);
}

void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float headSize) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) return;
    // The head is never longer than the arrow itself, so its base can't fall behind the start
    // point.
    const float s = std::fmin(headSize, length);
    const float hx = s * dx / length, hy = s * dy / length;
    const float ox = DrawState.offsetX, oy = DrawState.offsetY;
    const uint32_t c = DrawState.colour;
    Vertex16* line = Alloc16(PT_LINELIST, 2);
    if (line != nullptr) {
        Put16(&line[0], x1 + ox, y1 + oy, c);
        Put16(&line[1], x2 + ox, y2 + oy, c);
    }
    Vertex24* head = Alloc24(PT_TRIANGLELIST, 3);
    if (head == nullptr) return;
    // The base corners lie one head length back from the tip and a third of that to either side.
    // For (0, 0) to (30, 0) with headSize 12 they are (18, 4) and (18, -4), with the tip at (30,
    // 0).
    Put24(&head[0], x2 - hx - hy / 3.0f + ox, y2 - hy + hx / 3.0f + oy, c);
    Put24(&head[1], x2 + ox, y2 + oy, c);
    Put24(&head[2], x2 - hx + hy / 3.0f + ox, y2 - hy - hx / 3.0f + oy, c);
}

void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
    // Light falls on the upper left half of a raised button; a pressed one swaps the two shades.
    const uint32_t light = up ? 0xFFFFFFu : 0x808080u;
    const uint32_t dark = up ? 0x808080u : 0xFFFFFFu;
    GR_Draw_TriangleColour(x1, y1, x2, y1, x1, y2, light, light, light, false);
    GR_Draw_TriangleColour(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
    // Drawn last, in the current colour, to cover the middle of both triangles. What stays visible
    // of them is the two-unit bevel.
    GR_Draw_Rectangle(x1 + 2.0f, y1 + 2.0f, x2 - 2.0f, y2 - 2.0f, false);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour,
                       uint32_t minColour, uint32_t midColour, uint32_t maxColour, int direction, bool showBack,
                       bool showBorder) {
    if (showBack) {
        GR_Draw_RectangleColour(x1, y1, x2, y2, backColour, backColour, backColour, backColour, false);
        if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    // The back is already drawn by now, so an amount of zero or less still shows an empty bar.
    // Clamping also keeps the fill from running past the box.
    if (amount < 0.0f) amount = 0.0f;
    if (amount > 100.0f) amount = 100.0f;
    if (amount == 0.0f) return;
    // The direction names the edge the fill grows from: 1 right, 2 top, 3 bottom, anything else
    // left. From x1 = 10 to x2 = 110 with amount 25, direction 1 moves x1 to 85.
    switch (direction) {
        case 1: x1 = x2 - (x2 - x1) * amount / 100.0f; break;
        case 2: y2 = y1 + (y2 - y1) * amount / 100.0f; break;
        case 3: y1 = y2 - (y2 - y1) * amount / 100.0f; break;
        default: x2 = x1 + (x2 - x1) * amount / 100.0f; break;
    }
    // Two blends meet at 50: an amount of 75 passes 0.5 between midColour and maxColour, 25 passes
    // 0.5 between minColour and midColour, and exactly 50 takes the second with 1.
    const uint32_t c = amount > 50.0f ? Colour_Merge(midColour, maxColour, (amount - 50.0f) / 50.0f)
                                      : Colour_Merge(minColour, midColour, amount / 50.0f);
    GR_Draw_RectangleColour(x1, y1, x2, y2, c, c, c, c, false);
    // The corners have been moved by now, so this border encloses the filled part, whereas the one
    // drawn with the back encloses the whole bar.
    if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

// --- Primitive builder ---

void GR_Primitive_Begin(int kind, int32_t texture) {
    // Everything is reset before the texture is looked at, so each early return below leaves a
    // usable builder with no leftover entry or page size.
    g_builder.count = 0;
    g_builder.kind = kind;
    g_builder.textureId = -1;
    g_builder.entry = nullptr;
    g_builder.deviceWidth = g_builder.deviceHeight = 1.0f;
    if (texture == -1) return;
    // A texture id wins over a page entry handle; the number is tried as a handle only when no
    // such texture exists.
    if (GR_Texture_Exists(texture)) {
        g_builder.textureId = texture;
        return;
    }
    TexturePageEntry* entry = GR_TPE_FromHandle(texture);
    if (entry == nullptr) {
        // Neither a texture id nor a registered entry: never read as an address.
        Error_ReportRuntime("Illegal texture supplied.", true);
        return;
    }
    g_builder.textureId = entry->texture;
    g_builder.entry = entry;
    DeviceTexture* device = GR_Texture_GetD3D(entry->texture);
    // A page without a device texture or a size keeps the divisors at 1, which avoids a division
    // by zero.
    if (device != nullptr && device->width > 0 && device->height > 0) {
        g_builder.deviceWidth = static_cast<float>(device->width);
        g_builder.deviceHeight = static_cast<float>(device->height);
    }
}

void GR_Primitive_Vertex(float x, float y) { BuilderAppend(x, y, DrawState.colour, 0.0f, 0.0f); }

// Here the alpha comes from the caller, not from the draw state.
void GR_Primitive_VertexColour(float x, float y, uint32_t colour, float alpha) {
    BuilderAppend(x, y, Colour_ToARGBWithAlpha(colour, alpha), 0.0f, 0.0f);
}

// The coordinates are mapped as the vertex is added, using the entry chosen by GR_Primitive_Begin,
// so Begin has to come first.
void GR_Primitive_VertexTexture(float x, float y, float u, float v) {
    BuilderTextureCoords(&u, &v);
    BuilderAppend(x, y, DrawState.colour, u, v);
}

void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha) {
    BuilderTextureCoords(&u, &v);
    BuilderAppend(x, y, Colour_ToARGBWithAlpha(colour, alpha), u, v);
}

void GR_Primitive_End() {
    const int kind = g_builder.kind;
    if (kind < PT_POINTLIST || kind > PT_TRIANGLEFAN) return;
    const int n = g_builder.count;
    // Too few vertices for even one primitive are dropped here, before any batch space is taken.
    if (GR_PrimitiveCount(kind, n) <= 0) return;
    DeviceTexture* texture = GR_Texture_GetD3D(g_builder.textureId);
    // The copy below moves Vertex24 structs, so the vertex kind must stay the textured one. The
    // builder is not cleared: its count stays readable until the next Begin.
    void* out = GR_Batch_Alloc(kind, texture, VERTEX_KIND_TEXTURED, n);
    if (out == nullptr) return;
    std::memcpy(out, g_builder.vertices, sizeof(Vertex24) * static_cast<size_t>(n));
    // A list's stray last vertices would start the next batched primitive: give them back.
    const int whole = WholePrimitiveVertices(kind, n);
    if (whole < n) GR_Batch_Unalloc(n - whole);
}

int GR_Primitive_VertexCount() { return g_builder.count; }
