// The processes of a program the console runs, as the host's /proc shows them: the
// program, every process it started and theirs, and those of them that left its tree
// for the PC's own (a child subreaper gets the orphans of what it started).
#pragma once
#include <sys/types.h>

#include <vector>

namespace pc::console {
// `root` and its descendants; with `reaper` (the PC's own process, 0 for none), also the
// reaper's other children started no earlier than `root`, with their descendants. An
// empty list once `root` has gone.
std::vector<pid_t> process_tree(pid_t root, pid_t reaper);

// The leader of the program running on the console now, 0 when none (session.cpp).
pid_t program();
}  // namespace pc::console
