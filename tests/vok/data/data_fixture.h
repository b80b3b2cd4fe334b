// The virtual PC of pc_fixture.h with the shell's globals cleared around each test:
// the program directory is D:\ unless a test sets another.
#pragma once
#include <ostream>
#include <string>

#include "pc/memory/memory.h"
#include "support/pc_fixture.h"
#include "vok/globals.h"

namespace vok_test {

class DataFixture : public PcFixture {
protected:
    std::string exe_dir = "D:";

    void SetUpPc(uint32_t memory = 655360) {
        PcFixture::SetUpPc(memory);
        ClearGlobals();
        SetExeDir("D:");
    }
    void SetUp() override { SetUpPc(); }
    void TearDown() override {
        ClearGlobals();
        PcFixture::TearDown();
    }
    void SetExeDir(const std::string& dir) {
        exe_dir = dir;
        vok_str[EXE_PATH] = exe_dir.data();
    }
    static void ClearGlobals() {
        for (auto& s : vok_str) s = nullptr;
        for (auto& p : vok_pos) p = Position{};
        for (auto& c : vok_rgb) c = ColorSpec{};
        main_menu = nullptr;
        displayed_menus = nullptr;
        input_list = nullptr;
        font_data = nullptr;
        char_width = 8;
        char_height = 16;
    }
    // Blocks handed out and paragraphs free: equal before and after means nothing leaked.
    struct ArenaState {
        uint32_t used, free;
        bool operator==(const ArenaState&) const = default;
        friend void PrintTo(const ArenaState& a, std::ostream* os) {
            *os << a.used << " blocks used, " << a.free << " paragraphs free";
        }
    };
    static ArenaState Arena() { return {pc::mem::used_blocks(), pc::mem::free_paragraphs()}; }
};

// A text from the shell, or "(none)" for a null one, so that none and empty differ.
inline std::string Text(const char* s) { return s ? std::string("\"") + s + "\"" : "(none)"; }

}  // namespace vok_test
