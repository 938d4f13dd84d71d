// save_level: the level held by obj_editor written to one level file.
#include <cmath>
#include <map>
#include <vector>

#include "game/resources.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// An instance a link may name: an existing placed object of a stored type.
bool Linkable(const Value& inst) {
    if (!inst.is_number() || !truthy(bi::instance_exists(inst))) return false;
    return Ancestor(kit::of(inst)[object_index], obj::obj_parentGame);
}

Value LinkTriple(const Value& inst, const Value& kind) {
    const kit::Ref t = kit::of(inst);
    return Value(",") + Text(bi::object_get_name(t[object_index])) + "," + Text(t[editorID]) + "," + Text(kind);
}

// A link list: the row count, then (name, editorID, kind) per row. Rows
// whose object no longer exists are left out.
Value LinkList(const Value& table) {
    Value rows = "";
    Value count = 0;
    const Value h = bi::array_height_2d(table);
    for (Value j = 0; j < bi::array_height_2d(table); j += 1) {
        const Value inst = bi::array_length_2d(table, j) > 0 ? table.at(j, 0) : Value(-4);
        if (!Linkable(inst)) {
            sdm(Value("save_level: link ") + Text(j) + " of " + Text(h) + " names no level object; left out");
            continue;
        }
        rows = rows + LinkTriple(inst, bi::array_length_2d(table, j) > 1 ? table.at(j, 1) : Value(0));
        count += 1;
    }
    return Text(count) + rows;
}

// What save_level asks of a stored kind, asked once per kind.
struct SaveKind {
    explicit SaveKind(int n)
        : object(n),
          enemy(Ancestor(n, obj::obj_cpuPlayer)),
          decoration(Ancestor(n, obj::obj_decoration)),
          trigger(Ancestor(n, obj::obj_parentTrigger)),
          moving(level_is_moving_type(n)) {}
    int object;
    bool enemy, decoration, trigger, moving;
};

// A record's text: its values as `string` gives them, joined by ",".
class RecordText {
public:
    void add(const Value& v) {
        if (fields_++ > 0) text_ += ',';
        const Value t = Text(v);
        text_ += t.text_view();
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    int fields_ = 0;
};

// Column 1 of row `num` of the editor's movingPoints (the editor is other).
Value RecordWaypointCount(const Value& n) {
    const Value table = other[movingPoints];
    if (!table.is_array() || !(n >= 0) || n >= bi::array_height_2d(table) || bi::array_length_2d(table, n) < 2)
        return 0;
    return table.at(n, 1);
}

void WriteGeneral() {
    safe_ini_write_real("general", "mapWidth", self[mapWidth]);
    safe_ini_write_real("general", "mapHeight", self[mapHeight]);
    safe_ini_write_real("general", "bdType", self[miscOptions](2, 0));
    for (int i = 0; i < 3; ++i) {
        safe_ini_write_real("general", Value("terrainColor1_") + Text(i), self[miscOptions](0, i));
        safe_ini_write_real("general", Value("terrainColor2_") + Text(i), self[miscOptions](1, i));
        safe_ini_write_real("general", Value("bdSettings") + Text(i), self[miscOptions](2, i + 1));
    }
    for (int i = 0; i < 2; ++i) {
        safe_ini_write_real("general", Value("clouds") + Text(i), self[miscOptions](3, i));
        safe_ini_write_real("general", Value("mountains") + Text(i), self[miscOptions](4, i));
        safe_ini_write_real("general", Value("fog") + Text(i), self[miscOptions](5, i));
    }
}

// The rows of the custom definitions by the object of their catalogue
// entry, each in row order.
std::map<int, std::vector<Value>> CustomRows() {
    std::map<int, std::vector<Value>> rows;
    const Value table = self[customObjects];
    if (!bi::is_array(table).real()) return rows;
    for (Value j = 0; j < bi::array_height_2d(table); j += 1) {
        if (bi::array_length_2d(table, j) < 2) continue;
        const Value category = table.at(j, 0), part = table.at(j, 1);
        if (!(category >= 0 && category < self[totalTypes] && part >= 0 && part < self[totalParts])) continue;
        const Value object = self[blockObjects](category, part);
        if (object.is_number() && object == std::trunc(object.real())) rows[object.int32()].push_back(j);
    }
    return rows;
}

// The custom definitions of one object, keys c0, c1, ...
void WriteCustoms(const std::vector<Value>& rows, const Value& name) {
    const Value table = self[customObjects];
    Value c = 0;
    for (const Value& j : rows) {
        const Value width = bi::array_length_2d(table, j);
        self[str] = Text(j) + ",";
        for (Value k = 1; k < width; k += 1) self[str] = self[str] + Text(table.at(j, k)) + ",";
        safe_ini_write_string(name, Value("c") + Text(c), self[str]);
        c += 1;
    }
}

// The record of the placed object that runs it, with its links (the
// editor is other). The object keeps the record's text in `str`.
void WriteRecord(const SaveKind& kind, const Value& name, const Value& count) {
    RecordText record;
    for (const Value& v : {Value(self[editorID]), Value(self[custom]), Value(self[x]), Value(self[y]),
                           Value(self[angle]), Value(self[image_xscale]), Value(self[image_yscale])})
        record.add(v);
    auto Append = [&](const Value& v) { record.add(v); };
    const int o = kind.object;
    if (o == obj::obj_movingPoint) {
        Append(self[kit::var::num]);
        Append(self[kit::var::pos]);
    } else if (o == obj::obj_door) {
        Append(self[unlocked]);
    } else if (o == obj::obj_blockHide) {
        Append(self[reveal]);
        Append(self[justOnce]);
    } else if (kind.enemy) {
        Append(self[facing]);
    } else if (o == obj::obj_spawn) {
        Append(self[spawn]);
    } else if (o == obj::obj_cpuSpawn) {
        Append(self[facing]);
        Append(self[spawning]);
        Append(self[tSpnMax]);
        Append(self[aSpnMax]);
        Append(self[spnSpeed]);
        Append(self[spawnType]);
    } else if (o == obj::obj_spawnItem) {
        Append(self[justOnce]);
        Append(self[spawnDelay]);
        Append(self[item]);
        Append(self[initialSpawn]);
    } else if (kind.decoration) {
        Append(self[layer]);
    } else if (kind.trigger) {
        Append(self[justOnce]);
        const Value id = Text(self[editorID]);
        if (bi::is_array(self[triggeredObjects]).real())
            safe_ini_write_string(name, id + "l", LinkList(self[triggeredObjects]));
        if (o == obj::obj_triggerChain) {
            if (self[causeObject] != -4) {
                if (Linkable(self[causeObject]))
                    safe_ini_write_string(name, id + "c", Value("1") + LinkTriple(self[causeObject], self[causeType]));
                else
                    sdm(Value("save_level: the cause of chain trigger ") + id + " names no level object; left out");
            }
        } else if (o == obj::obj_triggerHub && bi::is_array(self[causeObjects]).real()) {
            safe_ini_write_string(name, id + "c", LinkList(self[causeObjects]));
        }
    }
    if (kind.moving) {
        Append(self[kit::var::num]);
        Append(self[spd]);
        Append(self[mode]);
        Append(self[invert]);
        Append(self[movement]);
        Append(RecordWaypointCount(self[kit::var::num]));
        Append(self[startingPoint]);
    }
    self[str] = record.text();
    safe_ini_write_string(name, Text(count), self[str]);
}

}  // namespace

Value level_file_key() {
    const Value k = global[key];
    return (truthy(bi::is_string(k)) ? k : Value("")) + StoreKeySuffix();
}

bool level_is_moving_type(int o) {
    return o == obj::obj_movingBlock || o == obj::obj_movingHit || o == obj::obj_movingHitOmni ||
           o == obj::obj_movingDestroy || o == obj::obj_movingVanish || o == obj::obj_movingPlatform;
}

// Each obj_editor writes its level to the file; the store starts empty, so
// no record of an older file survives. True when the new file is in place
// (also when the disk then reported an error for its folder); a write that
// did not reach it is logged, and the store leaves the file that stood there
// as it was.
bool save_level_written(const Value& path) {
    bool written = true;
    for (CInstance* e : with(obj::obj_editor)) {
        (void)e;
        safe_ini_open_empty(path, level_file_key());
        WriteGeneral();
        self[str] = "";
        const std::map<int, std::vector<Value>> customs = CustomRows();
        for (int n = 0; truthy(bi::object_exists(n)); ++n) {
            if (!Ancestor(n, obj::obj_parentGame)) continue;
            const Value name = bi::object_get_name(n);
            if (const auto it = customs.find(n); it != customs.end()) WriteCustoms(it->second, name);
            const SaveKind kind(n);
            Value count = 0;
            for (CInstance* i : with(n)) {
                (void)i;
                if (self[object_index] != n) continue;
                WriteRecord(kind, name, count);
                count += 1;
            }
            safe_ini_write_real(name, "total", count);
        }
        if (!safe_ini_close_written()) {
            sdm(Value("save_level: the level was not written to ") + Text(path));
            written = false;
        }
    }
    return written;
}

// (path) -> path, written or not (save_level_written says which).
ZDL_SCRIPT(save_level) {
    const Value path = args[0];
    save_level_written(path);
    return path;
}

}  // namespace game
