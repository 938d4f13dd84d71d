// Secure map files and buffers: the machine tag, the round trip and refusals.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/buffer_secure_map.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/json.h"
#include "test_file_fixture.h"

namespace test_buffer_secure_map {

namespace {

// Adds the release of buffers to the file fixture, whose save folder and file helpers the tests
// use.
class SecureMapTest : public FileAreaTest {
protected:
    void TearDown() override {
        BufferManager_FreeAll();
        FileAreaTest::TearDown();
    }
    // Gives a map's contents as text, so that two maps with different ids can be compared. The
    // text block belongs to the caller and is freed after the copy; a null text becomes an empty
    // string.
    static std::string JsonOf(int map) {
        char* text = nullptr;
        DsMapToJsonText(map, &text);
        std::string json = text != nullptr ? text : "";
        MEM_FREE(text);
        return json;
    }
};

TEST_F(SecureMapTest, TheTagIsStableHexOfEightyCharacters) {
    char* first = DsMapSecure_MakeTag();
    char* second = DsMapSecure_MakeTag();
    // Asserted rather than expected, because the code below indexes all 80 characters.
    ASSERT_EQ(std::strlen(first), 80u);
    EXPECT_STREQ(first, second);
    for (int i = 0; i < 80; ++i) EXPECT_TRUE(std::isdigit(first[i]) || (first[i] >= 'a' && first[i] <= 'f')) << i;
    EXPECT_TRUE(DsMapSecure_CheckTag(first));
    // Swaps the last character for another valid hex digit. Length and alphabet stay right, so the
    // refusal can come only from the value.
    first[79] = first[79] == '0' ? '1' : '0';
    EXPECT_FALSE(DsMapSecure_CheckTag(first));
    MEM_FREE(first);
    MEM_FREE(second);
}

TEST_F(SecureMapTest, FilesRoundTripAndRefuseDamage) {
    const int map = JsonTextToDsMap("{\"name\":\"Kit\",\"hp\":12}", -1);
    ASSERT_GE(map, 0);
    EXPECT_EQ(CallBuiltin(F_DsMapSecureSave, {map, "slot.dat"}).number, 0);
    // Saving answers 0 for success, while loading answers the id of a new map, so two loads of one
    // file give two ids with equal contents.
    const double a = CallBuiltin(F_DsMapSecureLoad, {"slot.dat"}).number;
    const double b = CallBuiltin(F_DsMapSecureLoad, {"slot.dat"}).number;
    ASSERT_GE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(JsonOf(static_cast<int>(a)), JsonOf(map));

    // A map id that names no map saves "{ }" and its zero byte behind the tag.
    CallBuiltin(F_DsMapSecureSave, {-1, "none.dat"});
    const std::string none = Get(save + "none.dat");
    // The four bytes of text and terminator take two Base64 groups of four characters, which makes
    // 8 behind the 80 of the tag.
    ASSERT_EQ(none.size(), 80u + 8u);
    EXPECT_EQ(none.substr(80), "eyB9AA==");
    const double empty = CallBuiltin(F_DsMapSecureLoad, {"none.dat"}).number;
    // An empty object is a successful load: the result is a live map without entries, not -1.
    ASSERT_GE(empty, 0);
    EXPECT_EQ(GetDsMap(static_cast<int>(empty))->FindFirst(), nullptr);

    std::string damaged = Get(save + "slot.dat");
    // Position 40 lies inside the 80-character tag, so the payload stays intact and the tag check
    // alone has to refuse the file.
    damaged[40] = damaged[40] == 'a' ? 'b' : 'a';
    Put(save + "damaged.dat", damaged);
    // 50 characters are fewer than the tag needs, so a loader must check the length before it
    // compares.
    Put(save + "short.dat", damaged.substr(0, 50));
    // Keeps the good tag and changes the payload, which carries the load past the tag check to the
    // parsing of the text.
    Put(save + "nojson.dat", Get(save + "slot.dat").substr(0, 80) + "bm90IGpzb24=");
    for (const char* name : {"damaged.dat", "short.dat", "nojson.dat", "missing.dat", "../x.dat"})
        EXPECT_EQ(CallBuiltin(F_DsMapSecureLoad, {name}).number, -1) << name;
}

TEST_F(SecureMapTest, BuffersRoundTripFromTheirPosition) {
    const int map = JsonTextToDsMap("{\"k\":[1,2]}", -1);
    // The buffer has 4 bytes and the save starts at position 4, so it has to grow to take the
    // data.
    const int buffer = BufferManager_Create(4, buffer_grow, 1);
    BufferManager_Get(buffer)->Seek(buffer_seek_start, 4);
    EXPECT_EQ(CallBuiltin(F_DsMapSecureSaveBuffer, {map, buffer}).number, 0);
    // Loading reads from the current position, so it goes back to where the save began.
    BufferManager_Get(buffer)->Seek(buffer_seek_start, 4);
    const double back = CallBuiltin(F_DsMapSecureLoadBuffer, {buffer}).number;
    ASSERT_GE(back, 0);
    EXPECT_EQ(JsonOf(static_cast<int>(back)), JsonOf(map));
    EXPECT_EQ(CallBuiltin(F_DsMapSecureLoadBuffer, {99}).number, -1);
    // Clears what the failed load may have reported, so that the message checked below comes from
    // the save.
    Error_ResetState();
    EXPECT_EQ(CallBuiltin(F_DsMapSecureSaveBuffer, {map, 99}).number, -1);
    EXPECT_NE(LastError().find("Illegal Buffer Index"), std::string::npos);
    // From the start the tag is not there.
    BufferManager_Get(buffer)->Seek(buffer_seek_start, 0);
    EXPECT_EQ(CallBuiltin(F_DsMapSecureLoadBuffer, {buffer}).number, -1);
}

}  // namespace

}  // namespace test_buffer_secure_map
