// Script objects: attribute bits, [[Get]], [[CanPut]], [[Put]],
// [[DefineOwnProperty]], [[Delete]], the same-value test and [[Construct]].
#include <gtest/gtest.h>

#include "scriptobj/core_fixture.h"

namespace test_object {

namespace {

using namespace coretest;

// Adds short builders for flagged values and accessor holders to the CoreObjects fixture, so that
// the tables below can state a property as one expression.
class ObjectTest : public CoreObjects {
protected:
    static RValue WithFlags(RValue v, uint32_t flags) {
        v.flags = flags;
        return v;
    }
    // Reads the stored entry itself, without walking the prototypes or running a getter. A name
    // that is not found comes back as KIND_UNSET, which the tests use to tell a missing property
    // from one that holds undefined.
    static RValue Own(TKObjectBase* o, const char* name) {
        RValue v;
        JS_GetOwnProperty(o, &v, name);
        return v;
    }
    // An accessor holder whose getter and setter are native functions.
    static RValue Accessor(BuiltinFunction getter, BuiltinFunction setter, uint32_t flags) {
        RValue v;
        // The holder travels as an ordinary KIND_OBJECT value, so an accessor cannot be recognised
        // by that kind; JS_IsAccessor is the test for it. Either function may be null, which gives
        // a property that cannot be read or cannot be set.
        v.obj = JS_NewNativeAccessor(getter, setter);
        v.flags = flags;
        v.kind = KIND_OBJECT;
        return v;
    }
};

void GetSeven(RValue& r, CInstance*, CInstance*, int, RValue*) { RValue_SetNumber(&r, 7); }
// Shared by the tests that install SetRecord. It keeps its value between them, so a test that
// checks it must reset it first; -1 would mean that the setter ran without an argument.
double SetterSaw = 0;
void SetRecord(RValue&, CInstance*, CInstance*, int argc, RValue* args) { SetterSaw = argc > 0 ? args[0].val : -1; }

// The internal methods are pointer properties in the object's own table, under names in double
// brackets and with flags 0. This is what lets DefineOwnPropertyUsesTheNearestEntry replace one
// for a single object.
TEST_F(ObjectTest, PlainObjectShape) {
    TKObjectBase* o = NewPlain();
    EXPECT_STREQ(o->className, "Object");
    EXPECT_TRUE(TKObjectBase::IsExtensible(o));
    EXPECT_EQ(o->prototype, JS_ObjectPrototype);
    EXPECT_EQ(o->getOwnPropertyHook, &JS_DefaultGetOwnProperty);
    RValue del = Own(o, "[[Delete]]");
    RValue def = Own(o, "[[DefineOwnProperty]]");
    EXPECT_EQ(del.kind, KIND_PTR);
    EXPECT_EQ(del.flags, 0u);
    EXPECT_EQ(del.ptr, reinterpret_cast<void*>(&JS_DefaultDelete));
    EXPECT_EQ(def.ptr, reinterpret_cast<void*>(&JS_DefaultDefineOwnProperty));
}

// The kinds must match before the payloads count, so int32 5 and number 5 differ. Numbers then
// compare as with ==: NaN is not the same as itself, and 0.0 equals -0.0. The freeze test in
// test_object_ctor.cpp depends on the NaN result.
TEST_F(ObjectTest, SameValue) {
    RValue nan = Num(JS_NaN());
    const struct {
        RValue a, b;
        bool same;
    } cases[] = {
        {Bool(1), Bool(1), true},    {Bool(1), Bool(0), false}, {nan, nan, false},
        {Num(0.0), Num(-0.0), true}, {I32(5), Num(5), false},   {I32(5), I32(5), true},
        {Undef(), Undef(), true},    {Kind(KIND_NULL), Kind(KIND_NULL), true},
        {Undef(), Kind(KIND_NULL), false}, {Ptr(4), Ptr(4), false},
    };
    for (auto c : cases) EXPECT_EQ(JS_SameValue(&c.a, &c.b), c.same) << KindName(&c.a) << " " << c.a.val;
    // The two "ab" strings are made separately, so a match shows that the text is compared and not
    // just the identity of the string.
    RValue s1 = Str("ab"), s2 = Str("ab"), s3 = Str("ac");
    EXPECT_TRUE(JS_SameValue(&s1, &s2));
    EXPECT_FALSE(JS_SameValue(&s1, &s3));
    RValue_Free(&s1);
    RValue_Free(&s2);
    RValue_Free(&s3);
}

TEST_F(ObjectTest, MissingPropertyIsUnsetAndPrototypeChainIsWalked) {
    TKObjectBase* proto = NewPlain();
    TKObjectBase* o = NewPlain();
    o->prototype = proto;
    RValue v;
    // A missing name is no error: the completion is normal and the kind alone, KIND_UNSET, tells
    // the caller that nothing was found. JS_Get also hands back the attribute flags of the entry
    // it found, here those on the prototype.
    EXPECT_EQ(JS_Get(o, &v, "x"), JS_COMPLETION_NORMAL);
    EXPECT_EQ(v.Kind(), KIND_UNSET);
    TKObjectBase::AddReal(proto, "x", 3, JS_ATTR_ALL);
    JS_Get(o, &v, "x");
    EXPECT_EQ(v.Kind(), KIND_NUMBER);
    EXPECT_EQ(v.val, 3);
    EXPECT_EQ(v.flags, JS_ATTR_ALL);
    // An own undefined stops the walk.
    TKObjectBase::AddValue(o, "x", &(const RValue&)Undef(), JS_ATTR_ALL);
    JS_Get(o, &v, "x");
    EXPECT_EQ(v.Kind(), KIND_UNDEFINED);
}

TEST_F(ObjectTest, GetCallsTheGetterWithTheObject) {
    TKObjectBase* o = NewPlain();
    RValue acc = Accessor(GetSeven, nullptr, 3);
    JS_DefineOwnProperty(o, "g", &acc, false);
    RValue v;
    JS_Get(o, &v, "g");
    EXPECT_EQ(v.Kind(), KIND_NUMBER);
    EXPECT_EQ(v.val, 7);
    RValue noGetter = Accessor(nullptr, SetRecord, 3);
    JS_DefineOwnProperty(o, "s", &noGetter, false);
    JS_Get(o, &v, "s");
    // An accessor without a getter was still found, so it reads as undefined and not as
    // KIND_UNSET.
    EXPECT_EQ(v.Kind(), KIND_UNDEFINED);
}

TEST_F(ObjectTest, CanPut) {
    TKObjectBase* proto = NewPlain();
    TKObjectBase* o = NewPlain();
    o->prototype = proto;
    TKObjectBase::AddReal(o, "w", 1, JS_ATTR_WRITABLE);
    TKObjectBase::AddReal(o, "ro", 1, JS_ATTR_ENUMERABLE);
    // The own "u" is undefined and the prototype's "u" is read-only. The expected true shows that
    // the inherited entry does not block the put here.
    TKObjectBase::AddValue(o, "u", &(const RValue&)Undef(), 0);
    TKObjectBase::AddReal(proto, "u", 1, 0);
    TKObjectBase::AddReal(proto, "inheritedRo", 1, 0);
    RValue setterOnly = Accessor(nullptr, SetRecord, 0);
    RValue getterOnly = Accessor(GetSeven, nullptr, 0);
    // Accessors are judged by their setter and not by the writable bit: "set" has flags 0 and can
    // be put, "get" has no setter and cannot. They are defined before the loop, while the objects
    // are still extensible, because a new name is refused afterwards.
    JS_DefineOwnProperty(o, "set", &setterOnly, false);
    JS_DefineOwnProperty(o, "get", &getterOnly, false);
    JS_DefineOwnProperty(proto, "inheritedGet", &getterOnly, false);
    const struct {
        const char* name;
        bool extensible, canPut;
    } cases[] = {
        {"w", true, true},           {"ro", true, false},         {"set", true, true},
        {"get", true, false},        {"u", true, true},  // own undefined: the extensible bit decides
        {"inheritedRo", true, false}, {"inheritedGet", false, false}, {"inheritedGet", true, true},
        {"missing", true, true},     {"missing", false, false},   {"w", false, true},
    };
    for (const auto& c : cases) {
        // The rows share one object, so the bit is set or cleared for each of them and no row
        // depends on the one before. An own writable property ignores it: "w" can be put either
        // way.
        if (c.extensible) o->flags |= OBJECT_FLAG_EXTENSIBLE;
        else o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
        EXPECT_EQ(JS_CanPut(o, c.name), c.canPut) << c.name << " extensible " << c.extensible;
    }
}

// Three paths are covered. An own property keeps its flags, so "a" stays at writable alone. An
// inherited data property is shadowed: "p" becomes an own property with all bits while the
// prototype keeps 1. An inherited setter is called instead, and no own "s" appears.
TEST_F(ObjectTest, PutKeepsAttributesAddsNewWithAllBitsAndCallsSetters) {
    TKObjectBase* proto = NewPlain();
    TKObjectBase* o = NewPlain();
    o->prototype = proto;
    TKObjectBase::AddReal(o, "a", 1, JS_ATTR_WRITABLE);
    TKObjectBase::AddReal(proto, "p", 1, JS_ATTR_ALL);
    RValue acc = Accessor(GetSeven, SetRecord, 0);
    JS_DefineOwnProperty(proto, "s", &acc, false);
    RValue two = Num(2);
    JS_Put(o, &two, "a", true);
    JS_Put(o, &two, "p", true);
    JS_Put(o, &two, "n", true);
    SetterSaw = 0;
    JS_Put(o, &two, "s", true);
    EXPECT_EQ(Own(o, "a").val, 2);
    EXPECT_EQ(Own(o, "a").flags, JS_ATTR_WRITABLE);
    EXPECT_EQ(Own(o, "p").flags, JS_ATTR_ALL);
    EXPECT_EQ(Own(o, "n").flags, JS_ATTR_ALL);
    EXPECT_EQ(Own(proto, "p").val, 1);
    EXPECT_EQ(SetterSaw, 2);
    EXPECT_EQ(Own(o, "s").Kind(), KIND_UNSET);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ObjectTest, PutOnANonExtensibleObject) {
    TKObjectBase* proto = NewPlain();
    TKObjectBase* o = NewPlain();
    o->prototype = proto;
    TKObjectBase::AddReal(o, "a", 1, JS_ATTR_WRITABLE);
    TKObjectBase::AddReal(proto, "p", 1, JS_ATTR_ALL);
    // Cleared only after the properties are in place, since the adders store nothing on an object
    // that is not extensible.
    o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
    RValue two = Num(2);
    JS_Put(o, &two, "a", true);
    EXPECT_EQ(Own(o, "a").val, 2);
    // An inherited writable property passes [[CanPut]], but the definition is refused silently.
    JS_Put(o, &two, "p", true);
    EXPECT_EQ(Own(o, "p").Kind(), KIND_UNSET);
    EXPECT_EQ(Errors(), 0);
    // The last argument decides how a refusal is reported: false drops the write silently, true
    // raises an error. Neither stores "n".
    JS_Put(o, &two, "n", false);
    EXPECT_EQ(Errors(), 0);
    JS_Put(o, &two, "n", true);
    EXPECT_EQ(Own(o, "n").Kind(), KIND_UNSET);
    EXPECT_EQ(ThrownMessage(), "NoMessage");
}

// The result is 1 when the definition was accepted, 0 when it was refused with the throw argument
// false, and 2 when refused with it true. Flags are sums of 1 enumerable, 2 configurable and 4
// writable.
TEST_F(ObjectTest, DefineOwnPropertyRules) {
    // Without the configurable bit, a property cannot gain rights: 5 to 7 and 0 to 4 are refused.
    // Giving up writable is allowed and may carry a last new value, as in the row from 1 with
    // flags 4 to 2 with flags 0. With the configurable bit, value and flags are both replaced: 1
    // with flags 2 becomes 9 with flags 5. An own undefined is handled like an absent name, so the
    // extensible bit decides there.
    const struct {
        const char* what;
        RValue current;  // KIND_UNSET: no property
        RValue desc;
        bool extensible;
        int result;
        RValue stored;
    } cases[] = {
        {"new name", Kind(KIND_UNSET), WithFlags(Num(1), 7), true, 1, WithFlags(Num(1), 7)},
        {"new name, not extensible", Kind(KIND_UNSET), WithFlags(Num(1), 7), false, 0, Kind(KIND_UNSET)},
        {"undefined counts as absent", WithFlags(Undef(), 0), WithFlags(Num(1), 7), true, 1, WithFlags(Num(1), 7)},
        {"undefined, not extensible", WithFlags(Undef(), 0), WithFlags(Num(1), 7), false, 0, WithFlags(Undef(), 0)},
        {"generic descriptor", WithFlags(Num(1), 0), Kind(KIND_UNSET), true, 1, WithFlags(Num(1), 0)},
        {"same value and bits", WithFlags(Num(1), 1), WithFlags(Num(1), 1), true, 1, WithFlags(Num(1), 1)},
        {"non-configurable to configurable", WithFlags(Num(1), 5), WithFlags(Num(1), 7), true, 0, WithFlags(Num(1), 5)},
        {"non-configurable gains enumerable", WithFlags(Num(1), 4), WithFlags(Num(1), 5), true, 0, WithFlags(Num(1), 4)},
        {"non-configurable drops enumerable", WithFlags(Num(1), 5), WithFlags(Num(1), 4), true, 1, WithFlags(Num(1), 4)},
        {"non-configurable writable drops writable", WithFlags(Num(1), 4), WithFlags(Num(2), 0), true, 1,
         WithFlags(Num(2), 0)},
        {"frozen, other value", WithFlags(Num(1), 0), WithFlags(Num(2), 0), true, 0, WithFlags(Num(1), 0)},
        {"frozen gains writable", WithFlags(Num(1), 0), WithFlags(Num(1), 4), true, 0, WithFlags(Num(1), 0)},
        {"configurable takes anything", WithFlags(Num(1), 2), WithFlags(Num(9), 5), true, 1, WithFlags(Num(9), 5)},
    };
    for (const auto& c : cases) {
        TKObjectBase* o = NewPlain();
        if (c.current.Kind() != KIND_UNSET) TKObjectBase::AddValue(o, "x", &c.current, c.current.flags);
        // Must follow AddValue, which would otherwise leave the object without the current
        // property that the row describes.
        if (!c.extensible) o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
        RValue desc = c.desc;
        EXPECT_EQ(JS_DefineOwnProperty(o, "x", &desc, false), c.result) << c.what;
        RValue stored = Own(o, "x");
        RValue expected = c.stored;
        EXPECT_EQ(stored.Kind(), expected.Kind()) << c.what;
        // Kinds were compared just above; a row that expects no property has no value to compare,
        // so KIND_UNSET passes here.
        EXPECT_TRUE(stored.Kind() == KIND_UNSET || JS_SameValue(&stored, &expected)) << c.what;
        if (expected.Kind() != KIND_UNSET) {
            EXPECT_EQ(stored.flags, expected.flags) << c.what;
        }
        // The call receives a mutable pointer, so the descriptor is loaded again before the second
        // attempt. A refusal leaves the stored property alone, which lets the same object be used
        // to check the code 2.
        desc = c.desc;
        if (c.result == 0) {
            EXPECT_EQ(JS_DefineOwnProperty(o, "x", &desc, true), 2) << c.what;
        }
    }
    // Even with the throw argument set, a refusal here is reported by its return value and raises
    // nothing. Raising the script error is left to the caller.
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ObjectTest, DataToAccessorKeepsEnumerableOnlyWhereBothHadIt) {
    // The data property has 2 or 6 and the accessor asks for 3, so the enumerable bit is present
    // on one side only and is lost. The configurable bit stays, and writable has no meaning for an
    // accessor, which leaves 2 in both rounds.
    for (uint32_t bits : {2u, 6u}) {
        TKObjectBase* o = NewPlain();
        TKObjectBase::AddReal(o, "x", 1, bits);
        RValue acc = Accessor(GetSeven, nullptr, 3);
        EXPECT_EQ(JS_DefineOwnProperty(o, "x", &acc, false), 1);
        RValue stored = Own(o, "x");
        EXPECT_TRUE(JS_IsAccessor(&stored));
        EXPECT_EQ(stored.flags, 2u) << bits;
    }
}

TEST_F(ObjectTest, RedefiningAnAccessorWithAnAccessorIsARuntimeError) {
    TKObjectBase* o = NewPlain();
    RValue a = Accessor(GetSeven, nullptr, 2);
    RValue b = Accessor(nullptr, SetRecord, 2);
    JS_DefineOwnProperty(o, "x", &a, false);
    EXPECT_EQ(JS_DefineOwnProperty(o, "x", &b, false), 1);
    EXPECT_TRUE(RaisedOnce("these are both accessors i guess??"));
    EXPECT_EQ(Own(o, "x").obj, b.obj);
}

// The definition succeeds and creates a table entry, but a generic descriptor brings no value, so
// the entry stays KIND_UNSET. An entry in the table is therefore no proof that a lookup will find
// the property.
TEST_F(ObjectTest, NewNameWithAGenericDescriptorStaysNotFound) {
    TKObjectBase* o = NewPlain();
    RValue generic = Kind(KIND_UNSET);
    EXPECT_EQ(JS_DefineOwnProperty(o, "g", &generic, false), 1);
    EXPECT_NE(o->properties->FindByName("g"), nullptr);
    EXPECT_EQ(Own(o, "g").Kind(), KIND_UNSET);
}

TEST_F(ObjectTest, DefineOwnPropertyUsesTheNearestEntry) {
    // Static because a member function of a local class cannot use automatic variables of the
    // enclosing function. It is reset by assignment so that running the test again in one process
    // starts from zero.
    static int calls;
    calls = 0;
    struct Local {
        static int Refuse(TKObjectBase*, const char*, RValue*, bool) { return ++calls, 0; }
    };
    TKObjectBase* proto = NewPlain();
    TKObjectBase* o = NewPlain();
    o->prototype = proto;
    // A plain object has its own entry, which would be found first. With it removed, the lookup
    // goes on to the prototype and reaches Refuse there.
    o->properties->Remove(o->properties->FindByName("[[DefineOwnProperty]]"));
    TKObjectBase::AddPtr(proto, "[[DefineOwnProperty]]", reinterpret_cast<void*>(&Local::Refuse), 0);
    RValue one = Num(1);
    EXPECT_EQ(JS_DefineOwnProperty(o, "x", &one, false), 0);
    EXPECT_EQ(calls, 1);
    // A null entry falls back to the default definition.
    TKObjectBase::AddPtr(proto, "[[DefineOwnProperty]]", nullptr, 0);
    EXPECT_EQ(JS_DefineOwnProperty(o, "x", &one, false), 1);
    EXPECT_EQ(calls, 1);
}

// Deleting a missing name counts as success. The configurable bit decides for the rest, and an own
// undefined is a real property here: "u" has flags 0 and stays, although JS_DefineOwnProperty
// treats such a value as absent.
TEST_F(ObjectTest, Delete) {
    TKObjectBase* o = NewPlain();
    TKObjectBase::AddReal(o, "c", 1, JS_ATTR_CONFIGURABLE);
    TKObjectBase::AddReal(o, "fixed", 1, JS_ATTR_WRITABLE);
    TKObjectBase::AddValue(o, "u", &(const RValue&)Undef(), 0);
    RValue r = Undef();
    const struct {
        const char* name;
        bool result;
        bool stillThere;
    } cases[] = {{"missing", true, false}, {"c", true, false}, {"fixed", false, true}, {"u", false, true}};
    for (const auto& c : cases) {
        JS_DefaultDelete(o, &r, c.name, false);
        EXPECT_EQ(r.kind, KIND_BOOL);
        EXPECT_EQ(r.val != 0, c.result) << c.name;
        EXPECT_EQ(o->properties->FindByName(c.name) != nullptr, c.stillThere) << c.name;
    }
    EXPECT_EQ(Errors(), 0);
    // The same refusal with the strict argument set: the result is still false, but an error is
    // raised as well.
    JS_DefaultDelete(o, &r, "fixed", true);
    EXPECT_EQ(r.val, 0);
    EXPECT_EQ(ThrownMessage(), "Trying to delete a non-configurable variable in a strict mode script.");
}

TEST_F(ObjectTest, DeleteOfElementsOfAnArgumentsObject) {
    RValue args[3] = {Num(10), Num(11), Num(12)};
    RValue a = Undef();
    JS_CreateArgumentsObject(&a, nullptr, 3, static_cast<const RValue*>(args));
    // Indexed arguments live in a separate store object and not in the property table, so a delete
    // has to choose between the two by the form of the name.
    TKObjectBase* store = TKObjectBase::GetSlot(a.obj, ELEMENT_STORE_SLOT)->obj;
    TKObjectBase::AddReal(a.obj, "", 5, JS_ATTR_ALL);
    RValue r = Undef();
    JS_DefaultDelete(a.obj, &r, "3", true);
    EXPECT_EQ(r.val, 0);
    // "01" is read as the number 1. Deleting an element turns its slot into undefined and leaves
    // the count at 3, so the elements after it keep their indexes. The empty name is no index and
    // goes to the property table, where "" is found and removed.
    JS_DefaultDelete(a.obj, &r, "01", true);
    EXPECT_EQ(r.val, 1);
    EXPECT_EQ(TKObjectBase::GetSlot(store, 1)->Kind(), KIND_UNDEFINED);
    EXPECT_EQ(TKObjectBase::GetSlot(store, 0)->val, 10);
    EXPECT_EQ(store->slotCount, 3);
    JS_DefaultDelete(a.obj, &r, "", true);
    EXPECT_EQ(r.val, 1);
    EXPECT_EQ(a.obj->properties->FindByName(""), nullptr);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ObjectTest, IsPrimitive) {
    const struct {
        uint32_t kind;
        bool primitive;
    } cases[] = {{KIND_NUMBER, true}, {KIND_STRING, true},  {KIND_UNDEFINED, true}, {KIND_INT32, true},
                 {KIND_INT64, true},  {KIND_NULL, true},    {KIND_BOOL, true},      {KIND_OBJECT, false},
                 {KIND_ARRAY, false}, {KIND_PTR, false},    {KIND_ACCESSOR, false}, {KIND_UNSET, false}};
    for (const auto& c : cases) {
        RValue v = Kind(c.kind);
        EXPECT_EQ(JS_IsPrimitive(&v), c.primitive) << c.kind;
    }
}

// Slot 0 of the constructor supplies the prototype only when it holds an object. An unset slot and
// the number 3 both give a null prototype, with the object still being made.
TEST_F(ObjectTest, DefaultConstructTakesThePrototypeFromSlotZero) {
    TKObjectBase* proto = NewPlain();
    TKObjectBase* ctor = NewPlain();
    RValue out = Undef();
    JS_DefaultConstruct(&out, ctor, nullptr, 0, nullptr);
    EXPECT_EQ(out.Kind(), KIND_OBJECT);
    EXPECT_EQ(out.obj->prototype, nullptr);
    RValue* slot0 = TKObjectBase::GetSlot(ctor, 0);
    *slot0 = Num(3);
    JS_DefaultConstruct(&out, ctor, nullptr, 0, nullptr);
    EXPECT_EQ(out.obj->prototype, nullptr);
    slot0->obj = proto;
    slot0->kind = KIND_OBJECT;
    JS_DefaultConstruct(&out, ctor, nullptr, 0, nullptr);
    EXPECT_EQ(out.obj->prototype, proto);
    EXPECT_STREQ(out.obj->className, "Object");
}

}  // namespace

namespace {

using namespace coretest;

// Covers the storage layer below the script operations: the typed adders and the reachability
// walk.
class ObjectBaseTest : public CoreObjects {};

TEST_F(ObjectBaseTest, AddersStoreKindPayloadAndFlags) {
    TKObjectBase* o = NewPlain();
    TKObjectBase* target = NewPlain();
    int pointee = 0;
    TKObjectBase::AddObject(o, "o", target, 1);
    TKObjectBase::AddInt(o, "i", 3, 2);
    TKObjectBase::AddReal(o, "r", 2.5, 4);
    TKObjectBase::AddBool(o, "b", true, 7);
    // A null pointer is stored as an empty string, so readers of a string property need no case of
    // their own for it. AddInt likewise stores a KIND_NUMBER, not an int32.
    TKObjectBase::AddString(o, "s", nullptr, 6);
    TKObjectBase::AddPtr(o, "p", &pointee, 0);
    const struct {
        const char* name;
        uint32_t kind, flags;
        double number;
    } cases[] = {{"o", KIND_OBJECT, 1, 0}, {"i", KIND_NUMBER, 2, 3},  {"r", KIND_NUMBER, 4, 2.5},
                 {"b", KIND_BOOL, 7, 1},   {"s", KIND_STRING, 6, 0}, {"p", KIND_PTR, 0, 0}};
    for (const auto& c : cases) {
        RValue* cell = TKObjectBase::FindOrAddNamed(o, c.name);
        EXPECT_EQ(cell->kind, c.kind) << c.name;
        EXPECT_EQ(cell->flags, c.flags) << c.name;
        // The number is compared only for kinds that keep one; the object, string and pointer are
        // checked one by one after the loop.
        if (c.kind == KIND_NUMBER || c.kind == KIND_BOOL) {
            EXPECT_EQ(cell->val, c.number) << c.name;
        }
    }
    EXPECT_EQ(Own(o, "o").obj, target);
    EXPECT_EQ(Text(Own(o, "s")), "");
    EXPECT_EQ(Own(o, "p").ptr, &pointee);
    // Replacing keeps one entry; a non-extensible object takes nothing.
    TKObjectBase::AddString(o, "s", "x", 0);
    EXPECT_EQ(Text(Own(o, "s")), "x");
    o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
    // Being non-extensible stops replacement as well as new names at this level, so "s" keeps "x".
    // JS_Put differs: it still writes an existing writable property.
    TKObjectBase::AddInt(o, "s", 1, 0);
    TKObjectBase::AddInt(o, "new", 1, 0);
    EXPECT_EQ(Text(Own(o, "s")), "x");
    EXPECT_EQ(o->properties->FindByName("new"), nullptr);
}

// The walk has to pass from a to b by value, from b to proto by prototype link, and from there to
// viaAccessor by an accessor cell. Since a and b refer to each other, it ends only if an object
// already marked is not entered again.
TEST_F(ObjectBaseTest, MarkReachableFollowsPrototypesValuesAndCycles) {
    TKObjectBase* a = NewPlain();
    TKObjectBase* b = NewPlain();
    TKObjectBase* proto = NewPlain();
    TKObjectBase* viaAccessor = NewPlain();
    TKObjectBase* unreached = NewPlain();
    TKObjectBase::AddObject(a, "b", b, 7);
    TKObjectBase::AddObject(b, "a", a, 7);
    b->prototype = proto;
    RValue* cell = TKObjectBase::FindOrAddNamed(proto, "acc");
    cell->obj = viaAccessor;
    cell->kind = KIND_ACCESSOR;
    // One byte for each slot of ScriptObjectTable, indexed by an object's tableSlot. It is sized
    // after the last object was created, so no slot used below lies outside it.
    std::vector<uint8_t> marks(static_cast<size_t>(ScriptObjectTable.length), 0);
    TKObjectBase::MarkReachable(a, marks.data(), static_cast<int>(marks.size()));
    for (TKObjectBase* o : {a, b, proto, viaAccessor}) EXPECT_EQ(marks[static_cast<size_t>(o->tableSlot)], 1) << o;
    EXPECT_EQ(marks[static_cast<size_t>(unreached->tableSlot)], 0);
}

}  // namespace

}  // namespace test_object
