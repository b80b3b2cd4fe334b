// A fresh virtual PC for each test: conventional memory of a chosen size and a scratch
// host folder mapped as drive D:, which is also the current drive.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/machine/boot.h"
#include "pc/dos/dosfs.h"
#include "pc/memory/memory.h"
#include "pc/machine/settings.h"
#include "support/scratch.h"

namespace vok_test {

class PcFixture : public ::testing::Test {
protected:
    ScratchDir scratch_dir;
    std::filesystem::path scratch = scratch_dir.path;

    // May be called again inside a test for a fresh machine; the old scratch folder goes.
    void SetUpPc(uint32_t memory = 655360) {
        scratch_dir = ScratchDir();
        scratch = scratch_dir.path;
        pc::Settings& s = pc::settings();
        s = pc::Settings{};
        s.memory = memory;
        s.drives[2] = "/";
        s.drives[3] = scratch.string();
        pc::boot_core();
        pc::dosfs::select_drive(3);
        pc::dosfs::change_directory("D:\\");
    }
    void SetUp() override { SetUpPc(); }

    // Writes a host file below the scratch folder (parents made as needed).
    std::filesystem::path WriteFile(const std::string& rel, const std::string& content) {
        std::filesystem::path p = scratch / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::string ReadFile(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

}  // namespace vok_test
