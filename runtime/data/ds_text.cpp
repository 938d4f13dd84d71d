#include "runtime/data/ds_text.h"

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/memory_stream.h"

namespace {

void WriteArray(CStream* stream, const RValue* value) {
    const RefArray* a = value->arr;
    if (a == nullptr) {
        stream->WriteInteger(0);
        return;
    }
    stream->WriteInteger(a->rowCount);
    for (int32_t r = 0; r < a->rowCount; ++r) {
        const ArrayRow& row = a->rows[r];
        stream->WriteInteger(row.length);
        for (int32_t i = 0; i < row.length; ++i) DsWriteValue(stream, &row.items[i]);
    }
}

void ReadArray(RValue* value, CStream* stream, int version) {
    RefArray* a = RefArray_Create(value);
    value->arr = a;
    value->kind = KIND_ARRAY;
    if (a == nullptr) return;
    const int32_t rows = DsReadCount(stream);
    if (rows <= 0) return;
    a->rows = static_cast<ArrayRow*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(rows) * sizeof(ArrayRow)));
    if (a->rows == nullptr) return;
    a->rowCount = rows;
    for (int32_t r = 0; r < rows; ++r) {
        ArrayRow& row = a->rows[r];
        const int32_t n = DsReadCount(stream);
        if (n <= 0) continue;
        row.items = static_cast<RValue*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(n) * sizeof(RValue)));
        if (row.items == nullptr) continue;
        row.length = n;
        for (int32_t i = 0; i < n; ++i) {
            RValue_SetUndefined(&row.items[i]);
            DsReadValue(&row.items[i], stream, version);
        }
    }
}

// A counted string as a new string value (length 0: the empty string).
void ReadStringValue(RValue* value, CStream* stream) {
    char* text = nullptr;
    stream->ReadString(&text);
    RValue_SetNewString(value, text != nullptr ? text : "");
    value->flags = 0;
    MEM_FREE(text);
}

}  // namespace

void DsWriteValue(CStream* stream, const RValue* value) {
    const uint32_t kind = value->kind;
    stream->WriteInteger(static_cast<int32_t>(kind));
    switch (kind) {
    case KIND_NUMBER:
    case KIND_BOOL:
        stream->WriteReal(value->val);
        break;
    case KIND_STRING:
        stream->WriteString(value->str != nullptr ? value->str->text : nullptr);
        break;
    case KIND_ARRAY:
        WriteArray(stream, value);
        break;
    case KIND_PTR:
        stream->WriteInt64(static_cast<int64_t>(value->v32));
        break;
    case KIND_UNDEFINED:
        break;
    case KIND_INT32:
        stream->WriteInteger(value->v32);
        break;
    case KIND_INT64:
        stream->WriteInt64(value->v64);
        break;
    default:
        DebugConsole->Output("Attempting to WriteValue for unsupported type %d\n", static_cast<int32_t>(kind));
        break;
    }
}

void DsReadValue(RValue* value, CStream* stream, int version) {
    RValue_Free(value);
    const uint32_t kind = static_cast<uint32_t>(stream->ReadInteger());
    value->kind = kind;
    if (version == DS_VALUE_LEGACY) {
        // Every value carries a double and a string; the kind word chooses.
        const double number = stream->ReadReal();
        char* text = nullptr;
        stream->ReadString(&text);
        if (kind == KIND_NUMBER) {
            RValue_SetNumber(value, number);
        } else {
            value->kind = KIND_UNDEFINED;
            RValue_AssignString(value, text != nullptr ? text : "");
        }
        MEM_FREE(text);
        return;
    }
    if (version == DS_VALUE_OLD) {
        switch (kind) {
        case KIND_NUMBER: value->val = stream->ReadReal(); break;
        case KIND_STRING: ReadStringValue(value, stream); break;
        case KIND_ARRAY: ReadArray(value, stream, version); break;
        default: break;
        }
        return;
    }
    switch (kind) {
    case KIND_NUMBER:
    case KIND_BOOL:
        value->val = stream->ReadReal();
        break;
    case KIND_STRING:
        ReadStringValue(value, stream);
        break;
    case KIND_ARRAY:
        ReadArray(value, stream, version);
        break;
    case KIND_PTR:
        value->v64 = 0;
        value->v32 = static_cast<int32_t>(stream->ReadInt64());
        break;
    case KIND_UNDEFINED:
        break;
    case KIND_INT32:
        value->v32 = stream->ReadInteger();
        break;
    case KIND_INT64:
        value->v64 = stream->ReadInt64();
        break;
    default:
        DebugConsole->Output("Attempting to ReadValue for unsupported type %d\n", static_cast<int32_t>(kind));
        RValue_SetUndefined(value);
        break;
    }
}

int DsReadVersion(int32_t marker, bool legacy) {
    if (legacy) return DS_VALUE_LEGACY;
    return marker % 10 == 1 ? DS_VALUE_OLD : DS_VALUE_CURRENT;
}

int32_t DsReadCount(CStream* stream, int32_t minBytes) {
    const int32_t n = stream->ReadInteger();
    if (n <= 0) return 0;
    const int64_t left = stream->size > stream->position ? stream->size - stream->position : 0;
    const int64_t fits = minBytes > 0 ? left / minBytes : left;
    return static_cast<int32_t>(n < fits ? n : fits);
}
