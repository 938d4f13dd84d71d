/*
 * Converts ds maps and lists to json-c trees and back, and prints those trees as text. When
 * encoding, DsMapToJson picks the form of one value and calls the map, list or array converter,
 * which calls it again for each element; a null json_object pointer stands for JSON null
 * throughout. When decoding, JsonObjectIntoMap and JsonArrayIntoList create a new container for
 * each nested object or array and store its id with a mark in the kind, which encoding later uses
 * to find the container. The entry points at the end release the tree they built or parsed with
 * json_object_put.
 */
#include "runtime/data/json.h"

#include <json-c/json.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_seams.h"
#include "runtime/data/ds_tables.h"

namespace {

// Containers on the path being encoded: one met again is written as null.
std::vector<const void*>& EncodePath() {
    // One path per thread, so encoders on different threads do not see each other's containers.
    static thread_local std::vector<const void*> path;
    return path;
}

// Only ancestors are on the path. A list held twice by the same map is written twice, while a map
// that contains itself gets null at the inner place.
bool OnEncodePath(const void* container) {
    for (const void* p : EncodePath())
        if (p == container) return true;
    return false;
}

// Keeps a container on the path for as long as its converter runs. DsMapToJson checks the path
// before the converter pushes, otherwise every container would find itself there. A copied guard
// would pop twice.
struct PathGuard {
    explicit PathGuard(const void* container) { EncodePath().push_back(container); }
    ~PathGuard() { EncodePath().pop_back(); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;
};

// The low 16 bits of the kind must be zero, so val holds a number that can be read as an id; the
// mark sits in the bits above.
bool IsPlainMarked(const RValue* value, uint32_t mark) {
    return (value->kind & 0xFFFFu) == 0 && (value->kind & mark) != 0;
}

void PrintString(std::string& out, const char* s, size_t length) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case 8: out += "\\b"; break;
        case 9: out += "\\t"; break;
        case 10: out += "\\n"; break;
        case 13: out += "\\r"; break;
        default:
            if (c < 32) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0x0F];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Appends to out and calls itself for members and items. A null pointer is fine here, as json-c
// reports it as json_type_null.
void PrintValue(std::string& out, json_object* object) {
    // Large enough for the longest double in "%lf" form: a sign, 309 digits, the point and six
    // decimals.
    char number[400];
    switch (json_object_get_type(object)) {
    case json_type_null:
        out += "null";
        break;
    case json_type_boolean:
        out += json_object_get_boolean(object) ? "true" : "false";
        break;
    case json_type_double:
        std::snprintf(number, sizeof(number), "%lf", json_object_get_double(object));
        out += number;
        break;
    case json_type_int:
        std::snprintf(number, sizeof(number), "%lld", static_cast<long long>(json_object_get_int64(object)));
        out += number;
        break;
    case json_type_string:
        PrintString(out, json_object_get_string(object), static_cast<size_t>(json_object_get_string_len(object)));
        break;
    case json_type_object: {
        // The spaces are part of the format: {"a":1,"b":2} is printed as { "a": 1, "b": 2 } and an
        // empty object as { }.
        out += '{';
        bool first = true;
        json_object_object_foreach(object, key, member) {
            if (!first) out += ',';
            first = false;
            out += ' ';
            PrintString(out, key, std::strlen(key));
            out += ": ";
            PrintValue(out, member);
        }
        out += " }";
        break;
    }
    case json_type_array: {
        out += '[';
        const size_t n = json_object_array_length(object);
        for (size_t i = 0; i < n; ++i) {
            out += i == 0 ? " " : ", ";
            PrintValue(out, json_object_array_get_idx(object, i));
        }
        out += " ]";
        break;
    }
    }
}

// A member's value or an array item, converted and marked when it nests.
bool MemberToValue(json_object* item, RValue* out) {
    switch (json_object_get_type(item)) {
    case json_type_object: {
        // The container's id is stored as a number and the kind is then replaced by the mark.
        // Without the mark DsMapToJson would write the id itself instead of the contents.
        RValue_SetNumber(out, JsonObjectToNewMap(item));
        out->kind = DS_MARK_MAP;
        return true;
    }
    case json_type_array: {
        RValue_SetNumber(out, JsonArrayToNewList(item, nullptr));
        out->kind = DS_MARK_LIST;
        return true;
    }
    default:
        JsonToValue(item, out);
        return true;
    }
}

}  // namespace

std::string Json_Print(json_object* object) {
    std::string out;
    if (object == nullptr) out = "null";
    else PrintValue(out, object);
    return out;
}

// The caller owns the returned object. Each member's tree passes to it when added, so releasing
// the root releases everything.
json_object* CDS_MapToJson(const CDS_Map* map) {
    PathGuard guard(map);
    json_object* object = json_object_new_object();
    map->ForEach([object](DsMapPair* pair) {
        const RValue* key = &pair->key;
        char number[32];
        const char* name = nullptr;
        if (key->Kind() == KIND_STRING) {
            name = key->str != nullptr && key->str->text != nullptr ? key->str->text : "";
        } else if (key->kind == KIND_NUMBER) {
            // Number keys lose their fraction: 2.9 becomes "2". Keys that end up with the same
            // text share one member, and the one visited last wins.
            std::snprintf(number, sizeof(number), "%d", Real_TruncToInt32(key->val));
            name = number;
        }
        if (name == nullptr) return;  // other key kinds have no key text
        json_object_object_add(object, name, DsMapToJson(&pair->value));
    });
    return object;
}

// An element that converts to a null pointer is still added, so later items keep their positions.
json_object* CDS_ListToJson(const CDS_List* list) {
    PathGuard guard(list);
    json_object* array = json_object_new_array();
    for (int32_t i = 0; i < list->count; ++i) json_object_array_add(array, DsMapToJson(&list->items[i]));
    return array;
}

// Rows are joined into one flat array: rows of 2 and 1 items give 3 items. A null array pointer
// gives an empty array.
json_object* ArrayToJson(const RValue* value) {
    json_object* array = json_object_new_array();
    const RefArray* a = value->arr;
    if (a == nullptr) return array;
    for (int32_t r = 0; r < a->rowCount; ++r)
        for (int32_t i = 0; i < a->rows[r].length; ++i) json_object_array_add(array, DsMapToJson(&a->rows[r].items[i]));
    return array;
}

json_object* DsMapToJson(const RValue* value) {
    // Taken again at every nesting level, and also while F_JsonEncode or DsMapToJsonText already
    // holds it, so the lock has to allow re-entry by its own thread.
    DsLock lock;
    // The marks are tested before the switch, because a marked id would otherwise count as a
    // number. An id whose container is gone, or is already on the path, becomes null.
    if (IsPlainMarked(value, DS_MARK_MAP)) {
        const CDS_Map* map = DsMapTable.Get(Real_TruncToInt32(value->val));
        return map != nullptr && !OnEncodePath(map) ? CDS_MapToJson(map) : nullptr;
    }
    if (IsPlainMarked(value, DS_MARK_LIST)) {
        const CDS_List* list = DsListTable.Get(Real_TruncToInt32(value->val));
        return list != nullptr && !OnEncodePath(list) ? CDS_ListToJson(list) : nullptr;
    }
    char text[32];
    switch (value->Kind()) {
    case KIND_INT32:
        return json_object_new_int(value->v32);
    case KIND_INT64:
        return json_object_new_int64(value->v64);
    case KIND_BOOL:
        return json_object_new_boolean(value->val != 0.0);
    case KIND_NUMBER:
        return json_object_new_double(value->val);
    case KIND_PTR:
        std::snprintf(text, sizeof(text), "%p", value->ptr);
        return json_object_new_string(text);
    case KIND_STRING:
        return json_object_new_string(value->str != nullptr && value->str->text != nullptr ? value->str->text : "");
    case KIND_ARRAY:
        return ArrayToJson(value);
    case KIND_UNDEFINED:
        return nullptr;
    case KIND_OBJECT:
        return ScriptJson->JS_ObjectToJson(value);
    default:
        return nullptr;
    }
}

// The target must already be a valid value, since its old content is freed. Booleans and integers
// both become doubles, so true read here and encoded again is printed as 1.000000.
void JsonToValue(json_object* object, RValue* out) {
    switch (json_object_get_type(object)) {
    case json_type_null:
        RValue_Free(out);
        break;
    case json_type_boolean:
        RValue_Free(out);
        RValue_SetNumber(out, json_object_get_boolean(object) ? 1.0 : 0.0);
        break;
    case json_type_double:
        RValue_Free(out);
        RValue_SetNumber(out, json_object_get_double(object));
        break;
    case json_type_int:
        RValue_Free(out);
        // Integers beyond 2^53 in size may be rounded by the conversion to double.
        RValue_SetNumber(out, static_cast<double>(json_object_get_int64(object)));
        break;
    case json_type_string:
        RValue_AssignString(out, json_object_get_string(object));
        break;
    default:
        break;
    }
}

// Adds to whatever the map already holds. Null members are left out, so their keys do not exist in
// the map afterwards.
void JsonObjectIntoMap(json_object* object, CDS_Map* map) {
    json_object_object_foreach(object, name, member) {
        if (member == nullptr || json_object_get_type(member) == json_type_null) continue;
        RValue key, value;
        RValue_SetUndefined(&key);
        RValue_SetUndefined(&value);
        RValue_AssignString(&key, name);
        MemberToValue(member, &value);
        map->Add(&key, &value);
        RValue_Free(&key);
        RValue_Free(&value);
    }
}

int32_t JsonObjectToNewMap(json_object* object) {
    DsLock lock;
    // The map is filled before its own index is allocated, so nested containers have taken and
    // stored theirs by then. The lock covers both the allocation and the store into the table.
    auto* map = new CDS_Map(256);
    JsonObjectIntoMap(object, map);
    const int32_t id = AllocDsMapIndex();
    DsMapTable.entries[id] = map;
    return id;
}

// With a key the array is that member of the object; without one the object itself must be the
// array. A missing member or another type leaves the list unchanged.
void JsonArrayIntoList(json_object* object, const char* key, CDS_List* list) {
    json_object* array = object;
    if (key != nullptr && !json_object_object_get_ex(object, key, &array)) return;
    if (json_object_get_type(array) != json_type_array) return;
    const size_t n = json_object_array_length(array);
    for (size_t i = 0; i < n; ++i) {
        json_object* item = json_object_array_get_idx(array, i);
        RValue value;
        RValue_SetUndefined(&value);
        // Unlike in a map, null is kept, as 0, so that later items do not move: [1,null,3] gives
        // 1, 0, 3.
        if (item == nullptr || json_object_get_type(item) == json_type_null) RValue_SetNumber(&value, 0.0);
        else MemberToValue(item, &value);
        list->Add(&value);
        RValue_Free(&value);
    }
}

// Gives a list id in every case; when no array is found the list is empty.
int32_t JsonArrayToNewList(json_object* object, const char* key) {
    DsLock lock;
    auto* list = new CDS_List();
    JsonArrayIntoList(object, key, list);
    const int32_t id = AllocDsListIndex();
    DsListTable.entries[id] = list;
    return id;
}

// A stride of -1 walks backwards from the end of a text. The terminator is not white space, so it
// also stops the walk; if all count characters are blank, the result lies just behind them.
const char* SkipWhitespace(const char* text, int stride, int count) {
    for (int i = 0; i < count && std::isspace(static_cast<unsigned char>(*text)); ++i) text += stride;
    return text;
}

namespace {

// Puts the text in place of the first "%s" without formatting, so percent signs in the text do no
// harm. The format must contain "%s", or replace throws.
std::string Wrap(const char* format, const std::string& text) {
    std::string out = format;
    const size_t at = out.find("%s");
    out.replace(at, 2, text);
    return out;
}

// The text as a JSON string value, escaped so that it stays one value.
std::string AsJsonString(const std::string& text) {
    std::string quoted;
    PrintString(quoted, text.data(), text.size());
    return quoted;
}

// Parses the text as a JSON object, wrapping what is not one; null when even
// the wrapped text does not parse.
json_object* ParseWrapped(const std::string& text) {
    const size_t n = text.size();
    size_t first = 0;
    while (first < n && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    // Without this flag the backward scan for the last character would run past the start of an
    // all-blank text.
    const bool blank = first == n;
    size_t last = n;
    while (!blank && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    std::string wrapped;
    // Only the outermost characters decide. {"a":1} is parsed as it is, [1,2] becomes the list
    // "default", and anything else becomes a string, so 5 is stored as the text "5".
    if (!blank && text[first] == '{' && text[last - 1] == '}') wrapped = text;
    else if (!blank && text[first] == '[' && text[last - 1] == ']') wrapped = Wrap("{ \"default\" : %s }", text);
    else wrapped = Wrap("{ \"default\" : %s }", AsJsonString(text));
    json_object* parsed = json_tokener_parse(wrapped.c_str());
    // A text that still does not parse becomes the "default" string, but only
    // when it holds no quote or backslash: such a text would need escaping, and
    // broken JSON stays a failure (-1) rather than a map.
    if (parsed == nullptr && wrapped.find_first_of("\"\\") == std::string::npos)
        parsed = json_tokener_parse(Wrap("{ \"default\" : \"%s\" }", wrapped).c_str());
    // Callers walk the members of the result, so nothing but an object may be returned.
    if (parsed != nullptr && json_object_get_type(parsed) != json_type_object) {
        json_object_put(parsed);
        parsed = nullptr;
    }
    return parsed;
}

}  // namespace

void DsMapToJsonText(int32_t id, char** text) {
    DsLock lock;
    const CDS_Map* map = DsMapTable.Get(id);
    if (map == nullptr) return;
    json_object* object = CDS_MapToJson(map);
    const std::string printed = Json_Print(object);
    json_object_put(object);
    // The old text is freed only after the map was found and printed, so a bad id leaves the
    // caller's text valid. If the allocation fails, *text is null.
    MEM_FREE(*text);
    *text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(printed.size()) + 1));
    if (*text != nullptr) std::memcpy(*text, printed.c_str(), printed.size() + 1);
}

// Nothing is wrapped here, unlike in F_JsonDecode: a top-level array or plain value gives -1.
// Filling an existing map does not clear it first, and its -1 does not tell success from failure.
int32_t JsonTextToDsMap(const char* text, int32_t id) {
    if (text == nullptr) return -1;
    json_object* parsed = json_tokener_parse(text);
    if (parsed == nullptr) return -1;
    int32_t result = -1;
    if (json_object_get_type(parsed) == json_type_object) {
        DsLock lock;
        if (id < 0) {
            result = JsonObjectToNewMap(parsed);
        } else if (CDS_Map* map = DsMapTable.Get(id)) {
            JsonObjectIntoMap(parsed, map);
        }
    }
    json_object_put(parsed);
    return result;
}

void F_JsonEncode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_Free(&result);
    // Set before the checks, so an id without a map gives an empty string.
    RValue_SetNewString(&result, "");
    result.flags = 0;
    const int32_t id = TKGetInt32(args, 0);
    if (!DsMapTable.InRange(id)) return;
    DsLock lock;
    const CDS_Map* map = DsMapTable.entries[id];
    if (map == nullptr) return;
    json_object* object = CDS_MapToJson(map);
    const std::string printed = Json_Print(object);
    json_object_put(object);
    RValue_AssignString(&result, printed.c_str());
}

void F_JsonDecode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_Free(&result);
    RValue_SetNumber(&result, -1.0);
    const RValue* arg = &args[0];
    const char* given = arg->Kind() == KIND_STRING && arg->str != nullptr ? arg->str->text : nullptr;
    std::string text;
    if (given != nullptr && given[0] != '\0') {
        text = given;
    } else {
        // A number is wrapped as text with two decimals: 5 gives the string "5.00" under
        // "default". An empty string argument counts as 0 and gives "0.00".
        const double number = arg->Kind() == KIND_STRING ? 0.0 : TKGetReal(args, 0);
        char buffer[400];
        std::snprintf(buffer, sizeof(buffer), "{ \"default\" : \"%.2f\" }", number);
        text = buffer;
    }
    DsLock lock;
    json_object* parsed = ParseWrapped(text);
    if (parsed == nullptr) return;
    // Only val changes: the result is already a number from the -1 set above, which stays as the
    // answer when parsing fails.
    result.val = JsonObjectToNewMap(parsed);
    json_object_put(parsed);
}
