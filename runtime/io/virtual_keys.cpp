/*
 * Keeps a fixed table of touchable rectangles and turns pointer contacts into keyboard and
 * mouse-button flags for the input frame. Slots are filled by IO_AddVirtualKey, from the options
 * ini or from a save, and a slot is free exactly while its flags are 0. IO_VirtualKeys_Update maps
 * pointers into GUI space, builds a mask of touched slots and compares it with the previous mask
 * in VirtualKeysTouched to tell a press from a hold or a release. IO_DrawVirtualKeys works from
 * the shown bit alone, apart from the hit test. IO_VirtualKeys_Create has to run first, since it
 * numbers the slots.
 */
#include "runtime/io/virtual_keys.h"

#include <cstring>
#include <string>

#include "runtime/core/constants.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/io/window_state.h"
#include "runtime/io/io_state.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/matrix.h"
#include "runtime/data/options_ini.h"

VirtualKey VirtualKeys[VIRTUAL_KEY_SLOTS];
uint32_t VirtualKeysTouched = 0;
char VirtualKeyTexture[256] = {};

void IO_VirtualKeys_Create() {
    std::memset(VirtualKeys, 0, sizeof VirtualKeys);
    // The memset wipes the slot numbers too, and the functions that fill a slot leave them alone,
    // so they are written here for IO_WriteToSave to store.
    for (int i = 0; i < VIRTUAL_KEY_SLOTS; ++i) VirtualKeys[i].slot = static_cast<int16_t>(i);
    VirtualKeysTouched = 0;
}

void IO_VirtualKeys_Free() {
    IO_VirtualKeys_Create();
    VirtualKeyTexture[0] = '\0';
}

// Clearing the flags is enough to free a slot; the old rectangle and key stay behind until the
// slot is filled again.
void IO_ResetVirtualKeys() {
    for (VirtualKey& k : VirtualKeys) k.flags = 0;
}

int IO_FindFreeVirtualKey() {
    for (int i = 0; i < VIRTUAL_KEY_SLOTS; ++i)
        if (VirtualKeys[i].flags == 0) return i;
    return -1;
}

void IO_DeleteVirtualKey(int slot) {
    if (slot >= 0 && slot < VIRTUAL_KEY_SLOTS) VirtualKeys[slot].flags = 0;
}

int IO_AddVirtualKey(int x, int y, int width, int height, int key) {
    const int slot = IO_FindFreeVirtualKey();
    if (slot < 0) return -1;
    VirtualKey& k = VirtualKeys[slot];
    k.left = x;
    k.top = y;
    k.width = width;
    k.height = height;
    // Edges are stored beside the size: x 10 with width 20 gives right 30, and the hit test then
    // covers 10 to 29.
    k.right = x + width;
    k.bottom = y + height;
    k.key = key;
    k.u = k.v = k.button = 0;
    // A plain assignment also drops the shown bit, so a new key is not drawn until
    // IO_ShowVirtualKey sets it.
    k.flags = VIRTUAL_KEY_IN_USE;
    // Slot 0 becomes handle 1, while IO_ShowVirtualKey and IO_DeleteVirtualKey take the bare slot.
    return slot + 1;
}

void IO_ShowVirtualKey(int slot, bool shown) {
    if (slot < 0 || slot >= VIRTUAL_KEY_SLOTS) return;
    if (shown)
        VirtualKeys[slot].flags = static_cast<uint16_t>(VirtualKeys[slot].flags | VIRTUAL_KEY_SHOWN);
    else
        VirtualKeys[slot].flags = static_cast<uint16_t>(VirtualKeys[slot].flags & ~VIRTUAL_KEY_SHOWN);
}

namespace {

// Sets flags but never clears one, so input already recorded in the frame survives. The first
// touched frame sets only pressed, later ones only down, and the first untouched one only
// released.
void SetFlags(uint8_t* pressed, uint8_t* down, uint8_t* released, bool touched, bool changed) {
    if (touched && changed) *pressed = 1;
    if (touched && !changed) *down = 1;
    if (!touched && changed) *released = 1;
}

}  // namespace

void IO_VirtualKeys_Update() {
    uint32_t touched = 0;
    const float* m = GUIInverseMatrix;
    for (int p = 0; p < POINTER_STATE_COUNT; ++p) {
        uint8_t* record = PointerStateFrame + p * POINTER_STATE_RECORD;
        uint32_t status;
        int32_t xy[2];
        std::memcpy(&status, record, 4);
        if ((status & 0x80000000u) == 0) continue;
        std::memcpy(xy, record + 4, 8);
        const float x = static_cast<float>(xy[0]), y = static_cast<float>(xy[1]);
        // Applies the inverse GUI matrix to the point with z taken as 0; elements 12 and 13 are
        // the translation. The casts truncate toward zero.
        const int gx = static_cast<int>(x * m[0] + y * m[4] + m[12]);
        const int gy = static_cast<int>(x * m[1] + y * m[5] + m[13]);
        // The mask has 32 bits, so the hit test ends at slot 31; shifting 1u by 32 or more would
        // be undefined.
        for (int i = 0; i < VIRTUAL_KEY_SLOTS && i < 32; ++i) {
            const VirtualKey& k = VirtualKeys[i];
            if ((k.flags & VIRTUAL_KEY_IN_USE) == 0) continue;
            if (k.left <= gx && gx < k.right && k.top <= gy && gy < k.bottom) touched |= 1u << i;
        }
        // Consumes the record, so the same contact is not counted again in the next update unless
        // the record is rewritten.
        const uint32_t zero = 0;
        std::memcpy(record, &zero, 4);
    }
    // With a previous mask of 01 and a current one of 10 the XOR is 11: slot 0 is released and
    // slot 1 pressed. With 01 both times it is 0 and slot 0 is held.
    const uint32_t changedMask = VirtualKeysTouched ^ touched;
    for (int i = 0; i < VIRTUAL_KEY_SLOTS; ++i) {
        const VirtualKey& k = VirtualKeys[i];
        if ((k.flags & VIRTUAL_KEY_IN_USE) == 0) continue;
        const bool on = i < 32 && ((touched >> i) & 1u) != 0;
        const bool changed = i < 32 && ((changedMask >> i) & 1u) != 0;
        // A nonzero key takes precedence over the button. The range checks here and below keep
        // values from the ini, a save or a caller inside the IOFrame arrays.
        if (k.key != 0) {
            if (k.key < 0 || k.key >= IO_KEYS) continue;
            SetFlags(&IOFrame.keyPressed[k.key], &IOFrame.keyDown[k.key], &IOFrame.keyReleased[k.key], on, changed);
        } else if (k.button >= 1 && k.button <= IO_BUTTONS) {
            const int b = k.button - 1;
            SetFlags(&IOFrame.mousePressed[0][b], &IOFrame.mouseDown[0][b], &IOFrame.mouseReleased[0][b], on,
                     changed);
        }
    }
    // Stored last, because changedMask above needs the previous frame's value.
    VirtualKeysTouched = touched;
}

void IO_InitVirtualButtons(OptionsIni* ini) {
    if (ini == nullptr) return;
    const int count = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    if (const char* texture = ini->FindKey("IO_VIRTUAL_BUTTONS", "TEXTURE")) {
        // strncpy leaves no terminator when the name fills the space, hence the explicit one;
        // longer names are cut to 255 characters.
        std::strncpy(VirtualKeyTexture, texture, sizeof VirtualKeyTexture - 1);
        VirtualKeyTexture[sizeof VirtualKeyTexture - 1] = '\0';
    }
    for (int i = 0; i < count; ++i) {
        const int slot = IO_FindFreeVirtualKey();
        if (slot < 0) continue;
        // The section follows the button's number, not its slot: if slot 0 is already taken,
        // IO_BUTTON_0 can land in slot 1.
        const std::string section = "IO_BUTTON_" + std::to_string(i);
        const char* s = section.c_str();
        VirtualKey& k = VirtualKeys[slot];
        k.left = ini->ReadInt(s, "X", 0);
        k.top = ini->ReadInt(s, "Y", 0);
        k.width = ini->ReadInt(s, "W", 0);
        k.height = ini->ReadInt(s, "H", 0);
        k.u = ini->ReadInt(s, "U", 0);
        k.v = ini->ReadInt(s, "V", 0);
        k.right = k.left + k.width;
        k.bottom = k.top + k.height;
        k.key = 0;
        const char* key = ini->FindKey(s, "KEY");
        if (key != nullptr && key[0] != '\0') {
            if (std::strncmp(key, "VK_", 3) == 0) {
                const RValue* value = Code_Constant_Find(key);
                // An unknown constant gives 0, which hands the slot over to its button; a known
                // one is reduced to its low byte.
                k.key = value != nullptr ? static_cast<int32_t>(RValue_ToReal(const_cast<RValue*>(value))) & 0xFF : 0;
            } else if (std::strncmp(key, "MB_", 3) == 0 || key[0] == ' ' || key[0] == '\t' || key[0] == '\r' ||
                       key[0] == '\n' || key[0] == '\v' || key[0] == '\f') {
                k.key = 0;
            } else {
                // Any other text stands for its first character, so "A" gives 65. The unsigned
                // cast keeps characters above 127 from turning negative.
                k.key = static_cast<unsigned char>(key[0]);
            }
        }
        k.button = 0;
        const char* button = ini->FindKey(s, "BUTTON");
        if (button != nullptr && std::strncmp(button, "MB_", 3) == 0) {
            const RValue* value = Code_Constant_Find(button);
            if (value != nullptr) k.button = static_cast<int32_t>(RValue_ToReal(const_cast<RValue*>(value)));
        }
        // Marks the slot as taken, so the next search for a free slot moves past it.
        k.flags = VIRTUAL_KEY_IN_USE;
    }
}

void IO_VirtualKeyWindowRect(const VirtualKey& key, float guiWidth, float guiHeight, float windowWidth,
                             float windowHeight, float x0, float y0, float out[4]) {
    // Takes a bar of x0 or y0 off both sides. With a GUI 400 wide, a window 1000 wide and x0 100,
    // sx is 800, and a left edge of 100 lands at 100 / 400 * 800 + 100 = 300.
    const float sx = windowWidth - 2.0f * x0, sy = windowHeight - 2.0f * y0;
    out[0] = static_cast<float>(key.left) / guiWidth * sx + x0;
    out[1] = static_cast<float>(key.top) / guiHeight * sy + y0;
    out[2] = static_cast<float>(key.right) / guiWidth * sx + x0;
    out[3] = static_cast<float>(key.bottom) / guiHeight * sy + y0;
}

void IO_DrawVirtualKeys() {
    int shown = 0;
    // The count sizes the vertex batch, so this test must stay the same as the one in the drawing
    // loop, which would otherwise write past the allocation.
    for (const VirtualKey& k : VirtualKeys)
        if (k.flags & VIRTUAL_KEY_SHOWN) ++shown;
    if (shown == 0) return;
    const float windowWidth = static_cast<float>(ClientWidth), windowHeight = static_cast<float>(ClientHeight);
    // A negative GUI size means none is set, and the window size is used instead.
    const float guiWidth = GUIWidth >= 0.0f ? GUIWidth : windowWidth;
    const float guiHeight = GUIHeight >= 0.0f ? GUIHeight : windowHeight;

    // Drawing in window pixels.
    g_GPUState.Push();
    // Saved by hand along with the view and projection matrices, and put back after the flush.
    const uint32_t zenable = g_GPUState.GetRenderState(GPU_RS_ZENABLE);
    const uint32_t blend = g_GPUState.GetRenderState(GPU_RS_ALPHABLENDENABLE);
    const uint32_t fog = g_GPUState.GetRenderState(GPU_RS_FOGENABLE);
    const uint32_t cull = g_GPUState.GetRenderState(GPU_RS_CULLMODE);
    Matrix4x4 view, projection, ortho, look, identity;
    GR_D3D_GetMatrix(MATRIX_VIEW, &view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, &projection);
    // The negative height flips the y axis, so y grows downward as in window pixels.
    Matrix_BuildOrtho(&ortho, windowWidth, -windowHeight, 1.0f, 32000.0f);
    // The camera sits over the window's centre at z -16000, so the vertices at z 0.5 are 16000.5
    // away, inside the 1 to 32000 depth range.
    const float eye[3] = {windowWidth / 2, windowHeight / 2, -16000.0f};
    const float at[3] = {windowWidth / 2, windowHeight / 2, 0.0f}, up[3] = {0.0f, 1.0f, 0.0f};
    Matrix_BuildLookAt(&look, eye, at, up);
    GR_D3D_SetMatrix(MATRIX_VIEW, &look);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &ortho);
    Matrix_SetIdentity(&identity);
    GR_D3D_SetMatrix(MATRIX_WORLD, &identity);
    g_GPUState.SetRenderState(GPU_RS_ZENABLE, 0);
    g_GPUState.SetRenderState(GPU_RS_CULLMODE, 0);  // no culling (1 would cull clockwise triangles)
    g_GPUState.SetRenderState(GPU_RS_FOGENABLE, 0);
    g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, 1);

    auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(4, nullptr, VERTEX_KIND_TEXTURED, 6 * shown));
    int x0 = 0, y0 = 0, appWidth = 0, appHeight = 0;
    Window_GetApplicationRect(&x0, &y0, &appWidth, &appHeight);
    for (const VirtualKey& k : VirtualKeys) {
        if ((k.flags & VIRTUAL_KEY_SHOWN) == 0 || v == nullptr) continue;
        float r[4];
        IO_VirtualKeyWindowRect(k, guiWidth, guiHeight, windowWidth, windowHeight, static_cast<float>(x0),
                                static_cast<float>(y0), r);
        // Two triangles sharing the diagonal from top left to bottom right.
        const float corners[6][2] = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[2], r[3]}, {r[0], r[3]}, {r[0], r[1]}};
        for (const auto& c : corners) *v++ = Vertex24{c[0], c[1], 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
    }
    // Flushed before the restore below, so the quads are drawn with the matrices and states set
    // above.
    GR_Batch_Flush();

    g_GPUState.SetRenderState(GPU_RS_ZENABLE, zenable);
    g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, blend);
    g_GPUState.SetRenderState(GPU_RS_FOGENABLE, fog);
    g_GPUState.SetRenderState(GPU_RS_CULLMODE, cull);
    GR_D3D_SetMatrix(MATRIX_VIEW, &view);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &projection);
    g_GPUState.Pop();
}

namespace {

void WriteNumber(IBuffer* buffer, int32_t type, double value) {
    RValue_SetNumber(&buffer->scratch, value);
    buffer->Write(type, &buffer->scratch);
}

bool ReadNumber(IBuffer* buffer, int32_t type, int32_t* out) {
    RValue v;
    // Starting from undefined makes a read that stores nothing yield 0 in out.
    RValue_SetUndefined(&v);
    const int32_t status = buffer->Read(type, &v);
    *out = (v.kind & KIND_MASK) == KIND_NUMBER ? static_cast<int32_t>(v.val) : 0;
    return status == BUFFER_OK;
}

}  // namespace

void IO_WriteToSave(IBuffer* buffer) {
    WriteNumber(buffer, buffer_s32, VIRTUAL_KEY_SAVE_MARKER);
    WriteNumber(buffer, buffer_s32, VIRTUAL_KEY_SLOTS);
    // The whole table is written, free slots included: two 16-bit values, then ten 32-bit ones.
    // IO_ReadFromSave reads them by position, so both orders must change together.
    for (const VirtualKey& k : VirtualKeys) {
        WriteNumber(buffer, buffer_s16, k.flags);
        WriteNumber(buffer, buffer_s16, k.slot);
        for (int32_t value : {k.left, k.top, k.right, k.bottom, k.width, k.height, k.u, k.v, k.key, k.button})
            WriteNumber(buffer, buffer_s32, value);
    }
}

bool IO_ReadFromSave(IBuffer* buffer) {
    int32_t marker = 0;
    ReadNumber(buffer, buffer_s32, &marker);
    if (marker != VIRTUAL_KEY_SAVE_MARKER) return false;
    int32_t count = 0;
    ReadNumber(buffer, buffer_s32, &count);
    // A count of 0 or less reads no entries and still succeeds. Slots are overwritten as they are
    // read, so a failure midway leaves the earlier ones already replaced.
    for (int32_t i = 0; i < count; ++i) {
        int32_t f[12];
        bool ok = ReadNumber(buffer, buffer_s16, &f[0]) && ReadNumber(buffer, buffer_s16, &f[1]);
        for (int j = 2; j < 12 && ok; ++j) ok = ReadNumber(buffer, buffer_s32, &f[j]);
        if (!ok) return false;
        // Entries beyond the table are read past, never stored.
        if (i >= VIRTUAL_KEY_SLOTS) continue;
        VirtualKey& k = VirtualKeys[i];
        // The saved slot number in f[1] is read only to advance the buffer; the table position
        // decides the slot.
        k.flags = static_cast<uint16_t>(f[0]);
        k.left = f[2];
        k.top = f[3];
        k.right = f[4];
        k.bottom = f[5];
        k.width = f[6];
        k.height = f[7];
        k.u = f[8];
        k.v = f[9];
        k.key = f[10];
        k.button = f[11];
    }
    return true;
}
