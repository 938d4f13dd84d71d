// The gpu_* built-ins: the wanted render and sampler states of the state
// cache read and written by scripts, pushed and popped, and moved in and out
// of a ds_map. The device sees the changes at the next batch flush.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/core/function_math.h"
#include "runtime/render/colour.h"
#include "runtime/render/d3d_builtins.h"
#include "runtime/render/gpu_state.h"

namespace {

using Args = RValue*;

struct StateName {
    const char* name;
    int slot;
    bool isFloat;
};

constexpr StateName kRenderStates[18] = {
    {"blendenable", GPU_RS_ALPHABLENDENABLE, false},
    {"ztestenable", GPU_RS_ZENABLE, false},
    {"zfunc", GPU_RS_ZFUNC, false},
    {"zwriteenable", GPU_RS_ZWRITEENABLE, false},
    {"fogenable", GPU_RS_FOGENABLE, false},
    {"fogcolor", GPU_RS_FOGCOLOR, false},
    {"fogstart", GPU_RS_FOGSTART, true},
    {"fogend", GPU_RS_FOGEND, true},
    {"cullmode", GPU_RS_CULLMODE, false},
    {"srcblend", GPU_RS_SRCBLEND, false},
    {"destblend", GPU_RS_DESTBLEND, false},
    {"srcblendalpha", GPU_RS_SRCBLENDALPHA, false},
    {"destblendalpha", GPU_RS_DESTBLENDALPHA, false},
    {"sepalphaenable", GPU_RS_SEPARATEALPHABLENDENABLE, false},
    {"colorwriteenable", GPU_RS_COLORWRITEENABLE, false},
    {"alphatestenable", GPU_RS_ALPHATESTENABLE, false},
    {"alphatestref", GPU_RS_ALPHAREF, false},
    {"alphatestfunc", GPU_RS_ALPHAFUNC, false},
};

constexpr StateName kSamplerStates[10] = {
    {"magfilter", GPU_SS_MAGFILTER, false}, {"minfilter", GPU_SS_MINFILTER, false},
    {"mipfilter", GPU_SS_MIPFILTER, false}, {"addressu", GPU_SS_ADDRESSU, false},
    {"addressv", GPU_SS_ADDRESSV, false},   {"mipmip", GPU_SS_MINMIP, true},
    {"maxmip", GPU_SS_MAXMIP, true},        {"mipbias", GPU_SS_MIPBIAS, true},
    {"maxaniso", GPU_SS_MAXANISO, false},   {"mipenable", GPU_SS_MIPENABLE, false},
};

uint32_t BuiltinFloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float BitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void Report(const char* message) { Error_ReportRuntime(message, false); }
uint32_t RS(int slot) { return g_GPUState.GetRenderState(slot); }
void SetRS(int slot, uint32_t v) { g_GPUState.SetRenderState(slot, v); }
double Flag(uint32_t v) { return v != 0 ? 1.0 : 0.0; }

// The n values of a call: n arguments, or one array whose first row holds the
// wanted count (exactly n, or at least n when atLeast).
bool Values(int argc, Args args, int n, bool atLeast, const char* countMessage, const char* arrayMessage,
            double out[4]) {
    if (argc == n) {
        for (int i = 0; i < n; ++i) out[i] = TKGetReal(args, i);
        return true;
    }
    if (argc == 1 && args[0].Kind() == KIND_ARRAY) {
        RefArray* a = args[0].arr;
        const int len = a != nullptr && a->rowCount > 0 ? a->rows[0].length : 0;
        if (atLeast ? len < n : len != n) {
            Report(arrayMessage);
            return false;
        }
        for (int i = 0; i < n; ++i) out[i] = RValue_ToReal(&a->rows[0].items[i]);
        return true;
    }
    Report(countMessage);
    return false;
}

int32_t Int(double d) { return static_cast<int32_t>(static_cast<int64_t>(d)); }

// ---- render-state setters ----

template <int Slot, bool AsBool>
void SetOne(RValue& result, Args args, int argc, const char* message) {
    RValue_SetNumber(&result, -1);
    if (argc != 1) {
        Report(message);
        return;
    }
    SetRS(Slot, AsBool ? (TKGetBool(args, 0) ? 1u : 0u) : static_cast<uint32_t>(TKGetInt32(args, 0)));
}

#define GPU_SET(fn, slot, asBool, message) \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args args) { SetOne<slot, asBool>(r, args, argc, message); }
GPU_SET(F_SetBlendEnable, GPU_RS_ALPHABLENDENABLE, false,
        "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)")
GPU_SET(F_SetZTestEnable, GPU_RS_ZENABLE, false,
        "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)")
GPU_SET(F_SetZFunc, GPU_RS_ZFUNC, false, "gpu_set_zfunc() - should be passed a single parameter")
GPU_SET(F_SetZWriteEnable, GPU_RS_ZWRITEENABLE, true,
        "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)")
GPU_SET(F_SetCullMode, GPU_RS_CULLMODE, false, "gpu_set_cullmode() - should be passed a single parameter")
GPU_SET(F_SetAlphaTestEnable, GPU_RS_ALPHATESTENABLE, true,
        "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)")
GPU_SET(F_SetAlphaTestRef, GPU_RS_ALPHAREF, false, "gpu_set_alphatestref() - should be passed a single parameter")
GPU_SET(F_SetAlphaTestFunc, GPU_RS_ALPHAFUNC, false, "gpu_set_alphatestfunc() - should be passed a single parameter")
#undef GPU_SET

void F_SetFog(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    double v[4];
    if (!Values(argc, args, 4, false,
                "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                "gpu_set_fog() - invalid array (must be 4 values)", v))
        return;
    const int32_t enable = Int(v[0]);
    SetRS(GPU_RS_FOGENABLE, static_cast<uint32_t>(enable));
    if (enable == 0) return;
    SetRS(GPU_RS_FOGCOLOR, Colour_ToARGB(static_cast<uint32_t>(Int(v[1])), 255));
    SetRS(GPU_RS_FOGSTART, BuiltinFloatBits(static_cast<float>(v[2])));
    SetRS(GPU_RS_FOGEND, BuiltinFloatBits(static_cast<float>(v[3])));
}

void SetBlend(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, uint32_t separate) {
    SetRS(GPU_RS_SRCBLEND, src);
    SetRS(GPU_RS_DESTBLEND, dest);
    SetRS(GPU_RS_SRCBLENDALPHA, srcAlpha);
    SetRS(GPU_RS_DESTBLENDALPHA, destAlpha);
    SetRS(GPU_RS_SEPARATEALPHABLENDENABLE, separate);
}

void F_SetBlendMode(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    if (argc != 1) {
        Report("gpu_set_blendmode() - should be passed a single parameter");
        return;
    }
    switch (TKGetInt32(args, 0)) {
        case 1: SetBlend(5, 2, 5, 2, 0); break;
        case 2: SetBlend(5, 4, 5, 4, 0); break;
        case 3: SetBlend(1, 4, 1, 4, 0); break;
        default: SetBlend(5, 6, 5, 6, 0); break;
    }
}

void F_SetBlendModeExt(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    double v[4];
    if (!Values(argc, args, 2, true, "gpu_set_blendmode_ext() - should be passed two parameters",
                "gpu_set_blendmode_ext() - invalid array (must be 2 values)", v))
        return;
    const auto s = static_cast<uint32_t>(Int(v[0])), d = static_cast<uint32_t>(Int(v[1]));
    SetBlend(s, d, s, d, 0);
}

void F_SetBlendModeExtSepAlpha(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    double v[4];
    if (!Values(argc, args, 4, false, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", v))
        return;
    SetBlend(static_cast<uint32_t>(Int(v[0])), static_cast<uint32_t>(Int(v[1])), static_cast<uint32_t>(Int(v[2])),
             static_cast<uint32_t>(Int(v[3])), 1);
}

void F_SetColourWriteEnable(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    double v[4];
    if (!Values(argc, args, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
                "gpu_set_colourwriteenable() - invalid array (must be 4 values)", v))
        return;
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i)
        if (Int(v[i]) != 0) mask |= 1u << i;
    SetRS(GPU_RS_COLORWRITEENABLE, mask);
}

// ---- render-state getters ----

enum class Answer { Flag, Value };

template <int Slot, Answer A>
void GetOne(RValue& result, int argc, const char* message) {
    RValue_SetNumber(&result, 0);
    if (argc != 0) {
        Report(message);
        return;
    }
    const uint32_t v = RS(Slot);
    RValue_SetNumber(&result, A == Answer::Flag ? Flag(v) : static_cast<double>(v));
}

#define GPU_GET(fn, slot, answer, message) \
    void fn(RValue& r, CInstance*, CInstance*, int argc, Args) { GetOne<slot, answer>(r, argc, message); }
GPU_GET(F_GetBlendEnable, GPU_RS_ALPHABLENDENABLE, Answer::Flag, "gpu_get_blendenable() - shouldn't take any arguments")
GPU_GET(F_GetZTestEnable, GPU_RS_ZENABLE, Answer::Flag, "gpu_get_ztestenable() - shouldn't take any arguments")
GPU_GET(F_GetZFunc, GPU_RS_ZFUNC, Answer::Value, "gpu_get_zfunc() - shouldn't take any arguments")
GPU_GET(F_GetZWriteEnable, GPU_RS_ZWRITEENABLE, Answer::Flag, "gpu_get_zwriteenable() - shouldn't take any arguments")
GPU_GET(F_GetCullMode, GPU_RS_CULLMODE, Answer::Value, "gpu_get_cullmode() - shouldn't take any arguments")
GPU_GET(F_GetBlendSrc, GPU_RS_SRCBLEND, Answer::Value, "gpu_get_blendmode_src() - shouldn't take any arguments")
GPU_GET(F_GetBlendDest, GPU_RS_DESTBLEND, Answer::Value, "gpu_get_blendmode_dest() - shouldn't take any arguments")
GPU_GET(F_GetBlendSrcAlpha, GPU_RS_SRCBLENDALPHA, Answer::Value,
        "gpu_get_blendmode_srcalpha() - shouldn't take any arguments")
GPU_GET(F_GetBlendDestAlpha, GPU_RS_DESTBLENDALPHA, Answer::Value,
        "gpu_get_blendmode_destalpha() - shouldn't take any arguments")
GPU_GET(F_GetAlphaTestEnable, GPU_RS_ALPHATESTENABLE, Answer::Flag,
        "gpu_get_alphatestenable() - shouldn't take any arguments")
GPU_GET(F_GetAlphaTestRef, GPU_RS_ALPHAREF, Answer::Value, "gpu_get_alphatestref() - shouldn't take any arguments")
GPU_GET(F_GetAlphaTestFunc, GPU_RS_ALPHAFUNC, Answer::Value, "gpu_get_alphatestfunc() - shouldn't take any arguments")
#undef GPU_GET

void F_GetFog(RValue& result, CInstance*, CInstance*, int, Args) {
    const double v[4] = {Flag(RS(GPU_RS_FOGENABLE)), static_cast<double>(RS(GPU_RS_FOGCOLOR)),
                         BitsFloat(RS(GPU_RS_FOGSTART)), BitsFloat(RS(GPU_RS_FOGEND))};
    CreateArray(&result, 4, v);
}

int BlendModeOf() {
    const uint32_t s = RS(GPU_RS_SRCBLEND), d = RS(GPU_RS_DESTBLEND);
    if (RS(GPU_RS_SRCBLENDALPHA) != s || RS(GPU_RS_DESTBLENDALPHA) != d) return -1;
    if (s == 5 && d == 2) return 1;
    if (s == 5 && d == 4) return 2;
    if (s == 5 && d == 6) return 0;
    if (s == 1 && d == 4) return 3;
    return -1;
}

void F_GetBlendMode(RValue& result, CInstance*, CInstance*, int argc, Args) {
    RValue_SetNumber(&result, -1);
    if (argc != 0) {
        Report("gpu_get_blendmode() - shouldn't take any arguments");
        return;
    }
    RValue_SetNumber(&result, BlendModeOf());
}

template <int N>
void GetBlendArray(RValue& result, int argc, const char* message) {
    RValue_SetNumber(&result, -1);
    if (argc != 0) {
        Report(message);
        return;
    }
    const double v[4] = {static_cast<double>(RS(GPU_RS_SRCBLEND)), static_cast<double>(RS(GPU_RS_DESTBLEND)),
                         static_cast<double>(RS(GPU_RS_SRCBLENDALPHA)),
                         static_cast<double>(RS(GPU_RS_DESTBLENDALPHA))};
    CreateArray(&result, N, v);
}
void F_GetBlendModeExt(RValue& r, CInstance*, CInstance*, int argc, Args) {
    GetBlendArray<2>(r, argc, "gpu_get_blendmode_ext() - shouldn't take any arguments");
}
void F_GetBlendModeExtSepAlpha(RValue& r, CInstance*, CInstance*, int argc, Args) {
    GetBlendArray<4>(r, argc, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments");
}

void F_GetColourWriteEnable(RValue& result, CInstance*, CInstance*, int argc, Args) {
    RValue_SetNumber(&result, 0);
    if (argc != 0) {
        Report("gpu_get_colorwriteenable_r() - shouldn't take any arguments");
        return;
    }
    const uint32_t mask = RS(GPU_RS_COLORWRITEENABLE);
    const double v[4] = {Flag(mask & 1), Flag(mask & 2), Flag(mask & 4), Flag(mask & 8)};
    CreateArray(&result, 4, v);
}

// ---- sampler states ----

enum class Sampler { Filter, Repeat, Int, Float, Aniso };

struct SamplerRow {
    Sampler form;
    int slot;
    const char* setMessage;
    const char* setExtMessage;
    const char* getMessage;
    const char* getExtMessage;
};

constexpr SamplerRow kFilter{Sampler::Filter, GPU_SS_MAGFILTER,
                             "gpu_set_texfilter() - should be passed a single parameter",
                             "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)",
                             "gpu_get_texfilter() - shouldn't take any arguments",
                             "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index"};
constexpr SamplerRow kRepeat{Sampler::Repeat, GPU_SS_ADDRESSU,
                             "gpu_set_texrepeat() - should be passed a single parameter",
                             "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)",
                             "gpu_get_texrepeat() - shouldn't take any arguments",
                             "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index"};
constexpr SamplerRow kMipFilter{Sampler::Int, GPU_SS_MIPFILTER,
                                "gpu_set_texmipfilter() - should be passed a single parameter",
                                "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)",
                                "gpu_get_texmipfilter() - shouldn't take any arguments",
                                "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"};
constexpr SamplerRow kMipBias{Sampler::Float, GPU_SS_MIPBIAS,
                              "gpu_set_texmipbias() - should be passed a single parameter",
                              "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)",
                              "gpu_get_texmipbias() - shouldn't take any parameters",
                              "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"};
constexpr SamplerRow kMinMip{Sampler::Float, GPU_SS_MINMIP,
                             "gpu_set_texminmip() - should be passed a single parameter",
                             "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)",
                             "gpu_get_texminmip() - shouldn't take any parameters",
                             "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"};
constexpr SamplerRow kMaxMip{Sampler::Float, GPU_SS_MAXMIP,
                             "gpu_set_texmaxmip() - should be passed a single parameter",
                             "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)",
                             "gpu_get_texmaxmip() - shouldn't take any parameters",
                             "gpu_get_texmaxmip_ext() - should take stage index"};
constexpr SamplerRow kMaxAniso{Sampler::Aniso, GPU_SS_MAXANISO,
                               "gpu_set_texmaxaniso() - should be passed a single parameter",
                               "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)",
                               "gpu_get_texmaxaniso() - shouldn't take any parameters",
                               "gpu_get_texmaxaniso_ext() - should take stage index"};
constexpr SamplerRow kMipEnable{Sampler::Int, GPU_SS_MIPENABLE,
                                "gpu_set_texmipenable() - should be passed a single parameter",
                                "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,enable)",
                                "gpu_get_texmipenable() - shouldn't take any parameters",
                                "gpu_get_texmipenable_ext() - should take stage index"};

void SetSampler(const SamplerRow& row, int stage, const RValue* args, int valueIndex) {
    switch (row.form) {
        case Sampler::Filter: {
            const uint32_t v = TKGetBool(args, valueIndex) ? 1u : 0u;
            g_GPUState.SetSamplerState(stage, GPU_SS_MAGFILTER, v);
            g_GPUState.SetSamplerState(stage, GPU_SS_MINFILTER, v);
            break;
        }
        case Sampler::Repeat: {
            const uint32_t v = TKGetBool(args, valueIndex) ? 0u : 1u;
            g_GPUState.SetSamplerState(stage, GPU_SS_ADDRESSU, v);
            g_GPUState.SetSamplerState(stage, GPU_SS_ADDRESSV, v);
            break;
        }
        case Sampler::Float: g_GPUState.SetSamplerStateFloat(stage, row.slot, TKGetFloat(args, valueIndex)); break;
        default:
            g_GPUState.SetSamplerState(stage, row.slot, static_cast<uint32_t>(TKGetInt32(args, valueIndex)));
            break;
    }
}

bool AnisoInRange(const SamplerRow& row, const RValue* args, int valueIndex) {
    if (row.form != Sampler::Aniso) return true;
    const int v = TKGetInt32(args, valueIndex);
    if (v >= 1 && v <= 16) return true;
    DebugConsole->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
    return false;
}

template <const SamplerRow& Row>
void F_SamplerSet(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    if (argc != 1) {
        Report(Row.setMessage);
        return;
    }
    if (!AnisoInRange(Row, args, 0)) return;
    for (int stage = 0; stage < GPU_SAMPLER_STAGES; ++stage) SetSampler(Row, stage, args, 0);
}

template <const SamplerRow& Row>
void F_SamplerSetExt(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, -1);
    if (argc != 2) {
        Report(Row.setExtMessage);
        return;
    }
    const int stage = TKGetInt32(args, 0);
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES || !AnisoInRange(Row, args, 1)) return;
    SetSampler(Row, stage, args, 1);
}

void SamplerAnswer(const SamplerRow& row, int stage, RValue* result) {
    const uint32_t v = g_GPUState.GetSamplerState(stage, row.slot);
    switch (row.form) {
        case Sampler::Filter: RValue_SetNumber(result, v == 1 ? 1 : 0); break;
        case Sampler::Repeat: RValue_SetNumber(result, v == 0 ? 1 : 0); break;
        case Sampler::Float: RValue_SetNumber(result, BitsFloat(v)); break;
        default: RValue_SetNumber(result, static_cast<double>(v)); break;
    }
}

double SamplerPreset(const SamplerRow& row) {
    return row.form == Sampler::Filter || row.form == Sampler::Repeat ? 0.0 : -1.0;
}

template <const SamplerRow& Row>
void F_SamplerGet(RValue& result, CInstance*, CInstance*, int argc, Args) {
    RValue_SetNumber(&result, SamplerPreset(Row));
    if (argc != 0) {
        Report(Row.getMessage);
        return;
    }
    SamplerAnswer(Row, 0, &result);
}

template <const SamplerRow& Row>
void F_SamplerGetExt(RValue& result, CInstance*, CInstance*, int argc, Args args) {
    RValue_SetNumber(&result, SamplerPreset(Row));
    if (argc != 1) {
        Report(Row.getExtMessage);
        return;
    }
    const int stage = TKGetInt32(args, 0);
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES) return;
    SamplerAnswer(Row, stage, &result);
}

// ---- whole state ----

void F_PushState(RValue&, CInstance*, CInstance*, int, Args) { g_GPUState.Push(); }
void F_PopState(RValue&, CInstance*, CInstance*, int, Args) { g_GPUState.Pop(); }

void F_GetState(RValue& result, CInstance*, CInstance*, int, Args) {
    DsLock lock;
    char keys[GPU_SAMPLER_SLOTS][256];
    DsMapEntry entries[18 + GPU_SAMPLER_SLOTS];
    int n = 0;
    for (const StateName& s : kRenderStates) {
        const uint32_t v = RS(s.slot);
        entries[n++] = DsMapEntry{s.name, s.isFloat ? BitsFloat(v) : static_cast<double>(v), nullptr};
    }
    int k = 0;
    for (const StateName& s : kSamplerStates) {
        for (int stage = 0; stage < GPU_SAMPLER_STAGES; ++stage, ++k) {
            std::snprintf(keys[k], sizeof keys[k], "%s%d", s.name, stage);
            const uint32_t v = g_GPUState.GetSamplerState(stage, s.slot);
            entries[n++] = DsMapEntry{keys[k], s.isFloat ? BitsFloat(v) : static_cast<double>(v), nullptr};
        }
    }
    RValue_SetNumber(&result, CreateDsMap(n, entries));
}

void SetFromEntry(const char* key, RValue* value) {
    const double d = RValue_ToReal(value);
    for (const StateName& s : kRenderStates) {
        if (std::strcmp(key, s.name) != 0) continue;
        if (s.isFloat) g_GPUState.SetRenderStateFloat(s.slot, static_cast<float>(d));
        else SetRS(s.slot, static_cast<uint32_t>(static_cast<int64_t>(d)));
        return;
    }
    for (const StateName& s : kSamplerStates) {
        const size_t len = std::strlen(s.name);
        if (std::strncmp(key, s.name, len) != 0) continue;
        const char* digits = key + len;
        int stage = 0;
        if (*digits != '\0') {
            char* end = nullptr;
            const long parsed = std::strtol(digits, &end, 10);
            if (end == digits || parsed < 0 || parsed >= GPU_SAMPLER_STAGES) return;
            stage = static_cast<int>(parsed);
        }
        if (s.isFloat) g_GPUState.SetSamplerStateFloat(stage, s.slot, static_cast<float>(d));
        else g_GPUState.SetSamplerState(stage, s.slot, static_cast<uint32_t>(static_cast<int64_t>(d)));
        return;
    }
}

void F_SetState(RValue& result, CInstance*, CInstance*, int, Args args) {
    RValue_SetNumber(&result, -1);
    DsLock lock;
    CDS_Map* map = DsMapTable.Get(TKGetInt32(args, 0));
    if (map == nullptr) {
        Report("gpu_set_state() - ds_map index is invalid");
        return;
    }
    for (DsMapPair* p = map->FindFirst(); p != nullptr; p = map->FindNext(&p->key)) {
        if (p->key.Kind() != KIND_STRING) continue;
        const char* key = RValue_GetCString(&p->key);
        if (key != nullptr) SetFromEntry(key, &p->value);
    }
}

}  // namespace

void RegisterGpuBuiltins() {
    Function_Add("gpu_set_blendenable", F_SetBlendEnable, 1);
    Function_Add("gpu_set_ztestenable", F_SetZTestEnable, 1);
    Function_Add("gpu_set_zfunc", F_SetZFunc, 1);
    Function_Add("gpu_set_zwriteenable", F_SetZWriteEnable, 1);
    Function_Add("gpu_set_fog", F_SetFog, -1);
    Function_Add("gpu_set_cullmode", F_SetCullMode, 1);
    Function_Add("gpu_set_blendmode", F_SetBlendMode, 1);
    Function_Add("gpu_set_blendmode_ext", F_SetBlendModeExt, -1);
    Function_Add("gpu_set_blendmode_ext_sepalpha", F_SetBlendModeExtSepAlpha, -1);
    Function_Add("gpu_set_colorwriteenable", F_SetColourWriteEnable, -1);
    Function_Add("gpu_set_colourwriteenable", F_SetColourWriteEnable, -1);
    Function_Add("gpu_set_alphatestenable", F_SetAlphaTestEnable, 1);
    Function_Add("gpu_set_alphatestref", F_SetAlphaTestRef, 1);
    Function_Add("gpu_set_alphatestfunc", F_SetAlphaTestFunc, 1);
    Function_Add("gpu_set_texfilter", F_SamplerSet<kFilter>, 1);
    Function_Add("gpu_set_tex_filter", F_SamplerSet<kFilter>, 1);
    Function_Add("gpu_set_texfilter_ext", F_SamplerSetExt<kFilter>, 2);
    Function_Add("gpu_set_tex_filter_ext", F_SamplerSetExt<kFilter>, 2);
    Function_Add("gpu_set_texrepeat", F_SamplerSet<kRepeat>, 1);
    Function_Add("gpu_set_tex_repeat", F_SamplerSet<kRepeat>, 1);
    Function_Add("gpu_set_texrepeat_ext", F_SamplerSetExt<kRepeat>, 2);
    Function_Add("gpu_set_tex_repeat_ext", F_SamplerSetExt<kRepeat>, 2);
    Function_Add("gpu_set_tex_mip_filter", F_SamplerSet<kMipFilter>, 1);
    Function_Add("gpu_set_tex_mip_filter_ext", F_SamplerSetExt<kMipFilter>, 2);
    Function_Add("gpu_set_tex_mip_bias", F_SamplerSet<kMipBias>, 1);
    Function_Add("gpu_set_tex_mip_bias_ext", F_SamplerSetExt<kMipBias>, 2);
    Function_Add("gpu_set_tex_min_mip", F_SamplerSet<kMinMip>, 1);
    Function_Add("gpu_set_tex_min_mip_ext", F_SamplerSetExt<kMinMip>, 2);
    Function_Add("gpu_set_tex_max_mip", F_SamplerSet<kMaxMip>, 1);
    Function_Add("gpu_set_tex_max_mip_ext", F_SamplerSetExt<kMaxMip>, 2);
    Function_Add("gpu_set_tex_max_aniso", F_SamplerSet<kMaxAniso>, 1);
    Function_Add("gpu_set_tex_max_aniso_ext", F_SamplerSetExt<kMaxAniso>, 2);
    Function_Add("gpu_set_tex_mip_enable", F_SamplerSet<kMipEnable>, 1);
    Function_Add("gpu_set_tex_mip_enable_ext", F_SamplerSetExt<kMipEnable>, 2);
    Function_Add("gpu_get_blendenable", F_GetBlendEnable, 0);
    Function_Add("gpu_get_ztestenable", F_GetZTestEnable, 0);
    Function_Add("gpu_get_zfunc", F_GetZFunc, 0);
    Function_Add("gpu_get_zwriteenable", F_GetZWriteEnable, 0);
    Function_Add("gpu_get_fog", F_GetFog, 0);
    Function_Add("gpu_get_cullmode", F_GetCullMode, 0);
    Function_Add("gpu_get_blendmode", F_GetBlendMode, 0);
    Function_Add("gpu_get_blendmode_ext", F_GetBlendModeExt, 0);
    Function_Add("gpu_get_blendmode_ext_sepalpha", F_GetBlendModeExtSepAlpha, 0);
    Function_Add("gpu_get_blendmode_src", F_GetBlendSrc, 0);
    Function_Add("gpu_get_blendmode_dest", F_GetBlendDest, 0);
    Function_Add("gpu_get_blendmode_srcalpha", F_GetBlendSrcAlpha, 0);
    Function_Add("gpu_get_blendmode_destalpha", F_GetBlendDestAlpha, 0);
    Function_Add("gpu_get_colorwriteenable", F_GetColourWriteEnable, 0);
    Function_Add("gpu_get_colourwriteenable", F_GetColourWriteEnable, 0);
    Function_Add("gpu_get_alphatestenable", F_GetAlphaTestEnable, 0);
    Function_Add("gpu_get_alphatestref", F_GetAlphaTestRef, 0);
    Function_Add("gpu_get_alphatestfunc", F_GetAlphaTestFunc, 0);
    Function_Add("gpu_get_texfilter", F_SamplerGet<kFilter>, 0);
    Function_Add("gpu_get_tex_filter", F_SamplerGet<kFilter>, 0);
    Function_Add("gpu_get_texfilter_ext", F_SamplerGetExt<kFilter>, 1);
    Function_Add("gpu_get_tex_filter_ext", F_SamplerGetExt<kFilter>, 1);
    Function_Add("gpu_get_texrepeat", F_SamplerGet<kRepeat>, 0);
    Function_Add("gpu_get_tex_repeat", F_SamplerGet<kRepeat>, 0);
    Function_Add("gpu_get_texrepeat_ext", F_SamplerGetExt<kRepeat>, 1);
    Function_Add("gpu_get_tex_repeat_ext", F_SamplerGetExt<kRepeat>, 1);
    Function_Add("gpu_get_tex_mip_filter", F_SamplerGet<kMipFilter>, 0);
    Function_Add("gpu_get_tex_mip_filter_ext", F_SamplerGetExt<kMipFilter>, 1);
    Function_Add("gpu_get_tex_mip_bias", F_SamplerGet<kMipBias>, 0);
    Function_Add("gpu_get_tex_mip_bias_ext", F_SamplerGetExt<kMipBias>, 1);
    Function_Add("gpu_get_tex_min_mip", F_SamplerGet<kMinMip>, 0);
    Function_Add("gpu_get_tex_min_mip_ext", F_SamplerGetExt<kMinMip>, 1);
    Function_Add("gpu_get_tex_max_mip", F_SamplerGet<kMaxMip>, 0);
    Function_Add("gpu_get_tex_max_mip_ext", F_SamplerGetExt<kMaxMip>, 1);
    Function_Add("gpu_get_tex_max_aniso", F_SamplerGet<kMaxAniso>, 0);
    Function_Add("gpu_get_tex_max_aniso_ext", F_SamplerGetExt<kMaxAniso>, 1);
    Function_Add("gpu_get_tex_mip_enable", F_SamplerGet<kMipEnable>, 0);
    Function_Add("gpu_get_tex_mip_enable_ext", F_SamplerGetExt<kMipEnable>, 1);
    Function_Add("gpu_push_state", F_PushState, 0);
    Function_Add("gpu_pop_state", F_PopState, 0);
    Function_Add("gpu_get_state", F_GetState, 0);
    Function_Add("gpu_set_state", F_SetState, 1);
}
