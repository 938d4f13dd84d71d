// The link record filled from the kit, function names in manifests, the test
// archive running our compiled functions, and the resource-index header.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "game/link.h"
#include "kit_game.h"
#include "runtime/core/callstack.h"
#include "runtime/core/variable_access.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/core/script_table.h"
#include "runtime/graphics/room_table.h"
#include "runtime/instance/object_table.h"
#include "tools/archive/archive_builder.h"
#include "tools/archive/manifest.h"
#include "tools/archive/resource_header.h"

namespace test_link {

namespace {

namespace fs = std::filesystem;
using kit::Value;
using kitgame::GameTest;

// Binary mode keeps line ends as stored, so the whole-file comparisons further down are exact. A
// path that cannot be opened gives an empty string and no error, so a wrong path shows up as a
// failed comparison in the caller.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Collects the names of a kit .def file in row order, which is the order the link record is
// checked against. A row counts only if the macro opens the line and its parentheses hold a single
// word: "VAR(key)" gives "key". The ^ matters because "VAR(" also ends "BUILTIN_VAR(", and
// indented rows are skipped as well.
std::vector<std::string> DefNames(const char* file, const char* macro) {
    std::vector<std::string> names;
    const std::regex line(std::string("^") + macro + "\\((\\w+)\\)");
    std::istringstream in(ReadText(std::string(DRASSEL_SOURCE_DIR) + "/game/kit/" + file));
    std::string text;
    std::smatch m;
    while (std::getline(in, text))
        if (std::regex_search(text, m, line)) names.push_back(m[1]);
    return names;
}

TEST_F(GameTest, TheLinkRecordHoldsTheKitsTablesInOrder) {
    GameLinkRecord record{};
    game::GetCompiledGameLink(&record);
    const std::vector<std::string> own = DefNames("variables.def", "VAR");
    const std::vector<std::string> builtinVars = DefNames("builtin_variables.def", "BUILTIN_VAR");
    const std::vector<std::string> builtins = DefNames("builtins.def", "BUILTIN");
    EXPECT_EQ(record.globalVariableCount, static_cast<int32_t>(own.size()));
    EXPECT_EQ(record.instanceVariableCount, static_cast<int32_t>(own.size()));
    // Declared outside the loop because its final value is the number of entries before the null
    // that ends the list, which is compared with the row counts afterwards.
    size_t k = 0;
    for (; record.variableRefs[k] != nullptr; ++k) {
        // The game's own variables come first and the built-in ones follow without a gap. With 3
        // own names, slot 2 is own[2] and slot 3 is builtinVars[0].
        const std::string expected = k < own.size() ? own[k] : builtinVars[k - own.size()];
        EXPECT_EQ(record.variableRefs[k]->name, expected) << k;
        if (k >= own.size()) {
            // Loaded: a built-in variable's id is the runtime's own.
            EXPECT_EQ(record.variableRefs[k]->id, Variable_BuiltIn_Find(expected.c_str())) << expected;
        }
    }
    EXPECT_EQ(k, own.size() + builtinVars.size());
    k = 0;
    for (; record.functionRefs[k] != nullptr; ++k) {
        EXPECT_EQ(record.functionRefs[k]->name, builtins[k]);
        // Starts at -1 so that a lookup which writes no index leaves a value that the check for at
        // least 0 rejects.
        int index = -1;
        Function_Find(builtins[k].c_str(), &index);
        EXPECT_EQ(record.functionRefs[k]->index, index) << builtins[k];
        EXPECT_GE(index, 0) << builtins[k] << " is not registered";
    }
    EXPECT_EQ(k, builtins.size());
    const auto& table = kit::CompiledFunctions();
    ASSERT_EQ(record.compiledFunctionCount, static_cast<int32_t>(table.size()));
    // Pointers are compared, not contents: the record has to refer to the kit's own array, so that
    // array must stay in place while the record is in use.
    EXPECT_EQ(record.compiledFunctions, table.data());
    // Strictly rising strcmp order, which also rules out two entries with the same name.
    for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(std::strcmp(table[i - 1].name, table[i].name), 0);
    // The index is the entry's position in the sorted table, worked out here by a plain search.
    // Adding a function whose name sorts earlier therefore shifts it, so indices should be looked
    // up and not written down.
    EXPECT_EQ(kit::CompiledFunctionIndex("zdl_Script_safe_save"),
              static_cast<int>(std::find_if(table.begin(), table.end(),
                                            [](const ScriptTableEntry& e) {
                                                return std::strcmp(e.name, "zdl_Script_safe_save") == 0;
                                            }) -
                               table.begin()));
    EXPECT_EQ(record.callStackHead, &CallStackHead);
}

// The body starts nothing itself before reading the probes, so the creation code must already have
// run during the fixture's set-up.
TEST_F(GameTest, TheTestArchiveRunsTheCompiledFunctionsItsManifestsName) {
    EXPECT_EQ(kitgame::g_probe.blockCreates, 2);
    EXPECT_EQ(kitgame::g_probe.roomCreates, 1);
    EXPECT_EQ(kit::global[kit::var::key].get(), Value("room creation ran"));
    // obj_game's create event filled its effect pool.
    kit::Inst controller(kitgame::RoomInstance(0));
    EXPECT_EQ(controller[kit::var::effectCount].get(), Value(500));
    EXPECT_EQ(controller[kit::var::effect](500, 12).get(), Value(0));
    // The script table's entries run our functions.
    EXPECT_EQ(kit::script_execute_index(Script_FindByName("Approach"), {1, 5, 2}), Value(3));
}

TEST(ArchiveBuilder, AManifestNamingAFunctionTheCodeLacksFailsWithThatName) {
    const fs::path dir = fs::temp_directory_path() / "kit_unknown_function";
    // Leftovers of an earlier run go first; an old out.win would fail the check that no archive
    // was written.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the manifest is loaded.
    std::ofstream(dir / "game.json") << R"({"game_name": "Unknown", "room_order": []})";
    std::ofstream(dir / "objects.json")
        << R"({"objects": [{"name": "obj_x", "events": [{"type": 8, "subtype": 0, "code": "zdl_Object_obj_x_Draw_0"}]}]})";
    // The list has obj_y where the manifest asks for obj_x, so a match on part of the name is not
    // enough.
    const std::vector<std::string> names = {"zdl_Object_obj_y_Draw_0", "zdl_Script_a"};
    try {
        archive::Manifest_Load(dir.string(), names);
        // Reached only when no exception was thrown. Another exception type passes the handler
        // below and fails the test through the framework.
        ADD_FAILURE() << "the manifest was accepted";
    } catch (const archive::BuildError& e) {
        // The quotation marks belong to the searched text, so the message has to quote the whole
        // name.
        EXPECT_NE(std::string(e.what()).find("\"zdl_Object_obj_x_Draw_0\""), std::string::npos) << e.what();
    }
    // The command reports it and fails.
    std::ofstream(dir / "functions.txt") << "zdl_Object_obj_y_Draw_0\nzdl_Script_a\n";
    // The error stream is redirected to a file so the message can be searched once std::system has
    // returned.
    const std::string command = std::string(BUILD_ARCHIVE_PROGRAM) + " " + dir.string() + " -o " +
                                (dir / "out.win").string() + " --functions " + (dir / "functions.txt").string() +
                                " 2>" + (dir / "err.txt").string();
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(ReadText((dir / "err.txt").string()).find("zdl_Object_obj_x_Draw_0"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "out.win"));
    // A numeric code index still works.
    std::ofstream(dir / "objects.json")
        << R"({"objects": [{"name": "obj_x", "events": [{"type": 8, "subtype": 0, "code": 1}]}]})";
    // The names are the same as before, so this passes only because a numeric code is not looked
    // up among them.
    EXPECT_NO_THROW(archive::Manifest_Load(dir.string(), names));
    fs::remove_all(dir);
}

// "inline constexpr int name = index;" rows of the header, by namespace.
std::map<std::string, std::map<std::string, int>> HeaderRows(const std::string& text) {
    // The reader is line based: the last namespace seen applies to the rows after it, and a
    // closing brace does not end it. A row "inline constexpr int obj_a = 1;" under "namespace obj
    // {" becomes rows["obj"]["obj_a"] = 1.
    std::map<std::string, std::map<std::string, int>> rows;
    std::istringstream in(text);
    std::string line, space;
    const std::regex ns("^namespace (\\w+) \\{"), row("^inline constexpr int (\\w+) = (\\d+);");
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, ns)) space = m[1];
        if (std::regex_search(line, m, row)) rows[space][m[1]] = std::stoi(m[2]);
    }
    return rows;
}

TEST_F(GameTest, TheResourceHeaderAgreesWithTheBuiltArchive) {
    const auto rows = HeaderRows(archive::ResourceHeader_Write(kitgame::ContentFolder()));
    // at() throws for a missing namespace, which fails the test. The size is asserted before the
    // loop because a loop over an empty group would check nothing.
    ASSERT_EQ(rows.at("obj").size(), 2u);
    for (const auto& [name, index] : rows.at("obj")) EXPECT_EQ(Object_FindByName(name.c_str()), index) << name;
    ASSERT_EQ(rows.at("spr").size(), 3u);
    for (const auto& [name, index] : rows.at("spr")) EXPECT_EQ(Sprite_FindByName(name.c_str()), index) << name;
    ASSERT_EQ(rows.at("scr").size(), 2u);
    for (const auto& [name, index] : rows.at("scr")) EXPECT_EQ(Script_FindByName(name.c_str()), index) << name;
    EXPECT_EQ(rows.at("rm").at("rm_test"), 0);
    EXPECT_EQ(rows.at("shd").at("shd_pal_swapper"), 0);
    // The game's own header is the one its content gives.
    EXPECT_EQ(ReadText(DRASSEL_RESOURCE_HEADER), archive::ResourceHeader_Write(DRASSEL_CONTENT_DIR));
    // The build's function list is the kit's sorted table.
    std::string expected;
    // The functions that exist only for the test archive are left out of the expected list. The 25
    // is the length of "zdl_Object_obj_probeBlock", so that prefix covers each event of the
    // object, while the other two names are compared whole. A new probe function must be added
    // here.
    for (const ScriptTableEntry& e : kit::CompiledFunctions())
        if (std::strncmp(e.name, "zdl_Object_obj_probeBlock", 25) != 0 && std::strcmp(e.name, "zdl_Room_rm_test_Create") != 0 &&
            std::strcmp(e.name, "zdl_Script_scr_kit_probe") != 0)
            expected += std::string(e.name) + "\n";
    EXPECT_EQ(ReadText(DRASSEL_FUNCTION_LIST), expected);
}

}  // namespace

}  // namespace test_link
