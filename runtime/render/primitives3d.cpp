/*
 * Collects 3D vertices into one shared buffer and sends them off in pieces, and builds blocks,
 * cylinders, cones, ellipsoids, walls and floors the same way. GR_3D_PrimitiveBegin picks kind and
 * texture, the vertex functions add to the buffer, and GR_3D_PrimitiveEnd sends what is left. When
 * the buffer is full, Continue sends it and carries over the vertices a strip or fan needs to go
 * on. A piece goes to the sink if one is set, else to the current recorder, else to the batch. The
 * shapes use the same buffer, so drawing one between Begin and End discards the primitive under
 * way.
 */
#include "runtime/render/primitives3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/core/error_report.h"
#include "runtime/core/pi.h"
#include "runtime/render/colour.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/model3d.h"
#include "runtime/render/texture.h"

// While set, this takes every piece ahead of the recorder and the batch. It gets a pointer into
// the shared buffer, which later vertices overwrite, so anything to be kept must be copied during
// the call. The texture is not passed.
Primitive3DSink GR_3D_PieceSink = nullptr;

namespace {

struct Primitive3D {
    int kind = 0;
    int count = 0;
    // Vertices per piece for this kind; it must not exceed the array's size, as Put checks nothing
    // else before writing. It is 0 for an unknown kind: each vertex then lands in slot 0 and
    // nothing is sent.
    int limit = 0;
    int textureId = -1;
    TexturePageEntry* pageEntry = nullptr;
    float pageWidth = 1.0f;
    float pageHeight = 1.0f;
    Vertex36 vertices[PRIMITIVE3D_MAX_VERTICES];
};
Primitive3D g_prim;

// Leaves the count alone: Continue and GR_3D_PrimitiveBegin are what reset it.
void SendPiece() {
    const int kind = g_prim.kind;
    const int n = g_prim.count;
    if (kind < 1 || kind > 6 || n <= 0) return;
    if (GR_3D_PieceSink != nullptr) {
        GR_3D_PieceSink(kind, n, g_prim.vertices);
        return;
    }
    if (CurrentRecorder != nullptr) {
        GraphicsRecorder_AddPrimitive(CurrentRecorder, kind, n, g_prim.vertices);
        return;
    }
    // The vertex kind must match Vertex36, the struct copied below.
    void* out = GR_Batch_Alloc(kind, GR_Texture_GetD3D(g_prim.textureId), VERTEX_KIND_NORMAL, n);
    if (out != nullptr) std::memcpy(out, g_prim.vertices, sizeof(Vertex36) * static_cast<size_t>(n));
}

// The piece is full: send it and reseed so strips and fans go on seamlessly.
void Continue() {
    const int n = g_prim.count;
    Vertex36* v = g_prim.vertices;
    SendPiece();
    switch (g_prim.kind) {
        // The last point becomes the first of the next piece, so the segment between the pieces is
        // not lost.
        case 3:
            v[0] = v[n - 1];
            g_prim.count = 1;
            break;
        case 5:
            // A strip's triangles alternate their winding. After an even number of vertices the
            // next triangle has the winding a fresh strip starts with, so the last two vertices
            // are enough.
            if (n % 2 == 0) {
                const Vertex36 a = v[n - 2], b = v[n - 1];
                v[0] = a;
                v[1] = b;
                g_prim.count = 2;
            } else {
                // After an odd number the next triangle needs the opposite winding. Doubling a
                // puts a triangle without area first, which shifts the following one to an odd
                // place.
                const Vertex36 a = v[n - 2], b = v[n - 1];
                v[0] = a;
                v[1] = a;
                v[2] = b;
                g_prim.count = 3;
            }
            break;
        case 6:
            // The hub is still in slot 0, so only the last rim vertex has to be brought forward.
            v[1] = v[n - 1];
            g_prim.count = 2;
            break;
        // Points and lists carry nothing over: the limits of 999 and 1000 let a full piece end on
        // a whole triangle or line.
        default: g_prim.count = 0; break;
    }
}

// Maps image coordinates into the page when the texture is a page entry. With x 64, cropWidth 32
// and a page 256 wide, u = 1 becomes 96 / 256 = 0.375.
void MapUV(float* u, float* v) {
    const TexturePageEntry* e = g_prim.pageEntry;
    if (e == nullptr) return;
    *u = static_cast<float>(static_cast<double>(e->x) + static_cast<double>(e->cropWidth) * *u) / g_prim.pageWidth;
    *v = static_cast<float>(static_cast<double>(e->y) + static_cast<double>(e->cropHeight) * *v) / g_prim.pageHeight;
}

// The lowest bit tells the two sources of colour apart: clear for the current colour, set by
// GivenColour for one passed with the vertex. 0xFF8040FF goes out as 0xFF8040FE here. Code that
// writes colours into the buffer has to keep to this.
uint32_t CurrentColour() { return DrawState.colour & ~1u; }
uint32_t GivenColour(uint32_t colour, float alpha) { return Colour_ToARGB(colour, Alpha_ToByte(alpha)) | 1u; }

void Put(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
    // The test comes before the write, so a full piece waits until another vertex arrives. A strip
    // of exactly 1000 vertices therefore goes out once, from End.
    if (g_prim.count >= g_prim.limit) Continue();
    Vertex36* out = &g_prim.vertices[g_prim.count++];
    *out = Vertex36{x, y, z, nx, ny, nz, colour, u, v};
}

// Shape vertex: current colour, mapped coordinates, the limit check.
void ShapeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    MapUV(&u, &v);
    Put(x, y, z, nx, ny, nz, CurrentColour(), u, v);
}

// Turns texture repeat on for the life of a shape, so that coordinates beyond 1 tile. The
// destructor restores the old setting on early returns too.
class ShapeScope {
public:
    ShapeScope() : repeat_(GR_GetTextureRepeat()) {
        // Vertices already batched must be drawn under the old setting, hence the flush before the
        // change.
        GR_Batch_Flush();
        GR_SetTextureRepeat(true);
    }
    ~ShapeScope() {
        // The shape's own vertices have to be drawn while repeat is still on.
        GR_Batch_Flush();
        GR_SetTextureRepeat(repeat_);
    }

private:
    bool repeat_;
};

// Room for 128 steps plus the closing entry.
struct Ring {
    int steps;
    double c[129], s[129];
};

void MakeRing(Ring* r, int steps) {
    // Fewer than 3 steps would enclose no area and more than 128 would overrun the arrays. Users
    // must read steps from the ring, not the number they asked for.
    r->steps = std::clamp(steps, 3, 128);
    for (int i = 0; i <= r->steps; ++i) {
        const double a = 2.0 * kPi * i / r->steps;
        r->c[i] = std::cos(a);
        r->s[i] = std::sin(a);
    }
}

// Walks the ring backwards, opposite to the cylinder's top cap, so that the winding faces down
// like the normal.
void BottomFan(const Ring& r, float cx, float cy, float rx, float ry, float z1, int32_t texture) {
    GR_3D_PrimitiveBegin(6, texture);
    ShapeVertex(cx, cy, z1, 0, 0, -1, 0, 0);
    for (int i = r.steps; i >= 0; --i)
        ShapeVertex(static_cast<float>(cx + r.c[i] * rx), static_cast<float>(cy + r.s[i] * ry), z1, 0, 0, -1, 0, 0);
    GR_3D_PrimitiveEnd();
}

}  // namespace

int GR_3D_PrimitiveLimit(int kind) {
    // 999 is a multiple of 3, so a full triangle list never breaks inside a triangle.
    if (kind == 4) return 999;
    return kind >= 1 && kind <= 6 ? 1000 : 0;
}

void GR_3D_PrimitiveBegin(int kind, int32_t texture) {
    g_prim.count = 0;
    g_prim.kind = kind;
    g_prim.limit = GR_3D_PrimitiveLimit(kind);
    g_prim.textureId = -1;
    g_prim.pageEntry = nullptr;
    if (texture == -1) return;
    if (GR_Texture_Exists(texture)) {
        g_prim.textureId = texture;
        return;
    }
    TexturePageEntry* entry = GR_TPE_FromHandle(texture);
    if (entry == nullptr) {
        // Neither a texture id nor a registered entry: never read as an address.
        Error_ReportRuntime("Illegal texture supplied.", true);
        return;
    }
    g_prim.textureId = entry->texture;
    g_prim.pageEntry = entry;
    g_prim.pageWidth = g_prim.pageHeight = 1.0f;
    DeviceTexture* page = GR_Texture_GetD3D(entry->texture);
    // Without a usable size the divisors stay 1, so MapUV can't divide by zero.
    if (page != nullptr && page->width > 0 && page->height > 0) {
        g_prim.pageWidth = static_cast<float>(page->width);
        g_prim.pageHeight = static_cast<float>(page->height);
    }
}

void GR_3D_PrimitiveEnd() { SendPiece(); }

void GR_3D_Vertex(float x, float y, float z) { Put(x, y, z, 0, 0, 0, CurrentColour(), 0, 0); }

void GR_3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha) {
    Put(x, y, z, 0, 0, 0, GivenColour(colour, alpha), 0, 0);
}

void GR_3D_VertexTexture(float x, float y, float z, float u, float v) {
    MapUV(&u, &v);
    Put(x, y, z, 0, 0, 0, CurrentColour(), u, v);
}

void GR_3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha) {
    MapUV(&u, &v);
    Put(x, y, z, 0, 0, 0, GivenColour(colour, alpha), u, v);
}

void GR_3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz) {
    Put(x, y, z, nx, ny, nz, CurrentColour(), 0, 0);
}

void GR_3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha) {
    Put(x, y, z, nx, ny, nz, GivenColour(colour, alpha), 0, 0);
}

void GR_3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    MapUV(&u, &v);
    Put(x, y, z, nx, ny, nz, CurrentColour(), u, v);
}

void GR_3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                     uint32_t colour, float alpha) {
    MapUV(&u, &v);
    Put(x, y, z, nx, ny, nz, GivenColour(colour, alpha), u, v);
}

// Writes 36 vertices straight into the buffer, past Put and its limit check, which works because
// 36 is far below the triangle list's limit of 999.
void GR_3D_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hr,
                     float vr) {
    ShapeScope scope;
    GR_3D_PrimitiveBegin(4, texture);
    // a and b are the two coordinates that vary over a face, in x, y, z order with the constant
    // one left out.
    struct Corner {
        float a, b, u, v;
    };
    struct Face {
        int axis;  // the constant coordinate: 0 x, 1 y, 2 z
        float value, nx, ny, nz;
        Corner c[6];
    };
    // Six corners make two triangles, sharing the first and third corner of the face. Opposite
    // faces run round in opposite directions, so a change of corner order would turn a face
    // inwards.
    const Face faces[6] = {
        {2, z1, 0, 0, -1, {{x1, y1, 0, 0}, {x1, y2, 0, vr}, {x2, y2, hr, vr}, {x2, y2, hr, vr}, {x2, y1, hr, 0}, {x1, y1, 0, 0}}},
        {2, z2, 0, 0, 1, {{x1, y1, 0, 0}, {x2, y1, hr, 0}, {x2, y2, hr, vr}, {x2, y2, hr, vr}, {x1, y2, 0, vr}, {x1, y1, 0, 0}}},
        {1, y2, 0, 1, 0, {{x1, z1, 0, 0}, {x1, z2, 0, vr}, {x2, z2, hr, vr}, {x2, z2, hr, vr}, {x2, z1, hr, 0}, {x1, z1, 0, 0}}},
        {0, x2, 1, 0, 0, {{y2, z1, 0, 0}, {y2, z2, 0, vr}, {y1, z2, hr, vr}, {y1, z2, hr, vr}, {y1, z1, hr, 0}, {y2, z1, 0, 0}}},
        {1, y1, 0, -1, 0, {{x2, z1, 0, 0}, {x2, z2, 0, vr}, {x1, z2, hr, vr}, {x1, z2, hr, vr}, {x1, z1, hr, 0}, {x2, z1, 0, 0}}},
        {0, x1, -1, 0, 0, {{y1, z1, 0, 0}, {y1, z2, 0, vr}, {y2, z2, hr, vr}, {y2, z2, hr, vr}, {y2, z1, hr, 0}, {y1, z1, 0, 0}}},
    };
    int n = 0;
    for (const Face& f : faces) {
        for (const Corner& c : f.c) {
            float x, y, z;
            if (f.axis == 2) x = c.a, y = c.b, z = f.value;
            else if (f.axis == 1) x = c.a, y = f.value, z = c.b;
            else x = f.value, y = c.a, z = c.b;
            float u = c.u, v = c.v;
            MapUV(&u, &v);
            g_prim.vertices[n++] = Vertex36{x, y, z, f.nx, f.ny, f.nz, CurrentColour(), u, v};
        }
    }
    // Put did not count these vertices, so the count must be set before End or nothing would be
    // sent.
    g_prim.count = n;
    GR_3D_PrimitiveEnd();
}

void GR_3D_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                        float vrepeat, bool closed, int steps) {
    ShapeScope scope;
    Ring r;
    MakeRing(&r, steps);
    // Scales the unit ring to the box: x1 = 0 and x2 = 10 give cx = 5 and rx = 5.
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    auto px = [&](int i) { return static_cast<float>(cx + r.c[i] * rx); };
    auto py = [&](int i) { return static_cast<float>(cy + r.s[i] * ry); };
    if (closed) {
        GR_3D_PrimitiveBegin(6, texture);
        ShapeVertex(cx, cy, z2, 0, 0, 1, 0, vrepeat);
        for (int i = 0; i <= r.steps; ++i) ShapeVertex(px(i), py(i), z2, 0, 0, 1, 0, vrepeat);
        GR_3D_PrimitiveEnd();
    }
    GR_3D_PrimitiveBegin(5, texture);
    // The last step returns to the first position but with u = hrepeat, so the texture runs right
    // up to the seam. With hrepeat 2 and 8 steps, step 4 has u = 1. At most 2 * 129 = 258 vertices
    // are needed, so the strip stays in one piece.
    for (int i = 0; i <= r.steps; ++i) {
        const float u = static_cast<float>(i * static_cast<double>(hrepeat) / r.steps);
        const float nx = static_cast<float>(r.c[i]), ny = static_cast<float>(r.s[i]);
        ShapeVertex(px(i), py(i), z2, nx, ny, 0, u, vrepeat);
        ShapeVertex(px(i), py(i), z1, nx, ny, 0, u, 0);
    }
    GR_3D_PrimitiveEnd();
    if (closed) BottomFan(r, cx, cy, rx, ry, z1, texture);
}

void GR_3D_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                    float vrepeat, bool closed, int steps) {
    ShapeScope scope;
    Ring r;
    MakeRing(&r, steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    GR_3D_PrimitiveBegin(5, texture);
    for (int i = 0; i <= r.steps; ++i) {
        const float u = static_cast<float>(i * static_cast<double>(hrepeat) / r.steps);
        // The tip is repeated at each step because it needs a different u every time; the
        // triangles holding two tips have no area.
        ShapeVertex(cx, cy, z2, 0, 0, 1, u, vrepeat);
        ShapeVertex(static_cast<float>(cx + r.c[i] * rx), static_cast<float>(cy + r.s[i] * ry), z1,
                    static_cast<float>(r.c[i]), static_cast<float>(r.s[i]), 0, u, 0);
    }
    GR_3D_PrimitiveEnd();
    if (closed) BottomFan(r, cx, cy, rx, ry, z1, texture);
}

void GR_3D_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                         float vrepeat, int steps) {
    ShapeScope scope;
    Ring r;
    MakeRing(&r, steps);
    // Half as many bands as steps, rounded up: 8 steps give 4 bands, 3 give 2.
    const int rings = (r.steps + 1) / 2;
    const double cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f, cz = (z1 + z2) / 2.0f;
    const double rx = (x2 - x1) / 2.0f, ry = (y2 - y1) / 2.0f, rz = (z2 - z1) / 2.0f;
    for (int j = 0; j < rings; ++j) {
        // Angles run from 0 at z2 to pi at z1. A band's a1 is computed just as the next band's a0,
        // so neighbouring strips share the same edge and leave no gap.
        const double a0 = j * kPi / rings, a1 = (j + 1) * kPi / rings;
        const float v0 = static_cast<float>(j * static_cast<double>(vrepeat) / rings);
        const float v1 = static_cast<float>((j + 1) * static_cast<double>(vrepeat) / rings);
        GR_3D_PrimitiveBegin(5, texture);
        for (int i = 0; i <= r.steps; ++i) {
            const float u = static_cast<float>(i * static_cast<double>(hrepeat) / r.steps);
            for (int k = 0; k < 2; ++k) {
                const double a = k == 0 ? a0 : a1;
                const double sa = std::sin(a), ca = std::cos(a);
                ShapeVertex(static_cast<float>(cx + r.c[i] * sa * rx), static_cast<float>(cy + r.s[i] * sa * ry),
                            static_cast<float>(cz + ca * rz), static_cast<float>(r.c[i] * sa),
                            static_cast<float>(r.s[i] * sa), static_cast<float>(ca), u, k == 0 ? v0 : v1);
            }
        }
        GR_3D_PrimitiveEnd();
    }
}

void GR_3D_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                    float vrepeat) {
    ShapeScope scope;
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A wall without length in x and y has no normal to compute. The scope still puts the repeat
    // setting back.
    if (length == 0.0f) return;
    // The normal is level and depends on the direction: from (0, 0) to (10, 0) it is (0, -1), and
    // swapping the ends turns it round.
    const float nx = (y2 - y1) / length, ny = -(x2 - x1) / length;
    GR_3D_PrimitiveBegin(6, texture);
    GR_3D_VertexNormalTexture(x1, y1, z1, nx, ny, 0, 0, 0);
    GR_3D_VertexNormalTexture(x2, y2, z1, nx, ny, 0, hrepeat, 0);
    GR_3D_VertexNormalTexture(x2, y2, z2, nx, ny, 0, hrepeat, vrepeat);
    GR_3D_VertexNormalTexture(x1, y1, z2, nx, ny, 0, 0, vrepeat);
    GR_3D_PrimitiveEnd();
}

void GR_3D_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                     float vrepeat) {
    ShapeScope scope;
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
    if (length == 0.0f) return;
    // The floor may slope along x, from z1 at x1 to z2 at x2. A flat one with x2 above x1 gets (0,
    // 0, 1); rising 10 over 10 gives about (-0.71, 0, 0.71).
    const float nx = -(z2 - z1) / length, nz = (x2 - x1) / length;
    GR_3D_PrimitiveBegin(6, texture);
    GR_3D_VertexNormalTexture(x1, y1, z1, nx, 0, nz, 0, 0);
    GR_3D_VertexNormalTexture(x1, y2, z1, nx, 0, nz, 0, vrepeat);
    GR_3D_VertexNormalTexture(x2, y2, z2, nx, 0, nz, hrepeat, vrepeat);
    GR_3D_VertexNormalTexture(x2, y1, z2, nx, 0, nz, hrepeat, 0);
    GR_3D_PrimitiveEnd();
}
