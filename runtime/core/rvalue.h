// The script value: a 16-byte tagged value with counted strings and
// two-dimensional copy-on-write arrays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/fwd.h"

enum RValueKind : uint32_t {
    KIND_NUMBER = 0,
    KIND_STRING = 1,
    KIND_ARRAY = 2,
    KIND_PTR = 3,
    KIND_VEC3 = 4,
    KIND_UNDEFINED = 5,
    KIND_OBJECT = 6,
    KIND_INT32 = 7,
    KIND_VEC4 = 8,
    KIND_VEC44 = 9,
    KIND_INT64 = 10,
    KIND_ACCESSOR = 11,
    KIND_NULL = 12,
    KIND_BOOL = 13,
    KIND_ITERATOR = 14,
    KIND_UNSET = 0x00FFFFFF,
};

constexpr uint32_t KIND_MASK = 0x00FFFFFF;
// flags bit 3 on a KIND_PTR value: the value owns the object and deletes it on release.
constexpr uint32_t RVALUE_FLAG_OWNS_PTR = 8;

constexpr int32_t ARRAY_INDEX_STRIDE = 32000;
constexpr int32_t ARRAY_INDEX_NONE = static_cast<int32_t>(0x80000000u);

// Base of objects a KIND_PTR value may own (released through the virtual destructor).
class IOwnedObject {
public:
    virtual ~IOwnedObject() = default;
};

struct RValue {
    union {
        double val;
        int32_t v32;
        int64_t v64;
        void* ptr;
        RefString* str;
        RefArray* arr;
        TKObjectBase* obj;
    };
    uint32_t flags;
    uint32_t kind;

    uint32_t Kind() const { return kind & KIND_MASK; }
    // Releases what the value holds; leaves kind and flags to the caller.
    static void ReleasePayload(RValue* v);
};
static_assert(sizeof(RValue) == 16, "RValue is 16 bytes");

struct RefString {
    char* text;
    int32_t refCount;
    int32_t length;

    explicit RefString(const char* s);
    explicit RefString(int32_t len);
    static void Release(RefString* s);
};

struct ArrayRow {
    int32_t length;
    RValue* items;
};

struct RefArray {
    int32_t refCount;
    ArrayRow* rows;
    RValue* owner;
    uint64_t visitMark;  // print generation of the text form (64-bit: never wraps)
    int32_t rowCount;
};

struct ArrayIndexErrorRecord {
    bool set;
    int32_t row;
    int32_t column;
    int32_t rowCount;
    int32_t rowLength;
};
extern ArrayIndexErrorRecord ArrayIndexError;

// Splits a packed index (row * ARRAY_INDEX_STRIDE + column) as C's div does.
inline void ArrayIndex_Split(int32_t index, int32_t* row, int32_t* column) {
    *row = index / ARRAY_INDEX_STRIDE;
    *column = index % ARRAY_INDEX_STRIDE;
}

// Text buffer of the text form: {write position; start of block; capacity}.
struct TextBuffer {
    char* pos;
    char* start;
    uint32_t capacity;
};
void TextBuffer_Init(TextBuffer* tb, uint32_t capacity = 256);
void TextBuffer_Free(TextBuffer* tb);

// Allocation wrappers of the value code.
void* Code_MemAlloc(uint32_t size);
void* Code_MemRealloc(void* p, uint32_t size);
void Code_MemFree(void* p);
void Code_MemFree2(void* p);

// Value construction helpers (inline, used everywhere).
inline void RValue_SetNumber(RValue* v, double d) { v->val = d; v->flags = 0; v->kind = KIND_NUMBER; }
inline void RValue_SetUndefined(RValue* v) { v->v64 = 0; v->flags = 0; v->kind = KIND_UNDEFINED; }
inline void RValue_SetUnset(RValue* v) { v->v64 = 0; v->flags = 0; v->kind = KIND_UNSET; }
inline bool RValue_HoldsReference(const RValue* v) { return ((v->kind - 1) & KIND_MASK) < 4; }
// Releases (kinds 1-4) and clears to undefined.
void RValue_Free(RValue* v);

RValue* RValue_Assign(RValue* dst, const RValue* src);
void RValue_SetNewString(RValue* v, const char* text);
void RValue_AssignString(RValue* v, const char* text);
const char* RValue_GetCString(const RValue* v);
void RValue_ShareRefString(RValue* v, RefString* s);

RefArray* RefArray_Create(RValue* owner);
RefArray* RefArray_DeepCopy(RefArray* a, RValue* newOwner);
RValue* RValue_ArrayRead(RValue* v, int32_t index);
RValue* RValue_GetArrayElementForWrite(RValue* v, int32_t index);
bool RefArray_GetElement(RValue* out, RValue* v, int32_t index);
void RValue_SetElement(RValue* dst, const RValue* src, int32_t index);
void RefArray_SetValue(RValue* arrayValue, const RValue* src, int32_t index);
RValue* RValue_ArrayElementAt(RValue* v, int32_t index);

double RValue_ToReal(RValue* v);
int32_t RValue_ToInt32(RValue* v);
int64_t RValue_ToInt64(RValue* v);
intptr_t RValue_ToPtr(RValue* v);
bool RValue_ToBool(RValue* v);

void RValue_ToText(TextBuffer* tb, RValue* v);
void TextAppend(TextBuffer* tb, const char* s);
int32_t RValue_Hash(RValue* v);
const char* KindName(const RValue* v);

// The three words of a text buffer grow by TextAppend; the text is NUL-terminated.
inline const char* TextBuffer_Text(const TextBuffer* tb) { return tb->start; }
inline uint32_t TextBuffer_Length(const TextBuffer* tb) { return static_cast<uint32_t>(tb->pos - tb->start); }

// Number-to-integer truncations with the x86 rule: NaN and out-of-range give the
// smallest integer of the type.
inline int32_t Real_TruncToInt32(double d) {
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
    return INT32_MIN;
}
int64_t Real_TruncToInt64(double d);

// Makes v a string value that takes over a memory-manager text (no copy);
// nothing is released first and flags are left as they were.
void RValue_SetOwnedText(RValue* v, char* text);
