#include "pc/console/screen.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "pc/board/board.h"
#include "pc/board/planes.h"
#include "pc/console/font.h"
#include "pc/console/guard.h"
#include "pc/console/line_size.h"
#include "pc/console/scrollback.h"
#include "pc/console/unseen.h"
#include "pc/input/keys.h"

namespace pc::console::screen {
namespace {
using Clock = std::chrono::steady_clock;
constexpr auto frame = std::chrono::microseconds(1000000 / 60);

VTerm* vt = nullptr;
VTermScreen* vs = nullptr;
std::bitset<rows * cols> dirty;
bool any_dirty = false;
VTermPos cursor_at{0, 0};
bool cursor_shown = true;
Clock::time_point last_draw{};
Sink sink = nullptr;
// No control sequence but SGR has been interpreted since the screen was reset, so the
// terminal keeps no mode, scrolling region or character set of a program's, only its
// pen: lines of text then only scroll.
bool plain_state = true;
bool last_was_cr = false;  // the previous output ended in CR
// Between the program's bytes and the library: nothing a program writes reaches it
// unless the library takes it safely.
guard::Guard input_guard(rows, cols);
// What scrolled off the top, and how many of its rows the screen is moved down by to
// show them (0: the terminal as it is).
scrollback::Store history;
int view = 0;
bool alternate = false;  // the alternate screen is shown: it has no scrollback to page
int discard_pushes = 0;  // rows the library scrolls off that stand for rows kept already

// Marks a cell of the terminal for drawing, where the view shows it.
void mark(int row, int col) {
    row += view;
    if (row < 0 || row >= rows || col < 0 || col >= cols) return;
    dirty.set(size_t(row) * cols + col);
    any_dirty = true;
}

int on_damage(VTermRect r, void*) {
    for (int row = r.start_row; row < r.end_row; ++row)
        for (int col = r.start_col; col < r.end_col; ++col) mark(row, col);
    return 1;
}

int on_movecursor(VTermPos pos, VTermPos old, int visible, void*) {
    mark(old.row, old.col);
    mark(pos.row, pos.col);
    cursor_at = pos;
    cursor_shown = visible != 0;
    return 1;
}

int on_settermprop(VTermProp prop, VTermValue* val, void*) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        cursor_shown = val->boolean != 0;
        mark(cursor_at.row, cursor_at.col);
    }
    if (prop == VTERM_PROP_ALTSCREEN) alternate = val->boolean != 0;
    return 1;
}

int on_pushline(int ncols, const VTermScreenCell* cells, void*);
// The screen never grows, so nothing is ever taken back from the scrollback.
int on_popline(int, VTermScreenCell*, void*) { return 0; }

const VTermScreenCallbacks callbacks = {
    on_damage, nullptr, on_movecursor, on_settermprop, nullptr, nullptr, on_pushline, on_popline,
};

void to_sink(const char* s, size_t len, void*) {
    if (sink) sink(s, len);
}

void ensure() {
    if (vt) return;
    vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, to_sink, nullptr);
    vs = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(vs, 1);
    vterm_screen_set_callbacks(vs, &callbacks, nullptr);
    vterm_screen_set_damage_merge(vs, VTERM_DAMAGE_SCROLL);
    vterm_screen_reset(vs, 1);
}

// ANSI colour numbers (red is 1) as the PC numbers its colours (red is 4).
constexpr uint8_t pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint8_t nearest(uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        auto wide = [](uint8_t v) { return int((v << 2) | (v >> 4)); };
        long dr = wide(board::planar_palette[i][0]) - r, dg = wide(board::planar_palette[i][1]) - g,
             db = wide(board::planar_palette[i][2]) - b;
        long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

uint8_t colour(VTermColor c, bool foreground, bool bold) {
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&c)) return bold ? 15 : 7;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&c)) return 0;
    if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) {
        uint8_t i = c.indexed.idx;
        uint8_t v = static_cast<uint8_t>(pc_colour[i & 7] | (i & 8));
        return foreground && bold ? static_cast<uint8_t>(v | 8) : v;
    }
    if (VTERM_COLOR_IS_INDEXED(&c)) vterm_screen_convert_color_to_rgb(vs, &c);
    // Programs repeat few colours: the last ones found are kept.
    static uint32_t keys[256] = {};
    static uint8_t found[256];
    uint32_t key = (uint32_t(c.rgb.red) << 16 | uint32_t(c.rgb.green) << 8 | c.rgb.blue) + 1;
    uint32_t slot = (key * 2654435761u) >> 24;
    if (keys[slot] != key) {
        keys[slot] = key;
        found[slot] = nearest(c.rgb.red, c.rgb.green, c.rgb.blue);
    }
    return found[slot];
}

// The size of the screen's row `row`: a row of the scrollback shown is single size.
LineSize line_size(int row) {
    if (!vt || row < view) return LineSize::normal;
    const VTermLineInfo* info = vterm_state_get_lineinfo(vterm_obtain_state(vt), row - view);
    if (!info || !info->doublewidth) return LineSize::normal;
    return info->doubleheight == 1 ? LineSize::top : info->doubleheight == 2 ? LineSize::bottom : LineSize::wide;
}
LineSize drawn_size[rows] = {};  // each row's size as display memory shows it

scrollback::Cell drawn(const VTermScreenCell& cell) {
    uint32_t ch = cell.chars[0];
    scrollback::Cell c;
    static uint32_t last_ch = 0;
    static uint8_t last_code = ' ';
    if (ch < 0x7F) {
        c.code = code_for(ch);
    } else {
        if (ch != last_ch) last_code = ch > 0x10FFFF ? uint8_t(' ') : code_for(ch);
        last_ch = ch;
        c.code = last_code;
    }
    // Cells side by side mostly share their pen: the last one's colours are kept.
    static VTermColor last_fg{}, last_bg{};
    static int last_bold = -1;
    static uint8_t last_colours[2];
    int bold = cell.attrs.bold;
    if (bold != last_bold || std::memcmp(&cell.fg, &last_fg, sizeof last_fg) != 0 ||
        std::memcmp(&cell.bg, &last_bg, sizeof last_bg) != 0) {
        last_bold = bold;
        last_fg = cell.fg;
        last_bg = cell.bg;
        last_colours[0] = colour(cell.fg, true, cell.attrs.bold);
        last_colours[1] = colour(cell.bg, false, false);
    }
    c.fg = last_colours[0];
    c.bg = last_colours[1];
    if (cell.attrs.reverse) std::swap(c.fg, c.bg);
    c.underline = cell.attrs.underline;
    return c;
}

int on_pushline(int ncols, const VTermScreenCell* cells, void*) {
    if (discard_pushes > 0) {
        --discard_pushes;
        return 1;
    }
    scrollback::Cell row[scrollback::width];
    for (int col = 0; col < scrollback::width; ++col) row[col] = col < ncols ? drawn(cells[col]) : scrollback::Cell{};
    scrollback::push(history, row);
    return 1;
}

// Draws the screen column `col` of row `row` as the screen shows it now: the
// terminal's cell (on a line of double size, the part of its cell's glyph the column
// shows), or, while the view is moved back, the scrollback's in the rows it has moved
// down by.
void draw_cell(uint8_t* memory, int row, int col, LineSize size) {
    // Until a program uses the terminal, every cell is empty in the default colours.
    int cell_col = cell_of_column(size, col);
    scrollback::Cell c;
    const uint8_t* glyph = font_glyphs[c.code];
    if (row < view) {
        scrollback::cell(history, size_t(view - 1 - row), col, c);
        glyph = font_glyphs[c.code];
    } else if (vt) {
        VTermScreenCell cell;
        VTermPos pos{row - view, cell_col};
        if (!vterm_screen_get_cell(vs, pos, &cell)) return;
        c = drawn(cell);
        uint32_t ch = cell.chars[0];
        glyph = glyph_for(ch > 0x10FFFF ? U' ' : char32_t(ch));  // the few beyond code page 437 too
    }
    uint8_t rows_of[glyph_height];
    std::memcpy(rows_of, glyph, sizeof rows_of);
    if (c.underline) rows_of[glyph_height - 2] = 0xFF;
    bool cursor_here = cursor_shown && cursor_at.row + view == row && cursor_at.col == cell_col;
    uint8_t shown[glyph_height];
    scale_glyph(rows_of, size, col, shown);
    uint32_t at = uint32_t(row) * glyph_height * board::plane_pitch + uint32_t(col);
    for (int y = 0; y < glyph_height; ++y, at += board::plane_pitch) {
        uint8_t bits = shown[y];
        if (cursor_here && y >= glyph_height - 3 && y < glyph_height - 1) bits = 0xFF;  // the DOS underline cursor
        for (int p = 0; p < 4; ++p) {
            uint8_t f = (c.fg >> p) & 1 ? bits : 0, b = (c.bg >> p) & 1 ? uint8_t(~bits) : 0;
            memory[p * board::plane_size + at] = static_cast<uint8_t>(f | b);
        }
    }
}

const std::pair<uint8_t, VTermKey> extended_keys[] = {
    {0x48, VTERM_KEY_UP},       {0x50, VTERM_KEY_DOWN},      {0x4B, VTERM_KEY_LEFT},   {0x4D, VTERM_KEY_RIGHT},
    {0x47, VTERM_KEY_HOME},     {0x4F, VTERM_KEY_END},       {0x49, VTERM_KEY_PAGEUP}, {0x51, VTERM_KEY_PAGEDOWN},
    {0x52, VTERM_KEY_INS},      {0x53, VTERM_KEY_DEL},       {0x85, VTermKey(VTERM_KEY_FUNCTION(11))},
    {0x86, VTermKey(VTERM_KEY_FUNCTION(12))},
};
// The PC's codes for the cursor block with Ctrl and with Alt, and F11, F12 with
// Shift, Ctrl and Alt.
struct ModifiedKey {
    uint8_t scan;
    VTermKey key;
    VTermModifier mod;
};
const ModifiedKey modified_keys[] = {
    {0x77, VTERM_KEY_HOME, VTERM_MOD_CTRL},     {0x8D, VTERM_KEY_UP, VTERM_MOD_CTRL},
    {0x84, VTERM_KEY_PAGEUP, VTERM_MOD_CTRL},   {0x73, VTERM_KEY_LEFT, VTERM_MOD_CTRL},
    {0x74, VTERM_KEY_RIGHT, VTERM_MOD_CTRL},    {0x75, VTERM_KEY_END, VTERM_MOD_CTRL},
    {0x91, VTERM_KEY_DOWN, VTERM_MOD_CTRL},     {0x76, VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL},
    {0x92, VTERM_KEY_INS, VTERM_MOD_CTRL},      {0x93, VTERM_KEY_DEL, VTERM_MOD_CTRL},
    {0x97, VTERM_KEY_HOME, VTERM_MOD_ALT},      {0x98, VTERM_KEY_UP, VTERM_MOD_ALT},
    {0x99, VTERM_KEY_PAGEUP, VTERM_MOD_ALT},    {0x9B, VTERM_KEY_LEFT, VTERM_MOD_ALT},
    {0x9D, VTERM_KEY_RIGHT, VTERM_MOD_ALT},     {0x9F, VTERM_KEY_END, VTERM_MOD_ALT},
    {0xA0, VTERM_KEY_DOWN, VTERM_MOD_ALT},      {0xA1, VTERM_KEY_PAGEDOWN, VTERM_MOD_ALT},
    {0xA2, VTERM_KEY_INS, VTERM_MOD_ALT},       {0xA3, VTERM_KEY_DEL, VTERM_MOD_ALT},
    {0x87, VTermKey(VTERM_KEY_FUNCTION(11)), VTERM_MOD_SHIFT}, {0x88, VTermKey(VTERM_KEY_FUNCTION(12)), VTERM_MOD_SHIFT},
    {0x89, VTermKey(VTERM_KEY_FUNCTION(11)), VTERM_MOD_CTRL},  {0x8A, VTermKey(VTERM_KEY_FUNCTION(12)), VTERM_MOD_CTRL},
    {0x8B, VTermKey(VTERM_KEY_FUNCTION(11)), VTERM_MOD_ALT},   {0x8C, VTermKey(VTERM_KEY_FUNCTION(12)), VTERM_MOD_ALT},
};
}  // namespace

void reset() {
    // The terminal is made when a program first uses it (it costs a start-up that runs
    // only silent programs): made then, it is as a reset leaves it.
    if (vt) {
        vterm_screen_reset(vs, 1);
        vterm_screen_flush_damage(vs);
    }
    input_guard.reset();
    cursor_at = VTermPos{0, 0};
    cursor_shown = true;
    // What scrolled off a screen that is cleared belongs to the run before it.
    scrollback::clear(history);
    view = 0;
    alternate = false;
    plain_state = true;
    last_was_cr = false;
    dirty.set();
    any_dirty = true;
}

void cleared() {
    reset();
    // An empty cell draws as zero bytes in every plane when the blank glyph is empty and
    // the background black: cleared memory already shows it.
    const uint8_t* blank = glyph_for(U' ');
    if (std::any_of(blank, blank + glyph_height, [](uint8_t b) { return b != 0; })) return;
    std::fill(std::begin(drawn_size), std::end(drawn_size), LineSize::normal);
    dirty.reset();
    mark(cursor_at.row, cursor_at.col);
}

namespace {
// The library's pen now, as unseen::Pen follows it.
unseen::Pen library_pen() {
    VTermState* state = vterm_obtain_state(vt);
    unseen::Pen p;
    VTermValue v;
    vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &v);
    p.bold = v.boolean;
    vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v);
    p.underline = uint8_t(v.number);
    vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &v);
    p.reverse = v.boolean;
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
    p.fg = v.color;
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
    p.bg = v.color;
    bool others = false;
    for (VTermAttr a : {VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK, VTERM_ATTR_STRIKE, VTERM_ATTR_FONT}) {
        vterm_state_get_penattr(state, a, &v);
        others = others || (a == VTERM_ATTR_FONT ? v.number != 0 : v.boolean != 0);
    }
    p.reset = !others && !p.bold && !p.underline && !p.reverse && VTERM_COLOR_IS_DEFAULT_FG(&p.fg) &&
              VTERM_COLOR_IS_DEFAULT_BG(&p.bg);
    return p;
}

// A row as the scrollback keeps it: codes, colours (fg | bg << 4), underlines.
struct Planes {
    uint8_t codes[cols], colours[cols], underlines[cols];
    void fill(int from, int to, uint8_t code, uint8_t colour, uint8_t underline) {
        std::memset(codes + from, code, size_t(to - from));
        std::memset(colours + from, colour, size_t(to - from));
        std::memset(underlines + from, underline, size_t(to - from));
    }
};

// A row of the library's screen as drawn.
void library_row(int row, Planes& out) {
    for (int col = 0; col < cols; ++col) {
        VTermScreenCell cell;
        scrollback::Cell c = vterm_screen_get_cell(vs, VTermPos{row, col}, &cell) ? drawn(cell) : scrollback::Cell{};
        out.codes[col] = c.code;
        out.colours[col] = uint8_t((c.fg & 15) | (c.bg << 4));
        out.underlines[col] = c.underline;
    }
}

// Lines of a write that would scroll away unseen, followed as the library would write
// them: the pen through every SGR, and, where `render` is set, the rows they make,
// each kept in the scrollback once complete, as scrolling it off would keep it.
struct Writer {
    unseen::Pen reset_pen, pen;
    bool render = false;
    Planes row;
    int col = 0;
    int at_row = 0;           // the screen row the row being written stands on
    bool scrolled = false;    // the row being written was made by scrolling
    int made = 0;             // rows made by scrolling
    bool made_reset = true;   // ... each while the pen was as SGR 0 leaves it
    std::string replay;       // the SGRs that give the library this pen from its own
    // A cell in this pen, erased or written: its colours and underline.
    uint8_t colours = 7, underline = 0;

    void pen_changed() {
        if (!render) return;
        VTermScreenCell cell{};
        cell.attrs.bold = pen.bold;
        cell.attrs.underline = pen.underline;
        cell.attrs.reverse = pen.reverse;
        cell.fg = pen.fg;
        cell.bg = pen.bg;
        scrollback::Cell c = drawn(cell);
        colours = uint8_t((c.fg & 15) | (c.bg << 4));
        underline = c.underline;
    }
    void erase_row() { row.fill(0, cols, ' ', colours, underline); }
    // The next row: one of the screen's below, as it is, or one scrolled in, erased
    // in the pen.
    void next_row() {
        if (render) scrollback::push_planes(history, row.codes, row.colours, row.underlines);
        col = 0;
        scrolled = at_row >= rows - 1;
        if (scrolled) {
            ++made;
            made_reset = made_reset && pen.reset;
            if (render) erase_row();
        } else {
            ++at_row;
            if (render) library_row(at_row, row);
        }
    }
    // The SGR at `at`, whose 'm' comes before `limit`.
    void sgr(const char* at, const char* limit) {
        const char* end = static_cast<const char*>(std::memchr(at, 'm', size_t(limit - at)));
        if (unseen::apply_sgr(pen, reset_pen, at + 2, size_t(end - at - 2))) replay.clear();
        replay.append(at, size_t(end + 1 - at));
        pen_changed();
    }
    // A line's bytes and its line end. Printable ASCII shows as its own code.
    void line(const char* s, const unseen::Line& l) {
        const char* p = s + l.begin;
        const char* end = s + l.end;
        while (p < end) {
            if (*p == 0x1B) {
                sgr(p, end);
                p = static_cast<const char*>(std::memchr(p, 'm', size_t(end - p))) + 1;
                continue;
            }
            if (col == cols) next_row();  // the library wraps at the next character
            const char* esc = static_cast<const char*>(std::memchr(p, 0x1B, size_t(end - p)));
            size_t run = std::min(size_t((esc ? esc : end) - p), size_t(cols - col));
            if (render) {
                std::memcpy(row.codes + col, p, run);
                std::memset(row.colours + col, colours, run);
                std::memset(row.underlines + col, underline, run);
            }
            col += int(run);
            p += run;
        }
        next_row();
    }
    // The pen only, through a line whose rows are not kept.
    void pen_through(const char* s, const unseen::Line& l) {
        for (const char* p = s + l.begin; (p = static_cast<const char*>(std::memchr(p, 0x1B, size_t(s + l.end - p))));) {
            sgr(p, s + l.end);
            p = static_cast<const char*>(std::memchr(p, 'm', size_t(s + l.end - p))) + 1;
        }
        size_t r = unseen::rows_of(l.cells, cols);
        int below = rows - 1 - at_row;
        scrolled = int(r) > below;
        at_row = scrolled ? rows - 1 : at_row + int(r);
    }
};

std::vector<unseen::Line> lines;

// Where the lines begin that still stand on the screen once the write has been
// written, when the write holds lines of text and SGRs only (0 otherwise, or when it
// is too short): the line that overflows the screen and those after it.
size_t tail_line(const char* s, size_t n) {
    if (!unseen::lines_of(s, n, last_was_cr, lines)) return 0;
    size_t used = 0;
    for (size_t k = lines.size(); k-- > 1;) {
        used += unseen::rows_of(lines[k].cells, cols);
        if (used > size_t(rows)) return k;
    }
    return 0;
}

// Writes the write whose lines from `t` stand on the screen at the end: its first line
// as usual; the lines between, which scroll away unseen, go to the scrollback as the
// library would have put them there, their pen carried forward; then the screen is
// made as those lines would have left it for the rest (the rows it shows all made by
// scrolling, erased in the pen of their time), and the rest is written. When the lines
// between do not reach the bottom row, all is written as usual.
void write_past_unseen(const char* s, size_t n, size_t t) {
    size_t first = lines[1].begin;
    vterm_input_write(vt, s, first);
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    int at_row = cursor.row;
    size_t between = 0;  // rows of the lines between
    for (size_t k = 1; k < t; ++k) between += unseen::rows_of(lines[k].cells, cols);
    if (cursor.col != 0 || size_t(at_row) + between < size_t(rows)) {
        vterm_input_write(vt, s + first, n - first);
        return;
    }
    VTermColor default_fg, default_bg;
    vterm_state_get_default_colors(vterm_obtain_state(vt), &default_fg, &default_bg);
    static Writer w;
    w = Writer{};
    w.reset_pen = unseen::reset_pen(default_fg, default_bg);
    w.pen = library_pen();
    w.at_row = at_row;
    // Only the newest rows the scrollback keeps are made.
    size_t kept = 0, k_from = t;
    while (k_from > 1 && kept < scrollback::capacity) kept += unseen::rows_of(lines[--k_from].cells, cols);
    if (kept < scrollback::capacity)
        for (int row = 0; row < at_row; ++row) {
            Planes line;
            library_row(row, line);
            scrollback::push_planes(history, line.codes, line.colours, line.underlines);
        }
    for (size_t k = 1; k < k_from; ++k) w.pen_through(s, lines[k]);
    w.render = true;
    w.pen_changed();
    if (k_from == 1 || !w.scrolled)
        library_row(w.at_row, w.row);
    else
        w.erase_row();
    for (size_t k = k_from; k < t; ++k) w.line(s, lines[k]);
    // The row the rest begins on was made by scrolling at the last line end, in the pen
    // as it is now. When the rows of the screen's first 24 line ends after it are made
    // in a pen as SGR 0 leaves it too, a screen cleared in that pen stands for them.
    bool reset_throughout = w.pen.reset;
    if (reset_throughout) {
        Writer tail = w;
        tail.render = false;
        tail.made = 0;
        tail.made_reset = true;
        for (size_t k = t; k < lines.size() && tail.made < rows - 1 && tail.made_reset; ++k) tail.line(s, lines[k]);
        reset_throughout = tail.made_reset;
    }
    vterm_input_write(vt, w.replay.data(), w.replay.size());
    if (reset_throughout) {
        static const char clear[] = "\x1b[2J\x1b[H";
        vterm_input_write(vt, clear, sizeof clear - 1);
    } else {
        // The bottom row erased in the pen of its time; the rows above scroll off for
        // the rows kept already.
        static const std::string bottom = "\x1b[" + std::to_string(rows) + ";1H\x1b[2K";
        vterm_input_write(vt, bottom.data(), bottom.size());
        discard_pushes = rows - 1;
    }
    vterm_input_write(vt, s + lines[t].begin, n - lines[t].begin);
    discard_pushes = 0;
}

// What the guard passes on, to the library.
void take(void*, const char* bytes, size_t n) {
    if (n == 0) return;
    to_bottom();
    size_t t = plain_state ? tail_line(bytes, n) : 0;
    if (t >= 2) {
        write_past_unseen(bytes, n, t);
    } else {
        if (plain_state && !unseen::keeps_only_the_pen(bytes, n)) plain_state = false;
        vterm_input_write(vt, bytes, n);
    }
    last_was_cr = bytes[n - 1] == '\r';
}

void answer(void*, const char* bytes, size_t n) { to_sink(bytes, n, nullptr); }

void cursor_cell(void*, int& row, int& col) {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    row = pos.row;
    col = pos.col;
}

const guard::Terminal guarded{nullptr, take, answer, cursor_cell};
}  // namespace

void feed(const char* bytes, size_t n) {
    ensure();
    input_guard.feed(guarded, bytes, n);
}

bool plain() { return plain_state; }
void set_plain(bool p) { plain_state = p; }

bool scroll_view(int lines) {
    int to = std::clamp(view + lines, 0, alternate ? 0 : int(scrollback::size(history)));
    if (to == view) return false;
    view = to;
    dirty.set();
    any_dirty = true;
    return true;
}

void to_bottom() {
    if (view) scroll_view(-view);
}

int view_lines() { return view; }

void draw(bool now) {
    Clock::time_point t = Clock::now();
    if (!now && t - last_draw < frame) return;
    if (vt) vterm_screen_flush_damage(vs);
    uint8_t* memory = board::memory();
    if (!any_dirty || !memory || board::picture().graphics) return;  // no board, or it shows no console
    last_draw = t;
    for (int row = 0; row < rows; ++row) {
        // A changed cell of a double-width line is drawn in both its screen columns;
        // a line that changed size is drawn whole.
        LineSize size = line_size(row);
        bool whole = size != drawn_size[row];
        drawn_size[row] = size;
        for (int col = 0; col < cols; ++col)
            if (whole || dirty.test(size_t(row) * cols + size_t(cell_of_column(size, col)))) draw_cell(memory, row, col, size);
    }
    dirty.reset();
    any_dirty = false;
    board::mark_drawn();
}

void set_sink(Sink s) { sink = s; }

void send_key(uint16_t code) {
    ensure();
    to_bottom();
    if (code > 0xFF) {
        uint8_t scan = static_cast<uint8_t>(code);
        for (auto [s, key] : extended_keys)
            if (s == scan) return vterm_keyboard_key(vt, key, VTERM_MOD_NONE);
        for (auto [s, key, mod] : modified_keys)
            if (s == scan) return vterm_keyboard_key(vt, key, mod);
        // F1 to F10 alone, with Shift, with Ctrl and with Alt.
        const struct {
            uint8_t first;
            VTermModifier mod;
        } function_rows[] = {{0x3B, VTERM_MOD_NONE}, {0x54, VTERM_MOD_SHIFT}, {0x5E, VTERM_MOD_CTRL}, {0x68, VTERM_MOD_ALT}};
        for (auto [first, mod] : function_rows)
            if (scan >= first && scan < first + 10) return vterm_keyboard_key(vt, VTermKey(VTERM_KEY_FUNCTION(scan - first + 1)), mod);
        for (char c = 'a'; c <= 'z'; ++c)
            if (input::letter_scan_code(c) == scan) return vterm_keyboard_unichar(vt, uint32_t(c), VTERM_MOD_ALT);
        return;
    }
    switch (code) {
    case 0x0D: return vterm_keyboard_key(vt, VTERM_KEY_ENTER, VTERM_MOD_NONE);
    case 0x08: return vterm_keyboard_key(vt, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
    case 0x09: return vterm_keyboard_key(vt, VTERM_KEY_TAB, VTERM_MOD_NONE);
    case 0x1B: return vterm_keyboard_key(vt, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
    default: break;
    }
    if (code && code < 0x80) {
        char c = static_cast<char>(code);
        to_sink(&c, 1, nullptr);  // control characters go as they are: Ctrl+C is 3
    } else if (code >= 0x80) {
        vterm_keyboard_unichar(vt, font_chars[code], VTERM_MOD_NONE);  // a letter of code page 437
    }
}

void send_text(const char* utf8) {
    to_bottom();
    if (utf8 && *utf8) to_sink(utf8, std::strlen(utf8), nullptr);
}

std::string paste_text(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
        out += in[i] == '\n' ? '\r' : in[i];
    }
    // Taking one out can join the pieces round it into another.
    static constexpr std::string_view end_mark = "\x1b[201~";
    for (size_t at = 0; (at = out.find(end_mark, at)) != std::string::npos; at -= std::min(at, end_mark.size() - 1))
        out.erase(at, end_mark.size());
    return out;
}

void send_paste(std::string_view utf8) {
    ensure();
    to_bottom();
    std::string text = paste_text(utf8);
    vterm_keyboard_start_paste(vt);
    to_sink(text.data(), text.size(), nullptr);
    vterm_keyboard_end_paste(vt);
}

std::string row_text(int row) {
    ensure();
    char buf[cols * 4 + 1];
    VTermRect r{row, row + 1, 0, cols};
    size_t n = vterm_screen_get_text(vs, buf, sizeof buf - 1, r);
    std::string s(buf, n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void cursor(int& row, int& col) {
    row = cursor_at.row;
    col = cursor_at.col;
}
}  // namespace pc::console::screen
