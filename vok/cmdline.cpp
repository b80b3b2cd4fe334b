/*
 * Builds one command in the shared io_buffer, with literal marking byte for byte which characters
 * are plain text. BeginCommand must come first, as it resets both length and fit.
 */
#include "vok/cmdline.h"

#include <cstring>

#include "pc/rt/crt.h"
#include "vok/globals.h"

namespace {
unsigned char literal[IO_BUFFER_SIZE];
}

void BeginCommand(CommandLine* cmd) {
    cmd->len = 0;
    cmd->fits = true;
    io_buffer[0] = 0;
}

void AppendCommand(CommandLine* cmd, const char* text, bool plain) {
    size_t n = text ? std::strlen(text) : 0;
    // One byte stays reserved for the terminator; after a misfit even shorter pieces are refused.
    if (!cmd->fits || n > IO_BUFFER_SIZE - 1 - cmd->len) {
        cmd->fits = false;
        return;
    }
    std::memcpy(io_buffer + cmd->len, text, n);
    std::memset(literal + cmd->len, plain ? 1 : 0, n);
    cmd->len += n;
    io_buffer[cmd->len] = 0;
}

void AppendExeDir(CommandLine* cmd) {
    AppendCommand(cmd, "\"", false);
    AppendCommand(cmd, vok_str[EXE_PATH] ? vok_str[EXE_PATH] : "", true);
    AppendCommand(cmd, "\"\\", false);
}

int RunCommandLine(CommandLine* cmd) {
    if (!cmd->fits) return -1;
    return crt::system_literal(io_buffer, literal);
}
