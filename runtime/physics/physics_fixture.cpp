// Fixture definitions and the global fixture table.
#include <cstdio>
#include <map>

#include "runtime/core/error_report.h"
#include "runtime/instance/object.h"
#include "runtime/physics/physics.h"
#include "runtime/instance/instance.h"

namespace {

// The id table owns its records; what is left at exit is freed with it.
struct OwningTable {
    std::map<int, CPhysicsFixture*> map;
    OwningTable() = default;
    OwningTable(const OwningTable&) = delete;
    OwningTable& operator=(const OwningTable&) = delete;
    // Runs at program exit. FixtureTable_Clear and PhysicsFixture_DeleteId remove the entries they
    // free, so nothing is deleted twice.
    ~OwningTable() {
        for (auto& entry : map) delete entry.second;
    }
};

// The table is built on first use, so it is ready even if another static initialiser asks for a
// fixture.
std::map<int, CPhysicsFixture*>& Table() {
    static OwningTable table;
    return table.map;
}
// Incremented before use, so the first id is 1. Clearing the table does not reset it, and old ids
// are not handed out again.
int FixtureCounter = 0;

// The format must hold exactly one %s. A null name becomes empty text because printing a null
// string is undefined; longer messages are cut at 511 characters.
void ReportFatal(const char* format, const char* name) {
    char text[512];
    std::snprintf(text, sizeof(text), format, name != nullptr ? name : "");
    Error_ReportRuntime(text, true);
}

}  // namespace

CPhysicsFixture::CPhysicsFixture(int fixtureId) : id(fixtureId) {}

CPhysicsFixture::~CPhysicsFixture() { delete shape; }

// Takes ownership of the new shape and frees the old one. The points are dropped too, so an
// outline from an earlier shape can't leak into the next.
void CPhysicsFixture::ReplaceShape(b2Shape* newShape, FixtureShapeKind newKind, int capacity) {
    delete shape;
    shape = newShape;
    kind = newKind;
    points.clear();
    pointCapacity = capacity;
    points.reserve(static_cast<size_t>(capacity));
}

void CPhysicsFixture::SetCircleShape(float radius) {
    auto* circle = new b2CircleShape();
    circle->m_p.Set(0.0f, 0.0f);
    circle->m_radius = radius;
    ReplaceShape(circle, FixtureShapeKind::Circle, 0);
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
    auto* box = new b2PolygonShape();
    box->SetAsBox(halfWidth, halfHeight);
    box->m_radius = 0.01f;
    ReplaceShape(box, FixtureShapeKind::Box, 0);
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
    auto* edge = new b2EdgeShape();
    edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    edge->m_radius = 0.01f;
    ReplaceShape(edge, FixtureShapeKind::Edge, 2);
    points.emplace_back(x1, y1);
    points.emplace_back(x2, y2);
}

// The shape stays without vertices until FinaliseShape hands it the collected points.
void CPhysicsFixture::SetPolygonShape() {
    auto* polygon = new b2PolygonShape();
    polygon->m_radius = 0.01f;
    ReplaceShape(polygon, FixtureShapeKind::Polygon, 8);
}

void CPhysicsFixture::SetChainShape(bool closed) {
    auto* chain = new b2ChainShape();
    chain->m_radius = 0.01f;
    ReplaceShape(chain, FixtureShapeKind::Chain, 8);
    closedChain = closed;
}

// Only polygons and chains collect points; other kinds return false.
bool CPhysicsFixture::AddPoint(float x, float y) {
    if (kind == FixtureShapeKind::Polygon) {
        // Eight is also Box2D's default vertex limit for a polygon.
        if (points.size() >= 8) return false;
        points.emplace_back(x, y);
        const size_t n = points.size();
        // One or two points have no winding to test yet.
        if (n < 3) return true;
        for (size_t i = 0; i < n; ++i) {
            const b2Vec2& a = points[i];
            const b2Vec2& b = points[(i + 1) % n];
            for (size_t k = 0; k < n; ++k) {
                if (k == i || k == (i + 1) % n) continue;
                const b2Vec2& p = points[k];
                // Cross product of the edge a to b with a to p; it is positive when p lies on the
                // inner side. For (0,0), (10,0), (10,10) the first edge gives 10 * 10 - 10 * 0 =
                // 100 and passes; in the reverse order it is negative.
                const float side = (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
                // The small tolerance lets points on a straight line through, and the negated test
                // also refuses NaN.
                if (!(side > -0.00001f)) {
                    char text[160];
                    std::snprintf(text, sizeof(text),
                                  "ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", id);
                    Error_ReportRuntime(text, true);
                    return false;
                }
            }
        }
        return true;
    }
    if (kind == FixtureShapeKind::Chain) {
        if (static_cast<int>(points.size()) >= pointCapacity) {
            // Grows by half: 8, 12, 18, 27.
            pointCapacity = (static_cast<int>(points.size()) * 3) / 2;
            points.reserve(static_cast<size_t>(pointCapacity));
        }
        points.emplace_back(x, y);
        return true;
    }
    return false;
}

bool CPhysicsFixture::FinaliseShape(CInstance* instance) {
    // Circles and boxes have no points and are already complete.
    if (points.empty()) return true;
    if (kind == FixtureShapeKind::Polygon) {
        // Box2D needs at least three vertices for a polygon, so fewer are reported with the
        // object's name, if there is one.
        if (points.size() <= 2) {
            const char* name = instance != nullptr && instance->object != nullptr ? instance->object->name : nullptr;
            ReportFatal("Too few vertices in polygon shape fixture for %s", name);
            return false;
        }
        static_cast<b2PolygonShape*>(shape)->Set(points.data(), static_cast<int32>(points.size()));
        static_cast<b2PolygonShape*>(shape)->m_radius = 0.01f;
    } else if (kind == FixtureShapeKind::Chain) {
        // Rebuilt from the points at every bind.
        auto* chain = static_cast<b2ChainShape*>(shape);
        // Box2D expects an empty chain before CreateLoop or CreateChain, so the vertices of the
        // last bind must go first.
        chain->Clear();
        const auto n = static_cast<int32>(points.size());
        if (closedChain) {
            // A loop needs three points and an open chain two. With fewer the chain stays empty,
            // yet the result is still true.
            if (n >= 3) chain->CreateLoop(points.data(), n);
        } else if (n >= 2) {
            // The chain's own end points serve as the neighbouring ghost vertices.
            chain->CreateChain(points.data(), n, points.front(), points.back());
        }
        chain->m_radius = 0.01f;
    }
    return true;
}

CPhysicsFixture* PhysicsFixture_New() {
    auto* fixture = new CPhysicsFixture(++FixtureCounter);
    Table()[fixture->id] = fixture;
    return fixture;
}

CPhysicsFixture* PhysicsFixture_Find(int id) {
    auto it = Table().find(id);
    return it != Table().end() ? it->second : nullptr;
}

// False for an unknown id, including one already deleted.
bool PhysicsFixture_DeleteId(int id) {
    auto it = Table().find(id);
    if (it == Table().end()) return false;
    delete it->second;
    Table().erase(it);
    return true;
}

// Pointers and ids handed out earlier are invalid after this.
void FixtureTable_Clear() {
    for (auto& entry : Table()) delete entry.second;
    Table().clear();
}
