// The test game: the archive of tests/content/kit_game (built by the archive
// builder with its manifests naming our compiled functions), loaded once with
// the game's own link record onto the offscreen GL device, its room entered.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/kit/kit.h"

namespace kitgame {

// Loads the game once per test program; false (with the reason in
// LoadFailure) when that failed.
bool Load();
const std::string& LoadFailure();
// The content folder the archive was built from (a copy with its images).
const std::string& ContentFolder();
// The archive's bytes as built.
const std::vector<uint8_t>& ArchiveBytes();
// The console text since the last ClearLog.
const std::string& Log();
void ClearLog();
// A fresh save area for the test (the working folder), emptied first.
std::string SaveArea();

// The instances of the room in order; obj_probeBlock's are [1] and [2].
CInstance* RoomInstance(int index);

// What the test game's own compiled functions saw.
struct Probe {
    int blockCreates = 0;
    int roomCreates = 0;
};
extern Probe g_probe;

// Each test starts with the error state cleared and self/other on the room's
// first obj_probeBlock.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The last error report's text ("" when none).
    std::string LastError() const;
    kit::Enter* enter = nullptr;
};

}  // namespace kitgame
