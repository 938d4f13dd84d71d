// A parent set at run time: the instances of the object and of its
// descendants leave the old ancestors' inherited lists and join the new ones,
// so destroying them later leaves no node behind in any list.
#include <gtest/gtest.h>

#include "instance_world.h"

namespace test_object_parent {

namespace {

using namespace instworld;

TEST_F(InstanceTest, SetParentMovesTheInstancesBetweenTheInheritedLists) {
    CObjectZD* oldParent = world.AddObject(0, "obj_old");
    CObjectZD* newParent = world.AddObject(1, "obj_new");
    CObjectZD* middle = world.AddObject(2, "obj_middle", 0);
    CObjectZD* child = world.AddObject(3, "obj_child", 2);
    CInstance* m = world.Make(2);
    CInstance* c = world.Make(3);
    CInstance* other = world.Make(0);
    EXPECT_EQ(oldParent->instancesInherited.count, 3);

    middle->SetParent(1);
    EXPECT_EQ(middle->parent, 1);
    EXPECT_EQ(middle->parentObject, newParent);
    EXPECT_EQ(oldParent->instancesInherited.count, 1);
    EXPECT_TRUE(oldParent->instancesInherited.Contains(other));
    EXPECT_EQ(newParent->instancesInherited.count, 2);
    for (CInstance* i : {m, c}) EXPECT_TRUE(newParent->instancesInherited.Contains(i));
    EXPECT_EQ(middle->instances.count, 1);
    EXPECT_EQ(middle->instancesInherited.count, 2);
    EXPECT_EQ(child->instances.count, 1);
    EXPECT_EQ(child->instancesInherited.count, 1);

    // Removal now walks the new chain and finds every node.
    child->RemoveInstance(c);
    for (CObjectZD* o : {oldParent, newParent, middle, child}) EXPECT_FALSE(o->instancesInherited.Contains(c)) << o->name;
    c->object = nullptr;

    // No parent: only the object's own chain keeps its instances.
    middle->SetParent(-1);
    EXPECT_EQ(middle->parentObject, nullptr);
    EXPECT_EQ(middle->parent, -1);
    EXPECT_EQ(newParent->instancesInherited.count, 0);
    EXPECT_TRUE(middle->instancesInherited.Contains(m));
    EXPECT_EQ(m->listedObject, middle);
}

}  // namespace

}  // namespace test_object_parent
