// A program run in tmux, a terminal of known behaviour, as the console's peer: lines
// typed to it, and its screen read back once the program waits for input again, each
// cell with the character, colours and character set tmux shows.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vok_test {
struct PeerCell {
    char32_t ch = U' ';
    bool line_drawing = false;  // shown in the DEC line-drawing set
    int fg = -1, bg = -1;       // ANSI colour numbers 0 to 255, -1 the default
    bool bold = false, underline = false, reverse = false, concealed = false;
};
struct PeerScreen {
    std::vector<std::vector<PeerCell>> rows;  // rows x cols, blanks filled in
    int cursor_row = 0, cursor_col = 0;
    bool cursor_shown = true;
};

// Reads capture-pane's text with escapes (-e) into cells.
PeerScreen ReadCapture(const std::string& text, int rows, int cols);

// Standard output sent to /dev/null while the object lives.
class QuietStdout {
public:
    QuietStdout();
    ~QuietStdout();

private:
    int saved_ = -1;
};

class TmuxPeer {
public:
    // A server of its own in `folder`, with no status line, running `argv` in a window
    // of cols x rows.
    TmuxPeer(const std::filesystem::path& folder, const std::vector<std::string>& argv, int rows, int cols);
    ~TmuxPeer();
    bool ok() const { return ok_; }
    std::string version() const { return version_; }
    // The text typed, then the keys named as send-keys names them ("Enter").
    void Type(const std::string& text, const std::vector<std::string>& keys);
    // The screen once the program waits for terminal input and the screen has stayed
    // the same for `quiet` seconds; false after 8 s without that.
    bool Settled(PeerScreen& out, double quiet);

private:
    std::string Tmux(const std::vector<std::string>& args);
    std::filesystem::path socket_;
    std::string version_;
    pid_t pane_pid_ = -1;
    std::string pane_tty_;
    std::string settled_;  // the screen Settled last gave
    int rows_, cols_;
    bool ok_ = false;
};
}  // namespace vok_test
