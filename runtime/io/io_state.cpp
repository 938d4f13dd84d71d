/*
 * Window messages write IOLive as they arrive, and IO_Update folds that into IOFrame once a frame,
 * so a message that comes in the middle of a step does not change what the accessors answer.
 * IO_Init must run first: the key map starts zeroed and would turn each key into key 0. IO_Update
 * clears the one-frame flags, fills IOFrame from the playback file or the live copy, then hands it
 * to the recording if one is open. A key or device 0 value set only in IOFrame lasts until the
 * next live update copies IOLive over it.
 */
#include "runtime/io/io_state.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utf8.h"
#include "runtime/io/io_seams.h"
#include "runtime/render/main_window.h"

#include "platform/disk_errors.h"
#include "platform/file_replace.h"
#include "platform/window.h"

IOState IOFrame;
IOLiveState IOLive;
int IOTextLength = 0;
bool IOInputChangedByGame = true;
uint32_t IOKeyMap[IO_KEYS];
int32_t IODeviceMouseX[IO_DEVICES];
int32_t IODeviceMouseY[IO_DEVICES];

namespace {

// The recording replaces its file once its first frame is on the disk, then
// goes on in it frame by frame: a run cut short keeps the frames it made, and
// a recording that cannot be written leaves the last one whole.
std::unique_ptr<FileReplace> RecordFile;
// Non-null switches IO_Update from live input to playback. It stays open after its last frame, so
// live input does not take over when the recording runs out.
FILE* PlaybackFile = nullptr;
// UTF-8 of the keyboard text: up to 3 bytes per unit and the terminator.
char KeyboardStringUtf8[3076];

// Does nothing without an open recording, so the start, reset and shutdown paths can each call it.
// The object is released even when the commit fails, which stops later frames from being written.
void EndRecording() {
    if (RecordFile == nullptr) return;
    if (RecordFile->Commit() == FileReplaceResult::kNotReplaced)
        DebugConsole->Output("Error! could not write the input recording\n");
    RecordFile.reset();
}

// A recording in place goes on, also when its folder's sync failed; the
// console hears of that once, from the publish that met it.
void RecordFrame(const unsigned char* frame, size_t size) {
    // The count is read before the write so that a rise can be laid to this frame's publish and
    // not to an earlier file.
    const uint64_t unsynced = FileReplace_UnsyncedCount();
    if (RecordFile->Write(frame, size) && RecordFile->Publish() != FileReplaceResult::kNotReplaced) {
        if (FileReplace_UnsyncedCount() != unsynced)
            DebugConsole->Output("Warning! the folder sync after the input recording '%s' was written failed (%s): "
                                 "it goes on, but a crash may undo it\n",
                                 RecordFilePath, DiskCauseText(RecordFile->Error()).c_str());
        return;
    }
    // A frame written part way is cut off: the file ends on its last whole frame.
    const uint64_t whole = RecordFile->Size() - RecordFile->Size() % size;
    // With frames of 3034 bytes, a file of 7000 bytes has 932 left over and is cut to 6068, two
    // whole frames. If only the publish failed, the remainder is 0 and no frame is lost here.
    // Either way the recording ends and the game goes on without it.
    if (!RecordFile->CutBack(whole))
        DebugConsole->Output("Error! the input recording '%s' may end with part of a frame\n", RecordFilePath);
    DebugConsole->Output("Error! could not write the input recording\n");
    RecordFile.reset();
}

// Buttons count from 1 and index the arrays as button - 1, so this test has to pass before any
// such access. Devices count from 0.
bool ValidButton(int button, int device) { return button >= 1 && button <= 3 && device >= 0 && device < IO_DEVICES; }

// Low byte first whatever the machine's own order: 0x1234 is stored as 34 12. The pointer is taken
// by reference and moved on, so consecutive calls lay fields end to end.
void PutU16(unsigned char*& p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p += 2;
}
// The shifts work on the unsigned value, which keeps negative numbers well defined: -2 is stored
// as FE FF FF FF.
void PutI32(unsigned char*& p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
    p += 4;
}
void PutBytes(unsigned char*& p, const void* src, size_t n) {
    std::memcpy(p, src, n);
    p += n;
}
uint16_t GetU16(const unsigned char*& p) {
    const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    return v;
}
// The inverse of PutI32. The bytes are gathered unsigned, because shifting a byte of 128 or more
// into the top of a signed int could overflow.
int32_t GetI32(const unsigned char*& p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    p += 4;
    return static_cast<int32_t>(u);
}
void GetBytes(const unsigned char*& p, void* dst, size_t n) {
    std::memcpy(dst, p, n);
    p += n;
}

// Pointer record 0 of the live table: status, x, y, (fourth word kept), last word 0.
void SetPointerRecord0(uint32_t status, int x, int y, bool setStatus) {
    // The record is treated as bytes: status at 0, x at 4, y at 8, last word at 16. Bytes 12 to 15
    // are left alone. Callers that only move the pointer pass setStatus false, so the status set
    // by the last left button press or release survives.
    uint8_t* record = PointerStateLive;
    if (setStatus) std::memcpy(record, &status, 4);
    int32_t xy[2] = {x, y};
    std::memcpy(record + 4, xy, 8);
    const uint32_t zero = 0;
    std::memcpy(record + 16, &zero, 4);
}

// The opposite direction to the normal merge. The mouse position and previousKey are not pushed,
// so what the handlers stored there stays, and only device 0 has a live counterpart.
void PushFrameIntoLive() {
    std::memcpy(IOLive.text, IOFrame.text, sizeof IOLive.text);
    IOLive.lastKey = IOFrame.lastKey;
    IOLive.lastChar = IOFrame.lastChar;
    std::memcpy(IOLive.keyDown, IOFrame.keyDown, IO_KEYS);
    std::memcpy(IOLive.keyReleased, IOFrame.keyReleased, IO_KEYS);
    std::memcpy(IOLive.keyPressed, IOFrame.keyPressed, IO_KEYS);
    IOLive.currentKey = IOFrame.currentKey;
    IOLive.mouseLastButton = IOFrame.mouseLastButton[0];
    IOLive.mouseButton = IOFrame.mouseButton[0];
    std::memcpy(IOLive.mouseDown, IOFrame.mouseDown[0], IO_BUTTONS);
    std::memcpy(IOLive.mouseReleased, IOFrame.mouseReleased[0], IO_BUTTONS);
    std::memcpy(IOLive.mousePressed, IOFrame.mousePressed[0], IO_BUTTONS);
    IOLive.wheelUp = IOFrame.wheelUp[0];
    IOLive.wheelDown = IOFrame.wheelDown[0];
}

}  // namespace

// The files are closed before the state is wiped. The zeroed key map is not a usable start, so the
// identity map is set again here, and the flag makes the next live update start from the cleared
// frame.
void IO_ResetAll() {
    EndRecording();
    if (PlaybackFile != nullptr) std::fclose(PlaybackFile);
    PlaybackFile = nullptr;
    std::memset(&IOFrame, 0, sizeof IOFrame);
    std::memset(&IOLive, 0, sizeof IOLive);
    IOTextLength = 0;
    IOInputChangedByGame = true;
    std::memset(IODeviceMouseX, 0, sizeof IODeviceMouseX);
    std::memset(IODeviceMouseY, 0, sizeof IODeviceMouseY);
    IO_ResetKeyMap();
}

// Playback wins over recording: with a playback path set, no recording is started, even if that
// file cannot be opened, and input then comes from the live copy.
void IO_Init() {
    std::memset(PointerStateFrame, 0, sizeof PointerStateFrame);
    IO_Clear();
    IO_ResetKeyMap();
    if (PlaybackFilePath != nullptr && PlaybackFilePath[0] != '\0') {
        PlaybackFile = std::fopen(PlaybackFilePath, "rb");
        // Buffering can only be changed before the first read, so this directly follows the open.
        if (PlaybackFile != nullptr) std::setvbuf(PlaybackFile, nullptr, _IONBF, 0);
    } else if (RecordFilePath != nullptr && RecordFilePath[0] != '\0') {
        EndRecording();
        RecordFile = std::make_unique<FileReplace>(RecordFilePath);
        if (!RecordFile->IsOpen()) RecordFile.reset();
    }
    IO_VirtualKeys_Create();
}

void IO_Shutdown() {
    Gamepad_Shutdown();
    EndRecording();
    if (PlaybackFile != nullptr) std::fclose(PlaybackFile);
    PlaybackFile = nullptr;
    IO_VirtualKeys_Free();
}

// Fields are written one by one, low byte first, because the struct cannot be copied whole: with
// 4-byte alignment it has 2 padding bytes before cursorX and takes 3036 bytes, while the file
// frame is 3034. A changed field, size or order must be matched in IO_ReadRecordFrame and
// IO_RECORD_FRAME_SIZE, or old recordings no longer read back.
void IO_WriteRecordFrame(unsigned char out[IO_RECORD_FRAME_SIZE]) {
    unsigned char* p = out;
    PutU16(p, IOFrame.lastChar);
    for (uint16_t unit : IOFrame.text) PutU16(p, unit);
    PutI32(p, IOFrame.lastKey);
    PutI32(p, IOFrame.currentKey);
    PutBytes(p, IOFrame.keyDown, IO_KEYS);
    PutBytes(p, IOFrame.keyReleased, IO_KEYS);
    PutBytes(p, IOFrame.keyPressed, IO_KEYS);
    for (int32_t v : IOFrame.mouseLastButton) PutI32(p, v);
    for (int32_t v : IOFrame.mouseButton) PutI32(p, v);
    PutBytes(p, IOFrame.mouseDown, sizeof IOFrame.mouseDown);
    PutBytes(p, IOFrame.mouseReleased, sizeof IOFrame.mouseReleased);
    PutBytes(p, IOFrame.mousePressed, sizeof IOFrame.mousePressed);
    PutBytes(p, IOFrame.wheelUp, IO_DEVICES);
    PutBytes(p, IOFrame.wheelDown, IO_DEVICES);
    PutI32(p, IOFrame.cursorX);
    PutI32(p, IOFrame.cursorY);
    PutI32(p, IOFrame.mouseWindowX);
    PutI32(p, IOFrame.mouseWindowY);
}

// Takes the fields in exactly the order they were written, since the format has no tags or
// lengths. The caller must supply a full frame; nothing here checks the size.
void IO_ReadRecordFrame(const unsigned char in[IO_RECORD_FRAME_SIZE]) {
    const unsigned char* p = in;
    IOFrame.lastChar = GetU16(p);
    for (uint16_t& unit : IOFrame.text) unit = GetU16(p);
    IOFrame.lastKey = GetI32(p);
    IOFrame.currentKey = GetI32(p);
    GetBytes(p, IOFrame.keyDown, IO_KEYS);
    GetBytes(p, IOFrame.keyReleased, IO_KEYS);
    GetBytes(p, IOFrame.keyPressed, IO_KEYS);
    for (int32_t& v : IOFrame.mouseLastButton) v = GetI32(p);
    for (int32_t& v : IOFrame.mouseButton) v = GetI32(p);
    GetBytes(p, IOFrame.mouseDown, sizeof IOFrame.mouseDown);
    GetBytes(p, IOFrame.mouseReleased, sizeof IOFrame.mouseReleased);
    GetBytes(p, IOFrame.mousePressed, sizeof IOFrame.mousePressed);
    GetBytes(p, IOFrame.wheelUp, IO_DEVICES);
    GetBytes(p, IOFrame.wheelDown, IO_DEVICES);
    IOFrame.cursorX = GetI32(p);
    IOFrame.cursorY = GetI32(p);
    IOFrame.mouseWindowX = GetI32(p);
    IOFrame.mouseWindowY = GetI32(p);
}

void IO_Update() {
    // Presses, releases and wheel flags last one frame. They are cleared for all devices before
    // the input source is chosen, because the live merge only sets press and release flags and a
    // failed playback read sets nothing.
    std::memset(IOFrame.keyReleased, 0, IO_KEYS);
    std::memset(IOFrame.keyPressed, 0, IO_KEYS);
    std::memset(IOFrame.wheelUp, 0, IO_DEVICES);
    std::memset(IOFrame.wheelDown, 0, IO_DEVICES);
    std::memset(IOFrame.mousePressed, 0, sizeof IOFrame.mousePressed);
    std::memset(IOFrame.mouseReleased, 0, sizeof IOFrame.mouseReleased);
    if (PlaybackFile != nullptr) {
        unsigned char frame[IO_RECORD_FRAME_SIZE];
        // Only a complete frame is applied. At the end of the file the held keys, buttons and text
        // of the last frame stay as they are, while the flags cleared above stay 0.
        if (std::fread(frame, 1, sizeof frame, PlaybackFile) == sizeof frame) {
            IO_ReadRecordFrame(frame);
            // The pointer the game reads follows the recorded one.
            IODeviceMouseX[0] = IOFrame.mouseWindowX;
            IODeviceMouseY[0] = IOFrame.mouseWindowY;
            SetPointerRecord0(0, IOFrame.mouseWindowX, IOFrame.mouseWindowY, false);
        }
    } else {
        IO_UpdateKeyboardMouse();
        Gamepad_Update();
        IO_VirtualKeys_Update();
    }
    // Recorded after the keyboard, gamepad and virtual-key passes, so the file holds the state as
    // this update leaves it. Gamepad state has no field in the frame.
    if (RecordFile != nullptr) {
        unsigned char frame[IO_RECORD_FRAME_SIZE];
        IO_WriteRecordFrame(frame);
        RecordFrame(frame, sizeof frame);
    }
}

void IO_UpdateKeyboardMouse() {
    // The first update takes IOFrame as the truth, so values set there before it are kept, and key
    // and button messages received earlier are overwritten. The flag is then cleared so later
    // messages get through.
    if (IOInputChangedByGame) {
        PushFrameIntoLive();
        IOInputChangedByGame = false;
    }
    if (MainWindow != nullptr) {
        // The live position is relative to the window, so the window's own position is added for
        // the cursor: a window at 100, 50 with the mouse at 20, 30 gives 120, 80. Without a window
        // both positions are the same.
        int wx = 0, wy = 0;
        MainWindow->GetPosition(&wx, &wy);
        IOFrame.cursorX = wx + IOLive.mouseWindowX;
        IOFrame.cursorY = wy + IOLive.mouseWindowY;
    } else {
        IOFrame.cursorX = IOLive.mouseWindowX;
        IOFrame.cursorY = IOLive.mouseWindowY;
    }
    IOFrame.mouseWindowX = IODeviceMouseX[0] = IOLive.mouseWindowX;
    IOFrame.mouseWindowY = IODeviceMouseY[0] = IOLive.mouseWindowY;
    SetPointerRecord0(0, IOLive.mouseWindowX, IOLive.mouseWindowY, false);

    IOFrame.lastChar = IOLive.lastChar;
    std::memcpy(IOFrame.text, IOLive.text, sizeof IOFrame.text);
    IOFrame.currentKey = IOLive.currentKey;
    std::memcpy(IOFrame.keyDown, IOLive.keyDown, IO_KEYS);
    IOFrame.lastKey = IOLive.lastKey;
    // Flags are added to the frame, not copied over it, so another call before the next clearing
    // keeps the presses already found.
    for (int k = 0; k < IO_KEYS; ++k) {
        if (IOLive.keyPressed[k]) IOFrame.keyPressed[k] = 1;
        if (IOLive.keyReleased[k]) IOFrame.keyReleased[k] = 1;
    }
    IOFrame.mouseButton[0] = IOLive.mouseButton;
    IOFrame.mouseLastButton[0] = IOLive.mouseLastButton;
    std::memcpy(IOFrame.mouseDown[0], IOLive.mouseDown, IO_BUTTONS);
    IOFrame.wheelUp[0] = IOLive.wheelUp;
    IOFrame.wheelDown[0] = IOLive.wheelDown;
    for (int b = 0; b < IO_BUTTONS; ++b) {
        if (IOLive.mousePressed[b]) IOFrame.mousePressed[0][b] = 1;
        if (IOLive.mouseReleased[b]) IOFrame.mouseReleased[0][b] = 1;
    }
    // Each press, release and wheel flag is handed over once. Left set, it would show again in the
    // next frame. The held states are kept, since only an up message or a clear ends them.
    std::memset(IOLive.keyPressed, 0, IO_KEYS);
    std::memset(IOLive.keyReleased, 0, IO_KEYS);
    std::memset(IOLive.mousePressed, 0, IO_BUTTONS);
    std::memset(IOLive.mouseReleased, 0, IO_BUTTONS);
    IOLive.wheelUp = IOLive.wheelDown = 0;
}

// Both copies are cleared, or the next update would bring the old live state back. A 0 in the
// first unit is enough to empty the text. Devices 1 to 9 and the mouse position are not touched.
void IO_Clear() {
    IOFrame.text[0] = 0;
    std::memcpy(IOLive.text, IOFrame.text, sizeof IOLive.text);
    IOTextLength = 0;
    IO_ClearKeyState();
    IOFrame.mouseLastButton[0] = IOFrame.mouseButton[0] = 0;
    IOLive.mouseButton = IOLive.mouseLastButton = 0;
    IOFrame.wheelUp[0] = IOFrame.wheelDown[0] = 0;
    IOLive.wheelUp = IOLive.wheelDown = 0;
    std::memset(IOLive.mouseDown, 0, IO_BUTTONS);
    std::memset(IOLive.mousePressed, 0, IO_BUTTONS);
    std::memset(IOLive.mouseReleased, 0, IO_BUTTONS);
    std::memset(IOFrame.mouseDown[0], 0, IO_BUTTONS);
    std::memset(IOFrame.mousePressed[0], 0, IO_BUTTONS);
    std::memset(IOFrame.mouseReleased[0], 0, IO_BUTTONS);
}

// --- Window-procedure handlers ---

void IO_OnKeyDown(int* keyIn, uint32_t, uint32_t repeat) {
    // A key mapped above 255 is dropped here, which keeps the array indexes in range. A negative
    // key passes the map unchanged and becomes a huge unsigned number, so it is dropped as well.
    const uint32_t key = IO_GetKeyMap(*keyIn);
    if (key > 255) return;
    const int k = static_cast<int>(key);
    // Remembers the key held before this one, so its release can fall back to it: with 65 held,
    // pressing 66 gives previous 65 and current 66.
    if (IOLive.previousKey != IOLive.currentKey) IOLive.previousKey = IOLive.currentKey;
    IOLive.lastKey = IOLive.currentKey = k;
    // Bit 30 of the key message; a plain 0/1 flag also counts.
    const bool repeated = (repeat & ((1u << 30) | 1u)) != 0;
    // Holding a key sends repeated down messages, and those must not count as new presses. The
    // repeat flag still matters after IO_ClearKey has zeroed keyDown: the held key shows as down
    // again, but not as pressed.
    if (IOLive.keyDown[k] != 1 && !repeated) IOLive.keyPressed[k] = 1;
    IOLive.keyDown[k] = 1;
}

void IO_OnKeyUp(int* keyIn, uint32_t) {
    const uint32_t key = IO_GetKeyMap(*keyIn);
    if (key > 255) return;
    const int k = static_cast<int>(key);
    // Releasing 66 while 65 is still held makes 65 current again. The test against k is needed
    // because a repeated down message stores the key as its own predecessor; the result is then 0.
    // Releasing a key that is not current changes nothing here.
    if (k == IOLive.currentKey) {
        const int previous = IOLive.previousKey;
        if (previous >= 0 && previous < IO_KEYS && IOLive.keyDown[previous] && previous != k)
            IOLive.currentKey = previous;
        else
            IOLive.currentKey = 0;
    }
    IOLive.keyDown[k] = 0;
    IOLive.keyReleased[k] = 1;
}

void IO_OnCharMessage(uint16_t* character) {
    const uint16_t c = *character;
    IOLive.lastChar = c;
    // Full text restarts from its last unit: after 1023 units, typing x leaves that unit and x,
    // length 2. This comes before the append so that the new unit and its terminator fit, also
    // when IO_SetKeyboardString has stored 1024 units.
    if (IOTextLength >= 1023) {
        IOLive.text[0] = IOLive.text[IOTextLength - 1];
        IOLive.text[1] = 0;
        IOTextLength = 1;
    }
    // Backspace removes one unit and does nothing on empty text. It and other codes below 32 are
    // still kept in lastChar, but never stored in the text.
    if (c == 8) {
        if (IOTextLength > 0) {
            --IOTextLength;
            IOLive.text[IOTextLength] = 0;
        }
        return;
    }
    if (c < 32) return;
    IOLive.text[IOTextLength++] = c;
    IOLive.text[IOTextLength] = 0;
}

void IO_OnMouseDown(int button, int x, int y) {
    if (button < 1 || button > 3) return;
    IOLive.mouseLastButton = IOLive.mouseButton = button;
    // A second down message without an up between them does not count as another press.
    if (IOLive.mouseDown[button - 1] == 0) IOLive.mousePressed[button - 1] = 1;
    IOLive.mouseDown[button - 1] = 1;
    if (button == 1) SetPointerRecord0(0x80000003u, x, y, true);
}

void IO_OnMouseUp(int button, int x, int y) {
    if (button < 1 || button > 3) return;
    IOLive.mouseButton = 0;
    IOLive.mouseDown[button - 1] = 0;
    // A press not yet merged is withdrawn, so a click that starts and ends between two updates
    // reaches the frame as a release only. Key releases, by contrast, leave the key's press flag
    // set.
    IOLive.mousePressed[button - 1] = 0;
    IOLive.mouseReleased[button - 1] = 1;
    if (button == 1) SetPointerRecord0(0, x, y, true);
}

// A flag, not a count: several notches within one frame read as one.
void IO_OnMouseWheelUp(uint32_t, int, int, bool* handled) {
    IOLive.wheelUp = 1;
    if (handled != nullptr) *handled = true;
}

void IO_OnMouseWheelDown(uint32_t, int, int, bool* handled) {
    IOLive.wheelDown = 1;
    if (handled != nullptr) *handled = true;
}

void IO_SetMousePosition(int x, int y) {
    // The message carries the position as signed 16-bit halves.
    IOLive.mouseWindowX = static_cast<int16_t>(x);
    // The cast restores the sign: 65531 becomes -5, a point above the window. The pointer record
    // and device position follow at the next live update.
    IOLive.mouseWindowY = static_cast<int16_t>(y);
}

// --- Accessors ---

int IO_GetLastChar() { return IOFrame.lastChar; }

// Only the low 8 bits count, and bit 7 is extended upwards: 65 stays 65, while 200 becomes 65480.
// Both copies are set so the next update keeps the value.
void IO_SetLastChar(int character) {
    const uint16_t c = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(character)));
    IOFrame.lastChar = IOLive.lastChar = c;
}

// The result points to one shared buffer, which the next call overwrites, so a caller that needs
// it longer must copy it.
const char* IO_GetKeyboardString() {
    char* p = KeyboardStringUtf8;
    for (int i = 0; i < IO_TEXT_UNITS && IOFrame.text[i] != 0; ++i) UTF8_EncodeAndAdvance(&p, IOFrame.text[i]);
    *p = '\0';
    return KeyboardStringUtf8;
}

// Null gives empty text, and input beyond 1024 units is cut so the terminator fits in the last
// place. The length and the live copy change too, so typing continues from the new text.
void IO_SetKeyboardString(const char* text) {
    int n = 0;
    if (text != nullptr) {
        const char* p = text;
        while (*p != '\0' && n < 1024) IOFrame.text[n++] = static_cast<uint16_t>(UTF8_DecodeAndAdvance(&p));
    }
    IOFrame.text[n] = 0;
    IOTextLength = n;
    std::memcpy(IOLive.text, IOFrame.text, sizeof IOLive.text);
}

int IO_GetLastKey() { return IOFrame.lastKey; }
int IO_GetKey() { return IOFrame.currentKey; }

// The current key is cleared only in the live copy: IO_GetKey keeps its answer until the next live
// update brings the 0 over.
void IO_SetLastKey(int key) {
    IOFrame.lastKey = IOLive.lastKey = key;
    IOLive.currentKey = 0;
}

// Changes the frame copy alone, so the next live update replaces it. Keys out of range are
// ignored.
void IO_SetKey(int key) {
    if (key >= 0 && key < IO_KEYS) IOFrame.currentKey = key;
}

bool IO_KeyDown(int key) { return key >= 0 && key < IO_KEYS && IOFrame.keyDown[key] != 0; }
bool IO_KeyPressed(int key) { return key >= 0 && key < IO_KEYS && IOFrame.keyPressed[key] != 0; }
bool IO_KeyReleased(int key) { return key >= 0 && key < IO_KEYS && IOFrame.keyReleased[key] != 0; }

// The live copy must be cleared as well, or the next update would copy the held state back and
// report waiting presses again.
void IO_ClearKey(int key) {
    if (key < 0 || key >= IO_KEYS) return;
    IOFrame.keyDown[key] = IOFrame.keyPressed[key] = IOFrame.keyReleased[key] = 0;
    IOLive.keyDown[key] = IOLive.keyPressed[key] = IOLive.keyReleased[key] = 0;
}

void IO_ClearKeyState() {
    IOFrame.lastKey = IOFrame.currentKey = 0;
    IOFrame.lastChar = 0;
    IOLive.lastKey = IOLive.currentKey = 0;
    IOLive.lastChar = 0;
    std::memset(IOFrame.keyDown, 0, IO_KEYS);
    std::memset(IOFrame.keyPressed, 0, IO_KEYS);
    std::memset(IOFrame.keyReleased, 0, IO_KEYS);
    std::memset(IOLive.keyDown, 0, IO_KEYS);
    std::memset(IOLive.keyPressed, 0, IO_KEYS);
    std::memset(IOLive.keyReleased, 0, IO_KEYS);
}

int IO_GetMouseLastButton(int device) {
    return device >= 0 && device < IO_DEVICES ? IOFrame.mouseLastButton[device] : 0;
}
int IO_GetMouseButton(int device) { return device >= 0 && device < IO_DEVICES ? IOFrame.mouseButton[device] : 0; }

// The value is stored in the frame copy only. For device 0 the next live update replaces it; the
// other devices keep it, as that update does not write them. Button 0 is refused, so this cannot
// reset the value to none.
void IO_SetMouseLastButton(int button, int device) {
    if (ValidButton(button, device)) IOFrame.mouseLastButton[device] = button;
}
void IO_SetMouseButton(int button, int device) {
    if (ValidButton(button, device)) IOFrame.mouseButton[device] = button;
}

bool IO_GetMouseButtonDown(int button, int device) {
    return ValidButton(button, device) && IOFrame.mouseDown[device][button - 1] != 0;
}
bool IO_GetMouseButtonPressed(int button, int device) {
    return ValidButton(button, device) && IOFrame.mousePressed[device][button - 1] != 0;
}
bool IO_GetMouseButtonReleased(int button, int device) {
    return ValidButton(button, device) && IOFrame.mouseReleased[device][button - 1] != 0;
}

bool IO_WheelUp(int device) { return device >= 0 && device < IO_DEVICES && IOFrame.wheelUp[device] != 0; }
bool IO_WheelDown(int device) { return device >= 0 && device < IO_DEVICES && IOFrame.wheelDown[device] != 0; }

void IO_ClearMouseButton(int button, int device) {
    if (!ValidButton(button, device)) return;
    const int b = button - 1;
    IOFrame.mouseDown[device][b] = IOFrame.mousePressed[device][b] = IOFrame.mouseReleased[device][b] = 0;
    // The live copy exists for device 0 alone; clearing it for another device would wipe the real
    // mouse's state.
    if (device == 0) IOLive.mouseDown[b] = IOLive.mousePressed[b] = IOLive.mouseReleased[b] = 0;
}

// Keys outside the table map to themselves, so callers that index by the result must check its
// range.
uint32_t IO_GetKeyMap(int key) {
    if (key >= 0 && key < IO_KEYS) return IOKeyMap[key];
    return static_cast<uint32_t>(key);
}

void IO_SetKeyMap(int key, uint32_t to) {
    if (key >= 0 && key < IO_KEYS) IOKeyMap[key] = to;
}

void IO_ResetKeyMap() {
    for (int k = 0; k < IO_KEYS; ++k) IOKeyMap[k] = static_cast<uint32_t>(k);
}

bool IO_GetDeviceMouseButton(int button, int mode) {
    switch (mode) {
        case 0: return IO_GetMouseButtonDown(button, 0);
        case 1: return IO_GetMouseButtonPressed(button, 0);
        case 2: return IO_GetMouseButtonReleased(button, 0);
        default: return false;
    }
}
