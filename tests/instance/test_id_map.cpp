// The instance id map with repeated ids: insertion at the bucket's tail
// without a look for the id, find and delete of the first with the id,
// delete by value of the first with both, and a clear from the last bucket.
#include <vector>

#include "instance_world.h"

namespace test_id_map {

using instworld::InstanceTest;

namespace {

std::vector<int>& DeletedIds() {
    static std::vector<int> ids;
    return ids;
}

// An instance that notes its id when the map deletes it.
class Noted : public CInstance {
public:
    Noted(int id, int tag) : CInstance(0.0f, 0.0f, id, 0, false), tag(tag) {}
    ~Noted() override { DeletedIds().push_back(tag); }
    const int tag;
};

// The tags of a bucket's chain, head to tail.
std::vector<int> Chain(int id) {
    std::vector<int> tags;
    for (auto* e = InstanceIdMap.BucketOf(id)->first; e != nullptr; e = e->next)
        tags.push_back(static_cast<Noted*>(e->value)->tag);
    return tags;
}

int TagOf(int id) {
    CInstance** found = InstanceIdMap.Find(id);
    return found != nullptr ? static_cast<Noted*>(*found)->tag : -1;
}

TEST_F(InstanceTest, RepeatedIdsFollowTheChainRules) {
    world.AddObject(0, "obj");
    constexpr int kId = 100123, kSameBucket = kId + 512, kNext = kId + 1;
    // Tags 0..5; 0, 2, 3 and 5 share the id, 1 shares only its bucket.
    std::vector<Noted*> made;
    for (int tag = 0; tag < 6; ++tag) {
        const int id = tag == 1 ? kSameBucket : tag == 4 ? kNext : kId;
        made.push_back(new Noted(id, tag));
        InstanceIdMap_Insert(made.back());
    }
    ASSERT_TRUE(InstanceIdMap.Indexed());
    EXPECT_EQ(InstanceIdMap.mask + 1, 512);
    EXPECT_EQ(InstanceIdMap.count, 6);
    EXPECT_EQ(Chain(kId), (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(TagOf(kId), 0);
    EXPECT_EQ(TagOf(kSameBucket), 1);
    EXPECT_EQ(Instance_Find(kNext), made[4]);

    // By value: only the element that holds both the id and the instance.
    EXPECT_TRUE(InstanceIdMap.DeleteValue(kId, made[3]));
    EXPECT_FALSE(InstanceIdMap.DeleteValue(kId, made[3]));
    EXPECT_FALSE(InstanceIdMap.DeleteValue(kId, made[1]));
    EXPECT_FALSE(InstanceIdMap.DeleteValue(kSameBucket, made[0]));
    EXPECT_EQ(Chain(kId), (std::vector<int>{0, 1, 2, 5}));
    EXPECT_TRUE(InstanceIdMap.DeleteValue(kId, made[5]));
    EXPECT_EQ(Chain(kId), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(TagOf(kId), 0);

    // By id: the first with the id.
    InstanceIdMap_Delete(kId);
    EXPECT_EQ(Chain(kId), (std::vector<int>{1, 2}));
    EXPECT_EQ(TagOf(kId), 2);
    InstanceIdMap_Insert(made[0]);
    InstanceIdMap_Insert(made[3]);
    EXPECT_EQ(TagOf(kId), 2) << "a repeated id goes behind the ones there";
    EXPECT_EQ(Chain(kId), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_TRUE(InstanceIdMap.DeleteValue(kId, made[2]));
    EXPECT_EQ(TagOf(kId), 0);
    EXPECT_TRUE(InstanceIdMap.Delete(kId, HASH_KEEP_VALUE));
    EXPECT_EQ(TagOf(kId), 3);
    EXPECT_EQ(InstanceIdMap.count, 3);
    InstanceIdMap_Insert(made[5]);
    InstanceIdMap_Insert(made[2]);

    // The clear deletes from the last bucket down, each chain head to tail.
    DeletedIds().clear();
    InstanceIdMap.Clear(HASH_DELETE_VALUE);
    EXPECT_EQ(DeletedIds(), (std::vector<int>{4, 1, 3, 5, 2}));
    EXPECT_EQ(InstanceIdMap.count, 0);
    EXPECT_EQ(Instance_Find(kId), nullptr);
    EXPECT_EQ(Instance_Find(kNext), nullptr);
    delete made[0];

    // The map takes ids again after the clear.
    auto* again = new Noted(kId, 9);
    InstanceIdMap_Insert(again);
    EXPECT_EQ(Instance_Find(kId), again);
    InstanceIdMap_Delete(kId);
    EXPECT_EQ(Instance_Find(kId), nullptr);
    delete again;
}

}  // namespace

}  // namespace test_id_map
