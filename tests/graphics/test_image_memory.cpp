// Images whose memory cannot be had, and files far longer than the image
// their header declares: the load fails as a damaged image does, nothing is
// written through a missing block, and the file is not read.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "console_recorder.h"
#include "graphics_doubles.h"
#include "image_samples.h"
#include "runtime/core/functions.h"
#include "runtime/data/load_save.h"
#include "runtime/graphics/background_table.h"
#include "runtime/graphics/bitmap.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/run/error_report.h"

namespace test_image_memory {

namespace {

// A number from /proc/self/status ("VmSize", "VmHWM", ... in kB).
long StatusKB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

#if !defined(ZINDRAL_SANITIZE) && !defined(ZINDRAL_SANITIZE_THREAD)
// In a child: limits the address space to grow by `headroomMB` only, runs
// the case and ends with 0 when it answers true.
[[noreturn]] void LimitedChild(long headroomMB, const std::function<bool()>& body) {
    const long size = StatusKB("VmSize");
    rlimit r{};
    r.rlim_cur = r.rlim_max = static_cast<rlim_t>(size + headroomMB * 1024) * 1024;
    if (size < 0 || setrlimit(RLIMIT_AS, &r) != 0) std::_Exit(2);
    std::_Exit(body() ? 0 : 1);
}
#endif

// Runs the case in such a child; it passes when the case answers true and
// the child ends normally.
void UnderMemoryLimit(long headroomMB, const std::function<bool()>& body) {
#if defined(ZINDRAL_SANITIZE) || defined(ZINDRAL_SANITIZE_THREAD)
    // The sanitizers' shadow memory does not live under an address-space limit.
    (void)headroomMB;
    (void)body;
    GTEST_SKIP() << "no address-space limit under the sanitizer";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LimitedChild(headroomMB, body), ::testing::ExitedWithCode(0), "");
#endif
}

// In a child: the resident memory that reading the file adds at its peak
// stays under 64 MB, and neither reader takes it.
[[noreturn]] void ReadLongFileChild() {
    std::FILE* reset = std::fopen("/proc/self/clear_refs", "w");
    if (reset == nullptr || std::fputs("5", reset) < 0 || std::fclose(reset) != 0) std::_Exit(2);
    const long before = StatusKB("VmRSS");
    const int sprite = Sprite_Add("long.png", 1, false, false, false, false, 0, 0);
    const int background = Background_Add("long.png", false, false, false);
    const long grown = StatusKB("VmHWM") - before;
    std::_Exit(sprite == -1 && background >= 0 && grown < 64 * 1024 ? 0 : 1);
}

// A 1-bit grey PNG of w x h black pixels: a few kilobytes for any size.
samples::Bytes BlackPNG(int w, int h) {
    samples::PNGSpec spec;
    spec.width = w;
    spec.height = h;
    spec.colourType = 0;
    spec.depth = 1;
    spec.rows.assign(static_cast<size_t>(h), std::vector<uint8_t>(static_cast<size_t>((w + 7) / 8), 0));
    return samples::PNG_Raw(spec);
}

class ImageMemory : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        previousHook_ = Runtime_SetExitHook([](int) {});
        ASSERT_TRUE(GR_D3D_InitHeadless(32, 32, 0));
        Sprite_Reset();
        Background_Reset();
        ResetGraphicsDoubles();
    }
    void TearDown() override {
        Sprite_Reset();
        Background_Reset();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        ResetGraphicsDoubles();
        Runtime_SetExitHook(previousHook_);
    }
    ExitHook previousHook_ = nullptr;
};

}  // namespace

TEST_F(ImageMemory, AnImageWithoutItsBlockStaysInvalid) {
    UnderMemoryLimit(64, [] {
        const CBitmap32 flat(8192, 8192, 0x123456u);
        CBitmap32 copy(flat);
        copy.Assign(flat);
        const CBitmap32 gradient(8192, 8192, 0u, 0xFFFFFFu, 0);
        return !flat.IsValid() && flat.Pixels() == nullptr && !copy.IsValid() && !gradient.IsValid() &&
               BitmapLoader::Create(std::vector<uint32_t>(4).data(), 8192, 8192) == nullptr;
    });
}

// The realistic case: a small file declaring far more pixels than memory holds.
TEST_F(ImageMemory, APictureTooLargeForMemoryFailsAsADamagedOneDoes) {
    PutGameFile("huge.png", BlackPNG(8192, 8192));
    PutGameFile("small.png", BlackPNG(16, 8));
    UnderMemoryLimit(160, [] {
        const int huge = Sprite_Add("huge.png", 1, false, false, false, false, 0, 0);
        const int replaced = Sprite_Add("small.png", 1, false, false, false, false, 0, 0);
        const bool kept = replaced >= 0 && !Sprite_Replace(replaced, "huge.png", 1, false, false, false, false, 0, 0) &&
                          CSprite_GetWidth(Sprite_Get(replaced)) == 16;
        const int background = Background_Add("huge.png", false, false, false);
        return huge == -1 && kept && background >= 0 && Background_Get(background)->GetTexture() == -1;
    });
}

// A file of 1.5 GB (sparse: no disk) opening as a 4 x 4 PNG is refused from
// its header and never read.
TEST_F(ImageMemory, AFileFarLongerThanItsImageIsNotRead) {
    PutGameFile("long.png", BlackPNG(4, 4));
    char path[1024];
    LoadSave_GetReadFileName(path, sizeof path, "long.png");
    ASSERT_EQ(truncate(path, 1536LL << 20), 0);
    ConsoleRecorder console;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadLongFileChild(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Sprite_Add("long.png", 1, false, false, false, false, 0, 0), -1);
    EXPECT_TRUE(console.Has(std::string("Image file ") + path + " refused: a PNG file longer than its image\n"))
        << console.text;
}

}  // namespace test_image_memory
