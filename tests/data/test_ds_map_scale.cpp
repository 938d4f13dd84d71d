// ds_map at the size of a shared file: 100,000 keys, a third of them texts
// forged to share one CRC-32 with a number key, walk, find, delete and step
// by key exactly as the bucket chains say, in time in proportion to the map
// (the test carries a time limit in tests/cost_tests.cmake).
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "ds_test_support.h"
#include "runtime/core/operators.h"
#include "runtime/data/ds_map.h"
#include "tests/common/forged_keys.h"

namespace test_ds_map_scale {

namespace {

// CRC-32 as the map hashes keys: initial value 0xFFFFFFFF, no final inversion.
class Crc {
public:
    Crc() {
        for (uint32_t i = 0; i < 256; ++i) byTopByte[table[i] >> 24] = static_cast<uint8_t>(i);
    }
    uint32_t Of(const std::string& text) const { return forged::CrcUpdate(0xFFFFFFFFu, text.data(), text.size()); }
    uint32_t Of(double d) const { return forged::CrcUpdate(0xFFFFFFFFu, &d, 8); }
    // The text with four bytes appended that make its CRC the target.
    std::string Forged(std::string text, uint32_t target) const {
        // The state after four more bytes depends only on the four table
        // indices they select: find those from the target's top byte down.
        std::array<uint8_t, 4> index{};
        uint32_t rest = target;
        for (int k = 3; k >= 0; --k) {
            index[k] = byTopByte[rest >> 24];
            rest = (rest ^ table[index[k]]) << 8;
        }
        uint32_t state = Of(text);
        for (int k = 0; k < 4; ++k) {
            text.push_back(static_cast<char>((state ^ index[k]) & 0xFF));
            state = (state >> 8) ^ table[index[k]];
        }
        return text;
    }

private:
    const std::array<uint32_t, 256>& table = forged::CrcTable();
    std::array<uint8_t, 256> byTopByte{};
};

const Crc& TheCrc() {
    static const Crc crc;
    return crc;
}

// A text without a NUL whose CRC is the target, made from the seed.
std::string ForgedText(const std::string& seed, uint32_t target) {
    for (std::string prefix = seed;; prefix += '_') {
        const std::string text = TheCrc().Forged(prefix, target);
        if (text.find('\0') == std::string::npos) return text;
    }
}

// Every pair holds the number of its key: the order of insertion.
int IdOf(const DsMapPair* pair) { return static_cast<int>(pair->value.val); }

std::vector<int> Walked(const CDS_Map& m) {
    std::vector<int> ids;
    m.ForEach([&](DsMapPair* p) { ids.push_back(IdOf(p)); });
    return ids;
}

std::vector<int> SteppedForward(const CDS_Map& m) {
    std::vector<int> ids;
    for (const DsMapPair* p = m.FindFirst(); p != nullptr && ids.size() <= static_cast<size_t>(m.Size());
         p = m.FindNext(&p->key))
        ids.push_back(IdOf(p));
    return ids;
}

std::vector<int> SteppedBackward(const CDS_Map& m) {
    std::vector<int> ids;
    for (const DsMapPair* p = m.FindLast(); p != nullptr && ids.size() <= static_cast<size_t>(m.Size());
         p = m.FindPrevious(&p->key))
        ids.push_back(IdOf(p));
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// The keys in insertion order, with their CRCs, and what the rules make of
// them: which are live, and the live ones of each CRC in chain order.
class Model {
public:
    std::vector<Val> keys;
    std::vector<uint32_t> crcs;
    std::vector<bool> live;
    std::unordered_map<uint32_t, std::deque<int>> ofCrc;

    int Add(const Val& key, uint32_t crc) {
        const int id = static_cast<int>(keys.size());
        keys.push_back(key);
        crcs.push_back(crc);
        live.push_back(true);
        ofCrc[crc].push_back(id);
        return id;
    }
    // Delete takes the first live key of the CRC, whatever its key.
    void Delete(uint32_t crc) {
        std::deque<int>& ids = ofCrc[crc];
        if (ids.empty()) return;
        live[ids.front()] = false;
        ids.pop_front();
    }
    // The live ids in the order of the given ids, grouped by bucket ascending.
    std::vector<int> Order(const std::vector<int>& ids, uint32_t mask) const {
        std::vector<int> out;
        for (int id : ids)
            if (live[id]) out.push_back(id);
        std::stable_sort(out.begin(), out.end(),
                         [&](int a, int b) { return (crcs[a] & mask) < (crcs[b] & mask); });
        return out;
    }
    std::vector<int> All() const {
        std::vector<int> ids(keys.size());
        for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
        return ids;
    }
};

using DsMapAtScale = DsTest;

TEST_F(DsMapAtScale, HundredThousandKeysWalkFindDeleteAndStepByTheChains) {
    constexpr int kKeys = 100000;
    const Crc& crc = TheCrc();
    // Texts forged to the CRC of the number 7 all share its hash.
    const uint32_t shared = crc.Of(7.0);
    Model model;
    CDS_Map m;
    int seven = -1, third = -1, one = -1, empty = -1;
    for (int i = 0; i < kKeys; ++i) {
        int id;
        if (i == 10) {
            id = third = model.Add(Val(0.3), crc.Of(0.3));
        } else if (i == 20) {
            id = one = model.Add(Val(1.0), crc.Of(1.0));
        } else if (i == 30) {
            id = empty = model.Add(Val(""), 0xFFFFFFFFu);
        } else if (i == 50001) {
            id = seven = model.Add(Val(7.0), shared);
        } else if (i % 3 == 1) {
            const std::string text = ForgedText("forged" + std::to_string(i), shared);
            id = model.Add(Val(text.c_str()), shared);
        } else {
            const std::string text = "key" + std::to_string(i);
            id = model.Add(Val(text.c_str()), crc.Of(text));
        }
        const Val value(id);
        ASSERT_TRUE(m.Add(&model.keys[id].v, &value.v)) << i;
        ASSERT_EQ(DsMap_KeyHash(&model.keys[id].v), model.crcs[id]) << i;
    }
    ASSERT_EQ(m.Size(), kKeys);
    ASSERT_GT(model.ofCrc[shared].size(), 30000u);

    const std::vector<int> all = model.All();
    std::vector<int> order = model.Order(all, 255);
    ASSERT_EQ(Walked(m), order);
    ASSERT_EQ(SteppedForward(m), order);
    ASSERT_EQ(SteppedBackward(m), order);
    for (int id = 0; id < kKeys; ++id) {
        const DsMapPair* p = m.Find(&model.keys[id].v);
        ASSERT_NE(p, nullptr) << id;
        ASSERT_EQ(IdOf(p), id);
    }
    const Val one32 = Val::Int32(1), seven32 = Val::Int32(7), near3(0.1 + 0.2), one1(1.0 + 1e-12);
    EXPECT_EQ(IdOf(m.Find(&seven32.v)), seven) << "int32 7 shares the hash of the number 7";
    EXPECT_EQ(IdOf(m.Find(&one32.v)), one);
    EXPECT_EQ(m.Find(&near3.v), nullptr) << "equal within the precision but another hash";
    EXPECT_EQ(m.Find(&one1.v), nullptr);
    // Stepping from a number key finds keys equal within the precision under any hash.
    const Val* keyOf3 = &model.keys[third];
    EXPECT_EQ(m.FindNext(&near3.v), m.FindNext(&keyOf3->v));
    EXPECT_EQ(m.FindPrevious(&near3.v), m.FindPrevious(&keyOf3->v));
    EXPECT_NE(m.FindNext(&near3.v), nullptr);
    EXPECT_EQ(m.FindNext(&seven32.v), m.FindNext(&model.keys[seven].v));
    EXPECT_EQ(m.FindNext(&one1.v), m.FindNext(&model.keys[one].v));
    // A text of the shared hash that is not a key.
    const Val stranger(ForgedText("stranger", shared).c_str());
    EXPECT_EQ(DsMap_KeyHash(&stranger.v), shared);
    EXPECT_EQ(m.Find(&stranger.v), nullptr);
    EXPECT_EQ(m.FindNext(&stranger.v), nullptr);
    EXPECT_EQ(m.FindPrevious(&stranger.v), nullptr);
    const Val two(2.0);
    EXPECT_FALSE(m.Add(&model.keys[kKeys - 2].v, &two.v));
    EXPECT_EQ(IdOf(m.Find(&model.keys[kKeys - 2].v)), kKeys - 2);

    // Deleting the stranger removes the first live key of the shared hash,
    // the number 7 among them; texts delete the first of their own CRC.
    for (int n = 0; n < 20000; ++n) {
        m.Delete(&stranger.v);
        model.Delete(shared);
    }
    EXPECT_FALSE(model.live[seven]);
    for (int id = 0; id < kKeys; id += 4) {
        if (id == empty || model.crcs[id] == shared) continue;
        m.Delete(&model.keys[id].v);
        model.Delete(model.crcs[id]);
    }
    m.Delete(&near3.v);  // no key of its hash
    order = model.Order(all, 255);
    ASSERT_EQ(m.Size(), static_cast<int32_t>(order.size()));
    ASSERT_EQ(Walked(m), order);
    ASSERT_EQ(SteppedForward(m), order);
    ASSERT_EQ(SteppedBackward(m), order);
    for (int id = 0; id < kKeys; ++id) {
        const DsMapPair* p = m.Find(&model.keys[id].v);
        if (model.live[id]) {
            ASSERT_NE(p, nullptr) << id;
            ASSERT_EQ(IdOf(p), id);
        } else {
            ASSERT_EQ(p, nullptr) << id;
        }
    }
    EXPECT_EQ(m.Find(&seven32.v), nullptr);
    EXPECT_EQ(IdOf(m.Find(&model.keys[empty].v)), empty);

    // A copy into 16 buckets walks the source's order regrouped by its own buckets.
    CDS_Map copy(16);
    copy.CopyFrom(&m);
    ASSERT_EQ(Walked(copy), model.Order(order, 15));
    ASSERT_EQ(SteppedForward(copy), model.Order(order, 15));
    for (int id : order) {
        const DsMapPair* p = copy.Find(&model.keys[id].v);
        ASSERT_NE(p, nullptr) << id;
        ASSERT_EQ(IdOf(p), id);
    }
    copy.Delete(&stranger.v);
    EXPECT_EQ(copy.Find(&model.keys[model.ofCrc[shared].front()].v), nullptr);

    // The text form reads back the same map.
    char* text = nullptr;
    m.WriteToString(&text);
    CDS_Map back;
    ASSERT_TRUE(back.ReadFromString(text, false));
    MEM_FREE(text);
    ASSERT_EQ(Walked(back), order);
    for (int id : order) ASSERT_EQ(IdOf(back.Find(&model.keys[id].v)), id) << id;

    // Set of a number that Find misses overwrites the key equal within the
    // precision; the element keeps its hash.
    const Val sameId(third);
    m.Set(&near3.v, &sameId.v, nullptr);
    EXPECT_EQ(m.Size(), static_cast<int32_t>(order.size()));
    ASSERT_NE(m.Find(&keyOf3->v), nullptr);
    EXPECT_EQ(m.Find(&keyOf3->v)->key.val, 0.1 + 0.2);
    EXPECT_EQ(m.Find(&near3.v), nullptr);

    m.Clear();
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Find(&model.keys[kKeys - 2].v), nullptr);
    EXPECT_EQ(m.FindNext(&model.keys[kKeys - 2].v), nullptr);
    m.Delete(&stranger.v);
    const Val zero(0);
    EXPECT_TRUE(m.Add(&stranger.v, &zero.v));
    EXPECT_EQ(m.Find(&stranger.v), m.FindFirst());
}

// Pairs appended without a look for the key (the old text form, a copy of a
// map that holds them) can repeat a text; with a text forged to its CRC
// beside it, Find, FindNext and FindPrevious take the first of a text, and
// Delete the first of the hash.
TEST_F(DsMapAtScale, RepeatedTextsAndTheirCollidingNeighbour) {
    const Crc& crc = TheCrc();
    const Val a("a"), twin(ForgedText("twin", crc.Of(std::string("a"))).c_str()), b("b");
    ASSERT_EQ(DsMap_KeyHash(&twin.v), DsMap_KeyHash(&a.v));
    CDS_Map m(1);
    const Val v0(0), v1(1), v2(2), v3(3);
    m.AppendPair(&a.v, &v0.v);
    m.AppendPair(&twin.v, &v1.v);
    m.AppendPair(&a.v, &v2.v);
    m.AppendPair(&b.v, &v3.v);
    EXPECT_EQ(IdOf(m.Find(&a.v)), 0);
    EXPECT_EQ(IdOf(m.Find(&twin.v)), 1);
    EXPECT_EQ(IdOf(m.FindNext(&a.v)), 1);
    EXPECT_EQ(m.FindPrevious(&a.v), nullptr);
    EXPECT_EQ(IdOf(m.FindPrevious(&twin.v)), 0);
    EXPECT_FALSE(m.Add(&a.v, &v3.v));
    // Stepping by the key of the second "a" itself goes on from the first.
    const DsMapPair* second = m.FindNext(&twin.v);
    ASSERT_EQ(IdOf(second), 2);
    EXPECT_EQ(IdOf(m.FindNext(&second->key)), 1);
    EXPECT_EQ(IdOf(m.FindNext(&m.FindNext(&second->key)->key)), 2);
    const DsMapPair* fourth = m.FindLast();
    EXPECT_EQ(IdOf(m.FindPrevious(&fourth->key)), 2);
    EXPECT_EQ(m.FindPrevious(&m.FindPrevious(&fourth->key)->key), nullptr);

    m.Delete(&twin.v);  // the first of the hash: the first "a"
    EXPECT_EQ(m.Size(), 3);
    EXPECT_EQ(IdOf(m.Find(&a.v)), 2);
    EXPECT_EQ(IdOf(m.FindNext(&a.v)), 3);
    EXPECT_EQ(IdOf(m.FindPrevious(&a.v)), 1);
    EXPECT_EQ(IdOf(m.Find(&twin.v)), 1);

    m.Delete(&a.v);  // the first of the hash: the twin
    EXPECT_EQ(m.Find(&twin.v), nullptr);
    EXPECT_EQ(IdOf(m.Find(&a.v)), 2);
    EXPECT_EQ(m.FindPrevious(&a.v), nullptr);
    m.Set(&a.v, &v0.v, nullptr);
    EXPECT_EQ(m.Size(), 2);
    EXPECT_EQ(IdOf(m.FindFirst()), 0);

    m.Delete(&a.v);
    m.Delete(&a.v);
    EXPECT_EQ(m.Size(), 1);
    EXPECT_EQ(IdOf(m.Find(&b.v)), 3);
    EXPECT_EQ(m.Find(&a.v), nullptr);
}

}  // namespace

}  // namespace test_ds_map_scale
