// Keys a shared file forges against the store's maps: texts whose CRC-32s
// fall in the first slots of the Fibonacci slot function at every table
// size, and texts that all share one CRC-32. Saved through the store and
// loaded back they cost what ordinary keys cost (the test carries a time
// limit in tests/cost_tests.cmake) and give the map the bucket chains say:
// finds, walk and steps, deletes, the text form, a section's entries.
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/scripts/store/store.h"
#include "kit_game.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_map.h"
#include "tests/common/forged_keys.h"

namespace test_store_keys {

namespace {

using kit::Value;

constexpr int kKeys = 65536;
constexpr uint32_t kBuckets = 256;  // a map's buckets as the store makes it

std::string Key() { return game::StoreKey() + game::StoreKeySuffix(); }

struct KeySet {
    const char* name;
    std::vector<std::string> (*make)();
};

std::string Prefix(int n) { return "keys~" + std::to_string(n); }

const KeySet kSets[] = {
    {"first slots at every size",
     [] {
         const std::vector<uint32_t> hashes = forged::FirstSlotHashes(kKeys);
         std::vector<std::string> keys;
         for (int n = 0; n < kKeys; ++n) keys.push_back(forged::TheCrc().Key(Prefix(n), hashes[static_cast<size_t>(n)]));
         return keys;
     }},
    {"one CRC-32",
     [] {
         std::vector<std::string> keys;
         for (int n = 0; n < kKeys; ++n) keys.push_back(forged::TheCrc().Key(Prefix(n), 0x5EED1234u));
         return keys;
     }},
    {"ordinary",
     [] {
         std::vector<std::string> keys;
         for (int n = 0; n < kKeys; ++n) keys.push_back(Prefix(n) + "ABCDEFGHIJKL");
         return keys;
     }},
};

// The keys in the walk the bucket chains give when added in this order.
std::vector<std::string> ChainOrder(const std::vector<std::string>& keys) {
    std::vector<std::vector<std::string>> buckets(kBuckets);
    for (const std::string& k : keys) buckets[forged::TheCrc().Of(k) & (kBuckets - 1)].push_back(k);
    std::vector<std::string> out;
    for (const auto& b : buckets) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The map's keys of the section "keys", stepped key by key.
std::vector<std::string> Stepped(const Value& map) {
    std::vector<std::string> out;
    const int n = bi::ds_map_size(map).int32();
    Value k = bi::ds_map_find_first(map);
    for (int i = 0; i < n; ++i, k = bi::ds_map_find_next(map, k))
        if (k.text().starts_with("keys~")) out.push_back(k.text());
    return out;
}

std::vector<std::string> Walked(const CDS_Map& map) {
    std::vector<std::string> out;
    map.ForEach([&](DsMapPair* p) { out.push_back(p->key.str->text); });
    return out;
}

std::string TextForm(const CDS_Map& map) {
    char* text = nullptr;
    map.WriteToString(&text);
    std::string out = text != nullptr ? text : "";
    MEM_FREE(text);
    return out;
}

class ForgedStoreKeys : public kitgame::GameTest {};

TEST_F(ForgedStoreKeys, LoadInProportionAndGiveTheMapOfTheChains) {
    kitgame::SaveArea();
    game::_safe_ini_init();
    for (const KeySet& set : kSets) {
        SCOPED_TRACE(set.name);
        const std::vector<std::string> keys = set.make();
        const std::vector<std::string> chained = ChainOrder(keys);
        const Value saved = bi::ds_map_create();
        for (int n = 0; n < kKeys; ++n) bi::ds_map_add(saved, keys[static_cast<size_t>(n)], n);
        ASSERT_EQ(game::safe_save("keys.lvl", saved, Key()), Value(1)) << LastError();
        const Value loaded = game::safe_load("keys.lvl", Key());
        ASSERT_GE(loaded, 0);

        EXPECT_EQ(bi::ds_map_size(loaded), Value(kKeys));
        EXPECT_EQ(Stepped(loaded), chained);
        int found = 0;
        for (int n = 0; n < kKeys; ++n) found += bi::ds_map_find_value(loaded, keys[static_cast<size_t>(n)]) == Value(n);
        EXPECT_EQ(found, kKeys);
        const CDS_Map& map = *GetDsMap(loaded.int32());
        EXPECT_EQ(TextForm(map), TextForm(*GetDsMap(saved.int32())));
        CDS_Map read;
        ASSERT_TRUE(read.ReadFromString(TextForm(map).c_str(), false));
        EXPECT_EQ(Walked(read), chained);

        // Every other key deleted: a delete takes the first pair of the
        // key's CRC-32, and the rest are found and walk in their order.
        std::map<uint32_t, std::deque<std::string>> ofCrc;
        for (const std::string& k : chained) ofCrc[forged::TheCrc().Of(k)].push_back(k);
        std::set<std::string> deleted;
        for (int n = 0; n < kKeys; n += 2) {
            bi::ds_map_delete(loaded, keys[static_cast<size_t>(n)]);
            auto& same = ofCrc[forged::TheCrc().Of(keys[static_cast<size_t>(n)])];
            deleted.insert(same.front());
            same.pop_front();
        }
        std::vector<std::string> rest;
        for (const std::string& k : chained)
            if (deleted.count(k) == 0) rest.push_back(k);
        EXPECT_EQ(Walked(map), rest);
        int kept = 0;
        for (const std::string& k : keys) kept += truthy(bi::ds_map_exists(loaded, k)) == (deleted.count(k) == 0);
        EXPECT_EQ(kept, kKeys);
        bi::ds_map_destroy(loaded);
        bi::ds_map_destroy(saved);

        // A section's entries come in the walk of the store's map.
        ASSERT_EQ(game::safe_ini_open("keys.lvl", Key()), Value(1));
        std::vector<std::string> entries;
        for (const game::StoreEntry& e : game::safe_ini_section_entries("keys")) entries.push_back("keys~" + e.key);
        EXPECT_EQ(entries, chained);
        game::safe_ini_end_reading();
    }
}

}  // namespace

}  // namespace test_store_keys
