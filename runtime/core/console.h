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
    void Output(const char*, ...) override {}
};

// The log console: standard output, plus the "-output"/"-debugoutput" files.
class TConsole : public tagIConsole {
public:
    explicit TConsole(bool debug) : isDebug(debug) {}
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    bool isDebug;
};

extern tagIConsole* DebugConsole;
extern tagIConsole* OutputConsole;
extern tagIConsole* ReleaseConsole;
