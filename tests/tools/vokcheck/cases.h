// Broken configurations, each a few lines, with every finding vokcheck must give for
// it: its place and severity, in output order.
#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "folder.h"

namespace vokcheck_test {

// Builds a table of test configurations as plain data: each entry says what to put into a folder
// and which findings must come out. key_lines, files, extra_ini, env and path_length shape the
// input; places, status, says and exact are the expectation. Cases() joins two literal lists,
// patches one entry by its name and appends one whose files come from a loop, while small text
// builders make the menus and help files too long to spell out. The tree comparison test walks the
// same table and keeps the entries with a .MNU file, so a new menu case is also compared with the
// shell's reader.
struct Case {
    const char* name = "";
    std::map<std::string, std::string> key_lines = {};
    // Maps a path in the folder to the file's content, with REMOVE for a file that must be absent.
    // Paths here use '/', as in HELP/LONGER.HLP, while the menu text names the same file with a
    // backslash. A name ending in .MNU is what selects the case for the tree comparison, even
    // where its content is REMOVE. Contents may hold a NUL if the string is built with its length,
    // as nul_byte does with 27 characters.
    std::map<std::string, std::string> files = {};
    // Notes are listed as well as errors and warnings, and where one stands depends on the output:
    // missing_end has its note after the error, key_twice has it before the warning. A finding
    // about an environment variable has no line or column, as in "VOKPC_DRIVE_E: error". An empty
    // list means that no finding is expected.
    std::vector<std::string> places = {};  // "FILE:LINE:COLUMN: severity", in order
    // Follows the worst finding: the cases with an error expect 1, and those with nothing worse
    // than a warning expect 0. submenu_off_screen has a warning first and an error second, and so
    // expects 1. Keep the two fields in step when a severity changes.
    int status = 0;
    // Belongs to the first entry of places, even when that is a note, as in key_twice. The text
    // may begin with the place itself: help_lines_repeated spells out "LIST.HLP:1:78: warning: 5
    // lines", so it has to be looked for in the whole output line, not just in the part after the
    // severity. Cases that leave it empty state places and status alone.
    const char* says = "";   // a text the first finding's message holds
    // nesting_too_deep is the one case that sets this to false. key_twice writes out the default
    // true because its initialiser is positional and must get past this field to reach extra_ini.
    bool exact = true;       // false: these findings among others
    std::string extra_ini = "";
    // Text around "{folder}" is kept, and cases rely on it: "{folder}/" is accepted for drive I,
    // while " {folder}" with its leading blank is an error for drive J. The tree comparison does
    // not pass this field or path_length on, so there such a case runs with its files alone.
    std::map<std::string, std::string> env = {};  // "{folder}" stands for the shell's folder
    // Picks the side of a limit exactly. The shell's paths hold 511 characters and 13 are kept for
    // a separator and an 8.3 name, which leaves 511 - 13 = 498: a folder of 499 is refused as a
    // whole, while one of 498 passes and fails just for the longer help file name. With the folder
    // as a drive of its own, 504 raises no finding.
    size_t path_length = 0;                        // of the folder as the shell names it; 0: as made
};

// googletest finds this through argument-dependent lookup, so it must stay in the namespace of
// Case. Without it a failing parameterised test would print the object as raw bytes instead of the
// case's name.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Gives the content of Ln.MNU, a single line that leads one level further down. Chain(16) is
// SUBMENU "17", , , L17.MNU, where the file name starts in column 19, the column nesting_too_deep
// expects; with a one-digit number it would be column 18.
inline std::string Chain(int n) {
    // L1.MNU names L2.MNU ... so that the menus nest n deep below the main menu.
    return "SUBMENU \"" + std::to_string(n + 1) + "\", , , L" + std::to_string(n + 1) + ".MNU\n";
}

inline std::string Tall(int entries) {
    std::string menu;
    for (int i = 0; i < entries; ++i) menu += "ENTRY \"Entry " + std::to_string(i) + "\"\n    EXIT\nEND\n";
    return menu;
}

// Adds no line end of its own: the caller puts "\n" into the line, or the copies run together into
// one long line. Five copies of 80 characters and a line end make 405 characters in five lines,
// for which help_lines_repeated expects one warning, placed on the first. A count of zero gives an
// empty text.
inline std::string Repeat(int lines, const std::string& line) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += line;
    return text;
}

// Joins two lists of picture codes, a first and b after it. Taking a by value lets a caller pass a
// braced list such as {4, 1, 7}, leaves a named vector unchanged, and keeps the insertion from
// reading the vector it is growing, even if both arguments are the same one.
inline std::vector<unsigned> Cat(std::vector<unsigned> a, const std::vector<unsigned>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the whole table anew on each call, so a caller may change its copy freely but must keep
// the vector alive while it holds references into it. The names and messages are string literals,
// so their pointers stay valid after the table is gone. Where a hex escape is followed by a letter
// that is also a hex digit, the literal is split, as in "\x9F" "e"; unsplit, the escape would take
// in the e.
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
    // Mistakes the shell takes otherwise than written, and what only follows from them.
    const std::vector<Case> more = {
        {.name = "if_value_unclosed",
         .files = {{"MAIN.MNU", "ENTRY \"Delete\"\n    INPUT \"Sure?\", FILE, %SURE\n    IF %SURE \"yes\n"
                                "        CALL rm NOTE.TXT\n    END\nEND\n"}},
         .places = {"MAIN.MNU:3:14: error"},
         .status = 1,
         .says = "never runs the lines inside it"},
        // Each keyword with a quoted text; the last line's quotes are closed.
        {.name = "action_quote_unclosed",
         .files = {{"MAIN.MNU", "ENTRY \"Q\"\n    CALL echo \"hi\n    CD \"C:\\TMP\n    DISPLAY \"LIST.HLP\n"
                                "    INPUT \"Name:, FILE, %N\n    CALL echo \"a\" \"b\"\nEND\n"}},
         .places = {"MAIN.MNU:2:15: error", "MAIN.MNU:3:8: error", "MAIN.MNU:4:13: error", "MAIN.MNU:5:11: error"},
         .status = 1,
         .says = "CALL has no closing quote; the interpreter takes the rest of the line, redirections too"},
        // Lines of 511 characters fit (a line end that does not is dropped); 512 do not,
        // in every file read by lines. The cut CALL's rest is no line of its own; the two
        // cut lines of the menu are one line of the listing.
        {.name = "lines_longer_than_the_reader",
         .files = {{"MAIN.MNU", std::string(MAIN_MENU) + "ENTRY \"Long\"\n    CALL echo " + std::string(497, 'b') +
                                    "\n    CALL echo " + std::string(498, 'c') + "\n    CALL echo " +
                                    std::string(500, 'a') + " CALL no-such-program-vok\nEND\nSUBMENU \"" +
                                    std::string(520, 's') + "\", , , SUB.MNU\n"},
                   {"SUB.MNU", "ENTRY \"X\"\n    EXIT\nEND\n"},
                   {"LIST.HLP", std::string(600, 'x') + "\n"}},
         .places = {"VOK.INI:38:512: error", "MAIN.MNU:10:512: error", "LIST.HLP:1:78: warning",
                    "LIST.HLP:1:512: error"},
         .status = 1,
         .says = "line of 601 characters is longer than the 511 the shell's reader takes; the shell skips the "
                 "rest of the line from here",
         .extra_ini = "; " + std::string(599, 'r') + "\n"},
        // Near %NOTE: an IF's name, a name it begins, a swap of letters, another case;
        // short names near %X may be the program's own (date +%Y).
        // A key's line cut by the reader: no value is checked, and the key is not missing.
        {.name = "key_line_longer_than_the_reader",
         .key_lines = {{"window_frame", "window_frame = 300, 0, 0" + std::string(500, ' ') + "x"}},
         .places = {"VOK.INI:12:512: error"},
         .status = 1,
         .says = "the shell stops at start, since what is left of the line is not the value of 'window_frame'"},
        {.name = "input_names_near_a_set_one",
         .files = {{"MAIN.MNU", "ENTRY \"Note\"\n    INPUT \"Name:\", FILE, %NOTE\n    IF %NOTES\n"
                                "        CALL cat %NOTE.TXT\n    END\n    CALL echo %NOTE_ %NTOE %note %Y\n"
                                "    INPUT \"X:\", FILE, %X\n    CALL date +%Y %Q\nEND\n"}},
         .places = {"MAIN.MNU:3:8: error", "MAIN.MNU:6:15: error", "MAIN.MNU:6:22: error", "MAIN.MNU:6:28: error",
                    "MAIN.MNU:6:34: warning", "MAIN.MNU:8:16: warning", "MAIN.MNU:8:19: warning"},
         .status = 1,
         .says = "IF %NOTES is never true: no INPUT of the menus sets %NOTES (did you mean %NOTE?)"},
        {.name = "input_name_starts_another",
         .files = {{"MAIN.MNU", "ENTRY \"F\"\n    INPUT \"F:\", FILE, %F\n    INPUT \"File:\", FILE, %FILE\n"
                                "    CALL echo %F %FILE\nEND\n"}},
         .places = {"MAIN.MNU:2:23: warning", "MAIN.MNU:3:26: warning"},
         .status = 0,
         .says = "%F is the start of %FILE, set on MAIN.MNU:3: where %F was answered first, the shell substitutes "
                 "%F inside %FILE"},
        // With cells the windows cannot have, the help lines and positions measured with
        // them are not reported.
        {.name = "font_too_wide_for_the_screen",
         .files = {{"FONT.FNT", Font(true, 16, 32)}, {"LIST.HLP", Repeat(3, std::string(50, 'x') + "\n")}},
         .places = {"VOK.INI:23:13: error"},
         .status = 1,
         .says = "16x32 pixels, which the 640x480 screen cannot use: the input dialog's 77 columns need cells at "
                 "most 8 pixels wide"},
        {.name = "font_too_tall_for_the_screen",
         .files = {{"FONT.FNT", Font(true, 8, 72)}},
         .places = {"VOK.INI:23:13: error"},
         .status = 1,
         .says = "the board status window's 6 rows need cells at most 67 pixels high"},
        {.name = "headline_past_right_edge",
         .key_lines = {{"headline_pos", "headline_pos = 50, 1"},
                       {"headline_text", "headline_text = \"" + std::string(41, 'H') + "\""}},
         .places = {"VOK.INI:4:16: warning"},
         .status = 0,
         .says = "41 characters, runs past the screen's right edge at column 80; the last 11"},
        {.name = "key_description_off_screen",
         .key_lines = {{"key_desc_pos", "key_desc_pos = 2, 31"}},
         .places = {"VOK.INI:5:16: error"},
         .status = 1,
         .says = "starts off the screen, which has 80 columns and 30 rows"},
        {.name = "help_lines_repeated",
         .files = {{"LIST.HLP", Repeat(5, std::string(80, 'x') + "\n")}},
         .places = {"LIST.HLP:1:78: warning"},
         .status = 0,
         .says = "LIST.HLP:1:78: warning: 5 lines longer than the help window's 77 columns; the shell cuts each "
                 "(first here)"},
        // The shell keeps 13 of the 511 characters of its paths for a name of 8.3.
        {.name = "folder_path_too_long_for_the_shell",
         .places = {"VOK.INI:1:1: error"},
         .status = 1,
         .says = "the folder's path as the shell names it has 499 characters, more than the 498",
         .path_length = 499},
        // 498 + 1 + 15 characters for HELP\LONGER.HLP.
        {.name = "folder_path_too_long_for_a_file",
         .files = {{"MAIN.MNU", std::string(MAIN_MENU) + "ENTRY \"More\", HELP\\LONGER.HLP\n    EXIT\nEND\n"},
                   {"HELP/LONGER.HLP", "More.\n"}},
         .places = {"MAIN.MNU:8:15: error"},
         .status = 1,
         .says = "help file 'HELP\\LONGER.HLP' cannot be opened: with the folder's path it makes a path of 514 "
                 "characters",
         .path_length = 498},
        {.name = "folder_path_long_on_a_drive_of_its_own",
         .files = {{"MAIN.MNU", std::string(MAIN_MENU) + "ENTRY \"More\", HELP\\LONGER.HLP\n    EXIT\nEND\n"},
                   {"HELP/LONGER.HLP", "More.\n"}},
         .status = 0,
         .env = {{"VOKPC_DRIVE_Q", "{folder}"}},
         .path_length = 504},
        // An empty value means no drive; a folder's name is taken as it stands.
        {.name = "drives_that_are_no_folders",
         .places = {"VOKPC_DRIVE_E: error", "VOKPC_DRIVE_F: error", "VOKPC_DRIVE_G: error", "VOKPC_DRIVE_J: error"},
         .status = 1,
         .says = "VOKPC_DRIVE_E: error: VOKPC_DRIVE_E names '/no-such-folder-vok', which does not exist",
         .env = {{"VOKPC_DRIVE_E", "/no-such-folder-vok"}, {"VOKPC_DRIVE_F", "{folder}/VOK.INI"},
                 {"VOKPC_DRIVE_G", "relative/folder"}, {"VOKPC_DRIVE_H", ""}, {"VOKPC_DRIVE_I", "{folder}/"},
                 {"VOKPC_DRIVE_J", " {folder}"}}},
        // Without a picture no board is set up: the menus are measured all the same.
        {.name = "picture_missing",
         .files = {{"BACK.GIF", REMOVE}, {"MAIN.MNU", Tall(40)}},
         .places = {"VOK.INI:1:17: warning", "VOK.INI:22:13: warning"},
         .status = 0,
         .says = "is too tall for the screen, which has 30 rows"},
        // 2,100 rows of 16 pixels are more than the drawing's 16-bit sizes.
        {.name = "menu_too_tall_to_draw",
         .files = {{"MAIN.MNU", Tall(2100)}},
         .places = {"VOK.INI:1:17: error"},
         .status = 1,
         .says = "is too tall for the shell to draw"},
        // 1,500 rows: 111 x 24,015 pixels to save, more than 640 KiB.
        {.name = "menu_too_large_for_memory",
         .files = {{"MAIN.MNU", Tall(1500)}},
         .places = {"VOK.INI:1:17: warning", "VOK.INI:1:17: warning"},
         .status = 0,
         .says = "is too large for conventional memory: saving the screen under it takes 2,665,665 bytes"},
    };
    // The second list uses designated initialisers, which must follow the field order too but may
    // skip fields. Its numbers sit at the limits. "    CALL echo " is 14 characters, so 497 more
    // make a line of 511 that fits and 498 make one of 512 that is cut. A headline of 41
    // characters from column 50 ends at 91, 11 past column 80. And 2,100 rows of 16 pixels are
    // 33,600, above the 32,767 a signed 16-bit number holds.
    cases.insert(cases.end(), more.begin(), more.end());
    // 30 lines of help: 27 fit above row 27 with 16-pixel cells.
    for (Case& c : cases)
        if (std::string(c.name) == "help_too_many_lines") {
            std::string text;
            // Numbered lines replace the sixty empty ones of the list entry, whose literal expects
            // no finding. The entry is found by its name, so renaming it in the list without
            // changing the comparison above would quietly leave the old text and expectation in
            // force.
            for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
            c.files["LIST.HLP"] = text;
            c.places = {"LIST.HLP:28:1: warning"};
            c.says = "only 27 fit";
        }
    // Seventeen menu files below the main menu: the sixteenth level's SUBMENU is refused.
    Case deep{"nesting_too_deep", {}, {{"MAIN.MNU", std::string(MAIN_MENU) + "SUBMENU \"1\", , , L1.MNU\n"}},
              {"L16.MNU:1:19: error"}, 1, "more than 16 levels", false};
    // Writes L1.MNU to L18.MNU, each naming the next. The chain goes on past the level where it
    // must be refused: L17.MNU exists, so the error expected at its name in L16.MNU can come from
    // the depth alone and not from a missing file. L18.MNU names an L19.MNU that is not written.
    for (int i = 1; i <= 18; ++i) deep.files["L" + std::to_string(i) + ".MNU"] = Chain(i);
    // Appended after the loop above, because growing the vector inside it could move the elements
    // and leave the loop's reference dangling. The case has .MNU files, so the tree comparison
    // runs the deep chain through the shell's reader as well.
    cases.push_back(deep);
    return cases;
}

}  // namespace vokcheck_test
