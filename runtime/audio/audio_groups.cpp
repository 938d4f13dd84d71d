// Audio groups: records, loading on a loader thread, progress, unloading,
// the per-frame group pass and the group gain.
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/audio/audio_internal.h"
#include "runtime/audio/audio_services.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/load_save.h"

namespace {

// Never destroyed: a direct exit leaves its groups reachable.
std::vector<CAudioGroup*>& Groups = *new std::vector<CAudioGroup*>();

// A group goes round these states in order: Load moves it from 0 to 1, Tick to 2, Unload to 3, and
// Tick back to 0.
const char* StateName(int state) {
    switch (state) {
        case 0: return "Unloaded";
        case 1: return "Loading...";
        case 2: return "Loaded";
        case 3: return "Unloading...";
        default: return "?";
    }
}

// Normally runs on the loader thread, but Load calls it directly when no thread could be started.
void LoaderProc(AudioThread* thread, void* arg) {
    CAudioGroup* group = static_cast<CAudioGroup*>(arg);
    for (CAudioSound* sound : AudioSounds) {
        if (sound == nullptr || sound->audioGroup != group->index) continue;
        sound->Prepare(group->index);
        ++group->soundsPrepared;
        thread->lock.Lock();
        // Written under the lock that GetProgress takes to read it. The percentage rounds down: 3
        // of 8 sounds gives 37.
        group->progress = group->soundCount > 0 ? group->soundsPrepared * 100 / group->soundCount : 100;
        thread->lock.Unlock();
    }
}

// The whole file at the read-side path of the name; NULL when it cannot be read.
uint8_t* ReadWholeFile(const char* name, long* sizeOut) {
    char path[2048];
    LoadSave_GetReadFileName(path, sizeof path, name);
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // The extra byte keeps the request above zero for an empty file. A failed ftell gives a
    // negative size and no buffer.
    uint8_t* data = size >= 0 ? static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(size) + 1)) : nullptr;
    // A short read counts as failure, so the caller gets the whole file or nullptr.
    if (data != nullptr && size > 0 && std::fread(data, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
        MEM_FREE(data);
        data = nullptr;
    }
    std::fclose(file);
    *sizeOut = size;
    return data;
}

}  // namespace

bool AudioThread::Start(void (*proc)(AudioThread*, void*), void* arg) {
    // A thread from an earlier load has to be finished before its object is reused.
    WaitForExit();
    // Set before the thread exists. If the thread set it itself, Tick could still see false and
    // take the group as loaded too early.
    running = true;
    try {
        thread = Thread_Start([this, proc, arg] {
            // Audio's CPU is not a frame's work: the frame guard's process clock leaves it out.
            const ThreadCpuApart apart;
            proc(this, arg);
            // Cleared only after the work has returned, since Tick takes it as the sign that
            // loading is done.
            running = false;
        });
    } catch (const std::system_error& e) {
        errorCode = e.code().value();
        running = false;
        return false;
    }
    return true;
}

void CAudioGroup::SetState(int newState) {
    if (state == newState) return;
    state = newState;
    DebugConsole->Output("Audio group %d -> %s\n", index, StateName(newState));
}

namespace CAudioGroupManager {

void Create(int count) {
    // Starting from an empty list keeps each group's index equal to its position, which Get relies
    // on.
    Clear();
    for (int i = 0; i < count; ++i) {
        CAudioGroup* group = new CAudioGroup();
        group->index = i;
        Groups.push_back(group);
    }
}

int Count() { return static_cast<int>(Groups.size()); }

CAudioGroup* Get(int id) {
    return id >= 0 && static_cast<size_t>(id) < Groups.size() ? Groups[static_cast<size_t>(id)] : nullptr;
}

// Two passes: the first counts the sounds of each group so that the second can allocate a list of
// exactly that size and fill it. The count is added to, so a second run on the same groups would
// count the sounds twice.
void Prepare() {
    if (Groups.empty()) return;
    for (CAudioSound* sound : AudioSounds)
        if (sound != nullptr)
            if (CAudioGroup* group = Get(sound->audioGroup)) ++group->soundCount;
    for (CAudioSound* sound : AudioSounds) {
        if (sound == nullptr) continue;
        CAudioGroup* group = Get(sound->audioGroup);
        if (group == nullptr) continue;
        if (group->sounds == nullptr)
            group->sounds = static_cast<CAudioSound**>(MEM_ALLOC_CLEAR(sizeof(CAudioSound*) * group->soundCount));
        if (group->soundsListed < group->soundCount) group->sounds[group->soundsListed++] = sound;
    }
}

bool IsLoaded(int id) {
    // Group 0 never goes through Load, which refuses it, so it counts as loaded from the start.
    if (id == 0) return true;
    CAudioGroup* group = Get(id);
    return group != nullptr && group->state == 2;
}

// True means that loading has begun; the group is usable once Tick has moved it to state 2. A
// group that is empty or not in state 0 is refused.
bool Load(int id) {
    if (id <= 0 || id >= Count()) return false;
    CAudioGroup* group = Get(id);
    if (group == nullptr || group->soundCount <= 0 || group->state != 0) return false;
    char name[64];
    std::snprintf(name, sizeof name, "audiogroup%d.dat", id);
    long size = 0;
    uint8_t* data = ReadWholeFile(name, &size);
    if (data == nullptr) {
        DebugConsole->Output("Failed to load %s\n", name);
        return false;
    }
    uint32_t chunkSize = 0;
    if (size >= 16) std::memcpy(&chunkSize, data + 12, 4);
    // The size test comes first so that memcmp can't read beyond a short file. The header takes 16
    // bytes, with the tag at 8 and the chunk size at 12, so a 1000 byte file may hold a chunk of
    // at most 984.
    if (size < 16 || chunkSize == 0 || std::memcmp(data + 8, "AUDO", 4) != 0 ||
        static_cast<long>(chunkSize) > size - 16) {
        DebugConsole->Output("Format error loading %s\n", name);
        MEM_FREE(data);
        return false;
    }
    // The group owns the file from here on; Tick frees it after an unload, or Clear does.
    group->fileData = data;
    group->SetState(1);
    group->soundsPrepared = 0;
    group->progress = 0;
    // The group's data is handed over before the loader starts calling Prepare on its sounds.
    Audio_WAVsGroup(data + 16, chunkSize, data, id);
    if (group->loader == nullptr) group->loader = new AudioThread();
    // A failed start leaves running false, so the next Tick finishes the group just as after a
    // threaded load.
    if (!group->loader->Start(LoaderProc, group)) {
        // The loader never ran: the sounds are prepared here instead.
        LoaderProc(group->loader, group);
    }
    return true;
}

bool Unload(int id) {
    if (id <= 0 || id >= Count()) return false;
    CAudioGroup* group = Get(id);
    if (group == nullptr || group->state != 2) return false;
    // Only begins the unload; memory is released in Tick once the group's voices have ended.
    group->SetState(3);
    Audio_StopGroup(id);
    return true;
}

// Waits for the thread only. The state stays 1 until Tick moves it on, so IsLoaded is still false
// right after this.
void WaitForLoader(int id) {
    CAudioGroup* group = id != 0 ? Get(id) : nullptr;
    if (group != nullptr && group->state == 1 && group->loader != nullptr) group->loader->WaitForExit();
}

double GetProgress(int id) {
    if (id == 0) return 100.0;
    CAudioGroup* group = Get(id);
    if (group == nullptr) return 0.0;
    if (group->state == 2) return 100.0;
    if (group->state == 1 && group->loader != nullptr) {
        group->loader->lock.Lock();
        const int progress = group->progress;
        group->loader->lock.Unlock();
        return progress;
    }
    return 0.0;
}

const char* GetName(int id) {
    CAudioGroup* group = Get(id);
    return group != nullptr && group->name != nullptr ? group->name : "<undefined>";
}

void Tick() {
    for (int id = 1; id < Count(); ++id) {
        CAudioGroup* group = Get(id);
        if (group == nullptr) continue;
        // Voices may still use the buffers, so they are kept until no voice of the group is
        // active. The buffers then go before the file data.
        if (group->state == 3 && Audio_GroupIsSilent(id)) {
            for (int i = 0; i < group->soundsListed; ++i) group->sounds[i]->DeleteBuffer();
            MEM_FREE(group->fileData);
            group->fileData = nullptr;
            group->SetState(0);
        } else if (group->state == 1 && group->loader != nullptr && !group->loader->running) {
            // The thread has left its work by now, so this wait is short; it joins the thread
            // before the group is marked loaded.
            group->loader->WaitForExit();
            group->SetState(2);
            const DsMapEntry entries[] = {{"type", 0, "audiogroup_load"}, {"group_id", static_cast<double>(id), nullptr}};
            PostAsyncEventWithMap(CreateDsMap(2, entries), 72);
        }
    }
}

void Clear() {
    for (CAudioGroup* group : Groups) {
        // The loader goes before the memory its thread works with. The sounds list holds only
        // pointers, so the sounds themselves survive.
        delete group->loader;
        MEM_FREE(group->sounds);
        MEM_FREE(group->fileData);
        MEM_FREE(group->name);
        delete group;
    }
    Groups.clear();
}

}  // namespace CAudioGroupManager

// The table index serves as the sound id. Each sound fades from its own gain, so sounds at 1.0 and
// 0.5 reach the target on the same frame.
void Audio_SetGroupGain(int group, float gain, int ms) {
    for (size_t i = 0; i < AudioSounds.size(); ++i)
        if (AudioSounds[i] != nullptr && AudioSounds[i]->audioGroup == group)
            Audio_SetGain(static_cast<int>(i), gain, ms);
}

// A voice counting down to its stop is still active and keeps the group from being silent, which
// holds back the unload in Tick.
bool Audio_GroupIsSilent(int group) {
    for (CAudioVoice* voice : AudioVoices) {
        if (!voice->active) continue;
        CAudioSound* sound = Audio_GetSound(voice->soundId);
        if (sound != nullptr && sound->audioGroup == group) return false;
    }
    return true;
}
