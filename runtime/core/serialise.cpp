// Binary form of values: a kind word, then a payload by kind, as typed buffer items.
#include "runtime/core/serialise.h"

#include <cstdint>

#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"

int32_t IBuffer::WriteU64(uint32_t low, uint32_t high) {
    scratch.v64 = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
    scratch.flags = 0;
    scratch.kind = KIND_INT64;
    int32_t status = Write(buffer_u64, &scratch);
    RValue_SetUndefined(&scratch);
    return status;
}

namespace {

// Nesting deeper than this is refused on reading (hostile data would otherwise
// exhaust the stack).
constexpr int MAX_READ_DEPTH = 2048;
// Smallest serialised forms: a row needs its length, an element its kind word.
constexpr int64_t MIN_ROW_BYTES = 4;
constexpr int64_t MIN_ELEMENT_BYTES = 4;

void WriteNumberItem(IBuffer* buffer, int32_t type, double d) {
    RValue_SetNumber(&buffer->scratch, d);
    buffer->Write(type, &buffer->scratch);
    RValue_SetUndefined(&buffer->scratch);
}

void WriteInt64Item(IBuffer* buffer, int64_t v) {
    uint64_t bits = static_cast<uint64_t>(v);
    buffer->WriteU64(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
}

// The arrays being written, innermost first: an array met again inside itself
// is written with no rows instead of recursing forever.
struct ArrayPath {
    const RefArray* array;
    const ArrayPath* outer;
};

bool OnPath(const ArrayPath* path, const RefArray* array) {
    for (; path != nullptr; path = path->outer)
        if (path->array == array) return true;
    return false;
}

void SerialiseValue(const RValue* value, IBuffer* buffer, const ArrayPath* path) {
    uint32_t kind = value->kind;
    WriteNumberItem(buffer, buffer_s32, static_cast<double>(static_cast<int32_t>(kind)));
    switch (kind) {
        case KIND_NUMBER:
        case KIND_BOOL:
            WriteNumberItem(buffer, buffer_f64, value->val);
            break;
        case KIND_STRING: {
            const char* text = RValue_GetCString(value);
            buffer->WriteString(text != nullptr ? text : "");
            break;
        }
        case KIND_ARRAY: {
            const RefArray* array = value->arr;
            if (array == nullptr || OnPath(path, array)) {
                WriteNumberItem(buffer, buffer_s32, 0.0);
                break;
            }
            ArrayPath inner{array, path};
            WriteNumberItem(buffer, buffer_s32, static_cast<double>(array->rowCount));
            for (int32_t r = 0; r < array->rowCount; ++r) {
                const ArrayRow& row = array->rows[r];
                WriteNumberItem(buffer, buffer_s32, static_cast<double>(row.length));
                for (int32_t i = 0; i < row.length; ++i) SerialiseValue(&row.items[i], buffer, &inner);
            }
            break;
        }
        case KIND_PTR:
            WriteInt64Item(buffer, static_cast<int64_t>(reinterpret_cast<intptr_t>(value->ptr)));
            break;
        case KIND_INT32:
            WriteNumberItem(buffer, buffer_s32, static_cast<double>(value->v32));
            break;
        case KIND_INT64:
            WriteInt64Item(buffer, value->v64);
            break;
        default:
            break;
    }
}

bool ReadNumberItem(IBuffer* buffer, int32_t type, double* out) {
    RValue item;
    RValue_SetUndefined(&item);
    int32_t status = buffer->Read(type, &item);
    bool ok = status == BUFFER_OK && item.Kind() == KIND_NUMBER;
    if (ok) *out = item.val;
    if (RValue_HoldsReference(&item)) RValue_Free(&item);
    return ok;
}

bool ReadInt32Item(IBuffer* buffer, int32_t* out) {
    double d;
    if (!ReadNumberItem(buffer, buffer_s32, &d)) return false;
    if (!(d > -2147483649.0 && d < 2147483648.0)) return false;
    *out = static_cast<int32_t>(d);
    return true;
}

bool ReadInt64Item(IBuffer* buffer, int64_t* out) {
    RValue item;
    RValue_SetUndefined(&item);
    int32_t status = buffer->Read(buffer_u64, &item);
    bool ok = status == BUFFER_OK && item.Kind() == KIND_INT64;
    if (ok) *out = item.v64;
    if (RValue_HoldsReference(&item)) RValue_Free(&item);
    return ok;
}

// A count read from the data is accepted only when that many items of the
// given smallest size still fit in the buffer, and their block fits in memory.
bool CountFits(IBuffer* buffer, int32_t count, int64_t minItemBytes, size_t blockItemBytes) {
    if (count < 0) return false;
    if (static_cast<int64_t>(count) * minItemBytes > buffer->BytesLeft()) return false;
    return static_cast<uint64_t>(count) * blockItemBytes <= UINT32_MAX;
}

bool DeserialiseValue(RValue* value, IBuffer* buffer, int depth);

bool DeserialiseArray(RValue* value, IBuffer* buffer, int depth) {
    if (depth >= MAX_READ_DEPTH) return false;
    RefArray* array = RefArray_Create(value);
    value->arr = array;
    value->kind = KIND_ARRAY;

    int32_t rowCount;
    if (!ReadInt32Item(buffer, &rowCount)) return false;
    if (!CountFits(buffer, rowCount, MIN_ROW_BYTES, sizeof(ArrayRow))) return false;
    if (rowCount == 0) return true;
    array->rows = static_cast<ArrayRow*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(rowCount * sizeof(ArrayRow))));
    array->rowCount = rowCount;

    for (int32_t r = 0; r < rowCount; ++r) {
        int32_t length;
        if (!ReadInt32Item(buffer, &length)) return false;
        if (!CountFits(buffer, length, MIN_ELEMENT_BYTES, sizeof(RValue))) return false;
        if (length == 0) continue;
        ArrayRow& row = array->rows[r];
        row.items = static_cast<RValue*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(length * sizeof(RValue))));
        row.length = length;
        for (int32_t i = 0; i < length; ++i)
            if (!DeserialiseValue(&row.items[i], buffer, depth + 1)) return false;
    }
    return true;
}

// On failure the value is left holding what was read so far, always in a
// state that releasing can undo.
bool DeserialiseValue(RValue* value, IBuffer* buffer, int depth) {
    RValue_SetUndefined(value);
    int32_t kindWord;
    if (!ReadInt32Item(buffer, &kindWord)) return false;
    uint32_t kind = static_cast<uint32_t>(kindWord);
    value->kind = kind;

    switch (kind) {
        case KIND_NUMBER:
        case KIND_BOOL:
            if (!ReadNumberItem(buffer, buffer_f64, &value->val)) {
                RValue_SetUndefined(value);
                return false;
            }
            return true;
        case KIND_STRING: {
            RValue item;
            RValue_SetUndefined(&item);
            int32_t status = buffer->Read(buffer_string, &item);
            if (status != BUFFER_OK || item.Kind() != KIND_STRING) {
                if (RValue_HoldsReference(&item)) RValue_Free(&item);
                RValue_SetUndefined(value);
                return false;
            }
            // The item already holds a new string record of its own: keep it.
            value->str = item.str;
            value->flags = 0;
            value->kind = KIND_STRING;
            return true;
        }
        case KIND_ARRAY:
            return DeserialiseArray(value, buffer, depth);
        case KIND_PTR: {
            int64_t bits;
            if (!ReadInt64Item(buffer, &bits)) {
                RValue_SetUndefined(value);
                return false;
            }
            value->ptr = reinterpret_cast<void*>(static_cast<intptr_t>(bits));
            return true;
        }
        case KIND_INT32: {
            int32_t v;
            if (!ReadInt32Item(buffer, &v)) {
                RValue_SetUndefined(value);
                return false;
            }
            value->v32 = v;
            return true;
        }
        case KIND_INT64:
            if (!ReadInt64Item(buffer, &value->v64)) {
                RValue_SetUndefined(value);
                return false;
            }
            return true;
        default:
            // Kinds without payload (an object comes back as a null object).
            return true;
    }
}

}  // namespace

void RValue_Serialise(const RValue* value, IBuffer* buffer) {
    SerialiseValue(value, buffer, nullptr);
}

bool RValue_Deserialise(RValue* value, IBuffer* buffer) {
    if (DeserialiseValue(value, buffer, 0)) return true;
    RValue_Free(value);
    return false;
}
