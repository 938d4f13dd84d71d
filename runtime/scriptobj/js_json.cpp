/*
 * Converts between JSON text and script values. JSON_parse turns its argument into text, has
 * json-c build a tree and hands that to JS_ValueFromJson, which recurses through JS_ObjectFromJson
 * and JS_ArrayFromJson for containers. JSON_stringify has DsMapToJson build a tree and Json_Print
 * write it out; JS_ObjectToJson makes the json-c object for one script object and passes its
 * property values back to DsMapToJson. The objects in progress sit on one shared list for the
 * length of their conversion.
 */
#include "runtime/scriptobj/js_json.h"

#include <json-c/json.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/data/json.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_iterate.h"
#include "runtime/scriptobj/js_literal.h"
#include "runtime/scriptobj/js_object.h"

namespace {

// Objects being converted further out: one met again converts to null, so a
// self-containing object still ends.
std::vector<const TKObjectBase*>& ConversionPath() {
    static std::vector<const TKObjectBase*> path;
    return path;
}

// Pushes on construction and pops on destruction, so leaving JS_ObjectToJson takes off exactly the
// object it put on. A copy would pop a second time, hence the deleted copy operations.
struct PathEntry {
    explicit PathEntry(const TKObjectBase* object) { ConversionPath().push_back(object); }
    ~PathEntry() { ConversionPath().pop_back(); }
    PathEntry(const PathEntry&) = delete;
    PathEntry& operator=(const PathEntry&) = delete;
};

// Compares by address. An object referenced twice side by side is converted both times, because it
// has left the path before the second visit.
bool OnPath(const TKObjectBase* object) {
    for (const TKObjectBase* o : ConversionPath())
        if (o == object) return true;
    return false;
}

// Stands in for a missing first argument of parse and stringify.
const RValue kUndefined = {{0.0}, 0, KIND_UNDEFINED};

}  // namespace

void JS_ValueFromJson(json_object* json, RValue* out) {
    switch (json_object_get_type(json)) {
    case json_type_object:
        RValue_Free(out);
        JS_ObjectFromJson(out, json);
        break;
    case json_type_array:
        RValue_Free(out);
        JS_ArrayFromJson(json, out);
        break;
    // Scalars and null: json-c reports a null pointer as json_type_null, so it ends up here as
    // well.
    default:
        JsonToValue(json, out);
        break;
    }
}

void JS_ArrayFromJson(json_object* json, RValue* out) {
    const size_t n = json_object_array_length(json);
    JS_NewArrayObject(out, nullptr, nullptr, static_cast<uint32_t>(n));
    const RValue* storeValue = TKObjectBase::FindSlot(out->obj, ELEMENT_STORE_SLOT);
    if (storeValue == nullptr || storeValue->Kind() != KIND_OBJECT || storeValue->obj == nullptr) return;
    JSElementStore* store = storeValue->obj;
    for (size_t i = 0; i < n; ++i) {
        // Elements are converted in place in the store, so a nested container is built directly in
        // its parent's slot.
        RValue* element = TKObjectBase::GetSlot(store, static_cast<int>(i));
        JS_ValueFromJson(json_object_array_get_idx(json, i), element);
        // Set after the conversion, which writes the same value and could replace the flags.
        element->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    }
}

json_object* JS_ObjectToJson(const RValue* value) {
    TKObjectBase* object = value->Kind() == KIND_OBJECT ? value->obj : nullptr;
    // The test has to come before the push below, or the object would find itself on the path.
    if (object == nullptr || OnPath(object)) return nullptr;
    PathEntry entry(object);
    json_object* json = json_object_new_object();
    JSPropertyIterator iterator;
    JS_PropertyIterator_Init(&iterator, object, JS_ATTR_ENUMERABLE);
    RValue name;
    RValue_SetUndefined(&name);
    while (JS_PropertyIterator_Next(&iterator, &name)) {
        const char* text = RValue_GetCString(&name);
        RValue property;
        RValue_SetUnset(&property);
        JS_GetProperty(object, &property, text);
        // json-c copies the key and takes ownership of the converted value, so name may be reused
        // by the next step. A null pointer is stored as JSON null.
        json_object_object_add(json, text, DsMapToJson(&property));
    }
    RValue_Free(&name);
    return json;
}

void JSON_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue text;
    RValue_SetUnset(&text);
    const JSCompletion status = F_JS_ToString(&text, argc > 0 ? &args[0] : &kUndefined);
    // A conversion that ended in an exception returns as it is; only the other abnormal results
    // get the TypeError below.
    if (status == JS_COMPLETION_EXCEPTION) return;
    if (status != JS_COMPLETION_NORMAL) {
        JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        return;
    }
    const char* chars = RValue_GetCString(&text);
    const int n = text.Kind() == KIND_STRING && text.str != nullptr ? text.str->length : 0;
    json_tokener* tokener = json_tokener_new();
    // The terminating NUL goes in too, so that a number or literal that ends the
    // text is complete rather than waiting for more input.
    json_object* parsed = json_tokener_parse_ex(tokener, chars != nullptr ? chars : "", n + 1);
    // Error and offset are kept by the tokenizer, so both are read before it is freed.
    const bool failed = json_tokener_get_error(tokener) != json_tokener_success;
    const int offset = static_cast<int>(json_tokener_get_parse_end(tokener));
    json_tokener_free(tokener);
    // Tells where parsing stopped short: for "{} x", n is 4 and the tokenizer stops at 3, which
    // the message reports. Input that merely ends too early, such as "[1,", reaches n and gets the
    // general message instead.
    if (offset < n) {
        char message[96];
        std::snprintf(message, sizeof(message), "JSON.parse - unexpected non-whitespace character at pos %d of input",
                      offset);
        JS_ThrowSyntaxError(message);
    } else if (failed) {
        JS_ThrowSyntaxError("JSON.parse - error parsing input data");
    } else {
        JS_ValueFromJson(parsed, &result);
    }
    // The text null parses to a null pointer without an error, which is why success is judged by
    // the tokenizer and not by this pointer.
    if (parsed != nullptr) json_object_put(parsed);
    RValue_Free(&text);
}

void JSON_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    json_object* json = DsMapToJson(argc > 0 ? &args[0] : &kUndefined);
    const std::string printed = Json_Print(json);
    // printed holds its own copy of the text, so the tree can go before the result is written.
    if (json != nullptr) json_object_put(json);
    RValue_AssignString(&result, printed.c_str());
}

void JS_InitJSONObject() {
    RValue json;
    RValue_SetUndefined(&json);
    JS_NewObject(&json);
    JS_AddMethod(json.obj, "parse", JSON_parse, 0);
    JS_AddMethod(json.obj, "stringify", JSON_stringify, 0);
    TKObjectBase::AddObject(GlobalObject, "JSON", json.obj, 0);
}
