// The physics world's particle operations: particles and groups in room
// pixels over the world's particle system, the group table, particle data
// records and sprite drawing.
#include <algorithm>
#include <cmath>

#include "runtime/core/ibuffer.h"
#include "runtime/core/pi.h"
#include "runtime/graphics/sprite.h"
#include "runtime/physics/physics.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/texture.h"

namespace {

// Puts a pixel-based interface over the particle system: positions, sizes and velocities are
// multiplied by the world's scale on the way in and by its inverse on the way out. A group is
// gathered in pendingGroup over several calls, then created by EndParticleGroup, which returns a
// slot of groupTable as the group's id. The other group methods turn that id back into a pointer
// through FindGroup. GetParticleData and DrawParticleQuads read the system's parallel arrays,
// where one index means the same particle in each. They fetch the array pointers anew on each
// call, because adding particles can reallocate the vectors behind them.
constexpr int kTriangleList = 4;

// Red is the low byte of the colour, so 0x0000FF becomes r 255, g 0, b 0. Alpha is expected in 0
// to 1 and is truncated, not rounded: 0.5 gives 127.
ParticleColour ColourBytes(int32_t colour, float alpha) {
    const auto c = static_cast<uint32_t>(colour);
    return {static_cast<uint8_t>(c & 0xFFu), static_cast<uint8_t>((c >> 8) & 0xFFu),
            static_cast<uint8_t>((c >> 16) & 0xFFu), static_cast<uint8_t>(static_cast<int>(alpha * 255.0f))};
}

// The value travels as a double inside an RValue. A double holds any 32-bit integer exactly, so
// flag and colour words lose no bits on the way.
void WriteNumber(IBuffer* buffer, int32_t type, double value) {
    RValue v;
    RValue_SetNumber(&v, value);
    buffer->Write(type, &v);
}

}  // namespace

int CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float xv, float yv, int32_t colour, float alpha,
                                  int32_t category) {
    return particles->CreateParticle(flags, b2Vec2(x * scale, y * scale), b2Vec2(xv * scale, yv * scale),
                                     ColourBytes(colour, alpha), category);
}

// Later indices do not shift until the next step, so several deletions by index can follow one
// another.
void CPhysicsWorld::DeleteParticle(int index) { particles->DestroyParticle(index); }

int CPhysicsWorld::DeleteParticlesInCircle(float x, float y, float radius) {
    ParticleShape shape;
    shape.SetCircle(radius * scale);
    // The shape is centred on its own origin, so the transform alone carries the position in the
    // world.
    return particles->DestroyParticlesInShape(shape, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0.0f)));
}

int CPhysicsWorld::DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight) {
    ParticleShape shape;
    shape.SetBox(halfWidth * scale, halfHeight * scale);
    return particles->DestroyParticlesInShape(shape, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0.0f)));
}

// The points are x, y pairs in room pixels, and only the first eight pairs are read. They are
// already world positions once scaled, which is why the shape is placed with an identity
// transform.
int CPhysicsWorld::DeleteParticlesInPolygon(const float* points, int pointCount) {
    ParticleShape shape;
    shape.SetPolygon();
    for (int i = 0; i < std::min(pointCount, 8); ++i)
        shape.AddPoint(b2Vec2(points[2 * i] * scale, points[2 * i + 1] * scale));
    // AddPoint only collects vertices, so the hull has to be built after the last of them.
    shape.Finish();
    return particles->DestroyParticlesInShape(shape, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)));
}

// Starts the definition that EndParticleGroup will use. The shape is not touched here and keeps
// what an earlier group left in it, so a shape call belongs between the two, followed by the
// points if it is a polygon.
void CPhysicsWorld::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float xv,
                                       float yv, float angularVelocity, int32_t colour, float alpha, float strength,
                                       int32_t category) {
    b2ParticleGroupDef& d = pendingGroup;
    d.flags = flags;
    d.groupFlags = groupFlags;
    d.position.Set(x * scale, y * scale);
    // Degrees become radians with the sign turned, so 90 is stored as about -1.571. The angular
    // velocity below is converted without the change of sign.
    d.angle = static_cast<float>(-static_cast<double>(angle) * kPi / 180.0);
    d.linearVelocity.Set(xv * scale, yv * scale);
    d.angularVelocity = static_cast<float>(static_cast<double>(angularVelocity) * kPi / 180.0);
    d.color = ColourBytes(colour, alpha);
    d.strength = strength;
    d.destroyAutomatically = true;
    d.userData = category;
}

// The absolute value lets a negative radius count as its positive size.
void CPhysicsWorld::SetGroupCircleShape(float radius) { pendingGroup.shape.SetCircle(std::fabs(radius * scale)); }

void CPhysicsWorld::SetGroupBoxShape(float halfWidth, float halfHeight) {
    // A zero half extent would give a box without area, so it becomes one pixel before scaling. A
    // width of 0 therefore makes a box two pixels wide.
    if (halfWidth == 0.0f) halfWidth = 1.0f;
    if (halfHeight == 0.0f) halfHeight = 1.0f;
    pendingGroup.shape.SetBox(halfWidth * scale, halfHeight * scale);
}

// Has to come before AddParticleGroupPoint, since points are accepted only while the shape is a
// polygon.
void CPhysicsWorld::SetGroupPolygonShape() { pendingGroup.shape.SetPolygon(); }

void CPhysicsWorld::AddParticleGroupPoint(float x, float y) {
    // The result is ignored, so a ninth point is dropped without notice.
    pendingGroup.shape.AddPoint(b2Vec2(x * scale, y * scale));
}

// Creates the group from the pending definition and files it in the first free slot, whose index
// is the id for later calls. The definition is passed by const reference and not cleared, so its
// values remain until they are set again.
int CPhysicsWorld::EndParticleGroup() {
    if (pendingGroup.shape.kind == ParticleShape::Polygon) pendingGroup.shape.Finish();
    b2ParticleGroup* group = particles->CreateParticleGroup(pendingGroup);
    int slot = -1;
    // The lowest empty slot wins, so the id of a deleted or joined group is handed out again.
    for (int k = 0; k < groupTableLength; ++k) {
        if (groupTable[k] == nullptr) {
            slot = k;
            break;
        }
    }
    if (slot < 0) {
        // Grows by about half. The added 3 makes the formula work from an empty table too: 0 gives
        // 1, 1 gives 3, 3 gives 6 and 6 gives 10.
        const int grown = (groupTableLength * 3 + 3) / 2;
        auto** table = new b2ParticleGroup*[static_cast<size_t>(grown)];
        // The new tail must be null before use, because a null entry is what marks a slot as free.
        std::fill(table, table + grown, nullptr);
        std::copy(groupTable, groupTable + groupTableLength, table);
        delete[] groupTable;
        // All old slots were taken, so the first new one is at the old length. It has to be read
        // before the length is replaced.
        slot = groupTableLength;
        groupTable = table;
        groupTableLength = grown;
    }
    groupTable[slot] = group;
    return slot;
}

// Gives null both for an id outside the table and for an empty slot, so callers need a single
// test.
b2ParticleGroup* CPhysicsWorld::FindGroup(int group) const {
    return group >= 0 && group < groupTableLength ? groupTable[group] : nullptr;
}

void CPhysicsWorld::JoinParticleGroups(int a, int b) {
    b2ParticleGroup* ga = FindGroup(a);
    b2ParticleGroup* gb = FindGroup(b);
    // A group joined with itself stays as it is.
    if (ga == nullptr || gb == nullptr || ga == gb) return;
    particles->JoinParticleGroups(ga, gb);
    // The join destroyed b's group, so its pointer must leave the table. The id a now stands for
    // the particles of both.
    groupTable[b] = nullptr;
}

void CPhysicsWorld::DeleteParticleGroup(int group) {
    b2ParticleGroup* g = FindGroup(group);
    if (g == nullptr) return;
    particles->DestroyParticleGroup(g);
    // The slot is free at once, although the particles stay until the next step. A group created
    // before that step can already receive this id.
    groupTable[group] = nullptr;
}

void CPhysicsWorld::SetParticleFlags(int index, uint32_t flags) {
    // The system's SetFlags indexes its vector unchecked, so the range is tested here.
    if (index < 0 || index >= particles->GetParticleCount()) return;
    particles->SetFlags(index, flags);
}

// Category 0 selects all particles. The flags replace the old ones instead of being added, so bits
// that should survive must be passed again.
void CPhysicsWorld::SetParticleCategoryFlags(int32_t category, uint32_t flags) {
    const int32_t* data = particles->GetUserDataBuffer();
    for (int i = 0; i < particles->GetParticleCount(); ++i)
        if (category == 0 || data[i] == category) particles->SetFlags(i, flags);
}

void CPhysicsWorld::SetGroupFlags(int group, uint32_t flags) {
    if (b2ParticleGroup* g = FindGroup(group)) g->SetGroupFlags(flags);
}

// An unknown id reads as 0, which looks the same as a group without flags. The getters below
// follow the same rule.
uint32_t CPhysicsWorld::GetGroupFlags(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? g->GetGroupFlags() : 0u;
}

int CPhysicsWorld::GetGroupParticleCount(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? g->GetParticleCount() : 0;
}

// Mass and inertia are returned in the units of the physics world; the pixel scale is not applied.
float CPhysicsWorld::GetGroupMass(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? g->GetMass() : 0.0f;
}

float CPhysicsWorld::GetGroupInertia(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? g->GetInertia() : 0.0f;
}

float CPhysicsWorld::GetGroupCentreX(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    // With a scale of 0.1 the inverse is 10, so a centre at 3.2 physics units is reported as pixel
    // 32.
    return g != nullptr ? g->GetCenter().x * Physics_InverseScale(this) : 0.0f;
}

float CPhysicsWorld::GetGroupCentreY(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? g->GetCenter().y * Physics_InverseScale(this) : 0.0f;
}

float CPhysicsWorld::GetGroupVelocityX(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? g->GetLinearVelocity().x * Physics_InverseScale(this) : 0.0f;
}

float CPhysicsWorld::GetGroupVelocityY(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? g->GetLinearVelocity().y * Physics_InverseScale(this) : 0.0f;
}

float CPhysicsWorld::GetGroupAngularVelocity(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    // Radians per second become degrees per second, with the product formed in double and rounded
    // once at the end.
    return g != nullptr ? static_cast<float>(static_cast<double>(g->GetAngularVelocity()) * 180.0 / kPi) : 0.0f;
}

// Reports the origin of the group's transform, which is a separate value from the centre used by
// GetGroupCentreX.
float CPhysicsWorld::GetGroupX(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? g->GetPosition().x * Physics_InverseScale(this) : 0.0f;
}

float CPhysicsWorld::GetGroupY(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? g->GetPosition().y * Physics_InverseScale(this) : 0.0f;
}

float CPhysicsWorld::GetGroupAngle(int group) const {
    const b2ParticleGroup* g = FindGroup(group);
    return g != nullptr ? static_cast<float>(static_cast<double>(g->GetAngle()) * 180.0 / kPi) : 0.0f;
}

// Writes one record per particle for first up to but not including end. The bits of dataFlags
// choose the fields, in the fixed order flags, position, velocity, colour, user data. A mask of 31
// therefore writes seven values per particle, while 2 writes just x and y.
void CPhysicsWorld::GetParticleData(IBuffer* buffer, uint32_t dataFlags, int first, int end) {
    const int count = particles->GetParticleCount();
    // An end equal to first passes and writes nothing, but first must itself be an existing index,
    // so an empty system returns here.
    if (buffer == nullptr || first < 0 || first >= count || end < first || end > count) return;
    const float inverse = Physics_InverseScale(this);
    const int32_t saved = buffer->position;
    const b2Vec2* pos = particles->GetPositionBuffer();
    const b2Vec2* vel = particles->GetVelocityBuffer();
    const ParticleColour* col = particles->GetColourBuffer();
    const int32_t* data = particles->GetUserDataBuffer();
    for (int i = first; i < end; ++i) {
        if (dataFlags & 1u) WriteNumber(buffer, buffer_u32, particles->GetFlags(i));
        if (dataFlags & 2u) {
            WriteNumber(buffer, buffer_f32, pos[i].x * inverse);
            WriteNumber(buffer, buffer_f32, pos[i].y * inverse);
        }
        if (dataFlags & 4u) {
            WriteNumber(buffer, buffer_f32, vel[i].x * inverse);
            WriteNumber(buffer, buffer_f32, vel[i].y * inverse);
        }
        if (dataFlags & 8u) {
            const ParticleColour& c = col[i];
            // Here red sits above green and blue, the reverse of the colour number ColourBytes
            // takes. Bytes r 0x11, g 0x22, b 0x33 and a 0xFF give 0xFF112233.
            const uint32_t word = (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                                  (static_cast<uint32_t>(c.g) << 8) | c.b;
            WriteNumber(buffer, buffer_u32, word);
        }
        if (dataFlags & 16u) WriteNumber(buffer, buffer_s32, data[i]);
    }
    // Puts back the caller's position, so a read can start directly at the first record.
    buffer->position = saved;
}

void CPhysicsWorld::GetParticleData(IBuffer* buffer, uint32_t dataFlags) {
    GetParticleData(buffer, dataFlags, 0, particles->GetParticleCount());
}

void CPhysicsWorld::GetParticleDataSingle(IBuffer* buffer, uint32_t dataFlags, int index) {
    GetParticleData(buffer, dataFlags, index, index + 1);
}

void CPhysicsWorld::GetParticleDataGroup(IBuffer* buffer, uint32_t dataFlags, int group) {
    const b2ParticleGroup* g = FindGroup(group);
    if (g == nullptr) return;
    // A group's particles occupy one unbroken run of indices, so a single range covers them.
    GetParticleData(buffer, dataFlags, g->GetBufferIndex(), g->GetBufferIndex() + g->GetParticleCount());
}

void CPhysicsWorld::DrawParticles(uint32_t typeMask, int32_t category, CSprite* sprite, int image) {
    DrawParticleQuads(typeMask, category, sprite, image, false, 1.0f, 1.0f, 0.0f, 0, 0.0f);
}

void CPhysicsWorld::DrawParticlesExt(uint32_t typeMask, int32_t category, CSprite* sprite, int image, float xscale,
                                     float yscale, float angle, uint32_t colour, float alpha) {
    DrawParticleQuads(typeMask, category, sprite, image, true, xscale, yscale, angle, colour, alpha);
}

// Works out the four corners of one quad around the sprite origin, then stamps that quad at each
// selected particle. With ext false the particle's own colour is used and the corners stay as they
// are; with ext true the corners are scaled and turned and one colour serves all.
void CPhysicsWorld::DrawParticleQuads(uint32_t typeMask, int32_t category, CSprite* sprite, int image, bool ext,
                                      float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    if (sprite == nullptr || sprite->frameCount <= 0 || sprite->pageEntries == nullptr) return;
    TexturePageEntry* e = sprite->pageEntries[Sprite_WrapIndex(image, sprite->frameCount)];
    if (e == nullptr) return;
    TextureRecord* record = GR_Texture_Get(e->texture);
    if (record == nullptr || record->texture == nullptr || !DeviceTexture_IsLive(record->texture)) return;
    // An entry without a crop size still gets a quad one pixel wide or high.
    const float width = e->cropWidth == 0 ? 1.0f : static_cast<float>(e->cropWidth);
    const float height = e->cropHeight == 0 ? 1.0f : static_cast<float>(e->cropHeight);
    // Corners are relative to the sprite origin: an xOffset of 2 with an xOrigin of 8 puts the
    // left edge 6 pixels left of the particle.
    const float left = static_cast<float>(e->xOffset) - static_cast<float>(sprite->xOrigin);
    const float top = static_cast<float>(e->yOffset) - static_cast<float>(sprite->yOrigin);
    float cx[4] = {left, left + width, left + width, left};
    float cy[4] = {top, top, top + height, top + height};
    if (ext) {
        // The angle is in radians. A quarter turn takes the corner (1, 0) to (0, -1), and angles
        // below 0.001 skip the rotation.
        const bool turn = std::fabs(angle) >= 0.001f;
        const float c = std::cos(angle), s = std::sin(angle);
        for (int k = 0; k < 4; ++k) {
            const float x = cx[k] * xscale, y = cy[k] * yscale;
            cx[k] = turn ? x * c + y * s : x;
            cy[k] = turn ? y * c - x * s : y;
        }
    }
    // Texture coordinates come from the size on the page, while the quad uses the crop size, so
    // the two sizes may differ.
    const float u0 = e->x * record->texelWidth, v0 = e->y * record->texelHeight;
    const float u1 = (e->x + e->width) * record->texelWidth, v1 = (e->y + e->height) * record->texelHeight;
    const int alphaByte = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
    const uint32_t extColour = Colour_ToARGB(colour, alphaByte);

    const int count = particles->GetParticleCount();
    const b2Vec2* pos = particles->GetPositionBuffer();
    const ParticleColour* col = particles->GetColourBuffer();
    const int32_t* data = particles->GetUserDataBuffer();
    // Particles without flags pass whatever the type mask is. Others need at least one bit in
    // common with it, and category 0 accepts all categories.
    auto drawn = [&](int i) {
        const uint32_t f = particles->GetFlags(i);
        return (f == 0 || (f & typeMask) != 0) && (category == 0 || data[i] == category);
    };
    // Counting first lets each batch reserve exactly the vertices it will fill.
    int total = 0;
    for (int i = 0; i < count; ++i) total += drawn(i) ? 1 : 0;
    const float inverse = Physics_InverseScale(this);
    const float z = DrawState.depth;
    const int perBatch = GR_Batch_MaxVerts() / 6;
    int i = 0;
    // The index i runs on across batches. It stays below count because quads is at most the number
    // of matching particles still ahead. With 2500 matches and room for 1000 quads, the batches
    // hold 1000, 1000 and 500.
    while (total > 0) {
        const int quads = std::min(total, perBatch);
        auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(kTriangleList, record->texture, VERTEX_KIND_TEXTURED, quads * 6));
        // When no vertices can be had the drawing ends here, and the batches already filled
        // remain.
        if (v == nullptr) return;
        for (int q = 0; q < quads; ++i) {
            if (!drawn(i)) continue;
            const float px = pos[i].x * inverse, py = pos[i].y * inverse;
            uint32_t argb = extColour;
            if (!ext) {
                const ParticleColour& c = col[i];
                argb = Colour_ToARGB(static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) |
                                         (static_cast<uint32_t>(c.b) << 16),
                                     c.a);
            }
            Vertex24* w = v + q * 6;
            // Two triangles, corners 0-1-2 and 2-3-0. Without an index list, corners 0 and 2 are
            // written twice, hence six vertices per quad.
            w[0] = {px + cx[0], py + cy[0], z, argb, u0, v0};
            w[1] = {px + cx[1], py + cy[1], z, argb, u1, v0};
            w[2] = {px + cx[2], py + cy[2], z, argb, u1, v1};
            w[3] = {px + cx[2], py + cy[2], z, argb, u1, v1};
            w[4] = {px + cx[3], py + cy[3], z, argb, u0, v1};
            w[5] = {px + cx[0], py + cy[0], z, argb, u0, v0};
            ++q;
        }
        total -= quads;
    }
}

// ---- debug drawing ----

void CPhysicsDebugRender::DrawParticles(const b2Vec2* centres, float radius, const ParticleColour* colours,
                                        int32 count) {
    const float k = Unit();
    for (int32 i = 0; i < count; ++i) {
        const ParticleColour& c = colours[i];
        // This word has red in the low byte and alpha in the high one, unlike the word
        // GetParticleData writes.
        GR_Draw_SetColour(static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) |
                          (static_cast<uint32_t>(c.b) << 16) | (static_cast<uint32_t>(c.a) << 24));
        const b2Vec2& p = centres[i];
        // The ellipse is given by its bounding box, so the radius is taken off and added before
        // the change of unit.
        GR_Draw_Ellipse((p.x - radius) * k, (p.y - radius) * k, (p.x + radius) * k, (p.y + radius) * k, true);
    }
}
