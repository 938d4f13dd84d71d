/*
 * Builds a small room on a headless device and lets test lambdas stand in for compiled event code.
 * AddEvent stores a label and action in g_slots and gives the event a code index; when that code
 * runs, SlotFunction looks the slot up, logs the label and runs the action. Console text goes into
 * the same log, so both can be checked in one order. An object must be added before its events,
 * and Window reads the result back while the frame that SetUp opened is still open.
 */
#include "views_world.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "graphics_doubles.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/run/error_report.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/draw_seams.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/graphics/window_services.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/object.h"
#include "runtime/particles/particle_system.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_seams.h"
#include "runtime/core/run_globals.h"
#include "runtime/run/run_state.h"
#include "runtime/core/script_table.h"

namespace {

constexpr int kSlots = 64;
// Exists only between SetUp and TearDown; it is null otherwise, which SlotFunction checks for.
std::vector<std::pair<std::string, std::function<void(CInstance*)>>>* g_slots = nullptr;
ViewsWorldTest* g_test = nullptr;

// The code table holds plain function pointers, which cannot carry a lambda's state, so each slot
// number gets its own instantiation and finds its action through N.
template <int N>
void SlotFunction(CInstance* self, CInstance*) {
    if (g_slots == nullptr || N >= static_cast<int>(g_slots->size())) return;
    auto& slot = (*g_slots)[N];
    VDoubles().log.push_back(slot.first);
    if (slot.second) slot.second(self);
}

// Expands to one entry per number in order, so entry 5 calls SlotFunction<5>, which serves the
// sixth event added.
template <int... N>
std::array<ScriptTableEntry, sizeof...(N)> MakeTable(std::integer_sequence<int, N...>) {
    return {ScriptTableEntry{"test_code", {.event = &SlotFunction<N>}}...};
}

// Built once and kept for the whole run, because CompiledFunctionTable is given a pointer into it.
const std::array<ScriptTableEntry, kSlots>& Table() {
    static const auto table = MakeTable(std::make_integer_sequence<int, kSlots>{});
    return table;
}


void OnExit(int) {}
void OnText(const TConsole*, const char* text, void*) {
    if (g_test != nullptr) VDoubles().log.push_back(std::string("text:") + text);
}

}  // namespace

ViewsDoubles& VDoubles() {
    static ViewsDoubles d;
    return d;
}

// Swaps red and blue and sets full alpha: 0x0000FF (red) becomes 0xFFFF0000, and 0x00FFFF (yellow)
// becomes 0xFFFFFF00.
uint32_t Argb(uint32_t c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

void FillRect(float x1, float y1, float x2, float y2, uint32_t colour) {
    // The far edges are passed one pixel in, turning the half-open range into inclusive corners: x
    // from 0 to 8 is passed as 0 and 7.
    GR_Draw_RectangleColour(x1, y1, x2 - 1.0f, y2 - 1.0f, colour, colour, colour, colour, false);
}

void ViewsWorldTest::SetUp() {
    // Has to be set before the device starts, since SDL reads the variable when it picks a video
    // driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    g_test = this;
    VDoubles() = ViewsDoubles();
    ResetGraphicsDoubles();
    Runtime_SetExitHook(OnExit);
    TConsole_SetCapture(OnText, nullptr);
    Error_ResetState();
    RunState_Reset();
    ArchiveHasLayers = false;
    CompiledCodeFlag = true;
    CompiledFunctionTable = Table().data();
    CompiledFunctionCount = kSlots;
    CodeEntryCount = kSlots;
    g_slots = new std::vector<std::pair<std::string, std::function<void(CInstance*)>>>();
    // These counts are process-wide, so the old values are kept for TearDown to put back.
    savedInstanceVariables = InstanceVariableCount;
    savedGlobalVariables = GlobalVariableCount;
    InstanceVariableCount = 2;
    GlobalVariableCount = 2;
    GlobalObject = TKObjectBase::Alloc(2, KIND_UNSET, 1);
    // A failed assertion leaves SetUp at once, but TearDown still runs, so it has to cope with a
    // room that is still null.
    ASSERT_TRUE(GR_D3D_InitHeadless(kWidth, kHeight, 0));
    ASSERT_TRUE(GR_D3D_StartFrame());
    ApplicationSurfaceEnabled = true;
    ApplicationSurfaceInUse = true;
    ApplicationSurfaceDrawEnable = true;
    ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
    ApplicationSurfaceWidth = kWidth;
    ApplicationSurfaceHeight = kHeight;
    SurfaceResizePending = false;
    CursorSprite = -1;
    GUIWidth = GUIHeight = -1.0f;
    GUIMaximise = false;
    KeepAspect = false;
    Sprite_Reset();
    Background_Reset();
    room = new CRoom();
    room->width = kWidth;
    room->height = kHeight;
    room->colour = 0x000000;
    room->showColour = 1;
    Run_SetCurrentRoom(room);
}

void ViewsWorldTest::TearDown() {
    Particle_Init();
    while (SurfaceStackTop > 0) GR_Surface_ResetTarget();
    // The current room is cleared before the delete, so that the global does not go on pointing at
    // freed memory.
    Run_SetCurrentRoom(nullptr);
    delete room;
    room = nullptr;
    GR_D3D_EndFrame(false);
    Sprite_Reset();
    Background_Reset();
    // Surfaces and textures are released while the device still exists; the shutdown comes after
    // them.
    GR_Surface_FreeAll();
    GR_Texture_FreeAll();
    GR_D3D_Shutdown();
    // Destroying the map with its values also deletes the objects AddObject made, so they need no
    // delete of their own.
    ObjectMap.Destroy(HASH_DELETE_VALUE);
    ObjectCount = 0;
    Code_FreeTable();
    TKObjectBase::Free(GlobalObject);
    GlobalObject = nullptr;
    TKObjectBase::FreePool();
    InstanceVariableCount = savedInstanceVariables;
    GlobalVariableCount = savedGlobalVariables;
    CompiledCodeFlag = false;
    CompiledFunctionTable = nullptr;
    CompiledFunctionCount = 0;
    CodeEntryCount = 0;
    CurrentEventObject = -1;
    EventNestingDepth = 0;
    delete g_slots;
    g_slots = nullptr;
    CameraManager.Clear();
    DefaultCameraId = -1;
    RunState_Reset();
    Error_ResetState();
    TConsole_SetCapture(nullptr, nullptr);
    Runtime_SetExitHook(nullptr);
    g_test = nullptr;
}

CObjectZD* ViewsWorldTest::AddObject(int index) {
    CObjectZD* o = new CObjectZD(index);
    o->SetName(("obj" + std::to_string(index)).c_str());
    o->flags |= OBJECT_FLAG_VISIBLE;
    ObjectMap_Insert(o);
    // Stays one above the highest index, gaps included: adding object 5 gives 6, and adding object
    // 2 afterwards leaves it at 6.
    if (index + 1 > ObjectCount) ObjectCount = index + 1;
    return o;
}

void ViewsWorldTest::AddEvent(int object, int type, int subtype, const std::string& label, Action action) {
    g_slots->push_back({label, std::move(action)});
    // The slot is the index just filled, and it doubles as the code index below. The table has 64
    // entries, so a 65th event gets slot 64 and fails the assertion.
    const int slot = static_cast<int>(g_slots->size()) - 1;
    ASSERT_LT(slot, kSlots);
    CEvent* event = new CEvent();
    event->SetCode(new CCode(slot));
    ObjectMap_Find(object)->SetEvent(type, subtype, event);
}

CInstance* ViewsWorldTest::AddInstance(float x, float y, int object, float depth) {
    CInstance* instance = new CInstance(x, y, ++nextId, object, true);
    // Depth must be set before the insertion below, which places the instance by it. The id was
    // incremented before use, so the first instance is 100001.
    instance->depth = depth;
    instance->visible = 1;
    InstanceList_InsertByDepth(&room->active, instance);
    return instance;
}

void ViewsWorldTest::Draw() { Room_Draw(); }

void ViewsWorldTest::AddBackground(int index, uint32_t colour, int width, int height) {
    // The table only grows: with 2 entries, index 4 makes it 5 long, while a lower index leaves
    // the length alone.
    if (BackgroundTable().Count() <= index) BackgroundTable().SetLength(index + 1);
    CBackground* background = new CBackground();
    background->CreateFromColour(width, height, colour, true);
    BackgroundTable().Set(index, background, nullptr);
}

void ViewsWorldTest::AddSprite(int index, int frames, int size) {
    // One strip with the frames side by side, so a row is size * frames pixels long. With three
    // frames of size 8, pixel (1, 1) of frame 2 lies at 1 * 24 + 2 * 8 + 1 = 41.
    std::vector<uint32_t> px(size_t(size) * frames * size);
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) px[size_t(y) * size * frames + size_t(f) * size + x] = Argb(FrameColour(f));
    CSprite* sprite = new CSprite();
    sprite->CreateFromImage(px.data(), size * frames, size, frames, false, false, false, 0, 0, true);
    if (SpriteTable().Count() <= index) SpriteTable().SetLength(index + 1);
    SpriteTable().Set(index, sprite, nullptr);
}

std::vector<uint32_t> ViewsWorldTest::Window() {
    // Drawing still waiting in the batch would be missing from the pixels read back.
    GR_Batch_Flush();
    int w = kWidth, h = kHeight;
    uint32_t* block = GR_D3D_ReadTargetPixels(kWidth, kHeight, 0, 0, &w, &h);
    EXPECT_NE(block, nullptr);
    // A failed read has already been reported; a full-size block of zeros keeps later At calls
    // within range.
    if (block == nullptr) return std::vector<uint32_t>(size_t(kWidth) * kHeight, 0);
    std::vector<uint32_t> px(block, block + size_t(w) * h);
    MEM_FREE(block);
    return px;
}
