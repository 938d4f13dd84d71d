// Without a sound device the run goes on with sound off: one console line says
// so, and every audio operation of both systems answers as with "-noaudio".
// OpenAL reads its driver list once per process, so each case runs in a fresh
// process of its own.
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "console_capture.h"
#include "runtime/audio/sound_legacy.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"

namespace test_no_device {

// Starts audio as game preparation does, on a driver list that names no
// driver, then plays, ticks and shuts down.
void RunWithoutDevice(bool newSystem) {
    setenv("ALSOFT_DRIVERS", "nonexistent", 1);
    Runtime_SetExitHook([](int code) { ADD_FAILURE() << "the runtime asked to end the process with " << code; });
    AudioDisabled = false;
    OptionUseNewAudio = newSystem;
    Function_Free();
    Function_Audio_Init();
    BankSound wav;
    wav.name = "snd_wav";
    wav.image = Tone(22050);
    SoundBank bank({wav}, {});
    bank.Read(false);
    uint8_t* base = bank.bytes.data();
    Sound_Init(base + bank.sond, 0, base);
    Wave_Init(base + bank.audo, 0, base);

    LogCapture log;
    Audio_StartUp();
    Sound_Prepare();
    Audio_Prepare();
    EXPECT_TRUE(Audio_SoundOff());
    EXPECT_EQ(Audio_IsNewSystem(), 0) << "audio_system's answer";

    // Every audio_* and sound_* row leaves its result as the caller preset it
    // (audio_stop_recording always runs, with "-noaudio" too).
    std::set<std::string> answered;
    std::vector<RValue> args(16);
    for (RValue& a : args) RValue_SetNumber(&a, 0);
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 25 == 0) {
            EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
            EXPECT_EQ(Audio_PlaySound(-1, 0, 0, 1), -1);
            Sound_Play(0, false);
            for (int i = 0; i < FunctionTableCount; ++i) {
                const std::string name = FunctionTable[i].name;
                if ((name.rfind("audio_", 0) != 0 && name.rfind("sound_", 0) != 0) || name == "audio_stop_recording")
                    continue;
                RValue result;
                RValue_SetNumber(&result, -77);
                FunctionTable[i].fn(result, nullptr, nullptr, FunctionTable[i].argCount, args.data());
                if (result.Kind() != KIND_NUMBER || result.val != -77) answered.insert(name);
            }
        }
        Audio_Update();
    }
    std::string rows;
    for (const std::string& name : answered) rows += " " + name;
    EXPECT_TRUE(answered.empty()) << "rows that gave a result:" << rows;
    EXPECT_TRUE(AudioVoices.empty());
    EXPECT_EQ(std::count(AudioSources.begin(), AudioSources.end(), 0u), static_cast<long>(AudioSources.size()))
        << "no OpenAL source was made";
    EXPECT_EQ(LegacySound_Device(0), nullptr);
    Audio_ShutDown();
    Audio_ShutDown();
    EXPECT_EQ(log.text, "ALUT Error : There was an error opening the ALC device; sound is off\n");
    // With sound off shutdown leaves the bank's sound tables: free them here.
    Audio_FreeSounds();
    Sound_DeleteAll();
    Function_Free();
}

TEST(NoDevice, SoundIsOffWithOneLineAndEveryOperationAnswersAsWithoutAudio) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool newSystem : {true, false}) {
        EXPECT_EXIT(
            {
                // The child's failures reach the parent through its error output.
                ::testing::TestPartResultArray failures;
                {
                    ::testing::ScopedFakeTestPartResultReporter reporter(&failures);
                    RunWithoutDevice(newSystem);
                }
                for (int i = 0; i < failures.size(); ++i) std::fprintf(stderr, "%s\n", failures.GetTestPartResult(i).message());
                std::exit(failures.size() == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << (newSystem ? "the new audio system selected" : "the legacy sound system selected");
    }
}

}  // namespace test_no_device
