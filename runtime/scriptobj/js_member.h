// Member reads by key value and the conversions between property values and
// property descriptor objects.
#pragma once

#include "runtime/core/rvalue.h"

// Reads objectValue[key]. An "Array" object reads element ToInt32(key) of its
// element store (undefined at or past the length, a hole as unset); any other
// object reads only the own named-table entry keyed by the key value. False,
// with out untouched, when objectValue is not an object or no entry matched.
// The result is assigned with references taken, flags word included.
bool JS_GetMember(const RValue* objectValue, const RValue* key, RValue* out);

// Turns a descriptor object into a property value: a data value, undefined
// (a data descriptor with no value), or an accessor holder, with the attribute
// bits in the flags word. 0 done, 1 not a valid descriptor (nothing raised).
int JS_ToPropertyDescriptor(RValue* out, RValue* descriptorObject);

// Turns a property value into a new descriptor object; undefined when desc is
// undefined or unset.
void JS_FromPropertyDescriptor(RValue* out, RValue* desc);
