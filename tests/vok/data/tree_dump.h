// A menu tree written out field by field, one record a line, so that a test states
// every field of every record at once. Broken back links are written out too.
#pragma once
#include <string>

#include "data_fixture.h"
#include "vok/records.h"

namespace vok_test {

// Walks a menu tree recursively and appends its text to one string, indented by two spaces a
// level. DumpMenu writes a menu, then under each entry its submenu before its actions; DumpActions
// follows a chain and descends into nested ones. Dump starts the walk at depth 0 and returns the
// text.
inline std::string Indent(int depth) { return std::string(static_cast<size_t>(depth) * 2, ' '); }

inline void DumpActions(const Action* a, int depth, std::string& out) {
    for (; a; a = a->next) {
        out += Indent(depth) + "action kind=" + std::to_string(a->kind) + " text=" + Text(a->text) +
               " qualifier=" + Text(a->qualifier);
        bool input = a->kind == ACT_INPUT || a->kind == ACT_INPUT_ROW;
        bool nested = a->kind == ACT_IF || a->kind == ACT_NONE;
        if (input) out += " name=" + Text(static_cast<const char*>(a->name_or_body));
        // For the remaining kinds the pointer's type is not known here, so only its being set is
        // reported and it is not followed.
        if (!input && !nested && a->name_or_body) out += " name_or_body=SET";
        out += " initial=" + Text(a->initial) + "\n";
        if (nested) DumpActions(static_cast<const Action*>(a->name_or_body), depth + 1, out);
    }
}

inline void DumpMenu(const MenuList* m, int depth, std::string& out) {
    if (!m) {
        out += Indent(depth) + "(no menu)\n";
        return;
    }
    out += Indent(depth) + "menu label=" + Text(m->label) + " rows=" + std::to_string(m->rows) +
           " width=" + std::to_string(m->width);
    if (m->active || m->pos.x || m->pos.y || m->selected || m->window_save || m->help_save)
        out += " SCREEN STATE SET";
    out += "\n";
    const MenuEntry* prev = nullptr;
    for (const MenuEntry* e = m->entries; e; prev = e, e = e->next) {
        out += Indent(depth + 1) + "entry row=" + std::to_string(e->row) + " label=" + Text(e->label) +
               " help=" + Text(e->help_file) + " f1=" + Text(e->f1_help_file);
        // The first entry must have a null prev, each later one the entry just visited. The mark
        // appears only on a mismatch, so expected text needs no word for a correct link.
        if (e->prev != prev) out += " BAD PREV";
        out += "\n";
        if (e->submenu) DumpMenu(e->submenu, depth + 2, out);
        DumpActions(e->actions, depth + 2, out);
    }
}

inline std::string Dump(const MenuList* m) {
    std::string out;
    DumpMenu(m, 0, out);
    return out;
}

}  // namespace vok_test
