/*
 * Makes a private copy of the staged demo, then launches its shell from inside that copy and hands
 * back the status with both output streams as text.
 */
#include "demo_run.h"

#include <algorithm>

namespace tour_test {

DemoCopy::DemoCopy(const std::string& folder) : dir(scratch / folder) {
    // Only the parent is made here, since folder may hold several levels; the recursive copy
    // creates the last one.
    fs::create_directories(dir.parent_path());
    fs::copy(DEMO_STAGE, dir, fs::copy_options::recursive);
}

fs::path DemoCopy::File(std::string dos_name) const {
    std::replace(dos_name.begin(), dos_name.end(), '\\', '/');
    return dir / dos_name;
}

ShellRun RunHeadless(const DemoCopy& demo, const fs::path& script, const fs::path& vmode_log) {
    Launch l;
    l.argv = {(demo.dir / "vok").string()};
    l.cwd = demo.dir;
    l.env = {{"VOKPC_DISPLAY", "headless"},
             {"VOKPC_HOLD", "output"},
             {"VOKPC_SCRIPT", script.string()},
             {"VMODE_LOG", vmode_log.string()}};
    l.out = demo.scratch / "vok.out";
    l.err = demo.scratch / "vok.err";
    ShellRun r;
    r.status = Finish(Start(l), 120);
    r.out = ReadText(l.out);
    r.err = ReadText(l.err);
    return r;
}
}  // namespace tour_test
