// Thousands of damaged archives through both walks: each is read or refused,
// never a crash or a read outside the archive (the sanitizer build checks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "archive_test_support.h"
#include "runtime/core/archive_view.h"
#include "runtime/run/archive.h"
#include "tools/archive/archive_builder.h"

namespace test_mutation {

using namespace archive;

namespace {

std::vector<uint8_t> BaseArchive() {
    ArchiveContent c;
    c.header.fileName = "m";
    c.header.gameName = "Mutant";
    c.header.displayName = "Mutant Game";
    c.header.roomOrder = {0, 1, 2};
    c.scripts.push_back(ScriptContent{"scr_a", 1});
    c.globalInitCodes = {2};
    Image image(6, 5);
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 6; ++x) image.Set(x, y, uint8_t(x * 40), uint8_t(y * 50), 9, 255);
    c.images.push_back(PackedImageContent{"spr", image, false});
    c.images.push_back(PackedImageContent{"spr2", image, true});
    c.pack.pageSize = 16;
    return BuildArchive(c);
}

std::vector<uint32_t> ChunkStarts(const std::vector<uint8_t>& a) {
    std::vector<uint32_t> starts;
    for (uint32_t pos = 8; pos + 8 <= a.size(); pos += 8 + Archive_U32(&a[pos + 4])) starts.push_back(pos);
    return starts;
}

class ArchiveMutation : public ArchiveTest {};

}  // namespace

TEST_F(ArchiveMutation, DamagedArchivesNeverCrashTheWalks) {
    const std::vector<uint8_t> base = BaseArchive();
    const std::vector<uint32_t> starts = ChunkStarts(base);
    std::mt19937 rng(20240611u);
    auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
    int refused = 0;        // by the first walk
    int refusedLater = 0;   // by the second
    int read = 0;
    constexpr int kArchives = 4000;
    for (int iteration = 0; iteration < kArchives; ++iteration) {
        std::vector<uint8_t> a = base;
        const int edits = 1 + static_cast<int>(pick(3));
        for (int e = 0; e < edits; ++e) {
            const uint32_t size = static_cast<uint32_t>(a.size());
            const uint32_t chunk = starts[pick(static_cast<uint32_t>(starts.size()))];
            const uint32_t specials[] = {0, 1, 4, size, size - 1, size - 4, size + 4, 0x7FFFFFFFu, 0xFFFFFFFFu,
                                         0xFFFFFFFCu, chunk, chunk + 8, static_cast<uint32_t>(rng())};
            const uint32_t value = specials[pick(static_cast<uint32_t>(std::size(specials)))];
            switch (pick(7)) {
            case 0:  // truncation
                a.resize(pick(size) + 1);
                break;
            case 1:  // a chunk's length
                if (chunk + 8 <= size) Archive_PutU32(&a[chunk + 4], value);
                break;
            case 2:  // an unknown or changed chunk id
                if (chunk + 4 <= size) a[chunk + pick(4)] = static_cast<uint8_t>(rng());
                break;
            case 3:  // a word inside a chunk: counts and offsets
                if (chunk + 12 <= size) {
                    const uint32_t len = std::min(Archive_U32(&a[chunk + 4]), size - chunk - 8);
                    if (len >= 4) Archive_PutU32(&a[chunk + 8 + (pick(len / 4) * 4)], value);
                }
                break;
            case 4:  // any byte
                a[pick(size)] ^= static_cast<uint8_t>(1u << pick(8));
                break;
            case 5:  // any aligned word
                if (size >= 4) Archive_PutU32(&a[pick(size / 4) * 4], value);
                break;
            default:  // a header field
                if (starts[0] + 8 + 0x84 <= size) Archive_PutU32(&a[starts[0] + 8 + pick(0x84 / 4) * 4], value);
                break;
            }
        }
        // Keep the container length right half the time, so the walks go in.
        if (a.size() >= 8 && pick(2) == 0) Archive_PutU32(&a[4], static_cast<uint32_t>(a.size() - 8));
        // An exact-size heap block: any read past it is caught by the sanitizer.
        std::unique_ptr<uint8_t[]> block(new uint8_t[a.size()]);
        std::memcpy(block.get(), a.data(), a.size());

        Archive_Reset();
        g_seams = SeamCalls();
        captured.debug.clear();
        const uint32_t size = static_cast<uint32_t>(a.size());
        if (!Code_Load(block.get(), size)) {
            EXPECT_TRUE(ArchiveDamaged);
            ++refused;
            continue;
        }
        if (Archive_ProcessChunkList(block.get(), size))
            ++read;
        else {
            ++refusedLater;
            EXPECT_TRUE(ArchiveDamaged || captured.debug.find("unknown Chunk") != std::string::npos) << captured.debug;
        }
        // Whatever was kept points inside the archive.
        for (int32_t i = 0; i < ArchiveTexturePageCount; ++i) {
            const ArchiveTexturePage& p = ArchiveTexturePages[i];
            EXPECT_GE(p.png, block.get());
            EXPECT_LE(p.png + p.pngLength, block.get() + size);
        }
    }
    // Every outcome occurs often: the damage reaches both walks' readers.
    EXPECT_GT(refused, kArchives / 4);
    EXPECT_GT(refusedLater, kArchives / 20);
    EXPECT_GT(read, kArchives / 20);
}

}  // namespace test_mutation
