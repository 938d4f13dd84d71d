// String.prototype and the set-up of the String constructor.
#include <utf8proc.h>

#include <climits>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/scriptobj/js_string.h"
#include "runtime/scriptobj/js_result.h"

namespace {

// Implements the methods of String.prototype and builds that object together with the String
// constructor. The methods, apart from toString, first turn the this object into UTF-8 text
// through ThisText, then convert their arguments, and stop without computing an answer as soon as
// a conversion raises an exception. Work on positions goes through a temporary UTF-16 copy or
// JS_StringCodeUnitAt, while searching in replace, split and localeCompare runs directly on the
// UTF-8 bytes. Temporary values sit in LocalValue, so the many early returns release them.
// JS_InitStringObject ties it together: it publishes JS_StringPrototype, registers the methods and
// links prototype and constructor to each other.
TKObjectBase* ThisObject(CInstance* self) { return JS_SelfObject(self); }

// A local value released on every way out.
struct LocalValue {
    RValue v;
    // The value must be put in a defined state here, because the destructor frees it even when the
    // conversion that should fill it was never reached or failed.
    LocalValue() { RValue_SetUnset(&v); }
    ~LocalValue() { RValue_Free(&v); }
    // Copying is ruled out because two copies would both free the same value.
    LocalValue(const LocalValue&) = delete;
    LocalValue& operator=(const LocalValue&) = delete;
    // Null is turned into an empty text, so callers can hand the answer straight to strlen, strstr
    // or strcmp. The pointer belongs with v: keep the LocalValue alive for as long as the text is
    // in use.
    const char* Text() const {
        const char* s = RValue_GetCString(&v);
        return s != nullptr ? s : "";
    }
};

// The argument i, or undefined when it was not passed.
const RValue* Arg(int argc, RValue* args, int i) {
    // One shared constant stands in for each missing argument, so the pointer stays valid after
    // the return and must not be written through.
    static const RValue undefinedValue = {{0.0}, 0, KIND_UNDEFINED};
    return i < argc ? &args[i] : &undefinedValue;
}

// True both for an argument left out and for an explicit undefined; slice and substring treat the
// two alike and use the string length as the end.
bool ArgIsUndefined(int argc, RValue* args, int i) { return Arg(argc, args, i)->Kind() == KIND_UNDEFINED; }

// ToString of a value into out; status 1 raises a TypeError "NoMessage" and
// answers 2, so that every caller simply stops on a non-zero answer.
int ToText(LocalValue& out, const RValue* value) {
    int status = F_JS_ToString(&out.v, value);
    // A failed conversion has not raised anything yet, so the TypeError is raised here; a status
    // of JS_COMPLETION_EXCEPTION passes through unchanged because its exception is already
    // pending.
    if (status == JS_COMPLETION_FAILED) {
        JS_ThrowTypeError("NoMessage");
        return JS_COMPLETION_EXCEPTION;
    }
    return status;
}

// S, the this string: the this object converted with ToString. A missing
// this object is refused as ToObject refuses undefined and null.
int ThisText(LocalValue& out, CInstance* self) {
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) {
        JS_ThrowTypeError("NoMessage");
        return JS_COMPLETION_EXCEPTION;
    }
    // A borrowed reference built by hand: it is not passed to RValue_Free, so the this object
    // keeps its owner.
    RValue value;
    value.obj = object;
    value.flags = 0;
    value.kind = KIND_OBJECT;
    return ToText(out, &value);
}

// A position argument: ToInteger, saturated to the signed 32-bit range.
// False when the conversion left an exception pending.
bool Position(int argc, RValue* args, int i, int32_t* position) {
    double d = F_JS_ToInteger(Arg(argc, args, i));
    // F_JS_ToInteger returns a plain double and has no status, so the pending flag is the only
    // sign of failure here. On false, *position is left as the caller set it.
    if (JSExceptionPending) return false;
    // NaN has to be removed first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(d)) d = 0.0;
    // The range is tested on the double before casting, since casting a value outside int32_t is
    // undefined. For example 1e10 and +Infinity both become 2147483647, which callers then clamp
    // to the string length.
    if (d <= static_cast<double>(INT32_MIN)) {
        *position = INT32_MIN;
    } else if (d >= static_cast<double>(INT32_MAX)) {
        *position = INT32_MAX;
    } else {
        *position = static_cast<int32_t>(d);
    }
    return true;
}

// Takes whole code points, not bytes, so 0xA0 means U+00A0 here and cannot be confused with a
// UTF-8 continuation byte of the same value.
bool IsTrimSpace(int32_t cp) {
    switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// The text buffer of replace: one zero-filled memory-manager block that
// starts at 32,768 bytes and grows when a result needs more.
class ReplaceBuffer {
public:
    ReplaceBuffer() : text_(static_cast<char*>(MEM_ALLOC_CLEAR(kInitialSize))), capacity_(kInitialSize) {}
    ~ReplaceBuffer() { MEM_FREE(text_); }
    ReplaceBuffer(const ReplaceBuffer&) = delete;
    ReplaceBuffer& operator=(const ReplaceBuffer&) = delete;

    void Append(const char* s, size_t n) {
        // Room is made before the copy, and the terminator is rewritten after each append, so
        // Text() is a complete C string at any moment.
        Reserve(n);
        std::memcpy(text_ + length_, s, n);
        length_ += n;
        text_[length_] = '\0';
    }
    void Append(char c) { Append(&c, 1); }
    const char* Text() const { return text_; }

private:
    static constexpr uint32_t kInitialSize = 32768;
    void Reserve(size_t n) {
        // The extra 1 keeps room for the terminator. With 32,760 bytes held and 10 to add, 32,771
        // exceeds 32,768, so the capacity doubles to 65,536; doubling repeats until one large
        // piece fits.
        if (length_ + n + 1 <= capacity_) return;
        size_t wanted = capacity_;
        while (length_ + n + 1 > wanted) wanted *= 2;
        // The block may move, so a pointer obtained from Text() does not survive a later Append.
        text_ = static_cast<char*>(MEM_REALLOC(text_, static_cast<uint32_t>(wanted)));
        capacity_ = wanted;
    }
    char* text_;
    size_t capacity_;
    size_t length_ = 0;
};

// The simple one-to-one case mapping. This utf8proc uppercases U+00DF to
// U+1E9E, which Unicode's simple mapping does not do: it stays U+00DF.
int32_t SimpleCase(int32_t cp, bool upper) {
    if (!upper) return utf8proc_tolower(cp);
    return cp == 0xDF ? cp : utf8proc_toupper(cp);
}

// Maps one code point to one code point and rebuilds the text through the shared writer, because a
// mapped character may need a different number of UTF-8 bytes than the original. The loop ends on
// the 0 that the reader gives at the terminator.
void CaseMap(RValue& result, CInstance* self, bool upper) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    std::string text;
    C_UTF8Reader reader(s.Text());
    for (int32_t cp = reader.Next(); cp != 0; cp = reader.Next()) {
        JS_UTF8_AppendCodePoint(text, SimpleCase(cp, upper));
    }
    RValue_AssignString(&result, text.c_str());
}

}  // namespace

int32_t JS_SplitMatch(const char* s, int32_t q, const char* r) {
    size_t sLength = std::strlen(s);
    size_t rLength = std::strlen(r);
    // q is tested for being negative before it is cast, as the cast would turn it into a huge
    // number. The length test then keeps memcmp inside s. An empty r matches at every q from 0 to
    // the length and gives q itself back, a case the split loop must handle.
    if (q < 0 || static_cast<size_t>(q) + rLength > sLength) return -1;
    if (std::memcmp(s + q, r, rLength) != 0) return -1;
    return q + static_cast<int32_t>(rLength);
}

void JS_String_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* object = ThisObject(self);
    // Unlike the other methods, this one accepts only objects whose class name is "String" and
    // reads the stored primitive directly instead of converting the this object.
    if (object == nullptr || object->className == nullptr || std::strcmp(object->className, "String") != 0) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const char* text = nullptr;
    if (object->properties != nullptr) {
        VariableListNode* node = object->properties->FindByName("[[PrimitiveValue]]");
        if (node != nullptr) text = RValue_GetCString(&node->value);
    }
    RValue_AssignString(&result, text != nullptr ? text : "");
}

void JS_String_prototype_charAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    int32_t position;
    if (!Position(argc, args, 0, &position)) return;
    // The code unit is passed on as a number to JS_String_fromCharCode, so charAt shares the
    // constructor's way of making a one-unit string. A number owns nothing, so unit needs no
    // release.
    RValue unit;
    RValue_SetNumber(&unit, JS_StringCodeUnitAt(&s.v, position));
    JS_String_fromCharCode(result, self, other, 1, &unit);
}

void JS_String_prototype_charCodeAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    int32_t position;
    if (!Position(argc, args, 0, &position)) return;
    JS_SetNumberResult(result, JS_StringCodeUnitAt(&s.v, position));
}

void JS_String_prototype_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    std::string text = s.Text();
    for (int i = 0; i < argc; ++i) {
        // Declared inside the loop so each converted argument is released before the next one. If
        // a conversion fails, the text gathered so far is dropped and result is not assigned.
        LocalValue part;
        if (ToText(part, &args[i]) != JS_COMPLETION_NORMAL) return;
        text += part.Text();
    }
    RValue_AssignString(&result, text.c_str());
}

void JS_String_prototype_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    LocalValue search;
    if (ToText(search, Arg(argc, args, 0)) != JS_COMPLETION_NORMAL) return;
    int32_t position = 0;
    if (argc > 1 && !Position(argc, args, 1, &position)) return;
    C_UTF16String s16(s.Text());
    C_UTF16String p16(search.Text());
    // Brings the start into 0 .. length. On "abc", a search for an empty text from 99 starts at 3
    // and answers 3.
    int32_t start = position < 0 ? 0 : (position > s16.length ? s16.length : position);
    JS_SetNumberResult(result, s16.IndexOf(p16, start));
}

void JS_String_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    LocalValue search;
    if (ToText(search, Arg(argc, args, 0)) != JS_COMPLETION_NORMAL) return;
    C_UTF16String s16(s.Text());
    C_UTF16String p16(search.Text());
    int32_t position = s16.length;
    if (argc > 1 && !Position(argc, args, 1, &position)) return;
    // The last index at which the needle still fits. It is negative when the needle is longer than
    // the string; the loop then does not run and the answer stays -1.
    int32_t last = s16.length - p16.length;
    int32_t start = position < last ? position : last;
    int32_t found = -1;
    // Walks down, so the first hit is the last occurrence. For "abcabc" and "bc" the lengths are 6
    // and 2, so k starts at 4 and matches there; with position 3 it tries 3 and 2 and then finds
    // 1.
    for (int32_t k = start; k >= 0; --k) {
        // The empty needle is settled before memcmp because its units pointer is null. The byte
        // count is twice the length, as a unit takes two bytes.
        if (p16.length == 0 ||
            std::memcmp(s16.units + k, p16.units, static_cast<size_t>(p16.length) * 2u) == 0) {
            found = k;
            break;
        }
    }
    JS_SetNumberResult(result, found);
}

void JS_String_prototype_localeCompare(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    LocalValue that;
    if (ToText(that, Arg(argc, args, 0)) != JS_COMPLETION_NORMAL) return;
    // strcmp compares bytes as unsigned values, which for well-formed UTF-8 is the order of the
    // code points; no language rules take part. Only the sign of its answer is defined, hence the
    // reduction to -1, 0 or 1.
    int order = std::strcmp(s.Text(), that.Text());
    JS_SetNumberResult(result, order < 0 ? -1.0 : (order > 0 ? 1.0 : 0.0));
}

void JS_String_prototype_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    C_UTF16String s16(s.Text());
    int32_t length = s16.length;
    int32_t intStart;
    if (!Position(argc, args, 0, &intStart)) return;
    int32_t intEnd = length;
    if (!ArgIsUndefined(argc, args, 1) && !Position(argc, args, 1, &intEnd)) return;
    // Negative positions count from the end, and the outcome lies in 0 .. length as
    // SubstringToValue requires. For "hello", slice(-3, -1) becomes 2 and 4 and gives "ll".
    auto clamp = [length](int32_t p) -> int32_t {
        if (p < 0) {
            int64_t from = static_cast<int64_t>(length) + p;
            return from < 0 ? 0 : static_cast<int32_t>(from);
        }
        return p < length ? p : length;
    };
    int32_t from = clamp(intStart);
    int32_t to = clamp(intEnd);
    // An end at or before the start gives an empty string; unlike substring, the two are not
    // swapped.
    s16.SubstringToValue(&result, from, to > from ? to - from : 0);
}

void JS_String_prototype_substring(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    C_UTF16String s16(s.Text());
    int32_t length = s16.length;
    int32_t intStart;
    if (!Position(argc, args, 0, &intStart)) return;
    int32_t intEnd = length;
    if (!ArgIsUndefined(argc, args, 1) && !Position(argc, args, 1, &intEnd)) return;
    // Negative positions become 0 here instead of counting from the end.
    auto clamp = [length](int32_t p) -> int32_t { return p < 0 ? 0 : (p < length ? p : length); };
    int32_t finalStart = clamp(intStart);
    int32_t finalEnd = clamp(intEnd);
    // The smaller position is taken as the start, so the count cannot be negative: on "hello",
    // substring(4, 1) reads units 1 to 3 and gives "ell".
    int32_t from = finalStart < finalEnd ? finalStart : finalEnd;
    int32_t to = finalStart < finalEnd ? finalEnd : finalStart;
    s16.SubstringToValue(&result, from, to - from);
}

void JS_String_prototype_toLowerCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    CaseMap(result, self, false);
}

void JS_String_prototype_toUpperCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    CaseMap(result, self, true);
}

void JS_String_prototype_trim(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    std::string text;
    // Size in bytes of text up to and including the last code point that is not a space. Inner
    // spaces are appended at once and only cut off at the end if nothing follows: "  a b "
    // collects "a b " with keep at 3, leaving "a b". A text of spaces alone leaves keep at 0.
    size_t keep = 0;
    bool leading = true;
    C_UTF8Reader reader(s.Text());
    for (int32_t cp = reader.Next(); cp != 0; cp = reader.Next()) {
        bool space = IsTrimSpace(cp);
        if (leading && space) continue;
        leading = false;
        JS_UTF8_AppendCodePoint(text, cp);
        if (!space) keep = text.size();
    }
    text.resize(keep);
    RValue_AssignString(&result, text.c_str());
}

void JS_String_prototype_replace(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    LocalValue search;
    if (ToText(search, Arg(argc, args, 0)) != JS_COMPLETION_NORMAL) return;
    const char* sText = s.Text();
    const char* pText = search.Text();
    // Only the first occurrence is replaced. An empty search text is found at the very start, so m
    // is 0 and the replacement goes in front of the string.
    const char* hit = std::strstr(sText, pText);
    // Without a match the replacement is neither converted nor called, so a callback's side
    // effects do not happen.
    if (hit == nullptr) {
        RValue_Assign(&result, &s.v);
        return;
    }
    size_t m = static_cast<size_t>(hit - sText);
    size_t pLength = std::strlen(pText);
    const char* after = sText + m + pLength;

    const RValue* replaceValue = Arg(argc, args, 1);
    if (JS_IsCallable(replaceValue)) {
        // RValue is an aggregate and the array starts uninitialised, so the slots get a defined
        // value before strings are assigned to them.
        RValue callArgs[3];
        RValue_SetUndefined(&callArgs[0]);
        RValue_AssignString(&callArgs[0], pText);
        RValue_SetNumber(&callArgs[1], static_cast<double>(m));
        RValue_SetUndefined(&callArgs[2]);
        RValue_Assign(&callArgs[2], &s.v);
        LocalValue returned;
        RValue_SetUndefined(&returned.v);
        int status = JS_CallFunctionObject(ThisObject(self), &returned.v, replaceValue->obj, 3, callArgs);
        // Released before the status is looked at, so a callback that throws does not leak the two
        // strings; callArgs[1] is a number and holds nothing.
        RValue_Free(&callArgs[0]);
        RValue_Free(&callArgs[2]);
        if (status != JS_COMPLETION_NORMAL) return;
        LocalValue replacement;
        if (ToText(replacement, &returned.v) != JS_COMPLETION_NORMAL) return;
        // What the callback returns is inserted literally: a returned "$&" stays as those two
        // characters, because the pattern loop below serves only replacements that are not
        // callable.
        std::string text(sText, m);
        text += replacement.Text();
        text += after;
        RValue_AssignString(&result, text.c_str());
        return;
    }

    LocalValue replacement;
    if (ToText(replacement, replaceValue) != JS_COMPLETION_NORMAL) return;
    ReplaceBuffer buffer;
    buffer.Append(sText, m);
    // Expands the dollar patterns. With "abc", search "b" and replacement "[$`|$'|$$|$&|$x]", the
    // loop adds "[a|c|$|b|$x]" and the result is "a[a|c|$|b|$x]c". Scanning bytes is sound because
    // '$' cannot occur inside a multi-byte UTF-8 sequence.
    for (const char* r = replacement.Text(); *r != '\0'; ++r) {
        // A '$' at the very end has no partner and is copied as it is; this test also keeps the
        // step below from moving r onto the terminator, which the loop would then run past.
        if (*r != '$' || r[1] == '\0') {
            buffer.Append(*r);
            continue;
        }
        ++r;
        switch (*r) {
        case '$':
            buffer.Append('$');
            break;
        case '&':
            buffer.Append(pText, pLength);
            break;
        case '`':
            buffer.Append(sText, m);
            break;
        case '\'':
            buffer.Append(after, std::strlen(after));
            break;
        default:
            // An unknown pattern keeps its dollar sign. Digits land here too: the search is plain
            // text and has no capture groups to insert.
            buffer.Append('$');
            buffer.Append(*r);
            break;
        }
    }
    buffer.Append(after, std::strlen(after));
    RValue_AssignString(&result, buffer.Text());
}

namespace {

// Adds a string of n bytes from text as the array's next element.
void PushElement(TKObjectBase* array, const char* text, size_t n) {
    RValue length;
    RValue_SetUndefined(&length);
    CInstance* self = JS_AsInstance(array);
    JS_Array_GetLength(length, self, self, 0, nullptr);
    char name[24];
    std::snprintf(name, sizeof name, "%u", static_cast<uint32_t>(RValue_ToReal(&length)));
    RValue_Free(&length);
    RValue element;
    RValue_SetUndefined(&element);
    // The piece is a stretch of the subject text with no terminator of its own, so it is copied
    // into a std::string of exactly n bytes first.
    RValue_AssignString(&element, std::string(text, n).c_str());
    JS_Array_Put(array, &element, name);
    RValue_Free(&element);
}

}  // namespace

void JS_String_prototype_split(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    LocalValue s;
    if (ThisText(s, self) != JS_COMPLETION_NORMAL) return;
    // The array goes into result before the arguments are converted, so the plain return for a
    // limit of 0 already answers with an empty array.
    JS_NewArrayObject(&result, ThisObject(self), ThisObject(other), 0);
    TKObjectBase* array = result.obj;

    // The largest uint32_t, in effect no limit, holds when no second argument is passed.
    uint32_t limit = 0xFFFFFFFFu;
    if (argc >= 2) {
        LocalValue converted;
        int status = F_JS_ToUint32(&converted.v, &args[1]);
        if (status == JS_COMPLETION_EXCEPTION) return;
        // Same split of duties as in ToText: an exception is already pending, whereas a plain
        // failure must be turned into a TypeError here.
        if (status == JS_COMPLETION_FAILED) {
            JS_ThrowTypeError("NoMessage");
            return;
        }
        limit = static_cast<uint32_t>(converted.v.val);
    }
    LocalValue separator;
    if (ToText(separator, Arg(argc, args, 0)) != JS_COMPLETION_NORMAL) return;
    if (limit == 0) return;

    const char* sText = s.Text();
    const char* r = separator.Text();
    auto size = static_cast<int32_t>(std::strlen(sText));
    // With no separator argument the whole string becomes the single element.
    if (argc == 0) {
        PushElement(array, sText, static_cast<size_t>(size));
        return;
    }
    // The main loop would not run for an empty subject, so it is decided here: a separator that
    // matches the empty text gives an empty array, any other gives one empty string.
    if (size == 0) {
        if (JS_SplitMatch(sText, 0, r) < 0) PushElement(array, sText, 0);
        return;
    }
    uint32_t added = 0;
    // p is the start of the piece being collected and q the place where a separator is tried. For
    // "a,b" and ",", q reaches 1, e is 2, "a" is added and both move to 2; the rest, "b", is added
    // after the loop.
    int32_t p = 0;
    int32_t q = 0;
    while (q != size) {
        int32_t e = JS_SplitMatch(sText, q, r);
        // The test e == p catches an empty separator at the start of a piece; without it, empty
        // pieces would be added and q would not advance. For "abc" and an empty separator, q first
        // moves to 1, then "a" is cut off, and so on.
        if (e < 0 || e == p) {
            ++q;
            continue;
        }
        PushElement(array, sText + p, static_cast<size_t>(q - p));
        if (++added == limit) return;
        p = e;
        q = e;
    }
    // The rest after the last separator, empty when the string ends with one: "a," gives "a" and
    // an empty string. It needs no limit test, as the loop returns once the limit is reached.
    PushElement(array, sText + p, static_cast<size_t>(size - p));
}

void JS_InitStringObject() {
    RValue prototypeValue;
    RValue_SetUnset(&prototypeValue);
    JS_NewObject(&prototypeValue);
    TKObjectBase* prototype = prototypeValue.obj;
    prototype->className = "[[String]]";
    JS_StringPrototype = prototype;

    struct Method {
        const char* name;
        BuiltinFunction entry;
        int length;
    };
    // toString and valueOf share one entry, since both return the stored primitive text.
    static const Method kMethods[] = {
        {"toString", JS_String_prototype_toString, 0},
        {"valueOf", JS_String_prototype_toString, 0},
        {"charAt", JS_String_prototype_charAt, 1},
        {"charCodeAt", JS_String_prototype_charCodeAt, 1},
        {"concat", JS_String_prototype_concat, 1},
        {"indexOf", JS_String_prototype_indexOf, 1},
        {"lastIndexOf", JS_String_prototype_lastIndexOf, 1},
        {"localeCompare", JS_String_prototype_localeCompare, 1},
        {"match", JS_Unimplemented, 1},
        {"replace", JS_String_prototype_replace, 1},
        {"search", JS_Unimplemented, 1},
        {"slice", JS_String_prototype_slice, 2},
        {"split", JS_String_prototype_split, 2},
        {"substring", JS_String_prototype_substring, 2},
        {"toLowerCase", JS_String_prototype_toLowerCase, 0},
        {"toLocaleLowerCase", JS_Unimplemented, 0},
        {"toUpperCase", JS_String_prototype_toUpperCase, 0},
        {"toLocaleUpperCase", JS_Unimplemented, 0},
        {"trim", JS_String_prototype_trim, 0},
    };
    for (const Method& method : kMethods) JS_AddMethod(prototype, method.name, method.entry, method.length);
    TKObjectBase::AddInt(prototype, "length", 0, 0);
    TKObjectBase::AddString(prototype, "[[PrimitiveValue]]", "", 0);

    RValue constructorValue;
    RValue_SetUnset(&constructorValue);
    TKObjectBase* constructor = JS_NewNativeFunction(&constructorValue, JS_String_Call, 1);
    RValue fromCharCodeValue;
    RValue_SetUnset(&fromCharCodeValue);
    TKObjectBase* fromCharCode = JS_NewNativeFunction(&fromCharCodeValue, JS_String_fromCharCode, 1);
    TKObjectBase::AddObject(constructor, "fromCharCode", fromCharCode, 0);
    // The native construct entry is kept as a raw pointer property, apart from JS_String_Call, so
    // a call and a construction can run different code.
    TKObjectBase::AddPtr(constructor, "[[Construct]]", reinterpret_cast<void*>(JS_String_Construct), 0);
    TKObjectBase::AddObject(prototype, "constructor", constructor, 0);
    // Slot 0 of the new function is taken as its prototype slot. The old value is freed before the
    // fields are overwritten by hand, otherwise whatever it held would be lost.
    RValue* prototypeSlot = TKObjectBase::GetSlot(constructor, 0);
    RValue_Free(prototypeSlot);
    prototypeSlot->obj = prototype;
    prototypeSlot->flags = 0;
    prototypeSlot->kind = KIND_OBJECT;
    // Without a global object the name "String" is not published, but the prototype and its
    // methods are already set up through JS_StringPrototype.
    if (GlobalObject != nullptr) TKObjectBase::AddObject(GlobalObject, "String", constructor, 0);
}
