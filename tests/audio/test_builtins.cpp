// The audio, sound, CD and MCI built-ins: registration order and the rules
// the wrappers add (sound off, unsigned masks, kind-only results).
#include <cstring>

#include "audio_fixture.h"
#include "console_capture.h"
#include "runtime/core/functions.h"
#include "runtime/run/command_line.h"
#include "runtime/run/debug_overlay.h"
#include "runtime/run/options.h"

namespace test_builtins {

namespace {

// Calls the audio, sound, CD and MCI built-ins through FunctionTable by name. Each test starts
// with a table that Function_Audio_Init has just filled and a bank whose sound 0 is a tone. Call
// hands over plain numbers and returns a result that began as a preset value, so a wrapper that
// leaves its result alone can be told from one that writes it. AudioDisabled, OptionUseNewAudio
// and DebugOverlayMask are shared by the whole process, so a test that changes one also puts it
// back.
class Builtins : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Emptied first because the order test checks absolute indices and the total count; rows
        // left from before would shift both.
        Function_Free();
        Function_Audio_Init();
        BankSound a;
        a.name = "snd_a";
        a.image = Tone(22050);
        Load({a});
    }
    void TearDown() override {
        Function_Free();
        AudioTest::TearDown();
    }
    // Calls a built-in by name with number arguments; the result starts as preset.
    RValue Call(const char* name, std::vector<double> numbers, double preset = -77) {
        int index = -1;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value; the index check below then guards the table access.
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<RValue> args(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) RValue_SetNumber(&args[i], numbers[i]);
        RValue result;
        RValue_SetNumber(&result, preset);
        if (index >= 0) FunctionTable[index].fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }
};

}  // namespace

TEST_F(Builtins, RegisteredInTheirOrder) {
    // Fatal on purpose: the rows below read up to index 134, which needs all 135 entries to be
    // there.
    ASSERT_EQ(FunctionTableCount, 135);
    const struct {
        int index;
        const char* name;
        int args;
    } rows[] = {{0, "sound_play", 1},         {22, "sound_3d_set_sound_cone", 7}, {23, "cd_init", 0},
                {41, "MCI_command", 1},       {42, "audio_listener_position", 3}, {50, "audio_play_sound", 3},
                {52, "audio_play_sound_at", 9}, {124, "audio_play_in_sync_group", 4}, {134, "audio_debug", 1}};
    for (const auto& r : rows) {
        EXPECT_STREQ(FunctionTable[r.index].name, r.name);
        EXPECT_EQ(FunctionTable[r.index].argCount, r.args) << r.name;
    }
}

TEST_F(Builtins, SoundOffLeavesResultsExceptStopRecording) {
    AudioDisabled = true;
    // -77 is Call's preset, so getting it back means that the wrapper returned without writing a
    // result.
    EXPECT_EQ(Call("audio_play_sound", {0, 1, 0}).val, -77);
    EXPECT_EQ(Call("audio_system", {}).val, -77);
    LogCapture log;
    EXPECT_EQ(Call("audio_stop_recording", {3}).val, -1);
    EXPECT_TRUE(log.Has("audio_stop_recording : recorder 3 is not currently recording\n"));
    AudioDisabled = false;
}

TEST_F(Builtins, PlayStopAndQueries) {
    const double id = Call("audio_play_sound", {0, 1, 1}).val;
    EXPECT_GT(id, AUDIO_INSTANCE_BASE);
    EXPECT_EQ(Call("audio_is_playing", {id}).val, 1);
    EXPECT_EQ(Call("audio_exists", {id}).val, 1);
    EXPECT_EQ(Call("audio_system", {}).val, 1);
    Call("audio_sound_gain", {0, 0.5, 0});
    EXPECT_DOUBLE_EQ(Call("audio_sound_get_gain", {0}).val, 0.5);
    Call("audio_stop_sound", {id});
    EXPECT_EQ(Call("audio_is_playing", {id}).val, 0);
    RValue name = Call("audio_get_name", {0});
    EXPECT_STREQ(RValue_GetCString(&name), "snd_a");
    // This result holds a string and not a number, so it is released, and only after the
    // comparison has read it.
    RValue_Free(&name);
}

TEST_F(Builtins, MasksReadUnsignedAndMusicRowsAreDeprecated) {
    // The double -2147483648 becomes the bit pattern 0x80000000, which read as unsigned is
    // 2147483648.
    Call("audio_set_listener_mask", {-2147483648.0});
    EXPECT_EQ(Call("audio_get_listener_mask", {}).val, 2147483648.0);
    LogCapture log;
    EXPECT_EQ(Call("audio_music_is_playing", {}).val, 0);
    EXPECT_TRUE(log.Has("audio_music_is_playing :: deprecated function\n"));
}

TEST_F(Builtins, KindOnlyRowsAndTheDebugWord) {
    // Starts from another bit to show that audio_debug replaces the whole word: the result is 16,
    // not 2 + 16 = 18, and switching off gives 0.
    DebugOverlayMask = 2;
    RValue r = Call("audio_debug", {1}, 5);
    EXPECT_EQ(r.val, 5) << "the value stays as preset";
    EXPECT_EQ(DebugOverlayMask, 16);
    Call("audio_debug", {0});
    EXPECT_EQ(DebugOverlayMask, 0);
    Call("audio_sync_group_debug", {3});
    EXPECT_EQ(DebugOverlayMask, 32);
    // A negative group number switches this overlay off again.
    Call("audio_sync_group_debug", {-1});
    EXPECT_EQ(DebugOverlayMask, 0);
}

TEST_F(Builtins, CdRowsReportNoDrive) {
    EXPECT_EQ(Call("cd_present", {}).val, 0);
    EXPECT_EQ(Call("cd_number", {}).val, 0);
    EXPECT_EQ(Call("cd_track_length", {1}).val, 0);
    EXPECT_EQ(Call("cd_paused", {}).val, 0);
    Call("cd_play", {1, 99});
    EXPECT_EQ(Call("cd_position", {}).val, 0);
}

TEST_F(Builtins, LegacyRowsActOnlyUnderTheOldSystem) {
    LogCapture log;
    // Under the new system this row stays silent: it does not even report a missing sound.
    Call("sound_play", {0});
    EXPECT_FALSE(log.Has("Sound does not exist."));
    Call("sound_3d_set_sound_velocity", {9, 1, 2, 3});
    EXPECT_TRUE(log.Has("Sound does not exist.")) << "a row that only needs sound on";
    OptionUseNewAudio = false;
    EXPECT_EQ(Call("sound_isplaying", {9}).val, 0) << "a missing sound answers 0 silently";
    OptionUseNewAudio = true;  // the system the fixture started shuts down
}

}  // namespace test_builtins
