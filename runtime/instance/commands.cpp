/*
 * Room, game and instance commands that reach an instance through its setters, so box marking and
 * the derived motion values follow by themselves. Snapping and wrapping end in SetPosition;
 * heading for a point goes through the speed setters. A restart is a request left in PendingRoom,
 * which the event dispatcher reads. Errors are reported and the command then returns with nothing
 * changed.
 */
#include "runtime/instance/commands.h"

#include <cmath>
#include <cstdio>

#include "runtime/core/error_report.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/room_info.h"
#include "runtime/core/run_state.h"
#include "runtime/data/png_writer.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_seams.h"
#include "runtime/render/device.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/render_seams.h"

namespace {

// Nearest integer with ties to even (the default rounding mode).
double RoundHalfEven(double v) { return std::nearbyint(v); }

// Pixel words 0xAARRGGBB in memory order B, G, R, A become R, G, B, A.
void Image_SwapRedBlue(uint32_t* pixels, int count) {
    // Works in place on bytes 0 and 2 of each pixel; green and alpha stay. 0xFF112233 lies in
    // memory as 33 22 11 FF and becomes 11 22 33 FF.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(pixels);
    for (int i = 0; i < count; ++i) {
        uint8_t* p = bytes + static_cast<size_t>(i) * 4;
        const uint8_t t = p[0];
        p[0] = p[2];
        p[2] = t;
    }
}

}  // namespace

const char* Message_WithNumber(const char* message, int n) {
    static char buffer[1024];
    // Text beyond 1023 characters is cut and still terminated; a NULL message leaves just the
    // number.
    std::snprintf(buffer, sizeof(buffer), "%s%d", message != nullptr ? message : "", n);
    return buffer;
}

void Game_Restart() {
    // Nothing is torn down here: the running event goes on, and the dispatcher filters later
    // events while the request waits.
    PendingRoom = ROOM_RESTART_GAME;
    if (ArchiveHasLayers && ArchiveHeader.releaseFlag == 0) RenderHost->Debug_AddTag(2, "Game restarted");
}

void Command_InstanceSprite(CInstance* instance, int sprite) {
    if (Sprite_Exists(sprite)) {
        instance->SetSpriteIndex(sprite);
        return;
    }
    Error_ReportRuntime(Message_WithNumber("Setting instance to non-existing sprite: ", sprite), false);
}

void Command_MoveSnap(CInstance* instance, float hsnap, float vsnap) {
    float x = instance->x;
    float y = instance->y;
    // A zero or negative snap skips its axis, which also keeps zero out of the division. With
    // hsnap 16, x = 24 gives 1.5, rounds to 2 and lands on 32; x = 40 gives 2.5, also rounds to 2
    // and lands on 32 too.
    if (hsnap > 0.0f)
        x = static_cast<float>(RoundHalfEven(static_cast<double>(x) / static_cast<double>(hsnap)) * static_cast<double>(hsnap));
    if (vsnap > 0.0f)
        y = static_cast<float>(RoundHalfEven(static_cast<double>(y) / static_cast<double>(vsnap)) * static_cast<double>(vsnap));
    instance->SetPosition(x, y);
}

void Command_MoveWrap(CInstance* instance, bool horizontal, bool vertical) {
    double w = 0.0;
    double h = 0.0;
    // Without an existing sprite both sizes stay 0 and the wrap shifts by exactly the room size.
    // The scales keep their sign, so a mirrored instance has a negative size here.
    if (instance->sprite_index >= 0 && Sprite_Exists(instance->sprite_index)) {
        CSprite* sprite = Sprite_Get(instance->sprite_index);
        w = static_cast<double>(CSprite_GetWidth(sprite)) * static_cast<double>(instance->image_xscale);
        h = static_cast<double>(CSprite_GetHeight(sprite)) * static_cast<double>(instance->image_yscale);
    }
    const double roomWidth = CurrentRoom != nullptr ? RoomInfos->width(CurrentRoom) : 0;
    const double roomHeight = CurrentRoom != nullptr ? RoomInfos->height(CurrentRoom) : 0;
    if (horizontal) {
        const double x = instance->x;
        // The speed's sign must agree with the side left, so an instance just placed beyond the
        // far edge is not sent straight back. In a room 640 wide with w = 32, x = -5 moving left
        // becomes 667; x = 650 moving right becomes -22.
        if (instance->hspeed < 0.0f && x < 0.0)
            instance->SetPosition(static_cast<float>(roomWidth + x + w), instance->y);
        else if (instance->hspeed > 0.0f && x >= roomWidth)
            instance->SetPosition(static_cast<float>(x - roomWidth - w), instance->y);
    }
    if (vertical) {
        const double y = instance->y;
        if (instance->vspeed < 0.0f && y < 0.0)
            instance->SetPosition(instance->x, static_cast<float>(roomHeight + y + h));
        else if (instance->vspeed > 0.0f && y >= roomHeight)
            instance->SetPosition(instance->x, static_cast<float>(y - roomHeight - h));
    }
}

void Command_MoveTowardsPoint(CInstance* instance, float x, float y, float speed) {
    // The offset to the target serves briefly as the speed vector: the two setters derive the
    // direction from it, then SetSpeed keeps that direction and rescales the components. SetSpeed
    // must therefore come last.
    instance->SetHSpeed(static_cast<float>(static_cast<double>(x) - static_cast<double>(instance->x)));
    instance->SetVSpeed(static_cast<float>(static_cast<double>(y) - static_cast<double>(instance->y)));
    instance->SetSpeed(speed);
}

void Command_SaveScreen(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') {
        Error_ReportRuntime("Trying to save screen to empty image file name.", false);
        return;
    }
    int width = BackBufferWidth;
    int height = BackBufferHeight;
    // Width and height go in by address, so the swap and the PNG writer use whatever size the read
    // leaves there. A NULL result ends the command without a file or a report.
    uint32_t* pixels = GR_D3D_ReadTargetPixels(BackBufferWidth, BackBufferHeight, 0, 0, &width, &height);
    if (pixels == nullptr) return;
    Image_SwapRedBlue(pixels, width * height);
    write_png_file(fileName, reinterpret_cast<const uint8_t*>(pixels), width, height);
    // The pixel buffer belongs to this function once read, and is freed after the file is written.
    MEM_FREE(pixels);
}
