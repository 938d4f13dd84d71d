// Files picked in the file dialogs open up to the file functions: an open pick
// for reading only, a save pick for writing; every other path outside the save
// area stays closed.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "io/service_fixture.h"
#include "platform/dialogs.h"
#include "runtime/data/load_save.h"
#include "runtime/io/dialogs.h"
#include "runtime/io/io_state.h"
#include "runtime/run/archive.h"
#include "runtime/run/run_seams.h"

namespace test_dialog_paths {

namespace {

std::string& Answer() {
    static std::string answer;
    return answer;
}
std::string& LastFilter() {
    static std::string filter;
    return filter;
}

// The player picks Answer(); an empty answer is Cancel.
bool Pick(const FileDialogRequest& request, std::string* path) {
    LastFilter() = request.filter;
    if (Answer().empty()) return false;
    *path = Answer();
    return true;
}

class DialogPathsTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ArchiveHasLayers = false;
        IO_ResetAll();
        InitInteractionFunctions();
        Function_File_Init();
        std::random_device rd;
        outside = std::filesystem::temp_directory_path() / ("zindral_outside_" + std::to_string(rd()));
        std::filesystem::create_directories(outside);
        Answer().clear();
        Dialog_SetFileDialogAnswer(&Pick);
        PathList_Clear(ReadPathList);
        PathList_Clear(SavePathList);
    }
    void TearDown() override {
        Dialog_SetFileDialogAnswer(nullptr);
        PathList_Clear(ReadPathList);
        PathList_Clear(SavePathList);
        std::error_code error;
        std::filesystem::remove_all(outside, error);
        IO_ResetAll();
        ServiceTest::TearDown();
    }
    std::string Outside(const char* name) const { return (outside / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Reads the first line through the text-file functions; "<closed>" when the file does not open.
    static std::string ReadLine(const std::string& path) {
        const double id = Number("file_text_open_read", {path});
        if (id < 0) return "<closed>";
        const std::string line = Text("file_text_read_string", {id});
        Number("file_text_close", {id});
        return line;
    }
    static void WriteLine(const std::string& path, const char* text) {
        const double id = Number("file_text_open_write", {path});
        if (id < 0) return;
        Number("file_text_write_string", {id, std::string(text)});
        Number("file_text_close", {id});
    }

    std::filesystem::path outside;
};

}  // namespace

TEST_F(DialogPathsTest, AnOpenPickIsReadableOnly) {
    const std::string picked = Outside("picked.txt"), other = Outside("other.txt");
    std::ofstream(picked) << "hello\n";
    std::ofstream(other) << "secret\n";

    // Before the pick the file is outside every allowed place.
    EXPECT_EQ(ReadLine(picked), "<closed>");
    EXPECT_EQ(Number("file_exists", {picked}), 0);

    Answer() = picked;
    EXPECT_EQ(Text("get_open_filename", {std::string("Text|*.txt"), std::string("")}), picked);
    EXPECT_EQ(LastFilter(), "Text|*.txt");
    EXPECT_TRUE(FileDialog_WasChosenForReading(picked.c_str()));
    EXPECT_TRUE(MatchesPathPrefixList(ReadPathList, picked.c_str()));
    EXPECT_EQ(SavePathList, nullptr);

    EXPECT_EQ(Number("file_exists", {picked}), 1);
    EXPECT_EQ(ReadLine(picked), "hello");
    // Only that file: its neighbour and a name built from it stay closed.
    EXPECT_EQ(ReadLine(other), "<closed>");
    EXPECT_EQ(ReadLine(picked + ".bak"), "<closed>");
    EXPECT_EQ(ReadLine(Outside("")), "<closed>");
    // Reading is all: writing and deleting it are refused.
    WriteLine(picked, "overwritten");
    EXPECT_EQ(Contents(picked), "hello\n");
    EXPECT_NE(debugText.find("Error! not allowing save with filename '" + picked + "'"), std::string::npos)
        << debugText;
    Number("file_delete", {picked});
    EXPECT_TRUE(std::filesystem::exists(picked));
}

TEST_F(DialogPathsTest, ASavePickIsWritableWithoutARedirect) {
    const std::string chosen = Outside("saved.txt");
    WriteLine(chosen, "refused");
    EXPECT_FALSE(std::filesystem::exists(chosen));

    Answer() = chosen;
    EXPECT_EQ(Text("get_save_filename_ext", {std::string("Text|*.txt"), std::string("saved"), outside.string(),
                                             std::string("Save")}),
              chosen);
    EXPECT_TRUE(FileDialog_WasChosenForWriting(chosen.c_str()));
    EXPECT_FALSE(FileDialog_WasChosenForReading(chosen.c_str()));
    debugText.clear();
    WriteLine(chosen, "kept");
    EXPECT_EQ(Contents(chosen), "kept");
    EXPECT_EQ(debugText.find("Warning! Save location"), std::string::npos) << debugText;
    // The file functions try the save side first, so the written file reads back.
    EXPECT_EQ(ReadLine(chosen), "kept");
    // Another name in that folder is still refused.
    WriteLine(Outside("next.txt"), "refused");
    EXPECT_FALSE(std::filesystem::exists(Outside("next.txt")));
}

TEST_F(DialogPathsTest, CancelledAndOversizedPicksOpenNothing) {
    // Cancel: "" and no list grows.
    Answer().clear();
    EXPECT_EQ(Text("get_open_filename", {std::string("Text|*.txt"), std::string("a.txt")}), "");
    EXPECT_EQ(Text("get_save_filename", {std::string("Text|*.txt"), std::string("a.txt")}), "");
    EXPECT_EQ(ReadPathList, nullptr);
    EXPECT_EQ(SavePathList, nullptr);

    // A name longer than the 260-byte name buffer fails like a dialog whose buffer is too small:
    // a cut name would name another file.
    std::string longName = outside.string() + "/";
    while (longName.size() < 300) longName += "d";
    longName += ".txt";
    const std::string cut = longName.substr(0, 259);
    std::ofstream(cut) << "not picked\n";
    Answer() = longName;
    EXPECT_EQ(Text("get_open_filename_ext", {std::string("Text|*.txt"), std::string(""), outside.string(),
                                             std::string("Open")}),
              "");
    EXPECT_EQ(ReadPathList, nullptr);
    EXPECT_EQ(ReadLine(cut), "<closed>");
}

}  // namespace test_dialog_paths
