// The Steam layer against the folder-backed stand-in client library: the
// built-ins are called by name through the built-in table, the library is
// pumped by the frame's Steam step and the events come out of the
// asynchronous pass.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net_support.h"
#include "common/file_size_limit.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/load_save.h"
#include "runtime/net/steam.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"
#include "runtime/run/event_passes.h"
#include "runtime/run/run_services.h"
#include "runtime/run/runner.h"

namespace test_steam_standin {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kApp = 480;
constexpr uint64_t kUserA = 76561198000000001ull;
constexpr uint64_t kUserB = 76561198000000002ull;
constexpr uint64_t kUserC = 76561198000000003ull;

// Set in the child program a test runs itself again as (RunWithFolderSyncsFailing):
// the test's folder, and the error its folder syncs fail with.
constexpr const char* kFaultedRoot = "ZINDRAL_STANDIN_FAULTED_ROOT";
constexpr const char* kFaultedError = "ZINDRAL_STANDIN_FAULTED_ERRNO";

// A value of an event map.
struct Value {
    uint32_t kind = KIND_UNDEFINED;
    double number = 0;
    int64_t integer = 0;
    std::string text;
};
using Map = std::map<std::string, Value>;
struct Event {
    Map keys;
    std::vector<Map> results;  // the maps of "results_list"
    double Num(const std::string& k) const {
        auto it = keys.find(k);
        return it != keys.end() && it->second.kind == KIND_NUMBER ? it->second.number : -999;
    }
    int64_t I64(const std::string& k) const {
        auto it = keys.find(k);
        return it != keys.end() && it->second.kind == KIND_INT64 ? it->second.integer : -999;
    }
    std::string Text(const std::string& k) const {
        auto it = keys.find(k);
        return it != keys.end() ? it->second.text : "<none>";
    }
    bool Has(const std::string& k) const { return keys.count(k) != 0; }
};

Map ReadMap(int id) {
    Map out;
    CDS_Map* map = DsMapTable.Get(id);
    if (map == nullptr) return out;
    map->ForEach([&](const DsMapPair* p) {
        const DsMapPair& pair = *p;
        Value v;
        v.kind = pair.value.Kind();
        if (v.kind == KIND_NUMBER) v.number = pair.value.val;
        if (v.kind == KIND_INT64) v.integer = pair.value.v64;
        if (v.kind == KIND_STRING) v.text = RValue_GetCString(&pair.value);
        out[RValue_GetCString(&pair.key)] = v;
    });
    return out;
}

std::vector<Event> g_events;
int g_exits = 0;
void CountExit(int) { ++g_exits; }

// The asynchronous pass deletes each event's map: its contents are kept first.
void SnapshotAndDelete(int id) {
    Event e;
    e.keys = ReadMap(id);
    auto list = e.keys.find("results_list");
    if (list != e.keys.end()) {
        CDS_List* items = DsListTable.Get(static_cast<int>(list->second.number));
        for (int i = 0; items != nullptr && i < items->Size(); ++i)
            e.results.push_back(ReadMap(static_cast<int>(items->GetValue(i)->val)));
    }
    g_events.push_back(std::move(e));
    RunServicesDefault.DsMap_Delete(id);
}

struct Arg {
    enum { N, S, L, A } kind;
    double n = 0;
    std::string s;
    int64_t l = 0;
    std::vector<std::string> a;
};
Arg N(double v) { return Arg{Arg::N, v, "", 0, {}}; }
Arg S(const std::string& v) { return Arg{Arg::S, 0, v, 0, {}}; }
Arg L(int64_t v) { return Arg{Arg::L, 0, "", v, {}}; }
Arg A(std::vector<std::string> v) { return Arg{Arg::A, 0, "", 0, std::move(v)}; }

class SteamStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A faulted child plays in the folders its parent made, and leaves them.
        const char* faultedRoot = std::getenv(kFaultedRoot);
        faulted = faultedRoot != nullptr;
        root = faulted ? fs::path(faultedRoot)
                       : fs::temp_directory_path() / ("zindral_standin_" + std::to_string(getpid()));
        program = root / "program";
        save = root / "data" / "Drassel Test";
        if (!faulted) {
            fs::remove_all(root);
            fs::create_directories(program);
            fs::create_directories(save);
            fs::copy_file(STEAM_STANDIN_PATH, program / STEAM_LIBRARY_NAME);
        }
        const char* old = std::getenv("XDG_DATA_HOME");
        hadDataHome = old != nullptr;
        if (hadDataHome) oldDataHome = old;
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        savedPath = GetExecutablePath();
        Runner_SetExecutablePath((program / "drassel").c_str());
        Runner_SetGameDirectory((program.string() + "/").c_str());
        Runner_SetSavePrePend((save.string() + "/").c_str());
        savedHeader = ArchiveHeader;
        savedRead = ArchiveHeaderRead;
        ArchiveHeaderRead = true;
        ArchiveHeader.steamAppId = kApp;
        services = RunServicesDefault;
        services.DsMap_Delete = SnapshotAndDelete;
        previousServices = RunServices_Install(&services);
        previousHook = Runtime_SetExitHook(CountExit);
        Error_ResetState();
        g_exits = 0;
        g_events.clear();
        Async_ClearQueue();
        PathList_Clear(SavePathList);
    }
    void TearDown() override {
        Stop();
        Async_ClearQueue();
        PathList_Clear(SavePathList);
        RunServices_Install(previousServices);
        Runtime_SetExitHook(previousHook);
        Error_ResetState();
        ArchiveHeader = savedHeader;
        ArchiveHeaderRead = savedRead;
        Runner_SetExecutablePath(savedPath.c_str());
        Runner_SetGameDirectory(nullptr);
        Runner_SetSavePrePend(nullptr);
        if (hadDataHome) setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        if (!faulted) fs::remove_all(root);
    }

    // Runs this test again in a child program on this test's folders, the
    // call counter library preloaded failing every sync of a folder under
    // `under` (which exists) with `error`; there `faulted` is set and the
    // test plays its faulted part. "" when the child's checks passed, else
    // what it printed.
    std::string RunWithFolderSyncsFailing(const fs::path& under, int error) {
        return RunFaulted(under, error, "CALL_COUNTER_SYNC_ERRNO", "CALL_COUNTER_SYNC_UNDER");
    }
    // The same with every call that would change a file or folder under
    // `under` failing with `error` (an open for writing, a write, a rename, a
    // folder made, a sync).
    std::string RunWithChangesFailing(const fs::path& under, int error) {
        return RunFaulted(under, error, "CALL_COUNTER_FAIL_ERRNO", "CALL_COUNTER_FAIL_UNDER");
    }
    // The same with every write of data under `under` taking half its count,
    // so that a write of one byte takes none (the child's error is 0).
    std::string RunWithShortWrites(const fs::path& under) {
        return RunFaulted(under, 0, "CALL_COUNTER_FAIL_ERRNO", "CALL_COUNTER_SHORT_UNDER");
    }
    std::string RunFaulted(const fs::path& under, int error, const char* errnoVariable, const char* underVariable) {
        const fs::path out = root / "faulted.out";
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0) return "no child";
        if (child == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            setenv(kFaultedRoot, root.c_str(), 1);
            setenv(kFaultedError, std::to_string(error).c_str(), 1);
            setenv("LD_PRELOAD", CALL_COUNTER_PRELOAD, 1);
            setenv(errnoVariable, std::to_string(error).c_str(), 1);
            setenv(underVariable, under.c_str(), 1);
            ::execl("/proc/self/exe", "test_net", filter.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child) return "the child was lost";
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
        return "the faulted child failed (status " + std::to_string(status) + "):\n" + ReadText(out);
    }
    // In the faulted child: the error its calls fail with.
    static int FaultedError() { return std::atoi(std::getenv(kFaultedError)); }

    // Starts the runtime's Steam layer as a user of the stand-in.
    void Start(uint64_t user, const std::string& persona) {
        TryStart(user, persona);
        ASSERT_TRUE(Steam_IsInitialised()) << log.Text();
        Pump();
    }
    // The same, where the start may be refused.
    void TryStart(uint64_t user, const std::string& persona) {
        std::ofstream(program / "steam_standin.ini")
            << "game_name=Drassel Test\nuser_id=" << user << "\npersona_name=" << persona << "\n";
        savedTable = FunctionTable;
        savedCount = FunctionTableCount;
        savedCapacity = FunctionTableCapacity;
        FunctionTable = nullptr;
        FunctionTableCount = FunctionTableCapacity = 0;
        Steam_ResetForRestart();
        InitSteamFunctions();
        running = true;
    }
    void Stop() {
        if (!running) return;
        Steam_Shutdown();
        Function_Free();
        FunctionTable = savedTable;
        FunctionTableCount = savedCount;
        FunctionTableCapacity = savedCapacity;
        running = false;
    }
    // Frames: the Steam step, then the asynchronous pass.
    void Pump(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            Steam_Process();
            Async_ProcessQueue();
        }
    }
    static RValue Call(const char* name, std::vector<Arg> args = {}) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<RValue> values(args.size());
        std::vector<RValue*> pointers;
        for (size_t i = 0; i < args.size(); ++i) {
            RValue& v = values[i];
            RValue_SetUndefined(&v);
            switch (args[i].kind) {
                case Arg::N: RValue_SetNumber(&v, args[i].n); break;
                case Arg::S: RValue_AssignString(&v, args[i].s.c_str()); break;
                case Arg::L:
                    v.v64 = args[i].l;
                    v.kind = KIND_INT64;
                    break;
                case Arg::A:
                    for (size_t j = 0; j < args[i].a.size(); ++j) {
                        RValue t;
                        RValue_SetUndefined(&t);
                        RValue_AssignString(&t, args[i].a[j].c_str());
                        RValue_SetElement(&v, &t, static_cast<int32_t>(j));
                        RValue_Free(&t);
                    }
                    break;
            }
            pointers.push_back(&v);
        }
        RValue result;
        RValue_SetUndefined(&result);
        if (index >= 0)
            CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(args.size()), index, pointers.data());
        for (RValue& v : values) RValue_Free(&v);
        return result;
    }
    static double Num(const char* name, std::vector<Arg> args = {}) {
        RValue r = Call(name, std::move(args));
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_NUMBER)) << name;
        return r.val;
    }
    static int64_t I64(const char* name, std::vector<Arg> args = {}) {
        RValue r = Call(name, std::move(args));
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_INT64)) << name;
        return r.v64;
    }
    static std::string Text(const char* name, std::vector<Arg> args = {}) {
        RValue r = Call(name, std::move(args));
        std::string t = r.Kind() == KIND_STRING ? RValue_GetCString(&r) : "<not a string>";
        RValue_Free(&r);
        return t;
    }
    // The event of a type with a request id (or the last of its type when id < 0).
    static const Event* Find(const std::string& type, double id = -1) {
        const Event* found = nullptr;
        for (const Event& e : g_events)
            if (e.Text("event_type") == type && (id < 0 || e.Num("id") == id)) found = &e;
        return found;
    }
    static void WriteText(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string ReadText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    fs::path ItemsFolder() const { return save / "steam_standin" / "workshop" / "items"; }
    fs::path UserFolder(uint64_t user = kUserA) const {
        return save / "steam_standin" / ("user_" + std::to_string(user));
    }
    fs::path InstallFolder(int64_t item) const { return UserFolder() / "workshop" / std::to_string(item); }
    // An item's metadata as the stand-in writes it, public and owned by user A.
    static std::string ItemText(int64_t id, const std::string& title, const std::string& more = "",
                                const std::string& tags = "Battle") {
        return "id=" + std::to_string(id) + "\nowner=" + std::to_string(kUserA) + "\nconsumer_app=" +
               std::to_string(kApp) + "\ncreator_app=" + std::to_string(kApp) + "\nfile_type=0\ntitle=" + title +
               "\ndescription=d\nvisibility=0\ntags=" + tags + "\ntime_created=100\ntime_updated=100\n" + more;
    }
    double Subscribe(int64_t item) {
        const double request = Num("steam_ugc_subscribe_item", {L(item)});
        Pump();
        const Event* e = Find("ugc_subscribe_item", request);
        return e != nullptr ? e->Num("result") : -1;
    }

    // Creates, fills and submits an item; answers its id.
    int64_t Publish(const std::string& title, const std::string& description, std::vector<std::string> tags,
                    const std::string& folder, int fileType = 0) {
        const double request = Num("steam_ugc_create_item", {N(kApp), N(fileType)});
        Pump();
        const Event* created = Find("ugc_create_item", request);
        EXPECT_NE(created, nullptr);
        if (created == nullptr) return 0;
        EXPECT_EQ(created->Num("result"), 1);
        EXPECT_EQ(created->Num("legal_agreement_required"), 0);
        const int64_t item = created->I64("published_file_id");
        const int64_t update = I64("steam_ugc_start_item_update", {N(kApp), L(item)});
        EXPECT_EQ(Num("steam_ugc_set_item_title", {L(update), S(title)}), 1);
        EXPECT_EQ(Num("steam_ugc_set_item_description", {L(update), S(description)}), 1);
        EXPECT_EQ(Num("steam_ugc_set_item_visibility", {L(update), N(0)}), 1);
        EXPECT_EQ(Num("steam_ugc_set_item_tags", {L(update), A(tags)}), 1);
        WriteText(save / folder / "cart.txt", "cart " + title);
        WriteText(save / folder / "levels" / "l1.txt", "level of " + title);
        WriteText(save / (folder + ".png"), "PNG " + title);
        EXPECT_EQ(Num("steam_ugc_set_item_content", {L(update), S(folder)}), 1);
        EXPECT_EQ(Num("steam_ugc_set_item_preview", {L(update), S(folder + ".png")}), 1);
        const double submit = Num("steam_ugc_submit_item_update", {L(update), S("first version")});
        Pump();
        const Event* updated = Find("ugc_update_item", submit);
        EXPECT_NE(updated, nullptr);
        if (updated != nullptr) {
            EXPECT_EQ(updated->Num("result"), 1);
        }
        const int map = DsMap_Create();
        EXPECT_EQ(Num("steam_ugc_get_item_update_progress", {L(update), N(map)}), 1);
        EXPECT_EQ(MapText(map, "status_string"), "CommittingChanges");
        EXPECT_GT(MapNumber(map, "bytes_total"), 0);
        DsMap_Delete(map);
        return item;
    }
    // Sends a query and answers its event.
    Event Query(int64_t query, const std::function<void(int64_t)>& narrow = nullptr) {
        if (narrow) narrow(query);
        const double request = Num("steam_ugc_send_query", {L(query)});
        // The result comes with the pump that completes the query's work.
        for (int frame = 0; frame < 600 && Find("ugc_query", request) == nullptr; ++frame) Pump(1);
        const Event* e = Find("ugc_query", request);
        EXPECT_NE(e, nullptr);
        return e != nullptr ? *e : Event{};
    }
    static std::vector<std::string> Titles(const Event& e) {
        std::vector<std::string> titles;
        for (const Map& m : e.results) titles.push_back(m.count("title") ? m.at("title").text : "?");
        return titles;
    }

    LogCapture log;
    fs::path root, program, save;
    bool hadDataHome = false;
    std::string oldDataHome;
    std::string savedPath;
    GameHeader savedHeader{};
    bool savedRead = false;
    RunServicesTable services{};
    const RunServicesTable* previousServices = nullptr;
    ExitHook previousHook = nullptr;
    FunctionEntry* savedTable = nullptr;
    int savedCount = 0;
    int savedCapacity = 0;
    bool running = false;
    bool faulted = false;
};

TEST_F(SteamStandInTest, StartsWithTheLocalUserAndAnswersItsIdentity) {
    Start(kUserA, "Ada");
    EXPECT_TRUE(log.Has("g_bSteamInitialised being set to true")) << log.Text();
    EXPECT_EQ(Num("steam_initialised"), 1);
    EXPECT_EQ(Num("steam_is_user_logged_on"), 1);
    EXPECT_EQ(I64("steam_get_user_steam_id"), static_cast<int64_t>(kUserA));
    EXPECT_EQ(Num("steam_get_user_account_id"), static_cast<double>(static_cast<uint32_t>(kUserA)));
    EXPECT_EQ(Num("steam_get_app_id"), kApp);
    EXPECT_EQ(Text("steam_get_persona_name"), "Ada");
    EXPECT_EQ(Text("steam_current_game_language", {N(0)}), "english");
    EXPECT_EQ(Num("steam_is_overlay_enabled"), 0);
    EXPECT_EQ(Num("steam_activate_overlay", {N(6)}), 0);
    EXPECT_EQ(Num("steam_activate_overlay", {N(-1)}), 0);
    EXPECT_EQ(Num("steam_activate_overlay", {N(0)}), 1);
    const double a = Num("steam_get_user_persona_name", {L(static_cast<int64_t>(kUserA))});
    const double b = Num("steam_get_user_persona_name", {L(static_cast<int64_t>(kUserA))});
    EXPECT_NE(a, b);
    Pump();
    const Event* name = Find("user_persona_name", a);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text("persona_name"), "Ada");
    EXPECT_EQ(name->I64("steamid"), static_cast<int64_t>(kUserA));
    EXPECT_TRUE(fs::exists(program / "steam_appid.txt"));
    EXPECT_EQ(g_exits, 0);
}

TEST_F(SteamStandInTest, WorkshopItemsArePublishedQueriedSubscribedAndInstalled) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first cart", {"Battle", "Two"}, "cart_alpha");
    const int64_t beta = Publish("Beta", "the alpha sequel", {"Adventure"}, "cart_beta");
    const int64_t gamma = Publish("Gamma", "third", {"Battle"}, "cart_gamma");
    const int64_t delta = Publish("Delta", "artwork", {"Art"}, "art_delta", 3);
    ASSERT_TRUE(alpha > 0 && beta > alpha && gamma > beta && delta > gamma);
    EXPECT_TRUE(log.Has("Found content directory: ")) << log.Text();
    EXPECT_TRUE(log.Has("SetItemContent result=1\n"));
    EXPECT_TRUE(log.Has("found preview file: "));

    // Votes as a Workshop would have counted them.
    auto setVotes = [&](int64_t item, int up, int down) {
        const fs::path file = ItemsFolder() / std::to_string(item) / "item.txt";
        std::string text = ReadText(file);
        auto replace = [&](const std::string& key, int value) {
            const size_t at = text.find("\n" + key + "=");
            const size_t end = text.find('\n', at + 1);
            text.replace(at + 1, end - at - 1, key + "=" + std::to_string(value));
        };
        replace("votes_up", up);
        replace("votes_down", down);
        WriteText(file, text);
    };
    setVotes(alpha, 1, 0);
    setVotes(beta, 5, 4);
    setVotes(gamma, 3, 0);

    using Titles_t = std::vector<std::string>;
    struct AllCase {
        int type;
        int match;
        const char* search;
        Titles_t expected;
    };
    const AllCase allCases[] = {
        {0, 0, "", {"Gamma", "Beta", "Alpha"}},   // by vote score, newest first on a tie
        {1, 0, "", {"Gamma", "Beta", "Alpha"}},   // by publication date
        {2, 0, "", {"Gamma", "Beta", "Alpha"}},   // accepted, by update
        {3, 0, "", {"Gamma", "Beta", "Alpha"}},   // by trend
        {4, 0, "", {}},                           // favourited by friends: no friends
        {5, 0, "", {}},
        {6, 0, "", {"Gamma", "Beta", "Alpha"}},
        {7, 0, "", {}},
        {8, 0, "", {"Gamma", "Beta", "Alpha"}},
        {9, 0, "", {"Alpha", "Gamma", "Beta"}},   // total votes ascending
        {10, 0, "", {"Beta", "Gamma", "Alpha"}},  // votes up
        {11, 0, "alpha", {"Alpha", "Beta"}},      // title matches before description matches
        {1, 1, "", {}},                           // microtransaction items
        {1, 2, "", {"Gamma", "Beta", "Alpha"}},
        {1, 3, "", {}},
        {1, 4, "", {"Delta"}},                    // artwork
        {1, 5, "", {}},
        {1, 6, "", {}},
        {1, 7, "", {}},
        {1, 8, "", {}},
        {1, 9, "", {}},
        {1, 10, "", {"Gamma", "Beta", "Alpha"}},
        {1, 11, "", {}},
    };
    for (const AllCase& c : allCases) {
        SCOPED_TRACE("query type " + std::to_string(c.type) + " match " + std::to_string(c.match));
        const int64_t query = I64("steam_ugc_create_query_all", {N(c.type), N(c.match), N(1)});
        const Event e = Query(query, [&](int64_t q) {
            if (c.search[0] != '\0') {
                EXPECT_EQ(Num("steam_ugc_query_set_search_text", {L(q), S(c.search)}), 1);
            }
        });
        EXPECT_EQ(e.Num("result"), 1);
        EXPECT_EQ(e.Num("num_results"), static_cast<double>(c.expected.size()));
        EXPECT_EQ(e.Num("total_matching"), static_cast<double>(c.expected.size()));
        EXPECT_EQ(e.Has("results_list"), !c.expected.empty()) << "no list without results";
        EXPECT_EQ(e.I64("ugc_query_handle"), query);
        EXPECT_EQ(Titles(e), c.expected);
        // Released after its result: it cannot be sent again.
        const double again = Num("steam_ugc_send_query", {L(query)});
        Pump();
        EXPECT_EQ(Find("ugc_query", again), nullptr);
    }

    // Tags and the other narrowing options.
    struct TagCase {
        std::vector<std::string> required, excluded;
        bool any;
        Titles_t expected;
    };
    const TagCase tagCases[] = {
        {{"Battle"}, {}, false, {"Gamma", "Alpha"}},
        {{"Battle", "Two"}, {}, false, {"Alpha"}},
        {{"Battle", "Adventure"}, {}, true, {"Gamma", "Beta", "Alpha"}},
        {{}, {"Battle"}, false, {"Beta"}},
    };
    for (const TagCase& c : tagCases) {
        const int64_t query = I64("steam_ugc_create_query_all", {N(1), N(0), N(1)});
        const Event e = Query(query, [&](int64_t q) {
            for (const std::string& t : c.required) EXPECT_EQ(Num("steam_ugc_query_add_required_tag", {L(q), S(t)}), 1);
            for (const std::string& t : c.excluded) EXPECT_EQ(Num("steam_ugc_query_add_excluded_tag", {L(q), S(t)}), 1);
            EXPECT_EQ(Num("steam_ugc_query_set_match_any_tag", {L(q), N(c.any ? 1 : 0)}), 1);
            EXPECT_EQ(Num("steam_ugc_query_set_allow_cached_response", {L(q), N(30)}), 1);
        });
        EXPECT_EQ(Titles(e), c.expected);
    }
    {
        const int64_t query = I64("steam_ugc_create_query_all", {N(1), N(0), N(1)});
        const Event e = Query(query, [&](int64_t q) {
            EXPECT_EQ(Num("steam_ugc_query_set_return_total_only", {L(q), N(1)}), 1);
        });
        EXPECT_EQ(e.Num("num_results"), 0);
        EXPECT_EQ(e.Num("total_matching"), 3);
        EXPECT_FALSE(e.Has("results_list"));
    }

    // One result's item map.
    {
        const int64_t query = I64("steam_ugc_create_query_all", {N(1), N(0), N(1)});
        const Event e = Query(query, [&](int64_t q) {
            EXPECT_EQ(Num("steam_ugc_query_set_return_long_description", {L(q), N(1)}), 1);
        });
        ASSERT_EQ(e.results.size(), 3u);
        const Map& item = e.results[2];
        EXPECT_EQ(item.at("published_file_id").integer, alpha);
        EXPECT_EQ(item.at("steam_id_owner").integer, static_cast<int64_t>(kUserA));
        EXPECT_EQ(item.at("account_id_owner").number, static_cast<double>(static_cast<uint32_t>(kUserA)));
        EXPECT_EQ(item.at("consumer_app_id").number, kApp);
        EXPECT_EQ(item.at("description").text, "first cart");
        EXPECT_EQ(item.at("tags").text, "Battle,Two");
        EXPECT_EQ(item.at("visibility").number, 0);
        EXPECT_EQ(item.at("votes_up").number, 1);
        EXPECT_GT(item.at("time_created").number, 0);
        EXPECT_NE(item.at("handle_preview_file").integer, 0);
        // The preview by its UGC handle, into the save area.
        const double download = Num("steam_ugc_download", {L(item.at("handle_preview_file").integer), S("dl/alpha.png")});
        Pump();
        const Event* d = Find("ugc_download", download);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Num("result"), 1);
        EXPECT_EQ(d->Text("dest_filename"), "dl/alpha.png");
        EXPECT_EQ(ReadText(save / "dl" / "alpha.png"), "PNG Alpha");
    }

    // Details of one item.
    const double details = Num("steam_ugc_request_item_details", {L(beta), N(0)});
    Pump();
    const Event* de = Find("ugc_item_details", details);
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->Num("result"), 1);
    EXPECT_EQ(de->Text("title"), "Beta");
    EXPECT_EQ(de->I64("published_file_id"), beta);

    // Subscribing installs the item where the game reads it.
    const double subscribe = Num("steam_ugc_subscribe_item", {L(alpha)});
    Pump();
    const Event* sub = Find("ugc_subscribe_item", subscribe);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Num("result"), 1);
    EXPECT_EQ(sub->I64("published_file_id"), alpha);
    ASSERT_NE(Find("ugc_item_subscribed"), nullptr);
    ASSERT_NE(Find("ugc_item_installed"), nullptr);
    EXPECT_EQ(Find("ugc_item_installed")->I64("published_file_id"), alpha);
    EXPECT_EQ(Num("steam_ugc_num_subscribed_items"), 1);
    const int list = DsList_Create();
    EXPECT_EQ(Num("steam_ugc_get_subscribed_items", {N(list)}), 1);
    EXPECT_EQ(DsListTable.Get(list)->GetValue(0)->v64, alpha);
    EXPECT_EQ(Num("steam_ugc_get_subscribed_items", {N(-1)}), 0) << "a negative list lists nothing";
    const int info = DsMap_Create();
    ASSERT_EQ(Num("steam_ugc_get_item_install_info", {L(alpha), N(info)}), 1);
    EXPECT_EQ(MapNumber(info, "legacy_item"), 0);
    const std::string folder = MapText(info, "folder");
    EXPECT_FALSE(log.Has("Adding Workshop Item to whitelist: ")) << "a save-area folder is open already";
    EXPECT_FALSE(MatchesPathList(SavePathList, (folder + "/cart.txt").c_str()));
    int size = 0;
    uint8_t* cart = LoadSave_ReadSaveFile((folder + "/cart.txt").c_str(), &size);
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cart), static_cast<size_t>(size)), "cart Alpha");
    MEM_FREE(cart);
    EXPECT_EQ(ReadText(fs::path(folder) / "levels" / "l1.txt"), "level of Alpha");
    EXPECT_EQ(Num("steam_ugc_get_item_update_info", {L(alpha), N(info)}), 1);
    EXPECT_EQ(MapNumber(info, "is_installed"), 1);
    EXPECT_EQ(MapNumber(info, "needs_update"), 0);
    EXPECT_EQ(Num("steam_ugc_get_item_install_info", {L(beta), N(info)}), 0) << "not subscribed";

    // User lists: own items by title, subscriptions.
    {
        const Event e = Query(I64("steam_ugc_create_query_user", {N(0), N(0), N(2), N(1)}));
        EXPECT_EQ(Titles(e), (Titles_t{"Alpha", "Beta", "Gamma"}));
        const Event asc = Query(I64("steam_ugc_create_query_user", {N(0), N(0), N(1), N(1)}));
        EXPECT_EQ(Titles(asc), (Titles_t{"Alpha", "Beta", "Gamma"}));
        const Event desc = Query(I64("steam_ugc_create_query_user", {N(0), N(0), N(0), N(1)}));
        EXPECT_EQ(Titles(desc), (Titles_t{"Gamma", "Beta", "Alpha"}));
        const Event subs = Query(I64("steam_ugc_create_query_user", {N(6), N(0), N(4), N(1)}));
        EXPECT_EQ(Titles(subs), (Titles_t{"Alpha"}));
        const Event voted = Query(I64("steam_ugc_create_query_user", {N(1), N(0), N(0), N(1)}));
        EXPECT_EQ(voted.Num("num_results"), 0);
        const Event other = Query(I64("steam_ugc_create_query_user_ex",
                                      {N(0), N(0), N(2), N(1), N(12345), N(0), N(kApp)}));
        EXPECT_EQ(other.Num("num_results"), 0) << "another account published nothing";
    }

    // A second update reaches the installed copy.
    const int64_t update = I64("steam_ugc_start_item_update", {N(kApp), L(alpha)});
    WriteText(save / "cart_alpha" / "cart.txt", "cart Alpha v2");
    EXPECT_EQ(Num("steam_ugc_set_item_content", {L(update), S("cart_alpha")}), 1);
    Num("steam_ugc_submit_item_update", {L(update), S("second")});
    Pump();
    EXPECT_EQ(ReadText(fs::path(folder) / "cart.txt"), "cart Alpha v2");

    const double unsubscribe = Num("steam_ugc_unsubscribe_item", {L(alpha)});
    Pump();
    ASSERT_NE(Find("ugc_unsubscribe_item", unsubscribe), nullptr);
    EXPECT_EQ(Find("ugc_unsubscribe_item", unsubscribe)->Num("result"), 1);
    ASSERT_NE(Find("ugc_item_unsubscribed"), nullptr);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(Num("steam_ugc_num_subscribed_items"), 0);
    DsMap_Delete(info);
    EXPECT_EQ(g_exits, 0);
}

TEST_F(SteamStandInTest, SettersRefuseMissingFilesAndBadTags) {
    Start(kUserA, "Ada");
    const double request = Num("steam_ugc_create_item", {N(kApp), N(0)});
    Pump();
    const int64_t item = Find("ugc_create_item", request)->I64("published_file_id");
    const int64_t update = I64("steam_ugc_start_item_update", {N(kApp), L(item)});
    log.Clear();
    EXPECT_EQ(Num("steam_ugc_set_item_content", {L(update), S("nowhere")}), 0);
    EXPECT_TRUE(log.Has("ERROR:failed to find content directory nowhere\n"));
    EXPECT_EQ(Num("steam_ugc_set_item_preview", {L(update), S("none.png")}), 0);
    EXPECT_TRUE(log.Has("ERROR:failed to find preview file none.png\n"));
    RValue numbers;
    RValue_SetUndefined(&numbers);
    EXPECT_EQ(Num("steam_ugc_set_item_tags", {L(update), N(3)}), 0) << "not an array";
    EXPECT_EQ(Num("steam_ugc_set_item_tags", {L(update), A({})}), 0) << "no strings";
    const int map = DsMap_Create();
    EXPECT_EQ(Num("steam_ugc_get_item_update_progress", {L(update), N(-1)}), 1);
    DsMap_Delete(map);
    // A destination that would leave the save area gets an id and no event.
    const double download = Num("steam_ugc_download", {L(item * 4 + 2), S("../outside.png")});
    Pump();
    EXPECT_EQ(Find("ugc_download", download), nullptr);
    EXPECT_FALSE(fs::exists(save.parent_path() / "outside.png"));
}

TEST_F(SteamStandInTest, StatisticsAndAchievementsSurviveARestart) {
    Start(kUserA, "Ada");
    EXPECT_EQ(Num("steam_stats_ready"), 1);
    EXPECT_TRUE(log.Has("Received stats and achievements from Steam\n"));
    EXPECT_EQ(Num("steam_get_stat_int", {S("wins")}), 0) << "not defined yet";
    EXPECT_EQ(Num("steam_set_stat_int", {S("wins"), N(7)}), 1);
    EXPECT_EQ(Num("steam_set_stat_float", {S("distance"), N(12.75)}), 1);
    EXPECT_EQ(Num("steam_set_stat_avg_rate", {S("kills_per_hour"), N(30), N(2)}), 1);
    EXPECT_EQ(Num("steam_set_achievement", {S("FIRST_WIN")}), 1);
    EXPECT_EQ(Num("steam_set_stat_int", {S("bad name!"), N(1)}), 0);
    log.Clear();
    Pump();
    EXPECT_TRUE(log.Has("StoreStats called\n")) << log.Text();
    EXPECT_TRUE(log.Has("StoreStats - success\n"));
    Stop();

    Start(kUserA, "Ada");
    EXPECT_EQ(Num("steam_stats_ready"), 1);
    EXPECT_EQ(Num("steam_get_stat_int", {S("wins")}), 7);
    EXPECT_EQ(Num("steam_get_stat_float", {S("distance")}), 12) << "the value is read as a whole number";
    EXPECT_EQ(Num("steam_get_stat_avg_rate", {S("kills_per_hour")}), 15);
    EXPECT_EQ(Num("steam_get_achievement", {S("FIRST_WIN")}), 1);
    EXPECT_EQ(Num("steam_get_achievement", {S("OTHER")}), 0);
    EXPECT_EQ(Num("steam_clear_achievement", {S("FIRST_WIN")}), 1);
    RValue none = Call("steam_reset_all_stats");
    EXPECT_EQ(none.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
    Pump();
    Stop();

    Start(kUserA, "Ada");
    EXPECT_EQ(Num("steam_get_achievement", {S("FIRST_WIN")}), 0);
    EXPECT_EQ(Num("steam_get_stat_int", {S("wins")}), 0);
    Stop();

    // Another user has statistics of their own.
    Start(kUserB, "Bo");
    EXPECT_EQ(Num("steam_get_stat_int", {S("wins")}), 0);
}

TEST_F(SteamStandInTest, LeaderboardUploadsAndDownloadsGiveTheRanks) {
    struct Player {
        uint64_t id;
        const char* name;
        int score;
    };
    const Player players[] = {{kUserA, "Ada", 100}, {kUserB, "Bo \"B\"", 300}, {kUserC, "Cy", 200}};
    double lastPost = 0;
    for (const Player& p : players) {
        Start(p.id, p.name);
        EXPECT_EQ(Num("steam_create_leaderboard", {S("Arena"), N(2), N(1)}), 1);
        const double post = Num("steam_upload_score", {S("Arena"), N(p.score)});
        if (lastPost > 0) {
            EXPECT_EQ(post, lastPost + 1) << "post ids go up by one per upload";
        }
        lastPost = post;
        Pump();
        const Event* up = Find("leaderboard_upload");
        ASSERT_NE(up, nullptr) << log.Text();
        EXPECT_EQ(up->Text("lb_name"), "Arena");
        EXPECT_EQ(up->Num("success"), 1);
        EXPECT_EQ(up->Num("updated"), 1);
        EXPECT_EQ(up->Num("post_id"), post);
        EXPECT_EQ(up->Num("score"), p.score);
        g_events.clear();
        if (&p != &players[2]) Stop();
    }
    // A worse score keeps the best; a forced one replaces it.
    const double keep = Num("steam_upload_score", {S("Arena"), N(150)});
    Pump();
    EXPECT_EQ(Find("leaderboard_upload")->Num("updated"), 0);
    EXPECT_EQ(keep, lastPost + 1);

    const double global = Num("steam_download_scores", {S("Arena"), N(1), N(10)});
    const double around = Num("steam_download_scores_around_user", {S("Arena"), N(-1), N(0)});
    const double friends = Num("steam_download_friends_scores", {S("Arena")});
    Pump();
    const Event* g = Find("leaderboard_download", global);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Num("status"), 0);
    EXPECT_EQ(g->Text("lb_name"), "Arena");
    EXPECT_EQ(g->Num("num_entries"), 3);
    EXPECT_EQ(g->Text("entries"),
              "{\n\"entries\": [\n"
              "{ \"name\":\"Bo \\\"B\\\"\" , \"score\":300 , \"rank\":1 },\n"
              "{ \"name\":\"Cy\" , \"score\":200 , \"rank\":2 },\n"
              "{ \"name\":\"Ada\" , \"score\":100 , \"rank\":3 }\n"
              "]}");
    const Event* a = Find("leaderboard_download", around);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Num("num_entries"), 2);
    EXPECT_NE(a->Text("entries").find("\"rank\":1"), std::string::npos);
    EXPECT_NE(a->Text("entries").find("\"rank\":2"), std::string::npos);
    const Event* f = Find("leaderboard_download", friends);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Num("num_entries"), 1);

    // Details from a buffer: 5 bytes make two words, the last padded.
    const int buffer = BufferManager_Create(16, 1, 1);
    IBuffer* b = BufferManager_Get(buffer);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    std::memcpy(b->data, bytes, 5);
    b->position = 5;
    Num("steam_upload_score_buffer_ext", {S("Arena"), N(250), N(buffer), N(1)});
    Pump();
    EXPECT_EQ(Find("leaderboard_upload")->Num("updated"), 1) << "forced";
    const double withData = Num("steam_download_scores", {S("Arena"), N(2), N(2)});
    Pump();
    const Event* d = Find("leaderboard_download", withData);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Text("entries"),
              "{\n\"entries\": [\n{ \"name\":\"Cy\" , \"score\":250 , \"rank\":2, \"data\":\"AQIDBAUAAAA=\" }\n]}");
    BufferManager_Free(buffer);

    // A board that does not exist: the download fails, the upload has no event.
    g_events.clear();
    const double missing = Num("steam_download_scores", {S("Nowhere"), N(1), N(5)});
    Num("steam_upload_score", {S("Nowhere"), N(1)});
    Pump();
    const Event* m = Find("leaderboard_download", missing);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Num("status"), -1);
    EXPECT_EQ(m->Num("lb_name"), 0);
    EXPECT_EQ(Find("leaderboard_upload"), nullptr);
    EXPECT_TRUE(log.Has("Failed to find leaderboard \"Nowhere\"\n"));
}

TEST_F(SteamStandInTest, CloudFilesAreKeptInTheUserFolder) {
    Start(kUserA, "Ada");
    EXPECT_EQ(Num("steam_is_cloud_enabled_for_app"), 1);
    const double total = Num("steam_get_quota_total");
    EXPECT_EQ(Num("steam_file_write", {S("saves/one.txt"), S("hello"), N(5)}), 1);
    EXPECT_EQ(Num("steam_file_exists", {S("saves/one.txt")}), 1);
    EXPECT_EQ(Num("steam_file_size", {S("saves/one.txt")}), 5);
    EXPECT_EQ(Text("steam_file_read", {S("saves/one.txt")}), "hello");
    EXPECT_EQ(Num("steam_get_quota_free"), total - 5);
    EXPECT_EQ(Num("steam_file_write", {S("../escape.txt"), S("x"), N(1)}), 0);
    EXPECT_FALSE(fs::exists(save / "steam_standin" / "escape.txt"));
    EXPECT_EQ(Num("steam_file_write", {S("empty.txt"), S(""), N(0)}), 1);
    EXPECT_EQ(Text("steam_file_read", {S("empty.txt")}), "");
    WriteText(save / "local.bin", "local bytes");
    EXPECT_EQ(Num("steam_file_write_file", {S("copy.bin"), S("local.bin")}), 1);
    EXPECT_EQ(Text("steam_file_read", {S("copy.bin")}), "local bytes");
    EXPECT_EQ(Num("steam_file_share", {S("copy.bin")}), 1);
    EXPECT_EQ(Num("steam_publish_workshop_file", {S("copy.bin"), S(""), S("Old way"), S("legacy")}), 1);
    EXPECT_EQ(Num("steam_publish_workshop_file", {S("copy.bin"), S(""), S("Again"), S("")}), 0);
    EXPECT_TRUE(log.Has("Workshop publish already in progress...\n"));
    Pump();
    EXPECT_TRUE(log.Has("workshop publish success\n")) << log.Text();
    EXPECT_EQ(Num("steam_file_delete", {S("saves/one.txt")}), 1);
    EXPECT_EQ(Num("steam_file_exists", {S("saves/one.txt")}), 0);
    EXPECT_EQ(Text("steam_file_read", {S("saves/one.txt")}), "");
    EXPECT_TRUE(log.Has("File read failed: file does not exist\n"));
    WriteText(save / "shot.png", "image");
    EXPECT_EQ(Num("steam_send_screenshot", {S("shot.png"), N(4), N(4)}), 1);
    EXPECT_EQ(Num("steam_send_screenshot", {S("none.png"), N(4), N(4)}), -1);
    EXPECT_EQ(Num("steam_is_screenshot_requested"), 0);
}

// A cloud file the disk cannot take whole keeps its old bytes, and nothing
// of the failed write is left beside it.
TEST_F(SteamStandInTest, ACloudFileTheDiskCannotTakeKeepsItsOldBytes) {
    Start(kUserA, "Ada");
    ASSERT_EQ(Num("steam_file_write", {S("saves/one.txt"), S("hello"), N(5)}), 1);
    const std::string big(8000, 'b');
    {
        const FileSizeLimit limit(2048);
        EXPECT_EQ(Num("steam_file_write", {S("saves/one.txt"), S(big), N(8000)}), 0);
    }
    EXPECT_TRUE(log.Has("cloud file saves/one.txt could not be written")) << log.Text();
    EXPECT_EQ(Text("steam_file_read", {S("saves/one.txt")}), "hello");
    for (const auto& entry : fs::recursive_directory_iterator(save))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    EXPECT_EQ(Num("steam_file_write", {S("saves/one.txt"), S(big), N(8000)}), 1);
    EXPECT_EQ(Num("steam_file_size", {S("saves/one.txt")}), 8000);
}

TEST_F(SteamStandInTest, DamagedMetadataIsRefusedWithAMessage) {
    Start(kUserA, "Ada");
    const int64_t good = Publish("Good", "fine", {"Battle"}, "cart_good");
    const std::string valid = ReadText(ItemsFolder() / std::to_string(good) / "item.txt");
    struct Damage {
        const char* what;
        std::string text;
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = valid;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const Damage damages[] = {
        {"truncated", valid.substr(0, valid.size() / 3)},
        {"wrong type", replaced("votes_up=0", "votes_up=lots")},
        {"preview leaves the folder", replaced("preview=preview.png", "preview=../../../../../etc/passwd")},
        {"bad escape", replaced("description=fine", "description=fi\\qne")},
        {"not key=value", valid + "garbage line\n"},
        {"id of another folder", replaced("id=" + std::to_string(good), "id=1")},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        WriteText(ItemsFolder() / std::to_string(good) / "item.txt", d.text);
        log.Clear();
        const Event e = Query(I64("steam_ugc_create_query_all", {N(1), N(0), N(1)}));
        EXPECT_EQ(e.Num("num_results"), 0);
        EXPECT_TRUE(log.Has("Steam stand-in: workshop item " + std::to_string(good) + " refused")) << log.Text();
        const double details = Num("steam_ugc_request_item_details", {L(good), N(0)});
        Pump();
        ASSERT_NE(Find("ugc_item_details", details), nullptr);
        EXPECT_NE(Find("ugc_item_details", details)->Num("result"), 1);
        EXPECT_EQ(Find("ugc_item_details", details)->Has("title"), false);
    }
    // Damaged statistics are refused whole and never overwritten.
    Stop();
    const fs::path stats = save / "steam_standin" / ("user_" + std::to_string(kUserA)) / "stats.txt";
    WriteText(stats, "stat_wins=i:seven\n");
    Start(kUserA, "Ada");
    EXPECT_EQ(Num("steam_stats_ready"), 0);
    EXPECT_TRUE(log.Has("RequestStats - failed: 2\n")) << log.Text();
    EXPECT_EQ(Num("steam_set_stat_int", {S("wins"), N(1)}), 0);
    Pump();
    EXPECT_EQ(ReadText(stats), "stat_wins=i:seven\n");
    EXPECT_EQ(g_exits, 0);
}


TEST_F(SteamStandInTest, LeaderboardQueueAndLimits) {
    Start(kUserA, "Ada");
    // Uploads to a board that does not exist are dropped without an event.
    g_events.clear();
    log.Clear();
    const double first = Num("steam_upload_score", {S("Fresh"), N(10)});
    const double second = Num("steam_upload_score_ext", {S("Fresh"), N(20), N(1)});
    EXPECT_EQ(second, first + 1);
    Pump();
    EXPECT_TRUE(log.Has("Failed to find leaderboard \"Fresh\"\n"));
    EXPECT_EQ(Find("leaderboard_upload"), nullptr);

    // Two uploads before the board is resolved: one lookup, both sent newest first, keeping the best.

    Num("steam_create_leaderboard", {S("Board"), N(2), N(1)});
    Stop();
    Start(kUserA, "Ada");
    log.Clear();
    Num("steam_upload_score", {S("Board"), N(10)});
    Num("steam_upload_score_ext", {S("Board"), N(20), N(1)});
    Pump();
    const std::string sent = log.Text();
    const size_t newer = sent.find("Sending queued LB post: Board, 20 \n");
    const size_t older = sent.find("Sending queued LB post: Board, 10 \n");
    ASSERT_NE(newer, std::string::npos) << sent;
    ASSERT_NE(older, std::string::npos) << sent;
    EXPECT_LT(newer, older) << "newest first";
    EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(),
                            [](const Event& e) { return e.Text("event_type") == "leaderboard_upload"; }),
              2);

    // An empty board.
    Num("steam_create_leaderboard", {S("Empty"), N(1), N(1)});
    Pump();
    const double empty = Num("steam_download_scores", {S("Empty"), N(1), N(10)});
    Pump();
    ASSERT_NE(Find("leaderboard_download", empty), nullptr);
    EXPECT_EQ(Find("leaderboard_download", empty)->Num("num_entries"), 0);
    EXPECT_EQ(Find("leaderboard_download", empty)->Text("entries"), "{\n\"entries\": [\n]}");

    // A board of 250 players delivers 100.
    std::string board = "name=Big\nsort=2\ndisplay=1\n";
    for (int i = 0; i < 250; ++i) board += "entry=" + std::to_string(1000 + i) + ":" + std::to_string(i) + ":1:\n";
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : std::string("Big")) {
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    WriteText(save / "steam_standin" / "leaderboards" / (hex + ".txt"), board);
    const double big = Num("steam_download_scores", {S("Big"), N(1), N(300)});
    Pump();
    ASSERT_NE(Find("leaderboard_download", big), nullptr);
    EXPECT_EQ(Find("leaderboard_download", big)->Num("num_entries"), 100);

    // More than 256 bytes of details are cut to 256.
    const int buffer = BufferManager_Create(512, 1, 1);
    BufferManager_Get(buffer)->position = 300;
    log.Clear();
    Num("steam_upload_score_buffer", {S("Board"), N(30), N(buffer)});
    EXPECT_TRUE(log.Has("steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n"));
    BufferManager_Free(buffer);
    Num("steam_upload_score_buffer", {S("Board"), N(40), N(9999)});
    EXPECT_TRUE(log.Has("buffer index 9999 does not exist - no data will be uploaded\n"));
    Pump();
    EXPECT_EQ(g_exits, 0);
}

// Every question about thousands of subscriptions is answered from one
// reading of the file: the start and a listing of each item complete.
TEST_F(SteamStandInTest, TwentyThousandSubscriptionsAreReadOnce) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    ASSERT_EQ(Subscribe(alpha), 1);
    Stop();
    const fs::path file = UserFolder() / "subscriptions.txt";
    std::string text = ReadText(file);
    for (int i = 0; i < 19999; ++i) text += "item_" + std::to_string(5000000 + i) + "=1600000000:0\n";
    WriteText(file, text);

    Start(kUserA, "Ada");
    EXPECT_TRUE(log.Has("Found 20000 subscribed items\n"));
    EXPECT_EQ(Num("steam_ugc_num_subscribed_items"), 20000);
    const int list = DsList_Create();
    ASSERT_EQ(Num("steam_ugc_get_subscribed_items", {N(list)}), 20000);
    const int info = DsMap_Create();
    int installed = 0;
    for (int i = 0; i < 20000; ++i) {
        const int64_t item = DsListTable.Get(list)->GetValue(i)->v64;
        installed += Num("steam_ugc_get_item_install_info", {L(item), N(info)}) == 1 ? 1 : 0;
    }
    EXPECT_EQ(installed, 1);
    Pump();
    EXPECT_EQ(ReadText(file), text) << "nothing changed, nothing written";
    DsMap_Delete(info);
}

// A line the reader does not take is skipped with a message; the others are
// kept, and the file is written back with every line it held.
TEST_F(SteamStandInTest, ABadSubscriptionLineKeepsTheOthers) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    const int64_t beta = Publish("Beta", "second", {"Battle"}, "cart_beta");
    ASSERT_EQ(Subscribe(alpha), 1);
    Stop();
    const fs::path file = UserFolder() / "subscriptions.txt";
    const std::string good = ReadText(file);
    ASSERT_NE(good.find("item_" + std::to_string(alpha) + "="), std::string::npos);
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"not key=value", "garbage"},
        {"an id that is no number", "item_x=1:2"},
        {"a time that is no number", "item_77=abc:1"},
        {"no installed version", "item_78=12"},
        {"the same item again", "item_" + std::to_string(alpha) + "=5:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(file, good + c.line + "\n");
        log.Clear();
        Start(kUserA, "Ada");
        EXPECT_TRUE(log.Has("subscriptions.txt: line 2 skipped")) << log.Text();
        EXPECT_EQ(Num("steam_ugc_num_subscribed_items"), 1);
        EXPECT_EQ(ReadText(file), good + c.line + "\n") << "not rewritten at the start";
        EXPECT_EQ(Subscribe(beta), 1);
        Stop();
        const std::string after = ReadText(file);
        EXPECT_NE(after.find(good), std::string::npos) << after;
        EXPECT_NE(after.find("item_" + std::to_string(beta) + "="), std::string::npos);
        EXPECT_NE(after.find(c.line + "\n"), std::string::npos) << "the line is kept";
    }

    // A file too large to read is refused whole and never written over.
    const std::string large = good + std::string(5u << 20, '\n');
    WriteText(file, large);
    log.Clear();
    Start(kUserA, "Ada");
    EXPECT_TRUE(log.Has("subscriptions.txt refused (too large)")) << log.Text();
    EXPECT_EQ(Num("steam_ugc_num_subscribed_items"), 0);
    EXPECT_EQ(Subscribe(beta), 2) << "a subscription that cannot be kept fails";
    EXPECT_EQ(Num("steam_ugc_num_subscribed_items"), 0);
    Stop();
    EXPECT_EQ(fs::file_size(file), large.size());
}

// Records are bounded as the Workshop bounds them: a metadata file far over
// the bound is refused, tags past their count or length are cut, a long
// owner's name is cut.
TEST_F(SteamStandInTest, OversizedRecordsAreRefusedOrCut) {
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "tag" + std::to_string(i) + ",";
    WriteText(ItemsFolder() / "2001" / "item.txt", ItemText(2001, "Commas", "", std::string(4u << 20, ',')));
    WriteText(ItemsFolder() / "2002" / "item.txt", ItemText(2002, "Many", "", many + std::string(300, 'x')));
    WriteText(ItemsFolder() / "2003" / "item.txt",
              ItemText(2003, "Noted", "change_note=" + std::string(20000, 'n') + "\n"));
    const std::string longName(200u << 10, 'N');
    WriteText(save / "steam_standin" / "users.txt", "user_" + std::to_string(kUserB) + "=" + longName + "\n");
    Start(kUserA, "Ada");
    log.Clear();
    const Event e = Query(I64("steam_ugc_create_query_all", {N(1), N(0), N(1)}));
    EXPECT_EQ(Titles(e), (std::vector<std::string>{"Noted", "Many"}));
    EXPECT_TRUE(log.Has("workshop item 2001 refused: too large")) << log.Text();
    EXPECT_TRUE(log.Has("workshop item 2002: tags cut to 100 of at most 255 bytes"));
    EXPECT_TRUE(log.Has("workshop item 2003: change note cut to 7999 bytes"));
    ASSERT_EQ(e.results.size(), 2u);
    const std::string tags = e.results[1].at("tags").text;
    EXPECT_EQ(tags.rfind("tag0,tag1,", 0), 0u) << tags;
    EXPECT_EQ(e.results[1].at("tags_truncated").number, 0) << "100 short tags fit the field";
    EXPECT_EQ(tags.find("tag100"), std::string::npos);

    const double asked = Num("steam_get_user_persona_name", {L(static_cast<int64_t>(kUserB))});
    Pump();
    const Event* name = Find("user_persona_name", asked);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text("persona_name"), longName.substr(0, 128));
}

// No path through a link is read, copied, created or deleted; each refusal is
// named on the console.
TEST_F(SteamStandInTest, LinksInTheWorkshopFoldersAreNeverFollowed) {
    const fs::path outside = root / "outside";
    WriteText(outside / "secret.bin", "secret");
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    ASSERT_EQ(Subscribe(alpha), 1);
    ASSERT_TRUE(fs::exists(InstallFolder(alpha) / "cart.txt"));
    Stop();

    // The user's install folder a link to another folder: the start's refresh
    // and an unsubscribe leave that folder alone.
    const fs::path elsewhere = outside / "installs";
    fs::rename(UserFolder() / "workshop", elsewhere);
    fs::create_directory_symlink(elsewhere, UserFolder() / "workshop");
    const std::string item = ReadText(ItemsFolder() / std::to_string(alpha) / "item.txt");
    std::string newer = item;
    const size_t at = newer.find("time_updated=");
    newer.replace(at, newer.find('\n', at) - at, "time_updated=9");
    WriteText(ItemsFolder() / std::to_string(alpha) / "item.txt", newer);
    log.Clear();
    Start(kUserA, "Ada");
    EXPECT_TRUE(log.Has("workshop item " + std::to_string(alpha) + " not installed: ")) << log.Text();
    EXPECT_EQ(ReadText(elsewhere / std::to_string(alpha) / "cart.txt"), "cart Alpha");
    const int info = DsMap_Create();
    EXPECT_EQ(Num("steam_ugc_get_item_install_info", {L(alpha), N(info)}), 0) << "not read through the link";
    const double gone = Num("steam_ugc_unsubscribe_item", {L(alpha)});
    Pump();
    ASSERT_NE(Find("ugc_unsubscribe_item", gone), nullptr);
    EXPECT_TRUE(log.Has(" not removed: it is a link or lies in one")) << log.Text();
    EXPECT_EQ(ReadText(elsewhere / std::to_string(alpha) / "cart.txt"), "cart Alpha");
    Stop();
    fs::remove(UserFolder() / "workshop");

    // A legacy item whose file is a link, and an item folder that is a link.
    WriteText(ItemsFolder() / "3001" / "item.txt",
              ItemText(3001, "Legacy", "legacy=1\nfile_name=save.bin\npreview=preview.png\n"));
    fs::create_symlink(outside / "secret.bin", ItemsFolder() / "3001" / "save.bin");
    fs::create_symlink(outside / "secret.bin", ItemsFolder() / "3001" / "preview.png");
    WriteText(outside / "item" / "item.txt", ItemText(3002, "Linked"));
    WriteText(outside / "item" / "content" / "cart.txt", "secret");
    fs::create_directory_symlink(outside / "item", ItemsFolder() / "3002");
    Start(kUserA, "Ada");
    log.Clear();
    EXPECT_EQ(Subscribe(3001), 1);
    EXPECT_TRUE(log.Has("workshop item 3001 not installed: ")) << log.Text();
    EXPECT_FALSE(fs::exists(InstallFolder(3001) / "save.bin"));
    for (int64_t handle : {3001 * 4 + 1, 3001 * 4 + 2}) {
        const double download = Num("steam_ugc_download", {L(handle), S("dl/linked.bin")});
        Pump();
        ASSERT_NE(Find("ugc_download", download), nullptr);
        EXPECT_NE(Find("ugc_download", download)->Num("result"), 1);
        EXPECT_FALSE(fs::exists(save / "dl" / "linked.bin"));
    }
    EXPECT_NE(Subscribe(3002), 1);
    EXPECT_TRUE(log.Has("workshop item 3002 refused: its folder")) << log.Text();
    EXPECT_FALSE(fs::exists(InstallFolder(3002)));
    const Event listed = Query(I64("steam_ugc_create_query_all", {N(1), N(0), N(1)}));
    EXPECT_EQ(Titles(listed), (std::vector<std::string>{"Alpha", "Legacy"}));
    Stop();

    // The Workshop's own folder a link: nothing is listed from it.
    const fs::path workshop = save / "steam_standin" / "workshop";
    fs::rename(workshop, outside / "workshop");
    fs::create_directory_symlink(outside / "workshop", workshop);
    log.Clear();
    Start(kUserA, "Ada");
    const Event none = Query(I64("steam_ugc_create_query_all", {N(1), N(0), N(1)}));
    EXPECT_EQ(none.Num("num_results"), 0);
    EXPECT_TRUE(log.Has("/workshop/items refused: a part of it is a link")) << log.Text();
    EXPECT_EQ(ReadText(outside / "secret.bin"), "secret");
    EXPECT_EQ(ReadText(outside / "item" / "content" / "cart.txt"), "secret");
    DsMap_Delete(info);
}

// A linked stand-in folder is refused before anything is made through it.
TEST_F(SteamStandInTest, ALinkedStandInFolderIsRefusedBeforeAnythingIsMade) {
    const fs::path target = root / "elsewhere";
    fs::create_directories(target);
    fs::create_directory_symlink(target, save / "steam_standin");
    ::testing::internal::CaptureStderr();
    TryStart(kUserA, "Ada");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_NE(said.find(": " + (save / "steam_standin").string() + " is a link\n"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(target));
}

// The Workshop's folder cannot be made on a disk that is full, read-only or
// failing: the creation fails with the result that names the cause, and the
// log says which call failed and why, naming no link where there is none.
TEST_F(SteamStandInTest, AWorkshopFolderThatCannotBeMadeNamesTheFailedCallAndItsCause) {
    struct Case {
        int error;
        double result;  // full 54, an I/O failure 37, access denied 15
        const char* cause;
    };
    const Case cases[] = {{ENOSPC, 54, "full"}, {EROFS, 15, "read-only"}, {EIO, 37, "the disk reported an error"}};
    const fs::path workshop = save / "steam_standin" / "workshop";
    if (faulted) {
        const int error = FaultedError();
        const Case* c =
            std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return k.error == error; });
        ASSERT_NE(c, std::end(cases));
        Start(kUserA, "Ada");
        log.Clear();
        const double request = Num("steam_ugc_create_item", {N(kApp), N(0)});
        Pump();
        const Event* created = Find("ugc_create_item", request);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->Num("result"), c->result);
        const fs::path items = workshop / "items";
        EXPECT_TRUE(log.Has((items / ".staging").string() + " cannot be made: mkdir " + items.string() + " failed (" +
                            c->cause + ")\n"))
            << log.Text();
        EXPECT_FALSE(log.Has("link")) << log.Text();
        EXPECT_FALSE(fs::exists(items));
        return;
    }
    Start(kUserA, "Ada");
    Stop();
    fs::create_directories(workshop);
    fs::remove_all(workshop / "items");
    for (const Case& c : cases) EXPECT_EQ(RunWithChangesFailing(workshop, c.error), "") << "errno " << c.error;
}

// An item over the copy limits (files or bytes) is refused before anything
// is written: the subscription stands, nothing is installed.
TEST_F(SteamStandInTest, AnInstallOverTheLimitsIsRefusedBeforeItStarts) {
    Start(kUserA, "Ada");
    const int64_t many = Publish("Many", "files", {"Battle"}, "cart_many");
    const int64_t big = Publish("Big", "bytes", {"Battle"}, "cart_big");
    const fs::path files = ItemsFolder() / std::to_string(many) / "content" / "files";
    fs::create_directories(files);
    // Just past the 4096 files and folders a copy may hold.
    for (int i = 0; i < 4100; ++i) std::ofstream(files / std::to_string(i));
    const fs::path bytes = ItemsFolder() / std::to_string(big) / "content" / "big.bin";
    std::ofstream(bytes).close();
    fs::resize_file(bytes, 200u << 20);  // sparse: no disk used
    for (int64_t item : {many, big}) {
        SCOPED_TRACE(item);
        g_events.clear();
        log.Clear();
        EXPECT_EQ(Subscribe(item), 1);
        EXPECT_TRUE(log.Has("workshop item " + std::to_string(item) + " not installed: more than 4096 files or "))
            << log.Text();
        EXPECT_EQ(Find("ugc_item_installed"), nullptr);
        EXPECT_FALSE(fs::exists(InstallFolder(item)));
    }
}


// The files below a folder with their contents, by relative path ("/" ending a folder's name).
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_directory()) {
            tree[name + "/"] = "";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            tree[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    return tree;
}

// Sets a file's or folder's times to a moment long past: a stamp the stand-in trusts at once.
void SetPast(const fs::path& path, time_t ago) {
    const timespec times[2] = {{time(nullptr) - ago, 0}, {time(nullptr) - ago, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Counts how often each watched item folder's record is opened, by any process.
class RecordOpens {
public:
    explicit RecordOpens(const std::vector<fs::path>& folders) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const fs::path& folder : folders)
            names_[inotify_add_watch(fd_, folder.c_str(), IN_OPEN)] = folder.filename().string();
    }
    ~RecordOpens() { close(fd_); }
    RecordOpens(const RecordOpens&) = delete;
    RecordOpens& operator=(const RecordOpens&) = delete;
    bool Watching(size_t count) const { return fd_ >= 0 && names_.size() == count && names_.count(-1) == 0; }
    // The openings since the last call, by item folder.
    std::map<std::string, int> Take() {
        std::map<std::string, int> opens;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string(event->name) == "item.txt") ++opens[names_[event->wd]];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int fd_;
    std::map<int, std::string> names_;
};

// The index of item records: a query reads each record once, a second query
// and the questions about subscriptions read none, and a record is read again
// only when its file or its folder moved, also when another process moved it.
TEST_F(SteamStandInTest, RecordsAreReadOnceAndAgainOnlyWhenTheirFolderOrFileMoved) {
    constexpr int kItems = 40;
    std::vector<fs::path> folders;
    std::map<std::string, int> once;
    for (int i = 0; i < kItems; ++i) {
        const int64_t id = 4000 + i;
        const fs::path folder = ItemsFolder() / std::to_string(id);
        WriteText(folder / "item.txt", ItemText(id, "Item " + std::to_string(i)));
        SetPast(folder / "item.txt", 7200);
        SetPast(folder, 7200);
        folders.push_back(folder);
        once[std::to_string(id)] = 1;
    }
    RecordOpens opens(folders);
    ASSERT_TRUE(opens.Watching(kItems));
    Start(kUserA, "Ada");
    auto query = [&] { return Query(I64("steam_ugc_create_query_all", {N(1), N(0), N(1)})); };
    EXPECT_EQ(query().Num("num_results"), kItems);
    EXPECT_EQ(opens.Take(), once) << "each record read once, its details included";
    EXPECT_EQ(query().Num("num_results"), kItems);
    EXPECT_EQ(opens.Take(), (std::map<std::string, int>{})) << "nothing moved, nothing read";

    for (int64_t item : {4000, 4001, 4002}) ASSERT_EQ(Subscribe(item), 1);
    const int info = DsMap_Create();
    for (int64_t item : {4000, 4001, 4002}) EXPECT_EQ(Num("steam_ugc_get_item_install_info", {L(item), N(info)}), 1);
    for (int64_t item : {4000, 4001, 4002}) EXPECT_EQ(Num("steam_ugc_get_item_update_info", {L(item), N(info)}), 1);
    EXPECT_EQ(opens.Take(), (std::map<std::string, int>{})) << "subscribing and asking read no record";

    // Another process rewrites one record in place and touches another item's
    // folder, each leaving an old time behind: both are read again, only they.
    WriteText(folders[5] / "item.txt", ItemText(4005, "Renamed"));
    SetPast(folders[5] / "item.txt", 3600);
    SetPast(folders[9], 3600);
    const Event moved = query();
    EXPECT_EQ(opens.Take(), (std::map<std::string, int>{{"4005", 1}, {"4009", 1}}));
    const std::vector<std::string> titles = Titles(moved);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Renamed"), titles.end());

    // A start reads the subscribed records once; the runtime's questions about them read none.
    Stop();
    Start(kUserA, "Ada");
    EXPECT_EQ(opens.Take(), (std::map<std::string, int>{{"4000", 1}, {"4001", 1}, {"4002", 1}}));
    DsMap_Delete(info);
}

// A query over three pages of items with tied votes and times: every page,
// its order and the totals are the ranking's, computed here (vote score,
// then newest: creation time, then id, each descending).
TEST_F(SteamStandInTest, AQueryRanksAndPagesAsItsRulesSay) {
    struct Row {
        int64_t id;
        int score;
        uint32_t created;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 130; ++i) {
        const int64_t id = 6000 + (i * 37) % 130;  // folders made out of id order
        const int up = (i * 7) % 5, down = (i * 3) % 2;
        const uint32_t created = 100 + static_cast<uint32_t>(i % 9);
        WriteText(ItemsFolder() / std::to_string(id) / "item.txt",
                  "id=" + std::to_string(id) + "\nowner=" + std::to_string(kUserB) + "\nconsumer_app=" +
                      std::to_string(kApp) + "\ncreator_app=" + std::to_string(kApp) + "\nfile_type=" +
                      (i % 11 == 0 ? "3" : "0") + "\ntitle=T" + std::to_string(id) +
                      "\ndescription=d\nvisibility=0\ntags=Battle\ntime_created=" + std::to_string(created) +
                      "\ntime_updated=1\nvotes_up=" + std::to_string(up) + "\nvotes_down=" + std::to_string(down) +
                      "\n");
        if (i % 11 != 0) rows.push_back(Row{id, up - down, created});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.created != b.created ? a.created > b.created : a.id > b.id;
    });
    Start(kUserA, "Ada");
    for (uint32_t page = 1; page <= 4; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const Event e = Query(I64("steam_ugc_create_query_all", {N(0), N(2), N(page)}));
        EXPECT_EQ(e.Num("result"), 1);
        EXPECT_EQ(e.Num("total_matching"), static_cast<double>(rows.size()));
        std::vector<std::string> expected;
        for (size_t i = (page - 1) * 50; i < rows.size() && i < page * 50; ++i)
            expected.push_back("T" + std::to_string(rows[i].id));
        EXPECT_EQ(e.Num("num_results"), static_cast<double>(expected.size()));
        EXPECT_EQ(Titles(e), expected);
    }
}

// A query's work is done in the pumps after its send: the send reads no
// record and answers its request id at once; the result comes from a pump,
// each record read once.
TEST_F(SteamStandInTest, AQueryIsWorkedThroughInThePumpsAfterItsSend) {
    constexpr int kItems = 200;
    std::vector<fs::path> folders;
    std::map<std::string, int> once;
    for (int i = 0; i < kItems; ++i) {
        const int64_t id = 7000 + i;
        folders.push_back(ItemsFolder() / std::to_string(id));
        WriteText(folders.back() / "item.txt", ItemText(id, "Item " + std::to_string(i)));
        SetPast(folders.back() / "item.txt", 7200);
        SetPast(folders.back(), 7200);
        once[std::to_string(id)] = 1;
    }
    Start(kUserA, "Ada");
    RecordOpens opens(folders);
    ASSERT_TRUE(opens.Watching(kItems));
    const int64_t query = I64("steam_ugc_create_query_all", {N(1), N(0), N(1)});
    const double request = Num("steam_ugc_send_query", {L(query)});
    EXPECT_GE(request, 0);
    Async_ProcessQueue();
    EXPECT_EQ(Find("ugc_query", request), nullptr);
    EXPECT_EQ(opens.Take(), (std::map<std::string, int>{})) << "the send read no record";
    int pumps = 0;
    while (Find("ugc_query", request) == nullptr && pumps < 600) {
        Pump(1);
        ++pumps;
    }
    ASSERT_NE(Find("ugc_query", request), nullptr);
    EXPECT_GE(pumps, 1);
    EXPECT_EQ(Find("ugc_query", request)->Num("total_matching"), kItems);
    EXPECT_EQ(Find("ugc_query", request)->results.size(), 50u);
    EXPECT_EQ(opens.Take(), once);
}

// The start looks at the subscriptions in its first pumps, not inside the
// start: questions asked before those pumps look at a bounded number of items
// and answer the rest as not known yet; once looked at, every item is
// answered from the index, a listing in a later frame reading no record.
TEST_F(SteamStandInTest, QuestionsAboutSubscriptionsAreAnsweredFromTheIndex) {
    constexpr int kItems = 300;
    std::vector<fs::path> folders;
    std::string subscriptions;
    for (int i = 0; i < kItems; ++i) {
        const int64_t id = 8000 + i;
        folders.push_back(ItemsFolder() / std::to_string(id));
        WriteText(folders.back() / "item.txt", ItemText(id, "Item " + std::to_string(i)));
        SetPast(folders.back() / "item.txt", 7200);
        SetPast(folders.back(), 7200);
        WriteText(InstallFolder(id) / "cart.de", std::string(static_cast<size_t>(i + 1), 'c'));
        subscriptions += "item_" + std::to_string(id) + "=1600000000:100\n";
    }
    WriteText(UserFolder() / "subscriptions.txt", subscriptions);
    RecordOpens opens(folders);
    ASSERT_TRUE(opens.Watching(kItems));
    TryStart(kUserA, "Ada");
    ASSERT_TRUE(Steam_IsInitialised());
    std::map<std::string, int> started = opens.Take();
    EXPECT_LE(started.size(), 64u) << "the start and its whitelisting read at most the question budget";
    const int info = DsMap_Create();
    auto installed = [&] {
        int n = 0;
        for (int i = 0; i < kItems; ++i)
            n += Num("steam_ugc_get_item_install_info", {L(8000 + i), N(info)}) == 1 ? 1 : 0;
        return n;
    };
    const int early = installed();
    EXPECT_LT(early, kItems) << "items not looked at yet are not known";
    EXPECT_GE(early, 1);
    EXPECT_EQ(Num("steam_ugc_get_item_update_info", {L(8000 + kItems - 1), N(info)}), 0) << "not known yet";
    for (int frame = 0; frame < 600 && installed() < kItems; ++frame) Pump(1);
    ASSERT_EQ(installed(), kItems);
    EXPECT_EQ(Num("steam_ugc_get_item_install_info", {L(8000 + 9), N(info)}), 1);
    EXPECT_EQ(MapNumber(info, "size_on_disk"), 10);
    EXPECT_EQ(Num("steam_ugc_get_item_update_info", {L(8000 + kItems - 1), N(info)}), 1);
    EXPECT_EQ(MapNumber(info, "is_installed"), 1);
    EXPECT_EQ(MapNumber(info, "needs_update"), 0);
    for (const auto& [name, count] : opens.Take()) started[name] += count;
    EXPECT_EQ(started.size(), static_cast<size_t>(kItems));
    for (const auto& [name, count] : started) EXPECT_EQ(count, 1) << name;
    Pump(3);
    EXPECT_EQ(installed(), kItems) << "a listing in a later frame";
    EXPECT_EQ(opens.Take(), (std::map<std::string, int>{})) << "nothing moved, nothing read";
    DsMap_Delete(info);
}

// A line of users.txt that is not a record's line is skipped and kept where it
// was, and the other names stay known; a file the stand-in cannot read whole
// is left untouched.
TEST_F(SteamStandInTest, ABadUsersLineKeepsTheOthersAndARefusedFileIsKept) {
    const fs::path file = save / "steam_standin" / "users.txt";
    const std::string b = "user_" + std::to_string(kUserB) + "=Bob\n";
    const std::string c = "user_" + std::to_string(kUserC) + "=Cy\n";
    auto name = [&](uint64_t user) {
        const double asked = Num("steam_get_user_persona_name", {L(static_cast<int64_t>(user))});
        Pump();
        const Event* e = Find("user_persona_name", asked);
        return e != nullptr ? e->Text("persona_name") : "<no event>";
    };
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"not key=value", "garbage"},
        {"a bad key", "user 7=Eve"},
        {"a bad escape", "user_9=a\\q"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WriteText(file, b + k.line + "\n" + c);
        log.Clear();
        Start(kUserA, "Ada");
        EXPECT_TRUE(log.Has("users.txt: line 2 skipped")) << log.Text();
        EXPECT_EQ(name(kUserB), "Bob");
        EXPECT_EQ(name(kUserC), "Cy");
        EXPECT_EQ(ReadText(file), b + k.line + "\n" + c + "user_" + std::to_string(kUserA) + "=Ada\n");
        Stop();
    }

    // Too large, or not a plain file: kept as it is, nothing recorded.
    const std::string large = b + std::string(5u << 20, '\n');
    WriteText(file, large);
    log.Clear();
    Start(kUserA, "Ada");
    EXPECT_TRUE(log.Has("users.txt refused (too large)")) << log.Text();
    EXPECT_EQ(Text("steam_get_persona_name"), "Ada");
    Stop();
    EXPECT_EQ(ReadText(file), large);
    fs::remove(file);
    fs::create_directories(file / "inside");
    log.Clear();
    Start(kUserA, "Ada");
    EXPECT_TRUE(log.Has("users.txt refused (not a plain file)")) << log.Text();
    Stop();
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

// Writes past the given size fail as on a full disk, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*signal_)(int) = nullptr;
};

// An install whose copy fails part way leaves the old copy whole (or none)
// and is not reported as installed; the next start installs it whole.
TEST_F(SteamStandInTest, AnInstallThatFailsPartWayLeavesTheOldCopy) {
    const std::string big(100u << 10, 'b');
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    WriteText(save / "cart_beta" / "levels" / "z_big.bin", big);
    const int64_t beta = Publish("Beta", "second", {"Battle"}, "cart_beta");
    ASSERT_EQ(Subscribe(alpha), 1);
    const auto installed = Tree(InstallFolder(alpha));
    ASSERT_EQ(installed.at("cart.txt"), "cart Alpha");
    Stop();

    // A newer Alpha whose last file no longer fits.
    const fs::path record = ItemsFolder() / std::to_string(alpha) / "item.txt";
    std::string newer = ReadText(record);
    const size_t at = newer.find("time_updated=");
    newer.replace(at, newer.find('\n', at) - at, "time_updated=4000000000");
    WriteText(record, newer);
    WriteText(ItemsFolder() / std::to_string(alpha) / "content" / "levels" / "z_big.bin", big);
    const std::string subscribed = ReadText(UserFolder() / "subscriptions.txt");
    const int info = DsMap_Create();
    {
        const FileSizeLimit full(64u << 10);
        log.Clear();
        g_events.clear();
        Start(kUserA, "Ada");
        EXPECT_TRUE(log.Has("workshop item " + std::to_string(alpha) + " not installed: its files could not be copied"))
            << log.Text();
        EXPECT_EQ(Find("ugc_item_installed"), nullptr);
        EXPECT_EQ(Tree(InstallFolder(alpha)), installed) << "the old copy, whole";
        EXPECT_EQ(Num("steam_ugc_get_item_update_info", {L(alpha), N(info)}), 1);
        EXPECT_EQ(MapNumber(info, "is_installed"), 1);
        EXPECT_EQ(MapNumber(info, "needs_update"), 1);
        EXPECT_EQ(ReadText(UserFolder() / "subscriptions.txt"), subscribed) << "its installed version stays";

        // A first install that fails leaves nothing.
        EXPECT_EQ(Subscribe(beta), 1);
        EXPECT_FALSE(fs::exists(InstallFolder(beta)));
        EXPECT_EQ(Num("steam_ugc_get_item_install_info", {L(beta), N(info)}), 0);
        EXPECT_FALSE(fs::exists(UserFolder() / "workshop" / ".staging"));
        Stop();
    }
    g_events.clear();
    Start(kUserA, "Ada");
    EXPECT_EQ(Tree(InstallFolder(alpha)).at("levels/z_big.bin"), big);
    EXPECT_EQ(Tree(InstallFolder(beta)).at("levels/z_big.bin"), big);
    EXPECT_EQ(Num("steam_ugc_get_item_update_info", {L(alpha), N(info)}), 1);
    EXPECT_EQ(MapNumber(info, "needs_update"), 0);
    DsMap_Delete(info);
}

// An update's content and preview take the old ones' places whole: the item
// and its install hold exactly the new files, and nothing else is left.
TEST_F(SteamStandInTest, AnUploadLeavesExactlyTheNewContent) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    ASSERT_EQ(Subscribe(alpha), 1);
    fs::remove_all(save / "cart_alpha" / "levels");
    WriteText(save / "cart_alpha" / "cart.txt", "cart v2");
    WriteText(save / "cart_alpha" / "more" / "extra.txt", "extra");
    WriteText(save / "cart_alpha.png", "PNG v2");
    const int64_t update = I64("steam_ugc_start_item_update", {N(kApp), L(alpha)});
    ASSERT_EQ(Num("steam_ugc_set_item_content", {L(update), S("cart_alpha")}), 1);
    ASSERT_EQ(Num("steam_ugc_set_item_preview", {L(update), S("cart_alpha.png")}), 1);
    const double submit = Num("steam_ugc_submit_item_update", {L(update), S("second")});
    Pump();
    ASSERT_NE(Find("ugc_update_item", submit), nullptr);
    EXPECT_EQ(Find("ugc_update_item", submit)->Num("result"), 1);
    const std::map<std::string, std::string> content{{"cart.txt", "cart v2"}, {"more/", ""}, {"more/extra.txt", "extra"}};
    const fs::path folder = ItemsFolder() / std::to_string(alpha);
    EXPECT_EQ(Tree(folder / "content"), content);
    EXPECT_EQ(Tree(InstallFolder(alpha)), content);
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) entries.push_back(entry.path().filename());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"content", "item.txt", "preview.png"}));
    EXPECT_EQ(ReadText(folder / "preview.png"), "PNG v2");
    EXPECT_FALSE(fs::exists(ItemsFolder() / ".staging"));
    EXPECT_FALSE(fs::exists(UserFolder() / "workshop" / ".staging"));
}

// A program stopped in the middle of a copy leaves it in a staging folder
// beside its target: the next start removes it, and the target's one whole
// copy stays as it is.
TEST_F(SteamStandInTest, ACopyCutShortIsClearedAtTheStart) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    ASSERT_EQ(Subscribe(alpha), 1);
    const auto installed = Tree(InstallFolder(alpha));
    const auto content = Tree(ItemsFolder() / std::to_string(alpha) / "content");
    Stop();
    WriteText(UserFolder() / "workshop" / ".staging" / std::to_string(alpha) / "cart.txt", "half");
    WriteText(ItemsFolder() / ".staging" / std::to_string(alpha) / "levels" / "l1.txt", "old");
    log.Clear();
    Start(kUserA, "Ada");
    EXPECT_TRUE(log.Has("/workshop/.staging/" + std::to_string(alpha) + " removed: a copy cut short or replaced"))
        << log.Text();
    EXPECT_TRUE(log.Has("/items/.staging/" + std::to_string(alpha) + " removed: a copy cut short or replaced"));
    EXPECT_FALSE(fs::exists(UserFolder() / "workshop" / ".staging"));
    EXPECT_FALSE(fs::exists(ItemsFolder() / ".staging"));
    EXPECT_EQ(Tree(InstallFolder(alpha)), installed);
    EXPECT_EQ(Tree(ItemsFolder() / std::to_string(alpha) / "content"), content);
    const int info = DsMap_Create();
    EXPECT_EQ(Num("steam_ugc_get_item_install_info", {L(alpha), N(info)}), 1);
    DsMap_Delete(info);
}

// The hidden files of replacements a stop cut short, in the stand-in's folder and the
// user's, go at the start; a link by such a name and a file deeper down are left.
TEST_F(SteamStandInTest, HalfWrittenFilesOfItsOwnAreRemovedAtTheStart) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    ASSERT_EQ(Subscribe(alpha), 1);
    const std::string subscribed = ReadText(UserFolder() / "subscriptions.txt");
    Stop();
    const fs::path root = save / "steam_standin";
    const fs::path stale[] = {root / ".users.txt.saving", UserFolder() / ".subscriptions.txt.saving",
                              UserFolder() / ".0123456789abcdef.saving"};
    for (const fs::path& file : stale) WriteText(file, "half");
    const fs::path deeper = InstallFolder(alpha) / ".cart.txt.saving";
    WriteText(deeper, "the item's own");
    fs::create_symlink(root / "users.txt", UserFolder() / ".stats.txt.saving");
    log.Clear();
    Start(kUserA, "Ada");
    for (const fs::path& file : stale) {
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_TRUE(log.Has(file.filename().string() + " removed: a write of it was cut short")) << log.Text();
    }
    EXPECT_TRUE(fs::is_symlink(UserFolder() / ".stats.txt.saving"));
    EXPECT_EQ(ReadText(deeper), "the item's own");
    EXPECT_EQ(ReadText(UserFolder() / "subscriptions.txt"), subscribed);
}

// A file or a link by the name of a staging folder, as a stop or another
// program may leave it, goes itself at the start (a link's folder is left as
// it is); uploads and installs then work.
TEST_F(SteamStandInTest, AStagingFileOrLinkIsRemovedAndCopiesWork) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    ASSERT_EQ(Subscribe(alpha), 1);
    Stop();
    const fs::path outside = root / "outside";
    WriteText(outside / "kept", "kept");
    struct Case {
        fs::path staging;
        bool link;
    };
    int version = 2;
    for (const Case& c : {Case{ItemsFolder() / ".staging", false}, Case{ItemsFolder() / ".staging", true},
                          Case{UserFolder() / "workshop" / ".staging", false},
                          Case{UserFolder() / "workshop" / ".staging", true}}) {
        SCOPED_TRACE(c.staging.string() + (c.link ? " as a link" : " as a file"));
        if (c.link) fs::create_directory_symlink(outside, c.staging);
        else WriteText(c.staging, "a file");
        log.Clear();
        Start(kUserA, "Ada");
        EXPECT_TRUE(log.Has(c.staging.string() + " removed: a link or not a folder")) << log.Text();
        std::error_code error;
        EXPECT_FALSE(fs::exists(fs::symlink_status(c.staging, error)));
        const std::string text = "cart v" + std::to_string(version++);
        WriteText(save / "cart_alpha" / "cart.txt", text);
        const int64_t update = I64("steam_ugc_start_item_update", {N(kApp), L(alpha)});
        ASSERT_EQ(Num("steam_ugc_set_item_content", {L(update), S("cart_alpha")}), 1);
        const double submit = Num("steam_ugc_submit_item_update", {L(update), S("again")});
        Pump();
        ASSERT_NE(Find("ugc_update_item", submit), nullptr);
        EXPECT_EQ(Find("ugc_update_item", submit)->Num("result"), 1);
        EXPECT_EQ(ReadText(ItemsFolder() / std::to_string(alpha) / "content" / "cart.txt"), text);
        EXPECT_EQ(ReadText(InstallFolder(alpha) / "cart.txt"), text) << "installed again";
        Stop();
        EXPECT_EQ(Tree(outside), (std::map<std::string, std::string>{{"kept", "kept"}}));
    }
}

// The hidden files of an item's record and preview that a stop cut short and
// a preview its record does not name go over the pumps after the start; the
// item's other files, a link and another hidden file stay.
TEST_F(SteamStandInTest, AnItemFolderIsCleanedOfHalfWrittenFilesAndUnnamedPreviews) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    Stop();
    const fs::path folder = ItemsFolder() / std::to_string(alpha);
    const auto before = Tree(folder);
    const char* gone[] = {".item.txt.saving", ".preview.png.saving", ".preview.jpg.saving", "preview.jpg", "preview"};
    for (const char* name : gone) WriteText(folder / name, "left");
    WriteText(folder / ".notes.txt.saving", "not its own");
    WriteText(root / "elsewhere", "kept");
    fs::create_symlink(root / "elsewhere", folder / ".preview.gif.saving");
    log.Clear();
    Start(kUserA, "Ada");
    Pump(5);
    for (const char* name : gone) {
        EXPECT_FALSE(fs::exists(folder / name)) << name;
        EXPECT_TRUE(log.Has(std::string(name) + " removed: ")) << name << "\n" << log.Text();
    }
    EXPECT_TRUE(fs::is_symlink(folder / ".preview.gif.saving"));
    EXPECT_EQ(ReadText(root / "elsewhere"), "kept");
    EXPECT_EQ(ReadText(folder / ".notes.txt.saving"), "not its own");
    fs::remove(folder / ".preview.gif.saving");
    fs::remove(folder / ".notes.txt.saving");
    EXPECT_EQ(Tree(folder), before);
}

// An update stopped part way, as the next start finds it: once its record was
// written it is finished, whether its content had taken its place or not; a
// stop before that leaves the item as it was. Either way the item and its
// subscriber's install hold one version whole.
TEST_F(SteamStandInTest, AnUpdateCutShortIsFinishedOrTakenBackWhole) {
    enum Stopped { kAfterTheContentsSwap, kBeforeTheContentsSwap, kBeforeItsRecord };
    for (const Stopped stopped : {kAfterTheContentsSwap, kBeforeTheContentsSwap, kBeforeItsRecord}) {
        SCOPED_TRACE(stopped);
        Start(kUserA, "Ada");
        const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
        ASSERT_EQ(Subscribe(alpha), 1);
        Stop();
        const std::string id = std::to_string(alpha);
        const fs::path folder = ItemsFolder() / id;
        const fs::path staging = ItemsFolder() / ".staging";
        const auto old = Tree(folder);
        const auto oldInstall = Tree(InstallFolder(alpha));
        // The new record: another title, a later version.
        std::string record = ReadText(folder / "item.txt");
        const size_t at = record.find("time_updated=") + 13;
        const size_t end = record.find('\n', at);
        record.replace(at, end - at, std::to_string(std::stoul(record.substr(at, end - at)) + 100));
        record.replace(record.find("title=Alpha"), 11, "title=Beta");
        WriteText(staging / (id + ".item.txt"), record);
        WriteText(staging / (id + ".preview"), "PNG v2");
        const fs::path newContent = stopped == kAfterTheContentsSwap ? folder / "content" : staging / id;
        if (stopped == kAfterTheContentsSwap) fs::rename(folder / "content", staging / id);
        WriteText(newContent / "cart.txt", "cart v2");
        struct stat st {};
        ASSERT_EQ(::lstat(newContent.c_str(), &st), 0);
        if (stopped != kBeforeItsRecord)
            WriteText(staging / (id + ".update"), "item=" + id + "\ncontent_device=" + std::to_string(st.st_dev) +
                                                      "\ncontent_inode=" + std::to_string(st.st_ino) +
                                                      "\npreview=preview.png\n");
        log.Clear();
        Start(kUserA, "Ada");
        Pump(5);
        const std::map<std::string, std::string> content{{"cart.txt", "cart v2"}};
        if (stopped == kBeforeItsRecord) {
            EXPECT_EQ(Tree(folder), old);
            EXPECT_EQ(Tree(InstallFolder(alpha)), oldInstall);
        } else {
            EXPECT_TRUE(log.Has("its update, cut short, is finished")) << log.Text();
            EXPECT_EQ(ReadText(folder / "item.txt"), record);
            EXPECT_EQ(ReadText(folder / "preview.png"), "PNG v2");
            EXPECT_EQ(Tree(folder / "content"), content);
            EXPECT_EQ(Tree(InstallFolder(alpha)), content) << "the subscriber gets the update";
        }
        EXPECT_FALSE(fs::exists(staging));
        Stop();
        fs::remove_all(save / "steam_standin");
    }
}

// An update whose preview cannot take its place (a folder stands there) holds
// the item's content already: the submit succeeds, and the next start finishes
// the rest, so the item and its subscriber's install hold the new version.
TEST_F(SteamStandInTest, AnUpdateWhoseLaterMoveFailsSucceedsAndTheNextStartFinishesIt) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    ASSERT_EQ(Subscribe(alpha), 1);
    const fs::path folder = ItemsFolder() / std::to_string(alpha);
    fs::remove(folder / "preview.png");
    WriteText(folder / "preview.png" / "in the way", "a folder");
    WriteText(save / "cart_alpha" / "cart.txt", "cart v2");
    WriteText(save / "cart_alpha.png", "PNG v2");
    const int64_t update = I64("steam_ugc_start_item_update", {N(kApp), L(alpha)});
    ASSERT_EQ(Num("steam_ugc_set_item_content", {L(update), S("cart_alpha")}), 1);
    ASSERT_EQ(Num("steam_ugc_set_item_preview", {L(update), S("cart_alpha.png")}), 1);
    log.Clear();
    const double submit = Num("steam_ugc_submit_item_update", {L(update), S("second")});
    Pump();
    ASSERT_NE(Find("ugc_update_item", submit), nullptr);
    EXPECT_EQ(Find("ugc_update_item", submit)->Num("result"), 1);
    EXPECT_TRUE(log.Has("its update is finished at the next start")) << log.Text();
    EXPECT_EQ(ReadText(folder / "content" / "cart.txt"), "cart v2");
    Stop();

    fs::remove_all(folder / "preview.png");
    log.Clear();
    Start(kUserA, "Ada");
    Pump(5);
    EXPECT_TRUE(log.Has("its update, cut short, is finished")) << log.Text();
    EXPECT_NE(ReadText(folder / "item.txt").find("change_note=second\n"), std::string::npos);
    EXPECT_EQ(ReadText(folder / "preview.png"), "PNG v2");
    EXPECT_EQ(ReadText(InstallFolder(alpha) / "cart.txt"), "cart v2") << "the subscriber gets the update";
    EXPECT_FALSE(fs::exists(ItemsFolder() / ".staging"));
}

// The item folder's syncs fail once the content has taken its place: the
// submit succeeds, its record is kept, and the next start finishes the update.
TEST_F(SteamStandInTest, AnUpdateWhoseItemFolderCannotBeSyncedSucceedsAndTheNextStartFinishesIt) {
    if (faulted) {
        Start(kUserA, "Ada");
        const int64_t alpha = 1000;  // the first item
        const fs::path folder = ItemsFolder() / std::to_string(alpha);
        ASSERT_TRUE(fs::is_directory(folder));
        const int64_t update = I64("steam_ugc_start_item_update", {N(kApp), L(alpha)});
        ASSERT_EQ(Num("steam_ugc_set_item_content", {L(update), S("cart_alpha")}), 1);
        ASSERT_EQ(Num("steam_ugc_set_item_preview", {L(update), S("cart_alpha.png")}), 1);
        const double submit = Num("steam_ugc_submit_item_update", {L(update), S("second")});
        Pump();
        ASSERT_NE(Find("ugc_update_item", submit), nullptr);
        EXPECT_EQ(Find("ugc_update_item", submit)->Num("result"), 1);
        EXPECT_TRUE(log.Has("its folder could not be synced")) << log.Text();
        EXPECT_TRUE(log.Has("its update is finished at the next start")) << log.Text();
        EXPECT_EQ(ReadText(folder / "content" / "cart.txt"), "cart v2");
        EXPECT_TRUE(fs::exists(ItemsFolder() / ".staging" / (std::to_string(alpha) + ".update")));
        return;
    }
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    ASSERT_EQ(alpha, 1000);
    ASSERT_EQ(Subscribe(alpha), 1);
    Stop();
    WriteText(save / "cart_alpha" / "cart.txt", "cart v2");
    WriteText(save / "cart_alpha.png", "PNG v2");
    const fs::path folder = ItemsFolder() / std::to_string(alpha);
    EXPECT_EQ(RunWithFolderSyncsFailing(folder, EIO), "");

    log.Clear();
    Start(kUserA, "Ada");
    Pump(5);
    EXPECT_TRUE(log.Has("its update, cut short, is finished")) << log.Text();
    EXPECT_NE(ReadText(folder / "item.txt").find("change_note=second\n"), std::string::npos);
    EXPECT_EQ(ReadText(folder / "preview.png"), "PNG v2");
    EXPECT_EQ(Tree(folder / "content"), Tree(save / "cart_alpha"));
    EXPECT_EQ(ReadText(InstallFolder(alpha) / "cart.txt"), "cart v2") << "the subscriber gets the update";
    EXPECT_FALSE(fs::exists(ItemsFolder() / ".staging"));
}

// An update whose content cannot be copied, for a pipe in it (never opened,
// so the copy does not wait on it) or for writes that end taking nothing (a
// disk that fills), fails with the cause: the item keeps its content and
// record, and no part of the copy is left.
TEST_F(SteamStandInTest, AContentCopyThatFailsTellsWhyAndLeavesTheItemAsItWas) {
    struct Case {
        const char* what;
        bool pipe;          // a pipe among the content's files, else writes that take less and less
        double result;      // 2 a failure, 54 a full disk
        const char* line;   // the stand-in's line on the pipe ("" for none)
        const char* cause;  // the cause its "could not be copied" line names
    };
    const Case cases[] = {
        {"a pipe", true, 2, " not copied: not a plain file\n", "invalid argument"},
        {"short writes", false, 54, "", "full"},
    };
    const int64_t alpha = 1000;  // the first item
    const fs::path folder = ItemsFolder() / std::to_string(alpha);
    const auto submit = [&](const Case& c) {
        const int64_t update = I64("steam_ugc_start_item_update", {N(kApp), L(alpha)});
        ASSERT_EQ(Num("steam_ugc_set_item_content", {L(update), S("cart_alpha")}), 1);
        log.Clear();
        const double request = Num("steam_ugc_submit_item_update", {L(update), S("second")});
        Pump();
        const Event* answered = Find("ugc_update_item", request);
        ASSERT_NE(answered, nullptr) << c.what;
        EXPECT_EQ(answered->Num("result"), c.result) << c.what;
        if (c.line[0] != '\0') {
            EXPECT_TRUE(log.Has((save / "cart_alpha" / "levels" / "pipe").string() + c.line)) << log.Text();
        }
        const std::string line = "workshop item " + std::to_string(alpha) + " not uploaded: its files could not be copied";
        EXPECT_TRUE(log.Has(line + " (" + c.cause + ")\n")) << c.what << ": " << log.Text();
        EXPECT_FALSE(fs::exists(ItemsFolder() / ".staging" / std::to_string(alpha))) << c.what;
    };
    if (faulted) {
        Start(kUserA, "Ada");
        submit(cases[1]);
        return;
    }
    Start(kUserA, "Ada");
    ASSERT_EQ(Publish("Alpha", "first", {"Battle"}, "cart_alpha"), alpha);
    const auto content = Tree(folder / "content");
    const std::string record = ReadText(folder / "item.txt");
    WriteText(save / "cart_alpha" / "cart.txt", "cart v2 " + std::string(5000, 'v'));
    for (const Case& c : cases) {
        if (c.pipe) {
            ASSERT_EQ(::mkfifo((save / "cart_alpha" / "levels" / "pipe").c_str(), 0644), 0);
            submit(c);
            fs::remove(save / "cart_alpha" / "levels" / "pipe");
        } else {
            Stop();
            EXPECT_EQ(RunWithShortWrites(ItemsFolder() / ".staging"), "") << c.what;
            Start(kUserA, "Ada");
        }
        EXPECT_EQ(Tree(folder / "content"), content) << c.what;
        EXPECT_EQ(ReadText(folder / "item.txt"), record) << c.what;
    }
}

// A newer version of an item whose content holds a pipe (as an untrusted
// Workshop folder may): the install never opens it, is refused with a line,
// and the old install stays whole.
TEST_F(SteamStandInTest, AnInstallOfContentWithAPipeIsRefusedAndKeepsTheOldCopy) {
    Start(kUserA, "Ada");
    const int64_t alpha = Publish("Alpha", "first", {"Battle"}, "cart_alpha");
    ASSERT_EQ(Subscribe(alpha), 1);
    const auto installed = Tree(InstallFolder(alpha));
    Stop();
    const fs::path folder = ItemsFolder() / std::to_string(alpha);
    std::string newer = ReadText(folder / "item.txt");
    const size_t at = newer.find("time_updated=");
    newer.replace(at, newer.find('\n', at) - at, "time_updated=4000000000");
    WriteText(folder / "item.txt", newer);
    WriteText(folder / "content" / "cart.txt", "cart v2");
    const fs::path pipe = folder / "content" / "levels" / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    log.Clear();
    g_events.clear();
    Start(kUserA, "Ada");
    EXPECT_TRUE(log.Has(pipe.string() + " not copied: not a plain file\n")) << log.Text();
    EXPECT_TRUE(log.Has("workshop item " + std::to_string(alpha) + " not installed: its files could not be copied"))
        << log.Text();
    EXPECT_EQ(Find("ugc_item_installed"), nullptr);
    EXPECT_EQ(Tree(InstallFolder(alpha)), installed) << "the old copy, whole";
    EXPECT_FALSE(fs::exists(UserFolder() / "workshop" / ".staging"));
}

// The stand-in's folder syncs fail: users.txt and a cloud file written are in
// place, so the write succeeds and the log names the disk's error (none where
// the file system does not sync folders); a write that does not land fails,
// keeps the old bytes and says so.
TEST_F(SteamStandInTest, AWriteInPlaceWhoseFolderSyncFailsSucceedsAndLogsTheDiskError) {
    const fs::path users = save / "steam_standin" / "users.txt";
    const fs::path cloud = UserFolder() / "cloud" / "one.txt";
    if (faulted) {
        const bool told = FaultedError() == EIO;
        Start(kUserA, "Ada");
        const std::string disk = " was written, but its folder's sync failed (the disk reported an error): a crash may "
                                 "still undo it";
        EXPECT_EQ(log.Has("users.txt" + disk), told) << log.Text();
        EXPECT_FALSE(log.Has("users.txt could not be written"));
        EXPECT_EQ(ReadText(users), "user_" + std::to_string(kUserA) + "=Ada\n");
        EXPECT_EQ(Num("steam_file_write", {S("one.txt"), S("hello v2"), N(8)}), 1);
        EXPECT_EQ(log.Has("cloud file one.txt" + disk), told) << log.Text();
        EXPECT_EQ(Text("steam_file_read", {S("one.txt")}), "hello v2");
        const std::string big(8000, 'b');
        {
            const FileSizeLimit limit(2048);
            EXPECT_EQ(Num("steam_file_write", {S("one.txt"), S(big), N(8000)}), 0);
        }
        EXPECT_TRUE(log.Has("cloud file one.txt could not be written (full)")) << log.Text();
        EXPECT_EQ(Text("steam_file_read", {S("one.txt")}), "hello v2");
        return;
    }
    // Every folder the start makes is there before the syncs fail.
    Start(kUserA, "Ada");
    Stop();
    for (const int error : {EIO, EINVAL}) {
        SCOPED_TRACE(error);
        fs::remove(users);
        WriteText(cloud, "hello");
        EXPECT_EQ(RunWithFolderSyncsFailing(save / "steam_standin", error), "");
        EXPECT_EQ(ReadText(cloud), "hello v2");
    }
}

}  // namespace

}  // namespace test_steam_standin
