// Fixture of the particle tests: empty particle tables, a fixed random seed, a
// current room, and the debug console's and the error report's texts recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/random.h"
#include "runtime/particles/effects.h"
#include "runtime/particles/particle_system.h"
#include "runtime/particles/particle_types.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"

// Stands in for the debug console and keeps each Output call as one formatted entry, so tests can
// search the texts afterwards.
class RecordingConsole : public tagIConsole {
public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        // Formatting stops at the buffer size, so an entry holds at most 1023 characters.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        lines.emplace_back(buffer);
    }
    int Count(const std::string& text) const {
        int n = 0;
        // Adds one for each entry containing the text, however often it occurs in that entry.
        for (const std::string& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Particle_Init();
        // -1 stands for no system yet, so the first effect of a test has to create both.
        EffectSystemBelow = EffectSystemAbove = -1;
        Random_SetSeed(12345);
        savedConsole = DebugConsole;
        DebugConsole = &console;
        Runtime_SetExitHook([](int) {});
        Error_ResetState();
        savedDialog = ErrorDialogFlag;
        ErrorDialogFlag = 0;
        ArchiveHasLayers = false;
        RunState_Reset();
        room = new CRoom();
        // The rain and snow tests derive their expected ranges and lifetimes from this size and
        // speed.
        room->width = 640;
        room->height = 480;
        room->speed = 30;
        Run_SetCurrentRoom(room);
    }
    void TearDown() override {
        // The runtime must let go of the room before the fixture, which owns it, deletes it.
        Run_SetCurrentRoom(nullptr);
        delete room;
        Particle_Init();
        EffectSystemBelow = EffectSystemAbove = -1;
        // The recording console is a member of the fixture, so the global must not point to it
        // once the test is over.
        DebugConsole = savedConsole;
        ErrorDialogFlag = savedDialog;
        Error_ResetState();
        Runtime_SetExitHook(nullptr);
    }
    // The particle at an index of a system.
    static Particle& P(int ps, int i) { return *ParticleSystem_Get(ps)->particles[i]; }
    // A null text becomes an empty string, because a std::string cannot be built from a null
    // pointer.
    static std::string LastError() { return Error_LastText() != nullptr ? Error_LastText() : ""; }

    RecordingConsole console;
    tagIConsole* savedConsole = nullptr;
    int savedDialog = 0;
    CRoom* room = nullptr;
};
