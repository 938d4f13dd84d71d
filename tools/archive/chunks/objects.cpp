// OBJT: object records with their event tables; objects.json.
#include <algorithm>

#include "tools/archive/archive_builder.h"
#include "tools/archive/code_names.h"
#include "tools/archive/chunks/table_json.h"

namespace archive {

namespace {

// Writes one record at the current position (all of it words).
void WriteObject(const ObjectContent& o, uint32_t typeLists, uint8_t version, ArchiveLayout& layout) {
    // The record has a fixed head, an optional physics part and then nested offset tables: one
    // list per event type, each pointing to its event records. All checks come first, so a bad
    // object fails before any of its words are written.
    ByteWriter& out = layout.Out();
    for (const ObjectEventContent& e : o.events) {
        // The loop over type lists further down picks events by matching type, so one outside the
        // range would be dropped silently. The sign is tested first because the cast turns a
        // negative type into a large number.
        if (e.type < 0 || static_cast<uint32_t>(e.type) >= typeLists)
            throw BuildError("OBJT: object '" + o.name + "' has an event of type " + std::to_string(e.type) + " beyond its " +
                             std::to_string(typeLists) + " type lists");
        if (e.subtype < 0) throw BuildError("OBJT: object '" + o.name + "' has an event with a negative subtype");
    }
    // Older records have no room for physics fields, so the build stops rather than lose the
    // settings.
    if (version < 6 && (o.usesPhysics || !o.shapePoints.empty()))
        throw BuildError("OBJT: object '" + o.name + "' has physics settings, which need bytecode version 6 or more");
    layout.StringRef(o.name);
    out.I32(o.sprite);
    out.U32(o.visible ? 1 : 0);
    out.U32(o.solid ? 1 : 0);
    out.I32(o.depth);
    out.U32(o.persistent ? 1 : 0);
    out.I32(o.parent);
    out.I32(o.mask);
    if (version >= 6) {
        out.U32(o.usesPhysics ? 1 : 0);
        out.U32(o.sensor ? 1 : 0);
        out.I32(o.shape);
        out.F32(o.density);
        out.F32(o.restitution);
        out.I32(o.group);
        out.F32(o.linearDamping);
        out.F32(o.angularDamping);
        // The point count stands apart from the points: from version 9 on, three more words come
        // between them.
        out.U32(static_cast<uint32_t>(o.shapePoints.size()));
        if (version >= 9) {
            out.F32(o.friction);
            out.U32(o.awake ? 1 : 0);
            out.U32(o.kinematic ? 1 : 0);
        }
        for (const auto& [x, y] : o.shapePoints) {
            out.F32(x);
            out.F32(y);
        }
    }
    out.U32(typeLists);
    const uint32_t lists = out.Pos();
    // Reserves one offset per type list; each is patched once the position of its list is known.
    out.Zeros(size_t(typeLists) * 4);
    for (uint32_t t = 0; t < typeLists; ++t) {
        // Events are gathered by type but keep their order within a type: types 3, 0, 3 give list
        // 0 the second event and list 3 the first and third.
        std::vector<const ObjectEventContent*> ofType;
        for (const ObjectEventContent& e : o.events)
            if (static_cast<uint32_t>(e.type) == t) ofType.push_back(&e);
        // Patched for empty lists too, so every type's offset leads to a count, which may be 0.
        out.PatchU32(lists + t * 4, out.Pos());
        out.U32(static_cast<uint32_t>(ofType.size()));
        const uint32_t records = out.Pos();
        out.Zeros(ofType.size() * 4);
        for (size_t k = 0; k < ofType.size(); ++k) {
            out.PatchU32(records + static_cast<uint32_t>(k) * 4, out.Pos());
            out.I32(ofType[k]->subtype);
            out.U32(1);
            // Points to the word right after itself, where the block of eight zero words and the
            // code index begins. For an event record at 100, this word sits at 108 and holds 112,
            // the code index sits at 144, and the next record starts at 148.
            out.U32(out.Pos() + 4);
            out.Zeros(8 * 4);
            out.U32(ofType[k]->codeIndex);
        }
    }
}

}  // namespace

// Writes the object count, a table of offsets and then the records. The objects table must be set,
// since it is dereferenced without a test. The bytecode version from the header decides which
// physics fields each record carries.
void WriteChunk_OBJT(const PreparedContent& prepared, ArchiveLayout& layout) {
    const ObjectsContent& objects = *prepared.content->tables.objects;
    const uint8_t version = prepared.content->header.bytecodeVersion;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(objects.objects.size()));
    const uint32_t table = out.Pos();
    out.Zeros(objects.objects.size() * 4);
    for (size_t i = 0; i < objects.objects.size(); ++i) {
        // A missing object keeps offset 0, so that later objects keep their index; parents refer
        // to objects by that index.
        if (!objects.objects[i]) continue;
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        WriteObject(*objects.objects[i], objects.eventTypeLists, version, layout);
    }
}

namespace {

using namespace tablejson;

// Reads the optional physics settings into the object. The mere presence of the "physics" key
// switches physics on, even with an empty object; absent keys leave the defaults of ObjectContent
// in place.
void LoadPhysics(json_object* p, const std::string& where, ObjectContent& o) {
    CheckKeys(p, {"sensor", "shape", "density", "restitution", "group", "linear_damping", "angular_damping", "friction",
                  "awake", "kinematic", "points"},
              where);
    o.usesPhysics = true;
    if (json_object* v = Member(p, "sensor")) o.sensor = Bool(v, where + ".sensor");
    if (json_object* v = Member(p, "shape")) o.shape = static_cast<int32_t>(Integer(v, where + ".shape", 0, 2));
    if (json_object* v = Member(p, "density")) o.density = Real(v, where + ".density");
    if (json_object* v = Member(p, "restitution")) o.restitution = Real(v, where + ".restitution");
    if (json_object* v = Member(p, "group")) o.group = I32(v, where + ".group");
    if (json_object* v = Member(p, "linear_damping")) o.linearDamping = Real(v, where + ".linear_damping");
    if (json_object* v = Member(p, "angular_damping")) o.angularDamping = Real(v, where + ".angular_damping");
    if (json_object* v = Member(p, "friction")) o.friction = Real(v, where + ".friction");
    if (json_object* v = Member(p, "awake")) o.awake = Bool(v, where + ".awake");
    if (json_object* v = Member(p, "kinematic")) o.kinematic = Bool(v, where + ".kinematic");
    if (json_object* points = Member(p, "points")) {
        List(points, where + ".points");
        for (size_t k = 0; k < json_object_array_length(points); ++k) {
            const std::string at = Item(where + ".points", k);
            json_object* point = List(json_object_array_get_idx(points, k), at);
            // A point must be exactly a pair, since the writer emits two floats for each one and
            // counts points, not numbers.
            if (json_object_array_length(point) != 2) Fail(at, "expected [x, y]");
            o.shapePoints.emplace_back(Real(json_object_array_get_idx(point, 0), at),
                                       Real(json_object_array_get_idx(point, 1), at));
        }
    }
}

// A sprite given by index, or by the name of a sprite of sprites.json.
int32_t SpriteRef(json_object* v, const std::string& where, const ArchiveContent& content) {
    // Anything that is not a string is read as an index and is not compared with the sprite list
    // here.
    if (!json_object_is_type(v, json_type_string)) return I32(v, where);
    const std::string name = Text(v, where);
    // Empty slots are skipped but still counted, so the result is the sprite's real index: with
    // slots {empty, "hero"}, "hero" gives 1. The first match wins if a name occurs twice. When no
    // sprites are loaded, every name ends in the failure below.
    if (content.sprites)
        for (size_t i = 0; i < content.sprites->size(); ++i)
            if ((*content.sprites)[i] && (*content.sprites)[i]->name == name) return static_cast<int32_t>(i);
    Fail(where, "no sprite is named \"" + name + "\"");
}

}  // namespace

// objects.json: {"event_type_lists": 13, "objects": [{"name", "sprite",
// "visible", "solid", "depth", "persistent", "parent", "mask", "physics": {...},
// "events": [{"type", "subtype", "code"}, ...]}, null, ...]}. A parent may be
// given by index or by the name of an object of the list; a sprite and a mask
// by index or by the name of a sprite of sprites.json (read before).
void Manifest_LoadObjects(const std::string& path, ArchiveContent& content) {
    Document json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"event_type_lists", "objects"}, path);
    ObjectsContent objects;
    // Must be read before the objects, since each event type is checked against this number.
    if (json_object* v = Member(root, "event_type_lists"))
        objects.eventTypeLists = static_cast<uint32_t>(Integer(v, path + ": event_type_lists", 0, 15));
    // Parents given by name wait here as {object index, parent name}, because a parent may stand
    // later in the list than its child.
    std::vector<std::pair<size_t, std::string>> parentNames;
    if (json_object* list = Member(root, "objects")) {
        List(list, path + ": objects");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            const std::string where = Item(path + ": objects", i);
            json_object* item = json_object_array_get_idx(list, i);
            // json-c returns a null pointer for a JSON null. It becomes an empty slot, which keeps
            // the indices of later objects in step with the file.
            if (item == nullptr) {
                objects.objects.emplace_back();
                continue;
            }
            CheckKeys(item, {"name", "sprite", "visible", "solid", "depth", "persistent", "parent", "mask", "physics",
                             "events"},
                      where);
            ObjectContent o;
            o.name = Text(Required(item, "name", where), where + ".name");
            if (json_object* v = Member(item, "sprite")) o.sprite = SpriteRef(v, where + ".sprite", content);
            if (json_object* v = Member(item, "visible")) o.visible = Bool(v, where + ".visible");
            if (json_object* v = Member(item, "solid")) o.solid = Bool(v, where + ".solid");
            if (json_object* v = Member(item, "depth")) o.depth = I32(v, where + ".depth");
            if (json_object* v = Member(item, "persistent")) o.persistent = Bool(v, where + ".persistent");
            if (json_object* v = Member(item, "parent")) {
                if (json_object_is_type(v, json_type_string)) parentNames.emplace_back(i, Text(v, where + ".parent"));
                else o.parent = I32(v, where + ".parent");
            }
            if (json_object* v = Member(item, "mask")) o.mask = SpriteRef(v, where + ".mask", content);
            if (json_object* v = Member(item, "physics")) LoadPhysics(v, where + ".physics", o);
            if (json_object* events = Member(item, "events")) {
                List(events, where + ".events");
                for (size_t k = 0; k < json_object_array_length(events); ++k) {
                    const std::string at = Item(where + ".events", k);
                    json_object* event = json_object_array_get_idx(events, k);
                    CheckKeys(event, {"type", "subtype", "code"}, at);
                    ObjectEventContent e;
                    // The type has two limits: 0 to 14 here, then the number of type lists below.
                    // With 13 lists, type 13 passes this line but fails the second check.
                    e.type = static_cast<int32_t>(Integer(Required(event, "type", at), at + ".type", 0, 14));
                    if (json_object* v = Member(event, "subtype"))
                        e.subtype = static_cast<int32_t>(Integer(v, at + ".subtype", 0, INT32_MAX));
                    e.codeIndex = static_cast<uint32_t>(CodeIndex(Required(event, "code", at), at + ".code", 0));
                    if (static_cast<uint32_t>(e.type) >= objects.eventTypeLists)
                        Fail(at, "event type beyond the record's type lists");
                    o.events.push_back(e);
                }
            }
            objects.objects.emplace_back(std::move(o));
        }
    }
    // Runs after the whole list is read, so forward references resolve: if object 0 names "base"
    // and "base" is at index 2, its parent becomes 2. The first object with the name wins, and
    // empty slots are passed over.
    for (const auto& [index, name] : parentNames) {
        auto found = std::find_if(objects.objects.begin(), objects.objects.end(),
                                  [&](const std::optional<ObjectContent>& o) { return o && o->name == name; });
        if (found == objects.objects.end())
            Fail(Item(path + ": objects", index) + ".parent", "no object is named \"" + name + "\"");
        // The slot is sure to hold an object, because names are noted only for items that were not
        // null.
        objects.objects[index]->parent = static_cast<int32_t>(found - objects.objects.begin());
    }
    content.tables.objects = std::move(objects);
}

}  // namespace archive
