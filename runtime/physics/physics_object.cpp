// The physics side of an instance: its body, bound fixtures and the forces
// and settings scripts apply to it.
#include <algorithm>
#include <cmath>

#include "runtime/core/pi.h"
#include "runtime/physics/physics.h"
#include "runtime/render/draw_state.h"

namespace {
}

// The body must not be null, as its current position seeds previousX and previousY. Joining the
// world's object list is what lets the world clear this object's pointers if it is destroyed
// first.
CPhysicsObject::CPhysicsObject(CPhysicsWorld* w, b2Body* b, float ox, float oy, int slot)
    : owner(w),
      body(b),
      offsetX(ox),
      offsetY(oy),
      previousX(b->GetPosition().x),
      previousY(b->GetPosition().y),
      collisionSlot(slot) {
    w->objects.push_back(this);
}

CPhysicsObject::~CPhysicsObject() {
    // Once DestroyBody or the world's destructor has run, both pointers are null and nothing is
    // destroyed a second time. DestroyBody also takes this object out of the world's list.
    if (owner != nullptr && body != nullptr) owner->DestroyBody(this);
    fixtures.clear();
}

int CPhysicsObject::AddFixture(b2Fixture* fixture) {
    // The counter moves on even when the fixture is refused for being null or on another body. The
    // returned index then has no entry, and lookups with it find null.
    const int index = nextFixtureIndex++;
    if (fixture != nullptr && body != nullptr && fixture->GetBody() == body) fixtures[index] = fixture;
    return index;
}

b2Fixture* CPhysicsObject::FindFixture(int index) const {
    auto it = fixtures.find(index);
    return it != fixtures.end() ? it->second : nullptr;
}

bool CPhysicsObject::RemoveFixture(int index) {
    b2Fixture* fixture = FindFixture(index);
    if (fixture == nullptr || body == nullptr) return false;
    // Queued contacts hold raw fixture pointers, so they must forget this one before Box2D frees
    // it. The current room's world and the owner may be the same, in which case the second pass
    // finds nothing left to clear.
    if (CPhysicsWorld* world = Physics_CurrentWorld()) world->contacts.RemoveFixture(fixture);
    if (owner != nullptr) owner->contacts.RemoveFixture(fixture);
    body->DestroyFixture(fixture);
    fixtures.erase(index);
    return true;
}

float CPhysicsObject::GetFixtureFriction(int index) const {
    b2Fixture* f = FindFixture(index);
    // An unknown index reads as 0, which the caller cannot tell from a fixture whose friction
    // really is 0.
    return f != nullptr ? f->GetFriction() : 0.0f;
}

float CPhysicsObject::GetFixtureDensity(int index) const {
    b2Fixture* f = FindFixture(index);
    return f != nullptr ? f->GetDensity() : 0.0f;
}

float CPhysicsObject::GetFixtureRestitution(int index) const {
    b2Fixture* f = FindFixture(index);
    return f != nullptr ? f->GetRestitution() : 0.0f;
}

void CPhysicsObject::SetFixtureFriction(int index, float value) {
    // Box2D copies friction into a contact when the contact is created, so pairs already touching
    // keep their old value.
    if (b2Fixture* f = FindFixture(index)) f->SetFriction(value);
}

void CPhysicsObject::SetFixtureDensity(int index, float value) {
    if (b2Fixture* f = FindFixture(index)) {
        f->SetDensity(value);
        // Box2D does not update the body's mass on SetDensity. The recalculation uses all fixtures
        // and replaces values given through SetMassData. No null check is needed, since the table
        // is emptied whenever body is cleared.
        body->ResetMassData();
    }
}

void CPhysicsObject::SetFixtureRestitution(int index, float value) {
    if (b2Fixture* f = FindFixture(index)) f->SetRestitution(value);
}

void CPhysicsObject::Wake() {
    if (body != nullptr) body->SetAwake(true);
}

void CPhysicsObject::SetPosition(float x, float y) {
    if (body == nullptr) return;
    // The position is in physics units; Update multiplies room coordinates by scale before calling
    // this. SetTransform does not wake a sleeping body, hence the Wake that follows.
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    Wake();
}

void CPhysicsObject::SetRotation(float degrees) {
    if (body == nullptr) return;
    // Degrees become radians with the sign kept, so 90 gives about 1.5708. Update and BindFixture
    // flip the sign when they convert image angles.
    body->SetTransform(body->GetPosition(), static_cast<float>(static_cast<double>(degrees) * kPi / 180.0));
    Wake();
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy) {
    if (body == nullptr) return;
    // Static bodies cannot move, so a non-zero velocity first turns one kinematic. It stays
    // kinematic when the velocity is later set back to zero.
    if (vx * vx + vy * vy > 0.0f && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
    if (body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(vx, vy));
    Wake();
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond) {
    if (body == nullptr) return;
    // A static body is not converted here as it is for linear velocity; the request just has no
    // effect on its spin.
    if (body->GetType() != b2_staticBody)
        body->SetAngularVelocity(static_cast<float>(static_cast<double>(degreesPerSecond) * kPi / 180.0));
    Wake();
}

void CPhysicsObject::ApplyForce(float px, float py, float fx, float fy) {
    // The point comes first in this signature, while Box2D takes the force first. The final true
    // wakes a sleeping body, which would otherwise ignore the force.
    if (body != nullptr) body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyImpulse(float px, float py, float ix, float iy) {
    if (body != nullptr) body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyLocalForce(float px, float py, float fx, float fy) {
    if (body == nullptr) return;
    // The force is only rotated, while the point is rotated and moved. For a body at (5, 0) turned
    // by 90 degrees, local force (1, 0) becomes (0, 1) and local point (1, 0) becomes (5, 1).
    body->ApplyForce(body->GetWorldVector(b2Vec2(fx, fy)), body->GetWorldPoint(b2Vec2(px, py)), true);
}

void CPhysicsObject::ApplyLocalImpulse(float px, float py, float ix, float iy) {
    if (body == nullptr) return;
    body->ApplyLinearImpulse(body->GetWorldVector(b2Vec2(ix, iy)), body->GetWorldPoint(b2Vec2(px, py)), true);
}

void CPhysicsObject::ApplyTorque(float torque) {
    if (body != nullptr) body->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse) {
    if (body != nullptr) body->ApplyAngularImpulse(impulse, true);
}

void CPhysicsObject::SetMassData(float mass, float cx, float cy, float inertia) {
    if (body == nullptr) return;
    b2MassData data;
    data.mass = mass;
    data.center.Set(cx, cy);
    // Box2D expects the inertia about the body's origin, not its centre of mass, and ignores the
    // whole call unless the body is dynamic.
    data.I = inertia;
    body->SetMassData(&data);
}

// ---- debug outlines ----

void CPhysicsObject::DrawDebug(float pixelsPerMetre) {
    // Both helpers use body without a check, so this guard covers them.
    if (body == nullptr) return;
    DrawShapes(pixelsPerMetre);
    DrawJoints(pixelsPerMetre);
}

void CPhysicsObject::DrawShapes(float k) {
    const b2Transform& xf = body->GetTransform();
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        // Outlines exist for polygons and circles only; edge and chain shapes draw nothing.
        if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            const int n = polygon->m_count;
            for (int i = 0; i < n; ++i) {
                const b2Vec2 p = b2Mul(xf, polygon->m_vertices[i]);
                // The modulo closes the outline: with four vertices, the edge from vertex 3 ends
                // at (3 + 1) % 4 = 0.
                const b2Vec2 q = b2Mul(xf, polygon->m_vertices[(i + 1) % n]);
                GR_Draw_Line(p.x * k, p.y * k, q.x * k, q.y * k);
            }
        } else if (shape->GetType() == b2Shape::e_circle) {
            const b2Vec2 c = body->GetPosition();
            const float r = shape->m_radius;
            GR_Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
        }
    }
}

void CPhysicsObject::DrawJoints(float k) {
    // A joint is listed on both of its bodies, so it is drawn once for each body whose object is
    // drawn.
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next) {
        b2Joint* joint = edge->joint;
        const b2Vec2 a = joint->GetAnchorA();
        const b2Vec2 b = joint->GetAnchorB();
        switch (joint->GetType()) {
            case e_revoluteJoint: {
                const float x = a.x * k;
                const float y = a.y * k;
                // The cross reaches 2 units each way after scaling, so its size does not depend on
                // k.
                GR_Draw_Line(x - 2.0f, y - 2.0f, x + 2.0f, y + 2.0f);
                GR_Draw_Line(x - 2.0f, y + 2.0f, x + 2.0f, y - 2.0f);
                break;
            }
            case e_prismaticJoint: {
                const b2Vec2 p = body->GetPosition();
                GR_Draw_Line(a.x * k, a.y * k, p.x * k, p.y * k);
                break;
            }
            case e_distanceJoint:
                GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
                break;
            case e_pulleyJoint: {
                const auto* pulley = static_cast<const b2PulleyJoint*>(joint);
                const b2Vec2 ga = pulley->GetGroundAnchorA();
                const b2Vec2 gb = pulley->GetGroundAnchorB();
                // This body may be either end of the pulley. It draws its own rope and the line
                // between the ground anchors; the other rope appears when the other body is drawn.
                const bool isA = joint->GetBodyA() == body;
                const b2Vec2 mine = isA ? a : b;
                const b2Vec2 ground = isA ? ga : gb;
                GR_Draw_Line(mine.x * k, mine.y * k, ground.x * k, ground.y * k);
                GR_Draw_Line(ga.x * k, ga.y * k, gb.x * k, gb.y * k);
                break;
            }
            default:
                break;
        }
    }
}

// ---- the world's debug renderer ----

uint32_t PhysicsDebug_Colour(const b2Color& colour) {
    const auto byte = [](float c) { return static_cast<uint32_t>(static_cast<int>(c * 256.0f)) & 0xFFu; };
    // Red sits in the lowest byte and blue in the third, so 255 is red and 16711680 is blue in
    // DrawTransform.
    return byte(colour.r) | (byte(colour.g) << 8) | (byte(colour.b) << 16);
}

uint32_t PhysicsDebug_LibraryFlags(uint32_t engineFlags) {
    uint32_t flags = 0;
    // The two flag sets order their bits differently, so each is translated by itself. Engine
    // flags 12 become the centre-of-mass and box bits; bits with no test here are dropped.
    if (engineFlags & 1) flags |= b2Draw::e_shapeBit;
    if (engineFlags & 2) flags |= b2Draw::e_jointBit;
    if (engineFlags & 4) flags |= b2Draw::e_centerOfMassBit;
    if (engineFlags & 8) flags |= b2Draw::e_aabbBit;
    if (engineFlags & 64) flags |= b2Draw::e_pairBit;
    return flags;
}

float CPhysicsDebugRender::Unit() const { return Physics_InverseScale(world); }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
    GR_Draw_SetColour(PhysicsDebug_Colour(colour));
    const float k = Unit();
    for (int i = 0; i < count; ++i) {
        const b2Vec2& p = v[i];
        const b2Vec2& q = v[(i + 1) % count];
        GR_Draw_Line(p.x * k, p.y * k, q.x * k, q.y * k);
    }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
    GR_Draw_SetColour(PhysicsDebug_Colour(colour));
    const float k = Unit();
    // A fan around vertex 0 fills convex outlines only. Five vertices give i = 1 to 3, three
    // triangles; fewer than three vertices draw nothing.
    for (int i = 1; i + 1 < count; ++i)
        GR_Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float r, const b2Color& colour) {
    GR_Draw_SetColour(PhysicsDebug_Colour(colour));
    const float k = Unit();
    GR_Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float r, const b2Vec2&, const b2Color& colour) {
    GR_Draw_SetColour(PhysicsDebug_Colour(colour));
    const float k = Unit();
    GR_Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
    GR_Draw_SetColour(PhysicsDebug_Colour(colour));
    const float k = Unit();
    GR_Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
    const float k = Unit();
    const b2Vec2 p = xf.p;
    const float c = xf.q.c;
    const float s = xf.q.s;
    GR_Draw_SetColour(255);
    // Each axis is 0.4 physics units long: x along (c, s), then y along (-s, c), a quarter turn
    // further.
    GR_Draw_Line(p.x * k, p.y * k, (p.x + 0.4f * c) * k, (p.y + 0.4f * s) * k);
    GR_Draw_SetColour(16711680);
    GR_Draw_Line(p.x * k, p.y * k, (p.x - 0.4f * s) * k, (p.y + 0.4f * c) * k);
}

// The world's debug pass draws no points.
void CPhysicsDebugRender::DrawPoint(const b2Vec2&, float, const b2Color&) {}

void CPhysicsWorld::DrawDebug(uint32_t flags) {
    debugRender->SetFlags(PhysicsDebug_LibraryFlags(flags & 0xFFu));
    world->DebugDraw();
    // The particle pass has a library flag of its own that no engine flag sets.
    constexpr uint32 kParticleBit = 0x0020;
    if ((debugRender->GetFlags() & kParticleBit) != 0 && particles->GetParticleCount() > 0)
        debugRender->DrawParticles(particles->GetPositionBuffer(), particles->GetRadius(),
                                   particles->GetColourBuffer(), particles->GetParticleCount());
    // Clearing the flags restores the state set by Init, so the library draws nothing outside this
    // call.
    debugRender->SetFlags(0);
}
