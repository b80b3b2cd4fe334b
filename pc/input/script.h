// Event scripts: what a person does at the keyboard and mouse, one happening a line.
//
//   key NAME        Enter Esc Backspace Tab Space F1..F12 Home End Up Down Left Right
//                   PgUp PgDn Ins Del, Alt+LETTER, Ctrl+LETTER, or one printable character;
//                   Shift+PgUp and Shift+PgDn page the console's view through what
//                   scrolled off it (elsewhere they are PgUp and PgDn)
//   type TEXT       every character of the rest of the line, one key each
//   paste TEXT      the rest of the line, pasted as the window pastes
//   move DX DY      relative pointer motion in screen pixels
//   moveto X Y      pointer to a screen position in pixels
//   press BUTTON    left, right or middle goes down;  release BUTTON goes up
//   click X Y       moveto X Y, press left, release left
//   snap FILE       the screen as it is then, as a PNG (path relative to the script)
//   pad BUTTON      a game controller's button, as the window maps it (pad.h): A B X Y
//                   Start Back Guide Up Down Left Right
//
// While a program runs on the programs' console, key and type lines go to its terminal
// paste goes to its terminal as a paste, and snap shows the console; each line is applied once the program waits for
// terminal input and its output has settled, or, for a program that never reads the
// terminal, once it has been quiet for a fixed time (pc/console/session.cpp).
//
// A line whose first character after blanks is '#' is a comment, so that '#' can still
// be typed or named as a key; blank lines are skipped; a CR ending a line is dropped.
// Keywords, key names and button names are matched without regard to case; a single
// character names itself. TEXT starts after the one blank that follows "type" or
// "paste".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc::input {
struct Happening {
    enum Kind : uint8_t { key, move, moveto, press, release, snap, scroll, paste };
    Kind kind;
    int line;        // where it was written, for messages
    int a = 0;       // key: the DOS code; move: DX; moveto: X; press/release: the button bit;
                     // scroll: 1 back (Shift+PgUp), -1 forward (Shift+PgDn)
    int b = 0;       // move: DY; moveto: Y
    std::string file{};  // snap: the file; paste: the text
};

// The largest motion or position a line may give, in pixels: two mickeys a pixel
// must fit the driver's 16-bit counters.
constexpr int max_script_pixels = 16383;

// Reads a whole script into happenings (a click becomes moveto, press, release; a type
// line one key per character). On a bad line returns false with "line N: why" in
// `error`, and `out` holds what came before it.
bool read_script(std::string_view text, std::vector<Happening>& out, std::string& error);
}  // namespace pc::input
