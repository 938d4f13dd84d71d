// Array objects of the script object runtime: the element store, the index
// keys, element reads and writes, the "length" accessor, the Array
// constructor, the array-literal built-ins and Array.prototype.
#pragma once

#include <cstdint>

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/scriptobj/js_object.h"

// Most values an element store may hold (their bytes must fit in 32 bits).
constexpr uint32_t JS_ARRAY_MAX_STORE_VALUES = 268435455u;

// The element store: a TKObjectBase used only as a vector. `slots` holds one
// value per index (KIND_UNSET is a hole), `slotCount` is the array's length and
// `slotCapacity` the values allocated. An array holds it in its numbered
// slot ELEMENT_STORE_SLOT.
using JSElementStore = TKObjectBase;

// Array.prototype; null until JS_InitArrayObject has run.
extern TKObjectBase* JS_ArrayPrototype;

// --- Array objects -----------------------------------------------------------

// Makes `result` an object value holding a new Array of `count` holes
// (self and other are ignored).
void JS_NewArrayObject(RValue* result, TKObjectBase* self, TKObjectBase* other, uint32_t count);
// The Array's get-own-property hook: index keys read the element store.
void JS_Array_GetOwnProperty(TKObjectBase* obj, RValue* out, const char* name);
// The Array's [[DefineOwnProperty]]: index keys store `desc` as an element and
// answer 1; other names go to the default definition.
int JS_Array_DefineOwnProperty(TKObjectBase* obj, const char* name, RValue* desc, bool throwFlag);
// Data write on an Array by name.
void JS_Array_Put(TKObjectBase* obj, RValue* value, const char* name);
// Element write of a number key in 0..2147483647 on an "Array" value.
bool JS_Array_PutElement(RValue* arrayValue, RValue* key, RValue* value);
// Stores a copy of `value` at `index` (attribute word 6), growing the store;
// false (RangeError raised) when it cannot grow.
bool JS_ArrayStore_SetElement(TKObjectBase* store, uint32_t index, RValue* value);

// Native entries (the this object arrives as self).
void JS_Array_GetLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_SetLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_isArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// "@@NewArray@@": an Array object of the arguments (attribute word 7).
void JS_Builtin_NewArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// "@@NewZDLArray@@": an engine array value of the arguments, row 0 first.
void JS_Builtin_NewZDLArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// --- Array.prototype -----------------------------------------------------------

// Builds Array.prototype, the Array constructor and the global "Array".
void JS_InitArrayObject();

void JS_Array_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_toLocaleString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_concat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_join(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_pop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_push(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_reverse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_shift(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_slice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_sort(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_splice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_unshift(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_indexOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_every(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_some(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_forEach(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_map(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_filter(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_reduce(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_prototype_reduceRight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// --- Sorting ---------------------------------------------------------------------

// Abort codes of the comparisons and of JS_QuickSort.
constexpr int JS_SORT_EXCEPTION_PENDING = -4;
constexpr int JS_SORT_CONVERSION_FAILED = -5;

// A comparison: -1, 0 or 1, or an abort code.
using JSSortCompare = int (*)(RValue* context, RValue* x, RValue* y);

// Completion status 1 -> -5, 2 -> -4, anything else 0.
int JS_StatusToSortCode(int status);
// Sorts slots[left..right] in place (not stable); 0, or the first abort code.
int JS_QuickSort(RValue* slots, int32_t left, int32_t right, RValue* context, JSSortCompare compare);
// Undefined last, otherwise by the UTF-8 bytes of the two texts.
int JS_SortCompareDefault(RValue* context, RValue* x, RValue* y);
// Calls the function object in `comparefn` with x and y; the sign of its result.
int JS_SortCompareWithFunction(RValue* comparefn, RValue* x, RValue* y);
