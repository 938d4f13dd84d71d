/*
 * Checks the built-in functions registered for the script-object mode: their table, the lookups of
 * self, other, null and the global object, accessor holders, for-in loops and failure reports.
 * Most calls go through the fixture's Invoke, which holds arguments and result until tear-down;
 * the entries are called directly where self and other must differ or the result's earlier content
 * matters. A for-in loop takes three entries in a fixed order: one makes the iterator, one yields
 * names until it answers undefined, and one releases it. All three work on the same iterator
 * value, which the caller keeps.
 */
#include <cstring>

#include "scriptobj/setup_fixture.h"
#include "runtime/core/functions.h"
#include "runtime/scriptobj/js_builtins.h"
#include "runtime/scriptobj/js_iterate.h"

namespace setuptest {
namespace test_builtins {
namespace {

using Builtins = StandardObjects;

TEST_F(Builtins, RegistrationTableInOrder) {
    // The table is global, so it is emptied first; otherwise functions registered earlier would
    // shift the indices compared below.
    Function_Free();
    InitJSFunctions();
    struct Row {
        const char* name;
        int argCount;
    };
    const Row rows[] = {
        {"$ERROR", 1}, {"ERROR", 1}, {"testFailed", 1}, {"@@typeof@@", 1}, {"@@new@@", 1}, {"@@delete@@", 1},
        {"@@try_hook@@", 2}, {"@@try_unhook@@", 0}, {"@@throw@@", 1}, {"@@finish_catch@@", 0},
        {"@@finish_finally@@", 0}, {"@@script_ref@@", 0}, {"@@instanceof@@", 2}, {"@@This@@", 0}, {"@@Null@@", 0},
        {"@@Other@@", 0}, {"@@GlobalScope@@", 0}, {"@@NewZDLArray@@", 0}, {"@@NewArray@@", 0},
        {"@@NewObject@@", 0}, {"@@NewProperty@@", 0}, {"@@ForInIterator@@", 0}, {"@@ForInIteratorGetNext@@", 0},
        {"@@ForInIteratorDelete@@", 0},
    };
    // Stops the test if the count differs, since the loop would then compare entries that do not
    // exist.
    ASSERT_EQ(FunctionTableCount, 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_STREQ(FunctionTable[i].name, rows[i].name) << i;
        EXPECT_EQ(FunctionTable[i].argCount, rows[i].argCount) << rows[i].name;
        EXPECT_NE(FunctionTable[i].fn, nullptr) << rows[i].name;
    }
    // The first three names are aliases of one function.
    EXPECT_EQ(FunctionTable[0].fn, FunctionTable[1].fn);
    EXPECT_EQ(FunctionTable[0].fn, FunctionTable[2].fn);
    // Entries 13 and 15 are "@@This@@" and "@@Other@@", which take the same arguments and must not
    // share a function.
    EXPECT_NE(FunctionTable[13].fn, FunctionTable[15].fn);
    Function_Free();
}

TEST_F(Builtins, ThisOtherNullAndGlobalScope) {
    RValue a = Keep(Undef()), b = Keep(Undef());
    JS_NewObject(&a);
    JS_NewObject(&b);
    EXPECT_EQ(Invoke(JS_Builtin_This, a.obj, {}).obj, a.obj);
    RValue r = Undef();
    // Called directly because Invoke passes one object as both self and other, and a built-in that
    // returned self by mistake would then go unnoticed.
    JS_Builtin_Other(r, JS_AsInstance(a.obj), JS_AsInstance(b.obj), 0, nullptr);
    EXPECT_EQ(r.Kind(), KIND_OBJECT);
    EXPECT_EQ(r.obj, b.obj);
    EXPECT_EQ(Invoke(JS_Builtin_Null, nullptr, {}).Kind(), KIND_NULL);
    RValue scope = Invoke(JS_Builtin_GlobalScope, nullptr, {});
    EXPECT_EQ(scope.Kind(), KIND_OBJECT);
    EXPECT_EQ(scope.obj, GlobalObject);
}

// The setter is the first argument and the getter the second. A function is stored in its slot
// under the accessor kind but still points to the same object; undefined or a number leaves the
// slot unset.
TEST_F(Builtins, NewPropertyHoldsGetterAndSetter) {
    RValue getter = Keep(Undef()), setter = Keep(Undef());
    JS_NewNativeFunction(&getter, JS_NativeNoOp, 0);
    JS_NewNativeFunction(&setter, JS_NativeNoOp, 1);
    struct Case {
        RValue setterArg;
        RValue getterArg;
        uint32_t getterKind;
        uint32_t setterKind;
    };
    const Case cases[] = {
        {setter, getter, KIND_ACCESSOR, KIND_ACCESSOR},
        {Undef(), getter, KIND_ACCESSOR, KIND_UNSET},
        {setter, Num(3), KIND_UNSET, KIND_ACCESSOR},
    };
    for (const Case& c : cases) {
        RValue holder = Invoke(JS_Builtin_NewProperty, nullptr, {c.setterArg, c.getterArg});
        ASSERT_EQ(holder.Kind(), KIND_OBJECT);
        EXPECT_EQ(holder.obj->objectKind, OBJKIND_ACCESSOR);
        const RValue* g = TKObjectBase::GetSlot(holder.obj, JS_ACCESSOR_GETTER_SLOT);
        const RValue* s = TKObjectBase::GetSlot(holder.obj, JS_ACCESSOR_SETTER_SLOT);
        EXPECT_EQ(g->Kind(), c.getterKind);
        EXPECT_EQ(s->Kind(), c.setterKind);
        if (c.getterKind == KIND_ACCESSOR) {
            EXPECT_EQ(g->obj, getter.obj);
        }
        if (c.setterKind == KIND_ACCESSOR) {
            EXPECT_EQ(s->obj, setter.obj);
        }
    }
    // A getter-only property ignores assignment.
    RValue object = Keep(Undef());
    JS_NewObject(&object);
    RValue holder = Invoke(JS_Builtin_NewProperty, nullptr, {Undef(), getter});
    TKObjectBase::AddValue(object.obj, "p", &holder, 7);
    RValue five = Num(5);
    JS_Put(object.obj, &five, "p", false);
    // The slot still holds the accessor object and not 5.
    EXPECT_EQ(OwnObject(object.obj, "p"), holder.obj);
}

// Runs a for-in loop over the value; the names in order.
std::vector<std::string> ForIn(const RValue& value) {
    std::vector<std::string> names;
    RValue arg = value;
    RValue it = Undef();
    JS_Builtin_ForInIterator(it, nullptr, nullptr, 1, &arg);
    // The limit ends the loop even if the iterator never answers undefined, so a broken one fails
    // the comparison instead of hanging the run.
    for (int guard = 0; guard < 100; ++guard) {
        RValue name = Undef();
        JS_Builtin_ForInIteratorGetNext(name, nullptr, nullptr, 1, &it);
        if (name.Kind() == KIND_UNDEFINED) break;
        const char* text = RValue_GetCString(&name);
        names.push_back(text != nullptr ? text : "");
        RValue_Free(&name);
    }
    JS_Builtin_ForInIteratorDelete(it, nullptr, nullptr, 1, &it);
    return names;
}

TEST_F(Builtins, ForInOverNullUndefinedAndNumbers) {
    for (const RValue& v : {Undef(), Kind(KIND_NULL)}) {
        RValue arg = v;
        // Starts as 9 so that the undefined found below must have been written by the call.
        RValue it = Num(9);
        JS_Builtin_ForInIterator(it, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(it.Kind(), KIND_UNDEFINED);
        JS_Builtin_ForInIteratorDelete(it, nullptr, nullptr, 1, &it);
    }
    EXPECT_EQ(Errors(), 0);
    // A number is walked through its prototype, whose standard members are not enumerable, so
    // there is nothing to list until "extra" is added.
    EXPECT_TRUE(ForIn(Num(5)).empty());
    TKObjectBase::AddReal(JS_NumberPrototype, "extra", 1, JS_ATTR_ALL);
    EXPECT_EQ(ForIn(Num(5)), std::vector<std::string>{"extra"});
}

TEST_F(Builtins, ForInVisitsOwnThenInheritedAndEndsForGood) {
    RValue base = Keep(Undef()), object = Keep(Undef());
    JS_NewObject(&base);
    JS_NewObject(&object);
    object.obj->prototype = base.obj;
    TKObjectBase::AddReal(base.obj, "inherited", 1, JS_ATTR_ALL);
    TKObjectBase::AddReal(object.obj, "own", 2, JS_ATTR_ALL);
    // Has only the writable attribute, so the loop must pass over it.
    TKObjectBase::AddReal(object.obj, "hidden", 3, JS_ATTR_WRITABLE);
    EXPECT_EQ(ForIn(object), (std::vector<std::string>{"own", "inherited"}));

    RValue arg = object;
    RValue it = Undef();
    JS_Builtin_ForInIterator(it, nullptr, nullptr, 1, &arg);
    ASSERT_EQ(it.Kind(), KIND_ITERATOR);
    // Uses up both names, "own" and "inherited", so the calls after this loop meet an iterator
    // already at its end.
    for (int i = 0; i < 2; ++i) {
        RValue name = Undef();
        JS_Builtin_ForInIteratorGetNext(name, nullptr, nullptr, 1, &it);
        RValue_Free(&name);
    }
    for (int i = 0; i < 3; ++i) {
        RValue name = Num(1);
        JS_Builtin_ForInIteratorGetNext(name, nullptr, nullptr, 1, &it);
        EXPECT_EQ(name.Kind(), KIND_UNDEFINED) << i;
    }
    JS_Builtin_ForInIteratorDelete(it, nullptr, nullptr, 1, &it);
}

// A value that is no iterator raises the error once in each function, and the result of the failed
// step keeps its earlier 4.
TEST_F(Builtins, ForInStackImbalanceIsReported) {
    const char* message = "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";
    RValue result = Num(4);
    RValue notIterator = Num(1);
    JS_Builtin_ForInIteratorGetNext(result, nullptr, nullptr, 1, &notIterator);
    EXPECT_TRUE(RaisedOnce(message));
    EXPECT_EQ(result.val, 4.0);
    Reset();
    JS_Builtin_ForInIteratorDelete(result, nullptr, nullptr, 1, &notIterator);
    EXPECT_TRUE(RaisedOnce(message));
}

// The text must not be used as a format: with "100% %s %d" the placeholders have to come out
// unchanged, as no values exist to fill them.
TEST_F(Builtins, TestFailureReportsTextLiterally) {
    for (const char* text : {"boom", "100% %s %d", ""}) {
        Reset();
        RValue arg = Str(text);
        RValue result = Undef();
        JS_ReportTestFailure(result, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(Errors(), 1);
        EXPECT_NE(LastError().find(text), std::string::npos) << text;
        RValue_Free(&arg);
    }
    Reset();
    RValue result = Undef();
    // With a count of 0 the argument pointer is null, so the report has to be made without reading
    // it.
    JS_ReportTestFailure(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Errors(), 1);
}

}  // namespace
}  // namespace test_builtins
}  // namespace setuptest
