/*
 * Writes menu files, has RdMenuFile turn them into a tree of MenuList, MenuEntry and Action, and
 * compares the tree as text. The fixture's Read does the whole round and frees the tree again, so
 * its cases also test FreeMenuList. In the text, indentation shows nesting and kind is the number
 * of the action. The layout can be worked out by hand: a label adds two rows above the entries, so
 * the first entry is at row 2 instead of 0, and the width is the longest label plus 2.
 */
#include "vok/menufile.h"

#include <string>
#include <utility>
#include <vector>

#include "data_fixture.h"
#include "tree_dump.h"
#include "vok/freemenu.h"

namespace {
using vok_test::DataFixture;
using vok_test::Dump;

using Files = std::vector<std::pair<std::string, std::string>>;

class MenuFile : public DataFixture {
protected:
    // Writes the files, reads M.MNU, and gives the tree as text; the tree goes back
    // to the arena and must leave it as it was.
    std::string Read(const Files& files, const char* main = "M.MNU") {
        // The files stay in the scratch folder, so a test may write its own first and pass an
        // empty list. The arena is measured after this, just before the read.
        for (const auto& [name, text] : files) WriteFile(name, text);
        auto before = Arena();
        MenuList* menu = RdMenuFile(main);
        // The dump is made before the tree is freed; the string is all that is left of the tree
        // afterwards.
        std::string dump = Dump(menu);
        FreeMenuList(menu);
        EXPECT_EQ(Arena(), before) << "the tree gives back every block";
        return dump;
    }
};

// Has an IF inside an entry, so the first END after DISPLAY closes the IF and the CALL below it
// belongs to the entry again. The IF value is written in small letters and comes back as D:\DRV:
// values to compare are stored in capitals, while the INPUT value is kept as written. A SUBMENU
// line has the menu file as its fourth argument, so an F1 help that is left out still needs its
// comma.
const char* const kUtilities =
    "LABEL \"Utilities\"\n"
    "ENTRY \"Run diagnostics\", DIAG.HLP, DIAGF1.HLP\n"
    "CALL DIAG.EXE /A\n"
    "END\n"
    "ENTRY \"Install driver\", INST.HLP\n"
    "INPUT \"Install to:\", PATH, %DIR \"D:\\DRV\"\n"
    "IF %DIR \"d:\\drv\"\n"
    "DISPLAY DEFAULT.TXT\n"
    "END\n"
    "CALL %Exe_Path\\INSTALL.EXE %DIR\n"
    "END\n"
    "SUBMENU \"Video modes\", MODES.HLP, , MODES.MNU\n"
    "ENTRY \"Leave the shell\"\n"
    "EXIT\n"
    "END\n";

const char* const kModes =
    "LABEL \"Modes\"\n"
    "ENTRY \"VGA\"\n"
    "  SET_VGA_MODE\n"
    "END\n"
    "ENTRY \"Query\"\n"
    "  GET_VIDEO_MODE\n"
    "END\n";

// Four entries and two label rows make 6 rows, and "Run diagnostics" with 15 characters makes the
// width 17. The submenu is laid out by itself: 2 + 2 rows, and 5 + 2 columns for "Modes".
TEST_F(MenuFile, ReadsTheUtilitiesMenuWithItsSubmenu) {
    EXPECT_EQ(Read({{"M.MNU", kUtilities}, {"MODES.MNU", kModes}}),
              R"(menu label="Utilities" rows=6 width=17
  entry row=2 label="Run diagnostics" help="DIAG.HLP" f1="DIAGF1.HLP"
    action kind=1 text="DIAG.EXE /A" qualifier=(none) initial=(none)
  entry row=3 label="Install driver" help="INST.HLP" f1=(none)
    action kind=3 text="Install to:" qualifier="PATH" name="%DIR" initial="D:\DRV"
    action kind=7 text="%DIR" qualifier="D:\DRV" initial=(none)
      action kind=2 text="DEFAULT.TXT" qualifier=(none) initial=(none)
    action kind=1 text="%Exe_Path\INSTALL.EXE %DIR" qualifier=(none) initial=(none)
  entry row=4 label="Video modes" help="MODES.HLP" f1=(none)
    menu label="Modes" rows=4 width=7
      entry row=2 label="VGA" help=(none) f1=(none)
        action kind=8 text=(none) qualifier=(none) initial=(none)
      entry row=3 label="Query" help=(none) f1=(none)
        action kind=5 text=(none) qualifier=(none) initial=(none)
  entry row=5 label="Leave the shell" help=(none) f1=(none)
    action kind=6 text=(none) qualifier=(none) initial=(none)
)");
}

TEST_F(MenuFile, MenuLevelLinesAndLayout) {
    // A few results are easy to misjudge. A LABEL after the entries still moves them to row 2, so
    // rows depend on the final label. Commas split arguments even inside quotes: the label "Run,
    // now" is read whole, but argument 2 is then now" and H.HLP moves on to F1. In an entry
    // without END, the next ENTRY line is passed over as part of the action list. A dropped
    // submenu uses up no row.
    struct Case {
        const char *what, *file, *want;
    } cases[] = {
        {"empty file", "", "menu label=(none) rows=0 width=2\n"},
        {"only remarks", "remark\n\nEND\n", "menu label=(none) rows=0 width=2\n"},
        {"empty label still takes two rows", "LABEL \"\"\nENTRY \"A\"\nEND\n",
         "menu label=\"\" rows=3 width=3\n  entry row=2 label=\"A\" help=(none) f1=(none)\n"},
        {"label after the entries", "ENTRY \"Abcd\"\nEND\nLABEL \"T\"\n",
         "menu label=\"T\" rows=3 width=6\n  entry row=2 label=\"Abcd\" help=(none) f1=(none)\n"},
        {"label line without quotes clears the label", "LABEL \"Long title\"\nLABEL none\nENTRY \"A\"\nEND\n",
         "menu label=(none) rows=1 width=3\n  entry row=0 label=\"A\" help=(none) f1=(none)\n"},
        {"indented entry is ignored", "  ENTRY \"A\"\nEND\nENTRY \"B\"\nEND\n",
         "menu label=(none) rows=1 width=3\n  entry row=0 label=\"B\" help=(none) f1=(none)\n"},
        {"keyword letters only", "ENTRYX \"A\", H\nEND\nLABELS \"T\"\n",
         "menu label=\"T\" rows=3 width=3\n  entry row=2 label=\"A\" help=\"H\" f1=(none)\n"},
        {"entry without a label", "ENTRY , H.HLP, F.HLP\nEND\n",
         "menu label=(none) rows=1 width=2\n  entry row=0 label=(none) help=\"H.HLP\" f1=\"F.HLP\"\n"},
        {"help file left out", "ENTRY \"A\", , F.HLP\nEND\n",
         "menu label=(none) rows=1 width=3\n  entry row=0 label=\"A\" help=(none) f1=\"F.HLP\"\n"},
        {"comma in a label shifts the arguments", "ENTRY \"Run, now\", H.HLP\nEND\n",
         "menu label=(none) rows=1 width=10\n  entry row=0 label=\"Run, now\" help=\"now\"\" f1=\"H.HLP\"\n"},
        {"no terminator: the actions run to the end", "ENTRY \"A\"\nCALL X\nCALL Y\nENTRY \"B\"\n",
         "menu label=(none) rows=1 width=3\n  entry row=0 label=\"A\" help=(none) f1=(none)\n"
         "    action kind=1 text=\"X\" qualifier=(none) initial=(none)\n"
         "    action kind=1 text=\"Y\" qualifier=(none) initial=(none)\n"},
        {"last line a submenu", "SUBMENU \"S\", , , S.MNU\n",
         "menu label=(none) rows=1 width=3\n  entry row=0 label=\"S\" help=(none) f1=(none)\n"
         "    menu label=(none) rows=0 width=2\n"},
        {"submenu file missing adds no entry",
         "SUBMENU \"gone\", , , GONE.MNU\nSUBMENU \"no file\"\nENTRY \"A\"\nEND\n",
         "menu label=(none) rows=1 width=3\n  entry row=0 label=\"A\" help=(none) f1=(none)\n"},
        {"an entry after a dropped one follows the entry before it",
         "ENTRY \"A\"\nEND\nSUBMENU \"gone\", , , GONE.MNU\nENTRY \"B\"\nEND\nSUBMENU \"gone\", , , GONE.MNU\n"
         "SUBMENU \"S\", , , S.MNU\n",
         "menu label=(none) rows=3 width=3\n  entry row=0 label=\"A\" help=(none) f1=(none)\n"
         "  entry row=1 label=\"B\" help=(none) f1=(none)\n  entry row=2 label=\"S\" help=(none) f1=(none)\n"
         "    menu label=(none) rows=0 width=2\n"},
        {"carriage returns are dropped", "LABEL \"T\"\r\nENTRY \"A\", H.HLP\r\nCALL X\r\nEND\r\n",
         "menu label=\"T\" rows=3 width=3\n  entry row=2 label=\"A\" help=\"H.HLP\" f1=(none)\n"
         "    action kind=1 text=\"X\" qualifier=(none) initial=(none)\n"},
    };
    for (const auto& c : cases) {
        // S.MNU is written for each case so that a submenu can open it, while GONE.MNU does not
        // exist.
        EXPECT_EQ(Read({{"M.MNU", c.file}, {"S.MNU", ""}}), c.want) << c.what;
    }
}

// A line longer than the 511 characters a read takes is one line: its rest is never
// read as a line of its own, and the line itself is read as its keyword alone, since
// what the cut leaves is not what was written.
TEST_F(MenuFile, ALineLongerThanTheBufferIsOneLineAndLosesItsArguments) {
    const std::string entry_a = "menu label=(none) rows=1 width=3\n  entry row=0 label=\"A\" help=(none) f1=(none)\n";
    // What a cut action line turns into: kind 0 with no texts. The action stays in the list, and a
    // cut IF can still hold its nested lines.
    const std::string off = "    action kind=0 text=(none) qualifier=(none) initial=(none)\n";
    // The remark has 4 + 507 = 511 characters, so the rest starts exactly with ENTRY "B", which
    // must not become an entry. The case with 506 letters after "CALL " also comes to 511 and is
    // kept whole, because there just the line-feed is left to read. A cut ENTRY still opens its
    // entry, so the EXIT below it has a place to go.
    struct Case {
        const char* what;
        std::string file, want;
    } cases[] = {
        {"the rest of a remark is no ENTRY line",
         "REM " + std::string(507, 'x') + "ENTRY \"B\"\nEND\nENTRY \"C\"\nEND\n",
         "menu label=(none) rows=1 width=3\n  entry row=0 label=\"C\" help=(none) f1=(none)\n"},
        {"the rest of a CALL is no CALL, and the cut CALL does not run",
         "ENTRY \"A\"\nCALL echo " + std::string(497, 'x') + "CALL touch PWNED.TXT\nEND\n", entry_a + off},
        {"a cut IF is never true and keeps its nested lines",
         "ENTRY \"A\"\nIF %A \"" + std::string(600, 'y') + "\"\nCALL X\nEND\nEND\n",
         entry_a + off + "      action kind=1 text=\"X\" qualifier=(none) initial=(none)\n"},
        {"a cut EXIT does nothing", "ENTRY \"A\"\nEXIT" + std::string(600, ' ') + "\nEND\n", entry_a + off},
        {"a cut last line without its line-feed", "ENTRY \"A\"\nCALL " + std::string(5000, 'z'), entry_a + off},
        {"511 characters and then the line-feed are the whole line",
         "ENTRY \"A\"\nCALL " + std::string(506, 'w') + "\nEND\n",
         entry_a + "    action kind=1 text=\"" + std::string(506, 'w') + "\" qualifier=(none) initial=(none)\n"},
        {"a cut LABEL gives no title, a cut ENTRY no label or help",
         "LABEL \"T\"" + std::string(600, ' ') + "\nENTRY \"A\", H.HLP" + std::string(600, ' ') + "\nEXIT\nEND\n",
         "menu label=(none) rows=1 width=2\n  entry row=0 label=(none) help=(none) f1=(none)\n"
         "    action kind=6 text=(none) qualifier=(none) initial=(none)\n"},
        {"a cut SUBMENU adds no entry", "SUBMENU \"S\", , , S.MNU" + std::string(600, ' ') + "\nENTRY \"A\"\nEND\n",
         entry_a},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read({{"M.MNU", c.file}, {"S.MNU", "LABEL \"S\"\n"}}), c.want) << c.what;
    }
}

TEST_F(MenuFile, ActionLines) {
    // CALL keeps the rest of the line, trailing blanks and a closing parenthesis included, while
    // DISPLAY and CD take one word. In INPUT the separator after the prompt chooses the kind,
    // comma for 3 and semicolon for 9, and separators within the quoted prompt do not count. An
    // INPUT without prompt, type or name, and a CD without a folder, become kind 0.
    struct Case {
        const char *lines, *want;
    } cases[] = {
        {"CALL (PROG.EXE)\n", "action kind=1 text=\"PROG.EXE)\""},
        {"  (CALL  a, \"b\" = c  \n", "action kind=1 text=\"a, \"b\" = c  \""},
        {"CALL\n", "action kind=1 text=\"\""},
        {"CALLX\n", "action kind=1 text=\"X\""},
        {"DISPLAY README.TXT extra words\n", "action kind=2 text=\"README.TXT\""},
        {"DISPLAY\tA(B).TXT\n", "action kind=2 text=\"A(B).TXT\""},
        {"CD D:\\WORK other\n", "action kind=4 text=\"D:\\WORK\""},
        {"CD\n", "action kind=0 text=(none)"},
        {"GET_VIDEO_MODE now\n", "action kind=5 text=(none)"},
        {"EXIT\n", "action kind=6 text=(none)"},
        {"SET_VGA_MODE\n", "action kind=8 text=(none)"},
        {"INPUT \"Count:\"; NUMBER, %N \"10\"\n",
         "action kind=9 text=\"Count:\" qualifier=\"NUMBER\" name=\"%N\" initial=\"10\""},
        {"INPUT \"Count:\", NUMBER, %N \"10\"\n",
         "action kind=3 text=\"Count:\" qualifier=\"NUMBER\" name=\"%N\" initial=\"10\""},
        {"INPUT \"a, b; c\"; FILE, %F\n", "action kind=9 text=\"a, b; c\" qualifier=\"FILE\" name=\"%F\" initial=(none)"},
        {"INPUT \"Count:\", NUMBER\n", "action kind=0 text=(none) qualifier=(none)"},
        {"INPUT \"Count:\" NUMBER %N\n", "action kind=0 text=(none) qualifier=(none)"},
        {"INPUT no prompt, NUMBER, %N\n", "action kind=0 text=(none) qualifier=(none)"},
        {"IF %A \"y\"\nEND\n", "action kind=7 text=\"%A\" qualifier=\"Y\""},
        {"IF %A \"Yes-1 ok\"\nEND\n", "action kind=7 text=\"%A\" qualifier=\"YES-1 OK\""},
        {"IF %A\nEND\n", "action kind=7 text=\"%A\" qualifier=(none)"},
        // A value without its closing quote (or its opening one) is not known: the IF is
        // disabled, never true, and still takes its nested lines. Elsewhere such a text
        // is a missing argument.
        {"IF %SURE \"yes\nCALL rm X\nEND\n",
         "action kind=0 text=(none) qualifier=(none) initial=(none)\n      action kind=1 text=\"rm X\""},
        {"IF %SURE yes\"\nCALL rm X\nEND\n",
         "action kind=0 text=(none) qualifier=(none) initial=(none)\n      action kind=1 text=\"rm X\""},
        {"INPUT \"P:\", TEXT, %N \"abc\n", "action kind=3 text=\"P:\" qualifier=\"TEXT\" name=\"%N\" initial=(none)"},
        // Without a name the IF is disabled but still takes its nested lines.
        {"IF\nCALL X\nEND\n",
         "action kind=0 text=(none) qualifier=(none) initial=(none)\n      action kind=1 text=\"X\""},
        {"remark\nLABEL \"x\"\nENTRY \"x\"\nEXIT\n", "action kind=6 text=(none)"},
    };
    for (const auto& c : cases) {
        // Each case's lines are the action list of entry A, closed by the END added here. Entry Z
        // comes after it, so a list that ends too late swallows Z. A case with an IF must bring
        // its own END for the same reason.
        std::string dump = Read({{"M.MNU", std::string("ENTRY \"A\"\n") + c.lines + "END\nENTRY \"Z\"\n"}});
        std::string head = "menu label=(none) rows=2 width=3\n  entry row=0 label=\"A\" help=(none) f1=(none)\n";
        ASSERT_EQ(dump.substr(0, head.size()), head) << c.lines;
        // The wanted text may stop before the end of the action's line, so cases leave out the
        // fields they are not about.
        EXPECT_NE(dump.find(std::string("    ") + c.want), std::string::npos) << c.lines << dump;
        EXPECT_NE(dump.find("entry row=1 label=\"Z\""), std::string::npos) << "the list ended at its END: " << c.lines;
    }
}

TEST_F(MenuFile, TerminatorsCloseAList) {
    // A terminator counts by its first letters, after leading blanks, in all capitals or all small
    // letters: ENDIF and "end of list" close a list, "End" does not.
    struct Case {
        const char* terminator;
        bool closes;
    } cases[] = {{"END", true}, {"end", true}, {"}", true}, {"ENDIF", true}, {"end of list", true},
                 {"  END", true}, {"End", false}, {"E N D", false}};
    for (const auto& c : cases) {
        std::string dump = Read({{"M.MNU", std::string("ENTRY \"A\"\n") + c.terminator + "\nEXIT\nEND\n"}});
        // EXIT is kind 6 and stands right after the terminator. It can be in the dump just when
        // the list was still open.
        bool exit_in_list = dump.find("kind=6") != std::string::npos;
        EXPECT_EQ(exit_in_list, !c.closes) << c.terminator;
    }
}

TEST_F(MenuFile, MenusThatNameThemselvesAddNoEntry) {
    struct Case {
        const char* what;
        Files files;
        const char* want;
    } cases[] = {
        {"itself", {{"M.MNU", "SUBMENU \"self\", , , M.MNU\nENTRY \"after\"\nEND\n"}},
         "menu label=(none) rows=1 width=7\n  entry row=0 label=\"after\" help=(none) f1=(none)\n"},
        {"itself in other words",
         {{"M.MNU",
           "SUBMENU \"a\", , , m.mnu\nSUBMENU \"b\", , , .\\M.MNU\nSUBMENU \"c\", , , SUB\\..\\M.MNU\n"
           "SUBMENU \"d\", , , sub/../m.mnu\nSUBMENU \"e\", , , ..\\M.MNU\n"},  // .. stays at the root
          {"SUB/X", ""}},
         "menu label=(none) rows=0 width=2\n"},
        {"through another file",
         {{"M.MNU", "SUBMENU \"to B\", , , B.MNU\n"}, {"B.MNU", "SUBMENU \"back\", , , M.MNU\nENTRY \"b\"\nEND\n"}},
         "menu label=(none) rows=1 width=6\n  entry row=0 label=\"to B\" help=(none) f1=(none)\n"
         "    menu label=(none) rows=1 width=3\n      entry row=0 label=\"b\" help=(none) f1=(none)\n"},
        {"the same file twice side by side",
         {{"M.MNU", "SUBMENU \"one\", , , S.MNU\nSUBMENU \"two\", , , S.MNU\n"}, {"S.MNU", "LABEL \"S\"\n"}},
         "menu label=(none) rows=2 width=5\n  entry row=0 label=\"one\" help=(none) f1=(none)\n"
         "    menu label=\"S\" rows=2 width=3\n  entry row=1 label=\"two\" help=(none) f1=(none)\n"
         "    menu label=\"S\" rows=2 width=3\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.files), c.want) << c.what;
        // A second read finds the same tree, so the record of files being read is empty again
        // after the first.
        EXPECT_EQ(Read(c.files), c.want) << c.what << ", read a second time";
    }
}

// The open file is SHELL/M.MNU, and both submenu lines lead one folder up to the other M.MNU.
// Comparing bare file names would drop them both.
TEST_F(MenuFile, AFileOfTheSameNameInAnotherFolderIsNotTakenForAnOpenOne) {
    SetExeDir("D:\\SHELL");
    WriteFile("SHELL/M.MNU", "SUBMENU \"up\", , , ..\\M.MNU\nSUBMENU \"up again\", , , SUB\\..\\..\\M.MNU\n");
    // Written for its folder: the second path goes through SUB before it climbs.
    WriteFile("SHELL/SUB/x", "");
    WriteFile("M.MNU", "LABEL \"Top\"\n");
    EXPECT_EQ(Read({}),
              "menu label=(none) rows=2 width=10\n  entry row=0 label=\"up\" help=(none) f1=(none)\n"
              "    menu label=\"Top\" rows=2 width=5\n  entry row=1 label=\"up again\" help=(none) f1=(none)\n"
              "    menu label=\"Top\" rows=2 width=5\n");
}

TEST_F(MenuFile, SubmenusNestSixteenLevelsBelowTheMainMenu) {
    // Files L0 to L18 exist, so the chain is stopped by the depth limit and not by a missing file.
    // L0 is the main menu and L16 the sixteenth level below it; its SUBMENU line for L17 adds no
    // entry, which leaves "stay" as its first.
    for (int i = 0; i <= 18; ++i)
        WriteFile("L" + std::to_string(i) + ".MNU",
                  "SUBMENU \"down\", , , L" + std::to_string(i + 1) + ".MNU\nENTRY \"stay\"\nEND\n");
    // The second pass would find fewer levels if the depth were not counted back down after the
    // first.
    for (int pass = 0; pass < 2; ++pass) {
        MenuList* menu = RdMenuFile("L0.MNU");
        int levels = 0;
        // The step to the next menu is in the body, and the deepest menu leaves by the break.
        for (MenuList* m = menu; m;) {
            ASSERT_NE(m->entries, nullptr);
            MenuEntry* first = m->entries;
            // Above the deepest level the first entry is the submenu "down"; no submenu here means
            // the limit was reached.
            if (!first->submenu) {
                EXPECT_STREQ(first->label, "stay") << "the deepest menu keeps its other entries";
                EXPECT_EQ(first->row, 0);
                break;
            }
            ++levels;
            m = first->submenu;
        }
        EXPECT_EQ(levels, 16);
        FreeMenuList(menu);
    }
}

TEST_F(MenuFile, IfListsNestThirtyTwoDeep) {
    std::string lines = "ENTRY \"A\"\n";
    // One IF more than the limit, each with its own END. The 33rd leaves no action, nor does the
    // CALL inside it, but its END must still be matched to it. Otherwise the ENDs would be off by
    // one and "CALL after" would end up outside the entry's list.
    for (int i = 0; i < 33; ++i) lines += "IF %A\n";
    lines += "CALL deep\n";
    for (int i = 0; i < 33; ++i) lines += "END\n";
    lines += "CALL after\nEND\nENTRY \"B\"\nEND\n";
    WriteFile("M.MNU", lines);
    auto before = Arena();
    MenuList* menu = RdMenuFile("M.MNU");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->entries, nullptr);
    int depth = 0;
    const Action* a = menu->entries->actions;
    // For an IF, name_or_body points to its nested list, so this walks inwards one level per step
    // and stops at the 32nd IF, whose body is empty.
    for (const Action* level = a; level; level = static_cast<const Action*>(level->name_or_body)) {
        ASSERT_EQ(level->kind, ACT_IF);
        // Just the outermost IF has a neighbour, the "CALL after" line; the nested ones stand
        // alone in their lists.
        EXPECT_EQ(depth == 0 ? level->next != nullptr : level->next == nullptr, true) << depth;
        ++depth;
    }
    EXPECT_EQ(depth, 32);
    ASSERT_NE(a->next, nullptr);
    EXPECT_STREQ(a->next->text, "after");
    ASSERT_NE(menu->entries->next, nullptr);
    EXPECT_STREQ(menu->entries->next->label, "B");
    FreeMenuList(menu);
    EXPECT_EQ(Arena(), before);
}

// A name without a file and a null name both give a null menu and take nothing from the arena.
TEST_F(MenuFile, AMissingFileGivesNoMenu) {
    auto before = Arena();
    EXPECT_EQ(RdMenuFile("NONE.MNU"), nullptr);
    EXPECT_EQ(RdMenuFile(nullptr), nullptr);
    EXPECT_EQ(Arena(), before);
}

TEST_F(MenuFile, MenuFilesLieBelowTheProgramDirectory) {
    SetExeDir("D:\\SHELL");
    // The submenu's path starts at the program directory, not at the folder of the menu that names
    // it: MENUS\SUB.MNU is SHELL/MENUS/SUB.MNU, although MAIN.MNU lies in MENUS itself.
    WriteFile("SHELL/MENUS/MAIN.MNU", "SUBMENU \"S\", , , MENUS\\SUB.MNU\n");
    WriteFile("SHELL/MENUS/SUB.MNU", "LABEL \"Sub\"\n");
    // A decoy that would be read if the folder in the submenu's path were lost.
    WriteFile("SHELL/SUB.MNU", "LABEL \"wrong folder\"\n");
    EXPECT_EQ(Read({}, "MENUS\\MAIN.MNU"),
              "menu label=(none) rows=1 width=3\n  entry row=0 label=\"S\" help=(none) f1=(none)\n"
              "    menu label=\"Sub\" rows=2 width=5\n");
}
}  // namespace
