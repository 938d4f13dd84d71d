// One piece of event code: the handle on its compiled code and a name that is
// set (to the empty text) once the code was loaded. Objects' event tables and
// timeline moments hold these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/core/memory_manager.h"

class CCode;

// The event numbers of the keyboard and mouse events.
constexpr int EVENT_KEYBOARD = 5;
constexpr int EVENT_MOUSE = 6;
constexpr int EVENT_KEYPRESS = 9;
constexpr int EVENT_KEYRELEASE = 10;

// The drag-and-drop "relative" flag of the running action (argument_relative).
extern bool ActionRelativeFlag;

class CEvent {
public:
    CEvent() = default;
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    CCode* code = nullptr;      // owned
    const char* name = nullptr; // "" once code was loaded, NULL before

    // Reads an action list (the action count word, then the action record
    // offsets): the empty name and a code object for the code index in word 8
    // of the first action record. Part of the timelines' reader.
    bool Load(const uint8_t* actionList, const uint8_t* archiveBase);
    // Compiled code has nothing to prepare.
    bool Compile() { return true; }
    // Runs the code for self and other with the relative flag cleared, then
    // restores the flag; a runtime error in the code does not propagate.
    bool Execute(CInstance* self, CInstance* other);
    // Gives the event its code (owned) and marks it loaded.
    void SetCode(CCode* newCode);
    // The event counts for dispatch only when its code was loaded.
    bool IsLoaded() const { return name != nullptr; }
};
