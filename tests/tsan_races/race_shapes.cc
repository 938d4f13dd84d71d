// Races of the shapes the thread sanitizer's suppressions must not hide, each
// run on the libraries the runtime uses: a project thread against project code
// the GL driver calls back, against project code OpenAL calls back on its own
// thread, writing a buffer the main thread hands to glBufferData or
// alBufferData (told to the sanitizer as the runtime's uploads do), writing the
// pixels the graphics device uploads to a texture (plain and compressed), and
// reading the pixels it reads back from a render target.
// The sanitizer passes a race by now and then (about one run in seven of the
// OpenAL callback's, on a busy machine), so each shape runs its race ten times,
// each on memory of its own, and a report of any of them is the shape reported.
// `race_shapes <shape> [calm]`: with "calm" the project thread's access is left
// out and no report is expected. Exit code 0 when the shape ran.
#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/gfx_device.h"
#include "platform/sanitizer.h"

namespace {

constexpr int kRepetitions = 10;

// One repetition's own memory: what a callback writes, and the turns, told
// through relaxed loads and stores, which order nothing for the sanitizer.
struct Round {
    int shared = 0;
    std::atomic<int> turn{0};
    std::atomic<int> called{0};
};

// The round a callback writes, published with a release its load acquires: the
// main thread's making of the round comes before the callback's write, and the
// callback's write before the round is freed. The project thread's access is
// ordered with neither.
std::atomic<Round*> Current{nullptr};

std::atomic<int> Seen{0};

void WaitRelaxed(const std::atomic<int>& flag) {
    while (flag.load(std::memory_order_relaxed) == 0) std::this_thread::yield();
}

void WaitCalled(const Round& round) {
    while (round.called.load(std::memory_order_acquire) == 0) std::this_thread::yield();
}

// The project thread: its access (none, calm), then its turn is over.
template <typename Access>
std::thread ProjectThread(bool calm, Round* round, Access access) {
    return std::thread([calm, round, access] {
        if (!calm) access();
        round->turn.store(1, std::memory_order_relaxed);
    });
}

// Runs the race kRepetitions times, each with a round of its own: 0, or 2 when
// one could not run.
int Repeat(const std::function<bool(Round*)>& race) {
    for (int i = 0; i < kRepetitions; ++i) {
        auto round = std::make_unique<Round>();
        if (!race(round.get())) return 2;
    }
    return 0;
}

void CallbackWrites() {
    Round* round = Current.load(std::memory_order_acquire);
    if (round == nullptr) return;
    round->shared = 2;
    round->called.store(1, std::memory_order_release);
}

void GLAPIENTRY OnDebugMessage(GLenum source, GLenum, GLuint id, GLenum, GLsizei, const GLchar*, const void*) {
    if (source == GL_DEBUG_SOURCE_APPLICATION && id == 1) CallbackWrites();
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
    const int result = Repeat([calm](Round* round) {
        Current.store(round, std::memory_order_release);
        std::thread project = ProjectThread(calm, round, [round] { round->shared = 1; });
        WaitRelaxed(round->turn);
        glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 1, GL_DEBUG_SEVERITY_NOTIFICATION,
                             -1, "race");
        glFinish();
        WaitCalled(*round);
        project.join();
        Current.store(nullptr, std::memory_order_relaxed);
        return true;
    });
    glDebugMessageCallback(nullptr, nullptr);
    return result;
}

// The project thread writes vertices the main thread then hands to the driver.
int RaceGLUpload(bool calm) {
    GL gl;
    if (!gl.Open()) return 2;
    return Repeat([calm](Round* round) {
        std::vector<float> vertices(4096, 0.0f);
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        float* written = vertices.data() + 1024;
        std::thread project = ProjectThread(calm, round, [written] { *written = 1.0f; });
        WaitRelaxed(round->turn);
        const size_t bytes = vertices.size() * sizeof(float);
        Sanitizer_HandedToLibrary(vertices.data(), bytes);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices.data(), GL_STATIC_DRAW);
        glFinish();
        project.join();
        glDeleteBuffers(1, &buffer);
        return glGetError() == GL_NO_ERROR;
    });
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

// The only event asked for is a source's change of state; a stop ends a play.
void AL_APIENTRY OnALEvent(ALenum, ALuint, ALuint state, ALsizei, const ALchar*, void*) {
    if (state == AL_STOPPED) CallbackWrites();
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
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, silence.data(), static_cast<ALsizei>(silence.size() * 2), 44100);
    const int result = Repeat([calm, buffer](Round* round) {
        ALuint source = 0;
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        Current.store(round, std::memory_order_release);
        std::thread project = ProjectThread(calm, round, [round] { round->shared = 1; });
        WaitRelaxed(round->turn);
        alSourcePlay(source);
        WaitCalled(*round);
        project.join();
        Current.store(nullptr, std::memory_order_relaxed);
        alDeleteSources(1, &source);
        return alGetError() == AL_NO_ERROR;
    });
    control(1, &stateChanged, AL_FALSE);
    callback(nullptr, nullptr);
    alDeleteBuffers(1, &buffer);
    return result;
}

// The project thread writes a block of samples the main thread then uploads.
int RaceALUpload(bool calm) {
    AL al;
    if (!al.Open()) return 2;
    return Repeat([calm](Round* round) {
        std::vector<int16_t> samples(4096, 0);
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        int16_t* written = samples.data() + 1024;
        std::thread project = ProjectThread(calm, round, [written] { *written = 1; });
        WaitRelaxed(round->turn);
        Sanitizer_HandedToLibrary(samples.data(), samples.size() * 2);
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2), 44100);
        project.join();
        alDeleteBuffers(1, &buffer);
        return alGetError() == AL_NO_ERROR;
    });
}

// The runtime's graphics device, on the driver as the game runs it.
std::unique_ptr<GfxDevice> OpenDevice() {
    GfxPresentParameters params;
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 64;
    std::unique_ptr<GfxDevice> device;
    std::string error;
    if (GfxDevice::CreateHeadless(params, &device, &error) != GFX_OK) {
        std::fprintf(stderr, "no graphics device: %s\n", error.c_str());
        return nullptr;
    }
    return device;
}

// The project thread writes a locked texture level's pixels; the main thread's
// unlock then uploads them (glTexSubImage2D, or glCompressedTexSubImage2D).
int RaceTextureUpload(bool calm, uint32_t format) {
    std::unique_ptr<GfxDevice> device = OpenDevice();
    if (device == nullptr) return 2;
    GfxDevice& d = *device;
    return Repeat([calm, format, &d](Round* round) {
        GfxTexture texture;
        GfxLockedRect locked{};
        if (d.CreateTexture(64, 64, 1, 0, format, GFX_POOL_MANAGED, &texture) != GFX_OK ||
            d.LockRect(texture, 0, &locked, nullptr, GFX_LOCK_DISCARD) != GFX_OK) {
            std::fprintf(stderr, "no texture of format %08x to lock\n", format);
            return false;
        }
        uint8_t* written = static_cast<uint8_t*>(locked.pBits) + locked.Pitch * 8 + 4;
        std::thread project = ProjectThread(calm, round, [written] { *written = 1; });
        WaitRelaxed(round->turn);
        const bool unlocked = d.UnlockRect(texture, 0) == GFX_OK;
        project.join();
        d.Release(texture);
        return unlocked;
    });
}

// The project thread reads a system-memory surface's pixels while the main
// thread reads a render target back into them (glReadPixels).
int RaceReadBack(bool calm) {
    std::unique_ptr<GfxDevice> device = OpenDevice();
    if (device == nullptr) return 2;
    GfxDevice& d = *device;
    return Repeat([calm, &d](Round* round) {
        GfxSurface target, pixels;
        GfxLockedRect locked{};
        if (d.CreateRenderTarget(64, 64, GFX_FMT_A8R8G8B8, 0, 0, false, &target) != GFX_OK ||
            d.CreateOffscreenPlainSurface(64, 64, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, &pixels) != GFX_OK ||
            d.ColorFill(target, nullptr, 0xFF204080u) != GFX_OK ||
            d.LockSurface(pixels, &locked, nullptr, 0) != GFX_OK || d.UnlockSurface(pixels) != GFX_OK) {
            std::fprintf(stderr, "no render target to read back\n");
            return false;
        }
        const uint8_t* read = static_cast<const uint8_t*>(locked.pBits) + locked.Pitch * 8 + 4;
        std::thread project = ProjectThread(calm, round, [read] { Seen.store(*read, std::memory_order_relaxed); });
        WaitRelaxed(round->turn);
        const bool readBack = d.GetRenderTargetData(target, pixels) == GFX_OK;
        project.join();
        d.Release(pixels);
        d.Release(target);
        return readBack;
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string shape = argc > 1 ? argv[1] : "";
    const bool calm = argc > 2 && std::strcmp(argv[2], "calm") == 0;
    if (shape == "gl-callback") return RaceGLCallback(calm);
    if (shape == "al-callback") return RaceALCallback(calm);
    if (shape == "gl-upload") return RaceGLUpload(calm);
    if (shape == "al-upload") return RaceALUpload(calm);
    if (shape == "texture-upload") return RaceTextureUpload(calm, GFX_FMT_A8R8G8B8);
    if (shape == "compressed-upload") return RaceTextureUpload(calm, GFX_FMT_DXT1);
    if (shape == "read-back") return RaceReadBack(calm);
    std::fprintf(stderr,
                 "usage: race_shapes gl-callback|al-callback|gl-upload|al-upload|texture-upload|"
                 "compressed-upload|read-back [calm]\n");
    return 2;
}
