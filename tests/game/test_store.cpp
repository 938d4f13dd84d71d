// The enciphered store: the file layout, loading back, the result codes of
// damaged files, and the safe forms (atomic replacement, failed opens, wide
// characters, refused names) with the safe-INI store on top.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/scripts/store/store.h"
#include "platform/file_replace.h"
#include "game/scripts/utilities/utilities.h"
#include "kit_game.h"
#include "runtime/run/error_report.h"

namespace test_store {

namespace {

namespace fs = std::filesystem;
using kit::Value;
using kitgame::GameTest;

// The full key is both parts joined. The store calls and the tests' own cipher must use the same
// one, or the decoded text is noise.
std::string Key() { return game::StoreKey() + game::StoreKeySuffix(); }

// A second RC4, separate from the store's, so that the file layout is checked without relying on
// the code under test. The cipher is an XOR with a key stream, so the same call both enciphers and
// deciphers. The key must not be empty, because its size is the divisor below.
std::vector<uint8_t> Rc4(const std::string& key, const std::vector<uint8_t>& data) {
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // The key repeats when it is shorter than 256 bytes. The cast keeps characters above 127
        // from counting as negative where char is signed.
        j = (j + s[i] + static_cast<uint8_t>(key[static_cast<size_t>(i) % key.size()])) & 255;
        std::swap(s[i], s[j]);
    }
    std::vector<uint8_t> out;
    int i = 0, j = 0;
    for (uint8_t b : data) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        out.push_back(b ^ s[(s[i] + s[j]) & 255]);
    }
    return out;
}

// A missing file reads as an empty vector, the same as an empty file; tests that care about the
// difference ask fs::exists.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole content, and the stream closes on return, so the store sees the complete
// bytes in the next call.
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class StoreTest : public GameTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the save area and the store both belong to the
        // running game it prepares.
        GameTest::SetUp();
        area = kitgame::SaveArea();
        game::_safe_ini_init();
    }
    // A map of two entries saved as `name`.
    Value SaveSample(const std::string& name) {
        // The ids are section and key joined by "~", so "level~name" is the key "name" in the
        // section "level". The map stays alive and its id is returned so that a test can save it
        // again. The check is an EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        const Value map = bi::ds_map_create();
        bi::ds_map_set(map, "level~name", "Dust");
        bi::ds_map_set(map, "level~width", 40);
        EXPECT_EQ(game::safe_save(name, map, Key()), Value(1)) << LastError();
        return map;
    }
    // The folder that the relative names given to the store are resolved against.
    fs::path area;
};

TEST_F(StoreTest, ASavedFileIsTheEncipheredJsonAndItsDigestAndLoadsBack) {
    const Value map = SaveSample("carts/levels/one.lvl");
    EXPECT_EQ(bi::ds_map_size(map), Value(2)) << "the added members leave the saved map";
    const std::vector<uint8_t> file = ReadBytes(area / "carts/levels/one.lvl");
    // The temporary file of the replacement must be gone once the save has finished.
    EXPECT_FALSE(fs::exists(area / "carts/levels/one.lvl.tmp"));
    const std::vector<uint8_t> plain = Rc4(Key(), file);
    // Guards the split that follows: with fewer than 40 characters the subtraction would wrap
    // around.
    ASSERT_GT(plain.size(), 40u);
    const std::string text(plain.begin(), plain.end());
    // The last 40 characters are the SHA-1 digest in hexadecimal, taken over the JSON text before
    // it.
    const std::string json = text.substr(0, text.size() - 40);
    EXPECT_EQ(Value(text.substr(text.size() - 40)), bi::sha1_string_utf8(json));
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    EXPECT_NE(json.find("\"_safeini_devID\":\"" + game::StoreDeviceId() + "\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"level~width\":40"), std::string::npos) << json;
    EXPECT_NE(json.find("\"level~name\":\"Dust\""), std::string::npos) << json;
    const size_t salt = json.find("\"_safeini_salt\":\"");
    ASSERT_NE(salt, std::string::npos);
    // The 17 is the length of the searched text "_safeini_salt":" with its three quotation marks
    // and the colon, so this starts at the first salt letter. The salt is 256 lower-case letters,
    // and a quotation mark must follow directly.
    const std::string letters = json.substr(salt + 17, 256);
    EXPECT_EQ(letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    EXPECT_EQ(json[salt + 17 + 256], '"');

    const Value loaded = game::safe_load("carts/levels/one.lvl", Key());
    // A result of 0 or more is a map id, while the failure codes are negative.
    ASSERT_GE(loaded, 0);
    // The device id and the salt are taken out again on loading, which leaves the two saved
    // entries.
    EXPECT_EQ(bi::ds_map_size(loaded), Value(2));
    EXPECT_EQ(bi::ds_map_find_value(loaded, "level~width"), Value(40));
    EXPECT_EQ(bi::ds_map_find_value(loaded, "level~name"), Value("Dust"));
    // Saving again draws a new salt: same length, other bytes.
    game::safe_save("carts/levels/one.lvl", map, Key());
    const std::vector<uint8_t> again = ReadBytes(area / "carts/levels/one.lvl");
    // The size holds because the salt has a fixed 256 letters and the digest a fixed 40.
    EXPECT_EQ(again.size(), file.size());
    EXPECT_NE(again, file);
}

TEST_F(StoreTest, DamagedFilesGiveTheirResultCodesAndNeverAMap) {
    SaveSample("good.lvl");
    const std::vector<uint8_t> good = ReadBytes(area / "good.lvl");
    const std::vector<uint8_t> plain = Rc4(Key(), good);
    const std::string text(plain.begin(), plain.end());
    std::string otherDevice = text.substr(0, text.size() - 40);
    // The 18 is the length of the searched text, so the index is at the first letter of the device
    // id.
    const size_t at = otherDevice.find("\"_safeini_devID\":\"") + 18;
    // Picks a letter that differs from the present one whatever it was: Q becomes R, anything else
    // becomes Q.
    otherDevice[at] = otherDevice[at] == 'Q' ? 'R' : 'Q';
    // The digest is computed again over the changed text. Without that the file would stop at the
    // digest check with -2 and not reach the device check.
    otherDevice += bi::sha1_string_utf8(otherDevice).text();
    // A body whose digest matches but which is a broken JSON object.
    const std::string notJson = std::string("{\"cut\":}") + bi::sha1_string_utf8("{\"cut\":}").text();
    // Works on a copy, so the good bytes stay usable for the next case. Since the cipher is an
    // XOR, flipping a bit in the file flips the same bit of the decoded text and nothing else.
    auto flipped = [&](size_t k) {
        std::vector<uint8_t> b = good;
        b[k] ^= 0x20;
        return b;
    };
    // The codes follow the order of the checks. Fewer than 40 bytes cannot hold a digest, so 39
    // gives -3. At 100 bytes there is room for one but it does not match, which gives -2. With a
    // matching digest, a foreign device id gives -1 and JSON that cannot be read gives -3.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        double code;
    } cases[] = {
        {"a byte changed in the JSON part", flipped(5), -2},
        {"a byte changed in the digest", flipped(good.size() - 3), -2},
        {"cut to 39 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 39), -3},
        {"cut to 100 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 100), -2},
        {"empty", {}, -3},
        {"another device", Rc4(Key(), std::vector<uint8_t>(otherDevice.begin(), otherDevice.end())), -1},
        {"a digest over JSON cut short", Rc4(Key(), std::vector<uint8_t>(notJson.begin(), notJson.end())), -3},
    };
    for (const auto& c : cases) {
        WriteBytes(area / "bad.lvl", c.bytes);
        EXPECT_EQ(game::safe_load("bad.lvl", Key()), Value(c.code)) << c.what;
        EXPECT_EQ(ReadBytes(area / "bad.lvl"), c.bytes) << c.what << ": loading leaves the file alone";
    }
    // A wrong key decodes to noise, which fails the digest check, so it gives the same code as a
    // damaged file.
    EXPECT_EQ(game::safe_load("good.lvl", "another key of 21 char"), Value(-2));
    // A missing file is an empty map, and nothing is created.
    const Value empty = game::safe_load("missing.lvl", Key());
    ASSERT_GE(empty, 0);
    // An empty map keeps "no file yet" apart from "damaged file", which has a negative code.
    EXPECT_EQ(bi::ds_map_size(empty), Value(0));
    EXPECT_FALSE(fs::exists(area / "missing.lvl"));
}

TEST_F(StoreTest, ClosingAStoreWhoseOpenFailedNeverRewritesTheFile) {
    // At 64 bytes the file is long enough to hold a digest, so it is refused for a wrong one (-2)
    // and not for its length (-3).
    const std::vector<uint8_t> damaged(64, 0x5A);
    WriteBytes(area / "level.lvl", damaged);
    EXPECT_EQ(game::safe_ini_open("level.lvl", Key()), Value(-2));
    // A write after the failed open must not turn into content that the close puts over the
    // damaged file.
    game::safe_ini_write_string("general", "name", "new");
    EXPECT_EQ(game::safe_ini_close(), Value(0));
    EXPECT_EQ(ReadBytes(area / "level.lvl"), damaged);
    // A file that does not exist opens empty and is written at close.
    EXPECT_EQ(game::safe_ini_open("fresh.lvl", Key()), Value(1));
    game::safe_ini_write_real("general", "mapWidth", 3);
    game::safe_ini_close();
    EXPECT_EQ(game::safe_ini_open("fresh.lvl", Key()), Value(1));
    // A whole number is given back as text without decimals.
    EXPECT_EQ(game::safe_ini_read_string("general", "mapWidth", ""), Value("3"));
    // The default is passed as text, but a real read turns it into a number.
    EXPECT_EQ(game::safe_ini_read_real("general", "absent", "7"), Value(7));
    EXPECT_EQ(game::safe_ini_section_exists("general"), Value(1));
    // Section names are case sensitive.
    EXPECT_EQ(game::safe_ini_section_exists("General"), Value(0));
    game::safe_ini_close();
    // Closing with nothing open reports it and writes nothing.
    EXPECT_EQ(game::safe_ini_close(), Value(0));
    EXPECT_NE(LastError().find("Safe INI file not loaded"), std::string::npos);
}

// Whole-file readers and writers: a reader's end never writes, a writer
// starts empty and learns whether its file reached the disk.
TEST_F(StoreTest, ReadersEndWithoutWritingAndWritersStartEmpty) {
    const std::vector<uint8_t> damaged(64, 0x5A);
    WriteBytes(area / "read.lvl", damaged);
    EXPECT_EQ(game::safe_ini_open("read.lvl", Key()), Value(-2));
    // A failed open leaves an entry count of 0, so the caller has to look at the open's result to
    // tell damage from an empty store.
    EXPECT_EQ(game::safe_ini_entry_count(), 0);
    game::safe_ini_end_reading();
    EXPECT_EQ(ReadBytes(area / "read.lvl"), damaged);
    EXPECT_EQ(game::safe_ini_entry_count(), 0);
    // A readable file read and ended keeps its bytes too (no new salt).
    SaveSample("kept.lvl");
    const std::vector<uint8_t> kept = ReadBytes(area / "kept.lvl");
    EXPECT_EQ(game::safe_ini_open("kept.lvl", Key()), Value(1));
    // The two sample entries only: the device id and the salt do not count.
    EXPECT_EQ(game::safe_ini_entry_count(), 2);
    game::safe_ini_end_reading();
    EXPECT_EQ(ReadBytes(area / "kept.lvl"), kept);
    // A writer over both: nothing of the old entries survives.
    for (const char* name : {"read.lvl", "kept.lvl"}) {
        // Opening empty does not depend on the old content, so it works for read.lvl too, which an
        // ordinary open refuses.
        game::safe_ini_open_empty(name, Key());
        EXPECT_EQ(game::safe_ini_key_exists("level", "name"), Value(0));
        game::safe_ini_write_real("general", "mapWidth", 3);
        EXPECT_TRUE(game::safe_ini_close_written());
        EXPECT_EQ(game::safe_ini_open(name, Key()), Value(1));
        EXPECT_EQ(game::safe_ini_entry_count(), 1);
        EXPECT_EQ(game::safe_ini_read_real("general", "mapWidth", 0), Value(3));
        game::safe_ini_end_reading();
    }
    // A file that cannot be written is reported.
    fs::create_directories(area / "folder.lvl");
    // Cleared so that the message found below must come from this close.
    kitgame::ClearLog();
    // A folder already has the name, so no file can be put in its place.
    game::safe_ini_open_empty("folder.lvl", Key());
    EXPECT_FALSE(game::safe_ini_close_written());
    EXPECT_NE(kitgame::Log().find("Safe INI: folder.lvl was not written"), std::string::npos) << kitgame::Log();
    fs::remove_all(area / "folder.lvl");
}

TEST_F(StoreTest, ASaveWhoseFileCannotBeOpenedReportsFailureAndKeepsTheOldFile) {
    SaveSample("kept.lvl");
    const std::vector<uint8_t> before = ReadBytes(area / "kept.lvl");
    // The hidden name the replacement writes first is taken by a folder.
    const fs::path hidden = FileReplace_TempPath((area / "kept.lvl").string());
    fs::create_directories(hidden);
    const Value map = bi::ds_map_create();
    EXPECT_EQ(game::safe_save("kept.lvl", map, Key()), Value(0));
    // The old file is touched only by the final replacement, so a save that cannot write its
    // temporary file leaves it as it was.
    EXPECT_EQ(ReadBytes(area / "kept.lvl"), before);
    fs::remove_all(hidden);
}

TEST_F(StoreTest, CharactersAboveLatin1SurviveASaveAndAReload) {
    // UTF-8 characters of two, three and four bytes. The last lies above U+FFFF, where a single
    // 16-bit unit is too small to hold it.
    const std::string wide = "Dust \xc3\xbc \xe5\x90\x8d\xe5\x89\x8d \xf0\x9f\x8e\xae";
    const Value map = bi::ds_map_create();
    bi::ds_map_set(map, "name", wide);
    // Keys have to survive as well as values, so one of them is a wide character too.
    bi::ds_map_set(map, "\xe9\x8d\xb5", 1);
    ASSERT_EQ(game::safe_save("wide.lvl", map, Key()), Value(1));
    const Value loaded = game::safe_load("wide.lvl", Key());
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(bi::ds_map_find_value(loaded, "name"), Value(wide));
    EXPECT_EQ(bi::ds_map_find_value(loaded, "\xe9\x8d\xb5"), Value(1));
}

TEST_F(StoreTest, TheSeparatorInASectionOrKeyIsRefusedAndTheGameGoesOn) {
    game::safe_ini_open("names.lvl", Key());
    // The id is section, "~" and key in one string, so a "~" inside either name would move the
    // point where the id is split again.
    EXPECT_EQ(game::safe_ini_write_string("a~b", "key", "v"), Value(0));
    EXPECT_NE(LastError().find("This character is not allowed in Section or Key names: ~"), std::string::npos);
    // The refusal is reported as an error but does not stop the game.
    EXPECT_FALSE(FatalErrorShown);
    // Clears the recorded error before the next refused call.
    Error_ResetState();
    EXPECT_EQ(game::safe_ini_write_real("a", "k~", 1), Value(0));
    // The queries refuse such names as well and answer 0, as they do for an absent key.
    EXPECT_EQ(game::safe_ini_key_exists("a~b", "key"), Value(0));
    EXPECT_EQ(game::safe_ini_key_exists("a", "k~"), Value(0));
    game::safe_ini_close();
}

TEST_F(StoreTest, FileNamesStayInsideTheSaveArea) {
    const Value map = bi::ds_map_create();
    // An absolute path, a leading parent step, parent steps behind a folder and a drive letter.
    // The third goes one folder down and two up, so it would end beside the save area, where the
    // check after the loop looks for it.
    for (const char* name : {"/tmp/kit_outside.lvl", "../outside.lvl", "carts/../../outside.lvl", "C:/x.lvl"}) {
        // Reset on each pass, so the message has to come from the present name and not from the
        // one before.
        Error_ResetState();
        EXPECT_EQ(game::safe_save(name, map, Key()), Value(0)) << name;
        EXPECT_NE(LastError().find("File name not allowed"), std::string::npos) << name;
        // A refused name gives -3, unlike a missing file, which gives an empty map.
        EXPECT_EQ(game::safe_load(name, Key()), Value(-3)) << name;
    }
    EXPECT_FALSE(fs::exists("/tmp/kit_outside.lvl"));
    EXPECT_FALSE(fs::exists(area.parent_path() / "outside.lvl"));
    Error_ResetState();
    // A nested name without parent steps is accepted, and its folders are created on the way.
    EXPECT_EQ(game::safe_save("carts/c1/levels/l1.lvl", map, Key()), Value(1));
    EXPECT_TRUE(fs::exists(area / "carts/c1/levels/l1.lvl"));
}

TEST_F(StoreTest, AnEmptyKeyOrAMissingMapIsRefused) {
    const Value map = bi::ds_map_create();
    EXPECT_EQ(game::safe_save("k.lvl", map, ""), Value(0));
    EXPECT_NE(LastError().find("Safe Save: Encryption key must be provided."), std::string::npos);
    Error_ResetState();
    // An id that no map was given in this test, so the check for the map's existence must answer,
    // not the one for the key.
    EXPECT_EQ(game::safe_save("k.lvl", 99999, Key()), Value(0));
    EXPECT_NE(LastError().find("Safe Save: Data map doesn't exist"), std::string::npos);
    EXPECT_FALSE(fs::exists(area / "k.lvl"));
}

TEST_F(StoreTest, ByteListsAndRc4) {
    const Value abc = game::stringToList("abc");
    EXPECT_EQ(bi::ds_list_size(abc), Value(3));
    EXPECT_EQ(bi::ds_list_find_value(abc, 0), Value(97));
    EXPECT_EQ(game::listToString(abc), Value("abc"));
    // The lists hold character codes and not UTF-8 bytes: the two bytes C3 A9 are one character,
    // U+00E9, and give the single entry 233.
    const Value e = game::stringToList("\xc3\xa9");
    EXPECT_EQ(bi::ds_list_size(e), Value(1));
    EXPECT_EQ(bi::ds_list_find_value(e, 0), Value(233));
    // RC4 against the published vector: key "Key", text "Plaintext".
    const Value out = game::rc4(game::stringToList("Plaintext"), game::stringToList("Key"));
    const uint8_t expected[] = {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bi::ds_list_find_value(out, i), Value(expected[i])) << i;
    // Running the output through the cipher again with the same key brings the text back.
    EXPECT_EQ(game::listToString(game::rc4(out, game::stringToList("Key"))), Value("Plaintext"));
    // list_to_file keeps the low 8 bits.
    const Value list = bi::ds_list_create();
    // Both values are above a byte: 256 & 255 is 0 and 511 & 255 is 255, the two bytes expected in
    // the file.
    bi::ds_list_add(list, 256);
    bi::ds_list_add(list, 511);
    EXPECT_EQ(game::list_to_file("bytes.bin", list), Value(0));
    EXPECT_EQ(ReadBytes(area / "bytes.bin"), (std::vector<uint8_t>{0x00, 0xFF}));
    EXPECT_EQ(bi::ds_list_size(game::file_to_list("missing.bin")), Value(0));
    EXPECT_EQ(game::random_string(0), Value(""));
    EXPECT_EQ(bi::string_length(game::random_string(256)), Value(256));
}

TEST_F(StoreTest, JsonMinifier) {
    // Trailing zeros go only behind a decimal point, and the point goes with them when nothing is
    // left: "-2.500000" becomes "-2.5", "100.000000" becomes "100" and not "1". The trim also
    // happens before an exponent. Text inside quotation marks is copied untouched, past an escaped
    // quotation mark and even when the string is never closed. A form feed is not among the blanks
    // that are dropped.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {" \t\r\n ", ""},
        {"[ 1.000000 , -2.500000 , true ]", "[1,-2.5,true]"},
        {"100.000000", "100"},
        {"0.000000", "0"},
        {"10.050000", "10.05"},
        {"3.", "3"},
        {"1.2.30", "1.2.3"},
        {"1e+05", "1e+05"},
        {"2.000000e+10", "2e+10"},
        {"\"a b \\\" 1.500\"", "\"a b \\\" 1.500\""},
        {"\"open \\", "\"open \\"},
        {"{\f}", "{\f}"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::json_minify(c.in), Value(c.out)) << c.in;
}

TEST_F(StoreTest, IdsAndStringSplit) {
    EXPECT_EQ(game::_safe_ini_id("level", 3), Value("level~3"));
    // A fraction is written with two decimals, so 2.5 makes the key "2.50" and must be looked up
    // under that form.
    EXPECT_EQ(game::_safe_ini_id("level", 2.5), Value("level~2.50"));
    // Empty parts are dropped, so "a~~b" gives two parts. A text whose only separator is its first
    // character stays whole, as "~a" does, while "~a~b" loses the leading one. The result has at
    // least one part, even for an empty text.
    const struct {
        const char* text;
        std::vector<const char*> parts;
    } cases[] = {
        {"general~mapWidth", {"general", "mapWidth"}}, {"a~~b", {"a", "b"}}, {"a~b~c", {"a", "b", "c"}},
        {"a~", {"a"}},   {"~a~b", {"a", "b"}}, {"~a", {"~a"}}, {"~~", {"~~"}}, {"", {""}},
    };
    for (const auto& c : cases) {
        const Value parts = game::string_split(c.text, "~");
        ASSERT_EQ(bi::array_length_1d(parts), Value(static_cast<double>(c.parts.size()))) << c.text;
        for (size_t i = 0; i < c.parts.size(); ++i) EXPECT_EQ(parts[i], Value(c.parts[i])) << c.text;
    }
    // Without a second argument the text is split at spaces.
    EXPECT_EQ(game::string_split("red green")[1], Value("green"));
    // The separator is matched as a whole: "~~" does not occur in "a~b", which stays one part.
    EXPECT_EQ(bi::array_length_1d(game::string_split("a~b", "~~")), Value(1));
}

TEST_F(StoreTest, TheTextListFormRoundTripsWhenSwitchedOn) {
    EXPECT_EQ(game::safe_save_get_htmlmode(), Value(0));
    // With an argument the call sets the mode but returns the one before the change, hence 0 here
    // and 1 on the next line.
    EXPECT_EQ(game::safe_save_get_htmlmode(1), Value(0));
    EXPECT_EQ(game::safe_save_get_htmlmode(), Value(1));
    SaveSample("text.lvl");
    const std::vector<uint8_t> file = ReadBytes(area / "text.lvl");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::string(file.begin(), file.end()).find_first_not_of("0123456789ABCDEF"), std::string::npos)
        << "the list's hexadecimal text form";
    const Value loaded = game::safe_load("text.lvl", Key());
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(bi::ds_map_find_value(loaded, "level~name"), Value("Dust"));
    // The mode stays set between calls, so it is switched off again before the test ends.
    game::safe_save_get_htmlmode(0);
    EXPECT_EQ(game::safe_save_get_htmlmode(), Value(0));
}

// A section's entries read in one go are the keys the section's reads
// take, each with the value a read gives, through writes, overwrites and
// deletes made after they were first read.
TEST_F(StoreTest, ASectionsEntriesAreItsKeysWithTheirValuesThroughWritesAndDeletes) {
    const Value map = bi::ds_map_create();
    // Ids near the edges of the section "obj": "obj~~2" has the key "~2", "obj" has no separator,
    // "objx~4" shares only the first letters, and "~obj~3" begins with the separator.
    for (const char* id : {"obj~0", "obj~1", "obj~~2", "~obj~3", "obj", "objx~4", "other~0"})
        bi::ds_map_set(map, id, std::string("v") + id);
    bi::ds_map_set(map, "obj~5", 7);
    ASSERT_EQ(game::safe_save("entries.lvl", map, Key()), Value(1)) << LastError();
    // The store opened next reads the file, so this map is no longer needed.
    bi::ds_map_destroy(map);
    ASSERT_EQ(game::safe_ini_open("entries.lvl", Key()), Value(1));
    // key -> the text a read gives; a number stays a number.
    auto entries = [] {
        std::map<std::string, std::string> out;
        // Each listed key is also read singly, so the list and the single reads cannot drift apart
        // unnoticed.
        for (const game::StoreEntry& e : game::safe_ini_section_entries("obj")) {
            EXPECT_EQ(game::safe_ini_read_string("obj", e.key, "absent"), bi::string(e.value)) << e.key;
            // The prefix keeps a number apart from a text with the same digits: 7 becomes "number
            // 7", while the text "7" would stay "7".
            out[e.key] = (e.value.is_string() ? "" : "number ") + bi::string(e.value).text();
        }
        return out;
    };
    using Entries = std::map<std::string, std::string>;
    // "~obj~3" is not listed, because no read of the section "obj" could reach it; "obj" and
    // "objx~4" are left out as well.
    EXPECT_EQ(entries(), (Entries{{"0", "vobj~0"}, {"1", "vobj~1"}, {"~2", "vobj~~2"}, {"5", "number 7"}}));
    // These changes come after the first listing, so a list remembered from it has to follow each
    // of them: a new key, an overwrite that turns text into a number, a delete, a delete of an
    // absent key and a write to another section.
    game::safe_ini_write_string("obj", "6", "w");
    game::safe_ini_write_real("obj", "0", 1.5);
    game::safe_ini_key_delete("obj", "1");
    game::safe_ini_key_delete("obj", "absent");
    game::safe_ini_write_string("new", "a", "n");
    EXPECT_EQ(entries(), (Entries{{"0", "number 1.50"}, {"~2", "vobj~~2"}, {"5", "number 7"}, {"6", "w"}}));
    EXPECT_EQ(game::safe_ini_section_entries("new").size(), 1u);
    game::safe_ini_section_delete("obj");
    EXPECT_EQ(entries(), Entries{});
    EXPECT_EQ(game::safe_ini_read_string("other", "0", ""), Value("vother~0"));
    // The section of "~obj~3" is its first part: it goes with the section.
    EXPECT_EQ(game::safe_ini_read_string("", "obj~3", "gone"), Value("gone"));
    // Deleting "obj" goes by the whole section name, so "objx" keeps its entry.
    EXPECT_EQ(game::safe_ini_read_string("objx", "4", ""), Value("vobjx~4"));
    game::safe_ini_end_reading();
    // Once reading has ended there are no entries to give, even for a section that was there
    // before.
    EXPECT_TRUE(game::safe_ini_section_entries("other").empty());
}

TEST_F(StoreTest, SectionAndKeyDeletes) {
    game::safe_ini_open("del.lvl", Key());
    game::safe_ini_write_real("general", "a", 1);
    game::safe_ini_write_real("general", "b", 2);
    game::safe_ini_write_string("other", "a", "x");
    // Deleting an absent key is allowed and leaves the other entries as they are.
    game::safe_ini_key_delete("general", "absent");
    game::safe_ini_key_delete("general", "a");
    EXPECT_EQ(game::safe_ini_key_exists("general", "a"), Value(0));
    EXPECT_EQ(game::safe_ini_key_exists("general", "b"), Value(1));
    game::safe_ini_section_delete("general");
    EXPECT_EQ(game::safe_ini_section_exists("general"), Value(0));
    // The key "a" was in both sections; the deletes in "general" do not reach the one in "other".
    EXPECT_EQ(game::safe_ini_read_string("other", "a", ""), Value("x"));
    // The two helpers undo the joining of an id: the part before the separator is the section, the
    // part after it the key.
    EXPECT_EQ(game::_safe_ini_get_section("level~3"), Value("level"));
    EXPECT_EQ(game::_safe_ini_get_key("level~3"), Value("3"));
    game::safe_ini_close();
}

}  // namespace

}  // namespace test_store
