// The instance built-in variables: conversions of written values, the
// couplings of speed, direction, hspeed and vspeed, the instance setters they
// go through, the physics body's variables, and the registration.
#include "runtime/physics/physics.h"
#include "runtime/graphics/layer.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "builtin_doubles.h"
#include "instance_double.h"
#include "runtime/core/variable_access.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/io/gesture.h"
#include "runtime/data/async_queue.h"
#include "runtime/run/builtin_vars_global.h"
#include "runtime/run/builtin_vars_instance.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"

namespace test_builtin_vars_instance {

namespace {

// Drives the instance variables by name on one instance at (10, 20) and checks both what reads
// back and the fields behind it. Where a write has to show an effect, a test often sets the field
// directly first, which goes round the setter and its couplings. The fixture builds the variable
// table anew for each test and detaches physics objects before deleting the instance and room,
// since the test that makes them owns them. Get and Set pass the fixture's instance; the test of a
// null or foreign one calls the variable functions directly.
class InstanceVarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDoubles();
        Variable_BuiltIn_Init();
        self = new CInstance(10.0f, 20.0f, 100001, -1, false);
        RValue_SetUndefined(&out);
    }
    void TearDown() override {
        self->physics = nullptr;
        delete self;
        if (CurrentRoom != nullptr) {
            CRoom* room = CurrentRoom;
            // CurrentRoom is cleared before the room is deleted, so nothing run by the deletion
            // finds it there.
            CurrentRoom = nullptr;
            room->physicsWorld = nullptr;
            delete room;
        }
        // The queue may still list the instance deleted above, so it is emptied for the next test.
        MEM_FREE(DepthChangedQueue.items);
        DepthChangedQueue = {0, 0, nullptr};
        RValue_Free(&out);
        Variable_BuiltIn_Free();
        ForgetBuiltinNames();
    }

    static int Id(const char* name) {
        const int id = Variable_BuiltIn_Find(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    bool Set(const char* name, double v, int index = ARRAY_INDEX_NONE) {
        RValue value;
        RValue_SetNumber(&value, v);
        return Variable_SetValue(self, Id(name), index, &value);
    }
    double Get(const char* name, int index = ARRAY_INDEX_NONE) {
        RValue_SetUndefined(&out);
        EXPECT_TRUE(Variable_GetValue(self, Id(name), index, &out)) << name;
        EXPECT_EQ(out.Kind(), KIND_NUMBER) << name;
        return out.val;
    }

    CInstance* self = nullptr;
    RValue out;
    vardouble::ErrorCapture errors;
};

}  // namespace

// Ids are table rows: 0 to 84 belong to instances, the global ones start at 85 and the last is
// 208. The cases sample the ends of these ranges and some rows between.
TEST_F(InstanceVarsTest, TheRegistration) {
    EXPECT_EQ(BuiltinVariableCount, 209);
    EXPECT_EQ(BuiltinInstanceVariableCount, 85);
    struct Case {
        const char* name;
        int id;
        bool settable;
    };
    const Case cases[] = {
        {"x", 0, true},           {"speed", 9, true},           {"object_index", 13, false}, {"id", 14, false},
        {"alarm", 15, true},      {"bbox_bottom", 23, false},   {"image_number", 27, false}, {"path_index", 39, false},
        {"async_load", 51, false}, {"phy_rotation", 53, true},  {"phy_mass", 66, false},     {"phy_col_normal_y", 80, false},
        {"webgl_enabled", 83, false}, {"layer", 84, true},     {"argument_relative", 85, false}, {"argument", 86, true},
        {"argument15", 102, true}, {"argument_count", 103, false}, {"undefined", 107, false}, {"room", 108, true},
        {"room_last", 110, false}, {"transition_steps", 112, true}, {"instance_id", 125, false},
        {"background_color", 131, true}, {"background_colour", 133, true}, {"background_width", 140, false},
        {"view_current", 151, false}, {"view_camera", 168, true}, {"mouse_y", 170, false},
        {"fps_real", 185, false}, {"event_action", 197, false}, {"secure_mode", 198, false},
        {"error_occurred", 199, true}, {"font_texture_page_size", 202, true}, {"os_type", 203, false},
        {"browser_height", 208, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Variable_BuiltIn_Find(c.name), c.id) << c.name;
        EXPECT_EQ(BuiltinVariables[c.id].canSet != 0, c.settable) << c.name;
    }
    // The two spellings share one getter and setter.
    EXPECT_EQ(BuiltinVariables[131].getter, BuiltinVariables[133].getter);
    EXPECT_EQ(BuiltinVariables[132].setter, BuiltinVariables[134].setter);
    // Read-only rows refuse a write.
    EXPECT_FALSE(Set("id", 5));
    EXPECT_EQ(self->id, 100001);
}

TEST_F(InstanceVarsTest, DirectionIsNormalised) {
    struct Case {
        double set, read;
    };
    // Whole turns are taken off or added so that the angle lies from 0 up to but not including
    // 360: -30 + 360 = 330 and 450 - 360 = 90.
    for (const Case& c : {Case{-30, 330}, Case{720, 0}, Case{360, 0}, Case{-720, 0}, Case{450, 90}, Case{12.5, 12.5}}) {
        EXPECT_TRUE(Set("direction", c.set));
        EXPECT_DOUBLE_EQ(Get("direction"), c.read) << c.set;
    }
}

// The components are speed times the cosine and minus speed times the sine, as y grows downwards:
// direction 90 and speed 3 give (0, -3).
TEST_F(InstanceVarsTest, SpeedAndDirectionGiveTheComponents) {
    Set("direction", 90);
    Set("speed", 3);
    EXPECT_EQ(Get("hspeed"), 0.0) << "the cosine's residue is snapped away";
    EXPECT_EQ(Get("vspeed"), -3.0);
    // The same speed again changes nothing; the same direction again recomputes.
    self->hspeed = 7.0f;
    // hspeed was set to 7 behind the setters' back, so an unchanged 7 proves that nothing was
    // recomputed.
    Set("speed", 3);
    EXPECT_EQ(self->hspeed, 7.0f);
    Set("direction", 90);
    EXPECT_EQ(self->hspeed, 0.0f);
    EXPECT_EQ(self->vspeed, -3.0f);
    Set("direction", 180);
    EXPECT_EQ(Get("hspeed"), -3.0);
    EXPECT_EQ(Get("vspeed"), 0.0);
}

TEST_F(InstanceVarsTest, ComponentsGiveSpeedAndDirection) {
    Set("hspeed", 0);
    Set("vspeed", 0);
    // With both components zero there is no angle to compute, and direction reads 0.
    EXPECT_EQ(Get("direction"), 0.0);
    EXPECT_EQ(Get("speed"), 0.0);
    Set("vspeed", 2);
    EXPECT_EQ(Get("direction"), 270.0);
    EXPECT_EQ(Get("speed"), 2.0);
    // Zeroed first, so that the direction comes from (-1, 0) alone.
    Set("vspeed", 0);
    Set("hspeed", -1);
    EXPECT_EQ(Get("direction"), 180.0);
    Set("hspeed", 3);
    // 3 and -4 give the square root of 9 + 16, which is 5, and an angle whose tangent is 4/3,
    // about 53.13 degrees.
    Set("vspeed", -4);
    EXPECT_EQ(Get("speed"), 5.0);
    EXPECT_NEAR(Get("direction"), 53.13, 0.005);
}

TEST_F(InstanceVarsTest, FieldsAreSinglePrecision) {
    Set("x", 10.3);
    // The float nearest to 10.3, widened to a double.
    EXPECT_EQ(Get("x"), 10.300000190734863);
    EXPECT_EQ(Get("y"), 20.0);
    Set("y", 7);
    EXPECT_EQ(self->x, 10.3f);
    EXPECT_EQ(self->y, 7.0f);
    EXPECT_EQ(Get("xstart"), 10.0) << "a plain store elsewhere";
    Set("xprevious", 1.25);
    EXPECT_EQ(self->xprevious, 1.25f);
    EXPECT_EQ(self->x, 10.3f);
}

TEST_F(InstanceVarsTest, FlagConversions) {
    struct Case {
        const char* name;
        double set;
        double read;
    };
    // Two rules show here: for solid a negative number such as -1 or -0.6 counts as true, while
    // timeline_running takes -1 as false. A half is false for both.
    const Case cases[] = {
        {"solid", 0.5, 0},   {"solid", -1, 1},      {"solid", 0.6, 1},      {"solid", -0.6, 1},    {"solid", 1.5, 1},
        {"visible", 0, 0},   {"persistent", 2.5, 1}, {"timeline_running", 0.5, 0}, {"timeline_running", 1.5, 1},
        {"timeline_running", -1, 0}, {"timeline_loop", 0.6, 1}, {"timeline_loop", 2.5, 1},
    };
    for (const Case& c : cases) {
        Set(c.name, c.set);
        EXPECT_EQ(Get(c.name), c.read) << c.name << " = " << c.set;
    }
}

TEST_F(InstanceVarsTest, Alarms) {
    Set("alarm", 2.5, 3);
    EXPECT_EQ(self->alarm[3], 2) << "halves to even";
    Set("alarm", 3.5, 4);
    EXPECT_EQ(self->alarm[4], 4);
    Set("alarm", 5, 12);
    EXPECT_EQ(self->alarm[0], 5) << "an index outside 0..11 writes alarm 0";
    EXPECT_EQ(Get("alarm", 12), 5.0);
    EXPECT_EQ(Get("alarm", -1), 5.0);
    EXPECT_EQ(Get("alarm"), 5.0);
    // An alarm that was not written holds -1.
    EXPECT_EQ(Get("alarm", 11), -1.0);
}

TEST_F(InstanceVarsTest, RoundedFields) {
    Set("mask_index", 2.5);
    EXPECT_EQ(self->mask_index, 2);
    Set("path_endaction", -1.5);
    EXPECT_EQ(self->path_endaction, -2);
    Set("timeline_index", 0.5);
    EXPECT_EQ(self->timeline_index, 0);
    Set("image_blend", 16711680);
    EXPECT_EQ(Get("image_blend"), 16711680.0);
    // -1 is 32 bits of ones, and read without a sign that is 2^32 - 1.
    Set("image_blend", -1);
    EXPECT_EQ(Get("image_blend"), 4294967295.0) << "read back unsigned";
}

// image_single ties two fields together: it reads -1 while image_speed is not zero and the frame
// once it is. Writing a frame stops the animation; writing -1 sets the speed to 1 and keeps the
// frame.
TEST_F(InstanceVarsTest, ImageSingleAndImageIndex) {
    self->image_index = 2.0f;
    self->image_speed = 0.5f;
    EXPECT_EQ(Get("image_single"), -1.0);
    Set("image_single", -1);
    EXPECT_EQ(self->image_speed, 1.0f);
    EXPECT_EQ(self->image_index, 2.0f);
    Set("image_single", 3);
    EXPECT_EQ(self->image_index, 3.0f);
    EXPECT_EQ(self->image_speed, 0.0f);
    EXPECT_EQ(Get("image_single"), 3.0);
    // image_index is stored as given.
    Set("image_index", 17.75);
    EXPECT_EQ(Get("image_index"), 17.75);
}

TEST_F(InstanceVarsTest, SpriteIndexAndSpriteMeasures) {
    EXPECT_EQ(Get("sprite_width"), 0.0) << "no sprite";
    EXPECT_EQ(Get("image_number"), 0.0);
    // The sprite is 20 by 10 with its origin at (6, 3) and has 4 frames; the measures below are
    // these numbers times the scales, so a negative scale gives a negative height and offset.
    AddTestSprite(4, {20, 10, 6, 3, 4});
    // Frames run from 0 to 3, so 6.5 is out of range and goes to 0 when the sprite is set, while
    // 3.9 further down stays.
    self->image_index = 6.5f;
    Set("sprite_index", 4.9);
    EXPECT_EQ(self->sprite_index, 4) << "truncated";
    EXPECT_EQ(self->image_index, 0.0f) << "past the last frame";
    self->image_index = 3.9f;
    Set("sprite_index", 4);
    EXPECT_EQ(self->image_index, 3.9f);
    EXPECT_EQ(Get("image_number"), 4.0);
    Set("image_xscale", 2);
    Set("image_yscale", -0.5);
    EXPECT_EQ(Get("sprite_width"), 40.0);
    EXPECT_EQ(Get("sprite_height"), -5.0);
    EXPECT_EQ(Get("sprite_xoffset"), 12.0);
    EXPECT_EQ(Get("sprite_yoffset"), -1.5);
}

TEST_F(InstanceVarsTest, TheBoxIsRecomputedWhenStale) {
    AddTestSprite(2, {16, 16, 0, 0, 1});  // a 16 x 16 mask
    self->sprite_index = 2;
    self->boxDirty = 0;
    Set("x", 5);
    EXPECT_EQ(self->boxDirty, 1);
    EXPECT_EQ(Get("bbox_left"), 5.0);
    // The right edge is the last column covered: 5 + 16 - 1 = 20.
    EXPECT_EQ(Get("bbox_right"), 20.0);
    // A box computed again would see the wider mask.
    Sprite_Get(2)->bboxRight = 31;
    Set("x", 5);  // the same position: not moved
    EXPECT_EQ(Get("bbox_left"), 5.0);
    EXPECT_EQ(Get("bbox_right"), 20.0) << "not recomputed";
    Set("image_xscale", 1);  // its value already
    EXPECT_EQ(self->boxDirty, 0);
    Set("image_angle", 45);
    EXPECT_EQ(self->boxDirty, 1);
}

TEST_F(InstanceVarsTest, DepthQueuesTheInstanceOnce) {
    self->depth = 3.0f;
    Set("depth", 3);
    EXPECT_EQ(DepthChangedQueue.count, 0) << "the depth it already holds";
    Set("depth", -10.5);
    Set("depth", 4);
    EXPECT_EQ(self->depth, 4.0f);
    EXPECT_EQ(DepthChangedQueue.count, 1);
    EXPECT_EQ(self->layer, -1) << "an instance on no layer stays off layers";
    // On a dynamic layer of its own, a new depth moves the layer with it.
    CRoom* saved = CurrentRoom;
    CRoom room;
    CurrentRoom = &room;
    // Made at depth 4, the depth the instance has by now.
    CRoomLayer* layer = Layer_CreateDynamic(&room, 4);
    Layer_AddInstance(&room, layer, self);
    Set("depth", 5);
    EXPECT_EQ(layer->depth, 5);
    EXPECT_EQ(self->layer, layer->id);
    EXPECT_EQ(Get("layer"), -1.0) << "a dynamic layer is not reported";
    Layer_RemoveInstance(&room, self);
    EXPECT_EQ(room.layers.count, 0) << "the emptied dynamic layer is deleted";
    // Put back before the test ends, because TearDown deletes CurrentRoom and this room is on the
    // stack.
    CurrentRoom = saved;
    EXPECT_EQ(Get("layer"), -1.0);
}

TEST_F(InstanceVarsTest, PathPositionsAreClamped) {
    Set("path_position", 1.5);
    EXPECT_EQ(self->path_position, 1.0f);
    Set("path_position", -0.2);
    EXPECT_EQ(self->path_position, 0.0f);
    Set("path_positionprevious", 0.25);
    EXPECT_EQ(self->path_positionprevious, 0.25f);
    // Speed and scale have no such range and may be negative.
    Set("path_speed", -4);
    EXPECT_EQ(self->path_speed, -4.0f);
    Set("path_scale", -2);
    EXPECT_EQ(self->path_scale, -2.0f);
}

TEST_F(InstanceVarsTest, SystemValues) {
    AsyncLoadMapId = 12;
    EXPECT_EQ(Get("async_load"), 12.0);
    AsyncLoadMapId = -1;
    // event_data: -1 outside the events that carry a map; the skeleton kit is
    // asked only while its animation event (other event 59) runs.
    SkeletonEventMapId = 3;
    EXPECT_EQ(Get("event_data"), -1.0);
    const int savedType = CurrentEventType, savedNumber = CurrentEventNumber;
    CurrentEventType = EV_OTHER;
    // Subtype 58 is one short of the animation event, so the waiting map id 3 must stay hidden.
    CurrentEventNumber = 58;
    EXPECT_EQ(Get("event_data"), -1.0);
    CurrentEventNumber = 59;
    EXPECT_EQ(Get("event_data"), 3.0);
    GestureEventDataMap = 7;  // a gesture event's map wins
    EXPECT_EQ(Get("event_data"), 7.0);
    GestureEventDataMap = -1;
    SkeletonEventMapId = -1;
    CurrentEventType = savedType;
    CurrentEventNumber = savedNumber;
    RunState.deltaTime = 16667;
    EXPECT_EQ(Get("delta_time"), 16667.0);
    EXPECT_EQ(Get("webgl_enabled"), 1.0);
    // Strings convert to numbers on write.
    RValue text;
    RValue_SetUndefined(&text);
    RValue_AssignString(&text, "12.5");
    EXPECT_TRUE(Variable_SetValue(self, Id("friction"), ARRAY_INDEX_NONE, &text));
    EXPECT_EQ(self->friction, 12.5f);
    RValue_Free(&text);
}

TEST_F(InstanceVarsTest, OnlyInstancesAnswer) {
    EXPECT_FALSE(Variable_GetValue(nullptr, Id("x"), ARRAY_INDEX_NONE, &out));
    RValue v;
    RValue_SetNumber(&v, 1);
    EXPECT_FALSE(Variable_SetValue(nullptr, Id("speed"), ARRAY_INDEX_NONE, &v));
    // A plain object passed as an instance: the lookup has to notice its kind before it uses any
    // instance field.
    TKObjectBase* store = TKObjectBase::Alloc(4, KIND_UNSET, 1);
    EXPECT_FALSE(Variable_GetValue(reinterpret_cast<CInstance*>(store), Id("x"), ARRAY_INDEX_NONE, &out));
    TKObjectBase::Free(store);
    TKObjectBase::FreePool();
}

TEST_F(InstanceVarsTest, PhysicsVariablesNeedABodyAndForSomeAWorld) {
    // A marker value, to show that a refused read does not write to out.
    RValue_SetNumber(&out, 77);
    EXPECT_FALSE(Variable_GetValue(self, Id("phy_rotation"), ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.val, 77.0) << "left untouched";
    // Without a physics object a write is refused as well.
    EXPECT_FALSE(Set("phy_bullet", 1));

    // A real world of scale 0.5 and a dynamic body of mass 4.5 at (2, 3) metres.
    auto* world = new CPhysicsWorld(0.5f, 30);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(2.0f, 3.0f);
    def.angle = 3.1415927f / 2;
    b2Body* body = world->world->CreateBody(&def);
    b2MassData mass{4.5f, b2Vec2(0.0f, 0.0f), 1.0f};
    body->SetMassData(&mass);
    body->SetLinearVelocity(b2Vec2(6.0f, -3.0f));
    body->SetAngularVelocity(-3.1415927f);
    // Put to sleep last, because in Box2D setting a non-zero velocity wakes the body.
    body->SetAwake(false);
    self->physics = new CPhysicsObject(world, body, 0.0f, 0.0f, -1);
    EXPECT_NEAR(Get("phy_rotation"), 90.0, 1e-4);
    EXPECT_EQ(Get("phy_dynamic"), 1.0);
    EXPECT_EQ(Get("phy_kinematic"), 0.0);
    EXPECT_EQ(Get("phy_sleeping"), 1.0);
    EXPECT_EQ(Get("phy_mass"), 4.5);
    // Values in pixels need the room's world.
    EXPECT_FALSE(Variable_GetValue(self, Id("phy_position_x"), ARRAY_INDEX_NONE, &out));
    EXPECT_FALSE(Variable_GetValue(self, Id("phy_collision_points"), ARRAY_INDEX_NONE, &out));
    CurrentRoom = new CRoom();
    CurrentRoom->speed = 30;
    CurrentRoom->physicsWorld = world;
    // At 0.5 metres a pixel, 2 metres read as 4 pixels, and the 10 pixels written next become 5
    // metres.
    EXPECT_EQ(Get("phy_position_x"), 4.0);
    Set("phy_position_x", 10);
    Set("phy_speed_y", 1);
    Set("phy_rotation", 45);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 3.0f);
    // 1 pixel x 0.5 metres x 30 steps gives 15 metres a second.
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, 15.0f) << "1 pixel a step at 30 steps a second";
    EXPECT_NEAR(body->GetAngle(), 3.1415927 / 4, 1e-6);
    EXPECT_TRUE(body->IsAwake()) << "setting the position wakes the body";
    // The flag turns on above a half: 0.6 sets it and 0.5 clears it.
    Set("phy_bullet", 0.6);
    EXPECT_TRUE(body->IsBullet());
    Set("phy_bullet", 0.5);
    EXPECT_FALSE(body->IsBullet());
    EXPECT_EQ(Get("phy_collision_points"), 0.0) << "outside a collision event";
    // The physics object goes before the world that holds its body, and both pointers are cleared
    // so that TearDown finds nothing to use. The world is this test's own, so it is deleted last.
    delete self->physics;
    self->physics = nullptr;
    CurrentRoom->physicsWorld = nullptr;
    delete world;
}

}  // namespace test_builtin_vars_instance
