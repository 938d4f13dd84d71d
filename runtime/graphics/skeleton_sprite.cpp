// Skeleton sprites: loading (archive record or file pair), the instance state,
// posing by image index, events, bounds, collisions and drawing.
#include "runtime/graphics/skeleton_sprite.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/load_save.h"
#include "runtime/graphics/image_file.h"
#include "runtime/graphics/skeleton/skel_ds.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/graphics/sprite.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/render/batch.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/texture.h"
#include "runtime/graphics/room.h"

// Loads skeleton data and atlas pages for sprites, and poses, draws and hit-tests per-instance
// states over that shared data. Pose is the centre: it turns a change of frame into a time step,
// applies the animation, runs event code and rebuilds transforms and bounds, which drawing and
// collision then read. States hold raw pointers into the sprite's data, so owned states are kept
// in a list and releases during a pose wait until the outermost InUse ends. DrawingInstance names
// the receiver of animation events, so the instance layer sets it around each query.
int SkeletonEventMapId = -1;

namespace {

// Sent by Pose after the animation is applied and before world transforms are built, so its code
// can still move bones and have the change show.
constexpr int kAnimationUpdateEvent = 58;
// Sent by OnEvent for an event keyed in an animation, while SkeletonEventMapId names the map with
// its values.
constexpr int kAnimationEvent = 59;
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;

// Adding and subtracting the same key byte modulo 256 undo each other: with key byte 200, 100
// becomes 44 and 44 becomes 100 again.
void ScrambleRun(uint8_t* bytes, uint32_t length, bool restore) {
    uint32_t key = SKELETON_SCRAMBLE_SEED;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t k = static_cast<uint8_t>(key & 0xFFu);
        bytes[i] = restore ? static_cast<uint8_t>(bytes[i] - k) : static_cast<uint8_t>(bytes[i] + k);
        // The key depends only on the seed and the position, not on the bytes. Each run must
        // therefore be restored from its own first byte; two runs joined together would not come
        // out right.
        key = key * (key + 1u);
    }
}

// Wraps t into [0, d) as t - floor(t / d) * d; t itself when d <= 0.
double WrapFrames(double t, double d) { return d <= 0.0 ? t : t - std::floor(t / d) * d; }

// A float made an int, held inside the int range.
int ToInt(double v) {
    // The negated test also catches NaN, which compares false with everything. Casting NaN or an
    // out-of-range value to int is undefined, so both limits come before the cast.
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int>(v);
}

// The remainder takes the sign of the value in C++, so -1 with count 10 gives -1 and is lifted to
// 9. The count must be above zero.
int WrapInt(int value, int count) {
    int r = value % count;
    return r < 0 ? r + count : r;
}

// Building a std::string from a null pointer is undefined, so null becomes the empty name.
std::string Name(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// Cuts the fraction off, so 0.5 becomes 127. NaN fails the test and becomes 0.
uint8_t Channel(float v) {
    const float c = v * 255.0f;
    if (!(c > 0.0f)) return 0;
    return c >= 255.0f ? 255 : static_cast<uint8_t>(c);
}

void EmitTriangles(DeviceTexture* texture, const Vertex24* vertices, size_t count) {
    // A multiple of three, so no triangle is split between two batch allocations.
    const size_t chunk = 65535 - 65535 % 3;
    for (size_t at = 0; at < count; at += chunk) {
        const size_t n = std::min(chunk, count - at);
        auto* out = static_cast<Vertex24*>(GR_Batch_Alloc(GFX_PT_TRIANGLELIST, texture, VERTEX_KIND_TEXTURED,
                                                           static_cast<int>(n)));
        // When the batch gives no room, the rest of the triangles are dropped.
        if (out == nullptr) return;
        std::memcpy(out, vertices + at, n * sizeof(Vertex24));
    }
}

// The states instances hold (their owner set), in no particular order.
std::vector<CSkeletonInstance*>& OwnedStates() {
    // The vector is never deleted, so a state destroyed during program shutdown can still take
    // itself out of it.
    static auto* states = new std::vector<CSkeletonInstance*>();
    return *states;
}

// Sets the owner and enters the list together. The rule is that a state has an owner exactly while
// it is listed; the destructor and ReleaseInstanceStates depend on it. Without an owner the state
// belongs to the caller alone.
CSkeletonInstance* Own(CSkeletonInstance* state, CInstance* owner) {
    if (state != nullptr && owner != nullptr) {
        state->owner = owner;
        OwnedStates().push_back(state);
    }
    return state;
}

// Fills the gap with the last entry, which is cheap but changes the order. A state that is not
// listed is ignored.
void Disown(CSkeletonInstance* state) {
    std::vector<CSkeletonInstance*>& states = OwnedStates();
    const auto found = std::find(states.begin(), states.end(), state);
    if (found == states.end()) return;
    *found = states.back();
    states.pop_back();
}

// Event code run while a skeleton is posed may release the state being posed
// or free the sprite's data under it. Such releases wait until the outermost
// pose or draw returns; the state is cut off from its instance at once.
int PoseDepth = 0;

// Things released during a pose. The states are raw pointers, so FreeRetired has to delete them by
// hand before the data they point into goes.
struct Retired {
    std::vector<CSkeletonInstance*> states;
    std::vector<std::unique_ptr<skel::SkeletonData>> data;
    std::vector<std::unique_ptr<skel::Atlas>> atlases;
};

// Null while nothing waits, which lets the end of a pose skip the work with one test.
Retired* RetiredParts = nullptr;

void FreeAtlasPages(skel::Atlas& atlas) {
    atlas.Dispose([](skel::AtlasPage& p) {
        // A negative id marks a page without a texture. Resetting it keeps a second call from
        // freeing the same texture again.
        if (p.texture >= 0) GR_Texture_Free(p.texture);
        p.texture = -1;
    });
}

// States first, then the data they pose, then the atlas their attachments name.
void FreeRetired() {
    // The list is taken out of the global first, so anything retired while these are deleted
    // starts a new list instead of growing the one being walked.
    const std::unique_ptr<Retired> r(RetiredParts);
    RetiredParts = nullptr;
    for (CSkeletonInstance* s : r->states) delete s;
    r->data.clear();
    for (auto& a : r->atlases) FreeAtlasPages(*a);
}

Retired& RetiredNow() {
    if (RetiredParts == nullptr) RetiredParts = new Retired();
    return *RetiredParts;
}

// Held while a state or the sprite's data is in use across event code.
class InUse {
public:
    InUse() { ++PoseDepth; }
    ~InUse() {
        // Poses nest when event code poses another skeleton. Only the outermost end frees, since
        // an outer frame may still be using a retired state.
        if (--PoseDepth == 0 && RetiredParts != nullptr) FreeRetired();
    }
    // A copy would lower the depth once more than it was raised, and parts would be freed too
    // early.
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
};

// Frees a state, or marks it released and frees it once no pose holds it.
void Retire(CSkeletonInstance* state) {
    if (state == nullptr) return;
    // With no pose running, nothing on the stack can hold the state. The destructor takes it out
    // of the owned list.
    if (PoseDepth == 0) {
        delete state;
        return;
    }
    if (state->owner != nullptr) {
        // Leaving the list at once keeps ReleaseInstanceStates from finding the state again and
        // retiring it twice, which would end in a double delete.
        Disown(state);
        state->owner = nullptr;
    }
    // Tells the pose in progress to stop and OnEvent to send nothing more.
    state->released = true;
    RetiredNow().states.push_back(state);
}

// The instance states on data about to be freed go first: each owner is left
// without a state and its box is computed again (an owner in the current
// collision tree is queued to re-enter it; one in no tree stays out).
void ReleaseInstanceStates(const skel::SkeletonData* freed) {
    // Collected first, because Retire takes entries out of the owned list and would disturb a loop
    // over it.
    std::vector<CSkeletonInstance*> released;
    for (CSkeletonInstance* s : OwnedStates())
        if (s->data == freed) released.push_back(s);
    for (CSkeletonInstance* s : released) {
        // Not null, as only states with an owner are listed. Read before Retire, which clears it
        // or deletes the state.
        CInstance* owner = s->owner;
        owner->skeleton = nullptr;
        owner->boxDirty = 1;
        if (CollisionTreeMode && InstanceTree != nullptr && owner->treeEntry.generation == InstanceTreeGeneration)
            Collision_MarkMoved(owner);
        Retire(s);
    }
}

}  // namespace

void Skeleton_Unscramble(uint8_t* bytes, uint32_t length) { ScrambleRun(bytes, length, true); }
void Skeleton_Scramble(uint8_t* bytes, uint32_t length) { ScrambleRun(bytes, length, false); }

// Frame counts are durations times this rate, so the same animation has a different number of
// frames when the rate changes. Without a room the rate is 30.
double Skeleton_FrameRate() {
    if (ArchiveHasLayers) return FrameRateTimer.GetFps();
    return CurrentRoom != nullptr ? static_cast<double>(CurrentRoom->speed) : 30.0;
}

int SkeletonEventMap() { return SkeletonEventMapId; }

CSkeletonSprite* Sprite_Skeleton(CSprite* sprite) {
    if (sprite == nullptr || sprite->kind != SPRITE_KIND_SKELETON) return nullptr;
    return sprite->skeleton;
}

// ---- CSkeletonSprite ----

CSkeletonSprite::CSkeletonSprite(const uint8_t* record, uint32_t jsonLength, uint32_t atlasLength,
                                 uint32_t textureBytes, int width, int height) {
    // The record's runs are copied before they are restored, so the archive
    // stays as written however often it is read.
    std::vector<uint8_t> json(record, record + jsonLength);
    // The record is laid out as JSON, atlas text, then image, with no gaps; the two lengths give
    // all three starts.
    std::vector<uint8_t> atlasText(record + jsonLength, record + jsonLength + atlasLength);
    // Each run was scrambled from the seed on its own, so they are restored separately.
    Skeleton_Unscramble(json.data(), jsonLength);
    Skeleton_Unscramble(atlasText.data(), atlasLength);
    // Points into the record instead of copying it. A non-null png also tells LoadPage to take the
    // image from memory, so it is set before Build and cleared right after.
    png = record + jsonLength + atlasLength;
    pngBytes = textureBytes;
    pngWidth = width;
    pngHeight = height;
    Build(reinterpret_cast<const char*>(json.data()), jsonLength, reinterpret_cast<const char*>(atlasText.data()),
          atlasLength, "");
    png = nullptr;
}

CSkeletonSprite::~CSkeletonSprite() { Free(); }

void CSkeletonSprite::LoadPage(skel::AtlasPage& page, const std::string& path) {
    // Set before anything can fail, so each early return leaves the page marked as having no
    // texture.
    page.texture = -1;
    if (png != nullptr) {
        int w = 0, h = 0;
        uint32_t* pixels = ReadPNG(png, pngBytes, &w, &h, false);
        if (pixels == nullptr) return;
        if (w != pngWidth || h != pngHeight) {
            // The record's size words must describe its image.
            DebugConsole->Output("Skeleton atlas page %s: the image is %d x %d, the record says %d x %d\n",
                                 page.name.c_str(), w, h, pngWidth, pngHeight);
            // Once ReadPNG has returned pixels, each way out has to free them, this refusal
            // included.
            ReadPNG_Free();
            return;
        }
        page.width = pngWidth;
        page.height = pngHeight;
        page.texture =
            GR_Texture_CreateFromPixels(w, h, pixels, static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4u);
        ReadPNG_Free();
        return;
    }
    // A page file beside the atlas: only a plain name inside the atlas's folder.
    const std::string& name = page.name;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == ".." ||
        name == ".")
        return;
    int size = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(path.c_str(), &size);
    if (bytes == nullptr) return;
    int w = 0, h = 0;
    // An empty file is not handed to the decoder; it ends like an unreadable image, with no
    // texture.
    uint32_t* pixels = size > 0 ? ReadPNG(bytes, static_cast<uint32_t>(size), &w, &h, false) : nullptr;
    if (pixels != nullptr) {
        page.width = w;
        page.height = h;
        page.texture =
            GR_Texture_CreateFromPixels(w, h, pixels, static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4u);
        ReadPNG_Free();
    }
    // Freed only after decoding, which reads from these bytes, and on success and failure alike.
    MEM_FREE(bytes);
}

// The atlas is parsed before the JSON because the JSON reader needs it. On failure error holds the
// reason, the pages are released and data stays null.
void CSkeletonSprite::Build(const char* json, uint32_t jsonLength, const char* atlasText, uint32_t atlasLength,
                            const std::string& folder) {
    auto a = std::make_unique<skel::Atlas>();
    std::string why;
    const bool parsed = a->Parse(atlasText, atlasLength, folder,
                                 [this](skel::AtlasPage& p, const std::string& path) { LoadPage(p, path); }, &why);
    // Stored even when parsing failed, so DisposeAtlas can free the textures of pages loaded
    // before the error.
    atlas = std::move(a);
    if (!parsed) {
        error = why;
        DisposeAtlas();
        return;
    }
    data = skel::ReadSkeletonJson(json, jsonLength, *atlas, &why);
    if (data == nullptr) {
        error = why;
        DisposeAtlas();
    }
}

void CSkeletonSprite::DisposeAtlas() {
    if (atlas == nullptr) return;
    // The texture ids live in the pages, so the textures must be freed before the atlas object is.
    FreeAtlasPages(*atlas);
    atlas.reset();
}

bool CSkeletonSprite::LoadFromFile(const char* path) {
    // The old skeleton goes before the new one is read, so a failed load leaves the sprite empty
    // rather than on its former data.
    Free();
    error.clear();
    if (path == nullptr) return false;
    const std::string full = path;
    // Both kinds of slash count. "dir/hero.json" gives folder "dir/" and name "hero", from which
    // hero.atlas and hero.json are read; the extension passed in does not matter.
    const size_t cut = full.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : full.substr(0, cut + 1);
    std::string file = cut == std::string::npos ? full : full.substr(cut + 1);
    const size_t dot = file.find_last_of('.');
    if (dot != std::string::npos) file = file.substr(0, dot);
    // Null sends LoadPage to the page files beside the atlas.
    png = nullptr;

    int atlasSize = 0, jsonSize = 0;
    uint8_t* atlasBytes = LoadSave_ReadWholeFile((folder + file + ".atlas").c_str(), &atlasSize);
    if (atlasBytes == nullptr) {
        error = "cannot read " + folder + file + ".atlas";
        DebugConsole->Output("Error: %s\n", error.c_str());
        return false;
    }
    auto a = std::make_unique<skel::Atlas>();
    std::string why;
    const bool parsed = a->Parse(reinterpret_cast<const char*>(atlasBytes), static_cast<size_t>(atlasSize), folder,
                                 [this](skel::AtlasPage& p, const std::string& at) { LoadPage(p, at); }, &why);
    MEM_FREE(atlasBytes);
    atlas = std::move(a);
    if (!parsed) {
        error = why;
        DebugConsole->Output("Error: %s\n", error.c_str());
        DisposeAtlas();
        return false;
    }
    if (!atlas->regions.empty()) {
        const skel::AtlasRegion& r = atlas->regions.front();
        DebugConsole->Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
    }
    const skel::AtlasPage& p = atlas->pages.front();
    DebugConsole->Output("First page name: %s, size: %d, %d\n", p.name.c_str(), p.width, p.height);

    uint8_t* jsonBytes = LoadSave_ReadWholeFile((folder + file + ".json").c_str(), &jsonSize);
    if (jsonBytes == nullptr) {
        why = "cannot read " + folder + file + ".json";
    } else {
        data = skel::ReadSkeletonJson(reinterpret_cast<const char*>(jsonBytes), static_cast<size_t>(jsonSize), *atlas,
                                      &why);
        MEM_FREE(jsonBytes);
    }
    // An unreadable file and a parse error meet here, each with its reason in why. The atlas pages
    // are loaded by now and have to be released.
    if (data == nullptr) {
        error = why;
        DebugConsole->Output("Error: %s\n", error.c_str());
        DisposeAtlas();
        return false;
    }
    DebugConsole->Output("Default skin name: %s\n",
                         data->defaultSkin != nullptr ? data->defaultSkin->name.c_str() : "");
    return true;
}

void CSkeletonSprite::Free() {
    // Goes first: these states hold pointers into the data, and their owners must lose them before
    // it is destroyed or set aside.
    if (data != nullptr) ReleaseInstanceStates(data.get());
    if (PoseDepth > 0) {
        // A pose in progress may be on this data: it goes when the pose returns.
        if (data != nullptr) RetiredNow().data.push_back(std::move(data));
        if (atlas != nullptr) RetiredNow().atlases.push_back(std::move(atlas));
        return;
    }
    // Data before atlas, as attachments in the data point at atlas pages.
    data.reset();
    DisposeAtlas();
}

// When temporary comes back true, the caller must delete the state.
CSkeletonInstance* CSkeletonSprite::StateFor(CInstance* instance, bool* temporary) {
    *temporary = false;
    if (instance != nullptr) {
        CSkeletonInstance* s = instance->skeleton;
        // An instance may hold a state over another sprite's data; posing that here would mix two
        // skeletons, so the data must match.
        if (s != nullptr && s->data == data.get()) return s;
    }
    *temporary = true;
    // Never given an owner, so it is not in the owned list and Free will not find it.
    return new CSkeletonInstance(data.get());
}

void CSkeletonSprite::DrawInstance(CSkeletonInstance* s, const char* animation, const char* skin, int frame, float x,
                                   float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    if (!IsValid() || s == nullptr) return;
    const InUse use;
    const skel::Animation* anim =
        animation == nullptr ? (data->animations.empty() ? nullptr : data->animations.front().get())
                             : data->FindAnimation(animation);
    // Switching only on a real change lets repeated draws of one animation continue its time
    // instead of restarting it. An unknown name gives null and keeps the current animation.
    if (anim != nullptr && anim != s->currentAnimation) {
        s->state->SetAnimation(0, anim, true);
        s->currentAnimation = anim;
        // The new track entry begins at time zero, and Pose measures its next step from this
        // frame, so the two must restart together.
        s->lastFrame = 0;
        s->dirty = true;
    }
    const char* current = s->GetSkin();
    if (skin == nullptr) {
        if (data->defaultSkin != nullptr && s->skeleton->skin != data->defaultSkin) {
            s->skeleton->SetSkin(data->defaultSkin);
            // The slots are resolved again because SetSkin alone swaps only attachments that both
            // skins name.
            s->skeleton->SetSlotsToSetupPose();
        }
    } else if (std::strcmp(current, skin) != 0) {
        s->SetSkin(skin);
    }
    // A null instance means no update event. A false result can mean that event code released the
    // state, so it must not be drawn.
    if (s->Pose(frame, x, y, xscale, yscale, angle, nullptr)) s->DrawSkeleton(colour, alpha);
}

void CSkeletonSprite::Draw(const char* animation, const char* skin, int frame, float x, float y, float xscale,
                           float yscale, float angle, uint32_t colour, float alpha, CInstance* instance) {
    if (!IsValid()) return;
    const InUse use;
    bool temporary = false;
    CSkeletonInstance* s = StateFor(instance, &temporary);
    DrawInstance(s, animation, skin, frame, x, y, xscale, yscale, angle, colour, alpha);
    // Deleted while use still holds the sprite's data: event code may have retired that data, and
    // it has to outlive the state.
    if (temporary) delete s;
}

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                               float yscale, float angle, uint32_t colour, float alpha) {
    if (!IsValid()) return;
    const skel::Animation* anim =
        animation == nullptr ? (data->animations.empty() ? nullptr : data->animations.front().get())
                             : data->FindAnimation(animation);
    int frame = 0;
    if (anim != nullptr && anim->duration > 0.0f) {
        // Rounded as in FrameCount, so the frame found here fits the count Pose wraps it with.
        const double frames = std::floor(anim->duration * Skeleton_FrameRate() + 0.5);
        // A 2 second animation at 30 frames per second has 60 frames; time 0.5 gives 15.5, cut to
        // 15. The clamp keeps the cast inside the int range, and Pose wraps frames past the end.
        frame = static_cast<int>(std::clamp(time / anim->duration * frames + 0.5, -2e9, 2e9));
    }
    Draw(animation, skin, frame, x, y, xscale, yscale, angle, colour, alpha, DrawingInstance);
}

void CSkeletonSprite::DrawCollision(const char* animation, int frame, float x, float y, float xscale, float yscale,
                                    float angle, uint32_t colour) {
    if (!IsValid()) return;
    const InUse use;
    bool temporary = false;
    // If the instance being drawn holds a state on this data, that state is posed, so an animation
    // named here stays current on it.
    CSkeletonInstance* s = StateFor(DrawingInstance, &temporary);
    const skel::Animation* anim =
        animation == nullptr ? (data->animations.empty() ? nullptr : data->animations.front().get())
                             : data->FindAnimation(animation);
    if (anim != nullptr && anim != s->currentAnimation) {
        s->state->SetAnimation(0, anim, true);
        s->currentAnimation = anim;
        s->lastFrame = 0;
        s->dirty = true;
    }
    if (s->Pose(frame, x, y, xscale, yscale, angle, nullptr)) s->DrawBounds(colour, false);
    if (temporary) delete s;
}

void CSkeletonSprite::DrawForInstance(int frame, float x, float y, float xscale, float yscale, float angle,
                                      uint32_t colour, float alpha) {
    if (!IsValid()) return;
    CInstance* inst = DrawingInstance;
    CSkeletonInstance* s = inst != nullptr ? inst->SkeletonAnimation() : nullptr;
    // The state may belong to another sprite's data; only a match may be drawn as this sprite.
    if (s != nullptr && s->data == data.get()) {
        const InUse use;
        // Passing the instance makes Pose send the update event, even when frame and placement
        // have not changed.
        if (!s->Pose(frame, x, y, xscale, yscale, angle, inst)) return;
        s->DrawSkeleton(colour, alpha);
        if (s->drawCollision) s->DrawBounds(0, true);
        return;
    }
    // Without a matching state a temporary one is drawn with the first animation and the default
    // skin.
    Draw(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
}

void CSkeletonSprite::ListAnimations(int list) const {
    if (!IsValid()) return;
    for (const auto& a : data->animations) SkeletonDs_ListAddText(list, a->name.c_str());
}

void CSkeletonSprite::ListSkins(int list) const {
    if (!IsValid()) return;
    for (const auto& s : data->skins) SkeletonDs_ListAddText(list, s->name.c_str());
}

void CSkeletonSprite::ListSlots(int list) const {
    if (!IsValid()) return;
    // Checked before the first map is made, as there would be no list to put it in.
    if (!SkeletonDs_ListExists(list)) return;
    for (const skel::SlotData& s : data->slots) {
        const int map = DsMap_Create();
        SkeletonDs_Set(map, "name", 0, s.name.c_str());
        // The bone is given by name, which is what the bone functions take; the index means
        // nothing to a script.
        SkeletonDs_Set(map, "bone", 0, data->bones[static_cast<size_t>(s.bone)].name.c_str());
        SkeletonDs_Set(map, "attachment", 0, s.attachment.empty() ? "(none)" : s.attachment.c_str());
        DsList_AddMap(list, map);
    }
}

// ---- CSkeletonInstance ----

CSkeletonInstance::CSkeletonInstance(skel::SkeletonData* d) : data(d) { Init(); }

// Shared by both constructors. The data must have at least one bone, since the first one serves as
// the root.
void CSkeletonInstance::Init() {
    skeleton = std::make_unique<skel::Skeleton>(data);
    // Remembered because Pose overwrites the root's scale with the instance scale times this one.
    setupScaleX = data->bones.front().scaleX;
    setupScaleY = data->bones.front().scaleY;
    stateData = std::make_unique<skel::AnimationStateData>(data);
    state = std::make_unique<skel::AnimationState>(stateData.get());
    // The listener holds this, so each state needs a listener of its own; that is one reason the
    // copy constructor runs Init instead of copying members.
    state->listener = [this](int track, skel::EventType type, const skel::Event* e) { OnEvent(track, type, e); };
    if (!data->animations.empty()) {
        currentAnimation = data->animations.front().get();
        state->SetAnimation(0, currentAnimation, true);
        lastFrame = 0;
    }
    // The skin comes first, because the setup pose finds the slots' attachments through it.
    if (data->defaultSkin != nullptr) skeleton->SetSkin(data->defaultSkin);
    skeleton->SetToSetupPose();
    bounds = std::make_unique<skel::Bounds>();
}

// Builds a full state of its own and then carries the source's settings over. Pointers to shared
// data are taken as they are; pointers into the source's own attachments are translated to the
// copies.
CSkeletonInstance::CSkeletonInstance(const CSkeletonInstance& other) : data(other.data) {
    Init();
    if (other.currentAnimation != nullptr) {
        currentAnimation = other.currentAnimation;
        state->SetAnimation(0, currentAnimation, true);
        if (const skel::TrackEntry* t = other.state->GetCurrent(0)) {
            // Both times are copied, so the animation continues from the same point instead of
            // playing from the start.
            state->GetCurrent(0)->time = t->time;
            state->GetCurrent(0)->lastTime = t->lastTime;
        }
    }
    skeleton->SetSkin(other.skeleton->skin != nullptr ? other.skeleton->skin : data->defaultSkin);
    skeleton->SetSlotsToSetupPose();
    for (const Created& c : other.created) {
        Created copy;
        copy.page = std::make_unique<skel::AtlasPage>(*c.page);
        copy.attachment = std::make_unique<skel::Attachment>(*c.attachment);
        // The copied attachment still points at the source's page, which dies with the source, so
        // it is turned to the page just copied.
        copy.attachment->page = copy.page.get();
        created.push_back(std::move(copy));
    }
    for (size_t i = 0; i < skeleton->slots.size(); ++i) {
        const skel::Attachment* a = other.skeleton->slots[i].attachment;
        skel::Attachment* mine = nullptr;
        if (a != nullptr) {
            mine = FindAttachment(static_cast<int>(i), a->name.c_str());
            // A created attachment is recognised by pointer and overrides the match by name. Index
            // k fits both lists because they were copied in the same order.
            for (size_t k = 0; k < other.created.size(); ++k)
                if (other.created[k].attachment.get() == a) mine = created[k].attachment.get();
        }
        skeleton->slots[i].attachment = mine;
    }
    stateData->mixes = other.stateData->mixes;
    stateData->defaultMix = other.stateData->defaultMix;
    drawCollision = other.drawCollision;
    const skel::Bone& root = other.skeleton->bones.front();
    // Posing with the same frame below then gives a time step of zero for an animation of more
    // than one frame.
    lastFrame = other.lastFrame;
    skeleton->x = other.skeleton->x;
    skeleton->y = other.skeleton->y;
    skeleton->flipX = other.skeleton->flipX;
    skeleton->flipY = other.skeleton->flipY;
    skel::Bone& mineRoot = skeleton->bones.front();
    mineRoot.scaleX = root.scaleX;
    mineRoot.scaleY = root.scaleY;
    mineRoot.rotation = root.rotation;
    // Position, rotation and frame already match, so without this Pose would find nothing to do
    // and leave transforms and bounds unbuilt.
    dirty = true;
    // Takes the setup scale out again, since Pose multiplies it back in: a root scale of 3 with a
    // setup scale of 1.5 is passed as 2. A zero setup scale is replaced by 1 to avoid dividing by
    // zero.
    const float sx = (skeleton->flipX ? -1.0f : 1.0f) * root.scaleX / (setupScaleX != 0 ? std::fabs(setupScaleX) : 1);
    const float sy = (skeleton->flipY ? -1.0f : 1.0f) * root.scaleY / (setupScaleY != 0 ? std::fabs(setupScaleY) : 1);
    Pose(lastFrame, skeleton->x, skeleton->y, sx, sy, root.rotation, nullptr);
}

CSkeletonInstance::~CSkeletonInstance() {
    // A state retired during a pose has already lost its owner and its place in the list.
    if (owner != nullptr) Disown(this);
    Free();
}

// The order follows the pointers: state reads stateData, bounds and slots point at attachments,
// and created owns some of those, so the users go before what they use.
void CSkeletonInstance::Free() {
    if (state) state->listener = nullptr;
    state.reset();
    stateData.reset();
    bounds.reset();
    skeleton.reset();
    created.clear();
    currentAnimation = nullptr;
}

int CSkeletonInstance::FrameCount() const {
    if (currentAnimation == nullptr) return 0;
    // Rounds half up: 1.25 seconds at 30 frames per second is 37.5 and counts as 38 frames.
    return ToInt(std::floor(currentAnimation->duration * Skeleton_FrameRate() + 0.5));
}

void CSkeletonInstance::OnEvent(int track, skel::EventType type, const skel::Event* e) {
    // Only events keyed in the animation are passed on, and none once the state has been released.
    if (type != skel::EVENT_EVENT || e == nullptr || released) return;
    // Whoever is being drawn or queried receives the event; with no such instance it is dropped.
    CInstance* target = DrawingInstance;
    if (target == nullptr) return;
    const int map = DsMap_Create();
    SkeletonDs_Set(map, "name", 0, e->data != nullptr ? e->data->name.c_str() : "");
    SkeletonDs_Set(map, "track", track, nullptr);
    SkeletonDs_Set(map, "integer", e->intValue, nullptr);
    SkeletonDs_Set(map, "float", e->floatValue, nullptr);
    SkeletonDs_Set(map, "string", 0, e->stringValue.c_str());
    // The event code may pose another skeleton and so come here again. Restoring the outer id
    // afterwards lets the outer event code go on reading its own map.
    const int saved = SkeletonEventMapId;
    SkeletonEventMapId = map;
    PerformEvent_Instance(target, target, EV_OTHER, kAnimationEvent);
    // The map exists only while the event runs, so a script has to copy what it wants to keep.
    SkeletonDs_Destroy(map);
    SkeletonEventMapId = saved;
}

// Returns false when the state is gone or was released by event code on the way; callers must then
// leave the bounds alone. On true, transforms and bounds fit the arguments.
bool CSkeletonInstance::Pose(int frame, float x, float y, float xscale, float yscale, float angle,
                             CInstance* instance) {
    if (!skeleton || released) return false;
    skel::Bone& root = skeleton->bones.front();
    // The size goes to the root bone and the sign to the flips: setup scale 2 with xscale -0.5
    // gives scale 1 and flipX.
    const float sx = std::fabs(xscale * setupScaleX), sy = std::fabs(yscale * setupScaleY);
    // The skeleton's own position and root bone serve as the record of the last pose, so asking
    // twice for the same placement costs only these comparisons.
    const bool fresh = dirty || frame != lastFrame || skeleton->x != x || skeleton->y != y || root.scaleX != sx ||
                       root.scaleY != sy || root.rotation != angle;
    // With an instance the work goes on regardless, because the update event is due and may move
    // bones.
    if (!fresh && instance == nullptr) return true;
    // Keeps this state in memory while event code runs, so that released can still be read
    // afterwards.
    const InUse use;
    skel::Skeleton::yDown = true;
    if (fresh) {
        const int frames = FrameCount();
        if (frames > 0 && currentAnimation != nullptr) {
            int f = WrapInt(frame, frames);
            const int p = WrapInt(lastFrame, frames);
            // Only a drop from the last frame to the first counts as playing on: in 10 frames,
            // from 9 to 0 makes f 10 and steps one frame forward. A smaller drop, from 5 to 3,
            // steps back by two.
            if (frames - 1 <= p - f) f += frames;
            // Turns the frame step into seconds: one frame of 10 in a 2 second animation is 0.2.
            const float delta =
                static_cast<float>(static_cast<double>(f - p) / frames * static_cast<double>(currentAnimation->duration));
            state->Update(delta);
            // Applying can fire the listener and so run event code, which is why released is
            // tested right after.
            state->Apply(*skeleton);
            if (released) return false;  // the event code released the state
        }
        // Kept unwrapped, as the test for a fresh pose compares it with the raw frame of the next
        // call.
        lastFrame = frame;
        skeleton->x = x;
        skeleton->y = y;
        skeleton->flipX = xscale * setupScaleX < 0;
        skeleton->flipY = yscale * setupScaleY < 0;
        skel::Bone& r = skeleton->bones.front();
        // Written after the animation is applied, so the instance's scale and angle replace what
        // the animation put on the root bone.
        r.scaleX = sx;
        r.scaleY = sy;
        r.rotation = angle;
        // Cleared before the update event, so that a change made by its code marks the state again
        // for the next pose.
        dirty = false;
    }
    if (instance != nullptr) PerformEvent_Instance(instance, instance, EV_OTHER, kAnimationUpdateEvent);
    if (released) return false;
    // Comes after the update event, so bones moved there count in the matrices and in the bounds.
    skeleton->UpdateWorldTransform();
    bounds->Update(*skeleton, true);
    return true;
}

bool CSkeletonInstance::GetBoundingBox(CollisionBox* box, int frame, float x, float y, float xscale, float yscale,
                                       float angle) {
    // Outlasts the guard inside Pose: a state released by event code is not freed before this
    // method is done with it.
    const InUse use;
    if (!Pose(frame, x, y, xscale, yscale, angle, nullptr)) return false;
    if (!bounds || bounds->polygons.empty()) return false;
    // Adding a half before the cut rounds positive values to the nearest whole: 10.6 becomes 11.
    box->left = ToInt(bounds->minX + 0.5f);
    box->top = ToInt(bounds->minY + 0.5f);
    box->right = ToInt(bounds->maxX + 0.5f);
    box->bottom = ToInt(bounds->maxY + 0.5f);
    return true;
}

bool CSkeletonInstance::PointCollision(int frame, float x, float y, float xscale, float yscale, float angle, float px,
                                       float py) {
    const InUse use;
    return Pose(frame, x, y, xscale, yscale, angle, nullptr) && bounds && bounds->ContainsPoint(px, py);
}

bool CSkeletonInstance::LineCollision(int frame, float x, float y, float xscale, float yscale, float angle, float x1,
                                      float y1, float x2, float y2) {
    const InUse use;
    return Pose(frame, x, y, xscale, yscale, angle, nullptr) && bounds && bounds->IntersectsSegment(x1, y1, x2, y2);
}

bool CSkeletonInstance::RectangleCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                                           float x1, float y1, float x2, float y2) {
    const InUse use;
    if (!Pose(frame, x, y, xscale, yscale, angle, nullptr) || !bounds) return false;
    // One diagonal and the four sides. IntersectsSegment also accepts a segment with an end inside
    // a polygon, so a rectangle lying wholly in a polygon is found here.
    const float seg[5][4] = {{x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& s : seg)
        if (bounds->IntersectsSegment(s[0], s[1], s[2], s[3])) return true;
    // A polygon wholly inside the rectangle touches it too.
    const float l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    // With no side crossed, a polygon is either all inside or all outside, so its first point
    // decides.
    for (const auto& p : bounds->polygons)
        if (p.points.size() >= 2 && p.points[0] >= l && p.points[0] <= r && p.points[1] >= t && p.points[1] <= b)
            return true;
    return false;
}

bool CSkeletonInstance::EllipseCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                                         float left, float top, float right, float bottom) {
    const InUse use;
    if (!Pose(frame, x, y, xscale, yscale, angle, nullptr)) return false;
    if (!bounds || bounds->polygons.empty()) return false;
    const int l = ToInt(left), t = ToInt(top), r = ToInt(right), b = ToInt(bottom);
    // Summed in 64 bits, as two large coordinates could overflow an int.
    const int cx = static_cast<int>((int64_t(l) + r) / 2), cy = static_cast<int>((int64_t(t) + b) / 2);
    const int64_t rx = (int64_t(r) - l) / 2, ry = (int64_t(b) - t) / 2;
    // An ellipse less than two units across has a radius of zero; returning here also protects the
    // divisions below.
    if (rx <= 0 || ry <= 0) return false;
    // Rounded outwards, so pixels on the edge of the box are not lost.
    const int bl = ToInt(std::floor(bounds->minX)), bt = ToInt(std::floor(bounds->minY));
    const int br = ToInt(std::ceil(bounds->maxX)), bb = ToInt(std::ceil(bounds->maxY));
    // When the boxes do not meet, a low end exceeds its high end and the loops do not run.
    const int ol = std::max(l, bl), ot = std::max(t, bt), orr = std::min(r, br), ob = std::min(b, bb);
    // The polygons are posed in room space (position, scale and angle
    // applied), so each whole pixel of the overlap inside the ellipse is
    // tested as it is.
    for (int64_t py = ot; py <= ob; ++py)
        for (int64_t px = ol; px <= orr; ++px) {
            // Scaled so that the ellipse becomes a unit circle: from 10 to 30 the centre is 20 and
            // the radius 10, and pixel 25 gives 0.5.
            const double dx = static_cast<double>(px - cx) / static_cast<double>(rx);
            const double dy = static_cast<double>(py - cy) / static_cast<double>(ry);
            if (dx * dx + dy * dy > 1.0) continue;
            if (bounds->ContainsPoint(static_cast<float>(px), static_cast<float>(py))) return true;
        }
    return false;
}

bool CSkeletonInstance::SkeletonCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                                          CSkeletonInstance* other, int otherFrame, float otherX, float otherY,
                                          float otherXScale, float otherYScale, float otherAngle) {
    const InUse use;
    if (!Pose(frame, x, y, xscale, yscale, angle, nullptr) || other == nullptr) return false;
    // Event code of either pose may release the other state.
    if (!other->Pose(otherFrame, otherX, otherY, otherXScale, otherYScale, otherAngle, nullptr) || released)
        return false;
    if (!bounds || !other->bounds) return false;
    // Tests the other's edges against this skeleton's polygons. An end inside also counts, so a
    // polygon of the other lying within one of these is found here, leaving only the reverse case
    // for the last loop.
    for (const auto& p : other->bounds->polygons) {
        const size_t n = p.points.size();
        for (size_t i = 0; i + 1 < n; i += 2) {
            // Wraps to the first point to close the outline: with 8 floats, i 6 pairs with j 0.
            const size_t j = (i + 2) % n;
            if (bounds->IntersectsSegment(p.points[i], p.points[i + 1], p.points[j], p.points[j + 1])) return true;
        }
    }
    // One of this skeleton's polygons wholly inside one of the other's.
    for (const auto& p : bounds->polygons)
        if (p.points.size() >= 2 && other->bounds->ContainsPoint(p.points[0], p.points[1])) return true;
    return false;
}

bool CSkeletonInstance::MaskCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                                      CSprite* sprite, int otherFrame, const CollisionBox& otherBox, float otherX,
                                      float otherY, float otherXScale, float otherYScale, float otherAngle) {
    const InUse use;
    if (!Pose(frame, x, y, xscale, yscale, angle, nullptr)) return false;
    if (!bounds || bounds->polygons.empty() || sprite == nullptr) return false;
    // Only pixels in both boxes can hit, so the scan covers just their overlap.
    const int l = std::max(ToInt(std::floor(bounds->minX)), otherBox.left);
    const int t = std::max(ToInt(std::floor(bounds->minY)), otherBox.top);
    const int r = std::min(ToInt(std::ceil(bounds->maxX)), otherBox.right);
    const int b = std::min(ToInt(std::ceil(bounds->maxY)), otherBox.bottom);
    // Masks are unpacked on first use. Without built masks, each pixel inside the frame counts as
    // solid.
    if (sprite->precise && !sprite->masksBuilt) sprite->UnpackArchiveMasks();
    const uint8_t* mask = sprite->masksBuilt ? sprite->FrameMask(otherFrame) : nullptr;
    // The negative angle undoes the sprite's rotation. At 90 degrees, a pixel 5 above the origin
    // (0,-5) maps to (5,0), 5 along the sprite's own x axis.
    const float cs = std::cos(-otherAngle * kDegRad), sn = std::sin(-otherAngle * kDegRad);
    for (int64_t py = t; py <= b; ++py)
        for (int64_t px = l; px <= r; ++px) {
            float mx = static_cast<float>(px) - otherX, my = static_cast<float>(py) - otherY;
            const float rx = mx * cs + my * sn, ry = -mx * sn + my * cs;
            // A zero scale has no inverse, so the pixel is mapped to the origin instead of
            // dividing by zero.
            mx = otherXScale != 0.0f ? rx / otherXScale : 0.0f;
            my = otherYScale != 0.0f ? ry / otherYScale : 0.0f;
            const int fx = ToInt(mx + static_cast<float>(sprite->xOrigin));
            const int fy = ToInt(my + static_cast<float>(sprite->yOrigin));
            // Must come before the mask is read, as fx and fy index into it.
            if (fx < 0 || fy < 0 || fx >= sprite->width || fy >= sprite->height) continue;
            if (mask != nullptr && mask[static_cast<size_t>(fy) * static_cast<size_t>(sprite->width) + fx] == 0)
                continue;
            // Left to the end, since it walks polygon edges while the tests above are cheap.
            if (bounds->ContainsPoint(static_cast<float>(px), static_cast<float>(py))) return true;
        }
    return false;
}

// ---- built-in back ends ----

bool CSkeletonInstance::SetAnimation(const char* name) {
    // Null asks for the first animation. An unknown name returns false and leaves the playing
    // animation untouched.
    const skel::Animation* a = name == nullptr
                                   ? (data->animations.empty() ? nullptr : data->animations.front().get())
                                   : data->FindAnimation(name);
    if (a == nullptr) return false;
    state->SetAnimation(0, a, true);
    currentAnimation = a;
    // Matches the new entry's start at time zero; the script wrapper resets image_index as well
    // when this returns true.
    lastFrame = 0;
    dirty = true;
    return true;
}

bool CSkeletonInstance::SetAnimationExt(const char* name, int track) {
    if (track < 0) return false;
    // Track 0 is the one currentAnimation and lastFrame describe, so it takes the path that resets
    // them. Higher tracks leave both alone and have no default for a null name.
    if (track == 0) return SetAnimation(name);
    if (name == nullptr) return false;
    const skel::Animation* a = data->FindAnimation(name);
    if (a == nullptr) return false;
    state->SetAnimation(track, a, true);
    dirty = true;
    return true;
}

const char* CSkeletonInstance::GetAnimation(int track) const {
    const skel::TrackEntry* e = state->GetCurrent(track);
    return e != nullptr && e->animation != nullptr ? e->animation->name.c_str() : "";
}

void CSkeletonInstance::SetMix(const char* from, const char* to, float duration) {
    const skel::Animation* a = data->FindAnimation(Name(from));
    const skel::Animation* b = data->FindAnimation(Name(to));
    // Needs both animations; with either name unknown, the mix table stays as it is.
    if (a != nullptr && b != nullptr) stateData->SetMix(a, b, duration);
}

void CSkeletonInstance::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= state->tracks.size()) return;
    state->ClearTrack(track);
    // Without a current animation FrameCount is 0, and Pose goes on placing the skeleton without
    // stepping or applying tracks.
    if (track == 0) currentAnimation = nullptr;
    dirty = true;
}

float CSkeletonInstance::GetDuration(const char* name) const {
    const skel::Animation* a = data->FindAnimation(Name(name));
    if (a == nullptr) {
        DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", Name(name).c_str());
        return 0.0f;
    }
    return a->duration;
}

int CSkeletonInstance::GetFrames(const char* name) const {
    const skel::Animation* a = data->FindAnimation(Name(name));
    if (a == nullptr) {
        DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", Name(name).c_str());
        return 0;
    }
    // The same rounding as in FrameCount, so a script's count agrees with the one Pose uses.
    return ToInt(std::floor(a->duration * Skeleton_FrameRate() + 0.5));
}

int CSkeletonInstance::GetFrame(int track) const {
    const skel::TrackEntry* e = state->GetCurrent(track);
    const double rate = Skeleton_FrameRate();
    // A rate below one would make frame numbers meaningless, so it gives frame 0.
    if (e == nullptr || e->animation == nullptr || rate < 1.0) return 0;
    const double d = e->animation->duration * rate;
    // With a 2 second animation at 30 frames per second, time 2.5 is frame 75 and wraps to 15.
    return ToInt(WrapFrames(e->time * rate, d));
}

void CSkeletonInstance::SetFrame(int track, int frame) {
    skel::TrackEntry* e = state->GetCurrent(track);
    const double rate = Skeleton_FrameRate();
    if (e == nullptr || e->animation == nullptr || rate < 1.0) return;
    const double d = e->animation->duration * rate;
    // The reverse of GetFrame: frame 75 of 60 wraps to 15 and becomes 0.5 seconds.
    e->time = static_cast<float>(WrapFrames(frame, d) / rate);
    // Moved along with the time, so the jump does not look like a stretch that was played.
    e->lastTime = e->time;
    dirty = true;
}

void CSkeletonInstance::SetSkin(const char* name) {
    // Null asks for the default skin. A skin that is not found leaves everything as it was.
    skel::Skin* skin = name == nullptr ? data->defaultSkin : data->FindSkin(name);
    if (name == nullptr && skin == nullptr) return;
    if (skin == nullptr) return;
    skeleton->SetSkin(skin);
    // Also resets slot colours and draw order and drops attachments set by hand, not only those of
    // the old skin.
    skeleton->SetSlotsToSetupPose();
    dirty = true;
}

const char* CSkeletonInstance::GetSkin() const {
    return skeleton->skin != nullptr ? skeleton->skin->name.c_str() : "";
}

// Searches all skins in data order, not just the current one, then the attachments created at run
// time. Those match by name alone, whatever the slot, and the earliest one of a name is found.
skel::Attachment* CSkeletonInstance::FindAttachment(int slot, const char* name) const {
    if (name == nullptr || slot < 0) return nullptr;
    const std::string n = name;
    for (const auto& s : data->skins)
        if (skel::Attachment* a = s->Find(slot, n)) return a;
    for (const Created& c : created)
        if (c.attachment->name == n) return c.attachment.get();
    return nullptr;
}

bool CSkeletonInstance::CreateAttachment(const char* name, CSprite* sprite, int frame, float xorigin, float yorigin,
                                         float xscale, float yscale, float angle) {
    if (sprite == nullptr || name == nullptr) return false;
    if (sprite->pageEntries == nullptr || sprite->frameCount <= 0) {
        OutputConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                              sprite->name != nullptr ? sprite->name : "");
        return false;
    }
    // Wrapping needs the frame count above zero, which the test above ensures.
    const TexturePageEntry* entry = sprite->pageEntries[WrapInt(frame, sprite->frameCount)];
    if (entry == nullptr) return false;
    const TextureRecord* rec = GR_Texture_Get(entry->texture);
    if (rec == nullptr) return false;
    Created c;
    c.page = std::make_unique<skel::AtlasPage>();
    c.page->name = sprite->name != nullptr ? sprite->name : "";
    c.page->width = rec->width;
    c.page->height = rec->height;
    // The texture is borrowed from the sprite; clearing created goes past FreeAtlasPages, so the
    // sprite keeps it.
    c.page->texture = entry->texture;
    c.attachment = std::make_unique<skel::Attachment>();
    skel::Attachment& a = *c.attachment;
    a.type = skel::AttachmentType::Region;
    a.name = name;
    a.page = c.page.get();
    a.width = entry->width;
    a.height = entry->height;
    a.x = xorigin - entry->xOffset;
    a.y = yorigin - entry->yOffset;
    a.scaleX = xscale;
    a.scaleY = yscale;
    a.rotation = angle;
    if (rec->width > 0 && rec->height > 0) {
        // Fractions of the texture page: an entry at x 64, 32 wide, on a page of 256 gives u 0.25
        // and u2 0.375.
        a.u = static_cast<float>(entry->x) / rec->width;
        a.v = static_cast<float>(entry->y) / rec->height;
        a.u2 = static_cast<float>(entry->x + entry->width) / rec->width;
        a.v2 = static_cast<float>(entry->y + entry->height) / rec->height;
    }
    // Must follow the size, scale, rotation and position set above, since it bakes them into the
    // corners.
    a.UpdateRegionOffset();
    // Page and attachment are held by unique_ptr, so their addresses survive this move and later
    // growth of the list; slots and a.page rely on that.
    created.push_back(std::move(c));
    return true;
}

bool CSkeletonInstance::SetAttachment(const char* slotName, const char* name, bool) {
    const int slot = data->FindSlot(Name(slotName));
    if (slot < 0) return false;
    // A null name empties the slot, and so does a name that is not found.
    skeleton->slots[static_cast<size_t>(slot)].attachment = name == nullptr ? nullptr : FindAttachment(slot, name);
    dirty = true;
    return true;
}

const char* CSkeletonInstance::GetAttachment(const char* slotName) const {
    const int slot = data->FindSlot(Name(slotName));
    if (slot < 0) return "";
    const skel::Attachment* a = skeleton->slots[static_cast<size_t>(slot)].attachment;
    return a != nullptr ? a->name.c_str() : "";
}

bool CSkeletonInstance::GetBoneData(const char* bone, int map) {
    const int b = data->FindBone(Name(bone));
    if (b < 0 || !SkeletonDs_MapExists(map)) return false;
    // The setup values shared by all states of this sprite; GetBoneState reads the live bone
    // instead.
    const skel::BoneData& d = data->bones[static_cast<size_t>(b)];
    SkeletonDs_Set(map, "length", d.length, nullptr);
    SkeletonDs_Set(map, "x", d.x, nullptr);
    SkeletonDs_Set(map, "y", d.y, nullptr);
    SkeletonDs_Set(map, "angle", d.rotation, nullptr);
    SkeletonDs_Set(map, "xscale", d.scaleX, nullptr);
    SkeletonDs_Set(map, "yscale", d.scaleY, nullptr);
    SkeletonDs_Set(map, "parent", 0, d.parent >= 0 ? data->bones[static_cast<size_t>(d.parent)].name.c_str() : "");
    return true;
}

bool CSkeletonInstance::SetBoneData(const char* bone, int map) {
    const int b = data->FindBone(Name(bone));
    if (b < 0 || !SkeletonDs_MapExists(map)) return false;
    // Writes to the shared data, so other states on it pick the values up when their bones next
    // return to the setup pose. The setup scale a state remembered in Init does not follow.
    skel::BoneData& d = data->bones[static_cast<size_t>(b)];
    SkeletonDs_Get(map, "length", &d.length);
    SkeletonDs_Get(map, "x", &d.x);
    SkeletonDs_Get(map, "y", &d.y);
    SkeletonDs_Get(map, "angle", &d.rotation);
    SkeletonDs_Get(map, "xscale", &d.scaleX);
    SkeletonDs_Get(map, "yscale", &d.scaleY);
    dirty = true;
    return true;
}

bool CSkeletonInstance::GetBoneState(const char* bone, int map) {
    const int b = data->FindBone(Name(bone));
    if (b < 0 || !SkeletonDs_MapExists(map)) return false;
    const skel::Bone& s = skeleton->bones[static_cast<size_t>(b)];
    SkeletonDs_Set(map, "x", s.x, nullptr);
    SkeletonDs_Set(map, "y", s.y, nullptr);
    SkeletonDs_Set(map, "angle", s.rotation, nullptr);
    SkeletonDs_Set(map, "xscale", s.scaleX, nullptr);
    SkeletonDs_Set(map, "yscale", s.scaleY, nullptr);
    // World values date from the last transform update, so they can lag behind local ones changed
    // since.
    SkeletonDs_Set(map, "worldX", s.worldX, nullptr);
    SkeletonDs_Set(map, "worldY", s.worldY, nullptr);
    SkeletonDs_Set(map, "appliedAngle", s.appliedRotation, nullptr);
    SkeletonDs_Set(map, "worldSignX", s.worldSignX, nullptr);
    SkeletonDs_Set(map, "worldSignY", s.worldSignY, nullptr);
    SkeletonDs_Set(map, "parent", 0, s.parent >= 0 ? data->bones[static_cast<size_t>(s.parent)].name.c_str() : "");
    return true;
}

bool CSkeletonInstance::SetBoneState(const char* bone, int map) {
    const int b = data->FindBone(Name(bone));
    if (b < 0 || !SkeletonDs_MapExists(map)) return false;
    skel::Bone& s = skeleton->bones[static_cast<size_t>(b)];
    SkeletonDs_Get(map, "x", &s.x);
    SkeletonDs_Get(map, "y", &s.y);
    SkeletonDs_Get(map, "angle", &s.rotation);
    SkeletonDs_Get(map, "xscale", &s.scaleX);
    SkeletonDs_Get(map, "yscale", &s.scaleY);
    // Rebuilt at once rather than by setting dirty: a fresh pose would apply the animation again
    // and could overwrite the bone just set.
    skeleton->UpdateWorldTransform();
    bounds->Update(*skeleton, true);
    return true;
}

// Measures the bones as they stand, without stepping the animation. On false the outputs are not
// written, so the caller has to preset them.
bool CSkeletonInstance::GetMinMax(float* minX, float* minY, float* maxX, float* maxY) {
    // Set here too, because this path does not go through Pose and the roots are transformed
    // according to it.
    skel::Skeleton::yDown = true;
    skeleton->UpdateWorldTransform();
    bounds->Update(*skeleton, true);
    if (bounds->polygons.empty()) return false;
    *minX = bounds->minX;
    *minY = bounds->minY;
    *maxX = bounds->maxX;
    *maxY = bounds->maxY;
    return true;
}

int CSkeletonInstance::GetNumBounds() const { return static_cast<int>(bounds->polygons.size()); }

// The points are copied, but the name points into the attachment and is good only while that
// exists. The count is in points, half the number of floats.
bool CSkeletonInstance::GetBounds(int index, const char** name, int* count, std::vector<float>* points) const {
    if (index < 0 || static_cast<size_t>(index) >= bounds->polygons.size()) return false;
    const skel::Bounds::Polygon& p = bounds->polygons[static_cast<size_t>(index)];
    *name = p.attachment->name.c_str();
    *count = static_cast<int>(p.points.size() / 2);
    if (points != nullptr) *points = p.points;
    return true;
}

void CSkeletonInstance::DrawSkeleton(uint32_t colour, float alpha) const {
    if (!skeleton) return;
    // The colour argument has red in its low byte, while the vertex word built below has red above
    // green and blue; taking the channels apart does the reordering.
    const float gr = static_cast<float>(colour & 0xFF) / 255.0f;
    const float gg = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    const float gb = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    const float z = DrawState.depth;
    // Both vectors are reused from slot to slot, which saves an allocation per attachment.
    std::vector<float> world;
    std::vector<Vertex24> out;
    // Draw order, not slot order: later entries are emitted later and cover earlier ones.
    for (int index : skeleton->drawOrder) {
        const skel::Slot& slot = skeleton->slots[static_cast<size_t>(index)];
        const skel::Attachment* a = slot.attachment;
        if (a == nullptr || a->type == skel::AttachmentType::BoundingBox || a->page == nullptr) continue;
        const TextureRecord* rec = GR_Texture_Get(a->page->texture);
        if (rec == nullptr || rec->texture == nullptr) continue;
        const uint32_t word = (uint32_t(Channel(slot.a * skeleton->a * alpha)) << 24) |
                              (uint32_t(Channel(slot.r * skeleton->r * gr)) << 16) |
                              (uint32_t(Channel(slot.g * skeleton->g * gg)) << 8) |
                              uint32_t(Channel(slot.b * skeleton->b * gb));
        // Texture coordinates of the image inside a device texture that may be larger.
        const float us = static_cast<float>(rec->width) * rec->texelWidth;
        const float vs = static_cast<float>(rec->height) * rec->texelHeight;
        skeleton->ComputeWorldVertices(slot, *a, &world);
        out.clear();
        if (a->type == skel::AttachmentType::Region) {
            // Follows the corner order of UpdateRegionOffset, from bottom-left through the top to
            // bottom-right; the bottom corners take v2.
            const float u[4] = {a->u, a->u, a->u2, a->u2}, v[4] = {a->v2, a->v, a->v, a->v2};
            // Two triangles, 0-1-2 and 2-3-0, sharing the diagonal between corners 0 and 2.
            for (int k : {0, 1, 2, 2, 3, 0})
                out.push_back(Vertex24{world[static_cast<size_t>(k * 2)], world[static_cast<size_t>(k * 2 + 1)], z,
                                       word, u[k] * us, v[k] * vs});
        } else {
            // Mesh coordinates run from 0 to 1 inside the region: with u 0.25 and u2 0.5, a value
            // of 0.5 lands on 0.375.
            const float du = a->u2 - a->u, dv = a->v2 - a->v;
            for (uint16_t t : a->triangles) {
                // An index names a point, and each point takes two floats in both world and uvs.
                const size_t i = size_t(t) * 2;
                out.push_back(Vertex24{world[i], world[i + 1], z, word, (a->u + a->uvs[i] * du) * us,
                                       (a->v + a->uvs[i + 1] * dv) * vs});
            }
        }
        EmitTriangles(rec->texture, out.data(), out.size());
    }
}

// Draws the bounds left by the last update, so the caller poses first. The colour argument is
// ignored when the current draw colour is used.
void CSkeletonInstance::DrawBounds(uint32_t colour, bool useDrawColour) const {
    if (!bounds || bounds->polygons.empty()) return;
    auto line = [&](float x1, float y1, float x2, float y2) {
        if (useDrawColour) GR_Draw_Line(x1, y1, x2, y2);
        else GR_Draw_LineColour(x1, y1, x2, y2, colour, colour);
    };
    const skel::Bounds& b = *bounds;
    line(b.minX, b.minY, b.maxX, b.minY);
    line(b.maxX, b.minY, b.maxX, b.maxY);
    line(b.maxX, b.maxY, b.minX, b.maxY);
    line(b.minX, b.maxY, b.minX, b.minY);
    for (const auto& p : b.polygons) {
        const size_t n = p.points.size();
        for (size_t i = 0; i + 1 < n; i += 2) {
            const size_t j = (i + 2) % n;
            line(p.points[i], p.points[i + 1], p.points[j], p.points[j + 1]);
        }
    }
}

// ---- the instance layer's calls ----

namespace {
// All queries turn image_index into a frame this one way, so repeated queries on a resting
// instance let Pose skip its work.
int InstanceFrame(const CInstance* i) { return Collision_Trunc(static_cast<double>(i->image_index)); }

// DrawingInstance names the instance while its skeleton is posed for a query.
class Posing {
public:
    // The former value is put back at the end, since a query can run in the middle of another
    // instance's drawing.
    explicit Posing(CInstance* i) : saved_(DrawingInstance) { DrawingInstance = i; }
    ~Posing() { DrawingInstance = saved_; }

private:
    CInstance* saved_;
};
}  // namespace

CSkeletonInstance* CSkeletonInstance_Create(CSprite* sprite, CInstance* owner) {
    CSkeletonSprite* s = Sprite_Skeleton(sprite);
    if (s == nullptr || !s->IsValid()) return nullptr;
    // The owner is recorded at creation, so freeing the sprite later can find this state and
    // detach it.
    return Own(new CSkeletonInstance(s->data.get()), owner);
}

CSkeletonInstance* CSkeletonInstance_Copy(const CSkeletonInstance* source, CInstance* owner) {
    return source != nullptr ? Own(new CSkeletonInstance(*source), owner) : nullptr;
}

// During a pose the state is only marked and freed later. The instance's own pointer to it is not
// cleared here.
void CSkeletonInstance_Free(CSkeletonInstance* skeleton) { Retire(skeleton); }

int CSkeletonInstance_GetFrameCount(CSkeletonInstance* skeleton) {
    return skeleton != nullptr ? skeleton->FrameCount() : 0;
}

bool CSkeletonInstance_GetBoundingBox(CSkeletonInstance* s, CInstance* i, CollisionBox* box) {
    // Posing for a query can fire animation events, and these have to reach the instance being
    // asked about.
    const Posing posing(i);
    return s->GetBoundingBox(box, InstanceFrame(i), i->x, i->y, i->image_xscale, i->image_yscale, i->image_angle);
}

bool CSkeletonInstance_PointCollision(CSkeletonInstance* s, CInstance* i, float px, float py) {
    const Posing posing(i);
    return s->PointCollision(InstanceFrame(i), i->x, i->y, i->image_xscale, i->image_yscale, i->image_angle, px, py);
}

bool CSkeletonInstance_RectangleCollision(CSkeletonInstance* s, CInstance* i, float x1, float y1, float x2, float y2) {
    const Posing posing(i);
    return s->RectangleCollision(InstanceFrame(i), i->x, i->y, i->image_xscale, i->image_yscale, i->image_angle, x1, y1,
                                 x2, y2);
}

bool CSkeletonInstance_EllipseCollision(CSkeletonInstance* s, CInstance* i, int x, int y, const CollisionBox& e) {
    const Posing posing(i);
    // The skeleton is placed at the x and y passed in, not at the instance's own position; scale
    // and angle still come from the instance.
    return s->EllipseCollision(InstanceFrame(i), static_cast<float>(x), static_cast<float>(y), i->image_xscale,
                               i->image_yscale, i->image_angle, static_cast<float>(e.left), static_cast<float>(e.top),
                               static_cast<float>(e.right), static_cast<float>(e.bottom));
}

bool CSkeletonInstance_LineCollision(CSkeletonInstance* s, CInstance* i, float x1, float y1, float x2, float y2) {
    const Posing posing(i);
    return s->LineCollision(InstanceFrame(i), i->x, i->y, i->image_xscale, i->image_yscale, i->image_angle, x1, y1, x2,
                            y2);
}

bool CSkeletonInstance_SkeletonCollision(CSkeletonInstance* s, CInstance* i, CSkeletonInstance* other,
                                         CInstance* otherInstance) {
    const Posing posing(i);
    return s->SkeletonCollision(InstanceFrame(i), i->x, i->y, i->image_xscale, i->image_yscale, i->image_angle, other,
                                InstanceFrame(otherInstance), otherInstance->x, otherInstance->y,
                                otherInstance->image_xscale, otherInstance->image_yscale, otherInstance->image_angle);
}

bool CSkeletonInstance_MaskCollision(CSkeletonInstance* s, CInstance* i, CSprite* mask, int frame,
                                     const CollisionBox& box, float x, float y, float xscale, float yscale,
                                     float angle) {
    const Posing posing(i);
    // The frame, box and placement passed in belong to the mask's sprite; the skeleton's own come
    // from the instance.
    return s->MaskCollision(InstanceFrame(i), i->x, i->y, i->image_xscale, i->image_yscale, i->image_angle, mask, frame,
                            box, x, y, xscale, yscale, angle);
}
