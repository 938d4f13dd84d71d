// The particle solver. Every loop runs in index or list order and nothing is
// random, so the same inputs give the same positions.
#include "runtime/physics/particles/particle_system.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Tuning of the solver, in units of the particle diameter per step.
constexpr float kStrideFactor = 0.75f;    // lattice spacing of groups, in diameters
constexpr float kRestWeight = 1.0f;       // neighbour weight of a particle at rest in a lattice
constexpr float kRestDensity = 0.25f;     // density of a particle at rest in a lattice
constexpr float kShiftVelocity = 1.0f;    // share of a pressure shift kept as velocity
constexpr int kPressurePasses = 4;        // pressure passes per step
constexpr float kPressure = 0.5f;         // share of the excess weight pushed apart per step
constexpr float kPairDamping = 0.5f;      // share of the approach speed removed per unit weight and damping
constexpr float kSmoothing = 0.1f;        // velocity smoothing of every pair, per unit of damping
constexpr float kViscous = 0.25f;         // velocity smoothing of viscous pairs
constexpr float kPowder = 0.5f;           // repulsion of crowded powder pairs
constexpr float kPowderMinWeight = 0.5f;
constexpr float kTensile = 0.02f;         // cohesion of tensile pairs
constexpr float kEjection = 0.5f;         // push of solid groups against other groups' particles
constexpr float kSpring = 0.25f;          // spring bond stiffness
constexpr float kElastic = 0.25f;         // pull towards the elastic rest shape
constexpr float kRigidDrift = 0.5f;       // pull of rigid groups back onto their shape
constexpr float kContactBeta = 0.5f;      // share of a body overlap corrected per step
constexpr float kContactFriction = 0.05f; // tangential speed removed per step and unit of damping
constexpr int kColourMix = 64;            // colour mixing, out of 256 per step
constexpr float kBondReach = 1.5f;        // lattice neighbours bonded, in strides

// Stays well inside the int32 range, so that x - 1, x + 1 and y + 1 in the neighbour search cannot
// overflow.
constexpr int32_t kCellLimit = 1 << 30;

int32_t CellOf(float v, float size) {
    const float c = std::floor(v / size);
    // Written as a negated test so that NaN also ends here. The limits come before the cast, since
    // casting a float outside the int32 range is undefined.
    if (!(c > -static_cast<float>(kCellLimit))) return -kCellLimit;
    if (c > static_cast<float>(kCellLimit)) return kCellLimit;
    return static_cast<int32_t>(c);
}

// Row in the high half and column in the low half, so sorted keys run row by row and a span of
// columns in one row is one contiguous stretch. Flipping the sign bit makes unsigned order match
// signed order: -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000.
uint64_t KeyOf(int32_t x, int32_t y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(y) ^ 0x80000000u) << 32) |
           static_cast<uint64_t>(static_cast<uint32_t>(x) ^ 0x80000000u);
}

float Cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }

b2Vec2 ClosestOnSegment(b2Vec2 a, b2Vec2 b, b2Vec2 p) {
    const b2Vec2 e = b - a;
    const float ee = b2Dot(e, e);
    float t = ee > 0.0f ? b2Dot(p - a, e) / ee : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return a + t * e;
}

// Signed distance of a world point from one child of a fixture's shape, with
// the surface normal pointing away from the shape.
bool SurfaceDistance(const b2Shape* shape, int32 child, const b2Transform& xf, b2Vec2 p, float* dist,
                     b2Vec2* normal) {
    // The distance is negative inside solid shapes, and the shape's own radius is taken off in
    // each case. Shape types not listed give false and leave the out values untouched.
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            const auto* c = static_cast<const b2CircleShape*>(shape);
            const b2Vec2 v = p - b2Mul(xf, c->m_p);
            const float len = v.Length();
            *dist = len - c->m_radius;
            *normal = len > b2_epsilon ? (1.0f / len) * v : b2Vec2(0.0f, -1.0f);
            return true;
        }
        case b2Shape::e_polygon: {
            const auto* poly = static_cast<const b2PolygonShape*>(shape);
            const b2Vec2 local = b2MulT(xf, p);
            // The largest signed edge distance tells inside from outside. At or below zero the
            // point is inside and that edge is the nearest one, so its normal gives the shortest
            // way out.
            float best = -FLT_MAX;
            int edge = 0;
            for (int i = 0; i < poly->m_count; ++i) {
                const float s = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
                if (s > best) {
                    best = s;
                    edge = i;
                }
            }
            if (best <= 0.0f) {
                *dist = best - poly->m_radius;
                *normal = b2Mul(xf.q, poly->m_normals[edge]);
                return true;
            }
            // Outside, the edge distance is too short near a corner: for a square of half size 1
            // and the point (2, 2) it is 1, while the corner is about 1.41 away. So the nearest
            // point on the outline is searched.
            float bestLen = FLT_MAX;
            b2Vec2 bestPoint = poly->m_vertices[0];
            for (int i = 0; i < poly->m_count; ++i) {
                const b2Vec2 q = ClosestOnSegment(poly->m_vertices[i], poly->m_vertices[(i + 1) % poly->m_count], local);
                const float len = (local - q).Length();
                if (len < bestLen) {
                    bestLen = len;
                    bestPoint = q;
                }
            }
            *dist = bestLen - poly->m_radius;
            *normal = bestLen > b2_epsilon ? b2Mul(xf.q, (1.0f / bestLen) * (local - bestPoint))
                                           : b2Mul(xf.q, poly->m_normals[edge]);
            return true;
        }
        // Edges have no inside: the normal points to whichever side the particle is on, and the
        // distance never falls below minus the edge's radius.
        case b2Shape::e_edge:
        case b2Shape::e_chain: {
            b2EdgeShape edge;
            if (shape->GetType() == b2Shape::e_chain)
                static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
            else
                edge = *static_cast<const b2EdgeShape*>(shape);
            const b2Vec2 local = b2MulT(xf, p);
            const b2Vec2 q = ClosestOnSegment(edge.m_vertex1, edge.m_vertex2, local);
            const b2Vec2 v = local - q;
            const float len = v.Length();
            *dist = len - edge.m_radius;
            if (len > b2_epsilon) {
                *normal = b2Mul(xf.q, (1.0f / len) * v);
            } else {
                b2Vec2 e = edge.m_vertex2 - edge.m_vertex1;
                e.Normalize();
                *normal = b2Mul(xf.q, b2Vec2(e.y, -e.x));
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

// ---- shapes ----

void ParticleShape::SetCircle(float r) {
    kind = Circle;
    radius = r;
    vertices.clear();
    hull.clear();
}

void ParticleShape::SetBox(float hw, float hh) {
    kind = Polygon;
    radius = 0.0f;
    vertices = {b2Vec2(-hw, -hh), b2Vec2(hw, -hh), b2Vec2(hw, hh), b2Vec2(-hw, hh)};
    Finish();
}

// Starts an empty outline. AddPoint fills vertices, but Contains and Bounds read hull, so Finish
// must run after the last point; until then the shape holds nothing.
void ParticleShape::SetPolygon() {
    kind = Polygon;
    radius = 0.0f;
    vertices.clear();
    hull.clear();
}

bool ParticleShape::AddPoint(b2Vec2 p) {
    if (kind != Polygon || vertices.size() >= 8) return false;
    vertices.push_back(p);
    return true;
}

// Builds the convex hull from the points, which may come in any order. Fewer than three distinct
// points, or points on one line, leave the hull empty, and the shape then contains nothing.
void ParticleShape::Finish() {
    hull.clear();
    if (kind != Polygon) return;
    std::vector<b2Vec2> pts;
    for (const b2Vec2& v : vertices) {
        bool dup = false;
        for (const b2Vec2& q : pts) dup = dup || b2DistanceSquared(v, q) < 0.25f * b2_linearSlop * b2_linearSlop;
        if (!dup) pts.push_back(v);
    }
    if (pts.size() < 3) return;
    std::sort(pts.begin(), pts.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain, counter-clockwise.
    std::vector<b2Vec2> h(pts.size() * 2);
    size_t k = 0;
    // Lower side, left to right. The <= 0 test also drops points in the middle of a straight side,
    // so only corners remain.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(h[k - 1] - h[k - 2], pts[i] - h[k - 2]) <= 0.0f) --k;
        h[k++] = pts[i];
    }
    // Upper side, going back from the second last point. t protects the finished lower side: if
    // that has 3 points, t is 4 and those 3 are never popped. The walk ends on the starting point
    // again, which is why the resize below drops the last entry.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 1] - h[k - 2], pts[i] - h[k - 2]) <= 0.0f) --k;
        h[k++] = pts[i];
    }
    h.resize(k - 1);
    if (h.size() >= 3) hull = h;
}

bool ParticleShape::Contains(const b2Transform& xf, b2Vec2 p) const {
    const b2Vec2 local = b2MulT(xf, p);
    if (kind == Circle) return b2Dot(local, local) <= radius * radius;
    if (kind != Polygon || hull.size() < 3) return false;
    // The hull runs counter-clockwise, so an inside point is left of each edge or on it, and one
    // negative cross product is enough to rule it out.
    for (size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2& a = hull[i];
        const b2Vec2& b = hull[(i + 1) % hull.size()];
        if (Cross(b - a, local - a) < 0.0f) return false;
    }
    return true;
}

bool ParticleShape::Bounds(const b2Transform& xf, b2AABB* out) const {
    if (kind == Circle) {
        const b2Vec2 c = xf.p;
        out->lowerBound = c - b2Vec2(radius, radius);
        out->upperBound = c + b2Vec2(radius, radius);
        return true;
    }
    if (kind != Polygon || hull.size() < 3) return false;
    b2Vec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
    for (const b2Vec2& v : hull) {
        const b2Vec2 w = b2Mul(xf, v);
        lo = b2Min(lo, w);
        hi = b2Max(hi, w);
    }
    out->lowerBound = lo;
    out->upperBound = hi;
    return true;
}

// ---- groups ----

float b2ParticleGroup::GetMass() const { return system->GetParticleMass() * static_cast<float>(last - first); }

// Particles have equal mass, so the plain mean is the centre of mass. An empty range gives the
// origin instead of dividing by zero; GetLinearVelocity works the same way.
b2Vec2 b2ParticleGroup::GetCenter() const {
    if (last <= first) return b2Vec2(0.0f, 0.0f);
    b2Vec2 c(0.0f, 0.0f);
    for (int32_t i = first; i < last; ++i) c += system->position[i];
    return (1.0f / static_cast<float>(last - first)) * c;
}

b2Vec2 b2ParticleGroup::GetLinearVelocity() const {
    if (last <= first) return b2Vec2(0.0f, 0.0f);
    b2Vec2 v(0.0f, 0.0f);
    for (int32_t i = first; i < last; ++i) v += system->velocity[i];
    return (1.0f / static_cast<float>(last - first)) * v;
}

float b2ParticleGroup::GetInertia() const {
    const b2Vec2 c = GetCenter();
    float sum = 0.0f;
    for (int32_t i = first; i < last; ++i) sum += b2DistanceSquared(system->position[i], c);
    return system->GetParticleMass() * sum;
}

float b2ParticleGroup::GetAngularVelocity() const {
    const float inertia = GetInertia();
    if (inertia <= 0.0f) return 0.0f;
    const b2Vec2 c = GetCenter();
    const b2Vec2 v = GetLinearVelocity();
    float l = 0.0f;
    for (int32_t i = first; i < last; ++i) l += Cross(system->position[i] - c, system->velocity[i] - v);
    return system->GetParticleMass() * l / inertia;
}

// ---- system ----

b2ParticleSystem::b2ParticleSystem(b2World* w) : world(w) {}

// The groups are owned here. They are deleted directly, so onGroupDestroyed is not called for
// them.
b2ParticleSystem::~b2ParticleSystem() {
    for (b2ParticleGroup* g : groups) delete g;
}

// A particle stands for one lattice cell: radius 1 gives a stride of 1.5 and, at density 1, a mass
// of 2.25. A filled group thus weighs about its area times the density.
float b2ParticleSystem::GetParticleMass() const {
    const float stride = kStrideFactor * 2.0f * radius;
    return density * stride * stride;
}

// The per-particle arrays grow together here and run in parallel, index for index, so an array
// added here must also be handled in Permute. A maxCount of zero or less means no limit; at the
// limit the answer is -1 and nothing is added.
int32_t b2ParticleSystem::AddParticle(uint32_t f, b2Vec2 p, b2Vec2 v, ParticleColour c, int32_t data,
                                      b2ParticleGroup* g) {
    if (maxCount > 0 && GetParticleCount() >= maxCount) return -1;
    position.push_back(p);
    velocity.push_back(v);
    flags.push_back(f);
    colour.push_back(c);
    userData.push_back(data);
    group.push_back(g);
    rest.push_back(b2Vec2(0.0f, 0.0f));
    return GetParticleCount() - 1;
}

int32_t b2ParticleSystem::CreateParticle(uint32_t f, b2Vec2 p, b2Vec2 v, ParticleColour c, int32_t data) {
    return AddParticle(f, p, v, c, data, nullptr);
}

// Only marks the particle. Its slot stays until RemoveZombies runs at the start of the next Step,
// so this call shifts no other index and the count doesn't fall before then.
void b2ParticleSystem::DestroyParticle(int32_t index) {
    if (index < 0 || index >= GetParticleCount()) return;
    flags[index] |= ParticleFlag::Zombie;
}

int32_t b2ParticleSystem::DestroyParticlesInShape(const ParticleShape& shape, const b2Transform& xf) {
    int32_t n = 0;
    for (int32_t i = 0; i < GetParticleCount(); ++i) {
        if ((flags[i] & ParticleFlag::Zombie) != 0 || !shape.Contains(xf, position[i])) continue;
        flags[i] |= ParticleFlag::Zombie;
        ++n;
    }
    return n;
}

// Offsets from the centre, not positions, so the shape can be fitted wherever the group goes.
void b2ParticleSystem::SetRestShape(b2ParticleGroup* g) {
    if (g->last <= g->first) return;
    const b2Vec2 c = g->GetCenter();
    for (int32_t i = g->first; i < g->last; ++i) rest[i] = position[i] - c;
}

// Fills the shape with particles on a lattice fixed to the world's axes and origin, whatever the
// group's angle. The group is registered first, so it exists even when the shape is empty or
// covers no lattice point.
b2ParticleGroup* b2ParticleSystem::CreateParticleGroup(const b2ParticleGroupDef& def) {
    auto* g = new b2ParticleGroup();
    g->system = this;
    g->groupFlags = def.groupFlags;
    g->strength = def.strength;
    g->userData = def.userData;
    g->transform.Set(def.position, def.angle);
    g->angle = def.angle;
    g->destroyAutomatically = def.destroyAutomatically;
    g->first = g->last = GetParticleCount();
    groups.push_back(g);

    b2AABB box;
    if (!def.shape.Bounds(g->transform, &box)) return g;
    const float stride = kStrideFactor * 2.0f * radius;
    if (!(stride > 0.0f)) return g;
    // Lattice numbers inside the box: with stride 1.5 and a box from -2 to 2, ceil(-1.33) is -1
    // and floor(1.33) is 1, which gives three columns.
    const int64_t x0 = static_cast<int64_t>(std::ceil(box.lowerBound.x / stride));
    const int64_t x1 = static_cast<int64_t>(std::floor(box.upperBound.x / stride));
    const int64_t y0 = static_cast<int64_t>(std::ceil(box.lowerBound.y / stride));
    const int64_t y1 = static_cast<int64_t>(std::floor(box.upperBound.y / stride));
    if (x1 < x0 || y1 < y0) return g;
    const bool bonded = (def.flags & (ParticleFlag::Spring | ParticleFlag::Barrier)) != 0;
    const int64_t width = x1 - x0 + 1;
    std::vector<int32_t> lattice;
    if (bonded) lattice.assign(static_cast<size_t>(width * (y1 - y0 + 1)), -1);
    for (int64_t iy = y0; iy <= y1; ++iy) {
        for (int64_t ix = x0; ix <= x1; ++ix) {
            const b2Vec2 p(static_cast<float>(ix) * stride, static_cast<float>(iy) * stride);
            if (!def.shape.Contains(g->transform, p)) continue;
            const b2Vec2 r = p - def.position;
            const b2Vec2 v = def.linearVelocity + b2Vec2(-def.angularVelocity * r.y, def.angularVelocity * r.x);
            const int32_t index = AddParticle(def.flags, p, v, def.color, def.userData, g);
            // At the particle limit only this row ends; the next rows fail at their first point
            // inside as well, and the group keeps what it got.
            if (index < 0) break;
            if (bonded) lattice[static_cast<size_t>((iy - y0) * width + (ix - x0))] = index;
        }
    }
    // The new particles were all appended, so the group is one block from first up to, but not
    // including, last. The loops over a group rely on such blocks.
    g->last = GetParticleCount();
    SetRestShape(g);
    if (bonded) {
        const int64_t height = y1 - y0 + 1;
        // Right, up and the two upward diagonals. The opposite directions are met from the other
        // particle, so a pair is bonded once, and ny cannot go below zero.
        const int64_t offsets[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
        for (int64_t y = 0; y < height; ++y) {
            for (int64_t x = 0; x < width; ++x) {
                const int32_t a = lattice[static_cast<size_t>(y * width + x)];
                if (a < 0) continue;
                for (const auto& o : offsets) {
                    const int64_t nx = x + o[0], ny = y + o[1];
                    if (nx < 0 || nx >= width || ny >= height) continue;
                    const int32_t b = lattice[static_cast<size_t>(ny * width + nx)];
                    if (b < 0) continue;
                    bonds.push_back({a, b, b2Distance(position[a], position[b]), def.strength});
                }
            }
        }
    }
    return g;
}

// Rebuilds the ranges from the group array after particles have moved. A range is just the lowest
// and highest index, so it is right only when a group's particles lie side by side. A group with
// none gets 0 to 0.
void b2ParticleSystem::RecomputeRanges() {
    for (b2ParticleGroup* g : groups) {
        g->first = INT32_MAX;
        g->last = -1;
    }
    for (int32_t i = 0; i < GetParticleCount(); ++i) {
        b2ParticleGroup* g = group[i];
        if (g == nullptr) continue;
        g->first = std::min(g->first, i);
        g->last = std::max(g->last, i + 1);
    }
    for (b2ParticleGroup* g : groups) {
        if (g->last < 0) g->first = g->last = 0;
    }
}

template <class T>
static void PermuteVector(std::vector<T>& v, const std::vector<int32_t>& order) {
    std::vector<T> out(order.size());
    for (size_t k = 0; k < order.size(); ++k) out[k] = v[static_cast<size_t>(order[k])];
    v.swap(out);
}

// Reorders (and drops) particles: slot k takes the particle order[k].
void b2ParticleSystem::Permute(const std::vector<int32_t>& order) {
    // Old index to new, -1 for dropped. For four particles and the order {0, 2, 3} the map is {0,
    // -1, 1, 2}: a bond 2-3 becomes 1-2, and a bond 1-2 goes with particle 1.
    std::vector<int32_t> map(position.size(), -1);
    for (size_t k = 0; k < order.size(); ++k) map[static_cast<size_t>(order[k])] = static_cast<int32_t>(k);
    PermuteVector(position, order);
    PermuteVector(velocity, order);
    PermuteVector(flags, order);
    PermuteVector(colour, order);
    PermuteVector(userData, order);
    PermuteVector(group, order);
    PermuteVector(rest, order);
    size_t kept = 0;
    for (const Bond& b : bonds) {
        const int32_t a = map[static_cast<size_t>(b.a)], c = map[static_cast<size_t>(b.b)];
        if (a < 0 || c < 0) continue;
        // Written in place: kept never passes the entry being read, and the new bond is built in
        // full before it is stored.
        bonds[kept++] = {a, c, b.rest, b.strength};
    }
    bonds.resize(kept);
    RecomputeRanges();
}

// Moves b's particles right behind a's, hands them to a and frees b, so b must not be used
// afterwards. A null group, or the same group twice, does nothing.
void b2ParticleSystem::JoinParticleGroups(b2ParticleGroup* a, b2ParticleGroup* b) {
    if (a == nullptr || b == nullptr || a == b) return;
    if (a->last > a->first && b->last > b->first) {
        // With a at 0-1, a loose particle at 2 and b at 3-4, the order becomes 0, 1, 3, 4, 2, and
        // a then covers slots 0 to 3. Without the move the loose particle would fall inside a's
        // range.
        std::vector<int32_t> order;
        order.reserve(position.size());
        for (int32_t i = 0; i < GetParticleCount(); ++i) {
            if (i >= b->first && i < b->last) continue;
            order.push_back(i);
            if (i == a->last - 1)
                for (int32_t j = b->first; j < b->last; ++j) order.push_back(j);
        }
        Permute(order);
    }
    // Permute has refreshed b's range, so this reads the new places. If either group was empty,
    // nothing had to move.
    for (int32_t i = b->first; i < b->last; ++i) group[i] = a;
    RecomputeRanges();
    a->groupFlags |= b->groupFlags;
    SetRestShape(a);
    DestroyGroup(b);
}

// Deferred: particles and group are marked here and removed by the next Step, so this call itself
// leaves the pointer usable.
void b2ParticleSystem::DestroyParticleGroup(b2ParticleGroup* g) {
    if (g == nullptr) return;
    for (int32_t i = g->first; i < g->last; ++i) flags[i] |= ParticleFlag::Zombie;
    g->pendingDestroy = true;
}

// Frees the group at once. The callback comes first, while g can still be read; particles left in
// its range become loose instead of pointing at freed memory.
void b2ParticleSystem::DestroyGroup(b2ParticleGroup* g) {
    if (onGroupDestroyed != nullptr) onGroupDestroyed(onGroupDestroyedContext, g);
    for (int32_t i = g->first; i < g->last; ++i)
        if (group[i] == g) group[i] = nullptr;
    groups.erase(std::remove(groups.begin(), groups.end(), g), groups.end());
    delete g;
}

void b2ParticleSystem::RemoveZombies() {
    bool any = false;
    for (uint32_t f : flags) any = any || (f & ParticleFlag::Zombie) != 0;
    if (any) {
        std::vector<int32_t> order;
        order.reserve(position.size());
        for (int32_t i = 0; i < GetParticleCount(); ++i)
            if ((flags[i] & ParticleFlag::Zombie) == 0) order.push_back(i);
        Permute(order);
    }
    // A copy, because DestroyGroup erases from groups while this loop runs.
    const std::vector<b2ParticleGroup*> list = groups;
    for (b2ParticleGroup* g : list) {
        const bool empty = g->last <= g->first;
        if (g->pendingDestroy ||
            (empty && g->destroyAutomatically && (g->groupFlags & ParticleGroupFlag::CanBeEmpty) == 0))
            DestroyGroup(g);
    }
}

// ---- neighbours ----

void b2ParticleSystem::BuildGrid() {
    // The grid is a sorted list of cell and particle pairs. Equal keys are settled by the index,
    // which keeps the order, and with it the result, repeatable. FindContacts and ForCells search
    // these arrays, which describe the positions only as long as none of them changes.
    const int32_t n = GetParticleCount();
    std::vector<std::pair<uint64_t, int32_t>> keyed(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        keyed[static_cast<size_t>(i)] = {KeyOf(CellOf(position[i].x, cellSize), CellOf(position[i].y, cellSize)), i};
    std::sort(keyed.begin(), keyed.end());
    cellKey.resize(static_cast<size_t>(n));
    cellIndex.resize(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        cellKey[static_cast<size_t>(k)] = keyed[static_cast<size_t>(k)].first;
        cellIndex[static_cast<size_t>(k)] = keyed[static_cast<size_t>(k)].second;
    }
}

template <class Fn>
void b2ParticleSystem::ForCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Fn fn) const {
    if (cellKey.empty()) return;
    // Only rows that hold particles.
    const int32_t rowLo = static_cast<int32_t>((cellKey.front() >> 32) ^ 0x80000000u);
    const int32_t rowHi = static_cast<int32_t>((cellKey.back() >> 32) ^ 0x80000000u);
    // The box of a large body can span a great many rows; limiting it to the occupied ones keeps
    // the loop short.
    y0 = std::max(y0, rowLo);
    y1 = std::min(y1, rowHi);
    for (int32_t y = y0; y <= y1; ++y) {
        const auto lo = std::lower_bound(cellKey.begin(), cellKey.end(), KeyOf(x0, y));
        const auto hi = std::upper_bound(lo, cellKey.end(), KeyOf(x1, y));
        for (auto it = lo; it != hi; ++it) fn(cellIndex[static_cast<size_t>(it - cellKey.begin())]);
        if (y == INT32_MAX) break;
    }
}

// Finds pairs closer than a diameter. A cell is one diameter wide, so partners are in the same or
// an adjacent cell. From cell (2, 5) it looks at the rest of (2, 5), at (3, 5) and at (1, 6), (2,
// 6) and (3, 6); the other neighbours look this way themselves, so a pair is listed once.
void b2ParticleSystem::FindContacts() {
    contacts.clear();
    const float d = 2.0f * radius;
    const float d2 = d * d;
    const int32_t n = GetParticleCount();
    // Positions in grid order, so that neighbours are read from nearby memory.
    sortedPosition.resize(static_cast<size_t>(n));
    for (int32_t s = 0; s < n; ++s) sortedPosition[static_cast<size_t>(s)] = position[cellIndex[static_cast<size_t>(s)]];
    contacts.reserve(static_cast<size_t>(n) * 4);
    auto consider = [&](int32_t sa, int32_t sb) {
        const b2Vec2 v = sortedPosition[static_cast<size_t>(sb)] - sortedPosition[static_cast<size_t>(sa)];
        const float len2 = b2Dot(v, v);
        if (len2 >= d2) return;
        const int32_t a = cellIndex[static_cast<size_t>(sa)], b = cellIndex[static_cast<size_t>(sb)];
        // Wall particles don't move, so a contact between two of them would have no effect.
        if ((flags[a] & flags[b] & ParticleFlag::Wall) != 0) return;
        // The weight falls from 1 at the same place to 0 at one diameter. Particles at the same
        // place get a fixed normal so that they can still be pushed apart.
        const float len = std::sqrt(len2);
        const b2Vec2 normal = len > b2_epsilon ? (1.0f / len) * v : b2Vec2(1.0f, 0.0f);
        contacts.push_back({a, b, 1.0f - len / d, normal});
    };
    for (int32_t s = 0; s < n; ++s) {
        const uint64_t key = cellKey[static_cast<size_t>(s)];
        const int32_t x = static_cast<int32_t>((key & 0xFFFFFFFFu) ^ 0x80000000u);
        const int32_t y = static_cast<int32_t>((key >> 32) ^ 0x80000000u);
        // The rest of this cell and the next cell of the row.
        const auto rowEnd = std::upper_bound(cellKey.begin() + s, cellKey.end(), KeyOf(x + 1, y));
        const int32_t rowLast = static_cast<int32_t>(rowEnd - cellKey.begin());
        for (int32_t t = s + 1; t < rowLast; ++t) consider(s, t);
        // Three cells of the next row.
        if (y < kCellLimit) {
            const auto lo = std::lower_bound(rowEnd, cellKey.end(), KeyOf(x - 1, y + 1));
            const auto hi = std::upper_bound(lo, cellKey.end(), KeyOf(x + 1, y + 1));
            const int32_t first = static_cast<int32_t>(lo - cellKey.begin()), last = static_cast<int32_t>(hi - cellKey.begin());
            for (int32_t t = first; t < last; ++t) consider(s, t);
        }
    }
}

// Lists particles within a diameter of a solid fixture on an enabled body. There is an entry for
// each shape child in reach, so one particle can appear several times.
void b2ParticleSystem::FindBodyContacts() {
    bodyContacts.clear();
    const float d = 2.0f * radius;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (!body->IsEnabled()) continue;
        const b2Transform& xf = body->GetTransform();
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            const b2Shape* shape = f->GetShape();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                b2AABB box;
                shape->ComputeAABB(&box, xf, child);
                // The box is grown by the contact distance, or particles just outside the shape
                // would be missed.
                ForCells(CellOf(box.lowerBound.x - d, cellSize), CellOf(box.lowerBound.y - d, cellSize),
                         CellOf(box.upperBound.x + d, cellSize), CellOf(box.upperBound.y + d, cellSize),
                         [&](int32_t i) {
                             if ((flags[i] & ParticleFlag::Wall) != 0) return;
                             float dist;
                             b2Vec2 normal;
                             if (!SurfaceDistance(shape, child, xf, position[i], &dist, &normal)) return;
                             if (dist >= d) return;
                             const float w = std::clamp(1.0f - dist / d, 0.0f, 1.0f);
                             bodyContacts.push_back({i, body, dist, w, normal});
                         });
            }
        }
    }
}

// ---- solver ----

// Pressure as position shifts: each pass spreads a share of every particle's
// excess neighbour weight over its contacts, measured at the shifted positions.
void b2ParticleSystem::SolvePressure(float dt) {
    const int32_t n = GetParticleCount();
    const float d = 2.0f * radius;
    // scratch gathers this step's position shifts, and bodyPush the shift from each body contact.
    // Both start from zero here, so this has to run before the passes that add to scratch or read
    // bodyPush.
    scratch.assign(static_cast<size_t>(n), b2Vec2(0.0f, 0.0f));
    bodyPush.assign(bodyContacts.size(), 0.0f);
    std::vector<float>& neighbours = countScratch;
    neighbours.assign(static_cast<size_t>(n), 0.0f);
    for (const Contact& c : contacts) {
        neighbours[static_cast<size_t>(c.a)] += 1.0f;
        neighbours[static_cast<size_t>(c.b)] += 1.0f;
    }
    for (const BodyContact& c : bodyContacts) neighbours[static_cast<size_t>(c.index)] += 1.0f;
    predicted.resize(static_cast<size_t>(n));
    for (int pass = 0; pass < kPressurePasses; ++pass) {
        for (int32_t i = 0; i < n; ++i)
            predicted[static_cast<size_t>(i)] = position[i] + dt * velocity[i] + scratch[static_cast<size_t>(i)];
        // Density of each particle: the sum of (1 - q)^2 over its contacts (q
        // the distance in diameters), and the squared gradients of that sum.
        weight.assign(static_cast<size_t>(n), 0.0f);
        gradient.assign(static_cast<size_t>(n), b2Vec2(0.0f, 0.0f));
        squares.assign(static_cast<size_t>(n), 0.0f);
        for (Contact& c : contacts) {
            b2Vec2 v = predicted[static_cast<size_t>(c.b)] - predicted[static_cast<size_t>(c.a)];
            const float len = v.Length();
            // The refreshed weight and normal stay in the contact, and SolvePairs works with those
            // of the last pass. At almost zero distance the earlier normal is kept.
            c.weight = std::max(0.0f, 1.0f - len / d);
            if (len > b2_epsilon) c.normal = (1.0f / len) * v;
            const float w = c.weight;
            const float g = 2.0f * w;
            weight[static_cast<size_t>(c.a)] += w * w;
            weight[static_cast<size_t>(c.b)] += w * w;
            gradient[static_cast<size_t>(c.a)] -= g * c.normal;
            gradient[static_cast<size_t>(c.b)] += g * c.normal;
            squares[static_cast<size_t>(c.a)] += g * g;
            squares[static_cast<size_t>(c.b)] += g * g;
        }
        bodyWeight.resize(bodyContacts.size());
        for (size_t k = 0; k < bodyContacts.size(); ++k) {
            const BodyContact& c = bodyContacts[k];
            const size_t i = static_cast<size_t>(c.index);
            // The surface is treated as a plane during the passes: the distance changes by the
            // movement along the normal, and the shape is not asked again.
            const float dist = c.distance + b2Dot(predicted[i] - position[c.index], c.normal);
            const float w = std::clamp(1.0f - dist / d, 0.0f, 1.0f);
            bodyWeight[k] = w;
            weight[i] += w * w;
            gradient[i] += (2.0f * w) * c.normal;
        }
        // The multiplier of each particle that removes a share of its excess density.
        for (int32_t i = 0; i < n; ++i) {
            // From here weight holds the multiplier instead of the density. A lone pair 0.2
            // diameters apart has w = 0.8 and density 0.64, an excess of 0.39, and 0.5 * 0.39 /
            // (2.56 + 2.56 + 0.0001) is about 0.038. The small constant avoids a division by zero
            // for a particle without contacts.
            float& w = weight[static_cast<size_t>(i)];
            const float excess = std::max(0.0f, w - kRestDensity);
            const b2Vec2 g = gradient[static_cast<size_t>(i)];
            w = (flags[i] & ParticleFlag::Wall) != 0 ? 0.0f
                                                      : kPressure * excess / (b2Dot(g, g) + squares[static_cast<size_t>(i)] + 1e-4f);
        }
        for (const Contact& c : contacts) {
            const bool wallA = (flags[c.a] & ParticleFlag::Wall) != 0, wallB = (flags[c.b] & ParticleFlag::Wall) != 0;
            // Against a wall the free particle takes both halves, so the pair still parts by the
            // same amount.
            const float sa = wallA ? 0.0f : (wallB ? 2.0f : 1.0f);
            const float sb = wallB ? 0.0f : (wallA ? 2.0f : 1.0f);
            // In the example above both multipliers are 0.038, so each particle shifts by 0.038 *
            // 1.6, about 0.061 diameters, and the distance grows from 0.2 to about 0.32.
            const float shift = 0.5f * (weight[static_cast<size_t>(c.a)] + weight[static_cast<size_t>(c.b)]) * 2.0f * c.weight * d;
            scratch[static_cast<size_t>(c.a)] -= (shift * sa) * c.normal;
            scratch[static_cast<size_t>(c.b)] += (shift * sb) * c.normal;
        }
        for (size_t k = 0; k < bodyContacts.size(); ++k) {
            const BodyContact& c = bodyContacts[k];
            const float shift = weight[static_cast<size_t>(c.index)] * 2.0f * bodyWeight[k] * d;
            scratch[static_cast<size_t>(c.index)] += shift * c.normal;
            bodyPush[k] += shift;
        }
    }
}

// Changes velocities contact by contact, each one seeing what the earlier ones did, so the result
// depends on the order of the contacts.
void b2ParticleSystem::SolvePairs(float dt) {
    // One diameter per step as a speed, which ties the push strengths to the particle size and not
    // to a fixed unit.
    const float vscale = 2.0f * radius / dt;
    const float pairDamping = std::min(1.0f, kPairDamping * damping);
    for (const Contact& c : contacts) {
        const int32_t a = c.a, b = c.b;
        const uint32_t fa = flags[a], fb = flags[b];
        const bool wallA = (fa & ParticleFlag::Wall) != 0, wallB = (fb & ParticleFlag::Wall) != 0;
        const float sa = wallA ? 0.0f : (wallB ? 2.0f : 1.0f);
        const float sb = wallB ? 0.0f : (wallA ? 2.0f : 1.0f);
        const float w = c.weight;
        const b2Vec2 nrm = c.normal;
        float push = 0.0f;
        const float vn = b2Dot(velocity[b] - velocity[a], nrm);
        // vn is negative when the two approach, so this pushes them apart; when they separate it
        // holds them back.
        push -= pairDamping * w * vn;
        if ((fa & fb & ParticleFlag::Powder) != 0 && w > kPowderMinWeight) push += kPowder * (w - kPowderMinWeight) * vscale;
        b2ParticleGroup* ga = group[a];
        b2ParticleGroup* gb = group[b];
        if (ga != gb && ((ga != nullptr && (ga->groupFlags & ParticleGroupFlag::Solid) != 0) ||
                         (gb != nullptr && (gb->groupFlags & ParticleGroupFlag::Solid) != 0)))
            push += kEjection * w * w * vscale;
        // The pull is strongest at w = 0.5 and fades to nothing both at full overlap and at the
        // edge of reach.
        if ((fa & fb & ParticleFlag::Tensile) != 0) push -= kTensile * w * (1.0f - w) * vscale;
        velocity[a] -= (push * sa) * nrm;
        velocity[b] += (push * sb) * nrm;
        {
            // Every pair smooths its relative velocity a little; viscous pairs much more.
            const float k = ((fa | fb) & ParticleFlag::Viscous) != 0 ? kViscous : kSmoothing * std::min(1.0f, damping);
            const b2Vec2 dv = (k * w) * (velocity[b] - velocity[a]);
            velocity[a] += sa * dv;
            velocity[b] -= sb * dv;
        }
        if ((fa & fb & ParticleFlag::ColourMixing) != 0) {
            ParticleColour& ca = colour[a];
            ParticleColour& cb = colour[b];
            auto mix = [](uint8_t& x, uint8_t& y) {
                // The same amount leaves one and enters the other, so the sum is kept: 0 and 200
                // move by 200 * 64 / 256 = 50, to 50 and 150. Differences under 4 truncate to 0
                // and stay.
                const int d = ((static_cast<int>(y) - static_cast<int>(x)) * kColourMix) / 256;
                x = static_cast<uint8_t>(x + d);
                y = static_cast<uint8_t>(y - d);
            };
            mix(ca.r, cb.r);
            mix(ca.g, cb.g);
            mix(ca.b, cb.b);
            mix(ca.a, cb.a);
        }
    }
}

void b2ParticleSystem::SolveBonds(float dt) {
    for (const Bond& b : bonds) {
        if ((flags[b.a] & flags[b.b] & ParticleFlag::Spring) == 0) continue;
        b2Vec2 v = position[b.b] - position[b.a];
        const float len = v.Normalize();
        // Each end takes half: stretched by 0.2 at strength 1, both get 0.025 / dt, which closes
        // 0.05 of the gap, a quarter, in one step. A squeezed bond makes f negative and is pushed
        // open.
        const float f = 0.5f * kSpring * b.strength * (len - b.rest) / dt;
        velocity[b.a] += f * v;
        velocity[b.b] -= f * v;
    }
}

namespace {

// Best rotation of a group's rest shape onto its particles: centre, rest centre, angle.
struct Fit {
    // Rest offsets no longer need to average to zero once particles have been removed, so their
    // mean is kept as well.
    b2Vec2 centre, restCentre;
    b2Rot rot;
};

}  // namespace

// The least-squares angle comes from the sum of cross products over the sum of dot products. A
// rest offset (1, 0) now at (0, 1) gives atan2(1, 0), a quarter turn. The range must not be empty,
// as its length is divided by; the callers check that.
static Fit FitShape(const b2Vec2* pos, const b2Vec2* rest, int32_t first, int32_t last) {
    Fit fit;
    fit.centre.SetZero();
    fit.restCentre.SetZero();
    const float inv = 1.0f / static_cast<float>(last - first);
    for (int32_t i = first; i < last; ++i) {
        fit.centre += pos[i];
        fit.restCentre += rest[i];
    }
    fit.centre *= inv;
    fit.restCentre *= inv;
    float num = 0.0f, den = 0.0f;
    for (int32_t i = first; i < last; ++i) {
        const b2Vec2 r = rest[i] - fit.restCentre;
        const b2Vec2 p = pos[i] - fit.centre;
        num += Cross(r, p);
        den += b2Dot(r, p);
    }
    fit.rot.Set(std::atan2(num, den));
    return fit;
}

// Pulls elastic particles towards the fitted rest shape. One elastic particle is enough to have
// the whole group fitted, but only elastic ones that are not walls are pulled. Rigid groups are
// left to SolveRigid.
void b2ParticleSystem::SolveShapes(float dt) {
    for (b2ParticleGroup* g : groups) {
        if (g->last - g->first < 2 || (g->groupFlags & ParticleGroupFlag::Rigid) != 0) continue;
        bool elastic = false;
        for (int32_t i = g->first; i < g->last && !elastic; ++i) elastic = (flags[i] & ParticleFlag::Elastic) != 0;
        if (!elastic) continue;
        const Fit fit = FitShape(position.data(), rest.data(), g->first, g->last);
        // At strength 1 a quarter of the gap is closed per step, since the velocity is multiplied
        // by dt for the move.
        const float k = kElastic * g->strength / dt;
        for (int32_t i = g->first; i < g->last; ++i) {
            if ((flags[i] & (ParticleFlag::Elastic | ParticleFlag::Wall)) != ParticleFlag::Elastic) continue;
            const b2Vec2 goal = fit.centre + b2Mul(fit.rot, rest[i] - fit.restCentre);
            velocity[i] += k * (goal - position[i]);
        }
    }
}

// Replaces the separate velocities with one shared motion: the mean velocity, a spin from angular
// momentum over inertia, and a pull back to the fitted shape. Particle masses are equal, so they
// cancel out.
void b2ParticleSystem::SolveRigid(float dt) {
    for (b2ParticleGroup* g : groups) {
        if ((g->groupFlags & ParticleGroupFlag::Rigid) == 0 || g->last <= g->first) continue;
        const Fit fit = FitShape(position.data(), rest.data(), g->first, g->last);
        const b2Vec2 vc = g->GetLinearVelocity();
        float inertia = 0.0f, momentum = 0.0f;
        for (int32_t i = g->first; i < g->last; ++i) {
            const b2Vec2 r = position[i] - fit.centre;
            inertia += b2Dot(r, r);
            momentum += Cross(r, velocity[i] - vc);
        }
        const float omega = inertia > 0.0f ? momentum / inertia : 0.0f;
        for (int32_t i = g->first; i < g->last; ++i) {
            const b2Vec2 r = position[i] - fit.centre;
            const b2Vec2 goal = fit.centre + b2Mul(fit.rot, rest[i] - fit.restCentre);
            velocity[i] = vc + b2Vec2(-omega * r.y, omega * r.x) + (kRigidDrift / dt) * (goal - position[i]);
        }
        // The group's transform follows the motion about its centre.
        const b2Rot turn(omega * dt);
        g->transform.p = fit.centre + dt * vc + b2Mul(turn, g->transform.p - fit.centre);
        // The angle is summed on its own because the rotation keeps just a sine and cosine and
        // would lose full turns.
        g->angle += omega * dt;
        g->transform.q.Set(g->angle);
    }
}

// Rigid groups end the step on their shape: the rest shape best fitted to where
// their particles would go, moving with the group's velocity and spin.
void b2ParticleSystem::ProjectRigid(float dt) {
    // Runs after the collision passes, as it reads the shifts they left in scratch and then
    // overwrites them for its own particles.
    predicted.resize(position.size());
    for (b2ParticleGroup* g : groups) {
        if ((g->groupFlags & ParticleGroupFlag::Rigid) == 0 || g->last <= g->first) continue;
        for (int32_t i = g->first; i < g->last; ++i)
            predicted[static_cast<size_t>(i)] = position[i] + dt * velocity[i] + scratch[static_cast<size_t>(i)];
        const Fit fit = FitShape(predicted.data(), rest.data(), g->first, g->last);
        const b2Vec2 vc = g->GetLinearVelocity();
        const b2Vec2 centre = g->GetCenter();
        float inertia = 0.0f, momentum = 0.0f;
        for (int32_t i = g->first; i < g->last; ++i) {
            const b2Vec2 r = position[i] - centre;
            inertia += b2Dot(r, r);
            momentum += Cross(r, velocity[i] - vc);
        }
        const float omega = inertia > 0.0f ? momentum / inertia : 0.0f;
        for (int32_t i = g->first; i < g->last; ++i) {
            const b2Vec2 goal = fit.centre + b2Mul(fit.rot, rest[i] - fit.restCentre);
            const b2Vec2 r = position[i] - centre;
            velocity[i] = vc + b2Vec2(-omega * r.y, omega * r.x);
            // What the velocity doesn't cover goes into the shift, so position + dt * velocity +
            // scratch lands on goal when Step adds them up.
            scratch[static_cast<size_t>(i)] = goal - position[i] - dt * velocity[i];
        }
    }
}

void b2ParticleSystem::SolveBodyContacts(float dt) {
    const float r = radius;
    const float mass = GetParticleMass();
    const float friction = std::min(1.0f, kContactFriction * damping);
    for (size_t k = 0; k < bodyContacts.size(); ++k) {
        const BodyContact& c = bodyContacts[k];
        const int32_t i = c.index;
        b2Body* body = c.body;
        const bool dynamic = body->GetType() == b2_dynamicBody;
        b2Vec2 dv(0.0f, 0.0f);
        // Pressure of the particle on the surface.
        if (dynamic && bodyPush[k] > 0.0f) body->ApplyLinearImpulse((-mass * bodyPush[k] / dt) * c.normal, position[i], true);
        // Read after the pressure impulse, so that the body's new velocity counts.
        const b2Vec2 vb = body->GetLinearVelocityFromWorldPoint(position[i]);
        const b2Vec2 rel = velocity[i] + dv - vb;
        // Before touching, approach is allowed up to one radius from the surface: radius 0.5,
        // distance 0.8 and dt 0.1 give a minimum of -3. Once they overlap the minimum is 0.
        const float vn = b2Dot(rel, c.normal);
        // No approach once touching; an overlap is pushed out by a shift, which starts no motion.
        const float minimum = c.distance < r ? 0.0f : (r - c.distance) / dt;
        if (c.distance < r) scratch[static_cast<size_t>(i)] += (kContactBeta * (r - c.distance)) * c.normal;
        if (vn < minimum) dv += (minimum - vn) * c.normal;
        else dv -= (std::min(1.0f, damping) * c.weight * (vn - minimum)) * c.normal;
        if (c.distance < r) {
            const b2Vec2 tangent = rel - vn * c.normal;
            dv -= friction * tangent;
        }
        velocity[i] += dv;
        if (dynamic) body->ApplyLinearImpulse(-mass * dv, position[i], true);
    }
}

// Tests other particles against the line between two bonded barrier particles. Start and expected
// end of the step are compared, with the barrier moving as well; the shifts in scratch are not
// part of it. The grid still matches, because positions don't change before the end of Step.
void b2ParticleSystem::SolveBarriers(float dt) {
    const float d = 2.0f * radius;
    for (const Bond& b : bonds) {
        if ((flags[b.a] & flags[b.b] & ParticleFlag::Barrier) == 0) continue;
        const b2Vec2 pa = position[b.a], pb = position[b.b];
        const b2Vec2 qa = pa + dt * velocity[b.a], qb = pb + dt * velocity[b.b];
        const b2ParticleGroup* owner = group[b.a];
        const float lox = std::min(std::min(pa.x, pb.x), std::min(qa.x, qb.x)) - d;
        const float loy = std::min(std::min(pa.y, pb.y), std::min(qa.y, qb.y)) - d;
        const float hix = std::max(std::max(pa.x, pb.x), std::max(qa.x, qb.x)) + d;
        const float hiy = std::max(std::max(pa.y, pb.y), std::max(qa.y, qb.y)) + d;
        ForCells(CellOf(lox, cellSize), CellOf(loy, cellSize), CellOf(hix, cellSize), CellOf(hiy, cellSize),
                 [&](int32_t k) {
                     if (k == b.a || k == b.b || (owner != nullptr && group[k] == owner)) return;
                     if ((flags[k] & ParticleFlag::Wall) != 0) return;
                     const b2Vec2 p = position[k];
                     const b2Vec2 q = p + dt * velocity[k];
                     const float before = Cross(pb - pa, p - pa);
                     const float after = Cross(qb - qa, q - qa);
                     // The same side before and after means no crossing. A particle that starts
                     // exactly on the line goes on to the next test either way.
                     if ((before > 0.0f) == (after > 0.0f) && before != 0.0f) return;
                     // Where along the barrier the particle crosses.
                     const b2Vec2 e = qb - qa;
                     const float ee = b2Dot(e, e);
                     const float t = ee > 0.0f ? b2Dot(q - qa, e) / ee : 0.0f;
                     if (t < 0.0f || t > 1.0f) return;
                     // The particle takes the barrier's own velocity at that point and so moves
                     // along with it: at t = 0.25, three quarters come from b.a.
                     velocity[k] = (1.0f - t) * velocity[b.a] + t * velocity[b.b];
                 });
    }
}

namespace {

// Collects the solid fixtures of enabled bodies from a world query. The list is borrowed and must
// be set before the query; returning true asks for the next fixture.
class SweepCallback : public b2QueryCallback {
public:
    std::vector<b2Fixture*>* found;
    bool ReportFixture(b2Fixture* fixture) override {
        if (!fixture->IsSensor() && fixture->GetBody()->IsEnabled()) found->push_back(fixture);
        return true;
    }
};

}  // namespace

// Casts a ray along the planned move of fast particles, to meet shapes that the contacts found at
// the start position can miss. Moves below half a radius are skipped.
void b2ParticleSystem::GuardCollisions(float dt) {
    const float fast = 0.5f * radius;
    const float mass = GetParticleMass();
    std::vector<b2Fixture*> found;
    SweepCallback query;
    query.found = &found;
    for (int32_t i = 0; i < GetParticleCount(); ++i) {
        if ((flags[i] & ParticleFlag::Wall) != 0) continue;
        const b2Vec2 p = position[i];
        const b2Vec2 step = dt * velocity[i] + scratch[static_cast<size_t>(i)];
        if (b2Dot(step, step) < fast * fast) continue;
        b2AABB box;
        box.lowerBound = b2Min(p, p + step);
        box.upperBound = b2Max(p, p + step);
        found.clear();
        world->QueryAABB(&query, box);
        float best = 1.0f;
        b2Vec2 normal(0.0f, 0.0f);
        b2Fixture* hit = nullptr;
        for (b2Fixture* f : found) {
            b2RayCastInput in;
            in.p1 = p;
            in.p2 = p + step;
            in.maxFraction = best;
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2RayCastOutput out;
                if (f->RayCast(&out, in, child) && out.fraction < best) {
                    best = out.fraction;
                    normal = out.normal;
                    hit = f;
                    in.maxFraction = best;
                }
            }
        }
        if (hit == nullptr) continue;
        // Stop a radius short of the surface.
        const b2Vec2 target = p + best * step + radius * normal;
        // For a surface at height 0, a particle at 2, a step of -3 and radius 0.5, target is at
        // 0.5; wanted is -1.5 / dt against -3 / dt planned, so dvn is 1.5 / dt.
        const float wanted = b2Dot(target - p, normal) / dt;
        const float dvn = wanted - b2Dot(step, normal) / dt;
        if (dvn <= 0.0f) continue;
        // The move stops short of the surface; the inward speed is lost.
        scratch[static_cast<size_t>(i)] += (dvn * dt) * normal;
        const float vn = b2Dot(velocity[i], normal);
        if (vn < 0.0f) velocity[i] -= vn * normal;
        b2Body* body = hit->GetBody();
        if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(-mass * dvn * normal, target, true);
    }
}

// Removes the dead, adds gravity, finds contacts, lets the solver passes change velocities and
// gather shifts in scratch, then moves the particles once at the end. Positions stay fixed until
// that last loop, so the grid and the contacts hold for the passes between.
void b2ParticleSystem::Step(float dt, b2Vec2 gravity) {
    // Negated so that NaN is refused as well; many passes divide by dt.
    if (!(dt > 0.0f)) return;
    RemoveZombies();
    const int32_t n = GetParticleCount();
    if (n == 0 || !(radius > 0.0f)) return;
    cellSize = 2.0f * radius;
    const b2Vec2 g = (dt * gravityScale) * gravity;
    for (int32_t i = 0; i < n; ++i) {
        if ((flags[i] & ParticleFlag::Wall) != 0) velocity[i].SetZero();
        else velocity[i] += g;
    }
    BuildGrid();
    FindContacts();
    FindBodyContacts();
    // First of the solver passes, as it clears scratch and refreshes the contact weights that
    // SolvePairs uses.
    SolvePressure(dt);
    SolvePairs(dt);
    SolveBonds(dt);
    SolveShapes(dt);
    SolveRigid(dt);
    SolveBodyContacts(dt);
    SolveBarriers(dt);
    // No particle moves more than a diameter in one step.
    const float critical = 2.0f * radius / dt;
    for (int32_t i = 0; i < n; ++i) {
        const float speed2 = velocity[i].LengthSquared();
        if (speed2 > critical * critical) velocity[i] *= critical / std::sqrt(speed2);
    }
    GuardCollisions(dt);
    // Pressure shifts never carry a particle closer to a touching surface than its radius.
    for (const BodyContact& c : bodyContacts) {
        const size_t i = static_cast<size_t>(c.index);
        // The planned move along the normal, shifts included. At distance 0.8 and radius 0.5 the
        // limit is -0.3, so a move of -0.5 gets a shift of 0.2 back. In an overlap the limit is 0.
        const float moved = b2Dot(dt * velocity[i] + scratch[i], c.normal);
        const float limit = std::min(0.0f, radius - c.distance);
        if (moved < -std::max(0.0f, c.distance - radius) && moved < limit)
            scratch[i] += (std::max(limit, -std::max(0.0f, c.distance - radius)) - moved) * c.normal;
    }
    ProjectRigid(dt);
    for (int32_t i = 0; i < n; ++i) {
        // Bonds and rigid groups may have given a wall particle a velocity; clearing it here, with
        // no move, keeps the particle in place.
        if ((flags[i] & ParticleFlag::Wall) != 0) velocity[i].SetZero();
        else if (group[i] != nullptr && (group[i]->groupFlags & ParticleGroupFlag::Rigid) != 0) position[i] += dt * velocity[i] + scratch[static_cast<size_t>(i)];
        else {
            const b2Vec2 shift = scratch[static_cast<size_t>(i)];
            position[i] += dt * velocity[i] + shift;
            // A shift stops the motion against it but starts none.
            const float len = shift.Length();
            // A velocity of 3 against a shift of 0.1 with dt 0.1 loses 0.1 / 0.1 = 1 and keeps 2.
            // A larger shift stops the motion along it but doesn't turn it round.
            if (len > 0.0f) {
                const b2Vec2 dir = (1.0f / len) * shift;
                const float against = -b2Dot(velocity[i], dir);
                if (against > 0.0f) velocity[i] += (kShiftVelocity * std::min(against, len / dt)) * dir;
            }
        }
    }
}
