// Races of the shapes the thread sanitizer's suppressions must not hide, each
// run on the libraries the runtime uses: a project thread against project code
// the GL driver calls back, against project code OpenAL calls back on its own
// thread, and writing a buffer the main thread hands to glBufferData or
// alBufferData (told to the sanitizer as the runtime's uploads do).
// `race_shapes <shape> [calm]`: with "calm" the project thread's write is left
// out and no report is expected. Exit code 0 when the shape ran.
#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sanitizer.h"

namespace {

// Written by the callbacks and by the project thread, with no order between them.
int SharedByCallback = 0;
// The project thread's turn is told through relaxed loads and stores, which
// order nothing for the sanitizer.
std::atomic<int> Turn{0};
std::atomic<int> Called{0};

void WaitFor(const std::atomic<int>& flag, int value) {
    while (flag.load(std::memory_order_relaxed) < value) std::this_thread::yield();
}

// The project thread: one write (or none, calm), then its turn is over.
template <typename T>
std::thread ProjectThread(bool calm, T* target) {
    return std::thread([calm, target] {
        if (!calm) *target = 1;
        Turn.store(1, std::memory_order_relaxed);
    });
}

void GLAPIENTRY OnDebugMessage(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*, const void*) {
    SharedByCallback = 2;
    Called.store(1, std::memory_order_relaxed);
}

struct GL {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool Open() {
        // As the runtime runs the driver: its GL command thread on (platform/window.cpp).
        setenv("mesa_glthread", "true", 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
        // The GL library loaded once and kept, as the runtime does: the sanitizer ends
        // a program that unloads a library its suppressions name (the driver).
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) {
            std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
            return false;
        }
        window = SDL_CreateWindow("race", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (context == nullptr) {
            std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }
    ~GL() {
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
    }
};

int RaceGLCallback(bool calm) {
    GL gl;
    if (!gl.Open()) return 2;
    glEnable(GL_DEBUG_OUTPUT);
    glDebugMessageCallback(OnDebugMessage, nullptr);
    std::thread project = ProjectThread(calm, &SharedByCallback);
    WaitFor(Turn, 1);
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 1, GL_DEBUG_SEVERITY_NOTIFICATION, -1,
                         "race");
    glFinish();
    WaitFor(Called, 1);
    project.join();
    glDebugMessageCallback(nullptr, nullptr);
    return 0;
}

// The project thread writes vertices the main thread then hands to the driver.
int RaceGLUpload(bool calm) {
    GL gl;
    if (!gl.Open()) return 2;
    std::vector<float> vertices(4096, 0.0f);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    std::thread project = ProjectThread(calm, vertices.data() + 1024);
    WaitFor(Turn, 1);
    const size_t bytes = vertices.size() * sizeof(float);
    Sanitizer_HandedToLibrary(vertices.data(), bytes);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices.data(), GL_STATIC_DRAW);
    glFinish();
    project.join();
    glDeleteBuffers(1, &buffer);
    return glGetError() == GL_NO_ERROR ? 0 : 2;
}

struct AL {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool Open() {
        device = alcOpenDevice(nullptr);
        context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
        if (context == nullptr || !alcMakeContextCurrent(context)) {
            std::fprintf(stderr, "no OpenAL context\n");
            return false;
        }
        return true;
    }
    ~AL() {
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
    }
};

using EventProc = void(AL_APIENTRY*)(ALenum, ALuint, ALuint, ALsizei, const ALchar*, void*);
using EventControlProc = void(AL_APIENTRY*)(ALsizei, const ALenum*, ALboolean);
using EventCallbackProc = void(AL_APIENTRY*)(EventProc, void*);

void AL_APIENTRY OnALEvent(ALenum, ALuint, ALuint, ALsizei, const ALchar*, void*) {
    SharedByCallback = 2;
    Called.store(1, std::memory_order_relaxed);
}

// A short silent buffer played once on a source; its end raises the event.
int RaceALCallback(bool calm) {
    AL al;
    if (!al.Open()) return 2;
    auto control = reinterpret_cast<EventControlProc>(alGetProcAddress("alEventControlSOFT"));
    auto callback = reinterpret_cast<EventCallbackProc>(alGetProcAddress("alEventCallbackSOFT"));
    const ALenum stateChanged = alGetEnumValue("AL_EVENT_TYPE_SOURCE_STATE_CHANGED_SOFT");
    if (control == nullptr || callback == nullptr || stateChanged == 0) {
        std::fprintf(stderr, "no OpenAL events\n");
        return 2;
    }
    callback(OnALEvent, nullptr);
    control(1, &stateChanged, AL_TRUE);
    std::vector<int16_t> silence(441, 0);
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, silence.data(), static_cast<ALsizei>(silence.size() * 2), 44100);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    std::thread project = ProjectThread(calm, &SharedByCallback);
    WaitFor(Turn, 1);
    alSourcePlay(source);
    WaitFor(Called, 1);
    project.join();
    control(1, &stateChanged, AL_FALSE);
    callback(nullptr, nullptr);
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    return 0;
}

// The project thread writes a block of samples the main thread then uploads.
int RaceALUpload(bool calm) {
    AL al;
    if (!al.Open()) return 2;
    std::vector<int16_t> samples(4096, 0);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    std::thread project = ProjectThread(calm, samples.data() + 1024);
    WaitFor(Turn, 1);
    Sanitizer_HandedToLibrary(samples.data(), samples.size() * 2);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2), 44100);
    project.join();
    alDeleteBuffers(1, &buffer);
    return alGetError() == AL_NO_ERROR ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string shape = argc > 1 ? argv[1] : "";
    const bool calm = argc > 2 && std::strcmp(argv[2], "calm") == 0;
    if (shape == "gl-callback") return RaceGLCallback(calm);
    if (shape == "al-callback") return RaceALCallback(calm);
    if (shape == "gl-upload") return RaceGLUpload(calm);
    if (shape == "al-upload") return RaceALUpload(calm);
    std::fprintf(stderr, "usage: race_shapes gl-callback|al-callback|gl-upload|al-upload [calm]\n");
    return 2;
}
