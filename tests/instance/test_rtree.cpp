// The R-tree: splits, removals with reinsertion and root collapse, retry,
// inclusive searches, segment searches, and a randomised comparison with a
// brute-force scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "runtime/instance/rtree.h"

namespace test_rtree {

namespace {

using Tree = RTree<int, int, float, 6, 2>;

struct Box {
    int x1, y1, x2, y2;
};

void Add(Tree& t, int id, const Box& b) {
    const int min[2] = {b.x1, b.y1};
    const int max[2] = {b.x2, b.y2};
    t.Insert(min, max, id);
}

bool Remove(Tree& t, int id, const Box& b, bool retry) {
    const int min[2] = {b.x1, b.y1};
    const int max[2] = {b.x2, b.y2};
    return t.Remove(min, max, id, retry);
}

bool Collect(int id, void* out) {
    static_cast<std::vector<int>*>(out)->push_back(id);
    return true;
}

std::vector<int> Find(const Tree& t, const Box& q) {
    std::vector<int> found;
    const int min[2] = {q.x1, q.y1};
    const int max[2] = {q.x2, q.y2};
    const int counted = t.Search(min, max, Collect, &found);
    EXPECT_EQ(counted, static_cast<int>(found.size()));
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<int> FindOnSegment(const Tree& t, int x1, int y1, int x2, int y2) {
    std::vector<int> found;
    t.SearchSegment(x1, y1, x2, y2, Collect, &found);
    std::sort(found.begin(), found.end());
    return found;
}

// Structure: leaves all at level 0, fills within 2..6 below the root, every
// branch rectangle covering its child; returns the number of leaf entries.
int Check(const Tree::Node* node, bool root) {
    EXPECT_LE(node->count, 6);
    if (!root) {
        EXPECT_GE(node->count, 2);
    }
    if (node->IsLeaf()) return node->count;
    int entries = 0;
    for (int i = 0; i < node->count; ++i) {
        const Tree::Node* child = node->branch[i].child;
        EXPECT_EQ(child->level, node->level - 1);
        const Tree::Rect cover = Tree::NodeCover(child);
        const Tree::Rect& r = node->branch[i].rect;
        EXPECT_TRUE(r.min[0] <= cover.min[0] && r.min[1] <= cover.min[1] && r.max[0] >= cover.max[0] &&
                    r.max[1] >= cover.max[1]);
        entries += Check(child, false);
    }
    return entries;
}

TEST(RTree, TheSeventhEntrySplitsTheRoot) {
    Tree t(16);
    for (int i = 0; i < 6; ++i) Add(t, i, {i * 10, 0, i * 10 + 5, 5});
    EXPECT_EQ(t.Height(), 0);
    Add(t, 6, {60, 0, 65, 5});
    ASSERT_EQ(t.Height(), 1);
    ASSERT_EQ(t.Root()->count, 2);
    for (int i = 0; i < 2; ++i) {
        const int n = t.Root()->branch[i].child->count;
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 5);
    }
    EXPECT_EQ(Check(t.Root(), true), 7);
}

TEST(RTree, UnderfullLeavesAreReinsertedAndTheRootCollapses) {
    Tree t(16);
    std::vector<Box> boxes;
    for (int i = 0; i < 7; ++i) boxes.push_back({i * 10, 0, i * 10 + 5, 5});
    for (int i = 0; i < 7; ++i) Add(t, i, boxes[static_cast<size_t>(i)]);
    ASSERT_EQ(t.Height(), 1);
    // Remove from the smaller leaf until it holds one entry: it is dropped and
    // its entry reinserted; the root is left with one child, which becomes the root.
    const Tree::Node* small = t.Root()->branch[0].child->count <= t.Root()->branch[1].child->count
                                  ? t.Root()->branch[0].child
                                  : t.Root()->branch[1].child;
    std::vector<int> ids;
    for (int i = 0; i < small->count; ++i) ids.push_back(small->branch[i].data);
    for (size_t k = 0; k + 1 < ids.size(); ++k) EXPECT_FALSE(Remove(t, ids[k], boxes[static_cast<size_t>(ids[k])], false));
    EXPECT_EQ(t.Height(), 0) << "the single remaining child became the root";
    const int left = 7 - static_cast<int>(ids.size()) + 1;
    EXPECT_EQ(Check(t.Root(), true), left);
    EXPECT_EQ(Find(t, {-100, -100, 1000, 1000}).size(), static_cast<size_t>(left));
    EXPECT_GT(t.FreeNodeCount(), 0) << "released nodes go to the free list";
}

TEST(RTree, RetryFindsAnEntryWhoseBoxIsNoLongerKnown) {
    Tree t(16);
    for (int i = 0; i < 20; ++i) Add(t, i, {i * 10, 0, i * 10 + 5, 5});
    EXPECT_TRUE(Remove(t, 7, {500, 500, 510, 510}, false)) << "not found without retry";
    EXPECT_EQ(Find(t, {70, 0, 75, 5}), std::vector<int>{7});
    EXPECT_FALSE(Remove(t, 7, {500, 500, 510, 510}, true));
    EXPECT_TRUE(Find(t, {70, 0, 75, 5}).empty());
    EXPECT_TRUE(Remove(t, 99, {0, 0, 1, 1}, true)) << "a missing entry stays missing";
}

TEST(RTree, SearchesAreInclusiveOnEdges) {
    Tree t(16);
    Add(t, 1, {10, 10, 20, 20});
    EXPECT_EQ(Find(t, {20, 20, 30, 30}), std::vector<int>{1});
    EXPECT_EQ(Find(t, {0, 0, 10, 10}), std::vector<int>{1});
    EXPECT_TRUE(Find(t, {21, 0, 30, 30}).empty());
}

TEST(RTree, SearchStopsWhenTheCallbackSaysSo) {
    Tree t(16);
    for (int i = 0; i < 30; ++i) Add(t, i, {0, 0, 5, 5});
    int seen = 0;
    const int min[2] = {0, 0};
    const int max[2] = {5, 5};
    const int counted = t.Search(min, max, [](int, void* n) { return ++*static_cast<int*>(n) < 3; }, &seen);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(counted, 3);
}

TEST(RTree, SegmentSearches) {
    Tree t(16);
    Add(t, 1, {10, 0, 12, 2});
    Add(t, 2, {11, 0, 12, 2});
    EXPECT_EQ(FindOnSegment(t, 0, 0, 10, 0), std::vector<int>{1});
    EXPECT_EQ(FindOnSegment(t, 10, 0, 0, 0), std::vector<int>{1}) << "end points in either order";
    Tree d(16);
    Add(d, 1, {0, 0, 9, 9});
    struct Case {
        int x1, y1, x2, y2;
        bool hit;
    };
    for (const Case& c : {Case{-5, -5, 20, 20, true},    // diagonal through
                          Case{5, -10, 25, 10, false},   // passes above the corner (10, 0)
                          Case{-10, 15, 5, 5, true},     // enters through the bottom edge
                          Case{-10, 25, 5, 10, false},   // below, clipped y stays >= 10
                          Case{20, 0, 30, 9, false}}) {  // right of it
        EXPECT_EQ(FindOnSegment(d, c.x1, c.y1, c.x2, c.y2).size() == 1, c.hit)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

// Inserts, moves, removes and searches on random boxes with a fixed seed; the
// tree answers as a scan of every box does, and keeps its structure.
TEST(RTree, AnswersLikeABruteForceScan) {
    std::mt19937 rng(20261213);
    auto random = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomBox = [&] {
        const int x = random(-500, 1500), y = random(-500, 1500);
        return Box{x, y, x + random(0, 60), y + random(0, 60)};
    };
    Tree t(64);
    std::map<int, Box> live;
    int nextId = 0;
    for (int step = 0; step < 20000; ++step) {
        const int op = random(0, 9);
        if (op < 4 || live.empty()) {
            const Box b = randomBox();
            Add(t, nextId, b);
            live[nextId++] = b;
        } else if (op < 6) {
            // A move: removed by its old box, entered with the new one.
            auto it = std::next(live.begin(), random(0, static_cast<int>(live.size()) - 1));
            ASSERT_FALSE(Remove(t, it->first, it->second, false));
            it->second = randomBox();
            Add(t, it->first, it->second);
        } else if (op < 8) {
            auto it = std::next(live.begin(), random(0, static_cast<int>(live.size()) - 1));
            // Every other removal with a stale box, found through retry.
            const bool stale = random(0, 1) == 1;
            ASSERT_FALSE(Remove(t, it->first, stale ? Box{5000, 5000, 5001, 5001} : it->second, stale));
            live.erase(it);
        } else {
            const Box q = randomBox();
            std::vector<int> expected;
            for (const auto& [id, b] : live)
                if (!(q.x1 > b.x2 || b.x1 > q.x2 || q.y1 > b.y2 || b.y1 > q.y2)) expected.push_back(id);
            ASSERT_EQ(Find(t, q), expected) << "step " << step;
        }
        if (step % 1000 == 0) {
            ASSERT_EQ(Check(t.Root(), true), static_cast<int>(live.size()));
        }
    }
    EXPECT_EQ(Check(t.Root(), true), static_cast<int>(live.size()));
    EXPECT_GE(t.Height(), 3);
}

}  // namespace

}  // namespace test_rtree
