// The instance world with rectangle-mask sprites, for the collision tests:
// instances enter the collision structures as a room's do, and everything the
// collision code keeps between calls is reset around each test.
#pragma once

#include "instance_world.h"
#include "mask_doubles.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/run/options.h"

namespace instworld {

class CollisionTest : public InstanceTest {
protected:
    void SetUp() override {
        maskdoubles::Reset();
        Collision_FreeAll();
        CollisionTreeMode = false;
        CollisionRoundBoxes = false;
    }
    void TearDown() override {
        for (CInstance* i : world.instances) {
            InstanceIdMap_Delete(i->id);
            delete i;
        }
        world.instances.clear();
        world.room = {nullptr, nullptr, 0};
        Collision_FreeAll();
        CollisionTreeMode = false;
        CollisionRoundBoxes = false;
        maskdoubles::Reset();
    }

    // A rectangle-mask sprite: its box (inclusive) and origin.
    void Mask(int sprite, SpriteMaskBox box = {0, 0, 15, 15}, bool precise = false, int frames = 1, int xorigin = 0,
              int yorigin = 0) {
        maskdoubles::MaskSprite& s = maskdoubles::Sprites()[sprite];
        s.box = box;
        s.precise = precise;
        s.frames = frames;
        s.xorigin = xorigin;
        s.yorigin = yorigin;
    }
    // An object whose instances show the sprite.
    CObjectZD* Object(int index, int sprite, bool solid = false, int parent = -1) {
        CObjectZD* o = world.AddObject(index, "obj", parent);
        o->sprite = sprite;
        if (solid) o->flags |= OBJECT_FLAG_SOLID;
        return o;
    }
    // An instance as a room makes one (entered in the tree in tree mode).
    CInstance* Spawn(int object, float x, float y) {
        CInstance* i = world.Make(object, x, y);
        if (CollisionTreeMode) Collision_AddInstance(i);
        return i;
    }
};

}  // namespace instworld
