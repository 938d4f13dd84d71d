// The folder-backed stand-in for the Steam client library: shared state of
// its parts.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/net/steam_api.h"
#include "store.h"

namespace standin {

struct Config {
    AppId_t appId = 0;
    std::string gameName;
    CSteamID userId = 0;
    std::string persona;
    std::string language = "english";
    fs::path programFolder;
    fs::path saveArea;  // the game's save area
    fs::path root;      // the stand-in's folder in it
    fs::path userRoot;  // the local user's files
};
extern Config config;
extern bool started;
extern SteamAPIWarningMessageHook_t warningHook;
// Sets the hook and hands it the messages written before it was set.
void SetWarningHook(SteamAPIWarningMessageHook_t hook);

// Queues a call result for the next pump; answers its call handle.
SteamAPICall_t PostResult(int number, const void* data, size_t size);
// A call handle answered now whose result is queued later with PostResultOf.
SteamAPICall_t ReserveCall();
void PostResultOf(SteamAPICall_t call, int number, const void* data, size_t size);
template <class T>
void PostResultOf(SteamAPICall_t call, const T& result) {
    PostResultOf(call, T::k_iCallback, &result, sizeof(T));
}
template <class T>
SteamAPICall_t PostResult(const T& result) {
    return PostResult(T::k_iCallback, &result, sizeof(T));
}
// Queues a notice to the registered callbacks of its number.
void PostNotice(int number, const void* data, size_t size);
template <class T>
void PostNotice(const T& notice) {
    PostNotice(T::k_iCallback, &notice, sizeof(T));
}

uint32_t Now();
// The files are looked at once a pass: a pass ends at each pump of the
// callbacks and at each write of the stand-in's own, so changes made
// elsewhere are seen from the next pass on.
uint64_t Pass();
void NewPass();
template <size_t N>
void CopyText(char (&out)[N], const std::string& text) {
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Known user names (the local user's and the owners of leaderboard entries).
std::string UserName(CSteamID user);

// The parts' start (after the configuration is read) and interfaces.
bool Stats_Start();
void Ugc_Start();
// The Workshop's work spread over the frames, run at each pump before its results go out.
void Ugc_Pump();
void Parts_Stop();
ISteamUserStats* StandInUserStats();
ISteamRemoteStorage* StandInRemoteStorage();
ISteamUGC* StandInUGC();
ISteamScreenshots* StandInScreenshots();

}  // namespace standin
