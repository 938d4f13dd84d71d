#include "kill_fixture.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/store/store.h"
#include "platform/folders.h"
#include "runtime/instance/instance.h"

namespace drassel::kill {

namespace {

namespace fs = std::filesystem;
namespace var = kit::var;

// Set in the child program: the run folder whose save area the part plays in, and the file
// a faulted part writes what it was told into.
constexpr const char* kPartVariable = "DRASSEL_KILLED_PART_RUN";
constexpr const char* kReportVariable = "DRASSEL_FAULTED_PART_REPORT";
// Set in the child program of a faulted part's next start.
constexpr const char* kNextStartVariable = "DRASSEL_FAULTED_PART_AFTER";
// Set in the uncut run's child program: where it copies the save area as the counting starts.
constexpr const char* kBegunVariable = "DRASSEL_KILLED_PART_BEGUN";
// Set in a run cut after the part: where the child copies the save area the part left, before
// it makes one more counted call.
constexpr const char* kAfterVariable = "DRASSEL_KILLED_PART_AFTER";
// How many runs go on at once.
constexpr int kLanes = 2;

std::string SaveAreaOf(const std::string& run) { return run + "/data/" + kGameFolder + "/"; }

// The options of a start in the run's save area; the program's data folder is the run's.
BootOptions OptionsIn(const BootOptions& boot, const std::string& run) {
    setenv("XDG_DATA_HOME", (run + "/data").c_str(), 1);
    BootOptions options = boot;
    options.saveArea = SaveAreaOf(run);
    return options;
}

// A new folder for a test's runs: in memory where the machine has a memory file system (the
// syncs of thousands of small files cost nothing there), else in the temporary folder.
std::string ScratchFolder(const char* name) {
    std::error_code error;
    const fs::path shared = "/dev/shm";
    const fs::path base = fs::is_directory(shared, error) && ::access(shared.c_str(), W_OK) == 0
                              ? shared
                              : fs::temp_directory_path(error);
    std::string pattern = (base / (std::string(name) + "_XXXXXX")).string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Removes a folder when it goes out of scope.
struct Removed {
    explicit Removed(std::string path) : folder(std::move(path)) {}
    std::string folder;
    Removed(const Removed&) = delete;
    Removed& operator=(const Removed&) = delete;
    ~Removed() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

std::string ProgramPath() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    return path;
}

std::string TestFilter() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
}

std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

void CopyTree(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::remove_all(to, error);
    fs::create_directories(fs::path(to).parent_path(), error);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
}

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs the part in the child program (killed at the n-th call; 0: never) and returns its wait status.
int RunPart(const std::string& program, const std::string& filter, const std::string& run, const Scenario& scenario,
            long killAt, const std::string& log, const Environment& more = {}) {
    // The child's temporary folder lies in the run's folder, removed with it (a killed child
    // cannot remove its own).
    const std::string temporary = run + "/tmp";
    ::mkdir(temporary.c_str(), 0700);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int out = ::open((log + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        setenv(kPartVariable, run.c_str(), 1);
        setenv("TMPDIR", temporary.c_str(), 1);
        setenv("LD_PRELOAD", CALL_COUNTER_PRELOAD, 1);
        setenv("CALL_COUNTER_ROOT", SaveAreaOf(run).c_str(), 1);
        setenv("CALL_COUNTER_LOG", log.c_str(), 1);
        setenv("CALL_COUNTER_KILL_AT", std::to_string(killAt).c_str(), 1);
        if (scenario.removals) setenv("CALL_COUNTER_REMOVALS", "1", 1);
        if (scenario.part && !scenario.countStart) setenv("CALL_COUNTER_WAIT", "1", 1);
        for (const auto& [name, value] : more) setenv(name.c_str(), value.c_str(), 1);
        ::execl(program.c_str(), program.c_str(), filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return status;
}

// Loads the GL driver the starts after the cuts use (Mesa's EGL library and its DRI driver)
// before a lane forks them: each start then finds it loaded instead of mapping and relocating
// it again. Only loaded, never started: a fork keeps no driver thread.
void LoadGlDriver() {
    void* egl = ::dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (egl == nullptr) return;
    Dl_info info{};
    void* symbol = ::dlsym(egl, "__egl_Main");
    if (symbol == nullptr || ::dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return;
    const fs::path driver = fs::path(info.dli_fname).parent_path() / "dri" / "swrast_dri.so";
    std::error_code error;
    if (fs::exists(driver, error)) (void)::dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

// One row of the cartridge list as the carousel builds it: kind (column 19) and folder.
struct Row {
    int kind = -1;
    std::string folder;
};

// The main menu's carousel lists the save area again (one is made when the start left none).
std::vector<Row> ListRows() {
    if (FindInstance(obj::obj_cartMenu) == nullptr) {
        InSetup g;
        bi::instance_create(0, 0, obj::obj_cartMenu);
    }
    CInstance* menu = FindInstance(obj::obj_cartMenu);
    InGame g(menu);
    kit::self[var::packageTotal] = 0;
    kit::self[var::csurf] = -4;
    game::cartridge_load_info();
    std::vector<Row> rows;
    for (int r = 0; r < kit::self[var::packageTotal].get().int32(); ++r) {
        const kit::Value kind = kit::self[var::pkg](r, 19).get();
        const kit::Value folder = kit::self[var::pkg](r, 21).get();
        rows.push_back({kind.is_number() ? kind.int32() : -1, folder.is_string() ? folder.text() : ""});
    }
    bi::instance_destroy();
    return rows;
}

std::string Entry(const std::string& file, const std::string& section, const std::string& key) {
    InSetup g;
    game::safe_ini_open(file, game::CartKey());
    const kit::Value v = game::safe_ini_read_string(section, key, "");
    game::safe_ini_end_reading();
    return v.is_string() ? v.text() : "";
}

// A listed cartridge reads and holds every file it names.
void CheckListed(const std::string& folder, const std::string& path, bool ownName, std::ostringstream& failed) {
    const std::string file = folder + "cart.de";
    const std::string shown = path.rfind(SaveArea(), 0) == 0 ? path.substr(SaveArea().size()) : path;
    const std::string id = Entry(file, "header", "uID");
    if (id.empty()) {
        failed << "listed " << shown << ": its cartridge file does not read\n";
        return;
    }
    if (ownName && "carts/" + id + "/" != folder) failed << "listed " << shown << ": its id is " << id << "\n";
    std::set<std::string> named;
    const int files = std::atoi(Entry(file, "filelist", "count").c_str());
    for (int i = 0; i < files && i < 64; ++i) named.insert(Entry(file, "filelist", std::to_string(i)));
    const int levels = std::atoi(Entry(file, "level", "levelcount").c_str());
    for (int i = 0; i < levels && i < 64; ++i) {
        const std::string level = Entry(file, "level", "level" + std::to_string(i));
        if (!level.empty()) named.insert("/levels/" + level);
    }
    for (std::string name : named) {
        if (name.empty()) continue;
        if (name[0] == '/') name = name.substr(1);
        if (!fs::is_regular_file(path + name)) failed << "listed " << shown << ": " << name << " is missing\n";
    }
}

// The start after a run: what it lists is whole, and the shipped cartridges are as they ship.
std::string CheckStart(const BootOptions& options) {
    if (!Boot(options)) return "the start failed: " + BootFailure() + "\n";
    std::ostringstream failed;
    const std::string area = SaveArea();
    std::set<std::string> listed;
    for (const Row& row : ListRows()) {
        if (row.kind == game::kCartLocal) {
            listed.insert(row.folder);
            CheckListed(row.folder, area + row.folder, true, failed);
        } else if (row.kind == game::kCartWorkshop) {
            CheckListed(row.folder, row.folder, false, failed);
        }
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(area + "carts", error)) {
        const std::string folder = "carts/" + entry.path().filename().string() + "/";
        if (listed.count(folder) == 0) failed << folder << " is not listed\n";
    }
    for (const auto& entry : fs::directory_iterator(DRASSEL_SHIPPED_CARTS_DIR, error)) {
        const std::string name = entry.path().filename().string();
        if (TreeOf(area + "carts/" + name) != TreeOf(entry.path().string()))
            failed << "the shipped cartridge " << name << " is not as it ships\n";
    }
    if (!Running()) failed << "the start ended the game\n";
    return failed.str();
}

// Runs the start after a run in a child of its own; what it found wrong ("" when nothing).
std::string RunCheck(const Scenario& scenario, const std::string& run) {
    const std::string report = run + ".check";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return "no check\n";
    if (child == 0) {
        const int out = ::open((run + ".check.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        std::string failed;
        try {
            failed = CheckStart(OptionsIn(scenario.boot, run));
        } catch (...) {
            failed = "the check threw\n";
        }
        std::ofstream(report) << failed;
        (void)Platform_RemoveEndFolder();
        std::fflush(nullptr);
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "the start crashed\n";
    return ReadText(report);
}

// The scenario's next part, played on a copy of the run's folder in a child of its own: what it
// found wrong ("" when nothing).
std::string RunNext(const Scenario& scenario, const std::string& run) {
    const std::string copy = run + "_next";
    CopyTree(run, copy);
    const std::string report = copy + ".next";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return "no next part\n";
    if (child == 0) {
        const int out = ::open((copy + ".next.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        std::string failed;
        try {
            failed = Boot(OptionsIn(scenario.boot, copy)) ? scenario.next()
                                                           : "the next start failed: " + BootFailure() + "\n";
        } catch (...) {
            failed = "the next part threw\n";
        }
        std::ofstream(report) << failed;
        (void)Platform_RemoveEndFolder();
        std::fflush(nullptr);
        ::_exit(0);
    }
    int status = 0;
    std::string found = ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? ReadText(report)
                                                                                   : std::string("the next part crashed\n");
    std::error_code error;
    fs::remove_all(copy, error);
    fs::remove(report, error);
    fs::remove(copy + ".next.out", error);
    return found;
}

bool IsLeftover(const std::string& path) {
    std::string name = path;
    if (!name.empty() && name.back() == '/') name.pop_back();
    name = name.substr(name.find_last_of('/') + 1);
    auto ends = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends(".saving") || ends(".tmp") || name == "cart.new.png";
}

// The one cartridge folder under "carts/" that `before` lacks ("" when none, "?" when more).
std::string NewCart(const Tree& tree, const Tree& before) {
    std::string found;
    for (const auto& [path, contents] : tree) {
        if (path.rfind("carts/", 0) != 0 || path.back() != '/' || path.find('/', 6) != path.size() - 1) continue;
        if (before.count(path) != 0) continue;
        found = found.empty() ? path : "?";
    }
    return found;
}

Tree Renamed(const Tree& tree, const std::string& from, const std::string& to) {
    if (from.empty() || from == "?") return tree;
    Tree out;
    for (const auto& [path, contents] : tree)
        out[path.rfind(from, 0) == 0 ? to + path.substr(from.size()) : path] = contents;
    return out;
}

// The cartridge folders of a tree: those that hold a cartridge file.
std::set<std::string> CartFolders(const Tree& tree) {
    std::set<std::string> out;
    for (const auto& [path, contents] : tree) {
        const size_t slash = path.find_last_of('/');
        if (slash != std::string::npos && path.substr(slash + 1) == "cart.de") out.insert(path.substr(0, slash + 1));
    }
    return out;
}

// A cartridge folder's entries, relative to it; its cartridge file, which the start reads,
// by name only (a copy's holds its own id).
Tree FolderOf(const Tree& tree, const std::string& folder) {
    Tree out;
    for (const auto& [path, contents] : tree)
        if (path.rfind(folder, 0) == 0 && path != folder) {
            const std::string name = path.substr(folder.size());
            out[name] = name == "cart.de" ? "" : contents;
        }
    return out;
}

// How a cartridge folder differs from the whole one.
std::string Differences(const Tree& folder, const Tree& whole) {
    std::string out;
    for (const auto& [name, contents] : whole) {
        const auto it = folder.find(name);
        if (it == folder.end()) out += " lacks " + name + ";";
        else if (it->second != contents) out += " " + name + " differs;";
    }
    for (const auto& [name, contents] : folder)
        if (whole.count(name) == 0) out += " holds " + name + ";";
    return out;
}

// What the save area after a kill and a start holds that it should not, or lacks: every
// cartridge folder is as it was before the part or as the uncut part left it.
// The contents a file (relative to the save area) may hold after a cut: as before, as the uncut
// part left it, or as one of the part's renames put it in place.
using Versions = std::map<std::string, std::set<std::string>>;

bool AVersion(const Versions& versions, const std::string& file, const std::string& contents) {
    const auto it = versions.find(file);
    return it != versions.end() && it->second.count(contents) != 0;
}

// The scenario's whole files right after a cut (the start after it may write them again).
std::string CheckWholeFiles(const Scenario& scenario, const Tree& before, const Tree& uncut, const Tree& cut,
                            const Versions& versions) {
    std::string failed;
    for (const std::string& file : scenario.wholeFiles) {
        const auto now = cut.find(file);
        if (now == cut.end() ? before.count(file) != 0 && uncut.count(file) != 0
                             : !AVersion(versions, file, now->second))
            failed += "half made: " + file + (now == cut.end() ? " is missing" : " is no version written whole") + "\n";
    }
    return failed;
}

// A folder whose files the part replaces one at a time: each is as before, as the uncut part
// left it or as a rename of the part put it in place; one the part adds or removes may be missing.
std::string FileByFile(const std::string& folder, const Tree& now, const Tree& before, const Tree& whole,
                       const Versions& versions) {
    std::string failed;
    std::set<std::string> names;
    for (const Tree* tree : {&now, &before, &whole})
        for (const auto& [name, contents] : *tree) names.insert(name);
    for (const std::string& name : names) {
        const auto it = now.find(name);
        const auto old = before.find(name), made = whole.find(name);
        if (it == now.end()) {
            if (old != before.end() && made != whole.end()) failed += " lacks " + name + ";";
        } else if (!(old != before.end() && old->second == it->second) &&
                   !(made != whole.end() && made->second == it->second) &&
                   !AVersion(versions, folder + name, it->second)) {
            failed += " " + name + " differs;";
        }
    }
    return failed;
}

// `finished`: the cut came after the part finished, which may lack nothing.
std::string CompareTrees(const Scenario& scenario, const Tree& before, Tree reference, Tree after,
                         const Versions& versions, bool finished) {
    std::ostringstream failed;
    std::set<std::string> mayLack = finished ? std::set<std::string>() : scenario.mayLack;
    if (scenario.newCartName) {
        // The new cartridge's folder is named "carts/(new)/" in both.
        const std::string shared = "carts/(new)/";
        const std::string made = NewCart(after, before);
        if (made == "?") failed << "more than one new cartridge folder\n";
        else if (!made.empty()) after = Renamed(after, made, shared);
        reference = Renamed(reference, NewCart(reference, before), shared);
        if (!finished) mayLack.insert(shared);
    }
    for (const auto& [path, contents] : after) {
        if (IsLeftover(path)) failed << "left behind: " << path << "\n";
        else if (before.count(path) == 0 && reference.count(path) == 0) failed << "left behind: " << path << "\n";
    }
    std::set<std::string> folders = CartFolders(reference);
    folders.merge(CartFolders(before));
    for (const std::string& folder : folders) {
        if (after.count(folder) == 0) {
            if (reference.count(folder) != 0 && mayLack.count(folder) == 0) failed << "lost: " << folder << "\n";
            continue;
        }
        const Tree now = FolderOf(after, folder);
        const Tree whole = FolderOf(reference, folder);
        if (now == whole || (before.count(folder) != 0 && now == FolderOf(before, folder))) continue;
        if (scenario.fileByFile && before.count(folder) != 0 && reference.count(folder) != 0) {
            const std::string differs = FileByFile(folder, now, FolderOf(before, folder), whole, versions);
            if (!differs.empty()) failed << "half made: " << folder << differs << "\n";
            continue;
        }
        const Tree& expected = reference.count(folder) != 0 ? whole : FolderOf(before, folder);
        failed << "half made: " << folder << Differences(now, expected) << "\n";
    }
    return failed.str();
}

// A cut after a part whose save is done: every file and folder the part made, changed or removed
// is as the part left it (`finished`, taken in the run itself: a cartridge file differs from one
// write to the next).
std::string Stays(const Tree& before, const Tree& finished, const Tree& cut) {
    std::string failed;
    for (const auto& [path, contents] : finished) {
        const auto was = before.find(path);
        if (was != before.end() && was->second == contents) continue;
        const auto now = cut.find(path);
        if (now == cut.end()) failed += "a finished save lost " + path + "\n";
        else if (now->second != contents) failed += "a finished save lost the data of " + path + "\n";
    }
    for (const auto& [path, contents] : before)
        if (finished.count(path) == 0 && cut.count(path) != 0)
            failed += "a finished save's removal came back: " + path + "\n";
    return failed;
}

// A counted call with the save area's path left out of its path.
std::string Relative(const std::string& line, std::string area) {
    std::string out = line;
    for (size_t at; (at = out.find(area)) != std::string::npos;) out.erase(at, area.size());
    area.pop_back();
    for (size_t at; (at = out.find(area)) != std::string::npos;) out.replace(at, area.size(), ".");
    return out;
}

// The text's first lines, and how many more there are.
std::string FirstLines(const std::string& text, int most) {
    std::istringstream in(text);
    std::string out;
    int more = 0, n = 0;
    for (std::string line; std::getline(in, line); ++n) {
        if (n < most) out += line + "\n";
        else ++more;
    }
    if (more > 0) out += "(" + std::to_string(more) + " more)\n";
    return out;
}

// A tree as one text, for telling equal trees apart.
std::string Serialized(const Tree& tree) {
    std::string out;
    for (const auto& [path, contents] : tree)
        out += path + '\0' + std::to_string(contents.size()) + '\0' + contents;
    return out;
}

// Adds the files a run's renames put in place (as the library kept them in `kept`) to `versions`.
void KeepVersions(const std::vector<std::string>& calls, const std::string& area, const std::string& kept,
                  Versions& versions) {
    for (const std::string& call : calls) {
        // "<n> rename <path>"
        const std::string line = Relative(call, area);
        const size_t space = line.find(' ');
        const std::string copy = kept + "/" + line.substr(0, space);
        if (line.compare(space + 1, 7, "rename ") == 0 && fs::is_regular_file(copy))
            versions[line.substr(space + 8)].insert(ReadText(copy));
    }
}

}  // namespace

Tree TreeOf(const std::string& folder) {
    Tree out;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string path = fs::relative(it->path(), folder).string();
        if (it->is_directory()) out[path + "/"] = "";
        else out[path] = ReadText(it->path().string());
    }
    return out;
}

const char* CallCounterLibrary() { return CALL_COUNTER_PRELOAD; }

SweepResult SweepCuts(const Scenario& scenario, const Sweep& sweep) {
    return SweepCutsOfEach(scenario, sweep, {sweep.data}).front();
}

std::vector<SweepResult> SweepCutsOfEach(const Scenario& scenario, const Sweep& sweep,
                                         const std::vector<CutData>& data) {
    std::vector<SweepResult> results(data.size());
    SweepResult& result = results.front();
    if (const char* run = std::getenv(kPartVariable)) {
        // The child program: the part and nothing else of the test.
        unsetenv(kPartVariable);
        int code = Boot(OptionsIn(scenario.boot, run)) ? child_exit::kPassed : child_exit::kBootFailed;
        if (code == child_exit::kPassed && scenario.before) code = scenario.before();
        if (code == child_exit::kPassed && scenario.part) {
            if (const char* begun = std::getenv(kBegunVariable)) CopyTree(SaveAreaOf(run), begun);
            // The counting starts with the part.
            using Begin = void (*)();
            if (auto begin = reinterpret_cast<Begin>(::dlsym(RTLD_DEFAULT, "call_counter_begin"))) begin();
            code = scenario.part();
        }
        // The call a cut after the part comes at (it never takes place).
        if (const char* finished = std::getenv(kAfterVariable); code == child_exit::kPassed && finished != nullptr) {
            CopyTree(SaveAreaOf(run), finished);
            ::mkdir((SaveAreaOf(run) + ".after").c_str(), 0755);
        }
        (void)Platform_RemoveEndFolder();
        std::fflush(nullptr);
        ::_exit(code);
    }
    const std::string root = ScratchFolder("drassel_kill");
    EXPECT_FALSE(root.empty());
    if (root.empty()) return results;
    const Removed removed{root};
    const std::string program = ProgramPath();
    const std::string filter = TestFilter();

    // The save area the part starts from (none, only its data folder, when the game makes it).
    const std::string start = root + "/start";
    fs::create_directories(scenario.freshDataHome || scenario.boot.gameMakesSaveArea ? start + "/data" : SaveAreaOf(start));
    if (scenario.prepare) {
        const int prepared = RunInChild([&] { return scenario.prepare(OptionsIn(scenario.boot, start)); });
        EXPECT_EQ(prepared, 0) << "the save area was not prepared";
        if (prepared != 0) return results;
    }
    Tree before = TreeOf(SaveAreaOf(start));

    // The uncut part: its calls, and what it and the start after it leave.
    const std::string whole = root + "/whole";
    CopyTree(start, whole);
    const std::string kept = root + "/versions";
    fs::create_directories(kept);
    const std::string begun = root + "/begun";
    Environment counting = {{"CALL_COUNTER_VERSIONS", kept}, {kBegunVariable, begun}};
    const std::string unsyncedLog = root + "/unsynced";
    if (sweep.onlyUnsynced) {
        // The journal of a power cut that never comes tells the calls before which a file holds
        // unsynced data.
        fs::create_directories(root + "/whole_stash");
        counting.push_back({"CALL_COUNTER_POWER_CUT", root + "/whole_stash"});
        counting.push_back({"CALL_COUNTER_UNSYNCED_LOG", unsyncedLog});
    }
    const int status = RunPart(program, filter, whole, scenario, 0, whole + ".calls", counting);
    // What the child did before the counting started (its boot, the scenario's before) is where
    // the part starts from.
    if (scenario.part && !scenario.countStart) before = TreeOf(begun);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the uncut part failed (status " << status << "):\n" << ReadText(whole + ".calls.out");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return results;
    const std::vector<std::string> calls = Lines(whole + ".calls");
    EXPECT_FALSE(calls.empty()) << "the part wrote nothing in its save area";
    if (calls.empty()) return results;
    // DRASSEL_KILL_CALLS=1 prints the counted calls.
    if (const char* print = std::getenv("DRASSEL_KILL_CALLS"); print != nullptr && std::string(print) == "1")
        for (const std::string& call : calls) std::printf("%s\n", Relative(call, SaveAreaOf(whole)).c_str());
    const Tree uncut = TreeOf(SaveAreaOf(whole));
    if (scenario.beforeStart) scenario.beforeStart(SaveAreaOf(whole));
    const std::string wholeCheck = RunCheck(scenario, whole);
    EXPECT_EQ(wholeCheck, "") << "after the uncut part:\n" << ReadText(whole + ".check.out");
    if (!wholeCheck.empty()) return results;
    const Tree reference = TreeOf(SaveAreaOf(whole));
    if (scenario.next) {
        const std::string wholeNext = RunNext(scenario, whole);
        EXPECT_EQ(wholeNext, "") << "after the uncut part and its start";
        if (!wholeNext.empty()) return results;
    }
    result.calls = static_cast<long>(calls.size());
    Versions versions;
    for (const Tree* tree : {static_cast<const Tree*>(&before), &uncut})
        for (const auto& [path, contents] : *tree) versions[path].insert(contents);
    KeepVersions(calls, SaveAreaOf(whole), kept, versions);

    // The sync skipped on purpose; the cuts before it are those of a part that skips none.
    long first = 1;
    Environment more;
    if (sweep.skipSync) {
        for (const std::string& call : calls) {
            const std::string line = Relative(call, SaveAreaOf(whole));
            if (line.find(" fsync ") != std::string::npos && sweep.skipSync(line)) {
                result.skipped = std::atol(line.c_str());
                break;
            }
        }
        EXPECT_GT(result.skipped, 0) << "no sync to skip";
        if (result.skipped == 0) return results;
        first = result.skipped + 1;
        more.push_back({"CALL_COUNTER_SKIP_SYNC", std::to_string(result.skipped)});
    }
    const bool powerCut = sweep.cut == Cut::kPowerCut;
    const long stride = std::max(1L, sweep.stride);
    auto dataName = [](CutData d) { return d == CutData::kSize ? "size" : d == CutData::kTorn ? "torn" : "synced"; };

    // The calls cut: every stride-th of those the sweep takes, then (a part whose save stays)
    // one after the part.
    long total = result.calls;
    if (sweep.until) {
        long last = 0;
        for (const std::string& call : calls)
            if (sweep.until(Relative(call, SaveAreaOf(whole)))) {
                last = std::atol(call.c_str());
                break;
            }
        EXPECT_GT(last, 0) << "no call ends the sweep";
        if (last == 0) return results;
        total = last;
    }
    std::set<long> unsynced;
    for (const std::string& line : Lines(unsyncedLog)) unsynced.insert(std::atol(line.c_str()));
    std::vector<long> taken;
    for (long n = first; n <= total; ++n)
        if (!sweep.onlyUnsynced || unsynced.count(n) != 0) taken.push_back(n);
    std::vector<long> cutCalls;
    if (!sweep.finishedOnly)
        for (size_t i = 0; i < taken.size(); i += static_cast<size_t>(stride)) cutCalls.push_back(taken[i]);
    // A sweep of the data's cuts that cuts at no call the journal lists tests nothing.
    if (sweep.onlyUnsynced && !sweep.finishedOnly) {
        const long listed =
            std::count_if(cutCalls.begin(), cutCalls.end(), [&](long n) { return unsynced.count(n) != 0; });
        EXPECT_GT(listed, 0) << "the journal lists no call of the " << total - first + 1
                             << " swept before which a file holds unsynced data (" << unsynced.size()
                             << " listed): the sweep cuts none of them";
        if (listed == 0) {
            for (SweepResult& each : results) each.calls = total;
            return results;
        }
    }
    const long after = (scenario.stays || sweep.finishedOnly) && powerCut ? result.calls + 1 : 0;
    if (after > 0) cutCalls.push_back(after);
    // Each call under each way of keeping a file's data (the save area they start from, the uncut
    // part and the start after it are shared).
    std::vector<std::pair<size_t, long>> cuts;
    for (size_t variant = 0; variant < data.size(); ++variant)
        for (const long n : cutCalls) cuts.push_back({variant, n});

    // Cut at each, in lanes of their own; each lane writes what it found.
    std::vector<pid_t> lanes;
    for (int lane = 0; lane < kLanes; ++lane) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        EXPECT_GE(child, 0);
        if (child < 0) break;
        if (child == 0) {
            LoadGlDriver();
            std::ofstream out(root + "/lane" + std::to_string(lane));
            // The starts after the cuts: many cuts leave the same files (a power cut takes back
            // all that was not synced), and the start is checked once for each set of files.
            std::map<std::string, std::pair<std::string, Tree>> started;
            for (size_t index = 0; index < cuts.size(); ++index) {
                if (static_cast<int>(index % kLanes) != lane) continue;
                const auto [variant, n] = cuts[index];
                const std::string run = root + "/" + std::to_string(variant) + "-" + std::to_string(n);
                CopyTree(start, run);
                Environment cut = more;
                if (powerCut && data[variant] != CutData::kSynced)
                    cut.push_back({"CALL_COUNTER_CUT_DATA", dataName(data[variant])});
                // The files this run put in place whole.
                fs::create_directories(run + "/versions");
                cut.push_back({"CALL_COUNTER_VERSIONS", run + "/versions"});
                if (powerCut) {
                    // What the cut takes back lies beside the save area, on its file system.
                    fs::create_directories(run + "/stash");
                    cut.push_back({"CALL_COUNTER_POWER_CUT", run + "/stash"});
                }
                if (n == after) cut.push_back({kAfterVariable, run + "/finished"});
                const int killed = RunPart(program, filter, run, scenario, n, run + ".calls", cut);
                const std::vector<std::string> seen = Lines(run + ".calls");
                const std::string at = n == result.calls ? std::to_string(n) + " (the part finished)"
                                                  : Relative(seen.empty() ? "(no call)" : seen.back(), SaveAreaOf(run));
                std::string failed;
                if (!WIFSIGNALED(killed) || WTERMSIG(killed) != SIGKILL) {
                    failed = "the part was not cut (status " + std::to_string(killed) + ")\n" +
                             FirstLines(ReadText(run + ".calls.out"), 6);
                } else {
                    Versions mine = versions;
                    KeepVersions(seen, SaveAreaOf(run), run + "/versions", mine);
                    failed = CheckWholeFiles(scenario, before, uncut, TreeOf(SaveAreaOf(run)), mine);
                    if (n == after) failed += Stays(before, TreeOf(run + "/finished"), TreeOf(SaveAreaOf(run)));
                    if (scenario.beforeStart) scenario.beforeStart(SaveAreaOf(run));
                    const std::string files = Serialized(TreeOf(run + "/data"));
                    auto it = started.find(files);
                    if (it == started.end()) {
                        std::string found = RunCheck(scenario, run);
                        const Tree left = TreeOf(SaveAreaOf(run));
                        if (scenario.next) found += RunNext(scenario, run);
                        it = started.emplace(files, std::make_pair(std::move(found), left)).first;
                    }
                    failed += it->second.first;
                    failed += CompareTrees(scenario, before, reference, it->second.second, mine, n == after);
                }
                // One record a run: "#<variant> <n>", then what the start found.
                out << "#" << variant << " " << n << "\n";
                if (!failed.empty())
                    out << (powerCut ? "power cut at " : "killed at ") << at << ":\n" << FirstLines(failed, 6);
                out << "\f";
                out.flush();
                std::error_code error;
                fs::remove_all(run, error);
            }
            out.close();
            ::_exit(0);
        }
        lanes.push_back(child);
    }
    for (pid_t lane : lanes) {
        int laneStatus = 0;
        EXPECT_EQ(::waitpid(lane, &laneStatus, 0), lane);
        EXPECT_TRUE(WIFEXITED(laneStatus) && WEXITSTATUS(laneStatus) == 0) << "a lane crashed";
    }
    std::vector<std::vector<std::pair<long, std::string>>> failures(data.size());
    for (int lane = 0; lane < kLanes; ++lane) {
        std::istringstream text(ReadText(root + "/lane" + std::to_string(lane)));
        for (std::string record; std::getline(text, record, '\f');) {
            if (record.empty() || record[0] != '#') continue;
            char* end = nullptr;
            const size_t variant = std::strtoul(record.c_str() + 1, &end, 10);
            if (variant >= data.size()) continue;
            ++results[variant].cut;
            const size_t body = record.find('\n');
            if (body != std::string::npos && body + 1 < record.size())
                failures[variant].push_back({std::strtol(end, nullptr, 10), record.substr(body + 1)});
        }
    }
    for (size_t variant = 0; variant < data.size(); ++variant) {
        if (variant > 0) {
            results[variant].calls = result.calls;
            results[variant].skipped = result.skipped;
        }
        std::sort(failures[variant].begin(), failures[variant].end());
        for (auto& [n, text] : failures[variant]) results[variant].failures.push_back(std::move(text));
    }
    return results;
}

namespace {

// Records a failure for every cut the start found a fault after, and prints the counts.
void Report(const SweepResult& result, const char* cut) {
    std::string failing;
    for (const std::string& one : result.failures) {
        ADD_FAILURE() << one;
        const size_t at = one.find(" at ");
        failing += " " + std::to_string(std::atol(one.c_str() + (at == std::string::npos ? 0 : at + 4)));
    }
    std::printf("%s at %ld of %ld calls; the start found a fault after %zu of them%s%s\n", cut, result.cut,
                result.calls, result.failures.size(), failing.empty() ? "" : ":", failing.c_str());
}

}  // namespace

void EveryKill(const Scenario& scenario, long stride) {
    Sweep sweep;
    sweep.stride = stride;
    Report(SweepCuts(scenario, sweep), "killed");
}

void EveryPowerCut(const Scenario& scenario, long stride) {
    Sweep sweep;
    sweep.cut = Cut::kPowerCut;
    sweep.stride = stride;
    Report(SweepCuts(scenario, sweep), "power cut");
}

void EveryDataCut(const Scenario& scenario, long stride) {
    Sweep sweep;
    sweep.cut = Cut::kPowerCut;
    sweep.stride = stride;
    sweep.onlyUnsynced = true;
    const std::vector<SweepResult> results = SweepCutsOfEach(scenario, sweep, {CutData::kSize, CutData::kTorn});
    Report(results[0], "power cut, sizes without data,");
    Report(results[1], "power cut, writes torn at a block,");
}

namespace {

// The part run with the library told to fail calls under `under` with `error`: its variables
// `errnoVariable` and `underVariable`.
std::string WithFault(const FaultRun& faulted, const std::string& under, int error, const char* errnoVariable,
                      const char* underVariable, const Environment& more = {}) {
    if (const char* run = std::getenv(kPartVariable)) {
        const std::string report = std::getenv(kReportVariable) != nullptr ? std::getenv(kReportVariable) : "";
        unsetenv(kPartVariable);
        const bool after = std::getenv(kNextStartVariable) != nullptr;
        std::string told = "the child did not boot";
        if (Boot(OptionsIn(faulted.boot, run))) told = after ? faulted.after() : faulted.part();
        std::ofstream(report) << told;
        (void)Platform_RemoveEndFolder();
        std::fflush(nullptr);
        ::_exit(child_exit::kPassed);
    }
    const std::string pattern = ScratchFolder("drassel_fault");
    if (pattern.empty()) return "no temporary folder";
    const Removed removed{pattern};
    const std::string run = pattern + "/run";
    fs::create_directories(faulted.boot.gameMakesSaveArea ? run + "/data" : SaveAreaOf(run));
    std::string told;
    if (faulted.prepare && RunInChild([&] { return faulted.prepare(OptionsIn(faulted.boot, run)); }) != 0) {
        told = "the save area was not prepared";
    } else {
        const std::string report = pattern + "/told";
        const std::string faultedFolder = fs::path(SaveAreaOf(run) + under).lexically_normal().string();
        Environment variables = {{kReportVariable, report},
                                 {errnoVariable, std::to_string(error)},
                                 {underVariable, faultedFolder}};
        variables.insert(variables.end(), more.begin(), more.end());
        if (faulted.faultsFromTheStart) variables.push_back({"CALL_COUNTER_FAULTS_AT_START", "1"});
        const int status =
            RunPart(ProgramPath(), TestFilter(), run, Scenario{}, 0, pattern + "/calls", variables);
        told = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ReadText(report) : "the child failed";
        if (faulted.after) {
            const std::string next = pattern + "/next";
            const int started = RunPart(ProgramPath(), TestFilter(), run, Scenario{}, 0, pattern + "/next_calls",
                                        {{kReportVariable, next}, {kNextStartVariable, "1"}});
            told += " / " + (WIFEXITED(started) && WEXITSTATUS(started) == 0 ? ReadText(next)
                                                                             : std::string("the next start failed"));
        }
    }
    return told;
}

}  // namespace

std::string WithFolderSyncsFailing(const FaultRun& run, const std::string& under, int error) {
    return WithFault(run, under, error, "CALL_COUNTER_SYNC_ERRNO", "CALL_COUNTER_SYNC_UNDER");
}

std::string WithChangesFailing(const FaultRun& run, const std::string& under, int error) {
    return WithFault(run, under, error, "CALL_COUNTER_FAIL_ERRNO", "CALL_COUNTER_FAIL_UNDER");
}

std::string WithWritesFailing(const FaultRun& run, const std::string& under, int error) {
    return WithFault(run, under, error, "CALL_COUNTER_FAIL_ERRNO", "CALL_COUNTER_FAIL_UNDER",
                     {{"CALL_COUNTER_FAIL_WRITES", "1"}});
}

std::string WithShortWrites(const FaultRun& run, const std::string& under) {
    // No errno: nothing fails, the writes there only take less.
    return WithFault(run, under, 0, "CALL_COUNTER_FAIL_ERRNO", "CALL_COUNTER_SHORT_UNDER");
}

std::string WithLooksFailing(const FaultRun& run, const std::string& under, int error) {
    return WithFault(run, under, error, "CALL_COUNTER_STAT_ERRNO", "CALL_COUNTER_STAT_UNDER");
}

std::string WithOneStatFailing(const FaultRun& run, const std::string& under, int error) {
    return WithFault(run, under, error, "CALL_COUNTER_STAT_ERRNO", "CALL_COUNTER_STAT_UNDER",
                     {{"CALL_COUNTER_STAT_FOLLOWING", "1"}, {"CALL_COUNTER_STAT_TIMES", "1"}});
}

std::string WithOneStatFailingAt(const FaultRun& run, const std::string& path, int error) {
    return WithFault(run, path, error, "CALL_COUNTER_STAT_ERRNO", "CALL_COUNTER_STAT_UNDER",
                     {{"CALL_COUNTER_STAT_FOLLOWING", "1"},
                      {"CALL_COUNTER_STAT_TIMES", "1"},
                      {"CALL_COUNTER_STAT_EXACT", "1"}});
}

std::string WithReadsFailing(const FaultRun& run, const std::string& under, int error) {
    return WithFault(run, under, error, "CALL_COUNTER_READ_ERRNO", "CALL_COUNTER_STAT_UNDER");
}

bool StartLooksFailing() {
    using Start = void (*)();
    auto start = reinterpret_cast<Start>(::dlsym(RTLD_DEFAULT, "call_counter_fail_looks"));
    if (start == nullptr) return false;
    start();
    return true;
}

}  // namespace drassel::kill
