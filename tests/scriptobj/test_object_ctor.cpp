/*
 * Checks the script-visible Object constructor, its static methods and the methods on its
 * prototype by calling the native entries directly. Calls go through two helpers, which pass the
 * receiver and arguments and start from a recognisable result, so a test can see both what was
 * returned and whether anything was written. Property state is then read back from the objects
 * themselves, and lists of names from the element store of the returned array. A pending exception
 * is shared state: an expected one is checked and cleared before the next call. A second fixture
 * repeats the name listing with instance names supplied.
 */
#include <cmath>

#include "objs_fixture.h"

namespace test_object_ctor {

namespace {

using Strings = std::vector<std::string>;

class ObjectCtorTest : public ObjectModelTest {
protected:
    // Calls a native entry with this = self and the arguments given.
    static RValue Call(BuiltinFunction fn, TKObjectBase* self, std::vector<RValue> args) {
        // Preset to a value that no test expects as an answer, so that a native which throws
        // without writing its result can be recognised. StaticMethodsRejectNonObjects relies on
        // it.
        RValue result = Num(-12345);
        CInstance* inst = JS_AsInstance(self);
        fn(result, inst, inst, static_cast<int>(args.size()), args.data());
        return result;
    }
    static RValue Static(BuiltinFunction fn, std::vector<RValue> args) { return Call(fn, nullptr, std::move(args)); }
    // The kind is part of the check because a plain number 1 or 0 would otherwise pass as a
    // boolean, and propertyIsEnumerable does return a number.
    static bool IsBool(const RValue& v, bool b) { return v.Kind() == KIND_BOOL && (v.val != 0) == b; }
    // True when the call raised TypeError with the message, which is then cleared.
    static bool ThrewTypeError(const char* message) {
        bool thrown = JSExceptionInFlight && ThrownMessage() == message;
        // Cleared whether or not the message matched, so that one failed expectation does not
        // spread to the calls after it.
        ClearThrown();
        return thrown;
    }
    TKObjectBase* Constructor() { return Own(GlobalObject, "Object").obj; }
    // A descriptor object {value: v, writable, enumerable, configurable} from the bits.
    static RValue DataDescriptor(RValue value, uint32_t bits) {
        TKObjectBase* d = NewPlain();
        Put(d, "value", value, 7);
        // The position of a name is the number of its attribute bit: 1 enumerable, 2 configurable,
        // 4 writable. Bits of 1 give {enumerable: true, configurable: false, writable: false}; the
        // three fields are written in each case, so none is left to a default.
        static const char* const names[] = {"enumerable", "configurable", "writable"};
        for (int i = 0; i < 3; ++i) {
            RValue b;
            b.val = (bits >> i) & 1u ? 1.0 : 0.0;
            b.flags = 0;
            b.kind = KIND_BOOL;
            Put(d, names[i], b, 7);
        }
        return Obj(d);
    }
};

TEST_F(ObjectCtorTest, SetUpInstallsPrototypeConstructorAndGlobal) {
    TKObjectBase* ctor = Constructor();
    ASSERT_NE(ctor, nullptr);
    EXPECT_EQ(Own(GlobalObject, "Object").flags, 0u);
    EXPECT_EQ(Own(ctor, "length").val, 1);
    EXPECT_EQ(Own(JS_ObjectPrototype, "constructor").obj, ctor);
    EXPECT_EQ(Own(JS_ObjectPrototype, "constructor").flags, 6u);
    // The object prototype ends the chain, and a lookup that finds nothing there must stop at this
    // null. The function prototype sits one step above it.
    EXPECT_EQ(JS_ObjectPrototype->prototype, nullptr);
    EXPECT_EQ(JS_FunctionPrototype->prototype, JS_ObjectPrototype);
    // Constructors keep their prototype in slot 0, where construction looks for it. FindSlot may
    // give null, so the pointer is asserted before it is read.
    const RValue* slot0 = TKObjectBase::FindSlot(ctor, 0);
    ASSERT_NE(slot0, nullptr);
    EXPECT_EQ(slot0->obj, JS_ObjectPrototype);
    EXPECT_EQ(slot0->flags, 6u);
    struct Method {
        TKObjectBase* holder;
        const char* name;
        double length;
    } methods[] = {
        {JS_ObjectPrototype, "toString", 0}, {JS_ObjectPrototype, "hasOwnProperty", 0}, {JS_ObjectPrototype, "propertyIsEnumerable", 0},
        {ctor, "getOwnPropertyDescriptor", 2}, {ctor, "create", 2},  {ctor, "defineProperty", 3},
        {ctor, "keys", 1},                    {ctor, "isExtensible", 1},
    };
    for (const Method& m : methods) {
        RValue fn = Own(m.holder, m.name);
        ASSERT_EQ(fn.Kind(), KIND_OBJECT) << m.name;
        EXPECT_EQ(fn.flags, 6u) << m.name;
        EXPECT_EQ(Own(fn.obj, "length").val, m.length) << m.name;
    }
}

TEST_F(ObjectCtorTest, ToStringNamesTheClass) {
    TKObjectBase* date = NewPlain();
    // The text is built from className alone, so renaming a plain object is enough to get "[object
    // Date]".
    date->className = "Date";
    struct Case {
        TKObjectBase* self;
        const char* text;
    } cases[] = {{NewPlain(), "[object Object]"}, {NewArray(0), "[object Array]"}, {NewFunction(), "[object Function]"}, {date, "[object Date]"}};
    for (const Case& c : cases) {
        RValue r = Call(JS_Object_prototype_toString, c.self, {});
        EXPECT_EQ(Text(r), c.text);
        RValue_Free(&r);
    }
}

TEST_F(ObjectCtorTest, ConstructAndCallMakeOrPassObjects) {
    TKObjectBase* obj = NewPlain();
    EXPECT_EQ(Call(JS_Object_prototype_valueOf, obj, {}).obj, obj);
    EXPECT_EQ(Static(JS_Object_Construct, {Obj(obj)}).obj, obj);
    // No argument, undefined and null are three separate inputs with the same outcome: a new empty
    // object. Construct and Call must agree on it, whereas an object argument to Construct is
    // handed back as it is.
    std::vector<std::vector<RValue>> fresh = {{}, {Undef()}, {Null()}};
    for (const auto& args : fresh) {
        for (BuiltinFunction fn : {JS_Object_Construct, JS_Object_Call}) {
            RValue r = Static(fn, args);
            ASSERT_EQ(r.Kind(), KIND_OBJECT);
            EXPECT_NE(r.obj, obj);
            EXPECT_EQ(r.obj->prototype, JS_ObjectPrototype);
            EXPECT_STREQ(r.obj->className, "Object");
        }
    }
}

// The walk starts at the prototype of the argument and not at the argument, so an object is not
// its own prototype. Values that are not objects answer false without an error.
TEST_F(ObjectCtorTest, IsPrototypeOfWalksTheArgumentsChain) {
    TKObjectBase* plain = NewPlain();
    EXPECT_TRUE(IsBool(Call(JS_Object_prototype_isPrototypeOf, JS_ObjectPrototype, {Obj(plain)}), true));
    EXPECT_TRUE(IsBool(Call(JS_Object_prototype_isPrototypeOf, plain, {Obj(plain)}), false));
    EXPECT_TRUE(IsBool(Call(JS_Object_prototype_isPrototypeOf, JS_ObjectPrototype, {Num(5)}), false));
    EXPECT_TRUE(IsBool(Call(JS_Object_prototype_isPrototypeOf, JS_ObjectPrototype, {Undef()}), false));
}

TEST_F(ObjectCtorTest, OwnPropertyTestsTreatUndefinedValues) {
    TKObjectBase* obj = NewPlain();
    // "u" exists but holds undefined, and the natives differ on it: hasOwnProperty says true,
    // propertyIsEnumerable gives 0 in spite of flags 7, and getOwnPropertyDescriptor returns
    // undefined. "h" has flags 6, which lacks the enumerable bit.
    Put(obj, "u", Undef(), 7);
    Put(obj, "e", Num(1), 7);
    Put(obj, "h", Num(1), 6);
    EXPECT_TRUE(IsBool(Call(JS_Object_prototype_hasOwnProperty, obj, {Str("u")}), true));
    EXPECT_TRUE(IsBool(Call(JS_Object_prototype_hasOwnProperty, obj, {Str("toString")}), false));
    struct Case {
        const char* name;
        double answer;
    } cases[] = {{"u", 0}, {"e", 1}, {"h", 0}, {"missing", 0}};
    for (const Case& c : cases) {
        RValue r = Call(JS_Object_prototype_propertyIsEnumerable, obj, {Str(c.name)});
        EXPECT_EQ(r.Kind(), KIND_NUMBER) << c.name;
        EXPECT_EQ(r.val, c.answer) << c.name;
    }
    RValue d = Static(JS_Object_getOwnPropertyDescriptor, {Obj(obj), Str("u")});
    EXPECT_EQ(d.Kind(), KIND_UNDEFINED);
}

TEST_F(ObjectCtorTest, GetPrototypeOf) {
    // The end of the chain is reported to scripts as null, not as undefined or an object with a
    // null pointer.
    EXPECT_EQ(Static(JS_Object_getPrototypeOf, {Obj(JS_ObjectPrototype)}).Kind(), KIND_NULL);
    EXPECT_EQ(Static(JS_Object_getPrototypeOf, {Obj(NewPlain())}).obj, JS_ObjectPrototype);
}

TEST_F(ObjectCtorTest, StaticMethodsRejectNonObjects) {
    BuiltinFunction statics[] = {JS_Object_getPrototypeOf, JS_Object_getOwnPropertyDescriptor, JS_Object_getOwnPropertyNames,
                                 JS_Object_defineProperty, JS_Object_defineProperties,       JS_Object_seal,
                                 JS_Object_freeze,         JS_Object_preventExtensions,      JS_Object_isSealed,
                                 JS_Object_isFrozen,       JS_Object_isExtensible,           JS_Object_keys};
    for (BuiltinFunction fn : statics) {
        RValue r = Static(fn, {Num(5)});
        // The preset result must survive: a native has to reject its argument before it writes
        // anything. The call without arguments must fail in the same way, so the count is to be
        // checked before the first argument is read.
        EXPECT_EQ(r.val, -12345);
        EXPECT_TRUE(ThrewTypeError("NoMessage"));
        Static(fn, {});
        EXPECT_TRUE(ThrewTypeError("NoMessage"));
    }
}

TEST_F(ObjectCtorTest, CreateSetsThePrototypeAndDefinesProperties) {
    // Null is the one value besides an object that is accepted as prototype. The object has no
    // chain to inherit from, yet it must still take properties of its own.
    RValue bare = Static(JS_Object_create, {Null()});
    ASSERT_EQ(bare.Kind(), KIND_OBJECT);
    EXPECT_EQ(bare.obj->prototype, nullptr);
    Put(bare.obj, "own", Num(3), 7);
    EXPECT_EQ(Own(bare.obj, "own").val, 3);

    TKObjectBase* proto = NewPlain();
    TKObjectBase* props = NewPlain();
    Put(props, "p", DataDescriptor(Num(9), 1), 7);
    RValue made = Static(JS_Object_create, {Obj(proto), Obj(props)});
    ASSERT_EQ(made.Kind(), KIND_OBJECT);
    EXPECT_EQ(made.obj->prototype, proto);
    EXPECT_EQ(Own(made.obj, "p").val, 9);
    EXPECT_EQ(Own(made.obj, "p").flags, 1u);

    // Leaving out the second argument is fine, as in the first call, but passing undefined for it
    // is an error. The argument count makes the difference.
    Static(JS_Object_create, {Obj(proto), Undef()});
    EXPECT_TRUE(ThrewTypeError("NoMessage"));
    Static(JS_Object_create, {Num(5)});
    EXPECT_TRUE(ThrewTypeError("NoMessage"));
}

TEST_F(ObjectCtorTest, KeysAndNamesListOwnNamesWithoutInternalOnes) {
    RValue keys = Static(JS_Object_keys, {Obj(JS_ObjectPrototype)});
    ASSERT_EQ(keys.Kind(), KIND_OBJECT);
    // The built-in methods are not enumerable, so keys finds none of them, while
    // getOwnPropertyNames lists seven. Internal entries with names in double brackets appear in
    // neither.
    EXPECT_EQ(StoreOf(keys.obj)->slotCount, 0);
    RValue names = Static(JS_Object_getOwnPropertyNames, {Obj(JS_ObjectPrototype)});
    ASSERT_EQ(names.Kind(), KIND_OBJECT);
    TKObjectBase* store = StoreOf(names.obj);
    ASSERT_EQ(store->slotCount, 7);
    Strings listed;
    for (int i = 0; i < store->slotCount; ++i) {
        EXPECT_EQ(store->slots[i].flags, 7u);
        listed.push_back(Text(store->slots[i]));
    }
    // Sorted because the order of the property table is not part of what is tested here.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (Strings{"constructor", "hasOwnProperty", "isPrototypeOf", "propertyIsEnumerable", "toLocaleString",
                               "toString", "valueOf"}));

    TKObjectBase* obj = NewPlain();
    Put(obj, "shown", Num(1), 7);
    Put(obj, "hidden", Num(1), 6);
    RValue k = Static(JS_Object_keys, {Obj(obj)});
    ASSERT_EQ(StoreOf(k.obj)->slotCount, 1);
    EXPECT_EQ(Text(StoreOf(k.obj)->slots[0]), "shown");
}

TEST_F(ObjectCtorTest, DefinePropertyAndItsRejection) {
    TKObjectBase* obj = NewPlain();
    RValue r = Static(JS_Object_defineProperty, {Obj(obj), Str("p"), DataDescriptor(Num(1), 0)});
    EXPECT_EQ(r.obj, obj);
    EXPECT_EQ(Own(obj, "p").val, 1);
    // The first definition left "p" with no attribute bits, so it is neither writable nor
    // configurable and a change from 1 to 2 must be refused. Repeating the value 1 would not show
    // this.
    Static(JS_Object_defineProperty, {Obj(obj), Str("p"), DataDescriptor(Num(2), 0)});
    EXPECT_TRUE(ThrewTypeError("NoMessage"));
    Static(JS_Object_defineProperty, {Obj(obj), Str("q"), Num(2)});
    EXPECT_TRUE(ThrewTypeError("NoMessage"));
    EXPECT_EQ(Own(obj, "q").Kind(), KIND_UNSET);
}

// The work is done in two passes: the descriptors are first read and converted, then the
// properties are defined. A malformed one, such as the number 5, therefore fails before "good"
// reaches the object.
TEST_F(ObjectCtorTest, DefinePropertiesCollectsBeforeDefining) {
    TKObjectBase* obj = NewPlain();
    TKObjectBase* bad = NewPlain();
    Put(bad, "good", DataDescriptor(Num(1), 7), 7);
    Put(bad, "broken", Num(5), 7);
    Static(JS_Object_defineProperties, {Obj(obj), Obj(bad)});
    EXPECT_TRUE(ThrewTypeError("NoMessage"));
    EXPECT_EQ(Own(obj, "good").Kind(), KIND_UNSET);

    // A rejected definition keeps the ones accepted before it: "fixed" is
    // defined first, so a descriptor set that fails on it only after others
    // were taken leaves those in place.
    Put(obj, "fixed", Num(1), 0);
    TKObjectBase* mixed = NewPlain();
    Put(mixed, "fixed", DataDescriptor(Num(2), 0), 7);
    for (int i = 0; i < 8; ++i) Put(mixed, ("n" + std::to_string(i)).c_str(), DataDescriptor(Num(i), 7), 7);
    Static(JS_Object_defineProperties, {Obj(obj), Obj(mixed)});
    EXPECT_TRUE(ThrewTypeError("NoMessage"));
    int defined = 0;
    // Definitions follow the enumeration order of the source object, which need not be the order
    // of insertion. The loop reads that order back and requires each name ahead of "fixed" to have
    // been stored; names behind it are not checked.
    Strings order = Names(mixed, JS_ITER_ENUMERABLE);
    for (const std::string& name : order) {
        if (name == "fixed") break;
        EXPECT_EQ(Own(obj, name.c_str()).Kind(), KIND_NUMBER) << name;
        ++defined;
    }
    EXPECT_EQ(static_cast<size_t>(defined), std::find(order.begin(), order.end(), "fixed") - order.begin());
}

TEST_F(ObjectCtorTest, SealFreezeAndTheirTests) {
    TKObjectBase* obj = NewPlain();
    Put(obj, "a", Num(1), 7);
    Static(JS_Object_freeze, {Obj(obj)});
    EXPECT_TRUE(IsBool(Static(JS_Object_isFrozen, {Obj(obj)}), true));
    // Freezing takes away writable and configurable and keeps enumerable, so 7 becomes 1. Sealing
    // leaves writable in place, which is why the sealed object below is not frozen.
    EXPECT_EQ(Own(obj, "a").flags, 1u);

    TKObjectBase* sealed = NewPlain();
    Put(sealed, "a", Num(1), 7);
    Static(JS_Object_seal, {Obj(sealed)});
    EXPECT_TRUE(IsBool(Static(JS_Object_isSealed, {Obj(sealed)}), true));
    EXPECT_TRUE(IsBool(Static(JS_Object_isFrozen, {Obj(sealed)}), false));

    TKObjectBase* empty = NewPlain();
    TKObjectBase* hiddenOnly = NewPlain();
    Put(hiddenOnly, "h", Num(1), 2);  // non-enumerable, configurable: not examined
    // With no property to object, the extensible bit alone decides: both tests are false before
    // preventExtensions and true after it.
    for (TKObjectBase* o : {empty, hiddenOnly}) {
        EXPECT_TRUE(IsBool(Static(JS_Object_isSealed, {Obj(o)}), false));
        Static(JS_Object_preventExtensions, {Obj(o)});
        EXPECT_TRUE(IsBool(Static(JS_Object_isExtensible, {Obj(o)}), false));
        EXPECT_TRUE(IsBool(Static(JS_Object_isSealed, {Obj(o)}), true));
        EXPECT_TRUE(IsBool(Static(JS_Object_isFrozen, {Obj(o)}), true));
    }
}

// Freeze redefines each property with its current value. For a fixed NaN this counts as a change,
// because JS_SameValue finds it different from itself, and the definition is refused. The
// extensible bit must be cleared last, so a failure on the way leaves it set.
TEST_F(ObjectCtorTest, FreezeThatFailsLeavesTheObjectExtensible) {
    TKObjectBase* obj = NewPlain();
    Put(obj, "nan", Num(NAN), 0);  // fixed, and NaN is never the same value
    Static(JS_Object_freeze, {Obj(obj)});
    EXPECT_TRUE(ThrewTypeError("NoMessage"));
    EXPECT_TRUE(TKObjectBase::IsExtensible(obj));
}

}  // namespace

namespace {

class ObjectCtorSlotsTest : public ObjectCtorTest {
protected:
    // Supplies three instance names to the fixture. None of them may turn up in the lists expected
    // for an array below.
    std::vector<const char*> InstanceNames() const override { return {"alpha", "beta", "gamma"}; }
};

TEST_F(ObjectCtorSlotsTest, ArrayNamesListElementsBeforeTheTable) {
    TKObjectBase* array = NewArray(2);
    TKObjectBase* store = StoreOf(array);
    for (int i = 0; i < 2; ++i) {
        store->slots[i] = Num(i);
        // Set after the assignment, which replaces the flags along with the value. The enumerable
        // bit is needed for keys to list the elements.
        store->slots[i].flags = 7;
    }
    struct Case {
        BuiltinFunction fn;
        Strings expected;
    } cases[] = {{JS_Object_getOwnPropertyNames, {"0", "1", "length"}}, {JS_Object_keys, {"0", "1"}}};
    for (const Case& c : cases) {
        RValue r = Static(c.fn, {Obj(array)});
        ASSERT_EQ(r.Kind(), KIND_OBJECT);
        TKObjectBase* names = StoreOf(r.obj);
        Strings listed;
        // Not sorted here, since the order is the point: elements by index first, then names from
        // the table. "length" is missing from keys because it is not enumerable.
        for (int i = 0; i < names->slotCount; ++i) listed.push_back(Text(names->slots[i]));
        EXPECT_EQ(listed, c.expected);
    }
}

}  // namespace

}  // namespace test_object_ctor
