/*
 * Manages the runtime's variant value: reference counts of strings and arrays, element access with
 * copy-on-write, conversions, text form and hash. Assignment goes through TakeCopy, which takes
 * the new reference, and then StoreCopy, which drops the old one. An array also remembers the
 * value slot that owns it; MakeWritable uses this to choose between writing in place and copying,
 * so code that moves or releases a slot has to keep it right. Converting an array to a number goes
 * down through its first element. Printing recurses through RValue_ToText and shares file-wide
 * counters, so two threads must not print at once.
 */
#include "runtime/core/rvalue.h"

#include <bit>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "runtime/core/crc32.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/script_object_services.h"
#include "runtime/core/strings.h"
#include "runtime/core/text_parse.h"

// Filled by FillIndexError when a read misses or a store gets a negative index. A store that fails
// for lack of memory leaves it as it was.
ArrayIndexErrorRecord ArrayIndexError = {};

// ---------------------------------------------------------------------------
// Allocation wrappers

void* Code_MemAlloc(uint32_t size) { return MemoryManager::Alloc(size, __FILE__, __LINE__, false); }
// The file and line passed on are those of this wrapper, not of its caller.
void* Code_MemRealloc(void* p, uint32_t size) { return MemoryManager::Realloc(p, size, __FILE__, __LINE__); }
void Code_MemFree(void* p) { MemoryManager::Free(p); }
void Code_MemFree2(void* p) { MemoryManager::Free(p); }

// ---------------------------------------------------------------------------
// Counted strings

RefString::RefString(const char* s)
    : text(String_Copy(s)), refCount(1), length(s != nullptr ? static_cast<int32_t>(strlen(s)) : 0) {}

// Reserves len characters plus the terminator but writes neither; the caller has to fill in both.
RefString::RefString(int32_t len)
    : text(static_cast<char*>(Code_MemAlloc(static_cast<uint32_t>(len) + 1))), refCount(1), length(len) {}

void RefString::Release(RefString* s) {
    if (s == nullptr) return;
    if (--s->refCount == 0) {
        MEM_FREE(s->text);
        delete s;
    }
}

// Answers NULL instead of throwing when memory runs out. Callers then store a string value with a
// NULL record, which is why readers of str test it first.
static RefString* NewRefString(const char* text) { return new (std::nothrow) RefString(text); }

// ---------------------------------------------------------------------------
// Release and assignment

static void ReleaseArrayReference(RefArray* a, RValue* holder);

// Nested arrays come back here through ReleasePayload, so a whole tree is taken down by recursion.
// Only the items within each row's length are visited; spare capacity behind them holds no
// references.
static void FreeArray(RefArray* a) {
    for (int32_t r = 0; r < a->rowCount; ++r) {
        ArrayRow* row = &a->rows[r];
        for (int32_t i = 0; i < row->length; ++i) {
            RValue* item = &row->items[i];
            if (RValue_HoldsReference(item)) RValue::ReleasePayload(item);
            RValue_SetUndefined(item);
        }
        MEM_FREE(row->items);
    }
    MEM_FREE(a->rows);
    MEM_FREE(a);
}

static void ReleaseArrayReference(RefArray* a, RValue* holder) {
    int32_t before = a->refCount--;
    // The slot is giving the array up, so its address must not stay behind as owner. With no
    // owner, the next holder that reads or stores the array can claim it.
    if (a->owner == holder) a->owner = nullptr;
    if (before <= 1) FreeArray(a);
}

// Drops what v refers to but leaves its kind as it is, so the caller has to set a new kind or
// value. The pointer is cleared, so a second call releases nothing.
void RValue::ReleasePayload(RValue* v) {
    switch (v->Kind()) {
    case KIND_STRING:
        if (v->str != nullptr) RefString::Release(v->str);
        v->str = nullptr;
        break;
    case KIND_ARRAY:
        if (v->arr != nullptr) ReleaseArrayReference(v->arr, v);
        v->arr = nullptr;
        break;
    case KIND_PTR:
        // Only the value carrying the owner flag deletes the object; copies lose that flag in
        // TakeCopy.
        if ((v->flags & RVALUE_FLAG_OWNS_PTR) != 0 && v->ptr != nullptr) {
            delete static_cast<IOwnedObject*>(v->ptr);
            v->ptr = nullptr;
        }
        break;
    default:
        break;
    }
}

void RValue_Free(RValue* v) {
    if (RValue_HoldsReference(v)) RValue::ReleasePayload(v);
    RValue_SetUndefined(v);
}

// A copy of src that holds its own references. A copy never owns a pointer:
// only the value that was given the object deletes it.
static inline RValue TakeCopy(const RValue* src) {
    RValue tmp = *src;
    switch (tmp.Kind()) {
    case KIND_STRING:
        if (tmp.str != nullptr) ++tmp.str->refCount;
        break;
    case KIND_ARRAY:
        if (tmp.arr != nullptr) ++tmp.arr->refCount;
        break;
    case KIND_PTR:
        tmp.flags &= ~RVALUE_FLAG_OWNS_PTR;
        break;
    default:
        break;
    }
    return tmp;
}

// Stores a copy made by TakeCopy into dst (releasing what dst held). The
// reference is taken before the release, so src may live inside dst.
static inline void StoreCopy(RValue* dst, const RValue& tmp) {
    if (RValue_HoldsReference(dst)) RValue::ReleasePayload(dst);
    *dst = tmp;
    // The first slot to store an ownerless array becomes its owner. An array that has an owner
    // keeps it: after b = a the count is 2 and a still owns it.
    if (tmp.Kind() == KIND_ARRAY && tmp.arr != nullptr && tmp.arr->owner == nullptr) tmp.arr->owner = dst;
}

RValue* RValue_Assign(RValue* dst, const RValue* src) {
    // More than a shortcut: for an owned pointer the copy would lose the owner flag and the
    // release would delete the object that dst goes on pointing to.
    if (dst == src) return dst;
    StoreCopy(dst, TakeCopy(src));
    return dst;
}

// Releases nothing and leaves the flags alone, so v must not hold a reference; RValue_AssignString
// is the one for a value in use.
void RValue_SetNewString(RValue* v, const char* text) {
    v->str = NewRefString(text);
    v->kind = KIND_STRING;
}

void RValue_AssignString(RValue* v, const char* text) {
    // the record is made first: text may belong to v's own string
    RefString* s = NewRefString(text);
    if (RValue_HoldsReference(v)) RValue::ReleasePayload(v);
    v->str = s;
    v->flags = 0;
    v->kind = KIND_STRING;
}

const char* RValue_GetCString(const RValue* v) {
    if (v->Kind() != KIND_STRING || v->str == nullptr) return nullptr;
    return v->str->text;
}

void RValue_ShareRefString(RValue* v, RefString* s) {
    // Counted before the release, since s may be the string v holds now, with v's reference as its
    // last.
    if (s != nullptr) ++s->refCount;
    if (RValue_HoldsReference(v)) RValue::ReleasePayload(v);
    v->str = s;
    v->flags = 0;
    v->kind = KIND_STRING;
}

// Takes over text, which must come from the memory manager because it is freed with MEM_FREE. What
// v held before is not released. If the record cannot be made, text is freed at once and v becomes
// a string without text.
void RValue_SetOwnedText(RValue* v, char* text) {
    RefString* s = NewRefString(nullptr);
    if (s == nullptr) {
        MEM_FREE(text);
    } else {
        s->text = text;
        s->length = text != nullptr ? static_cast<int32_t>(strlen(text)) : 0;
    }
    v->str = s;
    v->kind = KIND_STRING;
}

// ---------------------------------------------------------------------------
// Arrays

RefArray* RefArray_Create(RValue* owner) {
    RefArray* a = static_cast<RefArray*>(MEM_ALLOC_CLEAR(sizeof(RefArray)));
    if (a == nullptr) return nullptr;
    // This one reference belongs to the caller, who has to store the array in a value or release
    // it.
    a->refCount = 1;
    a->owner = owner;
    return a;
}

// Copies one level: strings and nested arrays inside are shared with a higher count, and a nested
// array that has an owner keeps it. When memory runs out the result is shorter or has empty rows,
// so a non-NULL answer does not prove a complete copy.
RefArray* RefArray_DeepCopy(RefArray* a, RValue* newOwner) {
    RefArray* c = RefArray_Create(newOwner);
    if (c == nullptr || a->rowCount <= 0) return c;
    c->rows = static_cast<ArrayRow*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(a->rowCount) * sizeof(ArrayRow)));
    if (c->rows == nullptr) return c;
    c->rowCount = a->rowCount;
    for (int32_t r = 0; r < a->rowCount; ++r) {
        const ArrayRow* from = &a->rows[r];
        if (from->length <= 0) continue;
        // zero bytes are the number 0: nothing to release before the copy
        RValue* items = static_cast<RValue*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(from->length) * sizeof(RValue)));
        if (items == nullptr) continue;
        for (int32_t i = 0; i < from->length; ++i) StoreCopy(&items[i], TakeCopy(&from->items[i]));
        c->rows[r].items = items;
        c->rows[r].length = from->length;
    }
    return c;
}

// Grows the row table to at least rowsNeeded rows (new rows empty).
static bool GrowRows(RefArray* a, int32_t rowsNeeded) {
    if (rowsNeeded <= a->rowCount) return true;
    // Power-of-two requests, as for the items of a row.
    uint64_t capacity = std::bit_ceil(static_cast<uint64_t>(rowsNeeded));
    // Keeps the size in bytes within 32 bits with 32 bytes to spare. If the power of two passes
    // this limit the exact number is tried, and if that is too large as well the growth fails.
    const uint64_t limit = (0xFFFFFFFFull - 32) / sizeof(ArrayRow);
    if (capacity > limit) capacity = static_cast<uint64_t>(rowsNeeded);
    if (capacity > limit) return false;
    auto* rows = static_cast<ArrayRow*>(Code_MemRealloc(a->rows, static_cast<uint32_t>(capacity * sizeof(ArrayRow))));
    if (rows == nullptr) return false;
    // Clears just the rows coming into use. Asking for 5 rows requests room for 8 but sets
    // rowCount to 5; the sixth row is cleared when it is needed.
    memset(static_cast<void*>(rows + a->rowCount), 0, static_cast<size_t>(rowsNeeded - a->rowCount) * sizeof(ArrayRow));
    a->rows = rows;
    a->rowCount = rowsNeeded;
    return true;
}

// Grows a row to at least length items (new items the number 0). When the
// items move, nested arrays owned by their element follow it.
static bool GrowRow(ArrayRow* row, int32_t length) {
    if (length <= row->length) return true;
    RValue* old = row->items;
    // Ask for the next power of two of items: the request stays the same until
    // the length passes it, so the block (which never shrinks) is reused and
    // filling a row one element at a time copies it only a logarithmic number
    // of times. The spare items stay zero and out of reach of the length.
    uint64_t capacity = std::bit_ceil(static_cast<uint64_t>(length));
    const uint64_t limit = (0xFFFFFFFFull - 32) / sizeof(RValue);
    if (capacity > limit) capacity = static_cast<uint64_t>(length);
    if (capacity > limit) return false;
    auto* items = static_cast<RValue*>(Code_MemRealloc(old, static_cast<uint32_t>(capacity * sizeof(RValue))));
    if (items == nullptr) return false;
    memset(static_cast<void*>(items + row->length), 0, static_cast<size_t>(length - row->length) * sizeof(RValue));
    // An owner is the address of a slot, and these slots have moved. Each element that owned its
    // array at the old address, old base plus i items, is entered at its new one. Without this the
    // element would no longer count as owner, and writing through it could copy a shared array
    // needlessly.
    if (old != nullptr && items != old) {
        uintptr_t oldBase = reinterpret_cast<uintptr_t>(old);
        for (int32_t i = 0; i < row->length; ++i) {
            RValue* e = &items[i];
            if (e->Kind() == KIND_ARRAY && e->arr != nullptr &&
                reinterpret_cast<uintptr_t>(e->arr->owner) == oldBase + static_cast<uintptr_t>(i) * sizeof(RValue))
                e->arr->owner = e;
        }
    }
    row->items = items;
    row->length = length;
    return true;
}

// Copy-on-write: the array that w may write in place.
static RefArray* MakeWritable(RValue* w) {
    RefArray* a = w->arr;
    // The owner writes in place even while others share the array, and they see the change.
    // Another holder may do so when its reference is the last one.
    if (a->owner == w || a->refCount == 1) return a;
    RefArray* c = RefArray_DeepCopy(a, w);
    // Without memory for a copy the shared array itself is written.
    if (c == nullptr) return a;
    // A plain decrement is enough: the count was not 1 and w is not the owner, so nothing has to
    // be freed and no owner cleared.
    --a->refCount;
    w->arr = c;
    return c;
}

static void MakeNewArray(RValue* v) {
    if (RValue_HoldsReference(v)) RValue::ReleasePayload(v);
    // May be NULL when memory runs out, although the kind says array; both callers test for it.
    v->arr = RefArray_Create(v);
    v->flags = 0;
    v->kind = KIND_ARRAY;
}

static void FillIndexError(const RefArray* a, int32_t row, int32_t column) {
    ArrayIndexError.set = true;
    ArrayIndexError.row = row;
    ArrayIndexError.column = column;
    ArrayIndexError.rowCount = a != nullptr ? a->rowCount : 0;
    // -1 means that the row itself does not exist, while 0 stands for a row without items.
    ArrayIndexError.rowLength = (a != nullptr && row >= 0 && row < a->rowCount) ? a->rows[row].length : -1;
}

static inline RValue* ElementIfInside(RefArray* a, int32_t row, int32_t column) {
    if (a == nullptr || row < 0 || row >= a->rowCount) return nullptr;
    ArrayRow* r = &a->rows[row];
    if (column < 0 || column >= r->length) return nullptr;
    return &r->items[column];
}

// Reads without growing. A value that is no array reports an error and is returned itself, whereas
// an index out of range gives NULL. The pointer leads into the row's block, so it is valid until
// that row grows or the array is freed.
RValue* RValue_ArrayRead(RValue* v, int32_t index) {
    if (v->Kind() != KIND_ARRAY || v->arr == nullptr) {
        Error_Runtime("trying to index variable that is not an array");
        return v;
    }
    int32_t row, column;
    ArrayIndex_Split(index, &row, &column);
    RefArray* a = v->arr;
    if (a->owner == nullptr) a->owner = v;
    if (row < 0 || row >= a->rowCount) {
        Error_Runtime("first index out of bounds request %d maximum size is %d", row, a->rowCount);
        return nullptr;
    }
    ArrayRow* r = &a->rows[row];
    if (column < 0 || column >= r->length) {
        Error_Runtime("second index out of bounds request %d,%d maximum size is %d", row, column, r->length);
        return nullptr;
    }
    return &r->items[column];
}

RValue* RValue_GetArrayElementForWrite(RValue* v, int32_t index) {
    RefArray* a;
    if (v->Kind() == KIND_ARRAY && v->arr != nullptr) {
        a = MakeWritable(v);
    } else {
        // Whatever v held is replaced by an empty array before the index is checked, so a negative
        // index still leaves v an array.
        MakeNewArray(v);
        a = v->arr;
        if (a == nullptr) return nullptr;
    }
    int32_t row, column;
    ArrayIndex_Split(index, &row, &column);
    if (row < 0 || column < 0) return nullptr;
    // Row 2, column 3 of an empty array makes three rows: rows 0 and 1 stay empty and row 2 gets
    // four items, all the number 0.
    if (!GrowRows(a, row + 1) || !GrowRow(&a->rows[row], column + 1)) return nullptr;
    return &a->rows[row].items[column];
}

bool RefArray_GetElement(RValue* out, RValue* v, int32_t index) {
    if (v->Kind() != KIND_ARRAY) {
        // A plain value read without an index is normal. With an index the error is reported, and
        // if that returns, out still gets the value itself.
        if (index != ARRAY_INDEX_NONE) Error_Runtime("trying to index a variable which is not an array");
        RValue_Assign(out, v);
        return true;
    }
    RefArray* a = v->arr;
    if (a != nullptr && a->owner == nullptr) a->owner = v;
    if (index == ARRAY_INDEX_NONE) {
        RValue_Assign(out, v);
        return true;
    }
    int32_t row, column;
    ArrayIndex_Split(index, &row, &column);
    if (RValue* e = ElementIfInside(a, row, column)) {
        RValue_Assign(out, e);
        return true;
    }
    // Recorded before out is released: out and v may be the same value, and the release could free
    // the array whose sizes are read here.
    FillIndexError(a, row, column);
    if (RValue_HoldsReference(out)) RValue::ReleasePayload(out);
    RValue_SetNumber(out, 0.0);
    return false;
}

// Stores a copy made by TakeCopy at index of the array arrayValue holds
// (growing it); releases the copy when nothing can be stored.
static void StoreElement(RValue* arrayValue, const RValue& tmp, int32_t index) {
    if (arrayValue->Kind() != KIND_ARRAY || arrayValue->arr == nullptr) MakeNewArray(arrayValue);
    RefArray* a = arrayValue->arr;
    int32_t row, column;
    ArrayIndex_Split(index, &row, &column);
    RValue copy = tmp;
    if (a == nullptr || row < 0 || column < 0) {
        FillIndexError(a, row, column);
        // The copy brought its own reference; with no place to store it, that reference has to be
        // dropped here or the string or array would leak.
        if (RValue_HoldsReference(&copy)) RValue::ReleasePayload(&copy);
        return;
    }
    // An element inside the array needs no growth, so nothing is allocated under the tag.
    if (ElementIfInside(a, row, column) == nullptr) {
        MemoryManager::PushContext("Array Set Value");
        // The order matters: GrowRows may move the row table, so the row's address is taken only
        // after it has succeeded.
        bool grown = GrowRows(a, row + 1) && GrowRow(&a->rows[row], column + 1);
        MemoryManager::PopContext();
        if (!grown) {
            if (RValue_HoldsReference(&copy)) RValue::ReleasePayload(&copy);
            return;
        }
    }
    // The element's address is taken after the growth for the same reason, and the store releases
    // the element's earlier value.
    StoreCopy(&a->rows[row].items[column], copy);
}

// Writes straight into the array that arrayValue holds, without MakeWritable, so every holder sees
// the new element. RValue_SetElement is the one that respects copy-on-write.
void RefArray_SetValue(RValue* arrayValue, const RValue* src, int32_t index) {
    // The copy is taken first because src may be an element of a row that moves when it grows.
    StoreElement(arrayValue, TakeCopy(src), index);
}

void RValue_SetElement(RValue* dst, const RValue* src, int32_t index) {
    if (index == ARRAY_INDEX_NONE) {
        // An ownerless array is given to src before the assignment, otherwise StoreCopy would make
        // dst its owner. A later element write through dst then copies the array while src still
        // shares it.
        if (src->Kind() == KIND_ARRAY && src->arr != nullptr && src->arr->owner == nullptr)
            src->arr->owner = const_cast<RValue*>(src);
        RValue_Assign(dst, src);
        return;
    }
    // the copy is taken first: src may live inside what dst holds
    RValue tmp = TakeCopy(src);
    if (dst->Kind() != KIND_ARRAY) {
        if (RValue_HoldsReference(dst)) RValue::ReleasePayload(dst);
        // The union still holds the old payload; NULL makes the next step create an array instead
        // of taking those bits for one.
        dst->arr = nullptr;
        dst->flags = 0;
        dst->kind = KIND_ARRAY;
    }
    if (dst->arr == nullptr) {
        dst->arr = RefArray_Create(dst);
    } else {
        RefArray* a = MakeWritable(dst);
        // An array with a single reference is returned even when it has no owner, so dst claims it
        // here.
        if (a->owner == nullptr) a->owner = dst;
    }
    StoreElement(dst, tmp, index);
}

RValue* RValue_ArrayElementAt(RValue* v, int32_t index) {
    uint32_t k = v->Kind();
    if (k == KIND_UNSET) {
        Error_Runtime("ARRAY argument is unset");
        return nullptr;
    }
    // Other kinds and indexes outside the array answer NULL without an error, and nothing grows.
    if (k != KIND_ARRAY) return nullptr;
    int32_t row, column;
    ArrayIndex_Split(index, &row, &column);
    return ElementIfInside(v->arr, row, column);
}

// ---------------------------------------------------------------------------
// Conversions

int64_t Real_TruncToInt64(double d) {
    // The upper bound is excluded because 2^63 does not fit in int64, and casting a value out of
    // range is undefined. NaN fails both comparisons and ends up as INT64_MIN.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    return INT64_MIN;
}

static inline const char* StringText(const RValue* v) { return v->str != nullptr ? v->str->text : nullptr; }

// Element [0, 0] of an array value (its own copy, grown when empty).
static inline RValue* FirstElement(RValue* v) { return RValue_GetArrayElementForWrite(v, 0); }

// An array is replaced by its element [0, 0] until another kind is reached. That element is
// fetched through the write path, so converting can change v: an empty array gains an item 0, and
// a shared one may be copied first. Pointers and objects are errors here.
double RValue_ToReal(RValue* v) {
    for (;;) {
        switch (v->Kind()) {
        case KIND_NUMBER:
        case KIND_BOOL:
            return v->val;
        case KIND_STRING: {
            const char* t = StringText(v);
            return t != nullptr ? Text_ParseReal(t) : 0.0;
        }
        case KIND_ARRAY:
            v = FirstElement(v);
            if (v == nullptr) return 0.0;
            continue;
        case KIND_UNDEFINED:
            return 0.0;
        case KIND_INT32:
            return v->v32;
        case KIND_INT64:
            return static_cast<double>(v->v64);
        case KIND_UNSET:
            Error_Runtime("REAL argument is unset");
            return 0.0;
        default:
            Error_Runtime("REAL argument incorrect type %d", static_cast<int>(v->Kind()));
            return 0.0;
        }
    }
}

int32_t RValue_ToInt32(RValue* v) {
    for (;;) {
        switch (v->Kind()) {
        case KIND_NUMBER:
        case KIND_BOOL:
            return Real_TruncToInt32(v->val);
        case KIND_STRING: {
            const char* t = StringText(v);
            return t != nullptr ? static_cast<int32_t>(Text_ParseInteger(t, 10, INT32_MIN, INT32_MAX)) : 0;
        }
        case KIND_ARRAY:
            v = FirstElement(v);
            if (v == nullptr) return 0;
            continue;
        case KIND_UNDEFINED:
            return 0;
        case KIND_INT32:
            return v->v32;
        case KIND_INT64:
            // Keeps the low 32 bits: 4294967297 becomes 1.
            return static_cast<int32_t>(static_cast<uint32_t>(v->v64));
        case KIND_PTR:
            return static_cast<int32_t>(reinterpret_cast<uintptr_t>(v->ptr));
        case KIND_UNSET:
            Error_Runtime("I32 argument is unset");
            return 0;
        default:
            Error_Runtime("I32 argument incorrect type %d", static_cast<int>(v->Kind()));
            return 0;
        }
    }
}

int64_t RValue_ToInt64(RValue* v) {
    for (;;) {
        switch (v->Kind()) {
        case KIND_NUMBER:
        case KIND_BOOL:
            return Real_TruncToInt64(v->val);
        case KIND_STRING: {
            const char* t = StringText(v);
            return t != nullptr ? Text_ParseInteger(t, 10, INT64_MIN, INT64_MAX) : 0;
        }
        case KIND_ARRAY:
            v = FirstElement(v);
            if (v == nullptr) return 0;
            continue;
        case KIND_UNDEFINED:
            return 0;
        case KIND_INT32:
            return v->v32;
        case KIND_INT64:
            return v->v64;
        case KIND_PTR:
            return static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr));
        case KIND_UNSET:
            Error_Runtime("I64 argument is unset");
            return 0;
        default:
            Error_Runtime("I64 argument incorrect type %d", static_cast<int>(v->Kind()));
            return 0;
        }
    }
}

intptr_t RValue_ToPtr(RValue* v) {
    for (;;) {
        switch (v->Kind()) {
        case KIND_NUMBER:
        case KIND_BOOL:
            return static_cast<intptr_t>(Real_TruncToInt64(v->val));
        case KIND_STRING: {
            const char* t = StringText(v);
            // Parsed with 16 where the integer conversions pass 10, matching the hex digits
            // RValue_ToText writes for a pointer.
            return t != nullptr ? static_cast<intptr_t>(Text_ParseInteger(t, 16, INT64_MIN, INT64_MAX)) : 0;
        }
        case KIND_ARRAY:
            v = FirstElement(v);
            if (v == nullptr) return 0;
            continue;
        case KIND_UNDEFINED:
            return 0;
        case KIND_INT32:
            return v->v32;
        case KIND_INT64:
            return static_cast<intptr_t>(v->v64);
        case KIND_PTR:
        // Unlike the other conversions, this one accepts an object and answers its address.
        case KIND_OBJECT:
            return reinterpret_cast<intptr_t>(v->ptr);
        case KIND_UNSET:
            Error_Runtime("PTR argument is unset");
            return 0;
        default:
            Error_Runtime("PTR argument incorrect type %d", static_cast<int>(v->Kind()));
            return 0;
        }
    }
}

// Only results above 0 are true, so an int32 of -5 is false. Arrays, unset values and wrong kinds
// behave as in RValue_ToInt32.
bool RValue_ToBool(RValue* v) { return RValue_ToInt32(v) > 0; }

// ---------------------------------------------------------------------------
// Text form

void TextBuffer_Init(TextBuffer* tb, uint32_t capacity) {
    if (capacity == 0) capacity = 1;
    tb->start = static_cast<char*>(MEM_ALLOC(capacity));
    // Capacity 0 after a failed allocation sends the next TextAppend into its growing branch,
    // which asks for memory again.
    tb->capacity = tb->start != nullptr ? capacity : 0;
    tb->pos = tb->start;
    if (tb->start != nullptr) tb->start[0] = '\0';
}

void TextBuffer_Free(TextBuffer* tb) {
    MEM_FREE(tb->start);
    tb->start = tb->pos = nullptr;
    tb->capacity = 0;
}

void TextAppend(TextBuffer* tb, const char* s) {
    if (s == nullptr) return;
    size_t len = strlen(s);
    // Kept as an offset because the block may move. For the same reason s must not point into this
    // buffer.
    size_t used = static_cast<size_t>(tb->pos - tb->start);
    size_t needed = used + len;
    if (needed + 1 > tb->capacity) {
        // At least doubles: with capacity 16 and 10 characters used, adding 8 needs 19 bytes and
        // gives 32, while adding 40 needs 51 and gives 51.
        size_t grown = std::max<size_t>(static_cast<size_t>(tb->capacity) * 2, needed + 1);
        if (grown > UINT32_MAX) return;
        char* block = static_cast<char*>(MEM_REALLOC(tb->start, static_cast<uint32_t>(grown)));
        // The new piece is dropped whole; the text so far stays as it was.
        if (block == nullptr) return;
        tb->start = block;
        tb->pos = block + used;
        tb->capacity = static_cast<uint32_t>(grown);
    }
    // Copies the terminator too, so the buffer is a complete string after each append; the next
    // one overwrites it.
    memcpy(tb->pos, s, len + 1);
    tb->pos += len;
}

namespace {

// Print-generation cycle guard of the text form.
uint64_t PrintGeneration = 0;
// A mark below this number comes from earlier printing and does not stop a value from being
// printed.
uint64_t PrintStart = 0;
int PrintDepth = 0;
// The largest number is not below any start, so an array or object met again inside itself is cut
// off there.
constexpr uint64_t BEING_PRINTED = UINT64_MAX;

// Visit marks of script objects met in the current print.
std::vector<std::pair<TKObjectBase*, uint64_t>> ObjectMarks;

// Searches the list and adds the object with mark 0 if it is new. The pointer is valid until the
// next object is added, since the vector may then move.
uint64_t* ObjectMark(TKObjectBase* o) {
    for (auto& m : ObjectMarks)
        if (m.first == o) return &m.second;
    ObjectMarks.emplace_back(o, 0);
    return &ObjectMarks.back().second;
}

struct PrintScope {
    PrintScope() {
        ++PrintGeneration;
        // Just the outermost call begins a new print. Calls for elements, or from a toString that
        // prints, run at a greater depth and keep the start and the object marks, which is what
        // stops endless recursion.
        if (PrintDepth == 0) {
            PrintStart = PrintGeneration;
            ObjectMarks.clear();
        }
        ++PrintDepth;
    }
    ~PrintScope() { --PrintDepth; }
};

void NumberText(TextBuffer* tb, double d) {
    // Large enough for "%.2f" of the largest double, which has 309 digits before the point.
    char buf[512];
    // Tested first because NaN would fail the range check and reach "%.2f", whose spelling of it
    // is left to the C library.
    if (std::isnan(d)) {
        TextAppend(tb, "NaN");
        return;
    }
    // range checked before truncating: beyond int64 goes to "%.2f"
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && d == std::trunc(d))
        snprintf(buf, sizeof buf, "%lld", static_cast<long long>(d));
    else
        snprintf(buf, sizeof buf, "%.2f", d);
    TextAppend(tb, buf);
}

// One row holding 1 and 2 prints as "{ { 1,2 },  }". A missing array, or one that is being printed
// already, gives just the outer braces.
void ArrayText(TextBuffer* tb, RefArray* a) {
    TextAppend(tb, "{ ");
    if (a != nullptr && a->visitMark < PrintStart) {
        uint64_t mark = PrintGeneration;
        a->visitMark = BEING_PRINTED;
        ++a->refCount;  // a toString call may drop the last other reference
        for (int32_t r = 0; r < a->rowCount; ++r) {
            TextAppend(tb, "{ ");
            for (int32_t i = 0; i < a->rows[r].length; ++i) {
                if (i > 0) {
                    TextAppend(tb, ",");
                    // Makes marks of finished elements old, so a nonempty array held twice in a
                    // row prints twice: marked 2, with its number printed as generation 3, it
                    // passes when the start becomes 3. Arrays still being printed keep the top
                    // mark.
                    PrintStart = PrintGeneration;
                }
                RValue_ToText(tb, &a->rows[r].items[i]);
            }
            TextAppend(tb, " }, ");
        }
        a->visitMark = mark;
        // Has to come last, as it may free the array. The null holder leaves the recorded owner in
        // place.
        ReleaseArrayReference(a, nullptr);
    }
    TextAppend(tb, " }");
}

void ObjectText(TextBuffer* tb, TKObjectBase* o) {
    if (o == nullptr) {
        TextAppend(tb, "null");
        return;
    }
    uint64_t* mark = ObjectMark(o);
    // Met already in this print, or still being printed: adds no text.
    if (*mark >= PrintStart) return;
    uint64_t generation = PrintGeneration;
    *mark = BEING_PRINTED;
    RValue fn;
    // Set beforehand so that a property that was not delivered can be told from a stored value.
    RValue_SetUnset(&fn);
    ScriptObjectRuntime->getProperty(o, &fn, "toString");
    if (fn.Kind() != KIND_UNSET && ScriptObjectRuntime->isCallable(&fn)) {
        RValue res;
        RValue_SetUndefined(&res);
        // Text is added only if the call returns 0 with a string. An object without a callable
        // toString adds nothing.
        if (ScriptObjectRuntime->call(o, &res, &fn, 0, nullptr) == 0 && res.Kind() == KIND_STRING) TextAppend(tb, RValue_GetCString(&res));
        RValue_Free(&res);
    }
    // fn is a plain copy of the stored value: nothing to release.
    *ObjectMark(o) = generation;  // the table may have grown meanwhile
}

}  // namespace

// Appends to tb without clearing it. An unset value reports an error and adds no text, and kinds
// without a case add none either.
void RValue_ToText(TextBuffer* tb, RValue* v) {
    PrintScope scope;
    char buf[64];
    switch (v->Kind()) {
    case KIND_NUMBER:
        NumberText(tb, v->val);
        break;
    case KIND_STRING:
        TextAppend(tb, StringText(v));
        break;
    case KIND_ARRAY:
        ArrayText(tb, v->arr);
        break;
    case KIND_PTR:
        // Padded to 16 digits: address 255 gives "00000000000000FF".
        snprintf(buf, sizeof buf, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(v->ptr));
        TextAppend(tb, buf);
        break;
    case KIND_UNDEFINED:
        TextAppend(tb, "undefined");
        break;
    case KIND_OBJECT:
        ObjectText(tb, v->obj);
        break;
    case KIND_INT32:
        snprintf(buf, sizeof buf, "%d", v->v32);
        TextAppend(tb, buf);
        break;
    case KIND_INT64:
        snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v->v64));
        TextAppend(tb, buf);
        break;
    case KIND_BOOL:
        TextAppend(tb, v->val == 0.0 ? "0" : "1");
        break;
    case KIND_UNSET:
        Error_Runtime("STRING argument is unset");
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Hash and kind names

int32_t RValue_Hash(RValue* v) {
    switch (v->Kind()) {
    case KIND_NUMBER:
        return Real_TruncToInt32(v->val);
    case KIND_STRING:
        return v->str != nullptr ? static_cast<int32_t>(CRC32_String(v->str->text)) : 0;
    case KIND_ARRAY:
        // Identity, not contents: holders of one array hash alike, equal but separate arrays
        // usually do not, and the hash changes when growth moves the row table. An array without
        // rows gives 0.
        return v->arr != nullptr ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(v->arr->rows)) : 0;
    case KIND_UNDEFINED:
        return 0;
    case KIND_UNSET:
        Error_Runtime("HASH argument is unset");
        return static_cast<int32_t>(static_cast<uint32_t>(v->v64));
    default:
        // The low 32 bits of the payload, which for an object or pointer come from its address.
        return static_cast<int32_t>(static_cast<uint32_t>(v->v64));
    }
}

const char* KindName(const RValue* v) {
    static const char* const names[] = {"number", "string", "array",   "ptr",   "vec3", "undefined", "object",  "int32",
                                        "vec4",   "vec44",  "int64",   "accessor", "null", "bool",   "iterator"};
    uint32_t k = v->Kind();
    // The kind number is the index, so the table's order must follow the kind constants. Numbers
    // past its end give "unknown".
    return k < sizeof(names) / sizeof(names[0]) ? names[k] : "unknown";
}
