// Vertex layouts, GL state application, draws and clears.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gfx/gl_internal.h"
#include "platform/sanitizer.h"

using namespace gfx;

namespace {

// Render states are stored as 32-bit words, and the float ones carry the bit pattern of a float,
// so the bits are copied rather than converted: 0x3F800000 gives 1.0. Going through memcpy avoids
// reading a uint32_t through a float pointer, which the language leaves undefined.
float AsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Values without a case end as GL_ONE. The two "both" factors have no case here, so callers run
// ExpandBoth first; otherwise they would silently become GL_ONE.
GLenum BlendFactor(uint32_t f) {
    switch (f) {
        case GFX_BLEND_ZERO: return GL_ZERO;
        case GFX_BLEND_ONE: return GL_ONE;
        case GFX_BLEND_SRCCOLOR: case GFX_BLEND_SRCCOLOR2: return GL_SRC_COLOR;
        case GFX_BLEND_INVSRCCOLOR: case GFX_BLEND_INVSRCCOLOR2: return GL_ONE_MINUS_SRC_COLOR;
        case GFX_BLEND_SRCALPHA: return GL_SRC_ALPHA;
        case GFX_BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case GFX_BLEND_DESTALPHA: return GL_DST_ALPHA;
        case GFX_BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case GFX_BLEND_DESTCOLOR: return GL_DST_COLOR;
        case GFX_BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case GFX_BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        case GFX_BLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
        case GFX_BLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
        default: return GL_ONE;
    }
}

// The "both" factors set source and destination at once.
void ExpandBoth(uint32_t* src, uint32_t* dst) {
    // Only the source is examined, and what the destination held is overwritten. A "both" value
    // found in the destination alone stays as it is and then maps to GL_ONE in BlendFactor.
    if (*src == GFX_BLEND_BOTHSRCALPHA) {
        *src = GFX_BLEND_SRCALPHA;
        *dst = GFX_BLEND_INVSRCALPHA;
    } else if (*src == GFX_BLEND_BOTHINVSRCALPHA) {
        *src = GFX_BLEND_INVSRCALPHA;
        *dst = GFX_BLEND_SRCALPHA;
    }
}

GLenum BlendOp(uint32_t op) {
    switch (op) {
        case GFX_BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case GFX_BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case GFX_BLENDOP_MIN: return GL_MIN;
        case GFX_BLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// Used for depth, stencil and alpha functions alike. A value outside the known range compares as
// "always", so the test passes instead of rejecting everything.
GLenum CompareFunc(uint32_t f) {
    switch (f) {
        case GFX_CMP_NEVER: return GL_NEVER;
        case GFX_CMP_LESS: return GL_LESS;
        case GFX_CMP_EQUAL: return GL_EQUAL;
        case GFX_CMP_LESSEQUAL: return GL_LEQUAL;
        case GFX_CMP_GREATER: return GL_GREATER;
        case GFX_CMP_NOTEQUAL: return GL_NOTEQUAL;
        case GFX_CMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

// The names cross over: GL_INCR and GL_DECR clamp at the ends of the range, so they serve the SAT
// operations, while the plain operations need the WRAP forms. With 8 stencil bits, 255 plus one
// stays 255 for INCRSAT and becomes 0 for INCR.
GLenum StencilOp(uint32_t op) {
    switch (op) {
        case GFX_STENCILOP_ZERO: return GL_ZERO;
        case GFX_STENCILOP_REPLACE: return GL_REPLACE;
        case GFX_STENCILOP_INCRSAT: return GL_INCR;
        case GFX_STENCILOP_DECRSAT: return GL_DECR;
        case GFX_STENCILOP_INVERT: return GL_INVERT;
        case GFX_STENCILOP_INCR: return GL_INCR_WRAP;
        case GFX_STENCILOP_DECR: return GL_DECR_WRAP;
        default: return GL_KEEP;
    }
}

// Without support for mirror-once the repeated mirror is used. Both give the same result for
// coordinates from -1 to 1 and differ beyond that, where mirror-once holds the edge texel.
GLint AddressMode(uint32_t m, bool mirrorOnce) {
    switch (m) {
        case GFX_TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case GFX_TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case GFX_TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case GFX_TADDRESS_MIRRORONCE: return mirrorOnce ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
        default: return GL_REPEAT;
    }
}

// The fan is the default, so the type must be range-checked beforehand; DrawCommon does this
// before it calls here.
GLenum PrimitiveMode(uint32_t type) {
    switch (type) {
        case GFX_PT_POINTLIST: return GL_POINTS;
        case GFX_PT_LINELIST: return GL_LINES;
        case GFX_PT_LINESTRIP: return GL_LINE_STRIP;
        case GFX_PT_TRIANGLELIST: return GL_TRIANGLES;
        case GFX_PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        default: return GL_TRIANGLE_FAN;
    }
}

// Vertices used by primitiveCount primitives of the type; 0 for an unknown type.
uint32_t VertexCountFor(uint32_t type, uint32_t primitives) {
    // A strip or fan shares vertices between neighbours: 4 triangles take 6 vertices, against 12
    // as a list. Some callers ask before DrawCommon has checked the type, hence the harmless 0 for
    // an unknown one.
    switch (type) {
        case GFX_PT_POINTLIST: return primitives;
        case GFX_PT_LINELIST: return primitives * 2;
        case GFX_PT_LINESTRIP: return primitives + 1;
        case GFX_PT_TRIANGLELIST: return primitives * 3;
        case GFX_PT_TRIANGLESTRIP:
        case GFX_PT_TRIANGLEFAN: return primitives + 2;
        default: return 0;
    }
}

// Whether an operation reads the stage's texture.
bool ReadsMissingTexture(uint8_t op, uint8_t arg0, uint8_t arg1, uint8_t arg2) {
    // A disabled operation reads no argument, whatever its arguments name. The select mask in the
    // tests below strips modifier bits, so a modified texture argument still counts as the
    // texture.
    if (op == GFX_TOP_DISABLE) return false;
    if ((arg1 & GFX_TA_SELECTMASK) == GFX_TA_TEXTURE && op != GFX_TOP_SELECTARG2) return true;
    if ((arg2 & GFX_TA_SELECTMASK) == GFX_TA_TEXTURE && op != GFX_TOP_SELECTARG1) return true;
    // The third argument takes part in two operations only; for others a texture named there is
    // ignored and must not cause the stage to be replaced.
    if ((arg0 & GFX_TA_SELECTMASK) == GFX_TA_TEXTURE && (op == GFX_TOP_MULTIPLYADD || op == GFX_TOP_LERP))
        return true;
    // These blends take their factor from the texture's alpha, so they depend on the texture even
    // when neither argument names it.
    return op == GFX_TOP_BLENDTEXTUREALPHA || op == GFX_TOP_BLENDTEXTUREALPHAPM;
}

// Input is packed as alpha, red, green, blue from the top byte down, output is in red, green,
// blue, alpha order. 0x80FF0000 gives 1, 0, 0 and 128/255, about 0.502.
void ColourToFloats(uint32_t argb, float out[4]) {
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

// Matrices are row-major and act on row vectors, so the product applies a first and b second. The
// output is written while the inputs are still being read, so it must not be the same object as a
// or b. Sums run in double to lose less precision before the final rounding to float.
void Multiply(const GfxMatrix& a, const GfxMatrix& b, GfxMatrix* out) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += double(a.m[i * 4 + k]) * double(b.m[k * 4 + j]);
            out->m[i * 4 + j] = float(s);
        }
}

// Normal matrix for row vectors: the inverse transpose of the upper 3x3, written row-major.
void NormalMatrix(const GfxMatrix& m, float out[9]) {
    // Takes rows 0 to 2 and columns 0 to 2 of the 4x4 matrix; the translation in elements 12 to 14
    // is left out because it must not move a normal.
    double a[9] = {m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]};
    double c[9] = {a[4] * a[8] - a[5] * a[7], a[5] * a[6] - a[3] * a[8], a[3] * a[7] - a[4] * a[6],
                   a[2] * a[7] - a[1] * a[8], a[0] * a[8] - a[2] * a[6], a[1] * a[6] - a[0] * a[7],
                   a[1] * a[5] - a[2] * a[4], a[2] * a[3] - a[0] * a[5], a[0] * a[4] - a[1] * a[3]};
    // The determinant is expanded along the first row from cofactors already computed. A singular
    // matrix gives an inverse factor of 0 below, so the result is all zeros rather than
    // infinities.
    double det = a[0] * c[0] + a[1] * c[1] + a[2] * c[2];
    // Inverse = adjugate / det, adjugate = transpose of the cofactors: the inverse transpose is
    // the cofactor matrix itself divided by det.
    double inv = det != 0.0 ? 1.0 / det : 0.0;
    // For a uniform scale by 2, each diagonal cofactor is 4 and the determinant is 8, so the
    // diagonal becomes 0.5: the inverse of the scale, as normals need.
    for (int i = 0; i < 9; ++i) out[i] = float(c[i] * inv);
}

// The first three fields are the matching arguments of glVertexAttribPointer. The size is
// therefore not always a component count: it can also be the constant GL_BGRA.
struct DeclType {
    GLint size;
    GLenum type;
    GLboolean normalized;
    uint32_t bytes;
};

// Turns a declaration's element type into GL's description of it. On an unknown type the output is
// left untouched, so callers must test the result before using it.
bool DeclTypeInfo(uint8_t t, DeclType* out) {
    switch (t) {
        case GFX_DECLTYPE_FLOAT1: *out = {1, GL_FLOAT, GL_FALSE, 4}; return true;
        case GFX_DECLTYPE_FLOAT2: *out = {2, GL_FLOAT, GL_FALSE, 8}; return true;
        case GFX_DECLTYPE_FLOAT3: *out = {3, GL_FLOAT, GL_FALSE, 12}; return true;
        case GFX_DECLTYPE_FLOAT4: *out = {4, GL_FLOAT, GL_FALSE, 16}; return true;
        // The colour is a 32-bit word whose bytes lie in memory as blue, green, red, alpha.
        // GL_BGRA in place of the count makes GL swap them back, and GL accepts it for bytes only
        // when they are normalized.
        case GFX_DECLTYPE_D3DCOLOR: *out = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
        case GFX_DECLTYPE_UBYTE4: *out = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
        case GFX_DECLTYPE_SHORT2: *out = {2, GL_SHORT, GL_FALSE, 4}; return true;
        case GFX_DECLTYPE_SHORT4: *out = {4, GL_SHORT, GL_FALSE, 8}; return true;
        case GFX_DECLTYPE_UBYTE4N: *out = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
        case GFX_DECLTYPE_SHORT2N: *out = {2, GL_SHORT, GL_TRUE, 4}; return true;
        case GFX_DECLTYPE_SHORT4N: *out = {4, GL_SHORT, GL_TRUE, 8}; return true;
        case GFX_DECLTYPE_USHORT2N: *out = {2, GL_UNSIGNED_SHORT, GL_TRUE, 4}; return true;
        case GFX_DECLTYPE_USHORT4N: *out = {4, GL_UNSIGNED_SHORT, GL_TRUE, 8}; return true;
        case GFX_DECLTYPE_FLOAT16_2: *out = {2, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
        case GFX_DECLTYPE_FLOAT16_4: *out = {4, GL_HALF_FLOAT, GL_FALSE, 8}; return true;
        default: return false;
    }
}

// Records one vertex element in the layout. The presence flags feed the fixed-function key, the
// attribute list and location mask drive SetupAttributes, and the stream mask tells which streams
// the layout really reads.
void AddAttrib(VertexLayout* l, uint8_t usage, uint8_t index, uint8_t stream, uint32_t offset, GLint size,
               GLenum type, GLboolean normalized) {
    int loc = AttributeLocation(usage, index);
    if (usage == GFX_DECLUSAGE_POSITIONT && index == 0) l->positionT = true;
    if (usage == GFX_DECLUSAGE_COLOR && index == 0) l->hasDiffuse = true;
    if (usage == GFX_DECLUSAGE_COLOR && index == 1) l->hasSpecular = true;
    if (usage == GFX_DECLUSAGE_NORMAL && index == 0) l->hasNormal = true;
    if (usage == GFX_DECLUSAGE_TEXCOORD && index < 8) l->texSets |= uint8_t(1u << index);
    // An element with no attribute location is dropped here without an error. Its stream is not
    // added to the mask either, so a draw does not require a buffer there on its account.
    if (loc < 0) return;
    l->attribs.push_back(VertexAttrib{loc, stream, uint16_t(offset), size, type, normalized});
    l->locationMask |= 1u << loc;
    l->streamMask |= 1u << stream;
}

// Layout of an FVF code; false when it has no position.
bool LayoutFromFvf(uint32_t fvf, VertexLayout* l) {
    // The offset runs through the vertex in the fixed order of an FVF: position, blend data,
    // normal, point size, diffuse, specular, texture coordinates. A part that is present must
    // advance it even if no attribute is made for it, or all later parts would be read from the
    // wrong place.
    uint32_t off = 0;
    uint32_t pos = fvf & GFX_FVF_POSITION_MASK;
    switch (pos) {
        case GFX_FVF_XYZ:
            AddAttrib(l, GFX_DECLUSAGE_POSITION, 0, 0, off, 3, GL_FLOAT, GL_FALSE);
            off += 12;
            break;
        case GFX_FVF_XYZRHW:
            AddAttrib(l, GFX_DECLUSAGE_POSITIONT, 0, 0, off, 4, GL_FLOAT, GL_FALSE);
            off += 16;
            break;
        case GFX_FVF_XYZW:
            AddAttrib(l, GFX_DECLUSAGE_POSITION, 0, 0, off, 4, GL_FLOAT, GL_FALSE);
            off += 16;
            break;
        case GFX_FVF_XYZB1: case GFX_FVF_XYZB2: case GFX_FVF_XYZB3: case GFX_FVF_XYZB4: case GFX_FVF_XYZB5: {
            AddAttrib(l, GFX_DECLUSAGE_POSITION, 0, 0, off, 3, GL_FLOAT, GL_FALSE);
            off += 12;
            uint32_t betas = (pos - GFX_FVF_XYZ) / 2;
            bool lastIsIndices = (fvf & (GFX_FVF_LASTBETA_UBYTE4 | GFX_FVF_LASTBETA_D3DCOLOR)) != 0;
            uint32_t weights = lastIsIndices ? betas - 1 : betas;
            // An attribute holds at most four components, so the count passed on is limited to 4,
            // while the offset below still advances by the full number of weights.
            if (weights > 0)
                AddAttrib(l, GFX_DECLUSAGE_BLENDWEIGHT, 0, 0, off, GLint(std::min(weights, 4u)), GL_FLOAT, GL_FALSE);
            off += weights * 4;
            if (lastIsIndices) {
                // As GL takes BGRA bytes only in normalized form, indices packed as a colour reach
                // the program divided by 255: index 3 arrives as 3/255. The UBYTE4 form arrives as
                // whole numbers.
                if (fvf & GFX_FVF_LASTBETA_D3DCOLOR)
                    AddAttrib(l, GFX_DECLUSAGE_BLENDINDICES, 0, 0, off, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
                else
                    AddAttrib(l, GFX_DECLUSAGE_BLENDINDICES, 0, 0, off, 4, GL_UNSIGNED_BYTE, GL_FALSE);
                off += 4;
            }
            break;
        }
        default: return false;
    }
    if (fvf & GFX_FVF_NORMAL) {
        AddAttrib(l, GFX_DECLUSAGE_NORMAL, 0, 0, off, 3, GL_FLOAT, GL_FALSE);
        off += 12;
    }
    // Point size per vertex gets no attribute; its four bytes are only stepped over.
    if (fvf & GFX_FVF_PSIZE) off += 4;
    if (fvf & GFX_FVF_DIFFUSE) {
        AddAttrib(l, GFX_DECLUSAGE_COLOR, 0, 0, off, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        off += 4;
    }
    if (fvf & GFX_FVF_SPECULAR) {
        AddAttrib(l, GFX_DECLUSAGE_COLOR, 1, 0, off, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        off += 4;
    }
    uint32_t sets = (fvf & GFX_FVF_TEXCOUNT_MASK) >> GFX_FVF_TEXCOUNT_SHIFT;
    // By now attributes have already been added to the layout, so after a false result the caller
    // must throw it away, as CurrentLayout does with its local one.
    if (sets > 8) return false;
    // The two-bit size codes are not in numeric order: code 0 means two floats, 1 means three, 2
    // means four and 3 means one. Two floats being code 0 makes it the size when no size bits are
    // set.
    static const GLint kComponents[4] = {2, 3, 4, 1};
    for (uint32_t i = 0; i < sets; ++i) {
        // Set i has its code in bits 16 + 2i and 17 + 2i. If bits 18 and 19 hold 1, set 1 has
        // three floats and takes 12 bytes.
        GLint n = kComponents[(fvf >> (16 + 2 * i)) & 3];
        AddAttrib(l, GFX_DECLUSAGE_TEXCOORD, uint8_t(i), 0, off, n, GL_FLOAT, GL_FALSE);
        off += uint32_t(n) * 4;
    }
    // The final offset is the size of a tightly packed vertex. Untransformed position, normal,
    // diffuse and one set of two floats give 12 + 12 + 4 + 8 = 36 bytes.
    l->fvfStride = off;
    return true;
}

}  // namespace

// Fixed assignment of usages to the 16 attribute locations, shared by layouts, by the defaults for
// disabled arrays and by the fixed-function programs. Texture set 0 sits at 2 and sets 1 to 7 at 5
// to 11, because 3 and 4 belong to the normal and the second colour. Both kinds of position share
// location 0. A result of -1 means the element has no location. The literal numbers bound in
// UseFixedFunction must change together with this table.
int gfx::AttributeLocation(uint8_t usage, uint8_t index) {
    switch (usage) {
        case GFX_DECLUSAGE_POSITION:
        case GFX_DECLUSAGE_POSITIONT: return index == 0 ? 0 : -1;
        case GFX_DECLUSAGE_COLOR: return index == 0 ? 1 : index == 1 ? 4 : -1;
        case GFX_DECLUSAGE_TEXCOORD: return index == 0 ? 2 : index < 8 ? 4 + index : -1;
        case GFX_DECLUSAGE_NORMAL: return index == 0 ? 3 : -1;
        case GFX_DECLUSAGE_BLENDWEIGHT: return index == 0 ? 12 : -1;
        case GFX_DECLUSAGE_BLENDINDICES: return index == 0 ? 13 : -1;
        case GFX_DECLUSAGE_TANGENT: return index == 0 ? 14 : -1;
        case GFX_DECLUSAGE_BINORMAL: return index == 0 ? 15 : -1;
        default: return -1;
    }
}

// Checks and converts the whole element list before a handle exists, so a rejected list leaves
// nothing registered. The declaration keeps the caller's elements as given as well as the GL
// layout derived from them.
GfxResult GfxDevice::CreateVertexDeclaration(const GfxVertexElement* elements, GfxVertexDecl* decl) {
    Impl& d = *impl_;
    if (!elements || !decl) return GFX_ERR_INVALIDCALL;
    // The id is zeroed before the elements are checked, so after a failure past this point the
    // caller holds 0 and not an old id.
    decl->id = 0;
    auto* v = new VertexDecl();
    v->kind = GFX_OBJ_VERTEXDECL;
    // One bit per usage index for each usage, to reject a list that names the same pair twice.
    uint32_t seen[16] = {};
    // The list carries no count: it ends at the first element whose stream is 0xFF, so a list
    // without that mark would be read on until some element fails a check.
    for (const GfxVertexElement* e = elements; e->Stream != 0xFF; ++e) {
        DeclType t;
        // The order of the tests matters: usage and usage index are limited before they serve as
        // array index and shift count in the duplicate test. A list of 64 accepted elements is the
        // longest allowed.
        if (e->Stream >= kMaxStreams || !DeclTypeInfo(e->Type, &t) || e->Method != GFX_DECLMETHOD_DEFAULT ||
            e->Usage > GFX_DECLUSAGE_SAMPLE || e->UsageIndex >= 16 || (seen[e->Usage] & (1u << e->UsageIndex)) ||
            v->elements.size() >= 64) {
            delete v;
            return GFX_ERR_INVALIDCALL;
        }
        seen[e->Usage] |= 1u << e->UsageIndex;
        v->elements.push_back(*e);
        AddAttrib(&v->layout, e->Usage, e->UsageIndex, uint8_t(e->Stream), e->Offset, t.size, t.type, t.normalized);
    }
    // Until the handle table has taken the object, this method owns it and has to delete it on
    // failure.
    if (!d.handles.Add(v)) {
        delete v;
        return GFX_E_OUTOFMEMORY;
    }
    decl->id = v->handle;
    return GFX_OK;
}

// --- Framebuffer and states ---

void GfxDevice::Impl::ResolvePendingClear() {
    // Carries out a colour clear that Clear only noted. It must run before anything else is drawn
    // into the back buffer, which is why BindDrawFramebuffer calls it first.
    if (!pendingClear) return;
    pendingClear = false;
    // With no back buffer left there is nothing to clear, and the noted clear is simply dropped.
    if (!backBuffer) return;
    SyncPixels(DiscardsInto(backBuffer));
    // glClear obeys the scissor rectangle and the colour mask, so both are opened to reach the
    // whole surface. Marking the two groups dirty makes the next ApplyStates put the caller's
    // values back.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    stateDirty |= DIRTY_SCISSOR | DIRTY_COLOURMASK;
    float c[4];
    ColourToFloats(pendingClearColour, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    // While the back buffer is still target 0 and the attachments are up to date, the normal draw
    // framebuffer can be cleared directly. Draw buffers narrowed by a fixed-function draw are
    // widened first.
    if (renderTargets[0] == backBuffer && !fbDirty) {
        if (!fbBound) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
        fbBound = true;
        if (drawBuffersReduced) SetDrawBuffers(true);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The targets changed since the clear: clear the back buffer on its own.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo);
    // A separate framebuffer is used so that the attachments of the draw framebuffer, which now
    // belong to other targets, are not disturbed.
    AttachSurface(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, backBuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // The scratch framebuffer is bound now, so the flag is dropped and BindDrawFramebuffer will
    // bind the drawing one again.
    fbBound = false;
    glClear(GL_COLOR_BUFFER_BIT);
    // Takes the back buffer off the scratch framebuffer, so that no attachment to it is left there
    // between uses.
    AttachSurface(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
}

// Puts the noted colour straight on the window's framebuffer, without touching the back buffer.
// The pending flag is left as it was, so the caller decides whether the clear still has to reach
// the back buffer.
void GfxDevice::Impl::ClearWindowToPendingColour() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The draw buffer choice is part of the window framebuffer's own state and survives other
    // bindings, so setting it once is enough.
    if (!windowDrawBufferSet) {
        glDrawBuffer(GL_BACK);
        windowDrawBufferSet = true;
    }
    fbBound = false;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    stateDirty |= DIRTY_SCISSOR | DIRTY_COLOURMASK;
    float c[4];
    ColourToFloats(pendingClearColour, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Makes the draw framebuffer current with the present targets attached. Three costs are kept
// apart: nothing when it is already bound, one bind when only the binding was lost, and a full
// attach and completeness check when the targets changed.
void GfxDevice::Impl::BindDrawFramebuffer() {
    // The clear has to go first: it may bind the scratch framebuffer, and the code below then
    // restores the right binding.
    if (pendingClear) ResolvePendingClear();
    if (!fbDirty) {
        if (!fbBound) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
        fbBound = true;
        return;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
    for (uint32_t i = 0; i < caps.NumSimultaneousRTs; ++i)
        AttachSurface(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, renderTargets[i]);
    // Depth and stencil are emptied together before the new surface goes in. A depth-only surface
    // sets just the depth point, and the stencil part of the former surface would otherwise remain
    // attached.
    AttachSurface(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, nullptr);
    if (depthStencil)
        AttachSurface(GL_DRAW_FRAMEBUFFER, depthStencil->fi->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                      depthStencil);
    fbDirty = false;
    fbBound = true;
    SetDrawBuffers(true);
    // The key is put together in a fixed order: the draw buffer choice, the colour targets by
    // slot, then the depth surface. The choice matches the SetDrawBuffers(true) above, so the two
    // must change together.
    std::vector<uintptr_t> key{kDrawAllTargets};
    for (uint32_t i = 0; i < caps.NumSimultaneousRTs; ++i) AppendAttachmentKey(&key, renderTargets[i]);
    AppendAttachmentKey(&key, depthStencil);
    // The result is kept until the targets change again; PrepareDraw and Clear refuse to work
    // while it is false.
    fbComplete = FramebufferComplete(GL_DRAW_FRAMEBUFFER, key);
}

// Works on whatever framebuffer is bound for drawing, so the draw framebuffer must be current.
// Slots without a surface get GL_NONE but keep their place, as output i of a program goes to entry
// i. With targets 0 and 2 set, the first three entries are attachment 0, none, attachment 2; with
// all false, only the first stays.
void GfxDevice::Impl::SetDrawBuffers(bool all) {
    GLenum bufs[kMaxRenderTargets];
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
        bufs[i] = (i < caps.NumSimultaneousRTs && renderTargets[i] && (all || i == 0)) ? GL_COLOR_ATTACHMENT0 + i
                                                                                        : GL_NONE;
    glDrawBuffers(GLsizei(caps.NumSimultaneousRTs), bufs);
    drawBuffersReduced = !all;
}

// Y is passed on without being turned over, because the flip between top-down targets and GL's
// bottom-up view is done in clip space.
void GfxDevice::Impl::ApplyViewport() {
    glViewport(GLint(viewport.X), GLint(viewport.Y), GLsizei(viewport.Width), GLsizei(viewport.Height));
    glDepthRange(viewport.MinZ, viewport.MaxZ);
}

// Sends the state groups marked dirty to GL and skips the rest. Some groups also depend on things
// outside the render states: the depth bias on the depth surface, the scissor on target 0 and the
// alpha test on the current program. A change of those has to set the matching dirty bit too. The
// framebuffer must be bound beforehand, since resolving a pending clear marks groups dirty.
void GfxDevice::Impl::ApplyStates() {
    const uint32_t* rs = renderStates;
    uint32_t dirty = stateDirty;
    // Cleared after the copy is taken, so that each marked group is sent once.
    stateDirty = 0;
    if (dirty & DIRTY_VIEWPORT) ApplyViewport();
    if (dirty & DIRTY_BLEND) {
        if (rs[GFX_RS_ALPHABLENDENABLE])
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        uint32_t src = rs[GFX_RS_SRCBLEND], dst = rs[GFX_RS_DESTBLEND];
        // Expansion works on local copies, so the stored render states keep the values the caller
        // set.
        ExpandBoth(&src, &dst);
        // Alpha starts from the already expanded colour factors, which is what applies while
        // separate alpha blending is off.
        uint32_t srcA = src, dstA = dst, op = rs[GFX_RS_BLENDOP], opA = op;
        if (rs[GFX_RS_SEPARATEALPHABLENDENABLE]) {
            srcA = rs[GFX_RS_SRCBLENDALPHA];
            dstA = rs[GFX_RS_DESTBLENDALPHA];
            ExpandBoth(&srcA, &dstA);
            opA = rs[GFX_RS_BLENDOPALPHA];
        }
        glBlendFuncSeparate(BlendFactor(src), BlendFactor(dst), BlendFactor(srcA), BlendFactor(dstA));
        glBlendEquationSeparate(BlendOp(op), BlendOp(opA));
        float c[4];
        ColourToFloats(rs[GFX_RS_BLENDFACTOR], c);
        glBlendColor(c[0], c[1], c[2], c[3]);
    }
    if (dirty & DIRTY_DEPTH) {
        if (rs[GFX_RS_ZENABLE] != GFX_ZB_FALSE)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs[GFX_RS_ZFUNC]));
        glDepthMask(rs[GFX_RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        float slope = AsFloat(rs[GFX_RS_SLOPESCALEDEPTHBIAS]), bias = AsFloat(rs[GFX_RS_DEPTHBIAS]);
        if (slope != 0.0f || bias != 0.0f) {
            // The bias state is a fraction of the whole depth range, but GL counts in smallest
            // depth steps, so it is scaled by 65535 for a 16-bit surface and 16777215 otherwise. A
            // bias of 0.0001 becomes about 6.6 steps at 16 bits and about 1678 at 24.
            double bits = depthStencil && depthStencil->fi->format == GFX_FMT_D16 ? 65535.0 : 16777215.0;
            glPolygonOffset(slope, float(bias * bits));
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            glEnable(GL_POLYGON_OFFSET_POINT);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
            glDisable(GL_POLYGON_OFFSET_POINT);
        }
    }
    if (dirty & DIRTY_STENCIL) {
        if (rs[GFX_RS_STENCILENABLE])
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
        // With two-sided mode off, the back faces get the same settings as the front ones. GL
        // keeps the two apart, so both must be written each time.
        bool two = rs[GFX_RS_TWOSIDEDSTENCILMODE] != 0;
        GLint ref = GLint(rs[GFX_RS_STENCILREF] & 0xFF);
        GLuint mask = rs[GFX_RS_STENCILMASK];
        // GL's front faces are the triangles that are clockwise on the target (see the cull mode).
        glStencilFuncSeparate(GL_FRONT, CompareFunc(rs[GFX_RS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_FRONT, StencilOp(rs[GFX_RS_STENCILFAIL]), StencilOp(rs[GFX_RS_STENCILZFAIL]),
                            StencilOp(rs[GFX_RS_STENCILPASS]));
        // Reference and mask are shared by the two sides; only the function and the three
        // operations have a second set of states.
        glStencilFuncSeparate(GL_BACK, CompareFunc(rs[two ? GFX_RS_CCW_STENCILFUNC : GFX_RS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_BACK, StencilOp(rs[two ? GFX_RS_CCW_STENCILFAIL : GFX_RS_STENCILFAIL]),
                            StencilOp(rs[two ? GFX_RS_CCW_STENCILZFAIL : GFX_RS_STENCILZFAIL]),
                            StencilOp(rs[two ? GFX_RS_CCW_STENCILPASS : GFX_RS_STENCILPASS]));
        glStencilMask(rs[GFX_RS_STENCILWRITEMASK]);
    }
    if (dirty & DIRTY_RASTER) {
        uint32_t fill = rs[GFX_RS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK, fill == GFX_FILL_POINT ? GL_POINT : fill == GFX_FILL_WIREFRAME ? GL_LINE : GL_FILL);
        // The clip-space flip makes triangles that are clockwise on the target counter-clockwise
        // for GL, so they are GL's front faces.
        uint32_t cull = rs[GFX_RS_CULLMODE];
        // Since clockwise triangles are GL's front faces here, culling CW means culling GL_FRONT.
        // A value other than these two turns culling off.
        if (cull == GFX_CULL_CW || cull == GFX_CULL_CCW) {
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(cull == GFX_CULL_CW ? GL_FRONT : GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        if (rs[GFX_RS_DITHERENABLE])
            glEnable(GL_DITHER);
        else
            glDisable(GL_DITHER);
        float ps = AsFloat(rs[GFX_RS_POINTSIZE]);
        // An infinite or NaN size becomes 1. The inner max keeps the upper limit from falling
        // below the lower one, which std::clamp does not allow.
        glPointSize(std::clamp(std::isfinite(ps) ? ps : 1.0f, 1.0f, std::max(1.0f, caps.MaxPointSize)));
        if (rs[GFX_RS_MULTISAMPLEANTIALIAS])
            glEnable(GL_MULTISAMPLE);
        else
            glDisable(GL_MULTISAMPLE);
        if (rs[GFX_RS_ANTIALIASEDLINEENABLE])
            glEnable(GL_LINE_SMOOTH);
        else
            glDisable(GL_LINE_SMOOTH);
    }
    if (dirty & DIRTY_COLOURMASK) {
        static const uint32_t kMaskStates[4] = {GFX_RS_COLORWRITEENABLE, GFX_RS_COLORWRITEENABLE1,
                                                GFX_RS_COLORWRITEENABLE2, GFX_RS_COLORWRITEENABLE3};
        for (GLuint i = 0; i < caps.NumSimultaneousRTs; ++i) {
            // The low four bits stand for red, green, blue and alpha in that order: a mask of 7
            // writes colour and keeps alpha. The table has four entries, so the number of
            // simultaneous targets must not exceed four.
            uint32_t m = rs[kMaskStates[i]];
            glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
        }
    }
    if (dirty & DIRTY_SCISSOR) {
        if (rs[GFX_RS_SCISSORTESTENABLE]) {
            glEnable(GL_SCISSOR_TEST);
            // The rectangle is cut to target 0, and its right and bottom are kept at or beyond
            // left and top, because glScissor rejects negative sizes. On a target 640 wide, 700 to
            // 800 becomes 640 to 640: width 0, so nothing is drawn. Without a target the rectangle
            // is empty as well.
            GfxRect r = scissor;
            int32_t w = renderTargets[0] ? int32_t(renderTargets[0]->width) : 0;
            int32_t h = renderTargets[0] ? int32_t(renderTargets[0]->height) : 0;
            r.left = std::clamp(r.left, 0, w);
            r.right = std::clamp(r.right, r.left, w);
            r.top = std::clamp(r.top, 0, h);
            r.bottom = std::clamp(r.bottom, r.top, h);
            glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    if (dirty & DIRTY_ALPHATEST) {
        // The fixed-function programs test alpha themselves; for programs of the caller GL's test
        // does it (its reference is held in 8-bit fixed point, so it compares like the device).
        uint32_t func = rs[GFX_RS_ALPHAFUNC];
        if (program && rs[GFX_RS_ALPHATESTENABLE] && func != GFX_CMP_ALWAYS) {
            glEnable(GL_ALPHA_TEST);
            // The reference is limited to 255 and scaled to GL's 0 to 1 range: 128 becomes about
            // 0.502.
            glAlphaFunc(CompareFunc(func), float(std::min(rs[GFX_RS_ALPHAREF], 255u)) / 255.0f);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
    }
}

// Filtering and wrapping live in a sampler object per stage, so the same texture can be bound to
// two stages with different settings. Work is done only after a state of that stage has changed.
void GfxDevice::Impl::ApplySampler(uint32_t stage) {
    if (!samplerDirty[stage]) return;
    samplerDirty[stage] = false;
    const uint32_t* ss = samplerStates[stage];
    GLuint s = samplers[stage];
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, AddressMode(ss[GFX_SAMP_ADDRESSU], hasMirrorOnce));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, AddressMode(ss[GFX_SAMP_ADDRESSV], hasMirrorOnce));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, AddressMode(ss[GFX_SAMP_ADDRESSW], hasMirrorOnce));
    float border[4];
    ColourToFloats(ss[GFX_SAMP_BORDERCOLOR], border);
    glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, border);
    uint32_t mag = ss[GFX_SAMP_MAGFILTER], min = ss[GFX_SAMP_MINFILTER], mip = ss[GFX_SAMP_MIPFILTER];
    // GL has no anisotropic filter mode; it is linear filtering together with a maximum anisotropy
    // above 1, set further down.
    bool magLinear = mag == GFX_TEXF_LINEAR || mag == GFX_TEXF_ANISOTROPIC;
    bool minLinear = min == GFX_TEXF_LINEAR || min == GFX_TEXF_ANISOTROPIC;
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    GLint minFilter;
    // Without a mip filter the plain modes are used, and these sample the base level only. GL's
    // names put the filter within a level first and the one between levels second.
    if (mip == GFX_TEXF_NONE)
        minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    else if (mip == GFX_TEXF_POINT)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
    float bias = AsFloat(ss[GFX_SAMP_MIPMAPLODBIAS]);
    glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, std::isfinite(bias) ? bias : 0.0f);
    // The state names the most detailed level allowed, and level numbers grow as detail falls, so
    // this maximum detail is GL's minimum LOD. A value of 2 keeps levels 0 and 1 from being used.
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, float(ss[GFX_SAMP_MAXMIPLEVEL]));
    if (hasAniso) {
        bool aniso = min == GFX_TEXF_ANISOTROPIC || mag == GFX_TEXF_ANISOTROPIC;
        // A value of 1 turns anisotropy off again when neither filter asks for it; without this
        // the sampler would keep its former setting.
        float a = aniso ? std::clamp(float(ss[GFX_SAMP_MAXANISOTROPY]), 1.0f, maxAniso) : 1.0f;
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
    }
}

// Skips binding a program that is already current. This holds only as long as a glUseProgram
// elsewhere also updates the remembered name.
void GfxDevice::Impl::UseGlProgram(GLuint p) {
    if (currentGlProgram != p) {
        glUseProgram(p);
        currentGlProgram = p;
    }
}

// The key is read only for fixed-function draws; a draw with the caller's program looks at all
// sampler stages. What is bound to each unit is remembered, so consecutive draws with the same
// textures make no bind calls.
void GfxDevice::Impl::BindTextures(bool fixedFunction, const FFKey* key) {
    uint32_t count = fixedFunction ? key->stageCount : GFX_SAMPLER_STAGES;
    for (uint32_t i = 0; i < count; ++i) {
        // A stage without a texture keeps its old binding. UseFixedFunction has already rewritten
        // such a stage if it would have read the texture.
        if (fixedFunction && !key->stages[i].bound) continue;
        Texture* t = textures[i];
        GLuint name = t ? t->gl : 0;
        if (unitTexture[i] != name) {
            // The active unit is left at the last one changed, so code that binds textures by
            // other routes must select its unit itself and keep the remembered names true.
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, name);
            unitTexture[i] = name;
        }
        if (!unitSamplerBound[i]) {
            glBindSampler(i, samplers[i]);
            unitSamplerBound[i] = true;
        }
        ApplySampler(i);
    }
}

// --- Vertex input ---

const VertexLayout* GfxDevice::Impl::CurrentLayout(GfxResult* error) {
    // A declaration takes precedence over the FVF code. The returned address matters beyond this
    // call: SetupAttributes compares it to tell whether the layout changed, so stored layouts have
    // to keep their address.
    if (decl) return &decl->layout;
    // Consecutive draws with one FVF code are answered from the last result, without a map search.
    // DrawCommon relies on this being cheap, as a draw asks for the layout twice.
    if (lastFvfLayout && lastFvf == fvf) return lastFvfLayout;
    auto it = fvfLayouts.find(fvf);
    if (it == fvfLayouts.end()) {
        VertexLayout l;
        // A rejected code is not stored. The error is written in this case only, so callers set it
        // to success beforehand.
        if (!LayoutFromFvf(fvf, &l)) {
            *error = GFX_ERR_INVALIDCALL;
            return nullptr;
        }
        it = fvfLayouts.emplace(fvf, std::move(l)).first;
    }
    lastFvf = fvf;
    lastFvfLayout = &it->second;
    return lastFvfLayout;
}

// Points GL's attributes at the vertex data and returns how many vertices the draw must add to its
// start. The caller has to add that number to the first or base vertex, or it reads from the start
// of the buffer instead of the stream's offset.
int32_t GfxDevice::Impl::SetupAttributes(const VertexLayout& layout, bool fromUserMemory, const void* data,
                                         uint32_t stride, uint32_t vertexBytes) {
    if (fromUserMemory) {
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        Sanitizer_HandedToLibrary(data, static_cast<size_t>(vertexBytes));
        // Respecifying the whole buffer gives it new contents without disturbing draws already
        // queued, which go on reading the old ones.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), data, GL_STREAM_DRAW);
    }
    // A layout read from stream 0 alone whose offset is a whole number of vertices points at the
    // buffer's start, and the draw starts that many vertices later: the same bytes are read, and a
    // batcher moving through its ring keeps one set of pointers.
    int32_t shift = 0;
    if (!fromUserMemory && !(layout.streamMask & ~1u)) {
        const StreamBinding& sb = streams[0];
        // An offset of 4800 with a stride of 24 gives a shift of 200 vertices. An offset that is
        // not a multiple, such as 4810, leaves the shift at 0 and goes into the pointers instead.
        if (sb.stride != 0 && sb.offset % sb.stride == 0) shift = int32_t(sb.offset / sb.stride);
    }
    // The pointers stay as they are while the layout and every stream it reads are unchanged.
    bool same = attribLayout == &layout;
    AttribSource now[kMaxStreams];
    for (const VertexAttrib& a : layout.attribs) {
        // With a shift the recorded offset is 0, so two draws at different whole-vertex offsets of
        // one buffer compare as the same source. User memory is uploaded from its first byte, so
        // its offset is 0 as well.
        AttribSource src = fromUserMemory ? AttribSource{streamVbo, stride, 0}
                                          : AttribSource{streams[a.stream].buffer->gl, streams[a.stream].stride,
                                                         shift ? 0u : streams[a.stream].offset};
        now[a.stream] = src;
        const AttribSource& was = attribSources[a.stream];
        if (was.buffer != src.buffer || was.stride != src.stride || was.offset != src.offset) same = false;
    }
    // The set of enabled arrays depends on the layout alone, so it needs no check of its own here.
    if (same) return shift;
    attribLayout = &layout;
    for (const VertexAttrib& a : layout.attribs) attribSources[a.stream] = now[a.stream];
    for (const VertexAttrib& a : layout.attribs) {
        GLsizei s = GLsizei(stride);
        uintptr_t offset = a.offset;
        if (!fromUserMemory) {
            const AttribSource& src = now[a.stream];
            // glVertexAttribPointer remembers the buffer bound at the time of the call, so each
            // attribute's stream buffer is bound just before it. For user memory the stream buffer
            // is still bound from the upload.
            glBindBuffer(GL_ARRAY_BUFFER, src.buffer);
            s = GLsizei(src.stride);
            offset += src.offset;
        }
        glVertexAttribPointer(GLuint(a.location), a.size, a.type, a.normalized, s,
                              reinterpret_cast<const void*>(offset));
    }
    uint32_t want = layout.locationMask;
    // Only the locations that differ between the old and the new layout are switched.
    uint32_t change = want ^ enabledAttribMask;
    for (int loc = 0; loc < 16; ++loc) {
        if (!(change & (1u << loc))) continue;
        if (want & (1u << loc)) {
            glEnableVertexAttribArray(GLuint(loc));
        } else {
            glDisableVertexAttribArray(GLuint(loc));
            // A disabled array feeds the program a constant, and that must be a neutral value when
            // the vertices lack the element: white for diffuse, zero for specular, and 0, 0, 0, 1
            // for the others.
            if (loc == AttributeLocation(GFX_DECLUSAGE_COLOR, 0))
                glVertexAttrib4f(GLuint(loc), 1, 1, 1, 1);
            else if (loc == AttributeLocation(GFX_DECLUSAGE_COLOR, 1))
                glVertexAttrib4f(GLuint(loc), 0, 0, 0, 0);
            else
                glVertexAttrib4f(GLuint(loc), 0, 0, 0, 1);
        }
    }
    enabledAttribMask = want;
    return shift;
}

// --- Fixed-function program selection ---

bool GfxDevice::Impl::UseFixedFunction(const VertexLayout& layout) {
    const uint32_t* rs = renderStates;
    FFKey key;
    // Keys are compared byte by byte, so padding has to be zero too. Fields that are not filled in
    // below also stay 0 and so cannot make two equal set-ups look different.
    std::memset(&key, 0, sizeof key);
    key.positionT = layout.positionT;
    key.hasDiffuse = layout.hasDiffuse;
    key.hasSpecular = layout.hasSpecular;
    key.hasNormal = layout.hasNormal;
    key.texSets = layout.texSets;
    key.flat = rs[GFX_RS_SHADEMODE] == GFX_SHADE_FLAT;
    key.specular = rs[GFX_RS_SPECULARENABLE] != 0;
    // Pretransformed vertices are not lit. With lighting off, its detail states are left out of
    // the key, so changing them does not produce further programs.
    key.lighting = rs[GFX_RS_LIGHTING] && !layout.positionT;
    if (key.lighting) {
        key.normalize = rs[GFX_RS_NORMALIZENORMALS] != 0;
        key.localViewer = rs[GFX_RS_LOCALVIEWER] != 0;
        key.colourVertex = rs[GFX_RS_COLORVERTEX] != 0;
        if (key.colourVertex) {
            key.srcDiffuse = uint8_t(rs[GFX_RS_DIFFUSEMATERIALSOURCE] & 3);
            key.srcSpecular = uint8_t(rs[GFX_RS_SPECULARMATERIALSOURCE] & 3);
            key.srcAmbient = uint8_t(rs[GFX_RS_AMBIENTMATERIALSOURCE] & 3);
            key.srcEmissive = uint8_t(rs[GFX_RS_EMISSIVEMATERIALSOURCE] & 3);
        }
        // Type 0 marks a light that is off, so switching a light on or off selects another
        // program, while moving it only changes uniforms.
        for (int i = 0; i < 8; ++i) key.lightType[i] = lightOn[i] ? uint8_t(lights[i].Type) : 0;
    }
    if (rs[GFX_RS_FOGENABLE]) {
        const float* p = projection.m;
        // A last column of 0, 0, 0, 1 means w is 1 for every vertex. Fog by w would then be
        // constant, so table fog uses w only for other projections.
        bool affine = p[3] == 0.0f && p[7] == 0.0f && p[11] == 0.0f && p[15] == 1.0f;
        // Table fog wins over vertex fog when both are set. Kind 3 is what remains: fog is on but
        // neither mode applies, which includes vertex fog on pretransformed vertices.
        if (rs[GFX_RS_FOGTABLEMODE] != GFX_FOG_NONE) {
            key.fogKind = 1;
            key.fogMode = uint8_t(rs[GFX_RS_FOGTABLEMODE] & 3);
            key.fogUseW = !affine && !layout.positionT;
        } else if (rs[GFX_RS_FOGVERTEXMODE] != GFX_FOG_NONE && !layout.positionT) {
            key.fogKind = 2;
            key.fogMode = uint8_t(rs[GFX_RS_FOGVERTEXMODE] & 3);
            key.rangeFog = rs[GFX_RS_RANGEFOGENABLE] != 0;
        } else {
            key.fogKind = 3;
        }
    }
    uint32_t alphaFunc = rs[GFX_RS_ALPHATESTENABLE] ? rs[GFX_RS_ALPHAFUNC] : GFX_CMP_ALWAYS;
    // A disabled test and the function "always" both become 0, so they share one program.
    key.alphaFunc = uint8_t(alphaFunc >= GFX_CMP_NEVER && alphaFunc < GFX_CMP_ALWAYS ? alphaFunc : 0);
    for (uint32_t i = 0; i < GFX_TEXTURE_STAGES; ++i) {
        const uint32_t* ts = stageStates[i];
        // The first disabled stage ends the chain, whatever later stages hold; those remain zero
        // and outside stageCount.
        if (ts[GFX_TSS_COLOROP] == GFX_TOP_DISABLE) break;
        FFStage& st = key.stages[i];
        st.colourOp = uint8_t(ts[GFX_TSS_COLOROP]);
        st.colourArg0 = uint8_t(ts[GFX_TSS_COLORARG0]);
        st.colourArg1 = uint8_t(ts[GFX_TSS_COLORARG1]);
        st.colourArg2 = uint8_t(ts[GFX_TSS_COLORARG2]);
        st.alphaOp = uint8_t(ts[GFX_TSS_ALPHAOP]);
        st.alphaArg0 = uint8_t(ts[GFX_TSS_ALPHAARG0]);
        st.alphaArg1 = uint8_t(ts[GFX_TSS_ALPHAARG1]);
        st.alphaArg2 = uint8_t(ts[GFX_TSS_ALPHAARG2]);
        st.result = uint8_t(ts[GFX_TSS_RESULTARG]);
        st.texSet = uint8_t(ts[GFX_TSS_TEXCOORDINDEX] & 7);
        st.bound = textures[i] && textures[i]->gl ? 1 : 0;
        // A stage that reads a texture it does not have passes the current colour on.
        if (!st.bound) {
            // Colour and alpha are checked apart, so a stage may lose only one of its operations.
            // The arguments not needed any more are zeroed so that such stages give equal keys.
            if (ReadsMissingTexture(st.colourOp, st.colourArg0, st.colourArg1, st.colourArg2)) {
                st.colourOp = GFX_TOP_SELECTARG1;
                st.colourArg1 = GFX_TA_CURRENT;
                st.colourArg0 = st.colourArg2 = 0;
            }
            if (ReadsMissingTexture(st.alphaOp, st.alphaArg0, st.alphaArg1, st.alphaArg2)) {
                st.alphaOp = GFX_TOP_SELECTARG1;
                st.alphaArg1 = GFX_TA_CURRENT;
                st.alphaArg0 = st.alphaArg2 = 0;
            }
        }
        key.stageCount = uint8_t(i + 1);
    }

    FFProgram* found = lastFF;
    // Runs of draws with unchanged states are settled by one comparison with the previous key,
    // without searching the map.
    if (!found || std::memcmp(&key, &lastFFKey, sizeof key) != 0) {
        auto it = ffPrograms.find(key);
        found = it == ffPrograms.end() ? nullptr : &it->second;
    }
    if (!found) {
        FFProgram fp;
        std::string vs, fs;
        BuildFixedFunctionSource(key, &vs, &fs);
        // Attribute locations must be set before linking, so this is handed to the program
        // builder. They have to agree with AttributeLocation, which SetupAttributes uses for the
        // same arrays.
        auto bind = [](GLuint prog) {
            glBindAttribLocation(prog, 0, "a_Position");
            glBindAttribLocation(prog, 1, "a_Diffuse");
            glBindAttribLocation(prog, 3, "a_Normal");
            glBindAttribLocation(prog, 4, "a_Specular");
            for (int t = 0; t < 8; ++t) {
                std::string name = "a_Tex" + std::to_string(t);
                glBindAttribLocation(prog, GLuint(AttributeLocation(GFX_DECLUSAGE_TEXCOORD, uint8_t(t))),
                                     name.c_str());
            }
            return true;
        };
        BuildFailure failure = kBuildLink;
        std::string log;
        GLuint prog = BuildGlProgram(vs.c_str(), fs.c_str(), bind, &failure, &log);
        if (!prog) {
            if (failure == kBuildLink)
                std::fprintf(stderr, "fixed-function program failed to link:\n%s\n", log.c_str());
            else
                std::fprintf(stderr, "fixed-function %s program failed:\n%s\n",
                             failure == kBuildFragment ? "fragment" : "vertex", log.c_str());
            // Nothing is stored for a failed key, so the next draw with it tries to build again,
            // and the previously used program stays recorded.
            return false;
        }
        fp.gl = prog;
        // A uniform the generated text does not contain, or that GL has removed as unused, has
        // location -1. This is why the uploads below are guarded.
        auto loc = [&](const char* n) { return glGetUniformLocation(prog, n); };
        fp.locWVP = loc("zf_WVP");
        fp.locWV = loc("zf_WV");
        fp.locNormal = loc("zf_Normal");
        fp.locPixelFix = loc("zf_PixelFix");
        fp.locViewportRect = loc("zf_ViewportRect");
        fp.locMatDiffuse = loc("zf_MatDiffuse");
        fp.locMatAmbient = loc("zf_MatAmbient");
        fp.locMatSpecular = loc("zf_MatSpecular");
        fp.locMatEmissive = loc("zf_MatEmissive");
        fp.locMatPower = loc("zf_MatPower");
        fp.locGlobalAmbient = loc("zf_GlobalAmbient");
        fp.locLightPos = loc("zf_LightPos");
        fp.locLightDir = loc("zf_LightDir");
        fp.locLightDiffuse = loc("zf_LightDiffuse");
        fp.locLightSpecular = loc("zf_LightSpecular");
        fp.locLightAmbient = loc("zf_LightAmbient");
        fp.locLightAtten = loc("zf_LightAtten");
        fp.locLightSpot = loc("zf_LightSpot");
        fp.locFogColour = loc("zf_FogColour");
        fp.locFogParams = loc("zf_FogParams");
        fp.locTFactor = loc("zf_TFactor");
        fp.locStageConst = loc("zf_StageConst");
        fp.locAlphaRef = loc("zf_AlphaRef");
        // glUniform1i writes to the current program, so the new one must be bound first. Sampler t
        // reads unit t, which matches how BindTextures assigns stages to units and never needs to
        // be set again.
        UseGlProgram(prog);
        for (int t = 0; t < 8; ++t) {
            std::string name = "zf_Tex" + std::to_string(t);
            GLint l = glGetUniformLocation(prog, name.c_str());
            if (l >= 0) glUniform1i(l, t);
        }
        // The address of the stored entry is kept in lastFF across draws, so the map must not move
        // its entries.
        found = &ffPrograms.emplace(key, fp).first->second;
    }
    lastFF = found;
    lastFFKey = key;
    FFProgram& fp = *found;
    UseGlProgram(fp.gl);
    // Uniform values belong to one program, so each remembers the version it was last filled with.
    // A change of any state uploaded here has to raise ffVersion, or programs keep old values.
    // Switching between two programs with nothing changed uploads nothing.
    if (fp.syncedVersion != ffVersion) {
        fp.syncedVersion = ffVersion;
        GfxMatrix wv, wvp;
        // Row vectors are multiplied from the left, so the order is world, then view, then
        // projection. The world-view product is also kept, because lighting is done in view space.
        Multiply(world, view, &wv);
        Multiply(wv, projection, &wvp);
        // No transpose is asked for: a row-major matrix for row vectors has the same memory layout
        // as GL's column-major matrix for column vectors.
        if (fp.locWVP >= 0) glUniformMatrix4fv(fp.locWVP, 1, GL_FALSE, wvp.m);
        if (fp.locWV >= 0) glUniformMatrix4fv(fp.locWV, 1, GL_FALSE, wv.m);
        if (fp.locNormal >= 0) {
            float n[9];
            NormalMatrix(wv, n);
            glUniformMatrix3fv(fp.locNormal, 1, GL_FALSE, n);
        }
        if (fp.locViewportRect >= 0)
            glUniform4f(fp.locViewportRect, float(viewport.X), float(viewport.Y), float(viewport.Width),
                        float(viewport.Height));
        if (fp.locMatDiffuse >= 0) glUniform4fv(fp.locMatDiffuse, 1, &material.Diffuse.r);
        if (fp.locMatAmbient >= 0) glUniform4fv(fp.locMatAmbient, 1, &material.Ambient.r);
        if (fp.locMatSpecular >= 0) glUniform4fv(fp.locMatSpecular, 1, &material.Specular.r);
        if (fp.locMatEmissive >= 0) glUniform4fv(fp.locMatEmissive, 1, &material.Emissive.r);
        if (fp.locMatPower >= 0) glUniform1f(fp.locMatPower, material.Power);
        float c[4];
        if (fp.locGlobalAmbient >= 0) {
            ColourToFloats(rs[GFX_RS_AMBIENT], c);
            glUniform4fv(fp.locGlobalAmbient, 1, c);
        }
        // All eight lights are filled in, including those that are off; the key's light types
        // decide which of them the program has code for.
        if (key.lighting) {
            float pos[32], dir[32], dif[32], spe[32], amb[32], att[32], spot[32];
            for (int i = 0; i < 8; ++i) {
                const GfxLight& l = lights[i];
                const float* v = view.m;
                float px = l.Position.x, py = l.Position.y, pz = l.Position.z;
                // The position is moved into view space as a point, so the translation in elements
                // 12 to 14 is added. The direction below is turned only, without translation.
                pos[i * 4 + 0] = px * v[0] + py * v[4] + pz * v[8] + v[12];
                pos[i * 4 + 1] = px * v[1] + py * v[5] + pz * v[9] + v[13];
                pos[i * 4 + 2] = px * v[2] + py * v[6] + pz * v[10] + v[14];
                pos[i * 4 + 3] = 1.0f;
                float dx = l.Direction.x, dy = l.Direction.y, dz = l.Direction.z;
                float ex = dx * v[0] + dy * v[4] + dz * v[8];
                float ey = dx * v[1] + dy * v[5] + dz * v[9];
                float ez = dx * v[2] + dy * v[6] + dz * v[10];
                float len = std::sqrt(ex * ex + ey * ey + ez * ez);
                // The view matrix may scale, so the direction is made unit length again. A zero
                // direction stays zero instead of dividing by zero.
                float inv = len > 0.0f ? 1.0f / len : 0.0f;
                dir[i * 4 + 0] = ex * inv;
                dir[i * 4 + 1] = ey * inv;
                dir[i * 4 + 2] = ez * inv;
                dir[i * 4 + 3] = 0.0f;
                std::memcpy(&dif[i * 4], &l.Diffuse.r, 16);
                std::memcpy(&spe[i * 4], &l.Specular.r, 16);
                std::memcpy(&amb[i * 4], &l.Ambient.r, 16);
                att[i * 4 + 0] = l.Attenuation0;
                att[i * 4 + 1] = l.Attenuation1;
                att[i * 4 + 2] = l.Attenuation2;
                att[i * 4 + 3] = l.Range;
                // Theta and Phi are full cone angles, so half of each is used. Storing cosines
                // lets a spot test work on a dot product: a cone of 60 degrees gives cos 30, about
                // 0.866.
                spot[i * 4 + 0] = std::cos(l.Theta * 0.5f);
                spot[i * 4 + 1] = std::cos(l.Phi * 0.5f);
                spot[i * 4 + 2] = l.Falloff;
                spot[i * 4 + 3] = 0.0f;
            }
            if (fp.locLightPos >= 0) glUniform4fv(fp.locLightPos, 8, pos);
            if (fp.locLightDir >= 0) glUniform4fv(fp.locLightDir, 8, dir);
            if (fp.locLightDiffuse >= 0) glUniform4fv(fp.locLightDiffuse, 8, dif);
            if (fp.locLightSpecular >= 0) glUniform4fv(fp.locLightSpecular, 8, spe);
            if (fp.locLightAmbient >= 0) glUniform4fv(fp.locLightAmbient, 8, amb);
            if (fp.locLightAtten >= 0) glUniform4fv(fp.locLightAtten, 8, att);
            if (fp.locLightSpot >= 0) glUniform4fv(fp.locLightSpot, 8, spot);
        }
        if (fp.locFogColour >= 0) {
            ColourToFloats(rs[GFX_RS_FOGCOLOR], c);
            glUniform4fv(fp.locFogColour, 1, c);
        }
        if (fp.locFogParams >= 0)
            glUniform4f(fp.locFogParams, AsFloat(rs[GFX_RS_FOGSTART]), AsFloat(rs[GFX_RS_FOGEND]),
                        AsFloat(rs[GFX_RS_FOGDENSITY]), 0.0f);
        if (fp.locTFactor >= 0) {
            ColourToFloats(rs[GFX_RS_TEXTUREFACTOR], c);
            glUniform4fv(fp.locTFactor, 1, c);
        }
        if (fp.locStageConst >= 0) {
            float sc[32];
            for (int i = 0; i < 8; ++i) ColourToFloats(stageStates[i][GFX_TSS_CONSTANT], &sc[i * 4]);
            glUniform4fv(fp.locStageConst, 8, sc);
        }
        // Here the reference stays on the 0 to 255 scale, unlike the one given to glAlphaFunc in
        // ApplyStates, which is divided by 255.
        if (fp.locAlphaRef >= 0) glUniform1f(fp.locAlphaRef, float(std::min(rs[GFX_RS_ALPHAREF], 255u)));
    }
    float fx = 0, fy = 0;
    PixelFix(&fx, &fy);
    // The half-pixel move also depends on whether points are being drawn, which does not raise
    // ffVersion. It is therefore checked on each draw, against the value this program last
    // received.
    if (fp.locPixelFix >= 0 && (fp.lastPixelFix[0] != fx || fp.lastPixelFix[1] != fy)) {
        glUniform4f(fp.locPixelFix, fx, fy, 0, 0);
        fp.lastPixelFix[0] = fx;
        fp.lastPixelFix[1] = fy;
    }
    BindTextures(true, &key);
    // The fixed-function pipeline writes the first render target only.
    bool extraTargets = renderTargets[1] || renderTargets[2] || renderTargets[3];
    // Narrowing is remembered in drawBuffersReduced. PrepareDraw widens again for the caller's own
    // programs, and so do Clear and the pending clear, which must reach all targets.
    if (extraTargets && !drawBuffersReduced) SetDrawBuffers(false);
    return true;
}

// --- Draws ---

// The clip-space move of half a pixel (in x and y) that puts pixel centres on integer target
// coordinates. A point list moves 1/256 pixel less: a point on a pixel edge then lights the pixel
// above and left of the edge, as the top-left rule does, where GL would light the one below right.
void GfxDevice::Impl::PixelFix(float* fx, float* fy) const {
    // Clip space spans 2 units over the viewport's width, so half a pixel is 1 / width: 1/640 for
    // 640 pixels. Taking off 1/128 of that half pixel is the 1/256 pixel for points.
    const float half = drawingPoints ? 1.0f - 1.0f / 128.0f : 1.0f;
    *fx = half / float(viewport.Width);
    *fy = half / float(viewport.Height);
}

// Brings GL to the state of the next draw in a fixed order: layout, framebuffer, states, program.
// The framebuffer comes before the states because binding it may resolve a pending clear, which
// marks scissor and colour mask dirty. Attributes are left to the caller.
GfxResult GfxDevice::Impl::PrepareDraw(const VertexLayout** layout) {
    GfxResult err = GFX_OK;
    *layout = CurrentLayout(&err);
    if (!*layout) return err;
    BindDrawFramebuffer();
    if (!fbComplete) return GFX_ERR_INVALIDCALL;
    bool userProgram = program != nullptr;
    // The alpha test is done by GL for the caller's programs and in the program for fixed-function
    // draws, so switching between the two has to refresh that group even if no render state
    // changed.
    if (userProgram != lastDrawUsedProgram) {
        stateDirty |= DIRTY_ALPHATEST;
        lastDrawUsedProgram = userProgram;
    }
    ApplyStates();
    if (program) {
        if (drawBuffersReduced) SetDrawBuffers(true);
        if (!UseProgram(program)) return GFX_E_FAIL;
    } else if (!UseFixedFunction(**layout)) {
        return GFX_E_FAIL;
    }
    return GFX_OK;
}

// True when in every group of six vertices the fourth repeats the third and the sixth repeats the
// first, byte for byte over the whole stride. The count must be a multiple of 6 and all count *
// stride bytes readable. It stops at the first group that differs, so ordinary lists usually cost
// little.
bool GfxDevice::Impl::IsQuadList(const uint8_t* v, uint32_t stride, uint32_t count) {
    for (uint32_t i = 0; i < count; i += 6, v += size_t(6) * stride)
        if (std::memcmp(v + size_t(3) * stride, v + size_t(2) * stride, stride) != 0 ||
            std::memcmp(v + size_t(5) * stride, v, stride) != 0)
            return false;
    return true;
}

void GfxDevice::Impl::BindQuadIndices(uint32_t count) {
    // Bound before the size test, since the draw needs the buffer whether or not it has to grow.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    if (count <= quadIndexCount) return;
    // The size starts at 6144 indices and doubles, so it stays a multiple of 6 and later growth is
    // rare. A draw of 10000 would make it 12288.
    uint32_t n = quadIndexCount ? quadIndexCount : 6 * 1024;
    while (n < count) n *= 2;
    std::vector<uint32_t> idx(n);
    for (uint32_t q = 0; q < n; q += 6) {
        // Indices name positions in the original list: the second triangle reuses entry 2 for the
        // repeated c and entry 0 for the repeated a, so vertices 3 and 5 of each group are not
        // fetched.
        idx[q + 0] = q;
        idx[q + 1] = q + 1;
        idx[q + 2] = q + 2;
        idx[q + 3] = q + 2;
        idx[q + 4] = q + 4;
        idx[q + 5] = q;
    }
    Sanitizer_HandedToLibrary(idx.data(), static_cast<size_t>(n) * 4);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(n) * 4, idx.data(), GL_STATIC_DRAW);
    quadIndexCount = n;
}

namespace {

// Pixels covered and vertices drawn by the draws of every device (a test's clock may read them).
uint64_t g_pixelsSubmitted = 0;
uint64_t g_verticesSubmitted = 0;
// Called by ThrottleDraws at a fence; a false result ends the draw in progress. Null means there
// is no hook.
bool (*g_throttleHook)() = nullptr;

// A point of a draw on its target, in pixels; behind: at or behind the eye.
struct CoverPoint {
    // The coordinates mean nothing while behind is set, so it must be tested first.
    float x, y;
    bool behind;
};

// Where a draw's positions are read and how they land on its viewport.
struct DrawCover {
    const uint8_t* base = nullptr;  // vertex 0's position; null: the draw's pixels are not known
    uint32_t stride = 0;
    uint32_t components = 3;        // the position's floats read (2 or 3)
    uint64_t readable = 0;          // vertices that may be read from base
    bool pretransformed = false;
    bool affine = true;
    // Each points to four factors that turn a position into pixels from the viewport's centre, or
    // into w. They are set only for positions that still need transforming, and refer to arrays of
    // the device, which must outlive this object.
    const float* mx = nullptr;
    const float* my = nullptr;
    const float* mw = nullptr;
    float left = 0, top = 0, right = 0, bottom = 0;  // the viewport
    float centreX = 0, centreY = 0;
    // The element to vertex mapping: first + i, or an index (16 or 32 bits) plus base.
    const uint8_t* indices = nullptr;
    bool index32 = false;
    int64_t first = 0;

    // Finds where one element of the draw lands on the target. A false result means the vertex
    // lies outside the readable data; callers then count its primitive as covering nothing.
    bool Point(uint32_t element, CoverPoint* p) const {
        // The sum is done in 64 bits, so a negative base vertex shows up as a negative number and
        // a large index does not wrap round to a valid one.
        int64_t v = first;
        if (indices == nullptr) {
            v += element;
        } else if (index32) {
            uint32_t i;
            // Indices from the caller's memory may not be aligned, so they are copied out instead
            // of being read through a typed pointer.
            std::memcpy(&i, indices + size_t(element) * 4, 4);
            v += i;
        } else {
            uint16_t i;
            std::memcpy(&i, indices + size_t(element) * 2, 2);
            v += i;
        }
        if (v < 0 || uint64_t(v) >= readable) return false;
        // The third float stays 0 for positions with two components, since only that many floats
        // are copied.
        float q[3] = {0, 0, 0};
        std::memcpy(q, base + size_t(v) * stride, components * 4);
        if (pretransformed) {
            *p = CoverPoint{q[0], q[1], false};
            return true;
        }
        const float x = q[0] * mx[0] + q[1] * mx[1] + q[2] * mx[2] + mx[3];
        const float y = q[0] * my[0] + q[1] * my[1] + q[2] * my[2] + my[3];
        if (affine) {
            *p = CoverPoint{x + centreX, y + centreY, false};
            return true;
        }
        const float w = q[0] * mw[0] + q[1] * mw[1] + q[2] * mw[2] + mw[3];
        // Written as a negated comparison so that a NaN w also counts as behind. It also keeps
        // tiny values of w out of the division.
        if (!(w > 1e-6f)) {
            *p = CoverPoint{0, 0, true};
            return true;
        }
        *p = CoverPoint{x / w + centreX, y / w + centreY, false};
        return true;
    }

    float ViewportArea() const { return (right - left) * (bottom - top); }

    // A triangle's area cut to the viewport (its share of its box that lies inside).
    float Triangle(uint32_t a, uint32_t b, uint32_t c) const {
        CoverPoint p, q, r;
        if (!Point(a, &p) || !Point(b, &q) || !Point(c, &r)) return 0;
        return Area(p, q, r);
    }

    // A quad (a, b, c, c, d, a) from element `first`: its two triangles, each corner read once.
    double Quad(uint32_t first) const {
        CoverPoint a, b, c, d;
        // Vertices 3 and 5 of the group repeat c and a and are not read. If b alone is unreadable,
        // the second triangle still counts, and the other way round for d.
        const bool ha = Point(first, &a), hb = Point(first + 1, &b), hc = Point(first + 2, &c);
        const bool hd = Point(first + 4, &d);
        const double abc = ha && hb && hc ? Area(a, b, c) : 0.0f;
        return abc + (hc && hd && ha ? Area(c, d, a) : 0.0f);
    }

    float Area(const CoverPoint& p, const CoverPoint& q, const CoverPoint& r) const {
        // A triangle that reaches behind the eye may spread over any part of the target after
        // clipping, so it is counted as the whole viewport.
        if (p.behind || q.behind || r.behind) return ViewportArea();
        // Half the cross product of two edges, regardless of winding: corners (0,0), (10,0) and
        // (0,10) give 50.
        const float area = std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        const float x0 = std::min(p.x, std::min(q.x, r.x)), x1 = std::max(p.x, std::max(q.x, r.x));
        const float y0 = std::min(p.y, std::min(q.y, r.y)), y1 = std::max(p.y, std::max(q.y, r.y));
        if (x0 >= left && x1 <= right && y0 >= top && y1 <= bottom) return area;
        // The overlap of the bounding box with the viewport. An empty overlap returns 0 just
        // below, which also keeps a box of zero width or height away from the division.
        const float w = std::min(x1, right) - std::max(x0, left), h = std::min(y1, bottom) - std::max(y0, top);
        if (!(w > 0 && h > 0)) return 0;
        // An estimate, not a true clip: if half of the box lies inside, half of the area is
        // counted, so the 50 above becomes 25.
        return area * std::min(1.0f, (w * h) / ((x1 - x0) * (y1 - y0)));
    }

    // A line's length (a pixel wide), not cut.
    float Line(uint32_t a, uint32_t b) const {
        CoverPoint p, q;
        if (!Point(a, &p) || !Point(b, &q) || p.behind || q.behind) return 0;
        // Limited to the viewport's width plus height, so an end point far outside cannot inflate
        // the count.
        return std::min(std::hypot(q.x - p.x, q.y - p.y), right - left + bottom - top);
    }

    // Every primitive of a draw of count elements.
    double All(uint32_t type, uint32_t count) const {
        double sum = 0;
        switch (type) {
            // A point counts as one pixel whatever its size.
            case GFX_PT_POINTLIST: return count;
            case GFX_PT_LINELIST:
                for (uint32_t i = 0; i + 1 < count; i += 2) sum += Line(i, i + 1);
                return sum;
            case GFX_PT_LINESTRIP:
                for (uint32_t i = 0; i + 1 < count; ++i) sum += Line(i, i + 1);
                return sum;
            case GFX_PT_TRIANGLELIST:
                for (uint32_t i = 0; i + 2 < count; i += 3) sum += Triangle(i, i + 1, i + 2);
                return sum;
            case GFX_PT_TRIANGLESTRIP:
                for (uint32_t i = 0; i + 2 < count; ++i) sum += Triangle(i, i + 1, i + 2);
                return sum;
            default:
                // Fans share element 0: with 6 elements, i runs from 1 to 4 and gives 4 triangles.
                for (uint32_t i = 1; i + 1 < count; ++i) sum += Triangle(0, i, i + 1);
                return sum;
        }
    }
};

}  // namespace

uint64_t GfxDevice::PixelsSubmitted() { return g_pixelsSubmitted; }
uint64_t GfxDevice::VerticesSubmitted() { return g_verticesSubmitted; }
void GfxDevice::SetThrottleHook(bool (*hook)()) { g_throttleHook = hook; }

// All four draw calls end here. Non-null vertices mean the data comes from the caller's memory,
// otherwise from the bound streams. The draw is checked, GL is prepared, the covered pixels are
// estimated from the CPU copies, and then it is issued, in pieces if it is a heavy triangle list.
// The estimate only steers throttling and the counters; it does not change what is drawn.
GfxResult GfxDevice::Impl::DrawCommon(uint32_t type, uint32_t primitiveCount, bool indexed, const void* vertices,
                                      uint32_t stride, uint32_t vertexCount, const void* indexData,
                                      uint32_t indexFormat, uint32_t startVertex, int32_t baseVertex,
                                      uint32_t startIndex) {
    if (type < GFX_PT_POINTLIST || type > GFX_PT_TRIANGLEFAN || primitiveCount == 0) return GFX_ERR_INVALIDCALL;
    GLenum mode = PrimitiveMode(type);
    uint32_t count = VertexCountFor(type, primitiveCount);
    if (!inScene) return GFX_ERR_INVALIDCALL;
    // While the device waits for a reset, draws are skipped but reported as successful.
    if (needsReset) return GFX_OK;
    const VertexLayout* layout = nullptr;
    bool fromUser = vertices != nullptr;
    if (fromUser && stride == 0) return GFX_ERR_INVALIDCALL;
    // Validate streams before touching GL state.
    GfxResult err = GFX_OK;
    const VertexLayout* l = CurrentLayout(&err);
    if (!l) return err;
    for (const VertexAttrib& a : l->attribs) {
        if (fromUser) {
            // The caller's memory supplies one stream, so a layout that reads another one cannot
            // be satisfied.
            if (a.stream != 0) return GFX_ERR_INVALIDCALL;
        } else if (!streams[a.stream].buffer || streams[a.stream].stride == 0) {
            return GFX_ERR_INVALIDCALL;
        }
    }
    if (indexed && !fromUser && !indices) return GFX_ERR_INVALIDCALL;
    // Set before PrepareDraw, because PixelFix reads it while the program is being set up.
    drawingPoints = type == GFX_PT_POINTLIST;
    GfxResult r = PrepareDraw(&layout);
    if (GfxFailed(r)) return r;
    SyncPixels(DiscardsTargets());
    NoteDrawn(false);
    const int32_t shift = SetupAttributes(*layout, fromUser, vertices, stride, vertexCount * stride);

    // The index format and data of an indexed draw (user indices go to the stream buffer whole).
    uint32_t isz = 2;
    GLenum type32 = GL_UNSIGNED_SHORT;
    const uint8_t* indexBytes = nullptr;
    if (indexed) {
        uint32_t format = fromUser ? indexFormat : indices->fvfOrFormat;
        type32 = format == GFX_FMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        isz = format == GFX_FMT_INDEX32 ? 4 : 2;
        if (fromUser) {
            indexBytes = static_cast<const uint8_t*>(indexData);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
            Sanitizer_HandedToLibrary(indexData, static_cast<size_t>(count) * static_cast<size_t>(isz));
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count) * isz, indexData, GL_STREAM_DRAW);
        } else {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->gl);
            // If the range is not within the CPU copy, the pointer stays null. The draw still goes
            // ahead, only without a pixel estimate.
            if (uint64_t(startIndex + uint64_t(count)) * isz <= indices->cpu.size())
                indexBytes = indices->cpu.data() + size_t(startIndex) * isz;
        }
    }

    // Where the positions are read, for the pixels the draw covers.
    DrawCover cover;
    for (const VertexAttrib& a : layout->attribs) {
        // The estimate handles float positions of at least two components at location 0. For any
        // other the base stays null and the draw is weighed by its vertices alone.
        if (a.location != 0 || a.type != GL_FLOAT || a.size < 2) continue;
        cover.components = a.size < 3 ? 2u : 3u;
        const uint32_t bytes = cover.components * 4;
        if (fromUser) {
            cover.base = static_cast<const uint8_t*>(vertices) + a.offset;
            cover.stride = stride;
            cover.readable = vertexCount;
        } else {
            const StreamBinding& sb = streams[a.stream];
            const uint64_t from = uint64_t(sb.offset) + a.offset;
            if (from + bytes <= sb.buffer->cpu.size()) {
                cover.base = sb.buffer->cpu.data() + from;
                cover.stride = sb.stride;
                // The last vertex needs only its position to fit, not a whole stride. With 1000
                // bytes from the start, 12 position bytes and a stride of 24, it is 988 / 24 + 1 =
                // 42 vertices; the last one begins at 984.
                cover.readable = (sb.buffer->cpu.size() - from - bytes) / sb.stride + 1;
            }
        }
    }
    if (indexed && !indexBytes) cover.base = nullptr;
    if (cover.base) {
        cover.pretransformed = layout->positionT;
        cover.left = float(viewport.X);
        cover.top = float(viewport.Y);
        cover.right = float(viewport.X + viewport.Width);
        cover.bottom = float(viewport.Y + viewport.Height);
        if (!cover.pretransformed) {
            // The factors are cached under the same version as the uniforms. They include the
            // viewport size, so a viewport change has to raise ffVersion as well.
            if (coverageVersion != ffVersion) {
                coverageVersion = ffVersion;
                GfxMatrix wv, wvp;
                Multiply(world, view, &wv);
                Multiply(wv, projection, &wvp);
                const float hw = float(viewport.Width) * 0.5f, hh = float(viewport.Height) * 0.5f;
                for (int i = 0; i < 4; ++i) {
                    coverX[i] = wvp.m[i * 4 + 0] * hw;
                    // Negated because clip space has y upwards while target rows count downwards.
                    coverY[i] = -wvp.m[i * 4 + 1] * hh;
                    coverW[i] = wvp.m[i * 4 + 3];
                }
                coverAffine = coverW[0] == 0.0f && coverW[1] == 0.0f && coverW[2] == 0.0f && coverW[3] == 1.0f;
            }
            cover.affine = coverAffine;
            cover.mx = coverX;
            cover.my = coverY;
            cover.mw = coverW;
            cover.centreX = float(viewport.X) + float(viewport.Width) * 0.5f;
            cover.centreY = float(viewport.Y) + float(viewport.Height) * 0.5f;
        }
        cover.indices = indexed ? indexBytes : nullptr;
        cover.index32 = isz == 4;
        // The stream's offset is already part of the base pointer, so the shift from
        // SetupAttributes must not be added here. User data starts at vertex 0.
        cover.first = indexed ? (fromUser ? 0 : int64_t(baseVertex)) : (fromUser ? 0 : int64_t(startVertex));
    }

    // A list of quads written as (a, b, c, c, d, a) is drawn through indices that name each
    // corner once: the same triangles from the same vertex bytes, with a third fewer vertices
    // for the driver to fetch and transform.
    bool quads = false;
    // The layout must read stream 0 and nothing else: comparing that stream's bytes would not show
    // a difference held in another stream.
    if (!indexed && type == GFX_PT_TRIANGLELIST && count >= 6 && count % 6 == 0 && layout->streamMask == 1u) {
        const uint8_t* data = nullptr;
        uint32_t vstride = stride;
        if (fromUser) {
            data = static_cast<const uint8_t*>(vertices);
        } else {
            const StreamBinding& sb = streams[0];
            vstride = sb.stride;
            // The whole range must lie in the CPU copy before it is compared; otherwise the list
            // is drawn in the ordinary way.
            const uint64_t end = uint64_t(sb.offset) + (uint64_t(startVertex) + count) * vstride;
            if (end <= sb.buffer->cpu.size()) data = sb.buffer->cpu.data() + sb.offset + size_t(startVertex) * vstride;
        }
        if (data && IsQuadList(data, vstride, count)) {
            BindQuadIndices(count);
            quads = true;
        }
    }
    // Draws n elements beginning at element from. Each branch adds the start in the way its call
    // expects: as a first vertex or as a byte offset into the indices, with the shift going to the
    // vertex side. In the quad case position from in the index buffer belongs to vertex from, as
    // six indices stand for six vertices.
    auto issue = [&](uint32_t from, uint32_t n) {
        if (quads) {
            glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(n), GL_UNSIGNED_INT,
                                     reinterpret_cast<const void*>(uintptr_t(from) * 4), GLint(startVertex) + shift);
        } else if (!indexed) {
            glDrawArrays(mode, GLint(startVertex + from) + shift, GLsizei(n));
        } else if (fromUser) {
            glDrawElements(mode, GLsizei(n), type32, reinterpret_cast<const void*>(uintptr_t(from) * isz));
        } else {
            glDrawElementsBaseVertex(mode, GLsizei(n), type32,
                                     reinterpret_cast<const void*>((uintptr_t(startIndex) + from) * isz),
                                     baseVertex + shift);
        }
    };
    // Counts one per call of this method, however many pieces follow.
    ++drawCalls;
    // A list of triangles goes in pieces of whole triangles (of whole quads) that each fill
    // at most what is left before the throttle's next fence; other kinds go whole.
    const uint32_t unit = type != GFX_PT_TRIANGLELIST ? 0u : quads ? 6u : 3u;
    uint32_t from = 0;
    while (from < count) {
        uint32_t to = count;
        double pixels = 0;
        if (cover.base && unit == 0) {
            pixels = cover.All(type, count);
        } else if (cover.base) {
            // What remains of the budget before the next fence, less the fixed weight
            // ThrottleDraws will add for this piece.
            const double room = kWorkPerFence - workSinceFence - kDrawWork;
            double work = 0;
            to = from;
            // The test comes after the body, so a piece holds at least one triangle or quad and
            // the loop advances even when there is no room left.
            do {
                const double px = unit == 6 ? cover.Quad(to) : cover.Triangle(to, to + 1, to + 2);
                pixels += px;
                work += px + unit * kVertexWork;
                to += unit;
            } while (to < count && work < room);
        }
        issue(from, to - from);
        // Pixels are rounded to the nearest whole number per piece.
        g_pixelsSubmitted += uint64_t(pixels + 0.5);
        g_verticesSubmitted += to - from;
        // When the hook asks to stop, the remaining pieces are dropped, and the draw still reports
        // success.
        if (!ThrottleDraws(to - from, pixels)) break;
        from = to;
    }
    return GFX_OK;
}

// A driver may queue any number of draws before it runs them, and a software driver keeps
// each queued draw's state and what it bins for its pixels in memory until it has run, and
// runs it on threads of its own: a frame of a hundred thousand draws, or of a few draws that
// cover the target thousands of times, would hold gigabytes there and seconds of work. Each
// draw adds its weight to the queued work; a fence goes in after every kWorkPerFence of it,
// and the piece that puts one in past kFencesInFlight waits until the oldest has passed, so
// at most about kFencesInFlight * kWorkPerFence of work is ever waiting in the driver. The
// hook runs at each fence, after the wait.
bool GfxDevice::Impl::ThrottleDraws(uint32_t vertices, double pixels) {
    workSinceFence += kDrawWork + double(vertices) * kVertexWork + pixels;
    if (workSinceFence < kWorkPerFence) return true;
    // The count restarts at 0; the part above the limit is not carried over.
    workSinceFence = 0;
    GLsync& slot = drawFences[nextDrawFence];
    // The fences form a ring. The slot about to be filled holds the oldest one, so a fence found
    // here means the ring is full and has to be waited for.
    if (slot) {
        glClientWaitSync(slot, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(slot);
    }
    slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Makes sure the fence is on its way to the driver, so that a later wait for it can end.
    glFlush();
    nextDrawFence = (nextDrawFence + 1) % kFencesInFlight;
    return g_throttleHook == nullptr || g_throttleHook();
}

void GfxDevice::Impl::DropDrawFences() {
    for (GLsync& f : drawFences) {
        // With a lost context its sync objects are gone as well, so they are only forgotten.
        // Emptied slots keep ThrottleDraws from waiting on them later.
        if (f && !contextLost) glDeleteSync(f);
        f = nullptr;
    }
    workSinceFence = 0;
}

GfxResult GfxDevice::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    return impl_->DrawCommon(type, primitiveCount, false, nullptr, 0, 0, nullptr, 0, startVertex, 0, 0);
}

// The two unnamed arguments, which describe the range of vertices used, are ignored. The index
// range is checked here against the buffer's length; without a buffer the check is skipped, and
// DrawCommon turns the call down.
GfxResult GfxDevice::DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t, uint32_t,
                                          uint32_t startIndex, uint32_t primitiveCount) {
    Impl& d = *impl_;
    if (d.indices) {
        uint32_t isz = d.indices->fvfOrFormat == GFX_FMT_INDEX32 ? 4 : 2;
        // Computed in 64 bits so that a large start index cannot wrap. Two listed triangles from
        // index 6 with 16-bit indices end at (6 + 6) * 2 = 24 bytes.
        uint64_t end = (uint64_t(startIndex) + VertexCountFor(type, primitiveCount)) * isz;
        if (end > d.indices->length) return GFX_ERR_INVALIDCALL;
    }
    return d.DrawCommon(type, primitiveCount, true, nullptr, 0, 0, nullptr, 0, 0, baseVertex, startIndex);
}

GfxResult GfxDevice::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
    Impl& d = *impl_;
    if (!vertices) return GFX_ERR_INVALIDCALL;
    uint32_t n = VertexCountFor(type, primitiveCount);
    GfxResult r = d.DrawCommon(type, primitiveCount, false, vertices, stride, n, nullptr, 0, 0, 0, 0);
    if (GfxSucceeded(r)) {
        // A successful draw from user memory leaves stream 0 empty, as the Direct3D 9 calls of
        // this kind do. The binding is reset before the buffer is released, so the stream never
        // names a buffer already let go.
        Buffer* old = d.streams[0].buffer;
        d.streams[0] = StreamBinding{};
        d.Unbind(old);
    }
    return r;
}

GfxResult GfxDevice::DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t numVertices,
                                            uint32_t primitiveCount, const void* indices, uint32_t indexFormat,
                                            const void* vertices, uint32_t stride) {
    Impl& d = *impl_;
    if (!vertices || !indices || (indexFormat != GFX_FMT_INDEX16 && indexFormat != GFX_FMT_INDEX32))
        return GFX_ERR_INVALIDCALL;
    // Indices count from the start of the caller's vertices, so everything up to the end of the
    // range is uploaded: a minimum of 10 and 20 vertices give 30. The indices can then be used
    // unchanged with a base vertex of 0.
    GfxResult r = d.DrawCommon(type, primitiveCount, true, vertices, stride, minIndex + numVertices, indices,
                               indexFormat, 0, 0, 0);
    if (GfxSucceeded(r)) {
        Buffer* old = d.streams[0].buffer;
        d.streams[0] = StreamBinding{};
        d.Unbind(old);
        // The index buffer is unbound in the same way as stream 0, so a later indexed draw needs a
        // new one to be set.
        Buffer* ib = d.indices;
        d.indices = nullptr;
        d.Unbind(ib);
    }
    return r;
}

// --- Clear ---

GfxResult GfxDevice::Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t colour, float z,
                           uint32_t stencil) {
    Impl& d = *impl_;
    if (flags == 0 || (flags & ~uint32_t(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL)))
        return GFX_ERR_INVALIDCALL;
    if ((flags & (GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL)) && !d.depthStencil) return GFX_ERR_INVALIDCALL;
    // Safe to look into the depth surface here, because the line above has already turned away a
    // stencil clear without one.
    if ((flags & GFX_CLEAR_STENCIL) && !d.depthStencil->fi->stencil) return GFX_ERR_INVALIDCALL;
    if (rectCount && !rects) return GFX_ERR_INVALIDCALL;
    // Written so that a NaN depth fails too.
    if (!(z >= 0.0f && z <= 1.0f)) return GFX_ERR_INVALIDCALL;
    if (d.needsReset) return GFX_OK;

    // Area: the viewport, cut by the scissor rectangle while scissoring is on.
    GfxRect area{int32_t(d.viewport.X), int32_t(d.viewport.Y), int32_t(d.viewport.X + d.viewport.Width),
                 int32_t(d.viewport.Y + d.viewport.Height)};
    if (d.renderStates[GFX_RS_SCISSORTESTENABLE]) {
        // The cut can leave the area empty or turned inside out; the loop at the end skips such
        // rectangles.
        area.left = std::max(area.left, d.scissor.left);
        area.top = std::max(area.top, d.scissor.top);
        area.right = std::min(area.right, d.scissor.right);
        area.bottom = std::min(area.bottom, d.scissor.bottom);
    }
    // A colour clear of the whole back buffer, while it is the only target, is kept pending: a later
    // clear replaces it, and a frame with nothing drawn reaches the window as one clear of the window.
    Surface* bb = d.backBuffer;
    // Each condition guards the meaning of "whole": no rectangles, no depth or stencil, up-to-date
    // attachments, and an area that covers the surface completely. If one fails, the clear is
    // carried out at once.
    if (flags == GFX_CLEAR_TARGET && rectCount == 0 && bb && !bb->samples && d.renderTargets[0] == bb &&
        !d.fbDirty && d.fbComplete && area.left <= 0 && area.top <= 0 && area.right >= int32_t(bb->width) &&
        area.bottom >= int32_t(bb->height)) {
        bool only = true;
        for (uint32_t i = 1; i < kMaxRenderTargets; ++i)
            if (d.renderTargets[i]) only = false;
        if (only) {
            d.pendingClear = true;
            d.pendingClearColour = colour;
            bb->undrawn = d.DiscardsInto(bb);
            return GFX_OK;
        }
    }
    // This also resolves an earlier pending clear first, so a partial clear leaves the earlier
    // colour outside its own area.
    d.BindDrawFramebuffer();
    if (d.drawBuffersReduced) d.SetDrawBuffers(true);
    if (!d.fbComplete) return GFX_ERR_INVALIDCALL;
    d.SyncPixels(d.DiscardsTargets());
    if (flags & GFX_CLEAR_TARGET) {
        // The colour clear counts as whole only if the area covers every bound target, since they
        // may differ in size.
        bool whole = rectCount == 0 && area.left <= 0 && area.top <= 0;
        for (Surface* rt : d.renderTargets)
            if (rt && (area.right < int32_t(rt->width) || area.bottom < int32_t(rt->height))) whole = false;
        if (whole || d.pixelsOff) d.NoteDrawn(whole);
    }
    GLbitfield mask = 0;
    if (flags & GFX_CLEAR_TARGET) {
        float c[4];
        ColourToFloats(colour, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        // GL's clears obey the write masks, so the mask of each buffer being cleared is opened
        // first.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & GFX_CLEAR_ZBUFFER) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & GFX_CLEAR_STENCIL) {
        glClearStencil(GLint(stencil & 0xFF));
        glStencilMask(0xFFFFFFFFu);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The masks, the scissor switch and its rectangle are changed behind the render states, so
    // these groups are marked for the next ApplyStates to restore.
    d.stateDirty |= DIRTY_COLOURMASK | DIRTY_DEPTH | DIRTY_STENCIL | DIRTY_SCISSOR;
    // glClear knows no rectangles of its own; the scissor is what limits it to each one.
    glEnable(GL_SCISSOR_TEST);
    // Without rectangles the loop runs once, for the area itself.
    uint32_t n = rectCount ? rectCount : 1;
    for (uint32_t i = 0; i < n; ++i) {
        GfxRect r = area;
        if (rectCount) {
            r.left = std::max(r.left, rects[i].left);
            r.top = std::max(r.top, rects[i].top);
            r.right = std::min(r.right, rects[i].right);
            r.bottom = std::min(r.bottom, rects[i].bottom);
        }
        // Rectangles that miss the area have nothing to clear, and skipping them keeps negative
        // sizes away from glScissor.
        if (r.left >= r.right || r.top >= r.bottom) continue;
        glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        glClear(mask);
    }
    return GFX_OK;
}
