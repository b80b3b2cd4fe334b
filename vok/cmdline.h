// Command lines built in io_buffer for the programs beside the shell (the mode utility,
// the status program): the program directory is quoted and, like recorded texts,
// taken as plain text, so that no blank, quote or '>' in it changes the command.
#pragma once
#include <cstddef>

struct CommandLine {
    size_t len;
    bool fits;  // false once a piece did not fit 511 characters
};

void BeginCommand(CommandLine* cmd);
// Appends text; `plain` marks it as text that is never a quote or a redirection.
void AppendCommand(CommandLine* cmd, const char* text, bool plain);
// Appends the program directory, quoted, and a backslash: "D:\VOK"\ .
void AppendExeDir(CommandLine* cmd);
// Runs the command; a command that did not fit is not run (result -1).
int RunCommandLine(CommandLine* cmd);
