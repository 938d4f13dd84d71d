/*
 * Keeps named values in two parallel arrays and finds them by name through two indexes, one exact
 * and one that ignores ASCII case. Code_Constant_Add appends rows, and both lookups go through
 * NewestRow, so a later row hides an earlier one of the same name. NewestRow hands the index the
 * table's version and row count, which together tell whether the table has changed.
 * Code_Constant_FindAsset asks the asset tables before it turns to the constants.
 */
#include "runtime/core/constants.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "runtime/core/asset_lookups.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/name_index.h"
#include "runtime/core/seams.h"
#include "runtime/core/strings.h"

ConstantTableType ConstantTable = {0, nullptr, nullptr};

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds case before mixing, so "C_Red" and "c_red" hash alike. It must fold exactly as FoldedEqual
// does, or equal names could land in different buckets.
struct FoldedHash {
    size_t operator()(std::string_view text) const {
        uint64_t h = 14695981039346656037ull;
        for (char c : text) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
        return true;
    }
};

// Bumped when the table is cleared; a row added changes its count.
uint64_t TableVersion = 0;

// The newest row named name (exactly, or as Index matches names); -1 when none.
template <class Index>
int NewestRow(Index& index, const char* name) {
    return index.Find(name, TableVersion, ConstantTable.count, true, [](int) { return true; },
                      [](int i) { return ConstantTable.names[i]; });
}

NameIndex ExactNames;
BasicNameIndex<FoldedHash, FoldedEqual> FoldedNames;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Read as a signed byte, 32 or less: controls, blanks and every byte of 128 and above.
bool IsTrimmed(char c) { return static_cast<signed char>(c) <= 32; }

}  // namespace

// Both arrays are reallocated for each row and may move, so row pointers taken earlier, such as a
// result of Code_Constant_Find, must not be used after an addition.
void Code_Constant_Add(const char* name, const RValue* value) {
    const int n = ConstantTable.count + 1;
    ConstantTable.names =
        static_cast<char**>(MEM_REALLOC(ConstantTable.names, static_cast<uint32_t>(n) * sizeof(char*)));
    ConstantTable.values =
        static_cast<RValue*>(MEM_REALLOC(ConstantTable.values, static_cast<uint32_t>(n) * sizeof(RValue)));
    ConstantTable.names[n - 1] = String_Copy(name != nullptr ? name : "");
    RValue* row = &ConstantTable.values[n - 1];
    // The new row holds no RValue yet, so it is made undefined before RValue_Assign works on it.
    RValue_SetUndefined(row);
    RValue_Assign(row, value);
    ConstantTable.count = n;
}

void Code_Constant_AddReal(const char* name, double value) {
    RValue v;
    RValue_SetNumber(&v, value);
    Code_Constant_Add(name, &v);
}

bool Code_Constant_IsValidName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (!IsAsciiLetter(name[0]) && name[0] != '_') return false;
    for (const char* p = name + 1; *p != '\0'; ++p)
        if (!IsAsciiLetter(*p) && !IsAsciiDigit(*p) && *p != '_') return false;
    return true;
}

RValue* Code_Constant_Find(const char* name) {
    const int row = NewestRow(FoldedNames, name);
    return row >= 0 ? &ConstantTable.values[row] : nullptr;
}

bool Code_Constant_FindAsset(const char* name, RValue* out) {
    // Releases what out held, so the caller must pass an initialised RValue. The -1 stored next is
    // what remains for a null name or a failed search.
    RValue_Free(out);
    RValue_SetNumber(out, -1.0);
    if (name == nullptr) return false;
    using Lookup = int (*)(const char*);
    const AssetLookups& tables = *AssetLookupTable;
    const Lookup lookups[] = {
        tables.sprite, tables.sound,    tables.object, tables.audio, tables.background, tables.path,
        tables.font,   tables.timeline, tables.script, tables.room,  tables.shader,
    };
    // The order decides between assets of the same name: a sprite wins over a script. Index 0 is a
    // valid asset, hence the test for 0 or more.
    for (Lookup lookup : lookups) {
        const int index = lookup(name);
        if (index >= 0) {
            RValue_SetNumber(out, index);
            return true;
        }
    }
    const int row = NewestRow(ExactNames, name);
    if (row < 0) return false;
    RValue_Free(out);
    RValue_Assign(out, &ConstantTable.values[row]);
    return true;
}

// The old destination is freed first, so source must not point into it. "  c_red \n" gives
// "c_red", while UTF-8 "café" gives "caf", because the bytes 0xC3 and 0xA9 read as -61 and -87. A
// null source leaves the destination null.
void String_TrimCopy(char** destination, const char* source) {
    MEM_FREE(*destination);
    *destination = nullptr;
    if (source == nullptr) return;
    const char* start = source;
    while (*start != '\0' && IsTrimmed(*start)) ++start;
    const char* end = start + std::strlen(start);
    while (end > start && IsTrimmed(end[-1])) --end;
    const uint32_t length = static_cast<uint32_t>(end - start);
    char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
    std::memcpy(copy, start, length);
    copy[length] = '\0';
    *destination = copy;
}

bool Code_Constant_AddExtension(const char* name, const char*) {
    char* trimmed = nullptr;
    String_TrimCopy(&trimmed, name);
    // A null name leaves trimmed null, which the check refuses, so the message needs its own
    // fallback text.
    if (!Code_Constant_IsValidName(trimmed)) {
        char text[1024];
        std::snprintf(text, sizeof(text), "Constant name %s  is not valid.", trimmed != nullptr ? trimmed : "");
        CoreHost->showMessageBox(text);
        MEM_FREE(trimmed);
        return false;
    }
    Code_Constant_AddReal(trimmed, 0.0);
    // Code_Constant_Add has stored its own copy of the name, so the trimmed one can go.
    MEM_FREE(trimmed);
    return true;
}

void Code_Constant_Clear() {
    for (int i = 0; i < ConstantTable.count; ++i) {
        MEM_FREE(ConstantTable.names[i]);
        RValue_Free(&ConstantTable.values[i]);
    }
    MEM_FREE(ConstantTable.names);
    MEM_FREE(ConstantTable.values);
    ConstantTable = {0, nullptr, nullptr};
    // Without this, three rows cleared and replaced by three others would show the same count, and
    // the indexes could not tell the tables apart.
    ++TableVersion;
}
