/*
 * Sets up a scratch program folder, runs the shell there as a separate process and turns what it
 * leaves behind into values a test can compare. SetUp copies the programs in once. Reset then
 * restores the configuration and settings, and a test can change both before Run writes them out
 * and starts the shell. Log and ModeRequests read files that gather lines over successive runs, so
 * a test that runs the shell more than once calls Reset between runs to count afresh.
 */
#include "shell_fixture.h"

#include <fstream>
#include <sstream>

#include "support/files.h"
#include "support/process.h"
#include "support/test_config.h"

namespace shell_test {
namespace {
void CopyProgram(const char* from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // Replaces the copied mode bits, so the copy can be run and overwritten whatever the source
    // allowed.
    fs::permissions(to, fs::perms::owner_all);
}

}  // namespace

void ShellTest::SetUp() {
    dir = scratch / "VOK";
    fs::create_directories(dir);
    CopyProgram(VOK_PROGRAM, dir / "vok");
    CopyProgram(VMODE_PROGRAM, dir / "vmode");
    CopyProgram(RECORDER_PROGRAM, dir / "rec");
    CopyProgram(STATUS_PROGRAM, dir / "status");
    CopyProgram(TALK_PROGRAM, dir / "talk");
    Write("TEST.FNT", vok_test::TestFont());
    Reset();
}

// Menus, help files and other files a test wrote stay in place; only the logs are removed.
void ShellTest::Reset() {
    const vok_test::Ini defaults = vok_test::DefaultIni();
    ini = {defaults.begin(), defaults.end()};
    write_ini = true;
    settings = {{"VOKPC_DISPLAY", "headless"},
                {"VOKPC_DRIVE_D", scratch.string()},
                {"VMODE_LOG", (scratch / "vmode.log").string()}};
    fs::remove(scratch / "vmode.log");
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".log") fs::remove(e.path());
}

void ShellTest::Write(const std::string& rel, const std::string& content) {
    fs::path p = dir / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::string ShellTest::Read(const fs::path& path) { return vok_test::ReadText(path); }

void ShellTest::WriteIni() {
    Write("VOK.INI", vok_test::IniText({ini.begin(), ini.end()}));
}

Result ShellTest::Run(const std::string& script) {
    if (write_ini) WriteIni();
    fs::path script_path = scratch / "script.txt";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the shell starts.
    std::ofstream(script_path) << script;
    settings["VOKPC_SCRIPT"] = script_path.string();

    vok_test::Launch l{.argv = {(dir / "vok").string()}, .env = {settings.begin(), settings.end()}, .cwd = dir};
    // A watchdog only: a run that hangs is ended so that the test reports it.
    vok_test::Ran ran = vok_test::RunProgram(l, watchdog_seconds);
    // Does not end the test: the output gathered so far is still returned.
    if (!ran.in_time) ADD_FAILURE() << "the shell did not end";
    Result r;
    r.status = ran.status;
    r.out = std::move(ran.out);
    r.err = std::move(ran.err);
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
    // Joining an empty name would leave a trailing slash, which the recorder's working folder does
    // not have.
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
        // Keeps start - 2 from wrapping below zero when there are fewer than four lines.
        if (start < 2) return std::string::npos;
        // Position start - 1 holds this line's own newline, so the search begins one before it.
        // For "x\n\a\tA\n\tB\n\tC\n\tD\n" start goes 15, 12, 9, 6; the top line begins at 2, the
        // bell is skipped, and 3 is returned.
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
    // The largest value, so images of unequal size cannot pass for equal ones.
    if (a.width != b.width || a.height != b.height) return SIZE_MAX;
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}
}  // namespace shell_test
