// OPTN: the game options and their constants; options.json.
#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/table_json.h"

namespace archive {

namespace {

// Writes the game options in one of two layouts, each followed by the same list of constants, and
// loads them from JSON. A reader can tell the layouts apart by the sign of the first word: this
// marker has the top bit set, while the older layout must start with a non-negative word. The
// loader does not fill the older layout's words; it sets the fields of the newer one. Named
// switches and the raw flags value end up in a single 32-bit word.
constexpr uint32_t kNewLayoutMarker = 0x80000000u;
constexpr uint32_t kNewLayoutVersion = 2;

// Writes a count and then name and value as string references, in list order. Values are text,
// even where they look like numbers.
void WriteConstants(const OptionsContent& options, ArchiveLayout& layout) {
    layout.Out().U32(static_cast<uint32_t>(options.constants.size()));
    for (const auto& [name, value] : options.constants) {
        layout.StringRef(name);
        layout.StringRef(value);
    }
}

}  // namespace

void WriteChunk_OPTN(const PreparedContent& prepared, ArchiveLayout& layout) {
    const OptionsContent& o = *prepared.content->tables.options;
    ByteWriter& out = layout.Out();
    // When the older layout's words are present they are written as they stand, and the separate
    // option fields are ignored.
    if (o.oldLayoutWords) {
        // A first word with the top bit set would look like the newer layout's marker.
        if (static_cast<int32_t>((*o.oldLayoutWords)[0]) < 0)
            throw BuildError("OPTN: the older layout's first word must not be negative");
        for (uint32_t w : *o.oldLayoutWords) out.U32(w);
        WriteConstants(o, layout);
        return;
    }
    out.U32(kNewLayoutMarker);
    out.U32(kNewLayoutVersion);
    out.U32(o.flags);
    out.U32(0);
    out.I32(o.scale);
    out.I32(o.windowColour);
    out.I32(o.colourDepth);
    out.I32(o.resolution);
    out.I32(o.frequency);
    // The loader below has no key for this word, nor for word10 and word14, so options it reads
    // keep the defaults of OptionsContent there.
    out.I32(o.word9);
    out.I32(o.word10);
    out.U32(0);
    out.U32(0);
    out.U32(0);  // word 13: no archive block
    out.U32(o.word14);
    WriteConstants(o, layout);
}

namespace {

using namespace tablejson;

// Named flag bits of options.json, set or cleared on top of "flags".
struct NamedBit {
    const char* key;
    uint32_t bit;
};
// The numbers are bit positions, not masks: "new_audio" at 2 stands for 0x4. Each must stay below
// 32, as it is used to shift a 32-bit one.
constexpr NamedBit kNamedBits[] = {
    {"full_screen", 0},         {"new_audio", 2},           {"show_cursor", 4},
    {"change_display_mode", 7}, {"alt_enter_full_screen", 9}, {"freeze_when_inactive", 15},
    {"errors_are_fatal", 21},   {"unset_variables_are_errors", 22}, {"collision_tree_mode", 26},
    {"classic_box_rounding", 27},
};

}  // namespace

// options.json: {"flags", the named flags above, "scale", "window_colour",
// "colour_depth", "resolution", "frequency", "constants": [[name, value], ...]}.
void Manifest_LoadOptions(const std::string& path, ArchiveContent& content) {
    Document json(path);
    json_object* root = json.Root();
    std::set<std::string> keys = {"flags", "scale", "window_colour", "colour_depth", "resolution", "frequency",
                                  "constants"};
    // The accepted keys come from the same table as the bits, so a new row there is enough to add
    // a switch.
    for (const NamedBit& b : kNamedBits) keys.insert(b.key);
    CheckKeys(root, keys, path);
    OptionsContent o;
    // Read before the named bits so that they override it: flags 5 with "full_screen" false gives
    // 4, and with "show_cursor" true as well it gives 20.
    if (json_object* v = Member(root, "flags")) o.flags = U32(v, path + ": flags");
    for (const NamedBit& b : kNamedBits) {
        json_object* v = Member(root, b.key);
        // An absent key leaves its bit as "flags" or the default set it; only an explicit false
        // clears it.
        if (v == nullptr) continue;
        if (Bool(v, path + ": " + b.key)) o.flags |= 1u << b.bit;
        else o.flags &= ~(1u << b.bit);
    }
    if (json_object* v = Member(root, "scale")) o.scale = I32(v, path + ": scale");
    if (json_object* v = Member(root, "window_colour")) o.windowColour = I32(v, path + ": window_colour");
    if (json_object* v = Member(root, "colour_depth")) o.colourDepth = I32(v, path + ": colour_depth");
    if (json_object* v = Member(root, "resolution")) o.resolution = I32(v, path + ": resolution");
    if (json_object* v = Member(root, "frequency")) o.frequency = I32(v, path + ": frequency");
    if (json_object* list = Member(root, "constants")) {
        const std::string where = path + ": constants";
        List(list, where);
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* pair = List(json_object_array_get_idx(list, i), Item(where, i));
            // Constants are pairs in an array, not keys of an object, so their order is kept and a
            // repeated name stays in the list.
            if (json_object_array_length(pair) != 2) Fail(Item(where, i), "expected [name, value]");
            o.constants.emplace_back(Text(json_object_array_get_idx(pair, 0), Item(where, i)),
                                     Text(json_object_array_get_idx(pair, 1), Item(where, i)));
        }
    }
    content.tables.options = std::move(o);
}

}  // namespace archive
