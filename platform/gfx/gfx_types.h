// Types, constants and handles of the graphics device (plain C++, no GL).
// Numeric values follow the Direct3D 9 numbering the renderer stores and compares.
#pragma once

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Results

using GfxResult = int32_t;

constexpr GfxResult GFX_OK = 0;
// The top bit marks a failure. The cast turns it into the sign bit, which is what GfxSucceeded and
// GfxFailed test.
constexpr GfxResult GFX_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr GfxResult GFX_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr GfxResult GFX_ERR_NOTFOUND = static_cast<int32_t>(0x88760866u);
constexpr GfxResult GFX_ERR_DEVICELOST = static_cast<int32_t>(0x88760868u);
constexpr GfxResult GFX_ERR_DEVICENOTRESET = static_cast<int32_t>(0x88760869u);
constexpr GfxResult GFX_ERR_NOTAVAILABLE = static_cast<int32_t>(0x8876086Au);
constexpr GfxResult GFX_ERR_INVALIDCALL = static_cast<int32_t>(0x8876086Cu);
constexpr GfxResult GFX_ERR_OUTOFVIDEOMEMORY = static_cast<int32_t>(0x8876017Cu);

// Tests the sign and not equality with GFX_OK, so a positive code would count as success too.
inline bool GfxSucceeded(GfxResult r) { return r >= 0; }
inline bool GfxFailed(GfxResult r) { return r < 0; }

// ---------------------------------------------------------------------------
// Handles: checked ids. 0 is "none"; a stale or foreign id is refused by the device.

template <int Kind>
struct GfxHandle {
    // The kind lives in the type alone, so passing a texture handle where a surface is expected
    // does not compile. The id carries no ownership: copying a handle adds no reference, and
    // destroying one releases none.
    uint32_t id = 0;
    // Being explicit, this cannot turn handles into numbers silently; otherwise comparing handles
    // of two different kinds would compile as a comparison of two bools. True means only that the
    // id is not 0, not that the object is still live.
    explicit operator bool() const { return id != 0; }
    friend bool operator==(GfxHandle a, GfxHandle b) { return a.id == b.id; }
    friend bool operator!=(GfxHandle a, GfxHandle b) { return a.id != b.id; }
};

// These values are the template arguments of the handle types and reach the device as the kind in
// AddRef, Release and IsLive. They must stay distinct, or two handle aliases would become the same
// type.
enum GfxObjectKind : int {
    GFX_OBJ_TEXTURE = 1,
    GFX_OBJ_SURFACE = 2,
    GFX_OBJ_VERTEXBUFFER = 3,
    GFX_OBJ_INDEXBUFFER = 4,
    GFX_OBJ_VERTEXDECL = 5,
    GFX_OBJ_PROGRAM = 6,
};

using GfxTexture = GfxHandle<GFX_OBJ_TEXTURE>;
using GfxSurface = GfxHandle<GFX_OBJ_SURFACE>;
using GfxVertexBuffer = GfxHandle<GFX_OBJ_VERTEXBUFFER>;
using GfxIndexBuffer = GfxHandle<GFX_OBJ_INDEXBUFFER>;
using GfxVertexDecl = GfxHandle<GFX_OBJ_VERTEXDECL>;
using GfxProgram = GfxHandle<GFX_OBJ_PROGRAM>;

// ---------------------------------------------------------------------------
// Plain records

// Row-major, row vectors on the left: (x, y, z, 1) x M; translation in entries 12..14.
struct GfxMatrix {
    // Row r, column c is m[r * 4 + c]. The transformed x is x * m[0] + y * m[4] + z * m[8] +
    // m[12].
    float m[16];
};

struct GfxRect {
    int32_t left, top, right, bottom;
};

// The position is unsigned, so a viewport cannot start left of or above its target.
struct GfxViewport {
    uint32_t X, Y, Width, Height;
    float MinZ, MaxZ;
};

// Float channels with red first, unlike the packed 0xAARRGGBB words, so converting between the two
// has to go channel by channel.
struct GfxColorValue {
    float r, g, b, a;
};

struct GfxVector3 {
    float x, y, z;
};

struct GfxMaterial {
    GfxColorValue Diffuse, Ambient, Specular, Emissive;
    float Power;
};

// No type has the value 0, so a zero-filled GfxLight does not yet name a valid light type.
enum : uint32_t {
    GFX_LIGHT_POINT = 1,
    GFX_LIGHT_SPOT = 2,
    GFX_LIGHT_DIRECTIONAL = 3,
};

// There are no default values here: a local GfxLight declared without braces holds garbage, so
// fill in or zero every field before passing it on.
struct GfxLight {
    uint32_t Type;
    GfxColorValue Diffuse, Specular, Ambient;
    GfxVector3 Position, Direction;
    float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};

struct GfxLockedRect {
    // Distance in bytes, not pixels, between row starts: row y begins y * Pitch bytes after pBits.
    // For compressed formats a row is a row of 4x4 blocks.
    int32_t Pitch;
    void* pBits;
};

struct GfxSurfaceDesc {
    uint32_t Format;
    uint32_t Usage;
    uint32_t Pool;
    uint32_t MultiSampleType;
    uint32_t Width, Height;
};

struct GfxDisplayMode {
    uint32_t Width, Height, RefreshRate, Format;
};

// The defaults are written as numbers because the enums that name them are declared further down.
// They must be kept equal to the enumerators given beside them.
struct GfxPresentParameters {
    uint32_t BackBufferWidth = 0;  // 0: the window's client width
    uint32_t BackBufferHeight = 0;
    uint32_t BackBufferFormat = 21;  // GFX_FMT_A8R8G8B8
    uint32_t BackBufferCount = 1;
    uint32_t MultiSampleType = 0;
    uint32_t MultiSampleQuality = 0;
    uint32_t SwapEffect = 3;  // GFX_SWAPEFFECT_COPY
    bool Windowed = true;
    bool EnableAutoDepthStencil = true;
    uint32_t AutoDepthStencilFormat = 75;  // GFX_FMT_D24S8
    uint32_t Flags = 0;
    uint32_t FullScreen_RefreshRateInHz = 0;
    uint32_t PresentationInterval = 0x80000000u;  // GFX_PRESENT_INTERVAL_IMMEDIATE
};

struct GfxCaps {
    uint32_t MaxTextureWidth, MaxTextureHeight;
    uint32_t NumSimultaneousRTs;
    uint32_t RasterCaps;
    uint32_t VertexShaderVersion, PixelShaderVersion;
    uint32_t MaxActiveLights;
    uint32_t MaxSimultaneousTextures, MaxTextureBlendStages;
    uint32_t MaxStreams;
    uint32_t MaxVertexShaderConst, MaxPixelShaderConst;
    float MaxPointSize;
    uint32_t MaxAnisotropy;
    uint32_t MaxMultiSamples;
};

// Vertex declaration element; a list ends with GFX_DECL_END (stream 0xFF, type UNUSED).
struct GfxVertexElement {
    uint16_t Stream;
    // Byte position within one vertex of the stream, not within the buffer.
    uint16_t Offset;
    uint8_t Type;
    uint8_t Method;
    uint8_t Usage;
    uint8_t UsageIndex;
};

// The 17 is GFX_DECLTYPE_UNUSED, which is declared later. CreateVertexDeclaration receives no
// element count, so a list without this entry would have no recognisable end.
constexpr GfxVertexElement GFX_DECL_END = {0xFF, 0, 17, 0, 0, 0};

// One uniform of a linked program, as the constant table reports it.
struct GfxConstantDesc {
    // The string member means this record must be copied by assignment; memset or memcpy on it
    // would corrupt the string.
    std::string Name;
    uint32_t RegisterSet;    // GFX_RSET_*
    uint32_t RegisterIndex;  // first register (sampler: texture stage)
    // An array of 3 matrices with 4 rows each takes 4 * 3 = 12 registers.
    uint32_t RegisterCount;  // one register per row of each element
    uint32_t Class;          // GFX_PC_*
    uint32_t Type;           // GFX_PTYPE_*
    uint32_t Rows, Columns, Elements;
    uint32_t Bytes;
    // The same numbering as GFX_STAGE_VERTEX and GFX_STAGE_FRAGMENT.
    uint8_t Stage;  // 1 vertex program, 0 fragment program
};

// Source pair of a program and extra attribute-name bindings beyond the default table.
struct GfxAttributeBinding {
    // A plain pointer that owns nothing: the caller keeps the text alive at least until
    // CreateProgram returns.
    const char* name;
    uint8_t usage;  // GFX_DECLUSAGE_*
    uint8_t usageIndex;
};

// ---------------------------------------------------------------------------
// Render states (SetRenderState)

enum GfxRenderStateType : uint32_t {
    GFX_RS_ZENABLE = 7,
    GFX_RS_FILLMODE = 8,
    GFX_RS_SHADEMODE = 9,
    GFX_RS_ZWRITEENABLE = 14,
    GFX_RS_ALPHATESTENABLE = 15,
    GFX_RS_SRCBLEND = 19,
    GFX_RS_DESTBLEND = 20,
    GFX_RS_CULLMODE = 22,
    GFX_RS_ZFUNC = 23,
    GFX_RS_ALPHAREF = 24,
    GFX_RS_ALPHAFUNC = 25,
    GFX_RS_DITHERENABLE = 26,
    GFX_RS_ALPHABLENDENABLE = 27,
    GFX_RS_FOGENABLE = 28,
    GFX_RS_SPECULARENABLE = 29,
    GFX_RS_FOGCOLOR = 34,
    GFX_RS_FOGTABLEMODE = 35,
    // Fog start, end and density are floats passed through the uint32_t value as their bit
    // pattern: 1.0f is 0x3F800000, not the integer 1. Point size and both depth bias states follow
    // the same Direct3D convention.
    GFX_RS_FOGSTART = 36,
    GFX_RS_FOGEND = 37,
    GFX_RS_FOGDENSITY = 38,
    GFX_RS_RANGEFOGENABLE = 48,
    GFX_RS_STENCILENABLE = 52,
    GFX_RS_STENCILFAIL = 53,
    GFX_RS_STENCILZFAIL = 54,
    GFX_RS_STENCILPASS = 55,
    GFX_RS_STENCILFUNC = 56,
    GFX_RS_STENCILREF = 57,
    GFX_RS_STENCILMASK = 58,
    GFX_RS_STENCILWRITEMASK = 59,
    GFX_RS_TEXTUREFACTOR = 60,
    GFX_RS_CLIPPING = 136,
    GFX_RS_LIGHTING = 137,
    GFX_RS_AMBIENT = 139,
    GFX_RS_FOGVERTEXMODE = 140,
    GFX_RS_COLORVERTEX = 141,
    GFX_RS_LOCALVIEWER = 142,
    GFX_RS_NORMALIZENORMALS = 143,
    GFX_RS_DIFFUSEMATERIALSOURCE = 145,
    GFX_RS_SPECULARMATERIALSOURCE = 146,
    GFX_RS_AMBIENTMATERIALSOURCE = 147,
    GFX_RS_EMISSIVEMATERIALSOURCE = 148,
    GFX_RS_POINTSIZE = 154,
    GFX_RS_MULTISAMPLEANTIALIAS = 161,
    GFX_RS_COLORWRITEENABLE = 168,
    GFX_RS_BLENDOP = 171,
    GFX_RS_SCISSORTESTENABLE = 174,
    GFX_RS_SLOPESCALEDEPTHBIAS = 175,
    GFX_RS_ANTIALIASEDLINEENABLE = 176,
    GFX_RS_TWOSIDEDSTENCILMODE = 185,
    // The four counter-clockwise states lie 133 above their ordinary counterparts, in the same
    // order: 53 + 133 = 186 up to 56 + 133 = 189. Reference and masks have no second set, so both
    // faces share them.
    GFX_RS_CCW_STENCILFAIL = 186,
    GFX_RS_CCW_STENCILZFAIL = 187,
    GFX_RS_CCW_STENCILPASS = 188,
    GFX_RS_CCW_STENCILFUNC = 189,
    // Masks of targets 1 to 3 are 189 plus the target index, but target 0 uses 168, so it needs a
    // case of its own.
    GFX_RS_COLORWRITEENABLE1 = 190,
    GFX_RS_COLORWRITEENABLE2 = 191,
    GFX_RS_COLORWRITEENABLE3 = 192,
    GFX_RS_BLENDFACTOR = 193,
    GFX_RS_DEPTHBIAS = 195,
    GFX_RS_SEPARATEALPHABLENDENABLE = 206,
    GFX_RS_SRCBLENDALPHA = 207,
    GFX_RS_DESTBLENDALPHA = 208,
    GFX_RS_BLENDOPALPHA = 209,
};
// An upper bound for arrays indexed by state id, not the number of states, since the ids have
// gaps. Adding a state above 209 means raising this as well.
constexpr uint32_t GFX_RS_COUNT = 210;  // state ids are below this

enum : uint32_t { GFX_ZB_FALSE = 0, GFX_ZB_TRUE = 1, GFX_ZB_USEW = 2 };
enum : uint32_t { GFX_FILL_POINT = 1, GFX_FILL_WIREFRAME = 2, GFX_FILL_SOLID = 3 };
enum : uint32_t { GFX_SHADE_FLAT = 1, GFX_SHADE_GOURAUD = 2 };
// The name gives the winding that is thrown away, not the one that is kept.
enum : uint32_t { GFX_CULL_NONE = 1, GFX_CULL_CW = 2, GFX_CULL_CCW = 3 };

enum : uint32_t {
    GFX_BLEND_ZERO = 1,
    GFX_BLEND_ONE = 2,
    GFX_BLEND_SRCCOLOR = 3,
    GFX_BLEND_INVSRCCOLOR = 4,
    GFX_BLEND_SRCALPHA = 5,
    GFX_BLEND_INVSRCALPHA = 6,
    GFX_BLEND_DESTALPHA = 7,
    GFX_BLEND_INVDESTALPHA = 8,
    GFX_BLEND_DESTCOLOR = 9,
    GFX_BLEND_INVDESTCOLOR = 10,
    GFX_BLEND_SRCALPHASAT = 11,
    // In Direct3D this value and the next, set as the source factor, choose both factors: source
    // alpha with its inverse here, the reverse for the next. The separate destination factor is
    // then ignored.
    GFX_BLEND_BOTHSRCALPHA = 12,
    GFX_BLEND_BOTHINVSRCALPHA = 13,
    GFX_BLEND_BLENDFACTOR = 14,
    GFX_BLEND_INVBLENDFACTOR = 15,
    GFX_BLEND_SRCCOLOR2 = 16,
    GFX_BLEND_INVSRCCOLOR2 = 17,
};

// SUBTRACT is source minus destination and REVSUBTRACT is destination minus source, so exchanging
// them changes the sign of the result before clamping.
enum : uint32_t {
    GFX_BLENDOP_ADD = 1,
    GFX_BLENDOP_SUBTRACT = 2,
    GFX_BLENDOP_REVSUBTRACT = 3,
    GFX_BLENDOP_MIN = 4,
    GFX_BLENDOP_MAX = 5,
};

// Subtracting 1 gives three bits: 1 passes on less, 2 on equal, 4 on greater. LESSEQUAL is 4 - 1 =
// 3, less or equal; NOTEQUAL is 6 - 1 = 5, less or greater. GL orders its comparison constants the
// same way, starting at GL_NEVER.
enum : uint32_t {
    GFX_CMP_NEVER = 1,
    GFX_CMP_LESS = 2,
    GFX_CMP_EQUAL = 3,
    GFX_CMP_LESSEQUAL = 4,
    GFX_CMP_GREATER = 5,
    GFX_CMP_NOTEQUAL = 6,
    GFX_CMP_GREATEREQUAL = 7,
    GFX_CMP_ALWAYS = 8,
};

// The SAT forms stop at the ends of the range, while INCR and DECR wrap: in an 8-bit stencil 255
// stays 255 with INCRSAT and becomes 0 with INCR.
enum : uint32_t {
    GFX_STENCILOP_KEEP = 1,
    GFX_STENCILOP_ZERO = 2,
    GFX_STENCILOP_REPLACE = 3,
    GFX_STENCILOP_INCRSAT = 4,
    GFX_STENCILOP_DECRSAT = 5,
    GFX_STENCILOP_INVERT = 6,
    GFX_STENCILOP_INCR = 7,
    GFX_STENCILOP_DECR = 8,
};

enum : uint32_t { GFX_FOG_NONE = 0, GFX_FOG_EXP = 1, GFX_FOG_EXP2 = 2, GFX_FOG_LINEAR = 3 };

enum : uint32_t { GFX_MCS_MATERIAL = 0, GFX_MCS_COLOR1 = 1, GFX_MCS_COLOR2 = 2 };

// Bits to be combined; all four channels together are 15.
enum : uint32_t {
    GFX_COLORWRITE_RED = 1,
    GFX_COLORWRITE_GREEN = 2,
    GFX_COLORWRITE_BLUE = 4,
    GFX_COLORWRITE_ALPHA = 8,
};

// ---------------------------------------------------------------------------
// Sampler states (SetSamplerState); stages 0..15

enum GfxSamplerStateType : uint32_t {
    GFX_SAMP_ADDRESSU = 1,
    GFX_SAMP_ADDRESSV = 2,
    GFX_SAMP_ADDRESSW = 3,
    GFX_SAMP_BORDERCOLOR = 4,
    GFX_SAMP_MAGFILTER = 5,
    GFX_SAMP_MINFILTER = 6,
    GFX_SAMP_MIPFILTER = 7,
    // A float passed as its bit pattern, like the fog distances.
    GFX_SAMP_MIPMAPLODBIAS = 8,
    // Index of the most detailed level that may be used, so 0 allows the full chain and larger
    // values drop the sharpest levels.
    GFX_SAMP_MAXMIPLEVEL = 9,
    GFX_SAMP_MAXANISOTROPY = 10,
};
// Twice the number of fixed-function stages below, so stages 8 to 15 have samplers and textures
// but no texture stage states.
constexpr uint32_t GFX_SAMPLER_STAGES = 16;

enum : uint32_t {
    GFX_TADDRESS_WRAP = 1,
    GFX_TADDRESS_MIRROR = 2,
    GFX_TADDRESS_CLAMP = 3,
    GFX_TADDRESS_BORDER = 4,
    GFX_TADDRESS_MIRRORONCE = 5,
};

enum : uint32_t {
    GFX_TEXF_NONE = 0,
    GFX_TEXF_POINT = 1,
    GFX_TEXF_LINEAR = 2,
    GFX_TEXF_ANISOTROPIC = 3,
};

// ---------------------------------------------------------------------------
// Fixed-function texture stages (SetTextureStageState); stages 0..7

enum GfxTextureStageStateType : uint32_t {
    GFX_TSS_COLOROP = 1,
    GFX_TSS_COLORARG1 = 2,
    GFX_TSS_COLORARG2 = 3,
    GFX_TSS_ALPHAOP = 4,
    GFX_TSS_ALPHAARG1 = 5,
    GFX_TSS_ALPHAARG2 = 6,
    GFX_TSS_TEXCOORDINDEX = 11,
    // The third argument, used by MULTIPLYADD and LERP. Its id does not sit next to those of
    // arguments 1 and 2, so an argument's id cannot be computed from its number.
    GFX_TSS_COLORARG0 = 26,
    GFX_TSS_ALPHAARG0 = 27,
    GFX_TSS_RESULTARG = 28,
    GFX_TSS_CONSTANT = 32,
};
constexpr uint32_t GFX_TEXTURE_STAGES = 8;

// In the Direct3D model, DISABLE as a stage's colour operation ends the chain there, and later
// stages have no effect.
enum : uint32_t {
    GFX_TOP_DISABLE = 1,
    GFX_TOP_SELECTARG1 = 2,
    GFX_TOP_SELECTARG2 = 3,
    GFX_TOP_MODULATE = 4,
    GFX_TOP_MODULATE2X = 5,
    GFX_TOP_MODULATE4X = 6,
    GFX_TOP_ADD = 7,
    GFX_TOP_ADDSIGNED = 8,
    GFX_TOP_ADDSIGNED2X = 9,
    GFX_TOP_SUBTRACT = 10,
    GFX_TOP_ADDSMOOTH = 11,
    GFX_TOP_BLENDDIFFUSEALPHA = 12,
    GFX_TOP_BLENDTEXTUREALPHA = 13,
    GFX_TOP_BLENDFACTORALPHA = 14,
    GFX_TOP_BLENDTEXTUREALPHAPM = 15,
    GFX_TOP_BLENDCURRENTALPHA = 16,
    GFX_TOP_PREMODULATE = 17,
    GFX_TOP_MODULATEALPHA_ADDCOLOR = 18,
    GFX_TOP_MODULATECOLOR_ADDALPHA = 19,
    GFX_TOP_MODULATEINVALPHA_ADDCOLOR = 20,
    GFX_TOP_MODULATEINVCOLOR_ADDALPHA = 21,
    // The numbering jumps from 21 to 24, so a check for 1 to 26 alone would let through two values
    // that have no name here.
    GFX_TOP_DOTPRODUCT3 = 24,
    GFX_TOP_MULTIPLYADD = 25,
    GFX_TOP_LERP = 26,
};

// The low four bits select the source and the upper bits modify it: 0x12 masked with SELECTMASK is
// 2, the texture, and its 0x10 asks for one minus that value.
enum : uint32_t {
    GFX_TA_DIFFUSE = 0,
    GFX_TA_CURRENT = 1,
    GFX_TA_TEXTURE = 2,
    GFX_TA_TFACTOR = 3,
    GFX_TA_SPECULAR = 4,
    GFX_TA_TEMP = 5,
    GFX_TA_CONSTANT = 6,
    GFX_TA_SELECTMASK = 0x0F,
    GFX_TA_COMPLEMENT = 0x10,
    GFX_TA_ALPHAREPLICATE = 0x20,
};

// ---------------------------------------------------------------------------
// Transforms, primitives, clears, pools, usages, locks

enum : uint32_t {
    // Kinds are not consecutive, as the world matrix is 256, so they need mapping before they can
    // index a small array.
    GFX_TS_VIEW = 2,
    GFX_TS_PROJECTION = 3,
    GFX_TS_WORLD = 256,
};

// Draw calls count primitives, not vertices. Four triangles need 12 vertices as a list but 6 as a
// strip or fan; four lines need 8 as a list and 5 as a strip.
enum GfxPrimitiveType : uint32_t {
    GFX_PT_POINTLIST = 1,
    GFX_PT_LINELIST = 2,
    GFX_PT_LINESTRIP = 3,
    GFX_PT_TRIANGLELIST = 4,
    GFX_PT_TRIANGLESTRIP = 5,
    GFX_PT_TRIANGLEFAN = 6,
};

// Bits to be combined: 7 clears colour, depth and stencil in one call.
enum : uint32_t {
    GFX_CLEAR_TARGET = 1,
    GFX_CLEAR_ZBUFFER = 2,
    GFX_CLEAR_STENCIL = 4,
};

enum : uint32_t {
    GFX_POOL_DEFAULT = 0,
    GFX_POOL_MANAGED = 1,
    GFX_POOL_SYSTEMMEM = 2,
    GFX_POOL_SCRATCH = 3,
};

enum : uint32_t {
    GFX_USAGE_RENDERTARGET = 0x1,
    GFX_USAGE_DEPTHSTENCIL = 0x2,
    GFX_USAGE_WRITEONLY = 0x8,
    GFX_USAGE_SOFTWAREPROCESSING = 0x10,
    GFX_USAGE_DONOTCLIP = 0x20,
    GFX_USAGE_POINTS = 0x40,
    GFX_USAGE_DYNAMIC = 0x200,
    GFX_USAGE_AUTOGENMIPMAP = 0x400,
};

// Following Direct3D, DISCARD gives up the old contents, while NOOVERWRITE is the caller's promise
// to leave alone data that queued draws may still read.
enum : uint32_t {
    GFX_LOCK_READONLY = 0x10,
    GFX_LOCK_DISCARD = 0x2000,
    GFX_LOCK_NOOVERWRITE = 0x1000,
    GFX_LOCK_NOSYSLOCK = 0x800,
    GFX_LOCK_DONOTWAIT = 0x4000,
};

enum : uint32_t {
    GFX_SWAPEFFECT_DISCARD = 1,
    GFX_SWAPEFFECT_FLIP = 2,
    GFX_SWAPEFFECT_COPY = 3,
    GFX_SWAPEFFECT_FLIPEX = 5,
};

// IMMEDIATE is the top bit alone, which fits the unsigned base type but would be negative in an
// int32_t.
enum : uint32_t {
    GFX_PRESENT_INTERVAL_DEFAULT = 0,
    GFX_PRESENT_INTERVAL_ONE = 1,
    GFX_PRESENT_INTERVAL_IMMEDIATE = 0x80000000u,
};

// Raster capability bits reported in GfxCaps::RasterCaps.
enum : uint32_t {
    GFX_PRASTERCAPS_FOGVERTEX = 0x80,
    GFX_PRASTERCAPS_FOGTABLE = 0x100,
    GFX_PRASTERCAPS_FOGRANGE = 0x10000,
    GFX_PRASTERCAPS_SCISSORTEST = 0x1000000,
};

// ---------------------------------------------------------------------------
// Formats

constexpr uint32_t GfxFourCC(char a, char b, char c, char d) {
    // The first character lands in the lowest byte: DXT1 becomes 0x31545844. Going through uint8_t
    // keeps a negative char from spreading sign bits over the other characters.
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Values are sparse, so they are looked up by search and not used as an index. The two INDEX
// formats describe index buffers only and have no row in the texture format table.
enum GfxFormat : uint32_t {
    GFX_FMT_UNKNOWN = 0,
    GFX_FMT_A8R8G8B8 = 21,
    GFX_FMT_X8R8G8B8 = 22,
    GFX_FMT_R5G6B5 = 23,
    GFX_FMT_A1R5G5B5 = 25,
    GFX_FMT_A4R4G4B4 = 26,
    GFX_FMT_A8 = 28,
    GFX_FMT_L8 = 50,
    GFX_FMT_A8L8 = 51,
    GFX_FMT_D32 = 71,
    GFX_FMT_D24S8 = 75,
    GFX_FMT_D24X8 = 77,
    GFX_FMT_D16 = 80,
    GFX_FMT_INDEX16 = 101,
    GFX_FMT_INDEX32 = 102,
    GFX_FMT_R16F = 111,
    GFX_FMT_G16R16F = 112,
    GFX_FMT_A16B16G16R16F = 113,
    GFX_FMT_R32F = 114,
    GFX_FMT_G32R32F = 115,
    GFX_FMT_A32B32G32R32F = 116,
    GFX_FMT_DXT1 = GfxFourCC('D', 'X', 'T', '1'),
    GFX_FMT_DXT2 = GfxFourCC('D', 'X', 'T', '2'),
    GFX_FMT_DXT3 = GfxFourCC('D', 'X', 'T', '3'),
    GFX_FMT_DXT4 = GfxFourCC('D', 'X', 'T', '4'),
    GFX_FMT_DXT5 = GfxFourCC('D', 'X', 'T', '5'),
};

// ---------------------------------------------------------------------------
// Flexible vertex format bits (SetFVF)

enum : uint32_t {
    // Position is a field of values, not independent flags: XYZB1 (0x006) contains the bits of
    // both XYZ and XYZRHW. Mask first, then compare for equality.
    GFX_FVF_POSITION_MASK = 0x400E,
    GFX_FVF_XYZ = 0x002,
    GFX_FVF_XYZRHW = 0x004,
    GFX_FVF_XYZB1 = 0x006,
    GFX_FVF_XYZB2 = 0x008,
    GFX_FVF_XYZB3 = 0x00A,
    GFX_FVF_XYZB4 = 0x00C,
    GFX_FVF_XYZB5 = 0x00E,
    GFX_FVF_XYZW = 0x4002,
    GFX_FVF_NORMAL = 0x010,
    GFX_FVF_PSIZE = 0x020,
    GFX_FVF_DIFFUSE = 0x040,
    GFX_FVF_SPECULAR = 0x080,
    // Holds a count: 0x200 masked and shifted by 8 is 2 sets. Combining TEX1 and TEX2 would
    // therefore ask for 3 sets.
    GFX_FVF_TEXCOUNT_MASK = 0xF00,
    GFX_FVF_TEXCOUNT_SHIFT = 8,
    GFX_FVF_TEX1 = 0x100,
    GFX_FVF_TEX2 = 0x200,
    GFX_FVF_LASTBETA_UBYTE4 = 0x1000,
    GFX_FVF_LASTBETA_D3DCOLOR = 0x8000,
};

// Size code of texture set i in an FVF: 0 two floats, 1 three, 2 four, 3 one.
constexpr uint32_t GfxFvfTexCoordSize(uint32_t code, uint32_t set) { return code << (set * 2 + 16); }

// ---------------------------------------------------------------------------
// Vertex declarations

enum : uint8_t {
    GFX_DECLTYPE_FLOAT1 = 0,
    GFX_DECLTYPE_FLOAT2 = 1,
    GFX_DECLTYPE_FLOAT3 = 2,
    GFX_DECLTYPE_FLOAT4 = 3,
    // A packed 0xAARRGGBB word, so on a little-endian machine its bytes lie as blue, green, red,
    // alpha, unlike UBYTE4, whose components follow memory order.
    GFX_DECLTYPE_D3DCOLOR = 4,
    GFX_DECLTYPE_UBYTE4 = 5,
    GFX_DECLTYPE_SHORT2 = 6,
    GFX_DECLTYPE_SHORT4 = 7,
    // The N types are normalised: a byte of 255 reads as 1.0 here, but as 255 in UBYTE4.
    GFX_DECLTYPE_UBYTE4N = 8,
    GFX_DECLTYPE_SHORT2N = 9,
    GFX_DECLTYPE_SHORT4N = 10,
    GFX_DECLTYPE_USHORT2N = 11,
    GFX_DECLTYPE_USHORT4N = 12,
    GFX_DECLTYPE_FLOAT16_2 = 15,
    GFX_DECLTYPE_FLOAT16_4 = 16,
    GFX_DECLTYPE_UNUSED = 17,
};

enum : uint8_t { GFX_DECLMETHOD_DEFAULT = 0 };

// Together with UsageIndex this names an input: TEXCOORD with index 1 is the second texture
// coordinate set.
enum : uint8_t {
    GFX_DECLUSAGE_POSITION = 0,
    GFX_DECLUSAGE_BLENDWEIGHT = 1,
    GFX_DECLUSAGE_BLENDINDICES = 2,
    GFX_DECLUSAGE_NORMAL = 3,
    GFX_DECLUSAGE_PSIZE = 4,
    GFX_DECLUSAGE_TEXCOORD = 5,
    GFX_DECLUSAGE_TANGENT = 6,
    GFX_DECLUSAGE_BINORMAL = 7,
    GFX_DECLUSAGE_TESSFACTOR = 8,
    // A position already transformed to the screen, the declaration counterpart of GFX_FVF_XYZRHW.
    GFX_DECLUSAGE_POSITIONT = 9,
    GFX_DECLUSAGE_COLOR = 10,
    GFX_DECLUSAGE_FOG = 11,
    GFX_DECLUSAGE_DEPTH = 12,
    GFX_DECLUSAGE_SAMPLE = 13,
};

// ---------------------------------------------------------------------------
// Constant table values (GfxConstantDesc)

enum : uint32_t {
    // Each set numbers its registers separately, so a RegisterIndex means nothing without its
    // RegisterSet: float register 3 and sampler 3 are unrelated.
    GFX_RSET_BOOL = 0,
    GFX_RSET_INT4 = 1,
    GFX_RSET_FLOAT4 = 2,
    GFX_RSET_SAMPLER = 3,
};

enum : uint32_t {
    GFX_PC_SCALAR = 0,
    GFX_PC_VECTOR = 1,
    GFX_PC_MATRIX_ROWS = 2,
    GFX_PC_MATRIX_COLUMNS = 3,
    GFX_PC_OBJECT = 4,
};

// Values start at 1 and jump from 3 to 11, so they cannot index a compact table directly.
enum : uint32_t {
    GFX_PTYPE_BOOL = 1,
    GFX_PTYPE_INT = 2,
    GFX_PTYPE_FLOAT = 3,
    GFX_PTYPE_SAMPLER1D = 11,
    GFX_PTYPE_SAMPLER2D = 12,
    GFX_PTYPE_SAMPLER3D = 13,
    GFX_PTYPE_SAMPLERCUBE = 14,
};

// Program stages reported by compile failures and constant descriptions.
enum : int { GFX_STAGE_FRAGMENT = 0, GFX_STAGE_VERTEX = 1 };
