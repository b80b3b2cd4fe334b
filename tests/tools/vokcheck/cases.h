// Broken configurations, each a few lines, with every finding vokcheck must give for
// it: its place and severity, in output order.
#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "folder.h"

namespace vokcheck_test {

struct Case {
    const char* name;
    std::map<std::string, std::string> key_lines;
    std::map<std::string, std::string> files;
    std::vector<std::string> places;  // "FILE:LINE:COLUMN: severity", in order
    int status;
    const char* says = "";   // a text the first finding's message holds
    bool exact = true;       // false: these findings among others
    std::string extra_ini = "";
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline std::string Chain(int n) {
    // L1.MNU names L2.MNU ... so that the menus nest n deep below the main menu.
    return "SUBMENU \"" + std::to_string(n + 1) + "\", , , L" + std::to_string(n + 1) + ".MNU\n";
}

inline std::string Tall(int entries) {
    std::string menu;
    for (int i = 0; i < entries; ++i) menu += "ENTRY \"Entry " + std::to_string(i) + "\"\n    EXIT\nEND\n";
    return menu;
}

inline std::vector<unsigned> Cat(std::vector<unsigned> a, const std::vector<unsigned>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"clean", {}, {}, {}, 0},
        // VOK.INI
        {"missing_key", {{"switch_defs", ""}}, {}, {"VOK.INI:1:1: error"}, 1, "'switch_defs' is missing"},
        {"unknown_key", {{"main_menu_file", "main_menu_fle = MAIN.MNU"}}, {},
         {"VOK.INI:1:1: error", "VOK.INI:21:1: error"}, 1, "'main_menu_file' is missing"},
        {"key_after_blank", {{"font_file", " font_file = FONT.FNT"}}, {},
         {"VOK.INI:1:1: error", "VOK.INI:23:1: error"}, 1},
        {"missing_quote", {{"on", "on = \"ON"}}, {}, {"VOK.INI:34:6: error"}, 1, "no closing quote"},
        {"too_few_numbers", {{"headline_pos", "headline_pos = 3"}}, {}, {"VOK.INI:4:17: error"}, 1, "2 numbers"},
        {"too_many_numbers", {{"cursor_background", "cursor_background = 0, 0, 0, 0"}}, {},
         {"VOK.INI:16:30: error"}, 1, "3 numbers"},
        {"not_a_number", {{"help_text", "help_text = 1, x, 3"}}, {}, {"VOK.INI:8:16: error"}, 1, "not a number"},
        {"colour_above_255", {{"window_frame", "window_frame = 300, 0, 0"}}, {}, {"VOK.INI:12:16: error"}, 1,
         "outside 0 to 255"},
        {"key_twice", {}, {}, {"VOK.INI:21:1: note", "VOK.INI:38:1: warning"}, 0, "first given here", true,
         "main_menu_file = OTHER.MNU\n"},
        // Files that VOK.INI names
        {"font_missing", {}, {{"FONT.FNT", REMOVE}}, {"VOK.INI:23:13: error"}, 1, "does not exist"},
        {"font_signature", {}, {{"FONT.FNT", Font(false)}}, {"VOK.INI:23:13: error"}, 1, "signature AA 55"},
        {"main_menu_missing", {}, {{"MAIN.MNU", REMOVE}}, {"VOK.INI:21:18: error"}, 1, "main menu file"},
        {"status_prog_missing", {}, {{"STATUS", REMOVE}}, {"VOK.INI:19:15: error"}, 1, "status program"},
        {"vmode_prog_missing", {}, {{"VMODE", REMOVE}}, {"VOK.INI:20:14: error"}, 1, "mode utility"},
        // Windows whose saved area starts off the screen with 8x16 cells
        {"main_menu_off_screen", {{"main_menu_pos", "main_menu_pos = 0, 4"}}, {}, {"VOK.INI:1:17: error"}, 1,
         "starts off the screen"},
        {"help_window_off_screen", {{"help_window_pos", "help_window_pos = 1, 0"}}, {}, {"VOK.INI:2:19: error"}, 1,
         "help window"},
        {"status_window_off_screen", {{"board_status_pos", "board_status_pos = 0, 18"}}, {},
         {"VOK.INI:3:20: error"}, 1, "status window"},
        {"dialog_off_screen", {{"query_pos", "query_pos = 1, 0"}}, {}, {"VOK.INI:6:13: error"}, 1, "input dialog"},
        // Menu files
        {"submenu_missing",
         {},
         {{"MAIN.MNU", std::string(MAIN_MENU) + "SUBMENU \"Tools\", , , TOOLS.MNU\n"}},
         {"MAIN.MNU:8:22: error"},
         1,
         "'TOOLS.MNU' does not exist"},
        {"help_missing",
         {},
         {{"MAIN.MNU", "ENTRY \"List folder\", GONE.HLP\n    CALL ls\nEND\n"}},
         {"MAIN.MNU:1:22: error"},
         1,
         "help file 'GONE.HLP'"},
        {"submenu_cycle",
         {},
         {{"MAIN.MNU", std::string(MAIN_MENU) + "SUBMENU \"Again\", , , SUB.MNU\n"},
          {"SUB.MNU", "SUBMENU \"Back\", , , main.mnu\nENTRY \"X\"\n    EXIT\nEND\n"}},
         {"SUB.MNU:1:21: error"},
         1,
         "cycle"},
        {"missing_end",
         {},
         {{"MAIN.MNU", "LABEL \"Main\"\nENTRY \"List folder\", LIST.HLP\n    CALL ls\nENTRY \"Date\"\n    CALL date\nEND\n"}},
         {"MAIN.MNU:2:1: error", "MAIN.MNU:4:1: note"},
         1,
         "no END before the ENTRY on line 4"},
        {"if_missing_end",
         {},
         {{"MAIN.MNU", "ENTRY \"Ask\"\n    INPUT \"Go?\", FILE, %GO\n    IF %GO \"Y\"\n        CALL ls\nEND\n"
                       "ENTRY \"Date\"\n    CALL date\nEND\n"}},
         {"MAIN.MNU:1:1: error", "MAIN.MNU:6:1: note"},
         1,
         "or an IF inside it has none"},
        {"if_open_at_end",
         {},
         {{"MAIN.MNU", "ENTRY \"Ask\"\n    INPUT \"Go?\", FILE, %GO\n    IF %GO \"Y\"\n        CALL ls\n"}},
         {"MAIN.MNU:3:1: error"},
         1,
         "IF has no END"},
        {"menu_keywords_not_taken",
         {},
         {{"MAIN.MNU", "LABEL \"Main\"\n ENTRY \"Indented\"\n    EXIT\nEND\nentry \"Lower\"\nENTRI \"Typo\"\n"
                       "ENTRY \"Ok\"\n    EXIT\nEND\n"}},
         {"MAIN.MNU:2:1: error", "MAIN.MNU:3:5: error", "MAIN.MNU:4:1: note", "MAIN.MNU:5:1: error",
          "MAIN.MNU:6:1: error"},
         1,
         "ENTRY is indented"},
        {"action_keywords_not_taken",
         {},
         {{"MAIN.MNU", "ENTRY \"Run\"\n    DISPLY LIST.HLP\n    call ls\n    RUN ls\n    End\n    EXIT\nEND\n"}},
         {"MAIN.MNU:2:5: error", "MAIN.MNU:3:5: error", "MAIN.MNU:4:5: error", "MAIN.MNU:5:5: error"},
         1,
         "did you mean DISPLAY?"},
        {"input_faults",
         {},
         {{"MAIN.MNU", "ENTRY \"In\"\n    INPUT \"Name:\", FILE\n    INPUT \"Size:\", NUMBR, %S\n"
                       "    INPUT Name, FILE, %N\n    EXIT\nEND\n"}},
         {"MAIN.MNU:2:24: error", "MAIN.MNU:3:20: error", "MAIN.MNU:4:11: error"},
         1,
         "no input name"},
        {"label_faults",
         {},
         {{"MAIN.MNU", "ENTRY \"Broken, X.HLP\n    EXIT\nEND\nENTRY \"A, b\", LIST.HLP\n    EXIT\nEND\n"}},
         {"MAIN.MNU:1:7: error", "MAIN.MNU:1:16: error", "MAIN.MNU:4:9: error", "MAIN.MNU:4:11: error"},
         1,
         "no closing quote"},
        {"cd_and_if_without_argument",
         {},
         {{"MAIN.MNU", "ENTRY \"Go\"\n    CD\n    IF\n        EXIT\n    END\nEND\n"}},
         {"MAIN.MNU:2:5: error", "MAIN.MNU:3:5: error"},
         1,
         "CD without a folder"},
        // Warnings
        // Pictures, through the shell's own reader and decoder
        {"picture_16_colours", {}, {{"BACK.GIF", Gif(8, 2, {}, {.screen_flags = 0x83})}}, {"VOK.INI:22:13: warning"},
         0, "is not shown: it has a 16-colour table"},
        {"picture_local_16_colours", {}, {{"BACK.GIF", Gif(8, 2, {}, {.image_flags = 0x83})}},
         {"VOK.INI:22:13: warning"}, 0, "its own 16-colour table"},
        {"picture_not_gif", {}, {{"BACK.GIF", "not a picture\n"}}, {"VOK.INI:22:13: warning"}, 0, "not a GIF file"},
        {"picture_code_size", {}, {{"BACK.GIF", Gif(8, 2, {}, {.code_size = 1})}}, {"VOK.INI:22:13: warning"}, 0,
         "is not shown: its raster data starts with a code size outside 2 to 9"},
        // The file ends inside the second data sub-block: the first one's 56 rows are drawn.
        {"picture_truncated", {}, {{"BACK.GIF", Gif(8, 64).substr(0, Gif(8, 64).size() - 10)}},
         {"VOK.INI:22:13: warning"}, 0, "shown only in part: its raster data ends after row 56 of 64"},
        {"picture_bad_code", {}, {{"BACK.GIF", Gif(8, 2, Cat({4, 1, 7}, Codes(13)))}}, {"VOK.INI:22:13: warning"}, 0,
         "holds 1 code beyond the decoder's string table"},
        {"picture_bad_code_and_short", {}, {{"BACK.GIF", Gif(8, 4, Cat({4, 1, 7}, Codes(13)))}},
         {"VOK.INI:22:13: warning", "VOK.INI:22:13: warning"}, 0, "ends after row 2 of 4"},
        {"picture_interlaced", {}, {{"BACK.GIF", Gif(8, 2, {}, {.image_flags = 0x40})}}, {"VOK.INI:22:13: warning"},
         0, "interlaced"},
        {"picture_wider_than_screen", {}, {{"BACK.GIF", Gif(700, 1)}}, {"VOK.INI:22:13: warning"}, 0,
         "700x1 image is larger than the 640x480 screen"},
        // Extension blocks holding 0x2C (a transparent colour 44, a comment) are passed over.
        {"picture_with_extensions",
         {},
         {{"BACK.GIF", Gif(8, 2, {}, {.extensions = std::string("\x21\xF9\x04\x01\x00\x00\x2C\x00", 8) +
                                                     std::string("\x21\xFE\x03, ,\x00", 7)})}},
         {},
         0},
        {"menu_past_right_edge", {{"main_menu_pos", "main_menu_pos = 70, 4"}}, {}, {"VOK.INI:1:17: warning"}, 0,
         "right edge"},
        {"menu_past_bottom_edge", {}, {{"MAIN.MNU", Tall(30)}}, {"VOK.INI:1:17: warning"}, 0, "bottom edge"},
        {"submenu_off_screen",
         {{"main_menu_pos", "main_menu_pos = 66, 4"}},
         {{"MAIN.MNU", std::string(MAIN_MENU) + "SUBMENU \"Tools\", , , SUB.MNU\n"},
          {"SUB.MNU", "ENTRY \"X\"\n    EXIT\nEND\n"}},
         {"VOK.INI:1:17: warning", "MAIN.MNU:8:1: error"},
         1,
         "right edge"},
        {"help_line_too_long", {}, {{"LIST.HLP", std::string(80, 'x') + "\n"}}, {"LIST.HLP:1:78: warning"}, 0,
         "longer than the help window's 77 columns"},
        {"help_too_many_lines", {}, {{"LIST.HLP", std::string(30 * 2, '\n')}}, {}, 0},
        {"input_name_unset",
         {},
         {{"MAIN.MNU", "ENTRY \"List\"\n    CALL ls %DIR \"%d\"\nEND\n"}},
         {"MAIN.MNU:2:13: warning"},
         0,
         "%DIR is set by no INPUT"},
        {"program_not_found",
         {},
         {{"MAIN.MNU", "ENTRY \"Run\"\n    CALL no-such-program-vok /A\nEND\n"}},
         {"MAIN.MNU:2:10: warning"},
         0,
         "'no-such-program-vok' is not found"},
        {"display_missing",
         {},
         {{"MAIN.MNU", "ENTRY \"Show\"\n    DISPLAY NONE.TXT\nEND\n"}},
         {"MAIN.MNU:2:13: warning"},
         0,
         "DISPLAY file 'NONE.TXT'"},
        {"utf8_text",
         {},
         {{"MAIN.MNU", "ENTRY \"Gr\xC3\xBC\xC3\x9F" "e\"\n    EXIT\nEND\n"}},
         {"MAIN.MNU:1:10: warning"},
         0,
         "iconv -f UTF-8 -t CP437//TRANSLIT"},
        {"lone_cr",
         {},
         {{"MAIN.MNU", "LABEL \"Main\"\rENTRY \"Date\"\n    CALL date\nEND\n"}},
         {"MAIN.MNU:1:13: warning", "MAIN.MNU:2:5: error", "MAIN.MNU:3:1: note"},
         1,
         "lone CR"},
        {"nul_byte",
         {},
         {{"MAIN.MNU", std::string("ENTRY \"Da\0te\"\n    EXIT\nEND\n", 27)}},
         {"MAIN.MNU:1:7: error", "MAIN.MNU:1:10: warning"},
         1,
         "no closing quote"},
    };
    // 30 lines of help: 27 fit above row 27 with 16-pixel cells.
    for (Case& c : cases)
        if (std::string(c.name) == "help_too_many_lines") {
            std::string text;
            for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
            c.files["LIST.HLP"] = text;
            c.places = {"LIST.HLP:28:1: warning"};
            c.says = "only 27 fit";
        }
    // Seventeen menu files below the main menu: the sixteenth level's SUBMENU is refused.
    Case deep{"nesting_too_deep", {}, {{"MAIN.MNU", std::string(MAIN_MENU) + "SUBMENU \"1\", , , L1.MNU\n"}},
              {"L16.MNU:1:19: error"}, 1, "more than 16 levels", false};
    for (int i = 1; i <= 18; ++i) deep.files["L" + std::to_string(i) + ".MNU"] = Chain(i);
    cases.push_back(deep);
    return cases;
}

}  // namespace vokcheck_test
