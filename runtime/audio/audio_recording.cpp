// Recording from capture devices; captured samples arrive as events.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/audio/audio_internal.h"
#include "runtime/audio/audio_services.h"
#include "runtime/core/console.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_entry_points.h"

namespace {

// Records from capture devices and hands the samples on as buffers with asynchronous events.
// Audio_GetRecorderCount lists the device names, and Audio_StartRecording takes an index into that
// list, so the count has to be asked for first. The id it returns is a different number, a slot in
// Recorders, which Audio_StopRecording expects. Audio_CapturePass has to be called repeatedly to
// collect the samples of each running recorder.
struct Recorder {
    int32_t sampleRate = 0;
    int32_t format = 0;
    std::string deviceName;
    bool recording = false;
    ALCdevice* device = nullptr;
};

std::vector<std::string> Devices;
// The slot number is the id callers hold, so a stopped recorder leaves a null entry and the others
// do not move.
std::vector<Recorder*> Recorders;

}  // namespace

void Audio_ClearRecordingDevices() { Devices.clear(); }

int Audio_GetRecorderCount() {
    Audio_ClearRecordingDevices();
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    // The names lie one after another, each ended by a zero byte, with an empty name at the end:
    // "A", "B", "" gives two devices.
    while (list != nullptr && *list != '\0') {
        Devices.emplace_back(list);
        list += std::strlen(list) + 1;
    }
    return static_cast<int>(Devices.size());
}

// Answers from the list last made, without asking the driver again. An index just past its end
// gets a message of its own; both failures return -1.
int Audio_GetRecorderInfo(int index) {
    const int count = static_cast<int>(Devices.size());
    if (index >= 0 && index < count) {
        const DsMapEntry entries[] = {{"name", 0, Devices[static_cast<size_t>(index)].c_str()},
                                      {"index", static_cast<double>(index), nullptr},
                                      {"data_format", 4, nullptr},
                                      {"sample_rate", 16000, nullptr},
                                      {"channels", 0, nullptr}};
        return CreateDsMap(5, entries);
    }
    if (index == count) {
        DebugConsole->Output("audio_get_recorder_info: device %d no longer attached\n", index);
        return -1;
    }
    DebugConsole->Output("audio_get_recorder_info: device %d not available\n", index);
    return -1;
}

int Audio_StartRecording(int index) {
    const int count = static_cast<int>(Devices.size());
    if (index < 0 || index > count) {
        DebugConsole->Output("audio_start_recording: device %d out of range\n", index);
        return -1;
    }
    if (index == count) {
        DebugConsole->Output("audio_start_recording: device %d not available\n", index);
        return -1;
    }
    const std::string& name = Devices[static_cast<size_t>(index)];
    Recorder* recorder = nullptr;
    for (Recorder* r : Recorders) {
        // Matched by name, since a device's index may change whenever the list is rebuilt.
        if (r != nullptr && r->deviceName == name) {
            if (r->recording) {
                DebugConsole->Output("audio_start_recording: device %d already recording\n", index);
                return -1;
            }
            recorder = r;
            break;
        }
    }
    if (recorder == nullptr) {
        size_t slot = 0;
        while (slot < Recorders.size() && Recorders[slot] != nullptr) ++slot;
        if (slot == Recorders.size()) Recorders.push_back(nullptr);
        recorder = new Recorder();
        Recorders[slot] = recorder;
        // Room for 32000 samples at 16000 a second, so two seconds can gather between capture
        // passes.
        recorder->device = alcCaptureOpenDevice(name.c_str(), 16000, AL_FORMAT_MONO16, 32000);
        Audio_CheckALError("alcCaptureOpenDevice");
        if (recorder->device == nullptr) {
            delete recorder;
            Recorders[slot] = nullptr;
            DebugConsole->Output("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
            return -1;
        }
        recorder->sampleRate = 16000;
        recorder->format = AL_FORMAT_MONO16;
        recorder->deviceName = name;
    }
    alcCaptureStart(recorder->device);
    Audio_CheckALError("alcCaptureStart");
    recorder->recording = true;
    for (size_t i = 0; i < Recorders.size(); ++i)
        if (Recorders[i] == recorder) return static_cast<int>(i);
    DebugConsole->Output("audio_start_recording: error finding recording device\n");
    return -1;
}

// Samples not yet collected by Audio_CapturePass are lost when the device is closed. An unknown
// id, an empty slot or a second stop returns -1.
int Audio_StopRecording(int id) {
    Recorder* r = id >= 0 && static_cast<size_t>(id) < Recorders.size() ? Recorders[static_cast<size_t>(id)] : nullptr;
    if (r == nullptr || !r->recording) {
        DebugConsole->Output("audio_stop_recording : recorder %d is not currently recording\n", id);
        return -1;
    }
    alcCaptureStop(r->device);
    alcCaptureCloseDevice(r->device);
    delete r;
    Recorders[static_cast<size_t>(id)] = nullptr;
    return 0;
}

void Audio_CapturePass() {
    for (size_t i = 0; i < Recorders.size(); ++i) {
        Recorder* r = Recorders[i];
        if (r == nullptr || !r->recording) continue;
        ALCint samples = -1;
        alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &samples);
        // Waits for more than a tenth of a second: at 16000 a second, 1600 samples are not enough
        // and 1601 are. If the query leaves samples at -1, the recorder is skipped too.
        if (!(static_cast<double>(samples) / r->sampleRate > static_cast<double>(0.1f))) continue;
        // Mono 16 bit samples take two bytes each, so 1601 of them need 3202.
        const int bytes = samples * 2;
        const int bufferId = BufferManager_Create(bytes, 3, 0);
        IBuffer* buffer = BufferManager_Get(bufferId);
        BufferBlock block{};
        // The block must hold all the bytes, because the capture call below writes that many
        // without knowing the buffer's size.
        if (buffer == nullptr || !IBuffer_GetBlock(buffer, &block) || block.size < bytes) continue;
        alcCaptureSamples(r->device, const_cast<uint8_t*>(block.data), samples);
        IBuffer_SetUsedSize(buffer, bytes);
        const DsMapEntry entries[] = {{"buffer_id", static_cast<double>(bufferId), nullptr},
                                      {"channel_index", static_cast<double>(i), nullptr},
                                      {"data_len", static_cast<double>(bytes), nullptr}};
        // The channel_index in the map is the recorder id, so a listener can tell several
        // recordings apart.
        PostAsyncEventWithMapAndBuffer(CreateDsMap(3, entries), bufferId, 73);
    }
}
