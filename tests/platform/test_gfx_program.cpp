// Programs from GLSL pairs: compile errors, the constant table, register uploads, drawing.
#include <malloc.h>

#include <algorithm>
#include <map>

#include "gfx_fixture.h"

namespace test_gfx_program {

namespace {

// The shader reads zd_Matrices[4], the last element, so the linker keeps the whole array active
// and the table can report five matrices. Reading a lower index could let it report a shorter
// array.
const char* const kVS =
    "#version 120\n"
    "attribute vec3 in_Position;\n"
    "attribute vec4 in_Colour;\n"
    "attribute vec2 in_TextureCoord;\n"
    "varying vec4 v_Colour;\n"
    "varying vec2 v_Tex;\n"
    "uniform mat4 zd_Matrices[5];\n"
    "void main() {\n"
    "  v_Colour = in_Colour;\n"
    "  v_Tex = in_TextureCoord;\n"
    "  gl_Position = zd_Matrices[4] * vec4(in_Position, 1.0);\n"
    "}\n";

// Each uniform here feeds gl_FragColor. GLSL linkers may drop unused uniforms, and the constant
// table test counts on all six being present, next to the vertex shader's one.
const char* const kFS =
    "#version 120\n"
    "varying vec4 v_Colour;\n"
    "varying vec2 v_Tex;\n"
    "uniform vec4 u_Tint;\n"
    "uniform float u_Weights[3];\n"
    "uniform int u_Mode;\n"
    "uniform bool u_UseTexture;\n"
    "uniform sampler2D zd_BaseTexture;\n"
    "uniform sampler2D s_Second;\n"
    "void main() {\n"
    "  vec4 c = v_Colour * u_Tint;\n"
    "  if (u_UseTexture) c *= texture2D(zd_BaseTexture, v_Tex) * texture2D(s_Second, v_Tex);\n"
    "  if (u_Mode == 2) c.rgb = vec3(u_Weights[0], u_Weights[1], u_Weights[2]);\n"
    "  gl_FragColor = c;\n"
    "}\n";

// One failing source pair with the stage that CreateProgram must blame. A link error belongs to
// neither shader alone, and the table expects it to be reported as the fragment stage.
struct ErrorCase {
    const char* name;
    const char* vs;
    const char* fs;
    int stage;
    const char* mentions;  // part of the compiler's text
};

TEST_F(GfxTest, CompileAndLinkFailuresReturnTheirText) {
    const ErrorCase cases[] = {
        {"vertex", "#version 120\nvoid main() {\n  gl_Position = vec4(0.0);\n  undeclared_thing = 1.0;\n}\n", kFS,
         GFX_STAGE_VERTEX, "0:4("},
        {"vertex without version", "void main() {\n  gl_Position = vec4(0.0);\n  oops;\n}\n", kFS, GFX_STAGE_VERTEX,
         "0:3("},
        {"fragment", kVS, "#version 120\nvoid main() {\n  gl_FragColor = vec3(1.0);\n}\n", GFX_STAGE_FRAGMENT,
         "0:3("},
        {"link", "#version 120\nvoid main() { gl_Position = vec4(0.0); }\n",
         "#version 120\nvarying vec4 v_Missing;\nvoid main() { gl_FragColor = v_Missing; }\n", GFX_STAGE_FRAGMENT,
         "v_Missing"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a nonzero id, and stage with -1, so the checks below prove that a failed
        // call clears the handle and writes the stage, not that they were left untouched.
        GfxProgram prog{12345u};
        std::string text;
        int stage = -1;
        EXPECT_EQ(dev->CreateProgram(c.vs, c.fs, nullptr, 0, &prog, &text, &stage), GFX_E_FAIL);
        EXPECT_EQ(prog.id, 0u);
        EXPECT_EQ(stage, c.stage);
        EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
    }
}

TEST_F(GfxTest, ConstantTableListsUniformsWithRegisters) {
    GfxProgram prog;
    std::string err;
    ASSERT_EQ(dev->CreateProgram(kVS, kFS, nullptr, 0, &prog, &err, nullptr), GFX_OK) << err;
    uint32_t n = dev->GetConstantCount(prog);
    // One vertex uniform plus six fragment uniforms, samplers included.
    ASSERT_EQ(n, 7u);
    std::vector<GfxConstantDesc> all(n);
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(dev->GetConstantDesc(prog, i, &all[i]), GFX_OK);
    // Valid indices run from 0 to n - 1, so n itself must be refused.
    EXPECT_EQ(dev->GetConstantDesc(prog, n, &all[0]), GFX_ERR_INVALIDCALL);
    // Returns a reference into the vector, so all must not be resized while the descriptors found
    // below are in use.
    auto find = [&](const char* name) -> const GfxConstantDesc& {
        auto it = std::find_if(all.begin(), all.end(), [&](const GfxConstantDesc& d) { return d.Name == name; });
        EXPECT_NE(it, all.end()) << name;
        return *it;
    };
    // Vertex uniforms first.
    EXPECT_EQ(all[0].Name, "zd_Matrices");
    const GfxConstantDesc& m = find("zd_Matrices");
    EXPECT_EQ(m.Stage, GFX_STAGE_VERTEX);
    EXPECT_EQ(m.RegisterSet, GFX_RSET_FLOAT4);
    EXPECT_EQ(m.RegisterIndex, 0u);
    // Five matrices of four registers each. SetMatrix relies on this layout for its offset.
    EXPECT_EQ(m.RegisterCount, 20u);
    EXPECT_EQ(m.Rows, 4u);
    EXPECT_EQ(m.Columns, 4u);
    EXPECT_EQ(m.Elements, 5u);
    const GfxConstantDesc& tint = find("u_Tint");
    EXPECT_EQ(tint.Stage, GFX_STAGE_FRAGMENT);
    EXPECT_EQ(tint.Class, GFX_PC_VECTOR);
    EXPECT_EQ(tint.Columns, 4u);
    EXPECT_EQ(tint.RegisterCount, 1u);
    const GfxConstantDesc& w = find("u_Weights");
    EXPECT_EQ(w.Elements, 3u);
    // A float array takes a full register per element, not packed four to a register, so three
    // floats need three registers.
    EXPECT_EQ(w.RegisterCount, 3u);
    EXPECT_EQ(w.Class, GFX_PC_SCALAR);
    EXPECT_EQ(find("u_Mode").RegisterSet, GFX_RSET_INT4);
    EXPECT_EQ(find("u_UseTexture").RegisterSet, GFX_RSET_BOOL);
    // Fragment registers do not overlap one another.
    std::vector<int> used(16, 0);
    // Float, int and bool constants are tallied in one array, since they share one range of
    // register numbers. Samplers are left out because their index is a texture stage.
    for (const GfxConstantDesc& d : all)
        if (d.Stage == GFX_STAGE_FRAGMENT && d.RegisterSet != GFX_RSET_SAMPLER)
            for (uint32_t r = 0; r < d.RegisterCount; ++r) ++used[d.RegisterIndex + r];
    // Six registers used once: u_Tint 1, u_Weights 3, u_Mode 1 and u_UseTexture 1.
    EXPECT_EQ(std::count(used.begin(), used.end(), 1), 6);
    EXPECT_EQ(std::count_if(used.begin(), used.end(), [](int u) { return u > 1; }), 0);
    const GfxConstantDesc& s0 = find("zd_BaseTexture");
    const GfxConstantDesc& s1 = find("s_Second");
    EXPECT_EQ(s0.RegisterSet, GFX_RSET_SAMPLER);
    EXPECT_NE(s0.RegisterIndex, s1.RegisterIndex);
    // Being different and both below 2, the samplers hold stages 0 and 1, in either order.
    EXPECT_LT(s0.RegisterIndex, 2u);
    EXPECT_LT(s1.RegisterIndex, 2u);
    dev->Release(prog);
}

// Fixture that starts a test with the program bound, a pixel-space matrix loaded and a white tint,
// so Rect draws come out in their vertex colours until a test changes a constant.
class ProgramDraw : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        std::string err;
        ASSERT_EQ(dev->CreateProgram(kVS, kFS, nullptr, 0, &prog, &err, nullptr), GFX_OK) << err;
        for (uint32_t i = 0; i < dev->GetConstantCount(prog); ++i) {
            GfxConstantDesc d;
            dev->GetConstantDesc(prog, i, &d);
            // The map must be filled before SetMatrix and the constant calls below. Looking up a
            // name that is not in it yields 0, which is a real register, so a misspelt name writes
            // to the wrong constant without an error.
            reg[d.Name] = d.RegisterIndex;
        }
        ASSERT_EQ(dev->SetProgram(prog), GFX_OK);
        SetMatrix(PixelOrtho(kSize, kSize));
        const float white[4] = {1, 1, 1, 1};
        dev->SetPixelShaderConstantF(reg["u_Tint"], white, 1);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp failed, so dev may be null here.
        if (dev) {
            // Unbinding comes first because a released program stays alive while it is bound.
            dev->SetProgram(GfxProgram{});
            dev->Release(prog);
        }
        GfxTest::TearDown();
    }
    // World-view-projection into zd_Matrices[4], transposed as the renderer writes it.
    void SetMatrix(const GfxMatrix& m) {
        GfxMatrix t = Transposed(m);
        // Element 4 starts 4 * 4 = 16 registers into the array and fills registers 16 to 19 of it.
        ASSERT_EQ(dev->SetVertexShaderConstantF(reg["zd_Matrices"] + 16, t.m, 4), GFX_OK);
    }
    // A test that releases the program itself must reset this to an empty handle, or TearDown
    // would release a stale one.
    GfxProgram prog;
    std::map<std::string, uint32_t> reg;
};

TEST_F(ProgramDraw, CoverageMatchesTheFixedFunctionPipeline) {
    // Pixel centres lie on whole coordinates, and right and bottom edges are exclusive. A span
    // from 4.5 to 11.5 covers centres 5 to 11, hence 5 and 12. The span from 0 to 10 puts its
    // edges on centres: 0 is drawn and 10 is not.
    const struct {
        float l, t, r, b;
        int pl, pt, pr, pb;
    } cases[] = {{-0.5f, -0.5f, 9.5f, 9.5f, 0, 0, 10, 10}, {4.5f, 6.5f, 11.5f, 19.5f, 5, 7, 12, 20},
                 {0.0f, 0.0f, 10.0f, 10.0f, 0, 0, 10, 10}};
    for (const auto& c : cases) {
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
        ASSERT_EQ(Rect(c.l, c.t, c.r, c.b, kWhite), GFX_OK);
        EXPECT_EQ(RectMismatches(ReadBackBuffer(), c.pl, c.pt, c.pr, c.pb, kWhite, kBlack), 0) << c.l << "," << c.t;
    }
    // A viewport moves the same drawing.
    ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0), GFX_OK);
    GfxViewport vp{8, 8, 16, 16, 0, 1};
    dev->SetViewport(&vp);
    // The matrix must match the new viewport size. The rectangle then covers pixels 0 to 3 by 0 to
    // 1 inside the viewport, which is 8 to 11 by 8 to 9 on the target.
    SetMatrix(PixelOrtho(16, 16));
    ASSERT_EQ(Rect(-0.5f, -0.5f, 3.5f, 1.5f, kWhite), GFX_OK);
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 8, 8, 12, 10, kWhite, kBlack), 0);
}

TEST_F(ProgramDraw, RegistersReachUniformsAcrossDraws) {
    const float tint[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_EQ(dev->SetPixelShaderConstantF(reg["u_Tint"], tint, 1), GFX_OK);
    ASSERT_EQ(Rect(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF80FF40u), GFX_OK);
    // Integer and array registers: mode 2 takes the colour from the weights.
    const int32_t mode[4] = {2, 0, 0, 0};
    ASSERT_EQ(dev->SetPixelShaderConstantI(reg["u_Mode"], mode, 1), GFX_OK);
    // Each weight sits in the first component of its own register, and the other three floats are
    // padding.
    const float weights[12] = {0.0f, 0, 0, 0, 1.0f, 0, 0, 0, 0.2f, 0, 0, 0};
    ASSERT_EQ(dev->SetPixelShaderConstantF(reg["u_Weights"], weights, 3), GFX_OK);
    ASSERT_EQ(Rect(4.5f, -0.5f, 7.5f, 3.5f, kWhite), GFX_OK);
    // Back to mode 0 through a float write, the register's last writer.
    const float zero[4] = {0, 0, 0, 0};
    ASSERT_EQ(dev->SetPixelShaderConstantF(reg["u_Mode"], zero, 1), GFX_OK);
    ASSERT_EQ(Rect(8.5f, -0.5f, 11.5f, 3.5f, kWhite), GFX_OK);
    // The three draws are read back together, so each must have kept the constants that were set
    // when it was issued.
    std::vector<uint32_t> px = ReadBackBuffer();
    // 80FF40 times the tint (1, 0, 1) loses its green.
    EXPECT_EQ(At(px, 1, 1), 0xFF800040u);
    // The weights 0, 1 and 0.2 become 00, FF and 33, as 0.2 * 255 = 51.
    EXPECT_EQ(At(px, 5, 1), 0xFF00FF33u);
    // White times the tint set before the first draw, which shows that mode 2 has ended and the
    // tint has persisted.
    EXPECT_EQ(At(px, 9, 1), 0xFFFF00FFu);
    EXPECT_EQ(dev->SetPixelShaderConstantF(4095, tint, 2), GFX_ERR_INVALIDCALL);
}

TEST_F(ProgramDraw, SamplersReadTheirStages) {
    GfxTexture a = MakeTexture(1, 1, {0xFFFFFF00u});
    GfxTexture b = MakeTexture(1, 1, {0xFF00FFFFu});
    GfxConstantDesc d0, d1;
    for (uint32_t i = 0; i < dev->GetConstantCount(prog); ++i) {
        GfxConstantDesc d;
        dev->GetConstantDesc(prog, i, &d);
        if (d.Name == "zd_BaseTexture") d0 = d;
        if (d.Name == "s_Second") d1 = d;
    }
    // A sampler's register index is the texture stage to bind.
    dev->SetTexture(d0.RegisterIndex, a);
    dev->SetTexture(d1.RegisterIndex, b);
    const int32_t on[1] = {1};
    ASSERT_EQ(dev->SetPixelShaderConstantB(reg["u_UseTexture"], on, 1), GFX_OK);
    ASSERT_EQ(TexRect(-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1), GFX_OK);
    EXPECT_EQ(At(ReadBackBuffer(), 1, 1), 0xFF00FF00u);  // yellow times cyan
    dev->SetTexture(d0.RegisterIndex, GfxTexture{});
    dev->SetTexture(d1.RegisterIndex, GfxTexture{});
    dev->Release(a);
    dev->Release(b);
}

TEST_F(ProgramDraw, ProgramAndFixedFunctionAlternate) {
    const float tint[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    dev->SetPixelShaderConstantF(reg["u_Tint"], tint, 1);
    ASSERT_EQ(Rect(-0.5f, -0.5f, 1.5f, 1.5f, kWhite), GFX_OK);
    dev->SetProgram(GfxProgram{});
    // With no program bound the tint must have no effect, so pixel 2 stays white.
    ASSERT_EQ(Rect(1.5f, -0.5f, 3.5f, 1.5f, kWhite), GFX_OK);
    dev->SetProgram(prog);
    // The tint is not sent again, so constants have to survive the switch to fixed function and
    // back.
    ASSERT_EQ(Rect(3.5f, -0.5f, 5.5f, 1.5f, kWhite), GFX_OK);
    std::vector<uint32_t> px = ReadBackBuffer();
    EXPECT_EQ(At(px, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(At(px, 2, 0), kWhite);
    EXPECT_EQ(At(px, 4, 0), 0xFF00FF00u);
    // A released program stays in use until replaced.
    ASSERT_EQ(dev->Release(prog), GFX_OK);
    EXPECT_TRUE(dev->IsLive(prog));
    EXPECT_EQ(dev->GetProgram(), prog);
    ASSERT_EQ(Rect(5.5f, -0.5f, 7.5f, 1.5f, kWhite), GFX_OK);
    // Replacing the released program ends its last use, after which the handle is dead for both
    // SetProgram and Release.
    dev->SetProgram(GfxProgram{});
    EXPECT_FALSE(dev->IsLive(prog));
    EXPECT_EQ(dev->SetProgram(prog), GFX_ERR_INVALIDCALL);
    EXPECT_EQ(dev->Release(prog), GFX_ERR_INVALIDCALL);
    prog = GfxProgram{};
}

}  // namespace

// A frame of a hundred thousand draws that each change the program's constants and textures, as
// a crowd of fighters draws: the driver may hold only a bounded part of them queued (a software
// driver keeps each queued draw's state in memory), and the pixels are those of the last draw.
TEST_F(ProgramDraw, AFrameOfManyDrawsKeepsTheDriverQueueBounded) {
    const uint32_t colours[2] = {0xFFFF0000u, 0xFF00FF00u};
    GfxTexture tex[2] = {MakeTexture(1, 1, {colours[0]}), MakeTexture(1, 1, {colours[1]})};
    GfxTexture second = MakeTexture(1, 1, {kWhite});
    // The shader multiplies both samplers, so a white texture here leaves the other one's colour
    // unchanged, whichever sampler owns which stage.
    ASSERT_EQ(dev->SetTexture(1, second), GFX_OK);
    const int32_t useTexture[4] = {1, 0, 0, 0};
    ASSERT_EQ(dev->SetPixelShaderConstantB(reg["u_UseTexture"], useTexture, 1),
              GFX_OK);
    // The heap in use, the software driver's queued draws with it.
    const auto heap = [] {
        const struct mallinfo2 m = mallinfo2();
        // glibc counts large blocks obtained by mmap apart from the arena's, so both figures are
        // needed.
        return m.uordblks + m.hblkhd;
    };
    // Taken after the textures exist, so the difference measures the draws. Starting peak from the
    // same value keeps the unsigned subtraction below from wrapping.
    const size_t before = heap();
    size_t peak = before;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        // The last draw gets a full tint. By the formula alone, i = 99999 leaves remainder 4 and
        // an alpha of about 0.996, so the final colour would not be exact.
        const float tint[4] = {1.0f, 1.0f, 1.0f, i == kDraws - 1 ? 1.0f : 1.0f - float(i % 7) / 1024.0f};
        ASSERT_EQ(dev->SetPixelShaderConstantF(reg["u_Tint"], tint, 1), GFX_OK);
        ASSERT_EQ(dev->SetTexture(0, tex[i & 1]), GFX_OK);
        ASSERT_EQ(TexRect(-0.5f, -0.5f, 31.5f, 31.5f, 0, 0, 1, 1), GFX_OK);
        // Sampled after every thousandth draw, the last time right after the final one and before
        // the read-back can drain the queue.
        if (i % 1000 == 999) peak = std::max(peak, heap());
    }
    // Unbounded, the driver held 600 MB to 1 GB here; bounded, under 200 MB whatever the count.
    EXPECT_LT(peak - before, size_t(400) << 20) << "held for one frame's draws";
    // The last index, 99999, is odd, so the target must be the green of colours[1].
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 0, 0, kSize, kSize, colours[(kDraws - 1) & 1], kBlack), 0);
    dev->SetTexture(0, GfxTexture{});
    dev->SetTexture(1, GfxTexture{});
    for (GfxTexture t : {tex[0], tex[1], second}) dev->Release(t);
}

}  // namespace test_gfx_program
