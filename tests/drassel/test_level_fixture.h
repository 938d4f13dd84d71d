// Level model tests: the game booted to its main menu, an obj_editor placed
// there that has run new_level and initialize_editor (the editor's own events
// come later, so the fixture sets its border as its create event would), and
// helpers to place level objects, write store files by hand and read them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"

namespace leveltest {

using kit::Value;
namespace var = kit::var;

// Game code from the test runs with the setup object as self.
struct InGame {
    InGame() : enter(drassel::FindInstance(obj::obj_setup), nullptr), frame("test_level") {}
    kit::Enter enter;
    kit::Frame frame;
};

// Runs body with the instance `id` as self.
template <class F>
void As(const Value& id, F&& body) {
    InGame g;
    for (CInstance* i : kit::with(id)) {
        (void)i;
        body();
    }
}

// The ids of the active instances of an object and its children.
inline std::vector<Value> All(int object) {
    InGame g;
    std::vector<Value> out;
    for (CInstance* i : kit::with(object)) {
        (void)i;
        out.push_back(kit::self[var::id]);
    }
    return out;
}
// Only those of exactly that object.
inline std::vector<Value> Exactly(int object) {
    std::vector<Value> out;
    for (const Value& i : All(object))
        if (kit::of(i)[var::object_index].get() == Value(object)) out.push_back(i);
    return out;
}

inline Value V(const Value& id, kit::OwnVar v) { return kit::of(id)[v].get(); }
inline Value V(const Value& id, kit::BuiltinVar v) { return kit::of(id)[v].get(); }

// The entries of a level file as the store reads them ("section~key" ->
// text); empty when the file does not load.
inline std::map<std::string, std::string> Entries(const std::string& path) {
    InGame g;
    std::map<std::string, std::string> out;
    if (game::safe_ini_open(path, game::level_file_key()) < 0) {
        game::safe_ini_end_reading();
        return out;
    }
    const Value data = bi::ds_map_find_value(kit::global[var::_safe_ini], "data");
    for (Value k = bi::ds_map_find_first(data); !k.is_undefined(); k = bi::ds_map_find_next(data, k))
        out[k.text()] = bi::string(bi::ds_map_find_value(data, k)).text();
    game::safe_ini_end_reading();
    return out;
}

// A file's entries with each section's records as a sorted list.
inline std::map<std::string, std::multiset<std::string>> Canonical(const std::map<std::string, std::string>& entries) {
    std::map<std::string, std::multiset<std::string>> out;
    for (const auto& [k, v] : entries) {
        const std::string key = k.substr(k.find('~') + 1);
        const bool record = key.find_first_not_of("0123456789") == std::string::npos;
        out[record ? k.substr(0, k.find('~')) + "~records" : k].insert(v);
    }
    return out;
}

// Writes a level file from (section, key, text) entries; a text that reads
// as a number is stored as the number.
struct Entry {
    std::string section, key, value;
};
inline void WriteFile(const std::string& path, const std::vector<Entry>& entries) {
    InGame g;
    game::safe_ini_open_empty(path, game::level_file_key());
    for (const Entry& e : entries) game::safe_ini_write_string(e.section, e.key, e.value);
    EXPECT_TRUE(game::safe_ini_close_written());
}

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
        InGame g;
        if (editorId < 0 || !kit::truthy(bi::instance_exists(editorId)))
            editorId = bi::instance_create(0, 0, obj::obj_editor).real();
        editor = editorId;
        As(editor, [] {
            kit::self[var::borderSize] = 96;
            game::new_level();
            game::initialize_editor();
        });
        drassel::ClearLog();
    }
    void TearDown() override {
        InGame g;
        bi::instance_destroy(obj::obj_parentGame);
        bi::instance_destroy(obj::obj_camera);
        bi::instance_destroy(obj::obj_game);
    }
    // Places an object as the editor would have it placed.
    Value Place(int object, double x, double y, double editorId = 0) {
        InGame g;
        const Value i = bi::instance_create(x, y, object);
        kit::of(i)[var::editorID] = editorId;
        return i;
    }
    Value Ed(kit::OwnVar v) { return V(editor, v); }
    Value editor;
    static inline double editorId = -1;
};

}  // namespace leveltest
