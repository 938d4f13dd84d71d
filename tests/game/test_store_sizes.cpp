// Store files and ini files against their size limits, and store writes
// that cannot reach the disk whole.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "kit_game.h"
#include "platform/file_replace.h"
#include "common/file_size_limit.h"

namespace test_store_sizes {

namespace {

namespace fs = std::filesystem;
using kit::Value;
using kitgame::GameTest;

std::string Key() { return game::StoreKey() + game::StoreKeySuffix(); }

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A store of one padding value of `length` letters saved as `name`.
bool SavePadded(const std::string& name, size_t length) {
    const Value map = bi::ds_map_create();
    bi::ds_map_set(map, "general~pad", Value(std::string(length, 'a')));
    const bool saved = game::safe_save(name, map, Key()) == 1;
    bi::ds_map_destroy(map);
    return saved;
}

class StoreSizesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        area = kitgame::SaveArea();
        game::_safe_ini_init();
    }
    fs::path area;
};

// A file of exactly its limit loads; one byte more is refused with a console
// line before it is read, and stays as it is.
TEST_F(StoreSizesTest, AStoreFileAtItsLimitLoadsAndOneByteMoreIsRefused) {
    const struct {
        const char* name;
        int64_t limit;
    } cases[] = {
        {"carts/c1/levels/Level0.dlv", game::kLevelFileMaxBytes},
        {"carts/c1/cart.de", game::kCartFileMaxBytes},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SavePadded(c.name, 1000)) << c.name;
        const int64_t small = static_cast<int64_t>(fs::file_size(area / c.name));
        const size_t length = static_cast<size_t>(1000 + c.limit - small);
        ASSERT_TRUE(SavePadded(c.name, length)) << c.name;
        ASSERT_EQ(static_cast<int64_t>(fs::file_size(area / c.name)), c.limit) << c.name;
        const Value loaded = game::safe_load(c.name, Key());
        ASSERT_GE(loaded, 0) << c.name;
        EXPECT_EQ(bi::string_length(bi::ds_map_find_value(loaded, "general~pad")), Value(static_cast<double>(length)));
        bi::ds_map_destroy(loaded);

        fs::resize_file(area / c.name, static_cast<uintmax_t>(c.limit + 1));
        kitgame::ClearLog();
        EXPECT_EQ(game::safe_load(c.name, Key()), Value(-3)) << c.name;
        EXPECT_NE(kitgame::Log().find(std::string("File refused: ") + c.name), std::string::npos) << kitgame::Log();
        EXPECT_EQ(static_cast<int64_t>(fs::file_size(area / c.name)), c.limit + 1) << c.name;
        fs::remove(area / c.name);
    }
}

// The hidden file an interrupted save left is never taken as the file; a
// write that does not reach the disk whole leaves the old file. The store
// writes no second temporary file beside the file.
TEST_F(StoreSizesTest, AStoreWriteThatFailsKeepsTheOldFileAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(SavePadded("kept.lvl", 10));
    const std::string before = ReadBytes(area / "kept.lvl");
    const fs::path hidden = FileReplace_TempPath((area / "kept.lvl").string());
    WriteBytes(hidden, "stale half of an interrupted save");
    ASSERT_TRUE(SavePadded("kept.lvl", 20));
    EXPECT_FALSE(fs::exists(hidden));
    EXPECT_FALSE(fs::exists(area / "kept.lvl.tmp"));
    EXPECT_EQ(ReadBytes(area / "kept.lvl").size(), before.size() + 10);
    ASSERT_TRUE(SavePadded("kept.lvl", 10));
    const std::string good = ReadBytes(area / "kept.lvl");

    WriteBytes(hidden, good);
    const Value list = bi::ds_list_create();
    for (int i = 0; i < 100000; ++i) bi::ds_list_add(list, i);
    bool saved = true;
    Value listed = 0;
    {
        const FileSizeLimit limit(4096);
        saved = SavePadded("kept.lvl", 100000);
        listed = game::list_to_file("kept.lvl", list);
    }
    bi::ds_list_destroy(list);
    EXPECT_FALSE(saved);
    EXPECT_EQ(listed, Value(-1));
    EXPECT_EQ(ReadBytes(area / "kept.lvl"), good);
    EXPECT_FALSE(fs::exists(hidden));
    EXPECT_FALSE(fs::exists(area / "kept.lvl.tmp"));
    const Value loaded = game::safe_load("kept.lvl", Key());
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(bi::string_length(bi::ds_map_find_value(loaded, "general~pad")), Value(10));
}

// Options, keys and play time over their limit read as empty, and closing
// writes nothing over them.
TEST_F(StoreSizesTest, AnIniFileOverItsLimitReadsAsEmptyAndIsNeverRewritten) {
    const struct {
        const char* name;
        int64_t limit;
    } cases[] = {
        {"config.ini", game::kConfigFileMaxBytes},
        {"controls.ini", game::kControlsFileMaxBytes},
        {"stats.ini", game::kStatsFileMaxBytes},
    };
    for (const auto& c : cases) {
        WriteBytes(area / c.name, "[s]\nk=3\n");
        game::IniOpenWithin(c.name, c.limit);
        EXPECT_EQ(bi::ini_read_real("s", "k", 7), Value(3)) << c.name;
        bi::ini_close();

        fs::resize_file(area / c.name, static_cast<uintmax_t>(c.limit + 1));
        kitgame::ClearLog();
        game::IniOpenWithin(c.name, c.limit);
        EXPECT_EQ(bi::ini_read_real("s", "k", 7), Value(7)) << c.name;
        bi::ini_write_real("s", "k", 5);
        bi::ini_close();
        EXPECT_NE(kitgame::Log().find(std::string("File refused: ") + c.name), std::string::npos) << kitgame::Log();
        EXPECT_EQ(static_cast<int64_t>(fs::file_size(area / c.name)), c.limit + 1) << c.name;
        EXPECT_EQ(ReadBytes(area / c.name).substr(0, 8), "[s]\nk=3\n") << c.name;
        fs::remove(area / c.name);
    }
    EXPECT_EQ(LastError(), "");
}

}  // namespace

}  // namespace test_store_sizes
