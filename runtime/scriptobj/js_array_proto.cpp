// Array.prototype and the Array constructor's set-up. The generic methods
// work on any object through "length" and the property protocol; the store
// methods walk the element store of `this` directly.
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_access.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_compare.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object_ctor.h"
#include "runtime/scriptobj/js_result.h"

namespace {

// A value that holds its own references until it goes out of scope.
struct HeldValue {
    RValue v;
    // Starts as unset, which holds no reference, so a value that is never filled in is destroyed
    // without releasing anything.
    HeldValue() { RValue_SetUnset(&v); }
    ~HeldValue() { Clear(); }
    HeldValue(const HeldValue&) = delete;
    HeldValue& operator=(const HeldValue&) = delete;
    void Clear() {
        // Only kinds that hold a reference are released. Setting the value to unset afterwards
        // makes a second Clear, or the destructor after an explicit Clear, do nothing.
        if (RValue_HoldsReference(&v)) RValue::ReleasePayload(&v);
        RValue_SetUnset(&v);
    }
    // For a value that stays owned elsewhere, such as an element or an argument. A result whose
    // reference is handed over is instead written to `v` directly, after a Clear.
    void Take(const RValue* src) { RValue_Assign(&v, src); }
};

// Decimal key of an index, as "%u" writes it.
struct IndexKey {
    // The largest uint32_t, 4294967295, needs 10 digits and a terminator, so 16 bytes hold any
    // index.
    char text[16];
    // In calls such as `IndexKey(k).text` the key is a temporary. Its text lasts until the end of
    // that full expression, so the callee gets a pointer it can use during the call but must not
    // keep.
    explicit IndexKey(uint32_t index) { std::snprintf(text, sizeof text, "%u", index); }
};

// The this object of a generic method; TypeError when there is none.
TKObjectBase* ThisObject(CInstance* self) {
    TKObjectBase* object = JS_SelfObject(self);
    // The error is raised here, so a caller that gets null just returns and must not raise a
    // second one.
    if (object == nullptr) JS_ThrowTypeError("NoMessage");
    return object;
}

// The element store of `this` for the store methods: an "Array" or "Arguments"
// object holding one in its numbered slot 1; TypeError for any other this.
TKObjectBase* ThisStore(CInstance* self) {
    TKObjectBase* object = JS_SelfObject(self);
    // `className` may be null, so it is tested before strcmp reads it. The class test comes before
    // the slot lookup because another class could use the same numbered slot for something else.
    if (object != nullptr && object->className != nullptr &&
        (std::strcmp(object->className, "Array") == 0 || std::strcmp(object->className, "Arguments") == 0)) {
        RValue* cell = TKObjectBase::FindSlot(object, ELEMENT_STORE_SLOT);
        if (cell != nullptr && cell->kind == KIND_OBJECT && cell->obj != nullptr) return cell->obj;
    }
    JS_ThrowTypeError("NoMessage");
    return nullptr;
}

uint32_t ReadLength(TKObjectBase* object) {
    // Held because "length" on a generic object may be a value that owns a reference, such as a
    // string. The conversion treats the single value as an argument list of one, hence index 0.
    HeldValue length;
    JS_Get(object, &length.v, "length");
    return TKGetUint32(&length.v, 0);
}

void WriteLength(TKObjectBase* object, uint32_t length) {
    // A number holds no reference, so this local needs no release after the write.
    RValue v;
    RValue_SetNumber(&v, length);
    JS_Put(object, &v, "length", false);
}

bool HasKey(TKObjectBase* object, const char* key) {
    RValue found;
    RValue_SetUnset(&found);
    JS_GetProperty(object, &found, key);
    // Only unset counts as absent. A property whose value is undefined is present, which is how
    // the moving methods tell a stored undefined from a hole.
    return found.Kind() != KIND_UNSET;
}

// [[Get]] into a held value (the caller owns what [[Get]] hands back), so a
// later write cannot free what it refers to.
void GetHeld(TKObjectBase* object, const char* key, HeldValue& out) {
    // The old value is released first, since the read writes over `out.v` and its reference would
    // otherwise be lost.
    out.Clear();
    JS_Get(object, &out.v, key);
}

void DeleteKey(TKObjectBase* object, const char* key) {
    RValue r;
    RValue_SetUnset(&r);
    JS_DefaultDelete(object, &r, key, true);
}

// A new Array of no elements in result; its element store.
TKObjectBase* NewResultArray(RValue& result) {
    // Drops what the result held before it is overwritten. Callers that still need `this` or the
    // arguments must not rely on the old result after this point.
    RValue_Free(&result);
    JS_NewArrayObject(&result, nullptr, nullptr, 0);
    // The lookup is used without a null test, because it relies on JS_NewArrayObject having given
    // the new array its store.
    return TKObjectBase::FindSlot(result.obj, ELEMENT_STORE_SLOT)->obj;
}

// Relative start/end of slice and splice: negative counts from len.
int64_t RelativeIndex(int32_t r, int64_t len) {
    // The answer lies in 0..len. With len 5, -2 gives 3, -9 gives 0 and 9 gives 5. The arithmetic
    // is 64-bit because len can be up to 4294967295, which a 32-bit signed sum could not hold.
    if (r < 0) {
        const int64_t v = len + r;
        return v > 0 ? v : 0;
    }
    return r < len ? r : len;
}

// The walk of join and toLocaleString: the separator is left out after a
// missing element; each present element's text comes from appendElement,
// which answers false to end the method.
template <typename AppendElement>
bool JoinWalk(TKObjectBase* object, const char* separator, StringBuilder& sb, AppendElement appendElement) {
    // The length is read once, before any element is converted to text. Elements that a conversion
    // adds beyond it are not visited, and the loop still ends if the object keeps growing.
    const uint32_t len = ReadLength(object);
    bool previousFound = false;
    for (uint32_t k = 0; k < len; ++k) {
        // Decided by the element before this one. For 1, undefined, 2 with "," the text is "1,,2",
        // since undefined counts as found. If the middle element reads back as unset, the ","
        // before it is written but the one after it is not, giving "1,2".
        if (k > 0 && previousFound && separator != nullptr) sb.Append(separator);
        HeldValue v;
        GetHeld(object, IndexKey(k).text, v);
        const uint32_t kind = v.v.Kind();
        previousFound = kind != KIND_UNSET;
        // Undefined and null add no text of their own, but `previousFound` is already true for
        // them, so the next separator is still written.
        if (kind == KIND_UNSET || kind == KIND_UNDEFINED || kind == KIND_NULL) continue;
        if (!appendElement(v.v)) return false;
    }
    return true;
}

void SetResultText(RValue& result, StringBuilder& sb) {
    // A builder that was never appended to can have null text, which becomes an empty string. The
    // builder is freed after the assignment because the text is read from it.
    RValue_AssignString(&result, sb.text != nullptr ? sb.text : "");
    sb.Free();
}

// --- Callback walks ----------------------------------------------------------------

// The callback of every/some/forEach/map/filter/reduce/reduceRight, or null
// after raising the method's TypeError.
TKObjectBase* CallbackOf(int argc, RValue* args, const char* method) {
    // The returned pointer is borrowed from the argument list, so it is good for as long as the
    // caller's arguments are.
    if (argc >= 1 && JS_IsCallable(&args[0]) && args[0].Kind() == KIND_OBJECT) return args[0].obj;
    // The fixed text is 56 characters and the longest method name, "reduceRight", adds 11, so with
    // the terminator 68 of the 96 bytes are used.
    char message[96];
    std::snprintf(message, sizeof message, "Could not call comparison function from Array.prototype.%s", method);
    JS_ThrowTypeError(message);
    return nullptr;
}

TKObjectBase* CallbackThis(int argc, RValue* args) {
    // A this argument that is not an object is passed on as null; it is not converted to an
    // object.
    return argc >= 2 && args[1].Kind() == KIND_OBJECT ? args[1].obj : nullptr;
}

// Element k of the store, or null when it is a hole or gone (the callback may
// have shortened the array).
RValue* PresentElement(TKObjectBase* store, uint32_t k) {
    // The count is read from the store again at each call, so an index that was valid when the
    // walk began is checked against the present size. The pointer returned leads into the store's
    // block and must not be used after script code has run, since that code may reallocate the
    // block.
    if (k >= static_cast<uint32_t>(store->slotCount)) return nullptr;
    RValue* cell = &store->slots[k];
    return cell->Kind() == KIND_UNSET ? nullptr : cell;
}

// Calls callback(element, k, array); the status, and the callback's result in out.
int CallForElement(TKObjectBase* callback, TKObjectBase* thisArg, const RValue* element, uint32_t k,
                   TKObjectBase* array, HeldValue& out) {
    RValue args[3];
    RValue_SetUndefined(&args[0]);
    // The callback gets its own counted copy, so it may overwrite or remove this element while
    // still using its first argument.
    RValue_Assign(&args[0], element);
    RValue_SetNumber(&args[1], k);
    args[2] = JS_ObjectValue(array);
    RValue r;
    RValue_SetUndefined(&r);
    const int status = JS_CallFunctionObject(thisArg, &r, callback, 3, args);
    // The copied element is the one argument that took a reference here. The index is a plain
    // number and the array is lent for the call, so neither is released.
    RValue_Free(&args[0]);
    out.Clear();
    // Hands the reference in `r` over to `out` without counting it again. This happens on an
    // exception too, so the caller's HeldValue releases whatever the call left there.
    out.v = r;
    return status;
}

enum class WalkKind { Every, Some, ForEach };

void PredicateWalk(RValue& result, CInstance* self, int argc, RValue* args, WalkKind kind, const char* method) {
    // The answer for stopping early is set before the walk, so the returns inside the loop need
    // not touch the result. A finished walk replaces it below. An empty array or one of holes
    // alone therefore gives true for every and false for some.
    if (kind == WalkKind::Every) JS_SetBoolResult(result, false);
    else if (kind == WalkKind::Some) JS_SetBoolResult(result, true);
    else {
        RValue_Free(&result);
        RValue_SetUndefined(&result);
    }
    TKObjectBase* callback = CallbackOf(argc, args, method);
    if (callback == nullptr) return;
    TKObjectBase* store = ThisStore(self);
    if (store == nullptr) return;
    TKObjectBase* array = JS_SelfObject(self);
    TKObjectBase* thisArg = CallbackThis(argc, args);
    // Fixed before the first callback: elements appended during the walk are not visited, and
    // those removed are skipped by PresentElement.
    const uint32_t len = static_cast<uint32_t>(store->slotCount);
    for (uint32_t k = 0; k < len; ++k) {
        RValue* element = PresentElement(store, k);
        if (element == nullptr) continue;
        HeldValue r;
        // An exception ends the walk before the callback's result is looked at, because that
        // result means nothing then.
        if (CallForElement(callback, thisArg, element, k, array, r) == JS_COMPLETION_EXCEPTION) return;
        if (kind == WalkKind::Every && !JS_ToBoolean(&r.v)) return;
        if (kind == WalkKind::Some && JS_ToBoolean(&r.v)) return;
    }
    if (kind == WalkKind::Every) JS_SetBoolResult(result, true);
    else if (kind == WalkKind::Some) JS_SetBoolResult(result, false);
}

void ReduceWalk(RValue& result, CInstance* self, int argc, RValue* args, bool fromRight) {
    RValue_Free(&result);
    RValue_SetUndefined(&result);
    TKObjectBase* callback = CallbackOf(argc, args, fromRight ? "reduceRight" : "reduce");
    if (callback == nullptr) return;
    TKObjectBase* store = ThisStore(self);
    if (store == nullptr) return;
    TKObjectBase* array = JS_SelfObject(self);
    // Signed and 64-bit so that the walk from the right can step `k` down to -1 and end. An
    // unsigned index would wrap to a large value instead.
    const int64_t len = store->slotCount;
    HeldValue accumulator;
    int64_t k;
    if (argc >= 2) {
        // With a starting value the walk covers the whole array, so an empty array simply returns
        // that value and the callback is not called.
        accumulator.Take(&args[1]);
        k = fromRight ? len - 1 : 0;
    } else {
        // An empty array has no element to start from.
        if (len == 0) {
            JS_ThrowTypeError("NoMessage");
            return;
        }
        accumulator.Take(&store->slots[fromRight ? len - 1 : 0]);
        // The element used as the start is not visited again. For three elements from the right,
        // the accumulator is element 2 and `k` starts at 1. With a single element the loop does
        // not run, and that element is the result.
        k = fromRight ? len - 2 : 1;
    }
    for (; fromRight ? k >= 0 : k < len; k += fromRight ? -1 : 1) {
        RValue* element = PresentElement(store, static_cast<uint32_t>(k));
        if (element == nullptr) continue;
        RValue callArgs[4];
        // Lent from `accumulator`, which keeps its reference until the call is over. That is why
        // the accumulator is cleared after the call and not before it.
        callArgs[0] = accumulator.v;
        RValue_SetUndefined(&callArgs[1]);
        // The element is copied with a reference of its own, as the callback may change the slot
        // it came from.
        RValue_Assign(&callArgs[1], element);
        RValue_SetNumber(&callArgs[2], static_cast<double>(k));
        callArgs[3] = JS_ObjectValue(array);
        RValue r;
        RValue_SetUndefined(&r);
        const int status = JS_CallFunctionObject(nullptr, &r, callback, 4, callArgs);
        RValue_Free(&callArgs[1]);
        accumulator.Clear();
        accumulator.v = r;
        // Tested after `r` has moved into the accumulator, so its reference is released on this
        // path as well. The method's result stays undefined.
        if (status == JS_COMPLETION_EXCEPTION) return;
    }
    RValue_Assign(&result, &accumulator.v);
}

}  // namespace

// --- Generic methods ------------------------------------------------------------------

void JS_Array_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    TKObjectBase* object = JS_SelfObject(self);
    if (object != nullptr) {
        HeldValue join;
        GetHeld(object, "join", join);
        // Anything but a callable object under "join" leads to the object's default text below. A
        // missing `this` also ends up there and raises no error in this method.
        if (join.v.Kind() == KIND_OBJECT && JS_IsCallable(&join.v)) {
            JS_CallFunctionObject(object, &result, join.v.obj, 0, nullptr);
            return;
        }
    }
    JS_Object_prototype_toString(result, self, other, argc, args);
}

void JS_Array_prototype_join(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    HeldValue separator;
    if (argc >= 1) {
        // The separator is converted before `this` is examined, so an error in the separator is
        // the one reported when both are wrong.
        const int status = F_JS_ToString(&separator.v, &args[0]);
        if (status == JS_COMPLETION_FAILED) JS_ThrowTypeError("Array.join : toString on seperator caused exception");
        // A failed conversion had its TypeError raised on the line above. For another abnormal
        // status the exception came from the conversion itself, so the method just returns.
        if (status != JS_COMPLETION_NORMAL) return;
    }
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    // The text belongs to `separator`, which lives to the end of the method and so outlasts the
    // walk that uses this pointer.
    const char* sep = argc >= 1 ? RValue_GetCString(&separator.v) : ",";
    StringBuilder sb;
    const bool done = JoinWalk(object, sep, sb, [&sb](const RValue& element) {
        HeldValue text;
        const int status = F_JS_ToString(&text.v, &element);
        if (status == JS_COMPLETION_FAILED) JS_ThrowTypeError("Array.join : toString on element caused exception");
        if (status != JS_COMPLETION_NORMAL) return false;
        sb.Append(RValue_GetCString(&text.v));
        return true;
    });
    if (!done) {
        // Text gathered before the failure is dropped and the result is left untouched. The
        // success path frees the builder in SetResultText, so one of the two has to run on each
        // way out.
        sb.Free();
        return;
    }
    SetResultText(result, sb);
}

void JS_Array_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    StringBuilder sb;
    const bool done = JoinWalk(object, ",", sb, [&sb](const RValue& element) {
        HeldValue o;
        const int status = F_JS_ToObject(&o.v, &element);
        if (status == JS_COMPLETION_FAILED)
            JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
        if (status != JS_COMPLETION_NORMAL) return false;
        // Answering true here and below skips the element's text but continues the walk. The
        // separators around it are still written, because JoinWalk has already counted the element
        // as found.
        if (o.v.Kind() != KIND_OBJECT || o.v.obj == nullptr) return true;
        HeldValue f;
        GetHeld(o.v.obj, "toLocaleString", f);
        if (f.v.Kind() != KIND_OBJECT || !JS_IsCallable(&f.v)) return true;
        HeldValue r;
        RValue_SetUndefined(&r.v);
        // The method is called with the converted object as `this`, so a primitive element is seen
        // by its toLocaleString in object form.
        if (JS_CallFunctionObject(o.v.obj, &r.v, f.v.obj, 0, nullptr) == JS_COMPLETION_EXCEPTION) return false;
        sb.Append(TKGetString(&r.v, 0));
        return true;
    });
    if (!done) {
        sb.Free();
        return;
    }
    SetResultText(result, sb);
}

void JS_Array_prototype_pop(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    const uint32_t len = ReadLength(object);
    RValue_Free(&result);
    RValue_SetUndefined(&result);
    // The result is already undefined here, and there is no last index: len - 1 would wrap to
    // 4294967295.
    if (len == 0) return;
    IndexKey key(len - 1);
    HeldValue last;
    GetHeld(object, key.text, last);
    // The result takes its own reference before the property is deleted, so the popped value
    // outlives its slot.
    RValue_Assign(&result, &last.v);
    // On a generic object a smaller "length" need not remove anything, so the element is deleted
    // by name. For length 3 this removes "2" and then writes length 2.
    DeleteKey(object, key.text);
    WriteLength(object, len - 1);
}

void JS_Array_prototype_push(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    uint32_t n = ReadLength(object);
    // `n` is both the next free index and the running length. Pushing two values on length 2
    // writes "2" and "3" and leaves 4.
    for (int i = 0; i < argc; ++i, ++n) JS_Put(object, &args[i], IndexKey(n).text, false);
    JS_SetNumberResult(result, n);
    // Written even with no arguments. A generic object does not update "length" by itself when an
    // index is added, so this write is what records the new elements.
    WriteLength(object, n);
}

void JS_Array_prototype_reverse(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    const uint32_t len = ReadLength(object);
    // Half the length is enough since each step settles two positions. For length 5 the pairs are
    // 0 with 4 and 1 with 3, and the middle element stays where it is.
    for (uint32_t lower = 0; lower < len / 2; ++lower) {
        IndexKey lowerKey(lower);
        IndexKey upperKey(len - lower - 1);
        HeldValue lowerValue;
        HeldValue upperValue;
        // Both values are read and held before either is written, because the first write
        // overwrites one of the two sources.
        GetHeld(object, lowerKey.text, lowerValue);
        GetHeld(object, upperKey.text, upperValue);
        const bool lowerExists = HasKey(object, lowerKey.text);
        const bool upperExists = HasKey(object, upperKey.text);
        if (lowerExists && upperExists) {
            JS_Put(object, &lowerValue.v, upperKey.text, false);
            JS_Put(object, &upperValue.v, lowerKey.text, false);
        } else if (upperExists) {
            // When just one side exists, its value moves across and its old key is deleted, so the
            // hole changes sides too. Writing undefined instead would turn the hole into a present
            // element. When neither exists there is nothing to do.
            JS_Put(object, &upperValue.v, lowerKey.text, false);
            DeleteKey(object, upperKey.text);
        } else if (lowerExists) {
            JS_Put(object, &lowerValue.v, upperKey.text, false);
            DeleteKey(object, lowerKey.text);
        }
    }
    JS_SetObjectResult(result, object);
}

void JS_Array_prototype_shift(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    const uint32_t len = ReadLength(object);
    RValue_Free(&result);
    RValue_SetUndefined(&result);
    if (len == 0) {
        // An object that had no usable "length" gets a 0 here, so it has a numeric length after
        // the call.
        WriteLength(object, 0);
        return;
    }
    HeldValue first;
    GetHeld(object, "0", first);
    RValue_Assign(&result, &first.v);
    // Moves upwards from 1 so that each source is read before a later step overwrites it. With a
    // hole at 1 and c at 2, the first step deletes "0" and the second writes c to "1". Then "2" is
    // deleted and the length becomes 2, leaving a hole followed by c.
    for (uint32_t k = 1; k < len; ++k) {
        IndexKey from(k);
        IndexKey to(k - 1);
        if (HasKey(object, from.text)) {
            HeldValue v;
            GetHeld(object, from.text, v);
            JS_Put(object, &v.v, to.text, false);
        } else {
            DeleteKey(object, to.text);
        }
    }
    DeleteKey(object, IndexKey(len - 1).text);
    WriteLength(object, len - 1);
}

void JS_Array_prototype_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    NewResultArray(result);
    TKObjectBase* a = result.obj;
    const int64_t len = ReadLength(object);
    // Both bounds are taken relative to the length read just above. For length 5, slice(-3, -1)
    // gives start 2 and end 4, so elements 2 and 3 are copied to 0 and 1. An end at or before the
    // start leaves the new array empty.
    const int64_t start = RelativeIndex(argc >= 1 ? TKGetInt32(args, 0) : 0, len);
    const int64_t end = argc >= 2 ? RelativeIndex(TKGetInt32(args, 1), len) : len;
    uint32_t n = 0;
    // `n` advances for holes as well, so the copied elements keep their distances from one
    // another.
    for (int64_t k = start; k < end; ++k, ++n) {
        IndexKey key(static_cast<uint32_t>(k));
        if (!HasKey(object, key.text)) continue;
        HeldValue v;
        GetHeld(object, key.text, v);
        JS_DefineOwnProperty(a, IndexKey(n).text, &v.v, false);
    }
}

void JS_Array_prototype_splice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    NewResultArray(result);
    TKObjectBase* a = result.obj;
    const int64_t len = ReadLength(object);
    const int32_t start = argc >= 1 ? TKGetInt32(args, 0) : 0;
    const int32_t deleteCount = argc >= 2 ? TKGetInt32(args, 1) : 0;
    const int64_t actualStart = RelativeIndex(start, len);
    int64_t actualDeleteCount = deleteCount > 0 ? deleteCount : 0;
    // Keeps the count within 0..len - actualStart, so the removal cannot run past the end and the
    // final length cannot go below the number of inserted items.
    if (actualDeleteCount > len - actualStart) actualDeleteCount = len - actualStart;
    // Arguments 0 and 1 are the start and the count; items to insert begin at argument 2.
    const int64_t itemCount = argc > 2 ? argc - 2 : 0;

    // The removed elements are copied to the returned array before anything is moved, since the
    // moves below overwrite their places.
    for (int64_t k = 0; k < actualDeleteCount; ++k) {
        IndexKey from(static_cast<uint32_t>(actualStart + k));
        if (!HasKey(object, from.text)) continue;
        HeldValue v;
        GetHeld(object, from.text, v);
        JS_DefineOwnProperty(a, IndexKey(static_cast<uint32_t>(k)).text, &v.v, false);
    }
    // Moves one element, hole included: when the source is absent the target is deleted, or it
    // would keep its stale value.
    auto move = [object](int64_t fromIndex, int64_t toIndex) {
        IndexKey from(static_cast<uint32_t>(fromIndex));
        IndexKey to(static_cast<uint32_t>(toIndex));
        if (HasKey(object, from.text)) {
            HeldValue v;
            GetHeld(object, from.text, v);
            JS_Put(object, &v.v, to.text, false);
        } else {
            DeleteKey(object, to.text);
        }
    };
    // Shrinking moves the tail down, lowest index first, so no source is overwritten before it is
    // read. For a b c d e, splice(1, 2, x) moves 3 to 2 and 4 to 3, deletes "4", writes x at 1 and
    // sets length 4, giving a x d e.
    if (itemCount < actualDeleteCount) {
        for (int64_t k = actualStart; k < len - actualDeleteCount; ++k) move(k + actualDeleteCount, k + itemCount);
        for (int64_t k = len; k > len - actualDeleteCount + itemCount; --k)
            DeleteKey(object, IndexKey(static_cast<uint32_t>(k - 1)).text);
    } else if (itemCount > actualDeleteCount) {
        // Growing moves the tail up, so it runs from the highest index down for the same reason.
        // For a b c d e, splice(1, 1, x, y) moves 4 to 5, 3 to 4 and 2 to 3. Then x and y fill 1
        // and 2, and the length becomes 6. With equal counts neither branch runs.
        for (int64_t k = len - actualDeleteCount; k > actualStart; --k)
            move(k + actualDeleteCount - 1, k + itemCount - 1);
    }
    // The items go in after the moves, when the old values at these indices have already been
    // copied or shifted.
    for (int64_t i = 0; i < itemCount; ++i)
        JS_Put(object, &args[i + 2], IndexKey(static_cast<uint32_t>(actualStart + i)).text, false);
    WriteLength(object, static_cast<uint32_t>(len - actualDeleteCount + itemCount));
}

void JS_Array_prototype_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    TKObjectBase* object = ThisObject(self);
    if (object == nullptr) return;
    TKObjectBase* store = NewResultArray(result);
    uint32_t n = 0;
    const RValue thisValue = JS_ObjectValue(object);
    // Pass -1 stands for `this`, which goes through the same steps as the arguments and comes
    // first in the result.
    for (int i = -1; i < argc; ++i) {
        const RValue* item = i < 0 ? &thisValue : &args[i];
        TKObjectBase* source = item->Kind() == KIND_OBJECT ? item->obj : nullptr;
        if (source != nullptr && source->className != nullptr && std::strcmp(source->className, "Array") == 0) {
            RValue* cell = TKObjectBase::FindSlot(source, ELEMENT_STORE_SLOT);
            if (cell == nullptr || cell->Kind() != KIND_OBJECT || cell->obj == nullptr) continue;
            TKObjectBase* from = cell->obj;
            // Elements are appended to the new array's own store, so growing it cannot move the
            // source slots, even when an array is concatenated with itself.
            for (uint32_t k = 0; k < static_cast<uint32_t>(from->slotCount); ++k) {
                if (from->slots[k].Kind() == KIND_UNSET) continue;
                // A false answer means that the RangeError has already been raised, so the method
                // only has to stop.
                if (!JS_ArrayStore_SetElement(store, n++, &from->slots[k])) return;
            }
            continue;
        }
        HeldValue text;
        const int status = F_JS_ToString(&text.v, item);
        if (status == JS_COMPLETION_FAILED) JS_ThrowTypeError("Array.concat : toString on element caused exception");
        if (status != JS_COMPLETION_NORMAL) return;
        if (!JS_ArrayStore_SetElement(store, n++, &text.v)) return;
    }
}

// --- Store methods -----------------------------------------------------------------------

void JS_Array_prototype_unshift(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    TKObjectBase* store = ThisStore(self);
    if (store == nullptr) return;
    const uint32_t len = static_cast<uint32_t>(store->slotCount);
    // Summed in 64 bits so that a large total cannot wrap and slip under the limit below, which
    // keeps the byte size for the reallocation within 32 bits.
    const uint64_t n = static_cast<uint64_t>(len) + static_cast<uint32_t>(argc);
    if (argc > 0 && n > JS_ARRAY_MAX_STORE_VALUES) {
        JS_ThrowRangeError("Unable to resize array");
        return;
    }
    JS_SetNumberResult(result, static_cast<double>(n));
    // With nothing to insert, the answer is the present length and the store is left alone.
    if (argc <= 0) return;
    if (n > static_cast<uint32_t>(store->slotCapacity))
        store->slots = static_cast<RValue*>(MEM_REALLOC(store->slots, static_cast<uint32_t>(n * sizeof(RValue))));
    // The two ranges overlap, hence memmove. The values move as raw bits with their references, so
    // no count changes.
    std::memmove(store->slots + argc, store->slots, len * sizeof(RValue));
    store->slotCapacity = static_cast<int32_t>(n);
    store->slotCount = static_cast<int32_t>(n);
    for (int i = 0; i < argc; ++i) {
        RValue* cell = &store->slots[i];
        RValue_SetUnset(cell);  // its old bits moved up with the block
        RValue_Assign(cell, &args[i]);
        // Set after the assignment, so the new element gets these attributes and not ones that
        // came along with the argument.
        cell->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    }
}

void JS_Array_prototype_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    // Set first so that the early returns below answer -1 without further work.
    JS_SetNumberResult(result, -1);
    TKObjectBase* store = ThisStore(self);
    if (store == nullptr) return;
    const uint32_t len = static_cast<uint32_t>(store->slotCount);
    if (len == 0) return;
    RValue search;
    RValue_SetUndefined(&search);
    // A plain copy that borrows the argument's reference, so `search` must not be freed. Without
    // an argument the search is for undefined.
    if (argc >= 1) search = args[0];
    const uint32_t from = argc >= 2 ? static_cast<uint32_t>(TKGetInt32(args, 1)) : 0;
    for (uint32_t k = from; k < len; ++k) {
        // Holes are passed over, so searching for undefined finds stored undefined values but not
        // gaps.
        if (store->slots[k].Kind() == KIND_UNSET) continue;
        if (JS_StrictEquals(&search, &store->slots[k])) {
            JS_SetNumberResult(result, k);
            return;
        }
    }
}

void JS_Array_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    JS_SetNumberResult(result, -1);
    TKObjectBase* store = ThisStore(self);
    if (store == nullptr) return;
    // Signed, so the downward loop can reach -1 and stop after checking index 0.
    const int64_t len = store->slotCount;
    if (len == 0) return;
    RValue search;
    RValue_SetUndefined(&search);
    if (argc >= 1) search = args[0];
    int64_t from = argc >= 2 ? TKGetInt32(args, 1) : len - 1;
    // A start beyond the end is pulled back to the last element, so the first slot read is within
    // the store.
    if (from >= len) from = len - 1;
    for (int64_t k = from; k >= 0; --k) {
        if (store->slots[k].Kind() == KIND_UNSET) continue;
        if (JS_StrictEquals(&search, &store->slots[k])) {
            JS_SetNumberResult(result, static_cast<double>(k));
            return;
        }
    }
}

void JS_Array_prototype_every(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    PredicateWalk(result, self, argc, args, WalkKind::Every, "every");
}

void JS_Array_prototype_some(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    PredicateWalk(result, self, argc, args, WalkKind::Some, "some");
}

void JS_Array_prototype_forEach(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    PredicateWalk(result, self, argc, args, WalkKind::ForEach, "forEach");
}

void JS_Array_prototype_map(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    RValue_SetUndefined(&result);
    TKObjectBase* callback = CallbackOf(argc, args, "map");
    if (callback == nullptr) return;
    TKObjectBase* store = ThisStore(self);
    if (store == nullptr) return;
    TKObjectBase* array = JS_SelfObject(self);
    TKObjectBase* thisArg = CallbackThis(argc, args);
    // Made only once the callback and `this` have been accepted, so after a TypeError the result
    // is still undefined. After an exception in the callback it is the array as filled so far.
    NewResultArray(result);
    TKObjectBase* a = result.obj;
    const uint32_t len = static_cast<uint32_t>(store->slotCount);
    for (uint32_t k = 0; k < len; ++k) {
        RValue* element = PresentElement(store, k);
        if (element == nullptr) {
            RValue hole;
            RValue_SetUnset(&hole);
            // The hole is written at its own index, so later results keep the index of the element
            // they came from.
            JS_Array_Put(a, &hole, IndexKey(k).text);
            continue;
        }
        HeldValue r;
        if (CallForElement(callback, thisArg, element, k, array, r) == JS_COMPLETION_EXCEPTION) return;
        JS_Array_Put(a, &r.v, IndexKey(k).text);
    }
}

void JS_Array_prototype_filter(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    RValue_SetUndefined(&result);
    TKObjectBase* callback = CallbackOf(argc, args, "filter");
    if (callback == nullptr) return;
    TKObjectBase* store = ThisStore(self);
    if (store == nullptr) return;
    TKObjectBase* array = JS_SelfObject(self);
    TKObjectBase* thisArg = CallbackThis(argc, args);
    TKObjectBase* target = NewResultArray(result);
    TKObjectBase* a = result.obj;
    const uint32_t len = static_cast<uint32_t>(store->slotCount);
    for (uint32_t k = 0; k < len; ++k) {
        RValue* element = PresentElement(store, k);
        if (element == nullptr) continue;
        HeldValue passed;
        // Holds the element as it was before the callback, which may remove it from the array; the
        // fallback below needs it to be alive still.
        passed.Take(element);
        HeldValue r;
        if (CallForElement(callback, thisArg, &passed.v, k, array, r) == JS_COMPLETION_EXCEPTION) return;
        if (!JS_ToBoolean(&r.v)) continue;
        // The value the slot holds now; the one passed when the callback removed it.
        RValue* now = k < static_cast<uint32_t>(store->slotCount) ? &store->slots[k] : &passed.v;
        HeldValue kept;
        // A separate reference, taken before the write, keeps the value alive even if the slot it
        // came from changes.
        kept.Take(now);
        // The target's present count is the next free index, so the kept values are packed
        // together. Keeping the truthy values of 5, 0, 7 writes 5 at 0 and 7 at 1.
        JS_Array_Put(a, &kept.v, IndexKey(static_cast<uint32_t>(target->slotCount)).text);
    }
}

void JS_Array_prototype_reduce(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    ReduceWalk(result, self, argc, args, false);
}

void JS_Array_prototype_reduceRight(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    ReduceWalk(result, self, argc, args, true);
}

// --- Sort ----------------------------------------------------------------------------------------

int JS_StatusToSortCode(int status) {
    // The abort codes lie outside -1..1, so the sort can tell them from the outcome of a
    // comparison.
    if (status == JS_COMPLETION_FAILED) return JS_SORT_CONVERSION_FAILED;
    if (status == JS_COMPLETION_EXCEPTION) return JS_SORT_EXCEPTION_PENDING;
    return 0;
}

int JS_QuickSort(RValue* slots, int32_t left, int32_t right, RValue* context, JSSortCompare compare) {
    // Ranges still to sort, the left one of each split taken first: the same
    // order of comparisons as the recursive form, without its stack depth.
    std::vector<std::pair<int32_t, int32_t>> pending;
    pending.emplace_back(left, right);
    while (!pending.empty()) {
        const auto [lo, hi] = pending.back();
        pending.pop_back();
        // Covers single elements and empty ranges, including 0..-1, which is what an empty array
        // passes in.
        if (lo >= hi) continue;
        // The middle element becomes the pivot and waits at `lo` during the pass. The sum is made
        // in 64 bits because two large int32_t bounds could overflow.
        std::swap(slots[lo], slots[static_cast<int32_t>((static_cast<int64_t>(lo) + hi) / 2)]);
        int32_t last = lo;
        for (int32_t i = lo + 1; i <= hi; ++i) {
            const int r = compare(context, &slots[i], &slots[lo]);
            // Elements have only ever been swapped, so at this point the slots hold the same
            // values as before in some order. The caller can put them back without losing or
            // doubling a reference.
            if (r == JS_SORT_EXCEPTION_PENDING || r == JS_SORT_CONVERSION_FAILED) return r;
            // Up to `last` the elements after `lo` compare below the pivot, and those from `last +
            // 1` to `i` do not. For 3 1 2 the pivot is 1, nothing is below it, and the ranges
            // 0..-1 and 1..2 remain.
            if (r < 0) std::swap(slots[++last], slots[i]);
        }
        // Puts the pivot between the two parts, which is its final place, so neither of the new
        // ranges includes it.
        std::swap(slots[lo], slots[last]);
        pending.emplace_back(last + 1, hi);
        pending.emplace_back(lo, last - 1);
    }
    return 0;
}

int JS_SortCompareDefault(RValue*, RValue* x, RValue* y) {
    // Two undefined values also answer 1. JS_QuickSort moves elements only on a negative answer,
    // so this has the same effect there as 0.
    if (x->Kind() == KIND_UNDEFINED) return 1;
    if (y->Kind() == KIND_UNDEFINED) return -1;
    HeldValue xs;
    HeldValue ys;
    int status = F_JS_ToString(&xs.v, x);
    if (status != JS_COMPLETION_NORMAL) return JS_StatusToSortCode(status);
    status = F_JS_ToString(&ys.v, y);
    if (status != JS_COMPLETION_NORMAL) return JS_StatusToSortCode(status);
    const char* a = RValue_GetCString(&xs.v);
    const char* b = RValue_GetCString(&ys.v);
    // Numbers are compared as text too, so 10 comes before 9, because "1" is below "9".
    const int c = std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int JS_SortCompareWithFunction(RValue* comparefn, RValue* x, RValue* y) {
    if (comparefn->Kind() != KIND_OBJECT || comparefn->obj == nullptr) return JS_SORT_CONVERSION_FAILED;
    // Borrowed copies: the references stay with the slots being sorted, so nothing is released
    // after the call.
    RValue args[2] = {*x, *y};
    HeldValue r;
    RValue_SetUndefined(&r.v);
    if (JS_CallFunctionObject(nullptr, &r.v, comparefn->obj, 2, args) == JS_COMPLETION_EXCEPTION)
        return JS_SORT_EXCEPTION_PENDING;
    int32_t n;
    switch (r.v.Kind()) {
    case KIND_NUMBER:
    case KIND_BOOL:
        n = Real_TruncToInt32(r.v.val);
        break;
    case KIND_INT32:
        n = r.v.v32;
        break;
    case KIND_INT64:
        // The sign is taken at full width, since cutting to 32 bits could lose it: 4294967296
        // would become 0.
        n = r.v.v64 < 0 ? -1 : (r.v.v64 > 0 ? 1 : 0);
        break;
    default: {
        // Any other result goes through ToNumber.
        HeldValue number;
        const int status = F_JS_ToNumber(&number.v, &r.v);
        if (status != JS_COMPLETION_NORMAL) return JS_StatusToSortCode(status);
        n = Real_TruncToInt32(number.v.val);
        break;
    }
    }
    // Reduced to the sign so that a function returning -4 or -5 is not mistaken for an abort code.
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

void JS_Array_prototype_sort(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    if (argc >= 1 && !JS_IsCallable(&args[0])) {
        JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
        return;
    }
    TKObjectBase* store = ThisStore(self);
    if (store == nullptr) return;
    // The values are taken out of the store while comparisons run script code,
    // so a comparison that changes the array cannot move them under the sort.
    RValue* slots = store->slots;
    const int32_t count = store->slotCount;
    const int32_t capacity = store->slotCapacity;
    // During the sort, script code sees an empty array. Anything it adds goes into a new block,
    // apart from the one held in `slots`.
    store->slots = nullptr;
    store->slotCount = 0;
    store->slotCapacity = 0;
    const int r = argc >= 1 ? JS_QuickSort(slots, 0, count - 1, &args[0], JS_SortCompareWithFunction)
                            : JS_QuickSort(slots, 0, count - 1, nullptr, JS_SortCompareDefault);
    if (store->slots != nullptr) {
        // Elements that comparisons stored in the meantime are discarded. The loop runs to the
        // capacity and not to the count, so spare cells of a store must hold valid values as well.
        for (int32_t i = 0; i < store->slotCapacity; ++i) RValue_Free(&store->slots[i]);
        MEM_FREE(store->slots);
    }
    // The block goes back before the abort codes are examined, so the array keeps its elements
    // after an error, though perhaps in a partly sorted order.
    store->slots = slots;
    store->slotCount = count;
    store->slotCapacity = capacity;
    // The exception raised by the comparison is still pending, so no other error is put on top of
    // it.
    if (r == JS_SORT_EXCEPTION_PENDING) return;
    if (r == JS_SORT_CONVERSION_FAILED) {
        JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
        return;
    }
    JS_SetObjectResult(result, JS_SelfObject(self));
}

// --- Set-up ----------------------------------------------------------------------------------------

void JS_InitArrayObject() {
    RValue protoValue;
    RValue_SetUndefined(&protoValue);
    JS_NewObject(&protoValue);
    TKObjectBase* proto = protoValue.obj;
    // Differs from the "Array" of ordinary arrays, so ThisStore turns the prototype object itself
    // away and the store methods raise a TypeError on it.
    proto->className = "[[Array]]";
    // Reads JS_ObjectPrototype at this moment, so the object prototype has to be set up before
    // this function runs.
    proto->prototype = JS_ObjectPrototype;
    proto->flags |= OBJECT_FLAG_EXTENSIBLE;
    JS_ArrayPrototype = proto;

    static const struct {
        const char* name;
        BuiltinFunction entry;
        int length;
    } kMethods[] = {
        {"toString", JS_Array_prototype_toString, 0},
        {"toLocaleString", JS_Array_prototype_toLocaleString, 0},
        {"concat", JS_Array_prototype_concat, 1},
        {"join", JS_Array_prototype_join, 0},
        {"pop", JS_Array_prototype_pop, 0},
        {"push", JS_Array_prototype_push, 1},
        {"reverse", JS_Array_prototype_reverse, 0},
        {"shift", JS_Array_prototype_shift, 0},
        {"slice", JS_Array_prototype_slice, 2},
        {"sort", JS_Array_prototype_sort, 1},
        {"splice", JS_Array_prototype_splice, 2},
        {"unshift", JS_Array_prototype_unshift, 1},
        {"indexOf", JS_Array_prototype_indexOf, 1},
        {"lastIndexOf", JS_Array_prototype_lastIndexOf, 1},
        {"every", JS_Array_prototype_every, 1},
        {"some", JS_Array_prototype_some, 1},
        {"forEach", JS_Array_prototype_forEach, 1},
        {"map", JS_Array_prototype_map, 1},
        {"filter", JS_Array_prototype_filter, 1},
        {"reduce", JS_Array_prototype_reduce, 1},
        {"reduceRight", JS_Array_prototype_reduceRight, 1},
    };
    // A new method needs a row in the table above to become reachable from script; its declaration
    // alone is not enough.
    for (const auto& m : kMethods) JS_AddMethod(proto, m.name, m.entry, m.length);

    RValue constructorValue;
    RValue_SetUndefined(&constructorValue);
    TKObjectBase* constructor = JS_NewNativeFunction(&constructorValue, JS_Array_Construct, 0);
    RValue isArrayValue;
    RValue_SetUndefined(&isArrayValue);
    TKObjectBase* isArray = JS_NewNativeFunction(&isArrayValue, JS_Array_isArray, 0);
    TKObjectBase::AddObject(constructor, "isArray", isArray, 0);
    // The same entry the function was created with, so calling and constructing run the same code.
    TKObjectBase::AddPtr(constructor, "[[Construct]]", reinterpret_cast<void*>(&JS_Array_Construct), 0);

    // Links the two objects both ways: the prototype names its constructor, and the constructor's
    // numbered slot 0 holds the prototype.
    TKObjectBase::AddObject(proto, "constructor", constructor, 0);
    *TKObjectBase::GetSlot(constructor, 0) = JS_ObjectValue(proto);
    // Without a global object the name is not published, but JS_ArrayPrototype is already set and
    // usable.
    if (GlobalObject != nullptr) TKObjectBase::AddObject(GlobalObject, "Array", constructor, 0);
}
