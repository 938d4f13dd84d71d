// Small JSON readers for the table manifests (options, language, paths,
// timelines, objects): each throws BuildError naming the file and the key.
#pragma once

#include <json-c/json.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/archive/byte_writer.h"
#include "tools/archive/png_io.h"
#include "tools/archive/json_document.h"

namespace archive::tablejson {

using Document = JsonDocument;

// Marked noreturn so that the readers can treat the code after a failed check as unreachable.
[[noreturn]] inline void Fail(const std::string& where, const std::string& what) { throw BuildError(where + ": " + what); }

// Also the check that the value is an object at all, which Member does not make, so it belongs
// before any lookup.
inline void CheckKeys(json_object* obj, const std::set<std::string>& allowed, const std::string& where) {
    if (!json_object_is_type(obj, json_type_object)) Fail(where, "expected an object");
    json_object_object_foreach(obj, key, value) {
        (void)value;
        if (!allowed.count(key)) Fail(where, std::string("unknown key \"") + key + "\"");
    }
}

// The result is borrowed from obj and must not be released. json-c represents a JSON null as a
// null pointer, so a key set to null counts as absent, and Required reports it as missing.
inline json_object* Member(json_object* obj, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(obj, key, &v) ? v : nullptr;
}

inline json_object* Required(json_object* obj, const char* key, const std::string& where) {
    json_object* v = Member(obj, key);
    if (v == nullptr) Fail(where, std::string("missing \"") + key + "\"");
    return v;
}

// Both bounds are inclusive. A number written as 3.0 is a double to json-c and is refused.
inline int64_t Integer(json_object* v, const std::string& where, int64_t lo, int64_t hi) {
    if (!json_object_is_type(v, json_type_int)) Fail(where, "expected an integer");
    // errno keeps whatever an earlier call left, so it is cleared for the test below to concern
    // this conversion alone.
    errno = 0;
    const int64_t n = json_object_get_int64(v);
    if (errno != 0 || n < lo || n > hi) Fail(where, "integer out of range");
    return n;
}

inline int32_t I32(json_object* v, const std::string& where) {
    return static_cast<int32_t>(Integer(v, where, INT32_MIN, INT32_MAX));
}

// The range check makes the cast lossless; Integer works in 64 bits, so values up to 4294967295
// fit.
inline uint32_t U32(json_object* v, const std::string& where) {
    return static_cast<uint32_t>(Integer(v, where, 0, UINT32_MAX));
}

// Takes whole numbers too, so 440 and 440.0 both pass.
inline float Real(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double))
        Fail(where, "expected a number");
    const double d = json_object_get_double(v);
    if (!std::isfinite(d)) Fail(where, "expected a finite number");
    return static_cast<float>(d);
}

inline bool Bool(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_boolean)) Fail(where, "expected true or false");
    return json_object_get_boolean(v) != 0;
}

inline std::string Text(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_string)) Fail(where, "expected a text");
    // Passing the length keeps a text whole even when it contains a zero character.
    return std::string(json_object_get_string(v), static_cast<size_t>(json_object_get_string_len(v)));
}

// Hands back the same pointer, so the check can wrap a lookup: List(Required(...), where).
inline json_object* List(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_array)) Fail(where, "expected an array");
    return v;
}

// Builds the path of an element for error messages, such as "tracks[2]"; indices count from 0.
inline std::string Item(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

}  // namespace archive::tablejson
