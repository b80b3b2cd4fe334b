#include "shell_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>


extern char** environ;

namespace shell_test {
namespace {
void CopyProgram(const char* from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all);
}

// The test font: 8 x 16 cells, printable glyphs a block with a margin.
std::string TestFont() {
    std::string f = {'\xAA', '\x55', 8, 0, 16, 0, 0, 0};
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < 16; ++row) f += (c > ' ' && c < 127 && row >= 2 && row <= 13) ? '\x7E' : '\0';
    return f;
}

const std::map<std::string, std::string> kDefaultIni = {
    {"main_menu_pos", "main_menu_pos = 2, 3"},
    {"help_window_pos", "help_window_pos = 1, 27"},
    {"board_status_pos", "board_status_pos = 1, 10"},
    {"headline_pos", "headline_pos = 1, 0"},
    {"key_desc_pos", "key_desc_pos = 1, 29"},
    {"query_pos", "query_pos = 1, 20"},
    {"default_background", "default_background = 0, 0, 128"},
    {"help_text", "help_text = 255, 255, 0"},
    {"window_active_text", "window_active_text = 255, 255, 255"},
    {"window_inactive_text", "window_inactive_text = 128, 128, 128"},
    {"window_background", "window_background = 0, 0, 255"},
    {"window_frame", "window_frame = 200, 200, 200"},
    {"window_border", "window_border = 100, 100, 100"},
    {"window_shadow", "window_shadow = 0, 0, 0"},
    {"cursor_foreground", "cursor_foreground = 255, 0, 0"},
    {"cursor_background", "cursor_background = 0, 255, 0"},
    {"headline_color", "headline_color = 255, 128, 0"},
    {"key_desc_color", "key_desc_color = 0, 255, 255"},
    {"status_prog", "status_prog = STATUS.EXE"},
    {"vmode_prog", "vmode_prog = VMODE.EXE"},
    {"main_menu_file", "main_menu_file = MAIN.MNU"},
    {"gif_image", "gif_image = BACK.GIF"},
    {"font_file", "font_file = TEST.FNT"},
    {"invalid_number", "invalid_number = \"Not a number\""},
    {"invalid_path", "invalid_path = \"No such path\""},
    {"invalid_file_name", "invalid_file_name = \"Not a file name\""},
    {"switch_defs", "switch_defs = \"Switches\""},
    {"monitor_mode", "monitor_mode = \"Monitor: \""},
    {"transfer_mode", "transfer_mode = \"Transfer: \""},
    {"video_mode", "video_mode = \"Mode: \""},
    {"vmode_status", "vmode_status = \"Status: \""},
    {"bios_rev", "bios_rev = \"BIOS: \""},
    {"memory_size", "memory_size = \"Memory: \""},
    {"on", "on = \"ON\""},
    {"off", "off = \"OFF\""},
    {"headline_text", "headline_text = \"Test shell\""},
    {"key_desc_text", "key_desc_text = \"Keys\""},
};
}  // namespace

void ShellTest::SetUp() {
    char tmpl[] = "/tmp/vok-shell-XXXXXX";
    scratch = fs::canonical(mkdtemp(tmpl));
    dir = scratch / "VOK";
    fs::create_directories(dir);
    CopyProgram(VOK_PROGRAM, dir / "vok");
    CopyProgram(VMODE_PROGRAM, dir / "vmode");
    CopyProgram(RECORDER_PROGRAM, dir / "rec");
    CopyProgram(STATUS_PROGRAM, dir / "status");
    Write("TEST.FNT", TestFont());
    Reset();
}

void ShellTest::Reset() {
    ini = kDefaultIni;
    write_ini = true;
    settings = {{"VOKPC_DISPLAY", "headless"},
                {"VOKPC_DRIVE_D", scratch.string()},
                {"VMODE_LOG", (scratch / "vmode.log").string()}};
    fs::remove(scratch / "vmode.log");
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".log") fs::remove(e.path());
}

void ShellTest::TearDown() { fs::remove_all(scratch); }

void ShellTest::Write(const std::string& rel, const std::string& content) {
    fs::path p = dir / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::string ShellTest::Read(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void ShellTest::WriteIni() {
    std::string text = "; test configuration\n";
    for (auto& [key, line] : ini)
        if (!line.empty()) text += line + "\n";
    Write("VOK.INI", text);
}

Result ShellTest::Run(const std::string& script) {
    if (write_ini) WriteIni();
    fs::path script_path = scratch / "script.txt";
    std::ofstream(script_path) << script;
    settings["VOKPC_SCRIPT"] = script_path.string();

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VOKPC_", 6) != 0 && std::strncmp(*e, "VMODE_LOG=", 10) != 0) env.push_back(*e);
    for (auto& [k, v] : settings) env.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    std::string prog = (dir / "vok").string();
    char* argv[] = {prog.data(), nullptr};
    pid_t pid;
    int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    close(err[1]);
    Result r;
    if (rc != 0) {
        close(out[0]);
        close(err[0]);
        return r;
    }
    // A watchdog only: a run that hangs is ended so that the test reports it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(watchdog_seconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open_pipes = 2;
    while (open_pipes > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "the shell did not end";
            break;
        }
        if (poll(fds, 2, 200) <= 0) continue;
        for (auto& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(p.fd, buf, sizeof buf);
            if (n <= 0) {
                close(p.fd);
                p.fd = -1;
                --open_pipes;
            } else {
                (&p == &fds[0] ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    for (auto& p : fds)
        if (p.fd >= 0) close(p.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return r;
}

std::vector<std::string> ShellTest::Log(const std::string& program) {
    std::vector<std::string> lines;
    std::istringstream in(Read(dir / (program + ".log")));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::vector<std::string> ShellTest::ModeRequests() {
    std::vector<std::string> lines;
    std::istringstream in(Read(scratch / "vmode.log"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string ShellTest::Logged(const std::string& cwd_rel, const std::vector<std::string>& args) {
    std::string line = cwd_rel.empty() ? scratch.string() : (scratch / cwd_rel).string();
    for (auto& a : args) line += "|" + a;
    return line;
}

namespace {
// Offset of the four banner lines at the end of `out`, or npos. Bells rung just
// before the banner share its first line: they are not part of it.
size_t BannerStart(const std::string& out) {
    if (out.empty() || out.back() != '\n') return std::string::npos;
    size_t start = out.size();
    for (int line = 0; line < 4; ++line) {
        if (start < 2) return std::string::npos;
        size_t prev = out.rfind('\n', start - 2);
        size_t begin = prev == std::string::npos ? 0 : prev + 1;
        if (line == 3)
            while (begin < start && out[begin] == '\a') ++begin;
        if (start - begin < 2 || out[begin] != '\t') return std::string::npos;
        start = begin;
    }
    return start;
}
}  // namespace

bool EndsWithBanner(const std::string& out) { return BannerStart(out) != std::string::npos; }

std::string BeforeBanner(const std::string& out) {
    size_t s = BannerStart(out);
    return s == std::string::npos ? out : out.substr(0, s);
}

size_t ShellTest::Differences(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return SIZE_MAX;
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}
}  // namespace shell_test
