/*
 * Reads object members by computed key with JS_GetMember and converts property descriptors in both
 * directions. For arrays the key becomes an index into the element store; for other objects it is
 * looked up in their own table, and the return value tells whether the output was written. The
 * descriptor tests build a plain object with Descriptor and pass it to JS_ToPropertyDescriptor,
 * which yields one RValue carrying the value or accessor together with its attribute flags. That
 * RValue then goes to JS_DefineOwnProperty or back through JS_FromPropertyDescriptor.
 */
#include <cmath>

#include "objs_fixture.h"
#include "runtime/scriptobj/js_member.h"

namespace test_member {

namespace {

class MemberTest : public ObjectModelTest {};

TEST_F(MemberTest, ArrayReadsConvertTheKeyToAnInt32) {
    TKObjectBase* array = NewArray(3);
    TKObjectBase* store = StoreOf(array);
    for (int i = 0; i < 3; ++i) {
        // The values 10, 20 and 30 show which index was read.
        store->slots[i] = Num(10 * (i + 1));
        store->slots[i].flags = 7;
    }
    const RValue arrayValue = Obj(array);
    // 2.9 is cut to 2 and reads 30, and 4294967297, which is 2^32 + 1, wraps to 1 and reads 20.
    // NaN and the text "length" both convert to 0 and read 10, so an array's length is not
    // reachable this way. The indexes -1 and 3 lie outside the array and give undefined, but the
    // call still reports success.
    struct Case {
        RValue key;
        uint32_t kind;
        double value;
    } cases[] = {
        {Num(2.9), KIND_NUMBER, 30},      {Num(-1), KIND_UNDEFINED, 0},  {Str("1"), KIND_NUMBER, 20},
        {Str("length"), KIND_NUMBER, 10}, {Num(NAN), KIND_NUMBER, 10},   {Num(4294967297.0), KIND_NUMBER, 20},
        {Num(3), KIND_UNDEFINED, 0},
    };
    for (const Case& c : cases) {
        // The odd starting value shows that the output is overwritten even when the answer is
        // undefined.
        RValue out = Num(-99);
        EXPECT_TRUE(JS_GetMember(&arrayValue, &c.key, &out));
        ASSERT_EQ(out.Kind(), c.kind);
        if (c.kind == KIND_NUMBER) {
            EXPECT_EQ(out.val, c.value);
            EXPECT_EQ(out.flags, 7u);
        }
    }
}

TEST_F(MemberTest, ArrayHoleReadsAsUnset) {
    TKObjectBase* array = NewArray(2);
    const RValue arrayValue = Obj(array);
    RValue key = Num(1);
    RValue out = Num(5);
    EXPECT_TRUE(JS_GetMember(&arrayValue, &key, &out));
    // A hole inside the array's range reads as unset, in contrast to an index outside it, which
    // reads as undefined.
    EXPECT_EQ(out.Kind(), KIND_UNSET);
}

TEST_F(MemberTest, OtherObjectsReadOnlyOwnTableEntries) {
    TKObjectBase* proto = NewPlain();
    Put(proto, "inherited", Num(1), 7);
    TKObjectBase* obj = NewPlain();
    obj->prototype = proto;
    Put(obj, "own", Num(2), 7);
    *TKObjectBase::GetSlot(obj, 3) = Num(3);
    const RValue objValue = Obj(obj);

    RValue key = Str("own");
    RValue out = Undef();
    EXPECT_TRUE(JS_GetMember(&objValue, &key, &out));
    EXPECT_EQ(out.val, 2);

    // Three ways to miss: a property held only by the prototype, the number 3 although slot 3 was
    // filled above, and a name found nowhere. The output must keep its -1 each time.
    for (RValue missing : {Str("inherited"), Num(3), Str("absent")}) {
        out = Num(-1);
        EXPECT_FALSE(JS_GetMember(&objValue, &missing, &out));
        EXPECT_EQ(out.val, -1);
    }
    // The key "own" is still valid here, so the failure comes from the base being a number.
    RValue notObject = Num(1);
    EXPECT_FALSE(JS_GetMember(&notObject, &key, &out));
    EXPECT_EQ(out.val, -1);
}

// Descriptor object fields: name, value.
struct Field {
    const char* name;
    RValue value;
};

class DescriptorTest : public ObjectModelTest {
protected:
    // Descriptor fields are ordinary enumerable properties of a plain object, just as script code
    // would supply them.
    RValue Descriptor(std::initializer_list<Field> fields) {
        TKObjectBase* d = NewPlain();
        for (const Field& f : fields) Put(d, f.name, f.value, 7);
        return Obj(d);
    }
    static RValue Bool(bool b) {
        RValue v;
        v.val = b ? 1.0 : 0.0;
        v.flags = 0;
        v.kind = KIND_BOOL;
        return v;
    }
};

TEST_F(DescriptorTest, ToPropertyDescriptorChecksAndGathersFields) {
    TKObjectBase* fn = NewFunction();
    // Status 1 means refused: value or writable together with get or set, even when writable is
    // false, a setter that is no function, or a descriptor that is no object. Accepted flags add
    // up from 1 for enumerable, 2 for configurable and 4 for writable. The number 2 given for
    // configurable counts as true, and a get field holding undefined still makes an accessor.
    struct Case {
        RValue descriptor;
        int status;
        uint32_t kind;  // of the result when accepted
        uint32_t flags;
        bool accessor;
    } cases[] = {
        {Descriptor({{"enumerable", Bool(true)}, {"configurable", Bool(false)}}), 0, KIND_UNDEFINED, 1, false},
        {Descriptor({{"value", Num(5)}, {"writable", Bool(true)}}), 0, KIND_NUMBER, 4, false},
        {Descriptor({{"value", Num(1)}, {"get", Obj(fn)}}), 1, 0, 0, false},
        {Descriptor({{"writable", Bool(false)}, {"get", Obj(fn)}}), 1, 0, 0, false},
        {Descriptor({{"get", Obj(fn)}, {"set", Num(5)}}), 1, 0, 0, false},
        {Descriptor({{"get", Undef()}}), 0, KIND_OBJECT, 0, true},
        {Descriptor({{"configurable", Num(2)}, {"set", Obj(fn)}}), 0, KIND_OBJECT, 2, true},
        {Num(3), 1, 0, 0, false},
    };
    for (Case& c : cases) {
        RValue out = Undef();
        ASSERT_EQ(JS_ToPropertyDescriptor(&out, &c.descriptor), c.status);
        // For refused descriptors only the status is compared; the remaining columns are fillers.
        if (c.status != 0) continue;
        EXPECT_EQ(out.Kind(), c.kind);
        EXPECT_EQ(out.flags, c.flags);
        EXPECT_EQ(JS_IsAccessor(&out), c.accessor);
    }
}

TEST_F(DescriptorTest, AccessorSlotsHoldOnlyFunctions) {
    TKObjectBase* fn = NewFunction();
    RValue d = Descriptor({{"get", Undef()}, {"set", Obj(fn)}});
    RValue out = Undef();
    ASSERT_EQ(JS_ToPropertyDescriptor(&out, &d), 0);
    ASSERT_TRUE(JS_IsAccessor(&out));
    // The getter has slot 0 and the setter slot 1. An undefined getter may leave its slot missing
    // or unset, and both are accepted.
    const RValue* getter = TKObjectBase::FindSlot(out.obj, 0);
    EXPECT_TRUE(getter == nullptr || getter->Kind() == KIND_UNSET);
    const RValue* setter = TKObjectBase::FindSlot(out.obj, 1);
    ASSERT_NE(setter, nullptr);
    EXPECT_EQ(setter->Kind(), KIND_ACCESSOR);
    EXPECT_EQ(setter->obj, fn);
}

TEST_F(DescriptorTest, InheritedFieldsCount) {
    TKObjectBase* proto = NewPlain();
    Put(proto, "value", Num(8), 7);
    RValue d = Descriptor({{"writable", Bool(true)}});
    // The value now comes from the prototype and writable from the object itself, so the result is
    // 8 with flags 4.
    d.obj->prototype = proto;
    RValue out = Undef();
    ASSERT_EQ(JS_ToPropertyDescriptor(&out, &d), 0);
    EXPECT_EQ(out.Kind(), KIND_NUMBER);
    EXPECT_EQ(out.val, 8);
    EXPECT_EQ(out.flags, 4u);
}

TEST_F(DescriptorTest, AttributeFieldsAloneReplaceAValueByUndefined) {
    TKObjectBase* obj = NewPlain();
    Put(obj, "p", Num(1), 7);
    // No value field is given, so the converted descriptor carries undefined, and defining it
    // replaces the existing 1 instead of changing only the attributes.
    RValue d = Descriptor({{"enumerable", Bool(true)}, {"configurable", Bool(true)}, {"writable", Bool(true)}});
    RValue desc = Undef();
    ASSERT_EQ(JS_ToPropertyDescriptor(&desc, &d), 0);
    EXPECT_EQ(JS_DefineOwnProperty(obj, "p", &desc, false), 1);
    EXPECT_EQ(Own(obj, "p").Kind(), KIND_UNDEFINED);
}

TEST_F(DescriptorTest, FromPropertyDescriptorOfDataAndAccessor) {
    // Starts as a number to show that an unset descriptor makes the call write undefined.
    RValue out = Num(1);
    RValue missing;
    RValue_SetUnset(&missing);
    JS_FromPropertyDescriptor(&out, &missing);
    EXPECT_EQ(out.Kind(), KIND_UNDEFINED);

    RValue data = Num(7);
    // 5 is 1 + 4, enumerable and writable but not configurable, which gives the 1, 1 and 0
    // expected below.
    data.flags = 5;
    JS_FromPropertyDescriptor(&out, &data);
    ASSERT_EQ(out.Kind(), KIND_OBJECT);
    struct Expect {
        const char* name;
        uint32_t kind;
        double value;
    } dataFields[] = {{"value", KIND_NUMBER, 7}, {"writable", KIND_BOOL, 1}, {"enumerable", KIND_BOOL, 1}, {"configurable", KIND_BOOL, 0}};
    for (const Expect& e : dataFields) {
        RValue v = Own(out.obj, e.name);
        EXPECT_EQ(v.Kind(), e.kind) << e.name;
        EXPECT_EQ(v.val, e.value) << e.name;
        // The fields of the new object have all attributes, whatever flags the described property
        // had.
        EXPECT_EQ(v.flags, 7u) << e.name;
    }

    TKObjectBase* fn = NewFunction();
    RValue d = Descriptor({{"get", Obj(fn)}, {"configurable", Bool(true)}});
    RValue accessor = Undef();
    ASSERT_EQ(JS_ToPropertyDescriptor(&accessor, &d), 0);
    JS_FromPropertyDescriptor(&out, &accessor);
    ASSERT_EQ(out.Kind(), KIND_OBJECT);
    EXPECT_EQ(Own(out.obj, "get").obj, fn);
    // The absent setter appears as a field holding undefined, while a data field such as "value"
    // must not be there at all and reads as unset.
    EXPECT_EQ(Own(out.obj, "set").Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Own(out.obj, "value").Kind(), KIND_UNSET);
    EXPECT_EQ(Own(out.obj, "configurable").val, 1);
    EXPECT_EQ(Own(out.obj, "enumerable").val, 0);
}

}  // namespace

}  // namespace test_member
