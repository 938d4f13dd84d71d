// The skeleton JSON reader (layout in the README): bones, slots, skins with
// region, mesh and bounding-box attachments, events and animations.
#include <json-c/json.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "runtime/graphics/skeleton/skel_kit.h"

namespace skel {

namespace {

// Carries a failure from any depth of the reader up to ReadSkeletonJson, which turns it into an
// error text and a null result.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds messages such as "bones[2].x: expected a number". Being noreturn, it can end a branch
// with no return after it; Colour relies on this, as digit would otherwise be left unset.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ReadError(where + ": " + what); }

// Returns a borrowed pointer into the tree, not to be released by the caller. Null stands for a
// missing key, for a parent that is no object, and for a JSON null, which json-c stores as a null
// pointer. Optional members given as null therefore read like absent ones.
json_object* Member(json_object* o, const char* key) {
    json_object* v = nullptr;
    if (o == nullptr || !json_object_is_type(o, json_type_object)) return nullptr;
    if (!json_object_object_get_ex(o, key, &v)) return nullptr;
    return v;
}

// Hands its argument back so that a check can wrap a look-up in one expression. A JSON null
// element arrives as a null pointer and fails here too.
json_object* Object(json_object* o, const std::string& where) {
    if (o == nullptr || !json_object_is_type(o, json_type_object)) Fail(where, "expected an object");
    return o;
}

json_object* Array(json_object* o, const std::string& where) {
    if (o == nullptr || !json_object_is_type(o, json_type_array)) Fail(where, "expected an array");
    return o;
}

// Does not check the type, so the value has to pass Array first.
size_t Length(json_object* array) { return json_object_array_length(array); }

json_object* At(json_object* array, size_t i) { return json_object_array_get_idx(array, i); }

// Builds the path used in error texts: "bones" and 2 give "bones[2]", and nesting gives
// "skins[0].attachments[3]".
std::string Item(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

// The fallback covers only an absent or null member. A value of the wrong type fails, because
// json-c would otherwise convert a string or boolean to a number without complaint.
float Number(json_object* o, const char* key, float fallback, const std::string& where) {
    json_object* v = Member(o, key);
    if (v == nullptr) return fallback;
    if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int))
        Fail(where + "." + key, "expected a number");
    const double d = json_object_get_double(v);
    // Tested while still a double, so NaN, infinities and huge values are refused before the
    // narrowing to float.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) Fail(where + "." + key, "number out of range");
    return static_cast<float>(d);
}

// Accepts only the JSON integer type, so 2.0 is refused although its value is whole.
int Integer(json_object* o, const char* key, int fallback, const std::string& where) {
    json_object* v = Member(o, key);
    if (v == nullptr) return fallback;
    if (!json_object_is_type(v, json_type_int)) Fail(where + "." + key, "expected an integer");
    const int64_t n = json_object_get_int64(v);
    // The range is checked in 64 bits: 3000000000 fails here instead of changing its value in the
    // cast to int.
    if (n < INT32_MIN || n > INT32_MAX) Fail(where + "." + key, "integer out of range");
    return static_cast<int>(n);
}

std::string Text(json_object* o, const char* key, const std::string& fallback, const std::string& where) {
    json_object* v = Member(o, key);
    if (v == nullptr || json_object_is_type(v, json_type_null)) return fallback;
    if (!json_object_is_type(v, json_type_string)) Fail(where + "." + key, "expected a string");
    // Built with the explicit length, so a zero byte inside the string does not cut it short.
    return std::string(json_object_get_string(v), static_cast<size_t>(json_object_get_string_len(v)));
}

// The Member test comes first so that an absent name and an empty one get different messages. The
// result is never empty, which lets ReadAll use an empty parent to mean "no parent".
std::string RequiredText(json_object* o, const char* key, const std::string& where) {
    if (Member(o, key) == nullptr) Fail(where, std::string("missing \"") + key + "\"");
    std::string t = Text(o, key, "", where);
    if (t.empty()) Fail(where + "." + key, "empty name");
    return t;
}

// "rrggbbaa" into 0..1 channels.
void Colour(json_object* o, const char* key, float* rgba, const std::string& where) {
    const std::string t = Text(o, key, "", where);
    // Without a colour the caller's channels stay as they are, so callers must fill rgba
    // beforehand; they set it to opaque white.
    if (t.empty()) return;
    if (t.size() != 8) Fail(where + "." + key, "expected \"rrggbbaa\"");
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const char ch = t[static_cast<size_t>(i * 2 + k)];
            int digit;
            if (ch >= '0' && ch <= '9') digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
            else Fail(where + "." + key, "expected \"rrggbbaa\"");
            // High digit first: for "80" the value goes 0, 8, then 8 * 16 + 0 = 128, which becomes
            // 128 / 255, about 0.502. "ff" gives exactly 1.
            value = value * 16 + digit;
        }
        rgba[i] = static_cast<float>(value) / 255.0f;
    }
}

// An absent member gives an empty vector rather than a failure, so callers that need the numbers
// must check the size themselves.
std::vector<float> Numbers(json_object* o, const char* key, const std::string& where) {
    std::vector<float> out;
    json_object* v = Member(o, key);
    if (v == nullptr) return out;
    Array(v, where + "." + key);
    for (size_t i = 0; i < Length(v); ++i) {
        json_object* n = At(v, i);
        if (n == nullptr || (!json_object_is_type(n, json_type_double) && !json_object_is_type(n, json_type_int)))
            Fail(Item(where + "." + key, i), "expected a number");
        const double d = json_object_get_double(n);
        if (!std::isfinite(d) || std::fabs(d) > 1e9) Fail(Item(where + "." + key, i), "number out of range");
        out.push_back(static_cast<float>(d));
    }
    return out;
}

// A key without "curve" keeps the default, linear. A string selects a named kind, and anything
// else must be an array of four numbers, since Numbers refuses the other types.
Curve ReadCurve(json_object* key, const std::string& where) {
    Curve c;
    json_object* v = Member(key, "curve");
    if (v == nullptr) return c;
    if (json_object_is_type(v, json_type_string)) {
        const std::string t = json_object_get_string(v);
        if (t == "stepped") c.kind = Curve::Stepped;
        else if (t != "linear") Fail(where + ".curve", "expected \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
        return c;
    }
    const std::vector<float> p = Numbers(key, "curve", where);
    if (p.size() != 4) Fail(where + ".curve", "expected [cx1, cy1, cx2, cy2]");
    // With both x controls in 0..1, a cubic from 0 to 1 never runs backwards in x, so a time
    // fraction has a single eased value. The y controls are left free, which allows a curve to
    // overshoot.
    if (p[0] < 0 || p[0] > 1 || p[2] < 0 || p[2] > 1) Fail(where + ".curve", "control x outside 0..1");
    c.kind = Curve::Bezier;
    c.cx1 = p[0];
    c.cy1 = p[1];
    c.cx2 = p[2];
    c.cy2 = p[3];
    return c;
}

// The attachment keeps a pointer into atlas.pages, so the atlas must outlive the skeleton data and
// its page vector must not be reallocated or moved from under it.
void SetRegion(Attachment& a, const Atlas& atlas, const std::string& path, const std::string& where) {
    const AtlasRegion* r = atlas.FindRegion(path);
    if (r == nullptr) Fail(where, "region \"" + path + "\" is not in the atlas");
    const AtlasPage& page = atlas.pages[static_cast<size_t>(r->page)];
    a.page = &page;
    // A page without a known size would divide by zero; its coordinates stay at 0. Otherwise, on a
    // 256 by 128 page, a region at 64, 32 sized 64 by 32 gives u = 0.25, v = 0.25, u2 = 0.5 and v2
    // = 0.5.
    if (page.width > 0 && page.height > 0) {
        a.u = static_cast<float>(r->x) / static_cast<float>(page.width);
        a.v = static_cast<float>(r->y) / static_cast<float>(page.height);
        a.u2 = static_cast<float>(r->x + r->width) / static_cast<float>(page.width);
        a.v2 = static_cast<float>(r->y + r->height) / static_cast<float>(page.height);
    }
}

// The name is what skins and animations look up, while path picks the atlas region and falls back
// to the name. This lets several attachments share one region. A bounding box does not consult the
// atlas, so its page stays null.
std::unique_ptr<Attachment> ReadAttachment(json_object* o, const Atlas& atlas, const std::string& name,
                                           const std::string& where) {
    auto a = std::make_unique<Attachment>();
    a->name = name;
    const std::string type = Text(o, "type", "region", where);
    const std::string path = Text(o, "path", name, where);
    float rgba[4] = {1, 1, 1, 1};
    Colour(o, "color", rgba, where);
    a->r = rgba[0];
    a->g = rgba[1];
    a->b = rgba[2];
    a->a = rgba[3];
    if (type == "region") {
        a->type = AttachmentType::Region;
        a->x = Number(o, "x", 0, where);
        a->y = Number(o, "y", 0, where);
        a->rotation = Number(o, "rotation", 0, where);
        a->scaleX = Number(o, "scaleX", 1, where);
        a->scaleY = Number(o, "scaleY", 1, where);
        a->width = Number(o, "width", 0, where);
        a->height = Number(o, "height", 0, where);
        SetRegion(*a, atlas, path, where);
        // It takes no arguments and works from the fields, so placement, size and region have to
        // be filled in first.
        a->UpdateRegionOffset();
    } else if (type == "mesh") {
        a->type = AttachmentType::Mesh;
        a->vertices = Numbers(o, "vertices", where);
        a->uvs = Numbers(o, "uvs", where);
        if (a->vertices.empty() || a->vertices.size() % 2 != 0) Fail(where + ".vertices", "expected x, y pairs");
        // Both arrays hold two numbers per vertex, so equal sizes mean that every vertex has its
        // texture coordinates.
        if (a->uvs.size() != a->vertices.size()) Fail(where + ".uvs", "one u, v pair per vertex");
        // Reading indices as floats loses nothing here: a float holds whole numbers exactly up to
        // 16777216, far above the vertex limit below.
        const std::vector<float> tri = Numbers(o, "triangles", where);
        if (tri.empty() || tri.size() % 3 != 0) Fail(where + ".triangles", "expected index triples");
        const size_t count = a->vertices.size() / 2;
        // With at most 65535 vertices the highest index is 65534, which fits the uint16_t of
        // triangles.
        if (count > 65535) Fail(where + ".vertices", "too many vertices");
        for (float t : tri) {
            // The sign is tested before the cast, because converting a negative float to size_t is
            // undefined. With 4 vertices, 0 to 3 pass, while -1, 1.5 and 4 fail.
            if (t < 0 || t != std::floor(t) || static_cast<size_t>(t) >= count)
                Fail(where + ".triangles", "index outside the vertices");
            a->triangles.push_back(static_cast<uint16_t>(t));
        }
        SetRegion(*a, atlas, path, where);
    } else if (type == "boundingbox") {
        a->type = AttachmentType::BoundingBox;
        a->vertices = Numbers(o, "vertices", where);
        if (a->vertices.size() < 6 || a->vertices.size() % 2 != 0)
            Fail(where + ".vertices", "a polygon needs at least three x, y pairs");
    } else {
        Fail(where + ".type", "unknown attachment type \"" + type + "\"");
    }
    return a;
}

// Keys of one timeline: times ascending; the animation's duration grows to the last.
void ReadKeys(json_object* keys, const std::string& where, float* duration,
              const std::function<void(json_object*, const std::string&)>& each, Timeline& t) {
    // The caller's timeline t must be the same one the callback fills. ReadKeys adds the time and
    // curve of a key, and the callback adds what is particular to the timeline's kind.
    Array(keys, where);
    if (Length(keys) == 0) Fail(where, "a timeline needs keys");
    for (size_t i = 0; i < Length(keys); ++i) {
        const std::string at = Item(where, i);
        json_object* k = Object(At(keys, i), at);
        const float time = Number(k, "time", 0, at);
        if (time < 0) Fail(at + ".time", "negative time");
        // Equal times pass, so two keys may share a moment to make a jump, as in 0, 0.5, 0.5, 1.
        if (!t.times.empty() && time < t.times.back()) Fail(at + ".time", "keys out of time order");
        t.times.push_back(time);
        t.curves.push_back(ReadCurve(k, at));
        // The callback has to add exactly one key's worth of data on each call, since times,
        // curves and values are matched by key index.
        each(k, at);
        // The duration is shared by all timelines of the animation, so it ends as the latest key
        // time among them.
        if (time > *duration) *duration = time;
    }
}

// Bone, slot and event names are resolved against data while reading, so those lists must be
// complete before this runs. A name that is not found fails the whole read.
std::unique_ptr<Animation> ReadAnimation(json_object* o, SkeletonData& data, const std::string& where) {
    auto anim = std::make_unique<Animation>();
    anim->name = RequiredText(o, "name", where);
    float duration = 0;
    if (json_object* bones = Member(o, "bones")) {
        Array(bones, where + ".bones");
        for (size_t i = 0; i < Length(bones); ++i) {
            const std::string at = Item(where + ".bones", i);
            json_object* b = Object(At(bones, i), at);
            const std::string boneName = RequiredText(b, "bone", at);
            const int bone = data.FindBone(boneName);
            if (bone < 0) Fail(at, "no bone \"" + boneName + "\"");
            struct Kind {
                const char* key;
                Timeline::Kind kind;
            };
            for (const Kind& kind : {Kind{"rotate", Timeline::Rotate}, Kind{"translate", Timeline::Translate},
                                     Kind{"scale", Timeline::Scale}}) {
                json_object* keys = Member(b, kind.key);
                // A bone entry may hold any subset of the three kinds, and each one present
                // becomes its own timeline.
                if (keys == nullptr) continue;
                Timeline t;
                t.kind = kind.kind;
                t.target = bone;
                ReadKeys(
                    keys, at + "." + kind.key, &duration,
                    [&](json_object* k, const std::string& w) {
                        if (kind.kind == Timeline::Rotate) {
                            t.values.push_back(Number(k, "angle", 0, w));
                        } else {
                            // An axis left out of a key takes the neutral value: 1 for scale, 0
                            // for translation. A scale key with only x = 2 thus stores 2, 1.
                            const float base = kind.kind == Timeline::Scale ? 1.0f : 0.0f;
                            t.values.push_back(Number(k, "x", base, w));
                            t.values.push_back(Number(k, "y", base, w));
                        }
                    },
                    t);
                // The callback holds t by reference but lives only during the ReadKeys call, so
                // moving t away afterwards is fine.
                anim->timelines.push_back(std::move(t));
            }
        }
    }
    if (json_object* slots = Member(o, "slots")) {
        Array(slots, where + ".slots");
        for (size_t i = 0; i < Length(slots); ++i) {
            const std::string at = Item(where + ".slots", i);
            json_object* s = Object(At(slots, i), at);
            const std::string slotName = RequiredText(s, "slot", at);
            const int slot = data.FindSlot(slotName);
            if (slot < 0) Fail(at, "no slot \"" + slotName + "\"");
            // A key with a missing or null name still adds an empty string, which keeps names in
            // step with times.
            if (json_object* keys = Member(s, "attachment")) {
                Timeline t;
                t.kind = Timeline::Attachment;
                t.target = slot;
                ReadKeys(
                    keys, at + ".attachment", &duration,
                    [&](json_object* k, const std::string& w) { t.names.push_back(Text(k, "name", "", w)); }, t);
                anim->timelines.push_back(std::move(t));
            }
            if (json_object* keys = Member(s, "color")) {
                Timeline t;
                t.kind = Timeline::Colour;
                t.target = slot;
                ReadKeys(
                    keys, at + ".color", &duration,
                    [&](json_object* k, const std::string& w) {
                        float rgba[4] = {1, 1, 1, 1};
                        Colour(k, "color", rgba, w);
                        // Four values are added even when the key has no colour, in which case
                        // they are all 1; skipping them would shift the later keys.
                        t.values.insert(t.values.end(), rgba, rgba + 4);
                    },
                    t);
                anim->timelines.push_back(std::move(t));
            }
        }
    }
    if (json_object* events = Member(o, "events")) {
        Timeline t;
        t.kind = Timeline::Events;
        ReadKeys(
            events, where + ".events", &duration,
            [&](json_object* k, const std::string& w) {
                const std::string name = RequiredText(k, "name", w);
                const EventData* e = data.FindEvent(name);
                if (e == nullptr) Fail(w, "no event \"" + name + "\"");
                Event ev;
                // The pointer stays good because the event data is held through unique_ptr and
                // does not move when the vector grows.
                ev.data = e;
                ev.time = Number(k, "time", 0, w);
                // A key's own payload overrides the event's defaults one member at a time: if the
                // event has int 5 and the key gives only a float, the fired event carries 5 and
                // that float.
                ev.intValue = Integer(k, "int", e->intValue, w);
                ev.floatValue = Number(k, "float", e->floatValue, w);
                ev.stringValue = Text(k, "string", e->stringValue, w);
                t.events.push_back(ev);
            },
            t);
        anim->timelines.push_back(std::move(t));
    }
    // Stays 0 when there are no timelines or when all keys sit at time 0.
    anim->duration = duration;
    return anim;
}

// The order of the sections matters, not their order in the text: slots look up bones, skins look
// up slots, and animations look up bones, slots and events. A failure leaves data half filled, so
// the caller must throw it away.
void ReadAll(json_object* root, const Atlas& atlas, SkeletonData& data) {
    Object(root, "skeleton");
    // Bones are the one required section: a missing member reaches Array as null and fails,
    // whereas the later sections are skipped when absent.
    json_object* bones = Array(Member(root, "bones"), "bones");
    if (Length(bones) == 0) Fail("bones", "a skeleton needs a root bone");
    for (size_t i = 0; i < Length(bones); ++i) {
        const std::string at = Item("bones", i);
        json_object* b = Object(At(bones, i), at);
        BoneData bd;
        bd.name = RequiredText(b, "name", at);
        // Look-ups return the first match, so a second bone of the same name could not be reached
        // by name.
        if (data.FindBone(bd.name) >= 0) Fail(at, "bone \"" + bd.name + "\" given twice");
        bd.index = static_cast<int>(i);
        const std::string parent = Text(b, "parent", "", at);
        if (!parent.empty()) {
            // The bone itself is not in data.bones yet, so only earlier bones can match. This
            // rules out cycles and self-parenting and keeps every parent index below the child's,
            // so one forward pass meets parents first. The first bone fails here if it names a
            // parent.
            bd.parent = data.FindBone(parent);
            if (bd.parent < 0) Fail(at, "parent \"" + parent + "\" is not an earlier bone");
        } else if (i != 0) {
            Fail(at, "only the first bone is the root");
        }
        bd.length = Number(b, "length", 0, at);
        bd.x = Number(b, "x", 0, at);
        bd.y = Number(b, "y", 0, at);
        bd.rotation = Number(b, "rotation", 0, at);
        bd.scaleX = Number(b, "scaleX", 1, at);
        bd.scaleY = Number(b, "scaleY", 1, at);
        data.bones.push_back(bd);
    }
    if (json_object* slots = Member(root, "slots")) {
        Array(slots, "slots");
        for (size_t i = 0; i < Length(slots); ++i) {
            const std::string at = Item("slots", i);
            json_object* s = Object(At(slots, i), at);
            SlotData sd;
            sd.name = RequiredText(s, "name", at);
            if (data.FindSlot(sd.name) >= 0) Fail(at, "slot \"" + sd.name + "\" given twice");
            sd.index = static_cast<int>(i);
            const std::string bone = RequiredText(s, "bone", at);
            sd.bone = data.FindBone(bone);
            if (sd.bone < 0) Fail(at, "no bone \"" + bone + "\"");
            // Kept as a name only and not checked, because the skins that could supply the
            // attachment are read later.
            sd.attachment = Text(s, "attachment", "", at);
            float rgba[4] = {1, 1, 1, 1};
            Colour(s, "color", rgba, at);
            sd.r = rgba[0];
            sd.g = rgba[1];
            sd.b = rgba[2];
            sd.a = rgba[3];
            data.slots.push_back(sd);
        }
    }
    if (json_object* skins = Member(root, "skins")) {
        Array(skins, "skins");
        for (size_t i = 0; i < Length(skins); ++i) {
            const std::string at = Item("skins", i);
            json_object* s = Object(At(skins, i), at);
            auto skin = std::make_unique<Skin>();
            skin->name = RequiredText(s, "name", at);
            if (data.FindSkin(skin->name) != nullptr) Fail(at, "skin \"" + skin->name + "\" given twice");
            if (json_object* list = Member(s, "attachments")) {
                Array(list, at + ".attachments");
                for (size_t k = 0; k < Length(list); ++k) {
                    const std::string w = Item(at + ".attachments", k);
                    json_object* a = Object(At(list, k), w);
                    const std::string slotName = RequiredText(a, "slot", w);
                    const int slot = data.FindSlot(slotName);
                    if (slot < 0) Fail(w, "no slot \"" + slotName + "\"");
                    const std::string name = RequiredText(a, "name", w);
                    // The slot and name together form the key, so the same attachment name may
                    // appear again under another slot.
                    if (skin->Find(slot, name) != nullptr) Fail(w, "attachment \"" + name + "\" given twice");
                    skin->entries.push_back({slot, name, ReadAttachment(a, atlas, name, w)});
                }
            }
            // The raw pointer is taken before the move below. Moving the unique_ptr passes on
            // ownership but leaves the skin at the same address, so defaultSkin remains valid.
            if (skin->name == "default") data.defaultSkin = skin.get();
            data.skins.push_back(std::move(skin));
        }
    }
    if (json_object* events = Member(root, "events")) {
        Array(events, "events");
        for (size_t i = 0; i < Length(events); ++i) {
            const std::string at = Item("events", i);
            json_object* e = Object(At(events, i), at);
            auto ed = std::make_unique<EventData>();
            ed->name = RequiredText(e, "name", at);
            ed->intValue = Integer(e, "int", 0, at);
            ed->floatValue = Number(e, "float", 0, at);
            ed->stringValue = Text(e, "string", "", at);
            data.events.push_back(std::move(ed));
        }
    }
    if (json_object* animations = Member(root, "animations")) {
        Array(animations, "animations");
        for (size_t i = 0; i < Length(animations); ++i) {
            const std::string at = Item("animations", i);
            auto anim = ReadAnimation(Object(At(animations, i), at), data, at);
            // Tested before the animation is added, as it would otherwise find itself.
            if (data.FindAnimation(anim->name) != nullptr) Fail(at, "animation \"" + anim->name + "\" given twice");
            data.animations.push_back(std::move(anim));
        }
    }
}

}  // namespace

// The error pointer must not be null; it is written only on failure. The result refers to atlas
// pages, so the atlas has to stay alive as long as the returned data.
std::unique_ptr<SkeletonData> ReadSkeletonJson(const char* text, size_t length, const Atlas& atlas,
                                               std::string* error) {
    if (text == nullptr || length == 0) {
        *error = "empty skeleton text";
        return nullptr;
    }
    // The tokener takes its length as an int, and a larger size would not survive the cast.
    if (length > 0x7FFFFFFF) {
        *error = "skeleton text too long";
        return nullptr;
    }
    json_tokener* tok = json_tokener_new();
    json_object* root = json_tokener_parse_ex(tok, text, static_cast<int>(length));
    // The error code and the offset live in the tokener, so both are fetched before it is freed.
    const json_tokener_error err = json_tokener_get_error(tok);
    const size_t used = tok->char_offset;
    json_tokener_free(tok);
    // The code json_tokener_continue means that the tokener still wanted input, as with a text cut
    // off inside an object, so it gets a message of its own.
    if (root == nullptr || err != json_tokener_success) {
        if (root != nullptr) json_object_put(root);
        *error = std::string("skeleton JSON: ") +
                 (err == json_tokener_continue ? "the text ends early" : json_tokener_error_desc(err)) +
                 " near byte " + std::to_string(used);
        return nullptr;
    }
    auto data = std::make_unique<SkeletonData>();
    try {
        ReadAll(root, atlas, *data);
    } catch (const ReadError& e) {
        // The tree is released on this path as well; the half-filled data goes with its
        // unique_ptr.
        json_object_put(root);
        *error = std::string("skeleton JSON: ") + e.what();
        return nullptr;
    }
    // Names and numbers were copied out of the tree, so nothing in data depends on it any longer.
    json_object_put(root);
    return data;
}

// ---- look-ups ----

int SkeletonData::FindBone(const std::string& name) const {
    // The position found equals the bone's index field, because ReadAll adds bones in array order.
    // While reading, the search covers just the bones added so far.
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns a position in slots, which timelines store as target and skin entries as slot; -1 when
// the name is unknown.
int SkeletonData::FindSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer is borrowed: the skin belongs to this object and must not be deleted by the caller.
Skin* SkeletonData::FindSkin(const std::string& name) const {
    for (const auto& s : skins)
        if (s->name == name) return s.get();
    return nullptr;
}

Animation* SkeletonData::FindAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a->name == name) return a.get();
    return nullptr;
}

// Returns the shared definition with its default payload, not a fired event; null when there is
// none of that name.
EventData* SkeletonData::FindEvent(const std::string& name) const {
    for (const auto& e : events)
        if (e->name == name) return e.get();
    return nullptr;
}

// Both slot and name must match, and there is no fallback to the default skin here; null means
// that this skin alone lacks the attachment.
Attachment* Skin::Find(int slot, const std::string& n) const {
    for (const Entry& e : entries)
        if (e.slot == slot && e.name == n) return e.attachment.get();
    return nullptr;
}

}  // namespace skel
