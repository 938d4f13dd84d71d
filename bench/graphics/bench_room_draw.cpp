// A full drawn frame of a room: 5,000 animated sprite instances drawn by the
// room draw pass into the application surface, the surface copied to the
// window, and a GUI event that writes 200 lines of text, on llvmpipe.
//
// The sprite is a real one of the sprite table whose frames are page entries
// of one texture page, as an archive's are; the window services the pass asks
// for are stand-ins of this program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/graphics/bench_scene.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/graphics/draw_seams.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/graphics/text.h"
#include "runtime/graphics/window_services.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/instance_world.h"
#include "runtime/instance/object.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/matrix.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"
#include "runtime/core/script_table.h"

namespace {

// Times whole room frames. RoomScene builds the device, one sprite, two objects and a filled room
// before the timed loop, which then steps the images and calls Room_Draw between frame start and
// end. The 5,000 sprite instances use object 0, which has no events; a single writer instance uses
// object 1, whose GUI event leads through kCode to DrawText. Much of this state is global, so a
// scene must be taken down before another is built.
constexpr int kInstances = 5000;
constexpr int kLines = 200;
constexpr int kFrames = 4;
const char* const kLine = "The quick brown fox jumps over 13 dogs.";

// Four 16 x 16 frames side by side on one 64 x 16 page.
TexturePageEntry g_frames[kFrames];

void DrawText(CInstance*, CInstance*) {
    GR_Draw_SetColour(0xFFFFFF);
    for (int i = 0; i < kLines; ++i) GR_Text_Draw(4.0f + float(i % 4) * 150.0f, float(i / 4) * 9.0f, kLine, -1, -1);
}

// CCode(0) in RoomScene stands for the first entry, and the count passed with the table is 1, so
// both must follow when entries are added or moved.
const ScriptTableEntry kCode[] = {{"gui_text", {.event = &DrawText}}};

}  // namespace

// ---- Stand-ins ----

namespace {

struct RoomScene {
    RoomScene() {
        // Has to come before the device starts, because SDL picks its video driver when video is
        // initialised.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ok = GR_D3D_InitHeadless(640, 480, 0);
        if (!ok) return;
        std::vector<uint32_t> pixels(64 * 16);
        // The product wraps at 32 bits and the shift clears the top byte, so the OR alone sets
        // alpha and each pixel is opaque.
        for (int i = 0; i < 64 * 16; ++i) pixels[size_t(i)] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        page = GR_Texture_CreateFromPixels(64, 16, pixels.data(), 64 * 16 * 4);
        for (int f = 0; f < kFrames; ++f)
            g_frames[f] = TexturePageEntry{int16_t(f * 16), 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
        // Sprite 0: the four frames, 16 x 16 with the origin at the centre.
        CSprite* sprite = new CSprite();
        sprite->width = sprite->height = 16;
        sprite->xOrigin = sprite->yOrigin = 8;
        sprite->frameCount = kFrames;
        sprite->bboxMode = 2;
        sprite->bboxRight = sprite->bboxBottom = 15;
        // Half the diagonal of a 16 x 16 frame is about 11.3, rounded up.
        sprite->radius = 12;
        sprite->pageEntries =
            static_cast<TexturePageEntry**>(MEM_ALLOC_CLEAR(uint32_t(sizeof(TexturePageEntry*)) * kFrames));
        for (int f = 0; f < kFrames; ++f) sprite->pageEntries[f] = &g_frames[f];
        // The entries lie in the static array g_frames, not on the heap, so the sprite must not
        // own them.
        sprite->ownsPageEntries = false;
        SpriteTable().SetLength(1);
        SpriteTable().Set(0, sprite, nullptr);
        // Also sets the instance variable count, so it runs before the first CCode and CInstance
        // are made.
        bench::UseCompiledEvents(kCode, 1);
        CObjectZD* sprites = new CObjectZD(0);
        sprites->SetName("obj_sprite");
        ObjectMap_Insert(sprites);
        CObjectZD* text = new CObjectZD(1);
        text->SetName("obj_text");
        CEvent* event = new CEvent();
        event->SetCode(new CCode(0));
        text->SetEvent(EV_DRAW, 64, event);
        ObjectMap_Insert(text);
        ObjectCount = 2;
        room = new CRoom();
        room->width = 640;
        room->height = 480;
        room->colour = 0x402010;
        Run_SetCurrentRoom(room);
        for (int i = 0; i < kInstances; ++i) {
            // Positions run from 8 to 631 across and 8 to 471 down, so with its origin at 8 each
            // sprite lies wholly inside the room. Ids start at 100001 because the writer takes
            // 100000.
            CInstance* instance = new CInstance(float(8 + (i * 37) % 624), float(8 + (i * 53) % 464), 100001 + i, 0, true);
            instance->sprite_index = 0;
            instance->image_index = float(i % kFrames);
            instance->depth = float(i % 100);
            instance->visible = 1;
            InstanceList_InsertByDepth(&room->active, instance);
        }
        CInstance* writer = new CInstance(0, 0, 100000, 1, true);
        writer->visible = 1;
        InstanceList_InsertByDepth(&room->active, writer);
        ApplicationSurfaceWidth = 640;
        ApplicationSurfaceHeight = 480;
    }
    ~RoomScene() {
        // Without a device the constructor returned before making anything else.
        if (!ok) return;
        bench::ReleaseRoomAndEvents(room);
        GR_Surface_FreeAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
    }
    bool ok = false;
    int page = -1;
    CRoom* room = nullptr;
};

void BM_RoomFrame5000SpritesAnd200Lines(benchmark::State& state) {
    RoomScene scene;
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        GR_D3D_StartFrame();
        // A quarter step brings the next image after four drawn frames. This walk is part of the
        // measured time.
        for (CInstance* i = scene.room->active.first; i != nullptr; i = i->next) i->image_index += 0.25f;
        Room_Draw();
        GR_D3D_EndFrame(false);
        ++frames;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_RoomFrame5000SpritesAnd200Lines)->Unit(benchmark::kMillisecond);
