// Helpers shared by the editor's object model: table rows, family tests, the
// placement grid and the moving-block table.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "game/kit/kit.h"

namespace game::model {

inline constexpr double kNoone = -4;

// Rows of a 2-D table; 0 while it is still a number.
inline Value rows(const Value& table) { return bi::array_height_2d(table); }
// Whether an instance id names an existing instance.
inline bool exists(const Value& id) { return truthy(bi::instance_exists(id)); }
// Whether `parent` is an ancestor of `object` (an object is not its own).
inline bool child_of(const Value& object, int parent) { return truthy(bi::object_is_ancestor(object, parent)); }

// The whole number that v equals within the comparison's tolerance, as an
// instance id or a table's number compares with it; false for none.
bool whole_number(const Value& v, double* out);

// v cut to a whole number toward zero, then down to a multiple of 2^grid
// (an arithmetic shift: negative values go away from zero).
Value snap(const Value& v, const Value& grid);

// Run as obj_editor.
// Whether row r of the editor's movingPoints exists with its block and count.
bool moving_row(const Value& r);
// The moving block a waypoint or block belongs to (its `num` row); noone when
// that row or its block is gone.
Value moving_block_of(const Value& inst);

// Whether trigger `from` sets off `to`, directly or through other triggers
// (triggered lists, and chains and hubs that name a trigger as a cause).
bool sets_off(const Value& from, const Value& to);
// The chains and hubs whose causes sets_off has read since the start: each
// once a question.
uint64_t causes_read();

// Run as obj_editor. Registers new objects of one kind one after another,
// each as add_editor_object(false) numbers it, with the table read once (at
// the first).
class Numbering {
public:
    explicit Numbering(int kind);
    // Registers `inst`, an instance of the kind, and gives its number.
    Value add(const Value& inst);

private:
    int kind_;
    bool read_ = false;
    std::set<double> held_;  // the numbers the kind's registered objects hold
    double next_ = 0;        // the smallest number none holds
};

// Run as obj_editor. Takes the first row of each instance out of the table,
// as remove_editor_object does for each in turn, with the table copied once.
void remove_rows(const std::vector<Value>& instances);

// Whether triggers set one another off, as sets_off answers, for a repair
// that asks it of many links in a row: the lists and causes are read once
// when it is made. The lists may then only lose rows, each told through
// `dropped`; the causes stay as they are, but for causes of themselves.
class SetsOff {
public:
    SetsOff();
    ~SetsOff();
    SetsOff(const SetsOff&) = delete;
    SetsOff& operator=(const SetsOff&) = delete;
    bool operator()(const Value& from, const Value& to);
    // The rows naming `target` went out of the triggered objects of `trigger`.
    void dropped(const Value& trigger, const Value& target);

private:
    struct Graph;
    std::unique_ptr<Graph> graph_;
};

// The trigger objects of the catalogue's trigger category, in part order.
inline constexpr int kTriggerParts = 4;

}  // namespace game::model
