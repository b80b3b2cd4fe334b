// The readers with too little conventional memory: whatever is left out, the tree is
// consistent and every block goes back.
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data_fixture.h"
#include "dos/alloc.h"
#include "tree_dump.h"
#include "vok/create.h"
#include "vok/freemenu.h"
#include "vok/menufile.h"

namespace {
using vok_test::DataFixture;
using vok_test::Dump;

// What must hold of any tree the reader gives, however little memory it had.
void CheckActions(const Action* a, std::string& problems) {
    for (; a; a = a->next) {
        switch (a->kind) {
            case ACT_CALL:
            case ACT_DISPLAY:
            case ACT_CD:
                if (!a->text) problems += "enabled action without its text\n";
                break;
            case ACT_INPUT:
            case ACT_INPUT_ROW:
                if (!a->text || !a->qualifier || !a->name_or_body) problems += "enabled INPUT missing a part\n";
                break;
            // An IF needs its name and then shares the body check below, where name_or_body is a
            // list of actions and not a name as in INPUT.
            case ACT_IF:
                if (!a->text) problems += "enabled IF without a name\n";
                [[fallthrough]];
            case ACT_NONE:
                // A disabled action may still hold a body, and the actions in it must meet the
                // same rules as those at the top level.
                if (a->kind == ACT_NONE && (a->text || a->qualifier || a->initial)) problems += "disabled action holds text\n";
                CheckActions(static_cast<const Action*>(a->name_or_body), problems);
                break;
            default:
                if (a->text || a->qualifier || a->name_or_body || a->initial) problems += "kind without slots holds some\n";
        }
    }
}

void CheckMenu(const MenuList* m, const std::set<std::string>& labels, std::string& problems) {
    // A label takes two rows, so entries start at row 2 under one and at row 0 without. A labelled
    // menu of two entries has them on rows 2 and 3, and its rows value is 4.
    int16_t row = m->label ? 2 : 0;
    size_t width = m->label ? std::strlen(m->label) : 0;
    const MenuEntry* prev = nullptr;
    for (const MenuEntry* e = m->entries; e; prev = e, e = e->next) {
        if (e->prev != prev) problems += "broken back link\n";
        if (e->row != row++) problems += "entry row out of step\n";
        // An entry without a label is accepted but still takes its row. A label outside the set,
        // such as "hidden", means an action line was read as a menu line.
        if (e->label) {
            width = std::max(width, std::strlen(e->label));
            if (!labels.count(e->label)) problems += std::string("unexpected entry ") + e->label + "\n";
        }
        if (e->submenu) CheckMenu(e->submenu, labels, problems);
        CheckActions(e->actions, problems);
    }
    if (m->rows != row) problems += "rows do not match the entries\n";
    // Two columns are added to the longest text: with "Run diagnostics" (15 characters) as the
    // longest, the width is 17.
    if (m->width != static_cast<int16_t>(width + 2)) problems += "width does not match the labels\n";
}

class Exhaustion : public DataFixture {
protected:
    // 64 KB is 4096 paragraphs of 16 bytes, which is also the bound of the sweep over free memory
    // in the menu test.
    void SetUp() override { SetUpPc(64 * 1024); }
    // Leaves exactly `paragraphs` of the arena free; the rest is one block.
    void* LeaveFree(uint32_t paragraphs) {
        // Counted in paragraphs, while AllocMem takes bytes, hence the factor of 16. One block can
        // fill the rest because the size is taken from the largest free block.
        uint32_t fill = pc::mem::largest_free() - paragraphs;
        return fill ? AllocMem(fill * 16u) : nullptr;
    }
};

TEST_F(Exhaustion, MenuTreesStayConsistentAndEveryBlockGoesBack) {
    using Files = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        Files files;
        std::set<std::string> labels;
    } cases[] = {
        {"the Utilities menu",
         {{"M.MNU",
           "LABEL \"Utilities\"\n"
           "ENTRY \"Run diagnostics\", DIAG.HLP, DIAGF1.HLP\nCALL DIAG.EXE /A\nEND\n"
           "ENTRY \"Install driver\", INST.HLP\nINPUT \"Install to:\", PATH, %DIR \"D:\\DRV\"\n"
           "IF %DIR \"d:\\drv\"\nDISPLAY DEFAULT.TXT\nEND\nCALL %Exe_Path\\INSTALL.EXE %DIR\nEND\n"
           "SUBMENU \"Video modes\", MODES.HLP, , MODES.MNU\n"
           "ENTRY \"Leave the shell\"\nEXIT\nEND\n"},
          {"MODES.MNU", "LABEL \"Modes\"\nENTRY \"VGA\"\nSET_VGA_MODE\nEND\nENTRY \"Query\"\nGET_VIDEO_MODE\nEND\n"}},
         {"Run diagnostics", "Install driver", "Video modes", "Leave the shell", "VGA", "Query"}},
        // Menu lines among the actions of an entry or an IF that could not be made
        // must still be read as action lines. Were they taken for menu lines, the
        // short label would give back the long one's room for the hidden entry.
        {"menu lines among actions",
         {{"M.MNU",
           "LABEL \"" + std::string(100, 'L') + "\"\n"
           "ENTRY \"A\"\nCALL X\nLABEL \"\"\nENTRY \"hidden\"\nEND\n"
           "ENTRY \"B\"\nIF %A \"y\"\nEND\nLABEL \"\"\nENTRY \"hidden\"\nEND\n"
           "SUBMENU \"S\", , , S.MNU\nENTRY \"C\"\nINPUT \"p\"; NUMBER, %N \"1\"\nEND\n"},
          {"S.MNU", "ENTRY \"D\"\nCD X\nEND\n"}},
         {"A", "B", "C", "D", "S"}},
    };
    for (const auto& c : cases) {
        SetUp();
        for (const auto& [name, text] : c.files) WriteFile(name, text);
        // This read with the whole arena free gives the reference. Its dump is a string of its
        // own, so the tree can be freed before the sweep starts.
        MenuList* full_menu = RdMenuFile("M.MNU");
        const std::string full = Dump(full_menu);
        FreeMenuList(full_menu);
        bool complete = false;
        // Each round gives the reader one paragraph more, so its allocations fail at ever later
        // points until the dump equals the reference.
        for (uint32_t free = 0; !complete && free < 4096; ++free) {
            void* filler = LeaveFree(free);
            // Taken with the filler already in place, so the filler counts on both sides and must
            // be freed after the comparison.
            auto before = Arena();
            AddInputString("%Exe_Path", "D:\\SHELL");
            MenuList* menu = RdMenuFile("M.MNU");
            // Added while the tree is still held, so this string has to fit in what the reader
            // left over.
            AddInputString("%DIR", "C:\\DRV");
            std::string problems;
            if (menu) CheckMenu(menu, c.labels, problems);
            EXPECT_EQ(problems, "") << c.what << ", " << free << " paragraphs free:\n" << Dump(menu);
            complete = Dump(menu) == full;
            FreeMenuList(menu);
            FreeInputList(input_list);
            // The list head is a global that outlives the round; the next round must start from an
            // empty list, not from freed entries.
            input_list = nullptr;
            EXPECT_EQ(Arena(), before) << c.what << ", " << free << " paragraphs free";
            FreeMem(filler);
        }
        // Without this, a sweep that reached its bound with the tree still cut short could pass.
        EXPECT_TRUE(complete) << c.what << ": with room enough the whole tree is read";
    }
}

TEST_F(Exhaustion, InputStringsGiveEveryBlockBack) {
    bool complete = false;
    for (uint32_t free = 0; !complete; ++free) {
        void* filler = LeaveFree(free);
        auto before = Arena();
        int16_t stored = AddInputString("%Exe_Path", "D:\\SHELL");
        stored += AddInputString("%A", std::string(40, 'a').c_str());
        stored += AddInputString("%A", std::string(80, 'b').c_str());
        // The results are summed, and 3 means that all three calls stored their string. This is
        // what ends the loop, which has no upper bound.
        complete = stored == 3;
        // A call that ran out of memory halfway must not leave an entry in the list with its name
        // or value null.
        for (const InputString* s = input_list; s; s = s->next) {
            ASSERT_NE(s->name, nullptr);
            ASSERT_NE(s->value, nullptr);
        }
        FreeInputList(input_list);
        input_list = nullptr;
        EXPECT_EQ(Arena(), before) << free << " paragraphs free";
        FreeMem(filler);
    }
}
}  // namespace
