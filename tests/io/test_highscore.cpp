// The highscore table: ordering of new entries, the "hiscore.dat" layout, and
// reading back files that are missing, short or foreign.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/io/highscore.h"
#include "runtime/run/runner.h"

namespace test_highscore {

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh table and its own save directory, so no real highscore file is read or
// overwritten.
class HighscoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test runs going on at the same time out of each other's files.
        save = fs::temp_directory_path() / ("drassel_hiscore_" + std::to_string(::getpid()));
        fs::remove_all(save);
        fs::create_directories(save);
        // The prefix is put in front of the file name as it stands, so it needs the closing slash
        // to name a directory.
        Runner_SetSavePrePend((save.string() + "/").c_str());
        Highscore_Init();
    }
    void TearDown() override {
        Runner_SetSavePrePend(nullptr);
        fs::remove_all(save);
        Highscore_Init();
    }
    // Positions count from 1 to HIGHSCORE_ENTRIES, unlike lastAdded, which counts from 0.
    static std::vector<int> Scores() {
        std::vector<int> s;
        for (int p = 1; p <= HIGHSCORE_ENTRIES; ++p) s.push_back(Highscore_GetScore(p));
        return s;
    }
    static std::string Name(int position) {
        const char* n = Highscore_GetName(position);
        // An entry may have no name, and building a std::string from null is undefined.
        return n != nullptr ? n : "(none)";
    }
    std::vector<uint8_t> FileBytes() const {
        // If there is no file the stream fails and the result is an empty vector.
        std::ifstream in(save / "hiscore.dat", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::vector<uint8_t>& bytes) const {
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before a test loads it.
        std::ofstream(save / "hiscore.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path save;
};

// Reads four bytes, lowest first. The top byte is converted before the shift, since 0x80 or more
// shifted by 24 does not fit a signed int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

TEST_F(HighscoreTest, EqualScoresStayInFrontAndTheTenthDropsOut) {
    Highscore_Add("first", 100);
    EXPECT_EQ(Highscores.lastAdded, 0);
    Highscore_Add("second", 100);
    // A new entry goes behind those with the same score, so whoever got there first stays ahead.
    EXPECT_EQ(Highscores.lastAdded, 1);
    EXPECT_EQ(Name(1), "first");
    EXPECT_EQ(Name(2), "second");
    // The scores rise from 10 to 80, so each new entry goes in front of the previous one. With the
    // two of 100 the table is then full.
    for (int s = 1; s <= 8; ++s) Highscore_Add("filler", 10 * s);
    EXPECT_EQ(Scores(), (std::vector<int>{100, 100, 80, 70, 60, 50, 40, 30, 20, 10}));
    // 55 belongs between 60 and 50, at position 6; the entries behind it move down and the 10
    // drops out.
    Highscore_Add("late", 55);
    EXPECT_EQ(Scores(), (std::vector<int>{100, 100, 80, 70, 60, 55, 50, 40, 30, 20}));
    EXPECT_EQ(Name(6), "late");
    Highscores.changed = false;
    // The last score is 20 as well. An equal score would go behind it, outside the table, so
    // nothing changes.
    Highscore_Add("low", 20);
    EXPECT_FALSE(Highscores.changed) << "a score no entry is lower than changes nothing";
}

TEST_F(HighscoreTest, ZeroOnAFreshTableChangesNothing) {
    // Fresh entries have score 0, so a new 0 would go behind all ten of them.
    Highscore_Add("nobody", 0);
    EXPECT_FALSE(Highscores.changed);
    EXPECT_EQ(Name(1), "<nobody>");
    // Positions 0 and 11 lie just outside the table and give a score of 0 and no name.
    EXPECT_EQ(Highscore_GetScore(0), 0);
    EXPECT_EQ(Highscore_GetName(11), nullptr);
}

TEST_F(HighscoreTest, FileLayout) {
    std::vector<uint8_t> fresh = Highscore_Serialise();
    // 8 bytes of header and ten entries of 16: a length, the 8 letters of "<nobody>" and a score.
    // 8 + 10 * 16 = 168.
    ASSERT_EQ(fresh.size(), 168u);
    EXPECT_EQ(std::memcmp(fresh.data(), "HISC", 4), 0);
    EXPECT_EQ(U32(fresh, 4), 168u);
    EXPECT_EQ(U32(fresh, 8), 8u);

    Highscore_Add("abcde", 5);
    const std::vector<uint8_t> b = Highscore_Serialise();
    EXPECT_EQ(U32(b, 8), 5u);
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 17), "abcde");
    // Names are filled up with 0xF0 to a multiple of four, while the length field still says 5.
    // The score therefore starts at 12 + 8 = 20.
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 17, b.begin() + 20)), (std::vector<uint8_t>{0xF0, 0xF0, 0xF0}));
    EXPECT_EQ(U32(b, 20), 5u);
    EXPECT_EQ(U32(b, 4), b.size());

    // An empty name is read back as no name, which is written as length 0 and keeps its score.
    Highscore_Add("", 1000);
    std::vector<uint8_t> withEmpty = Highscore_Serialise();
    Highscore_Deserialise(withEmpty.data(), static_cast<int>(withEmpty.size()));
    EXPECT_EQ(Highscore_GetName(1), nullptr);
    const std::vector<uint8_t> c = Highscore_Serialise();
    EXPECT_EQ(U32(c, 8), 0u);
    // No name means no name bytes either, so the score follows the length directly, at 12.
    EXPECT_EQ(U32(c, 12), 1000u);
}

TEST_F(HighscoreTest, SavesOnlyWhenChangedAndReadsBack) {
    Highscore_SaveOnExit();
    EXPECT_FALSE(fs::exists(save / "hiscore.dat")) << "nothing changed, nothing written";
    Highscore_Add("ann", 300);
    Highscore_Add("bob", 200);
    Highscore_SaveOnExit();
    EXPECT_FALSE(Highscores.changed);
    EXPECT_EQ(FileBytes().size(), U32(FileBytes(), 4));
    // Empties the table, so the names checked below can only come from the file.
    Highscore_Init();
    Highscore_Load();
    EXPECT_EQ(Name(1), "ann");
    EXPECT_EQ(Name(2), "bob");
    EXPECT_EQ(Highscore_GetScore(2), 200);
    EXPECT_EQ(Name(3), "<nobody>");
}

TEST_F(HighscoreTest, DamagedFilesKeepTheTable) {
    Highscore_Add("kept", 50);
    const std::vector<uint8_t> good = Highscore_Serialise();
    std::vector<uint8_t> foreign = good;
    foreign[0] = 'X';
    std::vector<uint8_t> claimsMore = good;
    // Raises only the low byte of the size field. The file has 8 + 12 + 9 * 16 = 164 bytes, so the
    // sum still fits one byte.
    claimsMore[4] = static_cast<uint8_t>(good.size() + 1);
    // Six bytes end in the middle of the size field.
    const std::vector<uint8_t> shortFile(good.begin(), good.begin() + 6);
    for (const auto& bytes : {foreign, claimsMore, shortFile}) {
        Highscore_Init();
        // An entry that is in none of the files shows that the table was left as it was.
        Highscore_Add("mine", 7);
        WriteFile(bytes);
        Highscore_Load();
        EXPECT_EQ(Name(1), "mine");
        EXPECT_EQ(Highscore_GetScore(1), 7);
    }
    fs::remove(save / "hiscore.dat");
    Highscore_Load();
    EXPECT_EQ(Name(1), "mine") << "a missing file keeps the table";
}

TEST_F(HighscoreTest, ATooLongNameStopsTheReadingThere) {
    Highscore_Add("one", 30);
    Highscore_Add("two", 20);
    std::vector<uint8_t> b = Highscore_Serialise();
    // Entry 2 starts after entry 1 (4 + 4 + 4 bytes): its length becomes 257.
    const size_t second = 8 + 12;
    // The length is stored lowest byte first: 0x0101 is 257.
    b[second] = 0x01;
    b[second + 1] = 0x01;
    Highscore_Init();
    Highscore_Add("x", 1);
    Highscore_Add("y", 1);
    Highscore_Deserialise(b.data(), static_cast<int>(b.size()));
    // Entries are taken over one by one, so the good one before the bad length has replaced "x".
    EXPECT_EQ(Name(1), "one");
    EXPECT_EQ(Name(2), "y") << "entries from the bad one on keep their contents";
    // Reading clears the flag that the two adds had set, even when it stops early.
    EXPECT_FALSE(Highscores.changed);
}

}  // namespace test_highscore
