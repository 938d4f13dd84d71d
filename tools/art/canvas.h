// A Cairo drawing surface for one sprite frame, with the helpers the art
// programs share: key colours, pixel-art shapes (antialiasing off), FreeType
// lettering and conversion to the builder's RGBA image.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/archive/png_io.h"

namespace art {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Fighter key colours (replaced through the fighter palettes).
inline constexpr Rgba kKeyDark{20, 0, 48, 255};
inline constexpr Rgba kKeyMid{64, 0, 64, 255};
inline constexpr Rgba kKeyLight{255, 255, 255, 255};
// Terrain key colours.
inline constexpr Rgba kTerrainLight{60, 0, 150, 255};
inline constexpr Rgba kTerrainDark{20, 0, 48, 255};

inline Rgba WithAlpha(Rgba c, double a) {
    c.a = static_cast<uint8_t>(a <= 0 ? 0 : a >= 1 ? 255 : a * 255.0 + 0.5);
    return c;
}
Rgba Mix(Rgba a, Rgba b, double t);

// Deterministic pseudo-random numbers (a fixed linear congruential sequence).
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    double Unit() { return static_cast<double>(Next() & 0xFFFFFF) / 16777216.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

private:
    uint32_t state_;
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    cairo_t* Cr() { return cr_; }
    cairo_surface_t* Surface() { return surface_; }
    // Another canvas drawn scaled into (x, y, w, h) with hard pixels.
    void Blit(Canvas& from, double x, double y, double w, double h);

    // Shapes in pixel coordinates; antialiasing is off unless smooth is set.
    void SetSmooth(bool smooth);
    void Colour(Rgba c);
    void FillRect(double x, double y, double w, double h, Rgba c);
    void StrokeRect(double x, double y, double w, double h, Rgba c, double width = 1);
    void FillCircle(double cx, double cy, double r, Rgba c);
    void StrokeCircle(double cx, double cy, double r, Rgba c, double width = 1);
    void Line(double x0, double y0, double x1, double y1, Rgba c, double width = 1);
    // A thick limb with round ends.
    void Limb(double x0, double y0, double x1, double y1, Rgba c, double width);
    void Polygon(const double* xy, int points, Rgba c);
    void Pixel(int x, int y, Rgba c);
    // Exact pixel writes (no blending).
    void Put(int x, int y, Rgba c);
    Rgba Get(int x, int y);
    // Vertical and radial gradients over a rectangle or circle (smooth).
    void VerticalGradient(double x, double y, double w, double h, Rgba top, Rgba bottom);
    void HorizontalGradient(double x, double y, double w, double h, Rgba left, Rgba right);
    void RadialGradient(double cx, double cy, double r, Rgba inner, Rgba outer);

    // FreeType lettering: text with its top-left corner at (x, y), pixel size px,
    // monochrome (hard pixels) unless smooth. face: "sans", "sans-bold", "mono",
    // "mono-bold", "serif-bold", "condensed-bold".
    void Text(const std::string& face, int px, double x, double y, const std::string& text, Rgba c,
              bool smooth = false);
    // Width in pixels of text set by Text.
    static int TextWidth(const std::string& face, int px, const std::string& text);
    // Centred horizontally on cx.
    void TextCentred(const std::string& face, int px, double cx, double y, const std::string& text, Rgba c,
                     bool smooth = false);

    // The frame as straight (not premultiplied) RGBA.
    archive::Image ToImage();

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Draws one code point into a canvas with its top-left corner at (x, y) and
// returns the advance; used by the glyph sprites.
int DrawGlyph(Canvas& canvas, const std::string& face, int px, int x, int baseline, uint32_t codepoint, Rgba c,
              bool smooth);

}  // namespace art
