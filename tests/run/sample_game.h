// A tiny compiled game: an archive made by the archive builder and a link
// function with its own compiled scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/fwd.h"
#include "runtime/run/link_record.h"

namespace testgame {

// The scripts of the archive, by slot: scr_outer, (empty), scr_fail, scr_args, scr_args.
constexpr int kScriptOuter = 0;
constexpr int kScriptFail = 2;
constexpr int kScriptArgs = 3;
constexpr int kScriptArgsAgain = 4;

// The archive's bytes (a fresh copy each call: the runtime patches archives in place).
std::vector<uint8_t> ArchiveBytes(const std::string& gameName = "RunTestGame");
// Links the game with its archive embedded.
void LinkEmbedded(GameLinkRecord* record);
// Links the game without an archive: the runtime reads "data.win" or "-game".
void LinkWithoutArchive(GameLinkRecord* record);
// Writes the archive to a file.
bool WriteArchive(const std::string& path, const std::string& gameName = "RunTestGame");

// What the compiled scripts saw.
struct ScriptRecord {
    int calls = 0;
    int argc = -1;
    int argumentCount = -1;  // ArgumentCount while the script ran
    double sum = 0;
};
extern ScriptRecord g_args;

// What the global initialisation code saw.
struct GlobalInitRecord {
    int calls = 0;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
};
extern GlobalInitRecord g_globalInit;

}  // namespace testgame
