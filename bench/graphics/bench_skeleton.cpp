// 500 animated skeleton instances posed and drawn per frame on a headless
// device: the test skeleton (four bones, region and mesh attachments, a
// bounding box), each instance at its own frame, mixing between two
// animations on every fiftieth instance.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "tests/skeleton/skeleton_fixture.h"

namespace {

// Times posing and drawing 500 skeleton instances per frame. Scene writes the test skeleton to a
// temporary folder, loads it into one shared sprite and makes a CSkeletonInstance per figure from
// that sprite's data. Each timed frame then switches the animation of a few instances, and poses
// and draws all of them in turn.
constexpr int kInstances = 500;
constexpr int kView = 640;

struct Scene {
    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ok = GR_D3D_InitHeadless(kView, kView * 3 / 4, 0);
        if (!ok) return;
        namespace fs = std::filesystem;
        // The process id keeps two benchmark processes running at once out of each other's folder.
        dir = fs::temp_directory_path() / ("bench_skeleton_" + std::to_string(getpid()));
        fs::create_directories(dir);
        // Each unnamed stream closes at the end of its statement, so both files are complete
        // before the load below.
        std::ofstream(dir / "fighter.atlas") << skelfix::AtlasText();
        std::ofstream(dir / "fighter.json") << skelfix::SkeletonJson();
        ok = sprite.LoadFromFile((dir / "fighter.json").c_str());
        if (!ok) return;
        // The page image is made here rather than read from a file.
        const std::vector<uint8_t> px = skelfix::PagePixels();
        // Set only after the load has succeeded, since the atlas comes with the sprite.
        sprite.atlas->pages[0].texture =
            GR_Texture_CreateFromPixels(32, 16, px.data(), static_cast<uint32_t>(px.size()));
        for (int i = 0; i < kInstances; ++i) {
            states.push_back(std::make_unique<CSkeletonInstance>(sprite.data.get()));
            CSkeletonInstance& s = *states.back();
            s.SetSkin(i % 2 == 0 ? "green" : "blue");
            s.SetMix("walk", "wave", 0.5f);
            s.SetMix("wave", "walk", 0.5f);
        }
        GR_SetViewCullRect(0, 0, kView, kView * 3 / 4, 0);
        GR_MarkViewDirty();
    }
    ~Scene() {
        // The instances were made from a raw pointer to the sprite's data, so they go before the
        // sprite is freed.
        states.clear();
        sprite.Free();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        std::filesystem::remove_all(dir);
    }
    bool ok = false;
    std::filesystem::path dir;
    CSkeletonSprite sprite;
    std::vector<std::unique_ptr<CSkeletonInstance>> states;
};

void BM_SkeletonInstances_PoseAndDraw(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no device or no skeleton");
        return;
    }
    int tick = 0;
    for (auto _ : state) {
        GR_D3D_StartFrame();
        for (int i = 0; i < kInstances; ++i) {
            CSkeletonInstance& s = *scene.states[static_cast<size_t>(i)];
            // Ten instances switch in each frame, and each one switches every 50 frames. At tick
            // 53 these are 3, 53, 103 and so on up to 453, and 53 / 50 = 1 is odd, so they get
            // "walk".
            if (i % 50 == tick % 50) s.SetAnimation((tick / 50) % 2 == 0 ? "wave" : "walk");
            const float x = float((i * 37) % kView), y = float((i * 53) % (kView * 3 / 4));
            // Adding i puts neighbouring instances one frame apart, so they do not share a pose
            // time.
            s.Pose(tick + i, x, y, 1.0f, 1.0f, float(i % 8) * 10.0f, nullptr);
            s.DrawSkeleton(0xFFFFFF, 1.0f);
        }
        GR_D3D_EndFrame(true);
        ++tick;
    }
    state.counters["instances/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kInstances, benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = GR_FrameDrawCalls;
}

}  // namespace

BENCHMARK(BM_SkeletonInstances_PoseAndDraw)->Unit(benchmark::kMillisecond);
