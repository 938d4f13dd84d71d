// Ini files: parsing, lookups, writes, flushes and the ini built-ins.
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/memory_manager.h"
#include "runtime/data/ini_file.h"
#include "runtime/run/run_seams.h"
#include "test_file_fixture.h"

namespace test_ini {

namespace {

// Flush returns an allocated text that the caller must free. For an ini without a file, as in the
// tests that use this, the text is the whole result.
std::string FlushText(IniFile& ini) {
    char* text = ini.Flush();
    std::string out(text);
    MEM_FREE(text);
    return out;
}

struct ParseCase {
    const char* text;
    const char* section;
    const char* key;
    const char* value;  // NULL: the key is missing
};

// A quoted value keeps its inner spaces and ends at the next matching quote or at the end of its
// line, so 'it''s' gives it. An unquoted value ends at a semicolon and loses the blanks around it.
// When a key appears twice the later value counts, so k=1 and then k=2 reads as 2.
TEST(IniParse, ValuesByTheRules) {
    // An empty value in the middle of a file leaves no key, while the same text at the very end
    // gives an empty one. A line without an equals sign joins the next line, so the key becomes
    // both lines with the break between them. Section names keep their spaces and their case. A
    // key before the first section is not found under a later one, and a header without its
    // closing bracket opens no section.
    const ParseCase cases[] = {
        {"[a]\nk = \" x \" ; c\nj = y ; c\n", "a", "k", " x "},
        {"[a]\nk = \" x \" ; c\nj = y ; c\n", "a", "j", "y"},
        {"[a]\nk=\nj=1\n", "a", "k", nullptr},
        {"[a]\nj=1\nk=", "a", "k", ""},
        {"k=1\n[a]\nj=2\n", "a", "k", nullptr},
        {"[a]\nno equals\nk=1\n", "a", "no equals\nk", "1"},
        {"[a]\n# note\nkey=v\n", "a", "key", "v"},
        {"[a]\r\n; note\r\nkey=v\r\n", "a", "key", "v"},
        {"[a]\nk='it''s'\n", "a", "k", "it"},
        {"[a]\nk=\"open\n", "a", "k", "open"},
        {"[a]\nk = v\t \n", "a", "k", "v"},
        {"[a]\nk=1\nk=2\n", "a", "k", "2"},
        {"\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "1"},
        {"[ spaced ]\nk=1\n", " spaced ", "k", "1"},
        {"[a]\nk=1\n[b\nj=2\n", "a", "k", "1"},
        {"[a]\nk=1\n[b\nj=2\n", "b", "j", nullptr},
        {"[Config]\nk=1\n", "config", "k", nullptr},
        {"[a]k=1\n", "a", "k", "1"},
    };
    for (const ParseCase& c : cases) {
        IniFile ini;
        ini.OpenFromString(c.text);
        const IniKey* key = ini.FindKey(c.section, c.key);
        if (c.value == nullptr) {
            EXPECT_EQ(key, nullptr) << c.text;
        } else {
            // The assertion ends the test on a missing key, since the next line reads through the
            // pointer.
            ASSERT_NE(key, nullptr) << c.text;
            EXPECT_STREQ(key->value, c.value) << c.text;
        }
    }
}

TEST(IniParse, EmptyNamesAndMissingPartsFindNothing) {
    IniFile ini;
    // The text ends inside the second header, so no section b may come out of it.
    ini.OpenFromString("[a]\nk=1\n[b");
    EXPECT_EQ(ini.FindKey(nullptr, "k"), nullptr);
    EXPECT_EQ(ini.FindKey("a", nullptr), nullptr);
    EXPECT_EQ(ini.FindKey("", ""), nullptr);
    EXPECT_EQ(ini.FindSection("b"), nullptr);
    EXPECT_STREQ(ini.ReadString("a", "x", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInt("a", "k", 9), 1);
    // Null names are refused with false. A null value is different: the flush test below writes
    // one and gets an empty value.
    EXPECT_FALSE(ini.WriteKey(nullptr, "k", "v"));
    EXPECT_FALSE(ini.WriteKey("a", nullptr, "v"));
    EXPECT_FALSE(ini.DeleteKey("a", nullptr));
    EXPECT_FALSE(ini.DeleteSection(nullptr));
}

TEST(IniFlush, NewestFirstQuotedWithCrLf) {
    IniFile ini;
    ini.OpenFromString("[s1]\na=1\nb=2\n[s2]\nc=3\n");
    // New sections and new keys go to the front of their lists, so a flush writes the last one
    // read first: s2 before s1, and b before a.
    EXPECT_EQ(FlushText(ini), "[s2]\r\nc=\"3\"\r\n[s1]\r\nb=\"2\"\r\na=\"1\"\r\n");
    EXPECT_EQ(ini.FlushSize(), static_cast<int>(FlushText(ini).size()));
    // A null value empties the key but does not delete it, so a="" still appears in the last
    // flush.
    ini.WriteKey("s1", "a", nullptr);
    ini.WriteKey("new", "k", "v");
    EXPECT_TRUE(ini.DeleteKey("s1", "b"));
    EXPECT_TRUE(ini.DeleteSection("s2"));
    EXPECT_EQ(FlushText(ini), "[new]\r\nk=\"v\"\r\n[s1]\r\na=\"\"\r\n");
}

TEST(IniFlush, ValuesWithLineBreaksReloadAsTheSameValue) {
    // Each value holds a carriage return or a line feed, which written raw would end the line and
    // let the rest be parsed as new lines.
    const char* values[] = {
        "line one\r\n[evil]\r\nk=\"x\"",  // would make a section and a key when written raw
        "a\nb",
        "ends with a break\n",
        "\r",
        "C:\\dir\\new\nfile \"q\" \\n",  // backslashes and quotes beside the breaks
    };
    for (const char* value : values) {
        IniFile ini;
        ini.WriteKey("s", "k", value);
        // This value has a quote and a backslash followed by n, but no real line break, so it is
        // written raw. On reading it ends at the inner quote, which loses the quote and the q, and
        // the backslash and n stay two characters.
        ini.WriteKey("s", "plain", "C:\\path\\n \"q");
        const std::string text = FlushText(ini);
        EXPECT_EQ(ini.FlushSize(), static_cast<int>(text.size())) << value;
        IniFile back;
        back.OpenFromString(text.c_str());
        ASSERT_NE(back.FindKey("s", "k"), nullptr) << text;
        EXPECT_STREQ(back.FindKey("s", "k")->value, value) << text;
        // A section of this name would mean that a break had reached the file raw.
        EXPECT_EQ(back.FindSection("evil"), nullptr) << text;
        EXPECT_STREQ(back.ReadString("s", "plain", ""), "C:\\path\\n ") << "plain values read as before";
    }
    // A value without line breaks is written as before, byte for byte.
    IniFile ini;
    ini.WriteKey("s", "k", "x\\\"y");
    EXPECT_EQ(FlushText(ini), "[s]\r\nk=\"x\\\"y\"\r\n");
}

// The ini opened by the built-ins is a global. It is closed before the base class takes the test's
// area down, so it cannot reach into the next test.
class IniFileTest : public FileAreaTest {
protected:
    void TearDown() override {
        Ini_CloseOpen();
        FileAreaTest::TearDown();
    }
};

TEST_F(IniFileTest, SaveAreaFirstThenGameFolderAndWritesGoToTheSaveArea) {
    Put(game + "config.ini", "[g]\nk=game\n");
    {
        IniFile ini("config.ini", true);
        EXPECT_STREQ(ini.ReadString("g", "k", ""), "game");
        // Flush returns its text even when nothing has changed and no file is written, so the
        // result is freed in both cases.
        MEM_FREE(ini.Flush());
        EXPECT_FALSE(std::filesystem::exists(save + "config.ini")) << "an unchanged ini is not written";
        ini.WriteKey("g", "k", "saved");
        MEM_FREE(ini.Flush());
    }
    EXPECT_EQ(Get(save + "config.ini"), "[g]\r\nk=\"saved\"\r\n");
    EXPECT_EQ(Get(game + "config.ini"), "[g]\nk=game\n") << "the shipped file stays";
    // The first object is gone by the end of the block above, so this one loads from disk and
    // finds the copy in the save area first.
    IniFile again("config.ini", true);
    EXPECT_STREQ(again.ReadString("g", "k", ""), "saved");
}

TEST_F(IniFileTest, TwoFlushesOfALoadedFileReverseTheOrder) {
    Put(save + "o.ini", "[a]\nx=1\n[b]\ny=2\n");
    // Loading puts each new entry in front and flushing writes from the front, so every load and
    // flush turns the order round: a, b becomes b, a and then a, b again.
    for (const char* expected : {"[b]\r\ny=\"2\"\r\n[a]\r\nx=\"1\"\r\n", "[a]\r\nx=\"1\"\r\n[b]\r\ny=\"2\"\r\n"}) {
        IniFile ini("o.ini", true);
        // Set by hand because an unchanged ini is not written.
        ini.dirty = true;
        MEM_FREE(ini.Flush());
        EXPECT_EQ(Get(save + "o.ini"), expected);
    }
}

TEST_F(IniFileTest, SystemCommandFlushesAtOnceAndStoresNothing) {
    IniFile ini("cmd.ini", true);
    ini.WriteKey("s", "k", "v");
    // Any other value for this key must neither write the file nor be kept as an ordinary key.
    ini.WriteKey("SYSTEM_COMMAND", "INI_FILE_FLUSH", "LATER");
    EXPECT_FALSE(std::filesystem::exists(save + "cmd.ini"));
    ini.WriteKey("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW");
    EXPECT_EQ(Get(save + "cmd.ini"), "[s]\r\nk=\"v\"\r\n");
    // The command passes through WriteKey but is not stored, so it never shows up in the file. The
    // flush it caused also leaves the ini marked as unchanged.
    EXPECT_EQ(ini.FindSection("SYSTEM_COMMAND"), nullptr);
    EXPECT_FALSE(ini.dirty);
}

TEST_F(IniFileTest, BuiltInsReadWriteAndClose) {
    CallBuiltin(F_IniOpen, {"stats.ini"});
    CallBuiltin(F_IniWriteReal, {"s", "score", 12.5});
    CallBuiltin(F_IniWriteString, {"s", "name", "ann"});
    // Reals are stored as text with six decimals, so 12.5 reads back as 12.500000 when asked for
    // as a string.
    EXPECT_EQ(CallBuiltin(F_IniReadString, {"s", "score", "?"}).text, "12.500000");
    EXPECT_EQ(CallBuiltin(F_IniReadReal, {"s", "score", 0}).number, 12.5);
    EXPECT_EQ(CallBuiltin(F_IniReadReal, {"s", "name", 7}).number, 0) << "no number gives 0";
    EXPECT_EQ(CallBuiltin(F_IniReadReal, {"s", "missing", 7}).number, 7);
    // A default that is a number is turned into text: a whole one without decimals, as 3, and a
    // fraction with two, as 2.50.
    EXPECT_EQ(CallBuiltin(F_IniReadString, {"s", "missing", 3}).text, "3");
    EXPECT_EQ(CallBuiltin(F_IniReadString, {"s", "missing", 2.5}).text, "2.50");
    EXPECT_EQ(CallBuiltin(F_IniKeyExists, {"s", "name"}).number, 1);
    EXPECT_EQ(CallBuiltin(F_IniKeyExists, {"S", "name"}).number, 0);
    EXPECT_EQ(CallBuiltin(F_IniSectionExists, {"s"}).number, 1);
    CallBuiltin(F_IniKeyDelete, {"s", "name"});
    EXPECT_EQ(CallBuiltin(F_IniKeyExists, {"s", "name"}).number, 0);
    const CallResult closed = CallBuiltin(F_IniClose, {});
    // Closing returns the same text that it wrote to the file. The deleted key is gone from both.
    EXPECT_EQ(closed.text, "[s]\r\nscore=\"12.500000\"\r\n");
    EXPECT_EQ(Get(save + "stats.ini"), closed.text);
    EXPECT_EQ(CallBuiltin(F_IniClose, {}).text, "") << "nothing open";
}

TEST_F(IniFileTest, SecondOpenFlushesTheFirstAndEmptyNameKeepsIt) {
    ini_open_typed("one.ini");
    ini_write_real_typed("a", "b", 1);
    ini_open_typed("");
    EXPECT_EQ(ini_read_real_typed("a", "b", 0), 1) << "an empty name changes nothing";
    // Only one ini can be open, so opening the second one first writes the changes of the first to
    // its own file.
    ini_open_typed("two.ini");
    EXPECT_EQ(Get(save + "one.ini"), "[a]\r\nb=\"1.000000\"\r\n");
    // Opening from a string also replaces the ini that is open. Since two.ini was never changed,
    // it leaves no file behind.
    CallBuiltin(F_IniOpenFromString, {"[m]\nk=v\n"});
    CallBuiltin(F_IniWriteString, {"m", "k", "w"});
    EXPECT_EQ(CallBuiltin(F_IniClose, {}).text, "[m]\r\nk=\"w\"\r\n");
    EXPECT_FALSE(std::filesystem::exists(save + "two.ini")) << "unchanged";
}

TEST_F(IniFileTest, NoOpenIniReports) {
    // Calls that read and calls that change report different texts. The argument lists are bound
    // directly inside this array, so their values live exactly as long as it does; they must not
    // be kept beyond it.
    struct {
        BuiltinFunction fn;
        std::initializer_list<Arg> args;
        const char* message;
    } cases[] = {
        {F_IniReadString, {"a", "b", "c"}, "Trying to read from undefined INI file"},
        {F_IniReadReal, {"a", "b", 4}, "Trying to read from undefined INI file"},
        {F_IniKeyExists, {"a", "b"}, "Trying to read from undefined INI file"},
        {F_IniSectionExists, {"a"}, "Trying to read from undefined INI file"},
        {F_IniWriteString, {"a", "b", "c"}, "Trying to change undefined INI file"},
        {F_IniWriteReal, {"a", "b", 1}, "Trying to change undefined INI file"},
        {F_IniKeyDelete, {"a", "b"}, "Trying to change undefined INI file"},
        {F_IniSectionDelete, {"a"}, "Trying to change undefined INI file"},
    };
    for (const auto& c : cases) {
        // Cleared in each round, as otherwise the message of an earlier case could satisfy a later
        // one.
        Error_ResetState();
        const CallResult r = CallBuiltin(c.fn, c.args);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.message << " / " << LastError();
        // Besides reporting the error, this call still returns the default it was given.
        if (c.fn == F_IniReadReal) {
            EXPECT_EQ(r.number, 4);
        }
    }
}

}  // namespace

namespace {

// The start-up's game chooser runs the dialog program found on PATH.
class GameChooserTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        const char* path = std::getenv("PATH");
        // The value is copied at once, because the pointer from getenv may no longer be valid
        // after PATH is changed.
        oldPath = path != nullptr ? path : "";
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        FileAreaTest::TearDown();
    }
    // Puts a shell script in the place of the dialog program and makes its folder the only one on
    // PATH, so a real dialog can never open. The script can therefore use only what the shell has
    // built in, and its own shell is named by a full path.
    void FakeDialog(const std::string& script) {
        const std::string bin = (root / "bin").string();
        Put(bin + "/zenity", "#!/bin/sh\n" + script);
        // The script is written as a plain file and needs the right to execute before it can be
        // started.
        std::filesystem::permissions(bin + "/zenity", std::filesystem::perms::owner_all);
        ::setenv("PATH", bin.c_str(), 1);
    }
    std::string oldPath;
};

TEST_F(GameChooserTest, ChosenPathCancelAndNoDialogProgram) {
    FakeDialog("for a in \"$@\"; do echo \"$a\" >> \"${0%/*}/args\"; done\necho '/games/d\xC3\xA9j\xC3\xA0 vu.win'\n");
    char* chosen = ChooseGameFileDialog();
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen, "/games/d\xC3\xA9j\xC3\xA0 vu.win") << "the path stays whole";
    MEM_FREE(chosen);
    // The filter contains spaces but arrives as one argument, and the empty title is still passed.
    EXPECT_EQ(Get((root / "bin" / "args").string()), "--file-selection\n--title=\n--file-filter=All Files (*.*) | *\n");
    // The new script replaces the old one. An exit code other than 0 with no output counts as
    // cancelled and gives null.
    FakeDialog("exit 1\n");
    EXPECT_EQ(ChooseGameFileDialog(), nullptr) << "cancelled";
    ::setenv("PATH", (root / "nothing").c_str(), 1);
    EXPECT_EQ(ChooseGameFileDialog(), nullptr) << "no dialog program";
}

}  // namespace

}  // namespace test_ini
