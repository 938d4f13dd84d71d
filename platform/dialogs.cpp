/*
 * Asks the user questions through native dialogs and hands back the answers. Yes/no questions go
 * to the window layer's message box, while text, login and file dialogs run zenity as a child
 * process and read its standard output. When a dialog cannot be shown, the request is reported on
 * stderr and a fixed answer is returned, so callers never wait for a user who is not there. The
 * headless flag and the file answer hook are process-wide and steer the calls made after they are
 * set.
 */
#include "platform/dialogs.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/window.h"

namespace {

bool g_headless = false;
FileDialogAnswer g_fileAnswer = nullptr;

bool CanShow() {
    if (g_headless || !Video_HasDisplay()) return false;
    return access("/usr/bin/zenity", X_OK) == 0;
}

// Runs zenity with the arguments (no shell); its standard output without the
// final line break. True when it ended with status 0 (OK).
bool RunZenity(const std::vector<std::string>& args, std::string* output) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // The pointers lead into args, which has to stay unchanged until execv. The array is built
    // before the fork, so the child allocates nothing.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("zenity"));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv("/usr/bin/zenity", argv.data());
        // Reached only when execv fails. _exit skips the parent's exit handlers and stdio buffers
        // copied by the fork, and status 127 makes the call return false.
        _exit(127);
    }
    // The parent's write end has to be closed, or read would never see the end of the output.
    close(fds[1]);
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting: a child blocked on a full pipe would never exit, and
    // waitpid would hang.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (output != nullptr) *output = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Report(const char* caption, const char* text, const char* answer) {
    std::fprintf(stderr, "%s: %s\n[%s]\n", caption != nullptr ? caption : "", text != nullptr ? text : "",
                 answer);
    std::fflush(stderr);
}

std::string Or(const char* s) { return s != nullptr ? s : ""; }

}  // namespace

void Dialog_SetHeadless(bool headless) { g_headless = headless; }

void Dialog_SetFileDialogAnswer(FileDialogAnswer answer) { g_fileAnswer = answer; }

bool Dialog_AskQuestion(const char* caption, const char* text, bool defaultYes) {
    enum { kYes = 1, kNo = 0 };
    const MessageBoxButton buttons[2] = {{kYes, "Yes"}, {kNo, "No"}};
    // Only the headless flag matters here, not CanShow, since this dialog does not use zenity.
    if (g_headless) {
        Report(caption, text, defaultYes ? "Yes" : "No");
        return defaultYes;
    }
    return MessageBox_Show(text, caption, buttons, 2, defaultYes ? kYes : kNo, kNo, MessageBoxIcon::None) == kYes;
}

// Without a dialog the default text counts as confirmed. A cancelled dialog returns false and
// leaves *answer as it was.
bool Dialog_AskText(const char* caption, const char* prompt, const char* defaultText, std::string* answer) {
    if (!CanShow()) {
        Report(caption, prompt, (std::string("OK: ") + Or(defaultText)).c_str());
        *answer = Or(defaultText);
        return true;
    }
    std::string out;
    if (!RunZenity({"--entry", "--title=" + Or(caption), "--text=" + Or(prompt), "--entry-text=" + Or(defaultText)},
                   &out))
        return false;
    *answer = out;
    return true;
}

bool Dialog_AskLogin(const char* caption, const char* defaultUser, const char* defaultPassword, std::string* user,
                     std::string* password) {
    if (!CanShow()) {
        // Only the user name is reported; the password stays out of the log.
        Report(caption, "Username / Password", (std::string("OK: ") + Or(defaultUser)).c_str());
        *user = Or(defaultUser);
        *password = Or(defaultPassword);
        return true;
    }
    // zenity prints "user|password".
    std::string out;
    if (!RunZenity({"--password", "--username", "--title=" + Or(caption)}, &out)) return false;
    // Splits at the first bar, so a password may contain more: "ann|a|b" gives "ann" and "a|b".
    // With no bar the whole output is the user name.
    const size_t bar = out.find('|');
    *user = out.substr(0, bar);
    *password = bar == std::string::npos ? std::string() : out.substr(bar + 1);
    return true;
}

bool Dialog_ChooseFile(const FileDialogRequest& request, std::string* path) {
    // The hook goes before every check, so it answers in headless runs too.
    if (g_fileAnswer != nullptr) return g_fileAnswer(request, path);
    if (!CanShow()) {
        Report(request.title.empty() ? (request.save ? "Save As" : "Open") : request.title.c_str(),
               request.defaultName.c_str(), "Cancel");
        return false;
    }
    std::vector<std::string> args = {"--file-selection"};
    if (request.save) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
    }
    if (!request.title.empty()) args.push_back("--title=" + request.title);
    std::string start = request.folder;
    // The closing slash makes zenity start inside the folder even when no file name follows.
    if (!start.empty() && start.back() != '/') start += '/';
    start += request.defaultName;
    // The extension is added only to a name without a dot: "level" with "dat" becomes "level.dat",
    // while "level.old" stays.
    if (request.save && !request.defaultExtension.empty() && !request.defaultName.empty() &&
        request.defaultName.find('.') == std::string::npos)
        start += "." + request.defaultExtension;
    if (!start.empty()) args.push_back("--filename=" + start);
    // "name|pattern|name|pattern": each pair is one filter; patterns are split at ';'.
    size_t at = 0;
    const std::string& f = request.filter;
    while (at < f.size()) {
        size_t bar = f.find('|', at);
        // A last name without a pattern is dropped.
        if (bar == std::string::npos) break;
        const std::string name = f.substr(at, bar - at);
        size_t end = f.find('|', bar + 1);
        // The last pattern has no closing bar and runs to the end; at then passes f.size() and the
        // loop stops.
        if (end == std::string::npos) end = f.size();
        std::string patterns = f.substr(bar + 1, end - bar - 1);
        for (char& c : patterns)
            if (c == ';') c = ' ';
        // "Levels|*.a;*.b" becomes "Levels | *.a *.b", as zenity separates patterns by spaces.
        args.push_back("--file-filter=" + name + " | " + patterns);
        at = end + 1;
    }
    std::string out;
    // An OK without a path is treated like a cancel, so true means *path is not empty on this
    // route.
    if (!RunZenity(args, &out) || out.empty()) return false;
    *path = out;
    return true;
}
