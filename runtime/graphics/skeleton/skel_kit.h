// Our skeletal-animation kit: atlas, skeleton data read from JSON, the live
// skeleton (bones, slots, skin, attachments), animations with timelines and
// curves, the animation state with tracks and mixing, events, and the
// bounding polygons. The host gives it textures for atlas pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skel {

// ---- Atlas ----
struct AtlasPage {
    std::string name;
    int width = 0, height = 0;
    int texture = -1;  // host texture id; -1 without one
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// Creates the page's texture (and may set its size); path is folder + page name.
using PageLoader = std::function<void(AtlasPage& page, const std::string& path)>;
using PageDisposer = std::function<void(AtlasPage& page)>;

class Atlas {
public:
    // Parses the atlas text; false with an error text.
    bool Parse(const char* text, size_t length, const std::string& folder, const PageLoader& loader,
               std::string* error);
    void Dispose(const PageDisposer& disposer);
    const AtlasRegion* FindRegion(const std::string& name) const;

    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
};

// ---- Setup data ----
struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    std::string attachment;  // empty: none
    float r = 1, g = 1, b = 1, a = 1;
};

enum class AttachmentType { Region, Mesh, BoundingBox };

// A texture place: the page (shared from the atlas, or owned by a created
// attachment) and the texture coordinates of the region's corners.
struct Attachment {
    AttachmentType type = AttachmentType::Region;
    std::string name;
    // Region: placement on the bone and size.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float r = 1, g = 1, b = 1, a = 1;
    const AtlasPage* page = nullptr;
    float u = 0, v = 0, u2 = 0, v2 = 0;  // region texture coordinates, 0..1 of the page
    // Region corners in bone space: bottom-left, top-left, top-right, bottom-right.
    float offset[8] = {};
    // Mesh and bounding box: vertices in bone space (x, y pairs).
    std::vector<float> vertices;
    std::vector<float> uvs;  // mesh: 0..1 of the region
    std::vector<uint16_t> triangles;

    void UpdateRegionOffset();
};

struct Skin {
    std::string name;
    struct Entry {
        int slot;
        std::string name;
        std::unique_ptr<Attachment> attachment;
    };
    std::vector<Entry> entries;
    Attachment* Find(int slot, const std::string& name) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// ---- Curves and timelines ----
// Per key: linear, stepped, or a bezier (cx1, cy1, cx2, cy2) between this key and the next.
struct Curve {
    enum Kind : uint8_t { Linear, Stepped, Bezier } kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The eased fraction of a linear fraction p in 0..1.
    float Apply(float p) const;
};

class Skeleton;

struct Timeline {
    enum Kind : uint8_t { Rotate, Translate, Scale, Attachment, Colour, Events } kind = Rotate;
    int target = 0;  // bone or slot index
    std::vector<float> times;
    std::vector<float> values;  // per key: 1 (rotate), 2 (translate, scale) or 4 (colour) values
    std::vector<Curve> curves;
    std::vector<std::string> names;  // attachment keys
    std::vector<Event> events;       // event keys
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* fired, float alpha) const;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
    void Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<const Event*>* fired,
               float alpha) const;
};

class SkeletonData {
public:
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;

    int FindBone(const std::string& name) const;
    int FindSlot(const std::string& name) const;
    Skin* FindSkin(const std::string& name) const;
    Animation* FindAnimation(const std::string& name) const;
    EventData* FindEvent(const std::string& name) const;
};

// Reads skeleton JSON against an atlas; null with an error text.
std::unique_ptr<SkeletonData> ReadSkeletonJson(const char* text, size_t length, const Atlas& atlas,
                                               std::string* error);

// ---- The live skeleton ----
struct Bone {
    BoneData* data = nullptr;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform: the 2x2 matrix {a b; c d} and the position.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    float appliedRotation = 0, worldSignX = 1, worldSignY = 1;
    void SetToSetupPose();
};

struct Slot {
    SlotData* data = nullptr;
    int bone = 0;
    float r = 1, g = 1, b = 1, a = 1;
    Attachment* attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);

    void UpdateWorldTransform();
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // Skin null: none. Attachments of the old skin that the new one has too
    // are switched (only when there was an old skin); else the default skin's
    // setup attachments follow at the next slot reset.
    void SetSkin(Skin* skin);
    Attachment* GetAttachment(int slot, const std::string& name) const;
    int FindBone(const std::string& name) const { return data->FindBone(name); }
    int FindSlot(const std::string& name) const { return data->FindSlot(name); }

    // World positions of an attachment's vertices on its slot: 4 corners of a
    // region (bottom-left, top-left, top-right, bottom-right) or every mesh and
    // bounding-box vertex.
    void ComputeWorldVertices(const Slot& slot, const Attachment& attachment, std::vector<float>* out) const;

    SkeletonData* data;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<int> drawOrder;
    Skin* skin = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    float x = 0, y = 0;
    bool flipX = false, flipY = false;
    static bool yDown;
};

// ---- Animation state ----
struct AnimationStateData {
    explicit AnimationStateData(SkeletonData* d) : data(d) {}
    SkeletonData* data;
    float defaultMix = 0;
    struct Mix {
        const Animation* from;
        const Animation* to;
        float duration;
    };
    std::vector<Mix> mixes;
    void SetMix(const Animation* from, const Animation* to, float duration);
    float GetMix(const Animation* from, const Animation* to) const;
};

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    float time = 0, lastTime = -1, endTime = 0;
    float mixTime = 0, mixDuration = 0;
    std::unique_ptr<TrackEntry> previous;
};

enum EventType { EVENT_START = 0, EVENT_END = 1, EVENT_COMPLETE = 2, EVENT_EVENT = 3 };

class AnimationState {
public:
    using Listener = std::function<void(int track, EventType type, const Event* event)>;
    explicit AnimationState(AnimationStateData* d) : data(d) {}

    void Update(float delta);
    void Apply(Skeleton& skeleton);
    TrackEntry* SetAnimation(int track, const Animation* animation, bool loop);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track) const;

    AnimationStateData* data;
    std::vector<std::unique_ptr<TrackEntry>> tracks;
    Listener listener;
};

// ---- Bounding polygons ----
class Bounds {
public:
    struct Polygon {
        const Attachment* attachment;
        std::vector<float> points;  // x, y pairs in world space
    };
    void Update(const Skeleton& skeleton, bool updateBox);

    bool ContainsPoint(float px, float py) const;
    // True when the segment crosses an edge of a polygon or lies inside one.
    bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
    static bool PolygonContains(const Polygon& p, float px, float py);
    static bool PolygonIntersectsSegment(const Polygon& p, float x1, float y1, float x2, float y2);

    std::vector<Polygon> polygons;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

}  // namespace skel
