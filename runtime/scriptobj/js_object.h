// Script objects of the object runtime: property values with attribute bits,
// the get-own-property hooks and the internal methods that read, write,
// define and delete properties.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/core/object_base.h"
#include "runtime/core/rvalue.h"
#include "runtime/scriptobj/js_convert.h"

// Attribute bits carried in the low bits of a property value's flags word.
constexpr uint32_t JS_ATTR_ENUMERABLE = 1;
constexpr uint32_t JS_ATTR_CONFIGURABLE = 2;
constexpr uint32_t JS_ATTR_WRITABLE = 4;
constexpr uint32_t JS_ATTR_ALL = 7;
using JSPropertyAttributes = uint32_t;

// Numbered slot holding the element store of "Array" and "Arguments" objects.
constexpr int ELEMENT_STORE_SLOT = 1;
// Numbered slots of an accessor holder (objectKind OBJKIND_ACCESSOR).
constexpr int JS_ACCESSOR_GETTER_SLOT = 0;
constexpr int JS_ACCESSOR_SETTER_SLOT = 1;

// "[[Delete]]" entry: deletes an own property, result becomes a KIND_BOOL.
using JSDeleteEntry = void (*)(TKObjectBase* object, RValue* result, const char* name, bool throwFlag);
// "[[DefineOwnProperty]]" entry: 1 accepted, 0 rejected, 2 rejected with throwFlag set.
using JSDefineOwnPropertyEntry = int (*)(TKObjectBase* object, const char* name, RValue* desc, bool throwFlag);

// The standard prototypes; each null until its set-up has run. Function and
// the error types keep theirs in js_function.h / js_exception.h, Array in
// js_array.h; Boolean, Number, Date and RegExp are defined with their objects.
extern TKObjectBase* JS_ObjectPrototype;
extern TKObjectBase* JS_StringPrototype;
extern TKObjectBase* JS_BooleanPrototype;
extern TKObjectBase* JS_NumberPrototype;
extern TKObjectBase* JS_DatePrototype;
extern TKObjectBase* JS_RegExpPrototype;

// out becomes a new plain object (prototype JS_ObjectPrototype, class
// "Object", default hook, "[[Delete]]" and "[[DefineOwnProperty]]" entries).
void JS_NewObject(RValue* out);

// The default [[GetOwnProperty]] hook: named table, then the numbered slot.
void JS_DefaultGetOwnProperty(TKObjectBase* object, RValue* out, const char* name);
// The hook that serves the object: its own, else its nearest prototype's.
GetOwnPropertyHook JS_EffectiveHook(TKObjectBase* object);
// [[GetOwnProperty]]: own lookup through the effective hook. The hooks and the
// two lookups below hand back the stored value as a plain copy (no reference
// taken, attribute bits included) and never run getters: an own accessor
// comes back as its holder.
void JS_GetOwnProperty(TKObjectBase* object, RValue* out, const char* name);
// [[GetProperty]]: the first own hit along the prototype chain.
void JS_GetProperty(TKObjectBase* object, RValue* out, const char* name);
// [[Get]]: [[GetProperty]], an accessor answered by its getter; a missing
// property leaves out KIND_UNSET. out is overwritten without a release and the
// caller owns what it gets (release it with RValue_Free). Returns 2 when a
// getter left an exception pending.
int JS_Get(TKObjectBase* object, RValue* out, const char* name);
// [[CanPut]].
bool JS_CanPut(TKObjectBase* object, const char* name);
// [[Put]]; a refusal raises TypeError "NoMessage" only with throwFlag.
void JS_Put(TKObjectBase* object, const RValue* value, const char* name, bool throwFlag);
// [[DefineOwnProperty]] through the object's "[[DefineOwnProperty]]" entry.
int JS_DefineOwnProperty(TKObjectBase* object, const char* name, RValue* desc, bool throwFlag);
int JS_DefaultDefineOwnProperty(TKObjectBase* object, const char* name, RValue* desc, bool throwFlag);
// [[Delete]] of plain objects (and of array / arguments elements).
void JS_DefaultDelete(TKObjectBase* object, RValue* result, const char* name, bool throwFlag);

bool JS_SameValue(RValue* a, RValue* b);
bool JS_IsPrimitive(RValue* value);
// A value of kind KIND_OBJECT holding an accessor holder.
bool JS_IsAccessor(const RValue* value);
// A stored value that is neither not-found nor an accessor.
bool JS_IsDataDescriptor(const RValue* value);
// A descriptor with neither a value nor an accessor (kind KIND_UNSET).
bool JS_IsGenericDescriptor(const RValue* value);
// True for a name made only of the digits 0-9 (the empty name included).
bool JS_IsDigitName(const char* name);

// [[Construct]] of script functions: a new object whose prototype is the
// constructor's slot 0 object, then the constructor called with it as this.
void JS_DefaultConstruct(RValue* out, TKObjectBase* constructor, CInstance* other, int argc, RValue* args);
