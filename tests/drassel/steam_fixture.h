// The game with the folder-backed Steam stand-in: a program folder of its own
// holding the build's game files, the stand-in library and its settings, and
// the stand-in's data folder in a temporary place.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drassel_fixture.h"
#include "runtime/net/steam.h"

namespace drassel::steam {

// The local user the stand-in answers as.
inline constexpr const char* kUserId = "76561197960265729";
inline constexpr const char* kPersona = "Tester";

struct Folders {
    std::string program;  // ends with '/'
    std::string data;     // the stand-in's own folder (workshop/, user_<id>/), ends with '/'
};

// Makes the folders and points the stand-in at them; call before Boot and
// boot with Options(folders).
inline Folders Prepare() {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/drassel_steam_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return {};
    const fs::path root = pattern;
    const fs::path program = root / "program";
    fs::create_directories(program);
    const fs::path build = fs::path(DRASSEL_PROGRAM_FILE).parent_path();
    // Libraries are copied: the runtime loads them only from inside the
    // program folder, which a link to the build folder leaves.
    for (const auto& entry : fs::directory_iterator(build)) {
        if (!entry.is_regular_file()) continue;
        if (entry.path().extension() == ".dll")
            fs::copy_file(entry.path(), program / entry.path().filename());
        else
            fs::create_symlink(entry.path(), program / entry.path().filename());
    }
    fs::remove(program / "steam_appid.txt");
    fs::copy_file(STEAM_STANDIN_PATH, program / STEAM_LIBRARY_NAME);
    std::ofstream(program / "steam_standin.ini")
        << "game_name=Drassel Engine\nuser_id=" << kUserId << "\npersona_name=" << kPersona << "\n";
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    return {program.string() + "/", (root / "data" / "Drassel Engine" / "steam_standin").string() + "/"};
}

// The game's save area is the one the stand-in finds too (its own folder
// lies inside it), as beside the real program.
inline BootOptions Options(const Folders& folders, BootOptions options = {}) {
    options.programFolder = folders.program;
    options.programFile = folders.program + "drassel";
    options.saveArea = std::filesystem::path(folders.data).parent_path().parent_path().string() + "/";
    return options;
}

}  // namespace drassel::steam
