// The Object constructor, its static methods and Object.prototype.
#pragma once

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"

class TKObjectBase;

// A name and a converted descriptor collected by Object.defineProperties.
struct JSPropertyPair {
    RValue name;
    RValue descriptor;
};

// Makes Object.prototype and the Object constructor, publishes the prototype,
// makes it the prototype of Function.prototype and adds "Object" to the
// global object. Runs once, after the Function objects and the global object.
void JS_InitObjectObject();

// Object called as a function and with new.
void JS_Object_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Object.prototype methods (self is the this object).
void JS_Object_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_prototype_toLocaleString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_prototype_hasOwnProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_prototype_isPrototypeOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Answers a number, 1 or 0, not a boolean.
void JS_Object_prototype_propertyIsEnumerable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Static methods of the constructor.
void JS_Object_getPrototypeOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_getOwnPropertyDescriptor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_getOwnPropertyNames(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_create(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_defineProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_defineProperties(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_seal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_freeze(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_preventExtensions(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Look only at enumerable own properties.
void JS_Object_isSealed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_isFrozen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_isExtensible(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_keys(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
