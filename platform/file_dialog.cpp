/*
 * Runs zenity as a child with its standard output on a pipe, collects what it prints until the
 * pipe closes, then waits for its exit. The output counts as a path only when the child exited
 * with 0 and printed something. The call blocks until the dialog is gone, and *chosen is written
 * only on success.
 */
#include "platform/file_dialog.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

bool Platform_OpenFileDialog(const char* title, const char* filter, std::string* chosen) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::string titleArg = std::string("--title=") + (title != nullptr ? title : "");
    std::string filterArg = std::string("--file-filter=") + (filter != nullptr ? filter : "*");
    std::vector<char*> argv = {const_cast<char*>("zenity"), const_cast<char*>("--file-selection"),
                               titleArg.data(), filterArg.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, "zenity", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's writing end must be closed before the reading starts: while it is open, read
    // never reports the end and the loop would hang.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }
    std::string output;
    char block[1024];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], block, sizeof(block));
        if (n > 0) {
            output.append(block, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    // Collects the child so that it does not stay behind as a zombie; a signal only restarts the
    // wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty()) return false;
    *chosen = output;
    return true;
}
