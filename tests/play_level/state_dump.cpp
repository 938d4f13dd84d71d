/*
 * Builds the whole dump in memory as one string and writes it to disk in one go at the end. Write
 * lays down the heading, the known variable names, the global store and then the instances sorted
 * by id, with OwnVariables and Instance formatting the stores and Value calling itself for nested
 * arrays. The helpers keep no state and only append to the string they are given, so the order of
 * the calls is the order of the text. Dumps are meant to be compared between runs, so that order
 * must stay fixed.
 */
#include "tests/play_level/state_dump.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "game/kit/kit.h"
#include "runtime/core/object_base.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/run_state.h"
#include "runtime/core/variable_access.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/object.h"

namespace statedump {

namespace {

// The game's own variables by slot.
constexpr const char* kOwnNames[] = {
#define VAR(name) #name,
#include "game/kit/variables.def"
#undef VAR
};
// An index into the names is also the slot number given to FindSlot, so the order of the VAR lines
// in variables.def has to match the slots.
constexpr int kOwnCount = static_cast<int>(sizeof(kOwnNames) / sizeof(kOwnNames[0]));

// Arrays nested deeper than this are cut (a value cannot hold itself, but a
// bound keeps a damaged one from running away).
constexpr int kDeepest = 16;

// Formats through a 128-byte buffer, so one call adds at most 127 characters and cuts the rest.
// String values of any length are therefore appended piece by piece in Quoted. The attribute lets
// the compiler check the arguments against the format.
void Text(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Text(std::string* out, const char* format, ...) {
    char buf[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had: for 200 characters n is 200, and
    // the minimum keeps the 127 that were stored. A negative n is a formatting error and adds
    // nothing.
    if (n > 0) out->append(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

// Seventeen significant digits are enough to tell neighbouring doubles apart: 0.1 reads
// 0.10000000000000001.
void Number(std::string* out, double d) { Text(out, "%.17g", d); }

// Control characters are escaped so that a value stays on its line: a newline becomes \x0a. A null
// pointer reads the same as an empty string.
void Quoted(std::string* out, const char* s) {
    out->push_back('"');
    for (const char* p = s != nullptr ? s : ""; *p != '\0'; ++p) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters; unsigned, they are copied as they are.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            Text(out, "\\x%02x", c);
        } else {
            out->push_back(static_cast<char>(c));
        }
    }
    out->push_back('"');
}

// A value as text: numbers exact, strings quoted, arrays row by row; a
// pointer by its kind alone (its address differs from run to run); every
// other kind as the runtime writes it.
void Value(std::string* out, RValue* v, int depth) {
    switch (v->Kind()) {
    case KIND_NUMBER:
        Number(out, v->val);
        return;
    case KIND_STRING:
        Quoted(out, RValue_GetCString(v));
        return;
    case KIND_ARRAY: {
        RefArray* a = v->arr;
        // A null array and one without rows both read {}.
        if (a == nullptr) {
            out->append("{}");
            return;
        }
        // The outermost array has depth 0, so sixteen levels are written and an array at depth 16
        // becomes {...}.
        if (depth >= kDeepest) {
            out->append("{...}");
            return;
        }
        out->append("{");
        // Rows keep their own braces even when there is just one: a single row of 1 and 2 reads
        // {{1,2}}.
        for (int32_t r = 0; r < a->rowCount; ++r) {
            out->append(r == 0 ? "{" : ",{");
            for (int32_t i = 0; i < a->rows[r].length; ++i) {
                if (i > 0) out->push_back(',');
                RValue* item = &a->rows[r].items[i];
                // An unset item still gets a word, so the items after it keep their places in the
                // row.
                if (item->Kind() == KIND_UNSET)
                    out->append("unset");
                else
                    Value(out, item, depth + 1);
            }
            out->push_back('}');
        }
        out->push_back('}');
        return;
    }
    case KIND_PTR:
        out->append("ptr");
        return;
    case KIND_UNDEFINED:
        out->append("undefined");
        return;
    default: {
        // The kind goes in front so that values of different kinds with the same text still differ
        // in the dump.
        out->append(KindName(v));
        out->push_back(':');
        TextBuffer tb;
        TextBuffer_Init(&tb, 64);
        RValue_ToText(&tb, v);
        out->append(TextBuffer_Text(&tb), TextBuffer_Length(&tb));
        TextBuffer_Free(&tb);
        return;
    }
    }
}

// The own variables the store holds, one "  name = value" line each.
void OwnVariables(std::string* out, TKObjectBase* store) {
    for (int slot = 0; slot < kOwnCount; ++slot) {
        // A variable without a cell, or with an unset one, gets no line, while one that holds
        // undefined does.
        RValue* cell = TKObjectBase::FindSlot(store, slot);
        if (cell == nullptr || cell->Kind() == KIND_UNSET) continue;
        Text(out, "  %s = ", kOwnNames[slot]);
        Value(out, cell, 0);
        out->push_back('\n');
    }
}

// Integers and flags are converted to double, so they share the exact format of Number.
void Field(std::string* out, const char* name, double value) {
    Text(out, " %s=", name);
    Number(out, value);
}

// The words deactivated and marked appear only when set. Each builtin line begins with its own
// newline, which also ends the line before it.
void Instance(std::string* out, CInstance* i) {
    Text(out, "instance %d %s x=", i->id, ObjectMap_Name(i->object_index));
    Number(out, i->x);
    out->append(" y=");
    Number(out, i->y);
    if (i->deactivated) out->append(" deactivated");
    if (i->marked) out->append(" marked");
    out->append("\n builtin");
    Field(out, "sprite_index", i->sprite_index);
    Field(out, "image_index", i->image_index);
    Field(out, "image_speed", i->image_speed);
    Field(out, "image_xscale", i->image_xscale);
    Field(out, "image_yscale", i->image_yscale);
    Field(out, "image_angle", i->image_angle);
    Field(out, "image_alpha", i->image_alpha);
    Field(out, "image_blend", i->image_blend);
    Field(out, "mask_index", i->mask_index);
    Field(out, "depth", i->depth);
    Field(out, "visible", i->visible);
    Field(out, "solid", i->solid);
    Field(out, "persistent", i->persistent);
    out->append("\n builtin");
    Field(out, "xprevious", i->xprevious);
    Field(out, "yprevious", i->yprevious);
    Field(out, "xstart", i->xstart);
    Field(out, "ystart", i->ystart);
    Field(out, "hspeed", i->hspeed);
    Field(out, "vspeed", i->vspeed);
    Field(out, "speed", i->speed);
    Field(out, "direction", i->direction);
    Field(out, "friction", i->friction);
    Field(out, "gravity", i->gravity);
    Field(out, "gravity_direction", i->gravity_direction);
    out->append("\n builtin");
    Field(out, "path_index", i->path_index);
    Field(out, "path_position", i->path_position);
    Field(out, "path_speed", i->path_speed);
    Field(out, "timeline_index", i->timeline_index);
    Field(out, "timeline_position", i->timeline_position);
    Field(out, "bbox_left", i->bbox_left);
    Field(out, "bbox_top", i->bbox_top);
    Field(out, "bbox_right", i->bbox_right);
    Field(out, "bbox_bottom", i->bbox_bottom);
    out->append(" alarm=");
    for (int a = 0; a < INSTANCE_ALARM_COUNT; ++a) Text(out, a == 0 ? "%d" : ",%d", i->alarm[a]);
    // OwnVariables starts straight with the indent of its first line, so the alarm line has to be
    // ended here.
    out->push_back('\n');
    OwnVariables(out, i);
}

}  // namespace

// Replaces a file already at path. The why string is set only on failure and must not be null
// then; a failed write can leave a partial file behind.
bool Write(const std::string& path, long frame, std::string* why) {
    std::string out;
    Text(&out, "frame %ld room %d %s\n", frame, CurrentRoomIndex, Room_Name(CurrentRoomIndex));
    // The names this build has, so that a comparison with a build of other
    // variables can leave out those one of them lacks.
    out.append("variables");
    for (const char* name : kOwnNames) Text(&out, " %s", name);
    out.append("\nglobal\n");
    if (GlobalObject != nullptr) OwnVariables(&out, GlobalObject);
    std::vector<CInstance*> all;
    // Without a current room the dump is still written, with a count of 0 instances.
    if (CurrentRoom != nullptr) {
        for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) all.push_back(i);
        for (CInstance* i = CurrentRoom->deactivated.first; i != nullptr; i = i->next) all.push_back(i);
    }
    // Sorting by id keeps the order within the two lists, and which list comes first, out of the
    // comparison.
    std::sort(all.begin(), all.end(), [](const CInstance* a, const CInstance* b) { return a->id < b->id; });
    Text(&out, "instances %zu\n", all.size());
    for (CInstance* i : all) Instance(&out, i);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return *why = "cannot write " + path, false;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose is the left operand, so the file is closed even after a short write. It also flushes
    // buffered data, so a full disk may show only here.
    if (std::fclose(f) != 0 || !written) return *why = "cannot write " + path, false;
    return true;
}

}  // namespace statedump
