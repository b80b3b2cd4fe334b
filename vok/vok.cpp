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

[[noreturn]] static void ExitProgram();
static void RunActionList(Action* list, int16_t x, int16_t y);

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
// sprite. The event is used up.
static void WaitForEvent(int16_t* x, int16_t* y) {
    uint16_t key = 0;
    int16_t buttons;
    do {
        buttons = GetEvent(x, y, &key);
        if (mouse_active) Cursor(*x, *y);
    } while (buttons == 0 && key == 0);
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
// hidden, and with the graphics screen up again when it was up at the start.
static void RunActionList(Action* list, int16_t x, int16_t y) {
    uint8_t started_up = graphics_up;
    for (Action* a = list; a; a = a->next) {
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
            GetUserInput(a);
            break;
        case ACT_CD:
            ChangeDirectory(a->text);
            break;
        case ACT_GET_VIDEO_MODE:
            GetActiveVideoMode();
            break;
        case ACT_EXIT:
            ExitProgram();
        case ACT_IF:
            if (IfMatches(a)) RunActionList(static_cast<Action*>(a->name_or_body), x, y);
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
            ExitProgram();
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

// Every normal end of the shell: frees the tree and the values, hands the board back
// to the mode it had, prints the banner and ends with status 0.
[[noreturn]] static void ExitProgram() {
    RemoveBoardStatusWin();
    // Left from a submenu (Alt+Q, EXIT) the open menus are still listed; the list only
    // points into the tree, so it goes first, and the shell gives back all it took.
    while (displayed_menus) {
        DisplayedMenu* next = displayed_menus->next;
        FreeMem(displayed_menus);
        displayed_menus = next;
    }
    FreeMenuList(main_menu);
    main_menu = nullptr;
    FreeInputList(input_list);
    input_list = nullptr;
    SetVideoMode(COMMAND_MODE);
    RunModeUtility(vok_str[VIDEO_MODE_TEXT]);
    // Printed in the text screen, where it can be read.
    if (main_menu_not_shown)
        std::printf("The main menu of %s could not be shown: check main_menu_pos in VOK.INI.\n",
                    vok_str[MAIN_MENU_FILE] ? vok_str[MAIN_MENU_FILE] : "");
    std::fputs("\tvok, the graphical menu shell, has ended.\n"
               "\tThe display board is back in the mode it was in before.\n"
               "\tMenus, colours and texts are set in VOK.INI beside the program.\n"
               "\tGoodbye.\n",
               stdout);
    std::exit(0);
}

// Start-up up to the menu loop: configuration, font, menus, the board's mode, the
// graphics screen, the mouse, the background and the header texts. Fills in the
// pointer's start position. False when the shell cannot go on; what there was to
// say has been printed.
static bool StartShell(char* argv0, int16_t* x, int16_t* y) {
    char* dir = GetExesPath(argv0);
    if (!dir) return false;
    vok_str[EXE_PATH] = dir;
    AddInputString("%Exe_Path", dir);
    if (!ReadInitFile("VOK.INI")) return false;
    if (!LoadFontFile(vok_str[FONT_FILE])) return false;
    main_menu = RdMenuFile(vok_str[MAIN_MENU_FILE]);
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
    if (!StartShell(argv[0], &x, &y)) std::exit(0);
    if (main_menu && !RunMenu(main_menu, x, y)) main_menu_not_shown = true;
    ExitProgram();
}
