// Whether a program on the console waits for terminal input, as the host's process
// table tells: one of the processes of its session is blocked reading the terminal
// (or waiting in poll or select with it open, as full-screen programs do), and none
// of them is running.
#pragma once
#include <sys/types.h>

#include <string>

namespace pc::console {
enum class Activity {
    reading,  // waits for terminal input
    busy,     // a process of the session runs
    idle,     // all of them sleep, none reading the terminal
    unknown,  // the process table cannot tell (the quiet rule decides)
};
Activity session_activity(pid_t session, const std::string& terminal);
}  // namespace pc::console
