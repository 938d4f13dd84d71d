// The instance world with rectangle-mask sprites of the sprite table, for the collision tests:
// instances enter the collision structures as a room's do, and everything the
// collision code keeps between calls is reset around each test.
#pragma once

#include "instance_world.h"
#include "common/mask_sprites.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/run/options.h"

namespace instworld {

class CollisionTest : public InstanceTest {
protected:
    void SetUp() override {
        MaskSprite_ClearAll();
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
        MaskSprite_ClearAll();
    }

    // A rectangle-mask sprite: its box (inclusive) and origin; the image
    // reaches the box's right and bottom. A precise one is solid in the box
    // unless `solid` says which pixels of a frame are.
    void Mask(int sprite, SpriteMaskBox box = {0, 0, 15, 15}, bool precise = false, int frames = 1, int xorigin = 0,
              int yorigin = 0, std::function<bool(int, int, int)> solid = nullptr) {
        MaskSpriteSpec spec;
        spec.width = box.right + 1 > 1 ? box.right + 1 : 1;
        spec.height = box.bottom + 1 > 1 ? box.bottom + 1 : 1;
        spec.frames = frames;
        spec.box = box;
        spec.xorigin = xorigin;
        spec.yorigin = yorigin;
        spec.precise = precise;
        spec.solid = std::move(solid);
        MaskSprite_Add(sprite, spec);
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
