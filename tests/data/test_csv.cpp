// CSV files loaded into grids.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/ds_test_util.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/csv.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"
#include "runtime/run/runner.h"

namespace test_csv {

namespace fs = std::filesystem;
using namespace dstest;

namespace {

// Gives the loader a save folder and a game folder of its own under the temporary directory, and
// destroys the loaded grids afterwards. The process id in the name keeps test processes running
// side by side apart.
class CsvTest : public valtest::ErrorCapture {
protected:
    void SetUp() override {
        valtest::ErrorCapture::SetUp();
        root = fs::temp_directory_path() / ("drassel_csv_" + std::to_string(::getpid()));
        // Removes what an earlier run with the same process id may have left; a stale file could
        // turn a missing-file case into a load.
        fs::remove_all(root);
        fs::create_directories(root / "save");
        fs::create_directories(root / "game");
        save = (root / "save").string() + "/";
        game = (root / "game").string() + "/";
        Runner_SetSavePrePend(save.c_str());
        Runner_SetGameDirectory(game.c_str());
    }
    void TearDown() override {
        for (int id : grids) DsGrid_Destroy(id);
        // Both folders are reset while the strings whose characters were passed to the setters
        // still exist.
        Runner_SetSavePrePend(nullptr);
        Runner_SetGameDirectory(nullptr);
        fs::remove_all(root);
        valtest::ErrorCapture::TearDown();
    }
    void Write(const std::string& folder, const char* name, const std::string& bytes) {
        // Binary mode keeps carriage returns and line feeds as given. The temporary stream closes
        // at the end of the statement, so the file is complete before a load reads it.
        std::ofstream(fs::path(folder) / name, std::ios::binary) << bytes;
    }
    // Loads through the built-in; the grid (if any) is destroyed at the end.
    int Load(RValue arg) {
        RValue result;
        // The result must be a valid value before the built-in gets it.
        RValue_SetUndefined(&result);
        F_LoadCsv(result, nullptr, nullptr, 1, &arg);
        // Load takes over the argument, so callers can pass a fresh Str(...) without freeing it.
        RValue_Free(&arg);
        const int id = static_cast<int>(result.val);
        if (id >= 0) grids.push_back(id);
        return id;
    }
    // Lists the cells as rows[y][x]. An id without a grid gives no rows at all, so a failed load
    // cannot pass for an empty line, which gives one row.
    static std::vector<std::vector<std::string>> Cells(int id) {
        CDS_Grid* g = DsGridTable.Get(id);
        std::vector<std::vector<std::string>> rows;
        if (g == nullptr) return rows;
        for (int y = 0; y < g->height; ++y) {
            rows.emplace_back();
            for (int x = 0; x < g->width; ++x) {
                RValue* c = g->Cell(x, y);
                // Numbers get a leading "#" and six decimals, so an untouched zero cell reads
                // "#0.000000" and differs from the text "0".
                rows.back().push_back(c->kind == KIND_STRING ? S(c) : "#" + std::to_string(c->val));
            }
        }
        return rows;
    }
    fs::path root;
    std::string save, game;
    std::vector<int> grids;
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(CsvTest, FieldsQuotesAndLineEnds) {
    // The first line fixes the width and the line breaks give the height. "a,b\nc,d" has one
    // break, so one row, and "c,d" is dropped. In "\na,b\n" the empty first line counts as one
    // field, so the next line keeps just "a".
    const struct {
        const char* name;
        std::string bytes;
        Rows cells;
    } cases[] = {
        {"quoted comma", "a,b,c\n1,\"2,5\",3\n", {{"a", "b", "c"}, {"1", "2,5", "3"}}},
        {"crlf", "a,b,c\r\n1,\"2,5\",3\r\n", {{"a", "b", "c"}, {"1", "2,5", "3"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
        {"long line cut to the first", "a,b,c\n1,2,3,4\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"short line keeps zeros", "a,b,c\n1\n", {{"a", "b", "c"}, {"1", "#0.000000", "#0.000000"}}},
        {"numbers stay texts, blanks stay", " 3 ,x\n", {{" 3 ", "x"}}},
        {"last line without a break has no row", "a,b\nc,d", {{"a", "b"}}},
        {"empty line is an empty row", "a,b\n\nc,d\n", {{"a", "b"}, {"", "#0.000000"}, {"c", "d"}}},
        {"leading break", "\na,b\n", {{""}, {"a"}}},
        {"lone carriage returns", "a\rb\r", {{"a"}, {"b"}}},
    };
    for (const auto& c : cases) {
        // The cases share one file name, so a loader that kept the earlier contents would fail
        // from the second case on.
        Write(save, "t.csv", c.bytes);
        const int id = Load(Str("t.csv"));
        ASSERT_GE(id, 0) << c.name;
        EXPECT_EQ(Cells(id), c.cells) << c.name;
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(CsvTest, SaveAreaFirstThenGameFolder) {
    // With the file in the game folder alone, the load falls back to it. Once the save folder has
    // the same name, that copy wins.
    Write(game, "g.csv", "game\n");
    EXPECT_EQ(Cells(Load(Str("g.csv"))), Rows({{"game"}}));
    Write(save, "g.csv", "save\n");
    EXPECT_EQ(Cells(Load(Str("g.csv"))), Rows({{"save"}}));
}

TEST_F(CsvTest, NothingToLoadGivesMinusOne) {
    Write(save, "empty.csv", "");
    // Three fields but no line break, hence no row and no grid.
    Write(save, "nobreak.csv", "a,b,c");
    for (const char* name : {"missing.csv", "empty.csv", "nobreak.csv", "../escape.csv"}) {
        EXPECT_EQ(Load(Str(name)), -1) << name;
    }
    // Checked before the call with a number, whose message would otherwise be the last one.
    EXPECT_EQ(LastError(), "") << "no message for files that give nothing";
    EXPECT_EQ(Load(Num(3)), -1);
    EXPECT_NE(LastError().find("load_csv - parameter should be a filename"), std::string::npos);
    EXPECT_EQ(Errors(), 0) << "not fatal";
}

TEST_F(CsvTest, FieldCounting) {
    // The count is one more than the commas outside quotes. A quote opens a quoted part only at
    // the start of a field, so a"b,c has 2 fields. Inside, a doubled quote does not close it, and
    // an unclosed one runs to the end of the line, so "open,x has 1.
    const struct { const char* line; int fields; } cases[] = {
        {"", 1}, {"a", 1}, {"a,b", 2}, {",", 2}, {"\"a,b\",c", 2}, {"a\"b,c", 2}, {"\"a\"\",\",b", 2}, {"\"open,x", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CountCsvFields(c.line), c.fields) << c.line;
}

}  // namespace

}  // namespace test_csv
