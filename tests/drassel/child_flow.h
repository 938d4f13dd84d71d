// Flows played in a child game of their own: the run's faults and record
// come back through files, so a recording and its playback can be compared.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "drassel_fixture.h"
#include "runtime/audio/audio.h"

namespace drassel::child {

struct Outcome {
    int code = -1;
    std::string faults, record;
};

// The stage's keyboard controls (player 1 on the default keys).
inline std::string StageControls() { return ReadText(std::string(DRASSEL_TEST_DIR) + "/stage/controls.ini"); }
// Boot options whose save area holds those controls.
inline BootOptions StageControlsBoot() {
    BootOptions options;
    options.saveFiles = {{"controls.ini", StageControls()}};
    return options;
}

// Boots a child game with the options, its sounds by the frame clock (a run
// is compared with another), and runs body on a fresh RunT (which has
// `faults` and a `record` stream); its faults and record are kept as
// folder/name.faults and folder/name.record.
template <class RunT, class Body>
Outcome Play(const std::string& folder, const std::string& name, const BootOptions& options, Body&& body) {
    Outcome out;
    out.code = RunInChild([&] {
        if (!Boot(options)) return child_exit::kBootFailed;
        Audio_SetFrameClock(true);
        RunT run;
        body(run);
        std::ofstream(folder + "/" + name + ".faults") << run.faults;
        std::ofstream(folder + "/" + name + ".record") << run.record.str();
        return Running() ? child_exit::kPassed : child_exit::kGameEnded;
    });
    out.faults = ReadText(folder + "/" + name + ".faults");
    out.record = ReadText(folder + "/" + name + ".record");
    return out;
}

// Both runs ended without a fault and went through the same states.
inline void ExpectSameTwice(const Outcome& first, const Outcome& second) {
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.faults, "");
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.faults, "");
    EXPECT_FALSE(first.record.empty());
    EXPECT_EQ(second.record, first.record);
}

// Records a run with the options, plays it back from its recording, and
// expects both runs clean and the same (the record is printed).
template <class RunT, class Body>
void RecordedAndPlayedBack(const std::string& tag, const BootOptions& options, Body&& body) {
    namespace fs = std::filesystem;
    const std::string folder = fs::temp_directory_path() / ("drassel_" + tag + "_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string recording = folder + "/input.rec";
    const auto play = [&](const std::string& name, const char* mode) {
        BootOptions withMode = options;
        withMode.arguments.insert(withMode.arguments.end(), {mode, recording});
        return Play<RunT>(folder, name, withMode, body);
    };
    const Outcome first = play("recorded", "-record");
    const Outcome second = play("played", "-playback");
    ExpectSameTwice(first, second);
    std::printf("%s", first.record.c_str());
    fs::remove_all(folder);
}

}  // namespace drassel::child
