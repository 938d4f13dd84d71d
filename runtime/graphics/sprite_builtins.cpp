// The sprite_* built-ins of the resource family.
#include "runtime/graphics/sprite_builtins.h"

#include <cstring>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/bitmap.h"
#include "runtime/data/png_writer.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"

namespace {

// An argument counts as set only when its integer value is above 0, so 1 and 5 give true while 0
// and -1 give false. A caller that passes -1 for "yes" gets "no".
bool Flag(RValue* args, int i) { return TKGetInt32(args, i) > 0; }
// Handlers go on running after this call, so each of them has to return, or take its other branch,
// by itself once it has reported.
void Report(const char* message) { Error_ReportRuntime(message, false); }

// Turns an argument into a sprite pointer, with null for an index that Sprite_Exists rejects.
// Callers test for null before touching a field; most of the setters then return without any
// message, while assign and merge report it.
CSprite* Find(RValue* args, int i) {
    const int index = TKGetInt32(args, i);
    return Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
}

// --- Queries ---

void F_SpriteExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Asks the table directly instead of going through Find, because only the yes or no is wanted,
    // given back as the numbers 1 and 0.
    Real(result, Sprite_Exists(TKGetInt32(args, 0)) ? 1 : 0);
}

void F_SpriteGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The index goes on unchecked, unlike in the other queries, so the string for an unknown
    // sprite is whatever Sprite_GetName gives for it.
    RValue_AssignString(&result, Sprite_GetName(TKGetInt32(args, 0)));
}

// One body serves all the plain getters: the getter is a template argument, so each
// F_SpriteQuery<QX> is a separate function with the signature Function_Add takes. A missing sprite
// reads as -1. For the offsets and the box sides that is not a unique signal, since
// sprite_set_offset can store -1 as a real origin; scripts that must tell the two apart need
// sprite_exists.
template <int (*Get)(const CSprite*)>
void F_SpriteQuery(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CSprite* s = Find(args, 0);
    Real(result, s != nullptr ? Get(s) : -1);
}
// frameCount is a counted field; its conversion operator hands out the plain value, so reading it
// here leaves SpriteAnimationChanges alone.
int QNumber(const CSprite* s) { return s->frameCount; }
int QWidth(const CSprite* s) { return s->width; }
int QHeight(const CSprite* s) { return s->height; }
int QXOffset(const CSprite* s) { return s->xOrigin; }
int QYOffset(const CSprite* s) { return s->yOrigin; }
int QTransparent(const CSprite* s) { return s->transparent ? 1 : 0; }
int QSmooth(const CSprite* s) { return s->smooth ? 1 : 0; }
int QPreload(const CSprite* s) { return s->preload ? 1 : 0; }
// This is the flag as stored, not proof that masks exist: masksBuilt and maskCount are held
// separately.
int QPrecise(const CSprite* s) { return s->precise ? 1 : 0; }
int QBBoxMode(const CSprite* s) { return s->bboxMode; }
int QBBoxLeft(const CSprite* s) { return s->bboxLeft; }
int QBBoxRight(const CSprite* s) { return s->bboxRight; }
int QBBoxTop(const CSprite* s) { return s->bboxTop; }
int QBBoxBottom(const CSprite* s) { return s->bboxBottom; }

// --- Changes ---

void F_SpriteSetOffset(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    CSprite* s = Find(args, 0);
    if (s == nullptr) return;
    // The origin fields are plain integers, not counted ones, so nothing notices this write by
    // itself. The refresh below is what carries the new origin to the instances' boxes, and it has
    // to come after both writes.
    s->xOrigin = TKGetInt32(args, 1);
    s->yOrigin = TKGetInt32(args, 2);
    Sprite_RefreshInstanceBoxes(index);
}

void F_SpriteSetBBoxMode(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CSprite* s = Find(args, 0);
    if (s == nullptr) return;
    // The mode is set first and the instance boxes are refreshed after it; the other way round
    // they would be worked out from the box the sprite had before.
    s->SetBBoxMode(TKGetInt32(args, 1));
    Sprite_RefreshInstanceBoxes(TKGetInt32(args, 0));
}

void F_SpriteSetBBox(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CSprite* s = Find(args, 0);
    if (s == nullptr) return;
    // The script's order is left, top, right, bottom, the same as SetBBox takes. As with the mode,
    // the refresh must follow the change.
    s->SetBBox(TKGetInt32(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3), TKGetInt32(args, 4));
    Sprite_RefreshInstanceBoxes(TKGetInt32(args, 0));
}

void F_SpriteSetPrecise(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CSprite* s = Find(args, 0);
    if (s == nullptr) return;
    const bool precise = Flag(args, 1);
    // A sprite that is not a bitmap may become precise only if it already has masks, since a
    // precise test needs them. With maskCount 0 a request for true is reported and the flag stays
    // as it was, while a request for false still goes through. The instance boxes are refreshed in
    // either case.
    if (s->kind != SPRITE_KIND_BITMAP && s->maskCount == 0 && precise) {
        Report("sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated");
    } else {
        s->SetPrecise(precise);
    }
    Sprite_RefreshInstanceBoxes(TKGetInt32(args, 0));
}

void F_SpriteCollisionMask(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CSprite* s = Find(args, 0);
    // A sprite without frames has no image to build a mask from, so it is passed over silently,
    // before the check of its kind.
    if (s == nullptr || s->frameCount < 1) return;
    if (s->kind != SPRITE_KIND_BITMAP) {
        Report("sprite_collision_mask: not supported for vector sprites");
        return;
    }
    // The sprite becomes precise whatever it was before, and the write goes through
    // CollisionField, so SpriteCollisionChanges rises and an answer kept by AllMasksEmpty no
    // longer matches its count.
    s->precise = true;
    // Arguments 1 to 8 are, in order: separate masks, box mode, left, top, right, bottom, kind and
    // tolerance. With the sprite index that makes the nine arguments the function is registered
    // with.
    s->CollisionMask(Flag(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3), TKGetInt32(args, 4),
                     TKGetInt32(args, 5), TKGetInt32(args, 6), TKGetInt32(args, 7), TKGetInt32(args, 8));
}

void F_SpriteSetAlphaFromSprite(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CSprite* target = Find(args, 0);
    CSprite* source = Find(args, 1);
    if (target == nullptr || source == nullptr) return;
    // The target is checked before the source, so when both are unsuitable only the message about
    // the target appears. The test is for anything but a bitmap, so skeleton sprites are turned
    // away with the vector wording too.
    if (target->kind != SPRITE_KIND_BITMAP) {
        Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
        return;
    }
    if (source->kind != SPRITE_KIND_BITMAP) {
        Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from "
               "is a vector sprite");
        return;
    }
    target->SetAlphaFromSprite(source);
}

void F_SpriteSetSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    CSprite* s = Find(args, 0);
    if (s == nullptr) {
        DebugConsole->Output("Sprite id %d not found\n", index);
        return;
    }
    // Both fields are AnimationField, so each assignment raises SpriteAnimationChanges, even when
    // the value is the same as before. Writing them through any route that skips the wrapper would
    // leave code that watches the counter with stale speeds. The speed is narrowed to float.
    s->playbackSpeed = static_cast<float>(TKGetReal(args, 1));
    s->playbackSpeedType = TKGetInt32(args, 2);
}

void F_SpriteGetSpeedType(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    CSprite* s = Find(args, 0);
    if (s == nullptr) {
        DebugConsole->Output("Sprite id %d not found\n", index);
        // The same -1 stands for a missing sprite here and in sprite_get_speed; the console line
        // is what tells it from a stored value.
        Real(result, -1);
        return;
    }
    Real(result, s->playbackSpeedType);
}

void F_SpriteGetSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    CSprite* s = Find(args, 0);
    if (s == nullptr) {
        DebugConsole->Output("Sprite id %d not found\n", index);
        Real(result, -1);
        return;
    }
    // The value comes from a float, so a speed set as 0.1 reads back as about 0.1000000015.
    // Scripts should not compare it for exact equality.
    Real(result, s->playbackSpeed);
}

// Backs names that are still registered so that scripts calling them run on; the arguments are
// ignored and the answer is 0.
void F_ReturnZero(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, 0); }

// --- Creation and files ---

void F_SpriteAdd800(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The six-argument form. The third and sixth parameters of Sprite_Add, which the 700 form
    // reads from the script, are fixed to false here, so the script's two flags land in the fourth
    // and fifth.
    Real(result, Sprite_Add(TKGetString(args, 0), TKGetInt32(args, 1), false, Flag(args, 2), Flag(args, 3), false,
                              TKGetInt32(args, 4), TKGetInt32(args, 5)));
}

void F_SpriteAdd700(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The eight-argument form passes all four flags on in the script's order, which moves the
    // origin to arguments 6 and 7 instead of 4 and 5.
    Real(result, Sprite_Add(TKGetString(args, 0), TKGetInt32(args, 1), Flag(args, 2), Flag(args, 3), Flag(args, 4),
                              Flag(args, 5), TKGetInt32(args, 6), TKGetInt32(args, 7)));
}

void F_SpriteReplace800(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    // Gives three different answers: -1 when the sprite does not exist, 0 when the replacement
    // failed and 1 when it worked. Testing first keeps a bad index apart from a bad file.
    if (!Sprite_Exists(index)) {
        Real(result, -1);
        return;
    }
    // The two flags this form does not take from the script are fixed to true, whereas
    // F_SpriteAdd800 fixes the same two positions to false. Adding and replacing with the same
    // file can therefore give sprites with different settings.
    Real(result, Sprite_Replace(index, TKGetString(args, 1), TKGetInt32(args, 2), true, Flag(args, 3),
                                  Flag(args, 4), true, TKGetInt32(args, 5), TKGetInt32(args, 6))
                       ? 1
                       : 0);
}

void F_SpriteReplace700(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    if (!Sprite_Exists(index)) {
        Real(result, -1);
        return;
    }
    // Same answers as the 800 form, but all four flags come from arguments 3 to 6, so the origin
    // sits at 7 and 8.
    Real(result, Sprite_Replace(index, TKGetString(args, 1), TKGetInt32(args, 2), Flag(args, 3), Flag(args, 4),
                                  Flag(args, 5), Flag(args, 6), TKGetInt32(args, 7), TKGetInt32(args, 8))
                       ? 1
                       : 0);
}

void F_SpriteAddAlpha(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Sprite_AddAlpha(TKGetString(args, 0), TKGetInt32(args, 1), Flag(args, 2), TKGetBool(args, 3),
                                   TKGetInt32(args, 4), TKGetInt32(args, 5)));
}

void F_SpriteReplaceAlpha(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    if (Sprite_Exists(index))
        Sprite_ReplaceAlpha(index, TKGetString(args, 1), TKGetInt32(args, 2), Flag(args, 3), Flag(args, 4),
                            TKGetInt32(args, 5), TKGetInt32(args, 6));
    Real(result, -1);
}

// A new empty sprite filled from a rectangle of the screen or a surface.
struct GrabArgs {
    // The callers fill this by position from a braced list, and five neighbouring bools convert
    // silently into one another. Reordering the fields, or adding one in the middle, means
    // changing all four create functions as well.
    bool precise, transparent, smooth, preload, keepAlpha;
    int xorigin, yorigin;
};

// Takes ownership of the image and deletes it whether or not a sprite slot was obtained. The index
// is stored as the result before the image is looked at, so a failed grab still returns the index
// of the new, empty sprite.
void CreateFromGrab(RValue& result, IBitmap* image, const GrabArgs& g) {
    const int index = Sprite_AddEmpty();
    Real(result, index);
    if (image == nullptr) return;
    if (index >= 0)
        Sprite_Get(index)->CreateFromBitmap(image, g.precise, g.transparent, g.smooth, g.preload, g.xorigin,
                                            g.yorigin, g.keepAlpha);
    delete image;
}

void F_SpriteCreateFromScreen800(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const bool removeBackground = Flag(args, 4);
    IBitmap* image = GR_D3D_GrabScreenToSprite(TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2),
                                               TKGetInt32(args, 3));
    // In this generation the fourth argument drives two opposite settings: with background removal
    // on, transparent is true and the image's alpha is dropped; with it off, transparent is false
    // and the alpha is kept. Precise and preload are fixed to true.
    CreateFromGrab(result, image,
                   {true, removeBackground, Flag(args, 5), true, !removeBackground, TKGetInt32(args, 6),
                    TKGetInt32(args, 7)});
}

void F_SpriteCreateFromScreen700(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IBitmap* image = GR_D3D_GrabScreenToSprite(TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2),
                                               TKGetInt32(args, 3));
    // All four flags are the script's own, and the alpha of a screen grab is never kept in this
    // form, whatever the transparent flag says.
    CreateFromGrab(result, image,
                   {Flag(args, 4), Flag(args, 5), Flag(args, 6), Flag(args, 7), false, TKGetInt32(args, 8),
                    TKGetInt32(args, 9)});
}

void F_SpriteCreateFromSurface800(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const bool removeBackground = Flag(args, 5);
    IBitmap* image = GR_Surface_CopyToBitmap(TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2),
                                             TKGetInt32(args, 3), TKGetInt32(args, 4));
    // Pairs transparent and keepAlpha as the 800 screen form does, but preload is false here where
    // the screen form has true. The surface argument in front shifts every later argument up by
    // one.
    CreateFromGrab(result, image,
                   {true, removeBackground, Flag(args, 6), false, !removeBackground, TKGetInt32(args, 7),
                    TKGetInt32(args, 8)});
}

void F_SpriteCreateFromSurface700(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IBitmap* image = GR_Surface_CopyToBitmap(TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2),
                                             TKGetInt32(args, 3), TKGetInt32(args, 4));
    // Keeps the surface's alpha in every case, even together with the transparent flag; the 700
    // screen form does the opposite and always drops it.
    CreateFromGrab(result, image,
                   {Flag(args, 5), Flag(args, 6), Flag(args, 7), Flag(args, 8), true, TKGetInt32(args, 9),
                    TKGetInt32(args, 10)});
}

// Adds a grabbed frame; the older forms have no remove-background and smooth
// arguments and add the frame as it is (alpha kept, nothing removed).
void AddFromGrab(CSprite* s, IBitmap* image, bool removeBackground, bool smooth) {
    if (image == nullptr) return;
    // Keeping alpha is the exact opposite of removing the background, as in the 800 create
    // functions. The image belongs to this function and is deleted after the frame is added.
    s->AddFrameFromBitmap(image, removeBackground, smooth, !removeBackground);
    delete image;
}

void F_SpriteAddFromScreen(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CSprite* s = Find(args, 0);
    if (s == nullptr) return;
    // Checked before the grab, so no image is made that would then have to be freed.
    if (s->kind != SPRITE_KIND_BITMAP) {
        Report("sprite_add_from_screen: not supported with vector sprites");
        return;
    }
    IBitmap* image = GR_D3D_GrabScreenToSprite(TKGetInt32(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3),
                                               TKGetInt32(args, 4));
    // The function is registered with 7 arguments for generation 800 and up and with 5 below that.
    // The argc tests come first in each pair, so a five-argument call never reads past its
    // arguments and both flags become false.
    AddFromGrab(s, image, argc > 5 && Flag(args, 5), argc > 6 && Flag(args, 6));
}

void F_SpriteAddFromSurface(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CSprite* s = Find(args, 0);
    if (s == nullptr) return;
    if (s->kind != SPRITE_KIND_BITMAP) {
        Report("sprite_add_from_surface: not supported with vector sprites");
        return;
    }
    IBitmap* image = GR_Surface_CopyToBitmap(TKGetInt32(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3),
                                             TKGetInt32(args, 4), TKGetInt32(args, 5));
    // The limits are one higher than in the screen form because of the surface argument: an older
    // call has 6 arguments, indexes 0 to 5, and so stops short of both flags.
    AddFromGrab(s, image, argc > 6 && Flag(args, 6), argc > 7 && Flag(args, 7));
}

void F_Unsupported(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DebugConsole->Output("unsupported function\n");
    Real(result, -1);
}

void F_SpriteDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    if (!Sprite_Exists(index)) {
        Real(result, -1);
        return;
    }
    // 1 or 0 tells whether the deletion worked; -1 is kept for an index that was not there to
    // begin with.
    Real(result, Sprite_Delete(index) ? 1 : 0);
}

void F_SpriteDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    CSprite* s = Find(args, 0);
    if (s != nullptr && s->kind == SPRITE_KIND_VECTOR) {
        Report("sprite_duplicate: not supported for vector sprites");
        return;
    }
    if (s != nullptr && s->kind == SPRITE_KIND_SKELETON) {
        Report("sprite_duplicate: not supported for skeleton based sprites");
        return;
    }
    Real(result, s == nullptr ? -1 : Sprite_Duplicate(index));
}

// The vector and skeleton checks of assign and merge; false when one reported.
bool KindsAllowed(const CSprite* target, const CSprite* source, const char* const messages[4]) {
    if (target->kind == SPRITE_KIND_VECTOR) return Report(messages[0]), false;
    if (source->kind == SPRITE_KIND_VECTOR) return Report(messages[1]), false;
    if (target->kind == SPRITE_KIND_SKELETON) return Report(messages[2]), false;
    if (source->kind == SPRITE_KIND_SKELETON) return Report(messages[3]), false;
    return true;
}

void F_SpriteAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
    static const char* const kMessages[4] = {
        "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite",
        "sprite_assign: not supported for vector sprites - source sprite is a vector sprite",
        "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite",
        "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite"};
    CSprite* target = Find(args, 0);
    CSprite* source = Find(args, 1);
    // Unlike the setters, assign and merge report a missing sprite instead of ignoring the call.
    // It has to come before KindsAllowed, which reads both pointers.
    if (target == nullptr || source == nullptr) {
        Report("Cannot assign to or from non-existing sprite");
        return;
    }
    if (!KindsAllowed(target, source, kMessages)) return;
    if (!Sprite_Assign(TKGetInt32(args, 0), TKGetInt32(args, 1))) Report("Error assigning a sprite.");
}

void F_SpriteMerge(RValue&, CInstance*, CInstance*, int, RValue* args) {
    static const char* const kMessages[4] = {
        "sprite_merge: not supported for vector sprites - destination sprite is a vector sprite",
        "sprite_merge: not supported for vector sprites - source sprite is a vector sprite",
        "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite",
        "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite"};
    CSprite* target = Find(args, 0);
    CSprite* source = Find(args, 1);
    if (target == nullptr || source == nullptr) {
        Report("Cannot merge to or from non-existing sprite");
        return;
    }
    if (!KindsAllowed(target, source, kMessages)) return;
    // Merge works on the sprite object itself and returns nothing, so no failure message can
    // follow it, whereas assign goes through the sprite table by index and gets a success flag.
    target->Merge(source);
}

// R, G, B, A bytes of a locked bitmap, rows packed.
bool BitmapBytes(IBitmap* bitmap, int width, int height, std::vector<uint8_t>* out) {
    int pitch = 0;
    uint8_t* pixels = bitmap->Lock(0, nullptr, &pitch);
    if (pixels == nullptr) {
        bitmap->Unlock(pixels);
        return false;
    }
    out->resize(size_t(width) * height * 4);
    // Rows are copied one at a time because the locked image may pad them. With width 3 and a
    // pitch of 16, row 1 is read from byte 16 but written at byte 12, and the 4 padding bytes are
    // left out.
    for (int y = 0; y < height; ++y) std::memcpy(out->data() + size_t(y) * width * 4, pixels + size_t(y) * pitch, size_t(width) * 4);
    bitmap->Unlock(pixels);
    return true;
}

void F_SpriteSave(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CSprite* s = Find(args, 0);
    if (s == nullptr) return;
    if (s->kind != SPRITE_KIND_BITMAP) {
        Report("sprite_save: not supported for vector sprites");
        return;
    }
    IBitmap* bitmap = s->GetFrameBitmap(TKGetInt32(args, 1));
    std::vector<uint8_t> bytes;
    // The null test must stand first, since BitmapBytes locks the bitmap at once. Either failure
    // ends here, and deleting a null pointer does nothing. The frame's bitmap belongs to this
    // function, so each way out deletes it.
    if (bitmap == nullptr || !BitmapBytes(bitmap, s->width, s->height, &bytes)) {
        DebugConsole->Output("sprite_save() failed - no bitmap data available\n");
        delete bitmap;
        return;
    }
    delete bitmap;
    const char* file = TKGetString(args, 2);
    if (file != nullptr) write_png_file(file, bytes.data(), s->width, s->height);
}

void F_SpriteSaveStrip(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CSprite* s = Find(args, 0);
    const char* file = TKGetString(args, 1);
    if (s == nullptr || file == nullptr) return;
    if (s->kind != SPRITE_KIND_BITMAP) {
        Report("sprite_save_strip: not supported for vector sprites");
        return;
    }
    // Without frames the strip would be zero pixels wide, so the call ends and no file is written.
    if (s->frameCount < 1) return;
    const int stripWidth = s->frameCount * s->width;
    std::vector<uint8_t> strip(size_t(stripWidth) * s->height * 4, 0);
    // Each pixel is four bytes with alpha last, so starting at byte 3 and stepping by 4 makes the
    // blank strip opaque black.
    for (size_t i = 3; i < strip.size(); i += 4) strip[i] = 0xFF;
    for (int f = 0; f < s->frameCount; ++f) {
        IBitmap* bitmap = s->GetFrameBitmap(f);
        std::vector<uint8_t> bytes;
        // One frame without an image gives up the whole strip. As the file is written only after
        // the loop, a failure leaves no partial strip on disk.
        if (bitmap == nullptr || !BitmapBytes(bitmap, s->width, s->height, &bytes)) {
            DebugConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
            delete bitmap;
            return;
        }
        delete bitmap;
        // Places the frame f widths to the right on every row. With 3 frames 10 pixels wide the
        // strip is 30 wide, so row 1 of frame 2 starts at pixel 30 + 20 = 50, which is byte 200.
        for (int y = 0; y < s->height; ++y)
            std::memcpy(strip.data() + (size_t(y) * stripWidth + size_t(f) * s->width) * 4,
                        bytes.data() + size_t(y) * s->width * 4, size_t(s->width) * 4);
    }
    write_png_file(file, strip.data(), stripWidth, s->height);
}

// Prefetches or flushes the device textures behind every frame.
void TouchFrames(const CSprite* s, bool flush) {
    for (int f = 0; f < s->frameCount; ++f) {
        int textureId = -1;
        TexturePageEntry* entry = nullptr;
        // GetTexture may give a texture id or a page-entry handle; this call turns either into a
        // texture id. A frame that does not resolve, or has no device texture, is skipped and the
        // rest still go on.
        if (!GR_TextureHandle_Resolve(s->GetTexture(f), &textureId, &entry)) continue;
        DeviceTexture* texture = GR_Texture_GetD3D(textureId);
        if (texture == nullptr) continue;
        if (flush)
            GR_D3D_FlushTexture(texture);
        else
            GR_D3D_PrefetchTexture(texture);
    }
}

// Prefetch and flush share this body, with the template flag choosing both the name in the
// messages and the action. The result starts as -1 and stays so only for a sprite that is not a
// bitmap; a missing sprite gives 0, the same as success, and differs only by its console line.
template <bool Flush>
void F_SpritePrefetch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* fn = Flush ? "sprite_flush" : "sprite_prefetch";
    Real(result, -1);
    const int index = TKGetInt32(args, 0);
    CSprite* s = Find(args, 0);
    if (s == nullptr) {
        DebugConsole->Output("%s: Sprite id %d not found\n", fn, index);
        Real(result, 0);
        return;
    }
    if (s->kind != SPRITE_KIND_BITMAP) {
        DebugConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", fn, index);
        return;
    }
    TouchFrames(s, Flush);
    Real(result, 0);
}

template <bool Flush>
void F_SpritePrefetchMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* fn = Flush ? "sprite_flush_multi" : "sprite_prefetch_multi";
    Real(result, -1);
    // The mask strips any extra bits from the kind before comparing. This has to pass before arr
    // is read, because the value holds an array pointer only for that kind.
    if ((args[0].kind & KIND_MASK) != KIND_ARRAY) {
        DebugConsole->Output("%s: parameter should be array of sprite indices\n", fn);
        return;
    }
    RefArray* array = args[0].arr;
    // Only an array with exactly one row is taken; one with two or more rows is refused as a
    // whole, not read row by row.
    if (array == nullptr || array->rows == nullptr || array->rowCount != 1) {
        DebugConsole->Output("%s: array parameter invalid\n", fn);
        return;
    }
    const ArrayRow& row = array->rows[0];
    for (int i = 0; i < row.length; ++i) {
        const RValue& item = row.items[i];
        // An entry of the wrong type or an unknown sprite is named on the console and skipped, and
        // the call can still end with 0.
        if ((item.kind & KIND_MASK) != KIND_NUMBER) {
            DebugConsole->Output("%s: array entry %d has wrong type\n", fn, i);
            continue;
        }
        // The cast cuts off the fraction, so an entry of 3.9 means sprite 3.
        const int index = static_cast<int>(item.val);
        if (!Sprite_Exists(index)) {
            DebugConsole->Output("%s: Sprite id %d not found\n", fn, index);
            continue;
        }
        CSprite* s = Sprite_Get(index);
        if (s->kind != SPRITE_KIND_BITMAP) {
            DebugConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", fn, index);
            // A sprite that is not a bitmap ends the whole call, unlike the two cases above.
            // Entries before it have already been handled, those after it are not, and the result
            // stays -1.
            return;
        }
        TouchFrames(s, Flush);
    }
    Real(result, 0);
}

}  // namespace

// The last number is the argument count, and it must cover the highest index the handler reads,
// since most handlers read their arguments without looking at argc. Two names, sprite_name and
// sprite_get_name, share one handler.
void InitSpriteFunctions_Queries() {
    Function_Add("sprite_name", F_SpriteGetName, 1);
    Function_Add("sprite_exists", F_SpriteExists, 1);
    Function_Add("sprite_get_name", F_SpriteGetName, 1);
    Function_Add("sprite_get_number", F_SpriteQuery<QNumber>, 1);
    Function_Add("sprite_get_width", F_SpriteQuery<QWidth>, 1);
    Function_Add("sprite_get_height", F_SpriteQuery<QHeight>, 1);
    Function_Add("sprite_get_transparent", F_SpriteQuery<QTransparent>, 1);
    Function_Add("sprite_get_smooth", F_SpriteQuery<QSmooth>, 1);
    Function_Add("sprite_get_preload", F_SpriteQuery<QPreload>, 1);
    Function_Add("sprite_get_xoffset", F_SpriteQuery<QXOffset>, 1);
    Function_Add("sprite_get_yoffset", F_SpriteQuery<QYOffset>, 1);
    Function_Add("sprite_get_bbox_mode", F_SpriteQuery<QBBoxMode>, 1);
    Function_Add("sprite_get_bbox_left", F_SpriteQuery<QBBoxLeft>, 1);
    Function_Add("sprite_get_bbox_right", F_SpriteQuery<QBBoxRight>, 1);
    Function_Add("sprite_get_bbox_top", F_SpriteQuery<QBBoxTop>, 1);
    Function_Add("sprite_get_bbox_bottom", F_SpriteQuery<QBBoxBottom>, 1);
    Function_Add("sprite_get_precise", F_SpriteQuery<QPrecise>, 1);
    Function_Add("sprite_collision_mask", F_SpriteCollisionMask, 9);
    Function_Add("sprite_set_cache_size", F_ReturnZero, 2);
    Function_Add("sprite_set_cache_size_ext", F_ReturnZero, 3);
}

void InitSpriteFunctions_Setters() {
    Function_Add("sprite_get_tpe", F_ReturnZero, 2);
    Function_Add("sprite_set_offset", F_SpriteSetOffset, 3);
    Function_Add("sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2);
    Function_Add("sprite_set_bbox", F_SpriteSetBBox, 5);
    Function_Add("sprite_set_precise", F_SpriteSetPrecise, 2);
    Function_Add("sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2);
}

void InitSpriteFunctions_Creation() {
    // The generation picks the argument layout once, at registration, so HeaderGeneration must be
    // set before this runs. The same script name is bound to a different handler and count on each
    // side: sprite_add reads its origin from arguments 4 and 5 in one and from 6 and 7 in the
    // other. Some names, such as sprite_save_strip and sprite_add_alpha, exist on one side only.
    if (HeaderGeneration >= 800) {
        Function_Add("sprite_add", F_SpriteAdd800, 6);
        Function_Add("sprite_create_from_screen", F_SpriteCreateFromScreen800, 8);
        Function_Add("sprite_add_from_screen", F_SpriteAddFromScreen, 7);
        Function_Add("sprite_create_from_surface", F_SpriteCreateFromSurface800, 9);
        Function_Add("sprite_add_from_surface", F_SpriteAddFromSurface, 8);
        Function_Add("sprite_replace", F_SpriteReplace800, 7);
        // These two names are known but do nothing beyond printing a console line and returning
        // -1.
        Function_Add("sprite_add_sprite", F_Unsupported, 1);
        Function_Add("sprite_replace_sprite", F_Unsupported, 2);
        Function_Add("sprite_save_strip", F_SpriteSaveStrip, 2);
    } else {
        Function_Add("sprite_add", F_SpriteAdd700, 8);
        Function_Add("sprite_create_from_screen", F_SpriteCreateFromScreen700, 10);
        Function_Add("sprite_add_from_screen", F_SpriteAddFromScreen, 5);
        Function_Add("sprite_create_from_surface", F_SpriteCreateFromSurface700, 11);
        Function_Add("sprite_add_from_surface", F_SpriteAddFromSurface, 6);
        Function_Add("sprite_replace", F_SpriteReplace700, 9);
        Function_Add("sprite_add_alpha", F_SpriteAddAlpha, 6);
        Function_Add("sprite_replace_alpha", F_SpriteReplaceAlpha, 7);
    }
    Function_Add("sprite_delete", F_SpriteDelete, 1);
    Function_Add("sprite_duplicate", F_SpriteDuplicate, 1);
    Function_Add("sprite_assign", F_SpriteAssign, 2);
    Function_Add("sprite_merge", F_SpriteMerge, 2);
    Function_Add("sprite_save", F_SpriteSave, 3);
    Function_Add("sprite_prefetch", F_SpritePrefetch<false>, 1);
    Function_Add("sprite_prefetch_multi", F_SpritePrefetchMulti<false>, 1);
    Function_Add("sprite_flush", F_SpritePrefetch<true>, 1);
    Function_Add("sprite_flush_multi", F_SpritePrefetchMulti<true>, 1);
    // The speed functions exist only for archives with layers, so ArchiveHasLayers has to be
    // settled before this call as well.
    if (ArchiveHasLayers) {
        Function_Add("sprite_set_speed", F_SpriteSetSpeed, 3);
        Function_Add("sprite_get_speed_type", F_SpriteGetSpeedType, 1);
        Function_Add("sprite_get_speed", F_SpriteGetSpeed, 1);
    }
}
