// Consoles: printf-style logging used by every subsystem.
#pragma once

#include <cstdarg>

class tagIConsole {
public:
    virtual ~tagIConsole() = default;
    virtual bool Check(int a, int b);
    virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Collects text in memory (the error report builds its text in one).
class TErrStreamConsole : public tagIConsole {
public:
    TErrStreamConsole();
    ~TErrStreamConsole() override;
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    const char* Text() const { return text; }

    int capacity;
    char* text;
};

class DummyConsole : public tagIConsole {
public:
    constexpr DummyConsole() = default;
    void Output(const char*, ...) override {}
};

// The log console: standard output, plus the "-output"/"-debugoutput" files.
class TConsole : public tagIConsole {
public:
    constexpr explicit TConsole(bool debug) : isDebug(debug) {}
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    bool isDebug;
};

extern tagIConsole* DebugConsole;
extern tagIConsole* OutputConsole;
extern tagIConsole* ReleaseConsole;

// Switches of the log consoles, set by the start-up from the command line and the archive.
void TConsole_SetQuiet(bool quiet);       // "-headless": nothing goes to standard output
void TConsole_SetLayerMode(bool layers);  // archives with layers: one line per text, through puts
// Appends every text of the debug console (debug true) or the other log consoles to
// the file; NULL stops it.
void TConsole_SetOutputFile(bool debug, const char* path);
// "-debugoutput": the start-up progress console writes like the log console.
void Console_EnableReleaseOutput(bool enable);

// Receives every text while the remote debugger is connected; NULL when it is not.
using ConsoleForward = void (*)(const char* text);
void TConsole_SetDebuggerForward(ConsoleForward forward);

// Takes the text in place of standard output while set (NULL restores standard output).
using ConsoleCapture = void (*)(const TConsole* console, const char* text, void* user);
void TConsole_SetCapture(ConsoleCapture capture, void* user);

// Error callback handed to the skeletal-animation runtime.
void Spine_ErrorCallback(const char* text);
