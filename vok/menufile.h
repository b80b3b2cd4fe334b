// Data files beside the shell, and the menu file reader.
#pragma once
#include <cstdint>
#include <cstdio>

#include "vok/records.h"

// Files named relative to the program directory (vok_str slot 0).
FILE* OpenVokTextFile(const char* name);
int OpenVokBinaryFile(const char* name);

// Reads one line of a text file into `line` (at most size - 1 characters, with its
// line-feed when that fits too). A line longer than that is still one line: the rest
// of it, up to its line-feed, is read and dropped. 0 at the end of the file, 1 for a
// line read whole, 2 for a line cut short. `loads`, when given, gets the number of
// buffer-fuls the line took (more than 1 when anything was dropped, if only its
// line-feed).
int16_t RdTextLine(char* line, int size, FILE* file, int16_t* loads = nullptr);

MenuList* RdMenuFile(const char* name);
MenuEntry* RdEntry(MenuList* menu, const char* line);
MenuEntry* RdSubmenu(MenuList* menu, const char* line);
Action* RdActionList(FILE* file);
Action* ParseAction(Action** list, uint8_t kind, const char* rest);

// A watcher of the reader, told what it does with each line, so that a configuration
// checker can name the lines; the shell itself leaves it null. Each call names what
// happened, a number and a record, by `what`:
enum : uint8_t {
    WATCH_OPEN,            // record: the file name; its lines follow until WATCH_CLOSE
    WATCH_CLOSE,           // the file last opened has been read
    WATCH_LINE,            // record: the line just read (in io_buffer)
    WATCH_LABEL,           // the line set the menu's title
    WATCH_ENTRY,           // record: the new entry, null when there was no memory for it
    WATCH_SUBMENU,         // number: a SUBMENU_ result; record: the entry, null when none was kept
    WATCH_MENU_IGNORED,    // a line at menu level that the reader passed over
    WATCH_ACTION,          // number: nesting depth of the list; record: the action or null
    WATCH_END,             // number: depth of the list the line closed
    WATCH_ACTION_IGNORED,  // number: depth; a line inside an action list that matched nothing
    WATCH_PASSED_OVER,     // a line of a nested list that is not kept
    WATCH_REST,            // number: further buffer-fuls of the line just read, dropped
                           // (a line longer than the buffer is read as its keyword alone)
};
// Why a SUBMENU line kept or lost its entry.
enum : uint8_t {
    SUBMENU_READ,       // the sub-menu was read
    SUBMENU_NO_FILE,    // no fourth argument
    SUBMENU_TOO_DEEP,   // nested deeper than the reader goes
    SUBMENU_CYCLE,      // the file is already being read above this one
    SUBMENU_UNREAD,     // the file could not be opened, or no memory for its menu
    SUBMENU_NO_MEMORY,  // no memory for the entry itself
};
extern void (*menu_watch)(uint8_t what, int number, const void* record);
