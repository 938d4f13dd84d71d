// Vertex formats: records built element by element by the vertex_format_* built-ins, kept in a
// hash by id, each with its device vertex declaration.
#include <cstdio>
#include <cstring>

#include "platform/gfx/gfx_device.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/hashmap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/argget.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/vertex_buffer.h"

namespace {

// Holds every finished format until vertex_format_delete or VertexFormat_FreeAll; the records
// belong to this file and are freed through FreeFormat.
CHash<VertexFormat*>* g_formats = nullptr;
// The record the last successful lookup returned. It must be cleared before that record is freed,
// or the next lookup would read freed memory.
VertexFormat* g_cached = nullptr;
// One format at a time is under construction. It enters the hash only in vertex_format_end, so
// lookups can't return it before then.
VertexFormat* g_building = nullptr;
// The bit the next element gets. It starts at 1 and doubles with each element, so it reaches 0
// after 32 elements, the same limit as the elements array.
uint32_t g_nextBit = 0;
int g_serial = 0;

// Creates the hash on first use. VertexFormat_Get tests g_formats itself, so a lookup before the
// first format allocates nothing.
CHash<VertexFormat*>& Formats() {
    if (g_formats == nullptr) g_formats = new CHash<VertexFormat*>(128);
    return *g_formats;
}

void DeclarationReport(const char* message) { Error_ReportRuntime(message, false); }

// Declaration type and usage of the engine's codes.
uint8_t DeclType(int type) { return static_cast<uint8_t>(type - 1); }  // FLOAT1..FLOAT4, D3DCOLOR, UBYTE4

// Usages start at 1, so entry 0 is filler. The index isn't checked here: F_AddCustom tests its
// range and the other adders pass constants.
uint8_t DeclUsage(int usage) {
    static const uint8_t kUsage[15] = {0,
                                       GFX_DECLUSAGE_POSITION,
                                       GFX_DECLUSAGE_COLOR,
                                       GFX_DECLUSAGE_NORMAL,
                                       GFX_DECLUSAGE_TEXCOORD,
                                       GFX_DECLUSAGE_BLENDWEIGHT,
                                       GFX_DECLUSAGE_BLENDINDICES,
                                       GFX_DECLUSAGE_PSIZE,
                                       GFX_DECLUSAGE_TANGENT,
                                       GFX_DECLUSAGE_BINORMAL,
                                       GFX_DECLUSAGE_TESSFACTOR,
                                       GFX_DECLUSAGE_POSITIONT,
                                       GFX_DECLUSAGE_FOG,
                                       GFX_DECLUSAGE_DEPTH,
                                       GFX_DECLUSAGE_SAMPLE};
    return kUsage[usage];
}

// Appends an element to the format under construction; the messages name the adder.
void AddElement(const char* adder, int type, int usage) {
    char message[128];
    if (g_building == nullptr) {
        std::snprintf(message, sizeof message, "%s(): haven't started a new format.", adder);
        DeclarationReport(message);
        return;
    }
    if (g_nextBit == 0) {
        std::snprintf(message, sizeof message, "%s(): Too many elements", adder);
        DeclarationReport(message);
        return;
    }
    VertexFormat* f = g_building;
    VertexElement& e = f->elements[f->elementCount++];
    // Elements are packed without gaps, the old stride being the new offset. Adding position,
    // colour and texcoord in that order gives offsets 0, 8 and 12, a stride of 20, bits 1, 2 and
    // 4, and a usageMask of 2 + 4 + 16 = 22.
    e.offset = f->stride;
    e.type = type;
    e.usage = usage;
    e.bit = g_nextBit;
    f->bits |= g_nextBit;
    f->usageMask |= 1u << usage;
    f->stride = e.offset + VertexElement_Size(type);
    g_nextBit <<= 1;
}

void FreeFormat(VertexFormat* f) {
    VertexFormat_ReleaseDeclaration(f);
    MEM_FREE(f);
}

void F_VertexFormatBegin(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
    // The result is -1 on success too; scripts get the id from vertex_format_end.
    RValue_SetNumber(&result, -1);
    if (argc != 0) {
        DeclarationReport("vertex_format_begin(): Illegal argument count");
        return;
    }
    if (g_building != nullptr) {
        DeclarationReport("vertex_format_begin(): Can't start a new format, still creating another one.");
        return;
    }
    // AddElement counts up from the zeros of this cleared block: element count, stride and both
    // masks.
    g_building = static_cast<VertexFormat*>(MEM_ALLOC_CLEAR(sizeof(VertexFormat)));
    g_nextBit = 1;
}

void F_AddPosition(RValue&, CInstance*, CInstance*, int, RValue*) {
    AddElement("vertex_format_add_position", VERTEX_TYPE_FLOAT2, VERTEX_USAGE_POSITION);
}
void F_AddPosition3D(RValue&, CInstance*, CInstance*, int, RValue*) {
    AddElement("vertex_format_add_position_3d", VERTEX_TYPE_FLOAT3, VERTEX_USAGE_POSITION);
}
void F_AddColour(RValue&, CInstance*, CInstance*, int, RValue*) {
    AddElement("vertex_format_add_colour", VERTEX_TYPE_COLOUR, VERTEX_USAGE_COLOUR);
}
void F_AddNormal(RValue&, CInstance*, CInstance*, int, RValue*) {
    AddElement("vertex_format_add_normal", VERTEX_TYPE_FLOAT3, VERTEX_USAGE_NORMAL);
}
void F_AddTexcoord(RValue&, CInstance*, CInstance*, int, RValue*) {
    AddElement("vertex_format_add_textcoord", VERTEX_TYPE_FLOAT2, VERTEX_USAGE_TEXCOORD);
}

void F_AddCustom(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    // A missing argument reads as 0, which lies outside both ranges below and so ends in a report
    // instead of an element.
    const int type = argc > 0 ? TKGetInt32(args, 0) : 0;
    const int usage = argc > 1 ? TKGetInt32(args, 1) : 0;
    if (type < VERTEX_TYPE_FLOAT1 || type > VERTEX_TYPE_UBYTE4) {
        DeclarationReport("vertex_format_add_custom(): illegal types");
        return;
    }
    // This range keeps the table lookup in DeclUsage within bounds and the shift for usageMask at
    // 14 or less.
    if (usage < VERTEX_USAGE_POSITION || usage > VERTEX_USAGE_SAMPLE) {
        DeclarationReport("vertex_format_add_custom(): illegal usage");
        return;
    }
    AddElement("vertex_format_add_custom", type, usage);
}

void F_VertexFormatEnd(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (g_building == nullptr) {
        DeclarationReport("vertex_format_end(): Can't end format, you haven't started one yet.");
        return;
    }
    VertexFormat* f = g_building;
    // Ids run 0x1000000, 0x1000001 and so on. Deleting a format doesn't lower the serial, so its
    // id isn't handed out again.
    f->id = VERTEX_FORMAT_ID_BASE | g_serial++;
    Formats().Insert(f->id, f);
    // The format stays registered even if the device refuses the declaration; its stride and
    // elements remain usable and the declaration is null.
    VertexFormat_CreateDeclaration(f);
    g_building = nullptr;
    g_nextBit = 0;
    RValue_SetNumber(&result, f->id);
}

void F_VertexFormatDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    const int id = TKGetInt32(args, 0);
    // Queued drawing may still refer to this format, so it goes out before the declaration is
    // released.
    GR_Batch_Flush();
    VertexFormat* f = VertexFormat_Get(id);
    if (f == nullptr) return;
    // The lookup above has just put this format in the cache, so the entry must go along with the
    // hash entry before the record is freed.
    if (g_cached == f) g_cached = nullptr;
    Formats().Delete(id);
    FreeFormat(f);
}

}  // namespace

int VertexElement_Size(int type) {
    switch (type) {
        case VERTEX_TYPE_FLOAT1: return 4;
        case VERTEX_TYPE_FLOAT2: return 8;
        case VERTEX_TYPE_FLOAT3: return 12;
        case VERTEX_TYPE_FLOAT4: return 16;
        case VERTEX_TYPE_COLOUR:
        case VERTEX_TYPE_UBYTE4: return 4;
        default: return 0;
    }
}

// A miss leaves the cache as it was, so asking for an unknown id doesn't push out the format in
// use.
VertexFormat* VertexFormat_Get(int id) {
    if (g_cached != nullptr && g_cached->id == id) return g_cached;
    if (g_formats == nullptr) return nullptr;
    VertexFormat** f = g_formats->Find(id);
    if (f == nullptr) return nullptr;
    g_cached = *f;
    return g_cached;
}

int VertexFormat_GetStride(int formatId) {
    const VertexFormat* f = VertexFormat_Get(formatId);
    return f != nullptr ? f->stride : 0;
}

GfxVertexDecl VertexFormat_GetDeclaration(int formatId) {
    const VertexFormat* f = VertexFormat_Get(formatId);
    return f != nullptr ? f->declaration : GfxVertexDecl{};
}

void VertexFormat_CreateDeclaration(VertexFormat* f) {
    // One slot more than the element limit, because the list needs an end marker even after 32
    // elements.
    GfxVertexElement elements[VERTEX_FORMAT_MAX_ELEMENTS + 1];
    for (int i = 0; i < f->elementCount; ++i) {
        const VertexElement& e = f->elements[i];
        uint8_t usageIndex = 0;
        // Elements that share a usage are told apart by index, counted over the earlier ones: two
        // texture coordinates become index 0 and 1.
        for (int j = 0; j < i; ++j) usageIndex += f->elements[j].usage == e.usage;
        elements[i] = GfxVertexElement{0, static_cast<uint16_t>(e.offset), DeclType(e.type), 0, DeclUsage(e.usage),
                                       usageIndex};
    }
    elements[f->elementCount] = GFX_DECL_END;
    f->declaration = GfxVertexDecl{};
    if (D3DDevice == nullptr || GfxFailed(D3DDevice->CreateVertexDeclaration(elements, &f->declaration))) {
        f->declaration = GfxVertexDecl{};
        DebugConsole->Output("Could not create native vertex format\n");
    }
}

// Leaves the handle null, so a repeated call releases nothing twice.
void VertexFormat_ReleaseDeclaration(VertexFormat* f) {
    if (f->declaration && D3DDevice != nullptr) D3DDevice->Release(f->declaration);
    f->declaration = GfxVertexDecl{};
}

void VertexFormat_FreeAll() {
    GR_Batch_Flush();
    if (g_formats != nullptr) {
        // The mask is the last bucket's index, hence <=. Only the records are freed in this walk;
        // the nodes stay intact for e->next until Clear.
        for (int b = 0; b <= g_formats->mask; ++b)
            for (auto* e = g_formats->buckets[b].first; e != nullptr; e = e->next) FreeFormat(e->value);
        g_formats->Clear();
    }
    g_cached = nullptr;
    // A half-built format isn't in the hash, so the walk above hasn't freed it.
    MEM_FREE(g_building);
    g_building = nullptr;
    g_nextBit = 0;
}

// Both spellings of colour and of texcoord lead to the same handler.
void InitVertexFormatFunctions() {
    Function_Add("vertex_format_begin", F_VertexFormatBegin, 0);
    Function_Add("vertex_format_add_position", F_AddPosition, 0);
    Function_Add("vertex_format_add_position_3d", F_AddPosition3D, 0);
    Function_Add("vertex_format_add_colour", F_AddColour, 0);
    Function_Add("vertex_format_add_color", F_AddColour, 0);
    Function_Add("vertex_format_add_normal", F_AddNormal, 0);
    Function_Add("vertex_format_add_textcoord", F_AddTexcoord, 0);
    Function_Add("vertex_format_add_texcoord", F_AddTexcoord, 0);
    Function_Add("vertex_format_add_custom", F_AddCustom, 2);
    Function_Add("vertex_format_end", F_VertexFormatEnd, 0);
    Function_Add("vertex_format_delete", F_VertexFormatDelete, 1);
}
