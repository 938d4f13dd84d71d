// ROOM: the room records with their four lists (backgrounds, views, placed
// instances, tiles), and the rooms.json manifest.
#include <json-c/json.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <set>

#include "tools/archive/code_names.h"
#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/rooms_content.h"
#include "tools/archive/chunks/table_json.h"
#include "tools/archive/json_document.h"

namespace archive {

namespace {

// Turns rooms.json into RoomContent values and writes them as fixed-size records, each followed by
// its own lists. ReadRoom overlays one JSON object on the defaults from Room_WithSlots and looks
// up names in the object and background tables, so those must be loaded before Manifest_LoadRooms
// runs. WriteChunk_ROOM lays down the offset table and calls WriteRoom, which reserves words for
// the list offsets and patches them as WriteList places each list. Everything goes through the one
// writer of the layout, so the order of the calls is the file format.
constexpr size_t kSlots = 8;
// Bytes in the fixed part of a record: 10 words up to the flags, 4 list offsets and 8 physics
// words make 22 words of 4 bytes. The layer-list word of version 2 comes after it and is not
// counted.
constexpr uint32_t kRecordSize = 88;

uint32_t Flag(bool b) { return b ? 1u : 0u; }

// A pointer list: the count, then one offset per record; the records follow.
// write(i) writes record i at the writer's position.
template <typename Write>
uint32_t WriteList(ByteWriter& out, size_t count, Write write) {
    // Returned so that the caller can patch it into its own record. An empty list still has a real
    // position, with a count of 0 there. For two records at position 200, the table starts at 204
    // and record 0 at 212.
    const uint32_t list = out.Pos();
    out.U32(static_cast<uint32_t>(count));
    const uint32_t table = out.Pos();
    out.Zeros(count * 4);
    for (size_t i = 0; i < count; ++i) {
        // Must come before write(i), while Pos() is still the start of the record. write may
        // append nested lists of any length, because the next offset is taken only after it
        // returns.
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        write(i);
    }
    return list;
}

// The layer list of a version-2 room; its offset.
uint32_t WriteLayers(const RoomContent& r, ArchiveLayout& layout) {
    ByteWriter& out = layout.Out();
    return WriteList(out, r.layers.size(), [&](size_t i) {
        const RoomLayerContent& l = r.layers[i];
        layout.StringRef(l.name);
        out.I32(l.id);
        out.I32(l.type);
        out.I32(l.depth);
        out.F32(l.x);
        out.F32(l.y);
        out.F32(l.hspeed);
        out.F32(l.vspeed);
        out.U32(Flag(l.visible));
        // The type decides which words follow the nine common ones, so the type word and this
        // switch must agree. An unlisted type ends the record here.
        switch (l.type) {
            case 1:
                out.U32(Flag(l.backgroundVisible));
                out.U32(Flag(l.foreground));
                out.I32(l.sprite);
                out.U32(Flag(l.htiled));
                out.U32(Flag(l.vtiled));
                out.U32(Flag(l.stretch));
                out.U32(l.colour);
                out.F32(l.imageIndex);
                out.F32(l.imageSpeed);
                out.I32(l.speedType);
                break;
            case 2:
                out.U32(static_cast<uint32_t>(l.instances.size()));
                // The ids follow their count directly, without the offset table that WriteList
                // would put between them.
                for (int32_t id : l.instances) out.I32(id);
                break;
            case 3: {
                // Two offset words are reserved first, since neither list's position is known yet:
                // tiles at +0, sprites at +4. Both lists then lie inside this layer's record,
                // ahead of the next layer.
                const uint32_t lists = out.Pos();
                out.Zeros(8);
                out.PatchU32(lists, WriteList(out, l.tiles.size(), [&](size_t k) {
                    const RoomLayerTileContent& t = l.tiles[k];
                    // The two zeros stand where the room tile record in WriteRoom has depth and
                    // id, so both tile records have the same 12 words.
                    for (int32_t w : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, 0, 0}) out.I32(w);
                    out.F32(t.xscale);
                    out.F32(t.yscale);
                    out.U32(t.colour);
                }));
                out.PatchU32(lists + 4, WriteList(out, l.sprites.size(), [&](size_t k) {
                    const RoomLayerSpriteContent& s = l.sprites[k];
                    layout.StringRef(s.name);
                    out.I32(s.sprite);
                    out.I32(s.x);
                    out.I32(s.y);
                    out.F32(s.xscale);
                    out.F32(s.yscale);
                    out.U32(s.colour);
                    out.F32(s.speed);
                    out.I32(s.speedType);
                    out.F32(s.imageIndex);
                    out.F32(s.angle);
                }));
                break;
            }
            case 4:
                // The sign tests are needed because the casts wrap: -2 by -3 multiplies to 6 in
                // size_t and would match a list of 6 cells. A count that disagreed with the sizes
                // would shift all that follows the cells.
                if (l.cells.size() != static_cast<size_t>(l.mapWidth) * static_cast<size_t>(l.mapHeight) || l.mapWidth < 0 ||
                    l.mapHeight < 0)
                    throw BuildError("room '" + r.name + "': tilemap layer '" + l.name + "' cell count");
                out.I32(l.tileset);
                out.I32(l.mapWidth);
                out.I32(l.mapHeight);
                for (uint32_t c : l.cells) out.U32(c);
                break;
            default: break;
        }
    });
}

// Writes the fixed record, then the layer-list word for version 2 and later, then the lists
// themselves. The slot limits are tested before the first word goes out.
void WriteRoom(const RoomContent& r, ArchiveLayout& layout) {
    ByteWriter& out = layout.Out();
    if (r.backgrounds.size() > kSlots) throw BuildError("room '" + r.name + "': more than 8 backgrounds");
    if (r.views.size() > kSlots) throw BuildError("room '" + r.name + "': more than 8 views");
    const uint32_t at = out.Pos();
    layout.StringRef(r.name);
    // An absent caption differs from an empty one: the empty text still goes through StringRef.
    if (r.caption) layout.StringRef(*r.caption);
    else out.U32(0);
    out.I32(r.width);
    out.I32(r.height);
    out.I32(r.speed);
    out.U32(Flag(r.persistent));
    out.U32(r.colour);
    out.U32(Flag(r.showColour));
    out.I32(r.creationCode);
    // Bit 2 is inverted: it is set when the display buffer is not cleared. A version 2 room with
    // views enabled and no buffer clearing gives 1 | 4 | 0x20000, which is 0x00020005.
    const uint32_t flags = (r.viewsEnabled ? 1u : 0u) | (r.clearViewBackground ? 2u : 0u) |
                           (r.clearDisplayBuffer ? 0u : 4u) | (uint32_t(uint16_t(r.version)) << 16);
    out.U32(flags);
    const uint32_t lists = out.Pos();
    out.Zeros(16);  // the four list offsets, patched below
    out.U32(Flag(r.physicsWorld));
    out.I32(r.physicsTop);
    out.I32(r.physicsLeft);
    out.I32(r.physicsRight);
    out.I32(r.physicsBottom);
    out.F32(r.gravityX);
    out.F32(r.gravityY);
    out.F32(r.pixelsToMetres);
    // Ties the writes above to kRecordSize: a field added or dropped without changing the constant
    // stops the build at the first room. The test stands before the layer word because that word
    // depends on the version.
    if (out.Pos() - at != kRecordSize) throw BuildError("room record layout");
    // Below version 2 no word is reserved here, and this position becomes the count of the
    // background list. It may therefore be patched only under the same version test as the one
    // that writes the word.
    const uint32_t layerListAt = out.Pos();
    if (r.version >= 2) out.U32(0);  // the layer list, patched below
    if (r.version < 2 && !r.layers.empty()) throw BuildError("room '" + r.name + "': layers need record version 2");

    // WriteList is an argument, so it has appended the whole list before PatchU32 stores the
    // returned position. The four lists must keep the order of their offset words: backgrounds +0,
    // views +4, instances +8, tiles +12.
    out.PatchU32(lists + 0, WriteList(out, r.backgrounds.size(), [&](size_t i) {
        const RoomBackgroundContent& b = r.backgrounds[i];
        out.U32(Flag(b.visible));
        out.U32(Flag(b.foreground));
        out.I32(b.background);
        out.I32(b.x);
        out.I32(b.y);
        out.U32(Flag(b.htiled));
        out.U32(Flag(b.vtiled));
        out.I32(b.hspeed);
        out.I32(b.vspeed);
        out.U32(Flag(b.stretch));
    }));
    out.PatchU32(lists + 4, WriteList(out, r.views.size(), [&](size_t i) {
        const RoomViewContent& v = r.views[i];
        out.U32(Flag(v.visible));
        // The order inside the braces is the order in the file: with the visible flag it makes 14
        // words per view.
        for (int32_t w : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport, v.hborder, v.vborder,
                          v.hspeed, v.vspeed, v.object})
            out.I32(w);
    }));
    out.PatchU32(lists + 8, WriteList(out, r.instances.size(), [&](size_t i) {
        const RoomInstanceContent& n = r.instances[i];
        out.I32(n.x);
        out.I32(n.y);
        out.I32(n.object);
        out.I32(n.id);
        out.I32(n.creationCode);
        out.F32(n.xscale);
        out.F32(n.yscale);
        out.U32(n.colour);
        out.F32(n.rotation);
        out.I32(n.preCreateCode);
    }));
    out.PatchU32(lists + 12, WriteList(out, r.tiles.size(), [&](size_t i) {
        const RoomTileContent& t = r.tiles[i];
        for (int32_t w : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) out.I32(w);
        out.F32(t.xscale);
        out.F32(t.yscale);
        out.U32(t.colour);
    }));
    // Layers come last, after the four older lists. ReadRoom accepts no layers, so a room from the
    // manifest leaves this word at 0 even with version 2.
    if (r.version >= 2 && !r.layers.empty()) out.PatchU32(layerListAt, WriteLayers(r, layout));
}

// ---- rooms.json ----

namespace fs = std::filesystem;

using Json = JsonDocument;

using namespace tablejson;

// An optional code index: a number (-1 for none) or a compiled function's name.
void GetCode(json_object* obj, const char* key, const std::string& where, int32_t* out) {
    // A missing member leaves *out alone, so the code fields keep their default of -1.
    if (json_object* v = Member(obj, key)) *out = static_cast<int32_t>(CodeIndex(v, where + "." + key, -1));
}

// Reads an optional member into a field.
void Get(json_object* obj, const char* key, const std::string& where, int32_t* out) {
    // The overload is chosen by the type of the field passed in, which also sets the accepted
    // range. The range test comes before the cast, so the narrowing cannot change the value.
    if (json_object* v = Member(obj, key)) *out = static_cast<int32_t>(Integer(v, where + "." + key, INT32_MIN, INT32_MAX));
}
void Get(json_object* obj, const char* key, const std::string& where, uint32_t* out) {
    // Needs its own range up to 4294967295: a fully opaque white colour, 0xFFFFFFFF, would not fit
    // the signed overload.
    if (json_object* v = Member(obj, key)) *out = static_cast<uint32_t>(Integer(v, where + "." + key, 0, UINT32_MAX));
}
void Get(json_object* obj, const char* key, const std::string& where, bool* out) {
    if (json_object* v = Member(obj, key)) {
        // Numbers are refused here, so 1 cannot stand for true.
        if (!json_object_is_type(v, json_type_boolean)) Fail(where + "." + key, "expected true or false");
        *out = json_object_get_boolean(v) != 0;
    }
}
void Get(json_object* obj, const char* key, const std::string& where, float* out) {
    if (json_object* v = Member(obj, key)) {
        // json-c gives 1 the integer type and 1.0 the double type, so both must pass or "xscale":
        // 1 would be refused.
        if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double))
            Fail(where + "." + key, "expected a number");
        const double d = json_object_get_double(v);
        // The json-c parser can accept NaN and Infinity as numbers, which the type test above lets
        // through.
        if (!std::isfinite(d)) Fail(where + "." + key, "expected a finite number");
        *out = static_cast<float>(d);
    }
}

// Returns null for a missing member, so callers can use the result directly as their condition;
// only a present member of another type fails.
json_object* Array(json_object* obj, const char* key, const std::string& where) {
    json_object* v = Member(obj, key);
    if (v != nullptr && !json_object_is_type(v, json_type_array)) Fail(where + "." + key, "expected a list");
    return v;
}

// An object or a background given by index, or by the name of one of the
// objects.json or backgrounds.json list.
template <typename List>
void GetRef(json_object* obj, const char* key, const std::string& where, const List& list, const char* kind,
            int32_t* out) {
    json_object* v = Member(obj, key);
    if (v == nullptr) return;
    // Anything but text goes to the integer overload of Get and is stored without a lookup, so -1
    // for none still works.
    if (!json_object_is_type(v, json_type_string)) {
        Get(obj, key, where, out);
        return;
    }
    const std::string name = json_object_get_string(v);
    // Linear search that skips empty slots; with duplicate names the lowest index wins. The result
    // is the slot number, so empty slots before the match count too.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->name == name) {
            *out = static_cast<int32_t>(i);
            return;
        }
    Fail(where + "." + key, std::string("no ") + kind + " is named \"" + name + "\"");
}

// Builds one room from its JSON object, starting from defaults, so each member except the name may
// be left out. The where text is carried down to each item so that an error names its exact place,
// such as ".views[2]".
RoomContent ReadRoom(json_object* item, const std::string& where, const ArchiveContent& content) {
    // Static empty lists give the references below something lasting to bind to when a table was
    // not loaded. Numbers still work then, while any name fails as unknown.
    static const std::vector<std::optional<ObjectContent>> kNoObjects;
    static const std::vector<std::optional<BackgroundContent>> kNoBackgrounds;
    const auto& objects = content.tables.objects ? content.tables.objects->objects : kNoObjects;
    const auto& backgrounds = content.tables.backgrounds ? *content.tables.backgrounds : kNoBackgrounds;
    CheckKeys(item,
              {"name", "caption", "width", "height", "speed", "persistent", "colour", "show_colour", "creation_code",
               "views_enabled", "clear_view_background", "clear_display_buffer", "version", "backgrounds", "views",
               "instances", "tiles", "physics"},
              where);
    json_object* name = Member(item, "name");
    if (name == nullptr || !json_object_is_type(name, json_type_string)) Fail(where, "missing \"name\" text");
    // Makes the eight background and view slots before their lists are read, so the loops below
    // can assign by index.
    RoomContent r = Room_WithSlots(json_object_get_string(name));
    if (json_object* c = Member(item, "caption")) {
        if (!json_object_is_type(c, json_type_string)) Fail(where + ".caption", "expected a text");
        r.caption = json_object_get_string(c);
    }
    Get(item, "width", where, &r.width);
    Get(item, "height", where, &r.height);
    Get(item, "speed", where, &r.speed);
    Get(item, "persistent", where, &r.persistent);
    Get(item, "colour", where, &r.colour);
    Get(item, "show_colour", where, &r.showColour);
    GetCode(item, "creation_code", where, &r.creationCode);
    Get(item, "views_enabled", where, &r.viewsEnabled);
    Get(item, "clear_view_background", where, &r.clearViewBackground);
    Get(item, "clear_display_buffer", where, &r.clearDisplayBuffer);
    // The range is the non-negative half of int16_t, so the cast keeps the value.
    if (json_object* v = Member(item, "version")) r.version = static_cast<int16_t>(Integer(v, where + ".version", 0, 32767));
    if (json_object* list = Array(item, "backgrounds", where)) {
        // Guards the indexing of r.backgrounds, which has exactly eight slots; a ninth entry would
        // reach past the end.
        if (json_object_array_length(list) > kSlots) Fail(where + ".backgrounds", "more than 8 backgrounds");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* b = json_object_array_get_idx(list, i);
            const std::string at = where + ".backgrounds[" + std::to_string(i) + "]";
            CheckKeys(b, {"visible", "foreground", "background", "x", "y", "htiled", "vtiled", "hspeed", "vspeed", "stretch"}, at);
            // Entries overwrite slots in place: a list of three fills slots 0 to 2 and leaves 3 to
            // 7 at their defaults, so eight records are still written.
            RoomBackgroundContent& s = r.backgrounds[i];
            Get(b, "visible", at, &s.visible);
            Get(b, "foreground", at, &s.foreground);
            GetRef(b, "background", at, backgrounds, "background", &s.background);
            Get(b, "x", at, &s.x);
            Get(b, "y", at, &s.y);
            Get(b, "htiled", at, &s.htiled);
            Get(b, "vtiled", at, &s.vtiled);
            Get(b, "hspeed", at, &s.hspeed);
            Get(b, "vspeed", at, &s.vspeed);
            Get(b, "stretch", at, &s.stretch);
        }
    }
    if (json_object* list = Array(item, "views", where)) {
        // The same limit as for backgrounds, for the same reason: r.views is indexed, not grown.
        if (json_object_array_length(list) > kSlots) Fail(where + ".views", "more than 8 views");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* v = json_object_array_get_idx(list, i);
            const std::string at = where + ".views[" + std::to_string(i) + "]";
            CheckKeys(v, {"visible", "xview", "yview", "wview", "hview", "xport", "yport", "wport", "hport", "hborder",
                          "vborder", "hspeed", "vspeed", "object"},
                      at);
            RoomViewContent& s = r.views[i];
            Get(v, "visible", at, &s.visible);
            Get(v, "xview", at, &s.xview);
            Get(v, "yview", at, &s.yview);
            Get(v, "wview", at, &s.wview);
            Get(v, "hview", at, &s.hview);
            Get(v, "xport", at, &s.xport);
            Get(v, "yport", at, &s.yport);
            Get(v, "wport", at, &s.wport);
            Get(v, "hport", at, &s.hport);
            Get(v, "hborder", at, &s.hborder);
            Get(v, "vborder", at, &s.vborder);
            Get(v, "hspeed", at, &s.hspeed);
            Get(v, "vspeed", at, &s.vspeed);
            // Read as a number only; object names are looked up for instances, not for views.
            Get(v, "object", at, &s.object);
        }
    }
    if (json_object* list = Array(item, "instances", where)) {
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* n = json_object_array_get_idx(list, i);
            const std::string at = where + ".instances[" + std::to_string(i) + "]";
            CheckKeys(n, {"x", "y", "object", "id", "creation_code", "xscale", "yscale", "colour", "rotation",
                          "pre_create_code"},
                      at);
            // A fresh value on each pass, so an omitted member gets its default and not the value
            // of the previous instance.
            RoomInstanceContent s;
            Get(n, "x", at, &s.x);
            Get(n, "y", at, &s.y);
            GetRef(n, "object", at, objects, "object", &s.object);
            Get(n, "id", at, &s.id);
            GetCode(n, "creation_code", at, &s.creationCode);
            Get(n, "xscale", at, &s.xscale);
            Get(n, "yscale", at, &s.yscale);
            Get(n, "colour", at, &s.colour);
            Get(n, "rotation", at, &s.rotation);
            GetCode(n, "pre_create_code", at, &s.preCreateCode);
            r.instances.push_back(s);
        }
    }
    if (json_object* list = Array(item, "tiles", where)) {
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* t = json_object_array_get_idx(list, i);
            const std::string at = where + ".tiles[" + std::to_string(i) + "]";
            CheckKeys(t, {"x", "y", "background", "left", "top", "width", "height", "depth", "id", "xscale", "yscale",
                          "colour"},
                      at);
            RoomTileContent s;
            Get(t, "x", at, &s.x);
            Get(t, "y", at, &s.y);
            // Takes an index only, unlike the background slots above, which also accept a name.
            Get(t, "background", at, &s.background);
            Get(t, "left", at, &s.left);
            Get(t, "top", at, &s.top);
            Get(t, "width", at, &s.width);
            Get(t, "height", at, &s.height);
            Get(t, "depth", at, &s.depth);
            Get(t, "id", at, &s.id);
            Get(t, "xscale", at, &s.xscale);
            Get(t, "yscale", at, &s.yscale);
            Get(t, "colour", at, &s.colour);
            r.tiles.push_back(s);
        }
    }
    // Without this member the physics fields keep their defaults from RoomContent and are still
    // written, since the record has a fixed size.
    if (json_object* p = Member(item, "physics")) {
        const std::string at = where + ".physics";
        CheckKeys(p, {"world", "top", "left", "right", "bottom", "gravity_x", "gravity_y", "pixels_to_metres"}, at);
        Get(p, "world", at, &r.physicsWorld);
        Get(p, "top", at, &r.physicsTop);
        Get(p, "left", at, &r.physicsLeft);
        Get(p, "right", at, &r.physicsRight);
        Get(p, "bottom", at, &r.physicsBottom);
        Get(p, "gravity_x", at, &r.gravityX);
        Get(p, "gravity_y", at, &r.gravityY);
        Get(p, "pixels_to_metres", at, &r.pixelsToMetres);
    }
    return r;
}

}  // namespace

// The starting point for a room: eight default slots in both lists, the most WriteRoom accepts.
// Code that shrinks them still gets a valid record, because the counts are written from the
// vectors.
RoomContent Room_WithSlots(const std::string& name) {
    RoomContent r;
    r.name = name;
    r.backgrounds.resize(kSlots);
    r.views.resize(kSlots);
    return r;
}

void WriteChunk_ROOM(const PreparedContent& prepared, ArchiveLayout& layout) {
    const RoomsContent& rooms = *prepared.content->rooms;
    // The first instance record of the archive runs no code: a record that
    // room_instance_add makes at run time uses that code-list slot.
    for (const auto& room : rooms) {
        // Null rooms and rooms without instances are passed over, since they contribute no
        // instance record. For a null room, an empty one and then rooms A and B with instances,
        // only the first instance of A is tested.
        if (!room || room->instances.empty()) continue;
        const RoomInstanceContent& first = room->instances.front();
        if (first.creationCode != -1 || first.preCreateCode != -1)
            throw BuildError("room '" + room->name + "': the archive's first instance record carries code");
        // Later instances may carry code, so the search ends at the first room that has any.
        break;
    }
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(rooms.size()));
    const uint32_t table = out.Pos();
    out.Zeros(rooms.size() * 4);
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (!rooms[i]) continue;
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        WriteRoom(*rooms[i], layout);
    }
}

void Manifest_LoadRooms(const std::string& contentDir, ArchiveContent& content) {
    const fs::path path = fs::path(contentDir) / "rooms.json";
    // Without the file content.rooms stays unset, which differs from a file with no rooms: that
    // one sets an empty list.
    if (!fs::exists(path)) return;
    const std::string where = path.string();
    Json json(where);
    CheckKeys(json.Root(), {"rooms"}, where);
    json_object* list = Array(json.Root(), "rooms", where);
    RoomsContent rooms;
    if (list != nullptr) {
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* item = json_object_array_get_idx(list, i);
            // A null keeps its slot, so the rooms after it keep their indices.
            if (item == nullptr) rooms.emplace_back();
            else rooms.push_back(ReadRoom(item, where + ": rooms[" + std::to_string(i) + "]", content));
        }
    }
    content.rooms = std::move(rooms);
}

}  // namespace archive
