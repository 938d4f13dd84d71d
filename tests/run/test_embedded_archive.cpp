// The game's own archive: content/ builds a "FORM" archive the first and
// second walks accept, the build writes exactly those bytes, and the
// program's link function hands them over in place and writable.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/kit/kit.h"
#include "game/link.h"
#include "run_test_support.h"
#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/core/callstack.h"
#include "runtime/run/options.h"
#include "runtime/run/archive.h"
#include "tools/archive/archive_builder.h"
#include "tools/archive/manifest.h"

namespace test_embedded_archive {

namespace {

std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GameArchive : public RunWorldTest {
protected:
    void TearDown() override {
        // The sound readers' tables, emptied without a sound device.
        const bool newAudio = OptionUseNewAudio;
        OptionUseNewAudio = true;
        Audio_Quit();
        OptionUseNewAudio = newAudio;
        Sound_Free();
        RunWorldTest::TearDown();
    }
};

}  // namespace

TEST_F(GameArchive, ContentFolderBuildsTheArchiveTheBuildEmbeds) {
    // Manifests name the game's compiled functions by their sorted names.
    std::vector<std::string> names;
    for (const ScriptTableEntry& e : kit::CompiledFunctions()) names.emplace_back(e.name);
    archive::SetOggEncoderProgram(DRASSEL_OGG_ENCODER);
    std::vector<uint8_t> bytes =
        archive::BuildArchive(archive::Manifest_Load(DRASSEL_CONTENT_DIR, names, DRASSEL_ART_DIR));
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), "FORM", 4), 0);

    ASSERT_TRUE(Code_Load(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_TRUE(ArchiveHeaderRead);
    EXPECT_STREQ(ArchiveHeader.gameName, "Drassel Engine");
    EXPECT_STREQ(ArchiveHeader.displayName, "Drassel Engine");
    EXPECT_STREQ(ArchiveHeader.configName, "Default");
    EXPECT_EQ(ArchiveHeader.releaseFlag, 1);
    EXPECT_EQ(ArchiveHeader.bytecodeVersion, 16);
    EXPECT_EQ(ArchiveHeader.versionMajor, 1u) << "the old room layout";
    EXPECT_EQ(ArchiveHeader.windowWidth, 640u);
    EXPECT_EQ(ArchiveHeader.windowHeight, 360u);
    EXPECT_EQ(ArchiveHeader.infoFlags, 0x822u);
    EXPECT_NE(ArchiveHeader.steamAppId, 0u);
    EXPECT_FALSE(ArchiveHasLayers);
    EXPECT_TRUE(Archive_ProcessChunkList(bytes.data(), static_cast<uint32_t>(bytes.size())));

    // The build ran the same builder on the same folder.
    EXPECT_EQ(ReadFile(DRASSEL_ARCHIVE_FILE), bytes);
}

TEST_F(GameArchive, LinkHandsOverTheEmbeddedBytesWritable) {
    GameLinkRecord record{};
    game::GetCompiledGameLink(&record);
    const std::vector<uint8_t> file = ReadFile(DRASSEL_ARCHIVE_FILE);
    ASSERT_NE(record.archive, nullptr);
    ASSERT_EQ(record.archiveSize, file.size());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record.archive) % 16, 0u);
    EXPECT_EQ(std::memcmp(record.archive, file.data(), file.size()), 0);
    EXPECT_EQ(record.callStackHead, &CallStackHead);
    // The game's compiled functions and variable references come from the kit.
    EXPECT_EQ(record.compiledFunctionCount, static_cast<int32_t>(kit::CompiledFunctions().size()));
    EXPECT_EQ(record.compiledFunctions, kit::CompiledFunctions().data());
    ASSERT_NE(record.variableRefs, nullptr);
    ASSERT_NE(record.variableRefs[0], nullptr);
    EXPECT_EQ(record.variableRefs[kit::slot::Count], &kit::BuiltinVariableRefs[0])
        << "own variables come first, then the built-in names";

    // The runtime patches texture-page entries in place: the block is writable.
    const uint8_t last = record.archive[record.archiveSize - 1];
    record.archive[record.archiveSize - 1] = static_cast<uint8_t>(last ^ 0xFF);
    EXPECT_EQ(record.archive[record.archiveSize - 1], static_cast<uint8_t>(last ^ 0xFF));
    record.archive[record.archiveSize - 1] = last;

    // The first walk reads the embedded block where it lies.
    ASSERT_TRUE(Code_Load(record.archive, record.archiveSize));
    EXPECT_EQ(ArchiveHeader.windowWidth, 640u);
    EXPECT_GE(ArchiveHeader.address, record.archive);
    EXPECT_LT(ArchiveHeader.address, record.archive + record.archiveSize);
}

}  // namespace test_embedded_archive
