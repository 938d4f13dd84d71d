// String objects, their index hook, the String constructor and String.prototype.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scriptobj/convert_fixture.h"
#include "runtime/core/code.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/scriptobj/js_string.h"

namespace test_string_objects {

namespace {

using valtest::Num;
using valtest::Str;
using valtest::Undef;

// Maps a null C string to "", because building a std::string from a null pointer is undefined
// behaviour.
std::string TextOf(const RValue& v) {
    const char* s = RValue_GetCString(&v);
    return s != nullptr ? s : "";
}

// What a call left: its result, or the error it raised.
struct Outcome {
    // Capture fills text only for a string result and number only for a numeric one; with other
    // kinds they keep these defaults.
    uint32_t kind = KIND_UNSET;
    std::string text;
    double number = 0.0;
    uint32_t flags = 0;
    std::string errorName;     // empty when nothing was thrown
    std::string errorMessage;
};

// The replacer function's record of its last call.
struct ReplacerCall {
    // Compared by pointer with the String object on which replace was called.
    TKObjectBase* thisObject = nullptr;
    std::vector<std::string> args;
    int argc = 0;
} lastReplacerCall;

// Stores the arguments as text, with numbers cut to int, so a match position of 1 is recorded as
// "1". It answers with the number 7 rather than a string, which makes replace convert the result:
// "abc" with "b" replaced becomes "a7c".
void Replacer(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    lastReplacerCall.thisObject = JS_SelfObject(self);
    lastReplacerCall.argc = argc;
    lastReplacerCall.args.clear();
    for (int i = 0; i < argc; ++i) {
        lastReplacerCall.args.push_back(args[i].Kind() == KIND_NUMBER ? std::to_string(static_cast<int>(args[i].val))
                                                                       : TextOf(args[i]));
    }
    // Releases what result held before the number overwrites it.
    RValue_Free(&result);
    RValue_SetNumber(&result, 7.0);
}

// Stands in for String.prototype.toString; its text differs from the object's own, so a test can
// tell which of the two was read.
void ReturnZz(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_AssignString(&result, "zz"); }

// Fixture that adds the function, error and String objects to the base script-object set-up. Its
// helpers call native entries directly, without running a script, and turn what is left behind
// into an Outcome or a list of parts.
class StringObjectTest : public convtest::ScriptObjects {
protected:
    // The base fixture goes first and the String set-up last, when the function and error
    // prototypes already exist.
    void SetUp() override {
        ScriptObjects::SetUp();
        JS_InitFunctionObject();
        JS_InitErrorObjects();
        JS_InitStringObject();
    }

    // The prototypes are globals that outlive a test. They are cleared once the base fixture has
    // finished, so the next test starts without pointers to objects of this one.
    void TearDown() override {
        ScriptObjects::TearDown();
        JS_StringPrototype = nullptr;
        JS_FunctionPrototype = nullptr;
        // Iterates over the addresses of the globals, since a list of their values would clear
        // only copies.
        for (TKObjectBase** p : {&JS_ErrorPrototype, &JS_EvalErrorPrototype, &JS_RangeErrorPrototype,
                                 &JS_ReferenceErrorPrototype, &JS_SyntaxErrorPrototype, &JS_TypeErrorPrototype,
                                 &JS_URIErrorPrototype}) {
            *p = nullptr;
        }
    }

    // Runs the constructor entry with one string argument and no instances. The argument is
    // released after construction, and the caller gets the bare object pointer from the result.
    static TKObjectBase* NewString(const char* text) {
        RValue arg = Str(text);
        RValue result = Undef();
        JS_String_Construct(result, nullptr, nullptr, 1, &arg);
        RValue_Free(&arg);
        return result.obj;
    }

    // Reads through the general JS_Get, whereas Own below asks the String hook directly. Capture
    // uses it on thrown errors, which are not String objects.
    static std::string Property(TKObjectBase* object, const char* name) {
        RValue out;
        RValue_SetUnset(&out);
        JS_Get(object, &out, name);
        std::string text = TextOf(out);
        RValue_Free(&out);
        return text;
    }

    // Uses up the result: kind, flags and value are copied out before it is freed, and the pending
    // exception is cleared. Anything a test wants to check on JSExceptionPending or JSThrownValue
    // therefore has to be checked before this call.
    static Outcome Capture(RValue& result) {
        Outcome o;
        o.kind = result.Kind();
        o.flags = result.flags;
        if (o.kind == KIND_STRING) o.text = TextOf(result);
        if (o.kind == KIND_NUMBER) o.number = result.val;
        // With no executor run to catch it, a throw is reported as unhandled
        // and leaves the thrown error behind.
        if (JSThrownValue.Kind() == KIND_OBJECT) {
            // Only a thrown object has a name and message to read. A thrown plain number, as in
            // the conversion tests, leaves both strings empty.
            o.errorName = Property(JSThrownValue.obj, "name");
            o.errorMessage = Property(JSThrownValue.obj, "message");
        }
        // Has to follow the two reads above, which still need the thrown error.
        ClearException();
        RValue_Free(&result);
        return o;
    }

    // Calls a native entry with this = a new String object of text.
    static Outcome Call(BuiltinFunction entry, const char* text, std::vector<RValue> args = {}) {
        return CallOn(entry, NewString(text), std::move(args));
    }

    // Passes self as both instances. The arguments are released after the call, so values built
    // inline, such as Str("b"), need no clean-up in the test.
    static Outcome CallOn(BuiltinFunction entry, TKObjectBase* self, std::vector<RValue> args) {
        RValue result = Undef();
        entry(result, JS_AsInstance(self), JS_AsInstance(self), static_cast<int>(args.size()), args.data());
        for (RValue& a : args) RValue_Free(&a);
        return Capture(result);
    }

    // The hook's answer for name on object.
    static Outcome Own(TKObjectBase* object, const char* name) {
        // Starts out as undefined, so an unset kind in the Outcome shows that the hook itself
        // answered "no such property".
        RValue out;
        RValue_SetUndefined(&out);
        JS_String_GetOwnProperty(object, &out, name);
        // The hook hands back a plain copy: take a reference of our own.
        RValue owned = Undef();
        RValue_Assign(&owned, &out);
        return Capture(owned);
    }

    // Calls split directly instead of using CallOn, because Capture would free the resulting array
    // before its elements could be read.
    static std::vector<std::string> Split(const char* text, std::vector<RValue> args) {
        RValue result = Undef();
        TKObjectBase* self = NewString(text);
        int argc = static_cast<int>(args.size());
        JS_String_prototype_split(result, JS_AsInstance(self), JS_AsInstance(self), argc, args.data());
        for (RValue& a : args) RValue_Free(&a);
        std::vector<std::string> parts;
        EXPECT_EQ(result.Kind(), static_cast<uint32_t>(KIND_OBJECT));
        // The EXPECT above records the failure and this return stops the helper; gtest's ASSERT
        // macros cannot be used in a function that returns a value.
        if (result.Kind() != KIND_OBJECT) return parts;
        // The elements, read straight from the element store.
        RValue* store = TKObjectBase::GetSlot(result.obj, ELEMENT_STORE_SLOT);
        EXPECT_EQ(store->Kind(), static_cast<uint32_t>(KIND_OBJECT));
        if (store->Kind() != KIND_OBJECT) return parts;
        for (int32_t i = 0; i < store->obj->slotCount; ++i) parts.push_back(TextOf(store->obj->slots[i]));
        return parts;
    }

};

// --- String objects -----------------------------------------------------------

TEST_F(StringObjectTest, NewStringHoldsItsTextLengthAndPlaceholders) {
    // Two UTF-16 units give two index properties, "0" and "1", and a length of 2.
    TKObjectBase* s = NewString("ab");
    EXPECT_STREQ(s->className, "String");
    EXPECT_EQ(s->prototype, JS_StringPrototype);
    VariableListNode* primitive = s->properties->FindByName("[[PrimitiveValue]]");
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(TextOf(primitive->value), "ab");
    VariableListNode* utf16 = s->properties->FindByName("[[PrimitiveValue_UTF16]]");
    ASSERT_NE(utf16, nullptr);
    EXPECT_EQ(utf16->value.Kind(), static_cast<uint32_t>(KIND_PTR));
    // The UTF-16 form is kept as a raw pointer, and the flag marks the value as owner of that
    // buffer.
    EXPECT_EQ(utf16->value.flags, RVALUE_FLAG_OWNS_PTR);
    for (const char* name : {"0", "1"}) {
        VariableListNode* placeholder = s->properties->FindByName(name);
        ASSERT_NE(placeholder, nullptr) << name;
        // The stored index properties hold no characters. They are undefined with flags 7, while a
        // read through the hook gives the character with flags 1, as the next test shows.
        EXPECT_EQ(placeholder->value.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
        EXPECT_EQ(placeholder->value.flags, 7u);
    }
    EXPECT_EQ(s->properties->FindByName("2"), nullptr);
    VariableListNode* length = s->properties->FindByName("length");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->value.val, 2.0);
    EXPECT_EQ(length->value.flags, 0u);
}

// The hook separates three cases: an index inside the text gives its character, a well-formed
// index past the end ("2" for "ab") gives undefined, and any other unknown name gives unset.
TEST_F(StringObjectTest, IndexReadsThroughTheHook) {
    TKObjectBase* s = NewString("ab");
    Outcome one = Own(s, "1");
    EXPECT_EQ(one.text, "b");
    EXPECT_EQ(one.flags, 1u);
    EXPECT_EQ(Own(s, "0").text, "a");
    EXPECT_EQ(Own(s, "2").kind, static_cast<uint32_t>(KIND_UNDEFINED));
    // These look numeric but are not the canonical spelling of an index, so they are treated like
    // the ordinary name "x". Accepting "01" as 1 would wrongly return "b".
    for (const char* name : {"01", "-0", "+1", "1.0", " 1", "x"}) {
        EXPECT_EQ(Own(s, name).kind, static_cast<uint32_t>(KIND_UNSET)) << name;
    }
    EXPECT_EQ(Own(s, "length").number, 2.0);
}

TEST_F(StringObjectTest, EmptyStringsHaveNoIndices) {
    RValue result = Undef();
    // With argc 0 the argument pointer is null, so the constructor must not read it. The outcome
    // has to match that of an explicit empty string.
    JS_String_Construct(result, nullptr, nullptr, 0, nullptr);
    TKObjectBase* withoutArgument = result.obj;
    for (TKObjectBase* s : {withoutArgument, NewString("")}) {
        EXPECT_EQ(Own(s, "length").number, 0.0);
        EXPECT_EQ(Own(s, "0").kind, static_cast<uint32_t>(KIND_UNDEFINED));
        EXPECT_EQ(s->properties->FindByName("0"), nullptr);
        EXPECT_EQ(Call(JS_String_prototype_toString, "").text, "");
    }
}

TEST_F(StringObjectTest, UndefinedOwnPropertiesArePassedOver) {
    TKObjectBase* s = NewString("ab");
    RValue undefinedValue = Undef();
    // The property really is stored on the object, yet its undefined value makes the hook answer
    // as it does for a name that does not exist.
    TKObjectBase::AddValue(s, "extra", &undefinedValue, 7);
    EXPECT_EQ(Own(s, "extra").kind, static_cast<uint32_t>(KIND_UNSET));
}

TEST_F(StringObjectTest, IndicesAreNotWritable) {
    TKObjectBase* s = NewString("ab");
    RValue value = Str("x");
    // The last argument selects how a refused write is reported: false ignores it silently, true
    // raises a TypeError. The index keeps its character after the silent refusal.
    JS_Put(s, &value, "0", false);
    EXPECT_FALSE(JSExceptionPending);
    EXPECT_EQ(Own(s, "0").text, "a");
    JS_Put(s, &value, "0", true);
    // JS_Put hands back no result, so an undefined value is passed to Capture just to collect the
    // thrown error.
    RValue none = Undef();
    Outcome refused = Capture(none);
    EXPECT_EQ(refused.errorName, "TypeError");
    EXPECT_EQ(refused.errorMessage, "NoMessage");
    RValue_Free(&value);
}

// Length and indices count UTF-16 units, not bytes or characters. The four-byte character takes
// two units, and each half reads back as a three-byte sequence of its own. The two-byte D0 96 is a
// single unit, 0x0416.
TEST_F(StringObjectTest, SurrogatePairsCountTwoUnits) {
    TKObjectBase* s = NewString("\xF0\x9F\x98\x80");
    EXPECT_EQ(Own(s, "length").number, 2.0);
    EXPECT_EQ(Own(s, "0").text, "\xED\xA0\xBD");
    EXPECT_EQ(Own(s, "1").text, "\xED\xB8\x80");
    TKObjectBase* zhe = NewString("\xD0\x96");
    EXPECT_EQ(Own(zhe, "length").number, 1.0);
    EXPECT_EQ(Call(JS_String_prototype_charCodeAt, "\xD0\x96").number, 0x0416);
}

TEST_F(StringObjectTest, IndexReadsGoThroughToString) {
    TKObjectBase* s = NewString("ab");
    RValue function = Undef();
    TKObjectBase* f = JS_NewNativeFunction(&function, ReturnZz, 0);
    // Overrides the method on the shared prototype, not on s. Index 0 then gives "z", the first
    // character of "zz", so the hook takes its text from a toString call and not from the stored
    // primitive value.
    TKObjectBase::AddObject(JS_StringPrototype, "toString", f, 6);
    EXPECT_EQ(Own(s, "0").text, "z");
}

TEST_F(StringObjectTest, StringCalledAsAFunction) {
    struct Case {
        std::vector<RValue> args;
        const char* text;
    };
    // An unset argument is distinct from an undefined one: the first converts to "", the second to
    // "undefined". Passing no argument at all also gives "".
    RValue unset;
    RValue_SetUnset(&unset);
    std::vector<Case> cases;
    cases.push_back({{}, ""});
    cases.push_back({{Undef()}, "undefined"});
    cases.push_back({{unset}, ""});
    cases.push_back({{Num(12.5)}, "12.5"});
    cases.push_back({{Str("hi")}, "hi"});
    for (Case& c : cases) {
        RValue result = Undef();
        JS_String_Call(result, nullptr, nullptr, static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(TextOf(result), c.text);
        RValue_Free(&result);
        // The entry is called directly here, without CallOn, so the arguments have to be released
        // by hand.
        for (RValue& a : c.args) RValue_Free(&a);
    }
}

// --- The String constructor and String.prototype ---------------------------

TEST_F(StringObjectTest, SetUpOfPrototypeAndConstructor) {
    // The prototype's class name is "[[String]]", while instances made by the constructor have
    // "String". It still answers "length" through the hook, with 0.
    EXPECT_STREQ(JS_StringPrototype->className, "[[String]]");
    Outcome length = Own(JS_StringPrototype, "length");
    EXPECT_EQ(length.number, 0.0);
    RValue constructor;
    RValue_SetUnset(&constructor);
    JS_GetOwnProperty(JS_StringPrototype, &constructor, "constructor");
    ASSERT_EQ(constructor.Kind(), static_cast<uint32_t>(KIND_OBJECT));
    EXPECT_EQ(constructor.flags, 0u);
    TKObjectBase* ctor = constructor.obj;
    RValue ctorLength;
    RValue_SetUnset(&ctorLength);
    JS_GetOwnProperty(ctor, &ctorLength, "length");
    // The constructor reports a length of 1, which is separate from the length of 0 that its
    // prototype reports as an empty string.
    EXPECT_EQ(ctorLength.val, 1.0);
    RValue fromCharCode;
    RValue_SetUnset(&fromCharCode);
    JS_GetOwnProperty(ctor, &fromCharCode, "fromCharCode");
    EXPECT_EQ(fromCharCode.Kind(), static_cast<uint32_t>(KIND_OBJECT));
    EXPECT_EQ(fromCharCode.flags, 0u);
    // Slot 0 of the constructor holds the prototype, closing the circle with the "constructor"
    // property read above.
    RValue* slot0 = TKObjectBase::GetSlot(ctor, 0);
    EXPECT_EQ(slot0->Kind(), static_cast<uint32_t>(KIND_OBJECT));
    EXPECT_EQ(slot0->obj, JS_StringPrototype);
    RValue toString;
    RValue_SetUnset(&toString);
    JS_GetOwnProperty(JS_StringPrototype, &toString, "toString");
    // Prototype methods such as toString carry flags 6, in contrast to fromCharCode on the
    // constructor, which has flags 0.
    EXPECT_EQ(toString.flags, 6u);
}

TEST_F(StringObjectTest, ToStringAcceptsOnlyStringObjects) {
    EXPECT_EQ(Call(JS_String_prototype_toString, "abc").text, "abc");
    // The prototype is not accepted as this, even though it has a length like a String object. The
    // error's message is the literal text "NoMessage".
    Outcome onPrototype = CallOn(JS_String_prototype_toString, JS_StringPrototype, {});
    EXPECT_EQ(onPrototype.errorName, "TypeError");
    EXPECT_EQ(onPrototype.errorMessage, "NoMessage");
}

TEST_F(StringObjectTest, UnimplementedMethodsThrow) {
    // These methods exist as function objects, so looking them up succeeds and only the call
    // fails. They are fetched by name and called through JS_CallFunctionObject, the route a call
    // on a property value takes.
    for (const char* name : {"match", "search", "toLocaleLowerCase", "toLocaleUpperCase"}) {
        RValue method;
        RValue_SetUnset(&method);
        JS_GetOwnProperty(JS_StringPrototype, &method, name);
        ASSERT_EQ(method.Kind(), static_cast<uint32_t>(KIND_OBJECT)) << name;
        RValue result = Undef();
        RValue arg = Str("a");
        JS_CallFunctionObject(NewString("abc"), &result, method.obj, 1, &arg);
        RValue_Free(&arg);
        Outcome o = Capture(result);
        EXPECT_EQ(o.errorName, "ReferenceError") << name;
        EXPECT_EQ(o.errorMessage, "unimplemented function") << name;
    }
}

// Positions are UTF-16 units, and a start beyond the end is limited to the length: an empty search
// in "abcabc" from 10 gives 6. For lastIndexOf the position is the last allowed start, so "abc"
// with 2 skips the match at 3 and finds the one at 0.
TEST_F(StringObjectTest, IndexOfAndLastIndexOf) {
    struct Case {
        BuiltinFunction entry;
        const char* text;
        const char* search;
        std::vector<RValue> position;
        double expected;
    };
    std::vector<Case> cases;
    cases.push_back({JS_String_prototype_indexOf, "abcabc", "c", {}, 2});
    cases.push_back({JS_String_prototype_indexOf, "abcabc", "c", {Num(3)}, 5});
    cases.push_back({JS_String_prototype_indexOf, "abcabc", "", {Num(10)}, 6});
    cases.push_back({JS_String_prototype_indexOf, "abcabc", "abcd", {}, -1});
    // The b is found at 2, not at its byte offset 3. The literal is split because b is a hex digit
    // and would otherwise be read as part of the escape before it.
    cases.push_back({JS_String_prototype_indexOf, "a\xC3\xA9" "b", "b", {}, 2});
    cases.push_back({JS_String_prototype_lastIndexOf, "abcabc", "abc", {}, 3});
    cases.push_back({JS_String_prototype_lastIndexOf, "abcabc", "abc", {Num(2)}, 0});
    cases.push_back({JS_String_prototype_lastIndexOf, "abcabc", "a", {Num(-1)}, -1});
    // An explicit undefined position is not the same as an omitted one: here nothing is found,
    // although "c" occurs twice. A negative position finds nothing either.
    cases.push_back({JS_String_prototype_lastIndexOf, "abcabc", "c", {Undef()}, -1});
    cases.push_back({JS_String_prototype_lastIndexOf, "abcabc", "", {}, 6});
    cases.push_back({JS_String_prototype_lastIndexOf, "ab", "ac", {}, -1});
    for (Case& c : cases) {
        // The search text is always argument 0; the position follows only if the case has one, so
        // argc also distinguishes omitted from undefined.
        std::vector<RValue> args{Str(c.search)};
        for (RValue& p : c.position) args.push_back(p);
        EXPECT_EQ(Call(c.entry, c.text, args).number, c.expected) << c.text << " / " << c.search;
    }
}

// Outside the text charAt gives "" and charCodeAt gives 0. A missing position counts as 0, and a
// fraction is cut off, so 1.9 reads index 1.
TEST_F(StringObjectTest, CharAtAndCharCodeAt) {
    struct Case {
        const char* text;
        std::vector<RValue> position;
        const char* charAt;
        double code;
    };
    std::vector<Case> cases;
    cases.push_back({"a\xC3\xA9" "b", {Num(2)}, "b", 'b'});
    cases.push_back({"a\xC3\xA9" "b", {Num(1)}, "\xC3\xA9", 0xE9});
    cases.push_back({"abc", {Num(3)}, "", 0});
    cases.push_back({"abc", {Num(-1)}, "", 0});
    cases.push_back({"abc", {}, "a", 'a'});
    cases.push_back({"abc", {Num(1.9)}, "b", 'b'});
    for (Case& c : cases) {
        // A second argument list for the second call, since each call releases the values it is
        // given.
        std::vector<RValue> copy;
        for (RValue& p : c.position) copy.push_back(p);
        EXPECT_EQ(Call(JS_String_prototype_charAt, c.text, c.position).text, c.charAt) << c.text;
        EXPECT_EQ(Call(JS_String_prototype_charCodeAt, c.text, copy).number, c.code) << c.text;
    }
}

// slice counts negative positions from the end: -3 in "hello" starts at 5 - 3 = 2 and gives "llo".
// substring raises them to 0 instead. With a start of 3 and an end of 1, slice gives "" while
// substring swaps them and gives "el".
TEST_F(StringObjectTest, SliceAndSubstring) {
    struct Case {
        BuiltinFunction entry;
        const char* text;
        std::vector<RValue> args;
        const char* expected;
    };
    std::vector<Case> cases;
    cases.push_back({JS_String_prototype_slice, "hello", {Num(-3)}, "llo"});
    cases.push_back({JS_String_prototype_slice, "hello", {Num(1), Num(-1)}, "ell"});
    cases.push_back({JS_String_prototype_slice, "hello", {Num(3), Num(1)}, ""});
    // For the end of a slice, undefined means up to the end of the text.
    cases.push_back({JS_String_prototype_slice, "hello", {Num(1), Undef()}, "ello"});
    cases.push_back({JS_String_prototype_slice, "a\xC3\xA9" "b", {Num(1), Num(2)}, "\xC3\xA9"});
    cases.push_back({JS_String_prototype_substring, "hello", {Num(3), Num(1)}, "el"});
    cases.push_back({JS_String_prototype_substring, "hello", {Num(-2)}, "hello"});
    cases.push_back({JS_String_prototype_substring, "hello", {Num(1), Num(99)}, "ello"});
    for (Case& c : cases) EXPECT_EQ(Call(c.entry, c.text, c.args).text, c.expected) << c.text;
}

TEST_F(StringObjectTest, ConcatAndLocaleCompare) {
    // Each argument is converted to a string before it is appended, including undefined, which is
    // not skipped.
    EXPECT_EQ(Call(JS_String_prototype_concat, "a", {Str("b"), Num(1), Undef()}).text, "ab1undefined");
    struct Case {
        const char* a;
        const char* b;
        double expected;
    } cases[] = {{"a", "b", -1}, {"b", "a", 1}, {"ab", "ab", 0}, {"\xC3\xA9", "z", 1}, {"", "a", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Call(JS_String_prototype_localeCompare, c.a, {Str(c.b)}).number, c.expected) << c.a << " " << c.b;
    }
}

// One character maps to at most one other. A letter whose capital would need two characters stays
// as it is (second case), and characters without case, such as the space, digit and surrogate
// pair, pass through unchanged.
TEST_F(StringObjectTest, CaseMappingIsSimpleAndOneToOne) {
    struct Case {
        BuiltinFunction entry;
        const char* text;
        const char* expected;
    } cases[] = {
        {JS_String_prototype_toUpperCase, "abc\xC3\xA9", "ABC\xC3\x89"},
        {JS_String_prototype_toUpperCase, "\xC3\x9F", "\xC3\x9F"},
        {JS_String_prototype_toLowerCase, "\xC4\xB0", "i"},
        {JS_String_prototype_toLowerCase, "ABC\xD0\x96", "abc\xD0\xB6"},
        {JS_String_prototype_toLowerCase, "abc 1!", "abc 1!"},
        {JS_String_prototype_toUpperCase, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.entry, c.text).text, c.expected) << c.text;
}

// Blanks are removed at both ends but kept inside. The no-break space and the paragraph separator
// count as blanks; the vertical tab and the byte order mark do not and stay in place.
TEST_F(StringObjectTest, Trim) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\x0B" "x ", "\x0B" "x"},
        {"\xC2\xA0x\xE2\x80\xA9", "x"},
        {" \t\r\n\x0C", ""},
        {"", ""},
        {" a b ", "a b"},
        {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(JS_String_prototype_trim, c.text).text, c.expected) << c.text;
}

// Only the first match is replaced. For "abc" and "b", the pattern $& inserts "b", $` the "a"
// before it, $' the "c" after it and $$ one dollar sign, giving "[bac$]". With a string search
// there are no groups, so $1 stays literal, as does a trailing $. An empty search matches at 0.
TEST_F(StringObjectTest, ReplaceWithAString) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"aXbX", "X", "-", "a-bX"},
        {"abc", "b", "[$&$`$'$$]", "a[bac$]c"},
        {"abc", "b", "$1", "a$1c"},
        {"abc", "b", "x$", "ax$c"},
        {"abc", "z", "x", "abc"},
        {"abc", "", "x", "xabc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(JS_String_prototype_replace, c.text, {Str(c.search), Str(c.replacement)}).text, c.expected)
            << c.text << " " << c.search << " " << c.replacement;
    }
}

TEST_F(StringObjectTest, ReplaceBeyondTheFirstBufferSize) {
    // The result has 40002 characters. Comparing all of it also shows that the text before and
    // after the long replacement survives.
    std::string big(40000, 'y');
    EXPECT_EQ(Call(JS_String_prototype_replace, "abc", {Str("b"), Str(big.c_str())}).text, "a" + big + "c");
}

// The function receives the matched text, its position and the whole text, with the String object
// as this.
TEST_F(StringObjectTest, ReplaceWithAFunction) {
    RValue function = Undef();
    JS_NewNativeFunction(&function, Replacer, 3);
    struct Case {
        const char* text;
        // The position here is a byte offset: after the two-byte character, b is reported at 3,
        // whereas indexOf gives 2 for the same text.
        const char* search;
        const char* expected;
        std::vector<std::string> args;
    } cases[] = {
        {"abc", "b", "a7c", {"b", "1", "abc"}},
        {"a\xC3\xA9" "b", "b", "a\xC3\xA9" "7", {"b", "3", "a\xC3\xA9" "b"}},
    };
    for (const Case& c : cases) {
        TKObjectBase* self = NewString(c.text);
        // Resets the shared record, so that the checks below cannot pass on what an earlier case
        // left there.
        lastReplacerCall = {};
        EXPECT_EQ(CallOn(JS_String_prototype_replace, self, {Str(c.search), function}).text, c.expected);
        EXPECT_EQ(lastReplacerCall.thisObject, self);
        EXPECT_EQ(lastReplacerCall.args, c.args);
    }
    lastReplacerCall = {};
    EXPECT_EQ(Call(JS_String_prototype_replace, "abc", {Str("z"), function}).text, "abc");
    // Still 0 from the reset, which shows that the function is not called when the search text is
    // absent.
    EXPECT_EQ(lastReplacerCall.argc, 0);
}

TEST_F(StringObjectTest, Split) {
    using Parts = std::vector<std::string>;
    // Neighbouring separators produce an empty part between them, and a separator at the end
    // produces an empty last part.
    EXPECT_EQ(Split("a,b,,c", {Str(",")}), (Parts{"a", "b", "", "c"}));
    EXPECT_EQ(Split("a,b,,c", {Str(","), Num(2)}), (Parts{"a", "b"}));
    EXPECT_EQ(Split("a,b,,c", {}), (Parts{"a,b,,c"}));
    // An undefined limit acts as 0 and gives no parts, while an omitted limit gives them all.
    EXPECT_EQ(Split("a,b,,c", {Str(","), Undef()}), (Parts{}));
    EXPECT_EQ(Split("", {Str(",")}), (Parts{""}));
    // An empty separator cuts between characters, so an empty text has no parts; with "," the same
    // text gives one empty part.
    EXPECT_EQ(Split("", {Str("")}), (Parts{}));
    EXPECT_EQ(Split("abc", {Str("")}), (Parts{"a", "b", "c"}));
    EXPECT_EQ(Split("a--b--", {Str("--")}), (Parts{"a", "b", ""}));
    EXPECT_EQ(Split("abc", {Str("abc")}), (Parts{"", ""}));
}

}  // namespace

namespace {

// Runs both String entries with an argument that cannot become a string, either because it has no
// conversion methods or because its toString throws. The first raises a TypeError; the second
// passes the thrown value on unchanged.
TEST_F(StringObjectTest, ConversionFailuresOfTheConstructor) {
    struct Case {
        BuiltinFunction entry;
        bool throwing;           // the argument's toString throws, else it has no methods
        const char* errorMessage;  // of the TypeError raised; "" when the throw is passed on
    } cases[] = {
        {JS_String_Call, false, "NoMessage"},
        {JS_String_Construct, false, "Could not convert argument to a string in new String"},
        {JS_String_Call, true, ""},
        {JS_String_Construct, true, ""},
    };
    for (const Case& c : cases) {
        RValue arg = c.throwing ? Object({{"toString", convtest::ToStringThrows}}) : Object();
        // Cuts off inherited conversion methods, leaving just those the case puts on the object
        // itself.
        arg.obj->prototype = nullptr;
        RValue result = Undef();
        c.entry(result, nullptr, nullptr, 1, &arg);
        if (c.throwing) {
            EXPECT_TRUE(JSExceptionPending);
            // The thrown value is a plain number, not an error object, so Capture finds no message
            // and the expected text is "".
            EXPECT_EQ(JSThrownValue.val, 98.0);
            ClearException();
        }
        // A failed construction still leaves a String object, but one without primitive value or
        // length. The plain call leaves the result undefined, as it was before.
        if (c.entry == JS_String_Construct) {
            ASSERT_EQ(result.Kind(), static_cast<uint32_t>(KIND_OBJECT));
            EXPECT_STREQ(result.obj->className, "String");
            EXPECT_EQ(result.obj->properties->FindByName("[[PrimitiveValue]]"), nullptr);
            EXPECT_EQ(result.obj->properties->FindByName("length"), nullptr);
        } else {
            EXPECT_EQ(result.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
        }
        // Comes after the checks on the object because it frees the result; it also reads and
        // clears the TypeError of the non-throwing cases.
        Outcome o = Capture(result);
        EXPECT_EQ(o.errorMessage, c.errorMessage);
        if (*c.errorMessage != '\0') {
            EXPECT_EQ(o.errorName, "TypeError");
        }
    }
}

TEST_F(StringObjectTest, FromCharCodeGoesOnAfterAPendingException) {
    RValue args[3] = {Num(65), Object({{"valueOf", convtest::ValueOfThrows}}),
                      Object({{"valueOf", convtest::ValueOfThrows}})};
    args[1].obj->prototype = nullptr;
    args[2].obj->prototype = nullptr;
    // The log is shared between tests, so it is emptied before the calls it is meant to count.
    convtest::CallLog.clear();
    RValue result = Undef();
    JS_String_fromCharCode(result, nullptr, nullptr, 3, args);
    EXPECT_TRUE(JSExceptionPending);
    // Two entries show that the third argument was still converted after the second one had
    // thrown.
    EXPECT_EQ(convtest::CallLog, "valueOf;valueOf;");
    ASSERT_EQ(result.Kind(), static_cast<uint32_t>(KIND_STRING));
    // Only the character from 65 is checked; what the two failed conversions add to the string is
    // left open.
    EXPECT_EQ(TextOf(result).substr(0, 1), "A");
    RValue_Free(&result);
}

// Wrapping converts the text to UTF-16 as the constructor does: three bytes become two units, and
// index 1 returns the whole two-byte character.
TEST_F(StringObjectTest, ToObjectWrapsAString) {
    RValue text = Str("h\xC3\xA9");
    RValue wrapped = Undef();
    EXPECT_EQ(F_JS_ToObject(&wrapped, &text), JS_COMPLETION_NORMAL);
    ASSERT_EQ(wrapped.Kind(), static_cast<uint32_t>(KIND_OBJECT));
    EXPECT_STREQ(wrapped.obj->className, "String");
    EXPECT_EQ(Own(wrapped.obj, "length").number, 2.0);
    EXPECT_EQ(Own(wrapped.obj, "1").text, "\xC3\xA9");
    RValue_Free(&text);
}

}  // namespace

}  // namespace test_string_objects
