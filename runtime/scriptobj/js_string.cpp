// UTF-16 views of UTF-8 strings, String objects and the String constructor's entries.
#include "runtime/scriptobj/js_string.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_default_value.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"

namespace {

// Returned for bytes that cannot be decoded, so reading continues instead of failing.
constexpr int32_t kReplacementChar = 0xFFFD;

// A high surrogate is the first half of a UTF-16 pair and a low surrogate the second. The ranges
// do not overlap, so a unit is at most one of them.
bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

// ---------------------------------------------------------------------------
// UTF-8 reading and writing

C_UTF8Reader::C_UTF8Reader(const char* text)
    : start(text != nullptr ? text : ""), current(start), byteLength(static_cast<int32_t>(std::strlen(start))) {}

// Returns one code point and moves past its bytes. 0 means the end and does not advance, so later
// calls keep answering 0. The lead byte gives the length and the top bits, and each further byte
// adds six: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
int32_t C_UTF8Reader::Next() {
    const auto* p = reinterpret_cast<const uint8_t*>(current);
    uint32_t b = p[0];
    if (b == 0) return 0;
    if (b < 0x80) {
        ++current;
        return static_cast<int32_t>(b);
    }
    int count;
    uint32_t cp;
    if (b >= 0xC0 && b <= 0xDF) {
        count = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        count = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF7) {
        count = 4;
        cp = b & 0x07;
    } else {
        // A stray continuation byte or an invalid lead byte stands alone.
        ++current;
        return kReplacementChar;
    }
    for (int i = 1; i < count; ++i) {
        // Testing each byte before using it keeps the read inside the text. E2 82 followed by the
        // terminator gives U+FFFD once, and the next call returns 0.
        if (p[i] == 0) {
            // Cut short by the terminator: stop there.
            current += i;
            return kReplacementChar;
        }
        cp = (cp << 6) | (p[i] & 0x3Fu);
    }
    current += count;
    return static_cast<int32_t>(cp);
}

// Uses the shortest form that fits, so 0x1F600 becomes F0 9F 98 80. Surrogate values are written
// as three bytes like their neighbours. Negative values turn into large unsigned ones and, like
// those from 0x200000 up, append nothing.
void JS_UTF8_AppendCodePoint(std::string& text, int32_t codePoint) {
    auto cp = static_cast<uint32_t>(codePoint);
    if (cp < 0x80) {
        text.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        text.push_back(static_cast<char>(0xC0 + (cp >> 6)));
        text.push_back(static_cast<char>(0x80 + (cp & 0x3F)));
    } else if (cp < 0x10000) {
        text.push_back(static_cast<char>(0xE0 + (cp >> 12)));
        text.push_back(static_cast<char>(0x80 + ((cp >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 + (cp & 0x3F)));
    } else if (cp < 0x200000) {
        text.push_back(static_cast<char>(0xF0 + (cp >> 18)));
        text.push_back(static_cast<char>(0x80 + ((cp >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 + ((cp >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 + (cp & 0x3F)));
    }
}

// Joins surrogate pairs into single code points: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600, written as four bytes.
void JS_UTF16UnitsToValue(RValue* out, const uint16_t* units, int32_t count) {
    std::string text;
    int32_t i = 0;
    while (i < count) {
        uint32_t u = units[i++];
        for (;;) {
            // Ordinary units and lone low surrogates are written as they are, and so is a high
            // surrogate in the last position, which has no unit after it to pair with.
            if (!IsHighSurrogate(u) || i >= count) {
                JS_UTF8_AppendCodePoint(text, static_cast<int32_t>(u));
                break;
            }
            uint32_t v = units[i++];
            if (IsLowSurrogate(v)) {
                JS_UTF8_AppendCodePoint(text, static_cast<int32_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00)));
                break;
            }
            if (!IsHighSurrogate(v)) {
                // The high surrogate before an ordinary unit is dropped and only that unit is
                // written, so D83D 0041 gives "A".
                JS_UTF8_AppendCodePoint(text, static_cast<int32_t>(v));
                break;
            }
            u = v;  // a high surrogate after a high surrogate takes its place
        }
    }
    // c_str() ends at the first zero byte written, as the result must.
    RValue_AssignString(out, text.c_str());
}

// ---------------------------------------------------------------------------
// C_UTF16String

C_UTF16String::C_UTF16String(const char* utf8) {
    // The text is decoded twice, first to size the buffer and then to fill it. Code points from
    // 0x10000 up need two units, so "a" followed by U+1F600 gives length 3.
    C_UTF8Reader counter(utf8);
    int32_t n = 0;
    for (int32_t cp = counter.Next(); cp != 0; cp = counter.Next()) n += cp >= 0x10000 ? 2 : 1;
    length = n;
    if (n == 0) return;
    units = static_cast<uint16_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(n) * 2u));
    C_UTF8Reader reader(utf8);
    int32_t k = 0;
    for (int32_t cp = reader.Next(); cp != 0 && k < n; cp = reader.Next()) {
        if (cp >= 0x10000) {
            // The reverse of the joining in JS_UTF16UnitsToValue: 0x1F600 - 0x10000 = 0xF600,
            // whose upper bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
            units[k++] = static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units[k++] = static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units[k++] = static_cast<uint16_t>(cp);
        }
    }
}

C_UTF16String::~C_UTF16String() { MEM_FREE(units); }

// start and count are in code units. The caller must keep start and start + count within length,
// as only a count of zero or less and a missing buffer are handled here.
void C_UTF16String::SubstringToValue(RValue* out, int32_t start, int32_t count) const {
    if (count <= 0 || units == nullptr) {
        RValue_AssignString(out, "");
        return;
    }
    JS_UTF16UnitsToValue(out, units + start, count);
}

int32_t C_UTF16String::IndexOf(const C_UTF16String& needle, int32_t start) const {
    if (start < 0) start = 0;
    // An empty needle matches at start, limited to the length: in "abc" a search from 9 answers 3.
    if (needle.length == 0) return start < length ? start : length;
    if (start >= length) return -1;
    // The last position tried is the one where the needle still fits. A needle longer than the
    // text makes this bound negative, so the loop does not run and the answer is -1.
    for (int32_t k = start; k <= length - needle.length; ++k) {
        if (std::memcmp(units + k, needle.units, static_cast<size_t>(needle.length) * 2u) == 0) return k;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The String constructor's entries

void JS_String_fromCharCode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc <= 0) {
        RValue_AssignString(&result, "");
        return;
    }
    // The units are gathered first and converted together, so a surrogate pair passed as two
    // arguments, such as 0xD83D and 0xDE00, becomes one character.
    std::vector<uint16_t> units(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        RValue unit;
        RValue_SetNumber(&unit, 0.0);
        F_JS_ToUint16(&unit, &args[i]);
        units[static_cast<size_t>(i)] = static_cast<uint16_t>(unit.val);
    }
    JS_UTF16UnitsToValue(&result, units.data(), argc);
}

// Called without new, this answers a primitive string and not a String object.
void JS_String_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc <= 0 || args[0].Kind() == KIND_UNSET) {
        RValue_AssignString(&result, "");
        return;
    }
    RValue text;
    RValue_SetUnset(&text);
    int status = F_JS_ToString(&text, &args[0]);
    if (status != JS_COMPLETION_NORMAL) {
        RValue_Free(&text);
        if (status == JS_COMPLETION_FAILED) JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue_Assign(&result, &text);
    RValue_Free(&text);
}

// Begins as a plain object to get the usual delete and define entries, then changes class,
// prototype and lookup hook. The text is kept in two forms: the string itself and a C_UTF16String
// for access by index.
void JS_String_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    JS_NewObject(&result);
    TKObjectBase* object = result.obj;
    object->className = "String";
    object->flags |= OBJECT_FLAG_EXTENSIBLE;
    object->prototype = JS_StringPrototype;
    object->getOwnPropertyHook = JS_String_GetOwnProperty;

    if (argc <= 0) {
        RValue empty;
        RValue_SetUndefined(&empty);
        RValue_AssignString(&empty, "");
        TKObjectBase::AddValue(object, "[[PrimitiveValue]]", &empty, 0);
        RValue_Free(&empty);
        // RVALUE_FLAG_OWNS_PTR hands the C_UTF16String over to the property, so it is not deleted
        // here.
        TKObjectBase::AddPtr(object, "[[PrimitiveValue_UTF16]]", new C_UTF16String(""), RVALUE_FLAG_OWNS_PTR);
        TKObjectBase::AddInt(object, "length", 0, 0);
        return;
    }

    RValue text;
    RValue_SetUnset(&text);
    int status = F_JS_ToString(&text, &args[0]);
    if (status != JS_COMPLETION_NORMAL) {
        RValue_Free(&text);
        if (status == JS_COMPLETION_FAILED) JS_ThrowTypeError("Could not convert argument to a string in new String");
        return;
    }
    const char* s = RValue_GetCString(&text);
    if (s == nullptr) s = "";
    TKObjectBase::AddString(object, "[[PrimitiveValue]]", s, 0);
    auto* utf16 = new C_UTF16String(s);
    // Counts UTF-16 code units, not bytes or characters, and sets both the number of index
    // properties and the "length" value.
    int32_t length = utf16->length;
    TKObjectBase::AddPtr(object, "[[PrimitiveValue_UTF16]]", utf16, RVALUE_FLAG_OWNS_PTR);
    // One enumerable index property per code unit, holding undefined: it makes the
    // indices enumerable, and the get-own-property hook reads the character itself.
    RValue placeholder;
    RValue_SetUndefined(&placeholder);
    // An index has at most ten digits, so sixteen bytes hold it with its terminator.
    char name[16];
    for (int32_t i = 0; i < length; ++i) {
        std::snprintf(name, sizeof name, "%d", i);
        TKObjectBase::AddValue(object, name, &placeholder, JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    }
    // No attribute bits, so "length" is not enumerable, writable or configurable.
    TKObjectBase::AddInt(object, "length", length, 0);
    RValue_Free(&text);
}

// ---------------------------------------------------------------------------
// The get-own-property hook

namespace {

// The canonical decimal index that a name spells, or -1.
int32_t CanonicalIndex(const char* name) {
    // The name is turned into an integer and back, and counts as an index only if the same text
    // returns. "7" gives 7, while "07" and "1.5" come back as "7" and "1" and are refused.
    RValue key;
    RValue_SetUndefined(&key);
    RValue_AssignString(&key, name);
    double integer = F_JS_ToInteger(&key);
    RValue_Free(&key);
    int32_t index = Real_TruncToInt32(integer);
    if (index < 0) return -1;

    RValue number;
    RValue_SetNumber(&number, index);
    RValue text;
    RValue_SetUnset(&text);
    int status = F_JS_ToString(&text, &number);
    const char* spelled = RValue_GetCString(&text);
    bool same = status == JS_COMPLETION_NORMAL && spelled != nullptr && std::strcmp(spelled, name) == 0;
    RValue_Free(&text);
    return same ? index : -1;
}

int32_t StringObjectLength(const TKObjectBase* object) {
    if (object->properties == nullptr) return 0;
    VariableListNode* node = object->properties->FindByName("[[PrimitiveValue_UTF16]]");
    // Without a usable C_UTF16String the length is 0, so no index is in range.
    if (node == nullptr || node->value.Kind() != KIND_PTR || node->value.ptr == nullptr) return 0;
    return static_cast<const C_UTF16String*>(static_cast<IOwnedObject*>(node->value.ptr))->length;
}

}  // namespace

void JS_String_GetOwnProperty(TKObjectBase* object, RValue* out, const char* name) {
    if (object->properties != nullptr) {
        VariableListNode* node = object->properties->FindByName(name);
        // The index placeholders hold undefined and must not end the search here. For "abc", the
        // name "1" finds its placeholder, goes on to the index code below and answers "b".
        if (node != nullptr && node->value.Kind() != KIND_UNDEFINED) {
            *out = node->value;
            return;
        }
    }
    int slot = Code_Variable_FindInstanceId(name);
    if (slot >= 0) {
        RValue* cell = TKObjectBase::GetSlot(object, slot);
        if (cell != nullptr && cell->Kind() != KIND_UNDEFINED && cell->Kind() != KIND_UNSET) {
            *out = *cell;
            return;
        }
    }

    RValue_SetUnset(out);
    int32_t index = CanonicalIndex(name);
    if (index < 0) return;
    if (index >= StringObjectLength(object)) {
        RValue_SetUndefined(out);
        return;
    }
    // Like every hook, hand back a plain copy of a value that something else
    // holds: the string of the last index read, kept until the next one.
    static RValue lastIndexRead = {{0.0}, 0, KIND_UNDEFINED};
    // This one value is shared by all String objects, so a caller that needs a character after
    // another index read must take its own reference first.
    RValue_Free(&lastIndexRead);
    RValue position;
    RValue_SetNumber(&position, index);
    CInstance* self = JS_AsInstance(object);
    JS_String_prototype_charAt(lastIndexRead, self, self, 1, &position);
    *out = lastIndexRead;
    // A character is reported as enumerable only, whatever bits its placeholder carries, so it
    // reads as neither writable nor configurable.
    out->flags = JS_ATTR_ENUMERABLE;
}
