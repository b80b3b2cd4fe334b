/*
 * Exercises the shell's in-memory records: menus with their entries, actions and saved rectangles,
 * the list of menus on display, and the list of input strings. Children hang off their parent
 * record, so one FreeMenuList call has to give back a whole tree. Tests of ownership take Arena()
 * before building and compare it after freeing, so a lost block shows up as a difference. Tests of
 * failure use up the arena with LeaveFree and must therefore build what they need before that
 * call. displayed_menus and input_list are globals, and the tests that use them count on finding
 * them empty.
 */
#include <cstring>

#include "data_fixture.h"
#include "dos/alloc.h"
#include "vok/create.h"
#include "vok/freemenu.h"

namespace {
using vok_test::DataFixture;

class Model : public DataFixture {
protected:
    // Leaves exactly `paragraphs` of the arena free; the rest is one block.
    void* LeaveFree(uint32_t paragraphs) {
        // Sizes are counted in paragraphs of 16 bytes: with 100 free and 1 to be left, 99 * 16 =
        // 1584 bytes are taken.
        uint32_t fill = pc::mem::largest_free() - paragraphs;
        return fill ? AllocMem(fill * 16u) : nullptr;
    }
};

TEST_F(Model, NewRecordsHaveEveryFieldClear) {
    MenuList* menu = CreateMenuList();
    ASSERT_NE(menu, nullptr);
    MenuList zero_menu{};
    // The menu has to be compared before an entry is created, because CreateMenuEntry stores the
    // new entry in menu->entries. Comparing raw bytes means that padding must be zero too.
    EXPECT_EQ(std::memcmp(menu, &zero_menu, sizeof zero_menu), 0);
    MenuEntry* entry = CreateMenuEntry(menu);
    ASSERT_NE(entry, nullptr);
    MenuEntry zero_entry{};
    EXPECT_EQ(std::memcmp(entry, &zero_entry, sizeof zero_entry), 0);
    Action* list = nullptr;
    Action* action = CreateAction(&list);
    ASSERT_NE(action, nullptr);
    Action zero_action{};
    EXPECT_EQ(std::memcmp(action, &zero_action, sizeof zero_action), 0);
    EXPECT_EQ(list, action);
    // Hanging the list on the entry lets FreeMenuList release the action along with the menu.
    entry->actions = list;
    FreeMenuList(menu);
}

TEST_F(Model, EntriesAndActionsGrowAtTheTail) {
    auto before = Arena();
    MenuList* menu = CreateMenuList();
    MenuEntry* a = CreateMenuEntry(menu);
    EXPECT_EQ(menu->entries, a);
    EXPECT_EQ(a->prev, nullptr);
    MenuEntry* b = CreateMenuEntry(menu);
    MenuEntry* c = CreateMenuEntry(menu);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(c->prev, b);
    // Without a menu there is nothing to append to, so no record is made.
    EXPECT_EQ(CreateMenuEntry(nullptr), nullptr);

    Action* list = nullptr;
    // The address of the head is passed because the first action has to become the head; later
    // ones leave the head alone and are linked behind the last.
    Action* first = CreateAction(&list);
    Action* second = CreateAction(&list);
    EXPECT_EQ(list, first);
    EXPECT_EQ(first->next, second);
    c->actions = list;
    FreeMenuList(menu);
    EXPECT_EQ(Arena(), before);
}

TEST_F(Model, CreateFailsCleanlyWhenMemoryIsOut) {
    MenuList* menu = CreateMenuList();
    MenuEntry* a = CreateMenuEntry(menu);
    Action* list = nullptr;
    Action* first = CreateAction(&list);
    // From here until the filler is freed no block can be had, so each create call below has to
    // fail.
    void* filler = LeaveFree(0);
    EXPECT_EQ(CreateMenuList(), nullptr);
    EXPECT_EQ(CreateMenuEntry(menu), nullptr);
    // A failed create must leave the tail's link null, or a later walk or free would follow a link
    // to no record.
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(CreateAction(&list), nullptr);
    EXPECT_EQ(first->next, nullptr);
    FreeMem(filler);
    a->actions = list;
    FreeMenuList(menu);
}

TEST_F(Model, TheFirstMenuShownTakesTheMainMenuPosition) {
    // The configured position wins over the one the menu carries, so {50, 60} is replaced by {3,
    // 4} when the list is empty.
    vok_pos[MAIN_MENU_POS] = {3, 4};
    MenuList* menu = CreateMenuList();
    menu->pos = {50, 60};
    ASSERT_EQ(AddToMenusList(&displayed_menus, menu), 1);
    EXPECT_EQ(menu->pos.x, 3);
    EXPECT_EQ(menu->pos.y, 4);
    ASSERT_NE(displayed_menus, nullptr);
    EXPECT_EQ(displayed_menus->menu, menu);
    EXPECT_EQ(displayed_menus->next, nullptr);
}

TEST_F(Model, ASubmenuOpensBesideTheEntryThatOpenedIt) {
    MenuList* parent = CreateMenuList();
    MenuList* child = CreateMenuList();
    MenuList* grandchild = CreateMenuList();
    vok_pos[MAIN_MENU_POS] = {10, 4};
    ASSERT_EQ(AddToMenusList(&displayed_menus, parent), 1);
    parent->width = 20;
    MenuEntry row5{};
    row5.row = 5;
    parent->selected = &row5;
    ASSERT_EQ(AddToMenusList(&displayed_menus, child), 1);
    // The column is the parent's x plus its width plus 2, here 10 + 20 + 2 = 32; the row is the
    // parent's y plus the selected entry's row, 4 + 5 = 9.
    EXPECT_EQ(child->pos.x, 32);
    EXPECT_EQ(child->pos.y, 9);

    child->width = 7;
    MenuEntry row2{};
    row2.row = 2;
    child->selected = &row2;
    grandchild->pos = {1, 1};
    ASSERT_EQ(AddToMenusList(&displayed_menus, grandchild), 1);
    // The last menu on the list counts, not the first: 32 + 7 + 2 = 41 across and 9 + 2 = 11 down.
    // The {1, 1} set beforehand is overwritten.
    EXPECT_EQ(grandchild->pos.x, 41);
    EXPECT_EQ(grandchild->pos.y, 11);
    EXPECT_EQ(displayed_menus->next->next->menu, grandchild);

    // Opened again from another entry, it is placed anew.
    row2.row = 3;
    // Cutting off the third node makes the child the last menu again; its selected row is now 3,
    // which gives 9 + 3 = 12.
    displayed_menus->next->next = nullptr;
    ASSERT_EQ(AddToMenusList(&displayed_menus, grandchild), 1);
    EXPECT_EQ(grandchild->pos.y, 12);
}

TEST_F(Model, APlacementWithoutMemoryChangesNothing) {
    MenuList* parent = CreateMenuList();
    MenuList* child = CreateMenuList();
    ASSERT_EQ(AddToMenusList(&displayed_menus, parent), 1);
    child->pos = {7, 8};
    void* filler = LeaveFree(0);
    EXPECT_EQ(AddToMenusList(&displayed_menus, child), 0);
    // The list node must be secured before the position is written, since a failed call may alter
    // neither the list nor the menu.
    EXPECT_EQ(displayed_menus->next, nullptr);
    EXPECT_EQ(child->pos.x, 7);
    EXPECT_EQ(child->pos.y, 8);
    DisplayedMenu* empty = nullptr;
    EXPECT_EQ(AddToMenusList(&empty, child), 0);
    EXPECT_EQ(empty, nullptr);
    FreeMem(filler);
}

TEST_F(Model, InputStringsKeepTheirPlaceAndCase) {
    auto before = Arena();
    ASSERT_EQ(AddInputString("%Exe_Path", "D:\\SHELL"), 1);
    ASSERT_EQ(AddInputString("%DIR", "C:\\OLD"), 1);
    ASSERT_EQ(AddInputString("%dir", "lower"), 1);  // names differ in case: a second value
    auto with_three = Arena();
    // Both values take 7 bytes with their terminator, so replacing one by the other leaves the
    // arena figures equal only if the old block is freed.
    ASSERT_EQ(AddInputString("%DIR", "C:\\NEW"), 1);
    EXPECT_EQ(Arena(), with_three) << "the old value is given back";

    // A replaced value stays in its node, so %DIR is still second although it was set last.
    const char* want[][2] = {{"%Exe_Path", "D:\\SHELL"}, {"%DIR", "C:\\NEW"}, {"%dir", "lower"}};
    const InputString* s = input_list;
    for (const auto& w : want) {
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->name, w[0]);
        EXPECT_STREQ(s->value, w[1]);
        s = s->next;
    }
    EXPECT_EQ(s, nullptr);
    FreeInputList(input_list);
    // The global would otherwise still point at freed nodes.
    input_list = nullptr;
    EXPECT_EQ(Arena(), before);
}

TEST_F(Model, AnInputStringThatCannotBeStoredLeavesTheListAsItWas) {
    ASSERT_EQ(AddInputString("%A", "old"), 1);
    // Too little room for a node, then for its name, then for its value.
    for (uint32_t free : {0u, 1u, 2u, 3u}) {
        void* filler = LeaveFree(free);
        auto before = Arena();
        // The new value's four bytes fit in one paragraph, so replacing is sure to fail only when
        // nothing is free. The old value must not be freed first: that would lose "old" or make
        // the room that lets the call succeed.
        if (free == 0) {
            EXPECT_EQ(AddInputString("%A", "new"), 0);
        }
        EXPECT_EQ(AddInputString("%B", "value"), 0);
        // Whatever was allocated before the step that failed has to be given back, so the figures
        // match for each amount of free room.
        EXPECT_EQ(Arena(), before) << free << " paragraphs free";
        EXPECT_STREQ(input_list->value, "old");
        EXPECT_EQ(input_list->next, nullptr);
        FreeMem(filler);
    }
}

TEST_F(Model, FreeingNothingDoesNothing) {
    auto before = Arena();
    FreeMenuList(nullptr);
    FreeMenuEntry(nullptr);
    FreeAction(nullptr);
    FreeSaveRectList(nullptr);
    FreeInputList(nullptr);
    EXPECT_EQ(Arena(), before);
}

TEST_F(Model, FreeMenuListReleasesTheWholeTree) {
    auto before = Arena();
    auto text = [](const char* s) {
        // Strings must come from the arena, because FreeMenuList hands them back to it; a literal
        // could not be freed that way.
        auto* t = static_cast<char*>(AllocMem(static_cast<uint32_t>(std::strlen(s) + 1)));
        std::strcpy(t, s);
        return t;
    };
    auto rect = [](uint32_t bytes) {
        auto* r = static_cast<SaveRect*>(AllocMem(sizeof(SaveRect)));
        *r = SaveRect{};
        r->buffer = static_cast<uint8_t*>(AllocMem(bytes));
        return r;
    };
    MenuList* menu = CreateMenuList();
    menu->label = text("Main");
    menu->window_save = rect(4000);
    menu->window_save->next = rect(100);
    menu->help_save = rect(300);
    MenuEntry* e = CreateMenuEntry(menu);
    e->label = text("one");
    e->help_file = text("H");
    e->f1_help_file = text("F");
    // One action of each kind up to ACT_INPUT_ROW goes on the same entry, filled with the blocks
    // that kind owns. A kind numbered above it would not be covered here.
    for (uint8_t kind = 0; kind <= ACT_INPUT_ROW; ++kind) {
        Action* a = CreateAction(&e->actions);
        a->kind = kind;
        if (kind == ACT_CALL || kind == ACT_DISPLAY || kind == ACT_CD || kind == ACT_IF || kind == ACT_INPUT ||
            kind == ACT_INPUT_ROW)
            a->text = text("t");
        // For the input kinds name_or_body holds a string, while for an IF it holds the head of a
        // nested action list, so freeing has to go by the kind.
        if (kind == ACT_INPUT || kind == ACT_INPUT_ROW) {
            a->qualifier = text("PATH");
            a->name_or_body = text("%P");
            a->initial = text("x");
        }
        if (kind == ACT_IF || kind == ACT_NONE) {  // a disabled IF keeps its nested list
            if (kind == ACT_IF) a->qualifier = text("Y");
            Action* nested = nullptr;
            Action* inner = CreateAction(&nested);
            inner->kind = ACT_IF;
            inner->text = text("%B");
            // The cast lets CreateAction append straight into the field, which works because a new
            // record's name_or_body is null, an empty list. This gives a second level of nesting.
            Action* deepest = CreateAction(reinterpret_cast<Action**>(&inner->name_or_body));
            deepest->kind = ACT_CALL;
            deepest->text = text("X");
            a->name_or_body = nested;
        }
    }
    MenuEntry* s = CreateMenuEntry(menu);
    // The submenu belongs to its entry, so freeing has to descend through entries into further
    // menus.
    s->submenu = CreateMenuList();
    s->submenu->label = text("Sub");
    CreateMenuEntry(s->submenu)->label = text("deeper");
    FreeMenuList(menu);
    EXPECT_EQ(Arena(), before);

    SaveRect* list = rect(64);
    list->next = rect(64);
    FreeSaveRectList(list);
    EXPECT_EQ(Arena(), before);
}
}  // namespace
