// The fourteen particle shapes: white images whose alpha carries the shape, centred on 64 x 64.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/builtin_images/builtin_images.h"

namespace builtin_images {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCentre = kShapeSize / 2.0f;
// A hard-edged shape therefore gets its smooth border in steps of a sixteenth.
constexpr int kSamples = 4;  // 4 x 4 samples per pixel

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// A repeatable hash of a lattice point to [0, 1).
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic is needed: it wraps on overflow, and negative lattice points, which
    // occur left of and above the centre, convert to well-defined values.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Only 24 bits are kept because a float holds them exactly; more could round up to 1.
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

// Keeps 0 and 1 in place and is flat at both, so neighbouring noise cells join without a crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise on a lattice of the given cell size.
float Noise(float x, float y, float cell, int seed) {
    const float fx = x / cell, fy = y / cell;
    // Floor, not a plain cast, keeps the fraction in 0 to 1 for negative points: x = -8 in cells
    // of 16 gives -0.5, so cell -1 and fraction 0.5.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = Smooth(fx - ix), ty = Smooth(fy - iy);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    // Blends along x on the upper and lower lattice rows, then between the two results along y.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fractal(float x, float y, int seed) {
    // The weights add up to 1, so the sum stays in the range of a single noise. Separate seeds
    // keep the three layers from repeating one pattern.
    return 0.55f * Noise(x, y, 16.0f, seed) + 0.3f * Noise(x, y, 8.0f, seed + 1) + 0.15f * Noise(x, y, 4.0f, seed + 2);
}

// Periodic noise over the angle: `segments` random values joined smoothly.
float AngleNoise(float angle, int segments, int seed) {
    // Maps -pi to pi onto 0 to segments. At pi the index equals segments and wraps to 0 below, so
    // both ends of the circle share a value and no seam shows.
    float t = (angle + kPi) / (2.0f * kPi) * static_cast<float>(segments);
    const int i = static_cast<int>(std::floor(t));
    const float f = Smooth(t - static_cast<float>(i));
    const float a = Hash(((i % segments) + segments) % segments, 0, seed);
    const float b = Hash((((i + 1) % segments) + segments) % segments, 0, seed);
    return a + (b - a) * f;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // Clamping measures points beyond an end to that end. A segment of no length counts as its
    // first point, which avoids dividing by zero.
    const float t = len2 > 0.0f ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Inside the five-pointed star of outer radius R and inner radius r, one point straight up.
bool InStar(float x, float y, float R, float r) {
    // The star is the union of the triangles (centre, inner vertex, outer vertex, inner vertex).
    float vx[10], vy[10];
    // Vertices sit 36 degrees apart, outer and inner in turn. The first is at -90 degrees, which
    // is up because y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        const float rad = (i % 2 == 0) ? R : r;
        vx[i] = std::cos(a) * rad;
        vy[i] = std::sin(a) * rad;
    }
    // Even-odd test against the star's outline.
    bool inside = false;
    // j trails i by one and starts at 9, which closes the outline.
    for (int i = 0, j = 9; i < 10; j = i++) {
        // The first test passes only for edges that cross the row of y, so the division never
        // meets a horizontal edge.
        if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) inside = !inside;
    }
    return inside;
}

// Alpha of shape `shape` at the point (x, y) measured from the image centre.
float ShapeAlpha(int shape, float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float angle = std::atan2(y, x);
    switch (shape) {
        case 0:  // pixel
            return r <= 2.5f ? 1.0f : 0.0f;
        case 1:  // disk
            return r <= 31.5f ? 1.0f : 0.0f;
        case 2:  // square
            return std::fabs(x) <= 30.0f && std::fabs(y) <= 30.0f ? 1.0f : 0.0f;
        case 3:  // line
            return std::fabs(x) <= 27.0f && std::fabs(y) <= 4.0f ? 1.0f : 0.0f;
        case 4:  // star
            return InStar(x, y, 30.0f, 12.0f) ? 0.6f : 0.0f;
        case 5:  // circle
            return std::fabs(r - 29.5f) <= 1.0f ? 1.0f : 0.0f;
        case 6: {  // ring
            if (r > 31.0f) return 0.0f;
            // Alpha grows towards the rim, 0.25 at half the radius, and then stops sharply; the
            // sphere below is the reverse, with 0.75 there.
            const float t = r / 31.0f;
            return t * t;
        }
        case 7:  // sphere
            return r > 31.0f ? 0.0f : 1.0f - (r / 31.0f) * (r / 31.0f);
        case 8: {  // flare
            if (r <= 3.5f) return 1.0f;
            const float halo = 0.7f * std::exp(-(r - 3.5f) / 7.0f);
            // The exponential never reaches zero, so this factor fades it out between radius 23
            // and 31 to avoid a visible rim.
            return halo * Clamp01((31.0f - r) / 8.0f);
        }
        case 9: {  // spark
            float best = 0.0f;
            constexpr int kRays = 12;
            for (int i = 0; i < kRays; ++i) {
                // Rays are 30 degrees apart and shifted by at most 0.15 radians, so they keep
                // their order. The hash depends only on the ray, which lets every sample see the
                // same rays.
                const float a = static_cast<float>(i) * 2.0f * kPi / kRays + (Hash(i, 1, 9) - 0.5f) * 0.3f;
                const float len = 16.0f + 14.0f * Hash(i, 2, 9);
                const float d = SegmentDistance(x, y, 0.0f, 0.0f, std::cos(a) * len, std::sin(a) * len);
                // A ray is 1.5 pixels wide and dims from 1 at the centre to 0.3 at its tip. Where
                // rays overlap the brightest counts, not the sum.
                if (d <= 0.75f) best = std::max(best, 1.0f - 0.7f * Clamp01(r / len));
            }
            return r <= 2.0f ? 1.0f : best;
        }
        case 10: {  // explosion
            // The edge can come close to 32, hence the cap at 31 in the next test.
            const float edge = 20.0f + 10.0f * AngleNoise(angle, 14, 10) + 2.0f * Noise(x, y, 5.0f, 11);
            if (r > std::min(edge, 31.0f)) return 0.0f;
            return 0.65f + 0.35f * Fractal(x + 40.0f, y + 40.0f, 12);
        }
        case 11: {  // cloud
            const float edge = 18.0f + 12.0f * AngleNoise(angle, 9, 20);
            // Fades over the last ten pixels inside the edge: with the edge at 18, radius 13 gives
            // 0.5.
            const float fall = Clamp01((std::min(edge, 31.0f) - r) / 10.0f);
            return 0.45f * fall * (0.4f + 0.6f * Fractal(x + 64.0f, y + 64.0f, 21));
        }
        case 12: {  // smoke
            // A bell curve of width 11: at radius 11 it is about 0.61, for an alpha near 0.52.
            const float puff = std::exp(-(r * r) / (2.0f * 11.0f * 11.0f));
            return 0.85f * puff * Clamp01((31.0f - r) / 6.0f);
        }
        case 13: {  // snow
            // Collects the distance to the nearest of all the strokes and compares it once at the
            // end, so crossings are no brighter than single lines.
            float d = 1e9f;
            for (int i = 0; i < 6; ++i) {
                const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 3.0f;
                const float ux = std::cos(a), uy = std::sin(a);
                d = std::min(d, SegmentDistance(x, y, 0.0f, 0.0f, ux * 28.0f, uy * 28.0f));
                // Two pairs of branches on every arm.
                for (const float at : {12.0f, 20.0f}) {
                    const float bx = ux * at, by = uy * at;
                    const float len = at == 12.0f ? 8.0f : 6.0f;
                    for (const float turn : {kPi / 3.0f, -kPi / 3.0f}) {
                        const float ba = a + turn;
                        d = std::min(d, SegmentDistance(x, y, bx, by, bx + std::cos(ba) * len, by + std::sin(ba) * len));
                    }
                }
            }
            return d <= 1.25f ? 1.0f : 0.0f;
        }
        default:
            return 0.0f;
    }
}

}  // namespace

AlphaImage DrawShape(int shape) {
    AlphaImage image(kShapeSize, kShapeSize);
    for (int py = 0; py < kShapeSize; ++py)
        for (int px = 0; px < kShapeSize; ++px) {
            float sum = 0.0f;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of a pixel, so they run from
                    // -31.875 to 31.875 and stay symmetric about the centre.
                    const float x = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples - kCentre;
                    const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples - kCentre;
                    sum += ShapeAlpha(shape, x, y);
                }
            const float a = Clamp01(sum / (kSamples * kSamples));
            // Rounds to nearest: 8 of 16 samples inside give 127.5, stored as 128.
            image.At(px, py) = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    return image;
}

}  // namespace builtin_images
