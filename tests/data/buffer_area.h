// A save area and a game folder under the temporary folder, for the buffer
// tests that read and write files.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/run/runner.h"

// Gives each test an empty save folder and an empty game folder on disk. SetUp builds both under
// one root and points the runtime at them; TearDown clears the two settings and deletes the root.
// Both strings end in a slash, so a test appends a file name and passes the full path to Put or
// Get.
class BufferAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("drassel_buffers_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "save");
        std::filesystem::create_directories(root / "game");
        save = (root / "save").string() + "/";
        game = (root / "game").string() + "/";
        Runner_SetSavePrePend(save.c_str());
        Runner_SetGameDirectory(game.c_str());
    }
    void TearDown() override {
        Runner_SetSavePrePend(nullptr);
        Runner_SetGameDirectory(nullptr);
        std::filesystem::remove_all(root);
    }
    static void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened gives an empty vector, just as an empty file does.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path root;
    std::string save, game;
};
