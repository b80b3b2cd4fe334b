// The DOS C run-time's file, directory, console and program calls, answered by the
// virtual PC with DOS meaning: every path is a DOS path (drive letters, backslashes,
// any case), text streams drop CR before LF, and NUL is the null device.
#pragma once
#include <cstdio>

namespace crt {
// Open modes as the DOS run-time has them: "r"/"rt" text, "rb" binary, "w", "a", "+".
// Only regular files and NUL open; a folder, FIFO or device node is refused as missing.
FILE* fopen(const char* path, const char* mode);

// Low-level handles. Only reading is needed by the shell.
constexpr int O_RDONLY = 0x0000;
constexpr int O_BINARY = 0x8000;
int open(const char* path, int oflag);
int read(int handle, void* buffer, unsigned count);
int close(int handle);

int chdir(const char* path);                 // the drive's current directory; 0 or -1
char* getcwd(char* buffer, int size);        // "C:\HOME\ANN", root "C:\"; null if it does not fit
void _dos_setdrive(unsigned drive, unsigned* drives);  // 1 is A:; an unknown drive is ignored
int access(const char* path, int mode);      // 0 when the file exists
// The host's name for a DOS path, for a message that sends a person to the host's own
// tools (not DOS: the virtual PC's own service). Null when the path lies on no mapped
// drive or its host name does not fit `size` bytes.
char* host_name(const char* path, char* buffer, int size);
int remove(const char* path);

// The unique-name service: `path` ends in "XXXXXX" (a DOS path, folder optional); the
// X's are replaced in place by characters that name no existing file, and that file is
// created empty, exclusively, so that no file is ever replaced. Null when no name
// could be made.
char* mktemp(char* path);

// Runs one command line through the command interpreter and waits for it: words split
// at blanks, double quotes group, `<`, `>` and `>>` redirect (targets are DOS paths, NUL
// included); the program word is a DOS path or a name found in the current directory
// and then on the host PATH (a .EXE, .COM or .BAT name that does not exist is tried
// without its extension); words that are DOS paths are handed on as host paths. The
// program is started directly, never through a host shell, in the host folder of the
// current directory. Returns the program's exit status, or -1 when it could not be
// started (nothing has then been run or created).
int system(const char* command);

// The same for a command line into which values were put: wherever literal[i] is
// non-zero, command[i] is plain text, never a quote or a redirection, and reaches the
// program as it stands: a plain blank does not separate words, so a value is one
// argument, blanks included. `literal` holds one entry for each character of the
// command.
int system_literal(const char* command, const unsigned char* literal);

// Console output: one character to standard output. The bell (7) is also heard
// through the front end.
int putch(int c);

// Console input: a key waiting? The next key byte (0 then the scan code for an
// extended key).
int kbhit();
int getch();
}  // namespace crt
