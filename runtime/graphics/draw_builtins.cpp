// The sprite and background members of the graphics built-ins, draw_self and
// the typed entries that compiled code calls directly.
#include <cmath>

#include "runtime/core/argget.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/background_table.h"
#include "runtime/graphics/draw_seams.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/instance/instance.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/shader_state.h"
#include "runtime/graphics/room.h"

namespace {

// Two parameter lists for the handlers: the first leaves the instance unnamed, the second names it
// self for handlers that may need the caller's current frame. Both leave out the result and the
// count, so handlers using them give no answer. The macros are undefined again before the table.
#define ARGS RValue&, CInstance*, CInstance*, int, RValue* a
#define SELF_ARGS RValue&, CInstance* self, CInstance*, int, RValue* a

constexpr const char* kNoSprite = "Trying to draw non-existing sprite.";
constexpr const char* kNoBackground = "Trying to draw non-existing background.";
// These two values of a sprite's kind are the ones PlainSprite refuses; sprites of other kinds
// pass.
constexpr int kVectorSprite = 1;
constexpr int kSkeletonSprite = 2;

// Short readers that keep the long argument lists below legible. They index the argument array
// without a check, so the counts in the table have to cover the highest index used.
float F(RValue* a, int i) { return TKGetFloat(a, i); }
int I(RValue* a, int i) { return TKGetInt32(a, i); }
// Read as a signed integer and converted to unsigned, which keeps the bit pattern, so -1 becomes
// 0xFFFFFFFF.
uint32_t C(RValue* a, int i) { return static_cast<uint32_t>(TKGetInt32(a, i)); }

// Without a current room the size is 0, so the tiled draws get an empty area instead of reading
// through a null pointer.
float RoomWidth() { return CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->width) : 0.0f; }
float RoomHeight() { return CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->height) : 0.0f; }

// Gives null for a negative or unknown index and reports nothing. The script handlers add the
// error themselves, while the typed entries stay silent.
CSprite* SpriteOf(int index) { return index >= 0 && Sprite_Exists(index) ? Sprite_Get(index) : nullptr; }

// The sprite and subimage of arguments 0 and 1 (a negative subimage is the
// caller's current frame); null after the report for a missing sprite.
CSprite* SpriteFrame(CInstance* self, RValue* a, int* sub) {
    *sub = I(a, 1);
    // The frame is rounded down, so an image_index of 2.9 draws frame 2. Without an instance frame
    // 0 is used.
    if (*sub < 0) *sub = self != nullptr ? static_cast<int>(std::floor(self->image_index)) : 0;
    CSprite* sprite = SpriteOf(I(a, 0));
    // The report is made here, so callers only have to stop on null and must not report a second
    // time.
    if (sprite == nullptr) Error_ReportRuntime(kNoSprite, false);
    return sprite;
}

// Vector and skeleton sprites are refused by the part and general members.
bool PlainSprite(CSprite* sprite, const char* vectorText, const char* skeletonText) {
    const int kind = sprite->kind;
    // The caller supplies both texts because each names its own built-in. A refused sprite is
    // reported here and the caller only returns.
    if (kind == kVectorSprite) Error_ReportRuntime(vectorText, false);
    else if (kind == kSkeletonSprite) Error_ReportRuntime(skeletonText, false);
    return kind != kVectorSprite && kind != kSkeletonSprite;
}

// ---- Sprites ----

void F_DrawSprite(SELF_ARGS) {
    // SpriteFrame writes the frame number before it looks up the sprite, so it is set by the time
    // Draw uses it.
    int sub;
    if (CSprite* s = SpriteFrame(self, a, &sub)) s->Draw(sub, F(a, 2), F(a, 3));
}
void F_DrawSpriteExt(SELF_ARGS) {
    int sub;
    if (CSprite* s = SpriteFrame(self, a, &sub))
        s->DrawExt(sub, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), C(a, 7), F(a, 8));
}
// Takes no instance, so the subimage is passed on as given: a negative one is not replaced by the
// caller's frame, as it is in draw_sprite. Arguments 2 to 9 are eight coordinates, and the blend
// colour is fixed to white with alpha from argument 10.
void F_DrawSpritePos(ARGS) {
    CSprite* s = SpriteOf(I(a, 0));
    if (s == nullptr) {
        Error_ReportRuntime(kNoSprite, false);
        return;
    }
    if (!PlainSprite(s, "draw_sprite_pos: not supported for vector sprites",
                     "draw_sprite_pos: not supported for skeleton based sprites"))
        return;
    s->DrawPos(I(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), 0xFFFFFF,
                    F(a, 10));
}
void F_DrawSpritePart(SELF_ARGS) {
    int sub;
    CSprite* s = SpriteFrame(self, a, &sub);
    // The null test must come first, because PlainSprite reads the sprite's kind.
    if (s == nullptr || !PlainSprite(s, "draw_sprite_part: not supported for vector sprites",
                                     "draw_sprite_part: not supported for skeleton based sprites"))
        return;
    // The plain form draws at scale 1, blended with white, which leaves the colours as they are,
    // and with the current drawing alpha. The ext form takes these from the script.
    s->DrawPart(sub, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), 1.0f, 1.0f, 0xFFFFFF,
                     DrawState_Alpha());
}
void F_DrawSpritePartExt(SELF_ARGS) {
    int sub;
    CSprite* s = SpriteFrame(self, a, &sub);
    if (s == nullptr || !PlainSprite(s, "draw_sprite_part_ext: not supported for vector sprites",
                                     "draw_sprite_part_ext: not supported for skeleton based sprites"))
        return;
    s->DrawPart(sub, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), C(a, 10),
                     F(a, 11));
}
void F_DrawSpriteGeneral(SELF_ARGS) {
    int sub;
    CSprite* s = SpriteFrame(self, a, &sub);
    if (s == nullptr || !PlainSprite(s, "draw_sprite_general: not supported for vector sprites",
                                     "draw_sprite_general: not supported for skeleton based sprites"))
        return;
    // Arguments 11 to 14 are four separate colours, while the one alpha in argument 15 applies to
    // the whole draw.
    s->DrawGeneral(sub, F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9), F(a, 10),
                        C(a, 11), C(a, 12), C(a, 13), C(a, 14), F(a, 15));
}
void F_DrawSpriteStretched(SELF_ARGS) {
    // There is no kind test for stretched drawing, so vector and skeleton sprites reach
    // DrawStretched as well.
    int sub;
    if (CSprite* s = SpriteFrame(self, a, &sub))
        s->DrawStretched(sub, F(a, 2), F(a, 3), F(a, 4), F(a, 5), 0xFFFFFF, DrawState_Alpha());
}
void F_DrawSpriteStretchedExt(SELF_ARGS) {
    int sub;
    if (CSprite* s = SpriteFrame(self, a, &sub))
        s->DrawStretched(sub, F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}
void F_DrawSpriteTiled(SELF_ARGS) {
    // Tiles in both directions over an area from 0,0 to the current room's width and height. The
    // position arguments therefore place the pattern and do not limit it.
    int sub;
    if (CSprite* s = SpriteFrame(self, a, &sub))
        s->DrawTiled(sub, F(a, 2), F(a, 3), 1.0f, 1.0f, true, true, 0.0f, 0.0f, RoomWidth(), RoomHeight(),
                          0xFFFFFF, DrawState_Alpha());
}
void F_DrawSpriteTiledExt(SELF_ARGS) {
    int sub;
    if (CSprite* s = SpriteFrame(self, a, &sub))
        s->DrawTiled(sub, F(a, 2), F(a, 3), F(a, 4), F(a, 5), true, true, 0.0f, 0.0f, RoomWidth(),
                          RoomHeight(), C(a, 6), F(a, 7));
}
// A null instance is dealt with inside DrawSelf.
void F_DrawSelf(RValue&, CInstance* self, CInstance*, int, RValue*) { DrawSelf(self); }
void F_CollisionShape(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    // When the sprite is missing, the error is reported and the result stays as it was on entry,
    // so no false is stored.
    CSprite* s = SpriteOf(I(a, 0));
    if (s == nullptr) {
        Error_ReportRuntime(kNoSprite, false);
        return;
    }
    const bool hit = CSprite_ShapeCollision(s, I(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8));
    // The old value is released before the fields are written by hand. The answer has the boolean
    // kind, so it is not a plain number like the results of most handlers.
    RValue_Free(&result);
    result.val = hit ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
}
void F_DrawShape(RValue&, CInstance*, CInstance*, int, RValue* a) {
    CSprite* s = SpriteOf(I(a, 0));
    if (s == nullptr) {
        Error_ReportRuntime(kNoSprite, false);
        return;
    }
    // The typed readers fix how each argument is converted: 1 to 3, 9 and 10 as integers, the rest
    // as floats.
    CSprite_DrawShape(s, I(a, 1), I(a, 2), I(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), I(a, 9), I(a, 10),
                      F(a, 11));
}
void F_DrawShapeString(RValue&, CInstance*, CInstance*, int, RValue* a) {
    if (SpriteOf(I(a, 0)) == nullptr) {
        Error_ReportRuntime(kNoSprite, false);
        return;
    }
    Sprite_DrawShapeString(I(a, 1), TKGetString(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), I(a, 8), I(a, 9),
                           F(a, 10));
}

// ---- Backgrounds (sprites, frame 0, in the layer layout) ----

struct BackgroundRef {
    // At most one of the two pointers is set, which is why handlers test sprite first and
    // otherwise use background without a further check.
    CBackground* background = nullptr;
    CSprite* sprite = nullptr;
    // Makes the lookup usable directly as an if condition; explicit keeps the reference from
    // turning into a number by accident.
    explicit operator bool() const { return background != nullptr || sprite != nullptr; }
};

// Finds what the index in argument 0 means for the loaded archive. With layers it is a sprite
// index, otherwise an index into the backgrounds. If neither is found the error is reported here,
// so callers just skip the draw.
BackgroundRef BackgroundOf(RValue* a) {
    const int index = I(a, 0);
    BackgroundRef r;
    if (ArchiveHasLayers) r.sprite = SpriteOf(index);
    else if (index >= 0) r.background = Background_Get(index);
    if (!r) Error_ReportRuntime(kNoBackground, false);
    return r;
}

// Backgrounds have no subimage argument, so coordinates start at argument 1, one place earlier
// than for sprites. When a sprite stands in for the background its frame 0 is drawn.
void F_DrawBackground(ARGS) {
    if (BackgroundRef r = BackgroundOf(a)) {
        if (r.sprite != nullptr) r.sprite->Draw(0, F(a, 1), F(a, 2));
        else r.background->Draw(F(a, 1), F(a, 2));
    }
}
void F_DrawBackgroundExt(ARGS) {
    if (BackgroundRef r = BackgroundOf(a)) {
        if (r.sprite != nullptr)
            r.sprite->DrawExt(0, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
        else r.background->DrawExt(F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
    }
}
// Shared by the plain and ext forms, which differ only in where scale, colour and alpha come from.
// Arguments 1 to 6 mean the same in both.
void BackgroundPart(RValue* a, float xscale, float yscale, uint32_t colour, float alpha) {
    if (BackgroundRef r = BackgroundOf(a)) {
        if (r.sprite != nullptr)
            r.sprite->DrawPart(0, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), xscale, yscale,
                             colour, alpha);
        else
            r.background->DrawPart(F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), xscale, yscale,
                                 colour, alpha);
    }
}
// The plain form must not read beyond argument 6, as its table entry promises only seven
// arguments.
void F_DrawBackgroundPart(ARGS) { BackgroundPart(a, 1.0f, 1.0f, 0xFFFFFF, DrawState_Alpha()); }
void F_DrawBackgroundPartExt(ARGS) { BackgroundPart(a, F(a, 7), F(a, 8), C(a, 9), F(a, 10)); }
// Both branches pass the same arguments in the same order, apart from the leading frame 0 for
// sprites; a change to one has to be made to the other.
void F_DrawBackgroundGeneral(ARGS) {
    if (BackgroundRef r = BackgroundOf(a)) {
        if (r.sprite != nullptr)
            r.sprite->DrawGeneral(0, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8),
                                F(a, 9), C(a, 10), C(a, 11), C(a, 12), C(a, 13), F(a, 14));
        else
            r.background->DrawGeneral(F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7),
                                    F(a, 8), F(a, 9), C(a, 10), C(a, 11), C(a, 12), C(a, 13), F(a, 14));
    }
}
// Colour and alpha arrive already read, because the plain form has no such arguments to read.
void BackgroundStretched(RValue* a, uint32_t colour, float alpha) {
    if (BackgroundRef r = BackgroundOf(a)) {
        if (r.sprite != nullptr) r.sprite->DrawStretched(0, F(a, 1), F(a, 2), F(a, 3), F(a, 4), colour, alpha);
        else r.background->DrawStretched(F(a, 1), F(a, 2), F(a, 3), F(a, 4), colour, alpha);
    }
}
void F_DrawBackgroundStretched(ARGS) { BackgroundStretched(a, 0xFFFFFF, DrawState_Alpha()); }
void F_DrawBackgroundStretchedExt(ARGS) { BackgroundStretched(a, C(a, 5), F(a, 6)); }
// As with tiled sprites, the whole room is the area to fill, and both directions repeat.
void BackgroundTiled(RValue* a, float xscale, float yscale, uint32_t colour, float alpha) {
    if (BackgroundRef r = BackgroundOf(a)) {
        if (r.sprite != nullptr)
            r.sprite->DrawTiled(0, F(a, 1), F(a, 2), xscale, yscale, true, true, 0.0f, 0.0f, RoomWidth(),
                              RoomHeight(), colour, alpha);
        else
            r.background->DrawTiled(F(a, 1), F(a, 2), xscale, yscale, true, true, 0.0f, 0.0f, RoomWidth(),
                                  RoomHeight(), colour, alpha);
    }
}
void F_DrawBackgroundTiled(ARGS) { BackgroundTiled(a, 1.0f, 1.0f, 0xFFFFFF, DrawState_Alpha()); }
void F_DrawBackgroundTiledExt(ARGS) { BackgroundTiled(a, F(a, 3), F(a, 4), C(a, 5), F(a, 6)); }

#undef ARGS
#undef SELF_ARGS

// The count of each row is one more than the highest argument its handler reads:
// draw_sprite_general reads up to index 15 and has 16. The handlers do not check it themselves, so
// a handler that reads a further argument needs a larger count here.
const BuiltinEntry kDrawBuiltins[] = {
    {"draw_sprite", F_DrawSprite, 4},
    {"draw_sprite_ext", F_DrawSpriteExt, 9},
    {"draw_sprite_pos", F_DrawSpritePos, 11},
    {"draw_sprite_part", F_DrawSpritePart, 8},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
    {"draw_self", F_DrawSelf, 0},
    {"collision_shape", F_CollisionShape, 9},
    {"draw_shape", F_DrawShape, 12},
    {"draw_shape_string", F_DrawShapeString, 11},
    {"draw_background", F_DrawBackground, 3},
    {"draw_background_ext", F_DrawBackgroundExt, 8},
    {"draw_background_part", F_DrawBackgroundPart, 7},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11},
    {"draw_background_general", F_DrawBackgroundGeneral, 15},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7},
};

}  // namespace

// Draws an instance with its own sprite, position, scale, angle, blend and alpha. A null instance
// is ignored silently, while a missing sprite is reported.
void DrawSelf(CInstance* instance) {
    if (instance == nullptr) return;
    CSprite* sprite = SpriteOf(instance->sprite_index);
    if (sprite == nullptr) {
        Error_ReportRuntime(kNoSprite, false);
        return;
    }
    // Set only around the draw, so code reached from DrawExt can see which instance is being
    // drawn. Both early returns come before this point and so never leave it set.
    DrawingInstance = instance;
    sprite->DrawExt(static_cast<int>(std::floor(instance->image_index)), instance->x, instance->y,
                    instance->image_xscale, instance->image_yscale, instance->image_angle, instance->image_blend,
                    instance->image_alpha);
    // Cleared straight after the draw, so later draws are not taken to belong to this instance.
    DrawingInstance = nullptr;
}

namespace {
int TypedFrame(CInstance* self, int sub) {
    // Replaces a negative subimage by the instance's frame. The cast cuts towards zero where
    // SpriteFrame rounds down; the two agree for frames of 0 and above, such as 2.9 giving 2.
    return sub < 0 && self != nullptr ? static_cast<int>(self->image_index) : sub;
}
}  // namespace

// The typed entries draw nothing for a missing sprite.
void draw_sprite_typed(CInstance* self, int sprite, int sub, float x, float y) {
    // Compiled code passes real parameters here, so no argument array is read and nothing is
    // converted.
    if (CSprite* s = SpriteOf(sprite)) s->Draw(TypedFrame(self, sub), x, y);
}

void draw_sprite_ext_typed(CInstance* self, int sprite, int sub, float x, float y, float xscale, float yscale,
                           float angle, uint32_t colour, float alpha) {
    // The frame is worked out only for an existing sprite, and a null self with a negative
    // subimage passes that number on unchanged.
    if (CSprite* s = SpriteOf(sprite))
        s->DrawExt(TypedFrame(self, sub), x, y, xscale, yscale, angle, colour, alpha);
}

// Tells whether drawing this instance can be left out. The instance must not be null, since its
// fields are read at once.
bool draw_self_ext_culled(const CInstance* self) {
    // A variable read gives the field as a number; the argument reader
    // takes a number that is not finite as 0.
    const auto arg = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    const CSprite* s = SpriteOf(self->sprite_index);
    // A missing sprite or one without frames answers false, meaning not culled, so a caller that
    // then draws normally still gets the error report. The angle is not passed to the test.
    return s != nullptr && s->frameCount > 0 &&
           s->ExtCulled(arg(self->x), arg(self->y), arg(self->image_xscale), arg(self->image_yscale));
}

// True only when no shader is pending and fog is off, so one of the two is enough to make the
// state count as not plain.
bool draw_state_plain() { return PendingShader == nullptr && !FogEnabled; }

void draw_sprite_part_typed(CInstance* self, int sprite, int sub, float left, float top, float width, float height,
                            float x, float y) {
    // Uses the same fixed scale and white blend as draw_sprite_part, and reads the drawing alpha
    // at the time of the call.
    if (CSprite* s = SpriteOf(sprite))
        s->DrawPart(TypedFrame(self, sub), left, top, width, height, x, y, 1.0f, 1.0f, 0xFFFFFF,
                         DrawState_Alpha());
}

// Registers only the script names; the typed entries above are called directly and need no
// registration.
void RegisterSpriteBackgroundBuiltins() {
    for (const BuiltinEntry& e : kDrawBuiltins) Function_Add(e.name, e.fn, e.args);
}
