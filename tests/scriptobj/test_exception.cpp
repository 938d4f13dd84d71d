// Exceptions: try hooks, throws across frames and executor runs, finally
// blocks, the unhandled report, error objects and Error.prototype.toString.
#include <gtest/gtest.h>

#include <set>

#include "runtime/scriptobj/code_runner.h"
#include "scriptobj/core_fixture.h"

namespace test_exception {

namespace {

using namespace coretest;
using vmtest::Asm;

// Short name for the operand type that tagged values use, since most emitted instructions need it.
constexpr int VAR = VM_VARIABLE;

// Built-in ids as call instructions need them. Builtins fills this by position, so a field moved
// here must move there too, or calls reach the wrong built-in.
struct Ids {
    int hook, unhook, raise, finishCatch, finishFinally, callInner;
};

// A built-in has no parameter for test data, so the nested call takes its target from here and
// leaves its status in InnerStatus. The test must set this before the outer script runs.
TKObjectBase* InnerFunction = nullptr;
int InnerStatus = -1;
// Starts a second executor run from native code, which puts a native frame between the throwing
// script and the one that catches. The completion status is kept because the script cannot see it.
void CallInner(RValue& result, CInstance*, CInstance*, int, RValue*) {
    InnerStatus = JS_CallFunctionObject(nullptr, &result, InnerFunction, 0, nullptr);
}

class ExceptionTest : public CoreObjects {
protected:
    static Ids Builtins() {
        return {BuiltinId("test@@try_hook@@", JS_TryHook),         BuiltinId("test@@try_unhook@@", JS_TryUnhook),
                BuiltinId("test@@throw@@", JS_ThrowBuiltin),       BuiltinId("test@@finish_catch@@", JS_FinishCatch),
                BuiltinId("test@@finish_finally@@", JS_FinishFinally), BuiltinId("test_call_inner", CallInner)};
    }
    // try_hook(catch, finally) with positions patched later; the word indices of the two literals.
    static std::pair<int, int> Hook(Asm& a, const Ids& ids) {
        // Here() is the index of the next word and a push puts its opcode first, so the literal
        // lies one word further. In an empty script Here() is 0 and the finally literal is word 1.
        // The finally position is pushed first because the last value pushed becomes the first
        // argument.
        const int finallyWord = a.Here() + 1;
        a.PushI32(-1).Conv(VM_INT32, VAR);
        const int catchWord = a.Here() + 1;
        a.PushI32(-1).Conv(VM_INT32, VAR).Call(ids.hook, 2).Popz(VAR);
        // The pair is catch first, the reverse of the push order. A word that is never patched
        // keeps -1, which stands for a handler the hook does not have.
        return {catchWord, finallyWord};
    }
    // The value travels as a 16-bit immediate, so it must fit int16_t. The code emitted after this
    // is reached only if the throw fails to divert control.
    static void Throw(Asm& a, const Ids& ids, int value) { a.PushImm(static_cast<int16_t>(value)).Conv(VM_INT32, VAR).Call(ids.raise, 1).Popz(VAR); }
    // Jump positions are byte offsets while Here() counts 4-byte words: at word 10 the literal
    // becomes 40. Call it right before emitting the handler, because it takes the current end of
    // the script as the target.
    static void Patch(Asm& a, int word) { a.words[word] = static_cast<uint32_t>(a.Here() * 4); }
    // Placed after a throw or call, it marks the path that should not be taken, so a wrong result
    // tells which path ran. The value must fit int16_t.
    static void ReturnConstant(Asm& a, int value) { a.PushImm(static_cast<int16_t>(value)).Conv(VM_INT32, VAR).Ret(); }
    // Calls the constructor directly, without new. The message is freed before the tests read it
    // back from the object, so the constructor has to keep its own hold on the text.
    static RValue NewError(BuiltinFunction ctor, const char* message) {
        RValue m = Str(message);
        RValue result = Num(0);
        ctor(result, nullptr, nullptr, 1, &m);
        RValue_Free(&m);
        return result;
    }
};

// The throw has to move control to the patched catch position within one run. Getting 0 instead of
// 42 would mean execution went on past the throw.
TEST_F(ExceptionTest, CatchInTheSameRunResumesWithTheThrownValue) {
    const Ids ids = Builtins();
    Asm a;
    auto [catchWord, finallyWord] = Hook(a, ids);
    Throw(a, ids, 42);
    ReturnConstant(a, 0);
    Patch(a, catchWord);
    // The handler starts with the thrown value on the stack. Both calls push a result that must be
    // popped again, otherwise Ret would return that result and not the 42 underneath.
    a.Call(ids.unhook, 0).Popz(VAR).Call(ids.finishCatch, 0).Popz(VAR).Ret();
    RValue r = Run(a);
    EXPECT_EQ(r.val, 42);
    // A finished catch leaves no trace: neither flag is set and no handler context remains for a
    // later throw to find.
    EXPECT_FALSE(JSExceptionInFlight);
    EXPECT_FALSE(JSExceptionPending);
    EXPECT_EQ(JSHandlerContext, nullptr);
    EXPECT_EQ(Errors(), 0);
    (void)finallyWord;
}

// The inner script has no hook, so its run must end with the exception status and return through
// CallInner before the outer run resumes at its catch. Checking both InnerStatus and the 7 proves
// that the exception crossed the native frame.
TEST_F(ExceptionTest, ThrowInANestedRunIsCaughtByTheOuterScript) {
    const Ids ids = Builtins();
    Asm inner;
    Throw(inner, ids, 7);
    ReturnConstant(inner, 0);
    InnerFunction = ScriptFunction(AddScript(inner));
    Asm outer;
    auto [catchWord, finallyWord] = Hook(outer, ids);
    outer.Call(ids.callInner, 0).Popz(VAR);
    ReturnConstant(outer, 0);
    Patch(outer, catchWord);
    outer.Call(ids.unhook, 0).Popz(VAR).Call(ids.finishCatch, 0).Popz(VAR).Ret();
    // Cleared so that a status from an earlier call cannot pass for this one.
    InnerStatus = -1;
    RValue r = Run(outer);
    EXPECT_EQ(InnerStatus, JS_COMPLETION_EXCEPTION);
    EXPECT_EQ(r.val, 7);
    EXPECT_EQ(Errors(), 0);
    (void)finallyWord;
}

// The result names the frame that caught: 1 for the nearer script, 2 for the farther one, 0 for
// code that ran on after the throw. The farther script returns what the nearer one gave it, so the
// 1 passes through unchanged.
TEST_F(ExceptionTest, TheNearestHookedFrameCatches) {
    const Ids ids = Builtins();
    Asm thrower;  // script 0: no hook
    Throw(thrower, ids, 5);
    ReturnConstant(thrower, 0);
    Asm nearer;  // script 1: hooked, calls script 0
    auto [nearCatch, nearFinally] = Hook(nearer, ids);
    nearer.Call(100000, 0).Popz(VAR);
    ReturnConstant(nearer, 0);
    Patch(nearer, nearCatch);
    nearer.Call(ids.unhook, 0).Popz(VAR).Call(ids.finishCatch, 0).Popz(VAR);
    // The thrown 5 is still on the stack here; the 1 is pushed above it and is what Ret takes.
    ReturnConstant(nearer, 1);
    Asm farther;  // script 2: hooked, calls script 1
    auto [farCatch, farFinally] = Hook(farther, ids);
    farther.Call(100001, 0).Ret();
    Patch(farther, farCatch);
    farther.Call(ids.finishCatch, 0).Popz(VAR);
    ReturnConstant(farther, 2);
    // The order is fixed by the calls above: ids 100000, 100001 and 100002 stand for the first,
    // second and third script added.
    AddScript(thrower);
    AddScript(nearer);
    AddScript(farther);
    Asm main;
    main.Call(100002, 0).Ret();
    EXPECT_EQ(Run(main).val, 1);
    EXPECT_EQ(Errors(), 0);
    (void)nearFinally;
    (void)farFinally;
}

// Only the finally literal is patched, so the hook has no catch. The finally code runs, and
// finish_finally then passes the exception on; with no other hook around, it ends in the unhandled
// report.
TEST_F(ExceptionTest, FinallyOnlyCarriesTheExceptionOutward) {
    const Ids ids = Builtins();
    Asm a;
    auto [catchWord, finallyWord] = Hook(a, ids);
    Throw(a, ids, 3);
    ReturnConstant(a, 0);
    Patch(a, finallyWord);
    // The first Popz drops the result of unhook, the second the value the handler was entered
    // with. The 3 in the result therefore comes from finish_finally and not from a leftover on the
    // stack.
    a.Call(ids.unhook, 0).Popz(VAR).Popz(VAR).Call(ids.finishFinally, 0).Ret();
    RValue r = Run(a);
    EXPECT_EQ(r.val, 3);
    EXPECT_TRUE(RaisedOnce("Unable to find a handler for exception 3"));
    (void)catchWord;
}

// A finally block is also entered when nothing was thrown. With no exception to carry on,
// finish_finally must give 0 and raise nothing.
TEST_F(ExceptionTest, FinallyReachedNormallyDoesNothing) {
    const Ids ids = Builtins();
    Asm a;
    a.Call(ids.finishFinally, 0).Ret();
    EXPECT_EQ(Run(a).val, 0);
    EXPECT_EQ(Errors(), 0);
}

// The built-ins are called straight from the test with no script running, so there is no frame to
// hang a hook on. Both must return quietly.
TEST_F(ExceptionTest, HooksNeedARunningFrame) {
    RValue r = Num(0);
    RValue args[2] = {Num(1), Num(2)};
    JS_TryHook(r, nullptr, nullptr, 2, args);
    JS_TryUnhook(r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Errors(), 0);
}

// Reporting ends the pending state but the exception stays in flight, unlike after finish_catch,
// which leaves both flags clear.
TEST_F(ExceptionTest, UncaughtThrowReportsTheErrorText) {
    JS_ThrowTypeError("NoMessage");
    EXPECT_TRUE(RaisedOnce("Unable to find a handler for exception TypeError: NoMessage"));
    EXPECT_FALSE(JSExceptionPending);
    EXPECT_TRUE(JSExceptionInFlight);
}

TEST_F(ExceptionTest, ErrorObjects) {
    // The table is local because the prototype pointers exist only once the set-up has run; a
    // static table could copy them too early.
    const struct {
        BuiltinFunction ctor;
        const char* name;
        TKObjectBase* prototype;
    } types[] = {
        {JS_ErrorConstructor, "Error", JS_ErrorPrototype},
        {JS_EvalErrorConstructor, "EvalError", JS_EvalErrorPrototype},
        {JS_RangeErrorConstructor, "RangeError", JS_RangeErrorPrototype},
        {JS_ReferenceErrorConstructor, "ReferenceError", JS_ReferenceErrorPrototype},
        {JS_SyntaxErrorConstructor, "SyntaxError", JS_SyntaxErrorPrototype},
        {JS_TypeErrorConstructor, "TypeError", JS_TypeErrorPrototype},
        {JS_URIErrorConstructor, "URIError", JS_URIErrorPrototype},
    };
    // Collects the toString function objects. All seven use one native entry, so only their
    // addresses can show that every prototype has a function object of its own.
    std::set<TKObjectBase*> toStrings;
    for (const auto& t : types) {
        RValue e = NewError(t.ctor, "m");
        ASSERT_EQ(e.Kind(), KIND_OBJECT) << t.name;
        // The class name is "Error" for all seven types; what tells them apart is the prototype
        // and the name property.
        EXPECT_STREQ(e.obj->className, "Error");
        EXPECT_EQ(e.obj->prototype, t.prototype);
        EXPECT_EQ(GetText(e.obj, "message"), "m");
        EXPECT_EQ(GetText(e.obj, "name"), t.name);
        EXPECT_EQ(Own(e.obj, "name").flags, 0u);
        // Slot 0 of an error instance holds an object whose constructor leads back to the
        // instance, the same shape a script function has.
        RValue slot0 = *TKObjectBase::GetSlot(e.obj, 0);
        EXPECT_EQ(slot0.flags, 6u);
        EXPECT_EQ(slot0.obj->properties->FindByName("constructor")->value.obj, e.obj);
        // Error.prototype hangs directly under Object.prototype, and the six others hang under
        // Error.prototype.
        EXPECT_EQ(t.prototype->prototype, t.prototype == JS_ErrorPrototype ? JS_ObjectPrototype : JS_ErrorPrototype);
        // The prototype's own toString and constructor.
        RValue toString = Own(t.prototype, "toString");
        EXPECT_EQ(Own(toString.obj, "[[Call_Cpp]]").ptr, reinterpret_cast<void*>(&JS_ErrorProto_toString));
        toStrings.insert(toString.obj);
        RValue ctor = Own(t.prototype, "constructor");
        // Slot 0 of a constructor is the prototype given to what it makes, so this link and the
        // prototype's constructor property must point at each other.
        EXPECT_EQ(TKObjectBase::GetSlot(ctor.obj, 0)->obj, t.prototype);
        EXPECT_EQ(Own(ctor.obj, "[[Construct]]").ptr, reinterpret_cast<void*>(t.ctor));
        // Called with new: the same object.
        RValue m = Str("m");
        // JS_New expects the constructor as its first argument and passes on what follows, so the
        // message is the constructor's argument 0.
        RValue args[2] = {ctor, m};
        RValue made = Num(0);
        JS_New(made, nullptr, nullptr, 2, args);
        RValue_Free(&m);
        ASSERT_EQ(made.Kind(), KIND_OBJECT);
        EXPECT_EQ(made.obj->prototype, t.prototype);
        EXPECT_EQ(GetText(made.obj, "message"), "m");
    }
    EXPECT_EQ(toStrings.size(), 7u);
    RValue none = Num(0);
    JS_TypeErrorConstructor(none, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(GetText(none.obj, "message"), "");
    EXPECT_EQ(Errors(), 0);
}

// An empty name or message also drops the separator: "E" with "" gives "E", not "E: ". A name that
// is missing, as opposed to empty, is written as "undefined".
TEST_F(ExceptionTest, ErrorToString) {
    const struct {
        const char* name;     // nullptr: none on the whole chain
        const char* message;
        const char* text;
    } cases[] = {{"E", "", "E"}, {"", "m", "m"}, {"", "", ""}, {"E", "m", "E: m"}, {nullptr, "m", "undefined: m"}};
    for (const auto& c : cases) {
        TKObjectBase* e = NewPlain();
        // toString accepts only objects of this class; the plain object at the end of the test
        // lacks it and gets a TypeError.
        e->className = "Error";
        // Cuts the chain so that nothing can be inherited, which the row without a name depends
        // on.
        e->prototype = nullptr;
        if (c.name != nullptr) TKObjectBase::AddString(e, "name", c.name, 0);
        TKObjectBase::AddString(e, "message", c.message, 0);
        RValue r = Num(0);
        JS_ErrorProto_toString(r, JS_AsInstance(e), nullptr, 0, nullptr);
        EXPECT_EQ(Text(r), c.text) << c.text;
        RValue_Free(&r);
    }
    RValue r = Num(0);
    JS_ErrorProto_toString(r, JS_AsInstance(NewPlain()), nullptr, 0, nullptr);
    EXPECT_TRUE(RaisedOnce("TypeError: NoMessage"));
}


// The object runtime reaches the executor through the installed table only.
TryHook* FakeHookSlot = nullptr;
// The replaced table entries are lambdas without captures, so the state they touch must live at
// namespace scope.
int FakeUnwinds = 0;

TEST_F(ExceptionTest, HooksAndUnwindingGoThroughTheInstalledRunner) {
    EXPECT_EQ(Executor->VM_Exec, &VM_Exec);
    EXPECT_EQ(Executor->MaxLocalVariableCount(), MaxLocalVariableCount);
    // Starting from a copy keeps the entries that are not replaced working as before.
    CodeRunner fake = *Executor;
    // Hands out the address of the slot and not its content, because hooking and unhooking both
    // have to change the head of the list.
    fake.CurrentTryHookSlot = []() -> TryHook** { return &FakeHookSlot; };
    // Returning true tells the throw that a handler was found, which is why no unhandled report
    // follows.
    fake.UnwindToHandler = []() {
        ++FakeUnwinds;
        return true;
    };
    const CodeRunner* previous = CodeRunner_Install(&fake);
    RValue r = Num(0);
    RValue args[2] = {Num(7), Num(9)};
    JS_TryHook(r, nullptr, nullptr, 2, args);
    // Copied by value because the unhook below takes the hook away. If no hook was stored, the -1
    // values make the checks fail without reading through a null pointer.
    const TryHook hook = FakeHookSlot != nullptr ? *FakeHookSlot : TryHook{nullptr, -1, -1};
    JS_ThrowTypeError("NoMessage");
    JS_TryUnhook(r, nullptr, nullptr, 0, nullptr);
    // The fake table is a local of this test and must be uninstalled before the test returns.
    // Installing hands back the table that was active until then.
    EXPECT_EQ(CodeRunner_Install(nullptr), &fake);
    EXPECT_EQ(Executor, previous) << "NULL restores the executor's table";
    // The fake unwinding ran no catch code, so nothing has finished the exception and its state
    // must be dropped by hand.
    ClearException();

    EXPECT_EQ(hook.catchPosition, 7);
    EXPECT_EQ(hook.finallyPosition, 9);
    EXPECT_EQ(FakeHookSlot, nullptr) << "the unhook takes the hook off the slot";
    EXPECT_EQ(FakeUnwinds, 1);
    EXPECT_EQ(Errors(), 0) << "the table's handler took the exception";
}

}  // namespace

}  // namespace test_exception
