// The audio subsystem's entry points for the rest of the runtime: the chunk
// readers, start-up, the frame step, shutdown, the legacy sound table and the
// built-in registration.
#pragma once

#include <cstdint>

// The index of the sound of that name: the legacy table, the new one; -1 when none.
int Sound_Find(const char* name);
int Audio_Find(const char* name);

// Chunk readers: (chunk data, chunk length, archive base).
bool Sound_Init(uint8_t* data, uint32_t length, uint8_t* base);
bool Audio_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool AudioGroup_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Wave_Init(uint8_t* data, uint32_t length, uint8_t* base);
bool Audio_WAVs(uint8_t* data, uint32_t length, uint8_t* base);

void Audio_StartUp();
bool Sound_Prepare();
void Audio_Prepare();
void Audio_Update();
void Audio_StopAll(bool flag);
void Audio_ShutDown();
// The frame clock, for runs that must repeat with a fixed seed (off by
// default): a voice that does not loop plays for its sound's length in frames
// at the room's speed, its paused frames not counted, and whether a voice
// plays, is paused or is free to take follows that count and the game's own
// calls alone, never the mixer's progress in real time. A stream's stop is
// carried out before the call returns.
void Audio_SetFrameClock(bool on);
void Sound_DeleteAll();
void Function_Audio_Init();

void Sound_Free();

// ---- Legacy sound table ----
struct CSound;
bool Sound_Exists(int index);
CSound* Sound_Get(int index);
const char* Sound_GetName(int index);
int Sound_GetCount();
int Sound_Add(const char* path, int kind, bool preload);
bool Sound_Replace(int index, const char* path, int kind, bool preload);
bool Sound_Delete(int index);
void Sound_Play(int index, bool loop);

// ---- Music channel and CD player ----
void MCI_Init();
void MCI_Tick();
void MCI_PlayMusic(const char* name, bool loop);
void MCI_StopMusic();
bool MCI_MusicIsActive();
bool MCI_MusicIsPlaying();
void MCI_SetMusicVolume(float volume);
void MCI_Shutdown();
// Sends one command string; answer (may be NULL) gets the reply. 0 on success.
int MCI_SendString(const char* command, char* answer, int answerSize);
// The text of an error code.
void MCI_GetErrorString(int code, char* out, int size);

int CD_Init();
bool CD_Present();
bool CD_Playing();
bool CD_Paused();
int CD_Number();
int CD_Track();
int CD_Length();
int CD_Position();
int CD_TrackPosition();
int CD_TrackLength(int track);
int CD_Play(int first, int last);
int CD_Stop();
int CD_Pause();
int CD_Resume();
int CD_SetPosition(int ms);
int CD_SetTrackPosition(int ms);
int CD_OpenDoor();
int CD_CloseDoor();
