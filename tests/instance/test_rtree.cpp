// The R-tree: splits, removals with reinsertion and root collapse, removal
// through the leaf handle, inclusive searches, segment searches, a randomised
// comparison with a brute-force scan, and coinciding boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "runtime/instance/rtree.h"

namespace test_rtree {

namespace {

// An entry's item: its number and the leaf handle the tree keeps.
struct Item {
    int id;
    void* leaf;
};
struct ItemSlot {
    static void*& Leaf(Item* item) { return item->leaf; }
};
using Tree = RTree<Item*, int, float, 6, 2, ItemSlot>;

// The items of one tree, numbered from 0, made when first named.
class Items {
public:
    Item* operator[](int id) {
        while (static_cast<int>(items_.size()) <= id) items_.push_back({static_cast<int>(items_.size()), nullptr});
        return &items_[static_cast<size_t>(id)];
    }

private:
    std::deque<Item> items_;
};

struct Box {
    int x1, y1, x2, y2;
};

// A linear congruential generator: the same numbers on every platform.
struct Rng {
    uint32_t s;
    int Below(int n) {
        s = s * 1664525u + 1013904223u;
        return static_cast<int>((s >> 8) % static_cast<uint32_t>(n));
    }
};

void Add(Tree& t, Item* item, const Box& b) {
    const int min[2] = {b.x1, b.y1};
    const int max[2] = {b.x2, b.y2};
    t.Insert(min, max, item);
}

bool Collect(Item* item, void* out) {
    static_cast<std::vector<int>*>(out)->push_back(item->id);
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
// branch rectangle covering its child, every child's parent its node and every
// item's leaf handle its leaf; returns the number of leaf entries.
int Check(const Tree::Node* node, bool root) {
    EXPECT_LE(node->count, 6);
    if (!root) {
        EXPECT_GE(node->count, 2);
    } else {
        EXPECT_EQ(node->parent, nullptr);
    }
    if (node->IsLeaf()) {
        for (int i = 0; i < node->count; ++i) EXPECT_EQ(node->branch[i].data->leaf, node);
        return node->count;
    }
    int entries = 0;
    for (int i = 0; i < node->count; ++i) {
        const Tree::Node* child = node->branch[i].child;
        EXPECT_EQ(child->level, node->level - 1);
        EXPECT_EQ(child->parent, node);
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
    Items items;
    for (int i = 0; i < 6; ++i) Add(t, items[i], {i * 10, 0, i * 10 + 5, 5});
    EXPECT_EQ(t.Height(), 0);
    Add(t, items[6], {60, 0, 65, 5});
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
    Items items;
    for (int i = 0; i < 7; ++i) Add(t, items[i], {i * 10, 0, i * 10 + 5, 5});
    ASSERT_EQ(t.Height(), 1);
    // Remove from the smaller leaf until it holds one entry: it is dropped and
    // its entry reinserted; the root is left with one child, which becomes the root.
    const Tree::Node* small = t.Root()->branch[0].child->count <= t.Root()->branch[1].child->count
                                  ? t.Root()->branch[0].child
                                  : t.Root()->branch[1].child;
    std::vector<int> ids;
    for (int i = 0; i < small->count; ++i) ids.push_back(small->branch[i].data->id);
    for (size_t k = 0; k + 1 < ids.size(); ++k) EXPECT_FALSE(t.Remove(items[ids[k]]));
    EXPECT_EQ(t.Height(), 0) << "the single remaining child became the root";
    const int left = 7 - static_cast<int>(ids.size()) + 1;
    EXPECT_EQ(Check(t.Root(), true), left);
    EXPECT_EQ(Find(t, {-100, -100, 1000, 1000}).size(), static_cast<size_t>(left));
    EXPECT_GT(t.FreeNodeCount(), 0) << "released nodes go to the free list";
}

TEST(RTree, RemovalFindsTheEntryThroughItsLeafHandle) {
    Tree t(16);
    Items items;
    for (int i = 0; i < 20; ++i) Add(t, items[i], {i * 10, 0, i * 10 + 5, 5});
    EXPECT_EQ(Find(t, {70, 0, 75, 5}), std::vector<int>{7});
    EXPECT_FALSE(t.Remove(items[7]));
    EXPECT_EQ(items[7]->leaf, nullptr);
    EXPECT_TRUE(Find(t, {70, 0, 75, 5}).empty());
    EXPECT_TRUE(t.Remove(items[7])) << "a removed entry stays removed";
    EXPECT_TRUE(t.Remove(items[99])) << "an item never entered has no entry";
    EXPECT_EQ(Check(t.Root(), true), 19);
}

TEST(RTree, SearchesAreInclusiveOnEdges) {
    Tree t(16);
    Items items;
    Add(t, items[1], {10, 10, 20, 20});
    EXPECT_EQ(Find(t, {20, 20, 30, 30}), std::vector<int>{1});
    EXPECT_EQ(Find(t, {0, 0, 10, 10}), std::vector<int>{1});
    EXPECT_TRUE(Find(t, {21, 0, 30, 30}).empty());
}

TEST(RTree, SearchStopsWhenTheCallbackSaysSo) {
    Tree t(16);
    Items items;
    for (int i = 0; i < 30; ++i) Add(t, items[i], {0, 0, 5, 5});
    int seen = 0;
    const int min[2] = {0, 0};
    const int max[2] = {5, 5};
    const int counted = t.Search(min, max, [](Item*, void* n) { return ++*static_cast<int*>(n) < 3; }, &seen);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(counted, 3);
}

TEST(RTree, SegmentSearches) {
    Tree t(16);
    Items items;
    Add(t, items[1], {10, 0, 12, 2});
    Add(t, items[2], {11, 0, 12, 2});
    EXPECT_EQ(FindOnSegment(t, 0, 0, 10, 0), std::vector<int>{1});
    EXPECT_EQ(FindOnSegment(t, 10, 0, 0, 0), std::vector<int>{1}) << "end points in either order";
    Tree d(16);
    Items dItems;
    Add(d, dItems[1], {0, 0, 9, 9});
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
    Items items;
    std::map<int, Box> live;
    int nextId = 0;
    for (int step = 0; step < 20000; ++step) {
        const int op = random(0, 9);
        if (op < 4 || live.empty()) {
            const Box b = randomBox();
            Add(t, items[nextId], b);
            live[nextId++] = b;
        } else if (op < 6) {
            // A move: removed, entered with the new box.
            auto it = std::next(live.begin(), random(0, static_cast<int>(live.size()) - 1));
            ASSERT_FALSE(t.Remove(items[it->first]));
            it->second = randomBox();
            Add(t, items[it->first], it->second);
        } else if (op < 8) {
            auto it = std::next(live.begin(), random(0, static_cast<int>(live.size()) - 1));
            ASSERT_FALSE(t.Remove(items[it->first]));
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

// A fixed scenario of boxes that coincide: 800 entries on one box, 400 spread
// around it, then moves of a pixel to and from the stack, removals and
// re-entries, with searches between them. Every search answers as a scan of
// the live boxes does, the structure holds, and the order in which the
// searches met their entries, folded into one hash, is the one the tree gave
// when it searched for the entry it removed by its box.
TEST(RTree, CoincidingBoxesKeepTheirSearchOrder) {
    Rng rng{20261228};
    struct Order {
        uint64_t hash = 1469598103934665603ull;
        int searches = 0;
        int64_t found = 0;
        void Fold(int v) { hash = (hash ^ static_cast<uint32_t>(v)) * 1099511628211ull; }
        static bool Visit(Item* item, void* c) {
            auto* o = static_cast<Order*>(c);
            o->Fold(item->id);
            ++o->found;
            return true;
        }
    } order;
    Tree t(8);
    Items items;
    const Box stack{100, 100, 131, 131};
    const Box beside{101, 100, 132, 131};
    std::vector<Box> box(1200);
    std::vector<int> live, gone;
    auto search = [&](const Box& q) {
        const int min[2] = {q.x1, q.y1}, max[2] = {q.x2, q.y2};
        t.Search(min, max, &Order::Visit, &order);
        order.Fold(-1);
        ++order.searches;
        std::vector<int> expected;
        for (int id : live) {
            const Box& b = box[static_cast<size_t>(id)];
            if (!(q.x1 > b.x2 || b.x1 > q.x2 || q.y1 > b.y2 || b.y1 > q.y2)) expected.push_back(id);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Find(t, q), expected);
    };
    auto enter = [&](int id, const Box& b) {
        box[static_cast<size_t>(id)] = b;
        Add(t, items[id], b);
    };
    for (int id = 0; id < 800; ++id) {
        enter(id, stack);
        live.push_back(id);
        if (id % 100 == 99) search(stack);
    }
    for (int id = 800; id < 1200; ++id) {
        const int x = rng.Below(400), y = rng.Below(400);
        const int w = rng.Below(40);
        enter(id, {x, y, x + w, y + rng.Below(40)});
        live.push_back(id);
    }
    for (int round = 0; round < 6000; ++round) {
        const int op = rng.Below(10);
        if (op < 4) {
            const int id = live[static_cast<size_t>(rng.Below(static_cast<int>(live.size())))];
            const Box& b = box[static_cast<size_t>(id)];
            const bool stacked = b.x1 == stack.x1 && b.y1 == stack.y1 && b.x2 == stack.x2;
            ASSERT_FALSE(t.Remove(items[id]));
            enter(id, stacked ? beside : stack);
        } else if (op < 5) {
            const size_t k = static_cast<size_t>(rng.Below(static_cast<int>(live.size())));
            const int id = live[k];
            ASSERT_FALSE(t.Remove(items[id]));
            live[k] = live.back();
            live.pop_back();
            gone.push_back(id);
        } else if (op < 6 && !gone.empty()) {
            const size_t k = static_cast<size_t>(rng.Below(static_cast<int>(gone.size())));
            const int id = gone[k];
            gone[k] = gone.back();
            gone.pop_back();
            enter(id, stack);
            live.push_back(id);
        } else if (op < 7) {
            search(stack);
        } else if (op < 8) {
            search({132, 100, 140, 140});
        } else if (op < 9) {
            const int x = rng.Below(400), y = rng.Below(400);
            const int w = rng.Below(80);
            search({x, y, x + w, y + rng.Below(80)});
        } else {
            const int y1 = 90 + rng.Below(60);
            t.SearchSegment(90, y1, 150, 150 - rng.Below(60), &Order::Visit, &order);
            order.Fold(-2);
            ++order.searches;
        }
        if (round % 500 == 0) {
            ASSERT_EQ(Check(t.Root(), true), static_cast<int>(live.size())) << "round " << round;
        }
    }
    search({-1000, -1000, 1000, 1000});
    EXPECT_EQ(Check(t.Root(), true), static_cast<int>(live.size()));
    EXPECT_EQ(order.searches, 2499);
    EXPECT_EQ(order.found, 1513001);
    EXPECT_EQ(order.hash, 0x0af91d957833ede5ull);
}

}  // namespace


namespace {

// Items with a kind the tree keeps per node.
struct KindItem {
    int id;
    int kind;
    void* leaf;
};
struct KindSlot {
    static void*& Leaf(KindItem* item) { return item->leaf; }
    static RTreeKinds Kinds(const KindItem* item) { return RTreeKinds::Of(item->kind); }
};
using KindTree = RTree<KindItem*, int, float, 6, 2, KindSlot>;

// Every node's kinds are exactly those of the entries below it.
RTreeKinds CheckKinds(const KindTree::Node* node) {
    RTreeKinds k;
    for (int i = 0; i < node->count; ++i)
        k.Add(node->IsLeaf() ? RTreeKinds::Of(node->branch[i].data->kind) : CheckKinds(node->branch[i].child));
    for (int w = 0; w < 4; ++w) EXPECT_EQ(node->kinds.w[w], k.w[w]);
    return k;
}

}  // namespace

// A search for some kinds meets, in the same order, the entries of those
// kinds that the search for all meets, through inserts, removals, splits,
// reinsertion and kind changes; in a crowd of one kind it visits few of the
// crowd to find the others.
TEST(RTree, SearchesForKindsPassOverSubtreesWithoutThem) {
    Rng rng{20261229};
    struct Seen {
        std::vector<int> ids;
        static bool Visit(KindItem* item, void* c) {
            static_cast<Seen*>(c)->ids.push_back(item->id);
            return true;
        }
    };
    KindTree t(16);
    std::deque<KindItem> items;
    std::vector<Box> box;
    std::vector<bool> live;
    auto enter = [&](KindItem* item, const Box& b) {
        box[static_cast<size_t>(item->id)] = b;
        const int min[2] = {b.x1, b.y1}, max[2] = {b.x2, b.y2};
        t.Insert(min, max, item);
        live[static_cast<size_t>(item->id)] = true;
    };
    auto make = [&](int kind, const Box& b) {
        items.push_back({static_cast<int>(items.size()), kind, nullptr});
        box.push_back(b);
        live.push_back(false);
        enter(&items.back(), b);
    };
    // 3,000 of kind 7 packed a pixel apart, two of kind 300 (bit 44) among them.
    for (int i = 0; i < 3000; ++i) make(7, {(i % 60), (i / 60), (i % 60) + 31, (i / 60) + 31});
    make(300, {20, 20, 40, 40});
    make(300, {50, 10, 60, 70});
    const RTreeKinds seven = RTreeKinds::Of(7), other = RTreeKinds::Of(300);
    auto compare = [&](const Box& q, const RTreeKinds& wanted) {
        const int min[2] = {q.x1, q.y1}, max[2] = {q.x2, q.y2};
        Seen all, some;
        t.Search(min, max, &Seen::Visit, &all);
        t.Search(min, max, &Seen::Visit, &some, &wanted);
        std::vector<int> expected;
        for (int id : all.ids)
            if (wanted.Meets(RTreeKinds::Of(items[static_cast<size_t>(id)].kind))) expected.push_back(id);
        std::vector<int> met;
        for (int id : some.ids)
            if (wanted.Meets(RTreeKinds::Of(items[static_cast<size_t>(id)].kind))) met.push_back(id);
        EXPECT_EQ(met, expected);
        Seen line, lineSome;
        t.SearchSegment(q.x1, q.y1, q.x2, q.y2, &Seen::Visit, &line);
        t.SearchSegment(q.x1, q.y1, q.x2, q.y2, &Seen::Visit, &lineSome, &wanted);
        std::vector<int> lineExpected, lineMet;
        for (int id : line.ids)
            if (wanted.Meets(RTreeKinds::Of(items[static_cast<size_t>(id)].kind))) lineExpected.push_back(id);
        for (int id : lineSome.ids)
            if (wanted.Meets(RTreeKinds::Of(items[static_cast<size_t>(id)].kind))) lineMet.push_back(id);
        EXPECT_EQ(lineMet, lineExpected);
        return some.ids.size();
    };
    // The crowd is nearly all passed over.
    Seen crowd;
    const int qmin[2] = {25, 25}, qmax[2] = {35, 35};
    t.Search(qmin, qmax, &Seen::Visit, &crowd);
    EXPECT_GT(crowd.ids.size(), 1000u);
    EXPECT_LT(compare({25, 25, 35, 35}, other), 60u);
    CheckKinds(t.Root());

    for (int round = 0; round < 4000; ++round) {
        KindItem* item = &items[static_cast<size_t>(rng.Below(static_cast<int>(items.size())))];
        const size_t id = static_cast<size_t>(item->id);
        const int op = rng.Below(6);
        if (op == 0 && live[id]) {
            ASSERT_FALSE(t.Remove(item));
            live[id] = false;
        } else if (op == 1 && !live[id]) {
            const int x = rng.Below(80), y = rng.Below(80);
            enter(item, {x, y, x + rng.Below(40), y + rng.Below(40)});
        } else if (op == 2 && live[id]) {
            item->kind = rng.Below(3) == 0 ? 300 : 7 + rng.Below(2);
            t.KindsChanged(item);
        } else if (op == 3 && live[id]) {
            ASSERT_FALSE(t.Remove(item));
            const int x = rng.Below(80), y = rng.Below(80);
            enter(item, {x, y, x + rng.Below(40), y + rng.Below(40)});
        } else {
            const int x = rng.Below(90), y = rng.Below(90);
            const Box q{x, y, x + rng.Below(30), y + rng.Below(30)};
            compare(q, rng.Below(2) == 0 ? other : seven);
        }
        if (round % 400 == 0) CheckKinds(t.Root());
    }
    CheckKinds(t.Root());
}

}  // namespace test_rtree
