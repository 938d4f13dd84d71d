// File sizes taken from the file system, and the size check before a read.
#include <filesystem>
#include <fstream>
#include <string>

#include "game/scripts/store/file_limits.h"
#include "kit_game.h"

namespace test_file_limits {

namespace {

namespace fs = std::filesystem;
using kit::Value;
using kitgame::GameTest;

// Starts each test in an emptied save area, which is the working folder, so the relative names
// passed to the game reach the files made here.
class FileLimitsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        area = kitgame::SaveArea();
    }
    fs::path area;
};

TEST_F(FileLimitsTest, SizesComeFromTheFileSystem) {
    fs::create_directories(area / "carts/c1");
    // The temporary stream closes at the end of the statement, so all 5 bytes are on disk before
    // the size is asked for.
    std::ofstream(area / "carts/c1/cart.de", std::ios::binary) << "12345";
    // A sparse file of 3 GB: its size is known without reading it.
    std::ofstream(area / "carts/c1/big.dlv").close();
    // 3 << 30 is 3221225472, more than a signed 32-bit integer holds, so the size has to stay
    // 64-bit all the way.
    fs::resize_file(area / "carts/c1/big.dlv", 3ull << 30);
    fs::create_directories(area / "carts/c1/folder.dlv");
    EXPECT_EQ(game::FileSizeOnDisk("carts/c1/cart.de"), 5);
    EXPECT_EQ(game::FileSizeOnDisk("carts/c1/big.dlv"), int64_t{3} << 30);
    EXPECT_EQ(game::FileSizeOnDisk("carts/c1/missing.dlv"), -1);
    EXPECT_EQ(game::FileSizeOnDisk("carts/c1/folder.dlv"), -1);
    EXPECT_EQ(game::FileSizeOnDisk("../outside"), -1);

    kitgame::ClearLog();
    // The limit is inclusive: 5 bytes pass a limit of 5. A missing file passes even a limit of 0,
    // and neither case logs anything.
    EXPECT_TRUE(game::FileWithinLimit("carts/c1/cart.de", 5));
    EXPECT_TRUE(game::FileWithinLimit("carts/c1/missing.dlv", 0));
    EXPECT_EQ(kitgame::Log(), "");
    EXPECT_FALSE(game::FileWithinLimit("carts/c1/big.dlv", game::kLevelFileMaxBytes));
    EXPECT_NE(kitgame::Log().find("carts/c1/big.dlv holds 3221225472 bytes"), std::string::npos) << kitgame::Log();
    fs::remove(area / "carts/c1/big.dlv");
}

}  // namespace

}  // namespace test_file_limits
