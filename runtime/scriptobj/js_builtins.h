// The registered built-ins through which bytecode of the script-object mode
// reaches this, other, null, the global scope, accessor literals, for-in
// loops and the test-failure report; InitJSFunctions registers all 24.
#pragma once

#include "runtime/core/functions.h"

// Registers the 24 built-ins in their fixed order (end of InitVumoFunctions).
void InitJSFunctions();

// "$ERROR", "ERROR", "testFailed": raises the first argument's text as a runtime error.
void JS_ReportTestFailure(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// @@This@@, @@Other@@: self / other as an object value (kind and payload only).
void JS_Builtin_This(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Builtin_Other(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// @@Null@@: null.
void JS_Builtin_Null(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// @@GlobalScope@@: the global scope object.
void JS_Builtin_GlobalScope(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// @@NewProperty@@ (setter, getter): an accessor holder of the two functions.
void JS_Builtin_NewProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// @@ForInIterator@@ (value): a KIND_ITERATOR value owning an iterator over the
// value's enumerable properties and those of its prototypes; undefined for
// undefined and null.
void JS_Builtin_ForInIterator(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// @@ForInIteratorGetNext@@ (iterator): the next name, undefined at the end.
void JS_Builtin_ForInIteratorGetNext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// @@ForInIteratorDelete@@ (iterator or undefined): frees the iterator.
void JS_Builtin_ForInIteratorDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
