// The buffer_* built-ins over the buffer table, and asynchronous save and
// load groups driven through their requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/buffer_builtins.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/load_save.h"
#include "runtime/data/async_queue.h"
#include "runtime/run/run_seams.h"
#include "test_file_fixture.h"

namespace test_buffer_builtins {

namespace {

// Counts fatal errors. The hook returns instead of ending the process, so the code after a fatal
// call still runs and a test can check what it left.
int g_exits = 0;
void CountExit(int) { ++g_exits; }

// TearDown empties the buffer table, so the tests can name their buffers 0, 1 and so on in order
// of creation.
class BufferBuiltinTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        int index = 0;
        // The built-ins stay registered from test to test, so a lookup of one name guards against
        // registering them again.
        if (!Function_Find("buffer_create", &index)) Function_Buffer_Init();
        previousHook = Runtime_SetExitHook(CountExit);
        g_exits = 0;
    }
    // An open group or a queued request would carry over into the next test. The base class goes
    // last, once the buffers and requests of this test are cleared.
    void TearDown() override {
        BufferManager_FreeAll();
        BufferAsync_Reset();
        Async_ClearQueue();
        Runtime_SetExitHook(previousHook);
        FileAreaTest::TearDown();
    }
    // Goes through the function table by name, so each call also checks that the built-in is
    // registered and takes as many arguments as it is given.
    static CallResult Call(const char* name, std::initializer_list<Arg> args) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int count = 0;
        Function_GetInfo(index, &found, &fn, &count);
        EXPECT_EQ(count, static_cast<int>(args.size())) << name;
        return CallBuiltin(fn, args);
    }
    // Runs a queued request's work and its event map; the map's "status", or -1 when none was queued.
    static double Finish(int id) {
        for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->next) {
            if (r->id != id) continue;
            // A single poll must complete the work, so no test has to wait for a file.
            r->poll(r);
            EXPECT_EQ(r->state, ASYNC_STATE_FINISHED);
            int map = -1;
            EXPECT_EQ(r->finish(r, r->payload, &map), 72);
            RValue key;
            RValue_SetNewString(&key, "status");
            DsMapPair* pair = GetDsMap(map)->Find(&key);
            RValue_Free(&key);
            // Copied out before the map is destroyed, as the pair belongs to the map. -99 marks a
            // missing status, apart from the 0 and 1 of a request and the -1 for an unknown id.
            const double status = pair != nullptr ? pair->value.val : -99;
            RValue_SetNewString(&key, "id");
            EXPECT_EQ(GetDsMap(map)->Find(&key)->value.val, id);
            RValue_Free(&key);
            DsMap_Destroy(map);
            return status;
        }
        return -1;
    }
    ExitHook previousHook = nullptr;
};

TEST_F(BufferBuiltinTest, TheTableReusesTheLowestSlotAndGrows) {
    EXPECT_EQ(Call("buffer_create", {8, 0, 1}).number, 0);
    Call("buffer_delete", {0});
    EXPECT_EQ(Call("buffer_create", {8, 0, 1}).number, 0);
    // With slot 0 in use this fills slots 1 to 31. The 33rd buffer then finds no gap, so the table
    // doubles from 32 to 64 and the buffer gets slot 32.
    for (int i = 1; i < 32; ++i) Call("buffer_create", {1, 1, 1});
    EXPECT_EQ(BufferTableCount, 32);
    EXPECT_EQ(Call("buffer_create", {1, 3, 1}).number, 32);
    EXPECT_EQ(BufferTableCount, 64);
    EXPECT_EQ(Call("buffer_get_type", {32}).number, buffer_fast);
    Call("buffer_delete", {77});  // ignored silently
    EXPECT_EQ(LastError(), "");
}

TEST_F(BufferBuiltinTest, CreationChecksItsArguments) {
    const struct {
        double size, kind, alignment;
        double result;
        const char* message;
    } cases[] = {
        {0, 0, 1, -1, "buffer_create: Illegal size"},
        {8, 0, 2048, -1, "buffer_create: Illegal alignment size"},
        {8, 0, 0, -1, "buffer_create: Illegal alignment size"},
        {8, 1, 600, 0, ""},
    };
    for (const auto& c : cases) {
        Error_ResetState();
        EXPECT_EQ(Call("buffer_create", {c.size, c.kind, c.alignment}).number, c.result) << c.message;
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
    }
    // The refused rows took up no slot, so the last row got index 0. Its alignment of 600 was
    // accepted but is reported as 128.
    EXPECT_EQ(Call("buffer_get_alignment", {0}).number, 128);
    Call("buffer_create", {8, 9, 1});
    EXPECT_GE(g_exits, 1);
    EXPECT_NE(LastError().find("Unknown buffer type"), std::string::npos);
}

TEST_F(BufferBuiltinTest, WriteReadSeekAndQueries) {
    Call("buffer_create", {4, buffer_fixed, 1});
    // 513 is 0x0201, stored as 1, 2, and the write moves the position to 2.
    EXPECT_EQ(Call("buffer_write", {0, buffer_u16, 513}).number, 0);
    EXPECT_EQ(Call("buffer_tell", {0}).number, 2);
    EXPECT_EQ(Call("buffer_write", {0, buffer_u32, 1}).number, BUFFER_NO_ROOM);
    EXPECT_EQ(Call("buffer_seek", {0, buffer_seek_start, 0}).number, 0);
    EXPECT_EQ(Call("buffer_read", {0, buffer_u16}).number, 513);
    EXPECT_EQ(Call("buffer_peek", {0, 0, buffer_u8}).number, 1);
    Call("buffer_poke", {0, 3, buffer_u8, 9});
    EXPECT_EQ(Call("buffer_peek", {0, 3, buffer_u8}).number, 9);
    EXPECT_EQ(Call("buffer_get_size", {0}).number, 4);
    EXPECT_EQ(Call("buffer_sizeof", {buffer_f64}).number, 8);
    // Past the end: the message and 0.
    Error_ResetState();
    // Seeking to the end itself, offset 4 of 4, is allowed; it is the read that fails.
    Call("buffer_seek", {0, buffer_seek_start, 4});
    EXPECT_EQ(Call("buffer_read", {0, buffer_u8}).number, 0);
    EXPECT_EQ(LastError().find("Attempting to read from outside the buffer, returning 0") != std::string::npos, true);
    // A fast buffer at its end: 0 without a message.
    Call("buffer_create", {1, buffer_fast, 1});
    Call("buffer_seek", {1, buffer_seek_start, 1});
    Error_ResetState();
    EXPECT_EQ(Call("buffer_read", {1, buffer_u8}).number, 0);
    EXPECT_EQ(LastError(), "");
    // Bad indices.
    const struct {
        const char* name;
        std::vector<double> args;
        double result;
    } bad[] = {
        {"buffer_write", {9, 1, 1}, -1}, {"buffer_read", {9, 1}, 0},   {"buffer_seek", {9, 0, 0}, -1},
        {"buffer_tell", {9}, -1},        {"buffer_get_size", {9}, -1},
    };
    for (const auto& c : bad) {
        Error_ResetState();
        // Call takes an initializer list, which cannot be built from a vector at run time, so each
        // argument count has its own call.
        const CallResult r = c.args.size() == 3   ? Call(c.name, {c.args[0], c.args[1], c.args[2]})
                             : c.args.size() == 2 ? Call(c.name, {c.args[0], c.args[1]})
                                                  : Call(c.name, {c.args[0]});
        EXPECT_EQ(r.number, c.result) << c.name;
        EXPECT_NE(LastError().find("Illegal Buffer Index"), std::string::npos) << c.name;
    }
    // Quiet queries.
    Error_ResetState();
    EXPECT_EQ(Call("buffer_exists", {"0"}).number, 1);
    EXPECT_EQ(Call("buffer_exists", {5}).number, 0);
    EXPECT_EQ(Call("buffer_get_type", {5}).number, -1);
    EXPECT_EQ(LastError(), "");
    Call("buffer_resize", {0, 0});  // refused: sizes below 1
    EXPECT_EQ(Call("buffer_get_size", {0}).number, 4);
    Call("buffer_resize", {0, 10});
    EXPECT_EQ(Call("buffer_get_size", {0}).number, 10);
}

TEST_F(BufferBuiltinTest, CopyFillDigestAndBase64) {
    Call("buffer_create", {3, buffer_fixed, 1});
    Call("buffer_fill", {0, 0, buffer_u8, 'a', -1});
    EXPECT_EQ(Call("buffer_md5", {0, 0, -1}).text, "47bce5c74f589f4867dbd57e9ca9f808");  // "aaa"
    EXPECT_EQ(Call("buffer_sha1", {0, 0, 0}).text, "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Call("buffer_base64_encode", {0, 0, -1}).text, "YWFh");
    // Decoding makes a new buffer, here in slot 1. Its size is the three decoded bytes plus four
    // zero bytes, 7.
    const double decoded = Call("buffer_base64_decode", {"Zm9v"}).number;
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(Call("buffer_get_size", {decoded}).number, 7);
    // Source 1, its offset 0 and the size 2 come first, then destination 0 and its offset 1, so
    // buffer 0 now reads 'a', 'f', 'o'.
    Call("buffer_copy", {1, 0, 2, 0, 1});
    EXPECT_EQ(Call("buffer_peek", {0, 1, buffer_u16}).number, 'f' + 'o' * 256);
    Call("buffer_base64_decode_ext", {0, "YQ==", 0});
    EXPECT_EQ(Call("buffer_peek", {0, 0, buffer_u8}).number, 'a');
    Error_ResetState();
    Call("buffer_copy", {0, 0, 1, 0, 0});
    EXPECT_NE(LastError().find("Source and Destination buffers can't be the same"), std::string::npos);
    Error_ResetState();
    Call("buffer_copy", {0, 0, 1, 8, 0});
    EXPECT_NE(LastError().find("Illegal Source Buffer Index"), std::string::npos);
}

TEST_F(BufferBuiltinTest, SaveAndLoad) {
    Call("buffer_create", {4, buffer_fixed, 1});
    // Stored low byte first, 0x64636261 becomes 61, 62, 63, 64 in hexadecimal, the letters abcd.
    Call("buffer_write", {0, buffer_s32, 0x64636261});
    EXPECT_EQ(Call("buffer_save", {0, "out.bin"}).number, 0);
    EXPECT_EQ(Get(save + "out.bin"), "abcd");
    Call("buffer_save_ext", {0, "part.bin", 1, 2});
    EXPECT_EQ(Get(save + "part.bin"), "bc");
    EXPECT_EQ(Call("buffer_load", {"out.bin"}).number, 1);
    EXPECT_EQ(Call("buffer_get_type", {1}).number, buffer_grow);
    EXPECT_EQ(Call("buffer_get_size", {1}).number, 4);
    // Skips 2 bytes of the file, takes 1 and puts it at offset 0: the 'c' of abcd.
    Call("buffer_load_partial", {1, "out.bin", 2, 1, 0});
    EXPECT_EQ(Call("buffer_peek", {1, 0, buffer_u8}).number, 'c');
    // "bc" at offset 3 ends at 5, one past the size 4, so the buffer grows.
    Call("buffer_load_ext", {1, "part.bin", 3});
    EXPECT_EQ(Call("buffer_get_size", {1}).number, 5);
    Error_ResetState();
    EXPECT_EQ(Call("buffer_load", {"missing.bin"}).number, -1);
    EXPECT_NE(LastError().find("Cannot load buffer file"), std::string::npos);
    // A failed load must leave no half-made buffer behind, so slot 2 is still empty.
    EXPECT_EQ(BufferManager_Get(2), nullptr);
}

TEST_F(BufferBuiltinTest, AsyncSavesGoToTheGroupFolder) {
    Call("buffer_create", {3, buffer_fixed, 1});
    Call("buffer_fill", {0, 0, buffer_u8, 'x', -1});
    const double id = Call("buffer_save_async", {0, "one.bin", 1, 2}).number;
    EXPECT_GE(id, 0);
    EXPECT_EQ(Finish(static_cast<int>(id)), 1);
    EXPECT_EQ(Get(save + "default/one.bin"), "xx");
    // Inside a group: the first entry made is written last.
    Call("buffer_async_group_begin", {"slot"});
    Call("buffer_poke", {0, 0, buffer_u8, 'A'});
    // Inside a group a save returns -1; it is the end of the group that queues a request and
    // returns its id.
    EXPECT_EQ(Call("buffer_save_async", {0, "same.bin", 0, 1}).number, -1);
    // The buffer holds 'B' when the request runs, so the A found in the file shows that the save
    // took its bytes at the time of the call.
    Call("buffer_poke", {0, 0, buffer_u8, 'B'});
    EXPECT_EQ(Call("buffer_save_async", {0, "same.bin", 0, 1}).number, -1);
    const double group = Call("buffer_async_group_end", {}).number;
    // The two entries share one request and used up no ids of their own.
    EXPECT_EQ(group, id + 1);
    EXPECT_EQ(Finish(static_cast<int>(group)), 1);
    EXPECT_EQ(Get(save + "slot/same.bin"), "A");
    // A name that cannot be written gives status 0.
    EXPECT_EQ(Finish(static_cast<int>(Call("buffer_save_async", {0, "../x.bin", 0, 1}).number)), 0);
}

TEST_F(BufferBuiltinTest, AsyncLoadsTryTheGroupThenTheBareName) {
    Put(save + "default/a.bin", "12");
    Put(save + "b.bin", "345");
    Call("buffer_create", {1, buffer_fixed, 1});
    EXPECT_EQ(Finish(static_cast<int>(Call("buffer_load_async", {0, "a.bin", 0, -1}).number)), 1);
    EXPECT_EQ(Call("buffer_get_size", {0}).number, 2);  // grows whatever its kind
    // There is no b.bin in the default folder, so the load falls back to the bare name. The first
    // two bytes of the file go to offsets 1 and 2.
    EXPECT_EQ(Finish(static_cast<int>(Call("buffer_load_async", {0, "b.bin", 1, 2}).number)), 1);
    EXPECT_EQ(Call("buffer_peek", {0, 1, buffer_u16}).number, '3' + '4' * 256);
    EXPECT_EQ(Finish(static_cast<int>(Call("buffer_load_async", {0, "none.bin", 0, -1}).number)), 0);
    // A buffer deleted before the request runs is not written to.
    const double id = Call("buffer_load_async", {0, "a.bin", 0, -1}).number;
    // The request stays queued after its buffer is gone and must still finish, with status 0.
    Call("buffer_delete", {0});
    EXPECT_EQ(Finish(static_cast<int>(id)), 0);
}

TEST_F(BufferBuiltinTest, GroupMisuseIsFatal) {
    // The last step of each row is the one that must fail; the steps before it are accepted, which
    // the exit count of exactly 1 checks.
    const struct {
        std::vector<std::string> steps;
        const char* message;
    } cases[] = {
        {{"end"}, "no matching buffer_group_begin"},
        {{"begin g", "begin h"}, "only one buffer group at a time"},
        {{"begin a b"}, "Group name should not contain whitespace or slash characters."},
        {{"begin a/b"}, "Group name should not contain whitespace or slash characters."},
        {{"begin g", "end"}, "no content in group to save"},
        {{"begin g", "save", "load"}, "mixing async save and loads in the same group"},
        {{"begin g", "load", "save"}, "mixing async save and loads in the same group"},
    };
    Call("buffer_create", {1, buffer_fixed, 1});
    for (const auto& c : cases) {
        // A row can leave a group open; without the reset the next begin would fail as a second
        // group.
        BufferAsync_Reset();
        Error_ResetState();
        g_exits = 0;
        // For a begin step, substr(6) cuts off "begin " and passes the rest as the name, so "begin
        // a b" gives "a b". The temporary string lives until the call returns.
        for (const std::string& step : c.steps) {
            if (step == "end") Call("buffer_async_group_end", {});
            else if (step == "save") Call("buffer_save_async", {0, "s.bin", 0, 1});
            else if (step == "load") Call("buffer_load_async", {0, "s.bin", 0, 1});
            else Call("buffer_async_group_begin", {step.substr(6).c_str()});
        }
        EXPECT_EQ(g_exits, 1) << c.message;
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.message << ": " << LastError();
    }
}

TEST_F(BufferBuiltinTest, LoadGroupsDoNotMixBundleAndSaveArea) {
    Put(game + "bundled.bin", "1");
    Put(save + "saved.bin", "2");
    Call("buffer_create", {1, buffer_grow, 1});
    Call("buffer_async_group_begin", {"g"});
    Call("buffer_load_async", {0, "bundled.bin", 0, -1});
    Call("buffer_load_async", {0, "saved.bin", 0, -1});
    // Clearing the error after the loads shows that the mix is reported at the end of the group
    // and not by the load calls.
    Error_ResetState();
    EXPECT_EQ(Call("buffer_async_group_end", {}).number, -1);
    EXPECT_EQ(g_exits, 1);
    EXPECT_NE(LastError().find("Do not mix buffer loads from bundle and savedata in one group."), std::string::npos);
}

TEST_F(BufferBuiltinTest, GroupOptions) {
    const struct {
        const char* option;
        Arg value;
        double result;
    } cases[] = {
        {"subtitle", "t", 1}, {"slottitle", "s", 1}, {"showdialog", 1, 1},
        {"savepadindex", 2, 0}, {"saveslotsize", 3, 0}, {"other", 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Call("buffer_async_group_option", {c.option, c.value}).number, c.result);
    const std::string folder = root.string() + "/elsewhere";
    // The option temprloc returns 0 like an unknown option, yet it takes effect: its folder joins
    // the save paths.
    EXPECT_EQ(Call("buffer_async_group_option", {"temprloc", folder.c_str()}).number, 0);
    EXPECT_TRUE(MatchesPathPrefixList(SavePathList, (folder + "/file.bin").c_str()));
    // The list is shared state that this class's TearDown does not clear itself, so the folder is
    // removed here to keep it from later tests.
    PathList_Clear(SavePathList);
}

}  // namespace

}  // namespace test_buffer_builtins
