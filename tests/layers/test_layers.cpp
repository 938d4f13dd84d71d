/*
 * Tests the layer check at three depths: the order parser on short markdown strings, the scan and
 * comparison on small source trees written to a temporary folder, and finally the real runtime
 * against its own documents. The tree tests go through a fixture that creates the files, runs the
 * same chain of calls as the real check and removes the tree afterwards. The last test also prints
 * the summary, so the state of the layers shows in the test output even when nothing fails.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "layer_check.h"

namespace test_layers {

namespace fs = std::filesystem;
using layers::Check;
using layers::ParseBaseline;
using layers::ParseOrder;
using layers::Report;
using layers::ScanRuntime;

namespace {

// A file that cannot be opened reads as "". For the order this ends in the "no ```layers block"
// error; for the baseline it means no known crossings, so each existing one counts as added.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Lines(const std::set<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

struct OrderCase {
    const char* name;
    const char* markdown;
    const char* error;  // "" when the order parses
    int levels;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class ParseOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ParseOrderTest, ReadsTheLayersBlock) {
    const OrderCase& c = GetParam();
    std::string error;
    const layers::LayerOrder order = ParseOrder(c.markdown, &error);
    EXPECT_EQ(error, c.error);
    // Failing cases expect 0 levels: "Twice" has already stored core when the repeat turns up, and
    // the parser must still return an empty order.
    EXPECT_EQ(static_cast<int>(order.levels.size()), c.levels);
}

// In "Levels" the sh block must be passed over, and neither the '#' line nor the blank line may
// take a level, which leaves core, render audio and run: 3. The lambda turns the names into test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOrderTest,
    ::testing::Values(
        OrderCase{"Levels", "text\n```sh\nls\n```\n```layers\n# bottom\ncore\n\nrender audio\nrun\n```\n", "", 3},
        OrderCase{"NoBlock", "```\ncore\n```\n", "no ```layers block", 0},
        OrderCase{"Unclosed", "```layers\ncore\nrun\n", "the ```layers block is not closed", 0},
        OrderCase{"Empty", "```layers\n# nothing\n```\n", "the ```layers block is empty", 0},
        OrderCase{"Twice", "```layers\ncore\ndata core\n```\n", "folder \"core\" is named twice in the layer order", 0}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(ParseOrder, GivesEachFolderItsLevel) {
    std::string error;
    const layers::LayerOrder order = ParseOrder("```layers\ncore\nrender  audio\nrun\n```\n", &error);
    // ASSERT stops here on a parse error; otherwise at() below would throw on the empty map.
    ASSERT_EQ(error, "");
    EXPECT_EQ(order.level.at("core"), 0);
    EXPECT_EQ(order.level.at("render"), 1);
    EXPECT_EQ(order.level.at("audio"), 1);
    EXPECT_EQ(order.level.at("run"), 2);
}

// A small runtime tree of its own under the temporary folder.
class LayerTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's trees.
        // Tests within one process reuse the path one after another, so each starts by deleting
        // what an aborted run may have left.
        root = fs::temp_directory_path() / ("zindral_layers_" + std::to_string(getpid()));
        fs::remove_all(root);
        // Created up front because RuntimeFolders throws without this folder.
        fs::create_directories(root / "runtime");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& file, const std::string& text) {
        const fs::path path = root / file;
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before a scan reads it. An existing file is overwritten.
        std::ofstream(path) << text;
    }

    // orderText must end with a newline, or the closing fence would land on the last level's line
    // and the block would stay open.
    Report Run(const std::string& orderText, const std::string& baseline) {
        std::string error;
        const layers::LayerOrder order = ParseOrder("```layers\n" + orderText + "```\n", &error);
        // EXPECT, as ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(error, "");
        return Check(order, layers::RuntimeFolders(root.string()), ScanRuntime(root.string()),
                     ParseBaseline(baseline));
    }

    fs::path root;
};

struct TreeCase {
    const char* name;
    const char* file;
    const char* text;
    const char* baseline;
    std::set<std::string> added;
    std::set<std::string> stale;
};

void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.name; }

// LayerTree already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LayerTreeCases : public LayerTree, public ::testing::WithParamInterface<TreeCase> {};

// Order of the cases' tree: core, then render and audio side by side, then run.
TEST_P(LayerTreeCases, FindsTheCrossings) {
    const TreeCase& c = GetParam();
    // The fixed files include downward only (render to core, run to render and audio), so a
    // crossing can come only from the case's own file. They also give each folder of the order a
    // directory, which keeps unordered and missing empty.
    Write("runtime/core/value.h", "#pragma once\n");
    Write("runtime/render/device.h", "#pragma once\n#include \"runtime/core/value.h\"\n");
    Write("runtime/audio/voice.h", "#pragma once\n");
    Write("runtime/run/loop.cpp", "#include \"runtime/render/device.h\"\n#include \"runtime/audio/voice.h\"\n");
    Write(c.file, c.text);
    const Report report = Run("core\nrender audio\nrun\n", c.baseline);
    EXPECT_EQ(report.added, c.added) << Lines(report.added);
    EXPECT_EQ(report.stale, c.stale) << Lines(report.stale);
    EXPECT_TRUE(report.unordered.empty());
    EXPECT_TRUE(report.missing.empty());
    EXPECT_EQ(report.Passes(), c.added.empty() && c.stale.empty());
}

// Crossings are judged by the text of the include line: runtime/run/loop.h is never created, yet
// including it from core counts. "DownwardPasses" mixes an include within its folder, two outside
// runtime/ and a spaced-out directive. "StaleBaselineFails" keeps a baseline line whose include is
// gone and expects a failure although nothing crosses.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerTreeCases,
    ::testing::Values(
        TreeCase{"DownwardPasses", "runtime/audio/mixer.cpp",
                 "#include \"runtime/audio/voice.h\"\n#include <vector>\n#include \"platform/timing.h\"\n"
                 "  #  include \"runtime/core/value.h\"\n",
                 "", {}, {}},
        TreeCase{"UpwardFound", "runtime/core/error.cpp", "// error\n#include \"runtime/run/loop.h\"\n", "",
                 {"runtime/core/error.cpp -> runtime/run/loop.h"}, {}},
        TreeCase{"UpwardFromSubfolder", "runtime/render/gl/state.h", "#include <runtime/run/loop.h>\n", "",
                 {"runtime/render/gl/state.h -> runtime/run/loop.h"}, {}},
        TreeCase{"SidewaysFound", "runtime/audio/emitter.cpp", "#include \"runtime/render/device.h\"\n", "",
                 {"runtime/audio/emitter.cpp -> runtime/render/device.h"}, {}},
        TreeCase{"CommentedIncludeIgnored", "runtime/core/note.cpp", "// #include \"runtime/run/loop.h\"\n", "", {}, {}},
        TreeCase{"BaselinedPasses", "runtime/core/error.cpp", "#include \"runtime/run/loop.h\"\n",
                 "# known\n\nruntime/core/error.cpp -> runtime/run/loop.h\n", {}, {}},
        TreeCase{"StaleBaselineFails", "runtime/core/error.cpp", "#include \"runtime/core/value.h\"\n",
                 "runtime/core/error.cpp -> runtime/run/loop.h\n", {},
                 {"runtime/core/error.cpp -> runtime/run/loop.h"}}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

TEST_F(LayerTree, ReportsFoldersOutsideTheOrder) {
    Write("runtime/core/value.h", "#pragma once\n");
    Write("runtime/extra/thing.cpp", "#include \"runtime/core/value.h\"\n");
    const Report report = Run("core\nrender\n", "");
    // extra lacks a level, so its include of core is not judged and the folder itself is the only
    // thing reported for it.
    EXPECT_EQ(report.unordered, std::vector<std::string>{"extra"});
    EXPECT_EQ(report.missing, std::vector<std::string>{"render"});
    EXPECT_FALSE(report.Passes());
}

TEST_F(LayerTree, SummaryCountsPairsCoreAndRun) {
    Write("runtime/core/a.cpp", "#include \"runtime/data/b.h\"\n#include \"runtime/run/r.h\"\n");
    Write("runtime/data/b.cpp", "#include \"runtime/core/a.h\"\n#include \"runtime/run/r.h\"\n#include \"runtime/run/s.h\"\n");
    Write("runtime/run/r.cpp", "#include \"runtime/data/b.h\"\n#include \"runtime/run/s.h\"\n");
    const layers::Summary summary = layers::Summarise(ScanRuntime(root.string()));
    // core gives 2 lines, data 3 and run 1, as run's include of its own s.h is dropped: 6. core
    // and run are no mutual pair, because run does not include core.
    EXPECT_EQ(summary.lines, 6);
    const std::vector<std::pair<std::string, std::string>> both{{"core", "data"}, {"data", "run"}};
    EXPECT_EQ(summary.bothWays, both);
    EXPECT_EQ(summary.coreIncludes, (std::set<std::string>{"data", "run"}));
    EXPECT_EQ(summary.includersOfRun, (std::map<std::string, int>{{"core", 1}, {"data", 2}}));
}

// The runtime itself: no include against the order beyond the known ones,
// and every known one still there (the list only shrinks).
TEST(LayerOrder, RuntimeFollowsTheOrder) {
    const fs::path source = ZINDRAL_SOURCE_DIR;
    std::string error;
    const layers::LayerOrder order = ParseOrder(ReadFile(source / "docs/layers.md"), &error);
    ASSERT_EQ(error, "");
    const std::vector<layers::Include> includes = ScanRuntime(source.string());
    const Report report = Check(order, layers::RuntimeFolders(source.string()), includes,
                                ParseBaseline(ReadFile(source / "tests/layers/known_crossings.txt")));
    // added is a subset of crossings, so the difference cannot wrap; it is the number of crossings
    // found in the baseline.
    std::cout << layers::FormatSummary(layers::Summarise(includes), report)
              << "known crossings left: " << report.crossings.size() - report.added.size() << "\n";
    // EXPECT from here on, so one run shows all four lists instead of stopping at the first.
    EXPECT_TRUE(report.unordered.empty()) << "runtime folders missing from docs/layers.md: "
                                          << ::testing::PrintToString(report.unordered);
    EXPECT_TRUE(report.missing.empty()) << "folders of docs/layers.md not under runtime/: "
                                        << ::testing::PrintToString(report.missing);
    EXPECT_TRUE(report.added.empty()) << "includes that go up or sideways in docs/layers.md:\n"
                                      << Lines(report.added);
    EXPECT_TRUE(report.stale.empty()) << "crossings gone: delete these lines of tests/layers/known_crossings.txt:\n"
                                      << Lines(report.stale);
}

}  // namespace

}  // namespace test_layers
