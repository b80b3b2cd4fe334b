// The processes of a program: its own tree, and the orphans of it that the PC reaps.
#include "pc/console/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
pid_t Sleeper() {
    pid_t p = fork();
    if (p == 0) {
        for (;;) pause();
    }
    return p;
}

std::vector<pid_t> Sorted(std::vector<pid_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(ProcessTree, TheProgramItsDescendantsAndItsOrphansTheReaperTookIn) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    pid_t older = Sleeper();  // the PC's child from before: not the program's
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // start times count in ticks
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t root = fork();
    if (root == 0) {
        // The program: a child and a grandchild of its own, and a grandchild whose
        // parent ends, so that it goes to the reaper.
        pid_t child = Sleeper();
        pid_t grandchild = 0;
        int inner[2];
        if (pipe(inner) != 0) _exit(1);
        pid_t middle = fork();
        if (middle == 0) {
            pid_t orphan = Sleeper();
            (void)!write(inner[1], &orphan, sizeof orphan);
            _exit(0);
        }
        (void)!read(inner[0], &grandchild, sizeof grandchild);
        waitpid(middle, nullptr, 0);
        pid_t deep = fork();
        if (deep == 0) {
            pid_t below = Sleeper();
            (void)!write(inner[1], &below, sizeof below);
            for (;;) pause();
        }
        pid_t below = 0;
        (void)!read(inner[0], &below, sizeof below);
        pid_t all[4] = {child, grandchild, deep, below};
        (void)!write(fds[1], all, sizeof all);
        for (;;) pause();
    }
    pid_t all[4] = {};
    ASSERT_EQ(read(fds[0], all, sizeof all), static_cast<ssize_t>(sizeof all));
    auto [child, orphan, deep, below] = all;
    // The orphan's parent had ended before the program wrote: it is the reaper's now.
    EXPECT_EQ(Sorted(pc::console::process_tree(root, getpid())), Sorted({root, child, orphan, deep, below}));
    EXPECT_EQ(Sorted(pc::console::process_tree(root, 0)), Sorted({root, child, deep, below}))
        << "without the reaper, only the program's own tree";
    for (pid_t p : {root, child, orphan, deep, below, older}) kill(p, SIGKILL);
    for (pid_t p : {root, orphan, older}) waitpid(p, nullptr, 0);
    EXPECT_TRUE(pc::console::process_tree(root, getpid()).empty()) << "a program that has gone";
    close(fds[0]);
    close(fds[1]);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}
}  // namespace
