// vokcheck agrees with the shell: for every broken menu of the case table, the entries
// it lists as shown are those of the tree the shell's own reader builds.
#include <gtest/gtest.h>

#include "cases.h"
#include "pc/machine/boot.h"
#include "pc/dos/dosfs.h"
#include "pc/machine/settings.h"
#include "tools/vokcheck/check.h"
#include "vok/freemenu.h"
#include "vok/globals.h"
#include "vok/menufile.h"

namespace vokcheck_test {
namespace {

void DumpTree(const MenuList* m, int depth, std::string& out) {
    for (const MenuEntry* e = m->entries; e; e = e->next) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ') +
               (e->label ? "\"" + vokcheck::Shown(e->label) + "\"" : std::string("(no label)")) + "\n";
        if (e->submenu) DumpTree(e->submenu, depth + 1, out);
    }
}

// The tree as the shell reads it from the folder's main menu.
std::string ShellTree(const std::string& folder) {
    pc::Settings& s = pc::settings();
    s = pc::Settings{};
    s.drives[3] = folder;
    pc::boot_core();
    pc::dosfs::select_drive(3);
    static char exe_path[] = "D:";
    vok_str[EXE_PATH] = exe_path;
    MenuList* menu = RdMenuFile("MAIN.MNU");
    std::string out;
    if (menu) DumpTree(menu, 0, out);
    FreeMenuList(menu);
    vok_str[EXE_PATH] = nullptr;
    return out;
}

// vokcheck's list without the places: "  FILE:LINE: label" becomes "  label".
std::string Labels(const std::string& tree) {
    std::string out;
    size_t start = 0;
    while (start < tree.size()) {
        size_t end = tree.find('\n', start);
        std::string line = tree.substr(start, end - start);
        start = end + 1;
        size_t indent = line.find_first_not_of(' ');
        size_t label = line.find(": ", indent);
        out += line.substr(0, indent) + line.substr(label + 2) + "\n";
    }
    return out;
}

TEST(VokcheckAgrees, EntriesShownAreThoseTheShellReads) {
    int menus = 0;
    for (const Case& c : Cases()) {
        bool menu_case = false;
        for (const auto& [name, content] : c.files) menu_case |= name.ends_with(".MNU");
        if (!menu_case) continue;
        ++menus;
        SCOPED_TRACE(c.name);
        Folder folder(c.key_lines, c.files, c.extra_ini);
        Result r = RunVokcheck({"--tree", folder.path()});
        EXPECT_EQ(Labels(r.output), ShellTree(folder.path())) << r.output;
    }
    EXPECT_GT(menus, 10);  // the table's menu cases were found
}

TEST(VokcheckAgrees, EachEntryIsPlacedOnItsLine) {
    Folder folder({}, {{"MAIN.MNU", "LABEL \"Main\"\nENTRY \"List folder\", LIST.HLP\n    CALL ls\nENTRY \"Date\"\n"
                                    "    CALL date\nEND\nSUBMENU \"More\", , , SUB.MNU\n"},
                       {"SUB.MNU", "\nENTRY \"Inner\"\n    EXIT\nEND\n"}});
    EXPECT_EQ(RunVokcheck({"--tree", folder.path()}).output,
              "MAIN.MNU:2: \"List folder\"\n"
              "MAIN.MNU:7: \"More\"\n"
              "  SUB.MNU:2: \"Inner\"\n");
}

}  // namespace
}  // namespace vokcheck_test
