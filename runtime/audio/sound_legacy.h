// The legacy sound system's records and back end.
#pragma once

#include <cstdint>
#include <vector>

struct CSound {
    int32_t kind = -1;
    char* extension = nullptr;
    char* fileName = nullptr;
    std::vector<uint8_t>* stream = nullptr;  // bytes of a file loaded at run time
    int32_t preload = 1;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    int32_t hardwareSlot = -1;
    uint8_t* archiveData = nullptr;  // u32 size, then the bytes
    int32_t dataIndex = 0;

    CSound() = default;
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    void Clear();
    void LoadFromArchive(const uint8_t* entry, uint8_t* base);
    bool LoadFromFile(const char* path, int kind, bool preload);
    void LoadIntoHardware();
    int GetSoundId();
    void Discard();
    void Prepare();
};

struct DeviceSound {
    uint32_t buffer = 0;
    uint32_t sources[4] = {0, 0, 0, 0};
    int32_t next = 0;
    float volume = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeFrames = 0;
};

struct SoundHardware {
    float masterVolume = 1.0f;

    static void Init();
    static void Quit();
    static void Tick();
    static DeviceSound* Load(const uint8_t* bytes, uint32_t size, int slot);
    static void Play(DeviceSound* sound, bool loop);
    static void Stop(DeviceSound* sound);
    static bool Playing(DeviceSound* sound);
    static void SetVolume(DeviceSound* sound, float volume, int ms);
    // The music marker's fade.
    static void SetMusicVolume(float volume, int ms);
    static float GetMusicVolume();
    static void SetMasterVolume(float volume);
    static void PlayMP3(const char* name, bool loop);
    static void PlayMIDI(const char* name, bool loop);
    static void StopMusic();
    static bool PlayingMP3();
    static const char* MusicFileName();
};

// The device sound of a hardware slot; NULL for a music slot or a slot outside the table.
DeviceSound* LegacySound_Device(int slot);
void LegacySound_Play(const char* name, int slot, bool loop);
void LegacySound_Stop(const char* name, int slot);
bool LegacySound_IsPlaying(const char* name, int slot);
void LegacySound_StopAll();
void LegacySound_SetVolume(int slot, double volume, int ms);
void LegacySound_SetMasterVolume(float volume);
void LegacySound_SetSearchDirectory(const char* folder);
void LegacySound_SetTempo(double tempo);
void LegacySound_SetPan(int slot, double pan);
void LegacySound_SetEffects(int slot, int effects);
void LegacySound_Release(int slot);
void LegacySound_Init();
