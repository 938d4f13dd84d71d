// Collects what the consoles write while a test runs.
#pragma once

#include <string>

#include "runtime/core/console.h"

class ConsoleRecorder {
public:
    // The capture holds a pointer to this object, which is why copying is deleted and the
    // destructor removes the capture. A second recorder alive at the same time would take over the
    // capture.
    ConsoleRecorder() { TConsole_SetCapture(&Append, this); }
    ~ConsoleRecorder() { TConsole_SetCapture(nullptr, nullptr); }
    ConsoleRecorder(const ConsoleRecorder&) = delete;
    ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;

    bool Has(const std::string& piece) const { return text.find(piece) != std::string::npos; }
    std::string text;

private:
    static void Append(const TConsole*, const char* t, void* user) { static_cast<ConsoleRecorder*>(user)->text += t; }
};
