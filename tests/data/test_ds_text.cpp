// The ds text form of lists and maps: exact hex texts, every value kind,
// the older layouts, the old map text and damaged texts.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "ds_test_support.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/ds_text.h"
#include "runtime/data/memory_stream.h"

namespace test_ds_text {

namespace {

using DsTextTest = DsTest;

// Writes lists and maps as hex text, reads them back and compares the texts, the values and what
// happens with layouts that are old or damaged. A text starts with a marker word and a count,
// followed by the values, each led by a kind word. Reading replaces the old content once the
// marker is accepted. This console collects messages instead of printing them, so a test can
// compare them; a single message is cut at 255 characters.
class CaptureConsole : public tagIConsole {
public:
    void Output(const char* format, ...) override {
        char buffer[256];
        va_list ap;
        va_start(ap, format);
        vsnprintf(buffer, sizeof(buffer), format, ap);
        va_end(ap);
        text += buffer;
    }
    std::string text;
};

TEST_F(DsTextTest, ListTextsAreExact) {
    const Val l = Call(F_DsListCreate, {});
    // Words are stored lowest byte first: 2E010000 is the marker 302, and the second word is the
    // count 0.
    EXPECT_EQ(Call(F_DsListWrite, {l}).Str(), "2E01000000000000");
    Call(F_DsListAdd, {l, 1, "ab"});
    // After the count of 2 come kind 0 with the double 1.0, ending in F03F, and kind 1 with the
    // length 2 and the bytes 61 62.
    EXPECT_EQ(Call(F_DsListWrite, {l}).Str(), "2E0100000200000000000000000000000000F03F01000000020000006162");
}

TEST_F(DsTextTest, ReadingAnEmptyListTextLeavesNoStorage) {
    const Val l = Call(F_DsListCreate, {});
    Call(F_DsListAdd, {l, 1, 2, 3, 4, 5});
    Call(F_DsListRead, {l, "2E01000000000000"});
    EXPECT_EQ(DsListTable.Get(0)->Size(), 0);
    // The five values had given the list storage, which the read must release, not just mark as
    // unused.
    EXPECT_EQ(DsListTable.Get(0)->capacity, 0);
}

TEST_F(DsTextTest, EveryValueKindRoundTrips) {
    CDS_List src;
    // The 64-bit value does not fit in 32 bits, so a field written too narrow would show up.
    Val values[] = {Val(2.5), Val("text"), Val(""), Val(), Val::Int32(-7), Val::Int64(0x123456789ALL), Val::Bool(true)};
    Val array;
    RValue_Free(&array.v);
    {
        Val one(1.0), two("two");
        RValue_SetElement(&array.v, &one.v, 0);
        // An index is row times stride plus column, so this is row 1, column 1. Row 0 then has one
        // item and row 1 has two, the first of which was never set.
        RValue_SetElement(&array.v, &two.v, ARRAY_INDEX_STRIDE + 1);
    }
    for (const Val& v : values) src.Add(&v.v);
    src.Add(&array.v);
    char* text = nullptr;
    src.WriteToString(&text);
    CDS_List back;
    ASSERT_TRUE(back.ReadFromString(text, false));
    MEM_FREE(text);
    ASSERT_EQ(back.Size(), src.Size());
    for (int i = 0; i < src.Size(); ++i) EXPECT_EQ(back.GetValue(i)->kind, src.GetValue(i)->kind) << i;
    EXPECT_EQ(back.GetValue(0)->val, 2.5);
    EXPECT_STREQ(RValue_GetCString(back.GetValue(1)), "text");
    EXPECT_STREQ(RValue_GetCString(back.GetValue(2)), "");
    EXPECT_EQ(back.GetValue(4)->v32, -7);
    EXPECT_EQ(back.GetValue(5)->v64, 0x123456789ALL);
    // A bool keeps its value in the double field, as 1.0.
    EXPECT_EQ(back.GetValue(6)->val, 1.0);
    const RefArray* a = back.GetValue(7)->arr;
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->rowCount, 2);
    EXPECT_EQ(a->rows[0].items[0].val, 1.0);
    EXPECT_EQ(a->rows[1].length, 2);
    EXPECT_STREQ(RValue_GetCString(&a->rows[1].items[1]), "two");
}

TEST_F(DsTextTest, MarkedValuesWriteTheWordAloneAndReadBackUndefined) {
    CaptureConsole console;
    tagIConsole* saved = DebugConsole;
    // The global console points to a local object for a while and must be put back before that
    // object is destroyed.
    DebugConsole = &console;
    CDS_List l;
    Val marked(3.0);
    marked.v.kind = DS_MARK_MAP;
    l.Add(&marked.v);
    char* text = nullptr;
    l.WriteToString(&text);
    // Marker 302, a count of 1 and the kind word 0x80000000, with no payload behind it. The
    // messages print the same word as a signed number.
    EXPECT_STREQ(text, "2E0100000100000000000080");
    CDS_List back;
    EXPECT_TRUE(back.ReadFromString(text, false));
    MEM_FREE(text);
    DebugConsole = saved;
    EXPECT_EQ(back.GetValue(0)->kind, KIND_UNDEFINED);
    EXPECT_EQ(console.text,
              "Attempting to WriteValue for unsupported type -2147483648\n"
              "Attempting to ReadValue for unsupported type -2147483648\n");
}

TEST_F(DsTextTest, OlderLayouts) {
    // Marker 301: an int32 kind word carries no payload.
    CDS_List l;
    // 2D010000 is 301. Kind 7 is followed at once by the next kind word, 0, and the double 1.0;
    // taking a payload for the first value would shift everything after it.
    ASSERT_TRUE(l.ReadFromString("2D010000020000000700000000000000000000000000F03F", false));
    EXPECT_EQ(l.GetValue(0)->kind, KIND_INT32);
    EXPECT_EQ(l.GetValue(0)->v32, 0);
    EXPECT_EQ(l.GetValue(1)->val, 1.0);
    // The legacy flag: kind word, double and counted string for every value.
    CStream s(0);
    s.WriteInteger(302);
    s.WriteInteger(2);
    s.WriteInteger(0);
    s.WriteReal(4.0);
    // In this layout a number still carries an empty string, and a string still carries a double.
    s.WriteString(nullptr);
    s.WriteInteger(1);
    s.WriteReal(0.0);
    s.WriteString("hi");
    char* text = nullptr;
    s.ToHex(&text);
    const Val list = Call(F_DsListCreate, {});
    Call(F_DsListRead, {list, text, 1});
    EXPECT_EQ(Call(F_DsListFindValue, {list, 0}).Num(), 4);
    EXPECT_EQ(Call(F_DsListFindValue, {list, 1}).Str(), "hi");
    // A flag of 0.7 counts as off. The reader then takes the first value's string count, 0, as the
    // kind word of the second value, which becomes a number.
    Call(F_DsListRead, {list, text, 0.7});
    EXPECT_EQ(Call(F_DsListSize, {list}).Num(), 2);
    EXPECT_EQ(Call(F_DsListFindValue, {list, 1}).v.kind, KIND_NUMBER) << "without the flag the layout is misread";
    MEM_FREE(text);
}

TEST_F(DsTextTest, WrongMarkersAndDamagedTexts) {
    CDS_List l;
    const Val v(1.0);
    l.Add(&v.v);
    // 92010000 is 402, the marker of a map text, so a list refuses it.
    EXPECT_FALSE(l.ReadFromString("9201000000000000", false));
    EXPECT_FALSE(l.ReadFromString("not hex", false));
    EXPECT_EQ(l.Size(), 1) << "an unaccepted marker leaves the list";
    // The count is 2147483647, but a single kind word follows; reading has to stop at the end of
    // the data, not at the count.
    EXPECT_TRUE(l.ReadFromString("2E010000FFFFFF7F00000000", false)) << "a huge count";
    EXPECT_LE(l.Size(), 1);
    // Three values are promised and none follow. The marker was valid, so the read succeeds and
    // the old content is gone.
    EXPECT_TRUE(l.ReadFromString("2E01000003000000", false));
    EXPECT_EQ(l.Size(), 0);
}

TEST_F(DsTextTest, MapTextRoundTripsInWalkingOrder) {
    const Val m = Call(F_DsMapCreate, {});
    Call(F_DsMapAdd, {m, "b", 2});
    Call(F_DsMapAdd, {m, 1, "one"});
    const Val text = Call(F_DsMapWrite, {m});
    // The map marker 402 and the count 2.
    EXPECT_EQ(text.Str().substr(0, 16), "9201000002000000");
    const Val copy = Call(F_DsMapCreate, {});
    Call(F_DsMapRead, {copy, text});
    // Equal texts show that the copy walks its keys in the same order as the source.
    EXPECT_EQ(Call(F_DsMapWrite, {copy}).Str(), text.Str());
    EXPECT_EQ(Call(F_DsMapFindValue, {copy, 1}).Str(), "one");
}

TEST_F(DsTextTest, OldMapText) {
    const Val m = Call(F_DsMapCreate, {});
    // Entries are separated by commas, and each has a type digit, a key and a value. Digit 1 means
    // a string key, 61 for "a", with a number value; 0 means two numbers. Numbers are the hex of a
    // double, highest byte first: 3FF0000000000000 is 1 and 4000000000000000 is 2.
    const char* old = "1:61:4000000000000000,0:3FF0000000000000:4000000000000000";
    Call(F_DsMapRead, {m, old});
    Call(F_DsMapRead, {m, old});
    EXPECT_EQ(Call(F_DsMapSize, {m}).Num(), 2) << "each read clears first";
    EXPECT_EQ(Call(F_DsMapFindValue, {m, "a"}).Num(), 2);
    EXPECT_EQ(Call(F_DsMapFindValue, {m, 1}).Num(), 2);
    // Digit 3 means that key and value are both strings. Of the two entries for "k", a lookup
    // finds the first, 76 for "v".
    Call(F_DsMapRead, {m, "3:6B:76,3:6B:77"});
    EXPECT_EQ(Call(F_DsMapSize, {m}).Num(), 2) << "duplicate keys all stay";
    EXPECT_EQ(Call(F_DsMapFindValue, {m, "k"}).Str(), "v");
    // The key has 20 digits, or 10 bytes, two more than a double can take.
    Call(F_DsMapRead, {m, "0:112233445566778899AA:00"});
    EXPECT_EQ(Call(F_DsMapSize, {m}).Num(), 1) << "a long number fills only its 8 bytes";
}

TEST_F(DsTextTest, ShortMapTextsClearTheMap) {
    const Val m = Call(F_DsMapCreate, {});
    for (const char* t : {"", "9"}) {
        // Added anew in each round, so the size of 0 shows that this failed read did the clearing.
        Call(F_DsMapAdd, {m, "k", 1});
        EXPECT_FALSE(DsMapTable.Get(0)->ReadFromString(t, false));
        EXPECT_EQ(Call(F_DsMapSize, {m}).Num(), 0) << t;
    }
    EXPECT_FALSE(DsMapTable.Get(0)->ReadFromString(nullptr, false));
}

}  // namespace

}  // namespace test_ds_text
