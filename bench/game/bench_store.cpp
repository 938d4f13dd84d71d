// Loading and saving level files of growing size. Editor loads by
// load_level: levels of 1,000 to 262,144 block records, entries of a section
// no object reads, one value of 1 MB of letters, records of 4 MB and 24 MB
// of commas, sections that claim huge totals, and a level whose links and
// routes the load repairs (linked triggers, moving blocks without waypoints,
// waypoints of no block). Play loads through rm_blank as a cartridge level
// starts: blocks, damaging blocks and a mix with ledges, doors and spawners;
// one frame of the largest, and the making of a terrain chunk of it that
// comes near the view. SAVE LEVEL of the largest, the way back from its
// test play (its file's digest, its text compared with the copy kept, the
// load from that copy), and a cart.de at its size limit decoded as the
// carousel reads it. Whole editor frames of the
// largest. A store of keys forged to one probe run of the index of the
// old slot function, against one of as many ordinary keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "game/scripts/camera/camera.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "tests/common/forged_keys.h"
#include "tests/drassel/drassel_fixture.h"
#include "tests/drassel/hostile_levels.h"

namespace {

using bench::AsSetup;
namespace var = kit::var;

// A store file written as the store writes one: its JSON text and the
// text's SHA-1 digest, enciphered with RC4 under the key. Written here so
// that the files are the same whatever the store's own code.
void WriteStore(const char* file, const std::string& members, const std::string& key) {
    AsSetup as;
    std::string json = "{\"_safeini_devID\":\"" + game::StoreDeviceId() + "\"," + members + "}";
    json += bi::sha1_string_utf8(kit::Value(json)).text();
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<uint8_t>(key[static_cast<size_t>(i) % key.size()])) & 255;
        std::swap(s[i], s[j]);
    }
    for (size_t k = 0, i = 0, j = 0; k < json.size(); ++k) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        json[k] = static_cast<char>(static_cast<uint8_t>(json[k]) ^ s[(s[i] + s[j]) & 255]);
    }
    std::ofstream(drassel::SaveArea() + file, std::ios::binary | std::ios::trunc) << json;
}

// Each file is written the first time a benchmark needs it, so that a
// filter writes (and holds in memory) only its own.
std::string Made(const std::string& file, const std::function<std::string()>& members, bool cart = false) {
    static std::set<std::string> made;
    if (made.insert(file).second) {
        std::string key;
        {
            AsSetup as;
            key = (cart ? game::CartKey() : game::level_file_key()).text();
        }
        WriteStore(file.c_str(), members(), key);
        std::printf("%s: %zu bytes\n", file.c_str(), drassel::ReadSaveFile(file).size());
    }
    return file;
}

std::string General() { return "\"general~mapWidth\":8192,\"general~mapHeight\":8192"; }

void Record(std::string& m, const std::string& kind, int n, const std::string& fields) {
    m += ",\"" + kind + "~" + std::to_string(n) + "\":\"" + fields + "\"";
}

std::string Place(int id, double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,-1,%g,%g,0,1,1", id, x, y);
    return text;
}

// `records` records of `kind` on a square grid over the 8192 x 8192 map
// (262,144 fill every 16-pixel cell), and the player's spawn point above it.
std::string GridMembers(int records, const std::string& kind) {
    const int side = static_cast<int>(std::lround(std::sqrt(records)));
    const double step = 8192.0 / side;
    std::string m = General() + ",\"" + kind + "~total\":" + std::to_string(records);
    for (int n = 0; n < records; ++n) Record(m, kind, n, Place(n, step * (n % side), step * (n / side)));
    m += ",\"obj_spawn~total\":1";
    Record(m, "obj_spawn", 0, Place(0, 4096, -24) + ",0");
    return m;
}

// The same grid, every fourth cell of it a ledge, a door, an enemy spawner
// or an item spawner in turn.
std::string MixMembers(int records) {
    const int side = static_cast<int>(std::lround(std::sqrt(records)));
    const double step = 8192.0 / side;
    const char* kinds[] = {"obj_block", "obj_ledgeL", "obj_block", "obj_door",
                           "obj_block", "obj_cpuSpawn", "obj_block", "obj_spawnItem"};
    const char* tails[] = {"", "", "", ",1", "", ",1,1,10,5,60,0", "", ",0,60,0,0"};
    int counts[8] = {};
    std::string m = General();
    for (int n = 0; n < records; ++n) {
        const int k = n % 8;
        const int kind = k % 2 == 0 ? 0 : k;
        Record(m, kinds[kind], counts[kind], Place(counts[kind], step * (n % side), step * (n / side)) + tails[kind]);
        counts[kind] += 1;
    }
    for (int k : {0, 1, 3, 5, 7}) m += ",\"" + std::string(kinds[k]) + "~total\":" + std::to_string(counts[k]);
    m += ",\"obj_spawn~total\":1";
    Record(m, "obj_spawn", 0, Place(0, 4096, -24) + ",0");
    return m;
}

// Every stored kind's section claims 10^9 records over 20,000 entries of an
// unknown section.
std::string HugeTotalsMembers() {
    std::string m = General();
    AsSetup as;
    for (int i = 0; kit::truthy(bi::object_exists(i)); ++i)
        if (kit::truthy(bi::object_is_ancestor(i, obj::obj_parentGame)))
            m += ",\"" + bi::object_get_name(i).text() + "~total\":1000000000";
    for (int n = 0; n < 20000; ++n) m += ",\"unknown~" + std::to_string(n) + "\":" + std::to_string(n);
    return m;
}

// 65,536 blocks; 2,048 buttons each linked to a door of its own; a sequence
// of 1,024 chain triggers, each the cause of the next and linked to it; a
// ring of 1,024 buttons, each linked to the next; 2,048 moving blocks whose
// waypoints are missing and 2,048 waypoints that no block owns.
std::string RepairsMembers() {
    std::string m = GridMembers(65536, "obj_block");
    constexpr int kPairs = 2048, kChains = 1024, kRing = 1024, kMovers = 2048;
    for (int n = 0; n < kPairs; ++n) {
        Record(m, "obj_door", n, Place(n, 16 + 3 * n, 4000) + ",0");
        Record(m, "obj_triggerButton", n, Place(n, 16 + 3 * n, 4100) + ",0");
        m += ",\"obj_triggerButton~" + std::to_string(n) + "l\":\"1,obj_door," + std::to_string(n) + ",1\"";
    }
    for (int r = 0; r < kRing; ++r) {
        const int n = kPairs + r;
        Record(m, "obj_triggerButton", n, Place(n, 16 + 7 * r, 4200) + ",0");
        m += ",\"obj_triggerButton~" + std::to_string(n) + "l\":\"1,obj_triggerButton," +
             std::to_string(kPairs + (r + 1) % kRing) + ",0\"";
    }
    m += ",\"obj_door~total\":" + std::to_string(kPairs);
    m += ",\"obj_triggerButton~total\":" + std::to_string(kPairs + kRing);
    for (int n = 0; n < kChains; ++n) {
        Record(m, "obj_triggerChain", n, Place(n, 16 + 7 * n, 4300) + ",0");
        const std::string key = ",\"obj_triggerChain~" + std::to_string(n);
        if (n + 1 < kChains) m += key + "l\":\"1,obj_triggerChain," + std::to_string(n + 1) + ",0\"";
        if (n > 0) m += key + "c\":\"1,obj_triggerChain," + std::to_string(n - 1) + ",0\"";
    }
    m += ",\"obj_triggerChain~total\":" + std::to_string(kChains);
    for (int n = 0; n < kMovers; ++n) {
        Record(m, "obj_movingBlock", n, Place(n, 16 + 3 * n, 4400) + "," + std::to_string(n) + ",2,0,0,1,2,0");
        Record(m, "obj_movingPoint", n, Place(n, 16 + 3 * n, 4500) + "," + std::to_string(kMovers + n) + ",0");
    }
    m += ",\"obj_movingBlock~total\":" + std::to_string(kMovers);
    m += ",\"obj_movingPoint~total\":" + std::to_string(kMovers);
    return m;
}

// A cart.de at its size limit: the header the carousel reads and a file
// list filling the rest.
std::string CartMembers() {
    std::string m = "\"header~name\":\"Big\",\"header~author\":\"A\",\"header~desc\":\"D\",\"header~uID\":\"u1\","
                    "\"header~cartType\":0,\"header~players\":1";
    const size_t limit = static_cast<size_t>(game::kCartFileMaxBytes) - 4096;
    for (int n = 0; m.size() < limit; ++n)
        m += ",\"filelist~" + std::to_string(n) + "\":\"levels/level" + std::to_string(n) + ".dlv\"";
    return m;
}

std::string Levels(int records) { return GridMembers(records, "obj_block"); }

// The members of a level of `records` blocks in rows of 500 on an 8192 map,
// as save_level writes them.
std::string LevelMembers(int records) {
    std::string m = General() + ",\"obj_block~total\":" + std::to_string(records);
    for (int n = 0; n < records; ++n) Record(m, "obj_block", n, Place(n, 16 * (n % 500), 16 * (n / 500)));
    return m;
}
std::string Damaging(int records) { return GridMembers(records, "obj_blockHit"); }

std::string BlockFile(int records) {
    return Made("bench_blocks" + std::to_string(records) + ".dlv", [records] { return Levels(records); });
}

std::string DamagingFile(int records) {
    return Made("bench_damaging" + std::to_string(records) + ".dlv", [records] { return Damaging(records); });
}

// The level objects in the room.
double LevelObjects() {
    AsSetup as;
    double n = 0;
    for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentGame)) n += 1;
    return n;
}

// A new editor, the level loaded into it (timed), and the level removed:
// from its file or, when `copy` is a text, from that copy of it (as a test
// play's level comes back).
void EditorLoad(benchmark::State& state, const std::string& file, const kit::Value& copy = kit::Value::Undefined()) {
    for (auto _ : state) {
        state.PauseTiming();
        kit::Value editor;
        {
            AsSetup as;
            editor = bench::NewEditorMap(8192);
        }
        state.ResumeTiming();
        {
            AsSetup as;
            for ([[maybe_unused]] CInstance* e : kit::with(editor)) {
                if (copy.is_string())
                    game::load_level_untold(file, copy);
                else
                    game::load_level(file, 1);
            }
        }
        state.PauseTiming();
        state.counters["objects"] = LevelObjects();
        {
            AsSetup as;
            bi::instance_destroy(obj::obj_parentGame);
            bi::instance_destroy(editor);
        }
        drassel::Frames(1);
        state.ResumeTiming();
    }
}

// Asked through the object's own instances: a walk of the room would cost as
// much as the frame.
bool Playing() {
    if (drassel::RoomIndex() != rm::rm_blank) return false;
    AsSetup as;
    return kit::truthy(bi::instance_exists(obj::obj_game));
}

// Starts play of the level as a cartridge level starts: the frames until
// the level is loaded, prepared and its first frame drawn.
bool EnterPlay(const std::string& file) {
    {
        AsSetup as;
        kit::global[var::gameMode] = 0;
        kit::global[var::activeCartLevelPath] = file;
        bi::room_goto(rm::rm_blank);
    }
    const bool entered = drassel::FramesUntil(5, Playing);
    drassel::Frames(1);
    return entered;
}

// Back to the main menu; the camera goes first, with its chunk surfaces.
void LeavePlay() {
    {
        AsSetup as;
        bi::instance_destroy(obj::obj_camera);
        bi::room_goto(rm::rm_mainMenu);
    }
    drassel::FramesUntil(5, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
}

void PlayLoad(benchmark::State& state, const std::string& file) {
    for (auto _ : state) {
        if (!EnterPlay(file)) {
            state.SkipWithError("the level did not start");
            break;
        }
        state.PauseTiming();
        state.counters["objects"] = LevelObjects();
        LeavePlay();
        state.ResumeTiming();
    }
}

void BM_Level1000(benchmark::State& state) {
    EditorLoad(state, Made("bench_1000.dlv", [] { return LevelMembers(1000); }));
}
void BM_Level16000(benchmark::State& state) {
    EditorLoad(state, Made("bench_16000.dlv", [] { return LevelMembers(16000); }));
}
void BM_Entries32000(benchmark::State& state) {
    EditorLoad(state, Made("bench_entries.dlv", [] {
                   std::string m = LevelMembers(0);
                   for (int n = 0; n < 32000; ++n) m += ",\"unknown~" + std::to_string(n) + "\":" + std::to_string(n);
                   return m;
               }));
}
void BM_Value1MB(benchmark::State& state) {
    EditorLoad(state, Made("bench_value.dlv", [] {
                   return LevelMembers(1) + ",\"general~name\":\"" + std::string(1 << 20, 'a') + "\"";
               }));
}
void BM_Commas4MB(benchmark::State& state) {
    EditorLoad(state, Made("bench_commas.dlv", [] {
                   return "\"obj_block~total\":1,\"obj_block~0\":\"" + std::string(4 << 20, ',') + "\"";
               }));
}

// Levels of 16,384, 65,536 and 262,144 block records.
void BM_EditorLoadBlocks(benchmark::State& state) {
    EditorLoad(state, BlockFile(static_cast<int>(state.range(0))));
}
// The way back from a test play of such a level: the digest of its file's
// bytes (the same as TEST LEVEL wrote: nothing more is read), the file read
// as the text compared with the copy kept since TEST LEVEL (bytes that
// changed), and the level loaded from the copy.
void BM_TestFileDigest(benchmark::State& state) {
    const std::string file = BlockFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AsSetup as;
        benchmark::DoNotOptimize(bi::sha1_file(file).is_string());
    }
}
void BM_TestFileCompared(benchmark::State& state) {
    const std::string file = BlockFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AsSetup as;
        benchmark::DoNotOptimize(game::level_file_copy(file).is_string());
    }
}
void BM_EditorLoadFromCopy(benchmark::State& state) {
    const std::string file = BlockFile(static_cast<int>(state.range(0)));
    kit::Value copy;
    {
        AsSetup as;
        copy = game::level_file_copy(file);
    }
    EditorLoad(state, file, copy);
}
void BM_PlayLoadBlocks(benchmark::State& state) { PlayLoad(state, BlockFile(static_cast<int>(state.range(0)))); }
void BM_PlayLoadDamaging(benchmark::State& state) {
    PlayLoad(state, DamagingFile(static_cast<int>(state.range(0))));
}
void BM_PlayLoadMix65536(benchmark::State& state) {
    PlayLoad(state, Made("bench_mix.dlv", [] { return MixMembers(65536); }));
}
void BM_Entries300000(benchmark::State& state) {
    EditorLoad(state, Made("bench_entries300000.dlv", [] {
                   std::string m = General();
                   for (int n = 0; n < 300000; ++n) m += ",\"unknown~" + std::to_string(n) + "\":" + std::to_string(n);
                   return m;
               }));
}
void BM_HugeTotals(benchmark::State& state) { EditorLoad(state, Made("bench_totals.dlv", HugeTotalsMembers)); }
// One record of 24 MB: peak memory with /usr/bin/time -v on this filter.
void BM_Record24MB(benchmark::State& state) {
    EditorLoad(state, Made("bench_record.dlv", [] {
                   return "\"obj_block~total\":1,\"obj_block~0\":\"0,-1,8,8,0,1,1" + std::string(24 << 20, ',') + "\"";
               }));
}
void BM_EditorRepairs(benchmark::State& state) { EditorLoad(state, Made("bench_repairs.dlv", RepairsMembers)); }

// The 262,144-record level saved from the editor (SAVE LEVEL writes the
// same file).
void BM_SaveLevel262144(benchmark::State& state) {
    const std::string file = BlockFile(262144);
    kit::Value editor;
    {
        AsSetup as;
        editor = bench::NewEditorMap(8192);
        for ([[maybe_unused]] CInstance* e : kit::with(editor)) game::load_level(file, 1);
    }
    for (auto _ : state) {
        AsSetup as;
        for ([[maybe_unused]] CInstance* e : kit::with(editor)) game::save_level("bench_saved.dlv");
    }
    state.counters["bytes"] = static_cast<double>(drassel::ReadSaveFile("bench_saved.dlv").size());
    AsSetup as;
    bi::instance_destroy(obj::obj_parentGame);
    bi::instance_destroy(editor);
}

// One whole frame of play of the 262,144-record level (process CPU: the
// offscreen device draws on threads of its own).
void PlayFrames(benchmark::State& state, const std::string& file) {
    if (!EnterPlay(file)) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (auto _ : state) {
        drassel::Frames(1);
        if (!Playing()) {
            state.SkipWithError("the level was left");
            break;
        }
    }
    LeavePlay();
}
void BM_PlayFrame262144(benchmark::State& state) { PlayFrames(state, BlockFile(262144)); }
// The same with every block damaging: each has its hit box, whose end step runs every frame.
void BM_PlayFrameDamaging262144(benchmark::State& state) { PlayFrames(state, DamagingFile(262144)); }

// That play's terrain grid kept while view 0 stands one chunk further along
// the top of the map each time (there and back), as the camera's draw event
// keeps it: each time one chunk of 4,096 blocks comes near and is made and
// painted, and one left behind is freed.
void BM_PlayChunkComesNear262144(benchmark::State& state) {
    if (!EnterPlay(BlockFile(262144))) {
        state.SkipWithError("the level did not start");
        return;
    }
    int column = 0, step = 1;
    double surfaces = 0, most = 0, runs = 0;
    for (auto _ : state) {
        column += step;
        if (column == 7 || column == 0) step = -step;
        AsSetup as;
        kit::global[var::view_xview][0] = 1024.0 * column + 200;
        kit::global[var::view_yview][0] = 0;
        for ([[maybe_unused]] CInstance* c : kit::with(obj::obj_camera)) game::keep_chunk_grid(var::surf2);
        state.PauseTiming();
        double n = 0;
        for ([[maybe_unused]] CInstance* c : kit::with(obj::obj_camera)) {
            const kit::Value rows = bi::array_height_2d(kit::self[var::surf2]);
            for (kit::Value r = 0; r < rows; r = r + 1)
                if (kit::truthy(bi::surface_exists(kit::self[var::surf2](r, 0)))) n += 1;
        }
        surfaces += n;
        most = std::max(most, n);
        runs += 1;
        state.ResumeTiming();
    }
    state.counters["surfaces"] = runs > 0 ? surfaces / runs : 0;
    state.counters["most_surfaces"] = most;
    LeavePlay();
}

// Whole frames of the editor (process CPU) with the 262,144-record level
// open on it, as a cartridge's level slot opens it.
void BM_EditorFrame262144(benchmark::State& state) {
    const std::string file = BlockFile(262144);
    if (!hostile::EnterEditor() || hostile::Edit(file, 1) != 1) {
        state.SkipWithError("the editor did not open the level");
        return;
    }
    for (auto _ : state) {
        drassel::Frames(1);
        if (drassel::RoomIndex() != rm::rm_editor) {
            state.SkipWithError("the editor was left");
            break;
        }
    }
    state.counters["objects"] = LevelObjects();
    {
        AsSetup as;
        bi::instance_destroy(obj::obj_parentGame);
        kit::global[var::inEditor] = 0;
        bi::room_goto(rm::rm_mainMenu);
    }
    drassel::FramesUntil(5, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
}

// A cart.de at its limit opened and its header read, as each carousel
// listing reads every cartridge.
void BM_CartDe8MiB(benchmark::State& state) {
    const std::string file = Made("bench_cart.de", CartMembers, true);
    for (auto _ : state) {
        AsSetup as;
        game::safe_ini_open(file, game::CartKey());
        benchmark::DoNotOptimize(game::safe_ini_read_string("header", "name", "ERROR"));
        benchmark::DoNotOptimize(game::safe_ini_read_real("header", "filesize", 1));
        game::safe_ini_end_reading();
    }
}

// A level whose one unknown section holds `keys` entries: keys forged so
// that their CRC-32s fall in the first slots of the Fibonacci slot function
// at every size of its table, or ordinary keys of the same length.
std::string KeysMembers(int keys, bool forged) {
    std::string m = General();
    const std::vector<uint32_t> hashes = forged ? forged::FirstSlotHashes(static_cast<size_t>(keys)) : std::vector<uint32_t>{};
    for (int n = 0; n < keys; ++n) {
        const std::string prefix = "unknown~" + std::to_string(n);
        std::string key = prefix;
        if (forged) {
            key = forged::TheCrc().Key(prefix, hashes[static_cast<size_t>(n)]);
        } else {
            for (int k = 0; k < 12; ++k) key += static_cast<char>('@' + ((n >> (k % 8) * 4) & 15));
        }
        m += ",\"" + key + "\":" + std::to_string(n);
    }
    return m;
}
void StoreKeys(benchmark::State& state, bool forged) {
    const int keys = static_cast<int>(state.range(0));
    const std::string file = std::string(forged ? "bench_forged" : "bench_ordinary") + std::to_string(keys) + ".dlv";
    EditorLoad(state, Made(file, [=] { return KeysMembers(keys, forged); }));
}
void BM_StoreForgedKeys(benchmark::State& state) { StoreKeys(state, true); }
void BM_StoreOrdinaryKeys(benchmark::State& state) { StoreKeys(state, false); }

BENCHMARK(BM_Level1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Level16000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Entries32000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Value1MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Commas4MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EditorLoadBlocks)->Arg(16384)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TestFileDigest)->Arg(262144)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TestFileCompared)->Arg(262144)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorLoadFromCopy)->Arg(262144)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlayLoadBlocks)->Arg(16384)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlayLoadDamaging)->Arg(16384)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlayLoadMix65536)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Entries300000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HugeTotals)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Record24MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorRepairs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveLevel262144)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlayFrame262144)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(BM_PlayFrameDamaging262144)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(BM_PlayChunkComesNear262144)->Unit(benchmark::kMillisecond)->Iterations(14)->MeasureProcessCPUTime();
BENCHMARK(BM_EditorFrame262144)->Unit(benchmark::kMillisecond)->Iterations(20)->MeasureProcessCPUTime();
BENCHMARK(BM_CartDe8MiB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StoreForgedKeys)->Arg(4096)->Arg(65536)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StoreOrdinaryKeys)->Arg(4096)->Arg(65536)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The files are large: the save area goes with the program.
    std::error_code error;
    std::filesystem::remove_all(drassel::SaveArea(), error);
    std::fflush(nullptr);
    std::_Exit(0);
}
