// load_level: a level file read back into the editor (editor load) or into
// the play room (play load). The file is only read: the store is ended
// without writing, so a file, damaged or not, keeps every byte. What the
// file claims is checked before it sizes anything: counts, row numbers,
// waypoint numbers, link lists, the map and the objects' places.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/model.h"
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_bounds.h"
#include "game/scripts/level/level_budget.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

// A record's fields, split at ",", as far as its reader reads them: the
// first `wanted` are kept (in place in the record's text), the others only
// counted, within the first kRecordCounted characters. A field past the last
// one reads as the last one again, as string_extract gives it.
constexpr size_t kRecordCounted = size_t{1} << 20;

class Fields {
public:
    Fields(const Value& record, size_t wanted) : record_(record) {
        const std::string_view text = record_.text_view();
        for (size_t start = 0;;) {
            const size_t comma = text.find(',', start);
            const bool last = comma == std::string_view::npos;
            parts_.push_back(text.substr(start, last ? std::string_view::npos : comma - start));
            if (last) break;
            start = comma + 1;
            if (parts_.size() == wanted) {
                const size_t end = std::max(kRecordCounted, start);
                const std::string_view rest = text.substr(start, end - start);
                count_ = wanted + 1 + static_cast<size_t>(std::count(rest.begin(), rest.end(), ','));
                cut_ = text.size() > end;
                return;
            }
        }
        count_ = parts_.size();
    }
    int count() const { return static_cast<int>(count_); }
    // Whether the record goes on past the characters counted.
    bool cut() const { return cut_; }
    Value text(int n) const {
        const size_t i = std::min(static_cast<size_t>(n), count_ - 1);
        return i < parts_.size() ? Value(std::string(parts_[i])) : Value("");
    }
    // The field as `real` reads it, converted once.
    double real(int n) const {
        const size_t i = std::min(static_cast<size_t>(n), count_ - 1);
        if (i >= parts_.size()) return kit::text_real({});
        if (reals_.empty()) reals_.assign(parts_.size(), std::nan(""));
        if (std::isnan(reals_[i])) {
            const double v = kit::text_real(parts_[i]);
            // A field that reads as no number is read again when asked.
            if (std::isnan(v)) return v;
            reals_[i] = v;
        }
        return reals_[i];
    }

private:
    Value record_;
    std::vector<std::string_view> parts_;
    size_t count_ = 0;
    bool cut_ = false;
    mutable std::vector<double> reals_;
};

bool IsWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// What one load leaves out, clamps or repairs: counted for the file's
// summary line, the first few kept as its detail lines.
struct Notes {
    double count = 0;
    double leftOut = 0;  // records of the file that the level does not hold
    std::vector<Value> first;
};
constexpr size_t kDetailLines = 5;
Notes* g_notes = nullptr;
// Whether the last load left records out.
bool g_leftOut = false;

void Report(const Value& what) {
    if (g_notes == nullptr) {
        sdm(Value("load_level: ") + what);
        return;
    }
    g_notes->count += 1;
    if (g_notes->first.size() < kDetailLines) g_notes->first.push_back(what);
}

// A record of the file that the level will not hold (a value clamped or
// repaired keeps its record).
void ReportLeftOut(const Value& what) {
    if (g_notes != nullptr) g_notes->leftOut += 1;
    Report(what);
}

// Notes the load of one file; at its end, the summary and the details.
class NotesOfFile {
public:
    explicit NotesOfFile(const Value& path) : path_(path), outer_(g_notes) { g_notes = &notes_; }
    ~NotesOfFile() {
        g_notes = outer_;
        if (notes_.count == 0) return;
        sdm(Value("load_level: ") + path_ + ": " + Text(notes_.count) +
            " records or values left out, clamped or repaired; the rest of the level loads");
        for (const Value& line : notes_.first) sdm(Value("load_level: ") + line);
        const double more = notes_.count - static_cast<double>(notes_.first.size());
        if (more > 0) sdm(Value("load_level: ") + Text(more) + " more not listed");
    }
    NotesOfFile(const NotesOfFile&) = delete;
    NotesOfFile& operator=(const NotesOfFile&) = delete;
    bool left_out() const { return notes_.leftOut > 0; }

private:
    Value path_;
    Notes* outer_;
    Notes notes_;
};

Value Where(const Value& name, const Value& key) { return name + " " + key; }

// Where a value was read, for its reports: "kind key", made when a report
// first needs it.
class Place {
public:
    Place(const Value& where) : where_(where) {}  // NOLINT: a made one converts
    // Record n of a section: its key is the text of n.
    Place(const Value& name, double n) : name_(&name), n_(n) {}
    const Value& get() const {
        if (name_ != nullptr && where_.is_undefined()) where_ = Where(*name_, Text(n_));
        return where_;
    }

private:
    const Value* name_ = nullptr;
    double n_ = 0;
    mutable Value where_;
};

// v brought into r; a value that is no number gets r's fallback. A change
// is reported.
double Bounded(const Place& where, const Value& what, double v, const LevelRange& r) {
    double b = v;
    if (std::isnan(v))
        b = r.fallback;
    else
        b = std::fmin(std::fmax(v, r.lo), r.hi);
    if (b != v) Report(where.get() + ": " + what + " " + Text(v) + " brought to " + Text(b));
    return b;
}
double Bounded(const Place& where, const Value& what, double v, double lo, double hi) {
    return Bounded(where, what, v, LevelRange{lo, hi, lo});
}

// "total" of a section as read, and brought into 0 to the number of
// entries the file holds.
double RawTotal(const Value& name) { return safe_ini_read_real(name, "total", 0).real(); }
double Within(double total, int entries) { return std::isfinite(total) ? std::fmin(std::fmax(total, 0), entries) : 0; }

// Reports a "total" as read that is no count or exceeds the file's entries.
void ReportTotal(const Value& name, double total, int entries) {
    if (!std::isfinite(total) || total < 0)
        Report(Where(name, "total") + " is no count; read as 0");
    else if (total > entries)
        Report(Where(name, "total") + " of " + Text(total) + " exceeds the file's " + Text(entries) +
               " entries; clamped");
}

// The entries of a section that are records: keys that are whole numbers
// below `total` in their plain decimal text (each the text `string` gives
// its number), by increasing number, with their values (moved out of
// `entries`).
std::vector<std::pair<double, Value>> Records(std::vector<StoreEntry>& entries, double total) {
    std::vector<std::pair<double, Value>> out;
    for (StoreEntry& entry : entries) {
        const std::string& key = entry.key;
        if (key.empty() || key.size() > 15 || (key.size() > 1 && key[0] == '0')) continue;
        double n = 0;
        bool digits = true;
        for (const char c : key) {
            digits = digits && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        if (digits && n < total) out.emplace_back(n, std::move(entry.value));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// A stored kind's section as the file holds it, read whole before anything
// is placed, so that the store can be ended first: its total as read, and
// its record texts by record number, the records 0 up to its total that the
// file holds, each as safe_ini_read_string reads it (an empty record is
// passed over).
struct Section {
    int kind;
    Value name;
    double total;
    std::vector<std::pair<double, Value>> records;
};

Section ReadSection(int kind, const Value& name, int entries, std::vector<StoreEntry>& stored) {
    Section section{kind, name, RawTotal(name), {}};
    for (auto& [n, value] : Records(stored, Within(section.total, entries))) {
        if (value.is_undefined()) continue;
        Value text = value.is_string() ? value : Text(value);
        if (text.text_view().empty()) continue;
        section.records.emplace_back(n, std::move(text));
    }
    return section;
}

bool Stored(int i) { return Ancestor(i, obj::obj_parentGame); }

// One custom definition read from the file.
struct Definition {
    int kind;
    int category;
    double row;
    std::vector<Value> columns;  // columns 1 and on
};

// The custom definitions of every section, each checked: its kind a
// catalogue part of a category with variants (an enemy one of the five
// catalogue enemies, its part 0 to 4), its part a catalogue slot, its row
// number a whole number not taken and below the file's entry count.
std::vector<Definition> ReadDefinitions(int entries) {
    std::vector<Definition> kept;
    std::set<double> taken;
    for (int i = 0; truthy(bi::object_exists(i)); ++i) {
        if (!Stored(i)) continue;
        const Value name = bi::object_get_name(i);
        if (!truthy(safe_ini_section_exists(name))) continue;
        int category = -1;
        const bool variants = catalogue_cell(i, &category, nullptr) && catalogue_customs_allowed(category);
        // A variant has the properties of its category's first part.
        const int first = variants ? catalogue_object(category, 0) : -1;
        const int width = variants ? 4 + default_stats(first, 99).int32() : 4;
        for (int c = 0; c < entries && truthy(safe_ini_key_exists(name, Value("c") + Text(c))); ++c) {
            const Value key = Value("c") + Text(c);
            const Value text = safe_ini_read_string(name, key, "");
            if (text == "") continue;
            const Value where = Where(name, key);
            if (!variants) {
                ReportLeftOut(where + ": " + name + " has no custom variants; refused");
                continue;
            }
            const Fields f(text, static_cast<size_t>(std::max(width, 4)) + 1);
            Definition d{i, category, f.real(0), {}};
            const double part = f.real(1);
            const double parts = Ancestor(i, obj::obj_cpuPlayer) ? 5 : kCatalogueParts;
            if (!IsWhole(part) || part < 0 || part >= parts) {
                ReportLeftOut(where + ": part " + f.text(1) + " names no catalogue part; refused");
                continue;
            }
            if (!IsWhole(d.row) || d.row < 0 || d.row >= entries || taken.count(d.row) != 0) {
                ReportLeftOut(where + ": row " + f.text(0) + " is no free row below " + Text(entries) + "; refused");
                continue;
            }
            taken.insert(d.row);
            d.columns.push_back(part);
            d.columns.push_back(f.real(2));
            d.columns.push_back(f.text(3));
            // Each property within the range its editor gives it.
            int j = 4;
            for (; j < f.count() && f.text(j) != "" && j < width; ++j) {
                LevelRange r{};
                const double v = f.real(j);
                d.columns.push_back(level_variant_range(first, j, &r)
                                        ? Bounded(where, Value("property ") + Text(j - 4), v, r)
                                        : v);
            }
            if (j < f.count() && f.text(j) != "")
                Report(where + ": more than " + Text(width - 4) + " properties; the rest is left out");
            kept.push_back(std::move(d));
        }
    }
    return kept;
}

// The custom table: row = the definition's row number, column 0 its kind.
Value CustomTable(const std::vector<Definition>& defs) {
    Value table = 0;
    for (const Definition& d : defs) {
        const int width = static_cast<int>(d.columns.size()) + 1;
        table.set(d.row, width - 1, d.columns.back());
        table.set(d.row, 0, d.kind);
        for (int j = 1; j < width - 1; ++j) table.set(d.row, j, d.columns[static_cast<size_t>(j - 1)]);
    }
    return table;
}

// The waypoint table an editor load builds (movingPoints): its cells are
// counted, so that the numbers of blocks and waypoints, which size it, stay
// within a budget that grows with the file: a whole file needs three
// cells per entry at most.
struct WaypointBudget {
    double rows = 0;
    double cells = 0;
    double budget = 0;
    std::map<double, double> lengths;
    // Takes cell [row, column] when it fits the budget.
    bool take(double row, double column) {
        const double newRows = std::fmax(rows, row + 1);
        double& length = lengths[row];
        const double newLength = std::fmax(length, column + 1);
        const double grown = (newRows - rows) + (newLength - length);
        if (cells + grown > budget) return false;
        cells += grown;
        rows = newRows;
        length = newLength;
        return true;
    }
};

double MapSize(const Value& key) {
    const double v = safe_ini_read_real("general", key, 1600).real();
    if (!std::isfinite(v)) {
        Report(Value("general ") + key + " is no number; 1600 used");
        return 1600;
    }
    const double clamped = std::fmin(std::fmax(v, kLevelMapMin), kLevelMapMax);
    if (clamped != v) Report(Value("general ") + key + " of " + Text(v) + " clamped to " + Text(clamped));
    return clamped;
}

Value General(const char* k, double fallback) { return safe_ini_read_real("general", k, fallback); }
Value General(const Value& k, double fallback) { return safe_ini_read_real("general", k, fallback); }

void ReadGeneralEditor(double width, double height) {
    self[mapWidth] = width;
    self[mapHeight] = height;
    global[room_width] = self[mapWidth];
    global[room_height] = self[mapHeight];
    self[miscOptions](0, 0) = General("terrainColor1_0", 0);
    self[miscOptions](0, 1) = General("terrainColor1_1", 0);
    self[miscOptions](0, 2) = General("terrainColor1_2", 50);
    self[miscOptions](1, 0) = General("terrainColor2_0", 50);
    self[miscOptions](1, 1) = General("terrainColor2_1", 50);
    self[miscOptions](1, 2) = General("terrainColor2_2", 152);
    self[miscOptions](2, 0) = General("bdType", 1);
    for (int i = 0; i < 3; ++i) self[miscOptions](2, i + 1) = General(Value("bdSettings") + Text(i), 0);
    for (int i = 0; i < 2; ++i) {
        self[miscOptions](3, i) = General(Value("clouds") + Text(i), 0);
        self[miscOptions](4, i) = General(Value("mountains") + Text(i), 0);
        self[miscOptions](5, i) = General(Value("fog") + Text(i), 0);
    }
    global[terrainColor][1] =
        bi::make_colour_rgb(self[miscOptions](0, 0), self[miscOptions](0, 1), self[miscOptions](0, 2));
    global[terrainColor][0] =
        bi::make_colour_rgb(self[miscOptions](1, 0), self[miscOptions](1, 1), self[miscOptions](1, 2));
}

// False when the memory ceiling left the camera or the game controller unmade.
bool ReadGeneralPlay(double width, double height) {
    global[room_width] = width;
    global[room_height] = height;
    global[terrainColor][1] =
        bi::make_colour_rgb(General("terrainColor1_0", 0), General("terrainColor1_1", 0), General("terrainColor1_2", 50));
    global[terrainColor][0] = bi::make_colour_rgb(General("terrainColor2_0", 50), General("terrainColor2_1", 50),
                                                  General("terrainColor2_2", 152));
    const Value camera = bi::instance_create(0, 0, obj::obj_camera);
    for (CInstance* c : with(camera)) {
        (void)c;
        self[backdrop] = General("bdType", 1);
        if (self[backdrop] == 0) {
            self[backdropColor] =
                bi::make_colour_rgb(General("bdSettings0", 128), General("bdSettings1", 128), General("bdSettings2", 128));
        } else if (self[backdrop] == 1) {
            self[tod] = General("bdSettings0", 0) / 30;
            self[todc] = General("bdSettings1", 0) / 18000;
        }
        self[clouds] = General("clouds0", 0);
        self[cloudSpeed] = General("clouds1", 0);
        self[mountains] = General("mountains0", 0);
        self[mountainSpeed] = General("mountains1", 0);
        self[fog] = General("fog0", 0);
        self[fogSpeed] = General("fog1", 0);
    }
    const Value game = bi::instance_create(0, 0, obj::obj_game);
    for (CInstance* g : with(game)) {
        (void)g;
        if (global[gameMode] == 1 && truthy(bi::instance_exists(obj::obj_setup)))
            self[playerReady] = kit::of(obj::obj_setup)[playerReady];
    }
    return camera != kit::noone && game != kit::noone;
}

// The load's state for one call.
struct Load {
    bool editor = false;
    int entries = 0;
    double width = 0, height = 0;
    WaypointBudget waypoints;
    double row = 0;     // the editor row counter
    double spawns = 0;  // the player spawn points the file counts
};

// The last field that a record of the type reads.
int LastField(int type) {
    return level_is_moving_type(type)      ? 13
           : type == obj::obj_cpuSpawn     ? 12
           : type == obj::obj_spawnItem    ? 10
           : type == obj::obj_movingPoint || type == obj::obj_blockHide ? 8
                                                                        : 7;
}

// A stored kind as its records are placed: what it reads and what it is.
struct LoadKind {
    explicit LoadKind(int t)
        : type(t),
          last(LastField(t)),
          moving(level_is_moving_type(t)),
          enemy(Ancestor(t, obj::obj_cpuPlayer)),
          decoration(Ancestor(t, obj::obj_decoration)),
          trigger(Ancestor(t, obj::obj_parentTrigger)) {}
    int type;
    int last;
    bool moving, enemy, decoration, trigger;
};

// Why a record cannot be placed, or "" when it can.
std::string Refusal(Load& L, const LoadKind& kind, const Fields& f) {
    const int type = kind.type;
    const int last = kind.last;
    for (int j = 0; j <= last; ++j)
        if (!std::isfinite(f.real(j))) return "field " + std::to_string(j) + " is no number";
    const double x = f.real(2), y = f.real(3);
    if (x < -kLevelMapMargin || x > L.width + kLevelMapMargin || y < -kLevelMapMargin ||
        y > L.height + kLevelMapMargin)
        return "its place lies outside the map";
    if (type == obj::obj_movingPoint || kind.moving) {
        const double num = f.real(7);
        const double column = type == obj::obj_movingPoint ? f.real(8) + 2 : 1;
        if (!IsWhole(num) || num < 0 || !IsWhole(column) || column < 1)
            return "its moving block or waypoint number is no whole number from 0";
        if (!L.waypoints.take(num, column)) return "its moving block or waypoint number is beyond the file's size";
    }
    return "";
}

double Scale(const Place& where, double s) {
    if (std::fabs(s) <= kLevelScaleMax) return s;
    const double clamped = std::copysign(kLevelScaleMax, s);
    Report(where.get() + ": stretch " + Text(s) + " clamped to " + Text(clamped));
    return clamped;
}

// Creates the object of one record and gives it the record's values.
void PlaceRecord(Load& L, const LoadKind& kind, const Value& name, double n, const Fields& f) {
    const int type = kind.type;
    const Place where(name, n);
    const std::string refusal = Refusal(L, kind, f);
    if (!refusal.empty()) {
        ReportLeftOut(where.get() + ": " + refusal + "; refused");
        return;
    }
    const int read = kind.last + 1;
    if (f.count() > read)
        Report(where.get() + ": its kind reads " + Text(read) + " fields of " + (f.cut() ? "more than " : "") +
               Text(f.count()) + "; the rest is left out");
    const Value inst = bi::instance_create(f.real(2), f.real(3), type);
    if (!truthy(bi::instance_exists(inst))) {
        // Refused by the memory ceiling, which tells of it.
        if (g_notes != nullptr) g_notes->leftOut += 1;
        return;
    }
    const kit::Ref o = kit::of(inst);
    // Flags and switches the editor sets to 0 or 1.
    auto flag = [&](int n, const char* what) { return Bounded(where, what, f.real(n), 0, 1); };
    auto facingOf = [&](int n) { return Bounded(where, "facing", f.real(n), -1, 1); };
    o[editorID] = f.real(0);
    o[custom] = f.real(1);
    o[angle] = f.real(4);
    o[image_xscale] = Scale(where, f.real(5));
    o[image_yscale] = Scale(where, f.real(6));
    if (L.editor) {
        self[objectInfo](L.row, 0) = inst;
        self[objectInfo](L.row, 1) = o[editorID];
    }
    if (type == obj::obj_movingPoint) {
        o[kit::var::num] = f.real(7);
        o[kit::var::pos] = f.real(8);
        if (L.editor) self[movingPoints](o[kit::var::num], o[kit::var::pos] + 2) = inst;
    } else if (kind.moving) {
        o[kit::var::num] = f.real(7);
        o[spd] = Bounded(where, "speed", f.real(8), level_moving_speed());
        o[mode] = Bounded(where, "mode", f.real(9), 0, 2);
        o[invert] = flag(10, "invert");
        o[movement] = flag(11, "move at start");
        o[startingPoint] = Bounded(where, "starting point", f.real(13), level_moving_start());
        o[initialX] = o[x];
        o[initialY] = o[y];
        if (L.editor) {
            o[active] = 0;
            self[movingPoints](o[kit::var::num], 0) = inst;
            self[movingPoints](o[kit::var::num], 1) = f.real(12);
        }
    } else if (type == obj::obj_door) {
        o[unlocked] = flag(7, "unlocked");
    } else if (type == obj::obj_blockHide) {
        o[reveal] = flag(7, "reveal");
        o[justOnce] = flag(8, "just once");
    } else if (kind.enemy) {
        o[facing] = facingOf(7);
    } else if (type == obj::obj_spawn) {
        // Each spawn point the editor places takes the next player number;
        // its arrows reach the category's limit.
        const double last = std::fmax(L.spawns - 1, editor_limit(obj::obj_spawn, 0));
        o[spawn] = Bounded(where, "player", f.real(7), 0, last);
    } else if (type == obj::obj_cpuSpawn) {
        // Spawn totals, active counts and delays by the spawner category's
        // limits; at most as many active as in total. A delay keeps its
        // value down to one step: levels made outside the editor's slider
        // spawn faster than its steps of a second.
        const double limit4 = editor_limit(obj::obj_spawn, 4), limit5 = editor_limit(obj::obj_spawn, 5);
        o[facing] = facingOf(7);
        o[spawning] = flag(8, "wait to spawn");
        const double total = Bounded(where, "spawn total", f.real(9), 1, limit4);
        o[tSpnMax] = total;
        o[aSpnMax] = Bounded(where, "max active", f.real(10), 1, std::fmin(total, limit5));
        o[spnSpeed] = Bounded(where, "spawn delay", f.real(11), 1, editor_limit(obj::obj_spawn, 6));
        o[spawnType] = f.real(12);
    } else if (type == obj::obj_spawnItem) {
        o[justOnce] = flag(7, "just once");
        o[spawnDelay] = Bounded(where, "spawn time", f.real(8), 1, editor_limit(obj::obj_spawn, 1));
        o[item] = Bounded(where, "item", f.real(9), -editor_limit(obj::obj_spawn, 3), editor_limit(obj::obj_spawn, 2) + 4);
        o[initialSpawn] = flag(10, "start spawned");
    } else if (kind.decoration) {
        o[layer] = Bounded(where, "layer", f.real(7), 0, 2);
    } else if (kind.trigger) {
        o[justOnce] = flag(7, "just once");
    }
    L.row += 1;
}

// The still block whose custom variants a moving block uses.
int StillKind(int type) {
    if (type == obj::obj_movingHit) return obj::obj_blockHit;
    if (type == obj::obj_movingHitOmni) return obj::obj_blockHitOmni;
    if (type == obj::obj_movingDestroy) return obj::obj_blockDestroy;
    if (type == obj::obj_movingVanish) return obj::obj_blockVanish;
    return type;
}

void ApplyVariants(const Value& table, bool editor) {
    // The first row of each (kind, variant number).
    std::map<std::pair<double, double>, double> rows;
    for (Value r = 0; r < bi::array_height_2d(table); r += 1) {
        if (bi::array_length_2d(table, r) < 3) continue;
        const double number = table.at(r, 2).real();
        if (std::isfinite(number)) rows.try_emplace({table.at(r, 0).real(), number}, r.real());
    }
    std::vector<std::pair<Value, Value>> uses;  // instance, row
    for (CInstance* i : with(obj::obj_parentGame)) {
        (void)i;
        const Value c = self[custom];
        if (c.is_number() && c == -1) continue;
        const int type = Value(self[object_index]).int32();
        double found = -1;
        for (int kind : {type, StillKind(type)}) {
            const auto it = c.is_number() ? rows.find({kind, c.real()}) : rows.end();
            if (it != rows.end() && (found < 0 || it->second < found)) found = it->second;
        }
        if (found < 0) {
            Report(Text(bi::object_get_name(type)) + " " + Text(self[editorID]) + ": no custom variant " + Text(c));
            // The editor's panels index the variant table by it.
            if (editor) self[custom] = -1;
        } else
            uses.emplace_back(self[id], found);
    }
    for (const auto& [inst, row] : uses) set_custom_stats(inst, row, table);
}

void GiveSpawnersEnemies(const Value& table) {
    std::vector<Value> enemies;
    for (Value r = 0; r < bi::array_height_2d(table); r += 1)
        if (bi::array_length_2d(table, r) > 0 && Ancestor(table.at(r, 0), obj::obj_cpuPlayer)) enemies.push_back(r);
    for (CInstance* s : with(obj::obj_cpuSpawn)) {
        (void)s;
        const double t = Value(self[spawnType]).real();
        if (IsWhole(t) && t >= 0 && t < 5) continue;
        if (!IsWhole(t) || t < 0 || t - 5 >= static_cast<double>(enemies.size())) {
            Report(Value("enemy spawner ") + Text(self[editorID]) + ": spawn type " + Text(self[spawnType]) +
                   " names no enemy of this level; 0 used");
            self[spawnType] = 0;
            continue;
        }
        const Value e = enemies[static_cast<size_t>(t - 5)];
        for (Value j = 0; j < bi::array_length_2d(table, e); j += 1) self[spawnStats][j] = table.at(e, j);
    }
}

// The placed objects a link can name: per stored type, the first instance
// of exactly that type with each editorID, in the order of the `with`.
class LinkTargets {
public:
    // The instance a link names; -4 when the name is no stored level type or
    // no such instance exists.
    Value find(const Value& name, const Value& number) {
        const Value kind = bi::asset_get_index(name);
        if (!kind.is_number() || kind < 0 || !truthy(bi::object_exists(kind)) || bi::object_get_name(kind) != name ||
            !Stored(kind.int32()))
            return -4;
        const std::map<double, Value>& ids = of(kind.int32());
        const double want = bi::real(number).real();
        if (!std::isfinite(want)) return -4;
        const auto it = ids.find(want);
        return it == ids.end() ? Value(-4) : it->second;
    }

private:
    const std::map<double, Value>& of(int kind) {
        auto [it, added] = byKind_.try_emplace(kind);
        if (added) {
            for (CInstance* i : with(kind)) {
                (void)i;
                const double number = Value(self[editorID]).real();
                if (self[object_index] == kind && std::isfinite(number)) it->second.try_emplace(number, self[id]);
            }
        }
        return it->second;
    }
    std::map<int, std::map<double, Value>> byKind_;
};

// The ids of the instances of `object`, in the order `with` visits them;
// taken before any of them is changed.
std::vector<Value> InstancesOf(int object) {
    std::vector<Value> ids;
    for (CInstance* i : with(object)) {
        (void)i;
        ids.push_back(self[id]);
    }
    return ids;
}

// The fields a link list is read to: its count and the rows a list holds.
size_t LinkFields() { return 3 * static_cast<size_t>(level_links_most()) + 1; }

// A link list's rows [instance, kind] whose object was found, in order.
std::vector<std::pair<Value, Value>> LinkRows(LinkTargets& targets, const Value& where, const Fields& f) {
    std::vector<std::pair<Value, Value>> rows;
    double h = std::floor(f.real(0));
    const double most = std::floor((f.count() - 1) / 3.0);
    if (!std::isfinite(h) || h < 0) h = 0;
    if (h > most) {
        Report(where + ": " + Text(f.real(0)) + " links but fields for " + Text(most) + "; clamped");
        h = most;
    }
    const double held = level_links_most();
    if (h > held) {
        Report(where + ": " + Text(h) + " links, more than a list holds; the first " + Text(held) + " kept");
        h = held;
    }
    for (int j = 0; j < static_cast<int>(h); ++j) {
        const Value target = targets.find(f.text(3 * j + 1), f.text(3 * j + 2));
        if (target == -4) {
            Report(where + ": link " + Text(j) + " to " + f.text(3 * j + 1) + " " + f.text(3 * j + 2) +
                   " finds no level object; left out");
            continue;
        }
        rows.emplace_back(target, f.real(3 * j + 3));
    }
    return rows;
}

// The entries of the trigger kinds' sections by kind and key, kept for
// the links after the store is ended.
using LinkTexts = std::map<int, std::unordered_map<std::string, Value, kit::TextHash, std::equal_to<>>>;

// The entry `key` of a kind's section as safe_ini_read_string reads it.
Value LinkText(const LinkTexts& texts, const Value& type, const Value& key) {
    const auto kind = texts.find(type.int32());
    if (kind == texts.end()) return "";
    const auto it = kind->second.find(key.text());
    if (it == kind->second.end() || it->second.is_undefined()) return "";
    return it->second.is_string() ? it->second : Text(it->second);
}

void ResolveLinks(const LinkTexts& texts) {
    LinkTargets targets;
    for (const Value& t : InstancesOf(obj::obj_parentTrigger)) {
        const kit::Ref trigger = kit::of(t);
        const Value type = trigger[object_index];
        const Value name = bi::object_get_name(type);
        const Value number = Text(trigger[editorID]);
        const Value listed = LinkText(texts, type, number + "l");
        if (listed != "") {
            const auto rows = LinkRows(targets, Where(name, number + "l"), Fields(listed, LinkFields()));
            if (!rows.empty()) {
                Value table = 0;
                for (size_t j = rows.size(); j-- > 0;) {
                    table.set(static_cast<double>(j), 1, rows[j].second);
                    table.set(static_cast<double>(j), 0, rows[j].first);
                }
                trigger[triggeredObjects] = table;
            }
        }
        const Value cause = LinkText(texts, type, number + "c");
        if (cause == "") continue;
        const Fields f(cause, type == obj::obj_triggerChain ? 4 : LinkFields());
        if (type == obj::obj_triggerChain) {
            trigger[causeType] = f.real(3);
            const Value target = targets.find(f.text(1), f.text(2));
            if (target == -4)
                Report(Where(name, number + "c") + ": the cause finds no level object; left out");
            else
                trigger[causeObject] = target;
        } else if (type == obj::obj_triggerHub) {
            const auto rows = LinkRows(targets, Where(name, number + "c"), f);
            if (rows.empty()) continue;
            Value table = 0;
            for (size_t j = rows.size(); j-- > 0;) {
                table.set(static_cast<double>(j), 2, 0);
                table.set(static_cast<double>(j), 1, rows[j].second);
                table.set(static_cast<double>(j), 0, rows[j].first);
            }
            trigger[causeObjects] = table;
        }
    }
}

// "kind editorID" of a placed object, for the load's reports.
Value Named(const Value& inst) {
    return Text(bi::object_get_name(of(inst)[object_index])) + " " + Text(of(inst)[editorID]);
}

// Whether row n of the loaded table is whole as the file numbered it: one
// moving block names it, and its waypoints are exactly positions 0 to the
// block's count - 1, each once. Gives them in position order.
bool WholeRow(const Value& old, double n, const std::vector<Value>& blocks, const std::vector<Value>& points,
              std::vector<Value>* route) {
    if (blocks.size() != 1 || n >= model::rows(old).real() || bi::array_length_2d(old, n) < 2 ||
        old.at(n, 0) != blocks[0])
        return false;
    const double count = old.at(n, 1).real();
    if (!IsWhole(count) || count < 1 || static_cast<double>(points.size()) != count) return false;
    route->assign(points.size(), Value(-4));
    for (const Value& p : points) {
        const double k = Value(of(p)[kit::var::pos]).real();
        if (!IsWhole(k) || k < 0 || k >= count || (*route)[static_cast<size_t>(k)] != -4) return false;
        (*route)[static_cast<size_t>(k)] = p;
    }
    return true;
}

// Run as obj_editor. Makes movingPoints whole from the loaded objects. A row
// that is whole as the file numbered it keeps its number, so a sound file's
// numbers stay as they are and rows that no block names stay empty. Every
// other moving block gets a new row after them, with the waypoints that its
// row held in column order (a block without any gets one on its start);
// waypoints that no row keeps are removed. Each repair is reported.
void MakeRoutesWhole() {
    const Value old = self[movingPoints];
    std::map<double, std::vector<Value>> blocksOf, pointsOf;
    std::vector<Value> others;  // moving blocks in the order of the `with`
    for (const Value& b : InstancesOf(obj::obj_parentGame)) {
        if (!level_is_moving_type(Value(of(b)[object_index]).int32())) continue;
        const double n = Value(of(b)[kit::var::num]).real();
        if (IsWhole(n) && n >= 0) blocksOf[n].push_back(b);
        others.push_back(b);
    }
    for (const Value& p : InstancesOf(obj::obj_movingPoint)) {
        const double n = Value(of(p)[kit::var::num]).real();
        if (IsWhole(n) && n >= 0) pointsOf[n].push_back(p);
    }

    Value table = 0;
    std::set<double> kept, placed;
    auto fill = [&](double row, const Value& b, const std::vector<Value>& points) {
        of(b)[kit::var::num] = row;
        table.set(row, 1, static_cast<double>(points.size()));
        table.set(row, 0, b);
        for (size_t k = 0; k < points.size(); ++k) {
            table.set(row, static_cast<double>(k + 2), points[k]);
            of(points[k])[kit::var::num] = row;
            of(points[k])[kit::var::pos] = static_cast<double>(k);
            kept.insert(points[k].real());
        }
        placed.insert(b.real());
        const double start = Value(of(b)[startingPoint]).real();
        if (!IsWhole(start) || start < 0 || start > static_cast<double>(points.size() - 1)) {
            Report(Named(b) + ": starting point " + Text(of(b)[startingPoint]) + " is no waypoint; 0 used");
            of(b)[startingPoint] = 0;
        }
    };
    for (const auto& [n, blocks] : blocksOf) {
        std::vector<Value> route;
        if (WholeRow(old, n, blocks, pointsOf[n], &route)) fill(n, blocks[0], route);
    }

    // The rest: first the block each row of the table holds, then the others.
    std::vector<Value> rest;
    const double oldRows = model::rows(old).real();
    for (double n = 0; n < oldRows; n += 1) {
        if (bi::array_length_2d(old, n) < 1) continue;
        const Value b = old.at(n, 0);
        if (placed.count(b.real()) != 0 || !model::exists(b) ||
            !level_is_moving_type(Value(of(b)[object_index]).int32()) || Value(of(b)[kit::var::num]) != n)
            continue;
        rest.push_back(b);
        placed.insert(b.real());
    }
    const size_t owners = rest.size();
    for (const Value& b : others)
        if (placed.insert(b.real()).second) rest.push_back(b);
    model::Numbering numbers(obj::obj_movingPoint);
    for (size_t i = 0; i < rest.size(); ++i) {
        const Value b = rest[i];
        const double row = model::rows(table).real();
        std::vector<Value> points;
        if (i < owners) {
            const Value n = of(b)[kit::var::num];
            const double length = bi::array_length_2d(old, n).real();
            for (double c = 2; c < length; c += 1) {
                const Value p = old.at(n, c);
                if (!model::exists(p) || of(p)[object_index] != obj::obj_movingPoint || of(p)[kit::var::num] != n ||
                    !kept.insert(p.real()).second)
                    continue;
                points.push_back(p);
            }
        }
        Report(Named(b) + ": its waypoints do not match its row " + Text(of(b)[kit::var::num]) +
               "; rebuilt as row " + Text(row));
        if (points.empty()) {
            Report(Named(b) + ": no waypoint; one is placed on its start");
            const Value p = bi::instance_create(of(b)[initialX], of(b)[initialY], obj::obj_movingPoint);
            if (p != kit::noone) {
                of(p)[editorID] = numbers.add(p);
                points.push_back(p);
            }
        }
        fill(row, b, points);
    }
    std::vector<Value> orphans;
    for (const Value& p : InstancesOf(obj::obj_movingPoint)) {
        if (kept.count(p.real()) != 0) continue;
        ReportLeftOut(Value("obj_movingPoint ") + Text(of(p)[editorID]) + ": no moving block keeps it; removed");
        orphans.push_back(p);
    }
    model::remove_rows(orphans);
    for (const Value& p : orphans) bi::instance_destroy(p);
    self[movingPoints] = table;
}

// Run as obj_editor. Drops the links the editor would refuse: a trigger that
// names itself, and a triggered trigger that already sets this one off. Each
// trigger in turn keeps only the rows of its list that pass with the lists
// as the triggers before it kept them.
void MakeLinksWhole() {
    model::SetsOff setsOff;
    for (const Value& t : InstancesOf(obj::obj_parentTrigger)) {
        const kit::Ref trigger = kit::of(t);
        const Value where = Text(bi::object_get_name(trigger[object_index])) + " " + Text(trigger[editorID]);
        if (trigger[causeObject] == t) {
            Report(where + ": its own cause; left out");
            trigger[causeObject] = -4;
        }
        const Value causes = trigger[causeObjects];
        for (double j = model::rows(causes).real(); j-- > 0;) {
            if (causes.at(j, 0) != t) continue;
            Report(where + ": its own cause; left out");
            trigger[causeObjects] = delete_from_array(Value(trigger[causeObjects]), j, -1);
        }
        const Value listed = trigger[triggeredObjects];
        const double n = model::rows(listed).real();
        if (n == 0) continue;
        Value table = 0;
        double kept = 0;
        for (double j = 0; j < n; j += 1) {
            const Value target = listed.at(j, 0);
            if (target == t || (model::exists(target) && setsOff(target, t))) {
                Report(where + ": link " + Text(j) + " would set it off again; left out");
                setsOff.dropped(t, target);
                continue;
            }
            table.set(kept, 1, listed.at(j, 1));
            table.set(kept, 0, target);
            kept += 1;
        }
        trigger[triggeredObjects] = table;
    }
}

// A level not loaded: its console line and popup. Play leaves its room for
// the menu: the notice goes along.
void Refuse(const Value& path, const Value& why, const char* popup, bool editor, bool tell) {
    sdm(Value("load_level: ") + Text(path) + ": refused: " + why);
    if (!tell) return;
    create_popup(popup, "Press any button");
    if (!editor)
        for ([[maybe_unused]] CInstance* p : with(obj::obj_menuPopup)) self[persistent] = 1;
}

// The load of load_level, of the file at `path` or of a copy of a level
// file's entries (`copy` a text); `tell` false leaves a refusal's popup to
// the caller.
double LoadLevel(const Value& path, bool editor, const Value& copy, bool tell) {
    // Neither cut nor counted by the frame guard, nor the frame after it.
    const kit::FrameGuardApart apart;
    g_leftOut = false;
    Load L;
    L.editor = editor;
    const bool fromCopy = copy.is_string();
    if (!fromCopy && !truthy(bi::file_exists(path))) {
        sdm(Value("There's a fuckin problem with ") + path);
        return 0;
    }
    if ((fromCopy ? safe_ini_open_text(path, copy, level_file_key()) : safe_ini_open(path, level_file_key()).real()) <
        0) {
        safe_ini_end_reading();
        Refuse(path, "it could not be read; it is left as it is", "Level Not Loaded#The level file could not be read",
               L.editor, tell);
        return kLevelUnreadable;
    }
    const NotesOfFile notes(Text(path));
    L.entries = safe_ini_entry_count();

    // Every section is read before anything is made, so that a level whose
    // objects would take more than the game can hold is refused unbuilt.
    std::vector<Section> sections;
    LinkTexts links;
    LevelObjectCount counted;
    for (int i = 0; truthy(bi::object_exists(i)); ++i) {
        if (!Stored(i)) continue;
        const Value name = bi::object_get_name(i);
        if (!truthy(safe_ini_section_exists(name))) continue;
        std::vector<StoreEntry> stored = safe_ini_section_entries(name);
        sections.push_back(ReadSection(i, name, L.entries, stored));
        if (level_kind_placeable(i)) counted.add(i, static_cast<double>(sections.back().records.size()));
        if (level_kind_placeable(i) && level_kind_painted(i)) {
            double pixels = 0;
            for (const auto& record : sections.back().records) {
                const Fields f(record.second, 7);
                pixels += level_painted_pixels(f.real(5), f.real(6));
            }
            counted.add_painted(i, static_cast<double>(sections.back().records.size()), pixels);
        }
        if (!Ancestor(i, obj::obj_parentTrigger)) continue;
        // Only a key ending in "l" or "c" is ever asked for as a link.
        auto& texts = links[i];
        for (StoreEntry& e : stored)
            if (!e.key.empty() && (e.key.back() == 'l' || e.key.back() == 'c'))
                texts.emplace(std::move(e.key), std::move(e.value));
    }
    // Past the level budget: nothing is made.
    const auto refusePastBudget = [&] {
        safe_ini_end_reading();
        Refuse(path, Value("its ") + Value(level_budget_text(counted)),
               level_budget_popup(counted, "Level Not Loaded").c_str(), L.editor, tell);
        return kLevelPastBudget;
    };
    if (!counted.bytesWithin()) return refusePastBudget();
    for (const Section& section : sections) {
        if (section.kind != obj::obj_spawn || section.records.size() <= kLevelSpawnPointsMax) continue;
        safe_ini_end_reading();
        Refuse(path,
               Value("its ") + Text(static_cast<double>(section.records.size())) +
                   " player spawn points are more than the " + Text(static_cast<double>(kLevelSpawnPointsMax)) +
                   " a level may hold",
               "Level Not Loaded#The level holds more than four spawn points", L.editor, tell);
        return kLevelPastBudget;
    }
    // The editor plays nothing: a level past the frame budget or the first
    // frame's paint opens there.
    if (!L.editor && !(counted.frameWithin() && counted.paintWithin())) return refusePastBudget();
    level_budget_set_placed(counted.bytes - counted.fighterBytes);

    L.width = MapSize("mapWidth");
    L.height = MapSize("mapHeight");
    if (L.editor) {
        ReadGeneralEditor(L.width, L.height);
    } else if (!ReadGeneralPlay(L.width, L.height)) {
        // Past the memory ceiling: nothing more is made; play stops at the
        // end of the step.
        safe_ini_end_reading();
        sdm(Value("load_level: ") + Text(path) + ": not made: past the memory ceiling");
        return -1;
    }
    set_terrain_color();

    const std::vector<Definition> defs = ReadDefinitions(L.entries);
    L.waypoints.budget = 3.0 * L.entries + 16;
    L.spawns = Within(RawTotal("obj_spawn"), L.entries);
    // Nothing below reads the file: its decoded entries go before the
    // objects are made.
    safe_ini_end_reading();

    const double heldBefore = kit::memory_held();
    double placedBytes = 0;
    for (const Section& section : sections) {
        const int i = section.kind;
        const Value& name = section.name;
        ReportTotal(name, section.total, L.entries);
        if (!level_kind_placeable(i)) {
            const double records = static_cast<double>(section.records.size());
            if (records > 0)
                ReportLeftOut(name + ": " + Text(records) + " records of a kind no level places; left out");
            continue;
        }
        const LoadKind kind(i);
        const size_t wanted = static_cast<size_t>(kind.last) + 1;
        const double bytes = level_object_bytes(i);
        for (const auto& [n, text] : section.records) {
            // The ceiling sees each record at what it takes in play with what
            // it makes in its first steps (a head's palette surface).
            placedBytes += bytes;
            kit::set_memory_floor(heldBefore + placedBytes);
            PlaceRecord(L, kind, name, n, Fields(text, wanted));
        }
    }
    sections.clear();

    const Value table = CustomTable(defs);
    if (L.editor) {
        for (const Definition& d : defs) {
            self[customObjects](d.row, 0) = d.category;
            for (size_t j = 0; j < d.columns.size(); ++j)
                self[customObjects](d.row, static_cast<double>(j + 1)) = d.columns[j];
        }
    }
    ApplyVariants(table, L.editor);
    GiveSpawnersEnemies(table);
    ResolveLinks(links);
    if (L.editor) {
        MakeRoutesWhole();
        MakeLinksWhole();
    }
    for (CInstance* i : with(obj::obj_parentGame)) {
        (void)i;
        set_depth(L.editor);
    }
    g_leftOut = notes.left_out();
    return 1;
}

}  // namespace

// (path, editor flag) -> 1 after a load, 0 when no file is at the path, -1
// when the level's objects would take more than the game can hold (or, in
// play, cost more CPU a frame than it may) or it holds more player spawn
// points than a level may, -2 when
// the file cannot be read (refused: nothing is made or changed, the file is
// left as it is and the player is told).
// -1 too when play's first objects are past the memory ceiling.
ZDL_SCRIPT(load_level) { return LoadLevel(args[0], truthy(args[1]), Value::Undefined(), true); }

double load_level_untold(const Value& path, const Value& copy) { return LoadLevel(path, true, copy, false); }

bool level_load_left_out() { return g_leftOut; }

Value level_file_copy(const Value& path) {
    if (!truthy(bi::file_exists(path)) || safe_ini_open(path, level_file_key()) < 0) {
        safe_ini_end_reading();
        return Value::Undefined();
    }
    const Value text = safe_ini_entries_text();
    safe_ini_end_reading();
    return text;
}

}  // namespace game
