// A scratch copy of the staged demo, since the shell writes beside itself (the
// output of its CALL actions, the status program's temporary file), and headless
// runs of it with an event script.
#pragma once
#include <filesystem>
#include <string>

#include "demo_screen.h"
#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

namespace tour_test {
using vok_test::Finish;
using vok_test::Launch;
using vok_test::Ran;
using vok_test::ReadText;
using vok_test::RunProgram;
using vok_test::Running;
using vok_test::Start;

struct DemoCopy {
    vok_test::ScratchDir files{"vok-tour"};  // removed with the object, unless files.keep is set
    fs::path scratch = files.path;
    fs::path dir;  // the demo's folder with vok, boardstat and vmode
    // The demo is copied into `folder`, a path below the scratch folder.
    explicit DemoCopy(const std::string& folder = "DEMO");
    // The demo's own files, read as the tests' oracle.
    Config ini() const { return ReadIni(dir / "VOK.INI"); }
    Font font() const { return ReadFont(dir / ini().texts.at("font_file")); }
    Image backdrop() const { return ReadGif(dir / ini().texts.at("gif_image")); }
    // A file of the demo named as a menu file names it (HELP\ADD.HLP).
    fs::path File(std::string dos_name) const;
};

struct ShellRun {
    int status = -1;
    std::string out, err;
};
// Runs the demo's shell headless with the script at `script` (its snapshots are
// written beside it), the mode utility stand-in logging into `vmode_log`.
ShellRun RunHeadless(const DemoCopy& demo, const fs::path& script, const fs::path& vmode_log);
}  // namespace tour_test
