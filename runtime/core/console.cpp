/*
 * Formats printf-style text and sends it to a memory buffer, to nothing, or to the log, depending
 * on which console object is called. The log consoles share one settings block: TConsole::Output
 * holds its mutex for the whole call, and the TConsole_Set functions change the settings under the
 * same mutex. Output writes to standard output or the capture, then to the debugger forward and
 * the file; in layer mode the standard output step comes last instead. Callers reach the log
 * through three global pointers, of which ReleaseConsole can be switched.
 */
#include "runtime/core/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "runtime/core/memory_manager.h"

bool tagIConsole::Check(int, int) { return true; }

// ---- TErrStreamConsole ----

namespace {
constexpr int kErrStreamCapacity = 102400;
constexpr int kErrStreamFormat = 16384;
// One buffer for all TErrStreamConsole objects; a single text is cut to 16,383 characters.
char g_errStreamFormat[kErrStreamFormat];
}  // namespace

TErrStreamConsole::TErrStreamConsole() : capacity(kErrStreamCapacity) {
    text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(capacity)));
    if (text != nullptr) text[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { MEM_FREE(text); }

void TErrStreamConsole::Output(const char* format, ...) {
    if (format == nullptr || text == nullptr) return;
    va_list args;
    va_start(args, format);
    vsnprintf(g_errStreamFormat, sizeof(g_errStreamFormat), format, args);
    va_end(args);
    const int addedLength = static_cast<int>(std::strlen(g_errStreamFormat));
    const int length = static_cast<int>(std::strlen(text));
    // Grows by the new text plus 1,024 bytes of headroom. With capacity 102,400, 102,000
    // characters held and 500 to add, 102,502 passes the limit and the block becomes 103,924
    // bytes.
    if (length + addedLength + 2 >= capacity) {
        const int grown = capacity + addedLength + 1024;
        char* block = static_cast<char*>(MEM_REALLOC(text, static_cast<uint32_t>(grown)));
        if (block == nullptr) return;  // the collected text stays as it was
        text = block;
        capacity = grown;
    }
    // The extra byte copies the terminating NUL, which the next call's strlen needs to find the
    // end.
    std::memcpy(text + length, g_errStreamFormat, static_cast<size_t>(addedLength) + 1);
}

// ---- TConsole ----

namespace {
constexpr size_t kLineBuffer = 4096;

struct ConsoleSettings {
    std::mutex lock;
    bool quiet = false;
    bool layers = false;
    std::string outputFile;
    std::string debugOutputFile;
    ConsoleForward forward = nullptr;
    ConsoleCapture capture = nullptr;
    void* captureUser = nullptr;
};

// Built on first use and never deleted, so consoles can log during static initialisation and
// destruction.
ConsoleSettings& Settings() {
    static auto* settings = new ConsoleSettings;
    return *settings;
}

// Text with every "\r\n" and "\n\r" pair made one "\n", stopping before the last
// character unless that character ends such a pair.
std::string LayerLine(const char* text) {
    std::string line;
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        // Looking one character ahead is within bounds at the last character too, because it then
        // reads the NUL.
        const bool pair = (c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r');
        if (pair) {
            line += '\n';
            ++i;
            continue;
        }
        // Drops a closing newline, which the output step adds back: "ab\n" becomes "ab" and puts
        // ends the line.
        if (i + 1 == n) break;
        line += c;
    }
    return line;
}

// The file is opened and closed for each text, so nothing waits in a stdio buffer between calls. A
// file that can't be opened is skipped silently.
void AppendToFile(const std::string& path, const char* text) {
    if (path.empty()) return;
    FILE* f = std::fopen(path.c_str(), "a+");
    if (f == nullptr) return;
    std::fputs(text, f);
    std::fclose(f);
}
}  // namespace

void TConsole::Output(const char* format, ...) {
    if (format == nullptr) return;
    ConsoleSettings& s = Settings();
    // Held across the capture and forward calls, so those callbacks must not log through a
    // TConsole or call a TConsole_Set function: std::mutex is not recursive.
    std::unique_lock<std::mutex> guard(s.lock);

    va_list args;
    va_start(args, format);
    if (!s.layers && !s.quiet) {
        va_list full;
        // Formatting uses up a va_list, and args is needed again for the line buffer below, so
        // this branch works on copies.
        va_copy(full, args);
        if (s.capture != nullptr) {
            va_list measure;
            va_copy(measure, full);
            // A first pass with no buffer only measures, so the capture gets the whole text
            // however long it is.
            const int n = vsnprintf(nullptr, 0, format, measure);
            va_end(measure);
            if (n >= 0) {
                std::string whole(static_cast<size_t>(n) + 1, '\0');
                vsnprintf(whole.data(), whole.size(), format, full);
                s.capture(this, whole.c_str(), s.captureUser);
            }
        } else {
            vfprintf(stdout, format, full);
        }
        va_end(full);
    }
    char line[kLineBuffer];
    // From here on the text is cut to 4,095 characters. The forward and the file get this version,
    // and they get it in quiet mode too.
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);

    if (s.forward != nullptr) s.forward(line);
    AppendToFile(isDebug ? s.debugOutputFile : s.outputFile, line);
    if (s.layers && !s.quiet) {
        const std::string copy = LayerLine(line);
        if (s.capture != nullptr) s.capture(this, (copy + "\n").c_str(), s.captureUser);
        else std::puts(copy.c_str());
    }
    std::fflush(stdout);
}

void TConsole_SetQuiet(bool quiet) {
    std::lock_guard<std::mutex> guard(Settings().lock);
    Settings().quiet = quiet;
}

void TConsole_SetLayerMode(bool layers) {
    std::lock_guard<std::mutex> guard(Settings().lock);
    Settings().layers = layers;
}

// A null path is stored as an empty string, which AppendToFile takes as no file.
void TConsole_SetOutputFile(bool debug, const char* path) {
    std::lock_guard<std::mutex> guard(Settings().lock);
    (debug ? Settings().debugOutputFile : Settings().outputFile) = path != nullptr ? path : "";
}

void TConsole_SetDebuggerForward(ConsoleForward forward) {
    std::lock_guard<std::mutex> guard(Settings().lock);
    Settings().forward = forward;
}

void TConsole_SetCapture(ConsoleCapture capture, void* user) {
    std::lock_guard<std::mutex> guard(Settings().lock);
    Settings().capture = capture;
    Settings().captureUser = user;
}

// ---- the static consoles ----

namespace {
// Constant-initialised, so that logging works during static initialisation.
constinit TConsole g_debugConsole(true);
constinit TConsole g_outputConsole(false);
constinit DummyConsole g_releaseConsole;
constinit TConsole g_releaseLogConsole(false);
}  // namespace

tagIConsole* DebugConsole = &g_debugConsole;
tagIConsole* OutputConsole = &g_outputConsole;
tagIConsole* ReleaseConsole = &g_releaseConsole;

// Only the pointer changes, so a caller that keeps its own copy of ReleaseConsole does not see the
// switch.
void Console_EnableReleaseOutput(bool enable) {
    ReleaseConsole = enable ? static_cast<tagIConsole*>(&g_releaseLogConsole) : &g_releaseConsole;
}

// The text is passed as an argument and not as the format, so percent signs in it are printed as
// they are.
void Spine_ErrorCallback(const char* text) { DebugConsole->Output("Spine Error:%s\n", text); }
