// Function objects: shapes, calls, getters and setters, arguments objects,
// new, instanceof, script functions and Function.prototype.
#include <gtest/gtest.h>

#include "scriptobj/core_fixture.h"

namespace test_function {

namespace {

using namespace coretest;
using vmtest::Asm;

// What the last call of Record received. Tests that must notice a call that never happened set
// SeenArgc to -1 first, since 0 is a valid count.
TKObjectBase* SeenThis = nullptr;
int SeenArgc = -1;
double SeenFirst = 0;
// Native callee for the call tests. It writes 11 so that a test can tell its result from the value
// it prepared, and a call without arguments records 0 as the first one. Self and other must be the
// same instance in these calls.
void Record(RValue& r, CInstance* self, CInstance* other, int argc, RValue* args) {
    SeenThis = JS_SelfObject(self);
    EXPECT_EQ(self, other);
    SeenArgc = argc;
    SeenFirst = argc > 0 ? args[0].val : 0;
    RValue_SetNumber(&r, 11);
}
void Raise(RValue&, CInstance*, CInstance*, int, RValue*) { JS_ThrowRangeError("r"); }

// Index passed to the variable hooks. A test sets it to -1 beforehand, because a plain property
// access is expected to pass 0.
int VarIndex = -1;
// Gives a fixed 21, so a read that shows 21 went through the getter and not through a stored
// value.
bool VarGet(CInstance*, int index, RValue* out) {
    VarIndex = index;
    RValue_SetNumber(out, 21);
    return true;
}
double VarSet = 0;
bool VarPut(CInstance*, int index, const RValue* value) {
    VarIndex = index;
    VarSet = value->val;
    return true;
}

class FunctionTest : public CoreObjects {
protected:
    // Only the returned object is used; the value that the creating call also fills is dropped on
    // return.
    static TKObjectBase* Native(BuiltinFunction entry, int length = 0) {
        RValue v;
        return JS_NewNativeFunction(&v, entry, length);
    }
    static double Number(TKObjectBase* o, const char* name) { return Own(o, name).val; }
};

// Internal methods are stored as properties with bracketed names beside the ordinary ones, so the
// shape can be checked by plain lookup. A [[HasInstance]] entry must be there, while [[Delete]]
// must not appear.
TEST_F(FunctionTest, NativeFunctionShape) {
    TKObjectBase* f = Native(Record, 2);
    EXPECT_STREQ(f->className, "Function");
    EXPECT_EQ(f->prototype, JS_FunctionPrototype);
    EXPECT_EQ(f->getOwnPropertyHook, nullptr);
    EXPECT_EQ(Own(f, "length").val, 2);
    EXPECT_EQ(Own(f, "length").flags, 0u);
    EXPECT_EQ(Own(f, "[[HasInstance]]").ptr, reinterpret_cast<void*>(&JS_DefaultHasInstance));
    EXPECT_EQ(f->properties->FindByName("[[Delete]]"), nullptr);
}

// Being an object is not enough: a plain object and one built around a variable getter both count
// as not callable. Numbers, booleans, null, undefined and unset give false without an error.
TEST_F(FunctionTest, IsCallable) {
    RValue native = ObjectValue(Native(Record));
    RValue plain = ObjectValue(NewPlain());
    RValue varFn = ObjectValue(JS_NewBuiltinVarFunction(VarGet, 0));
    for (RValue v : {Num(1), Undef(), Kind(KIND_NULL), Kind(KIND_UNSET), Bool(1), plain, varFn})
        EXPECT_FALSE(JS_IsCallable(&v)) << v.kind;
    EXPECT_TRUE(JS_IsCallable(&native));
    // Checked before the pointer case, which gives false as well but also raises an error for a
    // kind the function does not handle.
    EXPECT_EQ(Errors(), 0);
    RValue pointer = Ptr(8);
    EXPECT_FALSE(JS_IsCallable(&pointer));
    EXPECT_TRUE(RaisedOnce("unhandled type for JS_IsCallable"));
}

// Covers the three statuses: normal, failed for a value that is no object, and exception. An
// object without a call entry completes normally although nothing ran, so a normal status alone
// does not prove that a function was called.
TEST_F(FunctionTest, CallPassesThisAndReportsPendingExceptions) {
    TKObjectBase* self = NewPlain();
    RValue f = ObjectValue(Native(Record));
    RValue args[2] = {Num(4), Num(5)};
    RValue result = Undef();
    EXPECT_EQ(JS_Call(self, &result, &f, 2, args), JS_COMPLETION_NORMAL);
    EXPECT_EQ(SeenThis, self);
    EXPECT_EQ(SeenArgc, 2);
    EXPECT_EQ(result.val, 11);
    RValue notObject = Num(3);
    EXPECT_EQ(JS_Call(self, &result, &notObject, 0, nullptr), JS_COMPLETION_FAILED);
    // No call entry: nothing runs.
    EXPECT_EQ(JS_CallFunctionObject(self, &result, NewPlain(), 0, nullptr), JS_COMPLETION_NORMAL);
    // The uncaught RangeError is reported; a throw caught further out leaves the status 2.
    JSHandlerContext = nullptr;
    RValue raising = ObjectValue(Native(Raise));
    JS_Call(self, &result, &raising, 0, nullptr);
    EXPECT_TRUE(RaisedOnce("Unable to find a handler for exception RangeError: r"));
    // Record itself throws nothing. The status still becomes an exception because JS_Call reports
    // what is pending after the call, wherever it was raised.
    PendThrow(1);
    EXPECT_EQ(JS_Call(self, &result, &f, 0, nullptr), JS_COMPLETION_EXCEPTION);
}

// The function declares three parameters and gets one argument. length is the number passed, 1,
// while elements exist up to the declared count: "0" is 7, "1" and "2" are undefined, and "3" is
// not there at all.
TEST_F(FunctionTest, ArgumentsObject) {
    TKObjectBase* f = Native(Record, 3);
    RValue one = Num(7);
    RValue a = Undef();
    JS_CreateArgumentsObject(&a, f, 1, static_cast<const RValue*>(&one));
    TKObjectBase* args = a.obj;
    EXPECT_STREQ(args->className, "Arguments");
    EXPECT_EQ(Own(args, "length").val, 1);
    EXPECT_EQ(Own(args, "length").flags, 6u);
    EXPECT_EQ(Own(args, "callee").obj, f);
    EXPECT_EQ(Own(args, "callee").flags, 6u);
    const struct {
        const char* name;
        uint32_t kind;
    } cases[] = {{"0", KIND_NUMBER}, {"1", KIND_UNDEFINED}, {"2", KIND_UNDEFINED}, {"3", KIND_UNSET}, {"x", KIND_UNSET}};
    // Compares kinds and not values, since undefined and unset differ only there: the first is an
    // element without a value, the second no element.
    for (const auto& c : cases) EXPECT_EQ(Own(args, c.name).Kind(), c.kind) << c.name;
    EXPECT_EQ(Own(args, "0").flags, 7u);
    // Writes to an existing element go to the store.
    RValue nine = Num(9);
    // A write must replace the value and keep the flags; losing them would change how the element
    // behaves from then on.
    JS_Put(args, &nine, "0", false);
    EXPECT_EQ(Own(args, "0").val, 9);
    EXPECT_EQ(Own(args, "0").flags, 7u);
}

// An accessor is an object with the getter in slot 0 and the setter in slot 1. Reads and writes of
// the property are sent to the variable's two hooks, and a getter has length 0, a setter length 1.
TEST_F(FunctionTest, BuiltinVariableAccessor) {
    TKObjectBase* o = NewPlain();
    RValue acc = ObjectValue(JS_NewBuiltinVarAccessor(VarGet, VarPut), 1);
    JS_DefineOwnProperty(o, "v", &acc, false);
    RValue got;
    VarIndex = -1;
    JS_Get(o, &got, "v");
    EXPECT_EQ(got.val, 21);
    EXPECT_EQ(VarIndex, 0);
    RValue five = Num(5);
    JS_Put(o, &five, "v", false);
    EXPECT_EQ(VarSet, 5);
    TKObjectBase* getter = TKObjectBase::GetSlot(acc.obj, 0)->obj;
    EXPECT_EQ(TKObjectBase::GetSlot(acc.obj, 0)->kind, KIND_ACCESSOR);
    EXPECT_EQ(Own(getter, "length").val, 0);
    EXPECT_EQ(Own(TKObjectBase::GetSlot(acc.obj, 1)->obj, "length").val, 1);
    // Calling the getter object directly does not run the hook: the status is normal and the
    // prepared 3 stays. Variable getters work through property reads only.
    RValue result = Num(3);
    EXPECT_EQ(JS_CallFunctionObject(o, &result, getter, 0, nullptr), JS_COMPLETION_NORMAL);
    EXPECT_EQ(result.val, 3);
    // Without a setter hook slot 1 stays unset, which is how a read-only variable is told from a
    // writable one.
    RValue readOnly = ObjectValue(JS_NewBuiltinVarAccessor(VarGet, nullptr));
    EXPECT_EQ(TKObjectBase::GetSlot(readOnly.obj, 1)->Kind(), KIND_UNSET);
}

// Starts with the two constructions that raise nothing, then runs through the refusals.
TEST_F(FunctionTest, NewAndItsErrors) {
    RValue varFn = ObjectValue(JS_NewBuiltinVarFunction(VarGet, 0));
    RValue result = Num(0);
    // An object built around a variable getter is not callable, yet new accepts it and yields an
    // ordinary object.
    JS_New(result, nullptr, nullptr, 1, &varFn);
    ASSERT_EQ(result.Kind(), KIND_OBJECT);
    EXPECT_STREQ(result.obj->className, "Object");

    RValue functionCtor;
    JS_Get(JS_FunctionPrototype, &functionCtor, "constructor");
    // The 42 is a marker: constructing with the Function constructor raises nothing and leaves the
    // result as it was.
    RValue prepared = Num(42);
    JS_New(prepared, nullptr, nullptr, 1, &functionCtor);
    EXPECT_EQ(prepared.val, 42);
    EXPECT_EQ(Errors(), 0);

    // A constructor that is absent, with argc 0, and one that is unset get the same
    // ReferenceError. A native function made here is callable but cannot construct, so it gets the
    // message for something that is no function.
    const struct {
        RValue ctor;
        int argc;
        const char* message;
    } cases[] = {
        {Undef(), 0, "ReferenceError: Trying to find a constructor which does not exist"},
        {Kind(KIND_UNSET), 1, "ReferenceError: Trying to find a constructor which does not exist"},
        {Num(1), 1, "TypeError: Trying to construct something which isn't an object"},
        {ObjectValue(Native(Record)), 1, "TypeError: Trying to construct something that isn't a function"},
    };
    // Copied because JS_New takes its arguments through a non-const pointer and the table is
    // const.
    for (auto c : cases) {
        // Drops the error of the previous row; RaisedOnce would otherwise count both.
        Reset();
        JS_New(result, nullptr, nullptr, c.argc, &c.ctor);
        EXPECT_TRUE(RaisedOnce(c.message)) << c.message;
    }
}

// The walk starts at the left side's prototype. For grandChild it meets child, then proto, and
// answers true. For proto itself it starts above proto, so an object is not an instance of its own
// constructor's prototype.
TEST_F(FunctionTest, InstanceOf) {
    TKObjectBase* proto = NewPlain();
    TKObjectBase* ctor = Native(Record);
    // instanceof compares against the object in slot 0. A native function made this way has none,
    // so the test stores one.
    RValue* slot0 = TKObjectBase::GetSlot(ctor, 0);
    *slot0 = ObjectValue(proto, 6);
    TKObjectBase* child = NewPlain();
    child->prototype = proto;
    TKObjectBase* grandChild = NewPlain();
    grandChild->prototype = child;
    // The right-hand side comes first: the constructor is argument 0 and the tested value argument
    // 1.
    RValue args[2] = {ObjectValue(ctor), ObjectValue(grandChild)};
    RValue result = Num(0);
    JS_InstanceOf(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.kind, KIND_BOOL);
    EXPECT_EQ(result.val, 1);
    args[1] = ObjectValue(proto);
    JS_InstanceOf(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.val, 0);
    // A number on the left is simply no instance. It gives false without an error, as opposed to
    // an unset left side, which throws.
    args[1] = Num(3);
    JS_InstanceOf(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.val, 0);
    EXPECT_EQ(Errors(), 0);

    // The messages tell apart an object that lacks the [[HasInstance]] property, marked (2), from
    // one that has it with a null pointer, marked (1).
    TKObjectBase* noHasInstance = NewPlain();
    TKObjectBase* nullHasInstance = NewPlain();
    TKObjectBase::AddPtr(nullHasInstance, "[[HasInstance]]", nullptr, 0);
    const struct {
        RValue rhs, lhs;
        const char* message;
    } cases[] = {
        {ObjectValue(ctor), Kind(KIND_UNSET), "ReferenceError: lhs of instanceof does not exist"},
        {Kind(KIND_UNSET), Num(1), "ReferenceError: rhs of instanceof does not exist"},
        {Num(1), Num(1), "TypeError: Trying to look for instances of something which isn't an object"},
        {ObjectValue(noHasInstance), Num(1), "TypeError: Trying to find instances of something which isn't a function (2)"},
        {ObjectValue(nullHasInstance), Num(1), "TypeError: Trying to find instances of something which isn't a function (1)"},
        {ObjectValue(Native(Record)), ObjectValue(child), "TypeError: Left-hand side of instanceof is not an object"},
    };
    for (const auto& c : cases) {
        Reset();
        RValue pair[2] = {c.rhs, c.lhs};
        JS_InstanceOf(result, nullptr, nullptr, 2, pair);
        EXPECT_TRUE(RaisedOnce(c.message)) << c.message;
    }
}

// Function.prototype is itself a callable object, but it has its own class name and no
// [[HasInstance]] entry.
TEST_F(FunctionTest, FunctionPrototype) {
    TKObjectBase* fp = JS_FunctionPrototype;
    EXPECT_STREQ(fp->className, "[[Function]]");
    RValue apply = Own(fp, "apply"), call = Own(fp, "call"), bind = Own(fp, "bind");
    EXPECT_EQ(Own(apply.obj, "length").val, 1);
    EXPECT_EQ(Own(call.obj, "length").val, 1);
    EXPECT_EQ(apply.flags, 6u);
    EXPECT_EQ(fp->properties->FindByName("[[HasInstance]]"), nullptr);

    // The 5 is overwritten: calling the prototype does nothing except set the result to undefined.
    RValue result = Num(5);
    RValue fpValue = ObjectValue(fp);
    JS_Call(nullptr, &result, &fpValue, 0, nullptr);
    EXPECT_EQ(result.Kind(), KIND_UNDEFINED);

    RValue text = Num(0);
    // The text is the same fixed form whatever the function is; no name or body appears in it. An
    // object that is not a function is refused with a TypeError.
    JS_FunctionProto_toString(text, JS_AsInstance(Native(Record)), nullptr, 0, nullptr);
    EXPECT_EQ(Text(text), "function () {}");
    RValue_Free(&text);
    JS_FunctionProto_toString(text, JS_AsInstance(NewPlain()), nullptr, 0, nullptr);
    EXPECT_TRUE(RaisedOnce("TypeError: NoMessage"));
    Reset();
    // bind exists as a property, so looking it up succeeds; only calling it throws.
    JS_Call(nullptr, &result, &bind, 0, nullptr);
    EXPECT_TRUE(RaisedOnce("ReferenceError: unimplemented function"));
}

// Both methods take the function to call as their own this, so it is passed as self, and args[0]
// becomes the this of the callee.
TEST_F(FunctionTest, ApplyAndCall) {
    CInstance* f = JS_AsInstance(Native(Record));
    TKObjectBase* self = NewPlain();
    TKObjectBase* list = NewPlain();
    // Any object with a length will do as the list. Here length is 2 and only "0" exists, so the
    // callee gets two arguments, the first of them 8: the count comes from length and not from the
    // elements found.
    TKObjectBase::AddReal(list, "length", 2, JS_ATTR_ALL);
    TKObjectBase::AddReal(list, "0", 8, JS_ATTR_ALL);
    RValue result = Num(0);
    // An undefined or null list means a call without arguments, not an error. Another value that
    // is no object, such as the 1 below, is refused.
    const struct {
        RValue second;
        int argc;
        double first;
    } cases[] = {{Undef(), 0, 0}, {Kind(KIND_NULL), 0, 0}, {ObjectValue(list), 2, 8}};
    for (const auto& c : cases) {
        RValue args[2] = {ObjectValue(self), c.second};
        SeenArgc = -1;
        JS_FunctionProto_apply(result, f, nullptr, 2, args);
        EXPECT_EQ(SeenThis, self);
        EXPECT_EQ(SeenArgc, c.argc);
        EXPECT_EQ(SeenFirst, c.first);
    }
    RValue bad[2] = {ObjectValue(self), Num(1)};
    JS_FunctionProto_apply(result, f, nullptr, 2, bad);
    EXPECT_TRUE(RaisedOnce("TypeError: Second argument to Function.prototype.apply is not an object"));
    Reset();
    // call drops the leading this and moves the rest down by one: two values passed in become one
    // argument, the 6.
    RValue callArgs[2] = {ObjectValue(self), Num(6)};
    JS_FunctionProto_call(result, f, nullptr, 2, callArgs);
    EXPECT_EQ(SeenArgc, 1);
    EXPECT_EQ(SeenFirst, 6);
    const struct {
        BuiltinFunction method;
        const char* message;
    } refusals[] = {{JS_FunctionProto_apply, "Using Function.prototype.apply on a non-callable object"},
                    {JS_FunctionProto_call, "Using Function.prototype.call on a non-callable object"}};
    // No arguments are passed at all, which shows that the callable check on this does not depend
    // on them.
    for (const auto& r : refusals) {
        Reset();
        r.method(result, JS_AsInstance(NewPlain()), nullptr, 0, nullptr);
        EXPECT_TRUE(RaisedOnce(r.message)) << r.message;
    }
}

// Calling gives the body's 5, while new ignores a returned value that is no object and keeps the
// fresh one. The new object's prototype is the object in slot 0.
TEST_F(FunctionTest, ScriptFunctionShapeAndConstruct) {
    Asm returnsObject;  // returns 5, which construction drops
    returnsObject.PushD(5).Ret(VM_DOUBLE);
    // The 2 is the script's argument count, which becomes the function's length.
    TKObjectBase* f = ScriptFunction(AddScript(returnsObject, 2));
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->className, "Function");
    EXPECT_EQ(Own(f, "length").val, 2);
    // The property is there but holds a null pointer: a script function has no native entry, and
    // its body is run by the executor.
    EXPECT_EQ(Own(f, "[[Call_Cpp]]").ptr, nullptr);
    EXPECT_EQ(Own(f, "[[Construct]]").ptr, reinterpret_cast<void*>(&JS_DefaultConstruct));
    RValue slot0 = *TKObjectBase::GetSlot(f, 0);
    ASSERT_EQ(slot0.Kind(), KIND_OBJECT);
    EXPECT_EQ(slot0.flags, 6u);
    EXPECT_EQ(slot0.obj->properties->FindByName("constructor")->value.obj, f);

    RValue fn = ObjectValue(f);
    RValue result = Num(0);
    EXPECT_EQ(JS_Call(nullptr, &result, &fn, 0, nullptr), JS_COMPLETION_NORMAL);
    EXPECT_EQ(result.val, 5);
    RValue made = Num(0);
    JS_New(made, nullptr, nullptr, 1, &fn);
    ASSERT_EQ(made.Kind(), KIND_OBJECT);
    EXPECT_EQ(made.obj->prototype, slot0.obj);
    RValue missing = Num(0);
    // An id of the script form with no script behind it. The result stays a number, so no function
    // object is made for it.
    RValue badId = Num(100000 + 99);
    JS_ScriptRef(missing, nullptr, nullptr, 1, &badId);
    EXPECT_EQ(missing.Kind(), KIND_NUMBER);
}

// Getter and setter share one script and one scope object. The getter must write its local into
// that scope, the setter into a scope of its own. The setter runs first, because after the getter
// the 9 would be there already and the check on the setter would prove nothing.
TEST_F(FunctionTest, ScriptGetterUsesItsScopeAndSetterAFreshOne) {
    Asm writesLocal;  // local 1 = 9; return 1
    writesLocal.PushD(9).PopLocal(1, VM_DOUBLE).PushD(1).Ret(VM_DOUBLE);
    const int index = AddScript(writesLocal);
    // Sized for the largest number of locals a script can have, so that local 1 falls on slot 1 of
    // the scope.
    TKObjectBase* scope = TKObject_Create(MaxLocalVariableCount);
    TKObjectBase* getter = ScriptFunction(index);
    TKObjectBase* setter = ScriptFunction(index);
    for (TKObjectBase* f : {getter, setter}) TKObjectBase::AddObject(f, "[[Scope]]", scope, 0);
    // The holder is made empty and its slots are filled by hand. A slot has to be of the accessor
    // kind, and ObjectValue yields an ordinary object, so the kind is set after each store.
    TKObjectBase* holder = JS_NewNativeAccessor(nullptr, nullptr);
    *TKObjectBase::GetSlot(holder, 0) = ObjectValue(getter);
    TKObjectBase::GetSlot(holder, 0)->kind = KIND_ACCESSOR;
    *TKObjectBase::GetSlot(holder, 1) = ObjectValue(setter);
    TKObjectBase::GetSlot(holder, 1)->kind = KIND_ACCESSOR;
    RValue accessor = ObjectValue(holder);

    RValue two = Num(2);
    JS_CallSetter(NewPlain(), &two, &accessor);
    EXPECT_NE(TKObjectBase::GetSlot(scope, 1)->val, 9);
    RValue out = Num(0);
    JS_CallGetter(NewPlain(), &out, &accessor);
    EXPECT_EQ(out.val, 1);
    EXPECT_EQ(TKObjectBase::GetSlot(scope, 1)->val, 9);
}

}  // namespace

namespace {

using namespace coretest;

void ToStringObj(RValue& r, CInstance*, CInstance*, int, RValue*) { RValue_AssignString(&r, "obj"); }

class ObjectTextTest : public CoreObjects {
protected:
    // The text is copied into the string before the buffer is freed, as it belongs to the buffer.
    static std::string TextOf(TKObjectBase* o) {
        RValue v = ObjectValue(o);
        TextBuffer tb;
        TextBuffer_Init(&tb);
        RValue_ToText(&tb, &v);
        std::string s = TextBuffer_Text(&tb);
        TextBuffer_Free(&tb);
        return s;
    }
};

TEST_F(ObjectTextTest, TheTextOfAnObjectIsItsToString) {
    TKObjectBase* o = NewPlain();
    EXPECT_EQ(TextOf(o), "");
    JS_AddMethod(o, "toString", ToStringObj, 0);
    EXPECT_EQ(TextOf(o), "obj");
    // A "toString" that is no function gives no text and stays intact.
    TKObjectBase* p = NewPlain();
    TKObjectBase::AddString(p, "toString", "kept", JS_ATTR_ALL);
    // Converted twice on purpose: with the reference count still 1 afterwards, the conversion
    // neither released the stored string nor kept a reference to it.
    EXPECT_EQ(TextOf(p), "");
    EXPECT_EQ(TextOf(p), "");
    EXPECT_EQ(Text(Own(p, "toString")), "kept");
    EXPECT_EQ(Own(p, "toString").str->refCount, 1);
    EXPECT_EQ(Errors(), 0);
}

}  // namespace

}  // namespace test_function
