/*
 * Script-facing layer over the background table: the functions here unpack their RValue arguments,
 * call the table or the CBackground found there, and store a number or string in the result.
 * Functions that make a background ask Background_AddEmpty for a slot first and then fill the
 * object in it, so the index is known before there are pixels. Screen and surface grabs share
 * FromImage, the property getters share Query, and both prefetch functions share Prefetch.
 * Optional trailing arguments are read only after argc shows they were passed.
 */
#include "runtime/graphics/background_builtins.h"

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/bitmap.h"
#include "runtime/data/png_writer.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/graphics/background_table.h"

namespace {

// Gives null for an index without a background, so callers test the pointer before using it.
CBackground* Find(const RValue* args, int index) { return Background_Get(TKGetInt32(args, index)); }

// The query rows: the value of an existing background, else the missing value.
template <typename Get>
void Query(RValue& result, RValue* args, Get get) {
    // Missing backgrounds answer -1, which stays distinct from a flag getter's 0 for false. The
    // lambdas return int and the conditional widens it to double.
    const CBackground* background = Find(args, 0);
    Real(result, background != nullptr ? get(*background) : -1.0);
}

// A grabbed image made into the background of a new slot.
void FromImage(RValue& result, IBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha) {
    // Takes ownership of the image: it is deleted here whether or not a slot was found, so callers
    // pass a fresh grab and keep no pointer to it. A null image still uses up a slot, and the
    // script gets the index of an empty background; a negative index means no slot could be added.
    const int index = Background_AddEmpty();
    Real(result, index);
    if (image != nullptr && index >= 0)
        Background_Get(index)->CreateFromBitmap(image, transparent, smooth, preload, keepAlpha);
    delete image;
}

// The texture behind a background made resident on the device.
void Prefetch(const CBackground& background) {
    // GetTexture may give a page entry's handle or a plain texture id; the resolve step turns
    // either into the texture id needed for the device lookup. A background whose handle does not
    // resolve, or whose texture has no device object, is passed over silently.
    int textureId = -1;
    TexturePageEntry* entry = nullptr;
    if (!GR_TextureHandle_Resolve(background.GetTexture(), &textureId, &entry)) return;
    if (DeviceTexture* texture = GR_Texture_GetD3D(textureId)) GR_D3D_PrefetchTexture(texture);
}

}  // namespace

void F_BackgroundExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Background_Exists(TKGetInt32(args, 0)) ? 1 : 0);
}

void F_BackgroundGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNewString(&result, Background_Name(TKGetInt32(args, 0)));
}

void F_BackgroundGetWidth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, [](const CBackground& b) { return b.GetWidth(); });
}

void F_BackgroundGetHeight(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, [](const CBackground& b) { return b.GetHeight(); });
}

void F_BackgroundGetTransparent(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, [](const CBackground& b) { return b.GetTransparent() ? 1 : 0; });
}

void F_BackgroundGetSmooth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, [](const CBackground& b) { return b.GetSmooth() ? 1 : 0; });
}

void F_BackgroundGetPreload(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Query(result, args, [](const CBackground& b) { return b.GetPreload() ? 1 : 0; });
}

// Does nothing, without a report, when either index has no background; the result is left
// untouched.
void F_BackgroundSetAlphaFromBackground(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CBackground* target = Find(args, 0);
    const CBackground* source = Find(args, 1);
    if (target != nullptr && source != nullptr) target->SetAlphaFrom(*source);
}

void F_BackgroundCreateColour(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int w = TKGetInt32(args, 0), h = TKGetInt32(args, 1);
    const uint32_t colour = TKGetUint32(args, 2);
    // With three arguments args[3] does not exist, so the count is tested before it is read.
    const bool preload = argc >= 4 ? TKGetBool(args, 3) : true;
    const int index = Background_AddEmpty();
    Real(result, index);
    // A negative index is what the script receives when no slot could be added, and nothing is
    // drawn in that case.
    if (index >= 0) Background_Get(index)->CreateFromColour(w, h, colour, preload);
}

void F_BackgroundCreateGradient(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int w = TKGetInt32(args, 0), h = TKGetInt32(args, 1);
    const uint32_t c1 = TKGetUint32(args, 2), c2 = TKGetUint32(args, 3);
    const int kind = TKGetInt32(args, 4);
    const bool preload = argc >= 6 ? TKGetBool(args, 5) : true;
    const int index = Background_AddEmpty();
    Real(result, index);
    if (index >= 0) Background_Get(index)->CreateGradient(w, h, c1, c2, kind, preload);
}

// The result is the new index or -1. For a URL the index comes back at once, while the image
// arrives later through the download callback.
void F_BackgroundAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const char* file = TKGetString(args, 0);
    const bool transparent = TKGetBool(args, 1), smooth = TKGetBool(args, 2);
    const bool preload = argc >= 4 ? TKGetBool(args, 3) : true;
    Real(result, Background_Add(file, transparent, smooth, preload));
}

void F_BackgroundReplace(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int index = TKGetInt32(args, 0);
    const char* file = TKGetString(args, 1);
    const bool transparent = TKGetBool(args, 2), smooth = TKGetBool(args, 3);
    const bool preload = argc >= 5 ? TKGetBool(args, 4) : true;
    // Background_Replace would accept an emptied slot inside the table and refill it; this test
    // narrows the script call to backgrounds that exist.
    if (!Background_Exists(index)) {
        Error_ReportRuntime("Trying to replace non-existing background.", false);
        Real(result, 0);
        return;
    }
    // The result is 1 only when a local file was loaded during this call. A URL gives 0 even
    // though its download has been started, because Background_Replace returns false on that path.
    Real(result, Background_Replace(index, file, transparent, smooth, preload) ? 1 : 0);
}

void F_BackgroundCreateFromScreen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int x = TKGetInt32(args, 0), y = TKGetInt32(args, 1), w = TKGetInt32(args, 2), h = TKGetInt32(args, 3);
    // The argument count picks the meaning of the tail. Seven arguments give transparent, smooth
    // and preload, with keepAlpha false. Six give remove and smooth, with preload false and
    // keepAlpha the opposite of remove: a remove of 1 passes transparent true and keepAlpha false,
    // a remove of 0 the reverse. Flags count as set only above zero, so -1 is false.
    if (argc >= 7) {
        const bool transparent = TKGetInt32(args, 4) > 0, smooth = TKGetInt32(args, 5) > 0;
        const bool preload = TKGetInt32(args, 6) > 0;
        FromImage(result, GR_D3D_GrabScreenToSprite(x, y, w, h), transparent, smooth, preload, false);
        return;
    }
    const bool remove = TKGetInt32(args, 4) > 0, smooth = TKGetInt32(args, 5) > 0;
    FromImage(result, GR_D3D_GrabScreenToSprite(x, y, w, h), remove, smooth, false, !remove);
}

void F_BackgroundCreateFromSurface(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int surface = TKGetInt32(args, 0);
    const int x = TKGetInt32(args, 1), y = TKGetInt32(args, 2), w = TKGetInt32(args, 3), h = TKGetInt32(args, 4);
    const bool remove = TKGetBool(args, 5), smooth = TKGetBool(args, 6);
    const bool preload = argc >= 8 ? TKGetBool(args, 7) : true;
    // Removing the background colour and keeping the grabbed alpha exclude each other, hence the
    // negated remove as the last argument.
    FromImage(result, GR_Surface_CopyToBitmap(surface, x, y, w, h), remove, smooth, preload, !remove);
}

void F_BackgroundAddBackground(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DebugConsole->Output("unsupported function\n");
    Real(result, -1);
}

void F_BackgroundReplaceBackground(RValue& result, CInstance*, CInstance*, int, RValue*) {
    DebugConsole->Output("unsupported function\n");
    Real(result, -1);
}

void F_BackgroundAddAlpha(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* file = TKGetString(args, 0);
    // The second argument ends up as the preload flag of LoadFromFile; transparency and alpha
    // keeping are fixed on and smoothing off in Background_AddAlpha.
    Real(result, Background_AddAlpha(file, TKGetBool(args, 1)));
}

void F_BackgroundReplaceAlpha(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    const char* file = TKGetString(args, 1);
    const bool preload = TKGetBool(args, 2);
    if (!Background_Exists(index)) {
        Error_ReportRuntime("Trying to replace non-existing background.", false);
        Real(result, 0);
        return;
    }
    Real(result, Background_ReplaceAlpha(index, file, preload) ? 1 : 0);
}

void F_BackgroundDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    if (!Background_Exists(index)) {
        Error_ReportRuntime("Trying to delete non-existing background.", false);
        Real(result, 0);
        return;
    }
    Real(result, Background_Delete(index) ? 1 : 0);
}

void F_BackgroundDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int index = TKGetInt32(args, 0);
    if (!Background_Exists(index)) {
        Error_ReportRuntime("Trying to duplicate non-existing background.", false);
        Real(result, -1);
        return;
    }
    // The existence test above has passed, so a -1 from here means that no slot could be added for
    // the copy.
    Real(result, Background_Duplicate(index));
}

void F_BackgroundAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // Fails when the source is missing or the destination lies outside the table. A destination
    // inside the table that is currently empty is accepted and gets a new background.
    if (!Background_Assign(TKGetInt32(args, 0), TKGetInt32(args, 1)))
        Error_ReportRuntime("Error assigning a background.", false);
}

void F_BackgroundSave(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const CBackground* background = Find(args, 0);
    const char* file = TKGetString(args, 1);
    if (background == nullptr || file == nullptr || file[0] == '\0') {
        Error_ReportRuntime("Trying to save non-existing background bitmap.", false);
        return;
    }
    // Only a background with a bitmap of its own can be saved; one drawing from an archive page
    // has none and ends in the console message. Each step passes null on, so a missing bitmap, a
    // failed conversion and a failed lock share one exit.
    const CBitmap32* bitmap = background->GetBitmap();
    TBitmap* image = bitmap != nullptr ? bitmap->ToBitmap() : nullptr;
    uint8_t* rows = image != nullptr ? image->Lock(0, nullptr, nullptr) : nullptr;
    if (rows == nullptr) {
        DebugConsole->Output("background_save() failed - no bitmap data available\n");
        delete image;
        return;
    }
    // The image's own size: a background made 0 wide holds a 1-pixel image.
    write_png_file(file, rows, image->GetWidth(), image->GetHeight());
    // The rows belong to the locked image, so they are released after the file is written and
    // before the image is deleted.
    image->Unlock(rows);
    delete image;
}

void F_BackgroundPrefetch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, -1);
    const int index = TKGetInt32(args, 0);
    const CBackground* background = Background_Get(index);
    if (background == nullptr) {
        DebugConsole->Output("background_prefetch: Background id %d not found\n", index);
        Real(result, 0);
        return;
    }
    Prefetch(*background);
    Real(result, 0);
}

void F_BackgroundPrefetchMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Stays -1 on the early returns for a bad parameter. Once the loop is reached the result
    // becomes 0, even if some entries were skipped with a message.
    Real(result, -1);
    if (args[0].Kind() != KIND_ARRAY) {
        DebugConsole->Output("background_prefetch_multi: parameter should be array of sprite indices\n");
        return;
    }
    const RefArray* array = args[0].arr;
    // Only an array with exactly one row is accepted; the indices are that row's items.
    if (array == nullptr || array->rows == nullptr || array->rowCount != 1) {
        DebugConsole->Output("background_prefetch_multi: array parameter invalid\n");
        return;
    }
    const ArrayRow& row = array->rows[0];
    for (int i = 0; i < row.length; ++i) {
        const RValue& entry = row.items[i];
        if (entry.Kind() != KIND_NUMBER) {
            DebugConsole->Output("background_prefetch_multi: array entry %d has wrong type\n", i);
            continue;
        }
        // The cast drops the fraction, so an entry of 2.9 selects background 2.
        const int index = static_cast<int>(entry.val);
        const CBackground* background = Background_Get(index);
        if (background == nullptr) {
            DebugConsole->Output("background_prefetch_multi: Background id %d not found\n", index);
            continue;
        }
        Prefetch(*background);
    }
    Real(result, 0);
}

