/*
 * Runs a program in a private tmux server and turns what tmux shows into cells that a test can
 * compare. The constructor starts the server and learns the pane's process and terminal; Type then
 * sends input, and Settled polls the captured screen until it is steady and the program is
 * reading. ReadCapture decodes that capture with one pen, whose attributes carry over from
 * character to character and row to row. Call Settled after each Type, as it compares against the
 * screen it last gave.
 */
#include "tmux_peer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "pc/console/waiting.h"
#include "support/process.h"

namespace vok_test {
namespace {
// Decodes one UTF-8 character and moves i past it; i must be inside s. The lead byte gives the
// number of bytes to follow and the mask for its own bits: E2 94 80 gives 2, then 0x94, then
// 0x2500. A sequence cut off by the end of the string yields the bits read so far.
char32_t NextChar(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t ch = more ? c & (0x3F >> more) : c;
    for (; more > 0 && i < s.size(); --more) ch = (ch << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return ch;
}

void ApplySgr(PeerCell& a, const std::string& params) {
    std::vector<int> p;
    std::istringstream in(params);
    std::string n;
    while (std::getline(in, n, ';')) p.push_back(n.empty() ? 0 : std::stoi(n));
    // A sequence without parameters, ESC [ m, means the same as 0, a reset.
    if (p.empty()) p.push_back(0);
    for (size_t i = 0; i < p.size(); ++i) {
        int v = p[i];
        if (v == 0) {
            // The character set is switched by the shift bytes in ReadCapture, not by SGR, so a
            // reset must leave it alone.
            bool drawing = a.line_drawing;
            a = PeerCell{};
            a.line_drawing = drawing;
        } else if (v == 1) a.bold = true;
        else if (v == 4) a.underline = true;
        else if (v == 7) a.reverse = true;
        else if (v == 8) a.concealed = true;
        else if (v == 22) a.bold = false;
        else if (v == 24) a.underline = false;
        else if (v == 27) a.reverse = false;
        else if (v == 28) a.concealed = false;
        else if (v >= 30 && v <= 37) a.fg = v - 30;
        else if (v == 39) a.fg = -1;
        else if (v >= 40 && v <= 47) a.bg = v - 40;
        else if (v == 49) a.bg = -1;
        else if (v >= 90 && v <= 97) a.fg = v - 90 + 8;
        else if (v >= 100 && v <= 107) a.bg = v - 100 + 8;
        else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (v == 38 ? a.fg : a.bg) = p[i + 2];
            // Steps over the 5 and the colour number; otherwise the 4 of 38;5;4 would be taken as
            // underline.
            i += 2;
        }
    }
}
}  // namespace

PeerScreen ReadCapture(const std::string& text, int rows, int cols) {
    PeerScreen s;
    s.rows.assign(size_t(rows), std::vector<PeerCell>(size_t(cols)));
    PeerCell pen;
    int row = 0, col = 0;
    for (size_t i = 0; i < text.size() && row < rows;) {
        char c = text[i];
        if (c == '\n') {
            ++row;
            col = 0;
            ++i;
        } else if (c == 0x0E || c == 0x0F) {
            pen.line_drawing = c == 0x0E;
            ++i;
        } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = text.find_first_of("m", i + 2);
            // An escape cut off by the end of the text ends the reading; the cells not reached
            // stay blank.
            if (end == std::string::npos) break;
            ApplySgr(pen, text.substr(i + 2, end - i - 2));
            i = end + 1;
        } else {
            char32_t ch = NextChar(text, i);
            if (col < cols) {
                PeerCell cell = pen;
                cell.ch = ch;
                s.rows[size_t(row)][size_t(col)] = cell;
            }
            // Counts on past the last column, so that the surplus of a long row is dropped and not
            // wrapped; only a newline starts the next row.
            ++col;
        }
    }
    return s;
}

QuietStdout::QuietStdout() {
    // Text already buffered must leave before descriptor 1 is redirected, or it would be lost to
    // /dev/null.
    std::fflush(stdout);
    saved_ = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
}

QuietStdout::~QuietStdout() {
    // What was buffered meanwhile goes to /dev/null before the saved descriptor returns.
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
}

TmuxPeer::TmuxPeer(const std::filesystem::path& folder, const std::vector<std::string>& argv, int rows, int cols)
    : socket_(folder / "tmux.socket"), rows_(rows), cols_(cols) {
    std::filesystem::path conf = folder / "tmux.conf";
    std::ofstream(conf) << "set -g status off\nset -g default-terminal xterm\nset -g remain-on-exit off\n";
    Ran v = RunProgram({{"tmux", "-V"}}, 10);
    version_ = v.out;
    while (!version_.empty() && version_.back() == '\n') version_.pop_back();
    std::vector<std::string> start = {"-f", conf.string(), "new-session", "-d", "-x", std::to_string(cols),
                                      "-y", std::to_string(rows)};
    start.insert(start.end(), argv.begin(), argv.end());
    Tmux(start);
    std::istringstream pane(Tmux({"display-message", "-p", "#{pane_pid} #{pane_tty}"}));
    // True only when both the process id and the terminal name were read; a server that did not
    // start gives no such reply.
    ok_ = static_cast<bool>(pane >> pane_pid_ >> pane_tty_);
}

TmuxPeer::~TmuxPeer() { Tmux({"kill-server"}); }

std::string TmuxPeer::Tmux(const std::vector<std::string>& args) {
    Launch l;
    // Naming the socket on every call keeps to this object's server, so kill-server in the
    // destructor ends no other tmux session.
    l.argv = {"tmux", "-S", socket_.string()};
    l.argv.insert(l.argv.end(), args.begin(), args.end());
    l.env["TERM"] = "xterm";
    return RunProgram(l, 10).out;
}

void TmuxPeer::Type(const std::string& text, const std::vector<std::string>& keys) {
    // With -l the text goes as plain characters, so a typed "Enter" is five letters; the keys
    // below go without it and are looked up by name.
    if (!text.empty()) Tmux({"send-keys", "-l", text});
    for (const std::string& k : keys) Tmux({"send-keys", k});
}

bool TmuxPeer::Settled(PeerScreen& out, double quiet) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point until = Clock::now() + std::chrono::seconds(8);
    // typed_at is when this call began, which stands for the time of typing.
    Clock::time_point same_since = Clock::now(), typed_at = Clock::now();
    std::string last;
    while (Clock::now() < until) {
        std::string text = Tmux({"capture-pane", "-p", "-e"});
        // Until the program has drawn its first screen, an empty one does not count.
        if (text.find_first_not_of(" \n") == std::string::npos) {
        } else if (text != last) {
            last = text;
            // Any change restarts the quiet period: with quiet at 0.15 the screen must then hold
            // for 150 ms.
            same_since = Clock::now();
        } else if (text == settled_ && Clock::now() - typed_at < std::chrono::milliseconds(1500)) {
            // What was typed since the last screen may not have been read yet: a screen
            // that has not changed counts only after a while.
        } else if (Clock::now() - same_since >= std::chrono::milliseconds(int(quiet * 1000)) &&
                   pc::console::session_activity(pane_pid_, pane_tty_) == pc::console::Activity::reading) {
            out = ReadCapture(text, rows_, cols_);
            // Kept for the next call, which must wait at least 1.5 s before it accepts this same
            // screen again.
            settled_ = text;
            std::istringstream cur(Tmux({"display-message", "-p", "#{cursor_y} #{cursor_x} #{cursor_flag}"}));
            int shown = 1;
            cur >> out.cursor_row >> out.cursor_col >> shown;
            out.cursor_shown = shown != 0;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On a timeout, out and settled_ are as they were before the call.
    return false;
}
}  // namespace vok_test
