// A fresh virtual PC with the mouse driver and keyboard fitted and the event library set
// up as the shell sets it up: the whole 640 x 480 screen, the pointer at (480, 240).
#pragma once
#include <string>
#include <vector>

#include "mmouse/mmouse.h"
#include "pc/machine/devices.h"
#include "pc/input/input.h"
#include "pc/input/player.h"
#include "pc/input/script.h"
#include "tests/support/pc_fixture.h"

namespace vok_test {

struct Event {
    int16_t flag, x, y;
    uint16_t key;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Event& e) {
    return o << "{" << e.flag << ", " << e.x << ", " << e.y << ", 0x" << std::hex << e.key << std::dec << "}";
}

inline Event NextEvent() {
    Event e{};
    e.flag = GetEvent(&e.x, &e.y, &e.key);
    return e;
}

class InputFixture : public PcFixture {
protected:
    void SetUp() override {
        PcFixture::SetUp();
        pc::install_input();
        ASSERT_EQ(InitMouse(), 1);
        SetMouseSize(0, 0, 639, 479);
        SetMousePos(480, 240);
    }
    void TearDown() override {
        pc::input::player::stop();
        pc::input::player::set_snapshot(nullptr);
        // Opening what cannot be opened leaves the library with neither stream.
        OpenRecordFile("Q:\\NONE\\NONE");
        OpenPlayFile("Q:\\NONE\\NONE");
        PcFixture::TearDown();
    }
    // Plays a script from now on; snapshots land in the scratch folder.
    void Play(const std::string& text) {
        std::vector<pc::input::Happening> steps;
        std::string error;
        ASSERT_TRUE(pc::input::read_script(text, steps, error)) << error;
        pc::input::player::start(std::move(steps), scratch.string(), "test script");
    }
};

}  // namespace vok_test
