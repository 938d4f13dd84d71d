// Whole files read at a resolved path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/graphics/graphics_seams.h"

namespace fs = std::filesystem;

namespace {

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("drassel_whole_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path folder;
};

TEST_F(WholeFileTest, ReadsEveryByte) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty.bin", {}},
        {"one.bin", {0x7F}},
        {"text.txt", {'a', '\r', '\n', 0, 'b'}},
        {"big.bin", std::vector<uint8_t>(70000, 0xA5)},
    };
    for (const auto& c : cases) {
        const fs::path path = Write(c.name, c.bytes);
        int size = -7;
        uint8_t* block = LoadSave_ReadWholeFile(path.c_str(), &size);
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_EQ(size, static_cast<int>(c.bytes.size())) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(block, block + size), c.bytes) << c.name;
        MEM_FREE(block);
        block = LoadSave_ReadWholeFile(path.c_str(), nullptr);
        EXPECT_NE(block, nullptr) << c.name << ": the size is optional";
        MEM_FREE(block);
    }
}

TEST_F(WholeFileTest, WhatDoesNotOpenGivesNullAndLeavesTheSize) {
    const std::string missing = (folder / "missing.bin").string();
    const std::string sub = (folder / "sub").string();
    const char* cases[] = {nullptr, "", missing.c_str(), sub.c_str(), "/dev/null"};
    for (const char* path : cases) {
        int size = -7;
        EXPECT_EQ(LoadSave_ReadWholeFile(path, &size), nullptr) << (path ? path : "null");
        EXPECT_EQ(size, -7) << (path ? path : "null");
    }
}

}  // namespace
