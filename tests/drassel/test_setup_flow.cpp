// The sound and music scripts, the room transition and the popups on the
// real game, started from the main menu. Each test is one boot.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/sound/sound.h"
#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/core/functions.h"

#include <AL/al.h>

namespace test_setup_flow {

namespace {

using kit::Value;
using namespace kit::var;

// Runs a built-in by its name with self as both instances, for functions that have no wrapper
// here. An unknown name is not reported; it gives a default Value. The result is preset to
// undefined, so a built-in that leaves its result alone comes back as undefined, which the test
// without a sound device relies on. argv holds pointers into args, so it must not outlive this
// call.
Value Call(CInstance* self, const char* name, std::initializer_list<Value> args) {
    int index = -1;
    if (!Function_Find(name, &index)) return Value();
    std::vector<RValue*> argv;
    for (const Value& a : args) argv.push_back(a.ptr());
    RValue result;
    RValue_SetUndefined(&result);
    CallBuiltinByIndex(self, self, &result, static_cast<int>(argv.size()), index, argv.data());
    return Value::Adopt(&result);
}

// Boots and gives the setup object. It returns a value, so gtest's ASSERT macros, which need a
// void function, cannot be used here: a failure is recorded with ADD_FAILURE and nullptr is
// returned. Callers therefore check for nullptr before they use the instance.
CInstance* BootToMenu(const drassel::BootOptions& options = {}) {
    if (!drassel::Boot(options)) {
        ADD_FAILURE() << drassel::BootFailure();
        return nullptr;
    }
    if (!drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) {
        ADD_FAILURE() << "no main menu\n" << drassel::Log();
        return nullptr;
    }
    drassel::Frames(3);
    return drassel::FindInstance(obj::obj_setup);
}

// The voice started last (the highest instance id among the active voices).
const CAudioVoice* LastVoice() {
    const CAudioVoice* last = nullptr;
    // Slots can be null or hold a voice that is no longer active, so both are passed over. With no
    // active voice the result is nullptr.
    for (const CAudioVoice* v : AudioVoices)
        if (v != nullptr && v->active && (last == nullptr || v->instanceId > last->instanceId)) last = v;
    return last;
}

// The pitch the voice's source plays at.
float SourcePitch(const CAudioVoice* v) {
    // The pitch stays 0 when the voice has no valid source index. The pause test uses this to tell
    // a voice that has its source from one still waiting for it.
    float pitch = 0;
    if (v->source >= 0 && static_cast<size_t>(v->source) < AudioSources.size())
        alGetSourcef(AudioSources[static_cast<size_t>(v->source)], AL_PITCH, &pitch);
    return pitch;
}

// Ends the audio system once a test that streamed music is done, so that no
// stream thread still calls the sound library while the process ends.
void EndAudio(CInstance* s) {
    {
        kit::Enter enter(s, s);
        Call(s, "audio_stop_all", {});
    }
    // The stop comes first, then two frames run, and only then does the audio system end. Nothing
    // that needs a voice may follow this helper, so tests call it last.
    drassel::Frames(2);
    Audio_Quit();
}

// An id without a voice counts as not playing. The stopped flag is checked as well as active,
// because a voice told to stop need not be inactive yet.
bool Playing(int instanceId) {
    const CAudioVoice* v = Audio_FindVoice(instanceId);
    return v != nullptr && v->active && !v->stopped;
}

}  // namespace

// ---- sound and music ----

TEST(SetupSound, EachScriptStartsItsSoundWithTheGivenPriorityLoopAndATenthOfTheVolumeAsGain) {
    CInstance* s = BootToMenu();
    ASSERT_NE(s, nullptr);
    kit::Enter enter(s, s);
    const struct {
        const char* what;
        double soundVolume, musicVolume;
        int sound;
        bool music;
        double priority, gain;
        bool loop;
    } cases[] = {
        {"scr_sound at the default volume", 5, 5, snd::snd_click, false, 0, 0.5, false},
        {"scr_sound at volume 0 still plays", 0, 5, snd::snd_click, false, 0, 0, false},
        {"scr_sound at volume 10", 10, 5, snd::snd_defaultWeakHit, false, 0, 1, false},
        {"scr_music of a group-0 track", 5, 3, snd::msc_menu0, true, 100, 0.3, true},
    };
    for (const auto& c : cases) {
        // Both volumes are set before the call, since the gain under test comes from them: sound
        // volume 5 gives 0.5, music volume 3 gives 0.3. The two differ in the music row, so a gain
        // taken from the wrong setting would show.
        kit::global[soundVolume] = c.soundVolume;
        kit::global[musicVolume] = c.musicVolume;
        if (c.music)
            game::scr_music(c.sound);
        else
            game::scr_sound(c.sound);
        // Voices of earlier rows may still be active, so the row's own voice is picked by its
        // highest id and then confirmed by its sound.
        const CAudioVoice* v = LastVoice();
        ASSERT_NE(v, nullptr) << c.what;
        EXPECT_EQ(v->soundId, c.sound) << c.what;
        EXPECT_FLOAT_EQ(v->priority, static_cast<float>(c.priority)) << c.what;
        EXPECT_EQ(v->loop, c.loop) << c.what;
        EXPECT_NEAR(Call(s, "audio_sound_get_gain", {v->instanceId}).real(), c.gain, 1e-6) << c.what;
        // Only scr_music is expected to leave its instance id in global.music; the other tests
        // read the track from there.
        if (c.music) {
            EXPECT_EQ(kit::global[music].get(), Value(v->instanceId)) << c.what;
        }
    }
    EXPECT_EQ(drassel::LastError(), "");
    EndAudio(s);
}

TEST(SetupSound, PitchesOfSoundPitchAndScrSoundRandom) {
    CInstance* s = BootToMenu();
    ASSERT_NE(s, nullptr);
    kit::Enter enter(s, s);
    game::sound_pitch(snd::snd_click, 1.5);
    const CAudioVoice* v = LastVoice();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->soundId, snd::snd_click);
    // The pitch is checked twice: as the built-in reports it for the instance, and as the OpenAL
    // source has it. The built-in also takes a sound's index in place of an instance id, and then
    // gives the pitch of the sound itself.
    EXPECT_NEAR(Call(s, "audio_sound_get_pitch", {v->instanceId}).real(), 1.5, 1e-6);
    EXPECT_NEAR(SourcePitch(v), 1.5, 1e-6);
    EXPECT_NEAR(Call(s, "audio_sound_get_pitch", {snd::snd_click}).real(), 1, 1e-6) << "the sound keeps its own";

    // scr_sound_random draws the sound's own pitch; later plays start at it.
    for (int i = 0; i < 20; ++i) {
        // Each call replaces the sound's pitch with a new draw from 0.9 up to but not including
        // 1.1. The last of the 20 draws stays set and is what the next plain play must start at.
        game::scr_sound_random(snd::snd_click);
        const double p = Call(s, "audio_sound_get_pitch", {snd::snd_click}).real();
        EXPECT_GE(p, 0.9);
        EXPECT_LT(p, 1.1);
    }
    const double drawn = Call(s, "audio_sound_get_pitch", {snd::snd_click}).real();
    game::scr_sound(snd::snd_click);
    v = LastVoice();
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(SourcePitch(v), drawn, 1e-6) << "a new instance starts at the sound's pitch";
    // sound_pitch with 1 plays at 1 whatever the sound's pitch.
    game::sound_pitch(snd::snd_click, 1);
    EXPECT_NEAR(SourcePitch(LastVoice()), 1, 1e-6);

    // A choice among several arguments picks each of them.
    bool seen[2] = {false, false};
    // With an even choice, the chance that 60 draws miss one of the two sounds is 2 * 0.5^60, far
    // too small to make the test fail by luck.
    for (int i = 0; i < 60; ++i) {
        game::scr_sound(snd::snd_click, snd::snd_defaultWeakHit);
        const int id = LastVoice()->soundId;
        ASSERT_TRUE(id == snd::snd_click || id == snd::snd_defaultWeakHit) << id;
        seen[id == snd::snd_click ? 0 : 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupSound, ScrMusicStopsTheMusicGroupButNotAGroupZeroTrack) {
    // The fixture's game folder is the save area: the music group's file goes there.
    const std::string program = DRASSEL_PROGRAM_FILE;
    // The group's file is taken from the folder of the program and read in binary, so its bytes
    // stay unchanged. A file that cannot be opened leaves the stream empty, which the assertion
    // below catches before the boot.
    std::ifstream in(program.substr(0, program.rfind('/')) + "/audiogroup1.dat", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ASSERT_FALSE(bytes.str().empty());
    drassel::BootOptions options;
    options.saveFiles.push_back({"audiogroup1.dat", bytes.str()});
    CInstance* s = BootToMenu(options);
    ASSERT_NE(s, nullptr);
    {
        kit::Enter enter(s, s);
        Call(s, "audio_group_load", {1});
    }
    // Loading goes on over several frames, so the group is polled for up to 120 of them. The
    // instance is entered anew inside each poll and left again before the next frame runs.
    ASSERT_TRUE(drassel::FramesUntil(120, [&] {
        kit::Enter enter(s, s);
        return kit::truthy(Call(s, "audio_group_is_loaded", {1}));
    })) << drassel::Log();
    kit::Enter enter(s, s);
    // Every scr_music call overwrites global.music, so each id is read before the next call. The
    // order matters: the group 0 track starts first and has to outlast two calls, while the first
    // group 1 track has to end at the second one.
    game::scr_music(snd::msc_menu0);
    const int menu = kit::global[music].get().int32();
    game::scr_music(snd::msc_track0);
    const int first = kit::global[music].get().int32();
    game::scr_music(snd::msc_ambient0);
    const int second = kit::global[music].get().int32();
    EXPECT_NE(first, second);
    EXPECT_TRUE(Playing(menu)) << "group 0 plays on";
    EXPECT_FALSE(Playing(first)) << "the earlier track of group 1 stopped";
    EXPECT_TRUE(Playing(second));
    EXPECT_EQ(Audio_FindVoice(second)->soundId, snd::msc_ambient0);
    EXPECT_TRUE(Audio_FindVoice(second)->loop);
    EXPECT_EQ(drassel::LastError(), "");
    EndAudio(s);
}

TEST(SetupSound, TheMusicPausesWhileThePauseFlagOrDebugIsSet) {
    CInstance* s = BootToMenu();
    ASSERT_NE(s, nullptr);
    int track = 0;
    {
        kit::Enter enter(s, s);
        // A looping in-memory sound stands for the track here.
        track = Call(s, "audio_play_sound", {snd::snd_click, 100, true}).int32();
        kit::global[music] = track;
    }
    // Being reported as playing is not enough: SourcePitch above 0 shows that the voice has its
    // source too. Only then do the rows below start from a track that is really sounding and not
    // paused.
    ASSERT_TRUE(drassel::FramesUntil(120, [&] {
        kit::Enter enter(s, s);
        return kit::truthy(Call(s, "audio_is_playing", {track})) && SourcePitch(Audio_FindVoice(track)) > 0 &&
               !kit::truthy(Call(s, "audio_is_paused", {track}));
    }));
    // The rows build on each other: each starts from the state the one before left. The row with
    // 0.7 follows a paused one and expects the music to resume, although GameMaker counts values
    // above 0.5 as true, so pause must not be tested as a plain truth value.
    const struct {
        double pause, debug;
        bool paused;
    } cases[] = {{1, 0, true}, {0, 0, false}, {0, 1, true}, {0.7, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        {
            kit::Enter enter(s, s);
            kit::global[kit::var::pause] = c.pause;
            kit::global[debug] = c.debug;
        }
        // The flags are set in a scope that closes before the frame runs; one frame must be enough
        // for the music to follow them.
        drassel::Frames(1);
        kit::Enter enter(s, s);
        EXPECT_EQ(kit::truthy(Call(s, "audio_is_paused", {track})), c.paused) << c.pause << " " << c.debug;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupSound, WithoutASoundDeviceTheGameRunsWithSoundOffAndSaysSoOnce) {
    // A driver list naming no driver: OpenAL opens no device.
    CInstance* s = BootToMenu({.audioDrivers = "nonexistent"});
    ASSERT_NE(s, nullptr);
    // The start-up log is kept aside before clearing, so that the frames' log can be searched
    // alone. The start-up message itself contains "sound" and would fail the last two checks.
    const std::string bootLog = drassel::Log();
    drassel::ClearLog();
    // The highlight moves with the keys and plays its sound; the scripts play effects and music.
    for (int i = 0; i < 100; ++i) {
        // Four presses of S are followed by four of W, so the highlight keeps moving back and
        // forth through all 100 frames. The scripts run on every tenth one, ten times in all.
        drassel::KeyTap(i % 8 < 4 ? SDL_SCANCODE_S : SDL_SCANCODE_W);
        drassel::Frames(1);
        if (i % 10 == 0) {
            kit::Enter enter(s, s);
            game::scr_sound(snd::snd_click);
            game::scr_music(snd::msc_menu0);
        }
    }
    EXPECT_TRUE(drassel::Running()) << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
    {
        kit::Enter enter(s, s);
        // As with "-noaudio": the rows leave the result as the caller preset it.
        EXPECT_TRUE(Call(s, "audio_play_sound", {snd::snd_click, 0, false}).is_undefined());
        EXPECT_TRUE(Call(s, "audio_system", {}).is_undefined());
        EXPECT_TRUE(Call(s, "audio_is_playing", {snd::snd_click}).is_undefined());
    }
    EXPECT_EQ(Audio_IsNewSystem(), 0);
    EXPECT_EQ(Audio_PlaySimpleSound(snd::snd_click, 0, 0), -1);
    EXPECT_TRUE(AudioVoices.empty());

    // One line at start-up says that sound is off; the frames say nothing of sound.
    std::vector<std::string> deviceLines;
    std::istringstream log(bootLog + drassel::Log());
    for (std::string line; std::getline(log, line);)
        for (const char* mark : {"ALUT", "OpenAL", "AL Error", "AL error"})
            if (line.find(mark) != std::string::npos) {
                // The break keeps a line with two marks, such as one naming both ALUT and OpenAL,
                // from being listed twice. The comparison below then fixes the number of lines as
                // well as the text.
                deviceLines.push_back(line);
                break;
            }
    EXPECT_EQ(deviceLines,
              std::vector<std::string>{"ALUT Error : There was an error opening the ALC device; sound is off"});
    std::string frameLog = drassel::Log();
    // Lower case lets one search find any spelling. The cast to unsigned char is needed because
    // tolower is undefined for negative values other than EOF.
    for (char& c : frameLog) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(frameLog.find("audio"), std::string::npos) << drassel::Log();
    EXPECT_EQ(frameLog.find("sound"), std::string::npos) << drassel::Log();
}

// ---- room transition ----

TEST(SetupTransition, TheDefaultWipeCoversIn40StepsChangesRoomHolds30AndUncoversIn37) {
    CInstance* s = BootToMenu();
    ASSERT_NE(s, nullptr);
    // Cleared so that a "9" found below was logged after this point and not during the boot.
    drassel::ClearLog();
    {
        kit::Enter enter(s, s);
        game::transition_create(rm::rm_advMenu);
    }
    CInstance* t = drassel::FindInstance(obj::obj_transition);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(drassel::Log().find("9"), std::string::npos) << "the room index in the debug output";
    std::vector<double> cover;
    std::vector<int> rooms;
    int frames = 0;
    // One entry is added to rooms per frame, but none to cover on the frame in which the
    // transition goes away. Index i thus holds the state after step i + 1. The limit of 200 ends
    // the loop if the wipe never does.
    while (drassel::InstanceCount(obj::obj_transition) > 0 && frames < 200) {
        drassel::Frames(1);
        ++frames;
        rooms.push_back(drassel::RoomIndex());
        CInstance* cur = drassel::FindInstance(obj::obj_transition);
        if (cur != nullptr) {
            kit::Enter enter(cur, cur);
            cover.push_back(kit::Inst(cur)[cutoffN].get().real());
        }
    }
    // This has to be an ASSERT, since the fixed indexes below depend on the length. Index 39 is
    // the last covering step, 40 the room change, 41 to 70 the hold and 71 the first uncovering
    // step.
    ASSERT_EQ(frames, 108) << "40 covering, 1 room change, 30 holding, 37 uncovering";
    for (int k = 1; k <= 39; ++k) EXPECT_NEAR(cover[k - 1], 0.025 * k, 1e-9) << k;
    EXPECT_EQ(cover[39], 1);
    EXPECT_EQ(rooms[39], rm::rm_mainMenu);
    EXPECT_EQ(rooms[40], rm::rm_advMenu) << "the 41st step asks for the room, which follows at its end";
    EXPECT_EQ(cover[70], 1) << "held";
    EXPECT_NEAR(cover[71], 0.975, 1e-9);
    EXPECT_EQ(rooms.back(), rm::rm_advMenu);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupTransition, FiveArgumentsSetTheWipeAndTwoTransitionsRunSideBySide) {
    CInstance* s = BootToMenu();
    ASSERT_NE(s, nullptr);
    {
        kit::Enter enter(s, s);
        // The loading screen stays while its cartridge is of no kind it knows.
        kit::global[kit::var::activeCart] = 0;
        // These are set before the transitions are made, so they are in place when the loading
        // room starts three frames later.
        kit::global[kit::var::createNew] = 1;
        kit::global[kit::var::activeCartType] = "";
        game::transition_create(rm::rm_loading, bg::ts_triangles, 1, 0.5, 0);
        game::transition_create(rm::rm_advMenu);
    }
    ASSERT_EQ(drassel::InstanceCount(obj::obj_transition), 2);
    // Two transitions exist and the first one found is taken to be the fast one; the gotoRoom
    // check confirms it.
    CInstance* fast = drassel::FindInstance(obj::obj_transition);
    {
        kit::Enter enter(fast, fast);
        EXPECT_EQ(kit::Inst(fast)[gotoRoom].get(), Value(rm::rm_loading));
        EXPECT_EQ(kit::Inst(fast)[kit::var::pause].get(), Value(1));
        EXPECT_EQ(kit::Inst(fast)[spd].get(), Value(0.5));
    }
    // The fast one: 0.5, then 1 (stage 1), room change, one holding step, uncovering.
    drassel::Frames(3);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_loading);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_transition), 2) << "persistent through the change";
    // One holding step and two uncovering steps of 0.5 finish the fast wipe. The default one has
    // only done 6 of its 108 steps by now, so it changes the room again later, from the loading
    // room.
    drassel::Frames(3);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_transition), 1) << "the fast wipe ended";
    ASSERT_TRUE(drassel::FramesUntil(200, [] { return drassel::InstanceCount(obj::obj_transition) == 0; }));
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_advMenu) << "the second wipe changed room at its own time";
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupTransition, TheWipeIsDrawnBlackOverTheRoomAtFullCover) {
    drassel::DrawPixels();  // the frame is read
    CInstance* s = BootToMenu();
    ASSERT_NE(s, nullptr);
    {
        kit::Enter enter(s, s);
        game::transition_create(rm::rm_advMenu);
    }
    // At 0.025 a step, 20 frames give a cover of 0.5. Another 25 make 45, which lies in the hold
    // after the room change at step 41, so the second frame is taken at full cover.
    drassel::Frames(20);
    const drassel::Frame half = drassel::ReadFrame();
    drassel::Frames(25);
    const drassel::Frame full = drassel::ReadFrame();
    // In an empty frame n would be 0 and the comparison for full cover would hold without a single
    // pixel checked.
    ASSERT_GT(full.width, 0);
    size_t black = 0, halfBlack = 0;
    const size_t n = static_cast<size_t>(full.width) * static_cast<size_t>(full.height);
    for (size_t i = 0; i < n; ++i) {
        if (full.rgba[i * 4] == 0 && full.rgba[i * 4 + 1] == 0 && full.rgba[i * 4 + 2] == 0) ++black;
        if (half.rgba[i * 4] == 0 && half.rgba[i * 4 + 1] == 0 && half.rgba[i * 4 + 2] == 0) ++halfBlack;
    }
    EXPECT_EQ(black, n) << "fully covered";
    // The bounds are wide on purpose of the check: for a 640 x 360 frame of 230400 pixels, the
    // black ones must number more than 57600 and fewer than 172800.
    EXPECT_GT(halfBlack, n / 4) << "half covered";
    EXPECT_LT(halfBlack, n * 3 / 4);
}

// ---- popups ----

TEST(SetupPopup, PopupCreateExtFillsTextCallbackCountAndLabelsInOrder) {
    CInstance* s = BootToMenu();
    ASSERT_NE(s, nullptr);
    {
        kit::Enter enter(s, s);
        EXPECT_EQ(game::popup_create_ext("Sure?", 7, 2, "YES", "NO"), Value(0));
    }
    CInstance* p = drassel::FindInstance(obj::obj_popup);
    ASSERT_NE(p, nullptr);
    {
        kit::Enter enter(p, p);
        const kit::Inst popup(p);
        EXPECT_EQ(popup[text].get().text(), "Sure?");
        EXPECT_EQ(popup[callback].get(), Value(7));
        EXPECT_EQ(popup[buttonCount].get(), Value(2));
        EXPECT_EQ(bi::array_length_1d(popup[buttonText].get()), Value(2));
        EXPECT_EQ(popup[buttonText][0].get().text(), "YES");
        EXPECT_EQ(popup[buttonText][1].get().text(), "NO");
        // Destroys the popup, which is the current instance in this scope. Left alive, it would
        // make the count below 3 and could be the one found instead of "Saved".
        bi::instance_destroy();
    }
    {
        kit::Enter enter(s, s);
        EXPECT_EQ(game::popup_create("Saved"), Value(0));
        EXPECT_EQ(game::popup_create("Again"), Value(0));
    }
    EXPECT_EQ(drassel::InstanceCount(obj::obj_popup), 2) << "each call opens its own";
    // Of the two open popups the lookup is expected to give the one made first, so its text shows
    // that the second call did not overwrite it.
    p = drassel::FindInstance(obj::obj_popup);
    kit::Enter enter(p, p);
    EXPECT_EQ(kit::Inst(p)[text].get().text(), "Saved");
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_setup_flow
