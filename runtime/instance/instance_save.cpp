// An instance's record in a saved game: its built-in fields as typed buffer
// items, then its variables.
#include <cstdint>
#include <initializer_list>

#include "runtime/core/console.h"
#include "runtime/core/code.h"
#include "runtime/core/error.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/serialise.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/instance.h"

namespace {

// Items of the fixed part (ids, image, motion, box, flags, alarms, path,
// timeline, layer), 4 bytes each.
constexpr int64_t kFixedItems = 64;
// Flags are written as 32-bit integers too, so the fixed part comes to 64 * 4 = 256 bytes.
// WriteSave puts out 52 items besides the alarms, which leaves 12 for alarm; an item added or
// dropped there has to change kFixedItems and ReadSave as well.
constexpr int64_t kItemBytes = 4;
// A saved value takes at least its kind word.
constexpr int64_t kMinValueBytes = 4;

// Each value passes through a double, which holds every int32_t, uint32_t and finite float
// exactly, so nothing is rounded on the way.
class RecordWriter {
public:
    explicit RecordWriter(IBuffer* b) : buffer(b) {}
    void S32(int32_t v) { Put(buffer_s32, static_cast<double>(v)); }
    void Flag(uint8_t v) { S32(v != 0 ? 1 : 0); }
    void U32(uint32_t v) { Put(buffer_u32, static_cast<double>(v)); }
    void F32(float v) { Put(buffer_f32, static_cast<double>(v)); }

private:
    void Put(int32_t type, double d) {
        RValue_SetNumber(&buffer->scratch, d);
        buffer->Write(type, &buffer->scratch);
        RValue_SetUndefined(&buffer->scratch);
    }
    IBuffer* buffer;
};

// Reads typed items; the first failure sticks.
class RecordReader {
public:
    explicit RecordReader(IBuffer* b) : buffer(b) {}
    int32_t S32() { return static_cast<int32_t>(Take(buffer_s32)); }
    uint8_t Flag() { return S32() != 0 ? 1 : 0; }
    uint32_t U32() { return static_cast<uint32_t>(Take(buffer_u32)); }
    float F32() { return static_cast<float>(Take(buffer_f32)); }
    bool ok = true;

private:
    double Take(int32_t type) {
        RValue& v = buffer->scratch;
        RValue_SetUndefined(&v);
        double d = 0.0;
        // After one failure no further item is read and each later call gives 0, so ReadSave can
        // take the whole fixed part and test ok once. An item of a kind other than number counts
        // as a failure too.
        if (!ok || buffer->Read(type, &v) != BUFFER_OK || v.Kind() != KIND_NUMBER) ok = false;
        else d = v.val;
        // Read may have left something other than a plain number in the buffer's scratch value, so
        // it is freed before being marked undefined for the next user.
        RValue_Free(&v);
        RValue_SetUndefined(&v);
        return d;
    }
    IBuffer* buffer;
};

bool CutShort() {
    Error_Runtime("Load game failed: the saved instance record is cut short");
    return false;
}

}  // namespace

void CInstance::WriteSave(IBuffer* buffer) {
    // The box is saved as four plain integers, so one that is out of date is worked out first.
    if (boxDirty) ComputeBoundingBox(false);
    RecordWriter w(buffer);
    w.S32(id);
    w.Flag(deactivated);
    w.S32(object_index);
    w.S32(sprite_index);
    w.F32(image_index);
    w.F32(image_speed);
    w.F32(image_xscale);
    w.F32(image_yscale);
    w.F32(image_angle);
    w.F32(image_alpha);
    w.U32(image_blend);
    w.S32(mask_index);
    w.F32(depth);
    w.Flag(precise);
    // These thirteen carry no names in the record: ReadSave takes them back by position, so both
    // orders must stay the same.
    for (float f : std::initializer_list<float>{x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction,
                                                gravity_direction, gravity, hspeed, vspeed})
        w.F32(f);
    w.S32(bbox_left);
    w.S32(bbox_right);
    w.S32(bbox_top);
    w.S32(bbox_bottom);
    w.Flag(visible);
    w.Flag(solid);
    w.Flag(persistent);
    for (int32_t a : alarm) w.S32(a);
    w.Flag(marked);
    w.S32(path_index);
    for (float f : std::initializer_list<float>{path_position, path_positionprevious, path_speed, path_scale,
                                                path_orientation})
        w.F32(f);
    w.S32(path_endaction);
    w.F32(pathOriginX);
    w.F32(pathOriginY);
    w.S32(timeline_index);
    w.F32(timelinePrevious);
    w.F32(timeline_position);
    w.F32(timeline_speed);
    w.Flag(timeline_running);
    w.Flag(timeline_loop);
    w.Flag(reservedFlag);
    w.S32(layer);

    if (ScriptObjectMode && properties != nullptr) properties->Serialise(buffer);
    // An instance without slots writes nothing here, not even a zero count. ReadSave tests
    // slotCount of the instance being filled, so the two must agree on whether this part exists.
    if (slotCount > 0) {
        int32_t n = InstanceVariableCount;
        w.S32(n);
        for (int32_t i = 0; i < n; ++i) RValue_Serialise(TKObjectBase::GetSlot(this, i), buffer);
    }
}

// Reads back in exactly the order WriteSave wrote. Fields are stored as they are read, so a false
// result after the size check leaves the instance partly filled.
bool CInstance::ReadSave(IBuffer* buffer, bool addToObjectLists) {
    // Tested before any field is touched: with fewer than 256 bytes left the instance stays as it
    // was.
    if (buffer->BytesLeft() < kFixedItems * kItemBytes) return CutShort();
    RecordReader r(buffer);
    id = r.S32();
    StoreDeactivated(r.Flag() != 0);
    int32_t savedObject = r.S32();
    // Needs the deactivated flag stored just above: an instance saved as deactivated stays out of
    // the object lists even when the caller asks for them.
    SetObjectIndex(savedObject, addToObjectLists && !deactivated);
    sprite_index = r.S32();
    image_index = r.F32();
    image_speed = r.F32();
    image_xscale = r.F32();
    image_yscale = r.F32();
    image_angle = r.F32();
    image_alpha = r.F32();
    image_blend = r.U32();
    mask_index = r.S32();
    depth = r.F32();
    precise = r.Flag();
    x = r.F32();
    y = r.F32();
    xstart = r.F32();
    ystart = r.F32();
    xprevious = r.F32();
    yprevious = r.F32();
    direction = r.F32();
    speed = r.F32();
    friction = r.F32();
    gravity_direction = r.F32();
    gravity = r.F32();
    hspeed = r.F32();
    vspeed = r.F32();
    bbox_left = r.S32();
    bbox_right = r.S32();
    bbox_top = r.S32();
    bbox_bottom = r.S32();
    visible = r.Flag();
    solid = r.Flag();
    persistent = r.Flag();
    for (int32_t& a : alarm) a = r.S32();
    marked = r.Flag();
    path_index = r.S32();
    path_position = r.F32();
    path_positionprevious = r.F32();
    path_speed = r.F32();
    path_scale = r.F32();
    path_orientation = r.F32();
    path_endaction = r.S32();
    pathOriginX = r.F32();
    pathOriginY = r.F32();
    timeline_index = r.S32();
    timelinePrevious = r.F32();
    timeline_position = r.F32();
    timeline_speed = r.F32();
    timeline_running = r.Flag();
    timeline_loop = r.Flag();
    reservedFlag = r.Flag();
    layer = r.S32();
    if (!r.ok) return CutShort();

    if (ScriptObjectMode) {
        if (properties == nullptr) properties = new CVariableList();
        if (!properties->Deserialise(buffer)) return false;
    }
    if (slotCount > 0) {
        int32_t n = r.S32();
        // A count from damaged data is refused before the loop trusts it. With 40 bytes left, at
        // most 40 / 4 = 10 values can follow, so 11 is refused, as is a negative count.
        if (!r.ok || n < 0 || n > buffer->BytesLeft() / kMinValueBytes) {
            Error_Runtime("Load game failed: the saved instance variables do not fit in the data");
            return false;
        }
        // A different count only warns. The loop still goes by the saved one, and values are
        // matched to slots by position, not by name.
        if (n != InstanceVariableCount) DebugConsole->Output("WARNING! game_load variable mismatch - unpredictable results!");
        for (int32_t i = 0; i < n; ++i) {
            RValue value;
            RValue_SetUndefined(&value);
            if (!RValue_Deserialise(&value, buffer)) return CutShort();
            RValue* cell = TKObjectBase::GetSlot(this, i);
            // The slot's old value is released first, since the plain assignment below would
            // overwrite the only reference the slot has to it.
            RValue_Free(cell);
            *cell = value;
            // An array can name the address of the value that owns it. Here that is the local,
            // which ends with this pass of the loop, so ownership is moved to the slot.
            if (value.Kind() == KIND_ARRAY && value.arr != nullptr && value.arr->owner == &value) value.arr->owner = cell;
        }
    }
    // Reached only when the whole record was read; both notices are given once per instance, not
    // once per variable.
    ++InstanceVariablesReplaced;
    NearestIndex_VariablesReplaced(this);
    return true;
}
