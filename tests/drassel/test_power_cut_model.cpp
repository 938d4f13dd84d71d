// The call counter's power cut on a small writer (this test program run again
// under the library): what was written or changed in a folder and not synced
// is taken back, what was synced stays, as a disk keeps it; and the cuts that
// keep a file's new size without its data, or tear its new data at a block.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "kill_fixture.h"

namespace test_power_cut_model {

namespace {

namespace fs = std::filesystem;

// Set for the second run of this program, which then performs one case's steps instead of testing.
// It holds the case's index in its table, as decimal digits.
constexpr const char* kCaseVariable = "DRASSEL_POWER_CUT_CASE";
// Goes with the index: both tables count from 0, so an index alone would not tell which case is
// meant.
constexpr const char* kTableVariable = "DRASSEL_POWER_CUT_TABLE";

// The writer's steps, run in the folder the cut watches; the last counted call of a case is
// the one the cut comes at (it never takes place).
void Write(const std::string& name, const std::string& text, bool sync) {
    // O_TRUNC empties an existing file in place before the write, so a file written over without a
    // sync has lost its old bytes as well as gained new ones, and the cut has to bring both back.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The exit codes tell the parent what went wrong in the writer: 3 for a file or folder that
    // could not be opened, written or synced, 4 for a call given to Check. _Exit ends the process
    // without destructors or exit handlers.
    if (fd < 0) std::_Exit(3);
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(3);
    if (sync && ::fsync(fd) != 0) std::_Exit(3);
    ::close(fd);
}
// Keeps the names in the folder, not the contents of the files they lead to. Those need their own
// fsync through Write, and the cases rest on that difference.
void SyncFolder(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) std::_Exit(3);
    ::close(fd);
}
// For calls that give 0 on success. A step that failed would otherwise leave a tree the case does
// not mean to test.
void Check(int result) {
    if (result != 0) std::_Exit(4);
}
// rename has no flags, so swapping two names or refusing an existing target needs renameat2.
// AT_FDCWD keeps both paths relative to the watched folder.
void Exchange(const char* a, const char* b, unsigned flags) {
    Check(::renameat2(AT_FDCWD, a, AT_FDCWD, b, flags));
}
// The call that every case ends with, so that its number equals the count of the run before. In
// the counting run it takes place, on a copy; in the cut run it must not, and a "cut/" left in the
// tree would fail the comparison.
void Cut() { ::mkdir("cut", 0755); }
// Neither creates nor truncates: the file must already exist, and its bytes before `at` and past
// the end of the text keep their values.
void WriteAt(const std::string& name, const std::string& text, off_t at) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::pwrite(fd, text.data(), text.size(), at) != static_cast<ssize_t>(text.size())) std::_Exit(3);
    ::close(fd);
}

struct Case {
    const char* what;
    // Run in the second process with the watched folder as the working directory, hence the
    // relative paths in every case.
    std::function<void()> steps;
    // The folder after the cut: path -> contents (a folder: path ending with '/', "").
    drassel::kill::Tree after;
    // What the cut leaves of a file's unsynced data (CALL_COUNTER_CUT_DATA).
    const char* data = "synced";
};

// Before each case: "a" holds "old", the folder "d" holds "x", "e" is empty; all synced.
const drassel::kill::Tree kStart = {{"a", "old"}, {"d/", ""}, {"d/x", "x"}, {"e/", ""}};

// Builds an expected tree as kStart with differences. Each path in `gone` is erased by itself, so
// a removed folder needs its contents listed too, as in {"d/", "d/x"}. Changes come last and win
// over a removal of the same path.
drassel::kill::Tree With(std::initializer_list<std::pair<const std::string, std::string>> changes,
                         std::initializer_list<std::string> gone = {}) {
    drassel::kill::Tree tree = kStart;
    for (const std::string& path : gone) tree.erase(path);
    for (const auto& [path, contents] : changes) tree[path] = contents;
    return tree;
}

// The parent passes a case to the writer by its place in this list. Both are the same program, so
// the same index gives the same steps in each.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"a file written over in place, not synced",
         [] {
             Write("a", "new", false);
             Cut();
         },
         kStart},
        {"a file written over in place and synced",
         [] {
             Write("a", "new", true);
             Cut();
         },
         With({{"a", "new"}})},
        {"a new file whose folder is synced but not the file: its name stays, empty",
         [] {
             // Syncing the folder keeps the name "b" but says nothing about the three bytes behind
             // it, so the file comes back with no contents.
             Write("b", "new", false);
             SyncFolder(".");
             Cut();
         },
         With({{"b", ""}})},
        {"a new file synced, its folder not",
         [] {
             // The data is kept but no name leads to it after the cut, so nothing of "b" is
             // expected in the tree.
             Write("b", "new", true);
             Cut();
         },
         kStart},
        {"a replacement renamed over the old file, its folder not synced",
         [] {
             // Neither the name ".a.saving" nor the rename was synced, so "a" is the old file
             // again and the temporary name must not be left behind either.
             Write(".a.saving", "new", true);
             Check(::rename(".a.saving", "a"));
             Cut();
         },
         kStart},
        {"a replacement synced, renamed and its folder synced",
         [] {
             Write(".a.saving", "new", true);
             Check(::rename(".a.saving", "a"));
             SyncFolder(".");
             Cut();
         },
         With({{"a", "new"}})},
        {"a replacement renamed with its folder synced but never itself",
         [] {
             // The kept rename has already let go of the old file, so "a" leads to the
             // replacement, whose data was never synced: empty, neither "old" nor "new".
             Write(".a.saving", "new", false);
             Check(::rename(".a.saving", "a"));
             SyncFolder(".");
             Cut();
         },
         With({{"a", ""}})},
        {"a rename across two folders with only its target's folder synced",
         [] {
             // The rename touches two folders and counts as one change. With the source's side
             // unsynced it is taken back whole, so the file must not show up under both names or
             // under none.
             Check(::rename("d/x", "e/x"));
             SyncFolder("e");
             Cut();
         },
         kStart},
        {"a rename across two folders with both synced",
         [] {
             Check(::rename("d/x", "e/x"));
             SyncFolder("e");
             SyncFolder("d");
             Cut();
         },
         With({{"e/x", "x"}}, {"d/x"})},
        {"two folders exchanged, not synced",
         [] {
             // The names "d" and "e" are entries of the parent, so a sync of "." is what would
             // keep the exchange.
             Exchange("d", "e", RENAME_EXCHANGE);
             Cut();
         },
         kStart},
        {"two folders exchanged and synced",
         [] {
             // The folders swap names along with what they hold: "x" is now found under "e", and
             // "d" is the empty one. Both folder names stay in the expected tree.
             Exchange("d", "e", RENAME_EXCHANGE);
             SyncFolder(".");
             Cut();
         },
         With({{"e/x", "x"}}, {"d/x"})},
        {"a folder renamed to a free name (no replace), not synced",
         [] {
             Exchange("d", "f", RENAME_NOREPLACE);
             Cut();
         },
         kStart},
        {"a folder made with a file in it, the file and the folder synced but not its parent",
         [] {
             // Everything below "m" is synced, but the name "m" in its parent is not, so the whole
             // branch is unreachable after the cut and must go.
             Check(::mkdir("m", 0755));
             Write("m/y", "y", true);
             SyncFolder("m");
             Cut();
         },
         kStart},
        {"a folder made by a path ending in '/', synced itself but not its parent",
         [] {
             // Made as "m/" and synced as "m": both spellings have to be taken for the same
             // folder, and its parent is still ".".
             Check(::mkdir("m/", 0755));
             SyncFolder("m");
             Cut();
         },
         kStart},
        {"two folders made, the new one's parent synced but not the first's",
         [] {
             // The sync of "m" keeps the name "n" inside it, yet "m" itself has no kept name, so
             // both are gone.
             Check(::mkdir("m", 0755));
             Check(::mkdir("m/n", 0755));
             SyncFolder("m");
             Cut();
         },
         kStart},
        {"a folder made and its parent synced",
         [] {
             Check(::mkdir("m", 0755));
             SyncFolder(".");
             Cut();
         },
         With({{"m/", ""}})},
        {"a file and a folder removed, not synced",
         [] {
             Check(::unlink("a"));
             Check(::unlink("d/x"));
             Check(::rmdir("d"));
             Cut();
         },
         kStart},
        {"a file and a folder removed and synced",
         [] {
             // rmdir takes empty folders, so "d/x" goes first. Its removal is never synced in "d",
             // but with the removal of "d" kept in "." there is no way left to reach it.
             Check(::unlink("a"));
             Check(::unlink("d/x"));
             Check(::rmdir("d"));
             SyncFolder(".");
             Cut();
         },
         With({}, {"a", "d/", "d/x"})},
        {"a file removed after it was written over, not synced",
         [] {
             // Two changes to undo on one file: its name has to come back, and with the contents
             // "old" rather than the unsynced "new".
             Write("a", "new", false);
             Check(::unlink("a"));
             Cut();
         },
         kStart},
    };
    return cases;
}

// Three blocks and a bit of one letter each.
const std::string kBlocks(3 * 4096 + 100, 'p');
// As long as kBlocks (12388 bytes) but of another letter, so each byte after a cut shows which of
// the two writes it came from.
const std::string kOther(3 * 4096 + 100, 'q');

// The cuts that leave more of a file's unsynced data than its last sync kept.
const std::vector<Case>& DataCases() {
    static const std::vector<Case> cases = {
        {"sizes: a file written over in place and grown, not synced: its old bytes, zeros past them",
         [] {
             // The size grows from 3 to 5 bytes. The length is given to the string because a plain
             // literal would end at its first zero.
             Write("a", "newer", false);
             Cut();
         },
         With({{"a", std::string("old\0\0", 5)}}), "size"},
        {"sizes: a new file whose folder is synced but not the file: zeros of its size",
         [] {
             // The same steps leave an empty file in the other table; here the size of 3 is kept
             // without the data.
             Write("b", "new", false);
             SyncFolder(".");
             Cut();
         },
         With({{"b", std::string(3, '\0')}}), "size"},
        {"sizes: a replacement renamed with its folder synced but never itself: zeros of its size",
         [] {
             Write(".a.saving", "new", false);
             Check(::rename(".a.saving", "a"));
             SyncFolder(".");
             Cut();
         },
         With({{"a", std::string(3, '\0')}}), "size"},
        {"sizes: a file written over in place and synced stays",
         [] {
             Write("a", "new", true);
             Cut();
         },
         With({{"a", "new"}}), "size"},
        {"sizes: a new file synced, its folder not: gone with its name",
         [] {
             Write("b", "new", true);
             Cut();
         },
         kStart, "size"},
        {"torn: a new file of three blocks and a bit, its folder synced but not the file: its first block",
         [] {
             // Of the 12388 unsynced bytes the first 4096 land, and the file ends there.
             Write("b", kBlocks, false);
             SyncFolder(".");
             Cut();
         },
         With({{"b", kBlocks.substr(0, 4096)}}), "torn"},
        {"torn: a synced file written over from its start, not synced: the first block new, the rest old",
         [] {
             // The old contents are synced, name included, so the torn write falls back on them:
             // 4096 bytes of 'q', then 8292 of 'p'.
             Write("b", kBlocks, true);
             SyncFolder(".");
             WriteAt("b", kOther, 0);
             Cut();
         },
         With({{"b", kOther.substr(0, 4096) + kBlocks.substr(4096)}}), "torn"},
        {"torn: a write in the middle of a synced file: new up to the end of its first block",
         [] {
             // The write covers bytes 5000 to 10999. It starts in the block from 4096 to 8191, so
             // its first 3192 bytes land and the old contents go on from 8192.
             Write("b", kBlocks, true);
             SyncFolder(".");
             WriteAt("b", kOther.substr(0, 6000), 5000);
             Cut();
         },
         With({{"b", kBlocks.substr(0, 5000) + kOther.substr(0, 8192 - 5000) + kBlocks.substr(8192)}}), "torn"},
        {"torn: a small file written over in place lies in one block: it lands whole",
         [] {
             // Five bytes fit in the first block, so both the new data and the new size are
             // expected without a sync.
             Write("a", "newer", false);
             Cut();
         },
         With({{"a", "newer"}}), "torn"},
        {"torn: a new file never synced, its folder not: gone with its name",
         [] {
             Write("b", kBlocks, false);
             Cut();
         },
         kStart, "torn"},
    };
    return cases;
}

// A name other than "data" gives the first table, the empty one used when the variable is not set
// included.
const std::vector<Case>& Table(const std::string& name) { return name == "data" ? DataCases() : Cases(); }

// Trees are compared as this text, so a failure prints something readable instead of zeros and
// thousands of equal letters.
std::string Shown(const drassel::kill::Tree& tree) {
    std::string out;
    for (const auto& [path, contents] : tree) {
        out += " " + path;
        if (path.back() == '/') continue;
        std::string text;
        // Long or unprintable contents as runs: "<count>x<byte>".
        for (size_t at = 0; at < contents.size();) {
            size_t end = at;
            while (end < contents.size() && contents[end] == contents[at]) ++end;
            const unsigned char c = static_cast<unsigned char>(contents[at]);
            // Runs of more than three equal bytes and control bytes are written as a count and a
            // byte value: a block of 'p' gives [4096x112], and "old" with two zeros gives
            // old[2x0].
            if (end - at > 3 || c < 32) text += "[" + std::to_string(end - at) + "x" + std::to_string(c) + "]";
            else text += contents.substr(at, end - at);
            at = end;
        }
        out += "=\"" + text + "\"";
    }
    return out;
}

// Runs each case of the table: the writer under the library, cut at its last counted call.
void RunTable(const std::string& table, const char* filter) {
    // This test is entered twice. The parent finds the variable unset and goes on; the program it
    // starts finds it set, performs the steps and never gets past this branch.
    if (const char* index = std::getenv(kCaseVariable)) {
        // The writer, under the library, in the folder it watches.
        const char* name = std::getenv(kTableVariable);
        Table(name != nullptr ? name : "")[std::strtoul(index, nullptr, 10)].steps();
        // Reached when no cut came, as in the counting run. Status 0 tells the parent that every
        // step worked, and the test framework gets no chance to report for the child.
        std::_Exit(0);
    }
    const std::vector<Case>& cases = Table(table);
    char base[] = "/dev/shm/drassel_cut_model_XXXXXX";
    const bool shm = ::mkdtemp(base) != nullptr;
    std::string folder = shm ? base : (fs::temp_directory_path() / "drassel_cut_model").string();
    if (!shm) fs::create_directories(folder);
    char self[4096];
    // readlink does not end the text with a zero, so one byte of the buffer is held back for it.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The stash lies beside the watched folder, not in it, so what is put there cannot appear
        // in the compared tree.
        const std::string root = folder + "/root", stash = folder + "/stash";
        fs::remove_all(root);
        fs::remove_all(stash);
        fs::create_directories(root + "/d");
        fs::create_directories(root + "/e");
        fs::create_directories(stash);
        // Each temporary stream is closed at the end of its statement, so the contents are in the
        // files before a writer is forked.
        std::ofstream(root + "/a") << "old";
        std::ofstream(root + "/d/x") << "x";
        // The writer in `at`, cut at its n-th counted call (0: never); its wait status.
        const std::string log = folder + "/calls";
        auto run = [&](const std::string& at, long cutAt) {
            std::fflush(nullptr);
            const pid_t child = ::fork();
            if (child == 0) {
                // The second run's own test output goes to a file. The descriptors made by dup2 do
                // not carry O_CLOEXEC, so 1 and 2 stay open in the new program.
                const int out = ::open((folder + "/out").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
                if (out >= 0) {
                    ::dup2(out, 1);
                    ::dup2(out, 2);
                }
                if (::chdir(at.c_str()) != 0) std::_Exit(2);
                // Set after the fork, in the child alone. In the parent these would send the next
                // RunTable down the writer's branch.
                setenv(kCaseVariable, std::to_string(i).c_str(), 1);
                setenv(kTableVariable, table.c_str(), 1);
                setenv("CALL_COUNTER_CUT_DATA", c.data, 1);
                // Takes effect at the exec below, so the calls made here to set up the child come
                // before the preloaded library is there to count them.
                setenv("LD_PRELOAD", drassel::kill::CallCounterLibrary(), 1);
                setenv("CALL_COUNTER_ROOT", at.c_str(), 1);
                setenv("CALL_COUNTER_REMOVALS", "1", 1);
                setenv("CALL_COUNTER_LOG", log.c_str(), 1);
                setenv("CALL_COUNTER_KILL_AT", std::to_string(cutAt).c_str(), 1);
                setenv("CALL_COUNTER_POWER_CUT", stash.c_str(), 1);
                ::execl(self, self, filter, static_cast<char*>(nullptr));
                ::_exit(127);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            return status;
        };
        // A run on a copy counts the calls; the cut comes at the last (the writer's Cut()).
        const std::string dry = folder + "/dry";
        // The counting run changes its folder, so it gets a copy, and `root` is still at the start
        // state for the cut run.
        fs::remove_all(dry);
        fs::copy(root, dry, fs::copy_options::recursive);
        // The cut run of the case before may have left a log; without this its lines could be
        // counted into this case.
        fs::remove(log);
        const int done = run(dry, 0);
        ASSERT_TRUE(WIFEXITED(done) && WEXITSTATUS(done) == 0) << c.what << ": the writer failed (" << done << ")";
        long calls = 0;
        {
            // One line stands for one counted call, so the number of lines is also the number of
            // the last call, the one to cut at.
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);) ++calls;
        }
        ASSERT_GT(calls, 0) << c.what;
        fs::remove(log);
        const int status = run(root, calls);
        // A writer that ends with status 0 here has run to its end, so the chosen call number was
        // not reached and the tree would prove nothing.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.what << ": not cut (" << status << ")";
        drassel::kill::Tree after = drassel::kill::TreeOf(root);
        EXPECT_EQ(Shown(after), Shown(c.after)) << c.what;
    }
    fs::remove_all(folder);
}

}  // namespace

TEST(PowerCutModel, WhatIsNotSyncedIsTakenBackAndWhatIsSyncedStays) {
    // The filter must spell this test's own name: it leads the second run back into RunTable with
    // the same table.
    RunTable("synced", "--gtest_filter=PowerCutModel.WhatIsNotSyncedIsTakenBackAndWhatIsSyncedStays");
}

TEST(PowerCutModel, ACutKeepsASizeWithoutItsDataOrTearsNewDataAtABlock) {
    RunTable("data", "--gtest_filter=PowerCutModel.ACutKeepsASizeWithoutItsDataOrTearsNewDataAtABlock");
}

}  // namespace test_power_cut_model
