// Exceptions of the object runtime: the global exception state shared with
// the executor, try hooks, throwing and unwinding, error objects and the
// seven error types.
#pragma once

#include <cstdint>

#include "runtime/core/functions.h"
#include "runtime/scriptobj/js_object.h"

struct VMExec;

// A try block's handler positions, on the call frame that runs the block.
struct TryHook {
    TryHook* previous;
    int32_t catchPosition;
    int32_t finallyPosition;
};

// The exception state, read by the executor.
extern bool ExceptionPending;
extern VMExec* ExceptionHandlerVM;
extern uint8_t* ExceptionHandlerStack;
extern RValue ThrownValue;

// The names of the exception state here.
// JSThrownValue: the value last thrown (holds its reference until the next throw).
inline RValue& JSThrownValue = ThrownValue;
// Unwinding chose a handler (or looks for one); native calls report status 2.
inline bool& JSExceptionPending = ExceptionPending;
// The executor run that holds the chosen handler; null when none.
inline VMExec*& JSHandlerContext = ExceptionHandlerVM;
// The value-stack position at which unwinding stopped; the thrown value goes just below it.
inline uint8_t*& JSUnwindFrame = ExceptionHandlerStack;
// A thrown value has not been caught yet.
extern bool JSExceptionInFlight;

// The prototypes of the seven error types; null until JS_InitErrorObjects.
extern TKObjectBase* JS_ErrorPrototype;
extern TKObjectBase* JS_EvalErrorPrototype;
extern TKObjectBase* JS_RangeErrorPrototype;
extern TKObjectBase* JS_ReferenceErrorPrototype;
extern TKObjectBase* JS_SyntaxErrorPrototype;
extern TKObjectBase* JS_TypeErrorPrototype;
extern TKObjectBase* JS_URIErrorPrototype;

// Registered built-ins "@@try_hook@@", "@@try_unhook@@", "@@throw@@",
// "@@finish_catch@@", "@@finish_finally@@".
void JS_TryHook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_TryUnhook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_ThrowBuiltin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_FinishCatch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_FinishFinally(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Throws value (a copy with references taken) and looks for its handler.
void JS_ThrowValue(const RValue* value);
// Walks the executor runs outward to the nearest try hook; reports an
// unhandled exception through Error_Runtime.
void JS_Unwind();

// Raise an error object of the type with the message; they return normally
// with the exception pending.
void JS_ThrowTypeError(const char* message);
void JS_ThrowSyntaxError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowReferenceError(const char* message);

void JS_CreateError(const char* typeName, TKObjectBase* prototype, RValue* result, CInstance* self, CInstance* other,
                    int argc, RValue* args);
void JS_ErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_EvalErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_RangeErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_ReferenceErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_SyntaxErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_TypeErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_URIErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Error.prototype.toString.
void JS_ErrorProto_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

TKObjectBase* JS_InitErrorType(const char* typeName, BuiltinFunction constructorEntry, TKObjectBase** prototypeGlobal,
                               TKObjectBase* parentPrototype);
// The seven error types, and their constructors on the global object.
void JS_InitErrorObjects();
