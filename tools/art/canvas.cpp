/*
 * Draws shapes, gradients and text on a Cairo surface and converts the result to an image. Shapes
 * go through the Cairo context, while single pixels are read and written straight in the surface
 * memory, which needs a flush before and a dirty mark after each write. Text is decoded from
 * UTF-8, rendered glyph by glyph with FreeType and stored through those pixel calls. The surface
 * holds colours multiplied by alpha and Rgba holds them unmultiplied, so direct access converts
 * each way.
 */
#include "tools/art/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#ifndef ART_FONT_DIR
// The build can define ART_FONT_DIR to take the font files from another folder.
#define ART_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace art {

namespace {

// Cairo takes channels from 0 to 1: 51 becomes 0.2.
double C(uint8_t v) { return v / 255.0; }

// Faces stay loaded for the life of the program.
FT_Face Face(const std::string& name) {
    // The cache has no lock, so text must be drawn and measured from one thread. A face is shared
    // by its users and remembers its last pixel size, which is why each of them sets the size
    // before loading glyphs.
    static FT_Library library = nullptr;
    static std::map<std::string, FT_Face> faces;
    if (library == nullptr && FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType did not start");
    auto it = faces.find(name);
    if (it != faces.end()) return it->second;
    static const std::map<std::string, std::string> files = {
        {"sans", "DejaVuSans.ttf"},
        {"sans-bold", "DejaVuSans-Bold.ttf"},
        {"mono", "DejaVuSansMono.ttf"},
        {"mono-bold", "DejaVuSansMono-Bold.ttf"},
        {"serif-bold", "DejaVuSerif-Bold.ttf"},
        {"condensed-bold", "DejaVuSansCondensed-Bold.ttf"},
    };
    auto f = files.find(name);
    if (f == files.end()) throw std::runtime_error("unknown face " + name);
    const std::string path = std::string(ART_FONT_DIR) + "/" + f->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) throw std::runtime_error("cannot open " + path);
    // Stored only after a successful open, so a failed face is tried again on the next call.
    faces[name] = face;
    return face;
}

// The lead byte tells how many continuation bytes follow, each adding 6 bits: C3 A9 gives 3 << 6 |
// 0x29, which is 0xE9. A sequence cut off by the end of the text yields what was read so far;
// malformed bytes are not rejected.
std::vector<uint32_t> Decode(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        uint32_t cp = b;
        int extra = 0;
        if (b >= 0xF0) cp = b & 0x07, extra = 3;
        else if (b >= 0xE0) cp = b & 0x0F, extra = 2;
        else if (b >= 0xC0) cp = b & 0x1F, extra = 1;
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) cp = (cp << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

}  // namespace

// t runs from 0 for a to 1 for b; beyond that a channel could leave the range of a byte. The
// difference is taken as int, so falling channels work too: 200 to 100 at 0.25 gives 175.
Rgba Mix(Rgba a, Rgba b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    // Shapes start with hard pixel edges until SetSmooth(true). Text is not affected, as it takes
    // its own smooth flag.
    SetSmooth(false);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::SetSmooth(bool smooth) { cairo_set_antialias(cr_, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE); }

void Canvas::Colour(Rgba c) { cairo_set_source_rgba(cr_, C(c.r), C(c.g), C(c.b), C(c.a)); }

void Canvas::FillRect(double x, double y, double w, double h, Rgba c) {
    Colour(c);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
}

// Cairo centres a stroke on its path, so the path is inset by half the width to keep the outline
// inside the rectangle: for w 10 and width 2 it runs from 1 to 9 and covers 0 to 10.
void Canvas::StrokeRect(double x, double y, double w, double h, Rgba c, double width) {
    Colour(c);
    cairo_set_line_width(cr_, width);
    cairo_rectangle(cr_, x + width / 2, y + width / 2, w - width, h - width);
    cairo_stroke(cr_);
}

void Canvas::FillCircle(double cx, double cy, double r, Rgba c) {
    Colour(c);
    // cairo_arc draws a line from the current point if there is one, so an earlier path has to be
    // dropped first.
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr_);
}

// The stroke is centred on r and reaches width / 2 beyond it, whereas StrokeRect stays inside its
// bounds.
void Canvas::StrokeCircle(double cx, double cy, double r, Rgba c, double width) {
    Colour(c);
    cairo_set_line_width(cr_, width);
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cr_);
}

void Canvas::Line(double x0, double y0, double x1, double y1, Rgba c, double width) {
    Colour(c);
    cairo_set_line_width(cr_, width);
    // A square cap extends the line by half its width at both ends. The round cap is put back
    // afterwards because Limb depends on it.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

// The round ends come from the cap set in the constructor.
void Canvas::Limb(double x0, double y0, double x1, double y1, Rgba c, double width) {
    Colour(c);
    cairo_set_line_width(cr_, width);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
}

// xy holds points pairs of x and y. On an empty path the first cairo_line_to acts as a move, so
// the path must be cleared beforehand.
void Canvas::Polygon(const double* xy, int points, Rgba c) {
    Colour(c);
    cairo_new_path(cr_);
    for (int i = 0; i < points; ++i) cairo_line_to(cr_, xy[2 * i], xy[2 * i + 1]);
    cairo_close_path(cr_);
    cairo_fill(cr_);
}

// Blends over what is there, since it fills through Cairo; Put replaces the pixel, alpha included.
void Canvas::Pixel(int x, int y, Rgba c) { FillRect(x, y, 1, 1, c); }

void Canvas::Put(int x, int y, Rgba c) {
    // Pixels outside are dropped silently, so glyphs may run over the edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // The stride counts bytes, so it is applied before the cast. A pixel is one native 32-bit word
    // with alpha on top, which makes the shifts independent of byte order.
    auto* p = reinterpret_cast<uint32_t*>(data + y * stride) + x;
    const uint32_t a = c.a;
    // Multiplies by alpha with rounding: 200 at alpha 128 is stored as 100.
    auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
    *p = (a << 24) | (pm(c.r) << 16) | (pm(c.g) << 8) | pm(c.b);
    // Without this Cairo might go on using its own older copy of the pixels.
    cairo_surface_mark_dirty(surface_);
}

Rgba Canvas::Get(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba{0, 0, 0, 0};
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const uint32_t v = *(reinterpret_cast<const uint32_t*>(data + y * stride) + x);
    const uint32_t a = v >> 24;
    // Undoes the multiplication in Put, with some loss: the 100 stored at alpha 128 comes back as
    // 199, not 200. Alpha 0 has no colour to recover and would divide by zero.
    auto un = [a](uint32_t c) { return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
    return Rgba{un((v >> 16) & 255), un((v >> 8) & 255), un(v & 255), static_cast<uint8_t>(a)};
}

void Canvas::VerticalGradient(double x, double y, double w, double h, Rgba top, Rgba bottom) {
    // Both ends share one x, so the colour changes only with y.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, C(top.r), C(top.g), C(top.b), C(top.a));
    cairo_pattern_add_color_stop_rgba(p, 1, C(bottom.r), C(bottom.g), C(bottom.b), C(bottom.a));
    cairo_set_source(cr_, p);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    // The context keeps its own reference, so this gives up only ours. The gradient stays the
    // current source until the next shape sets a colour.
    cairo_pattern_destroy(p);
}

void Canvas::HorizontalGradient(double x, double y, double w, double h, Rgba left, Rgba right) {
    // Here y is the same at both ends, so the colour changes only with x.
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, C(left.r), C(left.g), C(left.b), C(left.a));
    cairo_pattern_add_color_stop_rgba(p, 1, C(right.r), C(right.g), C(right.b), C(right.a));
    cairo_set_source(cr_, p);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::RadialGradient(double cx, double cy, double r, Rgba inner, Rgba outer) {
    // The inner circle has radius 0, so the inner colour sits at the centre and the outer one is
    // reached just at the edge of the disc.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, C(inner.r), C(inner.g), C(inner.b), C(inner.a));
    cairo_pattern_add_color_stop_rgba(p, 1, C(outer.r), C(outer.g), C(outer.b), C(outer.a));
    cairo_set_source(cr_, p);
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

int DrawGlyph(Canvas& canvas, const std::string& face, int px, int x, int baseline, uint32_t codepoint, Rgba c,
              bool smooth) {
    FT_Face f = Face(face);
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
    const FT_Int32 flags = FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    // A glyph that fails to load draws nothing and does not move the pen.
    if (FT_Load_Char(f, codepoint, flags) != 0) return 0;
    const FT_GlyphSlot g = f->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
            double cover;
            // Mono bitmaps pack eight pixels into a byte, leftmost in the highest bit: column 10
            // is byte 1 under mask 0x20. Grey bitmaps use a byte per pixel.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                cover = (bm.buffer[row * bm.pitch + col / 8] & (0x80 >> (col % 8))) ? 1.0 : 0.0;
            else
                cover = bm.buffer[row * bm.pitch + col] / 255.0;
            if (cover <= 0) continue;
            const int px0 = x + g->bitmap_left + static_cast<int>(col);
            // bitmap_top counts upwards from the baseline while canvas rows count down: baseline
            // 20 and top 9 put the first row at 11.
            const int py0 = baseline - g->bitmap_top + static_cast<int>(row);
            if (cover >= 1.0) {
                canvas.Put(px0, py0, c);
            } else {
                Rgba under = canvas.Get(px0, py0);
                Rgba top = WithAlpha(c, cover * c.a / 255.0);
                // Source-over of a partly covered pixel.
                const double ta = top.a / 255.0, ua = under.a / 255.0;
                // The channels are not multiplied by alpha, so the weighted sum is divided by the
                // combined alpha. With ta 0.5 over an opaque pixel, oa is 1, and 255 over 0 gives
                // 127.5, rounded to 128.
                const double oa = ta + ua * (1 - ta);
                auto ch = [&](uint8_t t, uint8_t u) {
                    return static_cast<uint8_t>(oa <= 0 ? 0 : std::lround((t * ta + u * ua * (1 - ta)) / oa));
                };
                canvas.Put(px0, py0, Rgba{ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b),
                                          static_cast<uint8_t>(std::lround(oa * 255))});
            }
        }
    // FreeType advances count 64ths of a pixel: 448 is 7 pixels.
    return static_cast<int>(g->advance.x >> 6);
}

void Canvas::Text(const std::string& face, int px, double x, double y, const std::string& text, Rgba c, bool smooth) {
    FT_Face f = Face(face);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
    // y is the top of the line, so the ascender, also in 64ths, is added to find the baseline.
    const int baseline = static_cast<int>(std::lround(y)) + static_cast<int>(f->size->metrics.ascender >> 6);
    int pen = static_cast<int>(std::lround(x));
    // The pen moves by whole pixels and no kerning is applied.
    for (uint32_t cp : Decode(text)) pen += DrawGlyph(*this, face, px, pen, baseline, cp, c, smooth);
}

// Adds up advances without rendering, using the hinting of unsmoothed text. Glyphs that fail to
// load add nothing, just as in DrawGlyph.
int Canvas::TextWidth(const std::string& face, int px, const std::string& text) {
    FT_Face f = Face(face);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
    int w = 0;
    for (uint32_t cp : Decode(text)) {
        if (FT_Load_Char(f, cp, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) continue;
        w += static_cast<int>(f->glyph->advance.x >> 6);
    }
    return w;
}

void Canvas::TextCentred(const std::string& face, int px, double cx, double y, const std::string& text, Rgba c,
                         bool smooth) {
    // Rounding keeps the start on a whole pixel: centre 50 and width 25 give 37.5, so the text
    // starts at 38.
    Text(face, px, std::round(cx - TextWidth(face, px, text) / 2.0), y, text, c, smooth);
}

// Draws all of from, stretched to w by h. Moving before scaling keeps x and y in this canvas's
// units, while the rectangle is in source pixels: 16 pixels drawn 48 wide are scaled by 3. The
// nearest filter keeps enlarged pixels as sharp blocks, and the restore undoes the transform and
// the source.
void Canvas::Blit(Canvas& from, double x, double y, double w, double h) {
    cairo_surface_flush(from.surface_);
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, w / from.width_, h / from.height_);
    cairo_set_source_surface(cr_, from.surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr_, 0, 0, from.width_, from.height_);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

archive::Image Canvas::ToImage() {
    // One flush serves the whole image, which reads the memory directly instead of calling Get per
    // pixel.
    cairo_surface_flush(surface_);
    archive::Image image(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint32_t v = *(reinterpret_cast<const uint32_t*>(data + y * stride) + x);
            const uint32_t a = v >> 24;
            // Same conversion as in Get: the image gets colours not multiplied by alpha, and clear
            // pixels become all zero.
            auto un = [a](uint32_t c) {
                return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), un((v >> 16) & 255), un((v >> 8) & 255),
                      un(v & 255), static_cast<uint8_t>(a));
        }
    return image;
}

}  // namespace art
