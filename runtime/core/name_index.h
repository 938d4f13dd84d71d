// A lookup by name over a table of names, made once per version of the table
// (the owner changes the version whenever a name or a slot changes): the
// first and the last slot holding each name, the same answers as a scan.
// Names match as KeyEqual says (exactly by default); Hash must agree with it,
// and both take string views.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct NameHash {
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class Hash = NameHash, class KeyEqual = std::equal_to<>>
class BasicNameIndex {
public:
    // The lowest (or, descending, the highest) index below count whose slot
    // is used (used(i)) and named name (nameAt(i)); -1 when none.
    template <class Used, class NameAt>
    int Find(const char* name, uint64_t version, int count, bool descending, Used&& used, NameAt&& nameAt) {
        if (name == nullptr) return -1;
        if (version != version_ || count != count_) {
            slots_.clear();
            for (int i = 0; i < count; ++i) {
                const char* n = nameAt(i);
                if (n == nullptr || !used(i)) continue;
                auto [it, added] = slots_.try_emplace(std::string(n), Slots{i, i});
                if (!added) it->second.last = i;
            }
            version_ = version;
            count_ = count;
        }
        const auto it = slots_.find(std::string_view(name));
        if (it == slots_.end()) return -1;
        return descending ? it->second.last : it->second.first;
    }

private:
    struct Slots {
        int first, last;
    };
    struct Hashing : Hash {
        using is_transparent = void;
    };
    struct Equality : KeyEqual {
        using is_transparent = void;
    };
    std::unordered_map<std::string, Slots, Hashing, Equality> slots_;
    uint64_t version_ = 0;
    int count_ = -1;
};

using NameIndex = BasicNameIndex<>;
