// Collects what the consoles write while it lives.
#pragma once

#include <string>

#include "runtime/core/console.h"

class LogCapture {
public:
    LogCapture() { TConsole_SetCapture(&Append, this); }
    ~LogCapture() { TConsole_SetCapture(nullptr, nullptr); }
    // The console is given this object's address, so a copy would collect nothing itself, yet its
    // destructor would still end the capture.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Has(const std::string& piece) const { return text.find(piece) != std::string::npos; }
    std::string text;

private:
    static void Append(const TConsole*, const char* t, void* user) { static_cast<LogCapture*>(user)->text += t; }
};
