/*
 * Turns numeric event types, subtypes and key codes into the readable text of an error report.
 * Event_GetName picks the wording by type and hands the subtype to the key, mouse, other or async
 * lookup, whose result it pastes into one sentence. Fixed names are string literals, while
 * composed ones live in two static buffers shared by all callers, so a caller that wants to keep a
 * composed name must copy it. Numbers without a name come back as a placeholder text, not as null.
 */
#include "runtime/run/event_names.h"

#include <cstdio>

#include "runtime/core/instance_seam.h"

namespace {
// Kept apart from g_eventName because Event_GetName prints a key name into that buffer; with a
// single buffer snprintf would read and write the same memory, which is undefined.
char g_keyName[64];
// snprintf stops at 511 characters plus the terminator, so a very long object name shortens the
// text instead of overrunning the buffer.
char g_eventName[512];
constexpr const char* kUnknown = "<unknown>";
}  // namespace

const char* Event_KeyName(int32_t key) {
    switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
    }
    // These codes equal the ASCII characters '0' to '9' and 'A' to 'Z', so %c prints them
    // directly: 65 gives "A-key".
    if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) {
        std::snprintf(g_keyName, sizeof(g_keyName), "%c-key", static_cast<char>(key));
        return g_keyName;
    }
    // The keypad digits are rebased to 0: 96 gives "Keypad-0" and 105 gives "Keypad-9".
    if (key >= 96 && key <= 105) {
        std::snprintf(g_keyName, sizeof(g_keyName), "Keypad-%d", key - 96);
        return g_keyName;
    }
    // 112 - 111 = 1 gives "F1" and 123 gives "F12"; codes above that end at kUnknown.
    if (key >= 112 && key <= 123) {
        std::snprintf(g_keyName, sizeof(g_keyName), "F%d", key - 111);
        return g_keyName;
    }
    return kUnknown;
}

// The subtype is unsigned, so a negative number cast by Event_GetName becomes huge and misses
// every range instead of indexing before a table. Each range below must stay as long as its table.
const char* Event_MouseName(uint32_t subtype) {
    static const char* const kButtons[] = {
        "Left Button",    "Right Button",   "Middle Button",   "No Button",   "Left Pressed",  "Right Pressed",
        "Middle Pressed", "Left Released",  "Right Released",  "Middle Released", "Mouse Enter", "Mouse Leave",
    };
    static const char* const kJoystick1[] = {"Joystick 1 Left", "Joystick 1 Right", "Joystick 1 Up", "Joystick 1 Down"};
    static const char* const kJoystick1Buttons[] = {
        "Joystick 1 Button 1", "Joystick 1 Button 2", "Joystick 1 Button 3", "Joystick 1 Button 4",
        "Joystick 1 Button 5", "Joystick 1 Button 6", "Joystick 1 Button 7", "Joystick 1 Button 8",
    };
    static const char* const kJoystick2[] = {"Joystick 2 Left", "Joystick 2 Right", "Joystick 2 Up", "Joystick 2 Down"};
    static const char* const kJoystick2Buttons[] = {
        "Joystick 2 Button 1", "Joystick 2 Button 2", "Joystick 2 Button 3", "Joystick 2 Button 4",
        "Joystick 2 Button 5", "Joystick 2 Button 6", "Joystick 2 Button 7", "Joystick 2 Button 8",
    };
    static const char* const kGlob[] = {
        "Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
        "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
        "Glob Left Released", "Glob Right Released", "Glob Middle Released",
    };
    if (subtype <= 11) return kButtons[subtype];
    // Each block is rebased to the start of its table: 16 - 16 = 0 is "Joystick 1 Left", and 28 -
    // 21 = 7 is "Joystick 1 Button 8". Numbers in the gaps, such as 12 to 15, 20 and 35, end at
    // kUnknown.
    if (subtype >= 16 && subtype <= 19) return kJoystick1[subtype - 16];
    if (subtype >= 21 && subtype <= 28) return kJoystick1Buttons[subtype - 21];
    if (subtype >= 31 && subtype <= 34) return kJoystick2[subtype - 31];
    if (subtype >= 36 && subtype <= 43) return kJoystick2Buttons[subtype - 36];
    if (subtype >= 50 && subtype <= 58) return kGlob[subtype - 50];
    if (subtype == 60) return "Mouse Wheel Up";
    if (subtype == 61) return "Mouse Wheel Down";
    return kUnknown;
}

// Serves the subtypes below 60 of event type 7; Event_GetName sends 60 and above to
// Event_AsyncName.
const char* Event_OtherName(uint32_t subtype) {
    static const char* const kFirst[] = {
        "Outside Room", "Intersect Boundary", "Game Start",    "Game End",     "Room Start",
        "Room End",     "No More Lives",      "Animation End", "End Of Path",  "No More Health",
    };
    static const char* const kUser[] = {
        "User Defined 0",  "User Defined 1",  "User Defined 2",  "User Defined 3",
        "User Defined 4",  "User Defined 5",  "User Defined 6",  "User Defined 7",
        "User Defined 8",  "User Defined 9",  "User Defined 10", "User Defined 11",
        "User Defined 12", "User Defined 13", "User Defined 14", "User Defined 15",
    };
    static const char* const kOutsideView[] = {
        "Outside View 0", "Outside View 1", "Outside View 2", "Outside View 3",
        "Outside View 4", "Outside View 5", "Outside View 6", "Outside View 7",
    };
    static const char* const kBoundaryView[] = {
        "Boundary View 0", "Boundary View 1", "Boundary View 2", "Boundary View 3",
        "Boundary View 4", "Boundary View 5", "Boundary View 6", "Boundary View 7",
    };
    if (subtype <= 9) return kFirst[subtype];
    // 10 gives "User Defined 0" and 25 gives "User Defined 15", the last entry; 26 to 29 have no
    // name.
    if (subtype >= 10 && subtype <= 25) return kUser[subtype - 10];
    if (subtype == 30) return "Close Button";
    if (subtype >= 40 && subtype <= 47) return kOutsideView[subtype - 40];
    if (subtype >= 50 && subtype <= 57) return kBoundaryView[subtype - 50];
    if (subtype == 58) return "Animation Update";
    return kUnknown;
}

// A number missing from the switch, such as 64, makes the full sentence read "Async Event:
// <unknown>".
const char* Event_AsyncName(int32_t subtype) {
    switch (subtype) {
    case 60: return "Image Loaded";
    case 61: return "Sound Loaded";
    case 62: return "HTTP";
    case 63: return "Dialog";
    case 67: return "Cloud";
    case 68: return "Networking";
    case 69: return "Steam";
    case 70: return "Social";
    case 71: return "Push";
    case 72: return "Save-Load";
    case 73: return "Audio Recording";
    case 74: return "Audio Playback";
    case 75: return "System Event";
    default: return kUnknown;
    }
}

const char* Event_GetName(uint32_t type, int32_t subtype) {
    switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: std::snprintf(g_eventName, sizeof(g_eventName), "Alarm Event for alarm %d", subtype); return g_eventName;
    case 3: std::snprintf(g_eventName, sizeof(g_eventName), " Step Event%d", subtype); return g_eventName;
    case 4:
        std::snprintf(g_eventName, sizeof(g_eventName), " Step Event%s", Object_Name(subtype));
        return g_eventName;
    case 5:
        // The key name brings its own brackets or suffix and " Key" still follows it: 37 gives
        // "Keyboard Event for <Left> Key" and 65 gives "Keyboard Event for A-key Key".
        std::snprintf(g_eventName, sizeof(g_eventName), "%s%s%s", "Keyboard Event for ", Event_KeyName(subtype), " Key");
        return g_eventName;
    case 6:
        std::snprintf(g_eventName, sizeof(g_eventName), "%s%s", "Mouse Event for ",
                      Event_MouseName(static_cast<uint32_t>(subtype)));
        return g_eventName;
    case 7:
        // The comparison is signed, so a negative subtype takes the second branch, turns into a
        // large unsigned value there and reads "Other Event: <unknown>".
        if (subtype >= 60)
            std::snprintf(g_eventName, sizeof(g_eventName), "Async Event: %s", Event_AsyncName(subtype));
        else
            std::snprintf(g_eventName, sizeof(g_eventName), "%s%s", "Other Event: ",
                          Event_OtherName(static_cast<uint32_t>(subtype)));
        return g_eventName;
    case 8: return "Draw Event";
    case 9:
        std::snprintf(g_eventName, sizeof(g_eventName), "%s%s%s", "Key Press Event for ", Event_KeyName(subtype), " Key");
        return g_eventName;
    case 10:
        std::snprintf(g_eventName, sizeof(g_eventName), "%s%s%s", "Key Release Event for ", Event_KeyName(subtype),
                      " Key");
        return g_eventName;
    case 14: return "PreCreate Event";
    default: return "<Unknown Event>";
    }
}
