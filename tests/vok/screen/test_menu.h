// A menu held by the test, laid out as the menu file reader lays it out: the width is
// the longest text plus 2, entries start on row 2 under a label, else on row 0.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "vok/freemenu.h"
#include "vok/records.h"

namespace vok_test {

struct TestMenu {
    MenuList m{};
    std::unique_ptr<MenuEntry[]> e;
    size_t count = 0;

    TestMenu(const char* label, std::vector<const char*> labels, int16_t x, int16_t y)
        : e(new MenuEntry[labels.size()]()), count(labels.size()) {
        m.label = const_cast<char*>(label);
        m.pos = {x, y};
        size_t longest = label ? strlen(label) : 0;
        int16_t first = label ? 2 : 0;
        for (size_t i = 0; i < count; ++i) {
            e[i].row = static_cast<int16_t>(first + i);
            e[i].label = const_cast<char*>(labels[i]);
            if (labels[i] && strlen(labels[i]) > longest) longest = strlen(labels[i]);
            e[i].prev = i ? &e[i - 1] : nullptr;
            e[i].next = i + 1 < count ? &e[i + 1] : nullptr;
        }
        m.entries = count ? &e[0] : nullptr;
        m.width = static_cast<int16_t>(longest + 2);
        m.rows = static_cast<int16_t>(count + first);
        m.active = 1;
    }
    // Frees the saved areas (the screen is left as it is).
    ~TestMenu() {
        FreeSaveRectList(m.window_save);
        FreeSaveRectList(m.help_save);
    }
    MenuEntry* operator[](size_t i) { return &e[i]; }
};

}  // namespace vok_test
