// Shaders compiled from their GLSL pair: the uniform table, engine matrices
// and uploads seen in drawn pixels, compile failures and the built-ins.
#include <cstring>
#include <string>

#include "draw_test_fixture.h"
#include "runtime/core/functions.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/shader.h"
#include "runtime/render/texture.h"

namespace test_shaders {

namespace {

// Multiplies with the vector on the right, so it needs the matrix in column vector layout. The
// attribute names are the three that Make passes to Shader_Create and have to stay the same in
// both places.
const char* const kVS =
    "#version 120\n"
    "attribute vec3 in_Position;\n"
    "attribute vec4 in_Colour;\n"
    "attribute vec2 in_TextureCoord;\n"
    "uniform mat4 zd_Matrices[5];\n"
    "varying vec4 v_Colour;\n"
    "varying vec2 v_Tex;\n"
    "void main() {\n"
    "  v_Colour = in_Colour;\n"
    "  v_Tex = in_TextureCoord;\n"
    "  gl_Position = zd_Matrices[4] * vec4(in_Position, 1.0);\n"
    "}\n";

// Uses both the tint and the texture in its result, because GLSL linking may drop a uniform that
// has no effect, and the tests look both up by name.
const char* const kTintFS =
    "#version 120\n"
    "varying vec4 v_Colour;\n"
    "varying vec2 v_Tex;\n"
    "uniform vec4 u_Tint;\n"
    "uniform sampler2D zd_BaseTexture;\n"
    "void main() {\n"
    "  gl_FragColor = v_Colour * u_Tint * texture2D(zd_BaseTexture, v_Tex);\n"
    "}\n";

// Row vectors on the left: the engine's own convention, for matrices uploaded as stored.
const char* const kRowVectorVS =
    "#version 120\n"
    "attribute vec3 in_Position;\n"
    "uniform mat4 zd_Matrices[5];\n"
    "void main() { gl_Position = vec4(in_Position, 1.0) * zd_Matrices[4]; }\n";

// Reads only the second element, so the colour shows whether an upload went past the first one.
const char* const kArrayFS =
    "#version 120\n"
    "uniform vec3 u_Arr[2];\n"
    "void main() { gl_FragColor = vec4(u_Arr[1], 1.0); }\n";

// Shows the two elements off the diagonal, one in red and one in green, so a transposed upload
// exchanges the two channels.
const char* const kMatrix2FS =
    "#version 120\n"
    "uniform mat2 u_M;\n"
    "void main() { gl_FragColor = vec4(u_M[0][1], u_M[1][0], 0.0, 1.0); }\n";

// Both names contribute to the colour and so both stay active, which gives the lookup test a real
// choice between them.
const char* const kUnderscoreFS =
    "#version 120\n"
    "uniform vec4 u_A;\n"
    "uniform vec4 _u_A;\n"
    "void main() { gl_FragColor = u_A + _u_A; }\n";

// Fails to compile because a vec3 is assigned to the vec4 gl_FragColor.
const char* const kBrokenFS =
    "#version 120\n"
    "void main() {\n"
    "  gl_FragColor = vec3(1.0);\n"
    "}\n";

const char* const kBrokenVS =
    "#version 120\n"
    "void main() {\n"
    "  gl_Position = undeclared_thing;\n"
    "}\n";

class ShaderTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        int index = -1;
        // The built-ins are registered only when they are not in the function table yet, as an
        // earlier test may have added them.
        if (!Function_Find("shader_set", &index)) InitShaderFunctions();
        // Several tests create shaders with the same name, so leftovers are removed before any
        // lookup by name.
        Shader_FreeAll();
    }
    void TearDown() override {
        DrawTest::TearDown();
        Shader_FreeAll();
    }

    // Returns the shader whether or not it compiled; the caller looks at errorText and native.
    // Source slots for other shader languages stay null.
    Shader* Make(const char* name, const char* vs, const char* fs, uint32_t type = 1) {
        const char* sources[SHADER_SOURCE_COUNT] = {};
        sources[SHADER_SOURCE_GLSL_VERTEX] = vs;
        sources[SHADER_SOURCE_GLSL_FRAGMENT] = fs;
        const char* attributes[3] = {"in_Position", "in_Colour", "in_TextureCoord"};
        Shader* s = Shader_Create(name, type, sources, nullptr, nullptr, nullptr, 3, attributes);
        NativeShader_Compile(s);
        return s;
    }

    // Shader_SetPending only records the choice, and Shader_Apply carries it out if there is a
    // change. Passing null selects no shader.
    void Use(Shader* s) {
        Shader_SetPending(s);
        if (ShaderChangePending) Shader_Apply();
    }

    // A surface cleared to opaque black, made the target.
    int Target() {
        const int id = GR_Surface_Create(16, 16, -1);
        EXPECT_TRUE(GR_Surface_SetTarget(0, id));
        GR_Draw_ClearAlpha(0x000000, 1.0f);
        GR_Draw_SetAlpha(1.0f);
        GR_Draw_SetColour(0xFFFFFF);
        return id;
    }

    // Runs a built-in as a script would, found by name. The arguments belong to this call and are
    // freed after it, so a caller must not use a string or array again once it has passed it; the
    // result goes to the caller.
    RValue Call(const char* name, std::initializer_list<RValue> arguments) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int count = 0;
        Function_GetInfo(index, &found, &fn, &count);
        // The elements of an initializer list are const, so they are copied into an array that can
        // be passed on and freed.
        std::vector<RValue> args(arguments);
        RValue result;
        RValue_SetUndefined(&result);
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args) RValue_Free(&a);  // the arguments given are handed over
        return result;
    }
    static RValue Num(double d) {
        RValue v;
        RValue_SetNumber(&v, d);
        return v;
    }
    static RValue Str(const char* s) {
        RValue v;
        // v has no defined content yet, so it is given a valid kind before the string setter sees
        // it.
        RValue_SetUndefined(&v);
        RValue_SetNewString(&v, s);
        return v;
    }
};

TEST_F(ShaderTest, TheGlslPairCompilesAndListsItsUniformsAndSamplers) {
    Shader* s = Make("shd_tint", kVS, kTintFS);
    ASSERT_EQ(s->errorText, nullptr);
    ASSERT_NE(s->native, nullptr);
    // The three are zd_Matrices, u_Tint and the sampler zd_BaseTexture, so samplers count as
    // uniforms too.
    EXPECT_EQ(s->native->uniformCount, 3);
    ASSERT_GE(s->uniformMatrices, 0);
    const ShaderUniform& m = s->native->uniforms[s->uniformMatrices];
    EXPECT_STREQ(m.name, "zd_Matrices");
    // Stage 1 is the vertex shader and stage 0, checked below for u_Tint, the fragment shader.
    EXPECT_EQ(m.stage, 1);
    EXPECT_EQ(m.rows, 4u);
    EXPECT_EQ(m.columns, 4u);
    EXPECT_EQ(m.elements, 5u);
    // A mat4 takes one register for each of its four rows, and the array has five of them: 5 * 4 =
    // 20.
    EXPECT_EQ(m.registerCount, 20u);
    const int tint = NativeShader_FindUniform(s, "u_Tint");
    ASSERT_GE(tint, 0);
    EXPECT_EQ(s->native->uniforms[tint].stage, 0);
    EXPECT_EQ(NativeShader_FindUniform(s, "u_Missing"), -1);
    EXPECT_GE(s->baseTextureSampler, 0);
    EXPECT_EQ(NativeShader_FindSampler(s, "zd_BaseTexture"), s->baseTextureSampler);
    // An engine uniform that the shader text does not declare is marked by -1.
    EXPECT_EQ(s->uniformLightsColour, -1);
    EXPECT_EQ(Shader_Find("shd_tint"), s->index);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(Shader_Find("SHD_TINT"), -1);
}

TEST_F(ShaderTest, EngineMatricesAndAFloatUniformReachTheDrawnPixels) {
    Shader* s = Make("shd_tint", kVS, kTintFS);
    ASSERT_EQ(s->errorText, nullptr);
    const int id = Target();
    Use(s);
    EXPECT_EQ(CurrentShader, s);
    // The base texture goes to the stage where the shader's own sampler sits, and back to stage 0
    // once the shader is dropped.
    EXPECT_EQ(BaseTextureStage, s->baseTextureSampler);
    const float tint[2] = {1.0f, 0.0f};  // (1, 0, 0, 0): red, alpha 0 with blending off
    // Uploads go to the current shader, so this has to come after Use. Only two of the four
    // components are given and the other two are expected to be 0.
    EXPECT_TRUE(NativeShader_SetFloat(NativeShader_FindUniform(s, "u_Tint"), 2, tint));
    GR_SetBlendMode(0);
    // With blending on, a source alpha of 0 would leave the black background and the red would not
    // be seen.
    g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, 0);
    GR_Draw_Rectangle(2, 3, 6, 9, false);
    // The batch is drawn while the shader and the blending state are still in place; flushed after
    // the next two lines, it would be drawn with other settings.
    GR_Batch_Flush();
    g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, 1);
    Use(nullptr);
    EXPECT_EQ(BaseTextureStage, 0);
    const std::vector<uint32_t> px = ReadSurface(id);
    ASSERT_EQ(px.size(), 256u);
    // (1, 2, 0, 0): green and blue stay 0, alpha written 0.
    EXPECT_EQ(Mismatches(px, 16, 16, 2, 3, 7, 10, 0x00FF0000u, 0xFF000000u), 0);
}

TEST_F(ShaderTest, ArrayUploadsFillOneRegisterPerElement) {
    Shader* s = Make("shd_array", kVS, kArrayFS);
    ASSERT_EQ(s->errorText, nullptr) << s->errorText;
    const int id = Target();
    Use(s);
    // Six floats fill two vec3 elements, so u_Arr[1] is (0.4, 0.6, 0.8), which times 255 gives the
    // 102, 153 and 204 checked below.
    const float values[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.8f};
    ASSERT_TRUE(NativeShader_SetFloatArray(NativeShader_FindUniform(s, "u_Arr"), 6, values));
    GR_Draw_Rectangle(0, 0, 15, 15, false);
    GR_Batch_Flush();
    Use(nullptr);
    const std::vector<uint32_t> px = ReadSurface(id);
    ASSERT_FALSE(px.empty());
    EXPECT_NEAR(static_cast<int>((px[17] >> 16) & 0xFF), 102, 1);
    EXPECT_NEAR(static_cast<int>((px[17] >> 8) & 0xFF), 153, 1);
    EXPECT_NEAR(static_cast<int>(px[17] & 0xFF), 204, 1);
}

TEST_F(ShaderTest, SquareMatrixUniformsOfTypeOneShadersAreTransposed) {
    // The rectangle lands on its pixels only when zd_Matrices arrives in the layout the
    // vertex text expects; the colour shows the layout of the 2x2 uniform.
    for (uint32_t type : {2u, 1u}) {
        // Type 1 receives the engine matrices transposed (column vectors on the right), others as stored.
        Shader* s = Make("shd_m2", type == 1 ? kVS : kRowVectorVS, kMatrix2FS, type);
        ASSERT_EQ(s->errorText, nullptr) << s->errorText;
        const int id = Target();
        Use(s);
        // The two zeros are the diagonal. For type 1, 0.2 lands in u_M[0][1], so red is 0.2 * 255
        // = 51 and green 204; for other types 0.8 lands there and the two change places.
        const float values[4] = {0.0f, 0.2f, 0.8f, 0.0f};
        ASSERT_TRUE(NativeShader_SetFloatArray(NativeShader_FindUniform(s, "u_M"), 4, values));
        GR_Draw_Rectangle(0, 0, 15, 15, false);
        GR_Batch_Flush();
        Use(nullptr);
        const std::vector<uint32_t> px = ReadSurface(id);
        ASSERT_FALSE(px.empty());
        const int red = static_cast<int>((px[17] >> 16) & 0xFF), green = static_cast<int>((px[17] >> 8) & 0xFF);
        if (type == 1) {
            EXPECT_NEAR(red, 51, 1);
            EXPECT_NEAR(green, 204, 1);
        } else {
            EXPECT_NEAR(red, 204, 1);
            EXPECT_NEAR(green, 51, 1);
        }
        GR_Surface_ResetTarget();
    }
}

TEST_F(ShaderTest, UniformLookupPrefersTheUnderscoredName) {
    Shader* s = Make("shd_under", kVS, kUnderscoreFS);
    ASSERT_EQ(s->errorText, nullptr) << s->errorText;
    // With both u_A and _u_A active, a search for the plain name gives the underscored one; a
    // search for the underscored name finds that same uniform.
    const int found = NativeShader_FindUniform(s, "u_A");
    ASSERT_GE(found, 0);
    EXPECT_STREQ(s->native->uniforms[found].name, "_u_A");
    const int plain = NativeShader_FindUniform(s, "_u_A");
    ASSERT_GE(plain, 0);
    EXPECT_STREQ(s->native->uniforms[plain].name, "_u_A");
}

TEST_F(ShaderTest, UploadsNeedACurrentShaderAndAUniformInRange) {
    const float v[4] = {1, 2, 3, 4};
    const int i[4] = {1, 2, 3, 4};
    // No shader is current yet, so even an index that would be valid later is refused.
    EXPECT_FALSE(NativeShader_SetFloat(0, 4, v));
    Shader* s = Make("shd_tint", kVS, kTintFS);
    Use(s);
    EXPECT_FALSE(NativeShader_SetFloat(-1, 4, v));
    // uniformCount is the first index past the end of the table.
    EXPECT_FALSE(NativeShader_SetInt(s->native->uniformCount, 4, i));
    EXPECT_FALSE(NativeShader_SetMatrix(99, 1, v));
    // Integers are accepted for a uniform declared as float, so the declared type does not limit
    // which upload call can be used.
    EXPECT_TRUE(NativeShader_SetInt(NativeShader_FindUniform(s, "u_Tint"), 4, i));
    Use(nullptr);
}

TEST_F(ShaderTest, AFragmentCompileFailureKeepsItsTextAndReportsWhenSelected) {
    Shader* s = Make("shd_bad", kVS, kBrokenFS);
    ASSERT_NE(s->errorText, nullptr);
    EXPECT_EQ(s->failedStage, SHADER_STAGE_FRAGMENT);
    EXPECT_EQ(s->native, nullptr);
    // The shader name is followed directly by the blank line here, while the vertex stage message
    // checked in the next test has a colon after the name.
    const std::string head = "Error in fragment shader \"shd_bad\"\n\n " + std::string(s->errorText) + "\n";
    EXPECT_NE(debugText.find(head), std::string::npos) << debugText;

    RValue compiled = Call("shader_is_compiled", {Num(s->index)});
    EXPECT_EQ(compiled.kind, static_cast<uint32_t>(KIND_NUMBER));
    EXPECT_EQ(compiled.val, 0.0);
    // Compiled after the broken shader to show that a failure does not carry over to the next one.
    Shader* good = Make("shd_good", kVS, kTintFS);
    EXPECT_EQ(Call("shader_is_compiled", {Num(good->index)}).val, 1.0);

    // Clears the error state so that the text read below can only come from selecting the shader.
    Error_ResetState();
    Call("shader_set", {Num(s->index)});
    ASSERT_NE(Error_LastText(), nullptr);
    const std::string report = Error_LastText();
    const std::string expected =
        "FATAL ERROR in Fragment Shader compilation\n\nShaderName: shd_bad\n\n\n" + std::string(s->errorText);
    EXPECT_NE(report.find(expected), std::string::npos) << report;
    EXPECT_TRUE(FatalErrorShown);
    Use(nullptr);
}

TEST_F(ShaderTest, AVertexCompileFailureNamesTheVertexStage) {
    Shader* s = Make("shd_badv", kBrokenVS, kTintFS);
    ASSERT_NE(s->errorText, nullptr);
    EXPECT_EQ(s->failedStage, SHADER_STAGE_VERTEX);
    EXPECT_NE(debugText.find("Error in vertex shader \"shd_badv\":\n\n "), std::string::npos) << debugText;
    // Binding directly gives the fatal report as well, without going through shader_set.
    NativeShader_Bind(s);
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::string(Error_LastText()).find("FATAL ERROR in Vertex Shader compilation\n\nShaderName: shd_badv\n\n\n"),
              std::string::npos);
}

TEST_F(ShaderTest, AShaderWithoutItsGlslPairIsNotCompiled) {
    const char* sources[SHADER_SOURCE_COUNT] = {};
    // Only an HLSL source is present, so there is no GLSL to compile. The result is false without
    // an error text, which sets it apart from a real compile failure.
    sources[SHADER_SOURCE_HLSL_VERTEX] = "float4 main() : POSITION { return 0; }";
    Shader* s = Shader_Create("shd_hlsl_only", 1, sources, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_FALSE(NativeShader_Compile(s));
    EXPECT_EQ(s->errorText, nullptr);
    EXPECT_EQ(s->native, nullptr);
}

TEST_F(ShaderTest, SelectionBuiltinsAndTheirMessages) {
    Shader* s = Make("shd_tint", kVS, kTintFS);
    EXPECT_EQ(Call("shader_current", {}).val, -1.0);
    // -1 is the valid way to select no shader and raises no error, unlike the unknown index 99
    // further down.
    Call("shader_set", {Num(-1)});
    EXPECT_FALSE(ShaderChangePending);
    EXPECT_EQ(CurrentShader, nullptr);
    EXPECT_EQ(Error_LastText(), nullptr);

    Call("shader_set", {Num(s->index)});
    // The built-in applies the change at once; no draw call is needed before CurrentShader
    // follows.
    EXPECT_EQ(CurrentShader, s);
    EXPECT_EQ(Call("shader_current", {}).val, static_cast<double>(s->index));
    EXPECT_EQ(Call("shader_get_uniform", {Num(s->index), Str("u_Tint")}).val,
              static_cast<double>(NativeShader_FindUniform(s, "u_Tint")));
    EXPECT_EQ(Call("shader_get_sampler_index", {Num(s->index), Str("zd_BaseTexture")}).val,
              static_cast<double>(s->baseTextureSampler));

    Call("shader_set", {Num(99)});
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::strstr(Error_LastText(), "Illegal shader handle"), nullptr);
    // A refused handle leaves the earlier selection in place, and so does the call with a wrong
    // argument count below.
    EXPECT_EQ(CurrentShader, s);
    Error_ResetState();

    Call("shader_reset", {Num(1)});
    ASSERT_NE(Error_LastText(), nullptr);
    // shader_reset reports a wrong argument count under the name shader_set, and the check relies
    // on that wording.
    EXPECT_NE(std::strstr(Error_LastText(), "shader_set: Illegal argument count"), nullptr);
    EXPECT_EQ(CurrentShader, s);
    Error_ResetState();

    // The second argument is a number where an array is required, so the call stops at the type
    // check.
    Call("shader_set_uniform_f_array", {Num(0), Num(3)});
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::strstr(Error_LastText(), "Illegal argument type"), nullptr);
    Error_ResetState();

    // Builds an array value by hand that has no elements, so the type is accepted and the count is
    // what gets refused. Call frees it, so it is not released here.
    RValue empty;
    RValue_SetUndefined(&empty);
    empty.arr = RefArray_Create(&empty);
    empty.kind = KIND_ARRAY;
    Call("shader_set_uniform_matrix_array", {Num(0), empty});
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::strstr(Error_LastText(), "Illegal array count"), nullptr);
    Error_ResetState();

    Call("shader_reset", {});
    EXPECT_EQ(CurrentShader, nullptr);
    EXPECT_EQ(Call("shader_current", {}).val, -1.0);
    EXPECT_EQ(Call("shaders_are_supported", {}).val, 1.0);
    EXPECT_FALSE(FatalErrorShown);
}

TEST_F(ShaderTest, TexelSizesOfTextureHandles) {
    const uint32_t pixels[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const int texture = GR_Texture_CreateFromPixels(2, 2, pixels, 16);
    DeviceTexture* device = GR_Texture_GetD3D(texture);
    ASSERT_NE(device, nullptr);
    // The expected value uses the size of the device texture rather than the 2 passed in, so the
    // test also holds if the texture is stored larger than its image.
    EXPECT_DOUBLE_EQ(Call("texture_get_texel_width", {Num(texture)}).val, 1.0 / device->width);
    EXPECT_DOUBLE_EQ(Call("texture_get_texel_height", {Num(texture)}).val, 1.0 / device->height);
    // A handle that leads to no texture gives a texel size of 1.0, both for -1 and for a number in
    // the entry range without an entry.
    EXPECT_EQ(Call("texture_get_texel_width", {Num(-1)}).val, 1.0);
    EXPECT_EQ(Call("texture_get_texel_height", {Num(TPE_HANDLE_BASE + 777)}).val, 1.0);
}

}  // namespace

}  // namespace test_shaders
