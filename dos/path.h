// The folder the program was started from.
#pragma once

// The directory part of the program's path, without a trailing backslash: for an
// absolute path the caller's own string cut short; for a relative one a new block
// holding the current directory joined with it. Null when none can be made.
char* GetExesPath(char* argv0);
