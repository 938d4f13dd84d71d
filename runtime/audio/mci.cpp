// The media command strings of the music channel and the CD player. Media
// files (MP3) are decoded with libmpg123 into an OpenAL buffer played on a
// source of their own; no CD drive is reported.
#include <AL/al.h>
#include <mpg123.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/sanitizer.h"
#include "runtime/audio/audio.h"
#include "runtime/audio/sound_legacy.h"
#include "runtime/core/console.h"
#include "runtime/core/runner_state.h"

namespace {

// Splits MCI command text into tokens and carries it out on OpenAL sources kept in a map by alias.
// The music functions format their text through Send and the CD functions through Cd; both reach
// MCI_SendString, which empties the answer and turns cdaudio away before MediaCommand runs the
// verb. MediaCounter picks the alias of the current music, so MCI_PlayMusic has to come before the
// calls that query or stop it. An OpenAL context must be current from the first open until
// MCI_Shutdown has closed the devices. Because cdaudio commands get an error code and an empty
// answer, the CD queries come back as 0 or false.
constexpr int MCIERR_INVALID_DEVICE_NAME = 263;
constexpr int MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr int MCIERR_FILE_NOT_FOUND = 275;
constexpr int MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr int MCIERR_MISSING_PARAMETER = 273;
constexpr int MCIERR_DUPLICATE_ALIAS = 289;
constexpr int MCIERR_INVALID_FILE = 296;

// Holds bare OpenAL names with no destructor, so a copy shares them and CloseDevice is what
// releases them.
struct MediaDevice {
    ALuint buffer = 0;
    ALuint source = 0;
};

std::map<std::string, MediaDevice>& MediaDevices() {
    static std::map<std::string, MediaDevice> devices;
    return devices;
}

// Number in the current alias, as in MediaFile1. Zero means there is no current music:
// MCI_SetMusicVolume and MCI_StopMusic then return at once.
int MediaCounter = 0;

// Splits on blanks and tabs, keeping a quoted stretch together without its quotes: open "a b.mp3"
// alias X gives open, a b.mp3, alias and X. An empty pair of quotes still yields an empty token,
// and a missing closing quote takes in the rest of the text.
std::vector<std::string> Tokens(const char* command) {
    std::vector<std::string> out;
    const char* p = command;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        std::string token;
        if (*p == '"') {
            ++p;
            while (*p != '\0' && *p != '"') token += *p++;
            if (*p == '"') ++p;
        } else {
            while (*p != '\0' && *p != ' ' && *p != '\t') token += *p++;
        }
        out.push_back(token);
    }
    return out;
}

// Appends the whole file to pcm as 16-bit samples and sets rate and channels. The caller must drop
// pcm when the result is false, since a stream that breaks off midway leaves the part decoded so
// far in it.
bool DecodeMp3(const std::string& path, std::vector<uint8_t>* pcm, long* rate, int* channels) {
    static bool initialised = false;
    if (!initialised) {
        mpg123_init();
        initialised = true;
    }
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) return false;
    bool ok = false;
    if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
        int encoding = 0;
        if (mpg123_getformat(handle, rate, channels, &encoding) == MPG123_OK) {
            // Clearing the accepted formats and then allowing one pins the output to the rate and
            // channel count just read, in the 16-bit form that the AL formats in MediaCommand
            // expect.
            mpg123_format_none(handle);
            mpg123_format(handle, *rate, *channels, MPG123_ENC_SIGNED_16);
            unsigned char chunk[16384];
            size_t done = 0;
            int result = MPG123_OK;
            do {
                result = mpg123_read(handle, chunk, sizeof chunk, &done);
                // Appended before result is tested, so bytes that arrive together with the ending
                // code are kept.
                pcm->insert(pcm->end(), chunk, chunk + done);
            } while (result == MPG123_OK || result == MPG123_NEW_FORMAT);
            // Just MPG123_DONE counts as a full decode, and the channel test is there because
            // MediaCommand picks between mono and stereo alone.
            ok = result == MPG123_DONE && (*channels == 1 || *channels == 2);
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return ok;
}

// Erases the map entry, so the iterator passed in is invalid afterwards.
void CloseDevice(std::map<std::string, MediaDevice>::iterator it) {
    alSourceStop(it->second.source);
    // OpenAL refuses to delete a buffer that is still attached to a source, so the source is
    // stopped, detached and deleted before the buffer.
    alSourcei(it->second.source, AL_BUFFER, 0);
    alDeleteSources(1, &it->second.source);
    alDeleteBuffers(1, &it->second.buffer);
    MediaDevices().erase(it);
}

// Cuts text to fit and ends it with a null. A null answer or a size of 0 means the caller wants no
// reply.
void Answer(char* answer, int size, const char* text) {
    if (answer != nullptr && size > 0) std::snprintf(answer, static_cast<size_t>(size), "%s", text);
}

// Needs at least two tokens, verb and device, which MCI_SendString checks. Returns 0 or an MCIERR
// code, and writes to answer for status alone.
int MediaCommand(const std::vector<std::string>& t, char* answer, int size) {
    const std::string& verb = t[0];
    if (verb == "open") {
        std::string alias;
        // Starts behind the path, so a file called alias is not taken for the keyword. Without an
        // alias the path itself becomes the key.
        for (size_t i = 2; i + 1 < t.size(); ++i)
            if (t[i] == "alias") alias = t[i + 1];
        if (alias.empty()) alias = t[1];
        // Tested before any OpenAL name is created: storing over an existing entry would lose the
        // names it holds.
        if (MediaDevices().count(alias) != 0) return MCIERR_DUPLICATE_ALIAS;
        // The trial open tells a missing file (275) from one that cannot be decoded (296), as
        // DecodeMp3 reports both as false.
        std::FILE* probe = std::fopen(t[1].c_str(), "rb");
        if (probe == nullptr) return MCIERR_FILE_NOT_FOUND;
        std::fclose(probe);
        std::vector<uint8_t> pcm;
        long rate = 0;
        int channels = 0;
        if (!DecodeMp3(t[1], &pcm, &rate, &channels)) return MCIERR_INVALID_FILE;
        MediaDevice device;
        alGenBuffers(1, &device.buffer);
        Sanitizer_HandedToLibrary(pcm.data(), pcm.size());
        // alBufferData copies the samples, so pcm may go out of scope after this.
        alBufferData(device.buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size()), static_cast<ALsizei>(rate));
        alGenSources(1, &device.source);
        alSourcei(device.source, AL_BUFFER, static_cast<ALint>(device.buffer));
        // A position relative to the listener, left at the origin, keeps the music unaffected by
        // where the listener is.
        alSourcei(device.source, AL_SOURCE_RELATIVE, AL_TRUE);
        MediaDevices()[alias] = device;
        return 0;
    }
    // The remaining verbs need an open device, so an unknown verb on an unknown alias returns 263,
    // not 261.
    auto it = MediaDevices().find(t[1]);
    if (it == MediaDevices().end()) return MCIERR_INVALID_DEVICE_NAME;
    const ALuint source = it->second.source;
    auto has = [&](const char* word) {
        for (size_t i = 2; i < t.size(); ++i)
            if (t[i] == word) return true;
        return false;
    };
    if (verb == "set") return 0;  // time format and seek mode: positions are not reported
    if (verb == "play") {
        // Written on each play, so a play without repeat ends the looping set by an earlier one.
        alSourcei(source, AL_LOOPING, has("repeat") ? AL_TRUE : AL_FALSE);
        alSourcePlay(source);
        return 0;
    }
    if (verb == "pause") {
        alSourcePause(source);
        return 0;
    }
    if (verb == "resume") {
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // alSourcePlay on a playing or stopped source would start it from the beginning, so resume
        // acts on a paused one alone.
        if (state == AL_PAUSED) alSourcePlay(source);
        return 0;
    }
    if (verb == "stop") {
        alSourceStop(source);
        return 0;
    }
    if (verb == "seek") {
        if (!has("start")) return MCIERR_UNSUPPORTED_FUNCTION;
        // Rewinding also halts playback and puts the source in its initial state, which status
        // reports as stopped.
        alSourceRewind(source);
        return 0;
    }
    if (verb == "close") {
        CloseDevice(it);
        return 0;
    }
    if (verb == "setaudio") {
        if (t.size() < 6 || t[2] != "volume" || t[3] != "to") return MCIERR_MISSING_PARAMETER;
        alSourcef(source, AL_GAIN, static_cast<float>(std::atoi(t[4].c_str())) / 1000.0f);
        return 0;
    }
    if (verb == "status") {
        if (!has("mode")) return MCIERR_UNSUPPORTED_FUNCTION;
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        Answer(answer, size, state == AL_PLAYING ? "playing" : state == AL_PAUSED ? "paused" : "stopped");
        return 0;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

// Sends a formatted command, and on an error logs the message with the error's text.
int Send(char* answer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Cuts the finished command to 1023 characters and returns the MCI code; it is LogError that
// writes the message.
int Send(char* answer, int size, const char* format, ...) {
    char command[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(command, sizeof command, format, args);
    va_end(args);
    return MCI_SendString(command, answer, size);
}

// The format needs two %s, path then error text, when path is given, and one %s when path is null.
// Callers nest Send in the argument list, so the command has already run when the code is tested
// here.
void LogError(int code, const char* format, const char* path) {
    if (code == 0) return;
    char text[1024];
    MCI_GetErrorString(code, text, sizeof text);
    if (path != nullptr) DebugConsole->Output(format, path, text);
    else DebugConsole->Output(format, text);
}

}  // namespace

int MCI_SendString(const char* command, char* answer, int answerSize) {
    // Emptied before anything can fail, so a refused command leaves "" and not an old reply.
    // MusicMode and the CD functions compare their buffers without looking at the code and depend
    // on this.
    Answer(answer, answerSize, "");
    if (command == nullptr) return MCIERR_UNRECOGNIZED_COMMAND;
    const std::vector<std::string> t = Tokens(command);
    if (t.size() < 2) return MCIERR_UNRECOGNIZED_COMMAND;
    // No CD drive is present on this system.
    if (t[1] == "cdaudio") return MCIERR_INVALID_DEVICE_NAME;
    return MediaCommand(t, answer, answerSize);
}

void MCI_GetErrorString(int code, char* out, int size) {
    const char* text = "Unknown error.";
    switch (code) {
        case 0: text = ""; break;
        case MCIERR_INVALID_DEVICE_NAME: text = "The specified device is not open or is not recognized by MCI."; break;
        case MCIERR_UNRECOGNIZED_COMMAND: text = "The driver cannot recognize the specified command."; break;
        case MCIERR_FILE_NOT_FOUND: text = "The specified file cannot be found."; break;
        case MCIERR_UNSUPPORTED_FUNCTION: text = "The specified command is not supported."; break;
        case MCIERR_MISSING_PARAMETER: text = "The specified command requires a parameter."; break;
        case MCIERR_DUPLICATE_ALIAS: text = "The specified alias is already being used in this application."; break;
        case MCIERR_INVALID_FILE: text = "The specified file cannot be played."; break;
        default: break;
    }
    Answer(out, size, text);
}

void MCI_Init() {}
void MCI_Tick() {}

// A name starting with a slash or backslash is used as it stands; others are joined to the game
// directory with no separator added. After a missing file the later commands still run, find no
// device and log their own errors.
void MCI_PlayMusic(const char* name, bool loop) {
    char path[1024];
    if (name != nullptr && (name[0] == '\\' || name[0] == '/'))
        std::snprintf(path, sizeof path, "%s", name);
    else
        std::snprintf(path, sizeof path, "%s%s", GetGameDirectory(), name != nullptr ? name : "");
    ++MediaCounter;
    // The quotes keep a path with blanks in one token.
    LogError(Send(nullptr, 0, "open \"%s\" type mpegvideo alias MediaFile%d", path, MediaCounter),
             "error opening mp3 file %s - %s\n", path);
    LogError(Send(nullptr, 0, "set MediaFile%d time format milliseconds", MediaCounter),
             "error opening set file time format for %s - %s\n", path);
    LogError(Send(nullptr, 0, "set MediaFile%d seek exactly on", MediaCounter),
             "error opening set file seek exactly for %s - %s\n", path);
    LogError(Send(nullptr, 0, loop ? "play MediaFile%d repeat" : "play MediaFile%d", MediaCounter),
             "error playing file for %s - %s\n", path);
    MCI_SetMusicVolume(SoundHardware::GetMusicVolume());
}

void MCI_SetMusicVolume(float volume) {
    if (MediaCounter == 0) return;
    // Truncates to thousandths: 0.5 becomes "volume to 500".
    const int level = static_cast<int>(volume * 1000.0f);
    const int code = Send(nullptr, 0, "setaudio MediaFile%d volume to %d", MediaCounter, level);
    if (code != 0) {
        char text[1024];
        MCI_GetErrorString(code, text, sizeof text);
        DebugConsole->Output("error setting mp3 volume to %g(%d) - %s\n", volume, level, text);
    }
}

namespace {
// A failed status leaves answer empty, so the result is false. pausedCounts is what separates
// MCI_MusicIsActive from MCI_MusicIsPlaying.
bool MusicMode(bool pausedCounts) {
    char answer[1024];
    const int code = Send(answer, sizeof answer, "status MediaFile%d mode", MediaCounter);
    LogError(code, "error getting mp3 status - %s\n", nullptr);
    return std::strcmp(answer, "playing") == 0 || (pausedCounts && std::strcmp(answer, "paused") == 0);
}
}  // namespace

bool MCI_MusicIsActive() { return MusicMode(true); }
bool MCI_MusicIsPlaying() { return MusicMode(false); }

void MCI_StopMusic() {
    // The counter is tested first so that no status command goes out for MediaFile0. A track that
    // has ended counts as inactive, and its device and MediaCounter stay as they are.
    if (MediaCounter == 0 || !MCI_MusicIsActive()) return;
    LogError(Send(nullptr, 0, "seek MediaFile%d to start", MediaCounter), "error stopping mp3 file seeking - %s\n",
             nullptr);
    LogError(Send(nullptr, 0, "stop MediaFile%d", MediaCounter), "error stopping mp3 - %s\n", nullptr);
    LogError(Send(nullptr, 0, "close MediaFile%d", MediaCounter), "error closing mp3 - %s\n", nullptr);
    MediaCounter = 0;
}

// Has to run while the OpenAL context exists; SoundHardware::Quit calls it ahead of alutExit.
void MCI_Shutdown() {
    MCI_StopMusic();
    // Files that played to their end are still open: close them with the device.
    while (!MediaDevices().empty()) CloseDevice(MediaDevices().begin());
    MediaCounter = 0;
}

// ---- CD player ----

namespace {
// Shared by the CD functions and emptied by each Cd call, even one that expects no reply, so it
// must be read right after its status command.
char CdAnswer[20];
int Cd(const char* format, ...) __attribute__((format(printf, 1, 2)));
int Cd(const char* format, ...) {
    char command[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(command, sizeof command, format, args);
    va_end(args);
    return MCI_SendString(command, CdAnswer, sizeof CdAnswer);
}
}  // namespace

int CD_Init() {
    Cd("close cdaudio");
    return Cd("open cdaudio");
}

// Leaves "true" or other text in CdAnswer, so callers ask for their own value after this call, not
// before.
bool CD_Present() {
    Cd("open cdaudio");
    Cd("status cdaudio media present");
    return std::strcmp(CdAnswer, "true") == 0;
}

int CD_Number() {
    Cd("open cdaudio");
    if (!CD_Present()) return 0;
    Cd("status cdaudio number of tracks");
    return std::atoi(CdAnswer);
}

bool CD_Playing() {
    Cd("open cdaudio");
    if (!CD_Present()) return false;
    Cd("status cdaudio mode");
    return std::strcmp(CdAnswer, "playing") == 0;
}

// A stopped disc counts as paused too.
bool CD_Paused() {
    Cd("open cdaudio");
    if (!CD_Present()) return false;
    Cd("status cdaudio mode");
    return std::strcmp(CdAnswer, "paused") == 0 || std::strcmp(CdAnswer, "stopped") == 0;
}

// In tmsf format the position reads track:minute:second:frame, so "03:01:25:10" gives "03" and
// then 3. An empty answer gives 0.
int CD_Track() {
    Cd("open cdaudio");
    Cd("set cdaudio time format tmsf wait");
    if (!CD_Present()) return 0;
    Cd("status cdaudio position");
    char two[3] = {CdAnswer[0], CdAnswer[0] != '\0' ? CdAnswer[1] : '\0', '\0'};
    return std::atoi(two);
}

int CD_Length() {
    Cd("open cdaudio");
    Cd("set cdaudio time format ms wait");
    int result = 0;
    if (CD_Present()) {
        Cd("status cdaudio length wait");
        result = std::atoi(CdAnswer);
    }
    // Put back whether or not a disc was found, because the length and position queries switch the
    // device to milliseconds for a moment.
    Cd("set cdaudio time format tmsf wait");
    return result;
}

int CD_TrackLength(int track) {
    Cd("open cdaudio");
    // The range test comes before the format change, so this early return has nothing to restore.
    // CD_Number is 0 without a disc, which rejects any track.
    if (track < 1 || track > CD_Number()) return 0;
    Cd("set cdaudio time format milliseconds wait");
    int result = 0;
    if (CD_Present()) {
        Cd("status cdaudio length track %d", track);
        result = std::atoi(CdAnswer);
    }
    Cd("set cdaudio time format tmsf wait");
    return result;
}

int CD_Position() {
    Cd("open cdaudio");
    Cd("set cdaudio time format milliseconds wait");
    int result = 0;
    if (CD_Present()) {
        Cd("status cdaudio position");
        result = std::atoi(CdAnswer);
    }
    Cd("set cdaudio time format tmsf wait");
    return result;
}

// Picks fixed columns out of the tmsf answer: "03:01:25:10" has minutes "01" and seconds "25", so
// 85 seconds, returned as 85000. Frames are dropped, and an answer too short for a field counts
// that field as 0.
int CD_TrackPosition() {
    Cd("open cdaudio");
    Cd("set cdaudio time format tmsf wait");
    if (!CD_Present()) return 0;
    Cd("status cdaudio position");
    const size_t n = std::strlen(CdAnswer);
    const char minutes[3] = {n > 4 ? CdAnswer[3] : '0', n > 4 ? CdAnswer[4] : '\0', '\0'};
    const char seconds[3] = {n > 7 ? CdAnswer[6] : '0', n > 7 ? CdAnswer[7] : '\0', '\0'};
    return (std::atoi(seconds) + 60 * std::atoi(minutes)) * 1000;
}

int CD_Play(int first, int last) {
    if (!CD_Present()) return 0;
    const int code = Cd("set cdaudio time format tmsf wait");
    if (last < first) return code;
    if (first < 1) first = 1;
    // Without a "to" part the disc plays on to its end, which covers a last track at or beyond the
    // final one.
    if (last >= CD_Number()) return Cd("play cdaudio from %d", first);
    // The end position is where playing stops, so it names the start of the following track:
    // tracks 2 to 3 become "from 2 to 4".
    return Cd("play cdaudio from %d to %d", first, last + 1);
}

int CD_Stop() { return CD_Present() ? Cd("stop cdaudio") : 0; }
int CD_Pause() { return CD_Present() ? Cd("pause cdaudio") : 0; }
// Play without a start position goes on from the current one.
int CD_Resume() { return CD_Present() ? Cd("play cdaudio") : 0; }

// Keeps the state of the disc: a playing one plays on from ms, another just moves there.
// CD_Playing does not touch the time format, so ms is still read as milliseconds.
int CD_SetPosition(int ms) {
    if (!CD_Present()) return 0;
    Cd("set cdaudio time format milliseconds wait");
    if (CD_Playing()) Cd("play cdaudio from %d", ms);
    else Cd("seek cdaudio to %d", ms);
    return Cd("set cdaudio time format tmsf");
}

// Moves inside the current track. With track 3 and 85000 ms, minutes is 1 and seconds 25, giving
// "3:1:25"; what is left below a second is dropped.
int CD_SetTrackPosition(int ms) {
    if (!CD_Present()) return 0;
    const int track = CD_Track();
    if (track <= 0) return 0;
    const int minutes = ms / 60000;
    const int seconds = (ms - 60000 * minutes) / 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%d:%d:%d", track, minutes, seconds);
    Cd("set cdaudio time format tmsf wait");
    if (CD_Playing()) Cd("play cdaudio from %s", text);
    else Cd("seek cdaudio to %s", text);
    return Cd("set cdaudio time format tmsf");
}

int CD_OpenDoor() {
    Cd("open cdaudio");
    return Cd("set cdaudio door open");
}

int CD_CloseDoor() {
    Cd("open cdaudio");
    return Cd("set cdaudio door closed");
}
