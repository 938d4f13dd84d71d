// SHDR written by the builder and read back by the shader loader, compiled
// on a headless device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive_test_support.h"
#include "runtime/core/archive_view.h"
#include "runtime/render/device.h"
#include "runtime/render/shader.h"
#include "runtime/run/archive.h"
#include "tools/archive/archive_builder.h"

namespace test_shaders_roundtrip {

using namespace archive;

namespace {

// Both GLSL programs built from this stage share it, so a compile failure in this suite must come
// from the fragment text. It reads element 4 of zd_Matrices, which keeps that uniform in use and
// lets the loader find it.
const char* const kVS =
    "#version 120\n"
    "attribute vec3 in_Position;\n"
    "attribute vec4 in_Colour;\n"
    "uniform mat4 zd_Matrices[5];\n"
    "varying vec4 v_Colour;\n"
    "void main() {\n"
    "  v_Colour = in_Colour;\n"
    "  gl_Position = zd_Matrices[4] * vec4(in_Position, 1.0);\n"
    "}\n";

// Each input is multiplied into the result. A GLSL compiler may drop uniforms that do not affect
// the output, and the first test expects both u_Tint and zd_BaseTexture to be found after linking.
const char* const kFS =
    "#version 120\n"
    "varying vec4 v_Colour;\n"
    "uniform vec4 u_Tint;\n"
    "uniform sampler2D zd_BaseTexture;\n"
    "void main() { gl_FragColor = v_Colour * u_Tint * texture2D(zd_BaseTexture, vec2(0.5)); }\n";

// Parses correctly but assigns a vec3 to the vec4 gl_FragColor. That type error makes the fragment
// stage fail while the vertex stage still compiles.
const char* const kBrokenFS = "#version 120\nvoid main() { gl_FragColor = vec3(1.0); }\n";

// Builds four slots, one of them empty. Because the empty slot takes no record, the loaded indexes
// close up: shd_tint is 0, shd_broken is 1 and shd_hlsl_only is 2, not 3.
ArchiveContent Content() {
    ArchiveContent c;
    c.header.gameName = "ShaderTest";
    c.header.roomOrder = {0};

    ShaderContent tint;
    tint.name = "shd_tint";
    tint.type = 1;
    // The texts in slots 0 and 1 declare no uniforms. Finding u_Tint later therefore shows that
    // the pair in slots 2 and 3 was the one compiled.
    tint.sources[0] = "precision mediump float; void main() {}";
    tint.sources[1] = "precision mediump float; void main() {}";
    tint.sources[2] = kVS;
    tint.sources[3] = kFS;
    // Slot 4 is filled and slot 5 left unset, so the read-back loop meets both a text and a null
    // within the same record.
    tint.sources[4] = "float4 main() : POSITION { return 0; }";
    // kVS declares just the first two names. The expected count of 3 thus comes from the record's
    // list, not from the attributes of the compiled program.
    tint.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    c.shaders.push_back(tint);

    c.shaders.push_back(std::nullopt);  // an empty slot takes no record

    ShaderContent broken;
    broken.name = "shd_broken";
    broken.type = 2;
    broken.sources[2] = kVS;
    broken.sources[3] = kBrokenFS;
    ShaderExtensionContent ext;
    ext.count = 2;
    // Index 0 of the blocks stays empty and index 1 is filled, here and in moreBlocks. The reader
    // must give a null pointer for the first and a bound pointer for the second.
    ext.blocks[1] = {1, 2, 3, 4, 5};
    ext.values = {7, 8, 9, 10};
    ext.moreBlocks[1] = {0xAA, 0xBB};
    ext.unusedWord = 0x1234;
    broken.extension = ext;
    c.shaders.push_back(broken);

    // Has no text in slots 2 and 3, so there is nothing for this device to compile and the loader
    // must report the shader as invalid.
    ShaderContent hlslOnly;
    hlslOnly.name = "shd_hlsl_only";
    hlslOnly.sources[4] = "float4 main() : POSITION { return 0; }";
    hlslOnly.sources[5] = "float4 main() : COLOR { return 1; }";
    c.shaders.push_back(hlslOnly);
    return c;
}

class ShaderRoundTrip : public ArchiveTest {
protected:
    // The video driver is chosen before the device starts, because SDL reads the variable when its
    // video part is initialised. If the device fails to start, the fatal assertion skips the test
    // body, but TearDown still runs.
    void SetUp() override {
        ArchiveTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(GR_D3D_InitHeadless(32, 32, 0));
    }
    // Undoes SetUp in reverse: the shaders go first, while the device that compiled them still
    // exists.
    void TearDown() override {
        Shader_FreeAll();
        GR_D3D_Shutdown();
        ArchiveTest::TearDown();
    }

    // Reads the archive's SHDR chunk through the second walk.
    void Load(std::vector<uint8_t>& a) {
        // The loaded shaders keep pointers into this buffer, so the caller's vector must outlive
        // their use. A failed assertion here returns from Load alone; the test goes on to its own
        // next check.
        ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size()))) << captured.debug;
        ASSERT_TRUE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size()))) << captured.debug;
    }
};

TEST_F(ShaderRoundTrip, RecordsReadBackWithTheirTextsAttributesAndExtensionBlock) {
    const ArchiveContent content = Content();
    std::vector<uint8_t> a = BuildArchive(content);
    Load(a);

    ASSERT_EQ(ShaderCount, 3);
    Shader* tint = Shader_Get(0);
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->index, 0);
    EXPECT_STREQ(tint->name, "shd_tint");
    EXPECT_EQ(tint->type, 1u);
    for (int i = 0; i < SHADER_SOURCE_COUNT; ++i) {
        // Slots without text are compared as well, so a reader that shifts texts by one slot fails
        // here.
        const auto& want = content.shaders[0]->sources[static_cast<size_t>(i)];
        if (want) EXPECT_STREQ(tint->sources[i], want->c_str()) << i;
        else EXPECT_EQ(tint->sources[i], nullptr) << i;
    }
    ASSERT_EQ(tint->attributeCount, 3);
    EXPECT_STREQ(tint->attributes[0], "in_Position");
    EXPECT_STREQ(tint->attributes[2], "in_TextureCoord");
    // Texts point into the archive.
    EXPECT_GE(reinterpret_cast<const uint8_t*>(tint->name), a.data());
    EXPECT_LT(reinterpret_cast<const uint8_t*>(tint->name), a.data() + a.size());
    // The GLSL pair compiled, with its uniform table.
    EXPECT_EQ(tint->errorText, nullptr);
    ASSERT_NE(tint->native, nullptr);
    // Zero is a valid position, so the checks on uniforms and sampler accept it and reject
    // negative results.
    EXPECT_GE(tint->uniformMatrices, 0);
    EXPECT_GE(NativeShader_FindUniform(tint, "u_Tint"), 0);
    EXPECT_GE(tint->baseTextureSampler, 0);
    EXPECT_EQ(Shader_Find("shd_tint"), 0);

    Shader* broken = Shader_Get(1);
    ASSERT_NE(broken, nullptr);
    EXPECT_STREQ(broken->name, "shd_broken");
    EXPECT_EQ(broken->type, 2u);  // bit 31 (the extension block) removed
    EXPECT_EQ(broken->attributeCount, 0);
    EXPECT_EQ(broken->extensionData[0], nullptr);
    ASSERT_NE(broken->extensionData[1], nullptr);
    EXPECT_EQ(std::memcmp(broken->extensionData[1], "\x01\x02\x03\x04\x05", 5), 0);
    EXPECT_EQ(broken->extensionValues[0], 7u);
    EXPECT_EQ(broken->extensionValues[3], 10u);
    EXPECT_EQ(broken->extensionMore[0], nullptr);
    ASSERT_NE(broken->extensionMore[1], nullptr);
    EXPECT_EQ(broken->extensionMore[1][0], 0xAA);
    // A shader that fails to compile keeps its place in the table with its name and record data.
    // The failure shows in errorText and failedStage.
    ASSERT_NE(broken->errorText, nullptr);
    EXPECT_EQ(broken->failedStage, SHADER_STAGE_FRAGMENT);
    EXPECT_NE(captured.debug.find("Error in fragment shader \"shd_broken\"\n\n "), std::string::npos) << captured.debug;

    Shader* hlslOnly = Shader_Get(2);
    ASSERT_NE(hlslOnly, nullptr);
    EXPECT_STREQ(hlslOnly->errorText, "Invalid shader");
    EXPECT_NE(captured.debug.find(
                  "Invalid shader (is it marked as incompatible type for this target?) \"shd_hlsl_only\":\n"),
              std::string::npos)
        << captured.debug;
}

// The first archive stays alive in its own vector during the second load, since the old table's
// texts point into it until they are replaced.
TEST_F(ShaderRoundTrip, ANewLoadReplacesTheTable) {
    std::vector<uint8_t> a = BuildArchive(Content());
    Load(a);
    ASSERT_EQ(ShaderCount, 3);
    // Puts a shader of the first table in use before reloading. The new load must clear both
    // global pointers, or they would refer to a shader that no longer exists.
    Shader_SetPending(Shader_Get(0));
    Shader_Apply();
    ArchiveContent one;
    one.header.roomOrder = {0};
    ShaderContent s;
    s.name = "shd_only";
    s.sources[2] = kVS;
    s.sources[3] = kFS;
    one.shaders.push_back(s);
    std::vector<uint8_t> b = BuildArchive(one);
    Load(b);
    ASSERT_EQ(ShaderCount, 1);
    EXPECT_STREQ(Shader_Get(0)->name, "shd_only");
    EXPECT_EQ(CurrentShader, nullptr);
    EXPECT_EQ(PendingShader, nullptr);
}

TEST_F(ShaderRoundTrip, ArchivesWithoutShadersWriteNoShaderChunk) {
    ArchiveContent none;
    none.header.roomOrder = {0};
    const std::vector<uint8_t> a = BuildArchive(none);
    bool found = false;
    // Walks the chunks by hand, starting after the 8-byte outer header. Each step skips a chunk's
    // tag, size word and data: a chunk at 8 with 20 bytes of data leads to 36. The condition keeps
    // the header reads inside the buffer.
    for (size_t pos = 8; pos + 8 <= a.size(); pos += 8 + Archive_U32(&a[pos + 4]))
        if (std::memcmp(&a[pos], "SHDR", 4) == 0) found = true;
    EXPECT_FALSE(found);
}

TEST_F(ShaderRoundTrip, ADamagedRecordIsReportedAndStopsTheWalk) {
    std::vector<uint8_t> a = BuildArchive(Content());
    size_t shdr = 0;
    for (size_t pos = 8; pos + 8 <= a.size(); pos += 8 + Archive_U32(&a[pos + 4]))
        if (std::memcmp(&a[pos], "SHDR", 4) == 0) shdr = pos;
    // Zero can stand for not found because the walk starts at 8.
    ASSERT_NE(shdr, 0u);
    // The first record's attribute count runs far past the archive.
    const uint32_t record = Archive_U32(&a[shdr + 12]);
    // The chunk's tag, size and record count fill 12 bytes, so the word at 12 is the first
    // record's offset. It counts from the start of the archive and can index the buffer directly.
    Archive_PutU32(&a[record + 40], 0x00FFFFFFu);
    // Code_Load must still succeed: the damage is met in the second walk, when the SHDR records
    // are read.
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    EXPECT_FALSE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size())));
    EXPECT_NE(std::string(Archive_DamageText()).find("SHDR"), std::string::npos) << Archive_DamageText();
}

}  // namespace

}  // namespace test_shaders_roundtrip
