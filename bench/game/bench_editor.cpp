// The level editor with a full stage: 2,000 placed blocks on a 4096 x 4096
// map, one of them held with the left button and dragged to and fro over its
// neighbours, so that every frame moves it, checks it for overlaps and walks
// the placed objects, then draws the world and the side panel. CPU time of
// one editor frame (step and draw).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "tests/drassel/assembler_fixture.h"
#include "tests/drassel/drassel_fixture.h"
#include "tests/drassel/instance_access.h"

namespace {

using kit::Value;
namespace var = kit::var;

constexpr double kMapSize = 4096;
constexpr int kColumns = 50, kRows = 40;  // 2,000 blocks
constexpr double kPitch = 48, kOrigin = 64;

CInstance* Editor() { return drassel::FindInstance(obj::obj_editor); }

// Battle slot 0 opened in the editor room, as the assembler's slot button does.
bool OpenSlot() {
    if (!drassel::assembler::EnterEditor() || !drassel::assembler::Activate("Battle")) return false;
    for (const drassel::assembler::Item& i : drassel::assembler::Items()) {
        if (i.sID != 606 || i.lev != 0) continue;
        drassel::InGame g(drassel::access::Of(i.id));
        game::menu_callback(606, 2);
        break;
    }
    drassel::Frames(2);
    return Editor() != nullptr;
}

// The blocks in a grid from the view's corner, registered as the editor
// registers what it places; the view at the map's corner.
void PlaceBlocks() {
    drassel::InGame g(Editor());
    kit::self[var::editorReady] = 1;
    kit::self[var::mapWidth] = kMapSize;
    kit::self[var::mapHeight] = kMapSize;
    kit::global[var::room_width] = kMapSize;
    kit::global[var::room_height] = kMapSize;
    double n = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column, n += 1) {
            const Value b = bench::Place(obj::obj_block, kOrigin + kPitch * column, kOrigin + kPitch * row, n);
            kit::self[var::objectInfo](n, 1) = n;
            kit::self[var::objectInfo](n, 0) = b;
        }
    kit::global[var::view_xview][0] = 0;
    kit::global[var::view_yview][0] = 0;
}

// The window pixel that shows a room point.
void WindowPoint(double rx, double ry, int* wx, int* wy) {
    int w = 0, h = 0;
    drassel::WindowSize(&w, &h);
    drassel::InGame g(Editor());
    const double vx = kit::global[var::view_xview][0].get().real(), vy = kit::global[var::view_yview][0].get().real();
    const double vw = kit::global[var::view_wview][0].get().real(), vh = kit::global[var::view_hview][0].get().real();
    *wx = static_cast<int>(std::lround((rx - vx) * w / vw));
    *wy = static_cast<int>(std::lround((ry - vy) * h / vh));
}

int gx = 0, gy = 0;  // the dragged block's first window point

// The left button pressed on a block in the middle of the view's left half.
bool Grab() {
    double vw = 0, vh = 0;
    {
        drassel::InGame g(Editor());
        vw = kit::global[var::view_wview][0].get().real();
        vh = kit::global[var::view_hview][0].get().real();
    }
    const int column = static_cast<int>((vw * 0.3 - kOrigin) / kPitch);
    const int row = static_cast<int>((vh * 0.5 - kOrigin) / kPitch);
    WindowPoint(kOrigin + kPitch * column + 8, kOrigin + kPitch * row + 8, &gx, &gy);
    drassel::MouseMove(gx, gy);
    drassel::Frames(1);
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    drassel::InGame g(Editor());
    return kit::truthy(bi::instance_exists(kit::self[var::current])) && kit::truthy(kit::self[var::clickedMap]);
}

// Each frame the pointer moves on along a square of 40 window pixels, so the
// block crosses its neighbours' places.
void BM_EditorDragFrame(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        const int k = frame++ % 40;
        const int side = (frame / 40) % 4;
        const int dx = side == 0 ? k : side == 1 ? 40 : side == 2 ? 40 - k : 0;
        const int dy = side == 0 ? 0 : side == 1 ? k : side == 2 ? 40 : 40 - k;
        drassel::MouseMove(gx + dx, gy + dy);
        drassel::Frames(1);
        if (!drassel::Running() || drassel::RoomIndex() != rm::rm_editor) {
            state.SkipWithError("the editor was left");
            break;
        }
    }
}

// CPU time of the whole process: the offscreen device renders on threads of
// its own.
BENCHMARK(BM_EditorDragFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    if (!OpenSlot()) {
        std::fprintf(stderr, "the editor could not be opened: %s\n", drassel::LastError().c_str());
        return 1;
    }
    PlaceBlocks();
    drassel::Frames(2);
    if (!Grab()) {
        std::fprintf(stderr, "no block was grabbed: %s\n", drassel::LastError().c_str());
        return 1;
    }
    {
        drassel::InGame g(Editor());
        const Value c = kit::self[var::current];
        std::printf("editor: %d placed blocks, room %d, the grabbed block at %s, %s, last error \"%s\"\n",
                    drassel::InstanceCount(obj::obj_block), drassel::RoomIndex(),
                    bi::string(kit::of(c)[var::x]).text().c_str(), bi::string(kit::of(c)[var::y]).text().c_str(),
                    drassel::LastError().c_str());
    }
    benchmark::RunSpecifiedBenchmarks();
    {
        drassel::InGame g(Editor());
        const Value c = kit::self[var::current];
        std::printf("after the run: the dragged block at %s, %s; last error \"%s\"\n",
                    bi::string(kit::of(c)[var::x]).text().c_str(), bi::string(kit::of(c)[var::y]).text().c_str(),
                    drassel::LastError().c_str());
    }
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
