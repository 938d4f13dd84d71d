// Strings of the script object runtime: UTF-16 views of the engine's UTF-8
// strings, String objects, the String constructor and String.prototype.
// Lengths and indices of String objects count UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/rvalue.h"

// Reads the code points of a UTF-8 text one by one (no validation; never
// reads past the terminator).
struct C_UTF8Reader {
    const char* start;    // the text
    const char* current;  // next byte to read
    int32_t byteLength;   // bytes without the terminator

    explicit C_UTF8Reader(const char* text);
    // The code point at current, moving past it; 0 at the terminator (no move).
    int32_t Next();
};

// An immutable UTF-16 copy of a UTF-8 text. A String object owns one through
// its "[[PrimitiveValue_UTF16]]" pointer value (flags word 8).
struct C_UTF16String : public IOwnedObject {
    uint16_t* units = nullptr;  // memory-manager block of length * 2 bytes; null when empty
    int32_t length = 0;         // number of code units

    explicit C_UTF16String(const char* utf8);
    ~C_UTF16String() override;
    C_UTF16String(const C_UTF16String&) = delete;
    C_UTF16String& operator=(const C_UTF16String&) = delete;

    // out = a new string of units start .. start + count - 1 written as UTF-8
    // (0 <= start, start + count <= length).
    void SubstringToValue(RValue* out, int32_t start, int32_t count) const;
    // First index k >= start at which needle occurs; min(start, length) for an
    // empty needle; -1 when there is none.
    int32_t IndexOf(const C_UTF16String& needle, int32_t start) const;
};

// The shared UTF-8 writer: appends one code point in its shortest form
// (nothing for 0x200000 and above; 0 appends a zero byte, which ends the text).
void JS_UTF8_AppendCodePoint(std::string& text, int32_t codePoint);
// out = a new string holding count UTF-16 code units joined into code points
// (surrogate pairs joined, lone surrogates kept, a high surrogate before a
// non-low unit dropped), written as UTF-8 up to the first zero.
void JS_UTF16UnitsToValue(RValue* out, const uint16_t* units, int32_t count);

// String.prototype is JS_StringPrototype (js_object.h), set by JS_InitStringObject.

// The String constructor: "[[Call_Cpp]]", "[[Construct]]" and String.fromCharCode.
// F_JS_ToObject wraps a primitive string with JS_String_Construct (argc 1).
void JS_String_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_fromCharCode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Get-own-property hook of String objects: the named table, the numbered
// slot, then a canonical index name reads the one-unit string there.
void JS_String_GetOwnProperty(TKObjectBase* object, RValue* out, const char* name);

// Makes String.prototype with its methods and the String constructor, and
// adds "String" to the global object.
void JS_InitStringObject();

// SplitMatch on bytes: q + strlen(r) when the bytes of r stand at byte q of
// s, -1 otherwise.
int32_t JS_SplitMatch(const char* s, int32_t q, const char* r);

// String.prototype methods (native entries; self is the this object).
// toString serves valueOf too.
void JS_String_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_charAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_charCodeAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_concat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_indexOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_localeCompare(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_replace(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_slice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_split(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_substring(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_toLowerCase(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_toUpperCase(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String_prototype_trim(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
