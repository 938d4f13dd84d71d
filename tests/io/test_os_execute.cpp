// Starting programs and documents from argument vectors.
#include <filesystem>

#include "io/service_fixture.h"
#include "platform/timing.h"
#include "runtime/data/execute.h"

namespace test_os_execute {

TEST(ExecuteArguments, SplitsOnBlanksWithQuotes) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"\"\"", {""}},
        {"; rm -rf / $(id)", {";", "rm", "-rf", "/", "$(id)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(IO_SplitArguments(c.text), c.words) << c.text;
    EXPECT_TRUE(IO_SplitArguments(nullptr).empty());
}

class ExecuteTest : public ServiceTest {};

TEST_F(ExecuteTest, ProgramRunsInItsFolderWithItsArguments) {
    ASSERT_TRUE(IO_ExecuteProgram("touch", "one \"two words\" $(three)", folder.c_str(), true));
    for (const char* name : {"one", "two words", "$(three)"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

TEST_F(ExecuteTest, FailuresToStart) {
    EXPECT_FALSE(IO_ExecuteProgram(nullptr, "x", nullptr, false));
    EXPECT_FALSE(IO_ExecuteProgram("", "x", nullptr, false));
    EXPECT_FALSE(IO_ExecuteProgram("no-such-program-zindral", "", nullptr, true));
    EXPECT_FALSE(IO_ExecuteProgram("touch", "x", (folder / "missing").c_str(), true));
}

TEST_F(ExecuteTest, ShellOpensProgramsAndRefusesOtherSchemes) {
    EXPECT_FALSE(IO_ExecuteShell("ftp://example.com/file", nullptr, nullptr));
    EXPECT_FALSE(IO_ExecuteShell("javascript:alert(1)", nullptr, nullptr));
    EXPECT_FALSE(IO_ExecuteShell("", nullptr, nullptr));
    EXPECT_FALSE(IO_ExecuteShell((folder / "absent.txt").c_str(), nullptr, nullptr));
    EXPECT_TRUE(IO_ExecuteShell("true", nullptr, folder.c_str()));
}

TEST_F(ExecuteTest, ShellFindsARelativeProgramInItsFolder) {
    const std::filesystem::path tool = folder / "tool.sh";
    std::ofstream(tool) << "#!/bin/sh\ntouch \"$1\"\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    ASSERT_TRUE(IO_ExecuteShell("./tool.sh", "made", folder.c_str()));
    for (int i = 0; i < 200 && !std::filesystem::exists(folder / "made"); ++i) SleepMicros(10000);
    EXPECT_TRUE(std::filesystem::exists(folder / "made"));
}

}  // namespace test_os_execute
