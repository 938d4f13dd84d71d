// An R-tree of data items over inclusive integer rectangles (Guttman's tree
// with the quadratic split). Nodes come from a pool of fixed-size blocks with
// a free list, so a steady state of inserts and removals allocates nothing;
// memory goes back only when the tree is deleted.
//
// Each item is in the tree at most once and keeps a handle to the leaf that
// holds it: SLOT::Leaf(data) is a void*& that the tree points at that leaf,
// keeps up to date through splits and reinsertions, and sets to NULL when it
// removes the item (deleting the tree leaves the handles as they were). Every node knows its parent, so a removal walks from the
// item's leaf up to the root instead of searching: its cost does not depend
// on how many entries overlap the item's rectangle.
//
// When SLOT::Kinds(data) exists, every node also keeps the union of its
// entries' kinds, and a search may name the kinds it wants: a subtree with
// none of them is passed over without visiting its entries. The entries it
// visits come in the order a search without kinds gives them.
//
// When SLOT::Work(branches) exists, each search hands it the number of
// branches it tested, once at its end.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

// A set of kinds, each a number taken modulo 256.
struct RTreeKinds {
    uint64_t w[4] = {0, 0, 0, 0};
    static RTreeKinds All() {
        RTreeKinds k;
        for (uint64_t& word : k.w) word = ~uint64_t{0};
        return k;
    }
    static RTreeKinds Of(int kind) {
        RTreeKinds k;
        k.Add(kind);
        return k;
    }
    void Add(int kind) {
        const unsigned bit = static_cast<unsigned>(kind) & 255u;
        w[bit >> 6] |= uint64_t{1} << (bit & 63u);
    }
    void Add(const RTreeKinds& other) {
        for (int i = 0; i < 4; ++i) w[i] |= other.w[i];
    }
    bool Meets(const RTreeKinds& other) const {
        return ((w[0] & other.w[0]) | (w[1] & other.w[1]) | (w[2] & other.w[2]) | (w[3] & other.w[3])) != 0;
    }
};

template <typename DATA, typename ELEM, typename AREA, int MAXNODES, int MINNODES, typename SLOT>
class RTree {
public:
    struct Rect {
        ELEM min[2];
        ELEM max[2];
    };
    struct Node;
    struct Branch {
        Rect rect;
        Node* child;  // NULL in a leaf
        DATA data;    // meaningful in a leaf
    };
    struct Node {
        union {
            Node* parent;    // NULL at the root
            Node* nextFree;  // the free list's link while the node is released
        };
        int32_t count;
        int32_t level;   // 0 for a leaf, -1 when freshly taken
        RTreeKinds kinds;  // of every entry below
        Branch branch[MAXNODES];
        bool IsLeaf() const { return level == 0; }
    };
    // A search callback: false stops the whole search.
    using Callback = bool (*)(DATA data, void* context);

    explicit RTree(int nodesPerBlock) : m_perBlock(nodesPerBlock > 0 ? nodesPerBlock : 1) {
        m_root = TakeNode();
        m_root->level = 0;
    }
    virtual ~RTree() {
        for (int i = 0; i < m_blockCount; ++i) std::free(m_blocks[i]);
        std::free(m_blocks);
    }
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    void Insert(const ELEM min[2], const ELEM max[2], DATA data) {
        Branch b;
        b.rect = MakeRect(min, max);
        b.child = nullptr;
        b.data = data;
        InsertRect(b, 0);
    }

    // Removes the item's entry through its leaf handle; true when the item
    // has no entry. The tree ends as a removal that searched for the entry by
    // its rectangle would leave it: the same covers shrunk, the same
    // under-full nodes reinserted in the same order.
    bool Remove(DATA data) {
        void*& slot = SLOT::Leaf(data);
        Node* leaf = static_cast<Node*>(slot);
        if (leaf == nullptr || !leaf->IsLeaf()) return true;
        int index = 0;
        while (index < leaf->count && !(leaf->branch[index].data == data)) ++index;
        if (index == leaf->count) return true;
        slot = nullptr;
        DisconnectBranch(leaf, index);
        Node* reinsert[kReinsertDepth];
        int reinsertCount = 0;
        for (Node* node = leaf; node != m_root;) {
            Recount(node);
            Node* parent = node->parent;
            const int i = IndexInParent(node);
            if (node->count >= MINNODES) {
                parent->branch[i].rect = NodeCover(node);
            } else {
                reinsert[reinsertCount++] = node;
                DisconnectBranch(parent, i);
            }
            node = parent;
        }
        Recount(m_root);
        // The node collected last (the highest) first.
        while (reinsertCount > 0) {
            Node* node = reinsert[--reinsertCount];
            for (int i = 0; i < node->count; ++i) InsertRect(node->branch[i], node->level);
            ReleaseNode(node);
        }
        if (m_root->count == 1 && !m_root->IsLeaf()) {
            Node* child = m_root->branch[0].child;
            ReleaseNode(m_root);
            m_root = child;
            m_root->parent = nullptr;
        }
        return false;
    }

    // Calls fn(data) for every item.
    template <class Fn>
    void ForEachItem(Fn&& fn) const {
        EachItem(m_root, fn);
    }
    // Every node learns its entries' kinds again.
    void RecountAll() { RecountBelow(m_root); }

    // The item's kinds changed: the nodes above it learn them again.
    void KindsChanged(DATA data) {
        for (Node* node = static_cast<Node*>(SLOT::Leaf(data)); node != nullptr; node = node->parent) Recount(node);
    }

    // Leaf entries whose rectangle overlaps (inclusive) the query; each is
    // counted and handed to the callback. With wanted kinds, only subtrees
    // holding one of them are searched.
    int Search(const ELEM min[2], const ELEM max[2], Callback callback, void* context,
               const RTreeKinds* wanted = nullptr) const {
        const Rect rect = MakeRect(min, max);
        int found = 0;
        int64_t tested = 0;
        if (wanted == nullptr || m_root->kinds.Meets(*wanted))
            SearchRect(m_root, rect, wanted, found, tested, callback, context);
        Charge(tested);
        return found;
    }

    // Leaf entries whose rectangle the segment crosses.
    int SearchSegment(ELEM x1, ELEM y1, ELEM x2, ELEM y2, Callback callback, void* context,
                      const RTreeKinds* wanted = nullptr) const {
        Segment s;
        if (x1 >= x2) {
            s = {static_cast<float>(x2), static_cast<float>(y2), static_cast<float>(x1), static_cast<float>(y1)};
        } else {
            s = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2)};
        }
        int found = 0;
        int64_t tested = 0;
        if (wanted == nullptr || m_root->kinds.Meets(*wanted))
            SearchSeg(m_root, s, wanted, found, tested, callback, context);
        Charge(tested);
        return found;
    }

    const Node* Root() const { return m_root; }
    bool Empty() const { return m_root->IsLeaf() && m_root->count == 0; }
    // The nodes the pool has made, free and in use.
    int MadeNodeCount() const { return m_blockCount == 0 ? 0 : (m_blockCount - 1) * m_perBlock + m_usedInBlock; }
    // The root's level: the number of levels above the leaves.
    int Height() const { return m_root->level; }
    // Released nodes waiting on the free list.
    int FreeNodeCount() const {
        int n = 0;
        for (const Node* node = m_free; node != nullptr; node = node->nextFree) ++n;
        return n;
    }

    static AREA Area(const Rect& r) {
        return (static_cast<AREA>(r.max[0]) - static_cast<AREA>(r.min[0])) *
               (static_cast<AREA>(r.max[1]) - static_cast<AREA>(r.min[1]));
    }
    static Rect Combine(const Rect& a, const Rect& b) {
        Rect r;
        for (int i = 0; i < 2; ++i) {
            r.min[i] = a.min[i] < b.min[i] ? a.min[i] : b.min[i];
            r.max[i] = a.max[i] > b.max[i] ? a.max[i] : b.max[i];
        }
        return r;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        for (int i = 0; i < 2; ++i)
            if (a.min[i] > b.max[i] || b.min[i] > a.max[i]) return false;
        return true;
    }
    // The position of a non-root node among its parent's branches.
    static int IndexInParent(const Node* node) {
        const Node* parent = node->parent;
        int i = 0;
        while (parent->branch[i].child != node) ++i;
        return i;
    }
    static Rect NodeCover(const Node* node) {
        Rect r = node->branch[0].rect;
        for (int i = 1; i < node->count; ++i) r = Combine(r, node->branch[i].rect);
        return r;
    }

private:
    struct Segment {
        float sx, sy, ex, ey;
    };
    static constexpr int kReinsertDepth = 64;

    static Rect MakeRect(const ELEM min[2], const ELEM max[2]) {
        Rect r;
        r.min[0] = min[0];
        r.min[1] = min[1];
        r.max[0] = max[0];
        r.max[1] = max[1];
        return r;
    }

    // ---- node pool ----
    Node* TakeNode() {
        Node* node;
        if (m_free != nullptr) {
            node = m_free;
            m_free = node->nextFree;
        } else {
            if (m_blockCount == 0 || m_usedInBlock >= m_perBlock) AddBlock();
            node = m_blocks[m_blockCount - 1] + m_usedInBlock++;
        }
        node->nextFree = nullptr;
        node->count = 0;
        node->level = -1;
        node->kinds = RTreeKinds();
        return node;
    }
    void ReleaseNode(Node* node) {
        node->nextFree = m_free;
        m_free = node;
    }
    void AddBlock() {
        Node** blocks = static_cast<Node**>(std::realloc(m_blocks, sizeof(Node*) * static_cast<size_t>(m_blockCount + 1)));
        if (blocks == nullptr) throw std::bad_alloc();
        m_blocks = blocks;
        Node* block = static_cast<Node*>(std::malloc(sizeof(Node) * static_cast<size_t>(m_perBlock)));
        if (block == nullptr) throw std::bad_alloc();
        m_blocks[m_blockCount++] = block;
        m_usedInBlock = 0;
    }

    // ---- kinds ----
    static RTreeKinds KindsOf(const Branch& b, int level) {
        if (level > 0) return b.child->kinds;
        if constexpr (requires(DATA d) { SLOT::Kinds(d); })
            return SLOT::Kinds(b.data);
        else
            return RTreeKinds::All();
    }
    template <class Fn>
    static void EachItem(const Node* node, Fn& fn) {
        for (int i = 0; i < node->count; ++i) {
            if (node->IsLeaf()) fn(node->branch[i].data);
            else EachItem(node->branch[i].child, fn);
        }
    }
    static void RecountBelow(Node* node) {
        if (!node->IsLeaf())
            for (int i = 0; i < node->count; ++i) RecountBelow(node->branch[i].child);
        Recount(node);
    }
    static void Recount(Node* node) {
        RTreeKinds k;
        for (int i = 0; i < node->count; ++i) k.Add(KindsOf(node->branch[i], node->level));
        node->kinds = k;
    }

    // ---- insertion ----
    // Points the handle of the node's branch (its item's leaf slot, or its
    // child's parent) at the node.
    static void Attach(Node* node, int index) {
        const Branch& b = node->branch[index];
        if (node->IsLeaf()) SLOT::Leaf(b.data) = node;
        else b.child->parent = node;
    }

    // Appends the branch, or splits the full node into it and *newNode.
    bool AddBranch(const Branch& b, Node* node, Node** newNode) {
        if (node->count < MAXNODES) {
            node->branch[node->count++] = b;
            Attach(node, node->count - 1);
            node->kinds.Add(KindsOf(b, node->level));
            return false;
        }
        SplitNode(node, b, newNode);
        return true;
    }

    static int PickBranch(const Rect& rect, const Node* node) {
        int best = 0;
        AREA bestIncrease = 0;
        AREA bestArea = 0;
        for (int i = 0; i < node->count; ++i) {
            const AREA area = Area(node->branch[i].rect);
            const AREA increase = Area(Combine(rect, node->branch[i].rect)) - area;
            if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
                best = i;
                bestIncrease = increase;
                bestArea = area;
            }
        }
        return best;
    }

    bool InsertRectRec(const Branch& b, Node* node, Node** newNode, int level) {
        if (node->level > level) {
            // The node's entries after the insertion, split below or not.
            node->kinds.Add(KindsOf(b, level));
            const int index = PickBranch(b.rect, node);
            Node* otherNode = nullptr;
            if (!InsertRectRec(b, node->branch[index].child, &otherNode, level)) {
                node->branch[index].rect = Combine(b.rect, node->branch[index].rect);
                return false;
            }
            node->branch[index].rect = NodeCover(node->branch[index].child);
            Branch added;
            added.child = otherNode;
            added.rect = NodeCover(otherNode);
            added.data = DATA();
            return AddBranch(added, node, newNode);
        }
        return AddBranch(b, node, newNode);
    }

    void InsertRect(const Branch& b, int level) {
        Node* newNode = nullptr;
        if (!InsertRectRec(b, m_root, &newNode, level)) return;
        Node* newRoot = TakeNode();
        newRoot->level = m_root->level + 1;
        Branch first;
        first.rect = NodeCover(m_root);
        first.child = m_root;
        first.data = DATA();
        Branch second;
        second.rect = NodeCover(newNode);
        second.child = newNode;
        second.data = DATA();
        newRoot->branch[0] = first;
        newRoot->branch[1] = second;
        newRoot->count = 2;
        Attach(newRoot, 0);
        Attach(newRoot, 1);
        Recount(newRoot);
        m_root = newRoot;
    }

    // ---- quadratic split ----
    void SplitNode(Node* node, const Branch& b, Node** newNode) {
        constexpr int total = MAXNODES + 1;
        Branch buf[total];
        AREA area[total];
        int group[total];
        for (int i = 0; i < MAXNODES; ++i) buf[i] = node->branch[i];
        buf[MAXNODES] = b;
        Rect cover = buf[0].rect;
        for (int i = 1; i < total; ++i) cover = Combine(cover, buf[i].rect);
        const AREA coverArea = Area(cover);
        for (int i = 0; i < total; ++i) {
            group[i] = -1;
            area[i] = Area(buf[i].rect);
        }

        // Seeds: the pair that wastes the most area together.
        int seed0 = 0, seed1 = 1;
        bool chosen = false;
        AREA worst = -coverArea - 1;
        for (int a = 0; a < total - 1; ++a) {
            for (int c = a + 1; c < total; ++c) {
                const AREA waste = Area(Combine(buf[a].rect, buf[c].rect)) - area[a] - area[c];
                if (waste > worst || (waste == worst && !chosen)) {
                    worst = waste;
                    seed0 = a;
                    seed1 = c;
                    chosen = true;
                }
            }
        }
        Rect groupCover[2];
        AREA groupArea[2];
        int groupCount[2] = {0, 0};
        auto classify = [&](int index, int g) {
            group[index] = g;
            groupCover[g] = groupCount[g] == 0 ? buf[index].rect : Combine(buf[index].rect, groupCover[g]);
            groupArea[g] = Area(groupCover[g]);
            ++groupCount[g];
        };
        classify(seed0, 0);
        classify(seed1, 1);

        constexpr int limit = total - MINNODES;
        while (groupCount[0] + groupCount[1] < total && groupCount[0] < limit && groupCount[1] < limit) {
            AREA biggest = -1;
            int chosenIndex = -1;
            int betterGroup = 0;
            for (int i = 0; i < total; ++i) {
                if (group[i] != -1) continue;
                const AREA growth0 = Area(Combine(buf[i].rect, groupCover[0])) - groupArea[0];
                const AREA growth1 = Area(Combine(buf[i].rect, groupCover[1])) - groupArea[1];
                AREA diff = growth1 - growth0;
                int g = 0;
                if (diff < 0) {
                    g = 1;
                    diff = -diff;
                }
                if (diff > biggest) {
                    biggest = diff;
                    chosenIndex = i;
                    betterGroup = g;
                } else if (diff == biggest && chosenIndex >= 0 && groupCount[g] < groupCount[betterGroup]) {
                    chosenIndex = i;
                    betterGroup = g;
                }
            }
            if (chosenIndex < 0) break;
            classify(chosenIndex, betterGroup);
        }
        if (groupCount[0] + groupCount[1] < total) {
            const int rest = groupCount[0] >= limit ? 1 : 0;
            for (int i = 0; i < total; ++i)
                if (group[i] == -1) classify(i, rest);
        }

        const int level = node->level;
        node->count = 0;
        Node* other = TakeNode();
        other->level = level;
        for (int i = 0; i < total; ++i) {
            Node* target = group[i] == 0 ? node : other;
            target->branch[target->count++] = buf[i];
            // Branches that stay in the node keep their handles; the new one
            // and those moved out are pointed at their node.
            if (target == other || i == MAXNODES) Attach(target, target->count - 1);
        }
        Recount(node);
        Recount(other);
        *newNode = other;
    }

    // ---- removal ----
    static void DisconnectBranch(Node* node, int index) {
        node->branch[index] = node->branch[node->count - 1];
        --node->count;
    }

    // ---- searches ----
    static void Charge(int64_t tested) {
        if constexpr (requires { SLOT::Work(tested); }) SLOT::Work(tested);
    }

    static bool SearchRect(const Node* node, const Rect& rect, const RTreeKinds* wanted, int& found, int64_t& tested,
                           Callback callback, void* context) {
        tested += node->count;
        if (!node->IsLeaf()) {
            for (int i = 0; i < node->count; ++i) {
                const Node* child = node->branch[i].child;
                if (Overlap(rect, node->branch[i].rect) && (wanted == nullptr || child->kinds.Meets(*wanted)) &&
                    !SearchRect(child, rect, wanted, found, tested, callback, context))
                    return false;
            }
            return true;
        }
        for (int i = 0; i < node->count; ++i) {
            if (!Overlap(rect, node->branch[i].rect)) continue;
            ++found;
            if (callback != nullptr && !callback(node->branch[i].data, context)) return false;
        }
        return true;
    }

    static bool SegmentHits(const Segment& s, const Rect& r) {
        const float minX = static_cast<float>(r.min[0]);
        const float minY = static_cast<float>(r.min[1]);
        const float maxX = static_cast<float>(r.max[0]);
        const float maxY = static_cast<float>(r.max[1]);
        const float lowY = s.sy < s.ey ? s.sy : s.ey;
        const float highY = s.sy > s.ey ? s.sy : s.ey;
        if (s.sx >= maxX + 1.0f || minX > s.ex || lowY >= maxY + 1.0f || minY > highY) return false;
        float sx = s.sx, sy = s.sy, ex = s.ex, ey = s.ey;
        if (minX > sx) {
            sy = sy + (minX - sx) * (ey - sy) / (ex - sx);
            sx = minX;
        }
        if (ex > maxX) {
            ey = sy + (maxX - sx) * (ey - sy) / (ex - sx);
            ex = maxX;
        }
        if (sy < minY && ey < minY) return false;
        if (sy >= maxY + 1.0f && ey >= maxY + 1.0f) return false;
        return true;
    }

    static bool SearchSeg(const Node* node, const Segment& s, const RTreeKinds* wanted, int& found, int64_t& tested,
                          Callback callback, void* context) {
        tested += node->count;
        for (int i = 0; i < node->count; ++i) {
            if (!SegmentHits(s, node->branch[i].rect)) continue;
            if (!node->IsLeaf()) {
                const Node* child = node->branch[i].child;
                if (wanted != nullptr && !child->kinds.Meets(*wanted)) continue;
                if (!SearchSeg(child, s, wanted, found, tested, callback, context)) return false;
            } else {
                ++found;
                if (callback != nullptr && !callback(node->branch[i].data, context)) return false;
            }
        }
        return true;
    }

    Node* m_root = nullptr;
    Node** m_blocks = nullptr;
    int m_blockCount = 0;
    int m_usedInBlock = 0;
    int m_perBlock;
    Node* m_free = nullptr;
};
