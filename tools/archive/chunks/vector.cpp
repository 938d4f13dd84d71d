/*
 * Turns vector sprites described in JSON into the binary block that stores them.
 * Manifest_ReadVector parses and checks the JSON into a VectorContent, and Vector_Encode writes
 * that as items (shapes already cut into triangles, or bitmaps), a frame table and optional hit
 * masks. Positions stay in pixels in the content and are multiplied by 20 on output, except that
 * fill matrices work on the scaled units from the start. The extent of the placed shapes is worked
 * out first, since it sizes both the frame table and the masks. The format version decides which
 * fields are written, so counts, branches and loops in the writers must change together.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "tools/archive/byte_writer.h"
#include "tools/archive/chunks/table_json.h"
#include "tools/archive/chunks/vector_content.h"
#include "tools/archive/manifest.h"

namespace archive {

namespace {

// Data units per pixel: a point at 1.5 pixels is written as 30.
constexpr float kTwips = 20.0f;

struct Point {
    double x, y;
};

// The matrix is two rows of three, x' = m0*x + m1*y + m2 and y' = m3*x + m4*y + m5, so elements 2
// and 5 are the translation.
Point Apply(const VectorMatrixContent& m, double x, double y) {
    return Point{m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]};
}

// The object's matrix in data units (its translation is given in pixels).
VectorMatrixContent DataMatrix(const VectorObjectContent& o) {
    // Works on a copy and scales the translation alone, because scale and rotation have no unit:
    // [1, 0, 3, 0, 1, -2] becomes [1, 0, 60, 0, 1, -40].
    VectorMatrixContent m = o.matrix;
    m[2] *= kTwips;
    m[5] *= kTwips;
    return m;
}

// Checks the index but not the item's type, so callers that want a shape test for type 1
// themselves. The negative test must come first, as the cast to size_t would turn -1 into a huge
// number.
const VectorItemContent& ObjectShape(const VectorContent& v, const VectorObjectContent& o) {
    if (o.item < 0 || size_t(o.item) >= v.items.size())
        throw BuildError("vector sprite: a frame object names item " + std::to_string(o.item) + " of " +
                         std::to_string(v.items.size()));
    return v.items[size_t(o.item)];
}

// Placed polygon of a part in pixels.
std::vector<Point> Placed(const VectorPartContent& p, const VectorObjectContent& o) {
    const VectorMatrixContent m = DataMatrix(o);
    std::vector<Point> out;
    for (const auto& q : p.polygon) {
        // Goes through data units so that the matrix is the same one that is written to the file.
        // With offset (3, -2), the point (2, 3) becomes (40, 60), then (100, 20), then (5, 1).
        const Point d = Apply(m, double(q[0]) * kTwips, double(q[1]) * kTwips);
        out.push_back(Point{d.x / kTwips, d.y / kTwips});
    }
    return out;
}

// Shoelace sum over the closed polygon; the modulo joins the last point to the first. The sign
// gives the winding: (0,0), (1,0), (1,1), (0,1) yields +1 and the reverse order -1. An empty
// polygon yields 0.
double SignedArea(const std::vector<std::array<float, 2>>& poly) {
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& p = poly[i];
        const auto& q = poly[(i + 1) % poly.size()];
        a += double(p[0]) * q[1] - double(q[0]) * p[1];
    }
    return a * 0.5;
}

// Unit normal of the edge p -> q pointing out of a polygon of the winding.
Point EdgeNormal(const std::array<float, 2>& p, const std::array<float, 2>& q, double winding) {
    // Turns the edge by a quarter to (dy, -dx), which points outward for a positive area. The edge
    // (0,0) to (1,0) of the unit square gives (0, -1), away from the square; a negative winding
    // flips it.
    double nx = double(q[1]) - p[1], ny = -(double(q[0]) - p[0]);
    if (winding < 0) nx = -nx, ny = -ny;
    const double len = std::sqrt(nx * nx + ny * ny);
    // Two equal points have no direction, so they give a zero normal instead of a division by
    // zero.
    return len > 0 ? Point{nx / len, ny / len} : Point{0, 0};
}

// Tests on which side of each edge the point lies; it is outside once two edges disagree. This
// works for both windings but needs a convex polygon. A point exactly on an edge line sets neither
// flag there, so the border counts as inside.
bool InsideConvex(const std::vector<Point>& poly, double x, double y) {
    if (poly.size() < 3) return false;
    bool pos = false, neg = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        const double c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        if (c > 0) pos = true;
        if (c < 0) neg = true;
    }
    return !(pos && neg);
}

// Thin layer over ByteWriter for the value types of this format. The ByteWriter stays public
// because Vector_Encode also needs its raw bytes and alignment.
class Writer {
public:
    void I32(int32_t v) { out.I32(v); }
    void F32(float v) { out.F32(v); }
    void Colour(const VectorColour& c) {
        for (uint8_t b : c) out.U8(b);
    }
    void Matrix(const VectorMatrixContent& m) {
        for (float f : m) out.F32(f);
    }
    ByteWriter out;
};

// The type comes first and decides what follows; a type without a case is written as the type
// alone. A gradient with two stops takes 68 bytes from version 8 on and 64 before, the difference
// being the extra -1.
void WriteFill(Writer& w, const VectorFillContent& f, int32_t version) {
    w.I32(f.type);
    switch (f.type) {
        case 1:
            w.Colour(f.colour);
            break;
        case 2:
            w.I32(f.gradientKind);
            if (version >= 8) w.I32(-1);  // made at run time from the stops
            w.Matrix(f.matrix);
            w.I32(0);
            w.I32(0);
            w.I32(0);
            w.I32(static_cast<int32_t>(f.stops.size()));
            // Each stop takes 8 bytes: the ratio as a 32-bit integer, then four colour bytes.
            for (const auto& s : f.stops) {
                w.I32(s.first);
                w.Colour(s.second);
            }
            break;
        case 3:
            w.I32(f.bitmapMode);
            w.I32(f.bitmapId);
            w.Matrix(f.matrix);
            w.I32(0);
            break;
        default:
            break;
    }
}

// Writes all counts first and then the arrays they announce, so each count must match its loop
// below. A filled and outlined square gives 4 fill vertices, 2 fill triangles, 16 line vertices, 8
// line triangles and 4 fringe pairs.
void WritePart(Writer& w, const VectorPartContent& p, int32_t version) {
    const size_t n = p.polygon.size();
    // Must come before the triangle count, as n - 2 wraps around for fewer than 2 points. A
    // negative fill or line index means the part has none.
    if (p.fill >= 0 && n < 3) throw BuildError("vector sprite: a filled part needs at least 3 points");
    const double winding = SignedArea(p.polygon) < 0 ? -1.0 : 1.0;
    const bool filled = p.fill >= 0;
    // The outline is closed, so n points give n edges. Two points therefore give two edges, there
    // and back, with 8 vertices and 4 triangles.
    const bool lined = p.line >= 0 && n >= 2;
    const int32_t fillVerts = filled ? int32_t(n) : 0;
    const int32_t fillTris = filled ? int32_t(n - 2) : 0;
    const int32_t lineVerts = lined ? int32_t(n * 4) : 0;
    const int32_t lineTris = lined ? int32_t(n * 2) : 0;
    const int32_t fringePairs = filled ? int32_t(n) : 0;
    w.I32(0);
    w.I32(p.fill);
    w.I32(p.line);
    w.I32(fillVerts);
    w.I32(0);
    w.I32(fillTris);
    w.I32(lineVerts);
    w.I32(lineTris);
    if (version >= 5) {
        // One count for the index pairs and one for the vertex offsets at the end of the part;
        // both are n, or 0 without a fill.
        w.I32(fringePairs);
        w.I32(fringePairs);
    }
    if (version >= 6) {
        w.I32(0);
        w.I32(0);
    }
    if (filled)
        for (const auto& q : p.polygon) {
            w.F32(q[0] * kTwips);
            w.F32(q[1] * kTwips);
        }
    // A fan around vertex 0, which covers the shape correctly if the polygon is convex. Five
    // points give (0,1,2), (0,2,3) and (0,3,4). Without a fill the count is 0 and the loop does
    // not run.
    for (int32_t t = 0; t < fillTris; ++t) {
        w.I32(0);
        w.I32(t + 1);
        w.I32(t + 2);
    }
    if (lined) {
        // Half the width in data units, as the line extends equally to both sides of the edge: 2
        // pixels give 20 units each way.
        const float half = p.lineWidth * kTwips * 0.5f;
        for (size_t i = 0; i < n; ++i) {
            const auto& a = p.polygon[i];
            const auto& b = p.polygon[(i + 1) % n];
            const Point nrm = EdgeNormal(a, b, winding);
            // Four vertices per edge, in the order start outer, start inner, end outer, end inner.
            // The indices below rely on this order. Edges share no vertices, since each has its
            // own normal.
            for (const auto* q : {&a, &b})
                for (float side : {1.0f, -1.0f}) {
                    w.F32((*q)[0] * kTwips + float(nrm.x) * half * side);
                    w.F32((*q)[1] * kTwips + float(nrm.y) * half * side);
                }
        }
        for (int32_t e = 0; e < int32_t(n); ++e) {
            // Edge e owns vertices 4e to 4e + 3. Edge 2 gives the triangles (8,9,10) and
            // (9,11,10), which share the diagonal from 9 to 10.
            const int32_t k = e * 4;
            w.I32(k);
            w.I32(k + 1);
            w.I32(k + 2);
            w.I32(k + 1);
            w.I32(k + 3);
            w.I32(k + 2);
        }
    }
    // The fringe has one index pair per edge, closing with (n - 1, 0), then one unit offset per
    // vertex. The condition must agree with the fringe counts written above.
    if (version >= 5 && filled) {
        for (size_t i = 0; i < n; ++i) {
            w.I32(int32_t(i));
            w.I32(int32_t((i + 1) % n));
        }
        // Each vertex's offset: the mean of its two edges' outward normals.
        for (size_t i = 0; i < n; ++i) {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping at vertex 0,
            // whose previous point is the last one.
            const Point a = EdgeNormal(p.polygon[(i + n - 1) % n], p.polygon[i], winding);
            const Point b = EdgeNormal(p.polygon[i], p.polygon[(i + 1) % n], winding);
            double x = a.x + b.x, y = a.y + b.y;
            const double len = std::sqrt(x * x + y * y);
            // Scaling to length 1 makes halving the sum needless. At corner (0,0) of the unit
            // square, (-1,0) and (0,-1) give about (-0.707, -0.707). Opposite normals cancel out
            // and leave (0, 0).
            if (len > 0) x /= len, y /= len;
            w.F32(float(x));
            w.F32(float(y));
        }
    }
}

// Runs of at most 128 equal bytes: (value << 7) | (length - 1).
std::vector<uint8_t> RunLength(const std::vector<uint8_t>& mask) {
    std::vector<uint8_t> runs;
    // No step in the loop head: i moves on by the length of the run just written. Runs may cross
    // row ends, as the mask is one flat array.
    for (size_t i = 0; i < mask.size();) {
        const uint8_t v = mask[i] ? 1 : 0;
        size_t n = 1;
        while (i + n < mask.size() && n < 128 && (mask[i + n] ? 1 : 0) == v) ++n;
        // Storing the length minus 1 lets 128 fit in seven bits. 130 set pixels and then 5 clear
        // ones become 0xFF, 0x81, 0x04.
        runs.push_back(static_cast<uint8_t>((v << 7) | (n - 1)));
        i += n;
    }
    return runs;
}

}  // namespace

VectorExtent Vector_Extent(const VectorContent& v) {
    // Starts with the bounds turned inside out, so the first point replaces all four. If no shape
    // has a point, r stays below l and the default extent is returned.
    double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
    for (const auto& frame : v.frames)
        for (const auto& o : frame) {
            const VectorItemContent& item = ObjectShape(v, o);
            // Bitmap items have no polygon of their own to place. Hidden objects do count here,
            // although Vector_FrameMasks leaves them out.
            if (item.type != 1) continue;
            for (const auto& p : item.parts)
                for (const Point& q : Placed(p, o)) {
                    l = std::min(l, q.x);
                    t = std::min(t, q.y);
                    r = std::max(r, q.x);
                    b = std::max(b, q.y);
                }
        }
    VectorExtent e;
    if (r < l) return e;
    e.left = float(l);
    e.top = float(t);
    e.right = float(r);
    e.bottom = float(b);
    // Width and height are counted from the origin, not from the left or top edge: a shape from x
    // = 2.5 to 7.2 gets width 8. The minimum of 1 keeps the size positive for shapes that lie
    // wholly at negative coordinates.
    e.width = std::max(1, int32_t(std::ceil(r)));
    e.height = std::max(1, int32_t(std::ceil(b)));
    return e;
}

// Builds the matrix that takes data units to fill coordinates for a box given in pixels. Kind 0 is
// a linear gradient, 1 a radial one, and other values stretch a bitmap over the box.
VectorMatrixContent Vector_BoxMatrix(int kind, float x0, float y0, float x1, float y1) {
    const float w = (x1 - x0) * kTwips, h = (y1 - y0) * kTwips;
    if (w == 0 || h == 0) throw BuildError("vector sprite: a fill box is empty");
    // The second row is constant, so the gradient runs along x alone at 0.5 across. For x0 = 10
    // and x1 = 30, w is 400, and a point at 20 pixels gives 400/400 - 200/400 = 0.5.
    if (kind == 0) return VectorMatrixContent{1.0f / w, 0, -x0 * kTwips / w, 0, 0, 0.5f};
    if (kind == 1) {
        // Texel 31 (the radial texture's centre) at the box centre, its
        // 31-texel radius at the box's edges.
        const float cx = (x0 + x1) * 0.5f * kTwips, cy = (y0 + y1) * 0.5f * kTwips;
        // In a 64-texel texture this puts the centre at 31.5/64 and the box's left and right edges
        // at 0.5/64 and 62.5/64, the middles of the outer texels used.
        const float sx = 31.0f / (w * 0.5f) / 64.0f, sy = 31.0f / (h * 0.5f) / 64.0f;
        return VectorMatrixContent{sx, 0, 31.5f / 64.0f - cx * sx, 0, sy, 31.5f / 64.0f - cy * sy};
    }
    // Maps the box to 0..1 on both axes, with x0, y0 at 0 and x1, y1 at 1.
    return VectorMatrixContent{1.0f / w, 0, -x0 * kTwips / w, 0, 1.0f / h, -y0 * kTwips / h};
}

// Gives one byte per pixel, 0 or 1, row by row. Each frame's mask has the size of the whole
// sprite's extent, and pixel (0, 0) is the origin, so parts at negative coordinates fall outside.
std::vector<std::vector<uint8_t>> Vector_FrameMasks(const VectorContent& v) {
    const VectorExtent e = Vector_Extent(v);
    std::vector<std::vector<uint8_t>> masks;
    for (const auto& frame : v.frames) {
        std::vector<uint8_t> m(size_t(e.width) * e.height, 0);
        for (const auto& o : frame) {
            const VectorItemContent& item = ObjectShape(v, o);
            if (item.type != 1 || !o.visible) continue;
            for (const auto& p : item.parts) {
                // Outlines add nothing to the mask; only the filled area counts.
                if (p.fill < 0) continue;
                const std::vector<Point> poly = Placed(p, o);
                // Samples pixel centres, so pixel 0 is tested at 0.5. Overlapping parts simply set
                // the same byte again.
                for (int32_t y = 0; y < e.height; ++y)
                    for (int32_t x = 0; x < e.width; ++x)
                        if (InsideConvex(poly, x + 0.5, y + 0.5)) m[size_t(y) * e.width + x] = 1;
            }
        }
        masks.push_back(std::move(m));
    }
    return masks;
}

std::vector<uint8_t> Vector_Encode(const VectorContent& v, std::vector<const Image*>* pageImages) {
    if (v.version < 4) throw BuildError("vector sprite: version " + std::to_string(v.version) + " is below 4");
    Writer w;
    // The first word tells the two headers apart: version 4 starts with 0, while later versions
    // start with the top bit set and put the version in the next word.
    if (v.version == 4) {
        w.I32(0);
    } else {
        w.out.U32(0x80000000u);
        w.I32(v.version);
    }
    w.I32(static_cast<int32_t>(v.items.size()));
    for (const VectorItemContent& item : v.items) {
        w.I32(item.type);
        w.I32(item.id);
        if (item.type == 1) {
            // Bounds of the shape in data units: left, right, top, bottom.
            float l = 0, r = 0, t = 0, b = 0;
            bool first = true;
            for (const auto& p : item.parts)
                for (const auto& q : p.polygon) {
                    // The first point seeds all four bounds, else a shape from 5 to 9 would be
                    // given 0 as its left edge. A shape without points keeps zeros. These bounds
                    // are taken before any frame places the shape.
                    if (first) l = r = q[0], t = b = q[1], first = false;
                    l = std::min(l, q[0]);
                    r = std::max(r, q[0]);
                    t = std::min(t, q[1]);
                    b = std::max(b, q[1]);
                }
            for (float f : {l, r, t, b}) w.F32(f * kTwips);
            w.I32(1);  // one group
            w.I32(static_cast<int32_t>(item.fills.size()));
            w.I32(static_cast<int32_t>(item.lines.size()));
            w.I32(static_cast<int32_t>(item.parts.size()));
            for (const auto& f : item.fills) WriteFill(w, f, v.version);
            for (const auto& c : item.lines) w.Colour(c);
            for (const auto& p : item.parts) {
                // Tested before WritePart, which writes both indices as they are. Negative indices
                // pass, as they mean no style.
                if (p.fill >= int32_t(item.fills.size()) || p.line >= int32_t(item.lines.size()))
                    throw BuildError("vector sprite: shape " + std::to_string(item.id) +
                                     " has a part naming a missing style");
                WritePart(w, p, v.version);
            }
        } else if (item.type == 2) {
            w.I32(item.bitmapKind);
            w.I32(static_cast<int32_t>(item.image.width));
            w.I32(static_cast<int32_t>(item.image.height));
            if (v.version >= 8) {
                if (pageImages == nullptr) throw BuildError("vector sprite: version 8 bitmaps need texture pages");
                // The index is the list's size before the image is added, so the numbering carries
                // on if the list already holds images. The list keeps pointers into v, so v must
                // stay alive and its items unmoved while the list is in use.
                w.I32(static_cast<int32_t>(pageImages->size()));
                pageImages->push_back(&item.image);
            } else {
                std::vector<uint8_t> data;
                if (item.bitmapKind == 3) data = Png_Encode(item.image);
                else if (item.bitmapKind == 6) data = item.image.rgba;
                else throw BuildError("vector sprite: bitmap kind " + std::to_string(item.bitmapKind) + " is not written");
                // The size excludes the padding that Align adds after the data, so a reader has to
                // round up to find the next item.
                w.I32(static_cast<int32_t>(data.size()));
                w.I32(0);
                w.I32(0);
                w.out.Bytes(data.data(), data.size());
                w.out.Align(4);
            }
        }
    }
    // Frame table.
    const VectorExtent e = Vector_Extent(v);
    // With masks turned off the list is empty, so the count below is 0 and the loop at the end
    // writes nothing.
    const auto masks = v.masks ? Vector_FrameMasks(v) : std::vector<std::vector<uint8_t>>{};
    w.I32(0);
    w.I32(static_cast<int32_t>(v.frames.size()));
    for (float f : {e.left, e.right, e.top, e.bottom}) w.F32(f * kTwips);
    w.I32(static_cast<int32_t>(masks.size()));
    w.I32(e.width);
    w.I32(e.height);
    for (const auto& frame : v.frames) {
        // A content holding just this frame lets Vector_Extent measure it alone. It takes all the
        // items, because the frame's objects name them by index.
        VectorContent one;
        one.items = v.items;
        one.frames = {frame};
        const VectorExtent fe = Vector_Extent(one);
        w.I32(static_cast<int32_t>(frame.size()));
        for (float f : {fe.left, fe.right, fe.top, fe.bottom}) w.F32(f * kTwips);
        for (const auto& o : frame) {
            ObjectShape(v, o);
            w.I32(o.visible ? 1 : 0);
            w.I32(o.item);
            w.I32(0);
            w.I32(0);
            for (int32_t c : o.colourTransform) w.I32(c);
            // Each object repeats the bounds of its frame, not bounds of its own.
            for (float f : {fe.left, fe.right, fe.top, fe.bottom}) w.F32(f * kTwips);
            w.Matrix(DataMatrix(o));
            w.I32(0);
            w.I32(0);
            w.I32(0);
        }
    }
    // Masks follow the whole frame table, in frame order. The size counts the runs without the
    // padding, and each mask starts aligned.
    for (const auto& m : masks) {
        const std::vector<uint8_t> runs = RunLength(m);
        w.I32(static_cast<int32_t>(runs.size()));
        w.out.Bytes(runs.data(), runs.size());
        w.out.Align(4);
    }
    return w.out.bytes;
}

// "vector": {"version", "masks", "items": [{"shape": {"id", "fills": [{"solid":
// [r, g, b, a]} | {"gradient": "linear" | "radial", "stops": [[ratio, r, g, b,
// a], ...]} | {"bitmap": id, "repeat"}, each gradient and bitmap with "box":
// [x0, y0, x1, y1] (pixels) or "matrix": [6 numbers]], "lines": [[r, g, b, a]],
// "parts": [{"fill", "line", "line_width", "polygon": [[x, y], ...]}]}} |
// {"bitmap": {"id", "file", "format": "png" | "rgba"}}], "frames": [[{"item",
// "offset": [x, y] | "matrix": [6 numbers], "visible", "colour_transform": [8
// integers]}]]}.
VectorContent Manifest_ReadVector(json_object* obj, const std::string& contentDir, const std::string& imagesDir,
                                  const std::string& where) {
    using namespace tablejson;
    CheckKeys(obj, {"version", "masks", "items", "frames"}, where);
    VectorContent v;
    // The range matches what Vector_Encode can write, so a version read here passes its lower
    // limit.
    if (json_object* x = Member(obj, "version")) v.version = static_cast<int32_t>(Integer(x, where + ".version", 4, 8));
    if (json_object* x = Member(obj, "masks")) v.masks = Bool(x, where + ".masks");
    auto colour = [](json_object* c, const std::string& at) {
        List(c, at);
        if (json_object_array_length(c) != 4) Fail(at, "expected [red, green, blue, alpha]");
        // The range 0 to 255 is checked before the cast, so no value is cut down to a byte.
        VectorColour out{};
        for (size_t k = 0; k < 4; ++k) out[k] = uint8_t(Integer(json_object_array_get_idx(c, k), at, 0, 255));
        return out;
    };
    auto matrix = [](json_object* m, const std::string& at) {
        List(m, at);
        if (json_object_array_length(m) != 6) Fail(at, "expected six numbers");
        VectorMatrixContent out{};
        for (size_t k = 0; k < 6; ++k) out[k] = Real(json_object_array_get_idx(m, k), at);
        return out;
    };
    auto box = [](json_object* b, int kind, const std::string& at) {
        List(b, at);
        if (json_object_array_length(b) != 4) Fail(at, "expected [x0, y0, x1, y1]");
        float f[4];
        for (size_t k = 0; k < 4; ++k) f[k] = Real(json_object_array_get_idx(b, k), at);
        // Caught here so that the error names the place in the JSON; Vector_BoxMatrix would throw
        // without it. Both axes are tested, even for a linear gradient, whose matrix does not use
        // the height.
        if (f[0] == f[2] || f[1] == f[3]) Fail(at, "the box is empty");
        return Vector_BoxMatrix(kind, f[0], f[1], f[2], f[3]);
    };
    json_object* items = List(Required(obj, "items", where), where + ".items");
    for (size_t i = 0; i < json_object_array_length(items); ++i) {
        const std::string at = Item(where + ".items", i);
        json_object* it = json_object_array_get_idx(items, i);
        CheckKeys(it, {"shape", "bitmap"}, at);
        VectorItemContent item;
        if (json_object* s = Member(it, "shape")) {
            const std::string sa = at + ".shape";
            CheckKeys(s, {"id", "fills", "lines", "parts"}, sa);
            item.type = 1;
            item.id = I32(Required(s, "id", sa), sa + ".id");
            if (json_object* fills = Member(s, "fills")) {
                List(fills, sa + ".fills");
                for (size_t k = 0; k < json_object_array_length(fills); ++k) {
                    const std::string fa = Item(sa + ".fills", k);
                    json_object* f = json_object_array_get_idx(fills, k);
                    CheckKeys(f, {"solid", "gradient", "stops", "bitmap", "repeat", "box", "matrix"}, fa);
                    VectorFillContent fill;
                    // The box kind for bitmap fills; a gradient replaces it with its own kind, 0
                    // or 1.
                    int kind = 2;
                    // The first key found decides, in the order solid, gradient, bitmap; the same
                    // goes for "shape" before "bitmap" in an item.
                    if (json_object* c = Member(f, "solid")) {
                        fill.type = 1;
                        fill.colour = colour(c, fa + ".solid");
                    } else if (json_object* g = Member(f, "gradient")) {
                        fill.type = 2;
                        const std::string gk = Text(g, fa + ".gradient");
                        if (gk == "linear") fill.gradientKind = 0;
                        else if (gk == "radial") fill.gradientKind = 1;
                        else Fail(fa + ".gradient", "expected \"linear\" or \"radial\"");
                        kind = fill.gradientKind;
                        json_object* stops = List(Required(f, "stops", fa), fa + ".stops");
                        for (size_t n = 0; n < json_object_array_length(stops); ++n) {
                            json_object* st = List(json_object_array_get_idx(stops, n), Item(fa + ".stops", n));
                            if (json_object_array_length(st) != 5) Fail(Item(fa + ".stops", n), "expected [ratio, r, g, b, a]");
                            VectorColour c{};
                            // The colour starts at element 1, as the ratio comes first: [255, 10,
                            // 20, 30, 40] is stored as ratio 255 with colour {10, 20, 30, 40}.
                            for (size_t q = 0; q < 4; ++q)
                                c[q] = uint8_t(Integer(json_object_array_get_idx(st, q + 1), fa + ".stops", 0, 255));
                            fill.stops.emplace_back(int32_t(Integer(json_object_array_get_idx(st, 0), fa + ".stops", 0, 255)), c);
                        }
                    } else if (json_object* b = Member(f, "bitmap")) {
                        fill.type = 3;
                        fill.bitmapId = I32(b, fa + ".bitmap");
                        if (json_object* r = Member(f, "repeat")) fill.bitmapMode = Bool(r, fa + ".repeat") ? 1 : 0;
                    } else {
                        Fail(fa, "give \"solid\", \"gradient\" or \"bitmap\"");
                    }
                    if (fill.type != 1) {
                        // A "matrix" wins over a "box" and is taken unchanged, so it must already
                        // map data units, not pixels, to fill coordinates. One of the two is
                        // required.
                        if (json_object* m = Member(f, "matrix")) fill.matrix = matrix(m, fa + ".matrix");
                        else fill.matrix = box(Required(f, "box", fa), kind, fa + ".box");
                    }
                    item.fills.push_back(std::move(fill));
                }
            }
            if (json_object* lines = Member(s, "lines")) {
                List(lines, sa + ".lines");
                for (size_t k = 0; k < json_object_array_length(lines); ++k)
                    item.lines.push_back(colour(json_object_array_get_idx(lines, k), Item(sa + ".lines", k)));
            }
            // Parts are read after the fills and lines, whatever the order of keys in the JSON,
            // because their indices are checked against those lists.
            json_object* parts = List(Required(s, "parts", sa), sa + ".parts");
            for (size_t k = 0; k < json_object_array_length(parts); ++k) {
                const std::string pa = Item(sa + ".parts", k);
                json_object* p = json_object_array_get_idx(parts, k);
                CheckKeys(p, {"fill", "line", "line_width", "polygon"}, pa);
                VectorPartContent part;
                if (json_object* x = Member(p, "fill")) part.fill = I32(x, pa + ".fill");
                if (json_object* x = Member(p, "line")) part.line = I32(x, pa + ".line");
                if (json_object* x = Member(p, "line_width")) part.lineWidth = Real(x, pa + ".line_width");
                json_object* poly = List(Required(p, "polygon", pa), pa + ".polygon");
                for (size_t q = 0; q < json_object_array_length(poly); ++q) {
                    json_object* pt = List(json_object_array_get_idx(poly, q), Item(pa + ".polygon", q));
                    if (json_object_array_length(pt) != 2) Fail(Item(pa + ".polygon", q), "expected [x, y]");
                    part.polygon.push_back({Real(json_object_array_get_idx(pt, 0), pa), Real(json_object_array_get_idx(pt, 1), pa)});
                }
                // An outline needs two points and a filled part three, matching the needs of
                // WritePart.
                if ((part.fill >= 0 && part.polygon.size() < 3) || part.polygon.size() < 2)
                    Fail(pa + ".polygon", "too few points");
                if (part.fill >= int32_t(item.fills.size())) Fail(pa + ".fill", "names no fill");
                if (part.line >= int32_t(item.lines.size())) Fail(pa + ".line", "names no line");
                item.parts.push_back(std::move(part));
            }
        } else if (json_object* b = Member(it, "bitmap")) {
            const std::string ba = at + ".bitmap";
            CheckKeys(b, {"id", "file", "format"}, ba);
            item.type = 2;
            item.id = I32(Required(b, "id", ba), ba + ".id");
            const std::string png = Manifest_ImagePath(contentDir, Text(Required(b, "file", ba), ba + ".file"), imagesDir);
            try {
                item.image = Png_Decode(File_ReadAll(png), png);
            } catch (const BuildError& e) {
                // Turns a decoding error into one that also names the bitmap's place in the JSON.
                Fail(ba, e.what());
            }
            // Raw pixels are the default format. From version 8 on, Vector_Encode writes this kind
            // but hands the image over to the texture pages.
            item.bitmapKind = 6;
            if (json_object* x = Member(b, "format")) {
                const std::string f = Text(x, ba + ".format");
                if (f == "png") item.bitmapKind = 3;
                else if (f != "rgba") Fail(ba + ".format", "expected \"png\" or \"rgba\"");
            }
        } else {
            Fail(at, "give \"shape\" or \"bitmap\"");
        }
        v.items.push_back(std::move(item));
    }
    // Frames come last because each object is checked against the finished item list.
    json_object* frames = List(Required(obj, "frames", where), where + ".frames");
    for (size_t i = 0; i < json_object_array_length(frames); ++i) {
        const std::string at = Item(where + ".frames", i);
        json_object* fr = List(json_object_array_get_idx(frames, i), at);
        std::vector<VectorObjectContent> frame;
        for (size_t k = 0; k < json_object_array_length(fr); ++k) {
            const std::string oa = Item(at, k);
            json_object* o = json_object_array_get_idx(fr, k);
            CheckKeys(o, {"item", "offset", "matrix", "visible", "colour_transform"}, oa);
            VectorObjectContent obj2;
            obj2.item = I32(Required(o, "item", oa), oa + ".item");
            // Stricter than ObjectShape: the item must also be a shape. A bitmap reaches the
            // screen through a shape's fill, not as an object.
            if (obj2.item < 0 || size_t(obj2.item) >= v.items.size() || v.items[size_t(obj2.item)].type != 1)
                Fail(oa + ".item", "names no shape item");
            if (json_object* m = Member(o, "matrix")) obj2.matrix = matrix(m, oa + ".matrix");
            // Read after "matrix", so an offset replaces its translation: [2, 0, 5, 0, 2, 5] with
            // offset [1, 3] gives [2, 0, 1, 0, 2, 3]. Both are in pixels here; DataMatrix scales
            // them on output.
            if (json_object* off = Member(o, "offset")) {
                List(off, oa + ".offset");
                if (json_object_array_length(off) != 2) Fail(oa + ".offset", "expected [x, y]");
                obj2.matrix[2] = Real(json_object_array_get_idx(off, 0), oa + ".offset");
                obj2.matrix[5] = Real(json_object_array_get_idx(off, 1), oa + ".offset");
            }
            if (json_object* x = Member(o, "visible")) obj2.visible = Bool(x, oa + ".visible");
            if (json_object* c = Member(o, "colour_transform")) {
                List(c, oa + ".colour_transform");
                if (json_object_array_length(c) != 8) Fail(oa + ".colour_transform", "expected eight integers");
                for (size_t q = 0; q < 8; ++q)
                    obj2.colourTransform[q] = I32(json_object_array_get_idx(c, q), oa + ".colour_transform");
            }
            frame.push_back(obj2);
        }
        v.frames.push_back(std::move(frame));
    }
    return v;
}

}  // namespace archive
