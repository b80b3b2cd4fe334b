// The programs' console: the DOS screen on which the programs that the command
// interpreter starts run. Each gets a terminal (a pseudo-terminal of 80 x 25) as its
// standard input, output and error unless redirected; what it writes is drawn on the
// board's 16-colour screen (and copied to the PC's standard output when headless);
// keys go to it while it runs. After a program that wrote to it, the console holds
// until a key, as VOKPC_HOLD says.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pc::console {
// At boot, on the board just installed (its display memory clear): an empty screen,
// cleared again whenever a 16-colour mode is set. `program` is the running
// executable's DOS path; the hold's line names it.
void install(const std::string& program);

// A terminal for one program: the PC's end, and the name of the program's end. A
// program without a terminal has an empty name, and `master` reads its standard error.
struct Terminal {
    int master = -1;
    std::string slave;
};
// Opens one (80 x 25, the PC's end not inherited by programs). False when none can be had.
bool open_terminal(Terminal& t);
// The environment a program gets: the PC's own, with the terminal type the console
// understands and without a size of another terminal.
char** program_environment();

// Runs the console while the program `pid` (leader of its own session, on `t`) runs,
// then holds when the policy says (`output_on_console`: its standard output was not
// redirected), and closes `t`. The program's exit status (128 + the signal when a
// signal ended it).
int run(pid_t pid, Terminal& t, bool output_on_console);

// A line of the PC's own on the console (the interpreter's messages). It counts as
// output for the hold, which follows at once.
void say(const std::string& line);

// A program runs on the console now (keys go to it), or the console holds.
bool running();
// The processes of the program running now: it, what it started, and their orphans the
// PC took in; none when no program runs.
std::vector<pid_t> program_processes();
bool holding();
// From the front end: a key (DOS code) or UTF-8 text for the running program, or a
// key or click that ends a hold. False when the console took nothing.
bool key(uint16_t dos_code);
bool text(const char* utf8);
bool click();
// Shift+PgUp (1) and Shift+PgDn (-1): the view goes half a screen back or forward
// through what scrolled off the top, while a program runs or the console holds (the
// hold goes on). False when the console is not shown: the key is then the shell's.
bool scroll(int pages);
// Pasted text for the running program, as a paste sends it (bracketed when the
// program asked for that). False when no program runs.
bool paste(const char* utf8);
// Ends the running program as a terminal hang-up does: SIGHUP to its process group,
// SIGKILL a second later if anything of it is still there.
void hang_up();
}  // namespace pc::console
