/*
 * Implements the script runtime's Array as two objects: the array itself, with its prototype,
 * hooks and length accessor, and a separate store whose slots are the elements. Digit names such
 * as "12" are turned into number keys and lead to the store, while other names take the default
 * property path. Writes meet in JS_ArrayStore_SetElement, which grows the store and fills gaps. In
 * the store, slotCapacity is the number of cells in use by the block and slotCount is what length
 * reports, so code that touches one must keep the other in step.
 */
#include "runtime/scriptobj/js_array.h"

#include <cmath>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/collector.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/variable_names.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_member.h"
#include "runtime/scriptobj/js_result.h"

// JS_NewArrayObject copies this pointer at creation, so it must be set before the first array is
// made; later changes don't reach existing arrays.
TKObjectBase* JS_ArrayPrototype = nullptr;

namespace {

// Not enumerable. Elements stored through JS_ArrayStore_SetElement get this word, as do those
// given to the Array constructor.
constexpr uint32_t kElementAttributes = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
constexpr int32_t kMaxIndex = 2147483647;

bool IsClass(const TKObjectBase* object, const char* name) {
    return object != nullptr && object->className != nullptr && std::strcmp(object->className, name) == 0;
}

// The index of an index key: its decimal value, saturating at 2147483647.
int32_t IndexOfKey(const char* name) {
    // The wide type keeps the step from overflowing: value is at most 2147483647 before it, and
    // ten times that plus 9 still fits. "007" gives 7, and "2147483648" stops at its last digit
    // with 2147483647. The name must hold digits only, which callers check with JS_IsDigitName.
    int64_t value = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > kMaxIndex) return kMaxIndex;
    }
    return static_cast<int32_t>(value);
}

// The element store of an "Array" whose slot 1 holds exactly an object value; null otherwise.
TKObjectBase* StoreOf(TKObjectBase* array) {
    if (!IsClass(array, "Array")) return nullptr;
    RValue* cell = TKObjectBase::FindSlot(array, ELEMENT_STORE_SLOT);
    if (cell == nullptr || cell->kind != KIND_OBJECT) return nullptr;
    return cell->obj;
}

// Overwrites without releasing, so a cell that holds a reference must be released by the caller
// first.
void SetCell(RValue* cell, uint32_t kind) {
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = kind;
}

// Resizes the store's value block to `capacity` values; new cells get `kind`.
void ResizeStore(TKObjectBase* store, uint32_t capacity, uint32_t kind) {
    const uint32_t old = static_cast<uint32_t>(store->slotCapacity);
    // Growth may move the block, which makes earlier pointers into slots invalid. Cells from the
    // old capacity upwards are initialised even if the block already had room there, because a
    // previous shrink or a pooled object can leave the capacity below the real block size.
    if (capacity > old) {
        store->slots = static_cast<RValue*>(MEM_REALLOC(store->slots, capacity * static_cast<uint32_t>(sizeof(RValue))));
        for (uint32_t i = old; i < capacity; ++i) SetCell(&store->slots[i], kind);
    }
    store->slotCapacity = static_cast<int32_t>(capacity);
}

// A new Array of argc elements copied from args with the given attribute word.
void NewArrayOf(RValue& result, int argc, RValue* args, uint32_t attributes) {
    RValue_Free(&result);
    JS_NewArrayObject(&result, nullptr, nullptr, static_cast<uint32_t>(argc));
    TKObjectBase* store = StoreOf(result.obj);
    for (int i = 0; i < argc; ++i) {
        RValue_Assign(&store->slots[i], &args[i]);
        // Set after the assignment, so the element ends with the requested attributes and not with
        // flags brought along from the argument.
        store->slots[i].flags = attributes;
    }
}

// A new Array of `count` holes, or RangeError when the count cannot be stored.
void NewArrayOfLength(RValue& result, double count) {
    // The last test also catches NaN, which passes the two range tests but is unequal to its own
    // floor. So -1, 2.5 and NaN all raise here, while a whole number that is merely too large for
    // a store gets the other message below. In both cases result is left untouched.
    if (count < 0 || count > 4294967295.0 || count != std::floor(count)) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    if (count > JS_ARRAY_MAX_STORE_VALUES) {
        JS_ThrowRangeError("Unable to resize array");
        return;
    }
    RValue_Free(&result);
    JS_NewArrayObject(&result, nullptr, nullptr, static_cast<uint32_t>(count));
}

}  // namespace

void JS_NewArrayObject(RValue* result, TKObjectBase*, TKObjectBase*, uint32_t count) {
    JS_NewObject(result);
    TKObjectBase* array = result->obj;
    array->prototype = JS_ArrayPrototype;
    array->className = "Array";
    array->flags |= OBJECT_FLAG_EXTENSIBLE;
    array->getOwnPropertyHook = JS_Array_GetOwnProperty;
    // The read hook is a field of the object, but the define hook is a property that holds a raw
    // function pointer. Its signature must stay that of JS_Array_DefineOwnProperty, since the cast
    // hides a mismatch from the compiler.
    TKObjectBase::AddPtr(array, "[[DefineOwnProperty]]", reinterpret_cast<void*>(&JS_Array_DefineOwnProperty), 0);

    // Being an accessor, length needs no update when elements change: reads go to the store and
    // writes resize it.
    TKObjectBase* length = JS_NewNativeAccessor(JS_Array_GetLength, JS_Array_SetLength);
    TKObjectBase::AddObject(array, "length", length, kElementAttributes);

    // The array and this object refer to each other, through slot 0 one way and "constructor" the
    // other.
    TKObjectBase* proto = TKObjectBase::Alloc(InstanceVariableCount, KIND_UNSET, 0);
    proto->prototype = JS_ObjectPrototype;
    proto->className = "Object";
    TKObjectBase::AddObject(proto, "constructor", array, kElementAttributes);
    *TKObjectBase::GetSlot(array, 0) = JS_ObjectValue(proto);

    // A count no store can hold raises and leaves the array empty.
    if (count > JS_ARRAY_MAX_STORE_VALUES) {
        JS_ThrowRangeError("Unable to resize array");
        count = 0;
    }
    // Created even after the error above, so StoreOf finds a store in every array built here.
    TKObjectBase* store = TKObjectBase::Alloc(static_cast<int>(count), KIND_UNSET, 1);
    // A pooled object may bring a larger block; the capacity is the count all the same.
    store->slotCapacity = static_cast<int32_t>(count);
    *TKObjectBase::GetSlot(array, ELEMENT_STORE_SLOT) = JS_ObjectValue(store);
}

void JS_Array_GetOwnProperty(TKObjectBase* obj, RValue* out, const char* name) {
    if (!JS_IsDigitName(name)) {
        JS_DefaultGetOwnProperty(obj, out, name);
        return;
    }
    RValue object = JS_ObjectValue(obj);
    RValue key;
    RValue_SetNumber(&key, IndexOfKey(name));
    RValue element;
    RValue_SetUnset(&element);
    JS_GetMember(&object, &key, &element);
    // Hooks hand back plain copies: drop the reference the member read took.
    *out = element;
    if (RValue_HoldsReference(&element)) RValue::ReleasePayload(&element);
}

int JS_Array_DefineOwnProperty(TKObjectBase* obj, const char* name, RValue* desc, bool throwFlag) {
    if (!JS_IsDigitName(name)) return JS_DefaultDefineOwnProperty(obj, name, desc, throwFlag);
    RValue object = JS_ObjectValue(obj);
    RValue key;
    RValue_SetNumber(&key, IndexOfKey(name));
    JS_Array_PutElement(&object, &key, desc);
    return 1;
}

// The name "3" writes element 3; "length" or "abc" goes to the ordinary property path, with
// throwing turned off.
void JS_Array_Put(TKObjectBase* obj, RValue* value, const char* name) {
    if (!JS_IsDigitName(name)) {
        JS_DefineOwnProperty(obj, name, value, false);
        return;
    }
    RValue object = JS_ObjectValue(obj);
    RValue key;
    RValue_SetNumber(&key, IndexOfKey(name));
    JS_Array_PutElement(&object, &key, value);
}

// False means nothing was stored. The key must be of the plain number kind: integer kinds are
// refused, so callers build it with RValue_SetNumber.
bool JS_Array_PutElement(RValue* arrayValue, RValue* key, RValue* value) {
    if (arrayValue->Kind() != KIND_OBJECT || key->Kind() != KIND_NUMBER) return false;
    const double d = key->val;
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(d >= 0 && d <= kMaxIndex) || d != std::floor(d)) return false;
    TKObjectBase* store = StoreOf(arrayValue->obj);
    if (store == nullptr) return false;
    return JS_ArrayStore_SetElement(store, static_cast<uint32_t>(d), value);
}

bool JS_ArrayStore_SetElement(TKObjectBase* store, uint32_t index, RValue* value) {
    // The value may live in this store's block, which the growth can move.
    const RValue copy = *value;
    const uint32_t capacity = static_cast<uint32_t>(store->slotCapacity);
    if (index >= capacity) {
        // Grows by half to keep repeated appends cheap, or to just past the index if that is
        // further. With capacity 10, index 10 gives 15 and index 40 gives 41. Capacities 0 and 1
        // don't grow by the half rule, so there the second line supplies 1 and 2. The 64-bit type
        // keeps both sums from wrapping before the limit is checked.
        uint64_t grown = static_cast<uint64_t>(capacity) * 3 / 2;
        if (grown <= index) grown = static_cast<uint64_t>(index) + 1;
        if (grown > JS_ARRAY_MAX_STORE_VALUES) {
            JS_ThrowRangeError("Unable to resize array");
            return false;
        }
        ResizeStore(store, static_cast<uint32_t>(grown), KIND_UNSET);
    }
    const uint32_t count = static_cast<uint32_t>(store->slotCount);
    // Writing past the end turns the holes in between into undefined values. With count 2 and
    // index 5, cells 2 to 4 are filled and the count becomes 6. Cells in the gap that are already
    // set keep their value.
    if (index >= count) {
        for (uint32_t i = count; i < index; ++i) {
            RValue* cell = &store->slots[i];
            if (cell->Kind() == KIND_UNSET) {
                cell->v64 = 0;
                cell->kind = KIND_UNDEFINED;
            }
        }
        store->slotCount = static_cast<int32_t>(index + 1);
    }
    RValue_Assign(&store->slots[index], &copy);
    store->slots[index].flags = kElementAttributes;
    return true;
}

// Answers 0 when self is not an array with a store.
void JS_Array_GetLength(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue_Free(&result);
    RValue_SetNumber(&result, 0);
    TKObjectBase* store = StoreOf(JS_SelfObject(self));
    if (store != nullptr) RValue_SetNumber(&result, static_cast<uint32_t>(store->slotCount));
}

void JS_Array_SetLength(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue missing;
    RValue_SetUndefined(&missing);
    const uint32_t n = TKGetUint32(argc >= 1 ? args : &missing, 0);
    TKObjectBase* store = StoreOf(JS_SelfObject(self));
    if (store == nullptr) return;
    const uint32_t capacity = static_cast<uint32_t>(store->slotCapacity);
    if (n < capacity) {
        // Runs to the capacity, not the count, so nothing above the new end keeps a reference.
        // With capacity 8, count 6 and n 4, cells 4 to 7 are cleared and both numbers become 4.
        // The memory block is not reduced.
        for (uint32_t i = n; i < capacity; ++i) {
            RValue* cell = &store->slots[i];
            if (RValue_HoldsReference(cell)) RValue::ReleasePayload(cell);
            SetCell(cell, KIND_UNSET);
        }
        store->slotCapacity = static_cast<int32_t>(n);
        if (static_cast<uint32_t>(store->slotCount) > n) store->slotCount = static_cast<int32_t>(n);
    } else if (n > capacity) {
        // Checked before the resize, so a refused length leaves the array as it was.
        if (n > JS_ARRAY_MAX_STORE_VALUES) {
            JS_ThrowRangeError("Unable to resize array");
            return;
        }
        ResizeStore(store, n, KIND_UNDEFINED);
    }
}

// A single numeric argument is a length, anything else is a list of elements: 3 makes three holes,
// the text "3" makes one element, and 3, 4 makes two. No arguments give an empty array.
void JS_Array_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc == 1) {
        const uint32_t kind = args[0].Kind();
        if (kind == KIND_NUMBER) {
            NewArrayOfLength(result, TKGetReal(args, 0));
            return;
        }
        if (kind == KIND_INT32 || kind == KIND_INT64) {
            // Integer kinds are range-checked as integers, before the conversion to double can
            // round a large value.
            const int64_t v = TKGetInt64(args, 0);
            if (v < 0 || v > 4294967295LL) {
                JS_ThrowRangeError("NoMessage");
                return;
            }
            NewArrayOfLength(result, static_cast<double>(v));
            return;
        }
    }
    NewArrayOf(result, argc, args, kElementAttributes);
}

void JS_Array_isArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Tested before result is freed, so the answer holds even if result and the argument share
    // storage.
    const bool isArray = argc >= 1 && args[0].kind == KIND_OBJECT && IsClass(args[0].obj, "Array");
    RValue_Free(&result);
    result.val = isArray ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
}

// Unlike the constructor, this treats a lone number as an element and gives the elements all
// attributes.
void JS_Builtin_NewArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NewArrayOf(result, argc, args, JS_ATTR_ALL);
}

// Builds the reference-counted array kind instead of an object, so JS_Array_isArray answers false
// for it.
void JS_Builtin_NewZDLArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    result.arr = RefArray_Create(&result);
    result.flags = 0;
    result.kind = KIND_ARRAY;
    for (int i = 0; i < argc; ++i) RefArray_SetValue(&result, &args[i], i);
}
