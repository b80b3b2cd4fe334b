// The command interpreter's reading of one DOS command line: words, double quotes and
// the redirections of standard input, output and error.
#pragma once
#include <string>
#include <vector>

namespace pc::cmd {
struct CommandLine {
    std::vector<std::string> words;  // the program first; quotes removed
    std::string input;               // DOS path after <, empty when not redirected
    std::string output;              // DOS path after > or >>, empty when not redirected
    bool append = false;             // >> rather than >
    std::string error;               // DOS path after 2> or 2>>, empty when not redirected
    bool error_append = false;       // 2>> rather than 2>
    // 2>&1: standard error goes where standard output goes at that point of the line
    // (`error` then names that file, or is empty for the terminal).
    bool error_to_output = false;
};

// Splits `line` into words at blanks and tabs; double quotes group (and are dropped),
// `<`, `>`, `>>`, `2>` and `2>>` outside quotes take the next word as their target (the
// last one of each stream counts), and `2>&1` sends standard error where standard
// output goes at that point, as in POSIX shells; `2>` is one only where the 2 begins a
// word. Where `literal` is given, a non-zero literal[i] makes line[i] plain text: it
// is never a quote or a redirection, and a plain blank or tab does not separate words,
// so plain text never splits the word it stands in. False when there is no program
// word or a redirection has no target.
bool parse(const char* line, const unsigned char* literal, CommandLine& out);

// True for a word that names a DOS path: a drive letter and colon, or a backslash.
bool is_dos_path(const std::string& word);

// The host file of a program word: a DOS path as it names it, else a name in the
// current directory, else on the host PATH (a .EXE, .COM or .BAT name is also tried
// without its extension). Empty when none can be run. Nothing is started.
std::string find_program(const std::string& word);
}  // namespace pc::cmd
