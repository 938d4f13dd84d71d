// Drawing of particle systems: the particles of one system, the depth queries
// of the room drawing, and the fourteen shape images.
#include <strings.h>

#include <cmath>
#include <cstdint>

#include "runtime/core/pi.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/particles/particle_system.h"
#include "runtime/particles/particle_types.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/texture.h"

namespace {

// Returned by the depth queries when no system qualifies. They track a hit with a separate flag,
// so a system whose depth is at or below this value is still found.
constexpr double kNoDepth = -1e9;
constexpr int kTriangleList = 4;

// The position in this list is the shape number stored in a particle type, so the order must not
// change. Names are matched without regard to case.
const char* const kShapeNames[PARTICLE_SHAPE_COUNT] = {
    "pt_shape_pixel", "pt_shape_disk",  "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

// Two sources for each shape: an embedded image, which is preferred, and a texture as the
// fallback. The image entries are borrowed, while the textures are freed by this file.
TexturePageEntry* ShapeImages[PARTICLE_SHAPE_COUNT] = {};
DeviceTexture* ShapeTextures[PARTICLE_SHAPE_COUNT] = {};

// A shape-texture quad of 64 x 64 texels scaled around the truncated centre.
void DrawShapeQuad(DeviceTexture* texture, float x, float y, float xscale, float yscale, float angle,
                   uint32_t colour, float alpha) {
    // Truncating the centre puts it on a whole pixel; the corner offsets are added afterwards and
    // may still be fractional.
    const float cx = static_cast<float>(Particle_Trunc(x)), cy = static_cast<float>(Particle_Trunc(y));
    // Half of the 64 texels on either side: a scale of 0.5 gives 16, so a quad 32 wide.
    const float hx = 32.0f * xscale, hy = 32.0f * yscale;
    float dx[4] = {-hx, hx, hx, -hx};
    float dy[4] = {-hy, -hy, hy, hy};
    float px[4], py[4];
    if (std::fabs(angle) >= 0.0001f) {
        // Degrees to radians. With y growing downwards, the signs below turn counter-clockwise: at
        // 90 degrees the offset (32, 0) becomes (0, -32), which is straight up.
        const double a = angle * kPi / 180.0;
        const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
        for (int i = 0; i < 4; ++i) {
            px[i] = cx + dx[i] * c + dy[i] * s;
            py[i] = cy - dx[i] * s + dy[i] * c;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            px[i] = cx + dx[i];
            py[i] = cy + dy[i];
        }
    }
    const float z = DrawState.depth;
    const uint32_t col = Colour_ToARGB(colour, Alpha_ToByte(alpha));
    auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(kTriangleList, texture, VERTEX_KIND_TEXTURED, 6));
    // No room in the batch means this particle is not drawn; nothing has been written yet.
    if (v == nullptr) return;
    // Two triangles, corners 0-1-2 and 2-3-0, so corners 2 and 0 appear twice.
    v[0] = {px[0], py[0], z, col, 0.0f, 0.0f};
    v[1] = {px[1], py[1], z, col, 1.0f, 0.0f};
    v[2] = {px[2], py[2], z, col, 1.0f, 1.0f};
    v[3] = {px[2], py[2], z, col, 1.0f, 1.0f};
    v[4] = {px[3], py[3], z, col, 0.0f, 1.0f};
    v[5] = {px[0], py[0], z, col, 0.0f, 0.0f};
}

DeviceTexture* ShapeTexture(int shape) {
    // A reference, so that a texture that is no longer live is also cleared from the table and not
    // just hidden from this caller.
    DeviceTexture*& t = ShapeTextures[shape];
    if (t != nullptr && !DeviceTexture_IsLive(t)) t = nullptr;
    return t;
}

}  // namespace

// Walks from start up to but not including end, in either direction. The test is for inequality,
// so step has to land exactly on end.
void ParticleSystem_DrawParticles(ParticleSystem* s, int start, int end, int step) {
    // Mirrors the current blend mode, taken to be normal on entry, so the mode is set only when
    // neighbouring particles differ.
    bool additive = false;
    for (int i = start; i != end; i += step) {
        const Particle* p = s->particles[i];
        // Ends the whole walk, whereas a missing type below skips one particle. It also keeps the
        // lifetime from being zero in the frame division.
        if (p->lifetime <= 0) break;
        const ParticleType* t = ParticleType_Get(p->type);
        if (t == nullptr) continue;
        // An existing sprite wins over the shape; otherwise the shape number is used.
        CSprite* sprite = Sprite_Exists(t->sprite) ? Sprite_Get(t->sprite) : nullptr;
        TexturePageEntry* image = nullptr;
        DeviceTexture* texture = nullptr;
        if (sprite != nullptr) {
            // The frame number is taken modulo this count, so it must not be zero.
            if (sprite->frameCount <= 0) break;
        } else {
            if (t->shape < 0 || t->shape >= PARTICLE_SHAPE_COUNT) break;
            image = ShapeImages[t->shape];
            if (image == nullptr) texture = ShapeTexture(t->shape);
            if (image == nullptr && texture == nullptr) continue;
        }
        // Widened to 64 bits so that the sums and the product with the frame count below cannot
        // overflow an int.
        const int64_t a = p->age, seed = p->wiggleSeed;
        float angle = p->angle;
        if (t->orientationRelative) angle += p->direction;
        // The wiggle repeats every 16 steps, with a phase from 0 to 3.75. At age 5 and seed 3 the
        // angle uses (5 + 6) % 16 * 0.25 = 2.75 and the size (5 + 3) % 16 * 0.25 = 2.0, so the two
        // do not move in step.
        angle += Particle_Tri(static_cast<float>((a + 2 * seed) % 16) * 0.25f) * t->orientationWiggle;
        const float size = p->size + Particle_Tri(static_cast<float>((a + seed) % 16) * 0.25f) * t->sizeWiggle;
        if (t->additive != additive) {
            additive = t->additive;
            GR_SetBlendMode(additive ? 1 : 0);
        }
        const float x = p->x + s->x, y = p->y + s->y;
        const float xscale = t->xScale * size, yscale = t->yScale * size;
        const uint32_t colour = static_cast<uint32_t>(p->colour);
        if (sprite != nullptr) {
            int64_t frame = p->imageStart;
            // Stretched, the animation spans the lifetime: 4 frames, lifetime 60 and age 30 give
            // 30 * 4 / 60 = 2. Otherwise it advances one frame per step of age, and the modulo
            // below wraps it.
            if (t->spriteAnimate)
                frame += t->spriteStretch ? a * sprite->frameCount / p->lifetime : a;
            sprite->DrawExt(static_cast<int>(frame % sprite->frameCount), x, y, xscale, yscale, angle, colour,
                            p->alpha);
        } else if (image != nullptr) {
            // The origin (32, 32) is the centre of a 64 x 64 image. This call gets radians, while
            // the other two branches pass degrees.
            GR_TPE_DrawExt(image, 32.0f, 32.0f, x, y, xscale, yscale, static_cast<float>(angle * kPi / 180.0), colour,
                           p->alpha);
        } else {
            DrawShapeQuad(texture, x, y, xscale, yscale, angle, colour, p->alpha);
        }
    }
    // The breaks above also arrive here, so later drawing does not inherit additive blending.
    GR_SetBlendMode(0);
}

void ParticleSystem_DrawIt(int ps) {
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (s == nullptr) return;
    // With 3 particles this visits 0, 1, 2 or else 2, 1, 0; those drawn later cover the earlier
    // ones. An empty system gives start equal to end both ways.
    if (s->oldToNew) ParticleSystem_DrawParticles(s, 0, s->particleCount, 1);
    else ParticleSystem_DrawParticles(s, s->particleCount - 1, -1, -1);
}

void ParticleSystem_Draw(int ps) {
    const ParticleSystem* s = ParticleSystem_Get(ps);
    if (s != nullptr && s->automaticDraw) ParticleSystem_DrawIt(ps);
}

// Starts a walk from the greatest depth down: with systems at 100, 50 and 50 this gives 100,
// GetNextDepth(100) gives 50, and GetNextDepth(50) gives -1e9 as the end.
double ParticleSystem_GetMaxDepth() {
    double best = kNoDepth;
    bool found = false;
    for (int i = 0; i < ParticleSystems.length; ++i) {
        const ParticleSystem* s = ParticleSystems.items[i];
        if (s == nullptr || !s->automaticDraw) continue;
        if (!found || s->depth > best) best = s->depth;
        found = true;
    }
    return best;
}

double ParticleSystem_GetNextDepth(double depth) {
    double best = kNoDepth;
    bool found = false;
    for (int i = 0; i < ParticleSystems.length; ++i) {
        const ParticleSystem* s = ParticleSystems.items[i];
        // Strictly less, so that the walk moves on and does not return the same depth again.
        if (s == nullptr || !s->automaticDraw || !(s->depth < depth)) continue;
        if (!found || s->depth > best) best = s->depth;
        found = true;
    }
    return best;
}

void ParticleSystem_DrawDepth(double depth) {
    for (int i = 0; i < ParticleSystems.length; ++i) {
        const ParticleSystem* s = ParticleSystems.items[i];
        // Depths are compared with a tolerance of 0.01 rather than for equality. Systems sharing a
        // depth are drawn in index order.
        if (s != nullptr && s->automaticDraw && std::fabs(s->depth - depth) < 0.01) ParticleSystem_DrawIt(i);
    }
}

void Particle_FindShapeImages() {
    for (int n = 0; n < PARTICLE_SHAPE_COUNT; ++n) {
        // Cleared first, so a shape with no matching image falls back to its texture; the first
        // match wins.
        ShapeImages[n] = nullptr;
        for (int i = 0; i < EmbeddedImageCount; ++i) {
            const EmbeddedImage& e = EmbeddedImages[i];
            if (e.name != nullptr && strcasecmp(e.name, kShapeNames[n]) == 0) {
                ShapeImages[n] = e.entry;
                break;
            }
        }
    }
}

void Particle_CreateTextures() {
    for (int n = 0; n < PARTICLE_SHAPE_COUNT; ++n) {
        if (ShapeTextures[n] != nullptr) GR_D3D_FreeTexture(ShapeTextures[n]);
        // The built-in images are requested by numbers starting at 1, so shape 0 asks for image 1.
        ShapeTextures[n] = GR_BuiltinImages_CreateTexture(n + 1);
    }
}

// Textures are freed but image entries are merely forgotten. Nulling both tables makes a second
// call harmless.
void Particle_FreeShapeImages() {
    for (int n = 0; n < PARTICLE_SHAPE_COUNT; ++n) {
        if (ShapeTextures[n] != nullptr) GR_D3D_FreeTexture(ShapeTextures[n]);
        ShapeTextures[n] = nullptr;
        ShapeImages[n] = nullptr;
    }
}
