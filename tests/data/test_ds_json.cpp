// JSON text from ds maps and back: the printed form, nesting through marks,
// the wrapping of texts that are not objects, and the entry points of the
// secure map files.
#include <string>

#include "ds_test_support.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/json.h"

namespace test_ds_json {

namespace {

using JsonTest = DsTest;

TEST_F(JsonTest, EncodesScalarsInThePrintedForm) {
    const struct {
        Val value;
        const char* json;
    } cases[] = {
        {Val(1), "{ \"a\": 1.000000 }"},
        {Val(-0.125), "{ \"a\": -0.125000 }"},
        {Val::Int32(42), "{ \"a\": 42 }"},
        {Val::Int64(0x100000007LL), "{ \"a\": 4294967303 }"},  // all 64 bits
        {Val::Bool(true), "{ \"a\": true }"},
        {Val::Bool(false), "{ \"a\": false }"},
        {Val(), "{ \"a\": null }"},
        {Val("q\"\\/\b\t\n\r\x01\x1f\xC3\xA9"), "{ \"a\": \"q\\\"\\\\\\/\\b\\t\\n\\r\\u0001\\u001f\xC3\xA9\" }"},
    };
    for (const auto& c : cases) {
        // A new map for each row keeps the expected text down to a single member.
        const Val m = Call(F_DsMapCreate, {});
        Call(F_DsMapAdd, {m, "a", c.value});
        EXPECT_EQ(Call(F_JsonEncode, {m}).Str(), c.json);
        Call(F_DsMapDestroy, {m});
    }
}

TEST_F(JsonTest, EncodesKeysNestingAndEmptyContainers) {
    const Val m = Call(F_DsMapCreate, {});
    EXPECT_EQ(Call(F_JsonEncode, {m}).Str(), "{ }");
    // A numeric key is cut to a whole number, so 2.7 is printed as "2". The entry with the int32
    // key on the next line is left out of the text altogether.
    Call(F_DsMapAdd, {m, 2.7, "x"});
    Call(F_DsMapAdd, {m, Val::Int32(3), "no key text"});
    EXPECT_EQ(Call(F_JsonEncode, {m}).Str(), "{ \"2\": \"x\" }");
    const Val l = Call(F_DsListCreate, {});
    const Val empty = Call(F_DsListCreate, {});
    const Val inner = Call(F_DsMapCreate, {});
    Call(F_DsListAdd, {l, 1, "s", empty});
    // In the list the empty list is only an id until this mark is set on position 2; the mark is
    // what makes the encoder print [ ] there.
    Call(F_DsListMarkAsList, {l, 2});
    Call(F_DsMapAdd, {inner, "k\"", Val::Bool(false)});
    const Val top = Call(F_DsMapCreate, {1});
    Call(F_DsMapAddList, {top, "list", l});
    Call(F_DsMapAddMap, {top, "map", inner});
    // Marks the number 40 as a map by hand. No map has that id, so the member is kept and its
    // value printed as null.
    Val dead(40.0);
    dead.v.kind = DS_MARK_MAP;
    Call(F_DsMapAdd, {top, "dead", dead});
    EXPECT_EQ(Call(F_JsonEncode, {top}).Str(),
              "{ \"list\": [ 1.000000, \"s\", [ ] ], \"map\": { \"k\\\"\": false }, \"dead\": null }");
}

TEST_F(JsonTest, EncodeOfABadIdGivesTheEmptyText) {
    // No map exists yet, so 0 and 3 are as invalid as -1. Each gives an empty text without an
    // error report, and so does the destroyed id below.
    for (double id : {-1.0, 0.0, 3.0}) EXPECT_EQ(Call(F_JsonEncode, {id}).Str(), "") << id;
    const Val m = Call(F_DsMapCreate, {});
    Call(F_DsMapDestroy, {m});
    EXPECT_EQ(Call(F_JsonEncode, {m}).Str(), "");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(JsonTest, AMapNestedInItselfEncodesAsNull) {
    const Val m = Call(F_DsMapCreate, {});
    // Stores the map's own id inside it with the map mark, which makes a cycle of length one. The
    // encoder prints null at the inner occurrence instead of descending again.
    Val self(m.Num());
    self.v.kind = DS_MARK_MAP;
    Call(F_DsMapAdd, {m, "me", self});
    EXPECT_EQ(Call(F_JsonEncode, {m}).Str(), "{ \"me\": null }");
    // Destroying follows marks as well, so this call also has to end despite the cycle, and it
    // must empty the map's entry.
    Call(F_DsMapDestroy, {m});
    EXPECT_EQ(DsMapTable.Get(0), nullptr);
}

TEST_F(JsonTest, DecodeWrapsTextsThatAreNotObjects) {
    // The input lands under the key "default" as text: "123" is not turned into a number, and the
    // number 5 arrives as "5.00".
    const struct {
        Val input;
        const char* defaultText;
    } cases[] = {
        {Val("hello"), "hello"}, {Val("123"), "123"}, {Val(5), "5.00"}, {Val(""), "0.00"}, {Val(" "), " "},
    };
    for (const auto& c : cases) {
        const Val id = Call(F_JsonDecode, {c.input});
        ASSERT_GE(id.Num(), 0);
        EXPECT_EQ(Call(F_DsMapFindValue, {id, "default"}).Str(), c.defaultText);
    }
    // The wrapped text stays one string value: quotes inject no key and
    // backslashes (a Windows path) do not break the decode.
    const char* texts[] = {"say \"hi\"", "x\", \"evil\" : \"1", "C:\\dir\\new\\file.txt", "tab\there\\",
                           "{abc}"};
    // The second text would close a quoted string and open another member if it were pasted in
    // unescaped; a size of 1 shows that it did not. "{abc}" is wrapped despite its braces, unlike
    // the broken objects below.
    for (const char* text : texts) {
        const Val id = Call(F_JsonDecode, {text});
        ASSERT_GE(id.Num(), 0) << text;
        EXPECT_EQ(Call(F_DsMapSize, {id}).Num(), 1) << text;
        EXPECT_EQ(Call(F_DsMapFindValue, {id, "default"}).Str(), text);
    }
    // Broken JSON objects and arrays stay a failure: no key is read out of them.
    for (const char* text : {"{ \"a\": }", "[1, 2,, ]", "{ \"a\" 1 }"})
        EXPECT_EQ(Call(F_JsonDecode, {text}).Num(), -1) << text;
}

TEST_F(JsonTest, EncodeKeepsAll64BitsOfAnInt64) {
    const Val m = Call(F_DsMapCreate, {});
    // Both int64 values need more than 32 bits. Cut to the low 32 bits they would print as
    // 705032704 and -1.
    Call(F_DsMapAdd, {m, "big", Val::Int64(5000000000LL)});
    Call(F_DsMapAdd, {m, "neg", Val::Int64(-4294967297LL)});
    Call(F_DsMapAdd, {m, "small", Val::Int32(-7)});
    // Each member is searched for by itself, so the test does not depend on the order in which
    // they are printed.
    const std::string text = Call(F_JsonEncode, {m}).Str();
    EXPECT_NE(text.find("\"big\": 5000000000"), std::string::npos) << text;
    EXPECT_NE(text.find("\"neg\": -4294967297"), std::string::npos) << text;
    EXPECT_NE(text.find("\"small\": -7"), std::string::npos) << text;
    const Val back = Call(F_JsonDecode, {text.c_str()});
    // A double holds whole numbers up to 2^53 exactly, so comparing through Num loses nothing for
    // these values.
    EXPECT_EQ(Call(F_DsMapFindValue, {back, "big"}).Num(), 5000000000.0);
    EXPECT_EQ(Call(F_DsMapFindValue, {back, "neg"}).Num(), -4294967297.0);
}

TEST_F(JsonTest, DecodeBuildsMarkedListsAndMaps) {
    const Val id = Call(F_JsonDecode, {" [1, null, [true], {\"x\": \"y\"}] "});
    ASSERT_GE(id.Num(), 0);
    const Val key("default");
    // Takes the stored pair straight from the table, since the mark sits in the kind of the stored
    // value and the test needs to see it.
    const DsMapPair* pair = DsMapTable.Get(static_cast<int>(id.Num()))->Find(&key.v);
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->value.kind, DS_MARK_LIST);
    CDS_List* list = DsListTable.Get(static_cast<int>(pair->value.val));
    ASSERT_NE(list, nullptr);
    // The null item keeps its place in the list, so later positions do not shift. In an object a
    // null member is dropped instead.
    ASSERT_EQ(list->Size(), 4);
    EXPECT_EQ(list->GetValue(0)->val, 1.0);
    EXPECT_EQ(list->GetValue(1)->kind, KIND_NUMBER) << "a null item is the number 0";
    EXPECT_EQ(list->GetValue(2)->kind, DS_MARK_LIST);
    EXPECT_EQ(list->GetValue(3)->kind, DS_MARK_MAP);
    // Destroying the outer map must follow the marks down to the list, the list inside it and the
    // map {"x": "y"}. The loops below check that no entry of either table is still in use.
    Call(F_DsMapDestroy, {id});
    for (int i = 0; i < DsListTable.count; ++i) EXPECT_EQ(DsListTable.entries[i], nullptr) << i;
    for (int i = 0; i < DsMapTable.count; ++i) EXPECT_EQ(DsMapTable.entries[i], nullptr) << i;
}

TEST_F(JsonTest, DecodeOfAnObject) {
    // 3000000000 is above the largest int32, 2147483647, so it must not pass through a 32-bit
    // integer.
    const Val id = Call(F_JsonDecode, {"{\"n\": null, \"i\": 3000000000, \"d\": 2.5, \"b\": false, \"s\": \"t\"}"});
    EXPECT_EQ(Call(F_DsMapExists, {id, "n"}).Num(), 0) << "null members make no key";
    EXPECT_EQ(Call(F_DsMapFindValue, {id, "i"}).Num(), 3000000000.0);
    EXPECT_EQ(Call(F_DsMapFindValue, {id, "d"}).Num(), 2.5);
    EXPECT_EQ(Call(F_DsMapFindValue, {id, "b"}).Num(), 0);
    EXPECT_EQ(Call(F_DsMapFindValue, {id, "s"}).Str(), "t");
    // Five members in the text give four keys, because "n" is null.
    EXPECT_EQ(Call(F_DsMapSize, {id}).Num(), 4);
}

TEST_F(JsonTest, RoundTripThroughTheSecureMapEntryPoints) {
    const Val m = Call(F_DsMapCreate, {});
    Call(F_DsMapAdd, {m, "level", 3});
    Call(F_DsMapAdd, {m, "name", "cart"});
    char* text = nullptr;
    DsMapToJsonText(99, &text);
    // The pointer was null before the call, so still being null means that nothing was written to
    // it.
    EXPECT_EQ(text, nullptr) << "a bad id leaves the text";
    DsMapToJsonText(static_cast<int>(m.Num()), &text);
    ASSERT_NE(text, nullptr);
    // With -1 as target a new map is made and its id returned.
    const int32_t fresh = JsonTextToDsMap(text, -1);
    ASSERT_GE(fresh, 0);
    EXPECT_EQ(Call(F_DsMapFindValue, {fresh, "level"}).Num(), 3);
    const Val target = Call(F_DsMapCreate, {});
    Call(F_DsMapAdd, {target, "name", "kept"});
    // With an existing map as target the members are merged into it: "name" keeps its old value
    // and the missing "level" is added. The result is -1 here too, so -1 alone does not mean that
    // the text was refused.
    EXPECT_EQ(JsonTextToDsMap(text, static_cast<int>(target.Num())), -1);
    EXPECT_EQ(Call(F_DsMapFindValue, {target, "name"}).Str(), "kept");
    EXPECT_EQ(Call(F_DsMapFindValue, {target, "level"}).Num(), 3);
    EXPECT_EQ(JsonTextToDsMap("{ broken", -1), -1);
    // The text belongs to the caller and is released only now because both decodes above read it.
    MEM_FREE(text);
}

}  // namespace

}  // namespace test_ds_json
