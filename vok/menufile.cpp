#include "vok/menufile.h"

#include <cstring>

#include "dos/alloc.h"
#include "pc/rt/crt.h"
#include "vok/create.h"
#include "vok/freemenu.h"
#include "vok/globals.h"
#include "vok/strings.h"

namespace {
// The openers' shared path: program directory, backslash, name (511 characters).
constexpr size_t PATH_SIZE = 512;
char vok_path[PATH_SIZE];

// Joins the program directory and the name into vok_path; false when either is
// missing or the path would not fit.
bool BuildVokPath(const char* name) {
    const char* dir = vok_str[EXE_PATH];
    if (!dir || !name) return false;
    size_t dir_len = std::strlen(dir);
    size_t name_len = std::strlen(name);
    if (dir_len + 1 + name_len > PATH_SIZE - 1) return false;
    std::memcpy(vok_path, dir, dir_len);
    vok_path[dir_len] = '\\';
    std::memcpy(vok_path + dir_len + 1, name, name_len + 1);
    return true;
}
}  // namespace

FILE* OpenVokTextFile(const char* name) {
    if (!BuildVokPath(name)) return nullptr;
    return crt::fopen(vok_path, "rt");
}

int OpenVokBinaryFile(const char* name) {
    if (!BuildVokPath(name)) return -1;
    return crt::open(vok_path, crt::O_RDONLY | crt::O_BINARY);
}

namespace {
// Whether the last fgets into `buffer` stopped because the buffer was full rather than
// at a line-feed or the file's end. Its last byte was set non-zero before the read, and
// only a full read puts the terminating zero there (a zero byte in the line cannot
// fool it).
bool FilledUp(const char* buffer, int size) { return buffer[size - 1] == 0 && buffer[size - 2] != '\n'; }
}  // namespace

int16_t RdTextLine(char* line, int size, FILE* file, int16_t* loads) {
    if (loads) *loads = 0;
    if (!line || size < 2 || !file) return 0;
    line[size - 1] = 1;
    if (!std::fgets(line, size, file)) return 0;
    int16_t count = 1;
    int16_t result = 1;
    bool more = FilledUp(line, size);
    // The rest of a line that does not fit is read and dropped, so that it is never
    // taken for a line of its own.
    char rest[IO_BUFFER_SIZE];
    while (more) {
        rest[sizeof rest - 1] = 1;
        if (!std::fgets(rest, sizeof rest, file)) break;
        ++count;
        // Only the line-feed past the buffer: the line's text is all there.
        if (rest[0] != '\n') result = 2;
        more = FilledUp(rest, sizeof rest);
    }
    if (loads) *loads = count;
    return result;
}

// ---- The menu file reader ----------------------------------------------------------

void (*menu_watch)(uint8_t what, int number, const void* record) = nullptr;

namespace {
void Watch(uint8_t what, int number = 0, const void* record = nullptr) {
    if (menu_watch) menu_watch(what, number, record);
}

// Set while the line in io_buffer is longer than the buffer: it is read as its
// keyword alone, since what the cut leaves of it is not the line that was written.
bool line_cut = false;

// The next line of the file into io_buffer, told to the watcher.
bool ReadLine(FILE* file) {
    int16_t loads = 0;
    int16_t got = RdTextLine(io_buffer, IO_BUFFER_SIZE, file, &loads);
    if (!got) return false;
    line_cut = got == 2;
    Watch(WATCH_LINE, 0, io_buffer);
    if (loads > 1) Watch(WATCH_REST, loads - 1);
    return true;
}

// An action that does nothing and holds nothing; an IF's nested list is read after
// this, so it still takes its own lines.
void DisableAction(Action* action) {
    if (!action) return;
    FreeMem(action->text);
    FreeMem(action->qualifier);
    FreeMem(action->initial);
    if (action->kind != ACT_IF) FreeMem(action->name_or_body);
    action->text = action->qualifier = action->initial = nullptr;
    action->name_or_body = nullptr;
    action->kind = ACT_NONE;
}

// Parses the action of the line just read; that of a cut line is disabled.
Action* ParseLineAction(Action** list, uint8_t kind, const char* rest) {
    Action* action = ParseAction(list, kind, rest);
    if (line_cut) DisableAction(action);
    return action;
}

// Menu files that name each other must not lead the reader on without end: a sub-menu
// deeper than this below the main menu, or one whose file is already being read
// above it, adds no entry.
constexpr int MAX_SUBMENU_DEPTH = 16;
// IF lists nest by recursion as well; a deeper IF adds no action and its nested
// lines are passed over.
constexpr int MAX_IF_DEPTH = 32;

// The files being read, main menu first, in a form that names a file one way only
// (upper case, one kind of separator, no "." or ".." steps).
char open_menus[MAX_SUBMENU_DEPTH + 1][PATH_SIZE];
int open_depth = 0;
// The menu each of those files is read into, with its last entry so far: a menu of
// thousands of entries is read in time that grows with their number, not its square.
struct Building {
    MenuList* menu;
    MenuEntry* last;
};
Building building[MAX_SUBMENU_DEPTH + 1];

// The menu's record of the reader when the file being read now is the menu's, else null.
Building* BuildingOf(const MenuList* menu) {
    return open_depth > 0 && building[open_depth - 1].menu == menu ? &building[open_depth - 1] : nullptr;
}

MenuEntry* NewEntry(MenuList* menu) {
    Building* b = BuildingOf(menu);
    if (!b) return CreateMenuEntry(menu);
    MenuEntry* entry = AppendMenuEntry(menu, b->last);
    if (entry) b->last = entry;
    return entry;
}

// Appends the steps of `path` to out[0, len), never climbing below `floor` (the
// drive), as DOS stays at the root on "..".
void AppendSteps(const char* path, char* out, size_t& len, size_t floor) {
    const char* p = path;
    while (*p) {
        const char* start = p;
        while (*p && *p != '\\' && *p != '/') ++p;
        size_t n = static_cast<size_t>(p - start);
        if (*p) ++p;
        if (n == 0 || (n == 1 && start[0] == '.')) continue;
        if (n == 2 && start[0] == '.' && start[1] == '.') {
            while (len > floor && out[len - 1] != '\\') --len;
            if (len > floor) --len;
            continue;
        }
        if (len + 1 + n >= PATH_SIZE) break;  // longer than any path the openers take
        if (len > 0) out[len++] = '\\';
        for (size_t i = 0; i < n; ++i) out[len++] = UpperCase(start[i]);
    }
}

// The file the openers reach for `name`: the program directory and the name, so that
// a step above the program directory names the folder it really names.
void NormaliseName(const char* name, char* out) {
    const char* dir = vok_str[EXE_PATH] ? vok_str[EXE_PATH] : "";
    size_t len = 0;
    if (dir[0] && dir[1] == ':') {
        out[len++] = UpperCase(dir[0]);
        out[len++] = ':';
        dir += 2;
    }
    const size_t floor = len;
    AppendSteps(dir, out, len, floor);
    AppendSteps(name, out, len, floor);
    out[len] = 0;
}

bool IsOpenAbove(const char* name) {
    char normal[PATH_SIZE];
    NormaliseName(name, normal);
    for (int i = 0; i < open_depth; ++i)
        if (std::strcmp(open_menus[i], normal) == 0) return true;
    return false;
}

bool StartsWith(const char* line, const char* keyword) {
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

bool IsTerminator(const char* line) {
    return StartsWith(line, "END") || StartsWith(line, "end") || StartsWith(line, "}");
}

void FreeActions(Action* list) {
    while (list) {
        Action* next = list->next;
        FreeAction(list);
        list = next;
    }
}

// Reads lines up to the terminator that closes the list just opened, counting the
// IF lists inside it, and keeps nothing.
void SkipActionList(FILE* file) {
    long depth = 1;
    while (ReadLine(file)) {
        Watch(WATCH_PASSED_OVER);
        const char* line = SkipWhiteSpace(io_buffer);
        if (IsTerminator(line)) {
            if (--depth == 0) return;
        } else if (StartsWith(line, "IF")) {
            ++depth;
        }
    }
}

Action* ReadActions(FILE* file, int if_depth) {
    Action* head = nullptr;
    Action** tail = &head;
    while (ReadLine(file)) {
        // Past the action the line before added: appending to the empty end walks nothing.
        while (*tail) tail = &(*tail)->next;
        Action*& list = *tail;
        const char* line = SkipWhiteSpace(io_buffer);
        if (IsTerminator(line)) {
            Watch(WATCH_END, if_depth);
            break;
        }
        if (StartsWith(line, "CALL")) {
            Watch(WATCH_ACTION, if_depth, ParseLineAction(&list, ACT_CALL, SkipWhiteSpace(line + 4)));
        } else if (StartsWith(line, "DISPLAY")) {
            Watch(WATCH_ACTION, if_depth, ParseLineAction(&list, ACT_DISPLAY, SkipWhiteSpace(line + 7)));
        } else if (StartsWith(line, "INPUT")) {
            Watch(WATCH_ACTION, if_depth, ParseLineAction(&list, ACT_INPUT, SkipWhiteSpace(line + 5)));
        } else if (StartsWith(line, "CD")) {
            Watch(WATCH_ACTION, if_depth, ParseLineAction(&list, ACT_CD, SkipWhiteSpace(line + 2)));
        } else if (StartsWith(line, "GET_VIDEO_MODE")) {
            Watch(WATCH_ACTION, if_depth, ParseLineAction(&list, ACT_GET_VIDEO_MODE, nullptr));
        } else if (StartsWith(line, "IF")) {
            Action* action = if_depth < MAX_IF_DEPTH ? ParseLineAction(&list, ACT_IF, line + 2) : nullptr;
            Watch(WATCH_ACTION, if_depth, action);
            if (action) {
                action->name_or_body = ReadActions(file, if_depth + 1);
            } else {
                // Its nested lines still belong to it, not to this list.
                SkipActionList(file);
            }
        } else if (StartsWith(line, "EXIT")) {
            Watch(WATCH_ACTION, if_depth, ParseLineAction(&list, ACT_EXIT, nullptr));
        } else if (StartsWith(line, "SET_VGA_MODE")) {
            Watch(WATCH_ACTION, if_depth, ParseLineAction(&list, ACT_SET_VGA_MODE, nullptr));
        } else {
            Watch(WATCH_ACTION_IGNORED, if_depth);
        }
    }
    return head;
}

// The INPUT line after its keyword: "prompt", a comma or semicolon, then the type,
// the name and "initial".
void ParseInput(Action* action, const char* rest) {
    action->text = CopyQuotedString(rest, 1);
    const char* p = action->text ? std::strchr(rest, '"') : nullptr;
    if (p) p = std::strchr(p + 1, '"');
    if (p) {
        ++p;
        while (*p && *p != '\n' && *p != ',' && *p != ';') ++p;
        if (*p == ',' || *p == ';') {
            action->kind = *p == ';' ? ACT_INPUT_ROW : ACT_INPUT;
            ++p;
            action->qualifier = CopyStringArg(p, 1);
            action->name_or_body = CopyStringArg(p, 2);
            action->initial = CopyQuotedString(p, 1);
            if (action->qualifier && action->name_or_body) return;
        }
    }
    // No prompt, no separator after it, or no type or name: disabled, holding nothing.
    FreeMem(action->text);
    FreeMem(action->qualifier);
    FreeMem(action->name_or_body);
    FreeMem(action->initial);
    action->text = action->qualifier = action->initial = nullptr;
    action->name_or_body = nullptr;
    action->kind = ACT_NONE;
}

void SetLayout(MenuList* menu) {
    int16_t row = menu->label ? 2 : 0;
    size_t width = menu->label ? std::strlen(menu->label) : 0;
    for (MenuEntry* e = menu->entries; e; e = e->next) {
        e->row = row++;
        size_t len = e->label ? std::strlen(e->label) : 0;
        if (len > width) width = len;
    }
    menu->rows = row;
    menu->width = static_cast<int16_t>(width + 2);
}
}  // namespace

MenuList* RdMenuFile(const char* name) {
    if (open_depth > MAX_SUBMENU_DEPTH) return nullptr;
    FILE* file = OpenVokTextFile(name);
    if (!file) return nullptr;
    MenuList* menu = CreateMenuList();
    if (!menu) {
        std::fclose(file);
        return nullptr;
    }
    NormaliseName(name, open_menus[open_depth]);
    building[open_depth++] = {menu, nullptr};
    Watch(WATCH_OPEN, 0, name);
    while (ReadLine(file)) {
        // A cut line keeps its keyword and loses its arguments.
        const char* line = line_cut ? "" : io_buffer;
        if (StartsWith(io_buffer, "LABEL")) {
            FreeMem(menu->label);
            menu->label = CopyQuotedString(line, 1);
            Watch(WATCH_LABEL);
        } else if (StartsWith(io_buffer, "ENTRY")) {
            MenuEntry* entry = RdEntry(menu, line);
            Watch(WATCH_ENTRY, 0, entry);
            Action* actions = RdActionList(file);
            if (entry) {
                entry->actions = actions;
            } else {
                FreeActions(actions);  // they belong to no entry
            }
        } else if (StartsWith(io_buffer, "SUBMENU")) {
            RdSubmenu(menu, line);
        } else {
            Watch(WATCH_MENU_IGNORED);
        }
    }
    Watch(WATCH_CLOSE);
    --open_depth;
    std::fclose(file);
    SetLayout(menu);
    return menu;
}

MenuEntry* RdEntry(MenuList* menu, const char* line) {
    MenuEntry* entry = NewEntry(menu);
    if (!entry) return nullptr;
    entry->label = CopyQuotedString(line, 1);
    entry->help_file = CopyStringArg(line, 2);
    entry->f1_help_file = CopyStringArg(line, 3);
    return entry;
}

MenuEntry* RdSubmenu(MenuList* menu, const char* line) {
    MenuEntry* entry = RdEntry(menu, line);
    if (!entry) {
        Watch(WATCH_SUBMENU, SUBMENU_NO_MEMORY);
        return nullptr;
    }
    // The line lies in io_buffer, which reading the sub-menu overwrites: take the
    // file name first.
    char* file_name = CopyStringArg(line, 4);
    uint8_t result = SUBMENU_UNREAD;
    if (!file_name) {
        result = SUBMENU_NO_FILE;
    } else if (open_depth > MAX_SUBMENU_DEPTH) {
        result = SUBMENU_TOO_DEEP;
    } else if (IsOpenAbove(file_name)) {
        result = SUBMENU_CYCLE;
    } else {
        entry->submenu = RdMenuFile(file_name);
    }
    FreeMem(file_name);
    if (entry->submenu) {
        Watch(WATCH_SUBMENU, SUBMENU_READ, entry);
        return entry;
    }
    Watch(WATCH_SUBMENU, result);
    if (Building* b = BuildingOf(menu); b && b->last == entry) b->last = entry->prev;
    if (entry->prev) {
        entry->prev->next = nullptr;
    } else {
        menu->entries = nullptr;
    }
    FreeMenuEntry(entry);
    return nullptr;
}

Action* RdActionList(FILE* file) { return ReadActions(file, 0); }

Action* ParseAction(Action** list, uint8_t kind, const char* rest) {
    Action* action = CreateAction(list);
    if (!action) return nullptr;
    action->kind = kind;
    if (!rest) rest = "";
    switch (kind) {
        case ACT_CALL:
            action->text = CopyText(rest, std::strcspn(rest, "\n"));
            break;
        case ACT_DISPLAY:
            action->text = CopyText(rest, std::strcspn(rest, " \t\n"));
            break;
        case ACT_INPUT:
        case ACT_INPUT_ROW:
            ParseInput(action, rest);
            break;
        case ACT_CD:
            action->text = CopyStringArg(rest, 1);
            break;
        case ACT_IF:
            action->text = CopyStringArg(rest, 1);
            if (action->text) {
                action->qualifier = CopyQuotedString(rest, 1);
                UpperCaseText(action->qualifier);
                // A quote without its partner: the value meant is not known, and an IF
                // that took it for no value would be true whenever the name is set.
                if (!action->qualifier && std::strchr(rest, '"')) DisableAction(action);
            }
            break;
        default:
            break;
    }
    bool needs_text = kind == ACT_CALL || kind == ACT_DISPLAY || kind == ACT_CD || kind == ACT_IF;
    if (needs_text && !action->text) action->kind = ACT_NONE;
    return action;
}
