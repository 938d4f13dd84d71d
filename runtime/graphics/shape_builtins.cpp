// The shape and primitive members of the graphics built-ins.
#include "runtime/core/argget.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/instance/path.h"
#include "runtime/render/colour.h"
#include "runtime/render/draw_state.h"
#include "runtime/instance/path_table.h"

namespace {

// Handlers read their arguments by fixed index and ignore the count, the result and both
// instances, so only the array gets a name. The argument count in kShapeBuiltins must therefore
// stay one above the highest index its handler reads.
#define ARGS RValue&, CInstance*, CInstance*, int, RValue* a
float F(RValue* a, int i) { return TKGetFloat(a, i); }
// Read as a signed 32-bit number and reinterpreted, so -1 becomes 0xFFFFFFFF.
uint32_t C(RValue* a, int i) { return static_cast<uint32_t>(TKGetInt32(a, i)); }
bool B(RValue* a, int i) { return TKGetBool(a, i); }
// The outline flags that count any number above 0.
bool Above0(RValue* a, int i) { return TKGetFloat(a, i) > 0.0f; }
// Passed for both corner sizes by the forms whose scripts give none.
constexpr float kCorner = 10.0f;

void F_DrawPoint(ARGS) { GR_Draw_Point(F(a, 0), F(a, 1)); }
void F_DrawPointColour(ARGS) { GR_Draw_PointColour(F(a, 0), F(a, 1), C(a, 2)); }
void F_DrawLine(ARGS) { GR_Draw_Line(F(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
void F_DrawLineWidth(ARGS) { GR_Draw_LineWidth(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
void F_DrawLineColour(ARGS) { GR_Draw_LineColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5)); }
void F_DrawLineWidthColour(ARGS) {
    GR_Draw_LineWidthColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), C(a, 6));
}
void F_DrawRectangle(ARGS) { GR_Draw_Rectangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
// The four colours sit between the coordinates and the outline flag, which moves from index 4 to
// 8.
void F_DrawRectangleColour(ARGS) {
    GR_Draw_RectangleColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5), C(a, 6), C(a, 7), B(a, 8));
}
void F_DrawRoundRect(ARGS) { GR_Draw_RoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), kCorner, kCorner, B(a, 4)); }
// The outline flag goes through Above0, so 0.3 counts as set and -1 does not; F_DrawRoundRect
// leaves that choice to TKGetBool.
void F_DrawRoundRectExt(ARGS) {
    GR_Draw_RoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), Above0(a, 6));
}
void F_DrawRoundRectColour(ARGS) {
    GR_Draw_RoundRectColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), kCorner, kCorner, C(a, 4), C(a, 5), B(a, 6));
}
// The corner sizes at 4 and 5 push the colours to 6 and 7 and the flag to 8, against 4, 5 and 6 in
// the form without them.
void F_DrawRoundRectColourExt(ARGS) {
    GR_Draw_RoundRectColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), C(a, 7), B(a, 8));
}
// Above0 decides here, while the coloured triangle below uses TKGetBool; keep the two conversions
// apart when merging code.
void F_DrawTriangle(ARGS) { GR_Draw_Triangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), Above0(a, 6)); }
void F_DrawTriangleColour(ARGS) {
    GR_Draw_TriangleColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), C(a, 7), C(a, 8), B(a, 9));
}
void F_DrawCircle(ARGS) { GR_Draw_Circle(F(a, 0), F(a, 1), F(a, 2), B(a, 3)); }
void F_DrawCircleColour(ARGS) { GR_Draw_CircleColour(F(a, 0), F(a, 1), F(a, 2), C(a, 3), C(a, 4), B(a, 5)); }
void F_DrawEllipse(ARGS) { GR_Draw_Ellipse(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
void F_DrawEllipseColour(ARGS) {
    GR_Draw_EllipseColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), C(a, 5), B(a, 6));
}
void F_DrawArrow(ARGS) { GR_Draw_Arrow(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
void F_DrawButton(ARGS) { GR_Draw_Button(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
// The script gives eleven values and GR_Draw_Healthbar takes twelve: the colour between the two
// ends is made here by merging them at 0.5. Both ends are read into locals because each is needed
// twice.
void F_DrawHealthbar(ARGS) {
    const uint32_t minColour = C(a, 6), maxColour = C(a, 7);
    GR_Draw_Healthbar(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), minColour,
                      Colour_Merge(minColour, maxColour, 0.5f), maxColour, TKGetInt32(a, 8), B(a, 9), B(a, 10));
}
void F_DrawPath(ARGS) {
    const int path = TKGetInt32(a, 0);
    // The result of Path_Get is used directly below, so a missing path has to be reported and left
    // here.
    if (!Path_Exists(path)) {
        Error_ReportRuntime("Trying to drawn non-existing path.", false);
        return;
    }
    // With argument 3 set, the position arguments are not read and zeros are passed; otherwise
    // arguments 1 and 2 place the path.
    if (B(a, 3)) Path_Get(path)->Draw(0.0f, 0.0f, true);
    else Path_Get(path)->Draw(F(a, 1), F(a, 2), false);
}
void F_DrawSetCirclePrecision(ARGS) { GR_Draw_SetCirclePrecision(TKGetInt32(a, 0)); }
// The -1 takes the place of the texture that the next handler passes.
void F_DrawPrimitiveBegin(ARGS) { GR_Primitive_Begin(TKGetInt32(a, 0), -1); }
// The texture may arrive as a pointer or as an integer, so it is not narrowed through TKGetInt32.
void F_DrawPrimitiveBeginTexture(ARGS) { GR_Primitive_Begin(TKGetInt32(a, 0), TKGetPtrOrInt(a, 1)); }
// Scripts call a begin function first, then one of these for each vertex, then draw_primitive_end.
void F_DrawVertex(ARGS) { GR_Primitive_Vertex(F(a, 0), F(a, 1)); }
void F_DrawVertexColour(ARGS) { GR_Primitive_VertexColour(F(a, 0), F(a, 1), C(a, 2), F(a, 3)); }
void F_DrawVertexTexture(ARGS) { GR_Primitive_VertexTexture(F(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
// The texture coordinates at 2 and 3 move the colour to 4, where the untextured form reads it at
// 2.
void F_DrawVertexTextureColour(ARGS) {
    GR_Primitive_VertexTextureColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), C(a, 4), F(a, 5));
}
// Spelled out without ARGS because it reads no argument and a named array would be unused.
void F_DrawPrimitiveEnd(RValue&, CInstance*, CInstance*, int, RValue*) { GR_Primitive_End(); }
#undef ARGS

// The colour and color spellings share one handler, so a changed argument count has to be entered
// in both rows. For example, draw_healthbar reads up to a[10] and is listed with 11.
const BuiltinEntry kShapeBuiltins[] = {
    {"draw_point", F_DrawPoint, 2},
    {"draw_point_colour", F_DrawPointColour, 3},
    {"draw_point_color", F_DrawPointColour, 3},
    {"draw_line", F_DrawLine, 4},
    {"draw_line_width", F_DrawLineWidth, 5},
    {"draw_line_colour", F_DrawLineColour, 6},
    {"draw_line_color", F_DrawLineColour, 6},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7},
    {"draw_line_width_color", F_DrawLineWidthColour, 7},
    {"draw_rectangle", F_DrawRectangle, 5},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9},
    {"draw_rectangle_color", F_DrawRectangleColour, 9},
    {"draw_roundrect", F_DrawRoundRect, 5},
    {"draw_roundrect_ext", F_DrawRoundRectExt, 7},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9},
    {"draw_triangle", F_DrawTriangle, 7},
    {"draw_triangle_colour", F_DrawTriangleColour, 10},
    {"draw_triangle_color", F_DrawTriangleColour, 10},
    {"draw_circle", F_DrawCircle, 4},
    {"draw_circle_colour", F_DrawCircleColour, 6},
    {"draw_circle_color", F_DrawCircleColour, 6},
    {"draw_ellipse", F_DrawEllipse, 5},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7},
    {"draw_ellipse_color", F_DrawEllipseColour, 7},
    {"draw_arrow", F_DrawArrow, 5},
    {"draw_button", F_DrawButton, 5},
    {"draw_healthbar", F_DrawHealthbar, 11},
    {"draw_path", F_DrawPath, 4},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
    {"draw_vertex", F_DrawVertex, 2},
    {"draw_vertex_colour", F_DrawVertexColour, 4},
    {"draw_vertex_color", F_DrawVertexColour, 4},
    {"draw_vertex_texture", F_DrawVertexTexture, 4},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0},
};

}  // namespace

void RegisterShapeBuiltins() {
    // The names are string literals, so their pointers stay valid however long the function table
    // keeps them.
    for (const BuiltinEntry& e : kShapeBuiltins) Function_Add(e.name, e.fn, e.args);
}
