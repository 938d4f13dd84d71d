/*
 * Exercises the tables that turn variable names into numeric ids and back: built-ins, instance
 * names, global names and per-code local names. Built-ins answer with their row, while user names
 * answer with 100000 plus a slot, so the scope is needed to tell which table an id refers to. The
 * tables are process-wide, so the fixture empties them before and after each test. The local-name
 * test also builds a small binary archive and table in memory and feeds them to the loader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"

namespace test_variable_names {

namespace {

bool ReadNothing(CInstance*, int, RValue*) { return true; }

class VariableNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Code_Variable_FreeAll();
        Variable_BuiltIn_Clear();
        ScopedVariableNames = false;
        // Built-in names live as long as the table: keep them in the fixture.
        for (int i = 0; i < 151; ++i) builtinNames.push_back("builtin_" + std::to_string(i));
        builtinNames[0] = "x";
        // Registration waits until the vector has stopped growing, because a reallocating
        // push_back may move the strings and invalidate c_str() pointers taken earlier. The
        // position becomes the row: "x" is 0 and "builtin_150" is 150.
        for (auto& n : builtinNames) Variable_BuiltIn_Add(n.c_str(), &ReadNothing, nullptr);
    }
    void TearDown() override {
        Code_Variable_FreeAll();
        Variable_BuiltIn_Free();
        Variable_BuiltIn_Clear();
        ScopedVariableNames = false;
        // The local-name test points this at a vector on its own stack, so it must not outlive
        // that test.
        CodeArchive = nullptr;
        CodeArchiveSize = 0;
    }
    std::vector<std::string> builtinNames;
};

TEST_F(VariableNamesTest, FindIdGivesBuiltinsTheirRowAndUsersStableIds) {
    EXPECT_EQ(Code_Variable_FindId("x"), 0);
    // An unknown name is added on lookup and takes the next slot: "hp" is 100000 + 0, "mp" is
    // 100000 + 1. FindUser only looks, so "nobody" gives -1 and the count stays at 2; "x" is a
    // built-in and is not counted.
    int hp = Code_Variable_FindId("hp");
    EXPECT_EQ(hp, 100000);
    EXPECT_EQ(Code_Variable_FindId("mp"), 100001);
    EXPECT_EQ(Code_Variable_FindId("hp"), hp);
    EXPECT_EQ(Code_Variable_FindUser("hp"), hp);
    EXPECT_EQ(Code_Variable_FindUser("nobody"), -1);
    EXPECT_EQ(UserVariableNameCount, 2);
}

TEST_F(VariableNamesTest, NamesComeBackByScope) {
    Code_Variable_Init(2, 3);
    EXPECT_EQ(Code_Variable_Add("score_total", VARIABLE_SCOPE_GLOBAL, 1), 100001);
    EXPECT_EQ(Code_Variable_Add("hp", VARIABLE_SCOPE_SELF, 0), 100000);
    // For a built-in the slot argument 7 is ignored and the row of "x" comes back.
    EXPECT_EQ(Code_Variable_Add("x", VARIABLE_SCOPE_BUILTIN, 7), 0);
    EXPECT_EQ(Code_Variable_Add("i", VARIABLE_SCOPE_LOCAL, 4), 100004);  // locals store nothing
    EXPECT_EQ(Code_Variable_FindInstanceId("hp"), 0);
    EXPECT_EQ(Code_Variable_FindGlobalId("score_total"), 1);

    EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, 150), "builtin_150");
    // Row 150 is the last one registered; a row beyond it yields placeholder text, not a null
    // pointer.
    EXPECT_STREQ(Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, 600), "<unknown built-in variable>");
    ScopedVariableNames = true;
    EXPECT_STREQ(Code_Variable_GetUserName(nullptr, VARIABLE_SCOPE_GLOBAL, 100001), "score_total");
    EXPECT_EQ(Code_Variable_GetUserName(nullptr, VARIABLE_SCOPE_GLOBAL, 100000), nullptr);  // an empty slot
    // Slot 0 exists but was never filled and gives nullptr, whereas slot 2 is out of range and
    // gives the placeholder. Code that prints names has to cope with both.
    EXPECT_STREQ(Code_Variable_GetUserName(nullptr, VARIABLE_SCOPE_GLOBAL, 100002), "<unknown variable>");
    // Scopes -11 and 100123 both resolve through the instance names, while -3 does not. An id
    // under 100000, such as 99999, has no user slot.
    EXPECT_STREQ(Code_Variable_GetUserName(nullptr, -11, 100000), "hp");
    EXPECT_STREQ(Code_Variable_GetUserName(nullptr, 100123, 100000), "hp");
    EXPECT_STREQ(Code_Variable_GetUserName(nullptr, -3, 100000), "<unknown variable>");
    EXPECT_STREQ(Code_Variable_GetUserName(nullptr, VARIABLE_SCOPE_SELF, 99999), "<unknown variable>");
}

TEST_F(VariableNamesTest, FindOrAddForObjectAddsOnceAndFindsThroughTheMap) {
    Code_Variable_Init(1, 1);
    Code_Variable_Add("hp", VARIABLE_SCOPE_SELF, 0);
    TKObjectBase* instance = TKObjectBase::Alloc(1, KIND_UNSET, 1);
    TKObjectBase* global = TKObjectBase::Alloc(1, KIND_UNSET, 1);
    TKObjectBase* savedGlobal = GlobalObject;
    // The choice between global and instance names depends on whether the object passed in is
    // GlobalObject, so the test installs its own and must put the saved one back before freeing
    // it.
    GlobalObject = global;

    std::string temporary = "fresh_name";
    int slot = Code_Variable_FindOrAddForObject(instance, temporary.c_str());
    // "hp" already holds slot 0, so the new name lands in slot 1, beyond the single slot requested
    // from Init.
    EXPECT_EQ(slot, 1);
    temporary.assign("overwritten");  // the tables keep their own copy
    EXPECT_EQ(Code_Variable_FindOrAddForObject(instance, "fresh_name"), 1);
    EXPECT_EQ(Code_Variable_FindForObject(instance, "fresh_name"), 1);
    EXPECT_EQ(Code_Variable_FindForObject(instance, "hp"), 0);

    // The global object asks the global names.
    EXPECT_EQ(Code_Variable_FindForObject(global, "hp"), -1);
    EXPECT_EQ(Code_Variable_FindOrAddForObject(global, "g_count"), 0);
    EXPECT_EQ(Code_Variable_FindGlobalId("g_count"), 0);
    // Ids from the two tables overlap: "g_count" is 100000 here, and instance slot 0, "hp", maps
    // to the same number.
    EXPECT_EQ(Code_Variable_FindAnyId("fresh_name"), 100001);
    EXPECT_EQ(Code_Variable_FindAnyId("g_count"), 100000);
    EXPECT_EQ(Code_Variable_FindAnyId("x"), 0);
    EXPECT_EQ(Code_Variable_FindAnyId("missing"), -1);

    GlobalObject = savedGlobal;
    TKObjectBase::Free(instance);
    TKObjectBase::Free(global);
    TKObjectBase::FreePool();
}

// A little archive: texts at fixed offsets, and a local-name table after them.
struct LocalNameArchive {
    std::vector<uint8_t> bytes;
    // Returns the offset at which the text starts, taken before the insert; the extra byte copied
    // is the terminating zero.
    uint32_t AddText(const char* text) {
        uint32_t offset = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
        return offset;
    }
    // Appends to the given buffer, lowest byte first: 258 becomes 2, 1, 0, 0.
    void Word(std::vector<uint8_t>& out, uint32_t w) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
};

TEST_F(VariableNamesTest, LocalNamesLoadFromTheTableAndAnswerByCodeName) {
    LocalNameArchive archive;
    // Eight filler bytes keep offset 0 out of use. The texts then start at 8, 24 and 29, and the
    // archive ends at 33.
    archive.bytes.assign(8, 0);
    uint32_t code = archive.AddText("gml_Script_walk");
    uint32_t a = archive.AddText("step");
    uint32_t b = archive.AddText("dir");
    // Taken after the last AddText, since a further insert could reallocate the bytes and leave
    // this pointer dangling.
    CodeArchive = archive.bytes.data();
    CodeArchiveSize = static_cast<uint32_t>(archive.bytes.size());

    std::vector<uint8_t> table;
    // Layout in 32-bit words: number of code entries, then for the entry its local count, the
    // offset of its code name, and one pair of slot and name offset per local. That makes 28 bytes
    // here.
    archive.Word(table, 1);
    archive.Word(table, 2);
    archive.Word(table, code);
    archive.Word(table, 0);
    archive.Word(table, a);
    archive.Word(table, 1);
    archive.Word(table, b);
    ASSERT_TRUE(Code_LoadLocalNames(table.data(), static_cast<uint32_t>(table.size())));
    ScopedVariableNames = true;
    EXPECT_STREQ(Code_Variable_GetUserName("gml_Script_walk", VARIABLE_SCOPE_LOCAL, 100001), "dir");
    EXPECT_STREQ(Code_Variable_GetUserName("gml_Script_walk", -12, 100000), "step");
    EXPECT_STREQ(Code_Variable_GetUserName("gml_Script_run", VARIABLE_SCOPE_LOCAL, 100000), "<unknown variable>");

    // A local count past the table, and a name outside the archive, are refused.
    std::vector<uint8_t> longCount(table.begin(), table.begin() + 12);
    // Byte 4 is the low byte of the local count, so the table now claims 255 locals with no pairs
    // behind the header.
    longCount[4] = 0xFF;
    EXPECT_FALSE(Code_LoadLocalNames(longCount.data(), static_cast<uint32_t>(longCount.size())));
    std::vector<uint8_t> badName = table;
    // Bytes 16 and 17 are the low half of the first local's name offset, which turns 24 into
    // 65535, far past the 33-byte archive.
    badName[16] = 0xFF;
    badName[17] = 0xFF;
    EXPECT_FALSE(Code_LoadLocalNames(badName.data(), static_cast<uint32_t>(badName.size())));
}

}  // namespace

}  // namespace test_variable_names
