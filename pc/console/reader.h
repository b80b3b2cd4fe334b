// A program's terminal read on a thread of its own while the program floods it, so
// that the terminal's own work of handing its output over (a few KiB at a time, each
// waited for) goes on while the console interprets what came before. Until it starts,
// and once it has stopped, the console reads the terminal itself.
#pragma once
#include <cstddef>
#include <memory>

namespace pc::console::reader {
// The most one take hands over.
constexpr size_t capacity = 1 << 20;

// Starts reading `fd` (non-blocking); false when no thread could be started.
bool start(int fd);
bool running();
// Readable while what the thread has read waits to be taken.
int ready_fd();
// Hands over what the thread has read, in order: `buf` (of `capacity`, empty) is
// swapped for the thread's, `have` set to what it holds. Then, while the thread runs,
// one read of `fd` itself, after it, so that output there now is seen now. With
// `gather`, waits up to 2 ms first for the thread to have read that much: a flood is
// then taken in pieces large enough for what scrolls away unseen to be skipped, not
// interpreted. False once the terminal has no writer left.
bool take(std::unique_ptr<char[]>& buf, size_t& have, size_t gather = 0);
// Ends the thread; what it read waits for the next take.
void stop();
}  // namespace pc::console::reader
