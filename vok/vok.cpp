// vok: start-up and shutdown, the menu loop, and the actions of menu entries.
#include "vok/vok.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/alloc.h"
#include "dos/path.h"
#include "mmouse/mmouse.h"
#include "pc/rt/crt.h"
#include "vok/cmdline.h"
#include "vok/create.h"
#include "vok/drawmenu.h"
#include "vok/freemenu.h"
#include "vok/globals.h"
#include "vok/image.h"
#include "vok/init.h"
#include "vok/input.h"
#include "vok/keys.h"
#include "vok/menufile.h"
#include "vok/select.h"
#include "vok/status.h"
#include "vok/strings.h"
#include "vokvga/vga.h"

// BIOS mode 0x10 (640x350, 16 colours): the screen in which programs are run.
constexpr uint8_t COMMAND_MODE = 0x10;

// 1 while the 256-colour screen is up, 0 after a CALL switched to COMMAND_MODE. A
// nested action list starts from the state its caller is in and leaves its own.
static uint8_t graphics_up = 1;

[[noreturn]] static void ExitProgram(int status);
static bool RunActionList(Action* list, int16_t x, int16_t y);

// The pointer sprite is hidden around every drawing and shown again afterwards.
static void HideCursor() {
    if (mouse_active) CursorOff();
}
static void ShowCursor() {
    if (mouse_active) CursorOn();
}

static uint8_t Colour(int slot) { return vok_rgb[slot].lut_index; }

static void RemoveWindow(SaveRect** save) {
    RestoreScreen(*save);
    FreeSaveRectList(*save);
    *save = nullptr;
}

static void DrawHeaderTexts() {
    DispString(vok_pos[HEADLINE_POS].x, vok_pos[HEADLINE_POS].y, vok_str[HEADLINE_TEXT], Colour(HEADLINE_COLOR));
    DispString(vok_pos[KEY_DESC_POS].x, vok_pos[KEY_DESC_POS].y, vok_str[KEY_DESC_TEXT], Colour(KEY_DESC_COLOR));
}

// Runs the board's mode utility from the program directory, with `arg` or with no
// argument, its output thrown away. The directory is quoted, and it and the argument
// (a recorded mode text) are taken as they stand: neither can redirect or quote. A
// command that would not fit the line buffer is not run.
static void RunModeUtility(const char* arg) {
    if (!vok_str[EXE_PATH] || !vok_str[VMODE_PROG]) return;
    CommandLine cmd;
    BeginCommand(&cmd);
    AppendExeDir(&cmd);
    AppendCommand(&cmd, vok_str[VMODE_PROG], false);
    if (arg) {
        AppendCommand(&cmd, " ", false);
        AppendCommand(&cmd, arg, true);
    }
    AppendCommand(&cmd, " > nul", false);
    RunCommandLine(&cmd);
}

// ---- Substitution of input values --------------------------------------------

// The text with the name of every input string replaced by its value, in list order,
// each pass working on the result of the one before: the text itself when there is no
// input string, else a new block. With `mask`, also a block marking which characters
// came from values. Null when memory runs out.
static const char* Substitute(const char* text, uint8_t** mask) {
    const char* s = text;
    uint8_t* m = nullptr;
    if (mask) {
        size_t n = std::strlen(text);
        m = static_cast<uint8_t*>(AllocMem(static_cast<uint32_t>(n + 1)));
        if (!m) return nullptr;
        std::memset(m, 0, n + 1);
    }
    for (InputString* i = input_list; i; i = i->next) {
        uint8_t* next_mask = nullptr;
        char* next = ReplaceMarked(s, m, i->name, i->value, m ? &next_mask : nullptr);
        if (s != text) FreeMem(const_cast<char*>(s));
        if (m) FreeMem(m);
        if (!next) return nullptr;
        s = next;
        m = next_mask;
    }
    if (mask) *mask = m;
    return s;
}

// ---- Actions -----------------------------------------------------------------

// The value of the first input string called exactly `name`, or none.
static const char* GetInputValue(const char* name) {
    if (!name) return nullptr;
    for (InputString* i = input_list; i; i = i->next)
        if (std::strcmp(i->name, name) == 0) return i->value;
    return nullptr;
}

// Frees the saved area of every displayed menu without writing it back: the mode
// switch that follows discards the screen anyway.
static void DiscardMenuAreas() {
    for (DisplayedMenu* d = displayed_menus; d; d = d->next) {
        FreeSaveRectList(d->menu->window_save);
        d->menu->window_save = nullptr;
    }
}

// Rebuilds the graphics screen after a program ran: mode, picture, headers, status
// window, and every displayed menu from the first to the last.
static void RestoreGraphics() {
    InitVga(1, 1);
    DisplayBackgroundImage(vok_str[GIF_IMAGE]);
    DrawHeaderTexts();
    DisplayBoardStatusWin();
    for (DisplayedMenu* d = displayed_menus; d; d = d->next) DrawMenu(d->menu);
}

// Substitutes the input values into the command and runs it. The values reach the
// program as text: the command interpreter never takes them for quotes or
// redirections.
static void RunCommand(const char* command) {
    RemoveBoardStatusWin();
    if (!command) return;
    if (!input_list) {
        crt::system(command);
        return;
    }
    uint8_t* mask = nullptr;
    const char* s = Substitute(command, &mask);
    if (!s) return;
    crt::system_literal(s, mask);
    if (s != command) FreeMem(const_cast<char*>(s));
    FreeMem(mask);
}

static void ChangeDirectory(const char* path) {
    if (!path) return;
    const char* s = Substitute(path, nullptr);
    if (!s) return;
    const char* rest = s;
    if (s[0] && s[1] == ':') {
        unsigned drives;
        // 'A' is drive 1; a lower-case letter gives a number no drive has.
        crt::_dos_setdrive(static_cast<unsigned>(static_cast<uint8_t>(s[0])) - 64, &drives);
        rest = s + 2;
    }
    // An empty rest (a drive alone) leaves that drive's directory as it is.
    if (*rest) crt::chdir(rest);
    if (s != path) FreeMem(const_cast<char*>(s));
}

// Waits for the next event with a button or a key; pointer motion only moves the
// sprite. The event is used up, and Alt+Q (also the window's close) ends the shell
// here as anywhere.
static void WaitForEvent(int16_t* x, int16_t* y) {
    uint16_t key = 0;
    int16_t buttons;
    do {
        buttons = GetEvent(x, y, &key);
        if (mouse_active) Cursor(*x, *y);
    } while (buttons == 0 && key == 0);
    if (key == KEY_ALT_Q) ExitProgram(0);
}

static bool IfMatches(const Action* a) {
    const char* v = GetInputValue(a->text);
    const char* c = a->qualifier;
    if (!v) return false;
    if (!c) return true;
    // A one-letter answer stands for every value it begins: Y for YES.
    if (std::strlen(v) == 1) return v[0] == c[0];
    return std::strcmp(c, v) == 0;
}

// Runs the actions of a list in order. Called with the cursor hidden; returns with it
// hidden, and with the graphics screen up again when it was up at the start. False
// when the user cancelled an input dialog: the actions after it, also those of the
// lists around it, do not run, since they would run with a value not given.
static bool RunActionList(Action* list, int16_t x, int16_t y) {
    uint8_t started_up = graphics_up;
    bool go_on = true;
    for (Action* a = list; a && go_on; a = a->next) {
        switch (a->kind) {
        case ACT_CALL:
            if (graphics_up) {
                RemoveBoardStatusWin();
                DiscardMenuAreas();
                SetVideoMode(COMMAND_MODE);
                graphics_up = 0;
            }
            RunCommand(a->text);
            break;
        case ACT_DISPLAY: {
            if (!graphics_up) {
                RestoreGraphics();
                graphics_up = 1;
            }
            SaveRect* w = DispHelpFile(&vok_pos[HELP_WINDOW_POS], a->text);
            int16_t wx = x, wy = y;
            WaitForEvent(&wx, &wy);
            HideCursor();
            RemoveWindow(&w);
            break;
        }
        case ACT_INPUT:
        case ACT_INPUT_ROW:
            if (!graphics_up) {
                RestoreGraphics();
                graphics_up = 1;
            }
            switch (GetUserInput(a)) {
            case INPUT_QUIT: ExitProgram(0);
            case INPUT_CANCELLED: go_on = false; break;
            default: break;
            }
            break;
        case ACT_CD:
            ChangeDirectory(a->text);
            break;
        case ACT_GET_VIDEO_MODE:
            GetActiveVideoMode();
            break;
        case ACT_EXIT:
            ExitProgram(0);
        case ACT_IF:
            if (IfMatches(a)) go_on = RunActionList(static_cast<Action*>(a->name_or_body), x, y);
            break;
        case ACT_SET_VGA_MODE:
            RunModeUtility("VGA");
            break;
        default:
            break;
        }
    }
    if (started_up && !graphics_up) {
        RestoreGraphics();
        graphics_up = 1;
    }
    return go_on;
}

// ---- The menu loop -------------------------------------------------------------

static int16_t RunMenu(MenuList* menu, int16_t x, int16_t y);

static void ShowHelpWindow(MenuList* menu) {
    if (menu->selected && menu->selected->help_file)
        menu->help_save = DispHelpFile(&vok_pos[HELP_WINDOW_POS], menu->selected->help_file);
}

// Opens the selected entry's submenu or runs its actions, with the menu inactive
// meanwhile. Called with the cursor hidden; leaves it hidden.
static void ActivateEntry(MenuList* menu, int16_t x, int16_t y) {
    RemoveWindow(&menu->help_save);
    menu->active = 0;
    DrawMenuText(menu);
    MenuEntry* e = menu->selected;
    if (e && e->submenu)
        RunMenu(e->submenu, x, y);
    else if (e)
        RunActionList(e->actions, x, y);
    menu->active = 1;
    DrawMenuText(menu);
    ShowHelpWindow(menu);
}

// Alt+M: the bare background until the next event, then every menu again.
static void HideAllMenus(MenuList* menu, int16_t* x, int16_t* y) {
    HideCursor();
    RemoveBoardStatusWin();
    RemoveWindow(&menu->help_save);
    // Last menu first: a submenu's saved area can hold a piece of its parent, which
    // must not come back after the parent has gone.
    for (DisplayedMenu* done = nullptr; done != displayed_menus;) {
        DisplayedMenu* d = displayed_menus;
        while (d->next != done) d = d->next;
        RemoveWindow(&d->menu->window_save);
        done = d;
    }
    WaitForEvent(x, y);
    HideCursor();
    for (DisplayedMenu* d = displayed_menus; d; d = d->next) DrawMenu(d->menu);
    ShowHelpWindow(menu);
    DisplayBoardStatusWin();
    ShowCursor();
}

// F1: the entry's second help file until the next event.
static void ShowF1Help(MenuList* menu, int16_t* x, int16_t* y) {
    HideCursor();
    RemoveWindow(&menu->help_save);
    SaveRect* w = DispHelpFile(&vok_pos[HELP_WINDOW_POS], menu->selected->f1_help_file);
    WaitForEvent(x, y);
    HideCursor();
    RemoveWindow(&w);
    ShowHelpWindow(menu);
    ShowCursor();
}

static void RemoveLastDisplayedMenu() {
    DisplayedMenu** link = &displayed_menus;
    while (*link && (*link)->next) link = &(*link)->next;
    if (*link) {
        FreeMem(*link);
        *link = nullptr;
    }
}

static bool IsSubmenu() { return displayed_menus && displayed_menus->next; }

// Shows the menu and works it with keys and mouse until it is closed. Returns with
// the menu off the screen and off displayed_menus, and the cursor hidden: 1 when the
// menu was on the screen, 0 when it could not be shown.
static int16_t RunMenu(MenuList* menu, int16_t x, int16_t y) {
    if (!menu) return 0;
    menu->active = 1;
    if (!AddToMenusList(&displayed_menus, menu)) return 0;
    HideCursor();
    if (!DrawMenu(menu)) {
        RemoveLastDisplayedMenu();
        return 0;
    }
    SelectEntry(menu, menu->entries);
    ShowCursor();

    bool close = false;
    while (!close) {
        uint16_t key = 0;
        int16_t buttons = GetEvent(&x, &y, &key);
        if (mouse_active) Cursor(x, y);

        if (buttons == 1) {
            MenuEntry* e = IsInEntryRect(menu, x, y);
            if (e && e == menu->selected) {
                HideCursor();
                ActivateEntry(menu, x, y);
                ShowCursor();
            } else if (e) {
                HideCursor();
                SelectEntry(menu, e);
                ShowCursor();
            } else if (IsInParentMenu(displayed_menus, x, y)) {
                close = true;
            }
            // The sprite stays put while the button is held; it catches up on the
            // next event.
            if (mouse_active) Flag0Wait(nullptr);
        } else if (buttons == 2) {
            if (IsSubmenu()) close = true;
        }

        switch (key) {
        case KEY_ENTER:
            if (menu->selected) {
                HideCursor();
                ActivateEntry(menu, x, y);
                ShowCursor();
            }
            break;
        case KEY_ESC:
            close = true;
            break;
        case KEY_ALT_Q:
            ExitProgram(0);
        case KEY_ALT_M:
            HideAllMenus(menu, &x, &y);
            break;
        case KEY_F1:
            if (menu->selected && menu->selected->f1_help_file) ShowF1Help(menu, &x, &y);
            break;
        case KEY_F2:
            HideCursor();
            ToggleBoardStatusWin();
            ShowCursor();
            break;
        case KEY_HOME:
        case KEY_LEFT:
            if (IsSubmenu()) close = true;
            break;
        case KEY_UP:
            HideCursor();
            SelectPrevEntry(menu);
            ShowCursor();
            break;
        case KEY_DOWN:
            HideCursor();
            SelectNextEntry(menu);
            ShowCursor();
            break;
        case KEY_RIGHT:
            if (menu->selected && menu->selected->submenu) {
                HideCursor();
                ActivateEntry(menu, x, y);
                ShowCursor();
            }
            break;
        default:
            break;
        }
    }

    HideCursor();
    menu->selected = nullptr;
    RemoveWindow(&menu->help_save);
    RemoveWindow(&menu->window_save);
    RemoveLastDisplayedMenu();
    return 1;
}

// ---- Start-up and shutdown -----------------------------------------------------

// Set when the main menu was read but could not be shown, so that the configurer
// learns why the shell ended at once.
static bool main_menu_not_shown = false;

static size_t CountEntries(const MenuList* menu) {
    size_t n = 0;
    for (const MenuEntry* e = menu->entries; e; e = e->next) ++n;
    return n;
}

// Every start-up failure that lies in the configuration sends the configurer to the
// checker, which names every mistake with its place.
static void SuggestCheck() {
    std::printf("Run vokcheck %s for every finding.\n", VokFolderName());
}

// Why the main menu could not be shown: its position, its size or the memory that
// saving the screen under it takes.
static void SayWhyMainMenuNotShown() {
    const MenuList* m = main_menu;
    const Position& at = vok_pos[MAIN_MENU_POS];
    const char* file = vok_str[MAIN_MENU_FILE] ? vok_str[MAIN_MENU_FILE] : "";
    const long entries = static_cast<long>(CountEntries(m));
    const int screen_rows = char_height > 0 ? scr_dy / char_height : 0;
    std::printf("%s: ERROR: the main menu cannot be shown: ", file);
    switch (BoxPlacement(&at, m->width, m->rows)) {
    case BOX_OFF_SCREEN:
        std::printf("main_menu_pos %d, %d in VOK.INI puts its window off the screen!\n", at.x, at.y);
        break;
    case BOX_TOO_LARGE:
        std::printf("its %ld entries make it too tall for the screen of %d rows!\n", entries, screen_rows);
        break;
    default:
        if (static_cast<long>(at.y) + m->rows > screen_rows)
            std::printf("its %ld entries make it taller than the screen of %d rows, and too large for "
                        "conventional memory!\n",
                        entries, screen_rows);
        else
            std::printf("its window is too large for conventional memory!\n");
        break;
    }
    SuggestCheck();
}

// Every end of the shell once the graphics screen was up: frees the tree and the
// values, hands the board back to the mode it had, prints the banner and ends with
// `status` (0, or 1 when the main menu could not be shown).
[[noreturn]] static void ExitProgram(int status) {
    RemoveBoardStatusWin();
    // Printed in the text screen, where it can be read, and before the tree goes.
    bool say_why = main_menu_not_shown && main_menu;
    // Left from a submenu (Alt+Q, EXIT) the open menus are still listed; the list only
    // points into the tree, so it goes first, and the shell gives back all it took.
    while (displayed_menus) {
        DisplayedMenu* next = displayed_menus->next;
        FreeMem(displayed_menus);
        displayed_menus = next;
    }
    SetVideoMode(COMMAND_MODE);
    if (say_why) SayWhyMainMenuNotShown();
    FreeMenuList(main_menu);
    main_menu = nullptr;
    FreeInputList(input_list);
    input_list = nullptr;
    RunModeUtility(vok_str[VIDEO_MODE_TEXT]);
    std::fputs("\tvok, the graphical menu shell, has ended.\n"
               "\tThe display board is back in the mode it was in before.\n"
               "\tMenus, colours and texts are set in VOK.INI beside the program.\n"
               "\tGoodbye.\n",
               stdout);
    std::exit(status);
}

// The longest name a file of the shell's folder has (8.3), with the backslash before
// it: a folder whose path leaves less room in the openers' 511 characters cannot
// open its files.
constexpr size_t FILE_NAME_ROOM = 1 + 12;
constexpr size_t PATH_ROOM = IO_BUFFER_SIZE - 1;

// Why the font cannot be loaded, for the configurer.
static void SayWhyNoFont() {
    const char* name = vok_str[FONT_FILE];
    if (!name) {
        std::printf("VOK.INI: ERROR: 'font_file' names no file!\n");
    } else {
        int file = OpenVokBinaryFile(name);
        if (file >= 0) crt::close(file);
        std::printf(file >= 0 ? "VOK.INI: ERROR: the font file '%s' is not a font the shell can use!\n"
                              : "VOK.INI: ERROR: the font file '%s' cannot be opened!\n",
                    name);
    }
    SuggestCheck();
}

// Start-up up to the menu loop: configuration, font, menus, the board's mode, the
// graphics screen, the mouse, the background and the header texts. Fills in the
// pointer's start position. False when the shell cannot go on; what there was to
// say has been printed.
static bool StartShell(char* argv0, int16_t* x, int16_t* y) {
    char* dir = GetExesPath(argv0);
    if (!dir) {
        std::fputs("ERROR: the shell's own folder cannot be found!\n", stdout);
        return false;
    }
    vok_str[EXE_PATH] = dir;
    if (std::strlen(dir) + FILE_NAME_ROOM > PATH_ROOM) {
        std::printf("ERROR: the path of the shell's folder %s is too long: it has %lu characters as a DOS path, "
                    "and the shell's paths to its files hold %lu, so at most %lu are left for the folder!\n",
                    VokFolderName(), static_cast<unsigned long>(std::strlen(dir)),
                    static_cast<unsigned long>(PATH_ROOM), static_cast<unsigned long>(PATH_ROOM - FILE_NAME_ROOM));
        return false;
    }
    AddInputString("%Exe_Path", dir);
    if (!ReadInitFile("VOK.INI")) {
        // The file was there: the messages name its mistakes.
        if (FILE* f = OpenVokTextFile("VOK.INI")) {
            std::fclose(f);
            SuggestCheck();
        }
        return false;
    }
    if (!LoadFontFile(vok_str[FONT_FILE])) {
        SayWhyNoFont();
        return false;
    }
    main_menu = RdMenuFile(vok_str[MAIN_MENU_FILE]);
    if (!main_menu) {
        if (vok_str[MAIN_MENU_FILE])
            std::printf("VOK.INI: ERROR: the main menu file '%s' cannot be read!\n", vok_str[MAIN_MENU_FILE]);
        else
            std::printf("VOK.INI: ERROR: 'main_menu_file' names no file!\n");
        SuggestCheck();
        return false;
    }
    GetActiveVideoMode();
    RunModeUtility("VGA");
    SelectMonitor(2);
    if (!InitVga(1, 1)) {
        std::fputs("Can NOT initialize the VGA board!\n", stdout);
        return false;
    }
    KeepScreenSize();

    *x = static_cast<int16_t>((3 * scr_dx) / 4);
    *y = static_cast<int16_t>(scr_dy / 2);
    if (InitMouse()) {
        mouse_active = 1;
        SetMouseSize(0, 0, scr_dx - 1, scr_dy - 1);
        SetMousePos(*x, *y);
    }
    DisplayBackgroundImage(vok_str[GIF_IMAGE]);
    DrawHeaderTexts();
    SetCursorColor(Colour(CURSOR_FOREGROUND), Colour(CURSOR_BACKGROUND));
    if (mouse_active) {
        // The sprite's place is the pointer's from the start, so the arrow first
        // appears where a click lands.
        Cursor(*x, *y);
        CursorOff();
    }
    return true;
}

void VokMain(int argc, char** argv) {
    (void)argc;
    int16_t x, y;
    // A shell that cannot start has done nothing for its user: status 1.
    if (!StartShell(argv[0], &x, &y)) std::exit(1);
    if (!RunMenu(main_menu, x, y)) {
        main_menu_not_shown = true;
        ExitProgram(1);
    }
    ExitProgram(0);
}
