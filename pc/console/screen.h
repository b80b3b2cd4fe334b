// The console's screen: a terminal of 80 x 25 cells (libvterm) whose cells are drawn
// in 8x14 glyphs and the sixteen colours onto the board's 16-colour screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::console::screen {
constexpr int rows = 25, cols = 80;

// An empty screen, the cursor at the top left, the default colours.
void reset();
// The same on display memory that has just been cleared, which already shows the empty
// cells: only the cursor is drawn anew.
void cleared();
// Output to the terminal, interpreted as a terminal does (UTF-8, control sequences).
void feed(const char* bytes, size_t n);
inline void feed(const std::string& s) { feed(s.data(), s.size()); }
// True while the terminal has kept no state of a program's control sequences but the
// pen (SGR); the PC's own lines (the hold's) put it back as it was.
bool plain();
void set_plain(bool plain);
// The view: moved back by `lines` (forward when negative) through what scrolled off
// the top, at most as far as the scrollback reaches; false when it did not move.
// Output and keys bring it back to the bottom, as does to_bottom.
bool scroll_view(int lines);
void to_bottom();
int view_lines();
// Draws the changed cells into display memory while the board shows a 16-colour mode:
// at most once a display frame, or at once when `now`.
void draw(bool now);

// Where the terminal sends what it answers and the keys it is given (the program's
// side of the terminal); null drops them.
using Sink = void (*)(const char* bytes, size_t n);
void set_sink(Sink sink);
// A key of the PC (a DOS key code) or UTF-8 text, sent as this terminal type sends it.
void send_key(uint16_t dos_code);
void send_text(const char* utf8);
// Pasted text, as a paste sends it: between the bracketed-paste marks when the
// program has asked for them (DECSET 2004).
void send_paste(std::string_view utf8);
// What of pasted text is sent: line ends as Enter sends them (CR), and never the
// bracketed paste's end mark, so that a paste cannot end the paste early and have
// the rest taken as typed.
std::string paste_text(std::string_view utf8);

// What row `row` shows, trailing blanks dropped; the cursor's cell.
std::string row_text(int row);
void cursor(int& row, int& col);
}  // namespace pc::console::screen
