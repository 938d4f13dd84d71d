// A room with a physics world of scale 0.1 (ten pixels a metre) over the
// instance test world: real objects, instances and events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance/builtin_call.h"
#include "instance/instance_world.h"
#include "runtime/physics/physics.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_seams.h"

namespace physicstest {

inline void RegisterOnce() {
    static bool done = false;
    if (!done) Function_Physics_Init();
    done = true;
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterOnce();
        room = new CRoom();
        room->speed = 30;
        CurrentRoom = room;
        room->physicsWorld = new CPhysicsWorld(0.1f, 30);
        pw = room->physicsWorld;
    }
    void TearDown() override {
        delete room->physicsWorld;  // the current room's: releases the instances' bodies
        room->physicsWorld = nullptr;
        CurrentRoom = nullptr;
        delete room;
    }

    // A dynamic (density > 0) or static box of half extents in pixels bound to the instance.
    int BindBox(CInstance* i, float hw, float hh, float density, float ox = 0.0f, float oy = 0.0f) {
        CPhysicsFixture* f = PhysicsFixture_New();
        f->SetBoxShape(hw * pw->scale, hh * pw->scale);
        f->density = density;
        const int index = pw->BindFixture(f, i, ox, oy);
        PhysicsFixture_DeleteId(f->id);
        return index;
    }

    RValue Call(const char* name, CInstance* self, const std::vector<builtincall::Arg>& args) {
        return builtincall::Call(name, self, self, args);
    }
    double CallNumber(const char* name, CInstance* self, const std::vector<builtincall::Arg>& args) {
        RValue r = Call(name, self, args);
        const double v = r.Kind() == KIND_NUMBER ? r.val : -12345.0;
        RValue_Free(&r);
        return v;
    }

    instworld::World world;
    CRoom* room = nullptr;
    CPhysicsWorld* pw = nullptr;
};

}  // namespace physicstest
