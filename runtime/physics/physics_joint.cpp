// Joints between instance bodies and the global joint table.
#include <cfloat>
#include <cmath>
#include <map>

#include "runtime/core/pi.h"
#include "runtime/physics/physics.h"

namespace {

// Maps the joint id to its record. The records are separate from the Box2D joints, which belong to
// their b2World.
std::map<int, CPhysicsJoint*>& JointTable() {
    static std::map<int, CPhysicsJoint*> table;
    return table;
}
// Incremented before use, so ids start at 1 and the -1 of a refused gear joint can't be mistaken
// for one.
int JointCounter = 0;

// Works in double and narrows only the result, to keep rounding small.
float JointRad(float degrees) { return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0); }
float JointDeg(float radians) { return static_cast<float>(static_cast<double>(radians) * 180.0 / kPi); }

// Box2D does not wake bodies when a joint is created, and sleeping bodies are not solved, so the
// new joint would have no effect until something else disturbed them.
void WakeBoth(const CPhysicsObject* a, const CPhysicsObject* b) {
    if (a->body != nullptr) a->body->SetAwake(true);
    if (b->body != nullptr) b->body->SetAwake(true);
}

// Same purpose for an existing joint, whose bodies are taken from the joint itself.
void WakeJoint(b2Joint* joint) {
    joint->GetBodyA()->SetAwake(true);
    joint->GetBodyB()->SetAwake(true);
}

// A distance joint with no spring holds its length; with one it has no limits.
void ApplyDistanceSpring(CPhysicsJoint* record) {
    auto* joint = static_cast<b2DistanceJoint*>(record->joint);
    float stiffness = 0.0f;
    float damping = 0.0f;
    if (record->frequency > 0.0f) {
        // Box2D takes stiffness and damping, not frequency and ratio, and derives them from the
        // two masses. With masses 1 and 1 the effective mass is 0.5, so 1 Hz gives 0.5 * (2 *
        // pi)^2, about 19.7. The result is fixed at this moment: a later mass change needs the
        // spring applied again.
        b2LinearStiffness(stiffness, damping, record->frequency, record->dampingRatio, joint->GetBodyA(),
                          joint->GetBodyB());
        // Open limits let the spring stretch and shrink freely around the rest length.
        joint->SetMinLength(0.0f);
        joint->SetMaxLength(FLT_MAX);
    } else {
        const float length = joint->GetLength();
        // The order matters because Box2D keeps the minimum at or below the maximum at each call.
        // Going from 2 to 5, the maximum must rise first, or a minimum of 5 would be cut to 2.
        if (length >= joint->GetMaxLength()) {
            joint->SetMaxLength(length);
            joint->SetMinLength(length);
        } else {
            // Shrinking is the reverse: going from 5 to 2, a maximum of 2 would be held at the old
            // minimum of 5 if it were set first.
            joint->SetMinLength(length);
            joint->SetMaxLength(length);
        }
    }
    // Without a frequency both values are zero, and the equal limits alone hold the length.
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

// Unlike the distance joint there are no limits to adjust. A frequency of 0 gives zero stiffness,
// which leaves the wheel without a spring along its axis.
void ApplyWheelSpring(CPhysicsJoint* record) {
    auto* joint = static_cast<b2WheelJoint*>(record->joint);
    float stiffness = 0.0f;
    float damping = 0.0f;
    b2LinearStiffness(stiffness, damping, record->frequency, record->dampingRatio, joint->GetBodyA(),
                      joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

// The angular form uses the bodies' rotational inertia in place of their mass. Zero stiffness
// makes the weld rigid instead of springy.
void ApplyWeldSpring(CPhysicsJoint* record) {
    auto* joint = static_cast<b2WeldJoint*>(record->joint);
    float stiffness = 0.0f;
    float damping = 0.0f;
    b2AngularStiffness(stiffness, damping, record->frequency, record->dampingRatio, joint->GetBodyA(),
                       joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

// Must run after every change to the record's frequency or damping ratio, since the Box2D joint
// does not see those fields. Kinds without a spring are left alone.
void ApplySpring(CPhysicsJoint* record) {
    if (record->kind == 3) ApplyDistanceSpring(record);
    if (record->kind == 7) ApplyWheelSpring(record);
    if (record->kind == 8) ApplyWeldSpring(record);
}

}  // namespace

// The kind is what later tells GetValue, SetValue and EnableMotor which class to cast the joint
// to, so it must match the definition: 1 revolute, 2 prismatic, 3 distance, 4 pulley, 6 gear, 7
// wheel, 8 weld, 9 friction, 10 rope. Frequency and damping ratio start at 0; wheel and weld
// joints fill them in afterwards.
CPhysicsJoint* JointTable_Add(CPhysicsWorld* world, const b2JointDef* definition, int kind) {
    auto* record = new CPhysicsJoint{world, world->world->CreateJoint(definition), ++JointCounter, kind, 0.0f, 0.0f};
    JointTable()[record->id] = record;
    return record;
}

CPhysicsJoint* JointTable_Find(int id) {
    auto it = JointTable().find(id);
    return it != JointTable().end() ? it->second : nullptr;
}

// The table is keyed by id, so this walks all the records. Null means that the joint has no
// record.
CPhysicsJoint* JointTable_FindByJoint(const b2Joint* joint) {
    for (auto& entry : JointTable())
        if (entry.second->joint == joint) return entry.second;
    return nullptr;
}

bool JointTable_Delete(CPhysicsWorld* world, int id) {
    auto it = JointTable().find(id);
    if (it == JointTable().end()) return false;
    CPhysicsJoint* record = it->second;
    JointTable().erase(it);
    // Box2D frees a joint from its own world's allocator, so the joint may only be destroyed
    // through the world that made it. The record is removed in either case.
    if (world != nullptr && world->world != nullptr && record->world == world) world->world->DestroyJoint(record->joint);
    delete record;
    return true;
}

// Frees only the records; the Box2D joints go when their world is destroyed. The id counter
// carries on.
void JointTable_Clear() {
    for (auto& entry : JointTable()) delete entry.second;
    JointTable().clear();
}

// ---- creation ----

int CPhysicsWorld::CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                                       bool collide) {
    // WakeBoth tolerates an object without a body, but the definition below does not: both objects
    // need one, here and in the other create methods.
    WakeBoth(a, b);
    b2DistanceJointDef def;
    // Anchors are multiplied by the world's scale, so at a scale of 0.1 an anchor at 100 becomes
    // 10. Initialize takes the distance between the anchors as the joint's length.
    def.Initialize(a->body, b->body, b2Vec2(ax * scale, ay * scale), b2Vec2(bx * scale, by * scale));
    def.collideConnected = collide;
    CPhysicsJoint* record = JointTable_Add(this, &def, 3);
    // The record's frequency is still 0, so this pins both limits to that length and the joint
    // starts rigid.
    ApplyDistanceSpring(record);
    return record->id;
}

int CPhysicsWorld::CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                                   float maxLength, bool collide) {
    WakeBoth(a, b);
    b2DistanceJointDef def;
    def.bodyA = a->body;
    def.bodyB = b->body;
    // The definition is filled by hand because Initialize would take the present distance as the
    // length. The anchors must then be turned into body coordinates here.
    def.localAnchorA = a->body->GetLocalPoint(b2Vec2(ax * scale, ay * scale));
    def.localAnchorB = b->body->GetLocalPoint(b2Vec2(bx * scale, by * scale));
    def.length = maxLength * scale;
    // With no minimum and no spring only the upper limit acts: the bodies may come closer but not
    // move further apart. A maxLength of 200 at a scale of 0.1 allows 20.
    def.minLength = 0.0f;
    def.maxLength = maxLength * scale;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    def.collideConnected = collide;
    // A Box2D distance joint under a kind of its own, so that the spring code for kind 3 never
    // touches its limits.
    return JointTable_Add(this, &def, 10)->id;
}

int CPhysicsWorld::CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower,
                                       float upper, bool enableLimit, float maxMotorTorque, float motorSpeed,
                                       bool enableMotor, bool collide) {
    WakeBoth(a, b);
    b2RevoluteJointDef def;
    def.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale));
    // The limits go to Box2D as they are and must already be in radians, with lower not above
    // upper. SetValue, in contrast, takes them in degrees.
    def.lowerAngle = lower;
    def.upperAngle = upper;
    def.enableLimit = enableLimit;
    def.maxMotorTorque = maxMotorTorque;
    def.motorSpeed = motorSpeed;
    def.enableMotor = enableMotor;
    def.collideConnected = collide;
    return JointTable_Add(this, &def, 1)->id;
}

int CPhysicsWorld::CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                        float axisY, float lower, float upper, bool enableLimit,
                                        float maxMotorForce, float motorSpeed, bool enableMotor, bool collide) {
    WakeBoth(a, b);
    b2PrismaticJointDef def;
    // The axis is a direction and is not scaled; Box2D normalises it for this joint.
    def.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale), b2Vec2(axisX, axisY));
    // The limits are distances along the axis, so they are scaled: -50 at a scale of 0.1 becomes
    // -5. Lower must not exceed upper.
    def.lowerTranslation = lower * scale;
    def.upperTranslation = upper * scale;
    def.enableLimit = enableLimit;
    def.maxMotorForce = maxMotorForce;
    def.motorSpeed = motorSpeed;
    def.enableMotor = enableMotor;
    def.collideConnected = collide;
    return JointTable_Add(this, &def, 2)->id;
}

int CPhysicsWorld::CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float gax, float gay, float gbx,
                                     float gby, float lax, float lay, float lbx, float lby, float ratio,
                                     bool collide) {
    WakeBoth(a, b);
    b2PulleyJointDef def;
    // The ground anchors are world positions, while the body anchors come in body coordinates and
    // are converted because Initialize expects world points. The ratio must be above zero: the
    // joint keeps the first length plus ratio times the second constant.
    def.Initialize(a->body, b->body, b2Vec2(gax * scale, gay * scale), b2Vec2(gbx * scale, gby * scale),
                   a->body->GetWorldPoint(b2Vec2(lax, lay)), b->body->GetWorldPoint(b2Vec2(lbx, lby)), ratio);
    def.collideConnected = collide;
    return JointTable_Add(this, &def, 4)->id;
}

int CPhysicsWorld::CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                    float axisY, bool enableMotor, float maxMotorTorque, float motorSpeed,
                                    float frequency, float dampingRatio, bool collide) {
    WakeBoth(a, b);
    b2WheelJointDef def;
    def.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale), b2Vec2(axisX, axisY));
    def.enableMotor = enableMotor;
    def.maxMotorTorque = maxMotorTorque;
    def.motorSpeed = motorSpeed;
    def.collideConnected = collide;
    CPhysicsJoint* record = JointTable_Add(this, &def, 7);
    // The spring can only be worked out once the joint exists, because it reads the masses of the
    // joint's bodies. The two values stay on the record for GetValue and later changes.
    record->frequency = frequency;
    record->dampingRatio = dampingRatio;
    ApplyWheelSpring(record);
    return record->id;
}

int CPhysicsWorld::CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle,
                                   float frequency, float dampingRatio, bool collide) {
    WakeBoth(a, b);
    b2WeldJointDef def;
    def.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale));
    // Must follow Initialize, which stores the bodies' present relative angle in this field. The
    // given angle is in degrees and its sign is turned: 90 becomes about -1.571.
    def.referenceAngle = -JointRad(referenceAngle);
    def.collideConnected = collide;
    CPhysicsJoint* record = JointTable_Add(this, &def, 8);
    record->frequency = frequency;
    record->dampingRatio = dampingRatio;
    ApplyWeldSpring(record);
    return record->id;
}

int CPhysicsWorld::CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                                       float maxTorque, bool collide) {
    WakeBoth(a, b);
    // Neither limit may be negative; a breach goes to the installed handler.
    PhysicsAssert(maxForce >= 0.0f, L"force >= 0.0f");
    PhysicsAssert(maxTorque >= 0.0f, L"torque >= 0.0f");
    b2FrictionJointDef def;
    def.Initialize(a->body, b->body, b2Vec2(x * scale, y * scale));
    def.maxForce = maxForce;
    def.maxTorque = maxTorque;
    def.collideConnected = collide;
    return JointTable_Add(this, &def, 9)->id;
}

int CPhysicsWorld::CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* joint1,
                                   CPhysicsJoint* joint2, float ratio) {
    // The library gears only revolute and prismatic joints, both of them.
    const auto suitable = [](const CPhysicsJoint* j) { return j->kind == 1 || j->kind == 2; };
    // A refused pair creates no joint and no record, and -1 is returned before the bodies are
    // woken.
    if (!suitable(joint1) || !suitable(joint2)) return -1;
    WakeBoth(a, b);
    b2GearJointDef def;
    def.bodyA = a->body;
    def.bodyB = b->body;
    // The gear joint keeps pointers to both joints, so it has to be deleted before either of them.
    def.joint1 = joint1->joint;
    def.joint2 = joint2->joint;
    def.ratio = ratio;
    def.collideConnected = false;
    return JointTable_Add(this, &def, 6)->id;
}

// ---- values ----

float CPhysicsJoint::GetValue(int number) const {
    CPhysicsWorld* current = Physics_CurrentWorld();
    // Box2D lengths are multiplied by this to turn them back into the units the create methods
    // take.
    const float inverseScale = Physics_InverseScale(world);
    // Numbers 0 to 6 mean the same for every kind and are answered first; the others depend on the
    // kind.
    switch (number) {
        case 0: return joint->GetAnchorA().x * inverseScale;
        case 1: return joint->GetAnchorA().y * inverseScale;
        case 2: return joint->GetAnchorB().x * inverseScale;
        case 3: return joint->GetAnchorB().y * inverseScale;
        case 4:
        case 5:
        case 6: {
            // The current world comes first, and the joint's own world is used when there is none.
            const CPhysicsWorld* w = current != nullptr ? current : world;
            const float invDt = static_cast<float>(1.0 / static_cast<double>(static_cast<float>(w->updateSpeed)));
            if (number == 6) return joint->GetReactionTorque(invDt);
            const b2Vec2 f = joint->GetReactionForce(invDt);
            return number == 4 ? f.x : f.y;
        }
        default: break;
    }
    const float invDt = static_cast<float>(1.0 / static_cast<double>(static_cast<float>(world->updateSpeed)));
    switch (kind) {
        case 1: {
            auto* j = static_cast<b2RevoluteJoint*>(joint);
            switch (number) {
                case 7: return j->GetMotorSpeed();
                // The angle stays in radians, while the limits below are returned in degrees.
                case 8: return j->GetJointAngle();
                case 9: return j->GetMotorTorque(invDt);
                case 10: return j->GetMaxMotorTorque();
                case 19: return JointDeg(j->GetLowerLimit());
                case 20: return JointDeg(j->GetUpperLimit());
                case 21: return j->IsLimitEnabled() ? 1.0f : 0.0f;
                default: return 0.0f;
            }
        }
        case 2: {
            auto* j = static_cast<b2PrismaticJoint*>(joint);
            switch (number) {
                case 7: return j->GetMotorSpeed();
                case 11: return j->GetJointTranslation() * inverseScale;
                case 12: return j->GetJointSpeed();
                case 13: return j->GetMotorForce(invDt);
                case 14: return j->GetMaxMotorForce();
                default: return 0.0f;
            }
        }
        case 3: {
            auto* j = static_cast<b2DistanceJoint*>(joint);
            switch (number) {
                // This is the rest length, not the present distance between the anchors.
                case 15: return j->GetLength() * inverseScale;
                // Read from the record, because Box2D holds only the stiffness and damping worked
                // out from these two values.
                case 17: return dampingRatio;
                case 18: return frequency;
                default: return 0.0f;
            }
        }
        case 4: {
            auto* j = static_cast<b2PulleyJoint*>(joint);
            // Both pulley lengths are those fixed when the joint was made, not the present ones.
            if (number == 15) return j->GetLengthA() * inverseScale;
            if (number == 16) return j->GetLengthB() * inverseScale;
            return 0.0f;
        }
        case 7: {
            auto* j = static_cast<b2WheelJoint*>(joint);
            switch (number) {
                case 7: return j->GetMotorSpeed();
                case 9: return j->GetMotorTorque(invDt);
                case 10: return j->GetMaxMotorTorque();
                case 11: return j->GetJointTranslation() * inverseScale;
                case 12: return j->GetJointLinearSpeed();
                case 17: return dampingRatio;
                case 18: return frequency;
                default: return 0.0f;
            }
        }
        case 8: {
            auto* j = static_cast<b2WeldJoint*>(joint);
            if (number == 8) return j->GetReferenceAngle();
            if (number == 17) return dampingRatio;
            if (number == 18) return frequency;
            return 0.0f;
        }
        case 9: {
            auto* j = static_cast<b2FrictionJoint*>(joint);
            if (number == 23) return j->GetMaxTorque();
            if (number == 24) return j->GetMaxForce();
            return 0.0f;
        }
        case 10: {
            auto* j = static_cast<b2DistanceJoint*>(joint);
            return number == 22 ? j->GetMaxLength() * inverseScale : 0.0f;
        }
        // Gear joints end up here: apart from numbers 0 to 6 they read as 0.
        default: return 0.0f;
    }
}

// A number that the joint's kind does not handle is ignored.
void CPhysicsJoint::SetValue(int number, float value) {
    switch (kind) {
        case 1: {
            auto* j = static_cast<b2RevoluteJoint*>(joint);
            if (number == 7) {
                // A sleeping pair would not react to the motor.
                WakeJoint(joint);
                j->SetMotorSpeed(value);
            } else if (number == 10) {
                j->SetMaxMotorTorque(value);
            } else if (number == 19) {
                // Box2D sets both limits together, so the other one is passed back unchanged.
                // Lower must stay at or below upper at each call: to move from 0..45 to 90..120,
                // set number 20 first, because a lower limit of 90 would pass the old upper limit
                // of 45.
                j->SetLimits(JointRad(value), j->GetUpperLimit());
            } else if (number == 20) {
                j->SetLimits(j->GetLowerLimit(), JointRad(value));
            } else if (number == 21) {
                // Values arrive as floats, so anything above one half counts as on.
                j->EnableLimit(value > 0.5f);
            }
            return;
        }
        case 2: {
            auto* j = static_cast<b2PrismaticJoint*>(joint);
            if (number == 7) {
                WakeJoint(joint);
                j->SetMotorSpeed(value);
            } else if (number == 14) {
                j->SetMaxMotorForce(value);
            }
            return;
        }
        case 3:
            if (number == 15) {
                static_cast<b2DistanceJoint*>(joint)->SetLength(value);
                // A rigid joint is held by its limits and not by the rest length alone, so the
                // limits have to follow the new length.
                ApplyDistanceSpring(this);
            } else if (number == 17 || number == 18) {
                (number == 17 ? dampingRatio : frequency) = value;
                // Raising the frequency from 0 turns a rigid joint into a spring with open limits;
                // setting it back to 0 pins it to its rest length again.
                ApplySpring(this);
            }
            return;
        case 7: {
            auto* j = static_cast<b2WheelJoint*>(joint);
            if (number == 7) {
                WakeJoint(joint);
                j->SetMotorSpeed(value);
            } else if (number == 10) {
                j->SetMaxMotorTorque(value);
            } else if (number == 17 || number == 18) {
                (number == 17 ? dampingRatio : frequency) = value;
                // Both values go into one formula, so a change to either recomputes stiffness and
                // damping together.
                ApplySpring(this);
            }
            return;
        }
        case 8:
            if (number == 17 || number == 18) {
                (number == 17 ? dampingRatio : frequency) = value;
                ApplySpring(this);
            }
            return;
        case 9: {
            auto* j = static_cast<b2FrictionJoint*>(joint);
            if (number == 23) {
                // The library stops the program on a negative value.
                PhysicsAssert(value >= 0.0f, L"torque >= 0.0f");
                // Tested again because the handler may return; a negative value then leaves the
                // old torque in place.
                if (value >= 0.0f) j->SetMaxTorque(value);
            } else if (number == 24) {
                PhysicsAssert(value >= 0.0f, L"force >= 0.0f");
                if (value >= 0.0f) j->SetMaxForce(value);
            }
            return;
        }
        case 10:
            if (number == 22) static_cast<b2DistanceJoint*>(joint)->SetMaxLength(value);
            return;
        default: return;
    }
}

// Only revolute, prismatic and wheel joints have a motor; other kinds ignore the call. The bodies
// are woken when switching off as well, so that a resting pair reacts to the lost drive.
void CPhysicsJoint::EnableMotor(bool enable) {
    switch (kind) {
        case 1: WakeJoint(joint); static_cast<b2RevoluteJoint*>(joint)->EnableMotor(enable); break;
        case 2: WakeJoint(joint); static_cast<b2PrismaticJoint*>(joint)->EnableMotor(enable); break;
        case 7: WakeJoint(joint); static_cast<b2WheelJoint*>(joint)->EnableMotor(enable); break;
        default: break;
    }
}
