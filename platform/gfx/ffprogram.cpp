// GLSL programs that reproduce the fixed-function pipeline for one state key: transform,
// eight lights, texture stages, specular add, fog and the alpha test.
#include <string>

#include "platform/gfx/gl_internal.h"

namespace gfx {

namespace {

std::string N(int v) { return std::to_string(v); }

// Source of a stage argument as a vec4 expression.
std::string Arg(uint8_t arg, int stage) {
    // The result stays a vec4 whatever the modifiers, because Op appends its own ".rgb" or ".a"
    // swizzle. An unbound stage still has a valid "tex", set to white by the stage loop.
    std::string base;
    switch (arg & GFX_TA_SELECTMASK) {
        case GFX_TA_DIFFUSE: base = "diffuse"; break;
        case GFX_TA_CURRENT: base = "current"; break;
        case GFX_TA_TEXTURE: base = "tex"; break;
        case GFX_TA_TFACTOR: base = "zf_TFactor"; break;
        case GFX_TA_SPECULAR: base = "specular"; break;
        case GFX_TA_TEMP: base = "temp"; break;
        default: base = "zf_StageConst[" + N(stage) + "]"; break;
    }
    // Complement comes before alpha replicate, so with both flags set the result is one minus the
    // alpha in all four channels: alpha 0.25 gives vec4(0.75).
    if (arg & GFX_TA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
    if (arg & GFX_TA_ALPHAREPLICATE) base = "vec4((" + base + ").a)";
    return base;
}

// One operation over arguments a0, a1, a2 (vec4 expressions); sw is ".rgb" or ".a".
std::string Op(uint8_t op, const std::string& a0, const std::string& a1, const std::string& a2, const char* sw,
               bool colour) {
    // The parentheses keep the swizzle on the whole argument, which may itself be a subtraction
    // from Arg. The text returned below has no outer parentheses, so a caller that applies a
    // swizzle or operator to it must add them.
    std::string A0 = "(" + a0 + ")" + sw, A1 = "(" + a1 + ")" + sw, A2 = "(" + a2 + ")" + sw;
    std::string a1a = "(" + a1 + ").a";
    std::string one = colour ? "vec3(1.0)" : "1.0";
    // Scalar expressions have to be widened to vec3 in the colour pass, while the alpha pass needs
    // them left as floats.
    auto wrap = [&](const std::string& alphaExpr) { return colour ? "vec3(" + alphaExpr + ")" : alphaExpr; };
    switch (op) {
        case GFX_TOP_SELECTARG1: return A1;
        case GFX_TOP_SELECTARG2: return A2;
        case GFX_TOP_MODULATE: return A1 + " * " + A2;
        case GFX_TOP_MODULATE2X: return A1 + " * " + A2 + " * 2.0";
        case GFX_TOP_MODULATE4X: return A1 + " * " + A2 + " * 4.0";
        case GFX_TOP_ADD: return A1 + " + " + A2;
        // The 0.5 bias lets an argument act as a signed offset: 0.7 and 0.6 give 0.8. The result
        // can fall below zero here and is clamped only when the stage assembles its vec4.
        case GFX_TOP_ADDSIGNED: return A1 + " + " + A2 + " - 0.5";
        case GFX_TOP_ADDSIGNED2X: return "(" + A1 + " + " + A2 + " - 0.5) * 2.0";
        case GFX_TOP_SUBTRACT: return A1 + " - " + A2;
        case GFX_TOP_ADDSMOOTH: return A1 + " + " + A2 + " - " + A1 + " * " + A2;
        case GFX_TOP_BLENDDIFFUSEALPHA: return A1 + " * diffuse.a + " + A2 + " * (1.0 - diffuse.a)";
        case GFX_TOP_BLENDTEXTUREALPHA: return A1 + " * tex.a + " + A2 + " * (1.0 - tex.a)";
        case GFX_TOP_BLENDFACTORALPHA: return A1 + " * zf_TFactor.a + " + A2 + " * (1.0 - zf_TFactor.a)";
        case GFX_TOP_BLENDTEXTUREALPHAPM: return A1 + " + " + A2 + " * (1.0 - tex.a)";
        case GFX_TOP_BLENDCURRENTALPHA: return A1 + " * current.a + " + A2 + " * (1.0 - current.a)";
        // This and the next three operations mix the alpha and colour of argument 1, which only
        // makes sense for colour; in the alpha pass they reduce to argument 1.
        case GFX_TOP_MODULATEALPHA_ADDCOLOR: return colour ? A1 + " + " + a1a + " * " + A2 : A1;
        case GFX_TOP_MODULATECOLOR_ADDALPHA: return colour ? A1 + " * " + A2 + " + " + wrap(a1a) : A1;
        case GFX_TOP_MODULATEINVALPHA_ADDCOLOR: return colour ? "(1.0 - " + a1a + ") * " + A2 + " + " + A1 : A1;
        case GFX_TOP_MODULATEINVCOLOR_ADDALPHA: return colour ? "(" + one + " - " + A1 + ") * " + A2 + " + " + wrap(a1a) : A1;
        case GFX_TOP_DOTPRODUCT3:
            // Each channel is expanded from 0..1 around 0.5, and the factor 4 restores the scale:
            // two arguments of (1.0, 0.5, 0.5) give 4 * 0.25 = 1.
            return wrap("clamp(4.0 * dot((" + a1 + ").rgb - 0.5, (" + a2 + ").rgb - 0.5), 0.0, 1.0)");
        case GFX_TOP_MULTIPLYADD: return A0 + " + " + A1 + " * " + A2;
        case GFX_TOP_LERP: return A0 + " * " + A1 + " + (" + one + " - " + A0 + ") * " + A2;
        // A disabled or unrecognised operation passes the running colour or alpha through
        // unchanged.
        default: return colour ? "current.rgb" : "current.a";
    }
}

std::string FogFactor(uint8_t mode, const std::string& d) {
    // The factor is 1 for no fog and 0 for full fog, and callers clamp it. The text of d may be
    // pasted several times, so it must be a self-contained expression without side effects.
    switch (mode) {
        case GFX_FOG_EXP: return "exp(-zf_FogParams.z * " + d + ")";
        case GFX_FOG_EXP2: return "exp(-(zf_FogParams.z * " + d + ") * (zf_FogParams.z * " + d + "))";
        default:
            // Linear fog runs from x to y: with x = 10, y = 50 and d = 20 it gives 30 / 40 = 0.75.
            // When both ends are equal it becomes a step at y, which avoids dividing by zero.
            return "((zf_FogParams.y - zf_FogParams.x) != 0.0 ? (zf_FogParams.y - " + d +
                   ") / (zf_FogParams.y - zf_FogParams.x) : (" + d + " < zf_FogParams.y ? 1.0 : 0.0))";
    }
}

// Material colour source: 0 material, 1 vertex diffuse, 2 vertex specular.
std::string MaterialSource(const FFKey& k, uint8_t src, const char* material) {
    // A vertex colour is used only if the vertex format supplies it; otherwise the material
    // uniform stands in.
    if (src == GFX_MCS_COLOR1 && k.hasDiffuse) return "a_Diffuse";
    if (src == GFX_MCS_COLOR2 && k.hasSpecular) return "a_Specular";
    return material;
}

const char* CompareExpr(uint8_t func) {
    // These expressions refer to a8, so they are valid only after the fragment program has
    // declared it.
    switch (func) {
        case GFX_CMP_NEVER: return "false";
        case GFX_CMP_LESS: return "a8 < zf_AlphaRef";
        case GFX_CMP_EQUAL: return "a8 == zf_AlphaRef";
        case GFX_CMP_LESSEQUAL: return "a8 <= zf_AlphaRef";
        case GFX_CMP_GREATER: return "a8 > zf_AlphaRef";
        case GFX_CMP_NOTEQUAL: return "a8 != zf_AlphaRef";
        case GFX_CMP_GREATEREQUAL: return "a8 >= zf_AlphaRef";
        default: return "true";
    }
}

}  // namespace

// Choices held in the key are resolved while the text is built, and only values such as matrices,
// colours and light parameters remain as uniforms. A new option that changes the generated text
// must therefore be part of the key. Both output pointers must be valid, and their previous
// contents are replaced.
void BuildFixedFunctionSource(const FFKey& k, std::string* vertex, std::string* fragment) {
    // The same qualifier goes on the vertex outputs and the fragment inputs, since GLSL 1.30
    // requires the interpolation of matching variables to agree.
    const char* colourQual = k.flat ? "flat " : "";
    // One bit per coordinate set, so stages that share a set declare it once. Both programs use
    // this mask, which keeps their v_Tex declarations matched; texSet must be below 8.
    uint8_t usedSets = 0;
    for (int i = 0; i < k.stageCount; ++i)
        if (k.stages[i].bound) usedSets |= uint8_t(1u << k.stages[i].texSet);

    // --- Vertex program ---
    std::string v = "#version 130\n";
    v += "in vec4 a_Position;\nin vec4 a_Diffuse;\nin vec4 a_Specular;\nin vec3 a_Normal;\n";
    for (int t = 0; t < 8; ++t)
        if (usedSets & (1u << t)) v += "in vec4 a_Tex" + N(t) + ";\nout vec4 v_Tex" + N(t) + ";\n";
    // Uniforms are declared whatever the key says. The linker may drop those a variant does not
    // use, so looking up their location can give -1.
    v += "uniform mat4 zf_WVP;\nuniform mat4 zf_WV;\nuniform mat3 zf_Normal;\n";
    v += "uniform vec4 zf_PixelFix;\nuniform vec4 zf_ViewportRect;\n";
    v += "uniform vec4 zf_MatDiffuse, zf_MatAmbient, zf_MatSpecular, zf_MatEmissive;\n";
    v += "uniform float zf_MatPower;\nuniform vec4 zf_GlobalAmbient;\n";
    v += "uniform vec4 zf_LightPos[8], zf_LightDir[8], zf_LightDiffuse[8], zf_LightSpecular[8];\n";
    v += "uniform vec4 zf_LightAmbient[8], zf_LightAtten[8], zf_LightSpot[8];\n";
    v += "uniform vec4 zf_FogParams;\n";
    v += std::string(colourQual) + "out vec4 v_Diffuse;\n" + colourQual + "out vec4 v_Specular;\n";
    v += "out float v_Fog;\nout vec2 v_FogDepth;\n";
    v += "void main() {\n  vec4 clip;\n  vec3 eye = vec3(0.0);\n";
    if (k.positionT) {
        // Screen-space positions: x, y in target pixels, z depth, w holds 1/w.
        v += "  float w = a_Position.w != 0.0 ? 1.0 / a_Position.w : 1.0;\n";
        // Multiplying by w cancels the later perspective divide while keeping perspective-correct
        // interpolation. With a viewport at x = 0 and 640 wide, x = 320 maps to 320 / 640 * 2 - 1
        // = 0, the centre.
        v += "  clip = vec4(((a_Position.x - zf_ViewportRect.x) / zf_ViewportRect.z * 2.0 - 1.0) * w,\n";
        v += "              (1.0 - (a_Position.y - zf_ViewportRect.y) / zf_ViewportRect.w * 2.0) * w,\n";
        v += "              a_Position.z * w, w);\n";
    } else {
        v += "  clip = zf_WVP * a_Position;\n  eye = (zf_WV * a_Position).xyz;\n";
    }
    if (k.lighting) {
        // Without a normal, n is zero, so every ndl is zero and only ambient and emissive light
        // remain.
        v += "  vec3 n = " + std::string(k.hasNormal ? "zf_Normal * a_Normal" : "vec3(0.0)") + ";\n";
        // The length test is needed because normalising a zero vector is undefined.
        if (k.normalize && k.hasNormal) v += "  if (dot(n, n) > 0.0) n = normalize(n);\n";
        v += "  vec3 dsum = vec3(0.0), asum = vec3(0.0), ssum = vec3(0.0);\n";
        if (k.specular)
            v += std::string("  vec3 toEye = ") + (k.localViewer ? "-normalize(eye)" : "vec3(0.0, 0.0, -1.0)") + ";\n";
        for (int i = 0; i < 8; ++i) {
            uint8_t type = k.lightType[i];
            // Empty slots emit no code. Each active light gets its own GLSL block, so names such
            // as L and att can repeat.
            if (!type) continue;
            std::string I = N(i);
            v += "  {\n    vec3 L;\n    float att = 1.0;\n";
            if (type == GFX_LIGHT_DIRECTIONAL) {
                // The uniform holds the direction the light travels, while L must point from the
                // surface towards the light.
                v += "    L = -zf_LightDir[" + I + "].xyz;\n";
            } else {
                v += "    vec3 d = zf_LightPos[" + I + "].xyz - eye;\n    float dist = length(d);\n";
                v += "    L = dist > 0.0 ? d / dist : vec3(0.0);\n";
                v += "    vec4 at = zf_LightAtten[" + I + "];\n";
                v += "    float den = at.x + at.y * dist + at.z * dist * dist;\n";
                // Beyond the range in at.w the light contributes nothing. With at = (1, 0, 0.01)
                // and a distance of 10, den is 2 and att is 0.5.
                v += "    att = dist > at.w ? 0.0 : (den > 0.0 ? 1.0 / den : 1.0);\n";
                if (type == GFX_LIGHT_SPOT) {
                    v += "    vec4 sp = zf_LightSpot[" + I + "];\n";
                    v += "    float rho = dot(zf_LightDir[" + I + "].xyz, -L);\n";
                    // x and y are the cosines of the inner and outer cone and z is the falloff
                    // exponent. With x = 0.9, y = 0.7, z = 1 and rho = 0.8 the factor is 0.5. If x
                    // equals y, one of the first two tests always decides, so the division is
                    // never reached.
                    v += "    att *= rho > sp.x ? 1.0 : (rho <= sp.y ? 0.0 : pow((rho - sp.y) / (sp.x - sp.y), sp.z));\n";
                }
            }
            v += "    float ndl = max(dot(n, L), 0.0);\n";
            v += "    dsum += zf_LightDiffuse[" + I + "].rgb * ndl * att;\n";
            v += "    asum += zf_LightAmbient[" + I + "].rgb * att;\n";
            if (k.specular) {
                // Highlights are skipped on surfaces facing away from the light, where the half
                // vector could still give a positive dot product.
                v += "    if (ndl > 0.0) {\n      vec3 h = normalize(L + toEye);\n";
                v += "      ssum += zf_LightSpecular[" + I + "].rgb * pow(max(dot(n, h), 0.0), zf_MatPower) * att;\n    }\n";
            }
            v += "  }\n";
        }
        v += "  vec4 md = " + MaterialSource(k, k.srcDiffuse, "zf_MatDiffuse") + ";\n";
        v += "  vec4 ma = " + MaterialSource(k, k.srcAmbient, "zf_MatAmbient") + ";\n";
        v += "  vec4 ms = " + MaterialSource(k, k.srcSpecular, "zf_MatSpecular") + ";\n";
        v += "  vec4 me = " + MaterialSource(k, k.srcEmissive, "zf_MatEmissive") + ";\n";
        // Lights affect only the colour; alpha comes straight from the diffuse source.
        v += "  v_Diffuse = vec4(clamp(me.rgb + ma.rgb * (zf_GlobalAmbient.rgb + asum) + md.rgb * dsum, 0.0, 1.0),"
             " clamp(md.a, 0.0, 1.0));\n";
        v += k.specular ? "  v_Specular = vec4(clamp(ms.rgb * ssum, 0.0, 1.0), clamp(ms.a, 0.0, 1.0));\n"
                        : "  v_Specular = vec4(0.0);\n";
    } else {
        v += std::string("  v_Diffuse = ") + (k.hasDiffuse ? "a_Diffuse" : "vec4(1.0)") + ";\n";
        v += std::string("  v_Specular = ") + (k.hasSpecular ? "a_Specular" : "vec4(0.0)") + ";\n";
    }
    for (int t = 0; t < 8; ++t)
        if (usedSets & (1u << t)) v += "  v_Tex" + N(t) + " = a_Tex" + N(t) + ";\n";
    // Depth is saved before the remap to GL's range, so z / w stays in the 0..1 convention. Both
    // parts are passed separately and divided per fragment.
    v += "  v_Fog = 1.0;\n  v_FogDepth = vec2(clip.z, clip.w);\n";
    // Kind 2 computes fog per vertex from eye distance. Kind 3 reads the factor from the raw
    // specular attribute, because lighting replaces v_Specular with its own result.
    if (k.fogKind == 2)
        v += "  v_Fog = clamp(" + FogFactor(k.fogMode, k.rangeFog ? "length(eye)" : "abs(eye.z)") + ", 0.0, 1.0);\n";
    else if (k.fogKind == 3)
        v += std::string("  v_Fog = ") + (k.hasSpecular ? "a_Specular.a" : "1.0") + ";\n";
    // Clip space with y up and depth 0..1 to GL's: flip y, spread depth, and move by half a pixel
    // so that pixel centres fall on integer target coordinates.
    v += "  gl_Position = vec4(clip.x + clip.w * zf_PixelFix.x, -clip.y + clip.w * zf_PixelFix.y,"
         " 2.0 * clip.z - clip.w, clip.w);\n";
    v += "}\n";

    // --- Fragment program ---
    std::string f = "#version 130\n";
    f += std::string(colourQual) + "in vec4 v_Diffuse;\n" + colourQual + "in vec4 v_Specular;\n";
    f += "in float v_Fog;\nin vec2 v_FogDepth;\n";
    for (int t = 0; t < 8; ++t)
        if (usedSets & (1u << t)) f += "in vec4 v_Tex" + N(t) + ";\n";
    for (int i = 0; i < k.stageCount; ++i)
        if (k.stages[i].bound) f += "uniform sampler2D zf_Tex" + N(i) + ";\n";
    f += "uniform vec4 zf_TFactor;\nuniform vec4 zf_StageConst[8];\nuniform vec4 zf_FogColour;\n";
    f += "uniform vec4 zf_FogParams;\nuniform float zf_AlphaRef;\n";
    f += "void main() {\n  vec4 diffuse = v_Diffuse, specular = v_Specular;\n";
    // The first stage sees the diffuse colour as its current value, and with no stages that colour
    // passes straight on.
    f += "  vec4 current = diffuse, temp = vec4(0.0), tex = vec4(1.0);\n";
    for (int i = 0; i < k.stageCount; ++i) {
        const FFStage& s = k.stages[i];
        f += "  {\n";
        // The sampler is numbered by stage but the coordinates by set, so two stages can sample
        // different textures with the same coordinates.
        f += s.bound ? "    tex = texture(zf_Tex" + N(i) + ", v_Tex" + N(s.texSet) + ".xy);\n" : "    tex = vec4(1.0);\n";
        std::string c = Op(s.colourOp, Arg(s.colourArg0, i), Arg(s.colourArg1, i), Arg(s.colourArg2, i), ".rgb", true);
        std::string a;
        // The dot product also supplies alpha, overriding whatever alpha operation the stage has.
        if (s.colourOp == GFX_TOP_DOTPRODUCT3)
            a = "(" + c + ").r";
        else if (s.alphaOp == GFX_TOP_DISABLE)
            a = "current.a";
        else
            a = Op(s.alphaOp, Arg(s.alphaArg0, i), Arg(s.alphaArg1, i), Arg(s.alphaArg2, i), ".a", false);
        // Colour and alpha are combined in r before anything is stored, so both read the previous
        // stage's values. The clamp applies per stage: 0.5 * 0.6 * 4 = 1.2 enters the next one as
        // 1.0.
        f += "    vec4 r = clamp(vec4(" + c + ", " + a + "), 0.0, 1.0);\n";
        // Writing to temp leaves current untouched for the next stage.
        f += s.result == GFX_TA_TEMP ? "    temp = r;\n" : "    current = r;\n";
        f += "  }\n";
    }
    // Specular is added after all stages, so textures do not modulate it, and before fog, so fog
    // covers it.
    if (k.specular) f += "  current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    if (k.fogKind == 1) {
        f += std::string("  float depth = ") + (k.fogUseW ? "v_FogDepth.y" : "v_FogDepth.x / v_FogDepth.y") + ";\n";
        f += "  float fog = clamp(" + FogFactor(k.fogMode, "depth") + ", 0.0, 1.0);\n";
        f += "  current.rgb = mix(zf_FogColour.rgb, current.rgb, fog);\n";
    } else if (k.fogKind) {
        f += "  current.rgb = mix(zf_FogColour.rgb, current.rgb, clamp(v_Fog, 0.0, 1.0));\n";
    }
    if (k.alphaFunc) {
        // Alpha is rounded to a whole number from 0 to 255, so 0.5 becomes 128 and equality tests
        // are meaningful. zf_AlphaRef must be on the same scale.
        f += "  float a8 = floor(clamp(current.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        f += std::string("  if (!(") + CompareExpr(k.alphaFunc) + ")) discard;\n";
    }
    f += "  gl_FragData[0] = current;\n}\n";
    *vertex = std::move(v);
    *fragment = std::move(f);
}

}  // namespace gfx
